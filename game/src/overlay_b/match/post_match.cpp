// The post-match step: a result decided without playing, from the actors'
// computer levels with random tie-breaks, the remaining entrants placed, some
// time added to the match clock; and the level groups it draws from.
#include "game/functions.hpp"
#include "game/menu/match_character_list.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/helpers/clock_record.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"

#include "zarn/guest.hpp"

#include "../overlay_terms.hpp"

using namespace guest;
using game::overlay_terms::any;
using game::overlay_terms::chance;
using game::overlay_terms::draw;
namespace actor = game::actor_record;
namespace clock = game::clock_record;
namespace rules = game::match_rules;

namespace {

// The winner and loser lists are filled with this value first, so a list byte that no rule writes
// reads as 0xFF and can't be taken for actor 0.
constexpr u8 none = 0xFF;
constexpr u32 group_count = 3;
constexpr u32 group_size = 5;
// This is the offset of the count byte inside a five-byte group: four member bytes come first,
// then the count. Group 2 has its count at 2 * 5 + 4 = 14, the last byte of the table.
constexpr u32 group_members = 4;
constexpr u32 group_table_size = group_count * group_size;

// match_options
constexpr u32 head_to_head = 0x20300;
// This bit is also part of head_to_head, so the pair case has to be tested before the plain
// head-to-head case.
constexpr u32 pair_rules = 0x200;
constexpr u32 by_count = 0x10000;
constexpr u32 many_entrants = 0x400;
constexpr u32 two_actors_only = 0x20000;
constexpr u32 coded_rules = 0x10300;
// extra_flags
constexpr u16 out = 0x0001;

constexpr s16 even_chance = 500;
constexpr s16 count_chance = 50;
constexpr s16 hold_chance = 600;
constexpr u32 level_choices = 3;
constexpr s32 added_minutes = 30;
constexpr s32 added_seconds = 60;
constexpr s32 minutes_wrap = 60;

constexpr u32 event_256_code = 0x200000;
constexpr u32 count_code = 0x10000;
constexpr u32 hold_code = 0x2000;
constexpr u32 other_code = 0x1000;
constexpr u32 ends_match = 0x100000;

// Levels are read as signed halves, one per actor, so a negative level ranks below 0 and is turned
// away when the groups are built.
GUEST_INLINE s16 level_of(const u8* rdram, u32 i) {
    return read_s16(rdram, game::overlay_b_setup_words::slot_halfwords + 2 * i);
}
// Takes the low byte of a returned register as a signed index.
GUEST_INLINE u32 index_of(u32 v0) {
    return static_cast<u32>(static_cast<s32>(static_cast<s8>(v0)));
}

// The better of a pair by level; on equal levels one even chance picks, and
// the chosen actor is both best and second.
void rank_pair(u8* rdram, guest_context* ctx, u32 first, u32& best, u32& second) {
    const s16 l0 = level_of(rdram, first);
    const s16 l1 = level_of(rdram, first + 1);
    if (l0 > l1) {
        best = first;
        second = first + 1;
    } else if (l1 > l0) {
        best = first + 1;
        second = first;
    } else {
        // The random draw is made only on equal levels, so the number of draws a match uses
        // depends on the levels.
        best = chance(rdram, ctx, even_chance) ? first : first + 1;
        second = best;
    }
}

// Every present actor not out, by its level; how many there are.
u32 build_groups(u8* rdram, guest_context* ctx, u32 table) {
    // The table is rebuilt from the current levels and flags at each call, and the count bytes are
    // then summed, so an actor whose level names no group isn't counted.
    call(rdram, ctx, func_8012353C, {table});
    u32 n = 0;
    for (u32 g = 0; g < group_count; g++) {
        n += read_u8(rdram, table + group_size * g + group_members);
    }
    return n;
}

// The level groups' winner and a loser drawn until it differs from him. With
// fewer than two actors in the groups no loser can be found: none is drawn.
void drawn_sides(u8* rdram, guest_context* ctx, u32 table, u32 winners, u32 losers) {
    // Both draws below read the table, so it has to be filled first. They don't change it, which
    // is why the loser can be drawn again from the same groups.
    const u32 present = build_groups(rdram, ctx, table);
    const u8 w = static_cast<u8>(call(rdram, ctx, func_80123680, {table}));
    write_u8(rdram, winners, w);
    // A single member would be returned by both draws and the loop below would not end. The loser
    // bytes keep the caller's 0xFF.
    if (present < 2) {
        return;
    }
    u8 l = w;
    // The winner comes from the highest filled group and the loser from the lowest. With actor 1
    // at level 2 and actor 2 at level 0, the first draw already differs. Only when all of them
    // share one group can the same actor come up, and that group then has at least two members.
    while (l == w) {
        l = static_cast<u8>(call(rdram, ctx, func_80123720, {table}));
    }
    write_u8(rdram, losers, l);
}

// The character, the entrant number in the statistics and the advance of next_entrant belong
// together: both loops in place_entrants rely on the advance to reach the next entrant and to end.
void give_entrant(u8* rdram, u32 i, u32 e) {
    write_u16(rdram, actor::at(i) + actor::character_id, read_u16(rdram, game::match_character_list::ids + 2 * e));
    write_u32(rdram, rules::stats_of(i) + rules::stats_entrant, e);
    write_u16(rdram, rules::next_entrant, static_cast<u16>(e + 1));
}

GUEST_INLINE bool entrants_left(const u8* rdram) {
    return read_s16(rdram, rules::next_entrant) < read_s16(rdram, rules::entrant_count);
}

// Works in two passes. Actors that are out take the next entrants in index order, then each
// entrant still left replaces an actor drawn from the lowest filled group.
void place_entrants(u8* rdram, guest_context* ctx, u32 table) {
    for (u32 i = 0; i < actor::count; i++) {
        const u32 a = actor::at(i);
        if (!any(read_u16(rdram, a + actor::extra_flags), out) || !entrants_left(rdram)) {
            continue;
        }
        // Clearing the flag brings the actor back into the level groups, which skip those that are
        // out.
        write_u16(rdram, a + actor::extra_flags, static_cast<u16>(read_u16(rdram, a + actor::extra_flags) & ~out));
        const u32 e = static_cast<u32>(static_cast<s32>(read_s16(rdram, rules::next_entrant)));
        write_u16(rdram, game::overlay_b_setup_words::slot_halfwords + 2 * i,
                  read_u8(rdram, game::match_character_list::entry_bytes + e));
        give_entrant(rdram, i, e);
    }
    while (entrants_left(rdram)) {
        // Each placement changes a level, so the groups are built again every round. With
        // next_entrant at 5 and entrant_count at 8 there are three rounds, for entrants 5, 6 and
        // 7.
        build_groups(rdram, ctx, table);
        const u32 x = index_of(call(rdram, ctx, func_80123720, {table}));
        const u32 e = static_cast<u32>(static_cast<s32>(read_s16(rdram, rules::next_entrant)));
        u32 v = read_u8(rdram, game::match_character_list::entry_bytes + e);
        // A value of 3 or more names no group, so a random level from 0 to 2 takes its place and
        // the actor can still be drawn afterwards.
        if (v >= level_choices) {
            v = rem_u32(draw(rdram, ctx), level_choices);
        }
        write_u16(rdram, game::overlay_b_setup_words::slot_halfwords + 2 * x, static_cast<u16>(v));
        give_entrant(rdram, x, e);
    }
}

// A member of group g drawn at random.
u32 pick_from(u8* rdram, guest_context* ctx, u32 table, u32 g) {
    const u32 group = table + group_size * g;
    const u32 n = read_u8(rdram, group + group_members);
    // The count must not be zero, and both callers test it before they call. With three members a
    // draw of 7 gives k = 1, the second member.
    const u32 k = static_cast<u32>(rem_s32(static_cast<s32>(draw(rdram, ctx)), static_cast<s32>(n)));
    return static_cast<u32>(static_cast<s32>(read_s8(rdram, group + k)));
}

} // namespace

