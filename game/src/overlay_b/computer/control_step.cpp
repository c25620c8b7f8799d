// The computer player's frame: the set-up of an actor's control record at the
// match's start, and the control step that publishes the actor and its
// target, clears the input, measures the scene, forces handler changes by
// situation and by time, keeps its timers and histories and runs the
// handler; with the plane point side-plane actors are measured between, the
// history queries and the mask of actors on their way out.
#include "game/functions.hpp"
#include "game/overlay_b/computer/actor_control_record.hpp"
#include "game/overlay_b/actors/actor_geometry.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/control_context.hpp"
#include "game/overlay_b/helpers/direction_codes.hpp"
#include "game/overlay_b/helpers/plane_geometry.hpp"
#include "game/overlay_b/profile_record.hpp"
#include "game/overlay_b/actors/state_entry.hpp"
#include "game/overlay_b/zone_record.hpp"

#include "../control_switch.hpp"
#include "../overlay_terms.hpp"
#include "zarn/guest.hpp"
#include "zarn/sections.hpp"

#include <cstdio>
#include <cstdlib>

using namespace guest;
using game::overlay_terms::any;
using game::overlay_terms::set_half;
namespace actor = game::actor_record;
namespace rec = game::actor_control_record;
namespace cc = game::control_context;
namespace control = game::control;
namespace geo = game::plane_geometry;
namespace profile = game::profile_record;

