/*
 * Turns the header of a DDS file into a plan for copying its pixels to an upload buffer.
 * decodeDDSDescriptor reads size, type and format, taking the DXGI number from the extended header
 * or deriving it through legacyDDSFormat. planDDSUpload then gives each mip a source offset in the
 * file and an aligned place in the buffer, and fillDDSUpload carries out those copies. The order
 * matters: the copy step checks no bounds itself and relies on the plan having compared each mip
 * with the file size. A format without a render equivalent passes decoding but fails planning.
 */
#include "lanth/textures/dds.hpp"

#include <algorithm>
#include <cstring>

namespace Lanth {

namespace {

constexpr std::uint32_t DDSMagic = 0x20534444;
// The 4 magic bytes and the 124-byte header come first; pixel data of a legacy file starts here.
constexpr std::uint32_t LegacyHeaderEnd = 128;
// The DX10 extension adds five 32-bit fields, 20 bytes, before the pixel data.
constexpr std::uint32_t ExtendedHeaderEnd = 148;

// Puts the first character in the lowest byte, so the result equals what readLittle32 gives for
// the same four bytes in a file: 'D', 'X', '1', '0' becomes 0x30315844. Going through uint8_t
// first keeps a negative char from spreading its sign into the higher bytes.
constexpr std::uint32_t fourCC(char a, char b, char c, char d) {
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(a)) |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(b)) << 8 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(c)) << 16 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(d)) << 24;
}

// Pixel-format flags.
constexpr std::uint32_t FlagAlpha = 0x2;
constexpr std::uint32_t FlagFourCC = 0x4;
constexpr std::uint32_t FlagRGB = 0x40;
constexpr std::uint32_t FlagLuminance = 0x20000;
constexpr std::uint32_t FlagBump = 0x80000;
// Header flags and caps2.
constexpr std::uint32_t HeaderDepth = 0x800000;
constexpr std::uint32_t Caps2Cube = 0x200;
// Holds the cube bit 0x200 together with the six face bits 0x400 to 0x8000.
constexpr std::uint32_t Caps2AllFaces = 0xFE00;
constexpr std::uint32_t Caps2Volume = 0x200000;
constexpr std::uint32_t MiscCube = 0x2;

// DXGI format numbers named by legacy headers.
enum Dxgi : std::uint32_t {
    R32G32B32A32_FLOAT = 2,
    R16G16B16A16_FLOAT = 10,
    R16G16B16A16_UNORM = 11,
    R16G16B16A16_SNORM = 13,
    R32G32_FLOAT = 16,
    R10G10B10A2_UNORM = 24,
    R8G8B8A8_UNORM = 28,
    R8G8B8A8_SNORM = 31,
    R16G16_FLOAT = 34,
    R16G16_UNORM = 35,
    R16G16_SNORM = 37,
    R32_FLOAT = 41,
    R8G8_UNORM = 49,
    R8G8_SNORM = 51,
    R16_FLOAT = 54,
    R16_UNORM = 56,
    R8_UNORM = 61,
    A8_UNORM = 65,
    R8G8_B8G8_UNORM = 68,
    G8R8_G8B8_UNORM = 69,
    BC1_UNORM = 71,
    BC2_UNORM = 74,
    BC3_UNORM = 77,
    BC4_UNORM = 80,
    BC4_SNORM = 81,
    BC5_UNORM = 83,
    BC5_SNORM = 84,
    B5G6R5_UNORM = 85,
    B5G5R5A1_UNORM = 86,
    B8G8R8A8_UNORM = 87,
    B8G8R8X8_UNORM = 88,
    YUY2 = 107,
    B4G4R4A4_UNORM = 115,
};

// Rounds up, so 9 texels in blocks of 4 need 3 blocks. A value of 0 gives 0, which is why callers
// that need at least one block wrap the result in std::max. The divisor must not be 0, and the
// 32-bit sum must not overflow.
std::uint32_t ceilDivide(std::uint32_t value, std::uint32_t divisor) {
    return (value + divisor - 1) / divisor;
}

// The bit count and channel masks of an uncompressed legacy pixel format, in the order masksAre
// compares them.
struct Masks {
    std::uint32_t bits, r, g, b, a;
};

bool masksAre(const Masks& masks, std::uint32_t bits, std::uint32_t r, std::uint32_t g, std::uint32_t b,
              std::uint32_t a) {
    return masks.bits == bits && masks.r == r && masks.g == g && masks.b == b && masks.a == a;
}

} // namespace

