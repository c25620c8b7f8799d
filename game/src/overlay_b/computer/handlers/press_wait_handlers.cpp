// Control handlers that press once and watch the computer player's own
// state: L and a wait in state 63 or, after steering close, in state 155,
// each returning to the handler that started it; L or C up every frame at
// the wall; C up with D-pad down; R below a height gap; B.
#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/handlers/push_sequence_handlers.hpp"
#include "game/sdk/pad_buttons.hpp"

#include "../../axis_push_steps.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::axis_push;
namespace push = game::push_sequence_handlers;

namespace {

constexpr s16 at_wall = 84;
constexpr u8 ready_bit = 0x80; // status_bits_b_low

// Every call at the wall with the ready bit: press and hold `button`; else handler 0.
void press_at_wall(u8* rdram, u16 button) {
    const Scene s = scene(rdram);
    if (state_of(rdram, s.a) == at_wall && any(read_u8(rdram, s.a + actor::status_bits_b_low), ready_bit)) {
        press(rdram, s, button);
        hold(rdram, s, button);
    } else {
        switch_to(rdram, 0);
    }
}

} // namespace

// L, then a wait in state 63 and the return to the handler that started it.
void func_80118020(u8* rdram, guest_context*) {
    const Scene s = scene(rdram);
    const s16 state = state_of(rdram, s.a);
    switch (step_of(rdram, s)) {
    case 0:
        hold(rdram, s, game::pad_l);
        set_step(rdram, s, 1);
        break;
    case 1:
        if (state == 63) {
            set_step(rdram, s, 2);
        } else {
            give_up(rdram, s);
        }
        break;
    case 2:
        if (state != 63) {
            return_to_parameter(rdram, s);
        }
        break;
    default: break;
    }
}

// Steers toward the target until close, L, then a wait in state 155 and the
// return to the handler that started it.
void func_8011884C(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    const s16 state = state_of(rdram, s.a);
    switch (step_of(rdram, s)) {
    case 0:
        if (below(rdram, floor_distance(rdram, s), push::steer_near)) {
            set_step(rdram, s, 1);
        }
        if (half(rdram, s.c + rec::switch_target_state) != state_of(rdram, s.t)) {
            switch_to(rdram, 0);
        }
        hold(rdram, s, eighth_button(rdram, eighth_to_target(rdram, ctx)));
        break;
    case 1:
        hold(rdram, s, game::pad_l);
        set_step(rdram, s, 2);
        break;
    case 2:
        if (state == 155) {
            set_step(rdram, s, 3);
        } else {
            give_up(rdram, s);
        }
        break;
    case 3:
        if (state != 155) {
            return_to_parameter(rdram, s);
        }
        break;
    default: break;
    }
}

// L every frame at the wall while the ready bit stands.
void func_8011A6C8(u8* rdram, guest_context*) {
    press_at_wall(rdram, game::pad_l);
}

// C up every frame at the wall while the ready bit stands.
void func_8011A73C(u8* rdram, guest_context*) {
    press_at_wall(rdram, game::pad_c_up);
}

// C up with D-pad down while standing; waits in state 122.
void func_8011B6B8(u8* rdram, guest_context*) {
    const Scene s = scene(rdram);
    switch (state_of(rdram, s.a)) {
    case 1:
        press(rdram, s, game::pad_c_up);
        hold(rdram, s, game::pad_down);
        break;
    case 122: break;
    default: switch_to(rdram, 0); break;
    }
}

// R once the height gap to the target is small, then a wait in state 79.
void func_8011B72C(u8* rdram, guest_context*) {
    const Scene s = scene(rdram);
    switch (step_of(rdram, s)) {
    case 0:
        if (below(rdram, read_f32(rdram, s.c + rec::height_gap), push::r_press_gap)) {
            hold(rdram, s, game::pad_r);
            set_step(rdram, s, 1);
        }
        break;
    case 1:
        if (state_of(rdram, s.a) != 79) {
            switch_to(rdram, 0);
        }
        break;
    default: break;
    }
}

// B, then a wait in state 178.
void func_8011B7D0(u8* rdram, guest_context*) {
    const Scene s = scene(rdram);
    switch (step_of(rdram, s)) {
    case 0:
        hold(rdram, s, game::pad_b);
        set_step(rdram, s, 1);
        break;
    case 1:
        if (state_of(rdram, s.a) != 178) {
            switch_to(rdram, 0);
        }
        break;
    default: break;
    }
}