namespace {

// state_flags
constexpr u16 on_side_plane = 0x0080;
// Looked at on the target, and only while it is in state 49.
constexpr u16 waiting_held = 0x0200;
constexpr u16 ready = 0x0008;
// Counts towards flag_wait_frames only when the actor also has takes_part set.
constexpr u16 in_group = 0x0010;
// func_800FAF84 clears the whole timer on the first step that finds this bit down.
constexpr u16 timed_bit = 0x0020;
// move_style_bits that keep state 3 from counting
constexpr u16 style_moving = 0x0028;
// actor_flags
constexpr u8 takes_part = 0x08;
// extra_flags
constexpr u16 timer_stopped = 0x0001;
// state_marks of the target in state 52
constexpr u16 mark_bit_1 = 0x0002;

// The frames of waiting in one place before the control gives up on a plan.
constexpr s16 wait_limit = 150;
// Steps in a row with one handler before it is replaced by handler 0.
constexpr s16 same_handler_limit = 300;
// same_handler_rule exempts these two, so they may run on past 300 steps.
constexpr s16 long_handlers[] = {19, 99};

// The condition timer's units.
constexpr u8 timer_frames_per_unit = 30;
// One long unit is 30 * 60 = 1800 counted steps.
constexpr u8 timer_units_per_long = 60;

// Set-up.
constexpr s32 skill_spread = 40;
// A draw that is not negative leaves a remainder of 0 to 39, so the base moves by -20 to 19: a
// base of 500 gives a skill of 480 to 519.
constexpr s32 skill_offset = 20;
constexpr s16 least_skill = 10;
constexpr s16 most_skill = 990;
constexpr s32 setup_random_range = 8;
// Serves twice in func_800FA350: as the action whose kind is looked up, and as the value stored
// when that kind's base is 2507.
constexpr u32 special_action = 236;
constexpr s16 special_base = 2507;

// The waiting state whose held bit makes the target count as held.
constexpr s16 target_waiting = 49;
// One of the three target classes for which joint_answer in control_predicates.cpp may draw a
// refusal.
constexpr s16 held_situation = 8;
constexpr s16 group_situation = 34;

// Only the low byte of a0 counts, and it is read as signed: 0x0102 gives index 2.
GUEST_INLINE u32 index_arg(const guest_context* ctx) {
    return static_cast<u32>(static_cast<s32>(reg_s8(ctx, a0)));
}
// The link fields hold a signed byte index, not an address; actor::linked turns it into the
// record's address.
GUEST_INLINE u32 link_of(const u8* rdram, u32 a, u32 field) {
    return actor::linked(read_s8(rdram, a + field));
}
GUEST_INLINE void switch_to(u8* rdram, guest_context* ctx, u32 handler) {
    call(rdram, ctx, func_8010AB14, {handler});
}
GUEST_INLINE void switch_if_other(u8* rdram, guest_context* ctx, u32 handler) {
    call(rdram, ctx, func_8010AB90, {handler});
}

// The target counts as cornered while both its recent states show it rarely
// in states 27 and 28 and the blurred values favour the controlled actor.
void target_state_rule(u8* rdram, guest_context* ctx, u32 a, u32 t, u32 c) {
    // States 27 and 28 are settled entirely inside this branch, which returns either way, so the
    // held test at the end sees only other states.
    const s16 state = read_s16(rdram, t + actor::state_id);
    if (state == 27 || state == 28) {
        // Level 0 never takes this rule. The two links must also name different actors, and at
        // least one of the 0x10B0 bits must be up.
        if (read_s16(rdram, c + rec::level) == 0 ||
            read_s8(rdram, a + actor::linked_index) == read_s8(rdram, a + actor::second_link_index) ||
            !any(read_u16(rdram, c + rec::control_flags), 0x10B0)) {
            return;
        }
        // To pass, x may trail y by at most 99, y must be at least 31, x at least 51 and the
        // target's meter estimate below 90. With x = 60, y = 150 passes (-90) and y = 160 fails
        // (-100).
        const s32 x = read_s16(rdram, c + rec::own_gauge_estimate);
        const s32 y = read_s16(rdram, c + rec::target_gauge_estimate);
        if (x - y < -99 || y < 31 || x < 51 || read_s16(rdram, c + rec::target_meter_estimate) >= 90) {
            return;
        }
        // Each state may appear at most twice among the 16 newest. They are counted apart, so two
        // 27s and two 28s still pass, while three 27s fail and skip the second count.
        const u32 ti = static_cast<u32>(static_cast<s32>(read_s8(rdram, t + actor::index)));
        if (static_cast<s32>(call(rdram, ctx, func_800FB1A0, {ti, 27, 16, 0})) < 3 &&
            static_cast<s32>(call(rdram, ctx, func_800FB1A0, {ti, 28, 16, 0})) < 3) {
            switch_if_other(rdram, ctx, 24);
        }
        return;
    }
    // Overwrites the class the step has just stored, so this rule has to run after target_class is
    // written. The step's later test for class 34 then sees 8.
    if (state == target_waiting && any(read_u16(rdram, t + actor::state_flags), waiting_held)) {
        set_half(rdram, c + rec::target_class, held_situation);
    }
}

// The handler each situation of the controlled actor forces.
void situation_rule(u8* rdram, guest_context* ctx, u32 c) {
    // Read once before the switch; cases 16 and 28 use it to leave certain running handlers alone.
    const s16 handler = read_s16(rdram, c + rec::handler);
    switch (read_s16(rdram, c + rec::state_class)) {
    // Classes 3, 5 and 23 go through switch_to; every other forced change here goes through
    // switch_if_other.
    case 3: switch_to(rdram, ctx, 21); break;
    case 5: switch_to(rdram, ctx, 22); break;
    case 23: switch_to(rdram, ctx, 87); break;
    case 4:
    case 8:
    case 14:
    case 30:
    case 31:
    case 32:
    case 33:
    case 35: switch_if_other(rdram, ctx, 23); break;
    case 9:
    case 11:
    case 12: switch_if_other(rdram, ctx, 45); break;
    case 15: switch_if_other(rdram, ctx, 46); break;
    // Five handlers may carry on in this class; any other one is sent to 17.
    case 16:
        if (handler != 18 && handler != 96 && handler != 97 && handler != 106 && handler != 107) {
            switch_if_other(rdram, ctx, 17);
        }
        break;
    case 19: switch_if_other(rdram, ctx, 9); break;
    case 20: switch_if_other(rdram, ctx, 61); break;
    case 21: switch_if_other(rdram, ctx, 62); break;
    case 24: switch_if_other(rdram, ctx, 100); break;
    // Handler 18 is left running here, as it is in class 16.
    case 28:
        if (handler != 18) {
            switch_if_other(rdram, ctx, 19);
        }
        break;
    case 29: switch_if_other(rdram, ctx, 99); break;
    // Any other class forces nothing, and the handler stays as it was.
    default: break;
    }
}

// A handler that has run this long on the same actor gives way to handler 0.
void same_handler_rule(u8* rdram, guest_context* ctx, u32 i, u32 c) {
    const s16 handler = read_s16(rdram, c + rec::handler);
    // Both tables hold one s16 for each actor index and lie outside the control record, hence the
    // step of 2 bytes.
    const u32 last = cc::last_handlers + 2 * i;
    const u32 steps = cc::last_handler_steps + 2 * i;
    // The step that first sees a new handler stores a count of 0, so the limit of 300 is reached
    // 300 steps after that one.
    if (handler != read_s16(rdram, last)) {
        set_half(rdram, last, handler);
        set_half(rdram, steps, 0);
        return;
    }
    const s16 n = static_cast<s16>(read_s16(rdram, steps) + 1);
    set_half(rdram, steps, n);
    if (n >= same_handler_limit && handler != long_handlers[0] && handler != long_handlers[1]) {
        switch_if_other(rdram, ctx, 0);
        // Reads the handler back from the record instead of assuming 0, so the next step compares
        // with whatever the switch left there and the count starts afresh.
        write_u16(rdram, last, read_u16(rdram, c + rec::handler));
        set_half(rdram, steps, 0);
    }
}

// Ends the whole program with exit code 1. Being noreturn, it lets run_handler go on without a
// branch for the failed case. The address is used only when outside is false.
[[noreturn]] void bad_handler(u32 i, s16 handler, u32 address, bool outside) {
    if (outside) {
        std::fprintf(stderr, "[vosk][control] actor %u has control handler %d, outside the control table\n", i,
                     static_cast<int>(handler));
    } else {
        std::fprintf(stderr, "[vosk][control] control handler %d of actor %u names 0x%08X, which is no function\n",
                     static_cast<int>(handler), i, address);
    }
    std::fflush(stderr);
    std::exit(1);
}

GUEST_INLINE void run_handler(u8* rdram, guest_context* ctx, u32 i, u32 c) {
    // Read afresh here, because the rules that ran earlier in the step may have changed it.
    const s16 handler = read_s16(rdram, c + rec::handler);
    // The range test must come before the table read: a negative handler, or one at or past the
    // table's length, would fetch a word from outside the table.
    if (handler < 0 || handler >= cc::control_table_length) {
        bad_handler(i, handler, 0, true);
    }
    // The table holds guest addresses, so the entry has to be matched to a host function before it
    // can be called; an address with no match stops the program.
    const u32 address = read_u32(rdram, cc::control_handler(static_cast<u32>(handler)));
    zarn::GuestFunction* func = zarn::find_function(address);
    if (func == nullptr) {
        bad_handler(i, handler, address, false);
    }
    call(rdram, ctx, func);
}

} // namespace

