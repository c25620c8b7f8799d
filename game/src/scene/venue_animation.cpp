// The venue's movement while a scene runs: the root's shake, the light rig's
// sway and fade, the second group's blinking, venue 4's palettes, and the flat
// parts that turn to the camera.
#include "game/guest_calls.hpp"
#include "venue_groups.hpp"

using namespace guest;
using namespace game::venue_groups;
using game::guest_calls::angle_of;
using game::guest_calls::bits;
using game::guest_calls::square_root;
namespace vn = game::venue;
namespace so = game::scene_object;
namespace vx = game::scene_vertex;

namespace {

// Layout of the guest stack frame: the eye at bytes 16 to 27, the target at 28 to 39, 40 bytes in
// all.
constexpr u32 point_at = 16; // three f32 the camera reads write
constexpr u32 target_at = point_at + 12;
constexpr u32 camera_frame = target_at + 12;
constexpr u32 palette_bytes = 32;
// Venue 4's four palettes belong to mesh entries 8 to 11 of the group.
constexpr u32 venue4_palette_entry = 8;
constexpr u8 flat_shown = 5;

GUEST_INLINE float f32_at(const u8* rdram, u32 address) {
    return read_f32(rdram, address);
}

// Picks -3, 0 or 3 from a non-negative result of func_80031280: 7 leaves remainder 1 and gives 0,
// 8 leaves 2 and gives 3. With no swing it returns 0 without making that call.
GUEST_INLINE s32 jitter(u8* rdram, guest_context* ctx, s32 swing) {
    if (swing == 0) {
        return 0;
    }
    const s32 q = rem_s32(static_cast<s32>(call(rdram, ctx, func_80031280)), 3);
    return 3 * (q - 1);
}

// Sways the light vertices of five entries by the swing and gives them an alpha.
GUEST_INLINE void sway(u8* rdram, u32 entries, s32 swing, s32 j, u8 alpha) {
    for (u32 e = 0; e < vn::light_rig_count; e++) {
        const u32 at = entries + game::mesh_record::size * e;
        // The count is a signed byte, so zero or a negative value skips the entry.
        const s32 count = read_s8(rdram, at + game::mesh_record::vertex_count);
        const u32 vertices = read_u32(rdram, at + game::mesh_record::vertices);
        for (s32 i = 0; i < count; i++) {
            const u32 vertex = vertices + vx::size * static_cast<u32>(i);
            const s32 x = read_s16(rdram, vertex + vx::x);
            const s32 z = read_s16(rdram, vertex + vx::z);
            // Heights are set outright, not added to, so repeated calls don't drift. Upper
            // vertices land near 540 and lower ones within a few units of 0, which keeps each on
            // its own side of the 90 test next time. With swing 2, x 10 and z -20 give a negative
            // product and 538; matching signs, or a zero, give 542.
            if (read_s16(rdram, vertex + vx::y) > 90) {
                write_u16(rdram, vertex + vx::y, static_cast<u16>(mult(x, z) < 0 ? 540 - swing : 540 + swing));
            } else if (x == 0) {
                write_u16(rdram, vertex + vx::y, static_cast<u16>(-j));
            } else if (z == 0) {
                write_u16(rdram, vertex + vx::y, static_cast<u16>(j));
            }
            // Written for every vertex, including lower ones off both axes, whose height stays
            // unchanged.
            write_u8(rdram, vertex + vx::alpha, alpha);
        }
    }
}

// Undone by func_8001DACC, which sets the shown class again on each frame that passes its tests.
GUEST_INLINE void hide_flat_parts(u8* rdram) {
    for (u32 i = 0; i < vn::flat_count; i++) {
        write_u8(rdram, vn::flat_nodes + so::size * i + so::draw_class, hidden);
    }
}

} // namespace

// Starts shake a0 (shakes 2n and 2n + 1 share an amplitude).
void func_8001BB10(u8* rdram, guest_context* ctx) {
    const u16 shake = reg_u16(ctx, a0);
    // Clearing the low bit before halving pairs the shakes: 4 and 5 both give index 2, the float 8
    // bytes into the table.
    const float amplitude = f32_at(rdram, vn::shake_amplitudes + 4 * quot_u32(shake & 0xFFFEu, 2));
    const float offset = static_cast<float>(static_cast<double>(amplitude) * read_f64(rdram, vn::shake_start_a));
    // The step is a fraction of the distance still left between the starting offset and the
    // amplitude.
    const float step = static_cast<float>(static_cast<double>(amplitude - offset) * read_f64(rdram, vn::shake_start_b));
    write_f32(rdram, vn::venue_shake_target, amplitude);
    write_f32(rdram, vn::venue_shake_offset, offset);
    write_f32(rdram, vn::venue_shake_step, step);
}

// Starts a light swing of a0 frames.
void func_8001BB78(u8* rdram, guest_context* ctx) {
    // Counted down by func_8001BB84, one per call, and only while variant 1 is current.
    write_u16(rdram, vn::venue_light_timer, reg_u16(ctx, a0));
}

