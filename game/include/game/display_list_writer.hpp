#pragma once

// Writes a display list's 64-bit commands as two guest words, first word first.

#include "zarn/guest.hpp"

#include <cstdint>

namespace game {

class DisplayListWriter {
public:
    GUEST_INLINE DisplayListWriter(std::uint8_t* rdram, std::uint32_t cursor) : rdram_(rdram), cursor_(cursor) {}
    GUEST_INLINE void put(std::uint32_t w0, std::uint32_t w1) {
        guest::write_u32(rdram_, cursor_, w0);
        guest::write_u32(rdram_, cursor_ + 4, w1);
        cursor_ += 8;
    }
    // Where the next command goes.
    GUEST_INLINE std::uint32_t cursor() const { return cursor_; }

private:
    std::uint8_t* rdram_;
    std::uint32_t cursor_;
};

} // namespace game

// The command words more than one list builder writes.
namespace game::display_list {

inline constexpr std::uint32_t cmd_vertices = 0x01000000;
inline constexpr std::uint32_t cmd_modify_vertex = 0x02000000;
inline constexpr std::uint32_t cmd_quad = 0x07000000;
inline constexpr std::uint32_t cmd_set_geometry = 0xD9FFFFFF;
inline constexpr std::uint32_t cmd_call = 0xDE000000;
inline constexpr std::uint32_t cmd_jump = 0xDE010000;
inline constexpr std::uint32_t cmd_end = 0xDF000000;
inline constexpr std::uint32_t cmd_render_mode = 0xE200001C;
inline constexpr std::uint32_t cmd_cycle_type = 0xE3000A01;
inline constexpr std::uint32_t cmd_perspective = 0xE3000C00;
inline constexpr std::uint32_t cmd_filtering = 0xE3001201;
inline constexpr std::uint32_t cmd_texture_lookup = 0xE3001001;
inline constexpr std::uint32_t cmd_load_sync = 0xE6000000;
inline constexpr std::uint32_t cmd_pipe_sync = 0xE7000000;
inline constexpr std::uint32_t cmd_tile_sync = 0xE8000000;
inline constexpr std::uint32_t cmd_rectangle = 0xE4000000;       // texture rectangle: corners
inline constexpr std::uint32_t cmd_rectangle_st = 0xE1000000;    // its first texel
inline constexpr std::uint32_t cmd_rectangle_steps = 0xF1000000; // its texel steps
inline constexpr std::uint32_t cmd_tile_size = 0xF2000000;
inline constexpr std::uint32_t cmd_fill_rectangle = 0xF677C000; // right edge x 479
inline constexpr std::uint32_t cmd_primitive_colour = 0xFA000000;

} // namespace game::display_list