// The result of a match decided without playing it.
void func_80122F2C(u8* rdram, guest_context* ctx) {
    // The frame holds four winner bytes at 0, four loser bytes at 4 and the fifteen-byte table
    // from 8.
    const Frame frame(ctx, 8 + group_table_size + 1);
    const u32 winners = frame.address();
    const u32 losers = frame.address(4);
    const u32 table = frame.address(8);
    guest::fill_guest(rdram, winners, none, 8);
    const u32 opts = read_u32(rdram, game::overlay_b_setup_words::match_option);
    if (any(opts, head_to_head) && any(opts, pair_rules)) {
        u32 a_best = 0;
        u32 a_second = 0;
        u32 b_best = 0;
        u32 b_second = 0;
        rank_pair(rdram, ctx, 0, a_best, a_second);
        rank_pair(rdram, ctx, 2, b_best, b_second);
        const s16 la = level_of(rdram, a_best);
        const s16 lb = level_of(rdram, b_best);
        // The best of each pair meet here, and chance is asked only when their levels are equal.
        const bool a_wins = la > lb || (la == lb && chance(rdram, ctx, even_chance));
        write_u8(rdram, winners, static_cast<u8>(a_wins ? a_best : b_best));
        // The loser named is the second of the losing pair. Levels 2, 1, 0, 1 give best 0 and
        // second 1, then best 3 and second 2, so actor 0 wins and actor 2 loses.
        write_u8(rdram, losers, static_cast<u8>(a_wins ? b_second : a_second));
    } else if (any(opts, head_to_head)) {
        const s16 l0 = level_of(rdram, 0);
        const s16 l1 = level_of(rdram, 1);
        const bool first_wins = l0 > l1 || (l0 == l1 && chance(rdram, ctx, even_chance));
        write_u8(rdram, winners, first_wins ? 0 : 1);
        write_u8(rdram, losers, first_wins ? 1 : 0);
    } else if (any(opts, by_count)) {
        drawn_sides(rdram, ctx, table, winners, losers);
    } else if (any(opts, many_entrants)) {
        // The entrants go in first, so that the sides are drawn from the levels left after the
        // last placement.
        place_entrants(rdram, ctx, table);
        drawn_sides(rdram, ctx, table, winners, losers);
    }
    u32 code = 0;
    // The order of these tests matters where several option bits are set: the first match settles
    // the code.
    if (any(opts, two_actors_only)) {
        code = event_256_code;
    } else if (any(opts, coded_rules)) {
        if (read_s8(rdram, game::overlay_b_setup_words::match_style) != 0 && chance(rdram, ctx, count_chance)) {
            code = count_code;
        } else {
            code = chance(rdram, ctx, hold_chance) ? hold_code : other_code;
        }
    } else if (any(opts, many_entrants)) {
        code = count_code;
    } else {
        // With none of these rule bits set, the clock stays as it was and no result is passed on.
        return;
    }
    const u32 c = rules::match_clock;
    const s32 minutes =
        read_s16(rdram, c + clock::minutes) + rem_s32(static_cast<s32>(draw(rdram, ctx)), added_minutes);
    // Between 0 and 29 minutes are added and the sum wraps at 60, so 45 plus 20 is stored as 5.
    write_u16(rdram, c + clock::minutes, static_cast<u16>(rem_s32(minutes, minutes_wrap)));
    const s32 seconds =
        read_s16(rdram, c + clock::seconds) + rem_s32(static_cast<s32>(draw(rdram, ctx)), added_seconds);
    // Seconds wrap on their own, without a carry into the minutes.
    write_u16(rdram, c + clock::seconds, static_cast<u16>(rem_s32(seconds, clock::seconds_per_minute)));
    // The call gets the addresses of the two lists in this frame, so the frame has to last until
    // it returns.
    call(rdram, ctx, func_80124B60, {winners, losers, code | ends_match, 1});
}