// Searches the render formats for one whose DXGI number matches, since the mapping is only
// available in the other direction. If several formats share a number, the lowest enum value wins.
// Zero, which legacyDDSFormat returns for no match, gives UNKNOWN.
kestra::RenderFormat dxgiToRenderFormat(std::uint32_t dxgiFormat) {
    // The depth-stencil value stands for a typeless DXGI format that no image file means.
    if (dxgiFormat == 0 || dxgiFormat == 19) {
        return kestra::RenderFormat::UNKNOWN;
    }
    for (std::uint32_t value = 1; value < kestra::RenderFormatCount; value++) {
        const auto format = static_cast<kestra::RenderFormat>(value);
        if (kestra::dxgiFormatValue(format) == static_cast<std::int32_t>(dxgiFormat)) {
            return format;
        }
    }
    return kestra::RenderFormat::UNKNOWN;
}

// Accepts sizes from 1 to MaxPackImageSize and no more mips than halving the longer side down to 1
// allows. The mip limit also keeps the shifts by mip index in planDDSUpload below 32 bits.
bool packImageSizeValid(std::uint32_t width, std::uint32_t height, std::uint32_t depth, std::uint32_t mipCount) {
    if (width == 0 || height == 0 || depth == 0 || mipCount == 0 || width > MaxPackImageSize ||
        height > MaxPackImageSize || depth > MaxPackImageSize) {
        return false;
    }
    // A 9x5 image goes 9, 4, 2, 1 and so may have up to 4 levels. Depth adds none.
    std::uint32_t levels = 1;
    for (std::uint32_t side = std::max(width, height); side > 1; side >>= 1) {
        levels++;
    }
    return mipCount <= levels;
}

