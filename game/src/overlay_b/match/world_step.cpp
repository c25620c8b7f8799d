// The match's world step: the four actors stepped in an order that rotates
// every frame (pairing leaders first with their partners, then the rest, then
// second steps), the facing of linked actors, the shared world routines and
// a short history of each actor's states; and the step of one actor, whose
// input comes from its controller or, under computer control, from the
// control step, before its state step and its frame flags.
#include "game/functions.hpp"
#include "game/overlay_b/computer/actor_control_record.hpp"
#include "game/overlay_b/computer/handlers/actor_input_record.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "game/sdk/pad_buttons.hpp"
#include "game/sound/events.hpp"

#include "zarn/guest.hpp"

#include "../overlay_terms.hpp"

using namespace guest;
using game::overlay_terms::any;
using game::overlay_terms::or_half;
namespace actor = game::actor_record;
namespace input = game::actor_input_record;
namespace control = game::actor_control_record;
namespace rules = game::match_rules;

namespace {

// flag half A
constexpr u16 window_reached = 0x0001;
// Once this is set, frame_tests no longer opens the window.
constexpr u16 limit_reached = 0x0200;
// flag half B
constexpr u16 step_again = 0x0001;
// Cleared for all actors at the start of the world step and set at the end of each actor's own
// step, so the passes can tell who still has to move.
constexpr u16 stepped = 0x0002;
constexpr u16 leads_pair = 0x0004;
// Lets an actor's state be recorded again although it equals the newest entry.
constexpr u16 re_entered = 0x0010;
// flag half C
constexpr u16 faces_link = 0x0200;
// actor_flags
constexpr u8 computer = 0x04;
constexpr u8 sides = 0x03;

// match_options
constexpr u32 no_pads = 0x8000;
constexpr u32 two_actor_rules = 0x100;
// Three rule bits in one mask: 0x20000, 0x10000 and 0x200. One of them is enough to bar the
// switch.
constexpr u32 toggle_barred = 0x30200;
constexpr u32 many_entrants = 0x400;
constexpr u32 computer_losers = 0x800;

constexpr u16 c_buttons = 0x000F;
constexpr s32 max_turn = 341;
constexpr s16 unlimited_animation = 6257;
// An actor in one of these states leaves its history as it is.
constexpr s16 unrecorded_states[] = {1, 51};

GUEST_INLINE u16 flags_b(const u8* rdram, u32 a) {
    return read_u16(rdram, a + actor::frame_flags);
}

void step_actor(u8* rdram, guest_context* ctx, u32 i) {
    call(rdram, ctx, func_80126D54, {i});
}

// A partner of -1 means there is none. The flag test keeps a partner who has already moved in this
// world step from moving twice.
void step_if_fresh(u8* rdram, guest_context* ctx, s8 partner) {
    if (partner == -1) {
        return;
    }
    if (!any(flags_b(rdram, actor::linked(partner)), stepped)) {
        step_actor(rdram, ctx, static_cast<u32>(static_cast<s32>(partner)));
    }
}

void record_state(u8* rdram, u32 i) {
    const u32 a = actor::at(i);
    const u32 h = rules::history_of(i);
    const u16 s = read_u16(rdram, a + actor::state_id);
    for (const s16 skipped : unrecorded_states) {
        if (s == static_cast<u16>(skipped)) {
            return;
        }
    }
    // Entry 0 is the newest, so a state that merely continues is stored once and not every frame.
    if (s == read_u16(rdram, h) && !any(flags_b(rdram, a), re_entered)) {
        return;
    }
    // The shift runs from the oldest entry down. Going the other way would copy the newest state
    // over the whole history.
    for (u32 n = rules::state_history_entries - 1; n > 0; n--) {
        write_u16(rdram, h + 2 * n, read_u16(rdram, h + 2 * (n - 1)));
    }
    write_u16(rdram, h, s);
}

// Z pressed with a C button held switches computer control, where the rules allow it.
void control_toggle(u8* rdram, u32 i, u32 a, u16 held, u16 pressed, u32 options) {
    if (!any(pressed, game::pad_z) || !any(held, c_buttons)) {
        return;
    }
    const u8 role = read_u8(rdram, a + actor::actor_flags);
    // Under the 0x100 rules the actor needs one of its two side bits, and many_entrants bars the
    // switch only together with computer_losers.
    const bool allowed = (!any(options, two_actor_rules) || any(role, sides)) && !any(options, toggle_barred) &&
                         !(any(options, many_entrants) && any(options, computer_losers));
    if (!allowed) {
        return;
    }
    if (any(role, computer)) {
        write_u8(rdram, a + actor::actor_flags, static_cast<u8>(role & ~computer));
    } else {
        write_u8(rdram, a + actor::actor_flags, static_cast<u8>(role | computer));
        // Going over to the computer clears the handler, so control doesn't carry on with one left
        // from an earlier spell.
        write_u16(rdram, control::at(i) + control::handler, 0);
    }
    if (any(options, many_entrants)) {
        // The flag is read again to get its value after the switch. Byte 0 or byte 1 of the
        // statistics is then set for the new kind of control, and the other byte is left alone.
        const bool now_computer = any(read_u8(rdram, a + actor::actor_flags), computer);
        write_u8(rdram, rules::stats_of(i) + (now_computer ? 1 : 0), 1);
    }
}

void pad_input(u8* rdram, guest_context* ctx, u32 i, u32 a, u32 options) {
    const u32 in = input::at(i);
    // The actor's pad number comes from a table, so actor and pad need not have the same index.
    const s16 p = read_s16(rdram, rules::input_pad + 2 * i);
    const u32 r = rules::pad_record(static_cast<u32>(static_cast<s32>(p)));
    const u16 held = read_u16(rdram, r + rules::pad_held);
    const u16 pressed = read_u16(rdram, r + rules::pad_pressed);
    // The halves have to be stored before the two calls, which are given their addresses.
    write_u16(rdram, in + input::buttons_a, held);
    write_u16(rdram, in + input::buttons_b, pressed);
    call(rdram, ctx, func_8013EAD0, {static_cast<u32>(static_cast<s32>(p)), in + input::buttons_a});
    call(rdram, ctx, func_8013EAD0, {static_cast<u32>(static_cast<s32>(p)), in + input::buttons_b});
    // The signed byte is widened to a half with its sign kept: 0xF6, which is -10, becomes 0xFFF6.
    write_u16(rdram, in + input::stick_x, static_cast<u16>(static_cast<s16>(read_s8(rdram, r + rules::pad_stick_x))));
    write_u16(rdram, in + input::stick_y, static_cast<u16>(static_cast<s16>(read_s8(rdram, r + rules::pad_stick_y))));
    // The switch looks at the buttons as read from the pad record, not at the stored halves whose
    // addresses the calls were given.
    control_toggle(rdram, i, a, held, pressed, options);
}

void computer_input(u8* rdram, guest_context* ctx, u32 i, u32 a) {
    // The control step is repeated while it leaves step_again set, and its buttons and stick are
    // copied only after the last pass. They replace whatever pad_input stored.
    do {
        call(rdram, ctx, func_800FA644, {i});
    } while (any(flags_b(rdram, a), step_again));
    const u32 c = control::at(i);
    const u32 in = input::at(i);
    write_u16(rdram, in + input::buttons_a, read_u16(rdram, c + control::buttons_held));
    write_u16(rdram, in + input::buttons_b, read_u16(rdram, c + control::buttons_pressed));
    write_u16(rdram, in + input::stick_x, static_cast<u16>(static_cast<s16>(read_s8(rdram, c + control::stick_x))));
    write_u16(rdram, in + input::stick_y, static_cast<u16>(static_cast<s16>(read_s8(rdram, c + control::stick_y))));
}

// The stick value passes through the call first, and a result equal to the threshold doesn't
// count.
bool beyond_threshold(u8* rdram, guest_context* ctx, u32 field) {
    const s32 v =
        static_cast<s32>(call(rdram, ctx, func_80139E50, {static_cast<u32>(static_cast<s32>(read_s16(rdram, field)))}));
    return v > input::stick_threshold;
}

void frame_tests(u8* rdram, guest_context* ctx, u32 a) {
    s16 n = read_s16(rdram, a + actor::animation_frame);
    // Frame 0 is treated as frame 1 in the tests below.
    if (n == 0) {
        n = 1;
    }
    const bool past_limit = n >= read_u8(rdram, a + actor::anim_frame_mark_f) &&
                            read_s16(rdram, a + actor::animation_id) != unlimited_animation;
    // With a window of 8 to 12 and a mark of 20, frame 10 sets window_reached and frame 20 then
    // sets only the limit. If the animation jumps from 7 to 13, the window is missed and frame 20
    // sets the limit and also makes the call.
    if (!any(read_u16(rdram, a + actor::state_flags), window_reached)) {
        if (past_limit) {
            or_half(rdram, a + actor::state_flags, limit_reached);
            call(rdram, ctx, func_8013C044, {a});
        }
        // The flags are read again because the limit may have been set just above; in that case
        // the window must stay closed.
        if (!any(read_u16(rdram, a + actor::state_flags), limit_reached) &&
            read_u8(rdram, a + actor::anim_hold_frame) <= n && n <= read_u8(rdram, a + actor::anim_hold_frame_end)) {
            or_half(rdram, a + actor::state_flags, window_reached);
        }
    } else if (past_limit) {
        or_half(rdram, a + actor::state_flags, limit_reached);
    }
}

} // namespace

