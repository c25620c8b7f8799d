// The per-frame animation step of the actors in play: the clock advances,
// looping animations restart, the head turns a little more toward the
// partner, and the game's model code poses and draws each actor.
#include "game/functions.hpp"
#include "game/overlay_b/animation/actor_animation.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/helpers/plane_geometry.hpp"

#include "../overlay_terms.hpp"
#include "../point_layout.hpp"

#include "zarn/guest.hpp"

using namespace guest;
using namespace game::point_layout;
using namespace game::actor_animation;
namespace actor = game::actor_record;
namespace geo = game::plane_geometry;
using game::overlay_terms::magnitude;
using game::overlay_terms::widened;

namespace {

// The arguments above and below are addresses of doubles in rdram, while limit is the float put in
// place of a value beyond them. The tests widen the value to double, so the stored thresholds
// decide when it is replaced.
GUEST_INLINE float clamped(const u8* rdram, float value, u32 above, u32 below, float limit) {
    if (static_cast<double>(value) > read_f64(rdram, above)) {
        value = limit;
    }
    if (read_f64(rdram, below) > static_cast<double>(value)) {
        value = -limit;
    }
    return value;
}

} // namespace

// Advances, restarts and poses every actor in play, once a frame.
void func_8013B8A4(u8* rdram, guest_context* ctx) {
    for (u32 i = 0; i < actor::count; i++) {
        const u32 a = actor::at(i);
        // An actor without a pad index is passed over whole: its clock, turn record and pose are
        // left alone.
        if (read_s16(rdram, a + actor::pad_index) == actor::no_pad) {
            continue;
        }
        u32 turn = turn_record(i);
        // Only the low byte of the result counts. When the actor does not follow, the model call
        // gets 0 in place of the record's address.
        if ((call(rdram, ctx, func_8013BADC, {i, turn}) & 0xFF) == 0) {
            turn = 0;
        }
        // The id is cleared first because func_8013B744 returns early when given the id already
        // set. Restarting before the model call makes this frame show frame 0 again. The mode
        // passed is 0, so a loop does not keep the mode it was started with.
        if (read_s16(rdram, a + actor::animation_frames_left) <= 0 && read_u8(rdram, a + actor::anim_loops) != 0) {
            const s16 id = read_s16(rdram, a + actor::animation_id);
            write_u16(rdram, a + actor::animation_id, static_cast<u16>(no_animation));
            call(rdram, ctx, func_8013B744, {a, static_cast<u32>(static_cast<s32>(id)), 0});
        }
        call(rdram, ctx, func_80011488,
             {widened(read_s8(rdram, a + actor::index)), widened(read_s16(rdram, a + actor::animation_id)),
              widened(read_s16(rdram, a + actor::animation_frame)), a + actor::position, turn,
              widened(read_s8(rdram, mode_word(i) + 3))});
        // The clock moves after the pose, so a new animation is first shown at frame 0. With 10
        // base frames the poses run from 0 to 9; then a looping one restarts, while another stays
        // at frame 10 with none left.
        if (read_s16(rdram, a + actor::animation_frames_left) > 0) {
            write_u16(rdram, a + actor::animation_frame,
                      static_cast<u16>(read_s16(rdram, a + actor::animation_frame) + 1));
            write_u16(rdram, a + actor::animation_frames_left,
                      static_cast<u16>(read_s16(rdram, a + actor::animation_frames_left) - 1));
        }
    }
}

