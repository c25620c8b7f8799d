#pragma once

// Guest globals of mode overlay A's texture loads: indexed images and text
// images of the image cache put into texture memory, and tile loads.

#include <cstdint>

namespace game::texture_loads {

// Overlay A's fixed display list that func_800ED858 calls.
inline constexpr std::uint32_t fixed_list = 0x80106170u;

// Character codes keep their low 22 bits when they become text keys.
inline constexpr std::uint32_t character_code_mask = 0x3FFFFFu;

// Texel format numbers of the tile load; any other number loads 4-bit texels.
inline constexpr std::uint32_t format_8_bit = 1;
inline constexpr std::uint32_t format_16_bit = 2;

} // namespace game::texture_loads