// Fills the level groups at a0 with the present actors not out.
void func_8012353C(u8* rdram, guest_context* ctx) {
    const u32 table = reg_u32(ctx, a0);
    // The count bytes must start at zero, since each one is also the offset at which the next
    // member is stored.
    guest::fill_guest(rdram, table, 0, group_table_size);
    for (u32 i = 0; i < actor::count; i++) {
        const u32 a = actor::at(i);
        if (read_s16(rdram, a + actor::pad_index) == actor::no_pad ||
            any(read_u16(rdram, a + actor::extra_flags), out)) {
            continue;
        }
        const s16 g = level_of(rdram, i);
        // Levels are 0..2; another value names no group.
        if (g < 0 || g >= static_cast<s16>(group_count)) {
            continue;
        }
        const u32 group = table + group_size * static_cast<u32>(g);
        const u8 n = read_u8(rdram, group + group_members);
        // Each actor is added at most once, so with four actors n is at most 3 here and a member
        // can't overwrite the count at offset 4.
        write_u8(rdram, group + n, static_cast<u8>(i));
        write_u8(rdram, group + group_members, static_cast<u8>(n + 1));
    }
}

// v0 = a random member of the highest group with members, 0 with none.
void func_80123680(u8* rdram, guest_context* ctx) {
    const u32 table = reg_u32(ctx, a0);
    // The test compares before it decrements, so the body sees 2, 1, 0 and the unsigned counter
    // ends the loop correctly.
    for (u32 g = group_count; g-- > 0;) {
        if (read_u8(rdram, table + group_size * g + group_members) != 0) {
            set_reg(ctx, v0, pick_from(rdram, ctx, table, g));
            return;
        }
    }
    set_reg(ctx, v0, 0);
}

// v0 = a random member of the lowest group with members, 1 with none.
void func_80123720(u8* rdram, guest_context* ctx) {
    const u32 table = reg_u32(ctx, a0);
    for (u32 g = 0; g < group_count; g++) {
        if (read_u8(rdram, table + group_size * g + group_members) != 0) {
            set_reg(ctx, v0, pick_from(rdram, ctx, table, g));
            return;
        }
    }
    set_reg(ctx, v0, 1);
}
