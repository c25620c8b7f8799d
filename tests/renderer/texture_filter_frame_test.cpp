// Textured rectangles and triangles of raw RDP lists through the renderer
// application: an 8 x 8 RGBA16 tile clamped, wrapped, mirrored, and clamped
// then mirrored inside a smaller mask (which no hardware sampler addresses), at
// 0.25, 0.5, 1 and 2 texels per pixel, point sampled, bilinear and three-point
// filtered. Every pixel is held to the console's rules: point samples exactly,
// filtered ones within one 5-bit step, in guest memory and in the render target.

#include "raw_rdp_frame.hpp"
#include "texture_filter_model.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>

namespace texture_filter_frame_cases {
namespace {

using namespace Lanth::test;
using Words = rdp::Words;

constexpr std::uint32_t TextureAddress = 0x2000;
constexpr int TextureSize = 8;
constexpr int Region = 32;

struct Addressing {
    const char* name;
    std::uint32_t cm;
    std::uint32_t mask;
};
constexpr Addressing Addressings[] = {{"clamp", 2, 0}, {"wrap", 0, 3}, {"mirror", 1, 3}, {"clamp then mirror", 3, 2}};
// Texels per pixel in s5.10: 0.25, 0.5, 1 and 2.
constexpr std::int32_t Steps[] = {256, 512, 1024, 2048};
// Where the draws start, in s10.5: -3.25 and -1.75 texels.
constexpr std::int32_t S0 = -104;
constexpr std::int32_t T0 = -56;

// The regions: a row per addressing, rectangles on the left, triangles on the right.
int regionLeft(bool triangle, int step) { return (triangle ? 160 : 4) + 36 * step; }
int regionTop(int addressing) { return 8 + 56 * addressing; }

std::vector<std::uint16_t> texels() {
    // Channels of 0, 31 and between, so that every filter weight shows.
    std::vector<std::uint16_t> all;
    std::uint32_t seed = 0x1234567u;
    for (int i = 0; i < TextureSize * TextureSize; i++) {
        std::uint32_t channels[3];
        for (std::uint32_t& c : channels) {
            seed = seed * 1664525u + 1013904223u;
            const std::uint32_t pick = seed >> 29;
            c = pick < 3 ? 0 : pick < 6 ? 31 : (seed >> 16) & 31u;
        }
        all.push_back(static_cast<std::uint16_t>(channels[0] << 11 | channels[1] << 6 | channels[2] << 1 | 1));
    }
    return all;
}

std::uint32_t tileModes(const Addressing& a) { return a.cm << 18 | a.mask << 14 | a.cm << 8 | a.mask << 4; }

// A raw textured triangle (0x0A) over the lower-left half of a region:
// (x0, y0), (x0, y0 + size), (x0 + size, y0 + size), with s and t starting at
// (s0, t0) texels at (x0, y0) and growing by `step` per pixel to the right and
// down. Coefficients in s15.16; S of the texture block is 16 units a texel.
Words texturedTriangle(int x0, int y0, int size, double s0, double t0, double step) {
    auto fixed = [](double v) { return static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(v * 65536.0))); };
    auto high = [](std::uint32_t a, std::uint32_t b) { return (a & 0xFFFF0000u) | b >> 16; };
    auto low = [](std::uint32_t a, std::uint32_t b) { return (a & 0xFFFFu) << 16 | (b & 0xFFFFu); };
    const auto bottom = static_cast<std::uint32_t>((y0 + size) * 4);
    const auto top = static_cast<std::uint32_t>(y0 * 4);
    Words words = {0x0A800000u | bottom,
                   bottom << 16 | top,
                   fixed(x0 + size),
                   0,
                   fixed(x0),
                   0,
                   fixed(x0),
                   fixed(1.0)};
    const std::uint32_t s = fixed(s0 * 16), t = fixed(t0 * 16), dsdx = fixed(step * 16), dtde = fixed(step * 16);
    const Words texture = {high(s, t), 0, high(dsdx, 0), 0, low(s, t),    0, low(dsdx, 0), 0,
                           high(0, dtde), 0, 0,          0, low(0, dtde), 0, 0,           0};
    rdp::append(words, texture);
    return words;
}

struct FilterCase {
    const char* name;
    filter::Filter filter;
    std::uint32_t otherModeHigh;
    bool threePointSetting;
};

void PrintTo(const FilterCase& c, std::ostream* out) { *out << c.name; }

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
            rdp::append(words, rdp::textureRect(static_cast<std::uint32_t>(x0 * 4), static_cast<std::uint32_t>(y0 * 4),
                                                static_cast<std::uint32_t>((x0 + Region) * 4),
                                                static_cast<std::uint32_t>((y0 + Region) * 4), S0, T0, Steps[step],
                                                Steps[step]));
            rdp::append(words, texturedTriangle(regionLeft(true, step), y0, Region, S0 / 32.0, T0 / 32.0,
                                                Steps[step] / 1024.0));
        }
    }
    rdp::append(words, rdp::fullSync());
    frame.application->userConfig.threePointFiltering = c.threePointSetting;
    frame.run(words);
    frame.application->userConfig.threePointFiltering = true;

    const std::vector<Pixel16> guest = frame.guestPicture();
    const std::vector<Pixel16> target = frame.targetPicture();
    ASSERT_EQ(target.size(), guest.size());
    const int tolerance = c.filter == filter::Filter::Point ? 0 : 1;
    for (int a = 0; a < 4; a++) {
        filter::Tile tile;
        tile.texels = image;
        tile.width = TextureSize;
        tile.s = {Addressings[a].cm, Addressings[a].mask, TextureSize - 1};
        tile.t = tile.s;
        for (int step = 0; step < 4; step++) {
            for (const bool triangle : {false, true}) {
                std::ostringstream what;
                what << Addressings[a].name << (triangle ? " triangle" : " rectangle") << " at "
                     << Steps[step] / 1024.0 << " texels per pixel";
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
                        const double s = S0 / 32.0 + Steps[step] / 1024.0 * (x - x0);
                        const double t = T0 / 32.0 + Steps[step] / 1024.0 * (y - y0);
                        const auto color = filter::sample(tile, c.filter, s, t);
                        const Pixel16 want{filter::fiveBits(color[0]), filter::fiveBits(color[1]),
                                           filter::fiveBits(color[2]), 1};
                        const std::size_t i = static_cast<std::size_t>(y * RawRDPApplication::Width + x);
                        checked++;
                        for (const auto& [where, got] : {std::pair{"guest memory", guest[i]}, std::pair{"target", target[i]}}) {
                            const bool near = std::abs(static_cast<int>(got.r) - static_cast<int>(want.r)) <= tolerance &&
                                              std::abs(static_cast<int>(got.g) - static_cast<int>(want.g)) <= tolerance &&
                                              std::abs(static_cast<int>(got.b) - static_cast<int>(want.b)) <= tolerance &&
                                              got.a == want.a;
                            if (!near && wrong++ < 4) {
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

INSTANTIATE_TEST_SUITE_P(
    Filters, TextureFilterFrameTest,
    ::testing::Values(FilterCase{"Point", filter::Filter::Point, 0x000CF0u, true},
                      FilterCase{"Bilinear", filter::Filter::Bilinear, 0x002CF0u, false},
                      FilterCase{"ThreePoint", filter::Filter::ThreePoint, 0x002CF0u, true}),
    [](const ::testing::TestParamInfo<FilterCase>& param) { return param.param.name; });

} // namespace
} // namespace texture_filter_frame_cases
