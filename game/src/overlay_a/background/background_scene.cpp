// The menu background: its set-up and teardown, the per-frame driver that
// switches sets and fades them, the layers' lists, swing, triggers and
// particles, the three colour levels, the timed value sequence and the draw
// classes against the characters' models.
#include "game/functions.hpp"
#include "game/kernel/draw_node.hpp"
#include "game/kernel/scene_object.hpp"
#include "game/overlay_a/attract/attract_screens.hpp"
#include "game/overlay_a/background_layer_desc.hpp"
#include "game/overlay_a/background/background_scene.hpp"
#include "game/overlay_a/background/background_set.hpp"
#include "game/overlay_a/item_object.hpp"
#include "game/overlay_a/images/item_objects.hpp"
#include "game/overlay_a/menu_commands.hpp"
#include "game/overlay_a/scene/scene_models.hpp"
#include "game/overlay_a/images/sprite_record.hpp"
#include "game/overlay_a/images/sprites.hpp"

#include "game/guest_calls.hpp"
#include "../images/emitter_lists.hpp"
#include "../images/sprite_pool.hpp"

using namespace game::overlay_a_emitters;
using namespace game::background_scene;
using game::guest_calls::bits;
using game::sprite_pool::build_matrix;
using game::sprite_pool::store_s16;
namespace set = game::background_set;
namespace desc = game::background_layer_desc;
namespace layer = game::background_layer_record;
namespace particle = game::background_particle;
namespace object = game::scene_object;
namespace sprites = game::sprites;