// Maps a legacy pixel format to a DXGI number, or 0 when nothing matches. The first flag found in
// the order below decides alone: a header with a four-character code never reaches the mask tests,
// and one with both the RGB and alpha flags is matched by its colour masks.
std::uint32_t legacyDDSFormat(std::uint32_t flags, std::uint32_t code, std::uint32_t bitCount, std::uint32_t red,
                              std::uint32_t green, std::uint32_t blue, std::uint32_t alpha) {
    if ((flags & FlagFourCC) != 0) {
        switch (code) {
        case fourCC('D', 'X', 'T', '1'): return BC1_UNORM;
        // DXT2 and DXT4 differ from DXT3 and DXT5 in having premultiplied alpha, not in block
        // layout, so each pair shares a format and that difference is not passed on.
        case fourCC('D', 'X', 'T', '2'):
        case fourCC('D', 'X', 'T', '3'): return BC2_UNORM;
        case fourCC('D', 'X', 'T', '4'):
        case fourCC('D', 'X', 'T', '5'): return BC3_UNORM;
        case fourCC('A', 'T', 'I', '1'):
        case fourCC('B', 'C', '4', 'U'): return BC4_UNORM;
        case fourCC('B', 'C', '4', 'S'): return BC4_SNORM;
        case fourCC('A', 'T', 'I', '2'):
        case fourCC('B', 'C', '5', 'U'): return BC5_UNORM;
        case fourCC('B', 'C', '5', 'S'): return BC5_SNORM;
        case fourCC('R', 'G', 'B', 'G'): return R8G8_B8G8_UNORM;
        case fourCC('G', 'R', 'G', 'B'): return G8R8_G8B8_UNORM;
        case fourCC('Y', 'U', 'Y', '2'): return YUY2;
        // The code field can also hold a plain Direct3D 9 format number instead of four
        // characters.
        case 36: return R16G16B16A16_UNORM;
        case 110: return R16G16B16A16_SNORM;
        case 111: return R16_FLOAT;
        case 112: return R16G16_FLOAT;
        case 113: return R16G16B16A16_FLOAT;
        case 114: return R32_FLOAT;
        case 115: return R32G32_FLOAT;
        case 116: return R32G32B32A32_FLOAT;
        case 23: return B5G6R5_UNORM;
        case 25: return B5G5R5A1_UNORM;
        case 26: return B4G4R4A4_UNORM;
        case 28: return R8_UNORM;
        case 31: return R10G10B10A2_UNORM;
        default: return 0;
        }
    }
    const Masks m{bitCount, red, green, blue, alpha};
    if ((flags & FlagRGB) != 0) {
        // Masks apply to a little-endian pixel value, while DXGI names list channels from the
        // lowest bits up. Red at 0xFF is therefore the first byte, R8G8B8A8, and red at 0xFF0000
        // is the third, B8G8R8A8.
        if (masksAre(m, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000))
            return R8G8B8A8_UNORM;
        if (masksAre(m, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000))
            return B8G8R8A8_UNORM;
        // The same layout with no alpha mask: the fourth byte is present but carries no alpha.
        if (masksAre(m, 32, 0xFF0000, 0xFF00, 0xFF, 0))
            return B8G8R8X8_UNORM;
        if (masksAre(m, 32, 0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000))
            return R10G10B10A2_UNORM;
        if (masksAre(m, 32, 0xFFFFFFFF, 0, 0, 0))
            return R32_FLOAT;
        if (masksAre(m, 32, 0xFFFF, 0xFFFF0000, 0, 0))
            return R16G16_UNORM;
        if (m.bits == 24 && m.r == 0xFF0000 && m.g == 0xFF00 && m.b == 0xFF)
            return B8G8R8X8_UNORM;
        if (masksAre(m, 16, 0x7C00, 0x3E0, 0x1F, 0x8000))
            return B5G5R5A1_UNORM;
        if (masksAre(m, 16, 0xF800, 0x7E0, 0x1F, 0))
            return B5G6R5_UNORM;
        if (masksAre(m, 16, 0xF00, 0xF0, 0xF, 0xF000))
            return B4G4R4A4_UNORM;
        return 0;
    }
    if ((flags & FlagLuminance) != 0) {
        // Luminance is described by the red mask, so it ends up in the red channel, and an alpha
        // mask beside it ends up in green.
        if (masksAre(m, 8, 0xFF, 0, 0, 0))
            return R8_UNORM;
        if (masksAre(m, 8, 0xFF, 0, 0, 0xFF00))
            return R8G8_UNORM;
        if (masksAre(m, 16, 0xFF, 0, 0, 0xFF00))
            return R8G8_UNORM;
        if (masksAre(m, 16, 0xFFFF, 0, 0, 0))
            return R16_UNORM;
        return 0;
    }
    if ((flags & FlagAlpha) != 0) {
        return bitCount == 8 ? static_cast<std::uint32_t>(A8_UNORM) : 0u;
    }
    if ((flags & FlagBump) != 0) {
        // The bump flag marks signed channels, hence the SNORM results for masks that give UNORM
        // under the RGB flag.
        if (masksAre(m, 16, 0xFF, 0xFF00, 0, 0))
            return R8G8_SNORM;
        if (masksAre(m, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000))
            return R8G8B8A8_SNORM;
        if (masksAre(m, 32, 0xFFFF, 0xFFFF0000, 0, 0))
            return R16G16_SNORM;
        return 0;
    }
    return 0;
}

