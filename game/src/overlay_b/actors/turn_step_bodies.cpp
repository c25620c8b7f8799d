// The opening turn bodies that play an opening, turn toward the partner over
// the next animation and hand over, the sideways step body and the placement
// at the edge of a quarter.
#include "game/functions.hpp"
#include "game/guest_calls.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/helpers/direction_codes.hpp"
#include "game/overlay_b/values/gauge_meter.hpp"
#include "game/overlay_b/actors/standing_checks.hpp"

#include "../standing_check_steps.hpp"

#include "zarn/guest.hpp"
#include "zarn/traps.hpp"

using namespace guest;
using namespace game::standing_check_steps;
namespace actor = game::actor_record;
namespace codes = game::direction_codes;
namespace checks = game::standing_checks;
using game::guest_calls::bits;

namespace {

constexpr u32 wall_axes = 0;
constexpr u32 wall_boxes = 0xFFFFE;
constexpr u16 mirrored = 0x0001;    // motion_flags
constexpr u16 wide_stance = 0x0400; // state_flags
constexpr s32 turn_animation = 5985;
constexpr s32 rise_animation = 6002;
constexpr s32 step_animation = 5968;

GUEST_INLINE void keep_in_walls(const CheckFrame& f) {
    call(f.rdram, f.ctx, func_80139250, {f.c, bits(2.0f), wall_axes, wall_boxes});
}
GUEST_INLINE void keep_apart(const CheckFrame& f, float divisor) {
    call(f.rdram, f.ctx, func_801389B8, {f.c, bits(divisor)});
}
GUEST_INLINE void play(const CheckFrame& f, s32 id, u32 mode) {
    call(f.rdram, f.ctx, func_8013B744, {f.c, static_cast<u32>(id), mode});
}
GUEST_INLINE s16 frames_left(const CheckFrame& f) {
    return read_s16(f.rdram, f.c + actor::animation_frames_left);
}
GUEST_INLINE s32 sum(const CheckFrame& f, s32 x, s32 y) {
    return static_cast<s32>(call(f.rdram, f.ctx, func_80139EB0, {static_cast<u32>(x), static_cast<u32>(y)}));
}
GUEST_INLINE void set_facing(const CheckFrame& f, s32 v) {
    write_u32(f.rdram, f.c + actor::facing, static_cast<u32>(v));
}
GUEST_INLINE bool option_gate(const CheckFrame& f) {
    return call(f.rdram, f.ctx, func_801431F0, {f.c}) != 0;
}
GUEST_INLINE bool match_event(const CheckFrame& f) {
    return call(f.rdram, f.ctx, func_800F7BD8) != 0;
}

// The turn toward the partner over the turn animation's frames.
void start_turn(const CheckFrame& f, u32 division) {
    play(f, turn_animation, 1);
    const s32 d = f.difference(f.linked_angle(), f.facing(f.c));
    const s32 n = read_u8(f.rdram, f.c + actor::base_frames);
    // The count is tested before it divides; a zero goes to do_break with the constant the caller
    // passed, which tells the two openings' divisions apart.
    if (n == 0) {
        do_break(division);
    }
    // Integer quotient, so the remainder is dropped: a difference of 1000 over 30 frames gives 33
    // a frame, 990 in all. Step 4 is the turning step in both openings that call this, so its
    // number must match in each.
    write_u32(f.rdram, f.c + actor::turn_step, static_cast<u32>(quot_s32(d, n)));
    f.go(4);
}
GUEST_INLINE void turn(const CheckFrame& f) {
    set_facing(f, sum(f, f.facing(f.c), read_s32(f.rdram, f.c + actor::turn_step)));
}

} // namespace

