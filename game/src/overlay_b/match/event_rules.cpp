// The match's event rules: the events state handlers mark on actors turned
// into results, an actor put out and whether that ends an elimination match,
// and the ending decision that sorts the actors into sides when time, the
// area count or the last elimination ends the match.
#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/match_state.hpp"

#include "zarn/guest.hpp"

#include "../overlay_terms.hpp"

using namespace guest;
using game::overlay_terms::any;
using game::overlay_terms::mode_options;
namespace actor = game::actor_record;
namespace rules = game::match_rules;

namespace {

// Marks an unused list entry. Read back as a signed byte it is -1, so it can never match an actor
// index.
constexpr u8 none = 0xFF;

// event masks and their result codes
struct EventCode {
    // One bit of an actor's extra_flags, the halfword that also holds the out bit.
    u16 mask;
    u32 code;
};
// Masks 16 and 512 are absent because func_80123F34 sends them to their own functions. A mask
// found in neither place yields no result and v0 = 0.
constexpr EventCode general_events[] = {{8, 0x2000}, {64, 0x8000}, {32, 0x1000}, {256, 0x200000}};
constexpr u16 elimination_event = 16;
constexpr u16 outright_event = 512;
constexpr u32 elimination_code = 0x10000;
constexpr u32 outright_code = 0x100400;
// Equals the table's code for mask 256, so that event alone skips the follow-up call in
// general_event.
constexpr u32 no_follow_up_code = 0x200000;
// ORed into a general event's code when putting the actor out ends the match: 0x2000 is then
// recorded as 0x102000. The fixed codes that close a match below and above already contain this
// bit.
constexpr u32 ends_match = 0x100000;
constexpr u32 time_draw = 0x104800;
constexpr u32 sides_won = 0x110000;
constexpr u32 none_left = 0x110800;
constexpr u32 sides_tied = 0x120800;

// ending decision modes
constexpr u32 by_time = 0x4000;
// Same value as elimination_code, but here it is an argument of func_80124668, which compares it
// exactly. The callers in the match counts pass the same two values.
constexpr u32 by_count = 0x10000;

// match_options
constexpr u32 two_actor_rules = 0x100;
constexpr u32 pair_rules = 0x200;
constexpr u32 many_entrants = 0x400;
// Contains the many_entrants bit 0x400 plus 0x10000, and is tested before the two-actor and pair
// bits, so it wins when several are set.
constexpr u32 rules_by_count = 0x10400;
// Contains the two-actor bit 0x100 and the pair bit 0x200, so under either of those rules the
// first actor put out ends the match.
constexpr u32 decided_at_once = 0x30300;
constexpr u32 entrant_groups = 0x40000;

// extra_flags
constexpr u16 out = 0x0001;
// actor_flags
constexpr u8 takes_part = 0x08;
// flag half A
constexpr u16 down = 0x0020;
// aux_flags
constexpr u8 replaced = 0x01;
// Counted by func_8012444C under entrant_groups: three actors must carry it before the match can
// end there.
constexpr u8 last_entrant = 0x04;

// A down or out actor in this state is treated like a replaced one: it still counts, and it holds
// back the ending decision under the count rules.
constexpr s16 waiting_state = 169;
constexpr u8 rising_level = 2;
constexpr u32 fall_sound = 2;

GUEST_INLINE u16 events_of(const u8* rdram, u32 k) {
    return read_u16(rdram, actor::at(k) + actor::extra_flags);
}
// Rewrites the halfword with only the given bits removed, because the out bit and the other
// pending events live in the same one.
GUEST_INLINE void clear_event(u8* rdram, u32 k, u16 mask) {
    write_u16(rdram, actor::at(k) + actor::extra_flags, static_cast<u16>(events_of(rdram, k) & ~mask));
}
GUEST_INLINE bool is_out(const u8* rdram, u32 k) {
    return any(events_of(rdram, k), out);
}
// An actor already out still counts while it is flagged replaced or is in the waiting state. Only
// the entrant_groups branch of func_8012444C uses this wider test; the other count goes by the out
// bit alone.
GUEST_INLINE bool still_counts(const u8* rdram, u32 k) {
    const u32 a = actor::at(k);
    return !is_out(rdram, k) || any(read_u8(rdram, a + actor::aux_flags), replaced) ||
           read_s16(rdram, a + actor::state_id) == waiting_state;
}

// Winners and losers of one result on the stack: two and three entries.
class ResultLists {
public:
    // The lists are built in guest memory because the called functions receive their addresses.
    // Winners start at byte 0 and losers at byte 4.
    explicit ResultLists(guest_context* ctx) : frame_(ctx, 8) {}
    // Writes every entry on each call, so one object can serve several actors in turn, as in
    // elimination. Passing none as the loser gives an empty losers list.
    void fill(u8* rdram, u8 winner, u8 loser) {
        write_u8(rdram, winners(), winner);
        write_u8(rdram, winners() + 1, none);
        write_u8(rdram, losers(), loser);
        write_u8(rdram, losers() + 1, none);
        write_u8(rdram, losers() + 2, none);
    }
    u32 winners() const { return frame_.address(); }
    u32 losers() const { return frame_.address(4); }

private:
    Frame frame_;
};

void record(u8* rdram, guest_context* ctx, u32 winners, u32 losers, u32 code, u32 with_statistics) {
    call(rdram, ctx, func_80124B60, {winners, losers, code, with_statistics});
}

// Handles each marked actor in index order, crediting the actor in its leader_index as winner. It
// stops at the first one whose removal ends the match, and marks on higher indexes then stay set.
u8 general_event(u8* rdram, guest_context* ctx, u16 mask, u32 code) {
    for (u32 k = 0; k < actor::count; k++) {
        if (!any(events_of(rdram, k), mask)) {
            continue;
        }
        // Cleared before the result is made, so one mark gives one result even though the handler
        // runs again later.
        clear_event(rdram, k, mask);
        ResultLists lists(ctx);
        lists.fill(rdram, read_u8(rdram, actor::at(k) + actor::leader_index), static_cast<u8>(k));
        // Must come before the record, since its answer decides whether the recorded code carries
        // ends_match.
        if ((call(rdram, ctx, func_8012444C, {k}) & 0xFF) != 0) {
            record(rdram, ctx, lists.winners(), lists.losers(), code | ends_match, 1);
            if (code != no_follow_up_code) {
                // Reads the first entry of each list back with its sign, and passes the plain code
                // without the ends_match bit.
                call(rdram, ctx, func_8013D144,
                     {static_cast<u32>(static_cast<s32>(read_s8(rdram, lists.winners()))),
                      static_cast<u32>(static_cast<s32>(read_s8(rdram, lists.losers()))), code});
            }
            return 1;
        }
        // The match goes on, so the loop does too: with actors 1 and 3 marked, both can get a
        // result in one call.
        record(rdram, ctx, lists.winners(), lists.losers(), code, 1);
    }
    return 0;
}

// Here the marked actor is the winner, not the loser. Nobody is put out and func_8012444C is not
// asked, because the event itself ends the match; only the lowest marked index is used.
u8 outright_win(u8* rdram, guest_context* ctx) {
    for (u32 k = 0; k < actor::count; k++) {
        if (!any(events_of(rdram, k), outright_event)) {
            continue;
        }
        clear_event(rdram, k, outright_event);
        ResultLists lists(ctx);
        lists.fill(rdram, static_cast<u8>(k), none);
        record(rdram, ctx, lists.winners(), lists.losers(), outright_code, 0);
        return 1;
    }
    return 0;
}

// Whether every down actor that takes part is accounted for.
bool everyone_settled(const u8* rdram) {
    // An actor that is not down blocks the result only while its anim_level is 2. A down one
    // blocks it unless it is replaced, in the waiting state or marked for elimination itself.
    // Actors already out, or not taking part, are passed over.
    for (u32 k = 0; k < actor::count; k++) {
        const u32 a = actor::at(k);
        if (!any(read_u8(rdram, a + actor::actor_flags), takes_part) || is_out(rdram, k)) {
            continue;
        }
        if (!any(read_u16(rdram, a + actor::state_flags), down)) {
            if (read_u8(rdram, a + actor::anim_level) == rising_level) {
                return false;
            }
        } else if (!any(read_u8(rdram, a + actor::aux_flags), replaced) &&
                   read_s16(rdram, a + actor::state_id) != waiting_state &&
                   !any(events_of(rdram, k), elimination_event)) {
            return false;
        }
    }
    return true;
}

u8 elimination(u8* rdram, guest_context* ctx) {
    bool marked = false;
    for (u32 k = 0; k < actor::count; k++) {
        marked = marked || any(events_of(rdram, k), elimination_event);
    }
    // When someone is unsettled the marks are left in place, so a later call tries again and picks
    // up all eliminations marked by then.
    if (!marked || !everyone_settled(rdram)) {
        return 0;
    }
    ResultLists lists(ctx);
    // The first pass hands each marked actor to func_801251AC while all marks are still set; the
    // second pass clears and records them. Merging the loops would change what that function finds
    // for the later actors.
    for (u32 k = 0; k < actor::count; k++) {
        if (any(events_of(rdram, k), elimination_event)) {
            lists.fill(rdram, read_u8(rdram, actor::at(k) + actor::leader_index), static_cast<u8>(k));
            call(rdram, ctx, func_801251AC, {lists.winners(), lists.losers(), elimination_code});
        }
    }
    // Ends as the highest marked index, or stays -1 if no mark is left after the calls of the
    // first pass.
    s32 last = -1;
    for (u32 k = 0; k < actor::count; k++) {
        if (any(events_of(rdram, k), elimination_event)) {
            clear_event(rdram, k, elimination_event);
            lists.fill(rdram, read_u8(rdram, actor::at(k) + actor::leader_index), static_cast<u8>(k));
            record(rdram, ctx, lists.winners(), lists.losers(), elimination_code, 0);
            last = static_cast<s32>(k);
        }
    }
    if (last < 0) {
        return 0;
    }
    call(rdram, ctx, func_80015E3C, {0, fall_sound});
    if ((call(rdram, ctx, func_8012444C, {static_cast<u32>(last)}) & 0xFF) == 0) {
        return 0;
    }
    // Being asked does not mean the match ends: under the count rules the decision returns 0 while
    // two or more actors are still up.
    return static_cast<u8>(call(rdram, ctx, func_80124668, {by_count}));
}

// One side's list of the ending decision: four entries, filled in turn.
struct Side {
    // Guest address of the list. The two sides sit four bytes apart, so a fifth append would run
    // into the next list.
    u32 list;
    u32 filled = 0;
    // Its meaning depends on the rules: under the count rules it is the number of actors in the
    // list, under the two-actor and pair rules the number of them that are down.
    s32 counted = 0;
    void append(u8* rdram, u32 i) { write_u8(rdram, list + filled++, static_cast<u8>(i)); }
};

} // namespace

