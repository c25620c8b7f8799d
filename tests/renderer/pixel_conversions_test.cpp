/*
 * Checks the conversions between packed pixels and floats against tables of expected results.
 * Floats are compared with EXPECT_EQ, without a tolerance, so a conversion has to reach the same
 * float as the quotient written in the table. Colour words hold red in the top bits and alpha in
 * the lowest ones.
 */
#include "lanth/pixel_conversions.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(PixelConversions, Rgba16ToFloats) {
    struct Case {
        std::uint16_t value;
        float4 expected;
    };
    const Case cases[] = {
        {0xFFFF, {1.0f, 1.0f, 1.0f, 1.0f}},
        {0xF800, {1.0f, 0.0f, 0.0f, 0.0f}},
        {0x0842, {8.0f / 255, 8.0f / 255, 8.0f / 255, 0.0f}},
        {0x07C0, {0.0f, 1.0f, 0.0f, 0.0f}},
        {0x003F, {0.0f, 0.0f, 1.0f, 1.0f}},
        // 5-bit 16 widens to 8-bit 132.
        {0x8001, {132.0f / 255, 0.0f, 0.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        const float4 result = Lanth::rgba16ToFloat4(c.value);
        for (int i = 0; i < 4; i++) {
            EXPECT_EQ(result[i], c.expected[i]) << std::hex << c.value << " channel " << i;
        }
    }
}

// 0.5 x 255 is 127.5 and must give 127 (0x7F), whereas 128.6 gives 129 (0x81) and 128.4 gives 128
// (0x80). NaN must come out as 0.
TEST(PixelConversions, FloatsToRgba32RoundHalvesDown) {
    struct Case {
        float4 color;
        std::uint32_t expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {{1.0f, 0.0f, 0.5f, 1.0f}, 0xFF007FFF},
        {{2.0f, -1.0f, 0.25f, 0.0f}, 0xFF004000}, // clamped; 63.75 rounds up
        {{128.6f / 255, 128.4f / 255, 0.0f, 1.0f}, 0x818000FF},
        {{nan, 0.0f, 0.0f, 0.0f}, 0x00000000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Lanth::float4ToRGBA32(c.color), c.expected);
    }
}

TEST(PixelConversions, Rgba32ToFloats) {
    const float4 result = Lanth::rgba32ToFloat4(0xFF804001);
    EXPECT_EQ(result.x, 1.0f);
    EXPECT_EQ(result.y, 128.0f / 255);
    EXPECT_EQ(result.z, 64.0f / 255);
    EXPECT_EQ(result.w, 1.0f / 255);
    // A byte divided by 255 and scaled back must land on the same byte, so these words survive the
    // round trip.
    for (std::uint32_t value : {0x00000000u, 0x12345678u, 0xFFFFFFFFu, 0x7F80FE01u}) {
        EXPECT_EQ(Lanth::float4ToRGBA32(Lanth::rgba32ToFloat4(value)), value);
    }
}

// The top three bits are the exponent and the next eleven the mantissa. Exponent 1 starts at
// 0x20000 and exponent 7 at 0x3F800, where the mantissa counts in steps of 1, so 0x3F800 + 0x7FF
// gives 262143.
TEST(PixelConversions, Depth16ToFloat) {
    struct Case {
        std::uint16_t value;
        std::uint32_t depth18;
    };
    const Case cases[] = {
        {0x0000, 0},
        {0xFFFC, 262143},                                 // exponent 7, mantissa 0x7FF
        {0xFFFF, 262143},                                 // delta z is ignored
        {0x0004, 1 << 6},                                 // exponent 0: mantissa << 6
        {0x2000, (0u << 5) - (0x40000u >> 1) + 0x40000u}, // exponent 1
        {0xE000, 0x40000u - (0x40000u >> 7)},             // exponent 7, mantissa 0
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Lanth::depth16ToFloat(c.value), static_cast<float>(c.depth18) / 262143.0f) << std::hex << c.value;
    }
    EXPECT_EQ(Lanth::depth16ToFloat(0xFFFC), 1.0f);
}

} // namespace
