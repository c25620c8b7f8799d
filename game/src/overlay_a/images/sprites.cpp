// The menu screens' particle sprites: a pool of 64 scene objects that rise,
// fall, drift outward and fade, drawn as camera-facing quads that spin.
#include "game/display_list_writer.hpp"
#include "game/functions.hpp"
#include "game/kernel/draw_node.hpp"
#include "game/kernel/scene_object.hpp"
#include "game/overlay_a/attract/attract_screens.hpp"
#include "game/overlay_a/images/sprite_record.hpp"
#include "game/overlay_a/images/sprites.hpp"

#include "game/guest_calls.hpp"
#include "emitter_lists.hpp"
#include "sprite_pool.hpp"

using namespace guest;
using namespace game::sprites;
using game::guest_calls::bits;
using game::overlay_a_emitters::divide;
using game::sprite_pool::build_matrix;
using game::sprite_pool::store_s16;
namespace dl = game::display_list;
namespace object = game::scene_object;
namespace node = game::draw_node;
namespace sprite = game::sprite_record;
namespace vertex = game::scene_vertex;

namespace {

constexpr u32 cmd_vertices_0_to_3 = 0x01004008;
constexpr u8 kind_plain = 0;
constexpr u8 kind_sprite = 6;
// This bit shares the draw class byte with the kind, so set_hidden sets or clears it alone and the
// kind survives hiding and showing.
constexpr u8 hidden = object::class_matrix_only;

// func_800E6178 turns vertex j of the quad to 90 j degrees past the angle;
// its vertex slots, as the strip order of the quad's triangles wants them.
constexpr u32 quad_slot[4] = {0, 1, 3, 2};

GUEST_INLINE void set_hidden(u8* rdram, u32 s, bool hide) {
    const u8 kind = read_u8(rdram, s + object::draw_class);
    write_u8(rdram, s + object::draw_class, static_cast<u8>(hide ? kind | hidden : kind & ~hidden));
}

// A node made drawn with the fixed vertices and list, its render node keyed.
GUEST_INLINE void set_up_node(u8* rdram, guest_context* ctx, u32 n, u8 kind, float key) {
    call(rdram, ctx, func_80001740, {n, kind, bits(0.0f), bits(0.0f), bits(0.0f)});
    write_u32(rdram, n + object::vertices, vertex_template);
    write_u32(rdram, n + object::display_list, node_list);
    call(rdram, ctx, func_80001814, {n, 1});
    call(rdram, ctx, func_800017AC, {n});
    // The key goes into the render node that n's first_node points to, so first_node is read after
    // the calls above have worked on n.
    write_f32(rdram, read_u32(rdram, n + object::first_node) + node::depth_bias, key);
}

// Five commands that differ between sprites only in quad and colour. The zero colour holds the
// place that func_800E63E4 rewrites on each drawing step.
GUEST_INLINE void write_sprite_list(u8* rdram, u32 list, u32 quad) {
    game::DisplayListWriter l(rdram, list);
    l.put(dl::cmd_pipe_sync, 0);
    l.put(dl::cmd_primitive_colour, 0);
    // The vertices come from a quad shared by many sprites, so one turn of the quad by
    // func_800E6178 spins every sprite whose list loads it.
    l.put(cmd_vertices_0_to_3, quad);
    l.put(dl::cmd_call, quad_draw_list);
    l.put(dl::cmd_end, 0);
}

// A signed tint level centred on 128 and capped at 255: -28 gives 100, 0 gives 128, and 127 or
// more gives 255.
GUEST_INLINE u32 colour_part(s32 level) {
    return static_cast<u32>(level > 127 ? 255 : level + 128) & 0xFFu;
}

} // namespace

