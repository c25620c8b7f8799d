// The directional walking step: the step lengths an actor's walking level
// gives, and the per-frame step under direction input with its pushes, the
// approach latch and the walking and standing animations.
#include "game/functions.hpp"
#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/helpers/plane_geometry.hpp"
#include "game/overlay_b/profile_record.hpp"
#include "game/overlay_b/moves/walking_step.hpp"
#include "game/guest_calls.hpp"

#include "../overlay_terms.hpp"
#include "../point_layout.hpp"

#include "zarn/guest.hpp"

#include <cstdio>

using namespace guest;
using game::overlay_terms::widened;
using namespace game::point_layout;
using namespace game::walking_step;
namespace actor = game::actor_record;
namespace frame = game::actor_frame_context;
namespace geo = game::plane_geometry;
namespace profile = game::profile_record;
using game::guest_calls::bits;

namespace {

// Turns direction input into one frame of movement for a frame context's current actor, judged
// against its linked actor. The step function gets its lengths from func_8013DB00, which reads a
// table row picked by the walking level, then builds a vector and hands it on for movement,
// contact, animation and walls. It has four paths: no direction, quarter mode, unlatched walking
// and latched walking. The latch bit in motion_flags carries over between frames: unlatched
// walking sets it, and the latched path or a frame without direction clears it. Each path ends
// with the wall constraint, whose result is the return value.
constexpr u16 low_level = 0x0008; // state_flags
constexpr u16 quarter_mode = 0x0010;
constexpr u16 vertical_state = 0x0080;
constexpr u8 holds_object = 0x01; // stance_flags

constexpr u16 up = 0x0800;
constexpr u16 right = 0x0100;
constexpr u16 down = 0x0400;
constexpr u16 left = 0x0200;
constexpr u16 direction_bits = 0x0F00;

constexpr float contact_divisor = 4.0f;

GUEST_INLINE s32 turn_size(u8* rdram, guest_context* ctx, u32 from, u32 to) {
    return static_cast<s32>(call(rdram, ctx, func_80139E50, {call(rdram, ctx, func_80139F9C, {from, to})}));
}

GUEST_INLINE void set_animation(u8* rdram, guest_context* ctx, u32 a, s32 id, u32 mode) {
    call(rdram, ctx, func_8013B744, {a, widened(id), mode});
}
GUEST_INLINE s32 stance(u8* rdram, guest_context* ctx, u32 context, u32 code, s32 angle) {
    return static_cast<s32>(call(rdram, ctx, func_8013C3C0, {context, code, widened(angle)}));
}

GUEST_INLINE void put_vector(u8* rdram, u32 v, float x, float z) {
    write_f32(rdram, v + point_x, x);
    write_f32(rdram, v + point_y, 0.0f);
    write_f32(rdram, v + point_z, z);
}
// The factor is the guest address of a double, not the value itself. The product is formed in
// double and then rounded to float, so multiplying in float could change the last bits of a step.
GUEST_INLINE void scale(u8* rdram, u32 v, u32 factor) {
    const double f = read_f64(rdram, factor);
    write_f32(rdram, v + point_x, static_cast<float>(static_cast<double>(read_f32(rdram, v + point_x)) * f));
    write_f32(rdram, v + point_z, static_cast<float>(static_cast<double>(read_f32(rdram, v + point_z)) * f));
}

// The walking level: the speed class less the leading thresholds the
// attribute falls short of, held at 0.
s32 walking_level(u8* rdram, guest_context* ctx, u32 a) {
    const s32 c = read_s8(rdram, read_u32(rdram, a + actor::profile_record) + profile::speed_class);
    u32 list = 0;
    switch (c) {
    case 1: list = level_thresholds_1; break;
    case 2: list = level_thresholds_2; break;
    case 3: list = level_thresholds_3; break;
    default: std::fprintf(stderr, "[vosk] func_8013DB00: speed class %d has no walking levels; level 0\n", c); return 0;
    }
    // Starts at the class itself and drops one level for each threshold missed: class 3 with the
    // first two entries missed and the third met gives level 1. Class c can read c + 1 entries, so
    // its list must be at least that long.
    s32 n = c;
    for (u32 k = 0;; k++) {
        const auto v = static_cast<s16>(call(rdram, ctx, func_8012A650, {a, walk_attribute}));
        if (read_s16(rdram, list + 2 * k) <= v) {
            return n;
        }
        if (n == 0) {
            std::fprintf(stderr, "[vosk] func_8013DB00: walking level below 0 for speed class %d; level 0\n", c);
            return 0;
        }
        n -= 1;
    }
}

// The end of every step: the wall constraint, whose mask the step returns.
GUEST_INLINE void keep_inside(u8* rdram, guest_context* ctx, u32 a) {
    // A guest call made after this could overwrite v0, so callers do nothing more once it has run.
    set_reg(ctx, v0, call(rdram, ctx, func_80139250, {a, bits(1.0f), 0, 2}));
}

} // namespace

