// Control handlers that press A, L or R for the computer player and branch on
// the state the actor reaches: handler 0, which leaves everything to the
// control decisions; A, then a follow-up by the target's situation; A after
// perhaps turning aside to a sub-handler; R held for a drawn count of
// frames; L, then a follow-up by a draw.
#include "game/functions.hpp"
#include "game/overlay_b/computer/handlers/actor_input_record.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/helpers/angles.hpp"
#include "game/overlay_b/computer/handlers/control_handlers.hpp"
#include "game/overlay_b/profile_record.hpp"
#include "game/sdk/pad_buttons.hpp"

#include "../../control_handler_steps.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::control_handler;
namespace data = game::control_handlers;
using game::pad_a;
using game::pad_l;
using game::pad_r;

namespace {

constexpr s16 standing = 1;
constexpr s16 recovering = 51;
constexpr s16 a_pressing = 83;
constexpr s16 l_pressing = 118;

// meter_flags
constexpr u8 weakened = 0x04;
constexpr u8 second_mask = 0x08;
// motion_flags of the target
constexpr u16 reversed = 0x0001;

GUEST_INLINE bool standing_or_recovering(s16 state) {
    return state == standing || state == recovering;
}

// |direction from the actor's point to the target's - the target's facing|.
s32 facing_gap(u8* rdram, guest_context* ctx, const Scene& s) {
    const Frame out(ctx, 16);
    call(rdram, ctx, func_8013A1A8, {s.a + actor::base_position, s.t + actor::base_position, out.address()});
    return angle_gap(rdram, ctx, read_u32(rdram, out.address(0xC)), read_u32(rdram, s.t + actor::facing));
}

GUEST_INLINE u32 move_mask(const u8* rdram, const Scene& s) {
    return read_u32(rdram, read_u32(rdram, s.a + actor::profile_record) + game::profile_record::action_presence_bits);
}

// Step 0 of the turning A press against a target in situation 9.
void turn_from_situation_9(u8* rdram, guest_context* ctx, const Scene& s) {
    const u16 flags = control_flags(rdram, s);
    const u8 condition = read_u8(rdram, s.a + actor::meter_flags);
    if (any(flags, 0x1010) && any(condition, weakened)) {
        if (facing_gap(rdram, ctx, s) >= game::angles::quarter_turn) {
            advance(rdram, s);
            return;
        }
        const u32 p = move_mask(rdram, s);
        if (any(condition, second_mask) ? (p & 0x0C) == 4 : (p & 0x03) == 1) {
            switch_returning(rdram, s, 94);
            return;
        }
    }
    if (any(flags, 0x0080)) {
        if (facing_gap(rdram, ctx, s) >= game::angles::quarter_turn) {
            advance(rdram, s);
        } else {
            switch_to(rdram, 0);
        }
        return;
    }
    advance(rdram, s);
}

// Step 0 of the turning A press against a target in situation 14.
void turn_from_situation_14(u8* rdram, guest_context* ctx, const Scene& s) {
    if (!any(read_u8(rdram, s.a + actor::meter_flags), weakened)) {
        if (!choosing_own_move(rdram, s) && chance(rdram, ctx, 150)) {
            switch_returning(rdram, s, 88);
        } else {
            advance(rdram, s);
        }
        return;
    }
    const u32 wanted = any(read_u16(rdram, s.t + actor::motion_flags), reversed) ? 0x0200u : 0x0400u;
    if ((move_mask(rdram, s) & 0x0600) == wanted) {
        switch_returning(rdram, s, 88);
    } else {
        advance(rdram, s);
    }
}

} // namespace

// Handler 0: the control decisions choose.
void func_8010B434(u8* rdram, guest_context* ctx) {
    call(rdram, ctx, func_800FB240);
}

// A; then, standing close with the skill test passed, a follow-up by the
// target's situation.
void func_8010B450(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    switch (step_of(rdram, s)) {
    case 0:
        hold(rdram, s, game::pad_a);
        advance(rdram, s);
        break;
    case 1: {
        const s16 state = state_of(rdram, s.a);
        if (state == a_pressing) {
            break;
        }
        if (!standing_or_recovering(state) || !seen_within(rdram, s, data::a_press_near) ||
            !skill_test(rdram, ctx, s)) {
            switch_to(rdram, 0);
            break;
        }
        switch (target_class(rdram, s)) {
        case 10: switch_to(rdram, chance(rdram, ctx, 750) ? 14 : 35); break;
        case 6: switch_to(rdram, 38); break;
        default: switch_to(rdram, 0); break;
        }
        break;
    }
    default: break;
    }
}

// A, after perhaps turning aside to handler 94 or 88 with this one to come
// back to; then handler 1 from a standing state.
void func_8010B610(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    switch (step_of(rdram, s)) {
    case 0:
        switch (target_class(rdram, s)) {
        case 9: turn_from_situation_9(rdram, ctx, s); break;
        case 14: turn_from_situation_14(rdram, ctx, s); break;
        default: advance(rdram, s); break;
        }
        break;
    case 1:
        set_half(rdram, s.c + rec::handler_parameter, 0);
        hold(rdram, s, game::pad_a);
        advance(rdram, s);
        break;
    case 2: {
        const s16 state = state_of(rdram, s.a);
        if (standing_or_recovering(state)) {
            switch_to(rdram, 1);
        } else if (state == a_pressing) {
            hold(rdram, s, game::pad_a);
        } else {
            switch_to(rdram, 0);
        }
        break;
    }
    default: break;
    }
}

// R held for 2, 6, 10 or 14 frames by a draw, then handler 0.
void func_8010C0E8(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    switch (step_of(rdram, s)) {
    case 0:
        hold(rdram, s, game::pad_r);
        set_half(rdram, s.c + rec::countdown, draw(rdram, ctx) & 12);
        advance(rdram, s);
        break;
    case 1: {
        hold(rdram, s, game::pad_r);
        const auto left = static_cast<s16>(half(rdram, s.c + rec::countdown) - 1);
        set_half(rdram, s.c + rec::countdown, left);
        if (left < 0) {
            switch_to(rdram, 0);
        }
        break;
    }
    default: break;
    }
}

// L; then, standing close against a target in situation 10 with the skill
// test passed, handler 14, 34 or 35 by a draw.
void func_8010D5EC(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    switch (step_of(rdram, s)) {
    case 0:
        hold(rdram, s, game::pad_l);
        advance(rdram, s);
        break;
    case 1: {
        const s16 state = state_of(rdram, s.a);
        if (state == l_pressing) {
            break;
        }
        if (!standing_or_recovering(state) || !seen_within(rdram, s, data::l_press_near) ||
            !skill_test(rdram, ctx, s) || target_class(rdram, s) != 10) {
            switch_to(rdram, 0);
            break;
        }
        const s16 r = draw(rdram, ctx);
        switch_to(rdram, r < 500 ? 14 : r < 750 ? 34 : 35);
        break;
    }
    default: break;
    }
}