// The point a0's joint a2 stands for on the side plane of its floor side, in
// lane row a1: x along the plane, the height in z; written to a3.
void func_800F9BA8(u8* rdram, guest_context* ctx) {
    // All four arguments are copied out first, since the calls below load their own arguments into
    // the same registers.
    const u32 x = reg_u32(ctx, a0);
    const s16 row = reg_s16(ctx, a1);
    const s16 k = reg_s16(ctx, a2);
    const u32 out = reg_u32(ctx, a3);
    const s16 side = read_s16(rdram, x + actor::direction_quarter);
    const u32 point = x + actor::joint_point(static_cast<u32>(static_cast<s32>(k)));
    const u32 side_angle =
        read_u32(rdram, game::direction_codes::quarter_angles_a + 4 * static_cast<u32>(static_cast<s32>(side)));
    const u32 turn = call(rdram, ctx, func_80139F9C, {0, side_angle});
    call(rdram, ctx, func_8013A758, {0, point, turn, out});
    // The point's height goes into z only after func_8013A758 has been handed out as its
    // destination; written earlier, it could be overwritten.
    write_u32(rdram, out + 8, read_u32(rdram, point + 4));
    // The lane table has rows of four signed bytes, one for each side: row 2, side 3 is byte 4 * 2
    // + 3 = 11.
    const s8 lane = read_s8(rdram, cc::lane_codes + 4 * static_cast<u32>(static_cast<s32>(row)) +
                                       static_cast<u32>(static_cast<s32>(side)));
    const double along = read_f32(rdram, out);
    double moved = 0.0;
    // The centre lane has no multiple of its own. It shifts by one of two offsets according to the
    // sign of the position, and exactly 0 takes the subtraction.
    if (lane == cc::centre_lane) {
        moved = along >= 0.0 ? along - read_f64(rdram, cc::lane_offset_above)
                             : along + read_f64(rdram, cc::lane_offset_below);
    } else {
        // The code is signed, so -2 moves the point two lane units down the axis and 1 moves it
        // one unit up. The sum is made in double and rounded once, at the write.
        moved = along + static_cast<double>(lane) * read_f64(rdram, cc::lane_unit);
    }
    write_f32(rdram, out, static_cast<float>(moved));
}

