// An actor's current action: set from an actor's action set or from the
// common table, its variant against an opponent, the per-actor statistics of
// the actions taken, and the reach pass that measures how far and how long
// an actor's reference actions reach before the match.
#include "game/functions.hpp"
#include "game/kernel/animation/animation.hpp"
#include "game/overlay_b/action_records.hpp"
#include "game/overlay_b/action_tables.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/joint_record.hpp"
#include "game/overlay_b/profile_record.hpp"

#include "../entry_steps.hpp"
#include "../overlay_terms.hpp"
#include "../routine_frames.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using game::overlay_terms::widened;
using namespace game::action_tables;
namespace actor = game::actor_record;
namespace profile = game::profile_record;
namespace ar = game::action_records;

namespace {

GUEST_INLINE void count(u8* rdram, u32 counter) {
    const u32 value = read_u32(rdram, counter);
    if (value != counter_full) {
        write_u32(rdram, counter, value + 1);
    }
}

// The statistics category the tables give action k of actor a, before the
// record is stored.
s16 table_category(const u8* rdram, u32 a, s16 k) {
    s16 g = read_u8(rdram, categories + widened(k));
    if (g != no_category) {
        return g;
    }
    const u32 traits = read_u32(rdram, read_u32(rdram, a + actor::profile_record) + profile::profile_bits);
    if ((traits & profile::second_category_rule) == 0) {
        if (k == 45 || k == 50 || k == 55 || k == 60) {
            g = 11;
        } else if (k == 47 || k == 52 || k == 57 || k == 62) {
            g = 27;
        }
    } else if (k == 45 || k == 47 || k == 50 || k == 52 || k == 55 || k == 57 || k == 60 || k == 62 || k == 65 ||
               k == 67) {
        g = 9;
    }
    const bool foreign = read_s8(rdram, a + actor::action_table) != read_s8(rdram, a + actor::index);
    if (k == 236 || k == 238 || k == 244 || k == 246) {
        g = static_cast<s16>(foreign ? 47 : 46);
    } else if (k == 240 || k == 242 || k == 248 || k == 250) {
        g = static_cast<s16>(foreign ? 49 : 48);
    }
    return g;
}

// assumed: the reach pass keeps the actor in s0, its index in s1, the step in
// s2, its reach entry in s3 and, over the averaged actions, the action index in
// s4 and the count of measured ones in s5, saved from +0x10 of its frame.
constexpr u32 reach_frame_size = 0x30;
constexpr u32 reach_frame_saved = 0x10;
constexpr unsigned reach_saved[] = {s0, s1, s2, s3, s4, s5};

// Twice the action's reach in scale units times the actor's reach scale.
GUEST_INLINE double scaled_reach(const u8* rdram, u32 a) {
    const s32 units = read_s16(rdram, read_u32(rdram, a + actor::action_record) + ar::reach);
    const s32 scale_class = read_s8(rdram, read_u32(rdram, a + actor::profile_record) + profile::reach_scale_index);
    const float scale = read_f32(rdram, reach_scales + 4 * widened(scale_class));
    return static_cast<double>(2 * units) * static_cast<double>(scale);
}

GUEST_INLINE u16 window_frames(const u8* rdram, u32 a) {
    return read_u8(rdram, a + actor::anim_frame_mark_a);
}

// The end of every reach step: the actor at rest again, the sounds back on,
// the step counted; v0 = 1 when the pass is complete.
void finish_reach_step(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, s0);
    write_u16(rdram, a + actor::state_flags, 0);
    call(rdram, ctx, func_8013B744, {a, widened(reach_rest_animation), 0});
    write_u16(rdram, game::animation::sounds_enabled, 1);
    auto next = static_cast<s16>(static_cast<s16>(reg_u32(ctx, s2)) + 1);
    u32 done = 0;
    if (next > reach_last_step) {
        next = 0;
        done = 1;
    }
    write_u16(rdram, reach_step, static_cast<u16>(next));
    game::close_frame(rdram, ctx, reach_frame_size, reach_frame_saved, reach_saved);
    set_reg(ctx, v0, done);
}

