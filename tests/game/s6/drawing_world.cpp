/*
 * Lays out picture definitions, nodes and cached images in guest memory, and builds by hand the
 * commands expected for a textured quad. The constructor gives each case the long list as half 0,
 * a zeroed definition area and an empty call log. A node stores the address that def returns, so a
 * definition is made before its node. The small-image drawer is always logged, but its real body
 * runs only while a shared flag is set.
 */
#include "drawing_world.hpp"

#include "game/functions.hpp"
#include "game/s6/frame_drawing.hpp"
#include "game/s6/s6_picture_def.hpp"
#include "game/s6/s6_picture_node.hpp"
#include "zarn/guest.hpp"

#include <gtest/gtest.h>

namespace drawing_test {

bool small_images_run = false;

namespace pd = game::s6_picture_def;
namespace pn = game::s6_picture_node;

DrawingWorld::DrawingWorld() {
    // The flag is a global that outlives a case, so each new world turns it off again.
    small_images_run = false;
    // The frame's half is the long list.
    put_u32(game::s6_drawing::list_block, overlay_a_test::long_list_start);
    put_u32(game::s6_drawing::list_half_index, 0);
    fill_bytes(defs_at, 0, 0x3000);
    calls().clear();
}

u32 DrawingWorld::def(u32 i, const PictureDef& d) {
    const u32 a = defs_at + pd::size * i;
    // Eight halves fill the 16-byte slot in field order; the casts keep the bits of a negative
    // centre, so -8 is stored as 0xFFF8.
    put_halves(a, {d.key, d.width, d.height, d.offset, d.visible_width, d.flags, static_cast<u16>(d.centre_x),
                   static_cast<u16>(d.centre_y)});
    return a;
}

u32 DrawingWorld::node(u32 i, u32 d, const NodeState& s) {
    const u32 n = picture(i);
    put_u32(n + pn::picture, d);
    put_halves(n + pn::offset_a, {static_cast<u16>(s.x), static_cast<u16>(s.y), s.scale, static_cast<u16>(s.alpha),
                                  s.flags, static_cast<u16>(s.frame)});
    return n;
}

u32 DrawingWorld::cached(u32 id, const std::vector<u8>& file) {
    put_file(id, file);
    // The first call asks for the file and end_frame lets the load happen, so the address is taken
    // from the second. Clearing the log then keeps these loads out of a case's own calls.
    image(static_cast<s32>(id));
    end_frame();
    const u32 at = image(static_cast<s32>(id));
    EXPECT_NE(at, 0u) << "file " << id << " is in the cache";
    calls().clear();
    return at;
}

u32 DrawingWorld::cached_image(u32 id, u32 width, u32 height) {
    return cached(id, indexed_image(width, height, 4, 16));
}

Commands image_quad(u32 texels, u32 w, u32 h, const std::vector<Point>& p) {
    // Four 4-bit texels fill a 16-bit word: 64 x 64 gives n = 1024 and lrs = 1023. A row is w / 16
    // = 4 units of 64 bits, so dxt is (4 + 2047) / 4 = 512; a width below 16 would divide by zero
    // and takes 2048.
    const u32 n = (w * h + 3) / 4;
    const u32 lrs = n <= 2048 ? n - 1 : 2047;
    const u32 r = w / 16;
    const u32 dxt = r != 0 ? (r + 2047) / r : 2048;
    Commands out = {{0xFD500000, phys(texels)},
                    {0xF5500000, 0x07000000},
                    {0xE6000000, 0},
                    {0xF3000000, 0x07000000 | lrs << 12 | (dxt & 0xFFF)},
                    {0xE7000000, 0},
                    {0xF5400000 | ((w / 2 + 7) / 8) << 9, 0},
                    {0xF2000000, (((w - 1) << 14) & 0xFFC000) | (((h - 1) << 2) & 0xFFC)}};
    for (u32 v = 0; v < 4; v++) {
        // The mask keeps a negative y out of the x half: -8 becomes 0x3FF8, then 0xFFE0 after the
        // shift.
        out.push_back({0x02180000 | 2 * v, static_cast<u32>(p[v].x) << 18 | (static_cast<u32>(p[v].y) & 0x3FFF) << 2});
    }
    const u32 st[4][2] = {{0, 0}, {w, 0}, {0, h}, {w, h}};
    for (u32 v = 0; v < 4; v++) {
        out.push_back({0x02140000 | 2 * v, st[v][0] << 21 | ((st[v][1] << 5) & 0xFFFF)});
    }
    out.push_back({0x07000206, 0x00000604});
    return out;
}

} // namespace drawing_test

// Overlay A's emitters and S6's drawers: recorded, then run; the glyph drawer
// only recorded.
STEP_PASS(800E5D64, "cross_fade", 4, 0)
STEP_PASS(800E561C, "fill", 2, 0)
STEP_PASS(800E53F8, "bars", 2, 0)
STEP_PASS(800E5714, "panel", 2, 0)
STEP_PASS(800E2EF4, "scaled", 4, 6)
STEP_PASS(800E2928, "unscaled", 4, 5)
STEP_PASS(800E519C, "rect", 4, 1)
STEP_PASS(800E4D04, "release", 1, 0)
STEP_PASS(800E2810, "shake", 3, 0)
STEP_PASS(80121DBC, "caption", 4, 0)
STEP_PASS(80121764, "node", 2, 0)
STEP_PASS(80120B28, "quad", 3, 0)
STEP_PASS(8011F67C, "trails", 3, 0)
STEP_SPY(800E4788, "glyph", 4, 3)

// The small-image drawer runs only where a case has put its images in the cache.
extern "C" void __real__Z13func_800E3D2CPhP13guest_context(std::uint8_t* rdram, guest_context* ctx);
extern "C" void __wrap__Z13func_800E3D2CPhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    slot_test::record_call("small", rdram, ctx, 4, 3);
    if (drawing_test::small_images_run) {
        __real__Z13func_800E3D2CPhP13guest_context(rdram, ctx);
    }
}