// v0 = bit i for each actor i in play in its leaving state.
void func_800F9CCC(u8* rdram, guest_context* ctx) {
    // A slot whose pad_index is no_pad is passed over even if its state reads 181. Actors 0 and 3
    // leaving give 1 + 8 = 9.
    constexpr s16 leaving_state = 181;
    u32 mask = 0;
    for (u32 i = 0; i < actor::count; i++) {
        const u32 a = actor::at(i);
        if (read_s16(rdram, a + actor::pad_index) != actor::no_pad &&
            read_s16(rdram, a + actor::state_id) == leaving_state) {
            mask |= 1u << i;
        }
    }
    set_reg(ctx, v0, mask);
}

// Prepares actor a0's control record for a match: its level, skill and set-up
// random, its move lists and class value; every actor's handler history is
// cleared.
void func_800FA350(u8* rdram, guest_context* ctx) {
    const u32 i = index_arg(ctx);
    const u32 c = rec::at(i);
    u16 level = read_u16(rdram, cc::level_setting(i));
    // The level is unsigned, so a negative setting reads as a large number and also falls back.
    // The correction is written back so that setting and record agree, and it must precede the use
    // of level as an index into skill_bases.
    if (level >= cc::level_count) {
        level = cc::level_fallback;
        write_u16(rdram, cc::level_setting(i), level);
    }
    write_u16(rdram, c + rec::control_flags, 0);
    write_u16(rdram, c + rec::level, level);
    write_u16(rdram, c + rec::handler_parameter, 0);
    write_u16(rdram, c + rec::handler, 0);
    const s16 base = read_s16(rdram, cc::skill_bases + 2 * level);
    // The first draw sets the skill and the second the countdown, so their order decides which
    // value each gets.
    const auto first = static_cast<s16>(call(rdram, ctx, func_8013B484));
    s32 skill = static_cast<s16>(base + rem_s32(first, skill_spread) - skill_offset);
    // Holds the skill within 10 to 990: a base of 985 with a remainder of 39 makes 1004, stored as
    // 990.
    skill = skill < least_skill ? least_skill : skill > most_skill ? most_skill : skill;
    set_half(rdram, c + rec::skill, skill);
    const auto second = static_cast<s16>(call(rdram, ctx, func_8013B484));
    set_half(rdram, c + rec::special_countdown, rem_s32(second, setup_random_range));
    call(rdram, ctx, func_80107168, {i});
    for (u32 b = 0; b < 3; b++) {
        write_u8(rdram, cc::condition_timer(i) + b, 0);
    }
    // This clears the table for all actors, not just actor a0. Setting up one actor after another
    // has started stepping would empty the other's history too.
    for (u32 h = 0; h < actor::count * cc::handler_history_length; h++) {
        write_u16(rdram, cc::handler_histories + 2 * h, 0);
    }
    // The profile is reached through the pointer in the actor record, which therefore has to be in
    // place before this set-up runs.
    const u32 profile = read_u32(rdram, actor::at(i) + actor::profile_record);
    write_u16(rdram, cc::profile_id(i), read_u16(rdram, profile + profile::marked_action_a));
    // Two lookups in a row: action 236 gives a kind, and the kind indexes animation_bases. A base
    // of 2507 stores 236 itself; any other stores the profile's marked_action_b.
    const s16 kind = read_s16(rdram, cc::action_kind(i, special_action));
    const s16 kind_base = read_s16(rdram, cc::animation_bases + 2 * static_cast<u32>(static_cast<s32>(kind)));
    write_u16(rdram, cc::profile_value_20(i),
              kind_base == special_base ? static_cast<u16>(special_action)
                                        : read_u16(rdram, profile + profile::marked_action_b));
    call(rdram, ctx, func_80107558, {i});
}

