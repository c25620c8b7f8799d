// S6's nodes under overlay A's root: three scene nodes that frame the picture
// layer and four picture nodes, which the step machine reprograms every frame
// from the scene entry and the selection by the entry's picture program.

#include "game/functions.hpp"
#include "game/guest_calls.hpp"
#include "game/kernel/draw_node.hpp"
#include "game/kernel/scene_object.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/overlay_a/images/backgrounds.hpp"
#include "game/overlay_a/main_loop.hpp"
#include "game/overlay_a/characters/model_slots.hpp"
#include "game/s6/s6_picture_node.hpp"
#include "game/s6/s6_scene_entry.hpp"
#include "game/s6/step_machine.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using game::guest_calls::bits;
using namespace game::s6_steps;
namespace object = game::scene_object;
namespace picture = game::s6_picture_node;
namespace entry = game::s6_scene_entry;

namespace {

// Bias given to the four picture nodes; it lies between the 32767 and -32767 that the scene nodes
// get below.
inline constexpr float picture_depth = 8192.0f;
struct SceneNodeDef {
    u32 kind;
    float depth;
};
inline constexpr SceneNodeDef scene_node_defs[scene_node_count] = {{0, 32767.0f}, {3, 32767.0f}, {5, -32767.0f}};
inline constexpr u32 matrix_size = 64;

GUEST_INLINE u32 picture_node(u32 i) {
    return picture_nodes + picture::size * i;
}

// Keeps the low 16 bits, so a negative value is stored in two's complement and comes back intact
// through read_s16; -100 is stored as 0xFF9C.
GUEST_INLINE void store(u8* rdram, u32 address, s32 value) {
    write_u16(rdram, address, static_cast<u16>(value));
}

// The node's links, display lists and render record; `matrix` (when nonzero)
// is copied over its local matrix.
GUEST_INLINE void make_node(u8* rdram, guest_context* ctx, u32 node, u32 kind, u32 root, u32 next, u32 vertices,
                            u32 list, u32 matrix, float depth) {
    call(rdram, ctx, func_80001740, {node, kind, 0, 0, 0});
    write_u32(rdram, node + object::parent, root);
    write_u32(rdram, node + object::next_sibling, next);
    write_u32(rdram, node + object::vertices, vertices);
    write_u32(rdram, node + object::display_list, list);
    // Zero means no matrix is supplied, and the copy into the node is skipped.
    if (matrix != 0) {
        call(rdram, ctx, func_80031450, {matrix, node + object::local_matrix, matrix_size});
    }
    call(rdram, ctx, func_80001814, {node, 1});
    call(rdram, ctx, func_800017AC, {node});
    // The depth belongs to the record that first_node points to, not to the node itself, so that
    // pointer must be valid by this point.
    write_f32(rdram, read_u32(rdram, node + object::first_node) + game::draw_node::depth_bias, depth);
}

// Program 1: node 0 alone below 60, then each node fades in and out over its
// own 192-unit window from 60 + 96i.
GUEST_INLINE s32 program_1_level(u8* rdram, u32 i, s32 s) {
    if (s < 60) {
        return i == 0 ? 255 : 0;
    }
    // Set for whichever node is being programmed once s reaches 60, even if its level comes out 0;
    // this function does not clear it again.
    write_u32(rdram, skip_flag, 1);
    // Node i peaks around s = 60 + 96i. Neighbours cross-fade: at s = 100 node 0 has v = 40 and
    // level 184, node 1 has v = -56 and level 64, and the two sum to 248 throughout the overlap.
    const s32 v = s - (60 + 96 * static_cast<s32>(i));
    if (v >= -64 && v < -32) {
        return 8 * (v + 64);
    }
    if (v >= -32 && v < 32) {
        return 255;
    }
    if (v >= 32 && v < 64) {
        return 504 - 8 * v;
    }
    return 0;
}

// Overrides the defaults that func_8011DBE8 has just written to node n. It relies on them, since
// program 4 reads offset_b back and program 9 follows the picture pointer.
GUEST_INLINE void run_program(u8* rdram, guest_context* ctx, s32 p, u32 i, u32 n, s32 s) {
    const s32 frames_in = read_s32(rdram, frames);
    switch (p) {
    case 1:
        store(rdram, n + picture::level, program_1_level(rdram, i, s));
        store(rdram, n + picture::offset_b, 0);
        break;
    case 2:
        // Node 0 fades out while the other nodes fade in over 32 steps; at s = 8 the levels are
        // 192 and 64.
        if (i == 0) {
            store(rdram, n + picture::level, s < 32 ? 256 - 8 * s : 0);
        } else {
            store(rdram, n + picture::level, s < 32 ? 8 * s : 255);
        }
        store(rdram, n + picture::offset_b, 0);
        break;
    case 3:
        store(rdram, n + picture::level, 255);
        store(rdram, n + picture::offset_b, 0);
        break;
    case 4:
        store(rdram, n + picture::level, 255);
        if (i == 2) {
            // Node 2 stays still until s = 500, then its offset falls by one per step, reaching
            // -100 at s = 600.
            store(rdram, n + picture::offset_b, s < 500 ? 0 : 500 - s);
            if (s >= 760) {
                // The state is read again so that the start bit chosen by the caller survives. The
                // mark itself outlasts later calls, because the caller clears just the two start
                // bits, until an empty picture word zeroes the state.
                write_u16(rdram, n + picture::state, read_u16(rdram, n + picture::state) | picture::end_mark);
            }
        } else {
            if (i == 1) {
                store(rdram, n + picture::offset_a, 82);
                // Node 1 appears at full level at s = 100, drops by 4 a step to 3 at s = 163, and
                // is 0 outside that range.
                store(rdram, n + picture::level, s >= 100 && s < 164 ? 255 - 4 * (s - 100) : 0);
            }
            // offset_b holds the caller's -s here, so these nodes move at a sixth of the
            // selection's speed: s = 120 gives -20.
            store(rdram, n + picture::offset_b, quot_s32(read_s16(rdram, n + picture::offset_b), 6));
        }
        break;
    case 6:
    case 7:
    case 8: store(rdram, n + picture::frame_value, frames_in); break;
    case 9: {
        store(rdram, n + picture::offset_a, 0);
        store(rdram, n + picture::offset_b, 0);
        store(rdram, n + picture::level, 255);
        // Each table entry lasts four counts of the frame counter, and the remainder wraps the
        // index back to the table's start.
        const u32 k = rem_u32(quot_u32(read_u32(rdram, game::main_loop::frame_counter), 4), frame_table_length);
        store(rdram, n + picture::frame_value, read_s8(rdram, frame_table + k));
        const u32 k_next = k + 1 == frame_table_length ? 0 : k + 1;
        // The id is the picture record's first halfword plus the signed table value of the
        // following step. Requesting that image now, with the result ignored, gives it time to
        // load before its turn comes.
        const s32 id = read_u16(rdram, read_u32(rdram, n + picture::picture)) + read_s8(rdram, frame_table + k_next);
        call(rdram, ctx, func_800EBF2C, {static_cast<u32>(id), 0});
        break;
    }
    // Follows the frame count but holds at 46 once that is passed.
    case 11: store(rdram, n + picture::frame_value, frames_in > 46 ? 46 : frames_in); break;
    case 12:
    case 13:
    case 15:
    case 17:
    case 22:
    case 25:
    case 27:
    case 28:
    case 29: store(rdram, n + picture::frame_value, s); break;
    case 20:
        store(rdram, n + picture::frame_value, s);
        store(rdram, n + picture::scale, 256 + 10 * s);
        break;
    case 30: {
        const s32 v = s - 16 * static_cast<s32>(i);
        // Nodes start 16 steps apart. Each has scale 0 before its turn, then shrinks from 736 to
        // 256 over 16 steps, so node 1 goes from 736 at s = 16 to 256 at s = 31.
        store(rdram, n + picture::scale, v < 0 ? 0 : v < 16 ? 736 - 32 * v : 256 * static_cast<s32>(i));
        break;
    }
    // Programs without a case keep the caller's defaults, including a level of s and an offset_b
    // of -s.
    default: break;
    }
}

} // namespace