// A step that poses the model through the animation's window and takes the
// distance to the contact node on its last frame.
void measure_pose(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, s0);
    const s32 i = static_cast<s32>(reg_u32(ctx, s1));
    const u32 e = reg_u32(ctx, s3);
    const u32 frames = window_frames(rdram, a);
    for (u32 f = 0; f < frames; f++) {
        call(rdram, ctx, func_80011488,
             {widened(i), widened(read_s16(rdram, a + actor::animation_id)), f, a + actor::position, 0, 0});
    }
    const s32 node = read_s8(rdram, read_u32(rdram, a + actor::action_record) + ar::contact_parts);
    const u32 point = game::joint_record::address(widened(i), widened(node)) + game::joint_record::world_centroid;
    call(rdram, ctx, func_8013A1A8, {a + actor::position, point, 0});
    write_f32(rdram, e + reach_distance, reg_f32(ctx, 0));
    write_u16(rdram, e + reach_frames, static_cast<u16>(frames));
}

} // namespace

// Actor a0 takes action a2 (s16) of actor a1's action set (s8) as its current action.
void func_800F653C(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const s8 owner = reg_s8(ctx, a1);
    const s16 k = reg_s16(ctx, a2);
    write_u8(rdram, a + actor::action_table, static_cast<u8>(owner));
    write_u16(rdram, a + actor::action_slot, static_cast<u16>(k));
    set_reg(ctx, a1, widened(owner));
    set_reg(ctx, a2, widened(k));
    func_800F65A0_s9(rdram, ctx);
}

// func_800F653C from the record's address on: a0 = the actor, a1 = the owner
// and a2 = the action index, both widened.
void func_800F65A0_s9(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const auto owner = static_cast<s32>(reg_u32(ctx, a1));
    const auto k = static_cast<s32>(reg_u32(ctx, a2));
    const u32 record = set_record(owner, k);
    write_u32(rdram, a + actor::action_record, record);
    write_u16(rdram, a + actor::action_kind, read_u16(rdram, index_entry(ar::action_kinds, owner, k)));
    write_u16(rdram, a + actor::action_record_id, read_u16(rdram, index_entry(ar::action_record_ids, owner, k)));
    u16 bits = static_cast<u16>(read_u16(rdram, a + actor::action_entry_flags) &
                                ~(entry_flag_copied | entry_profile_action | entry_marked));
    if ((read_u32(rdram, record + ar::action_bits) & ar::flagged_action) != 0) {
        bits |= entry_flag_copied;
    }
    const u32 p = read_u32(rdram, a + actor::profile_record);
    if (k == read_s16(rdram, p + profile::marked_action_a) || k == read_s16(rdram, p + profile::marked_action_b)) {
        bits |= entry_profile_action;
    }
    const auto half = static_cast<u16>(k);
    if ((half >= marked_first_a && half <= marked_last_a) || (half >= marked_first_b && half <= marked_last_b)) {
        bits |= entry_marked;
    }
    write_u16(rdram, a + actor::action_entry_flags, bits);
}

// v0 = the variant of action a2 (0: the current one) of actor a0 that suits
// opponent a1: one to four places after the action, by the opponent's row.
void func_800F6684(u8* rdram, guest_context* ctx) {
    const u32 x = reg_u32(ctx, a0);
    if (reg_s16(ctx, a2) != 0) {
        func_800F66BC_s9(rdram, ctx);
        return;
    }
    set_reg(ctx, a3, read_u16(rdram, x + actor::action_record_id));
    set_reg(ctx, a2, widened(read_s16(rdram, x + actor::action_slot)));
    func_800F671C_s9(rdram, ctx);
}