// The world step: a0 = 0 resets the order and the histories, 1 steps the world.
void func_801267E8(u8* rdram, guest_context* ctx) {
    const s16 mode = reg_s16(ctx, a0);
    if (mode == 0) {
        write_u8(rdram, rules::actor_order_start, 0);
        for (u32 i = 0; i < actor::count; i++) {
            for (u32 n = 0; n < rules::state_history_entries; n++) {
                write_u16(rdram, rules::history_of(i) + 2 * n, 0);
            }
        }
        return;
    }
    if (mode != 1) {
        return;
    }
    // All four are cleared before anyone moves, because the passes below test the flags of actors
    // other than the one being stepped.
    for (u32 i = 0; i < actor::count; i++) {
        const u32 a = actor::at(i);
        write_u16(rdram, a + actor::frame_flags, static_cast<u16>(flags_b(rdram, a) & ~(stepped | re_entered)));
    }
    call(rdram, ctx, func_8013BE5C);
    const u32 first = static_cast<u32>(static_cast<s32>(read_s8(rdram, rules::actor_order_start)));
    for (u32 n = 0; n < actor::count; n++) {
        // The mask wraps the index: a start of 2 gives the order 2, 3, 0, 1.
        const u32 i = (first + n) & 3;
        const u32 a = actor::at(i);
        // A leader may already have been stepped as the partner of an earlier one, so the stepped
        // flag is tested too.
        if (any(flags_b(rdram, a), leads_pair) && !any(flags_b(rdram, a), stepped)) {
            step_actor(rdram, ctx, i);
            // The partner indices are read after the leader's step, so a change made during that
            // step counts at once.
            step_if_fresh(rdram, ctx, read_s8(rdram, a + actor::hold_partner_index));
            step_if_fresh(rdram, ctx, read_s8(rdram, a + actor::hold_second_partner_index));
        }
    }
    for (u32 n = 0; n < actor::count; n++) {
        const u32 i = (first + n) & 3;
        if (!any(flags_b(rdram, actor::at(i)), stepped)) {
            step_actor(rdram, ctx, i);
        }
    }
    for (u32 n = 0; n < actor::count; n++) {
        const u32 i = (first + n) & 3;
        // The state loop in an actor's step ends only with step_again clear, so for an actor that
        // was stepped the flag seen here was raised after that loop.
        if (any(flags_b(rdram, actor::at(i)), step_again)) {
            step_actor(rdram, ctx, i);
        }
    }
    // The start moves on by one each world step and goes from 3 back to 0, so no actor keeps the
    // advantage of moving first.
    write_u8(rdram, rules::actor_order_start, static_cast<u8>((read_s8(rdram, rules::actor_order_start) + 1) & 3));
    for (u32 i = 0; i < actor::count; i++) {
        const u32 a = actor::at(i);
        if (!any(read_u16(rdram, a + actor::motion_flags), faces_link)) {
            continue;
        }
        // Guest stack space for the angle: the first call gets its address, and the second is
        // passed the word read back from it.
        const Frame angle(ctx, 8);
        call(rdram, ctx, func_800F5494,
             {a, actor::linked(read_s8(rdram, a + actor::linked_index)), angle.address(), 0});
        call(rdram, ctx, func_800F5610, {a, read_u32(rdram, angle.address()), max_turn, 0});
    }
    call(rdram, ctx, func_8014B73C);
    call(rdram, ctx, func_8014B9A8);
    // Rumble is enabled only for actors not under computer control. The flags are read after the
    // steps, so a switch made in this frame already counts.
    for (u32 i = 0; i < actor::count; i++) {
        write_u8(rdram, game::sound_events::slot_rumble_enabled + i,
                 any(read_u8(rdram, actor::at(i) + actor::actor_flags), computer) ? 0 : 1);
    }
    call(rdram, ctx, func_8013B8A4);
    call(rdram, ctx, func_8013CAA4);
    // The histories are written last, so they take the state each actor ends the world step with.
    for (u32 i = 0; i < actor::count; i++) {
        record_state(rdram, i);
    }
}

