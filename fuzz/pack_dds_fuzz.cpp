// DDS files of texture packs: any bytes either are refused or give a layout
// whose rows all lie inside the file and inside the upload buffer, and filling
// that buffer reads nothing past the file's end.
#include "fuzz_seeds.hpp"

#include "pack_image_files.hpp"

#include "lanth/textures/dds.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace Lanth::test;

std::string asString(const std::vector<std::uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

zarn::fuzz::Seeds seeds() {
    DDSHeader bc1;
    bc1.width = 6;
    bc1.height = 6;
    bc1.mipCount = 3;
    DDSHeader rgba;
    rgba.fourCC = code4("DX10");
    rgba.dxgiFormat = 28;
    rgba.width = 5;
    rgba.height = 3;
    rgba.mipCount = 2;
    DDSHeader volume = rgba;
    volume.dimension = 4;
    volume.depth = 4;
    DDSHeader legacy;
    legacy.pixelFlags = 0x40;
    legacy.fourCC = 0;
    legacy.bitCount = 32;
    legacy.masks[0] = 0xFF0000;
    legacy.masks[1] = 0xFF00;
    legacy.masks[2] = 0xFF;
    legacy.masks[3] = 0xFF000000;
    legacy.width = 9;
    legacy.height = 9;
    legacy.mipCount = 4;
    DDSHeader cube = bc1;
    cube.caps2 = 0xFE00;
    return {asString(ddsFile(bc1, 48)), asString(ddsFile(rgba, 5 * 3 * 4 + 2 * 1 * 4)), asString(ddsFile(volume, 400)),
            asString(ddsFile(legacy, 9 * 9 * 4 + 4 * 4 * 4 + 4 * 4 + 4)), asString(ddsFile(cube, 300))};
}

} // namespace

ZARN_FUZZ_SEEDS(seeds)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Lanth::DDSDescriptor descriptor;
    if (!Lanth::decodeDDSDescriptor(data, size, descriptor)) {
        return 0;
    }
    Lanth::DDSUploadLayout layout;
    if (!Lanth::planDDSUpload(descriptor, size, layout)) {
        return 0;
    }
    std::uint64_t end = 0;
    for (const Lanth::DDSMipLayout& mip : layout.mips) {
        if (mip.sourceOffset + static_cast<std::uint64_t>(mip.sourceRows) * mip.rowBytes > size || mip.offset < end ||
            mip.offset % 512 != 0 || mip.rowBytes > mip.alignedPitch || mip.sourceRows > mip.rows ||
            mip.rowWidth < mip.width) {
            std::abort();
        }
        end = mip.offset + static_cast<std::uint64_t>(mip.rows) * mip.alignedPitch;
    }
    if (end != layout.uploadSize) {
        std::abort();
    }
    // Large layouts are checked above; only the small ones are filled.
    if (layout.uploadSize <= (16u << 20)) {
        std::vector<std::uint8_t> upload(layout.uploadSize);
        Lanth::fillDDSUpload(layout, data, upload.data());
    }
    return 0;
}