// Puts actor a0 on the edge line of its quarter, facing the quarter's way.
void func_8014A9EC(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    write_u16(rdram, a + actor::frame_flags, static_cast<u16>(read_u16(rdram, a + actor::frame_flags) & ~0x0001));
    const s32 q = static_cast<s32>(call(rdram, ctx, func_800F60EC, {a + actor::base_position}));
    write_u16(rdram, a + actor::direction_quarter, static_cast<u16>(q));
    // The table holds one word per quarter, hence the factor 4: quarter 3 reads 12 bytes in.
    write_u32(rdram, a + actor::facing, read_u32(rdram, codes::quarter_angles_b + static_cast<u32>(4 * q)));
    // Both coordinates start from the base position, then the switch replaces one of them. Quarter
    // 3 ends with x at minus the edge line and z still at the base value, so the actor keeps its
    // place along the edge.
    write_f32(rdram, a + actor::position_x, read_f32(rdram, a + actor::base_x));
    write_f32(rdram, a + actor::position_z, read_f32(rdram, a + actor::base_z));
    switch (q) {
    case 0: write_f32(rdram, a + actor::position_z, checks::edge_line); break;
    case 1: write_f32(rdram, a + actor::position_x, checks::edge_line); break;
    case 2: write_f32(rdram, a + actor::position_z, -checks::edge_line); break;
    case 3: write_f32(rdram, a + actor::position_x, -checks::edge_line); break;
    default: break;
    }
}

// Opening and turn toward the partner; at the turn the hold pair or a stick
// push may take over.
void func_8014AAE8(u8* rdram, guest_context* ctx) {
    // The argument is the frame context, not an actor; check_frame finds the actor as f.c. Spacing
    // and walls are then applied on every call, whatever the step.
    const CheckFrame f = check_frame(rdram, ctx, reg_u32(ctx, a0));
    keep_apart(f, 4.0f);
    keep_in_walls(f);
    switch (f.step()) {
    case 0:
        play(f, static_cast<s16>(call(rdram, ctx, func_8014B15C, {f.c})), 6);
        f.go(1);
        return;
    case 1:
        // The wait ends on a count of exactly 1, so the rise animation replaces the opening before
        // its count reaches 0. The step goes straight to 3; step 2 is a way in that skips the
        // opening.
        if (frames_left(f) == 1) {
            call(rdram, ctx, func_8013BF8C, {f.c});
            play(f, rise_animation, 1);
            f.go(3);
        }
        return;
    case 2: f.go(3); [[fallthrough]];
    case 3:
        // A match event skips both takeovers and starts the turn at once. Since start_turn moves
        // on to step 4, where no buttons are read, this is the one point where the hold pair or
        // the stick can take over.
        if (!match_event(f)) {
            u16 b = f.held();
            if (hold_pair_allowed(f, b)) {
                start_hold_pair(f, b);
                f.set(f.c, actor::motion_flags, 0x0008);
                return;
            }
            if (f.stick()) {
                // The step is set after entering the state, so the 2 belongs to state 27 and not
                // to this body.
                enter(f.rdram, f.ctx, f.c, 27);
                f.go(2);
                return;
            }
        }
        start_turn(f, checks::turn_division_a);
        return;
    case 4:
        turn(f);
        call(rdram, ctx, func_8013B5B0, {f.context, 0});
        return;
    default: return;
    }
}

