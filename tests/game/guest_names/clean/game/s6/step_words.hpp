#pragma once

#include <cstdint>

namespace game::step_words {

// The two sub-overlays are loaded at one address: each names its own words there.
inline constexpr std::uint32_t scene = 0x8012A000u;

} // namespace game::step_words