// Programs the four picture nodes for selection a0 from the current scene
// entry, by the program of its index.
void func_8011DBE8(u8* rdram, guest_context* ctx) {
    const s32 s = reg_s32(ctx, a0);
    // One number serves as both the index into the scene entries and the program selector, so it
    // must name an existing entry.
    const s32 p = read_s32(rdram, scene_entry_index);
    const u32 e = scene_entries + mul_u32(entry::size, static_cast<u32>(p));
    for (u32 i = 0; i < picture::count; i++) {
        const u32 n = picture_node(i);
        // Both start bits are dropped so that exactly one can be chosen afresh below; the
        // remaining state bits carry over from the previous call.
        const u16 state = read_u16(rdram, n + picture::state) & ~(picture::shown_at_once | picture::delayed_start);
        write_u16(rdram, n + picture::state, state);
        const u32 word = read_u32(rdram, e + entry::pictures + 4 * i);
        // An empty picture word switches the node off through its state alone, leaving its other
        // fields as they were. The loop continues, so an entry may have gaps between its pictures.
        if (word == 0) {
            write_u16(rdram, n + picture::state, 0);
            continue;
        }
        write_u32(rdram, n + picture::picture, word);
        const u16 start =
            read_u16(rdram, e + entry::delays + 2 * i) != 0 ? picture::delayed_start : picture::shown_at_once;
        write_u16(rdram, n + picture::state, state | start);
        store(rdram, n + picture::offset_b, -s);
        store(rdram, n + picture::offset_a, 0);
        store(rdram, n + picture::level, s);
        store(rdram, n + picture::scale, picture::unit_scale);
        run_program(rdram, ctx, p, i, n, s);
    }
}