namespace {

// Runs the menu background from state words in guest memory. Set-up builds the node tree and
// buffers, and a per-frame driver compares the requested set with the current one, fades the old
// set out, loads the new one and fades it in through a shared scale. The same driver then builds
// the display lists in one half of a buffer, places the root, emits particles and steps the value
// sequence. Triggers, colour levels and draw classes are separate entry points that work on the
// same words, and teardown gives back the buffers and files.
constexpr u32 node_size = object::size;
constexpr float root_parent_scale = 0.3f; // 0x3E99999A
constexpr float root_parent_tilt = 1.0f;  // degrees about x
constexpr u32 culling_on = 0x00000400;

// k counts from 0 at the node right after the root, because set-up stores root + node_size as the
// start of the nodes.
GUEST_INLINE u32 layer_node(const u8* rdram, u32 k) {
    return read_u32(rdram, game::scene_models::nodes) + node_size * k;
}

// Adds the bit and keeps the rest of the class, whereas set_class replaces the whole byte and so
// makes a hidden node visible again.
GUEST_INLINE void hide(u8* rdram, u32 node) {
    write_u8(rdram, node + object::draw_class, read_u8(rdram, node + object::draw_class) | object::class_matrix_only);
}

GUEST_INLINE void set_class(u8* rdram, u32 node, u8 draw_class) {
    write_u8(rdram, node + object::draw_class, draw_class);
}

// A node's current depth as the scene renderer left it, truncated.
GUEST_INLINE s32 depth_of(const u8* rdram, u32 node) {
    // Follows the node's first_node pointer, so the node must already have a draw node with a
    // depth in it. Truncation goes towards zero: 12.9 and 12.1 both give 12.
    return trunc_w_s(read_f32(rdram, read_u32(rdram, node + object::first_node) + game::draw_node::depth_key));
}

// Calls visit(descriptor, k) for the layer descriptors of the list in order;
// the list ends at a count of 0, and there are no more nodes than 64.
template <typename Visit>
GUEST_INLINE void for_each_descriptor(const u8* rdram, u32 list, Visit visit) {
    // The bound matches the number of layer nodes, so a list without an end entry still stops at
    // the last node. A return inside visit only skips that one layer.
    for (u32 k = 0; k < layer_count; k++) {
        const u32 d = list + desc::size * k;
        if (read_u8(rdram, d + desc::mesh_count) == 0) {
            return;
        }
        visit(d, k);
    }
}

// Caps the stored count at the capacity, so loops over the records stay inside their array
// whatever the word holds.
GUEST_INLINE u32 record_count(const u8* rdram) {
    const u32 count = read_u32(rdram, game::item_objects::record_count);
    return count < layer_record_capacity ? count : layer_record_capacity;
}

GUEST_INLINE u32 record_object(const u8* rdram, u32 r) {
    return read_u32(rdram, r + layer::description);
}

// Zeroes the word after freeing, so that a second release, or the teardown after a release, finds
// nothing left to free.
GUEST_INLINE void free_set_file(u8* rdram, guest_context* ctx, u32 word) {
    const u32 block = read_u32(rdram, word);
    if (block != 0) {
        call(rdram, ctx, func_800009A0, {block});
        write_u32(rdram, word, 0);
    }
}

// Empties the particle pool, the set's files and its layer records. The sequence pointer is left
// alone and only its position and counter go back to 0, so a running sequence starts over from its
// first pair.
void release_set(u8* rdram, guest_context* ctx) {
    for (u32 i = 0; i < sprites::pool_count; i++) {
        const u32 p = sprites::record(i);
        store_s16(rdram, p + particle::age, particle::age_free);
        store_s16(rdram, p + particle::vertical_speed, 0);
        store_s16(rdram, p + particle::age_step, 0);
        write_u32(rdram, p + particle::growth, 0);
        // The hidden bit also makes the draw class pass skip the particle.
        hide(rdram, p);
    }
    free_set_file(rdram, ctx, game::scene_models::texture_file);
    free_set_file(rdram, ctx, game::scene_models::mesh_file);
    // With no records, the trigger and rotation loops do nothing until a new set fills them.
    write_u32(rdram, game::item_objects::record_count, 0);
    write_u32(rdram, sequence_position, 0);
    write_u32(rdram, sequence_counter, 0);
}

GUEST_INLINE s16 level(const u8* rdram, u32 i) {
    return read_s16(rdram, sprites::screen_tint + 2 * i);
}
GUEST_INLINE void set_level(u8* rdram, u32 i, s32 value) {
    store_s16(rdram, sprites::screen_tint + 2 * i, value);
}

// The value and duration of the pair at halfword position p.
GUEST_INLINE s16 pair_value(const u8* rdram, u32 s, s32 p) {
    // Positions count halfwords and a pair takes two of them, so position 2 is the second pair, at
    // byte offset 4.
    return read_s16(rdram, s + 2 * static_cast<u32>(p));
}
GUEST_INLINE u16 pair_duration(const u8* rdram, u32 s, s32 p) {
    return read_u16(rdram, s + 2 * static_cast<u32>(p) + 2);
}

// Holds each pair for its duration in calls, then moves on. With a duration of 3 the counter is
// stored as 1, then 2, and the third call resets it to 0 and advances. A duration of 0 or 1 lasts
// one call.
void step_sequence(u8* rdram) {
    const u32 s = read_u32(rdram, sequence);
    if (s == 0) {
        return;
    }
    const s32 counter = read_s32(rdram, sequence_counter) + 1;
    const s32 p = read_s32(rdram, sequence_position);
    if (counter < static_cast<s32>(pair_duration(rdram, s, p) & duration_frames)) {
        write_u32(rdram, sequence_counter, static_cast<u32>(counter));
        return;
    }
    write_u32(rdram, sequence_counter, 0);
    s32 next = p + 2;
    // A negative value marks the end of the list, and its duration halfword is the index of the
    // pair to go back to: an index of 1 gives position 2. The jump is followed once, so it has to
    // lead to an ordinary pair.
    if (pair_value(rdram, s, next) < 0) {
        next = 2 * static_cast<s32>(pair_duration(rdram, s, next));
    }
    write_u32(rdram, sequence_position, static_cast<u32>(next));
}

// Twice the average excess of the three levels over neutral. Levels below neutral count as 0 and
// do not offset the others: excesses of 30, 0 and 15 add up to 45 and give a glow of 30.
void update_glow(u8* rdram) {
    s32 sum = 0;
    for (u32 i = 0; i < 3; i++) {
        const s32 l = level(rdram, i);
        if (l > neutral_level) {
            sum += l - neutral_level;
        }
    }
    store_s16(rdram, glow, sum != 0 ? quot_s32(2 * sum, 3) : 0);
}

// The layer list of descriptor d on node n: the set-up list, culling, the
// tint and the consecutive images from the table.
void build_plain_layer(u8* rdram, guest_context* ctx, u32 d, s32 frame) {
    const u32 flags = read_u16(rdram, d + desc::flags);
    s32 image = read_u8(rdram, d + desc::first_mesh);
    if ((flags & desc::animated) != 0) {
        const u32 animation = read_u16(rdram, d + desc::animation);
        const s32 phase = static_cast<s32>(animation & desc::animation_phase);
        const s32 frames = static_cast<s32>(srl(animation, desc::animation_frames_shift) & 0xFu);
        // Halving the frame counter shows each image for two frames. With phase 1, four frames and
        // frame counter 10, the offset is (1 + 5) % 4 = 2. The frame count is the divisor, so an
        // animated descriptor needs it to be 1..15.
        image += rem_s32(phase + quot_s32(frame, 2), frames);
    }
    // The list is written at the shared position word, which is also handed to func_800E721C, so
    // the order of these steps is the order of the commands.
    const ListWord list{rdram, game::scene_models::node_list_position};
    list.put(cmd_call, game::scene_models::layer_setup_list);
    if ((flags & desc::no_culling) == 0) {
        list.put(cmd_set_geometry, culling_on);
    }
    call(rdram, ctx, func_800E721C, {game::scene_models::node_list_position, 0});
    const u32 count = read_u8(rdram, d + desc::mesh_count);
    for (u32 j = 0; j < count; j++) {
        // A mesh slot is 16 bytes and holds the address of the image's own list. Image 5 with a
        // count of 2 calls the lists in slots 5 and 6.
        const u32 entry = game::scene_models::mesh_slots + 16u * static_cast<u32>(image + static_cast<s32>(j));
        list.put(cmd_call, read_u32(rdram, entry + image_list_word));
    }
    list.put(cmd_end, 0);
}

// The new timer of a triggered layer for code, or the timer unchanged.
s32 triggered_timer(s32 code, u32 kind, s32 timer, u32 sub_id) {
    // A timer of 0 or more is running and a negative one is idle. A negative code stops every
    // layer that accepts triggers, whatever its kind.
    if (code < 0) {
        return -1;
    }
    switch (code) {
    case 1: return kind == 3 ? 0 : timer;
    case 2: return kind == 4 ? 0 : timer;
    case 3: return kind == 5 ? 0 : timer;
    // Code 4 moves a kind 5 layer that is already running to frame 256; an idle one stays idle.
    case 4: return kind == 5 && timer >= 0 ? 256 : timer;
    case 5:
        // Code 5 starts only an idle kind 5 layer, so a repeated code does not restart it. The
        // delay field spreads the starting frames: a field of 3 starts at 3 * 2 + 8 = 14.
        if (kind == 5 && timer < 0 && (sub_id & desc::sub_id_no_restart) == 0) {
            return static_cast<s32>(sub_id & desc::sub_id_delay) * 2 + 8;
        }
        return timer;
    case 6: return kind == 6 ? 0 : timer;
    case 7:
    case 8:
    // Codes 7, 8 and 9 pick the kind 7 layer whose sub id is 0, 1 or 2.
    case 9: return kind == 7 && static_cast<s32>(sub_id) == code - 7 ? 0 : timer;
    case 10: return kind == 8 ? 0 : timer;
    case 11: return kind == 8 && timer < 0 ? 16 : timer;
    case 12: return kind == 9 ? 0 : timer;
    case 13:
    case 14:
    case 15:
    case 16:
    // Codes 13..17 go by sub id 0..4 alone, so layers of different kinds can start together.
    case 17: return static_cast<s32>(sub_id) == code - 13 ? 0 : timer;
    default: return timer;
    }
}

// One particle where the set's parameters place it.
void emit_particle(u8* rdram, guest_context* ctx, u32 d, s32 mode, s32 frame) {
    const float spread = static_cast<float>(read_s16(rdram, d + set::particle_spread));
    // One random number decides the whole position, so the coordinates are tied to each other.
    const s32 r = static_cast<s32>(call(rdram, ctx, func_80031280));
    float x;
    float y;
    float z;
    if (mode == 2) {
        // The sideways position and the depth share m: m = 256 gives x = 0 and z = 1024, and a
        // smaller m moves x to the other side and z further out.
        const s32 m = rem_s32(r, 511);
        x = static_cast<float>(read_f64(rdram, spread_scale) * static_cast<double>(m - 256) *
                               static_cast<double>(spread));
        y = 0.0f;
        z = static_cast<float>(1280 - m);
    } else {
        const s32 m = rem_s32(r, 1023);
        // The angle index comes from the same sum as z: m = 100 gives z = 612 and a = 76.
        const s32 a = quot_s32(m + 512, 8) & 0xFF;
        z = static_cast<float>(m + 512);
        if (mode == 3) {
            const float angle = static_cast<float>(read_f64(rdram, ring_angle) * static_cast<double>(a));
            y = spread * game::guest_calls::sine(rdram, ctx, angle);
            // Halving x turns the circle into an upright ellipse; the other branch flattens y to
            // two thirds instead.
            x = spread * game::guest_calls::cosine(rdram, ctx, angle) * 0.5f;
        } else {
            const float angle = static_cast<float>(read_f64(rdram, fan_angle) * static_cast<double>(a));
            x = spread * game::guest_calls::sine(rdram, ctx, angle);
            y = spread * game::guest_calls::cosine(rdram, ctx, angle) * 2.0f * 0.33333334f;
        }
    }
    const float offset = static_cast<float>(read_s16(rdram, d + set::particle_x_offset));
    // The side changes with each full period. With a period of 9, frames 9..17 add the offset and
    // frames 18..26 subtract it. Mode 2 emits three times as often but still divides by the full
    // period, so three emissions in a row share a side. The caller has already turned away a
    // period of 0.
    if (read_u16(rdram, d + set::alternate_x_offset) == 0 ||
        (quot_s32(frame, read_s16(rdram, d + set::particle_period)) & 1) != 0) {
        x = x + offset;
    } else {
        x = x - offset;
    }
    y = y + static_cast<float>(read_s16(rdram, d + set::particle_y_offset));

    for (u32 i = 0; i < sprites::pool_count; i++) {
        const u32 p = sprites::record(i);
        // A negative age marks a free record, and the first one found is used. When all are in
        // use, the loop ends and the particle is dropped.
        if (read_s16(rdram, p + particle::age) >= 0) {
            continue;
        }
        const s32 parameter = read_s16(rdram, d + set::particle_parameter);
        const bool falling = mode == 2;
        store_s16(rdram, p + particle::age, 0);
        store_s16(rdram, p + particle::vertical_speed, falling ? 0 : 80);
        store_s16(rdram, p + particle::size_factor, falling ? 224 : 256);
        store_s16(rdram, p + particle::age_step, falling ? 10 : 5);
        store_s16(rdram, p + particle::lifetime, 800);
        store_s16(rdram, p + particle::spread, falling ? 96 : 48);
        store_s16(rdram, p + particle::emitted_x, trunc_w_s(x));
        store_s16(rdram, p + particle::emitted_y, trunc_w_s(y));
        // A parameter of 300 is stored as 1800, or in mode 2 as (300 - 256) * 6 = 264.
        store_s16(rdram, p + particle::emitted_parameter, (falling ? parameter - 256 : parameter) * 6);
        store_s16(rdram, p + particle::emitted_z, trunc_w_s(z));
        write_u32(rdram, p + particle::growth, 0);
        return;
    }
}

} // namespace