// Per-frame venue movement: shake, light rig (light level f12; negative = from
// the camera's distance), then the blinking.
void func_8001BB84(u8* rdram, guest_context* ctx) {
    const float level_argument = reg_f32(ctx, 12);
    const double threshold = read_f64(rdram, vn::shake_threshold);
    float target = f32_at(rdram, vn::venue_shake_target);
    float offset = f32_at(rdram, vn::venue_shake_offset);
    float step = f32_at(rdram, vn::venue_shake_step);
    // The offset moves by a fixed step until it is within the threshold of the target. The target
    // then changes sign and is scaled by the rebound: a factor of 0.5 would turn 8 into -4. Once
    // the new target is below the threshold, all three values become zero and the shake rests. A
    // step must land inside the threshold, since an offset that passes the target by more keeps
    // moving away.
    if (static_cast<double>(__builtin_fabsf(target - offset)) > threshold) {
        offset = offset + step;
    } else {
        target = static_cast<float>(-read_f64(rdram, vn::shake_rebound) * static_cast<double>(target));
        if (static_cast<double>(__builtin_fabsf(target)) >= threshold) {
            step = static_cast<float>(read_f64(rdram, vn::shake_step_factor) * static_cast<double>(target - offset));
        } else {
            target = 0.0f;
            offset = 0.0f;
            step = 0.0f;
        }
    }
    write_f32(rdram, vn::venue_shake_target, target);
    write_f32(rdram, vn::venue_shake_offset, offset);
    write_f32(rdram, vn::venue_shake_step, step);
    // The offset is the middle one of the three components; the other two stay zero.
    call(rdram, ctx, func_800106B4, {node(0) + so::local_matrix, bits(0.0f), bits(offset), bits(0.0f)});
    call(rdram, ctx, func_80002568, {node(0)});

    if (current_variant(rdram) == 1) {
        float level = level_argument;
        if (level < 0.0f) {
            Frame frame(ctx, camera_frame);
            // func_8000DBDC writes through guest addresses, so the results need room in the guest
            // frame, not in host variables.
            const u32 eye = frame.address(point_at);
            call(rdram, ctx, func_8000DBDC, {eye, eye + 4, eye + 8});
            const float x = f32_at(rdram, eye);
            const float z = f32_at(rdram, eye + 8);
            // Horizontal distance from the origin, with height ignored: x 300 and z 400 give 500.
            const float distance = square_root(rdram, ctx, x * x + z * z);
            const float near = static_cast<float>(static_cast<double>(distance) - read_f64(rdram, vn::light_offset));
            level = static_cast<float>(read_f64(rdram, vn::light_scale) * static_cast<double>(near));
        }
        // Also catches a camera nearer than light_offset, for which the computed level is
        // negative.
        if (level < 0.0f) {
            level = 0.0f;
        }
        // Above the ceiling the level jumps to full instead of stopping at the ceiling.
        if (static_cast<double>(level) > read_f64(rdram, vn::light_ceiling)) {
            level = 1.0f;
        }
        const u8 alpha = static_cast<u8>(trunc_uw(static_cast<double>(level) * read_f64(rdram, vn::light_alpha_scale),
                                                  read_f64(rdram, vn::light_conversion)));
        const s16 timer = read_s16(rdram, vn::venue_light_timer);
        s32 swing = 0;
        if (timer != 0) {
            // Bit 1 of the timer changes every two frames, so a timer of 5 yields -2, -2, 2, 2, -2
            // and then 0.
            swing = (timer & 2) != 0 ? 2 : -2;
            write_u16(rdram, vn::venue_light_timer, static_cast<u16>(timer - 1));
        }
        // Read as signed because a swing of -2 is stored as 0xFE.
        const s32 previous = read_s8(rdram, vn::light_swing_prev);
        // Vertices are rewritten only when the alpha or the swing differs from the stored pair,
        // which is updated together below.
        if (alpha != read_u8(rdram, vn::light_alpha_prev) || swing != previous) {
            sway(rdram, vn::light_rig.entries, previous, jitter(rdram, ctx, previous), alpha);
            // These lights keep alpha 255, so a change of alpha alone doesn't touch them.
            if (previous != swing) {
                sway(rdram, vn::top_b_lights, previous, jitter(rdram, ctx, previous), 255);
            }
            write_u8(rdram, vn::light_alpha_prev, alpha);
            write_u8(rdram, vn::light_swing_prev, static_cast<u8>(swing));
        }
    }
    call(rdram, ctx, func_8001CFA8);
}

