#pragma once

// S6's frame drawing on the step world: synthetic picture definitions, trail
// lists and caption lists in a data area of their own, images put in the
// image cache through its real loads, and the list of the current half at
// the long list. Overlay A's 2D emitters and S6's drawers run and are also
// recorded at the link (see drawing_world.cpp); the glyph and small-image
// drawers need overlay A's fonts and glyph images and are recorded only; the
// small-image drawer also runs where a case sets small_images_run.

#include "step_world.hpp"

#include <cmath>
#include <vector>

namespace drawing_test {

using namespace step_test;
using Commands = std::vector<Command>;

extern bool small_images_run;

inline constexpr u32 defs_at = 0x804F0000;
inline constexpr u32 trails_at = 0x804F1000;
inline constexpr u32 captions_at = 0x804F2000;
inline constexpr u32 scratch_pointer = 0x804F8000;
inline constexpr u32 scratch = 0x804F8100;

struct PictureDef {
    u16 key = 0, width = 0, height = 0, offset = 0, visible_width = 0, flags = 0;
    s16 centre_x = 0, centre_y = 0;
};

struct NodeState {
    s16 x = 0, y = 0;
    u16 scale = 256;
    s16 alpha = 255;
    u16 flags = 1;
    s16 frame = 0;
};

inline Commands operator+(Commands a, const Commands& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline u32 phys(u32 address) {
    return address - 0x80000000u;
}

class DrawingWorld : public StepWorld {
public:
    DrawingWorld();

    // Definition i at defs_at + 16 i; returns its address.
    u32 def(u32 i, const PictureDef& d);
    // Picture node i showing definition `d` with the node's fields.
    u32 node(u32 i, u32 d, const NodeState& s);
    // A file put in the cache and loaded: the cached address.
    u32 cached(u32 id, const std::vector<u8>& file);
    // A 4-bit 64 x 64 image with 16 colours in the cache under id.
    u32 cached_image(u32 id, u32 width = 64, u32 height = 64);

    // The commands func appends when run on a scratch list with these
    // arguments after the list word: the reference for what a neighbour wrote.
    Commands emitted(zarn::GuestFunction* func, std::vector<u32> rest);
    // Commands from address `from` to the list end.
    Commands commands_from(u32 from) const { return commands_at(from, (list_end() - from) / 8); }
};

// Calls a guest function with any number of arguments (a0..a3, then the stack).
u32 call_with(DrawingWorld& w, zarn::GuestFunction* func, const std::vector<u32>& args);

// The quad of an image over four screen points, as the picture quad writes it.
struct Point {
    s32 x, y;
};
Commands image_quad(u32 texels, u32 w, u32 h, const std::vector<Point>& p);

} // namespace drawing_test