// Creates the four picture nodes under root a0, the last one followed by a1,
// and forgets the scene entry and its image.
void func_8011E280(u8* rdram, guest_context* ctx) {
    const u32 root = reg_u32(ctx, a0);
    const u32 end = reg_u32(ctx, a1);
    // Guest stack space for one matrix, valid until this function returns. That is long enough
    // because make_node copies the matrix into each node.
    const Frame frame(ctx, matrix_size);
    const u32 identity = frame.address();
    call(rdram, ctx, func_80030EC0, {identity, 0, 0, 0, bits(1.0f), 0, 0, 0});
    for (u32 i = 0; i < picture::count; i++) {
        const u32 n = picture_node(i);
        store(rdram, n + picture::scale, picture::unit_scale);
        store(rdram, n + picture::level, 0);
        write_u16(rdram, n + picture::state, 0);
        store(rdram, n + picture::frame_value, 0);
        // The next node's address is fixed, so it can be linked before that node has been set up.
        make_node(rdram, ctx, n, 0, root, i + 1 < picture::count ? picture_node(i + 1) : end, picture_vertices,
                  picture_list, identity, picture_depth);
    }
    write_u32(rdram, entry_image, 0);
    write_u32(rdram, programmed_entry, 0);
    // Index 0 has no case in run_program, so a call to func_8011DBE8 before the index changes
    // leaves the default values in place.
    write_u32(rdram, scene_entry_index, 0);
}

// Creates S6's three scene nodes under root a0, chained to the picture nodes it
// creates next (the last followed by a1); v0 = the first scene node.
void func_8011F4C0(u8* rdram, guest_context* ctx) {
    // Both arguments are taken out of their registers first, because the calls below may overwrite
    // them.
    const u32 root = reg_u32(ctx, a0);
    const u32 end = reg_u32(ctx, a1);
    for (u32 i = 0; i < scene_node_count; i++) {
        const u32 node = scene_nodes + scene_node_size * i;
        // The third scene node links to the first picture node, which is set up by the
        // func_8011E280 call after this loop.
        const u32 next = i + 1 < scene_node_count ? node + scene_node_size : picture_nodes;
        make_node(rdram, ctx, node, scene_node_defs[i].kind, root, next, game::menu::fixed_vertices,
                  game::backgrounds::saved_picture_setup_list, 0, scene_node_defs[i].depth);
    }
    call(rdram, ctx, func_8011E280, {root, end});
    // Set last, since the preceding calls may leave their own result in v0.
    set_reg(ctx, v0, scene_nodes);
}
