#pragma once

// A client the synthesizer frame calls back before it renders: the sound
// driver's sequence player.

#include <cstdint>

namespace game::synth_player {

inline constexpr std::uint32_t size = 0x14;

inline constexpr std::uint32_t next = 0x00;        // u32: next player
inline constexpr std::uint32_t client_data = 0x04; // u32
inline constexpr std::uint32_t handler =
    0x08; // u32: guest code address; a0 = the player, v0 = microseconds to its next call
inline constexpr std::uint32_t due = 0x10; // s32: sample time of its next call

} // namespace game::synth_player