// func_800F6684 for a given action (a2): its column from the table.
void func_800F66BC_s9(u8* rdram, guest_context* ctx) {
    const u32 x = reg_u32(ctx, a0);
    const s16 k = reg_s16(ctx, a2);
    set_reg(ctx, a3, read_u16(rdram, index_entry(ar::action_record_ids, read_s8(rdram, x + actor::index), k)));
    set_reg(ctx, a2, widened(k));
    func_800F671C_s9(rdram, ctx);
}

// func_800F6684 from its row lookup: a1 = the opponent, a2 = the base index,
// a3 = the column.
void func_800F671C_s9(u8* rdram, guest_context* ctx) {
    const u32 y = reg_u32(ctx, a1);
    const s16 b = reg_s16(ctx, a2);
    const s16 c = reg_s16(ctx, a3);
    const s32 row = read_s8(rdram, read_u32(rdram, y + actor::profile_record) + profile::variant_row);
    const u32 byte_at = variant_rows + variant_row_size * widened(row) + widened(quot_s32(c, 4));
    const u32 e = (read_u8(rdram, byte_at) >> (6 - 2 * (static_cast<u32>(c) & 3u))) & 3u;
    set_reg(ctx, v0, widened(static_cast<s16>(b + 1 + static_cast<s32>(e))));
}

// Actor a0 takes common action a1 (s16) as its own; kind, column and flags stay.
void func_800F6744(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const s16 k = reg_s16(ctx, a1);
    write_u16(rdram, a + actor::action_slot, static_cast<u16>(k));
    write_u32(rdram, a + actor::action_record, common_actions + record_size * widened(k));
    write_u8(rdram, a + actor::action_table, read_u8(rdram, a + actor::index));
}

// Clears the statistics row of actor a0 (s8).
void func_800F676C(u8* rdram, guest_context* ctx) {
    const s8 i = reg_s8(ctx, a0);
    for (u32 g = 0; g < category_count; g++) {
        const u32 entry = stats_at(i, static_cast<s32>(g));
        write_u32(rdram, entry, 0);
        write_u32(rdram, entry + stats_second, 0);
    }
}

// Gives actor a0's current action its statistics category (a1, or the
// tables' for 0) and counts it as chosen.
void func_800F67DC(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const s16 forced = reg_s16(ctx, a1);
    const s16 g = forced != 0 ? forced : table_category(rdram, a, read_s16(rdram, a + actor::action_slot));
    write_u16(rdram, a + actor::next_action_id, static_cast<u16>(g));
    if (g != no_category) {
        count(rdram, stats_at(read_s8(rdram, a + actor::index), g));
    }
}

// Counts actor a0's current category as used.
void func_800F6964(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const s16 g = read_s16(rdram, a + actor::next_action_id);
    if (g != no_category) {
        count(rdram, stats_at(read_s8(rdram, a + actor::index), g) + stats_second);
    }
}

// v0:v1 = the 64-bit total of actor a0's used counts (v0 the high word).
void func_800F69C4(u8* rdram, guest_context* ctx) {
    const s8 i = reg_s8(ctx, a0);
    u32 low = 0;
    u32 high = 0;
    for (u32 g = 0; g < category_count; g++) {
        const u32 value = read_u32(rdram, stats_at(i, static_cast<s32>(g)) + stats_second);
        const u32 sum = add_u32(low, value);
        high += sum < low ? 1u : 0u;
        low = sum;
    }
    set_reg(ctx, v0, high);
    set_reg(ctx, v1, low);
}