// Sets up the pool under parent a0: three plain nodes, the 64 sprites chained
// ahead of them, all hidden and free, and the four quads from the template.
void func_800E5EA0(u8* rdram, guest_context* ctx) {
    const u32 parent = reg_u32(ctx, a0);
    const OriginalDepth stack_depth(ctx, 0x30);
    for (u32 k = 0; k < trailing_count; k++) {
        const u32 n = trailing_node(k);
        set_up_node(rdram, ctx, n, k == 2 ? kind_sprite : kind_plain, k == 1 ? far_key : near_key);
        write_u32(rdram, n + object::parent, parent);
        // The trailing nodes lie object::size apart in memory, so each of the first two links to
        // the one right behind it.
        if (k < 2) {
            write_u32(rdram, n + object::next_sibling, n + object::size);
        }
    }
    for (u32 i = 0; i < pool_count; i++) {
        const u32 r = record(i);
        set_up_node(rdram, ctx, r, kind_sprite, sprite_key);
        set_hidden(rdram, r, true);
        write_u32(rdram, r + object::parent, parent);
        // The last sprite, i = 63, links to the first trailing node, which makes one sibling chain
        // of sprites followed by trailing nodes.
        write_u32(rdram, r + object::next_sibling, i + 1 < pool_count ? r + sprite::size : trailing_node(0));
        // Sprites take the quad pairs two by two: 0 and 1 use quads 0 and 1, sprites 2 and 3 use
        // quads 2 and 3, then 4 and 5 start over. Within a pair, list_a loads the first quad and
        // list_b the second, one for each frame parity.
        const u32 second_pair = quad_size * 2 * ((i >> 1) & 1u);
        write_sprite_list(rdram, r + sprite::list_a, game::sprites::quads + second_pair);
        write_sprite_list(rdram, r + sprite::list_b, game::sprites::quads + quad_size + second_pair);
        store_s16(rdram, r + sprite::age, sprite::age_free);
        store_s16(rdram, r + sprite::height, 0);
        store_s16(rdram, r + sprite::vertical_speed, 0);
        store_s16(rdram, r + sprite::age_step, 0);
    }
    // Later turns rewrite only x and y of the corners, so whatever else a vertex holds stays as
    // copied from the template here.
    for (u32 q = 0; q < 4; q++) {
        call(rdram, ctx, func_80031450, {vertex_template, quads + quad_size * q, quad_size});
    }
}

// Turns quad a0 to a1 degrees: x and y of its four corners on the quad's radius.
void func_800E6178(u8* rdram, guest_context* ctx) {
    const u32 quad = reg_u32(ctx, a0);
    const s32 angle = reg_s32(ctx, a1);
    const double factor = read_f64(rdram, degree_factor);
    const double radius = read_f64(rdram, quad_radius);
    const OriginalDepth stack_depth(ctx, 0x48);
    // Corner j lies at x = radius * sine and y = radius * cosine of the angle plus 90 j degrees,
    // cut to whole units. At angle 0 corner 0 points along y and corner 1 along x; corner 2 is
    // stored in slot 3 and corner 3 in slot 2.
    float t[4];
    for (u32 j = 0; j < 4; j++) {
        t[j] = static_cast<float>(static_cast<double>(angle + 90 * static_cast<s32>(j)) * factor);
    }
    for (u32 j = 0; j < 4; j++) {
        const float s = game::guest_calls::sine(rdram, ctx, t[j]);
        const s32 x = trunc_w_s(static_cast<float>(static_cast<double>(s) * radius));
        store_s16(rdram, quad + vertex::size * quad_slot[j] + vertex::x, x);
    }
    for (u32 j = 0; j < 4; j++) {
        const float c = game::guest_calls::cosine(rdram, ctx, t[j]);
        const s32 y = trunc_w_s(static_cast<float>(static_cast<double>(c) * radius));
        store_s16(rdram, quad + vertex::size * quad_slot[j] + vertex::y, y);
    }
}

// Empties the pool; with the warm-up switch on, pre-runs 300 passes of the
// spawner and a step without drawing work.
void func_800E6354(u8* rdram, guest_context* ctx) {
    const OriginalDepth stack_depth(ctx, 0x20);
    for (u32 i = 0; i < pool_count; i++) {
        const u32 r = record(i);
        set_hidden(rdram, r, true);
        store_s16(rdram, r + sprite::age, sprite::age_free);
        // The zero word is also 0.0f, the same value func_800E64E8 leaves in growth when a
        // sprite's life ends.
        write_u32(rdram, r + sprite::growth, 0);
        store_s16(rdram, r + sprite::vertical_speed, 0);
        store_s16(rdram, r + sprite::age_step, 0);
    }
    if (read_u32(rdram, game::attract_screens::particle_mode) != 0) {
        // Each pass uses parity 0 with update only set, so ages, heights and the step counter
        // advance but no sprite gets a colour, list or local matrix. A full step has to follow
        // before the live sprites can be drawn properly.
        for (s32 s = 0; s < warm_up_steps; s++) {
            call(rdram, ctx, func_800E9F6C, {static_cast<u32>(s)});
            call(rdram, ctx, func_800E64E8, {0, 0, 1});
        }
    }
}