// Turns actor a0's turn record a1 a step toward the linked actor's joint;
// v0 = 1, or 0 with the record cleared while the actor does not follow.
void func_8013BADC(u8* rdram, guest_context* ctx) {
    // Here a0 is an actor index read as a signed byte, not a record address.
    const u32 a = actor::linked(reg_s8(ctx, a0));
    const u32 record = reg_u32(ctx, a1);
    // Clearing the record makes a later turn start from straight ahead instead of from an old
    // angle.
    if ((read_u16(rdram, a + actor::motion_flags) & turn_follows) == 0) {
        write_u32(rdram, record + turn_vertical, 0);
        write_u32(rdram, record + turn_horizontal, 0);
        write_u32(rdram, record + turn_word, 0);
        set_reg(ctx, v0, 0);
        return;
    }
    const u32 l = actor::linked(read_s8(rdram, a + actor::linked_index));
    const u32 own = a + actor::joint_point(turn_joint);
    const u32 other = l + actor::joint_point(turn_joint);
    const Frame frame(ctx, 2 * geo::offset_record_size);
    const u32 offset = frame.address();
    const u32 q = frame.address(geo::offset_record_size);

    call(rdram, ctx, func_8013A1A8, {own, other, offset});
    // The distance comes back in float register 0 and is taken before later calls can replace it;
    // the vertical part needs it.
    const float d = reg_f32(ctx, 0);
    const s32 angle = read_s32(rdram, offset + geo::offset_angle);

    // Horizontal: toward the partner's direction, 8.0 at most a frame.
    const s32 diff = static_cast<s32>(
        call(rdram, ctx, func_80139F9C, {static_cast<u32>(angle), read_u32(rdram, a + actor::facing)}));
    // t is the full turn wanted, not what is left of it; step is t cut to the allowed size.
    const float t = static_cast<float>(read_f64(rdram, horizontal_scale) * static_cast<double>(diff));
    float step = t;
    if (static_cast<double>(t) > read_f64(rdram, horizontal_step_above)) {
        step = horizontal_step;
    }
    if (read_f64(rdram, horizontal_step_below) > static_cast<double>(t)) {
        step = -horizontal_step;
    }
    float h = read_f32(rdram, record + turn_horizontal) + step;
    // Stops the sum from passing the target. With steps of 8.0 and t at 20, h goes 8, 16, 20. When
    // t shrinks to 5, h drops to 5 in one frame, but when t changes to -20 it goes back through 12
    // and 4.
    if (magnitude(rdram, ctx, h) > magnitude(rdram, ctx, t)) {
        h = t;
    }
    h = clamped(rdram, h, horizontal_limit_above, horizontal_limit_below, horizontal_limit);
    // With one of these level bits set the horizontal turn is dropped at once, except in the one
    // kept animation. The vertical turn still runs.
    if ((read_u16(rdram, a + actor::state_flags) & turn_level_bits) != 0 &&
        read_s16(rdram, a + actor::animation_id) != turn_kept_animation) {
        h = 0.0f;
    }
    write_f32(rdram, record + turn_horizontal, h);

    // Vertical: toward the partner joint's elevation over the distance.
    write_f32(rdram, q, 0.0f);
    // Puts the other joint's height at floor distance d along z, so that the angle found is an
    // elevation. q serves as both input point and result, and its point is not used after the
    // call.
    write_u32(rdram, q + point_y, read_u32(rdram, other + point_y));
    write_f32(rdram, q + point_z, d + read_f32(rdram, own + point_z));
    call(rdram, ctx, func_8013A38C, {own, q, q});
    const s32 elevation = read_s32(rdram, q + geo::offset_angle);
    const float v = read_f32(rdram, record + turn_vertical);
    // Unlike the horizontal step, u is the gap still left to the target, so the cut limits
    // movement both ways and a gap within the step is closed exactly.
    float u =
        static_cast<float>(read_f64(rdram, vertical_scale) * static_cast<double>(elevation) - static_cast<double>(v));
    if (static_cast<double>(u) > read_f64(rdram, vertical_step_above)) {
        u = vertical_step;
    }
    if (read_f64(rdram, vertical_step_below) > static_cast<double>(u)) {
        u = -vertical_step;
    }
    write_f32(rdram, record + turn_vertical,
              clamped(rdram, v + u, vertical_limit_above, vertical_limit_below, vertical_limit));
    set_reg(ctx, v0, 1);
}
