#pragma once

// DDS image files of texture packs: the header read into a description, and
// the layout of their mip levels in an upload buffer. Pack files come from
// outside, so every size is checked against the file before anything is read.

#include "kestra/render_format.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Lanth {

inline std::uint32_t readLittle32(const std::uint8_t* bytes, std::uint64_t offset) {
    return static_cast<std::uint32_t>(bytes[offset]) | static_cast<std::uint32_t>(bytes[offset + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[offset + 2]) << 16 | static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
}

inline std::uint64_t alignUp(std::uint64_t value, std::uint64_t alignment) {
    return (value + alignment - 1) / alignment * alignment;
}

// Widths, heights and depths above this are refused (DDS and low-mip files).
inline constexpr std::uint32_t MaxPackImageSize = 16384;

// The kestra value of a DXGI format number; 0 for numbers without one.
kestra::RenderFormat dxgiToRenderFormat(std::uint32_t dxgiFormat);

// True when mipCount levels fit an image of this size (at most log2 of the
// larger side plus one) and the size itself is within MaxPackImageSize.
bool packImageSizeValid(std::uint32_t width, std::uint32_t height, std::uint32_t depth, std::uint32_t mipCount);

enum class DDSType : std::uint32_t { Texture1D = 1, Texture2D = 2, Texture3D = 3, Cube = 4 };

struct DDSDescriptor {
    std::uint32_t dxgiFormat = 0;
    DDSType type = DDSType::Texture2D;
    std::uint32_t width = 1;
    std::uint32_t height = 1;
    std::uint32_t depth = 1;
    std::uint32_t mipCount = 1;
    std::uint32_t arraySize = 1;
    // Of one texel, or of one block for the block-compressed formats.
    std::uint32_t bitsPerBlock = 0;
    std::uint32_t blockWidth = 1;
    std::uint32_t blockHeight = 1;
    std::uint32_t dataOffset = 128;
};

// Reads the header. False for a wrong magic, a file shorter than its header
// or a cube without all six faces.
bool decodeDDSDescriptor(const std::uint8_t* bytes, std::size_t size, DDSDescriptor& descriptor);

// The DXGI format a header without the extended part names; 0 when none fits.
std::uint32_t legacyDDSFormat(std::uint32_t flags, std::uint32_t fourCC, std::uint32_t bitCount, std::uint32_t red,
                              std::uint32_t green, std::uint32_t blue, std::uint32_t alpha);

struct DDSMipLayout {
    // Where the mip's rows start in the file.
    std::uint64_t sourceOffset = 0;
    // Bytes of one row of texels or blocks in the file.
    std::uint32_t rowBytes = 0;
    // The row stride in the upload buffer: rowBytes rounded up to 256.
    std::uint32_t alignedPitch = 0;
    std::uint32_t rows = 0;
    // Rows read from the file (rows past them stay zero).
    std::uint32_t sourceRows = 0;
    // Where the mip starts in the upload buffer (a multiple of 512).
    std::uint64_t offset = 0;
    std::uint32_t blocksAcross = 0;
    // The copy footprint.
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t rowWidth = 0;
};

struct DDSUploadLayout {
    kestra::RenderFormat format = kestra::RenderFormat::UNKNOWN;
    // Rounded up to whole blocks.
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint64_t uploadSize = 0;
    std::vector<DDSMipLayout> mips;
};

// Lays the file's first array element out for upload. False, with nothing
// laid out, when the format has no kestra value, a size or the mip count is out
// of range, or a mip's data lies past the end of the file.
bool planDDSUpload(const DDSDescriptor& descriptor, std::size_t fileSize, DDSUploadLayout& layout);

// Writes the laid-out rows of the file into an upload buffer of
// layout.uploadSize bytes, zeros between them.
void fillDDSUpload(const DDSUploadLayout& layout, const std::uint8_t* fileBytes, std::uint8_t* target);

} // namespace Lanth
