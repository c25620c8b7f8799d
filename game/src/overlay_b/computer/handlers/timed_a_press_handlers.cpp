// Control handlers that press A at chosen moments: one that, as handler 10,
// 11 or 12, waits for the two actors to face each other and come close and
// then holds A a few frames; one that first asks whether the target's pose
// suits handler 13, then presses A (or A and B) standing and R at a low
// count.
#include "game/functions.hpp"
#include "game/overlay_b/computer/handlers/actor_input_record.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/control_context.hpp"
#include "game/overlay_b/computer/handlers/control_handlers.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "game/sdk/pad_buttons.hpp"

#include "../../control_handler_steps.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::control_handler;
namespace cc = game::control_context;
namespace data = game::control_handlers;
namespace setup = game::overlay_b_setup_words;
using game::pad_a;
using game::pad_r;

namespace {

constexpr u16 buttons_a_b = 0xC000;

constexpr s16 facing_situation = 5;
constexpr s16 a_pressing = 83;
constexpr s32 opposite_gap = 1793;
constexpr s16 long_press = 15;
constexpr s16 short_press = 3;
constexpr s8 stick_up = 80;
constexpr s16 weak_target_value = 10;
constexpr s8 last_counts = 2;

// meter_flags
constexpr u8 weakened = 0x04;
// state_flags
constexpr u16 timed_bit = 0x0020;
constexpr u16 posed = 0x0200;
constexpr u16 second_pose = 0x0400;
// motion_flags
constexpr u16 reversed = 0x0001;
// play options
constexpr u32 counts_off = 0x0100;
// The animation base that marks a move of the special kind.
constexpr s16 special_base = 2507;

GUEST_INLINE bool count_state(s16 state) {
    return state == 73 || state == 75;
}

// Wait for the perceived distance to fall below a limit, then press.
void wait_near(u8* rdram, const Scene& s, u32 limit, s16 frames) {
    if (seen_within(rdram, s, limit)) {
        set_half(rdram, s.c + rec::countdown, frames);
        set_step(rdram, s, 3);
    } else if (target_class(rdram, s) != facing_situation) {
        switch_to(rdram, 0);
    }
}

} // namespace

// As handler 10, 11 or 12: once the actors nearly face each other and are
// close, A for up to 2 or 14 frames (or, handler 12 weakened, the stick up).
void func_8010D118(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    switch (step_of(rdram, s)) {
    case 0: {
        if (target_class(rdram, s) != facing_situation) {
            switch_to(rdram, 0);
            break;
        }
        const s32 gap =
            angle_gap(rdram, ctx, read_u32(rdram, s.a + actor::facing), read_u32(rdram, s.t + actor::facing));
        if (gap >= opposite_gap) {
            switch (handler_of(rdram, s)) {
            case 10:
            case 12: set_step(rdram, s, 2); break;
            case 11: set_step(rdram, s, 1); break;
            default: break;
            }
        }
        break;
    }
    case 1: wait_near(rdram, s, data::long_press_near, long_press); break;
    case 2: wait_near(rdram, s, data::short_press_near, short_press); break;
    case 3:
        if (count_down(rdram, s) > 0) {
            if (handler_of(rdram, s) == 12 && any(read_u8(rdram, s.a + actor::meter_flags), weakened)) {
                write_u8(rdram, s.c + rec::stick_y, static_cast<u8>(stick_up));
            } else {
                hold(rdram, s, game::pad_a);
            }
        }
        if (state_of(rdram, s.a) == a_pressing) {
            advance(rdram, s);
        }
        break;
    case 4:
        if (state_of(rdram, s.a) != a_pressing) {
            switch_to(rdram, 0);
        } else if (count_down(rdram, s) > 0) {
            hold(rdram, s, game::pad_a);
        }
        break;
    default: break;
    }
}

// Handler 13 when the target's pose suits it; else A (A and B against a weak
// target while weakened) standing, and R in the count states near the end.
void func_8010D8C8(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    switch (step_of(rdram, s)) {
    case 0:
        if (call(rdram, ctx, func_8010DAB8) == 1) {
            switch_to(rdram, 13);
        } else {
            advance(rdram, s);
        }
        break;
    case 1: {
        const s16 state = state_of(rdram, s.a);
        if (count_state(state)) {
            advance(rdram, s);
        } else if (state == 1) {
            const bool both = half(rdram, s.c + rec::target_meter_estimate) < weak_target_value &&
                              any(read_u8(rdram, s.a + actor::meter_flags), weakened);
            hold(rdram, s, both ? buttons_a_b : game::pad_a);
        } else {
            switch_to(rdram, 0);
        }
        break;
    }
    case 2:
        if (!count_state(state_of(rdram, s.a))) {
            switch_to(rdram, 0);
        } else if (any(read_u16(rdram, s.a + actor::state_flags), timed_bit) &&
                   !any(read_u32(rdram, setup::rule_flags), counts_off) && read_s8(rdram, setup::match_style) != 0 &&
                   read_s8(rdram, game::match_rules::count_remaining) <= last_counts) {
            press(rdram, s, game::pad_r);
        }
        break;
    default: break;
    }
}

// v0 = 1 when the target's pose and facing pick a move the actor can answer
// with handler 13, else 0.
void func_8010DAB8(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    const u16 pose = read_u16(rdram, s.t + actor::state_flags);
    if (!any(pose, posed)) {
        set_reg(ctx, v0, 0);
        return;
    }
    const s32 d = angle_gap(rdram, ctx, read_u32(rdram, s.c + rec::target_angle), read_u32(rdram, s.t + actor::facing));
    u32 k = any(pose, second_pose) ? 4 : 0;
    if (any(read_u16(rdram, s.t + actor::motion_flags), reversed)) {
        k += d > 1023 ? 1 : 3;
    } else {
        k += d >= 1024 ? 2 : 0;
    }
    const auto move = static_cast<u32>(static_cast<s32>(read_s16(rdram, data::facing_test_moves + 2 * k)));
    const u32 i = index_arg(rdram, s.a);
    if (any(read_u8(rdram, cc::move_flag_byte(i, move)), cc::seventh_list_move)) {
        set_reg(ctx, v0, 1);
        return;
    }
    const auto kind = static_cast<u32>(static_cast<s32>(read_s16(rdram, cc::action_kind(i, move))));
    set_reg(ctx, v0, read_s16(rdram, cc::animation_bases + 2 * kind) == special_base ? 1 : 0);
}
