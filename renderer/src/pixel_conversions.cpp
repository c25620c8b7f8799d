/*
 * Converts packed colours and depths to floats from 0 to 1, and colours back to bytes with
 * clamping and rounding. In the packed colours x takes the highest bits and w the lowest.
 */
#include "lanth/pixel_conversions.hpp"

#include <algorithm>
#include <cmath>

namespace Lanth {

namespace {

float channel5(std::uint32_t c) {
    // Repeating the top bits in the low ones makes the range end exactly: 31 becomes 255 and 0
    // stays 0.
    return static_cast<float>((c << 3) | (c >> 2)) / 255.0f;
}

std::uint32_t channel8(float value) {
    // NaN counts as 0 rather than reaching the integer conversion.
    const float scaled = value * 255.0f;
    const float clamped = scaled >= 0.0f ? std::min(scaled, 255.0f) : 0.0f;
    const float whole = std::floor(clamped);
    const float fraction = clamped - whole;
    const auto i = static_cast<std::uint32_t>(whole);
    // An exact half rounds down: 2.5 gives 2, 2.6 gives 3.
    return fraction * 1.9999999f >= 1.0f ? i + 1 : i;
}

} // namespace

float4 rgba16ToFloat4(std::uint16_t value) {
    return {channel5((value >> 11) & 31u), channel5((value >> 6) & 31u), channel5((value >> 1) & 31u),
            (value & 1u) != 0 ? 1.0f : 0.0f};
}

std::uint32_t float4ToRGBA32(const float4& color) {
    return (channel8(color.x) << 24) | (channel8(color.y) << 16) | (channel8(color.z) << 8) | channel8(color.w);
}

float4 rgba32ToFloat4(std::uint32_t value) {
    return {static_cast<float>(value >> 24) / 255.0f, static_cast<float>((value >> 16) & 0xFFu) / 255.0f,
            static_cast<float>((value >> 8) & 0xFFu) / 255.0f, static_cast<float>(value & 0xFFu) / 255.0f};
}

float depth16ToFloat(std::uint16_t value) {
    const std::uint32_t exponent = (value >> 13) & 7u;
    const std::uint32_t mantissa = (value >> 2) & 0x7FFu;
    const std::uint32_t shift = exponent > 6 ? 0 : 6 - exponent;
    // Unsigned wraparound in the subtraction is undone by the addition: exponent 1 with mantissa 0
    // gives 0x20000. The largest input, 7 with 0x7FF, gives 0x3FFFF and so 1.0.
    const std::uint32_t depth = (mantissa << shift) - (0x40000u >> exponent) + 0x40000u;
    return static_cast<float>(depth) / 262143.0f;
}

} // namespace Lanth
