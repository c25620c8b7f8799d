/*
 * Checks the path of a DDS texture from header to upload buffer: format numbers, decoded
 * descriptors, planned mip layouts and the copied rows. Most tests describe a header, let ddsFile
 * build the bytes in memory with a payload of a given size, decode them and hand the descriptor to
 * planDDSUpload. Each step needs the result of the one before, which is why decoding is asserted
 * and not merely expected. The two format tests call the conversion functions directly with tables
 * of numbers.
 */
#include "lanth/textures/dds.hpp"

#include "pack_image_files.hpp"

#include <gtest/gtest.h>

namespace Lanth::test {
namespace {

using kestra::RenderFormat;

// The two numberings agree in the first rows and then drift apart (27 becomes 19, 87 becomes 24),
// so a plain cast between them would be wrong. Zero is expected for a number without a render
// format, and the largest 32-bit value shows that numbers far outside the table get the same
// answer.
TEST(DDSFormats, DXGINumbersConvertByTheRenderFormatTable) {
    const struct {
        std::uint32_t dxgi;
        std::uint32_t kestra;
    } cases[] = {
        {1, 1},
        {4, 4},
        {8, 8},
        {14, 14},
        {18, 18},
        {27, 19},
        {28, 20},
        {32, 23},
        {87, 24},
        {33, 25},
        {38, 30},
        {39, 31},
        {40, 32},
        {41, 34},
        {43, 36},
        {48, 37},
        {52, 41},
        {53, 42},
        {55, 44},
        {59, 48},
        {60, 49},
        {64, 53},
        {70, 54},
        {72, 56},
        {73, 57},
        {78, 62},
        {79, 63},
        {84, 68},
        {94, 69},
        {96, 71},
        {97, 72},
        {99, 74},
        // Depth-stencil typeless, sRGB RGBA8, BGRX, 565, A8, 10:10:10:2, past the table.
        {19, 0},
        {29, 0},
        {88, 0},
        {85, 0},
        {65, 0},
        {24, 0},
        {100, 0},
        {0, 0},
        {0xFFFFFFFF, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(static_cast<std::uint32_t>(dxgiToRenderFormat(c.dxgi)), c.kestra) << "DXGI " << c.dxgi;
    }
}

TEST(DDSFormats, LegacyPixelFormatsNameTheirDXGIFormat) {
    // Bits of the pixel format's flags word. They choose which other columns count: the code for
    // FOURCC rows, the bit count and masks for the rest. A row may set two, and RGB together with
    // LUM is still matched by its colour masks.
    constexpr std::uint32_t RGB = 0x40, LUM = 0x20000, ALPHA = 0x2, BUMP = 0x80000, FOURCC = 0x4;
    // Mask order decides between formats of equal size: 32 bits with red in 0xFF gives 28, with
    // red in 0xFF0000 gives 87, and the latter without an alpha mask gives 88. A fourCC may also
    // be a plain number such as 36 instead of four letters. Zero is the answer when nothing
    // matches, as for ABCD or the 8-bit masks in the last row.
    const struct {
        std::uint32_t flags, fourCC, bits, r, g, b, a, dxgi;
    } cases[] = {
        {FOURCC, code4("DXT1"), 0, 0, 0, 0, 0, 71},
        {FOURCC, code4("DXT2"), 0, 0, 0, 0, 0, 74},
        {FOURCC, code4("DXT3"), 0, 0, 0, 0, 0, 74},
        {FOURCC, code4("DXT4"), 0, 0, 0, 0, 0, 77},
        {FOURCC, code4("DXT5"), 0, 0, 0, 0, 0, 77},
        {FOURCC, code4("ATI1"), 0, 0, 0, 0, 0, 80},
        {FOURCC, code4("BC4S"), 0, 0, 0, 0, 0, 81},
        {FOURCC, code4("ATI2"), 0, 0, 0, 0, 0, 83},
        {FOURCC, code4("BC5S"), 0, 0, 0, 0, 0, 84},
        {FOURCC, code4("YUY2"), 0, 0, 0, 0, 0, 107},
        {FOURCC, 36, 0, 0, 0, 0, 0, 11},
        {FOURCC, 113, 0, 0, 0, 0, 0, 10},
        {FOURCC, 116, 0, 0, 0, 0, 0, 2},
        {FOURCC, 23, 0, 0, 0, 0, 0, 85},
        {FOURCC, 28, 0, 0, 0, 0, 0, 61},
        {FOURCC, code4("ABCD"), 0, 0, 0, 0, 0, 0},
        {RGB, 0, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000, 28},
        {RGB, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, 87},
        {RGB, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0, 88},
        {RGB, 0, 32, 0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000, 24},
        {RGB, 0, 32, 0xFFFF, 0xFFFF0000, 0, 0, 35},
        {RGB, 0, 24, 0xFF0000, 0xFF00, 0xFF, 0, 88},
        {RGB, 0, 16, 0xF800, 0x7E0, 0x1F, 0, 85},
        {RGB, 0, 16, 0x7C00, 0x3E0, 0x1F, 0x8000, 86},
        {RGB, 0, 16, 0xF00, 0xF0, 0xF, 0xF000, 115},
        {RGB | LUM, 0, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000, 28},
        {LUM, 0, 8, 0xFF, 0, 0, 0, 61},
        {LUM, 0, 16, 0xFF, 0, 0, 0xFF00, 49},
        {LUM, 0, 16, 0xFFFF, 0, 0, 0, 56},
        {ALPHA, 0, 8, 0, 0, 0, 0xFF, 65},
        {BUMP, 0, 16, 0xFF, 0xFF00, 0, 0, 51},
        {BUMP, 0, 32, 0xFFFF, 0xFFFF0000, 0, 0, 37},
        {RGB, 0, 8, 0xE0, 0x1C, 0x3, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(legacyDDSFormat(c.flags, c.fourCC, c.bits, c.r, c.g, c.b, c.a), c.dxgi)
            << std::hex << c.flags << " " << c.fourCC << " " << c.r;
    }
}

TEST(DDSDescriptors, HeadersGiveTypeSizesAndDataOffset) {
    // A DDSHeader left at its defaults decodes as DXGI 71, so the tests set just the fields they
    // are about.
    DDSHeader bc1;
    bc1.width = 6;
    bc1.height = 6;
    bc1.mipCount = 3;
    std::vector<std::uint8_t> file = ddsFile(bc1, 48);
    DDSDescriptor d;
    ASSERT_TRUE(decodeDDSDescriptor(file.data(), file.size(), d));
    EXPECT_EQ(d.dxgiFormat, 71u);
    EXPECT_EQ(d.type, DDSType::Texture2D);
    EXPECT_EQ(d.bitsPerBlock, 64u);
    EXPECT_EQ(d.blockWidth, 4u);
    EXPECT_EQ(d.blockHeight, 4u);
    // Four bytes of magic and 124 of header. A DX10 code adds 20 more, which gives the 148
    // expected further down.
    EXPECT_EQ(d.dataOffset, 128u);
    EXPECT_EQ(d.depth, 1u);

    DDSHeader extended;
    extended.fourCC = code4("DX10");
    extended.dxgiFormat = 28;
    // Zero sizes and counts are legal input here and have to decode as 1.
    extended.width = 0;
    extended.height = 0;
    extended.mipCount = 0;
    extended.arraySize = 0;
    file = ddsFile(extended, 4);
    ASSERT_TRUE(decodeDDSDescriptor(file.data(), file.size(), d));
    EXPECT_EQ(d.dataOffset, 148u);
    EXPECT_EQ(d.width, 1u);
    EXPECT_EQ(d.height, 1u);
    EXPECT_EQ(d.mipCount, 1u);
    EXPECT_EQ(d.arraySize, 1u);
    EXPECT_EQ(d.bitsPerBlock, 32u);
    EXPECT_EQ(d.blockWidth, 1u);

    // A volume drops the array size it was given (6 becomes 1), while a cube and a one-dimensional
    // texture keep theirs.
    const struct {
        std::uint32_t dimension, misc, arraySize;
        DDSType type;
        std::uint32_t expectedArray;
    } dimensions[] = {{4, 0, 6, DDSType::Texture3D, 1}, {3, 2, 6, DDSType::Cube, 6}, {2, 0, 3, DDSType::Texture1D, 3}};
    for (const auto& c : dimensions) {
        extended.dimension = c.dimension;
        extended.misc = c.misc;
        extended.arraySize = c.arraySize;
        // Every case carries a depth of 5, but only the volume may report it. Since d is reused
        // and the volume comes first, the 1 expected next also shows that decoding overwrites the
        // old depth.
        extended.depth = 5;
        file = ddsFile(extended, 4);
        ASSERT_TRUE(decodeDDSDescriptor(file.data(), file.size(), d)) << c.dimension;
        EXPECT_EQ(d.type, c.type) << c.dimension;
        EXPECT_EQ(d.arraySize, c.expectedArray) << c.dimension;
        EXPECT_EQ(d.depth, c.type == DDSType::Texture3D ? 5u : 1u) << c.dimension;
    }

    DDSHeader volume;
    // Without the DX10 extension the type comes from caps2: this bit marks a volume, and 0xFE00
    // below is the cube bit 0x200 together with all six face bits.
    volume.caps2 = 0x200000;
    volume.depth = 2;
    file = ddsFile(volume, 16);
    ASSERT_TRUE(decodeDDSDescriptor(file.data(), file.size(), d));
    EXPECT_EQ(d.type, DDSType::Texture3D);
    DDSHeader cube;
    cube.caps2 = 0xFE00;
    file = ddsFile(cube, 16);
    ASSERT_TRUE(decodeDDSDescriptor(file.data(), file.size(), d));
    EXPECT_EQ(d.type, DDSType::Cube);
    // The 565 masks name a format without a kestra value.
    DDSHeader rgb565;
    rgb565.pixelFlags = 0x40;
    rgb565.fourCC = 0;
    rgb565.bitCount = 16;
    rgb565.masks[0] = 0xF800;
    rgb565.masks[1] = 0x7E0;
    rgb565.masks[2] = 0x1F;
    file = ddsFile(rgb565, 32);
    // Decoding succeeds although the format cannot be used; it is planDDSUpload that turns such a
    // file down, as OutOfRangeFilesLayNothingOut checks.
    ASSERT_TRUE(decodeDDSDescriptor(file.data(), file.size(), d));
    EXPECT_EQ(d.dxgiFormat, 85u);
    EXPECT_EQ(dxgiToRenderFormat(d.dxgiFormat), RenderFormat::UNKNOWN);
}

TEST(DDSDescriptors, DamagedHeadersAreRefused) {
    DDSHeader cubeMissingFaces;
    // The cube bit with two of the six faces.
    cubeMissingFaces.caps2 = 0x200 | 0x400 | 0x800;
    DDSHeader extended;
    extended.fourCC = code4("DX10");
    extended.dxgiFormat = 28;
    DDSHeader badDimension = extended;
    badDimension.dimension = 7;
    std::vector<std::uint8_t> wrongMagic = ddsFile(DDSHeader{}, 8);
    // The magic ends in a space, so this spoils its last byte alone.
    wrongMagic[3] = 'X';
    std::vector<std::uint8_t> shortLegacy = ddsFile(DDSHeader{}, 0);
    // One byte less than the 128 a legacy header needs; the extended file below is likewise cut
    // one byte short of 148.
    shortLegacy.resize(127);
    std::vector<std::uint8_t> shortExtended = ddsFile(extended, 0);
    shortExtended.resize(147);
    const std::vector<std::uint8_t> files[] = {ddsFile(cubeMissingFaces, 8), ddsFile(badDimension, 8), wrongMagic,
                                               shortLegacy, shortExtended};
    for (const auto& file : files) {
        DDSDescriptor d;
        // A marker value: a refused file must leave the caller's descriptor as it was.
        d.width = 77;
        EXPECT_FALSE(decodeDDSDescriptor(file.data(), file.size(), d)) << file.size();
        EXPECT_EQ(d.width, 77u);
    }
    DDSDescriptor d;
    EXPECT_FALSE(decodeDDSDescriptor(nullptr, 0, d));
}

TEST(DDSUploads, BC1SixBySixWithThreeMips) {
    DDSHeader header;
    header.width = 6;
    header.height = 6;
    header.mipCount = 3;
    // 2x2, 1x1 and 1x1 blocks of 8 bytes.
    const std::vector<std::uint8_t> file = ddsFile(header, 48);
    DDSDescriptor d;
    DDSUploadLayout layout;
    ASSERT_TRUE(decodeDDSDescriptor(file.data(), file.size(), d));
    ASSERT_TRUE(planDDSUpload(d, file.size(), layout));
    EXPECT_EQ(layout.format, RenderFormat::BC1_UNORM);
    // Six texels round up to two whole blocks of four.
    EXPECT_EQ(layout.width, 8u);
    EXPECT_EQ(layout.height, 8u);
    // Rows are 256 bytes apart and each mip starts at a multiple of 512. Mip 0 fills 2 x 256 = 512
    // bytes, mip 1 takes 256 and leaves a gap up to 1024, and mip 2 ends at 1024 + 256 = 1280; the
    // total itself is not rounded up.
    EXPECT_EQ(layout.uploadSize, 1280u);
    ASSERT_EQ(layout.mips.size(), 3u);
    const std::uint32_t blocks[] = {2, 1, 1}, rowBytes[] = {16, 8, 8}, rows[] = {2, 1, 1};
    // The file has no such padding: 128 + 4 blocks of 8 is 160, and one more block gives 168.
    const std::uint64_t offsets[] = {0, 512, 1024}, sources[] = {128, 160, 168};
    // Halved from the rounded width 8, whereas the block counts above come from the file's own mip
    // sizes of 6, 3 and 1.
    const std::uint32_t widths[] = {8, 4, 2};
    for (int i = 0; i < 3; i++) {
        const DDSMipLayout& mip = layout.mips[i];
        EXPECT_EQ(mip.blocksAcross, blocks[i]) << i;
        EXPECT_EQ(mip.rowBytes, rowBytes[i]) << i;
        EXPECT_EQ(mip.alignedPitch, 256u) << i;
        EXPECT_EQ(mip.rows, rows[i]) << i;
        EXPECT_EQ(mip.offset, offsets[i]) << i;
        EXPECT_EQ(mip.sourceOffset, sources[i]) << i;
        EXPECT_EQ(mip.width, widths[i]) << i;
        EXPECT_EQ(mip.height, widths[i]) << i;
        // 256 bytes / 8 per block = 32 blocks of 4 texels.
        EXPECT_EQ(mip.rowWidth, 128u) << i;
    }
    // One byte short of the last mip.
    EXPECT_FALSE(planDDSUpload(d, file.size() - 1, layout));
}

// A width rounded up to whole blocks (257 -> 260) halves to 130 texels, a
// block more than the file's mip 1 holds (128): the pitch covers the
// texture's row and the file's row fills only its start.
TEST(DDSUploads, AMipOneBlockWiderThanTheFilesGetsAPitchForTheTexturesRow) {
    DDSHeader header;
    header.width = 257;
    header.height = 4;
    header.mipCount = 2;
    // 257 texels take 65 blocks of 8 bytes and the 128 of mip 1 take 32, with one block row in
    // each mip.
    const std::vector<std::uint8_t> file = ddsFile(header, 65 * 8 + 32 * 8);
    DDSDescriptor d;
    DDSUploadLayout layout;
    ASSERT_TRUE(decodeDDSDescriptor(file.data(), file.size(), d));
    ASSERT_TRUE(planDDSUpload(d, file.size(), layout));
    ASSERT_EQ(layout.mips.size(), 2u);
    const DDSMipLayout& mip = layout.mips[1];
    EXPECT_EQ(mip.width, 130u);
    EXPECT_EQ(mip.rowBytes, 256u);
    // The texture's 130 texels need 33 blocks, or 264 bytes, which rounds up to 512. Going by the
    // file's 256 bytes alone would give a pitch of 256, room for just 128 texels.
    EXPECT_EQ(mip.alignedPitch, 512u);
    EXPECT_GE(mip.rowWidth, mip.width);
    // The filler is neither zero nor left to chance, so padding that fillDDSUpload fails to clear
    // shows up in the second loop.
    std::vector<std::uint8_t> upload(layout.uploadSize, 0xEE);
    fillDDSUpload(layout, file.data(), upload.data());
    for (std::uint32_t i = 0; i < 256; i++) {
        ASSERT_EQ(upload[mip.offset + i], file[mip.sourceOffset + i]) << i;
    }
    for (std::uint32_t i = 256; i < 512; i++) {
        ASSERT_EQ(upload[mip.offset + i], 0) << i;
    }
}

TEST(DDSUploads, UncompressedRowsArePaddedTo256) {
    DDSHeader header;
    header.fourCC = code4("DX10");
    header.dxgiFormat = 28;
    header.width = 100;
    header.height = 3;
    header.mipCount = 2;
    const std::vector<std::uint8_t> file = ddsFile(header, 100 * 3 * 4 + 50 * 1 * 4);
    DDSDescriptor d;
    DDSUploadLayout layout;
    ASSERT_TRUE(decodeDDSDescriptor(file.data(), file.size(), d));
    ASSERT_TRUE(planDDSUpload(d, file.size(), layout));
    ASSERT_EQ(layout.mips.size(), 2u);
    EXPECT_EQ(layout.mips[0].rowBytes, 400u);
    EXPECT_EQ(layout.mips[0].alignedPitch, 512u);
    // The pitch in texels: 512 bytes at 4 bytes each.
    EXPECT_EQ(layout.mips[0].rowWidth, 128u);
    EXPECT_EQ(layout.mips[1].sourceOffset, 148u + 1200u);
    EXPECT_EQ(layout.mips[1].rows, 1u);
    // Three rows of 512 bytes end at 1536, already a multiple of 512, so mip 1 follows without a
    // gap. Its single row of 200 bytes is padded to 256.
    EXPECT_EQ(layout.mips[1].offset, 1536u);
    EXPECT_EQ(layout.uploadSize, 1536u + 256u);
}

TEST(DDSUploads, OutOfRangeFilesLayNothingOut) {
    // This format takes one byte per texel, so the payloads in the table are complete and the
    // refusal is due to the size limit, not to missing data.
    DDSHeader wide;
    wide.fourCC = code4("DX10");
    wide.dxgiFormat = 61;
    wide.width = 16385;
    wide.height = 1;
    DDSHeader tall = wide;
    tall.width = 1;
    tall.height = 20000;
    DDSHeader edge = wide;
    edge.width = 16384;
    DDSHeader tooManyMips;
    tooManyMips.width = 6;
    tooManyMips.height = 6;
    // A 6x6 texture ends after 6, 3 and 1, so a fourth mip has no size left to halve.
    tooManyMips.mipCount = 4;
    DDSHeader noFormat;
    noFormat.pixelFlags = 0x40;
    noFormat.fourCC = 0;
    noFormat.bitCount = 16;
    noFormat.masks[0] = 0xF800;
    noFormat.masks[1] = 0x7E0;
    noFormat.masks[2] = 0x1F;
    // Inherits the height of 1 from the header it copies; a block format is refused for a
    // one-dimensional texture even when its width is whole blocks.
    DDSHeader compressedLine = wide;
    compressedLine.dxgiFormat = 71;
    compressedLine.width = 8;
    compressedLine.dimension = 2;
    const struct {
        const char* name;
        DDSHeader header;
        std::size_t payload;
        bool accepted;
    } cases[] = {
        {"16385 wide", wide, 16385, false}, {"20000 tall", tall, 20000, false},
        {"16384 wide", edge, 16384, true},  {"four mips of 6x6", tooManyMips, 4096, false},
        {"565", noFormat, 4096, false},     {"a one-dimensional BC1 line", compressedLine, 4096, false},
    };
    for (const auto& c : cases) {
        const std::vector<std::uint8_t> file = ddsFile(c.header, c.payload);
        DDSDescriptor d;
        DDSUploadLayout layout;
        // All of these headers decode, so the verdict checked next is the planner's own.
        ASSERT_TRUE(decodeDDSDescriptor(file.data(), file.size(), d)) << c.name;
        EXPECT_EQ(planDDSUpload(d, file.size(), layout), c.accepted) << c.name;
        // A refused plan must hold no mips, so a caller cannot mistake a partial layout for a
        // usable one.
        EXPECT_EQ(layout.mips.empty(), !c.accepted) << c.name;
    }
}

} // namespace
} // namespace Lanth::test