// Sets up the background under root a0 and its parent a1: the 64 hidden
// layer nodes after the root, the loader's buffers and the neutral state.
void func_800E95BC(u8* rdram, guest_context* ctx) {
    // Must run before the per-frame driver, which relies on the node links, the list buffer and
    // the reset words made here. The scratch matrix lives in a guest stack frame because the
    // called functions take guest addresses.
    const u32 root = reg_u32(ctx, a0);
    const u32 parent = reg_u32(ctx, a1);
    const Frame frame(ctx, 16 + 64);
    const u32 identity = frame.address(16);

    call(rdram, ctx, func_80001740, {parent, class_front, 0, 0, 0});
    call(rdram, ctx, func_80001740, {root, class_front, 0, 0, 0});
    write_u32(rdram, parent + object::first_child, root);
    write_u32(rdram, root + object::parent, parent);
    // The tree is parent, then root, then the layer nodes as a chain of siblings starting right
    // after the root.
    write_u32(rdram, root + object::first_child, root + node_size);
    write_u32(rdram, game::scene_models::nodes, root + node_size);
    build_matrix(rdram, ctx, identity, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f);

    write_u32(rdram, game::scene_models::vertex_buffer,
              call(rdram, ctx, func_80000898, {game::scene_models::vertex_bytes}));
    write_u32(rdram, game::scene_models::mesh_list_buffer,
              call(rdram, ctx, func_80000898, {game::scene_models::mesh_list_bytes}));
    write_u32(rdram, list_buffer, call(rdram, ctx, func_80000898, {list_buffer_bytes}));

    write_u32(rdram, list_half, 0);
    // Uses the current set as it was on entry, so this has to stay ahead of the loop at the end
    // that resets the word to no_set.
    const u32 record = game::scene_models::descriptors + mul_u32(52, read_u32(rdram, current_set));
    write_u32(rdram, game::scene_models::current_descriptor, record);
    write_u32(rdram, game::scene_models::current_node_table, read_u32(rdram, record + set::node_table));

    for (u32 k = 1; k <= layer_count; k++) {
        const u32 n = root + node_size * k;
        call(rdram, ctx, func_80001740, {n, class_front, 0, 0, 0});
        // Each node gets a vertex array and a valid list from the start, so its pointers are
        // usable before any set has been loaded.
        write_u32(rdram, n + object::vertices, sprites::vertex_template);
        write_u32(rdram, n + object::display_list, sprites::node_list);
        call(rdram, ctx, func_80001814, {n, 1});
        call(rdram, ctx, func_800017AC, {n});
        write_u32(rdram, n + object::parent, root);
        // The last layer node links to the node just past the layers, so the sibling chain runs on
        // beyond them.
        write_u32(rdram, n + object::next_sibling, n + node_size);
        // Layers stay hidden until the draw class pass gives them a class.
        hide(rdram, n);
        call(rdram, ctx, func_80031450, {identity, n + object::local_matrix, 64});
    }

    write_u32(rdram, alpha, 255);
    for (u32 i = 0; i < 4; i++) {
        store_s16(rdram, sprites::screen_tint + 2 * i, neutral_level);
    }
    for (u32 i = 0; i < 3; i++) {
        write_f32(rdram, root_translation + 4 * i, 0.0f);
        write_f32(rdram, root_angles + 4 * i, 0.0f);
    }
    write_f32(rdram, sprites::sprite_scale, 0.0f);
    for (u32 word : {cleared_at_setup, last_trigger, swing_counter, fade_mode, game::scene_models::texture_file,
                     game::scene_models::mesh_file, game::scene_models::counted_nodes, sequence_position, sequence_id,
                     sequence_counter, sequence}) {
        write_u32(rdram, word, 0);
    }
    // With requested and current set equal, the driver takes its no-change branch until a set is
    // asked for.
    for (u32 word : {last_request, requested_set, current_set}) {
        write_u32(rdram, word, static_cast<u32>(no_set));
    }
}