// One control step of actor a0.
void func_800FA644(u8* rdram, guest_context* ctx) {
    const u32 i = index_arg(ctx);
    const u32 a = actor::at(i);
    const u32 t = link_of(rdram, a, actor::linked_index);
    const u32 second = link_of(rdram, a, actor::second_link_index);
    const u32 c = rec::at(i);
    // These globals come before everything else in the step: func_800FAF84, func_800FB08C and the
    // rules in the other control files find the actor and record through them, not through
    // arguments.
    write_u32(rdram, cc::controlled_actor, a);
    write_u32(rdram, cc::target, t);
    write_u32(rdram, cc::second_actor, second);
    write_u32(rdram, cc::current_record, c);
    // This is the target of the second actor, reached through that actor's own link.
    write_u32(rdram, cc::second_target, link_of(rdram, second, actor::linked_index));

    // The input starts from zero on every step, so a handler that writes no stick or button leaves
    // the actor without input.
    write_u8(rdram, c + rec::stick_x, 0);
    write_u16(rdram, c + rec::buttons_held, 0);
    write_u16(rdram, c + rec::buttons_pressed, 0);
    write_u8(rdram, c + rec::stick_y, 0);

    // Both calls take the controlled actor as second argument; only the first, the actor being
    // classed, changes.
    write_u16(rdram, c + rec::state_class, static_cast<u16>(call(rdram, ctx, func_8010A890, {a, a})));
    write_u16(rdram, c + rec::target_class, static_cast<u16>(call(rdram, ctx, func_8010A890, {t, a})));

    // The two flag words are ANDed, so both actors must have the bit. If only one has it, the
    // offset is measured between base positions.
    if (any(read_u16(rdram, a + actor::state_flags) & read_u16(rdram, t + actor::state_flags), on_side_plane)) {
        // Both points use the controlled actor's quarter as lane row, while func_800F9BA8 takes
        // the side from each actor's own record.
        const u32 row = static_cast<u32>(static_cast<s32>(read_s16(rdram, a + actor::direction_quarter)));
        call(rdram, ctx, func_800F9BA8, {a, row, 1, cc::actor_plane_point});
        call(rdram, ctx, func_800F9BA8, {t, row, 1, cc::target_plane_point});
        call(rdram, ctx, func_8013A1A8, {cc::actor_plane_point, cc::target_plane_point, c + rec::target_offset});
    } else {
        call(rdram, ctx, func_8013A1A8, {a + actor::base_position, t + actor::base_position, c + rec::target_offset});
    }
    // The float argument travels in f12 and the result in f0, so nothing that touches those
    // registers may come between these three lines.
    set_f32(ctx, 12, read_f32(rdram, a + actor::base_y) - read_f32(rdram, t + actor::base_y));
    call(rdram, ctx, func_80139E64);
    write_f32(rdram, c + rec::height_gap, reg_f32(ctx, 0));
    call(rdram, ctx, func_8010AD24);

    const float ax = read_f32(rdram, a + actor::base_x);
    const float az = read_f32(rdram, a + actor::base_z);
    // Distances in the floor plane only: each corner is an x and z pair of floats, 8 bytes apart,
    // and height plays no part.
    for (u32 k = 0; k < cc::corner_count; k++) {
        const float dx = read_f32(rdram, game::direction_codes::quarter_points + 8 * k) - ax;
        const float dz = read_f32(rdram, game::direction_codes::quarter_points + 8 * k + 4) - az;
        write_f32(rdram, c + rec::corner_distance(k), sqrt_s(dx * dx + dz * dz));
    }
    {
        // The zone is scratch space that lives only inside these braces. The first call receives
        // it for target t and the second measures the controlled actor's position with it, so
        // their order matters.
        const Frame zone(ctx, game::zone_record::size);
        call(rdram, ctx, func_8013AA20, {t, zone.address(), 0});
        call(rdram, ctx, func_8013A818, {zone.address(), a + actor::base_position});
        const double measure = static_cast<double>(reg_f32(ctx, 0)) + read_f64(rdram, cc::offset_measure_bias);
        write_f32(rdram, c + rec::shape_measure, static_cast<float>(measure));
    }
    write_u16(rdram, c + rec::own_quadrant, static_cast<u16>(call(rdram, ctx, func_8010ACC4, {a})));
    write_u16(rdram, c + rec::target_quadrant, static_cast<u16>(call(rdram, ctx, func_8010ACC4, {t})));
    write_u16(rdram, c + rec::own_side, static_cast<u16>(call(rdram, ctx, func_800F60EC, {a + actor::base_position})));
    write_u16(rdram, c + rec::target_side,
              static_cast<u16>(call(rdram, ctx, func_800F60EC, {t + actor::base_position})));

    // Copies the positions word for word, so the handler reads them as they stood at this point of
    // the step. func_8010B280 tests the z of the actor's copy.
    for (u32 w = 0; w < cc::point_words; w++) {
        write_u32(rdram, cc::actor_point + 4 * w, read_u32(rdram, a + actor::base_position + 4 * w));
        write_u32(rdram, cc::target_point + 4 * w, read_u32(rdram, t + actor::base_position + 4 * w));
    }
    const u32 profile = read_u32(rdram, a + actor::profile_record);
    // trait_sources gives offsets into the profile and trait_copies the matching addresses, so
    // both lists must stay in the same order.
    for (u32 n = 0; n < cc::trait_count; n++) {
        write_u8(rdram, cc::trait_copies[n], read_u8(rdram, profile + cc::trait_sources[n]));
    }
    // Clears only run_again; the cast drops the high bits that ~ sets once the flag is widened to
    // int.
    write_u16(rdram, a + actor::frame_flags,
              static_cast<u16>(read_u16(rdram, a + actor::frame_flags) & ~game::state_entry::run_again));

    target_state_rule(rdram, ctx, a, t, c);

    const s16 state = read_s16(rdram, a + actor::state_id);
    // State 4 always counts, state 3 only while both style_moving bits are down. Any other case
    // sets the count back to 0.
    if (state == 4 || (state == 3 && !any(read_u16(rdram, a + actor::move_style_bits), style_moving))) {
        const s16 frames = static_cast<s16>(read_s16(rdram, c + rec::state_wait_frames) + 1);
        set_half(rdram, c + rec::state_wait_frames, frames);
        // Fires on the 151st counted step in a row. The count is not cleared here, unlike
        // flag_wait_frames below.
        if (frames > wait_limit) {
            switch_to(rdram, ctx, 0);
        }
    } else {
        set_half(rdram, c + rec::state_wait_frames, 0);
    }

    // The forced changes run one after another, so where several apply in one step, the request
    // made further down comes later.
    situation_rule(rdram, ctx, c);
    if (read_s16(rdram, c + rec::target_class) == group_situation) {
        switch_if_other(rdram, ctx, 122);
    }
    // Four conditions on two actors: the controlled one in state 186 and ready, the target in
    // state 52 with its mark up.
    if (state == 186 && any(read_u16(rdram, a + actor::state_flags), ready) &&
        read_s16(rdram, t + actor::state_id) == 52 && any(read_u16(rdram, t + actor::state_marks), mark_bit_1)) {
        switch_if_other(rdram, ctx, 123);
    }

    if (any(read_u8(rdram, a + actor::actor_flags), takes_part) &&
        any(read_u16(rdram, a + actor::state_flags), in_group)) {
        const s16 frames = static_cast<s16>(read_s16(rdram, c + rec::flag_wait_frames) + 1);
        set_half(rdram, c + rec::flag_wait_frames, frames);
        // Clearing the count here means that, with both flags still up, another 151 steps pass
        // before the next request.
        if (frames > wait_limit) {
            set_half(rdram, c + rec::flag_wait_frames, 0);
            switch_to(rdram, ctx, 0);
        }
    } else {
        set_half(rdram, c + rec::flag_wait_frames, 0);
    }

    call(rdram, ctx, func_800FAF84, {i});
    // Comes after the forced changes, so it counts the handler they settled on, and before the
    // history update, so a handler replaced at its limit is not entered again.
    same_handler_rule(rdram, ctx, i, c);
    // Recorded before the handler runs. A change the handler makes itself can only enter the
    // history on a later step.
    call(rdram, ctx, func_800FB08C, {i});
    run_handler(rdram, ctx, i, c);
}