// Reads the header fields at their fixed offsets and returns false on a short buffer, wrong magic,
// unknown dimension or incomplete cube. The result is built in a local and assigned at the end, so
// a failure leaves the caller's descriptor unchanged.
bool decodeDDSDescriptor(const std::uint8_t* bytes, std::size_t size, DDSDescriptor& descriptor) {
    // The size test must come before any read. It covers every legacy field, the last of which
    // ends at byte 116.
    if (bytes == nullptr || size < LegacyHeaderEnd || readLittle32(bytes, 0) != DDSMagic) {
        return false;
    }
    DDSDescriptor out;
    const std::uint32_t headerFlags = readLittle32(bytes, 8);
    // Headers may leave unused fields at 0, such as the depth of a flat image or the mip count of
    // one without mips. Raising them to 1 lets later code multiply and loop without special cases.
    out.height = std::max(1u, readLittle32(bytes, 12));
    out.width = std::max(1u, readLittle32(bytes, 16));
    out.depth = std::max(1u, readLittle32(bytes, 24));
    out.mipCount = std::max(1u, readLittle32(bytes, 28));
    const std::uint32_t pixelFlags = readLittle32(bytes, 80);
    const std::uint32_t code = readLittle32(bytes, 84);
    const std::uint32_t caps2 = readLittle32(bytes, 112);
    if ((pixelFlags & FlagFourCC) != 0 && code == fourCC('D', 'X', '1', '0')) {
        // The extension's fields lie past the 128 bytes checked so far, so the size needs a second
        // test before they are read.
        if (size < ExtendedHeaderEnd) {
            return false;
        }
        out.dxgiFormat = readLittle32(bytes, 128);
        const std::uint32_t dimension = readLittle32(bytes, 132);
        const std::uint32_t misc = readLittle32(bytes, 136);
        out.arraySize = std::max(1u, readLittle32(bytes, 140));
        out.dataOffset = ExtendedHeaderEnd;
        switch (dimension) {
        case 4:
            out.type = DDSType::Texture3D;
            // A volume has slices instead of array elements, so the stored array size is ignored.
            out.arraySize = 1;
            break;
        case 3:
            out.type = (misc & MiscCube) != 0 ? DDSType::Cube : DDSType::Texture2D;
            // Depth has a meaning for volumes alone; whatever the header holds is dropped here.
            out.depth = 1;
            break;
        case 2:
            out.type = DDSType::Texture1D;
            out.depth = 1;
            break;
        default: return false;
        }
    } else {
        out.dxgiFormat = legacyDDSFormat(pixelFlags, code, readLittle32(bytes, 88), readLittle32(bytes, 92),
                                         readLittle32(bytes, 96), readLittle32(bytes, 100), readLittle32(bytes, 104));
        out.dataOffset = LegacyHeaderEnd;
        // Either the volume bit or the header's depth flag is enough to make a volume, and both
        // are tested before the cube bit.
        if ((caps2 & Caps2Volume) != 0 || (headerFlags & HeaderDepth) != 0) {
            out.type = DDSType::Texture3D;
        } else if ((caps2 & Caps2Cube) != 0) {
            // A legacy cube may list just some faces: caps2 of 0x600 has the cube bit and one
            // face, and is refused.
            if ((caps2 & Caps2AllFaces) != Caps2AllFaces) {
                return false;
            }
            out.type = DDSType::Cube;
        } else {
            out.type = DDSType::Texture2D;
        }
    }
    const kestra::RenderFormat format = dxgiToRenderFormat(out.dxgiFormat);
    // An unknown format is no error at this stage. It is recorded as 0 bits, which planDDSUpload
    // rejects, while the sizes stay readable.
    out.bitsPerBlock = format == kestra::RenderFormat::UNKNOWN ? 0 : kestra::RenderFormatSize(format) * 8;
    // Block-compressed formats store 4x4 texels per block; others keep the block size
    // DDSDescriptor starts with.
    if (kestra::isBlockCompressedFormat(format)) {
        out.blockWidth = 4;
        out.blockHeight = 4;
    }
    descriptor = out;
    return true;
}