// Frees the loader's and the layers' buffers and the current set's files.
void func_800E9860(u8* rdram, guest_context* ctx) {
    // These three are freed without a check and their words keep the old addresses, so set-up has
    // to run again before the driver does. The set's files may be absent and go through the
    // checked release.
    for (u32 word : {game::scene_models::vertex_buffer, game::scene_models::mesh_list_buffer, list_buffer}) {
        call(rdram, ctx, func_800009A0, {read_u32(rdram, word)});
    }
    free_set_file(rdram, ctx, game::scene_models::texture_file);
    free_set_file(rdram, ctx, game::scene_models::mesh_file);
    write_u32(rdram, game::item_objects::record_count, 0);
}

// Turns the triggered layers' nodes to angles f12, f14, a2 at the fade's
// scale, each about the point it stands at.
void func_800E98E4(u8* rdram, guest_context* ctx) {
    const float ax = reg_f32(ctx, 12);
    const float ay = reg_f32(ctx, 14);
    const float az = bit_cast<float>(reg_u32(ctx, a2));
    const Frame frame(ctx, 0x20 + 16);
    const u32 point = frame.address(0x20);
    const u32 count = record_count(rdram);
    for (u32 i = 0; i < count; i++) {
        const u32 r = game::item_objects::records + layer::size * i;
        // Skips layers that opt out and those whose state word is not 0; the list pass sets that
        // word to 0 before it calls the layer's drawer.
        if ((read_u16(rdram, record_object(rdram, r) + desc::trigger_flags) & desc::not_rotated) != 0 ||
            read_u16(rdram, r + layer::layer_state) != 0) {
            continue;
        }
        const u32 m = read_u32(rdram, r + layer::node) + object::world_matrix;
        // Sending the origin through the matrix yields the node's position. It has to be read
        // before the matrix is rebuilt in place, and putting it back as the translation makes the
        // node turn on the spot. The world matrix must therefore already be computed when this
        // runs.
        game::guest_calls::transform_point(rdram, ctx, m, 0.0f, 0.0f, 0.0f, point, point + 4, point + 8);
        build_matrix(rdram, ctx, m, ax, ay, az, read_f32(rdram, sprites::sprite_scale), read_f32(rdram, point),
                     read_f32(rdram, point + 4), read_f32(rdram, point + 8));
    }
}