// Opening held up to 60 frames while button 0x0010 stays down, turning
// toward the partner; a stick push, button 0x0020 or the hold buttons end it.
void func_8014ADD0(u8* rdram, guest_context* ctx) {
    const CheckFrame f = check_frame(rdram, ctx, reg_u32(ctx, a0));
    keep_in_walls(f);
    switch (f.step()) {
    case 0:
        play(f, static_cast<s16>(call(rdram, ctx, func_8014B15C, {f.c})), 6);
        // The count is loaded here but runs down in step 2, so the time spent in the opening
        // animation does not use it up.
        write_u16(rdram, f.c + actor::move_frames, 60);
        f.go(1);
        [[fallthrough]];
    case 1:
        keep_apart(f, 8.0f);
        f.set(f.c, actor::motion_flags, 0x6000);
        if (frames_left(f) > 0) {
            return;
        }
        call(rdram, ctx, func_8013BF8C, {f.c});
        // With the opening finished, going on to the held phase needs no match event, button
        // 0x0010 still down, and either the option gate or layer c. Every other case goes to
        // func_800F5460 with 3.
        if (match_event(f) || (f.held() & 0x0010) == 0) {
            call(rdram, ctx, func_800F5460, {f.c, 3});
        } else if (option_gate(f) || (f.flags(f.c) & layer_c) != 0) {
            play(f, rise_animation, 1);
            f.go(2);
        } else {
            call(rdram, ctx, func_800F5460, {f.c, 3});
        }
        return;
    case 2: {
        call(rdram, ctx, func_800F6440, {f.c, f.pressed()});
        call(rdram, ctx, func_800F5610, {f.c, static_cast<u32>(f.linked_angle()), 113, 0x200});
        const u16 held = f.held();
        // The order of the tests sets the priority: stick first, then 0x0020, then the count and
        // release of 0x0010, and last the hold and strong buttons.
        if (f.stick()) {
            enter(f.rdram, f.ctx, f.c, 27);
            f.go(2);
            return;
        }
        if ((held & 0x0020) != 0 && !f.has_byte(f.c, actor::actor_flags, 0x01)) {
            play(f, 6003, 1);
            // Step 5 lies past the turn, so this exit waits out animation 6003 without changing
            // the facing there, then hands over like the turning exit.
            f.go(5);
            return;
        }
        // The count is signed so that it can pass zero: from 60, the first call leaves 59, the
        // sixtieth leaves 0 and the next gives -1, which ends the hold.
        const s16 left = static_cast<s16>(read_s16(rdram, f.c + actor::move_frames) - 1);
        write_u16(rdram, f.c + actor::move_frames, static_cast<u16>(left));
        if (left < 0 || (held & 0x0010) == 0) {
            f.go(3);
        } else if (!option_gate(f) && (f.flags(f.c) & layer_a) != 0) {
            f.go(3);
        } else if ((held & hold_bit) != 0) {
            enter(f.rdram, f.ctx, f.c, 83);
            f.go(7);
        } else if ((held & strong_bit) != 0) {
            enter(f.rdram, f.ctx, f.c, 37);
        }
        return;
    }
    case 3: start_turn(f, checks::turn_division_b); return;
    // Turning and waiting share a call: the facing moves by one step, then the frame count decides
    // whether func_8014B0AC takes over.
    case 4: turn(f); [[fallthrough]];
    case 5:
        keep_apart(f, 4.0f);
        if (frames_left(f) <= 0) {
            call(rdram, ctx, func_8014B0AC, {f.context});
        }
        return;
    default: return;
    }
}

// Hands a finished opening over: state 34 or 83 by the buttons held when the
// option gate or layer c lets them count, else state 51.
void func_8014B0AC(u8* rdram, guest_context* ctx) {
    const CheckFrame f = check_frame(rdram, ctx, reg_u32(ctx, a0));
    f.clear(f.c, actor::motion_flags, 0x0080);
    call(rdram, ctx, func_8013BF8C, {f.c});
    const u16 held = f.held();
    // With the gate closed and layer c clear, held buttons are ignored. Otherwise the strong
    // button wins over the hold button when both are down, and states 34 and 83 are entered at
    // step 1.
    if (!option_gate(f) && (f.flags(f.c) & layer_c) == 0) {
        enter(f.rdram, f.ctx, f.c, 51);
    } else if ((held & strong_bit) != 0) {
        enter(f.rdram, f.ctx, f.c, 34);
        f.go(1);
    } else if ((held & hold_bit) != 0) {
        enter(f.rdram, f.ctx, f.c, 83);
        f.go(1);
    } else {
        enter(f.rdram, f.ctx, f.c, 51);
    }
}

