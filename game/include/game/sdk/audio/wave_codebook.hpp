#pragma once

// The predictors of an ADPCM sample.

#include <cstdint>

namespace game::wave_codebook {

inline constexpr std::uint32_t order = 0x00;      // s32
inline constexpr std::uint32_t predictors = 0x04; // s32
inline constexpr std::uint32_t table = 0x08;      // order x predictors x 8 s16

} // namespace game::wave_codebook