// This frame's layer lists at alpha a0 and frame counter a1, then the sound a
// triggered layer asked for.
void func_800E9A2C(u8* rdram, guest_context* ctx) {
    const u32 layer_alpha = reg_u32(ctx, a0);
    const s32 frame = reg_s32(ctx, a1);
    const OriginalDepth stack_depth(ctx, 0x30);
    write_u32(rdram, build_cleared, 0);
    // Starting from -1 means a sound is played below only if a layer asks for one while its list
    // is being built.
    write_u32(rdram, game::item_objects::sound_cue, 0xFFFFFFFFu);
    u32 next_record = 0;
    for_each_descriptor(rdram, read_u32(rdram, game::scene_models::current_node_table), [&](u32 d, u32 k) {
        const u32 flags = read_u16(rdram, d + desc::flags);
        const u32 n = layer_node(rdram, k);
        if ((flags & desc::triggered) != 0) {
            if (next_record >= layer_record_capacity) {
                return;
            }
            // Records are handed out in the order of the triggered descriptors: the third
            // triggered descriptor uses record 2, however many plain layers lie between. Whatever
            // fills the records must keep that order.
            const u32 r = game::item_objects::records + layer::size * next_record++;
            // The node's list pointer is taken before the drawer appends, so it points at the
            // first command of this layer. The other two branches do the same.
            write_u32(rdram, read_u32(rdram, r + layer::node) + object::display_list,
                      read_u32(rdram, game::scene_models::node_list_position));
            write_u16(rdram, r + layer::layer_state, 0);
            call(rdram, ctx, func_800E8D1C,
                 {game::scene_models::node_list_position, r, layer_alpha,
                  static_cast<u32>(read_s16(rdram, record_drawer_value))});
            const s32 timer = read_s16(rdram, r + layer::frame);
            if (timer >= 0) {
                // Advanced after drawing, so a layer triggered at 0 is first drawn at frame 0.
                // Idle layers keep their negative value.
                store_s16(rdram, r + layer::frame, timer + 1);
            }
        } else if ((flags & desc::own_drawer) != 0) {
            write_u32(rdram, n + object::display_list, read_u32(rdram, game::scene_models::node_list_position));
            call(rdram, ctx, func_800E77EC,
                 {game::scene_models::node_list_position, d,
                  game::scene_models::mesh_slots + 16u * read_u8(rdram, d + desc::first_mesh)});
        } else {
            write_u32(rdram, n + object::display_list, read_u32(rdram, game::scene_models::node_list_position));
            build_plain_layer(rdram, ctx, d, frame);
        }
    });
    const s32 sound = read_s32(rdram, game::item_objects::sound_cue);
    if (sound >= 0) {
        call(rdram, ctx, func_80015C24, {static_cast<u32>(sound) & 0xFFFFu});
    }
}

// Starts the triggered layers that code a0 names (0 only marks the code seen).
void func_800E9D80(u8* rdram, guest_context* ctx) {
    const s32 code = reg_s32(ctx, a0);
    if (code == 0) {
        // Code 0 leaves the timers and the last trigger as they are. Any other code, negative ones
        // included, clears this word again.
        write_u32(rdram, game::item_objects::stop_looping, 1);
        return;
    }
    write_u32(rdram, game::item_objects::stop_looping, 0);
    const u32 count = record_count(rdram);
    for (u32 i = 0; i < count; i++) {
        const u32 r = game::item_objects::records + layer::size * i;
        const u32 o = record_object(rdram, r);
        if ((read_u16(rdram, o + desc::trigger_flags) & desc::accepts_triggers) == 0) {
            continue;
        }
        const s32 timer = read_s16(rdram, r + layer::frame);
        // The timer is written back even when the code does not concern the layer, in which case
        // it is unchanged.
        store_s16(rdram, r + layer::frame,
                  triggered_timer(code, read_u16(rdram, r + layer::kind), timer, read_u8(rdram, o + desc::sub_id)));
    }
    write_u32(rdram, last_trigger, code < 0 ? 0 : static_cast<u32>(code));
}

// Emits one particle on the frames the current set's period picks.
void func_800E9F6C(u8* rdram, guest_context* ctx) {
    const s32 frame = reg_s32(ctx, a0);
    const OriginalDepth stack_depth(ctx, 0x38);
    const u32 d = read_u32(rdram, game::scene_models::current_descriptor);
    const s32 mode = read_s32(rdram, game::attract_screens::particle_mode);
    s32 period = read_s16(rdram, d + set::particle_period);
    // A period of 0 means the set has no particles, and leaving here also keeps it from becoming a
    // divisor.
    if (period == 0) {
        return;
    }
    if (mode == 2) {
        // Mode 2 emits three times as often: a period of 30 becomes every 10 frames.
        period = quot_s32(period, 3);
    }
    if (rem_s32(frame, period) != 0) {
        return;
    }
    emit_particle(rdram, ctx, d, mode, frame);
}

// Swings the swinging layers of the group counter a0 selects along a
// triangle wave; the others stand at their base angle.
void func_800EA3F4(u8* rdram, guest_context* ctx) {
    const s32 counter = reg_s32(ctx, a0);
    // Bits 0..5 are the phase, bit 6 the falling half and bits 7..8 the group, so each group
    // swings for 128 counts before the next takes over. Counter 200 gives phase 8, the falling
    // half, w = 64 - 8 = 56 and group 1.
    const s32 phase = counter & 0x3F;
    const s32 w = (counter & 0x40) != 0 ? 64 - phase : phase;
    const u32 group = static_cast<u32>(sra(counter, 7)) & 3u;
    const s32 amplitude = read_s16(rdram, swing_amplitudes + 2 * group);
    for_each_descriptor(rdram, read_u32(rdram, game::scene_models::current_node_table), [&](u32 d, u32 k) {
        const u32 flags = read_u16(rdram, d + desc::flags);
        if ((flags & desc::swinging) == 0) {
            return;
        }
        // An amplitude of 32 with w = 56 gives 28. The group number is compared with the flag bits
        // unshifted, and layers of other groups get 0.
        const s32 s = (flags & desc::swing_group) == group ? quot_s32(amplitude * w, 64) : 0;
        const s32 base = read_s16(rdram, d + desc::base_angle);
        // A base angle also reverses the direction: with s = 28, a base of 90 gives 118, while a
        // base of 0 gives -28.
        const s32 angle = base != 0 ? base + s : -s;
        build_matrix(rdram, ctx, layer_node(rdram, k) + object::local_matrix, 0.0f, static_cast<float>(angle), 0.0f,
                     1.0f, static_cast<float>(read_s16(rdram, d + desc::x)),
                     static_cast<float>(read_s16(rdram, d + desc::y)),
                     static_cast<float>(read_s16(rdram, d + desc::z)));
    });
}