// Counts the time actor a0 spends with its timed bit up and its timer
// running: frames, then units of 30 frames, then long units of 60.
void func_800FAF84(u8* rdram, guest_context* ctx) {
    // Three bytes for each actor: long units at 0, units at 1, frames at 2.
    const u32 timer = cc::condition_timer(index_arg(ctx));
    // The timer is chosen by a0 but the flags come from the controlled actor, so the caller must
    // pass that actor's own index, as func_800FA644 does.
    const u32 a = control::controlled(rdram);
    if (!any(read_u16(rdram, a + actor::state_flags), timed_bit) ||
        any(read_u16(rdram, a + actor::extra_flags), timer_stopped)) {
        for (u32 b = 0; b < 3; b++) {
            write_u8(rdram, timer + b, 0);
        }
        return;
    }
    u8 frames = static_cast<u8>(read_u8(rdram, timer + 2) + 1);
    u8 units = read_u8(rdram, timer + 1);
    // The carry runs upwards: 29 frames and 59 units become 0 and 0, and the long count rises by
    // one. That count is a byte and wraps to 0 after 255.
    if (frames >= timer_frames_per_unit) {
        frames = 0;
        units = static_cast<u8>(units + 1);
        if (units >= timer_units_per_long) {
            units = 0;
            write_u8(rdram, timer, static_cast<u8>(read_u8(rdram, timer) + 1));
        }
    }
    write_u8(rdram, timer + 1, units);
    write_u8(rdram, timer + 2, frames);
}

