// Control handlers that mostly wait and watch: C down while the target is in
// state 24; a watch of the target's state with a drawn countdown that then
// decides; a stick push and a wait for state 27 (handlers 41 and 42); and a
// wait while the own situation and the target's state hold.
#include "game/functions.hpp"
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

namespace {

constexpr s16 target_watched = 24;
constexpr s16 waited_state = 27;
constexpr s8 stick_up = 80;
constexpr u16 push_index = 41;
constexpr u16 weak_index = 42;
constexpr u16 no_limit_pad = 0x0202;
constexpr s16 frame_limit = 61;
constexpr s16 wait_calls = 150;
constexpr u8 weakened = 0x02;
constexpr u8 b_only = 0x01;
using game::control_context::trait_27;
// action_entry_flags
constexpr u16 answered = 0x0080;

// Step 1 of the watch while the target keeps its state: handler 8 by the
// own rule or the plain one, else 0.
void watch_kept(u8* rdram, guest_context* ctx, const Scene& s) {
    const bool flags = any(control_flags(rdram, s), 0x1010);
    if (any(read_u8(rdram, s.a + actor::stance_flags), b_only) && read_s8(rdram, cc::trait_26) == 3 &&
        target_class(rdram, s) != 8 && seen_beyond(rdram, s, data::watch_far_own) && chance(rdram, ctx, 200) && flags) {
        switch_to(rdram, 8);
        return;
    }
    if (seen_beyond(rdram, s, data::watch_far) && chance(rdram, ctx, 200) && flags) {
        switch_to(rdram, 8);
        return;
    }
    switch_to(rdram, 0);
}

// Step 1 of the watch once the target changed state.
void watch_changed(u8* rdram, guest_context* ctx, const Scene& s) {
    if (read_s16(rdram, data::saved_target_state) != waited_state ||
        any(read_u16(rdram, s.a + actor::action_entry_flags), answered) || !seen_within(rdram, s, data::watch_near)) {
        switch_to(rdram, 0);
        return;
    }
    switch (target_class(rdram, s)) {
    case 6: switch_to(rdram, 39); break;
    case 10: switch_to(rdram, chance(rdram, ctx, 500) ? 34 : 35); break;
    default: switch_to(rdram, 0); break;
    }
}

} // namespace

// C down while the target is in state 24; then handler 2 once the own
// situation is 1, or 0 when the target leaves the state.
void func_801100C4(u8* rdram, guest_context*) {
    const Scene s = scene(rdram);
    switch (step_of(rdram, s)) {
    case 0:
        if (state_of(rdram, s.t) == target_watched) {
            hold(rdram, s, game::pad_c_down);
        } else {
            switch_to(rdram, 0);
        }
        advance(rdram, s);
        break;
    case 1:
        if (own_class(rdram, s) != 2) {
            set_step(rdram, s, 2);
        }
        break;
    case 2:
        if (state_of(rdram, s.t) != target_watched) {
            switch_to(rdram, 0);
        } else if (own_class(rdram, s) == 1) {
            switch_to(rdram, 2);
        }
        break;
    default: break;
    }
}

// The target's state noted and a countdown of 8 to 35; on the next call a
// decision by states, distance and situation.
void func_8011075C(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    switch (step_of(rdram, s)) {
    case 0: {
        write_u16(rdram, data::saved_target_state, static_cast<u16>(state_of(rdram, s.t)));
        const s16 r = draw(rdram, ctx);
        advance(rdram, s);
        set_half(rdram, s.c + rec::countdown, 8 + rem_s32(r, 28));
        break;
    }
    case 1:
        if (state_of(rdram, s.a) != 1 || count_down(rdram, s) <= 0 || call(rdram, ctx, func_801431F0, {s.a}) == 0) {
            switch_to(rdram, 0);
            break;
        }
        if (!target_moved_on(rdram, s)) {
            watch_kept(rdram, ctx, s);
        } else {
            watch_changed(rdram, ctx, s);
        }
        break;
    default: break;
    }
}

// Handlers 41 and 42: a stick push (42: the stick up, weakened), then a wait
// for state 27; 42 gives up after 60 frames unless its pad is 0x0202.
void func_80112A64(u8* rdram, guest_context* ctx) {
    const Scene s = scene(rdram);
    switch (step_of(rdram, s)) {
    case 0: {
        set_half(rdram, s.c + rec::countdown, 0);
        const s16 handler = handler_of(rdram, s);
        const bool weak = any(read_u8(rdram, s.a + actor::meter_flags), weakened);
        if (handler == push_index && (weak || read_s8(rdram, trait_27) == 2)) {
            switch_to(rdram, 0);
            break;
        }
        if (handler == weak_index) {
            if (!weak) {
                switch_to(rdram, 0);
                break;
            }
            write_u8(rdram, s.c + rec::stick_y, static_cast<u8>(stick_up));
        }
        if (handler != weak_index) {
            call(rdram, ctx, func_80119804);
        }
        advance(rdram, s);
        break;
    }
    case 1:
        if (handler_of(rdram, s) == weak_index && read_u16(rdram, s.a + actor::pad_index) != no_limit_pad) {
            const auto frames = static_cast<s16>(half(rdram, s.c + rec::countdown) + 1);
            set_half(rdram, s.c + rec::countdown, frames);
            if (frames >= frame_limit) {
                switch_to(rdram, 0);
            }
        }
        if (target_moved_on(rdram, s)) {
            switch_to(rdram, 0);
        }
        if (state_of(rdram, s.a) != waited_state) {
            switch_to(rdram, 0);
        }
        break;
    default: break;
    }
}

// Waits up to 150 calls while the own situation is 1 and the target keeps
// its state.
void func_8011385C(u8* rdram, guest_context*) {
    const Scene s = scene(rdram);
    switch (step_of(rdram, s)) {
    case 0:
        set_half(rdram, s.c + rec::countdown, wait_calls);
        advance(rdram, s);
        break;
    case 1:
        if (target_class(rdram, s) == 9 || own_class(rdram, s) != 1 || target_moved_on(rdram, s) ||
            count_down(rdram, s) < 0) {
            switch_to(rdram, 0);
        }
        break;
    default: break;
    }
}
