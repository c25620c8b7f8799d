#pragma once

// S6's frame drawing on the step world: synthetic picture definitions, trail
// lists and caption lists in a data area of their own, images put in the
// image cache through its real loads, and the list of the current half at
// the long list. Overlay A's 2D emitters and S6's drawers run and are also
// recorded at the link (see drawing_world.cpp); the glyph and small-image
// drawers need overlay A's fonts and glyph images and are recorded only; the
// small-image drawer also runs where a case sets small_images_run.

#include "emitter_expectations.hpp"
#include "step_world.hpp"

#include <cmath>
#include <vector>

namespace drawing_test {

using namespace step_test;
using emitter_test::call_with;
using emitter_test::Commands;
using emitter_test::emitted;
using emitter_test::phys;
using emitter_test::operator+;

extern bool small_images_run;

inline constexpr u32 defs_at = 0x804F0000;
inline constexpr u32 trails_at = 0x804F1000;
inline constexpr u32 captions_at = 0x804F2000;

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
};

// The quad of an image over four screen points, as the picture quad writes it.
struct Point {
    s32 x, y;
};
Commands image_quad(u32 texels, u32 w, u32 h, const std::vector<Point>& p);

} // namespace drawing_test