// f0 = actor a0's step length in mode a2; the toward and away lengths
// through vector a1 when it is not 0.
void func_8013DB00(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u32 vector = reg_u32(ctx, a1);
    const u16 mode = reg_u16(ctx, a2);
    const s32 n = walking_level(rdram, ctx, a);
    // Each level has one row of two floats: the first is used for stepping toward the linked
    // actor, the second for stepping away.
    const u32 pair = walk_speed_pairs + static_cast<u32>(static_cast<s32>(walk_speed_pair_size) * n);
    float x = read_f32(rdram, pair);
    float z = read_f32(rdram, pair + 4);
    if (mode == 2) {
        x = x * 2.0f;
        z = z * 2.0f;
    } else if (mode == 3 || mode == 4) {
        // Modes 3 and 4 replace the first length alone; the second stays as the table gives it.
        x = 1.5f;
    }
    // Stored before the overrides below, so quarter mode and mode 5 change the length in f0 but
    // not the pair in the vector. The step function uses f0 in quarter mode and the pair
    // otherwise.
    if (vector != 0) {
        write_f32(rdram, vector + point_x, x);
        write_f32(rdram, vector + point_z, z);
    }
    if ((read_u16(rdram, a + actor::state_flags) & quarter_mode) != 0) {
        if (mode == 0) {
            x = 3.0f;
        } else if (mode == 2) {
            x = 12.0f;
        }
    }
    if (mode == 5) {
        x = 8.0f;
    }
    set_f32(ctx, 0, x);
}

