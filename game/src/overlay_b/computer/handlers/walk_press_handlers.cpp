// Control handlers that walk the computer player toward a held target with
// the pad and then press L or R, and two short ones that press R or B, wait
// while the press shows in the actor's state and then go back to the handler
// that called them.
#include "game/functions.hpp"
#include "game/overlay_b/computer/handlers/actor_input_record.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/control_context.hpp"
#include "game/overlay_b/computer/handlers/control_handlers.hpp"
#include "game/sdk/pad_buttons.hpp"

#include "../../control_handler_steps.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::control_handler;
namespace cc = game::control_context;
namespace data = game::control_handlers;
using game::pad_b;
using game::pad_l;
using game::pad_r;

namespace {

constexpr s16 held_situation = 8;
constexpr s16 r_pressing = 59;
constexpr s16 r_pressing_last_sub_step = 3;

GUEST_INLINE bool b_pressing(s16 state) {
    return state == 40 || state == 108;
}

// While the target is farther than the offset measure, the pad toward it;
// then on to the press.
void walk(u8* rdram, guest_context* ctx, const Scene& s) {
    if (read_f32(rdram, s.c + rec::target_floor_distance) > read_f32(rdram, s.c + rec::shape_measure)) {
        const u32 d = call(rdram, ctx, func_80139F68, {cc::actor_point, cc::target_point});
        hold(rdram, s, read_u16(rdram, data::eighth_buttons + 2 * d));
        return;
    }
    advance(rdram, s);
}

} // namespace

// Walks to a held target, then L, then handler 0.
void func_8010C190(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    switch (step_of(rdram, s)) {
    case 0:
        set_half(rdram, s.c + rec::handler_parameter, 0);
        if (target_class(rdram, s) == held_situation) {
            walk(rdram, ctx, s);
        } else {
            switch_to(rdram, 0);
        }
        break;
    case 1:
        hold(rdram, s, game::pad_l);
        advance(rdram, s);
        break;
    case 2: switch_to(rdram, 0); break;
    default: break;
    }
}

// Walks to a held target, then R, held while the press runs.
void func_8010D3C8(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    switch (step_of(rdram, s)) {
    case 0:
        if (target_class(rdram, s) == held_situation) {
            walk(rdram, ctx, s);
        } else {
            switch_to(rdram, 0);
        }
        break;
    case 1:
        hold(rdram, s, game::pad_r);
        advance(rdram, s);
        break;
    case 2:
        if (state_of(rdram, s.a) != r_pressing) {
            switch_to(rdram, 0);
        } else if (sub_step(rdram, s.a) <= r_pressing_last_sub_step) {
            hold(rdram, s, game::pad_r);
        }
        break;
    default: break;
    }
}

// R; while the press runs, wait; then back to the calling handler.
void func_8010D4F4(u8* rdram, guest_context*) {
    const Scene s = scene(rdram);
    switch (step_of(rdram, s)) {
    case 0:
        hold(rdram, s, game::pad_r);
        advance(rdram, s);
        break;
    case 1:
        if (state_of(rdram, s.a) == r_pressing) {
            set_step(rdram, s, 2);
        } else {
            give_up(rdram, s);
        }
        break;
    case 2:
        if (state_of(rdram, s.a) != r_pressing) {
            return_to_caller(rdram, s);
        }
        break;
    default: break;
    }
}

// B against a held target; while the press runs, wait; then back to the
// calling handler.
void func_8010D7B0(u8* rdram, guest_context*) {
    const Scene s = scene(rdram);
    switch (step_of(rdram, s)) {
    case 0:
        if (target_class(rdram, s) != held_situation) {
            give_up(rdram, s);
            break;
        }
        hold(rdram, s, game::pad_b);
        advance(rdram, s);
        break;
    case 1:
        if (b_pressing(state_of(rdram, s.a))) {
            set_step(rdram, s, 2);
        } else {
            give_up(rdram, s);
        }
        break;
    case 2:
        if (!b_pressing(state_of(rdram, s.a))) {
            return_to_caller(rdram, s);
        }
        break;
    default: break;
    }
}
