// The repeated action on a held partner, whose running total turns into the
// chance of a finishing repetition, and the two sides of the timed button
// contest between the actors of a pair.
#include "game/functions.hpp"
#include "game/overlay_b/computer/handlers/actor_input_record.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/actors/state_handlers.hpp"
#include "game/sdk/pad_buttons.hpp"

#include "../handler_steps.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::handler_steps;
using namespace game::state_handlers;
using game::pad_a;
using game::pad_b;

namespace {

// {s16 threshold, s16 chance} per entry, overlay data. assumed: the table
// runs up to the shift tables at 0x8014D010, 7 entries; a total above every
// threshold in them offers no chance.
constexpr u32 repeat_chances = 0x8014CFF4u;
constexpr u32 repeat_chance_count = 7;
constexpr u32 repeat_entry_size = 4;

constexpr u16 repeat_bits = 0x0201;   // state_flags, every frame
constexpr u16 finishing_set = 0x0400; // state_flags
constexpr u16 finishing = 0x0001;     // state_marks
constexpr s16 held_state = 108;
constexpr u8 repetition_limit = 5;
constexpr s32 quarter_turn = 1024;
constexpr s16 repeat_penalty = 15;

// Contest flags of pair_step_bits.
constexpr u16 choice_made = 0x02, time_out = 0x04, matched = 0x08, choice_without_press = 0x10;
constexpr s16 contest_time = 90, short_contest_time = 30;
constexpr u8 shortened = 0x04; // meter_flags of the second actor

// Whether the next repetition finishes: the first entry whose threshold is at
// least the total gives the chance.
bool finishing_chance(u8* rdram, guest_context* ctx, s16 total) {
    for (u32 k = 0; k < repeat_chance_count; k++) {
        const u32 entry = repeat_chances + repeat_entry_size * k;
        if (total <= read_s16(rdram, entry)) {
            return triggered(call(rdram, ctx, func_8013B4D4, {widened(read_s16(rdram, entry + 2))}));
        }
    }
    return false;
}

} // namespace

// State handler: one repetition of an action on a partner held in state
// 108; between repetitions state 52.
void func_800F286C(u8* rdram, guest_context* ctx) {
    const u32 a = current(rdram);
    const u32 b = partner(rdram);
    const u32 leader = read_u32(rdram, context::address + context::leader_actor);
    set_flags(rdram, a, actor::state_flags, repeat_bits);
    switch (sub_step(rdram, a)) {
    case 0: {
        const u32 v = call(rdram, ctx, func_8012018C, {leader, leader, a});
        set_half(rdram, a + actor::repetition_total, half(rdram, a + actor::repetition_total) + static_cast<s32>(v));
        write_u8(rdram, a + actor::repetitions, static_cast<u8>(read_u8(rdram, a + actor::repetitions) + 1));
        call(rdram, ctx, func_8013C1E4, {a});
        advance(rdram, a);
        break;
    }
    case 1: {
        const bool finishing_offered = has(rdram, a, actor::state_flags, finishing_set);
        if (finishing_offered && half(rdram, b + actor::state_id) == held_state &&
            read_u8(rdram, a + actor::repetitions) < repetition_limit &&
            finishing_chance(rdram, ctx, half(rdram, a + actor::repetition_total))) {
            set_flags(rdram, a, actor::state_marks, finishing);
        }
        const bool finishes = has(rdram, a, actor::state_marks, finishing);
        if (!finishes) {
            set_half(rdram, a + actor::repetition_total, 0);
            write_u8(rdram, a + actor::repetitions, 0);
        }
        const s32 mirrored = has(rdram, a, actor::motion_flags, 0x0001) ? 1 : 0;
        s32 id = 6579 + mirrored;
        if (finishing_offered) {
            id = 6035 + 25 * mirrored + (finishes ? 14 : 0);
            const u32 facing = read_u32(rdram, a + actor::facing);
            if (magnitude(rdram, ctx, angle_difference(rdram, ctx, facing, partner_angle(rdram))) > quarter_turn) {
                id += 1;
            }
        }
        play(rdram, ctx, a, id, 6);
        call(rdram, ctx, func_8013C0E8, {a});
        advance(rdram, a);
        break;
    }
    case 2:
        keep_inside(rdram, ctx, a, 4.0f, all_limits);
        if (animation_done(rdram, a)) {
            // The mark as this repetition left it: the entry clears the work halves.
            const bool finished = has(rdram, a, actor::state_marks, finishing);
            call(rdram, ctx, func_8013BF8C, {a});
            enter(rdram, ctx, a, 52);
            set_sub_step(rdram, a, 1);
            if (!finished) {
                set_half(rdram, a + actor::recovery_count, half(rdram, a + actor::recovery_count) - repeat_penalty);
                call(rdram, ctx, func_8012FB00, {leader, leader, a, 1});
            }
        }
        break;
    default: break;
    }
}