// Puts the current record's handler at the front of actor a0's handler
// history, unless it is handler 0 or already there.
void func_800FB08C(u8* rdram, guest_context* ctx) {
    const u32 history = cc::handler_history(index_arg(ctx));
    const u16 handler = read_u16(rdram, control::record(rdram) + rec::handler);
    // Only the newest entry is compared. Handlers 5, 7, 5 in turn fill three entries, while 5, 5,
    // 5 fills one.
    if (handler == 0 || handler == read_u16(rdram, history)) {
        return;
    }
    // Moves from the oldest end down, so each entry is copied before it is overwritten; going
    // upwards would spread the front entry over the whole history. The oldest entry drops out.
    for (u32 n = cc::handler_history_length - 1; n > 0; n--) {
        write_u16(rdram, history + 2 * n, read_u16(rdram, history + 2 * (n - 1)));
    }
    write_u16(rdram, history, handler);
}

// v0 = 1 when handler a0 is among the a1 newest entries (at most ten) of the
// controlled actor's handler history.
void func_800FB11C(u8* rdram, guest_context* ctx) {
    const s16 handler = reg_s16(ctx, a0);
    s32 n = reg_s8(ctx, a1);
    // Only the upper end is limited. A count of zero or less skips the loop, and the answer is 0.
    n = n > static_cast<s32>(cc::handler_history_length) ? static_cast<s32>(cc::handler_history_length) : n;
    // The history belongs to the controlled actor, so the globals set by func_800FA644 must be
    // current when this is asked.
    const auto i = static_cast<u32>(static_cast<s32>(read_s8(rdram, control::controlled(rdram) + actor::index)));
    u32 found = 0;
    for (s32 k = 0; k < n && found == 0; k++) {
        found = read_s16(rdram, cc::handler_history(i) + 2 * static_cast<u32>(k)) == handler ? 1 : 0;
    }
    set_reg(ctx, v0, found);
}

// v0 = in mode a3 = 0, how many of the a2 newest (at most 16) recent states
// of actor a0 are a1; 0 in any other mode.
void func_800FB1A0(u8* rdram, guest_context* ctx) {
    const u32 history = cc::recent_state_history(index_arg(ctx));
    const s16 value = reg_s16(ctx, a1);
    s32 n = reg_s8(ctx, a2);
    // As in func_800FB11C, a count of zero or less reads nothing and gives 0.
    n = n > static_cast<s32>(cc::recent_state_length) ? static_cast<s32>(cc::recent_state_length) : n;
    u32 count = 0;
    if (reg_s8(ctx, a3) == 0) {
        for (s32 k = 0; k < n; k++) {
            // With newest states 27, 5, 27, 28, asking for 27 among the newest three gives 2.
            count += read_s16(rdram, history + 2 * static_cast<u32>(k)) == value ? 1 : 0;
        }
    }
    set_reg(ctx, v0, count);
}