// One frame of the background under root a0 and its parent a1 at frame
// counter a2: set switching and fades, layer lists, root placement,
// particles, the tint node, the value sequence and the glow.
void func_800EA554(u8* rdram, guest_context* ctx) {
    // A change from set 3 to set 5 with fade mode 0 takes several calls: the first marks the set
    // as fading out, the next ones lower the scale until it drops below 0, a later one releases
    // set 3 and loads set 5, and the rest raise the scale to 1.
    const u32 root = reg_u32(ctx, a0);
    const u32 parent = reg_u32(ctx, a1);
    const s32 frame = reg_s32(ctx, a2);
    const OriginalDepth stack_depth(ctx, 0x48);
    const u32 half = read_u32(rdram, list_half);
    // Frames alternate between the halves of the buffer, so the lists built for the previous frame
    // are not overwritten while this frame's are built.
    write_u32(rdram, game::scene_models::node_list_position,
              read_u32(rdram, list_buffer) + list_half_bytes * (half & 1u));
    if (read_s32(rdram, current_set) >= 0) {
        call(rdram, ctx, func_800EA3F4, {read_u32(rdram, swing_counter)});
    }

    const s32 r = read_s32(rdram, requested_set);
    const s32 c = read_s32(rdram, current_set);
    const s32 m = read_s32(rdram, fade_mode);
    // Steps are used only for a real request with fade mode 0; in all other cases the old set is
    // cut off at once.
    const bool gradual = r >= 0 && m == 0;
    float f = read_f32(rdram, sprites::sprite_scale);
    // This branch also covers no_set being both requested and current, where nothing is released.
    // The old set's files then stay loaded until a different request or the teardown.
    if (r == c) {
        if (gradual) {
            f = static_cast<float>(static_cast<double>(f) + read_f64(rdram, fade_in_step));
            // Snaps to exactly 1 past the limit, so repeated additions cannot push the scale
            // beyond full size.
            if (static_cast<double>(f) > read_f64(rdram, fade_in_limit)) {
                f = 1.0f;
            }
        }
    } else if (c >= 0) {
        if (gradual) {
            write_u32(rdram, game::menu_commands::scroll, 0);
            // The scale is untouched on this frame; lowering it begins on the next call.
            write_u32(rdram, current_set, static_cast<u32>(fading_out));
        } else {
            f = 0.0f;
            write_u32(rdram, current_set, static_cast<u32>(no_set));
        }
    } else if (c == fading_out) {
        if (!gradual) {
            // Without a gradual fade, the step below takes the scale under 0, so the fade ends on
            // this same call.
            f = 0.0f;
        }
        f = static_cast<float>(static_cast<double>(f) - read_f64(rdram, fade_out_step));
        if (f < 0.0f) {
            f = 0.0f;
            write_u32(rdram, current_set, static_cast<u32>(no_set));
        }
    } else if (c == no_set) {
        if (!gradual) {
            f = 0.0f;
        }
        // The old files go before the new ones are loaded. While loading has not succeeded, this
        // repeats on each call, which the zeroed file words allow.
        release_set(rdram, ctx);
        if (r < 0) {
            write_u32(rdram, last_request, static_cast<u32>(r));
        } else {
            // A result of 0 ends the frame early with current_set still no_set, so the next call
            // tries again. The buffer half is not flipped on this path.
            if (call(rdram, ctx, func_800E8E70, {static_cast<u32>(r)}) == 0) {
                write_f32(rdram, sprites::sprite_scale, f);
                return;
            }
            write_u32(rdram, last_request, static_cast<u32>(r));
            write_u32(rdram, current_set, static_cast<u32>(r));
            if (read_s32(rdram, game::attract_screens::particle_mode) != 0) {
                // Emits and advances particles for a number of steps in one go, so the set appears
                // with particles already spread out. It needs the set to be loaded, because
                // emission reads its parameters.
                for (s32 s = 0; s < particle_pre_run; s++) {
                    call(rdram, ctx, func_800E9F6C, {static_cast<u32>(s)});
                    call(rdram, ctx, func_800E64E8, {0, 0, 1});
                }
            }
            // A negative fade mode shows the set at full scale at once, a positive one at a scale
            // proportional to it. Mode 0 keeps the low scale and lets the fade-in raise it.
            if (m < 0) {
                f = 1.0f;
            } else if (m > 0) {
                f = static_cast<float>(read_f64(rdram, fade_mode_scale) * static_cast<double>(m));
            }
        }
    }
    write_f32(rdram, sprites::sprite_scale, f);

    if (read_s32(rdram, current_set) >= 0) {
        call(rdram, ctx, func_800E9A2C, {read_u32(rdram, alpha), static_cast<u32>(frame)});
    }
    if (r >= 0) {
        const u32 d = read_u32(rdram, game::scene_models::current_descriptor);
        build_matrix(rdram, ctx, parent + object::local_matrix, root_parent_tilt, 0.0f, 0.0f, root_parent_scale, 0.0f,
                     0.0f, 0.0f);
        // 2048 stands for a scale of 1, and the fade works by resizing the root: a root scale of
        // 1024 with f = 0.5 gives 0.25.
        const float scale = static_cast<float>(read_u16(rdram, d + set::root_scale)) * f / 2048.0f;
        build_matrix(rdram, ctx, root + object::local_matrix, read_f32(rdram, root_angles),
                     read_f32(rdram, root_angles + 4), read_f32(rdram, root_angles + 8), scale,
                     read_f32(rdram, root_translation), read_f32(rdram, root_translation + 4),
                     read_f32(rdram, root_translation + 8) +
                         static_cast<float>(read_u16(rdram, d + set::root_z_offset)));
        if (read_s32(rdram, game::attract_screens::particle_mode) != 0) {
            call(rdram, ctx, func_800E9F6C, {static_cast<u32>(frame)});
        }
    }
    // Maps alpha 0..255 to 128..255: 0 gives 128, and 255 gives 127 + 128 = 255.
    call(rdram, ctx, func_800E64E8, {half, static_cast<u32>(quot_s32(read_s32(rdram, alpha), 2) + 128), 0});

    const u32 base = read_s32(rdram, current_set) == no_set ? base_list : sprites::node_list;
    // The tint node's list sets the tint first and then calls the base list. The pointer is taken
    // before func_800E5958 appends, so the node starts at the tint commands.
    write_u32(rdram, tint_node + object::display_list, read_u32(rdram, game::scene_models::node_list_position));
    call(rdram, ctx, func_800E5958, {game::scene_models::node_list_position, 0xFF, sprites::screen_tint});
    const ListWord list{rdram, game::scene_models::node_list_position};
    list.put(cmd_call, base);
    list.put(cmd_end, 0);
    for (u32 k = 1; k < sprites::trailing_count; k++) {
        write_u32(rdram, sprites::trailing_node(k) + object::display_list, base);
    }

    // Stepped at the end of the frame, so a sequence that has just started shows its first pair
    // before it moves.
    step_sequence(rdram);
    update_glow(rdram);
    write_u32(rdram, list_half, half ^ 1u);
}

