#pragma once

// The menu's guards where the game trusts its data: a heap block it cannot do
// without, and a frame that must fit into its halves of the display-list area
// and the vertex pool. Either way the process ends with a message before the
// bad address or the overrun is used. The drawers and the layers check before
// each append; the frame step checks again after every item.

#include "game/menu/frame/draw_words.hpp"
#include "zarn/guest.hpp"

#include <cstdio>
#include <cstdlib>

namespace game::menu_checks {

using namespace guest;

// Other threads of the runtime keep running, so no static destructors run.
[[noreturn]] inline void stop(const char* message) {
    std::fputs(message, stderr);
    std::fflush(stderr);
    std::fflush(stdout);
    std::_Exit(1);
}

// A heap block of the menu; a zero block would put the menu's records at guest 0.
inline u32 needed_block(u32 block, u32 size, const char* use) {
    if (block == 0) {
        char message[160];
        std::snprintf(
            message, sizeof message,
            "[vosk][menu] the game heap has no block of 0x%X bytes for the menu's %s; the menu cannot start\n", size,
            use);
        stop(message);
    }
    return block;
}

// Where the current frame's halves start.
struct FrameHalves {
    u32 list;
    u32 vertices;
};

// Ends the process when the frame has written past its half of either area.
inline void check_frame(const u8* rdram, const FrameHalves& halves) {
    const u32 list_used = read_u32(rdram, menu_draw::list_write) - halves.list;
    const u32 vertices_used = read_u32(rdram, menu_draw::vertex_write) - halves.vertices;
    char message[200];
    if (list_used > menu_draw::list_half) {
        std::snprintf(message, sizeof message,
                      "[vosk][menu] one frame's display list took 0x%X bytes, more than its half of the list area "
                      "(0x%X bytes)\n",
                      list_used, menu_draw::list_half);
        stop(message);
    }
    if (vertices_used > menu_draw::vertex_half) {
        std::snprintf(message, sizeof message,
                      "[vosk][menu] one frame's vertices took 0x%X bytes, more than its half of the vertex pool "
                      "(0x%X bytes)\n",
                      vertices_used, menu_draw::vertex_half);
        stop(message);
    }
}

// Room a drawer's checked appends leave free at the end of the frame's half for
// what follows them unchecked: one of overlay A's texture loads or palette
// prologues, the dispatch's closing commands and the next item's prologue.
// Assumed: each of these is well under 32 commands.
inline constexpr u32 list_reserve = 0x200;

GUEST_INLINE u32 list_half_start(const u8* rdram) {
    return read_u32(rdram, menu_draw::list_area) +
           mul_u32(read_u32(rdram, menu_draw::parity) & 1u, menu_draw::list_half);
}

GUEST_INLINE u32 vertex_half_start(const u8* rdram) {
    return read_u32(rdram, menu_draw::vertex_pool) +
           mul_u32(read_u32(rdram, menu_draw::parity) & 1u, menu_draw::vertex_half);
}

// Whether `bytes` more at `at` stay within [start, start + limit).
GUEST_INLINE bool fits(u32 at, u32 bytes, u32 start, u32 limit) {
    return at >= start && at - start <= limit && bytes <= limit - (at - start);
}

// Ends the process unless `bytes` of commands at `at` leave `reserve` bytes free
// at the end of the frame's half.
inline void check_list_room(const u8* rdram, u32 at, u32 bytes, u32 reserve = list_reserve) {
    const u32 start = list_half_start(rdram);
    if (!fits(at, bytes, start, menu_draw::list_half - reserve)) {
        char message[220];
        std::snprintf(message, sizeof message,
                      "[vosk][menu] a drawer would write 0x%X bytes of commands at 0x%08X, outside its frame's half of "
                      "the list area (0x%08X, 0x%X bytes, the last 0x%X kept free)\n",
                      bytes, at, start, menu_draw::list_half, reserve);
        stop(message);
    }
}

// Ends the process unless `count` vertices at `at` fit into the frame's half of the pool.
inline void check_vertex_room(const u8* rdram, u32 at, u32 count) {
    const u32 start = vertex_half_start(rdram);
    const u32 bytes = mul_u32(count, 16);
    if (!fits(at, bytes, start, menu_draw::vertex_half)) {
        char message[200];
        std::snprintf(message, sizeof message,
                      "[vosk][menu] a drawer would write %u vertices at 0x%08X, outside its frame's half of the vertex "
                      "pool (0x%08X, 0x%X bytes)\n",
                      count, at, start, menu_draw::vertex_half);
        stop(message);
    }
}

} // namespace game::menu_checks