// One step of frame context a0's current actor under input a1 with step
// option a2 (0 normal, 1 slow and silent, other silent); v0 = the wall mask.
void func_8013DD54(u8* rdram, guest_context* ctx) {
    const u32 context = reg_u32(ctx, a0);
    const u32 input = reg_u32(ctx, a1);
    const u16 option = reg_u16(ctx, a2);
    const u32 a = read_u32(rdram, context + frame::current_actor);
    const u32 l = read_u32(rdram, context + frame::linked_actor);
    // Other input bits do not count as a direction, so a frame with just those set still takes the
    // standing path.
    const u16 d = static_cast<u16>(input & direction_bits);
    const u16 a_state = read_u16(rdram, a + actor::state_flags);
    // Reads motion_flags afresh on each use, so changes that calls in between make to its other
    // bits are kept.
    const auto latch = [&](bool on) {
        const u16 m = read_u16(rdram, a + actor::motion_flags);
        write_u16(rdram, a + actor::motion_flags, static_cast<u16>(on ? (m | approach_latch) : (m & ~approach_latch)));
    };

    if (d == 0) {
        latch(false);
        call(rdram, ctx, func_8014904C, {a, 0, 0, 0, 0});
        // The contact call is left out for one pairing: this actor has low_level set while the
        // linked actor has vertical_state set.
        if (!((a_state & low_level) != 0 && (read_u16(rdram, l + actor::state_flags) & vertical_state) != 0)) {
            call(rdram, ctx, func_801389B8, {a, bits(contact_divisor)});
        }
        if (option == 0) {
            if ((a_state & quarter_mode) != 0) {
                set_animation(rdram, ctx, a, quarter_standing, 2);
            } else if ((call(rdram, ctx, func_8013C308, {a}) & 0xFF) == 0) {
                set_animation(rdram, ctx, a, stance(rdram, ctx, context, 1, 0), 3);
            }
        }
        keep_inside(rdram, ctx, a);
        return;
    }

    // One guest stack block holds three areas back to back: the length pair, the step vector and
    // the record that func_8013A1A8 fills.
    const Frame f(ctx, 2 * point_size + geo::offset_record_size);
    const u32 lengths = f.address();
    const u32 v = f.address(point_size);
    const u32 record = f.address(2 * point_size);
    call(rdram, ctx, func_8013DB00, {a, lengths, 0});
    const float s = reg_f32(ctx, 0);
    const float tx = read_f32(rdram, lengths + point_x);
    const float tz = read_f32(rdram, lengths + point_z);
    float vx = 0.0f;
    float vz = 0.0f;

    // Quarter mode ignores where the linked actor stands and applies no diagonal factor. With s at
    // 3.0, up and right together give 3 on both axes, about 4.24 in length. Down is tested after
    // up and left after right, so the later one wins when opposites are held.
    if ((a_state & quarter_mode) != 0) {
        if ((input & up) != 0) {
            vz = s;
        }
        if ((input & right) != 0) {
            vx = s;
        }
        if ((input & down) != 0) {
            vz = -s;
        }
        if ((input & left) != 0) {
            vx = -s;
        }
        put_vector(rdram, v, vx, vz);
        call(rdram, ctx, func_8013D9B0, {a, v});
        const bool turning = call(rdram, ctx, func_8013DCCC, {a, input}) != 0;
        set_animation(rdram, ctx, a, turning ? quarter_stepping : quarter_standing, 0);
        call(rdram, ctx, func_801389B8, {a, bits(contact_divisor)});
        keep_inside(rdram, ctx, a);
        return;
    }

    const float ax = read_f32(rdram, a + actor::base_x);
    const float az = read_f32(rdram, a + actor::base_z);
    const float lx = read_f32(rdram, l + actor::base_x);
    const float lz = read_f32(rdram, l + actor::base_z);
    // On each axis, moving away from the linked actor uses tz and moving toward it uses tx. With
    // az = 100 and lz = 40, up gives +tz and down gives -tx; equal coordinates count as away in
    // both directions.
    if ((input & up) != 0) {
        vz = lz <= az ? tz : tx;
    }
    if ((input & right) != 0) {
        vx = lx <= ax ? tz : tx;
    }
    if ((input & down) != 0) {
        vz = -(az <= lz ? tz : tx);
    }
    if ((input & left) != 0) {
        vx = -(ax <= lx ? tz : tx);
    }
    put_vector(rdram, v, vx, vz);
    const s32 n = static_cast<s32>(call(rdram, ctx, func_8013F240, {input}));
    // An even index is a diagonal, where both axes carry a full length. The slow factor multiplies
    // on top of the diagonal one, so a slow diagonal step takes both.
    if ((n & 1) == 0) {
        scale(rdram, v, diagonal_factor);
    }
    if (option == 1) {
        scale(rdram, v, slow_factor);
    }
    const u32 input_angle = read_u32(rdram, eight_way_angles + static_cast<u32>(4 * n));
    // Taken before the step and contact calls, so the latch tests compare against the facing the
    // frame began with.
    const u32 facing = read_u32(rdram, a + actor::facing);

    if ((read_u16(rdram, a + actor::motion_flags) & approach_latch) == 0) {
        // func_8013A000 takes its floats in f12 and f14, so both are loaded right before the call.
        set_f32(ctx, 12, read_f32(rdram, v + point_x));
        set_f32(ctx, 14, read_f32(rdram, v + point_z));
        const s32 heading = static_cast<s32>(call(rdram, ctx, func_8013A000));
        call(rdram, ctx, func_8013D9B0, {a, v});
        // A nonzero option leaves before the contact call, so an unlatched actor cannot become
        // latched on such a frame.
        if (option != 0) {
            keep_inside(rdram, ctx, a);
            return;
        }
        const s32 r = static_cast<s8>(call(rdram, ctx, func_801389B8, {a, bits(contact_divisor)}));
        // The latch needs the contact result to name the linked actor, that actor to be in
        // latch_partner_state and this one to hold no object. The facing must then lie within
        // separate limits of the line to the linked actor and of the input angle. That line is
        // measured after the step, from where the actors ended up.
        if (r == read_s8(rdram, a + actor::linked_index) &&
            read_s16(rdram, l + actor::state_id) == latch_partner_state &&
            (read_u8(rdram, a + actor::stance_flags) & holds_object) == 0) {
            call(rdram, ctx, func_8013A1A8, {a + actor::base_position, l + actor::base_position, record});
            const u32 toward = read_u32(rdram, record + geo::offset_angle);
            if (turn_size(rdram, ctx, facing, toward) < latch_heading &&
                turn_size(rdram, ctx, facing, input_angle) < latch_direction) {
                latch(true);
            }
        }
        // Reads the flag again, so a latch set just above shows its animation in this same frame.
        if ((read_u16(rdram, a + actor::motion_flags) & approach_latch) != 0) {
            set_animation(rdram, ctx, a, approach_latched, 3);
        } else {
            set_animation(rdram, ctx, a, stance(rdram, ctx, context, 0, heading), 3);
        }
        keep_inside(rdram, ctx, a);
        return;
    }

    // Both conditions are tested again on each latched frame. While they hold, the same scaled
    // vector moves both actors and no new animation is requested. The wall constraint is applied
    // to the stepping actor alone.
    if (turn_size(rdram, ctx, facing, input_angle) < latch_direction &&
        read_s16(rdram, l + actor::state_id) == latch_partner_state) {
        scale(rdram, v, shared_push_factor);
        call(rdram, ctx, func_8013D9B0, {a, v});
        call(rdram, ctx, func_8013D9B0, {l, v});
        keep_inside(rdram, ctx, a);
        return;
    }
    // Losing either condition ends the latch at once, and the actor takes the vector without the
    // shared factor and without a contact call.
    latch(false);
    call(rdram, ctx, func_8013D9B0, {a, v});
    set_animation(rdram, ctx, a, stance(rdram, ctx, context, 0, 0), 1);
    keep_inside(rdram, ctx, a);
}