// Turns the events of mask a0 into results; v0 = 1 when the match is over.
void func_80123F34(u8* rdram, guest_context* ctx) {
    // The mask is matched as a whole, so a combination such as 24 (8 and 16) selects nothing; the
    // caller passes one event at a time.
    const u16 mask = reg_u16(ctx, a0);
    u8 over = 0;
    if (mask == elimination_event) {
        over = elimination(rdram, ctx);
    } else if (mask == outright_event) {
        over = outright_win(rdram, ctx);
    } else {
        for (const EventCode& e : general_events) {
            if (e.mask == mask) {
                over = general_event(rdram, ctx, mask, e.code);
                break;
            }
        }
    }
    set_reg(ctx, v0, over);
}

// Puts actor a0 out; v0 = 1 when that ends the match.
void func_8012444C(u8* rdram, guest_context* ctx) {
    const u32 k = static_cast<u32>(static_cast<s32>(reg_s8(ctx, a0)));
    // Set before any counting, so the actor being put out is no longer counted as in by the plain
    // test below.
    write_u16(rdram, actor::at(k) + actor::extra_flags, static_cast<u16>(events_of(rdram, k) | out));
    const u32 opts = mode_options(rdram);
    u32 over = 0;
    if (any(opts, decided_at_once)) {
        over = 1;
    } else if (any(opts, many_entrants)) {
        u32 in = 0;
        if (any(opts, entrant_groups)) {
            // With fewer than three last entrants the match goes on without looking at who is
            // left. From three on, it ends once fewer than two actors still count.
            u32 last_ones = 0;
            for (u32 i = 0; i < actor::count; i++) {
                last_ones += any(read_u8(rdram, actor::at(i) + actor::aux_flags), last_entrant) ? 1 : 0;
            }
            if (last_ones >= 3) {
                for (u32 i = 0; i < actor::count; i++) {
                    in += still_counts(rdram, i) ? 1 : 0;
                }
                over = in < 2 ? 1 : 0;
            }
        } else if (read_s16(rdram, rules::next_entrant) >= read_s16(rdram, rules::entrant_count)) {
            // Reached only when next_entrant has caught up with entrant_count. With two actors in
            // and one put out now, one remains and the match is over.
            for (u32 i = 0; i < actor::count; i++) {
                in += is_out(rdram, i) ? 0 : 1;
            }
            over = in < 2 ? 1 : 0;
        }
    }
    set_reg(ctx, v0, over);
}

