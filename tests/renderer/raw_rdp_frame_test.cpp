// Raw RDP command lists, each the console's own command words, run through
// the renderer application as a raw stream; the frame must be the picture the
// console's rules give, bit for bit, in guest memory after render to RAM and
// in the colour image's render target.

#include "raw_rdp_frame.hpp"
#include "texture_filter_model.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace raw_rdp_frame_cases {
namespace {

using namespace Lanth::test;
using Words = rdp::Words;

constexpr std::uint32_t TextureAddress = 0x2000;
constexpr std::uint16_t Black = 0x0001;
constexpr std::uint16_t Red = 0xF801;
constexpr std::uint16_t Blue = 0x003F;
constexpr std::uint16_t Green = 0x07C1;

using Picture = std::vector<Pixel16>;

Picture filled(std::uint16_t word) {
    return Picture(static_cast<std::size_t>(RawRDPApplication::Width * RawRDPApplication::Height),
                   Pixel16::fromWord(word));
}

Pixel16& at(Picture& picture, int x, int y) {
    return picture[static_cast<std::size_t>(y * RawRDPApplication::Width + x)];
}

// A picture of one colour with a square from (16, 16) whose pixel (i, j) is given.
Picture squareOver(std::uint16_t background, int size, const std::function<Pixel16(int, int)>& pixel) {
    Picture picture = filled(background);
    for (int j = 0; j < size; j++) {
        for (int i = 0; i < size; i++) {
            at(picture, 16 + i, 16 + j) = pixel(i, j);
        }
    }
    return picture;
}

// A 4 x 4 RGBA16 image of 0x2000 loaded into TMEM 0 and tile 0 set over it
// with the given second set-tile word.
Words load4x4(std::uint32_t tileWord) {
    return {0x3D100003u, 0x00002000u, 0x35100200u, 0x07000000u, 0x26000000u, 0x00000000u, 0x34000000u,
            0x0700C00Cu, 0x28000000u, 0x00000000u, 0x35100200u, tileWord,    0x32000000u, 0x0000C00Cu};
}

Words list(std::initializer_list<Words> parts) {
    Words all;
    for (const Words& part : parts) {
        rdp::append(all, part);
    }
    rdp::append(all, rdp::fullSync());
    return all;
}

struct Row {
    const char* name;
    // Texels written at 0x2000, row after row.
    std::vector<std::uint16_t> texels;
    Words words;
    std::function<Picture()> expected;
};

void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

// Texel (i, j) of the 4 x 4 checker.
std::uint16_t checker(int i, int j) { return (i + j) % 2 == 0 ? Red : Blue; }

// The console's three-point filter of the clamped 2 x 2 image at texel
// coordinate (s, t), each channel truncated to five bits from the exact value.
Pixel16 threePoint(double s, double t) {
    filter::Tile tile;
    tile.texels = {0x0000, Red, Blue, Green};
    tile.width = 2;
    tile.s = {2, 0, 1};
    tile.t = {2, 0, 1};
    const auto color = filter::sample(tile, filter::Filter::ThreePoint, s, t);
    return {filter::fiveBits(color[0]), filter::fiveBits(color[1]), filter::fiveBits(color[2]), 1};
}


std::vector<Row> rows() {
    std::vector<Row> all;
    {
        // Bilinear at one texel per pixel from whole s and t: every pixel is its texel.
        Row row{"BilinearAtThePixelCorner", {}, {}, {}};
        for (int j = 0; j < 4; j++) {
            for (int i = 0; i < 4; i++) {
                row.texels.push_back(checker(i, j));
            }
        }
        row.words = list({rdp::blackImage(), load4x4(0x00008020u), {0x2F002CF0u, 0x00000000u},
                          {0x3CFFFFFFu, 0xFFFCFC7Eu}, {0x24080080u, 0x00040040u, 0x00000000u, 0x04000400u}});
        row.expected = [] {
            return squareOver(Black, 16, [](int i, int j) { return Pixel16::fromWord(checker(i & 3, j & 3)); });
        };
        all.push_back(row);
    }
    {
        // Bilinear of a clamped 2 x 2 image at a quarter texel per pixel, which
        // a hardware sampler addresses: the three-point filter.
        Row row{"ThreePointFilterOfASamplerTile", {0x0000, Red, Blue, Green}, {}, {}};
        row.words = list({rdp::blackImage(),
                          {0x3D100001u, 0x00002000u, 0x35100200u, 0x07000000u, 0x26000000u, 0x00000000u, 0x34000000u,
                           0x07004004u, 0x28000000u, 0x00000000u, 0x35100200u, 0x00080200u, 0x32000000u, 0x00004004u},
                          {0x2F002CF0u, 0x00000000u},
                          {0x3CFFFFFFu, 0xFFFCFC7Eu},
                          {0x24050050u, 0x00040040u, 0x00000000u, 0x01000100u}});
        row.expected = [] { return squareOver(Black, 4, [](int i, int j) { return threePoint(i / 4.0, j / 4.0); }); };
        all.push_back(row);
    }
    {
        // Copy mode with alpha compare: texels without the alpha bit leave the blue fill.
        Row row{"CopyModeWritesOnlyTexelsWithAlpha", {}, {}, {}};
        for (int j = 0; j < 4; j++) {
            row.texels.insert(row.texels.end(), {Red, 0x0000, Red, 0x0000});
        }
        row.words = list({rdp::blackImage(0x003F003Fu), load4x4(0x00000000u), {0x2F200000u, 0x00000001u},
                          {0x2404C04Cu, 0x00040040u, 0x00000000u, 0x10000400u}});
        row.expected = [] {
            return squareOver(Blue, 4, [](int i, int) { return Pixel16::fromWord(i % 2 == 0 ? Red : Blue); });
        };
        all.push_back(row);
    }
    {
        // 1 x PRIM + ENV: red 400 and green 300 in the combiner's nine bits, blue 100.
        Row row{"CombinerWrapsInNineBits", {}, {}, {}};
        row.words = list({rdp::blackImage(), {0x2F0000F0u, 0x00000000u}, {0x3C61FEC3u, 0xFFFEFD7Eu},
                          rdp::primColor(0xC89600FFu), rdp::envColor(0xC89664FFu), {0x36080080u, 0x00040040u}});
        row.expected = [] { return squareOver(Black, 16, [](int, int) { return Pixel16{0, 31, 100 >> 3, 1}; }); };
        all.push_back(row);
    }
    {
        // Alpha = TEXEL0 x LOD_FRACTION in one-cycle mode, blended over memory by that alpha.
        Row row{"OneCycleLODFractionIsFull", std::vector<std::uint16_t>(16, Red), {}, {}};
        row.words = list({rdp::blackImage(), load4x4(0x00000000u), {0x2F0000F0u, 0x00404040u},
                          {0x3CFF91FFu, 0xFF20FE7Fu}, {0x24080080u, 0x00040040u, 0x00000000u, 0x04000400u}});
        row.expected = [] { return squareOver(Black, 16, [](int, int) { return Pixel16::fromWord(Red); }); };
        all.push_back(row);
    }
    {
        // A fill word reads back as it was written, whatever the dither pattern.
        Row row{"FillWordsReadBackUndithered", {}, list({rdp::blackImage(0x39CF39CFu)}), [] { return filled(0x39CF); }};
        all.push_back(row);
    }
    {
        // A fill-mode triangle: rows 10 to 19, from x 10 to x 10 + (y - 10).
        Row row{"FillModeTriangleCoversItsSpans", {}, {}, {}};
        row.words = list({rdp::blackImage(),
                          rdp::fillColor(0xF801F801u),
                          {0x08800050u, 0x00500028u, 0x00140000u, 0x00000000u, 0x000A0000u, 0x00000000u, 0x000A0000u,
                           0x00010000u}});
        row.expected = [] {
            Picture picture = filled(Black);
            for (int y = 10; y < 20; y++) {
                for (int x = 10; x <= 10 + (y - 10); x++) {
                    at(picture, x, y) = Pixel16::fromWord(Red);
                }
            }
            return picture;
        };
        all.push_back(row);
    }
    return all;
}

using RawRDPFrameTest = RawRDPSuite<Row>;

void expectPicture(const Picture& got, const Picture& want, const char* where) {
    ASSERT_EQ(got.size(), want.size()) << where;
    int wrong = 0;
    for (int y = 0; y < RawRDPApplication::Height; y++) {
        for (int x = 0; x < RawRDPApplication::Width; x++) {
            const std::size_t i = static_cast<std::size_t>(y * RawRDPApplication::Width + x);
            if (!(got[i] == want[i]) && wrong++ < 8) {
                ADD_FAILURE() << where << " (" << x << ", " << y << ") is " << describe(got[i]) << ", not "
                              << describe(want[i]);
            }
        }
    }
    EXPECT_EQ(wrong, 0) << where;
}

TEST_P(RawRDPFrameTest, TheFrameIsTheConsolesPicture) {
    RawRDPApplication& frame = *shared();
    ASSERT_TRUE(frame.ready()) << frame.setupLog();
    const Row& row = GetParam();
    for (std::size_t i = 0; i < row.texels.size(); i++) {
        frame.half(TextureAddress + 2 * static_cast<std::uint32_t>(i), row.texels[i]);
    }
    frame.run(row.words);
    const Picture want = row.expected();
    expectPicture(frame.guestPicture(), want, "guest memory");
    expectPicture(frame.targetPicture(), want, "render target");
}

INSTANTIATE_TEST_SUITE_P(Faults, RawRDPFrameTest, ::testing::ValuesIn(rows()),
                         [](const ::testing::TestParamInfo<Row>& param) { return param.param.name; });

// The three pixels the console's three-point rule is known for.
TEST(ThreePointReference, GivesTheConsolesPixels) {
    EXPECT_EQ(threePoint(0.25, 0.25), (Pixel16{57 >> 3, 0, 57 >> 3, 1}));
    EXPECT_EQ(threePoint(0.5, 0.5), (Pixel16{123 >> 3, 0, 123 >> 3, 1}));
    EXPECT_EQ(threePoint(0.75, 0.75), (Pixel16{57 >> 3, 123 >> 3, 57 >> 3, 1}));
}

} // namespace
} // namespace raw_rdp_frame_cases