// Moves each colour level to its target in a0's three words: at once for a
// target of 0 or more, by a1 per call towards NOT target otherwise.
void func_800EAB94(u8* rdram, guest_context* ctx) {
    // The sign of a target chooses the manner: 128 is set at once, while -129 means step towards
    // ~(-129) = 128, and -1 means step towards 0. The complement lets a stepped goal of 0 be told
    // apart from an immediate 0.
    const u32 targets = reg_u32(ctx, a0);
    const s32 step = reg_s32(ctx, a1);
    for (u32 i = 0; i < 3; i++) {
        const s32 t = read_s32(rdram, targets + 4 * i);
        if (t >= 0) {
            set_level(rdram, i, t);
            continue;
        }
        const s32 goal = ~t;
        const s32 l = level(rdram, i);
        if (l < goal) {
            // Clamped so that a step cannot overshoot: level 120 with goal 128 and step 10 ends at
            // 128. The downward case mirrors this.
            set_level(rdram, i, l + step > goal ? goal : l + step);
        } else if (l > goal) {
            set_level(rdram, i, l - step < goal ? goal : l - step);
        }
    }
}

// Levels towards a0..a2 less one by a3 per call, or to -value at once for a
// value of 0 or less.
void func_800EAC24(u8* rdram, guest_context* ctx) {
    const s32 step = reg_s32(ctx, a3);
    const Frame frame(ctx, 16 + 16);
    const u32 targets = frame.address(16);
    for (u32 i = 0; i < 3; i++) {
        // Negating turns a positive value into a stepped target: 256 becomes -256, whose
        // complement is 255. A value of 0 stays 0 and -128 becomes 128, both of which are set at
        // once. The words go into a guest frame because func_800EAB94 reads them by address.
        write_u32(rdram, targets + 4 * i, static_cast<u32>(-reg_s32(ctx, a0 + i)));
    }
    call(rdram, ctx, func_800EAB94, {targets, static_cast<u32>(step)});
}

// Adds a0..a2 to the levels, kept within 0..255.
void func_800EAC5C(u8* rdram, guest_context* ctx) {
    for (u32 i = 0; i < 3; i++) {
        // Saturates: 250 plus 10 gives 255, and 5 minus 10 gives 0.
        const s32 l = level(rdram, i) + reg_s32(ctx, a0 + i);
        set_level(rdram, i, l < 0 ? 0 : (l > 255 ? 255 : l));
    }
}

// a0 = 0: black at once; otherwise neutral, at once when a1 is 0, else by a1 per call.
void func_800EACCC(u8* rdram, guest_context* ctx) {
    const u32 on = reg_u32(ctx, a0);
    const u32 step = reg_u32(ctx, a1);
    const OriginalDepth stack_depth(ctx, 0x18);
    if (on == 0) {
        // Zero targets are applied at once, so the step passed along has no effect.
        call(rdram, ctx, func_800EAC24, {0, 0, 0, step});
    } else if (step == 0) {
        const u32 at_once = static_cast<u32>(-neutral_level);
        // Negative arguments are negated again on the way, so each level is set directly to
        // neutral_level.
        call(rdram, ctx, func_800EAC24, {at_once, at_once, at_once, 0});
    } else {
        call(rdram, ctx, func_800EAC24, {neutral_level, neutral_level, neutral_level, step});
    }
}