// State handler, the contest's leader: approaches, then has its time to
// press A (action 183) or B (184).
void func_800F334C(u8* rdram, guest_context* ctx) {
    const u32 a = current(rdram);
    const u32 b = partner(rdram);
    keep_pair(rdram, ctx, a, b);
    if (sub_step(rdram, a) == 0) {
        call(rdram, ctx, func_800F67DC, {a, 33});
        call(rdram, ctx, func_800F6964, {a});
        call(rdram, ctx, func_80140570, {a, b, 0});
        play(rdram, ctx, a, 5752, 2);
        advance(rdram, a);
    }
    switch (sub_step(rdram, a)) {
    case 1:
        if (triggered(call(rdram, ctx, func_8014156C, {a, 0}))) {
            if (triggered(call(rdram, ctx, func_8012F87C, {a}))) {
                set_flags(rdram, a, actor::pair_step_bits, choice_without_press);
            } else {
                set_half(rdram, a + actor::move_frames,
                         has_byte(rdram, b, actor::meter_flags, shortened) ? short_contest_time : contest_time);
            }
            advance(rdram, a);
        }
        break;
    case 2: {
        const u16 p = pressed(rdram);
        if (has(rdram, a, actor::pair_step_bits, choice_without_press)) {
            set_flags(rdram, a, actor::pair_step_bits, choice_made);
            call(rdram, ctx, func_800F653C, {a, index_arg(rdram, a), 185});
            advance(rdram, a);
        } else if (p < game::pad_b) {
            set_half(rdram, a + actor::move_frames, half(rdram, a + actor::move_frames) - 1);
            if (half(rdram, a + actor::move_frames) < 0) {
                set_flags(rdram, a, actor::pair_step_bits, time_out);
            }
        } else {
            set_flags(rdram, a, actor::pair_step_bits, choice_made);
            call(rdram, ctx, func_800F653C, {a, index_arg(rdram, a), (p & game::pad_a) != 0 ? 183u : 184u});
            advance(rdram, a);
        }
        break;
    }
    case 3:
        play(rdram, ctx, a, kind_animation(rdram, ctx, a, 0), 2);
        advance(rdram, a);
        break;
    case 4: release(rdram, ctx, 0x2400); break;
    default: break;
    }
}

// State handler, the contest's second actor: takes over (action 182, the
// pair as 116/117) when it held the leader's button or the leader's time
// ran out.
void func_800F3598(u8* rdram, guest_context* ctx) {
    const u32 a = current(rdram);
    const u32 b = partner(rdram);
    keep_pair(rdram, ctx, a, b);
    if (sub_step(rdram, a) == 0) {
        call(rdram, ctx, func_80140570, {a, b, 0});
        play(rdram, ctx, a, 5753, 2);
        advance(rdram, a);
    }
    switch (sub_step(rdram, a)) {
    case 1:
        if (triggered(call(rdram, ctx, func_8014156C, {a, 0}))) {
            advance(rdram, a);
        }
        break;
    case 2:
        if (has(rdram, b, actor::pair_step_bits, choice_made)) {
            if (!has(rdram, b, actor::pair_step_bits, choice_without_press)) {
                const u16 h = held(rdram);
                const bool a_held = (h & game::pad_a) != 0;
                const bool b_held = (h & game::pad_b) != 0;
                const s16 choice = half(rdram, b + actor::action_slot);
                if (a_held != b_held && ((a_held && choice == 183) || (b_held && choice == 184))) {
                    set_flags(rdram, a, actor::pair_step_bits, matched);
                }
            }
            if (!has(rdram, a, actor::pair_step_bits, matched)) {
                advance(rdram, a);
                break;
            }
        }
        if (has(rdram, b, actor::pair_step_bits, time_out) || has(rdram, a, actor::pair_step_bits, matched)) {
            call(rdram, ctx, func_800F653C, {a, index_arg(rdram, a), 182});
            call(rdram, ctx, func_800F67DC, {a, 0});
            call(rdram, ctx, func_800F6964, {a});
            call(rdram, ctx, func_800F5138, {a, 116, b, 117});
            set_sub_step(rdram, a, 3);
            set_sub_step(rdram, b, 3);
        }
        break;
    case 3:
        play(rdram, ctx, a, kind_animation(rdram, ctx, b, 1), 2);
        advance(rdram, a);
        break;
    case 4: release(rdram, ctx, 0x1A00); break;
    default: break;
    }
}
