// Textured rectangles and triangles of raw RDP lists through the renderer
// application: an 8 x 8 RGBA16 tile clamped, wrapped, mirrored, and clamped
// then mirrored inside a smaller mask (which no hardware sampler addresses), at
// 0.25, 0.5, 1 and 2 texels per pixel, point sampled, bilinear, three-point
// and average filtered. Every pixel is held to the console's rules bit for
// bit, in guest memory and in the render target.

#include "raw_rdp_frame.hpp"
#include "texture_filter_model.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>

namespace texture_filter_frame_cases {
namespace {

using namespace Lanth::test;
using Words = rdp::Words;

// The 64 texels of two bytes each fill guest memory from 0x2000 up to 0x207F.
constexpr std::uint32_t TextureAddress = 0x2000;
constexpr int TextureSize = 8;
// Side of each drawn square in pixels. At a quarter texel per pixel it spans 8 texels, at 2 texels
// per pixel 64, so the larger steps run far past the tile's right and bottom edges.
constexpr int Region = 32;

// One addressing mode, used for S and T alike. In cm, bit 0 mirrors and bit 1 clamps; a mask of n
// repeats every 2^n texels, and 0 means no repeat.
struct Addressing {
    const char* name;
    std::uint32_t cm;
    std::uint32_t mask;
};
// In the last entry the mask of 2 repeats after 4 texels while the clamp extent stays 8: texels 0
// to 3 are followed by 3 to 0, and anything further right holds the mirrored last one.
constexpr Addressing Addressings[] = {{"clamp", 2, 0}, {"wrap", 0, 3}, {"mirror", 1, 3}, {"clamp then mirror", 3, 2}};
// Texels per pixel in s5.10: 0.25, 0.5, 1 and 2.
constexpr std::int32_t Steps[] = {256, 512, 1024, 2048};
// Where the draws start, in s10.5: -3.25 and -1.75 texels.
constexpr std::int32_t S0 = -104;
// Both starts are negative, so every mode is also tested left of and above texel 0. They differ in
// whole and fractional part, so the two axes get different filter weights.
constexpr std::int32_t T0 = -56;

// The regions: a row per addressing, rectangles on the left, triangles on the right.
int regionLeft(bool triangle, int step) {
    // Regions 32 wide at a pitch of 36 leave 4 columns between them. Rectangles end before column
    // 144 and triangles before column 300, so no draw overlaps another.
    return (triangle ? 160 : 4) + 36 * step;
}
int regionTop(int addressing) {
    return 8 + 56 * addressing;
}

// Builds the tile row by row from a fixed seed, so that each run and each filter case sees the
// same texels.
std::vector<std::uint16_t> texels() {
    // Channels of 0, 31 and between, so that every filter weight shows.
    std::vector<std::uint16_t> all;
    std::uint32_t seed = 0x1234567u;
    for (int i = 0; i < TextureSize * TextureSize; i++) {
        std::uint32_t channels[3];
        for (std::uint32_t& c : channels) {
            seed = seed * 1664525u + 1013904223u;
            const std::uint32_t pick = seed >> 29;
            // The top three bits choose: 0 to 2 give 0, 3 to 5 give 31, and 6 or 7 take five other
            // bits of the seed.
            c = pick < 3 ? 0 : pick < 6 ? 31 : (seed >> 16) & 31u;
        }
        // Red, green and blue take five bits each, and the lowest bit is an alpha of 1.
        all.push_back(static_cast<std::uint16_t>(channels[0] << 11 | channels[1] << 6 | channels[2] << 1 | 1));
    }
    return all;
}

// T's mode and mask go in the upper fields, S's in the lower. Mirror (1, 3) gives 0x4C130.
std::uint32_t tileModes(const Addressing& a) {
    return a.cm << 18 | a.mask << 14 | a.cm << 8 | a.mask << 4;
}

// The expected filter is stated apart from what selects it: the other-mode word goes to the RDP,
// the setting to the user configuration.
struct FilterCase {
    const char* name;
    filter::Filter filter;
    std::uint32_t otherModeHigh;
    bool threePointSetting;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of its raw bytes.
void PrintTo(const FilterCase& c, std::ostream* out) {
    *out << c.name;
}

using TextureFilterFrameTest = RawRDPSuite<FilterCase>;

TEST_P(TextureFilterFrameTest, EveryPixelFollowsTheConsolesFilter) {
    RawRDPApplication& frame = *shared();
    ASSERT_TRUE(frame.ready()) << frame.setupLog();
    const FilterCase& c = GetParam();
    const std::vector<std::uint16_t> image = texels();
    for (std::size_t i = 0; i < image.size(); i++) {
        frame.half(TextureAddress + 2 * static_cast<std::uint32_t>(i), image[i]);
    }
    // One cycle, texel 0 with alpha 1, no dither; perspective off.
    Words words = rdp::blackImage();
    rdp::append(words, rdp::loadTexture16(TextureAddress, TextureSize, TextureSize, 2));
    rdp::append(words, rdp::otherMode(c.otherModeHigh, 0));
    rdp::append(words, rdp::combine(0xFFFFFFu, 0xFFFCFC7Eu));
    for (int a = 0; a < 4; a++) {
        for (int step = 0; step < 4; step++) {
            rdp::append(words, {0x28000000u, 0});
            rdp::append(words, rdp::renderTile(2, tileModes(Addressings[a]), TextureSize, TextureSize));
            const int x0 = regionLeft(false, step);
            const int y0 = regionTop(a);
            // Rectangle corners are in quarter pixels, hence the factor 4: column 40 is sent as
            // 160.
            rdp::append(words, rdp::textureRect(static_cast<std::uint32_t>(x0 * 4), static_cast<std::uint32_t>(y0 * 4),
                                                static_cast<std::uint32_t>((x0 + Region) * 4),
                                                static_cast<std::uint32_t>((y0 + Region) * 4), S0, T0, Steps[step],
                                                Steps[step]));
            // The triangle gets the same start and step in whole texels, so one formula below
            // predicts both shapes.
            rdp::append(words, rdp::texturedTriangle(regionLeft(true, step), y0, Region, S0 / 32.0, T0 / 32.0,
                                                     Steps[step] / 1024.0));
        }
    }
    rdp::append(words, rdp::fullSync());
    frame.application->userConfig.threePointFiltering = c.threePointSetting;
    frame.run(words);
    // The application is shared between cases, so the setting is put back after the run.
    frame.application->userConfig.threePointFiltering = true;

    const std::vector<Pixel> guest = frame.guestPicture();
    const std::vector<Pixel> target = frame.targetPicture();
    // One index reads both pictures below, so their sizes must agree.
    ASSERT_EQ(target.size(), guest.size());
    for (int a = 0; a < 4; a++) {
        filter::Tile tile;
        tile.texels = image;
        tile.width = TextureSize;
        tile.s = {Addressings[a].cm, Addressings[a].mask, TextureSize - 1};
        tile.t = tile.s;
        for (int step = 0; step < 4; step++) {
            for (const bool triangle : {false, true}) {
                std::ostringstream what;
                what << Addressings[a].name << (triangle ? " triangle" : " rectangle") << " at " << Steps[step] / 1024.0
                     << " texels per pixel";
                SCOPED_TRACE(what.str());
                const int x0 = regionLeft(triangle, step);
                const int y0 = regionTop(a);
                int wrong = 0;
                int checked = 0;
                for (int y = y0; y < y0 + Region; y++) {
                    for (int x = x0; x < x0 + Region; x++) {
                        // Inside the triangle by a pixel's margin from its slanted edge.
                        if (triangle && x - x0 + 1 >= y - y0) {
                            continue;
                        }
                        // Coordinates are taken at the pixel's top left, without a half-pixel
                        // offset: the fourth column at half a texel per pixel samples s = -3.25 +
                        // 1.5 = -1.75.
                        const double s = S0 / 32.0 + Steps[step] / 1024.0 * (x - x0);
                        const double t = T0 / 32.0 + Steps[step] / 1024.0 * (y - y0);
                        const auto color = filter::sample(tile, c.filter, s, t);
                        const Pixel want{filter::fiveBits(color[0]), filter::fiveBits(color[1]),
                                         filter::fiveBits(color[2]), 1};
                        const std::size_t i = static_cast<std::size_t>(y * RawRDPApplication::Width + x);
                        checked++;
                        for (const auto& [where, got] :
                             {std::pair{"guest memory", guest[i]}, std::pair{"target", target[i]}}) {
                            // The increment runs for each mismatch, but only the first four in a
                            // region are described. A pixel wrong in both pictures counts twice.
                            if (!(got == want) && wrong++ < 4) {
                                ADD_FAILURE() << where << " (" << x << ", " << y << ") at s " << s << ", t " << t
                                              << " is " << describe(got) << ", not " << describe(want);
                            }
                        }
                    }
                }
                EXPECT_EQ(wrong, 0) << "of " << checked << " pixels";
            }
        }
    }
}

// Bilinear and ThreePoint send the same other-mode word; only the user setting tells them apart.
INSTANTIATE_TEST_SUITE_P(Filters, TextureFilterFrameTest,
                         ::testing::Values(FilterCase{"Point", filter::Filter::Point, 0x000CF0u, true},
                                           FilterCase{"Bilinear", filter::Filter::Bilinear, 0x002CF0u, false},
                                           FilterCase{"ThreePoint", filter::Filter::ThreePoint, 0x002CF0u, true},
                                           FilterCase{"Average", filter::Filter::Average, 0x003CF0u, true}),
                         [](const ::testing::TestParamInfo<FilterCase>& param) { return param.param.name; });

} // namespace
} // namespace texture_filter_frame_cases