// Starts sequence a0 (1..47), ends it (0, 48 and up), or for a negative a0
// reads its current and next value and blend weight. v0 = the running sequence.
void func_800EAD34(u8* rdram, guest_context* ctx) {
    const s32 command = reg_s32(ctx, a0);
    if (command >= 1 && command <= last_sequence) {
        write_u32(rdram, sequence_id, static_cast<u32>(command));
        // The table is indexed by the command itself, without subtracting one.
        write_u32(rdram, sequence, read_u32(rdram, sequence_table + sequence_entry_size * static_cast<u32>(command)));
        write_u32(rdram, sequence_position, 0);
        write_u32(rdram, sequence_counter, 0);
    } else if (command >= 0) {
        write_u32(rdram, sequence, 0);
        write_u32(rdram, sequence_id, 0);
        // Ending a sequence also switches the particles off; starting one leaves their mode alone.
        write_u32(rdram, game::attract_screens::particle_mode, 0);
        write_u32(rdram, sequence_position, 0);
        write_u32(rdram, sequence_counter, 0);
    } else {
        const u32 s = read_u32(rdram, sequence);
        // With no sequence running, the three output words keep their old contents, so the caller
        // should check v0 first.
        if (s != 0) {
            const s32 p = read_s32(rdram, sequence_position);
            write_u32(rdram, sequence_value, static_cast<u32>(static_cast<s32>(pair_value(rdram, s, p))));
            s32 next = p + 2;
            // Finds the following pair by the same jump rule as step_sequence, so the last pair
            // blends into the one the list loops back to.
            if (pair_value(rdram, s, next) < 0) {
                next = 2 * static_cast<s32>(pair_duration(rdram, s, next));
            }
            write_u32(rdram, sequence_next, static_cast<u32>(static_cast<s32>(pair_value(rdram, s, next))));
            const u32 duration = pair_duration(rdram, s, p);
            const s32 counter = read_s32(rdram, sequence_counter);
            s32 weight = 255;
            // A weight of 255 is the current value alone, and it falls as the counter nears the
            // duration: counter 4 of 10 gives 255 - 102 = 153. step_sequence stores a nonzero
            // counter only while it is below the duration, so the divisor cannot be 0 here.
            if ((duration & duration_blends) != 0 && counter != 0) {
                weight = 255 - quot_s32(counter * 255, static_cast<s32>(duration & duration_frames));
            }
            write_u32(rdram, sequence_weight, static_cast<u32>(weight));
        }
    }
    set_reg(ctx, v0, read_u32(rdram, sequence));
}

// v0 = the current set.
void func_800EB7F8(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, read_u32(rdram, current_set));
}

// v0 = the current set's answer value.
void func_800EB804(u8* rdram, guest_context* ctx) {
    // Goes through the current descriptor without looking at current_set, so the answer does not
    // depend on a fade being under way.
    set_reg(ctx, v0, read_u16(rdram, read_u32(rdram, game::scene_models::current_descriptor) + set::value));
}

// Nothing.
void func_800EB814(u8*, guest_context*) {}

// Draw classes of the layers and particles against reference depth a0 (the
// characters' models): in front of them or behind.
void func_800EB81C(u8* rdram, guest_context* ctx) {
    const s32 depth = reg_s32(ctx, a0);
    const s32 c = read_s32(rdram, current_set);
    if (c == no_set) {
        // Covers all the layer nodes, not just those with a descriptor, and points them back at
        // the shared list so that none keeps a list of the set that is gone.
        for (u32 k = 0; k < layer_count; k++) {
            const u32 n = layer_node(rdram, k);
            write_u32(rdram, n + object::display_list, sprites::node_list);
            hide(rdram, n);
        }
    } else if (c >= first_near_set && c <= last_near_set) {
        for_each_descriptor(rdram, read_u32(rdram, game::scene_models::current_node_table), [&](u32, u32 k) {
            const u32 n = layer_node(rdram, k);
            // A smaller depth is nearer, and a depth equal to the reference counts as behind it.
            set_class(rdram, n, depth_of(rdram, n) < depth ? class_near_set : class_far_set);
        });
    } else {
        // Reached by the remaining sets and also during a fade-out.
        const s32 swing = read_s32(rdram, swing_counter);
        for_each_descriptor(rdram, read_u32(rdram, game::scene_models::current_node_table), [&](u32 d, u32 k) {
            const u32 n = layer_node(rdram, k);
            const u32 flags = read_u16(rdram, d + desc::flags);
            if (swing == 0 && (flags & desc::hidden_unswung) != 0) {
                hide(rdram, n);
            } else if (depth < 0) {
                set_class(rdram, n, (flags & desc::near_class) != 0 ? class_behind : class_front);
            } else {
                set_class(rdram, n, depth_of(rdram, n) < depth ? class_front : class_behind);
            }
        });
    }
    // Negative states such as fading out fall under the first case. The test has no upper limit,
    // so sets above last_near_set also use class_near_set for particles.
    const u8 in_front = c < first_near_set ? class_front : class_near_set;
    for (u32 i = 0; i < sprites::pool_count; i++) {
        const u32 p = sprites::record(i);
        // Hidden particles are skipped because set_class would clear the bit that hides them, and
        // their depth is not needed.
        if ((read_u8(rdram, p + object::draw_class) & object::class_matrix_only) != 0) {
            continue;
        }
        set_class(rdram, p, depth_of(rdram, p) < depth ? in_front : class_behind);
    }
}
