#pragma once

// A menu world ready to draw into: the menu started and one frame run, so the
// list and vertex pointers stand in the current frame's halves, with overlay
// A's pulse table filled; helpers to call an emitter or drawer on the menu's
// own list word and read back what it appended.

#include "draw_decoder.hpp"
#include "menu_world.hpp"

#include <gtest/gtest.h>

#include <initializer_list>

namespace menu_test {

inline constexpr u32 draw_data_at = 0x80A70000; // texture images, pairs, templates of the drawing tests
// The pulse table the fixture puts: P[i] = 2 i + 1.
inline constexpr s32 pulse(s32 i) {
    return 2 * (i & 15) + 1;
}

class MenuDrawing : public ::testing::Test {
protected:
    MenuDrawing();

    // Remembers where the list and the pool stand now.
    void mark();
    // Calls f with a0 = the menu's write pointer word and the rest; v0.
    u32 draw(zarn::GuestFunction* f, std::initializer_list<u32> rest);
    // What was appended to the list since the mark.
    std::vector<Command> appended() const;
    // Vertices written to the pool since the mark.
    u32 vertices_taken() const;
    std::vector<Vertex> pool() const;
    std::vector<Corner> pool_corners() const;

    // A TextureImage record at `at`; returns at.
    u32 texture_image(u32 at, s16 row_width, s16 height, s16 drawn_width, u16 flags = 0, u32 texels = 0x80A7F000);
    // Two s32 words at `at`; returns at.
    u32 pair(u32 at, s32 first, s32 second);
    std::pair<s32, s32> pair_at(u32 at) const;
    // An item of the fixture's panel 0 with this kind and model, alpha 255; returns it.
    u32 item(u16 kind, u8 model = 0);
    // Template vertex k of a model: x, y, s, t.
    void put_template(u32 model, u32 k, s16 x, s16 y, s16 s, s16 t);
    // An image file cached as overlay A's cache holds it; returns its header.
    u32 cached_file(u32 id, u32 width, u32 height);
    // The current halves of the list area and the pool.
    u32 list_half() const;
    u32 vertex_half() const;

    MenuWorld w;
    DrawDecoder d{w};
    u32 list_from = 0;
    u32 pool_from = 0;
};

} // namespace menu_test