// v0 = the opening animation of actor a0: by stance and mirror, by the meter
// flag, and in state 82 shifted by its opening mark and gauge.
void func_8014B15C(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const bool wide = (read_u16(rdram, a + actor::state_flags) & wide_stance) != 0;
    const bool mirror = (read_u16(rdram, a + actor::motion_flags) & mirrored) != 0;
    const s32 base = wide ? (mirror ? 6076 : 6051) : (mirror ? 5988 : 5981);
    s32 id = base;
    // The meter flag comes before the state 82 shift and rules it out. It changes the animation in
    // the normal stance; a wide stance keeps its base.
    if ((read_u8(rdram, a + actor::meter_flags) & 0x04) != 0) {
        if (!wide) {
            id = mirror ? 5998 : 5997;
        }
    } else if (read_s16(rdram, a + actor::state_id) == 82) {
        const u32 i = static_cast<u32>(static_cast<s32>(read_s8(rdram, a + actor::index)));
        const s16 p = read_s16(rdram, game::gauge_meter::gauge_last_change + 2 * i);
        const s16 g = read_s16(rdram, a + actor::gauge);
        s32 offset = 0;
        // The last gauge change decides first, the gauge itself fills in below that. A change of
        // 18 with gauge 200 gives 1, but with gauge 40 it misses the third test and gives 2; a
        // change of 10 with gauge 200 gives 0. Unmirrored in the normal stance, a change of 30
        // plays 5984.
        if (p > 29) {
            offset = wide ? 2 : 3;
        } else if (p >= 22) {
            offset = 2;
        } else if (p >= 15 && g >= 64) {
            offset = 1;
        } else {
            offset = g >= 128 ? 0 : g >= 64 ? 1 : 2;
        }
        id = base + offset;
    }
    set_reg(ctx, v0, static_cast<u32>(id));
}

// A sideways step away from the partner's side, then a short glide.
void func_8014B274(u8* rdram, guest_context* ctx) {
    const CheckFrame f = check_frame(rdram, ctx, reg_u32(ctx, a0));
    const bool mirror = f.has(f.c, actor::motion_flags, mirrored);
    switch (f.step()) {
    case 0: {
        u16 held = f.held();
        // With neither direction bit held, the sign of the angle to the partner picks one, and
        // mirroring swaps the choice. It is written back to the context's buttons, so later
        // readers see it as held.
        if ((held & 0x0300) == 0) {
            const s32 d = f.difference(f.facing(f.c), f.linked_angle());
            const u16 side = mirror ? (d >= 0 ? 0x0100 : 0x0200) : (d < 0 ? 0x0100 : 0x0200);
            held = static_cast<u16>(f.held() | side);
            write_u16(rdram, f.context + game::actor_frame_context::buttons_a, held);
        }
        // Bit 0x0200 gives 5968, or 5969 mirrored; without it the pair is 5970 and 5971. If both
        // bits are down, 0x0200 wins.
        play(f, step_animation + (mirror ? 1 : 0) + ((held & 0x0200) == 0 ? 2 : 0), 6);
        f.go(1);
        return;
    }
    case 1: {
        keep_in_walls(f);
        if (frames_left(f) > 0) {
            return;
        }
        // This must come before the heading is worked out, which is taken from the new facing.
        if (!mirror) {
            set_facing(f, sum(f, f.facing(f.c), 2048));
        }
        call(rdram, ctx, func_8013BF8C, {f.c});
        const s16 id = read_s16(rdram, f.c + actor::animation_id);
        // The step's side is recovered from the animation id, as the buttons may have changed
        // since step 0. The id has to be read before the glide animation replaces it.
        if (id >= 5968 && id <= 5971) {
            const bool left = id <= 5969;
            const s32 heading = sum(f, f.facing(f.c), left ? -1024 : 1024);
            play(f, left ? 5972 : 5973, 1);
            call(rdram, ctx, func_8013A0D8, {static_cast<u32>(heading), bits(4.5f), f.c + actor::velocity});
        } else {
            // Not a step opening: the animation stays and the step glides nowhere.
            write_f32(rdram, f.c + actor::velocity_x, 0.0f);
            write_f32(rdram, f.c + actor::velocity_z, 0.0f);
        }
        f.go(2);
        return;
    }
    case 2:
        // Move first, then the walls, so the limit applies to the new position.
        call(rdram, ctx, func_8013D9B0, {f.c, f.c + actor::velocity});
        keep_in_walls(f);
        if (frames_left(f) <= 0) {
            // Both starting sides leave mirrored, so func_8014B15C, if asked in state 82, starts
            // from a mirrored base.
            f.set(f.c, actor::motion_flags, mirrored);
            enter(f.rdram, f.ctx, f.c, 82);
        }
        return;
    default: return;
    }
}