// The ending decision of mode a0 (time limit or count); v0 = 1 when the
// match is over, 0 when it goes on.
void func_80124668(u8* rdram, guest_context* ctx) {
    const u32 mode = reg_u32(ctx, a0);
    const Frame lists(ctx, 16);
    Side sa{lists.address()};
    Side sb{lists.address(4)};
    const u32 empty = lists.address(8);
    // Must precede the loop: the two-actor branch tells the first actor from the second by finding
    // none in sa's first entry. It also makes the empty list.
    guest::fill_guest(rdram, lists.address(), none, 12);
    const u32 opts = mode_options(rdram);
    for (u32 i = 0; i < actor::count; i++) {
        const u32 a = actor::at(i);
        if (read_s16(rdram, a + actor::pad_index) == actor::no_pad ||
            !any(read_u8(rdram, a + actor::actor_flags), takes_part)) {
            continue;
        }
        const s32 is_down = any(read_u16(rdram, a + actor::state_flags), down) ? 1 : 0;
        if (any(opts, rules_by_count)) {
            if (is_down != 0) {
                // A down actor that is replaced or waiting puts the whole decision off: v0 is 0
                // and nothing is recorded, whichever mode was asked for.
                if (any(read_u8(rdram, a + actor::aux_flags), replaced) ||
                    read_s16(rdram, a + actor::state_id) == waiting_state) {
                    set_reg(ctx, v0, 0);
                    return;
                }
                // Under the count rules the sides are not teams: sb collects those who are down,
                // sa those still up.
                sb.append(rdram, i);
                sb.counted++;
            } else {
                sa.append(rdram, i);
                sa.counted++;
            }
        } else if (any(opts, two_actor_rules)) {
            // The first actor found becomes sa and the next one sb, written straight to the first
            // entry without using filled.
            if (read_u8(rdram, sa.list) == none) {
                write_u8(rdram, sa.list, static_cast<u8>(i));
                sa.counted += is_down;
            } else {
                write_u8(rdram, sb.list, static_cast<u8>(i));
                sb.counted += is_down;
            }
            call(rdram, ctx, func_800F69C4, {i});
        } else if (any(opts, pair_rules)) {
            // Each actor has a mask word; if the match options share a bit with it the actor
            // belongs to sa, otherwise to sb.
            Side& s = any(opts, read_u32(rdram, rules::side_masks + 4 * i)) ? sa : sb;
            s.append(rdram, i);
            s.counted += is_down;
            call(rdram, ctx, func_800F69C4, {i});
        }
    }
    u32 over = 1;
    if (mode == by_time) {
        // Time always gives a draw with both lists empty; the sides gathered above are not
        // compared.
        record(rdram, ctx, empty, empty, time_draw, 1);
    } else if (mode == by_count) {
        const s32 a_count = sa.counted;
        const s32 b_count = sb.counted;
        if (any(opts, rules_by_count)) {
            // One actor up wins against everyone down and none up leaves no winner. With two or
            // more up, the down ones are recorded as losers under a code without the ends_match
            // bit, and the match goes on.
            if (a_count == 1) {
                record(rdram, ctx, sa.list, sb.list, sides_won, 0);
            } else if (a_count == 0) {
                record(rdram, ctx, empty, empty, none_left, 0);
            } else {
                record(rdram, ctx, empty, sb.list, elimination_code, 0);
                over = 0;
            }
        } else if (any(opts, two_actor_rules)) {
            // The counts are of down actors, so the lower one wins: 0 against 1 makes sa the
            // winner, and equal counts are a tie.
            if (a_count == b_count) {
                record(rdram, ctx, empty, empty, sides_tied, 1);
            } else if (a_count < b_count) {
                record(rdram, ctx, sa.list, sb.list, sides_won, 1);
            } else {
                record(rdram, ctx, sb.list, sa.list, sides_won, 1);
            }
        } else if (any(opts, pair_rules)) {
            // One down actor is enough to lose for a pair. With sa at 0 and sb at 1, sa wins; when
            // both have someone down it is a tie, even at 1 against 2.
            if (a_count != 0 && b_count != 0) {
                record(rdram, ctx, empty, empty, sides_tied, 1);
            } else {
                if (a_count == 0) {
                    record(rdram, ctx, sa.list, sb.list, sides_won, 1);
                }
                if (b_count == 0) {
                    record(rdram, ctx, sb.list, sa.list, sides_won, 1);
                }
            }
        }
    }
    set_reg(ctx, v0, over);
}
