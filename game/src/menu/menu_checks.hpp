#pragma once

// The menu's guards where the game trusts its data: a heap block it cannot do
// without, and a frame that must fit into its halves of the display-list area
// and the vertex pool. Either way the process ends with a message before the
// bad address or the overrun is used.

#include "game/menu/draw_words.hpp"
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
        std::snprintf(message, sizeof message,
                      "[vosk][menu] the game heap has no block of 0x%X bytes for the menu's %s; the menu cannot start\n",
                      size, use);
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

} // namespace game::menu_checks