// Lays out the mips of the first array element, and of a volume the first slice of each mip.
// Returns false for an unusable descriptor or a file too short for the planned rows, and then
// leaves layout unchanged.
bool planDDSUpload(const DDSDescriptor& descriptor, std::size_t fileSize, DDSUploadLayout& layout) {
    const kestra::RenderFormat format = dxgiToRenderFormat(descriptor.dxgiFormat);
    if (format == kestra::RenderFormat::UNKNOWN || descriptor.bitsPerBlock == 0 || descriptor.blockWidth == 0 ||
        descriptor.blockHeight == 0 ||
        !packImageSizeValid(descriptor.width, descriptor.height, descriptor.depth, descriptor.mipCount)) {
        return false;
    }
    const std::uint32_t bw = descriptor.blockWidth;
    const std::uint32_t bh = descriptor.blockHeight;
    DDSUploadLayout out;
    out.format = format;
    // The texture is sized in whole blocks: a width of 9 with 4-texel blocks becomes 12.
    out.width = ceilDivide(descriptor.width, bw) * bw;
    out.height = ceilDivide(descriptor.height, bh) * bh;
    // A one-dimensional texture has a single row.
    if (descriptor.type == DDSType::Texture1D && out.height != 1) {
        return false;
    }
    const std::uint32_t formatSize = kestra::RenderFormatSize(format);
    std::uint64_t sourceBits = 0;
    std::uint64_t end = 0;
    for (std::uint32_t i = 0; i < descriptor.mipCount; i++) {
        DDSMipLayout mip;
        // Counted from the file's own width, since that is how its rows are packed. A short side
        // can shift down to 0 in the last mips, hence the minimum of one block.
        mip.blocksAcross = std::max(1u, ceilDivide(descriptor.width >> i, bw));
        mip.rowBytes = static_cast<std::uint32_t>(
            (static_cast<std::uint64_t>(descriptor.bitsPerBlock) * mip.blocksAcross + 7) / 8);
        // Halved from the rounded size, unlike blocksAcross. For a width of 9, mip 1 is 4 texels
        // or 1 block in the file, but 12 >> 1 = 6 texels or 2 blocks in the texture.
        mip.width = std::max(1u, out.width >> i);
        mip.height = std::max(1u, out.height >> i);
        // The texture's mip can be a block wider than the file's (a width
        // rounded up to whole blocks halves to a width that is not): the
        // pitch covers the texture's row, the file's row is copied into it.
        const std::uint32_t textureBlocks = std::max(1u, ceilDivide(mip.width, bw));
        const std::uint64_t textureRowBytes =
            (static_cast<std::uint64_t>(descriptor.bitsPerBlock) * textureBlocks + 7) / 8;
        // With 64-bit blocks that mip has rows of 8 bytes in the file and 16 in the texture, and
        // both fit a pitch of 256.
        mip.alignedPitch =
            static_cast<std::uint32_t>(alignUp(std::max<std::uint64_t>(mip.rowBytes, textureRowBytes), 256));
        mip.rows = std::max(1u, ceilDivide(out.height >> i, bw));
        // Mips start at multiples of 512: if mip 0 has 3 rows of pitch 256 it ends at 768, and mip
        // 1 starts at 1024.
        mip.offset = alignUp(end, 512);
        end = mip.offset + static_cast<std::uint64_t>(mip.rows) * mip.alignedPitch;
        // The pitch expressed in texels: 256 bytes of 8-byte blocks are 32 blocks, or 128 texels
        // at 4 per block.
        mip.rowWidth = ceilDivide(mip.alignedPitch, formatSize) * bw;

        // Mip i of the first array element follows the earlier mips, slices included.
        mip.sourceOffset = descriptor.dataOffset + sourceBits / 8;
        const std::uint32_t sourceRows = std::max(1u, ceilDivide(descriptor.height >> i, bh));
        const std::uint64_t slices = descriptor.type == DDSType::Texture3D ? std::max(1u, descriptor.depth >> i) : 1;
        // Steps over the whole mip as the file packs it, without pitch padding. A 9x9 mip 0 of
        // 64-bit blocks takes 3 * 3 * 64 = 576 bits, so mip 1 starts 72 bytes after dataOffset.
        sourceBits += static_cast<std::uint64_t>(descriptor.bitsPerBlock) * mip.blocksAcross * sourceRows * slices;
        // Rows the rounded height adds past what the file holds stay zero.
        mip.sourceRows = std::min(mip.rows, sourceRows);
        // fillDDSUpload reads exactly this range for the mip, so its file bytes must be the same
        // fileSize bytes tested here.
        if (mip.sourceOffset + static_cast<std::uint64_t>(mip.sourceRows) * mip.rowBytes > fileSize) {
            return false;
        }
        out.mips.push_back(mip);
    }
    out.uploadSize = end;
    layout = std::move(out);
    return true;
}

// Copies each planned mip into target, which must hold layout.uploadSize bytes.
void fillDDSUpload(const DDSUploadLayout& layout, const std::uint8_t* fileBytes, std::uint8_t* target) {
    // Clearing first gives zeros to the row padding, the gaps between mips and the rows the file
    // does not have.
    std::memset(target, 0, layout.uploadSize);
    for (const DDSMipLayout& mip : layout.mips) {
        const std::uint8_t* source = fileBytes + mip.sourceOffset;
        // With no padding the rows are contiguous on both sides and one copy does: 32 blocks of 8
        // bytes fill a pitch of 256 exactly.
        if (mip.rowBytes == mip.alignedPitch) {
            std::memcpy(target + mip.offset, source, static_cast<std::uint64_t>(mip.sourceRows) * mip.rowBytes);
            continue;
        }
        // Source rows are tightly packed while target rows are a pitch apart: with 24-byte rows,
        // row 1 goes from source byte 24 to target byte 256.
        for (std::uint32_t row = 0; row < mip.sourceRows; row++) {
            std::memcpy(target + mip.offset + static_cast<std::uint64_t>(row) * mip.alignedPitch,
                        source + static_cast<std::uint64_t>(row) * mip.rowBytes, mip.rowBytes);
        }
    }
}

} // namespace Lanth