// One step of actor a0's reach pass (the step counter is shared); v0 = 1
// when this step completed the pass.
void func_800F6A48(u8* rdram, guest_context* ctx) {
    const s8 i = reg_s8(ctx, a0);
    game::open_frame(rdram, ctx, reach_frame_size, reach_frame_saved, reach_saved);
    const u32 a = actor::linked(i);
    const s16 s = read_s16(rdram, reach_step);
    const u32 e = reach_at(i, s);
    set_reg(ctx, s0, a);
    set_reg(ctx, s1, widened(i));
    set_reg(ctx, s2, widened(s));
    set_reg(ctx, s3, e);
    write_u16(rdram, game::animation::sounds_enabled, 0);
    write_u16(rdram, a + actor::state_flags, reach_stance);
    write_f32(rdram, a + actor::position_x, 0.0f);
    write_f32(rdram, a + actor::position_z, 0.0f);
    write_u32(rdram, a + actor::facing, 0);
    const auto step_action = [&] { return widened(read_s16(rdram, reach_step_actions + 2 * widened(s))); };
    if (s == reach_average_step) {
        write_u16(rdram, e + reach_frames, 0);
        write_f32(rdram, e + reach_distance, 0.0f);
        set_reg(ctx, s4, widened(reach_average_first));
        set_reg(ctx, s5, 0);
        func_800F6B20(rdram, ctx);
        return;
    }
    if (s == 12 || s == 13) {
        call(rdram, ctx, func_800F653C, {a, widened(i), step_action()});
        game::action_animation::play(rdram, ctx, a, a, game::action_animation::own, 0);
        write_f32(rdram, e + reach_distance, static_cast<float>(scaled_reach(rdram, a)));
        write_u16(rdram, e + reach_frames, window_frames(rdram, a));
    } else if (s >= 0 && s <= reach_animation_step) {
        if (s == reach_animation_step) {
            call(rdram, ctx, func_8013B744, {a, step_action(), 0});
        } else {
            call(rdram, ctx, func_800F653C, {a, widened(i), step_action()});
            game::action_animation::play(rdram, ctx, a, a, game::action_animation::own, 0);
        }
        measure_pose(rdram, ctx);
    } else if (s == 15 || s == 16) {
        const u32 k = step_action();
        call(rdram, ctx, func_800F653C, {a, widened(i), k});
        game::action_animation::play(rdram, ctx, a, a, game::action_animation::partner, 0);
        if (read_u8(rdram, a + actor::anim_level) != 2) {
            const u32 record = set_record(i, static_cast<s32>(k)) + ar::action_bits;
            write_u32(rdram, record, read_u32(rdram, record) | ar::measured_action);
        }
    }
    finish_reach_step(rdram, ctx);
}

// The reach pass's averaging loop from its head: action s4 next, s5 measured so far.
void func_800F6B20(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, s0);
    const u32 i = reg_u32(ctx, s1);
    for (auto k = static_cast<s32>(reg_u32(ctx, s4)); k <= reach_average_last; k++) {
        call(rdram, ctx, func_800F653C, {a, i, widened(k)});
        if (read_s16(rdram, a + actor::action_kind) != 0) {
            set_reg(ctx, s4, widened(k));
            func_800F6B54_s9(rdram, ctx);
            return;
        }
    }
    const u32 e = reg_u32(ctx, s3);
    const auto n = static_cast<s32>(reg_u32(ctx, s5));
    if (n != 0) {
        write_u16(rdram, e + reach_frames, static_cast<u16>(quot_s32(read_s16(rdram, e + reach_frames), n)));
        write_f32(rdram, e + reach_distance, read_f32(rdram, e + reach_distance) / static_cast<float>(n));
    }
    finish_reach_step(rdram, ctx);
}

// Inside the averaging loop, action s4 taken and of a kind: its animation,
// frames and reach added in, then round the loop again.
void func_800F6B54_s9(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, s0);
    const u32 e = reg_u32(ctx, s3);
    game::action_animation::play(rdram, ctx, a, a, game::action_animation::own, 0);
    write_u16(rdram, e + reach_frames, static_cast<u16>(read_u16(rdram, e + reach_frames) + window_frames(rdram, a)));
    const double sum = static_cast<double>(read_f32(rdram, e + reach_distance)) + scaled_reach(rdram, a);
    write_f32(rdram, e + reach_distance, static_cast<float>(sum));
    set_reg(ctx, s5, reg_u32(ctx, s5) + 1);
    set_reg(ctx, s4, reg_u32(ctx, s4) + 1);
    func_800F6B20(rdram, ctx);
}
