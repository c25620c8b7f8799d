#pragma once

// Conversions between the console's packed pixel formats and floats.

#include "lanth/math.hpp"

#include <cstdint>

namespace Lanth {

// RGBA 5-5-5-1: red in bits 11-15, green 6-10, blue 1-5, alpha bit 0.
float4 rgba16ToFloat4(std::uint16_t value);
// Red in the top byte; each channel rounds to nearest, an exact half going down.
std::uint32_t float4ToRGBA32(const float4& color);
float4 rgba32ToFloat4(std::uint32_t value);
// The console's 16-bit depth (3-bit exponent, 11-bit mantissa, 2-bit delta z) on 0..1.
float depth16ToFloat(std::uint16_t value);

} // namespace Lanth