// Blinks the second group between its parts and their alternates; venue 4's
// palettes and centre model follow the frame counter.
void func_8001CFA8(u8* rdram, guest_context* ctx) {
    // Both counters are read once at the start, so a phase flipped at the end first shows on the
    // next call.
    const u16 f = read_u16(rdram, vn::blink_frame);
    const u16 p = read_u16(rdram, vn::blink_phase);
    const bool alternate = p != 0;
    if (current_venue(rdram) == 4) {
        // The same group that node 3 is given in the loop below, so the palettes go into the
        // meshes shown this frame.
        const vn::Group g = alternate ? vn::large_alternate(2) : vn::large_part(2);
        for (u32 c = 0; c < 4; c++) {
            // Even frames take buffers 0 to 3 and odd frames 4 to 7. Frame 3 with c 2 reads buffer
            // 6 for mesh entry 10.
            const u32 source = read_u32(rdram, vn::venue4_buffers + 4 * (4 * (f & 1u) + c));
            const u32 e = g.entries + game::mesh_record::size * (venue4_palette_entry + c);
            call(rdram, ctx, func_80031450, {source, read_u32(rdram, e + game::mesh_record::palette), palette_bytes});
        }
        // Steps through nine part numbers, one per frame; frame 20 uses entry 2. When the 16-bit
        // counter wraps, the cycle jumps from entry 6 to 0.
        const u32 part = read_u8(rdram, vn::venue4_part_numbers + rem_u32(f, 9));
        write_u32(rdram, node(2) + so::display_list, read_u32(rdram, vn::venue4_part(part).list));
    }
    for (u32 i = 1; i <= 4; i++) {
        const vn::Group g = alternate ? vn::large_alternate(i - 1) : vn::large_part(i - 1);
        call(rdram, ctx, func_8000C9E0, {group2_node(i), read_u32(rdram, g.list)});
    }
    // Nodes 5 to 7 all show one and the same list.
    for (u32 i = 5; i <= 7; i++) {
        const vn::Group g = alternate ? vn::turned_alternate : vn::turned;
        call(rdram, ctx, func_8000C9E0, {group2_node(i), read_u32(rdram, g.list)});
    }
    // Flips after frames 0, 8, 16 and so on, so frames 1 to 8 share one phase and 9 to 16 the
    // other. The wrap at 65536 keeps this rhythm, as it is a multiple of 8.
    if ((f & 7u) == 0) {
        write_u16(rdram, vn::blink_phase, static_cast<u16>(p ^ 1u));
    }
    write_u16(rdram, vn::blink_frame, static_cast<u16>(f + 1));
}

// Per-frame flat parts: shown, turned to the camera and faded by the viewing
// angle while the camera looks upwards.
void func_8001DACC(u8* rdram, guest_context* ctx) {
    Frame frame(ctx, camera_frame);
    const u32 eye = frame.address(point_at);
    const u32 target = frame.address(target_at);
    call(rdram, ctx, func_8000DBDC, {eye, eye + 4, eye + 8});
    call(rdram, ctx, func_8000DC04, {target, target + 4, target + 8});
    const float ex = f32_at(rdram, eye);
    const float ey = f32_at(rdram, eye + 4);
    const float ez = f32_at(rdram, eye + 8);
    const float gx = f32_at(rdram, target);
    const float gy = f32_at(rdram, target + 4);
    const float gz = f32_at(rdram, target + 8);
    // The target must be strictly higher than the eye; a level view hides the parts too.
    if (gy <= ey) {
        hide_flat_parts(rdram);
        return;
    }
    // Compares the direction from target to eye with that from the origin to the eye. Looking
    // straight towards the vertical axis makes them equal: an eye at z 100 and a target at z 50,
    // both at x 0, give d 0.
    const float view = angle_of(rdram, ctx, ex - gx, ez - gz);
    const float place = angle_of(rdram, ctx, ex, ez);
    const float d = __builtin_fabsf(view - place);
    const double e = read_f64(rdram, vn::flat_angle_limit) - static_cast<double>(d);
    if (e < 0.0) {
        hide_flat_parts(rdram);
        return;
    }
    const float k =
        static_cast<float>(read_f64(rdram, vn::flat_angle_scale) * static_cast<double>(static_cast<float>(e)));
    // Squaring makes the fade steeper: half of k leaves a quarter of the alpha scale.
    const float k2 = k * k;
    const u8 alpha = static_cast<u8>(trunc_uw(read_f64(rdram, vn::flat_alpha_scale) * static_cast<double>(k2),
                                              read_f64(rdram, vn::flat_conversion)));
    // Handles a margin of exactly zero, which gets past the negative test above.
    if (!(k2 > 0.0f)) {
        hide_flat_parts(rdram);
        return;
    }
    // Written once ahead of the loop, with the alpha in the low byte of the second word and the
    // rest of that word zero.
    write_u32(rdram, vn::flat_static_list, 0xFA000000);
    write_u32(rdram, vn::flat_static_list + 4, alpha);
    for (u32 i = 0; i < vn::flat_count; i++) {
        const u32 n = vn::flat_nodes + so::size * i;
        const float h = f32_at(rdram, vn::flat_heights + 4 * i);
        write_u8(rdram, n + so::draw_class, flat_shown);
        // The vector runs from the eye to the part's place on the vertical axis, (0, h, 0). An eye
        // at (30, 10, 40) and h 50 give (-30, 40, -40). The next call works on the same matrix
        // with the part's height, and func_80002568 comes last, once both are done.
        call(rdram, ctx, func_8002FCC0, {n + so::local_matrix, bits(0.0f), bits(-ex), bits(h - ey), bits(-ez)});
        call(rdram, ctx, func_800106B4, {n + so::local_matrix, bits(0.0f), bits(h), bits(0.0f)});
        call(rdram, ctx, func_80002568, {n});
    }
}