// One actor's step: its input for the frame, its state step and its frame flags.
void func_80126D54(u8* rdram, guest_context* ctx) {
    const u32 i = static_cast<u32>(static_cast<s32>(reg_s8(ctx, a0)));
    const u32 a = actor::at(i);
    // An absent actor returns without the stepped flag, so later passes may call this again and it
    // returns just as early.
    if (read_s16(rdram, a + actor::pad_index) == actor::no_pad) {
        return;
    }
    const u32 options = read_u32(rdram, game::overlay_b_setup_words::match_option);
    // With no_pads set the pads are not read, so the switch of control can't be made either.
    if (!any(options, no_pads)) {
        pad_input(rdram, ctx, i, a, options);
    }
    // This comes after the pad input, so an actor that has just switched to the computer gets
    // computer input in the same frame.
    if (any(read_u8(rdram, a + actor::actor_flags), computer)) {
        computer_input(rdram, ctx, i, a);
    }
    const u32 in = input::at(i);
    // The y axis is tested only if x is not past the threshold; either one is enough.
    const bool deflected =
        beyond_threshold(rdram, ctx, in + input::stick_x) || beyond_threshold(rdram, ctx, in + input::stick_y);
    write_u8(rdram, in + input::stick_active, deflected ? 1 : 0);
    call(rdram, ctx, func_8013EBFC, {i});
    // The state step runs again within the same frame for as long as it leaves step_again set.
    do {
        call(rdram, ctx, func_800EE5D0, {i});
    } while (any(flags_b(rdram, a), step_again));
    frame_tests(rdram, ctx, a);
    or_half(rdram, a + actor::frame_flags, stepped);
}