// The primitive colour of sprite a1 into the command at a0: the screen tint
// brightened by half, faded in and out by the sprite's growth.
void func_800E63E4(u8* rdram, guest_context* ctx) {
    const u32 command = reg_u32(ctx, a0);
    const u32 r = reg_u32(ctx, a1);
    const double g = read_f32(rdram, r + sprite::growth);
    // Both ramps use this slope. Between the two bounds, and exactly on them, alpha stays 196, so
    // the fade is smooth only while the constants make each ramp meet 196 at its bound.
    const double twice_f = 2.0 * read_f64(rdram, fade_factor);
    const double c_out = read_f64(rdram, fade_out_start);
    s32 alpha = 196;
    if (read_f64(rdram, fade_in_end) > g) {
        alpha = trunc_w(twice_f * (g - read_f64(rdram, fade_in_base)));
    } else if (g > c_out) {
        alpha = trunc_w(twice_f * (read_f64(rdram, fade_out_top) - (g - c_out)));
    }
    // The mask wraps instead of clamping (256 would become 0), so the ramps have to stay within 0
    // to 255.
    u32 colour = static_cast<u32>(alpha) & 0xFFu;
    // Red, green and blue go to bits 24, 16 and 8. A tint of 0, 0, 0 with alpha 196 gives
    // 0x808080C4.
    for (u32 i = 0; i < 3; i++) {
        colour |= colour_part(read_s16(rdram, screen_tint + 2 * i)) << (24 - 8 * i);
    }
    write_u32(rdram, command, dl::cmd_primitive_colour);
    write_u32(rdram, command + 4, colour);
}

// One step of every live sprite with frame parity a0: age, fall, growth,
// outward drift and, unless a2 asks for the update only, its colour, list and
// local matrix. Turns the parity's two quads.
void func_800E64E8(u8* rdram, guest_context* ctx) {
    const u32 parity = reg_u32(ctx, a0);
    const u32 update_only = reg_u32(ctx, a2);
    const Frame frame(ctx, 0x18 + 64 + 16);
    // The frame holds a 64-byte matrix for the drift direction, then the three floats of the
    // drifted position.
    const u32 drift = frame.address(0x18);
    const u32 position = drift + 64;

    // Update-only steps count too. The spin uses the low 10 bits, so it starts again from 0 after
    // 1024 steps.
    const u32 counter = read_u32(rdram, step_counter) + 1;
    write_u32(rdram, step_counter, counter);
    const float spin = static_cast<float>(static_cast<double>(static_cast<s32>((counter & 0x3FFu) * 360u)) *
                                          read_f64(rdram, spin_factor));
    // Only this parity's quads are rewritten here and only its lists below, so a caller that
    // alternates the parity leaves the data of the step before untouched.
    call(rdram, ctx, func_800E6178, {game::sprites::quads + quad_size * parity, static_cast<u32>(trunc_w_s(spin))});
    call(rdram, ctx, func_800E6178, {backward_quad + quad_size * parity, static_cast<u32>(trunc_w_s(-spin))});

    for (u32 i = 0; i < pool_count; i++) {
        const u32 r = record(i);
        s32 age = read_s16(rdram, r + sprite::age);
        if (age < 0) {
            continue;
        }
        store_s16(rdram, r + sprite::age, age + read_s16(rdram, r + sprite::age_step));
        age = read_s16(rdram, r + sprite::age);
        const s32 lifetime = read_s16(rdram, r + sprite::lifetime);
        // With an age of 0 or more, a lifetime of 0 ends here as well, so the divisions by
        // lifetime below get a divisor above 0.
        if (age >= lifetime) {
            store_s16(rdram, r + sprite::age, sprite::age_free);
            write_f32(rdram, r + sprite::growth, 0.0f);
            continue;
        }
        // The share of the life already spent, times the growth span: age 30 of 120 adds a quarter
        // of the span to the base.
        const double f = read_f64(rdram, growth_span) * static_cast<double>(age) / static_cast<double>(lifetime);
        // Speed drops by 1 a step and half of it, cut toward zero, goes into the height. New
        // speeds of 1, 0 and -1 all add nothing, so a sprite hangs for three steps at its top
        // before it falls.
        const s32 speed = read_s16(rdram, r + sprite::vertical_speed) - 1;
        store_s16(rdram, r + sprite::vertical_speed, speed);
        store_s16(rdram, r + sprite::height, read_s16(rdram, r + sprite::height) + quot_s32(speed, 2));
        const float growth = static_cast<float>(read_f64(rdram, growth_base) + f);
        write_f32(rdram, r + sprite::growth, growth);
        const s32 heading = read_s16(rdram, r + sprite::heading);
        const s32 spread = read_s16(rdram, r + sprite::spread);
        if ((heading & sprite::heading_no_floor) == 0) {
            // The lowest height allowed rises with growth: growth 0.5 and spread 300 lift a height
            // of 100 to 150. The speed is left alone, so the sprite rides this floor while it
            // would otherwise fall below it.
            const float floor = growth * static_cast<float>(spread);
            if (floor > static_cast<float>(read_s16(rdram, r + sprite::height))) {
                store_s16(rdram, r + sprite::height, trunc_w_s(floor));
            }
        }
        if (update_only != 0) {
            continue;
        }

        // The list for this parity loads one of the quads turned for the same parity, so both have
        // to be chosen by the same value.
        const u32 list = r + sprite::list_a + sprite::list_stride * parity;
        call(rdram, ctx, func_800E63E4, {list + sprite::list_colour, r});
        write_u32(rdram, r + object::display_list, list);
        // Outward distance grows evenly over the life: spread 300 at age 30 of 120 gives 75, which
        // the transform below turns into 300 units.
        const s32 d = divide(spread * age, lifetime, 0x800E64E8);
        const float y = static_cast<float>(quot_s32(read_s16(rdram, r + sprite::height), 6));
        const float x = static_cast<float>(read_s16(rdram, r + sprite::origin_x));
        const float z = static_cast<float>(read_s16(rdram, r + sprite::origin_z));
        float p[3] = {x, y, z};
        if (heading != sprite::heading_still) {
            // A heading counts 2048 to the full turn, so 512 is 90 degrees. The matrix turns about
            // y and moves to the sprite's origin, and a point pushed out along its z axis lands at
            // the drifted position.
            const float turn = static_cast<float>(quot_s32(heading * 360, 2048));
            build_matrix(rdram, ctx, drift, 0.0f, turn, 0.0f, 1.0f, x, y, z);
            game::guest_calls::transform_point(rdram, ctx, drift, 0.0f, 0.0f, 4.0f * static_cast<float>(d), position,
                                               position + 4, position + 8);
            for (u32 k = 0; k < 3; k++) {
                p[k] = read_f32(rdram, position + 4 * k);
            }
        }
        // Position only, with no turn and unit scale: the spin is in the quad's corners, and
        // func_800E68F8 adds the camera angles and the size.
        build_matrix(rdram, ctx, r + object::local_matrix, 0.0f, 0.0f, 0.0f, 1.0f, p[0], p[1], p[2]);
    }
}

