// State 1's quarter change: a turn of the direction input held for nine
// frames, or a step toward the next quarter with a step button, sends the
// actor into state 2 with its new target quarter.
#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/moves/quarter_change.hpp"
#include "game/guest_calls.hpp"

#include "zarn/guest.hpp"

using namespace guest;
using namespace game::quarter_change;
namespace actor = game::actor_record;
namespace match = game::match_state;
using game::guest_calls::stack_arg;

namespace {

constexpr u16 turn_state = 0x0010; // state_flags
constexpr u16 step_state = 0x0080;
constexpr u16 turned_back = 0x0004; // motion_flags

GUEST_INLINE void set_turned_back(u8* rdram, u32 a, bool on) {
    const u16 m = read_u16(rdram, a + actor::motion_flags);
    write_u16(rdram, a + actor::motion_flags, static_cast<u16>(on ? (m | turned_back) : (m & ~turned_back)));
}

GUEST_INLINE void enter_quarter_state(u8* rdram, guest_context* ctx, u32 a) {
    call(rdram, ctx, func_800F4F50, {a, static_cast<u32>(quarter_state)});
}

// The turn stage; true when it sent the actor into state 2.
bool turned(u8* rdram, guest_context* ctx, u32 a, u16 b_half, u16 direction, u32 hold) {
    const u16 r = static_cast<u16>(call(rdram, ctx, func_8013DCCC, {a, direction}));
    if (r == 0 || (b_half & direction) == 0) {
        write_u16(rdram, hold, 0);
        return false;
    }
    if ((call(rdram, ctx, func_80149364, {a, direction}) & 0xFF) == 0) {
        return false;
    }
    const auto held = static_cast<s16>(read_u16(rdram, hold) + 1);
    write_u16(rdram, hold, static_cast<u16>(held));
    if (held < turn_frames) {
        return false;
    }
    const s16 dq = read_s16(rdram, a + actor::direction_quarter);
    const s16 next = r == 1 ? static_cast<s16>((dq - 1) & 3) : dq;
    for (u32 j = 0; j < actor::count; j++) {
        const u32 x = actor::at(j);
        if (read_s16(rdram, x + actor::pad_index) != actor::no_pad &&
            read_s16(rdram, x + actor::state_id) == quarter_state &&
            read_s16(rdram, x + actor::target_quarter) == next) {
            return false;
        }
    }
    set_turned_back(rdram, a, r == 1);
    write_u16(rdram, a + actor::target_quarter, static_cast<u16>(next));
    enter_quarter_state(rdram, ctx, a);
    return true;
}

} // namespace

// State 1's quarter change for actor a0 (button halves a1 and a2, direction
// bits a3) in mode sp+16: 0 clears the turn count, 1 checks; v0 = 1 when the
// actor entered state 2.
void func_8014904C(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u16 b_half = reg_u16(ctx, a1);
    const u16 a_half = reg_u16(ctx, a2);
    const u16 direction = reg_u16(ctx, a3);
    const auto mode = static_cast<s16>(stack_arg(rdram, ctx, 0x10));
    const u32 hold = match::quarter_hold(static_cast<u32>(static_cast<s32>(read_s8(rdram, a + actor::index))));
    if (mode == mode_clear) {
        write_u16(rdram, hold, 0);
        set_reg(ctx, v0, 0);
        return;
    }
    if (mode != mode_check) {
        set_reg(ctx, v0, 0);
        return;
    }
    const u16 state = read_u16(rdram, a + actor::state_flags);
    if ((state & turn_state) != 0 && turned(rdram, ctx, a, b_half, direction, hold)) {
        set_reg(ctx, v0, 1);
        return;
    }
    if ((state & step_state) == 0 || (a_half & step_buttons) == 0) {
        set_reg(ctx, v0, 0);
        return;
    }
    const s16 dq = read_s16(rdram, a + actor::direction_quarter);
    const u32 up = step_up_masks + static_cast<u32>(static_cast<s32>(step_mask_size) * dq);
    const u32 down = step_down_masks + static_cast<u32>(static_cast<s32>(step_mask_size) * dq);
    s32 t = 0;
    if ((direction & read_u16(rdram, up)) != 0 && (b_half & read_u16(rdram, up + 2)) != 0) {
        t = 1;
    }
    if ((direction & read_u16(rdram, down)) != 0 && (b_half & read_u16(rdram, down + 2)) != 0) {
        t -= 1;
    }
    if (t == 0) {
        set_reg(ctx, v0, 0);
        return;
    }
    set_turned_back(rdram, a, t == 1);
    write_u16(rdram, a + actor::target_quarter, static_cast<u16>((dq + t) & 3));
    if ((call(rdram, ctx, func_80149400, {a}) & 0xFF) != 0) {
        enter_quarter_state(rdram, ctx, a);
        set_reg(ctx, v0, 1);
        return;
    }
    set_reg(ctx, v0, 0);
}