// After the scene's matrices: every sprite older than 0 faces the camera at
// its size, the others are hidden; then the overlay's item layers likewise.
void func_800E68F8(u8* rdram, guest_context* ctx) {
    const Frame frame(ctx, 0x18 + 24 + 12);
    const u32 view = frame.address(0x18);
    const u32 point = view + 24;
    // This has to run ahead of the loop, which reads each live sprite's world matrix and then
    // replaces it.
    call(rdram, ctx, func_80002568, {pool});
    call(rdram, ctx, func_800EE9C0, {view, view + 4, view + 8, view + 12, view + 16, view + 20});
    const float angle_x = read_f32(rdram, view + 12);
    const float angle_y = read_f32(rdram, view + 16);
    const float angle_z = read_f32(rdram, view + 20);
    const double size_factor = read_f64(rdram, size_scale);

    for (u32 i = 0; i < pool_count; i++) {
        const u32 r = record(i);
        // A sprite at age 0 is live for func_800E64E8 but stays hidden until a step takes its age
        // above 0.
        if (read_s16(rdram, r + sprite::age) <= 0) {
            set_hidden(rdram, r, true);
            continue;
        }
        set_hidden(rdram, r, false);
        const u32 world = r + object::world_matrix;
        // The matrix's own origin gives the sprite's place in the world. It must be taken before
        // build_matrix overwrites that same matrix.
        game::guest_calls::transform_point(rdram, ctx, world, 0.0f, 0.0f, 0.0f, point, point + 4, point + 8);
        const float half = read_f32(rdram, r + sprite::growth) * 0.5f;
        const float scale = static_cast<float>(static_cast<double>(half) * size_factor *
                                               static_cast<double>(read_s16(rdram, r + sprite::size_factor)) *
                                               static_cast<double>(read_f32(rdram, sprite_scale)));
        // The new matrix keeps only the position, so any turn or scale inherited from the parent
        // is dropped and the quad takes the camera's angles.
        build_matrix(rdram, ctx, world, angle_x, angle_y, angle_z, scale, read_f32(rdram, point),
                     read_f32(rdram, point + 4), read_f32(rdram, point + 8));
    }
    set_f32(ctx, 12, angle_x);
    set_f32(ctx, 14, angle_y);
    // The third float argument travels as raw bits in a2, as the calling convention passes only
    // the first two in f12 and f14.
    set_reg(ctx, a2, bits(angle_z));
    func_800E98E4(rdram, ctx);
}
