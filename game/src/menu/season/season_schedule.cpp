// The season's block schedule and its title matches: one event per week of
// the block, who qualifies to challenge a title, the weighted random
// challenger and the places of a title match.
#include "season_rules.hpp"
#include "game/menu/match/match_setup.hpp"
#include "game/overlay_a/main_loop.hpp"
#include "game/menu/season/season_work_area.hpp"

#include <array>
#include <utility>

using namespace guest;
using namespace game::menu_season_rules;

namespace {

// Assumed: the break trap of a pick names the entry of its routine.
constexpr u32 schedule_at = 0x8014C610u;
constexpr u32 challenger_at = 0x8014D59Cu;

constexpr u8 block_appearances = 0x44;
constexpr u32 ordinary_events = 8;
constexpr u32 first_shuffle = 8;
constexpr u32 event_groups = 5; // E[3..7] take one of each group of three
constexpr u32 first_grouped_event = 8;
constexpr u32 events_per_group = 3;
constexpr u32 title_offsets = 5;

// Event base of a title week by its class.
struct TitleClass {
    u16 week_class;
    u32 base;
};
constexpr std::array<TitleClass, 5> title_classes = {{{0x400, 33}, {0x200, 38}, {0x300, 23}, {0x500, 43}, {0x600, 28}}};

// Assumed bounds: random draws before the challenger pick falls back to a scan.
constexpr u32 challenger_draws = 64;

constexpr u32 title_single_1 = 0;
constexpr u32 title_pair = 1;
constexpr u32 title_qualify_22 = 2;
constexpr u32 title_qualify_14 = 3;
constexpr u32 title_barred_5 = 4;
constexpr u32 week_mid = 22;
constexpr u32 week_pair_title = 35;
constexpr u32 week_late = 53;
constexpr u8 qualifying_state = 3;
constexpr u32 pair_title_wins = 12;
constexpr u32 pair_title_pairs = 10;
constexpr u32 season_wins_group = 5;
constexpr u32 pair_wins_group = 1;
constexpr u32 fallback_pair_group = 4;
constexpr u32 fallback_roster_group = 5;
constexpr u32 percent = 100;
constexpr u32 none = 0xFFFFFFFFu;

struct Qualification {
    u32 kind;
    u32 wins;
};
// Titles 3, 4 and 5 by title index 2, 3 and 4 and above.
constexpr Qualification qualify_22 = {6, 22};
constexpr Qualification qualify_14 = {4, 14};
constexpr Qualification qualify_7 = {2, 7};

GUEST_INLINE u32 wins(const u8* rdram, u32 g) {
    return read_u8(rdram, work::result(g) + work::result_wins);
}

GUEST_INLINE u32 holder(const u8* rdram, u32 t) {
    return read_u8(rdram, work::holders + t);
}

struct Group {
    u32 count;
    u32 first;
};

GUEST_INLINE Group list_group(const u8* rdram, u32 t, u32 g) {
    const u32 at = (t == title_pair ? season::pair_groups : season::roster_groups) + 2 * g;
    return Group{read_u8(rdram, at), read_u8(rdram, at + 1)};
}

GUEST_INLINE u32 default_row(u32 t, u32 position) {
    return (t == title_pair ? season::default_pairs : game::menu_match::kind_1_records) +
           season::default_row_size * position;
}

// The challenger at a position: the roster place, or the second member of the pair.
GUEST_INLINE u32 candidate(const u8* rdram, u32 t, u32 position) {
    return t == title_pair ? pair_byte(rdram, 2 * position + 1) : roster(rdram, position);
}

GUEST_INLINE bool acceptable(u8* rdram, guest_context* ctx, u32 t, u32 x) {
    if (!available(rdram, x) || x == holder(rdram, t)) {
        return false;
    }
    return !(t == title_single_1 && read_u8(rdram, work::week) == week_late && x == index_a(rdram, ctx));
}

// The holder of a barred index takes its default optional place again.
GUEST_INLINE u32 restore_barred(u8* rdram, u8 x) {
    for (u32 k = work::fixed_places; k < work::roster_size; k++) {
        if (read_u8(rdram, game::menu_match::kind_1_records + season::default_row_size * k + season::row_index) == x) {
            write_u8(rdram, work::roster_place(k), x);
            break;
        }
    }
    return roster_place_of(rdram, x, none);
}

GUEST_INLINE u32 challenger(u8* rdram, guest_context* ctx, u32 t, u32 code) {
    return call(rdram, ctx, func_8014D59C, {t, code});
}

// Marks x and stores its id into place p of the record; without a
// character the place keeps its 0.
GUEST_INLINE void put(u8* rdram, guest_context* ctx, u32 rec, u32 p, u32 x) {
    if (x != none) {
        place(rdram, ctx, x, place_at(rec, p));
    }
}

} // namespace

// Draws the event of every week of the block starting at the current week.
void func_8014C610(u8* rdram, guest_context* ctx) {
    write_u8(rdram, work::appearances, block_appearances);
    for (u32 i = 0; i < work::block_counter_count; i++) {
        write_u8(rdram, work::block_counters + i, 0);
    }
    std::array<u32, ordinary_events> e{};
    for (u32 i = 0; i < ordinary_events; i++) {
        e[i] = i;
    }
    auto shuffle = [&](u32 times) {
        for (u32 k = 0; k < times; k++) {
            const u32 i = pick(rdram, ctx, ordinary_events, schedule_at);
            const u32 j = pick(rdram, ctx, ordinary_events, schedule_at);
            std::swap(e[i], e[j]);
        }
    };
    shuffle(first_shuffle);
    for (u32 n = 0; n < event_groups; n++) {
        e[3 + n] = first_grouped_event + events_per_group * n + pick(rdram, ctx, events_per_group, schedule_at);
    }
    shuffle((read_u32(rdram, game::main_loop::frame_counter) & 7u) | 8u);
    const u32 o = pick(rdram, ctx, title_offsets, schedule_at);

    const u32 week = read_u8(rdram, work::week);
    u32 next = 0;
    // A week table without a block start within nine weeks ends the block at
    // the ninth event byte, or where the ordinary events run out.
    for (u32 k = 0; k < work::event_count; k++) {
        const u16 c = week_entry(rdram, week + k) & season::week_class_mask;
        u32 event = none;
        for (const TitleClass& tc : title_classes) {
            if (tc.week_class == c) {
                event = o + tc.base;
            }
        }
        if (event == none) {
            if (next == ordinary_events) {
                break;
            }
            event = e[next++];
        }
        write_u8(rdram, work::events + k, static_cast<u8>(event));
        if ((week_entry(rdram, week + k + 1) & season::week_block_start) != 0) {
            break;
        }
    }
}

// 1 when the user's character qualifies for the match of title index a0.
void func_8014D390(u8* rdram, guest_context* ctx) {
    const u32 t = reg_u32(ctx, a0);
    const u32 week = read_u8(rdram, work::week);
    const u32 kind = week_entry(rdram, week) & season::week_qualification;
    bool qualifies = false;
    if (t == title_single_1) {
        qualifies = (week == week_mid && read_u8(rdram, work::state_mid) == qualifying_state) ||
                    (week == week_late && read_u8(rdram, work::state_late) == qualifying_state);
    } else if (t == title_pair) {
        const u32 a = index_a(rdram, ctx);
        qualifies = week == week_pair_title && wins(rdram, pair_wins_group) >= pair_title_wins &&
                    pair_of(rdram, a, work::pair_count) < pair_title_pairs;
    } else {
        const Qualification q = t == title_qualify_22 ? qualify_22 : t == title_qualify_14 ? qualify_14 : qualify_7;
        qualifies = kind == q.kind && wins(rdram, season_wins_group) >= q.wins;
    }
    set_reg(ctx, v0, qualifies ? 1u : 0u);
}

// A weighted random challenger for title index a0: a roster place (a pair
// for the pair title); -1 when no reachable member may challenge.
void func_8014D59C(u8* rdram, guest_context* ctx) {
    const u32 t = reg_u32(ctx, a0);
    const u32 w = season::challenger_groups + 4 * t;
    const u32 fallback = t == title_pair ? fallback_pair_group : fallback_roster_group;
    for (u32 draw = 0; draw < challenger_draws; draw++) {
        const u32 r = pick(rdram, ctx, percent, challenger_at);
        const u32 weight_a = read_u8(rdram, w + 1);
        u32 g = fallback;
        if (r <= weight_a) {
            g = read_u8(rdram, w);
        } else if (r <= weight_a + read_u8(rdram, w + 3)) {
            g = read_u8(rdram, w + 2);
        }
        const Group group = list_group(rdram, t, g);
        s32 left = static_cast<s32>(pick(rdram, ctx, percent, challenger_at));
        u32 i = 0;
        while (static_cast<s32>(i) < static_cast<s32>(group.count) - 1) {
            left -= read_u8(rdram, default_row(t, group.first + i) + season::row_weight);
            if (left <= 0) {
                break;
            }
            i++;
        }
        if (acceptable(rdram, ctx, t, candidate(rdram, t, group.first + i))) {
            set_reg(ctx, v0, group.first + i);
            return;
        }
    }
    // The same rules over every member of the groups a draw can reach.
    const u32 weight_a = read_u8(rdram, w + 1);
    const u32 weight_b = read_u8(rdram, w + 3);
    const bool reachable[3] = {true, weight_a < percent - 1 && weight_b > 0, weight_a + weight_b < percent - 1};
    const u32 groups[3] = {read_u8(rdram, w), read_u8(rdram, w + 2), fallback};
    for (u32 n = 0; n < 3; n++) {
        if (!reachable[n]) {
            continue;
        }
        const Group group = list_group(rdram, t, groups[n]);
        for (u32 i = 0; i < group.count; i++) {
            if (acceptable(rdram, ctx, t, candidate(rdram, t, group.first + i))) {
                set_reg(ctx, v0, group.first + i);
                return;
            }
        }
    }
    set_reg(ctx, v0, none);
}

// Fills the places of the title match at a0 (slot code a1): the user or a
// drawn challenger against the title's holder.
void func_8014DC84(u8* rdram, guest_context* ctx) {
    const u32 rec = reg_u32(ctx, a0);
    const u32 code = reg_u32(ctx, a1);
    const u32 kind_byte = read_u8(rdram, rec + season::record_kind);
    const u32 t = (srl(kind_byte, season::title_shift) & season::title_mask) - 1;
    const u32 h = holder(rdram, t);
    const u32 id_a = static_cast<u16>(read_s16(rdram, game::season_work_area::at));
    const u8 flags = read_u8(rdram, work::flags);

    u32 p = none;
    if ((id_of(rdram, ctx, h) & 0xFFFFu) != id_a && call(rdram, ctx, func_8014D390, {t, kind_byte}) == 1) {
        const u32 a = index_a(rdram, ctx);
        p = t == title_pair ? pair_of(rdram, a, none) : roster_place_of(rdram, a, none);
        const u8 c = read_u8(rdram, work::appearances);
        if (t == title_pair) {
            if (c >= 0x10) {
                write_u8(rdram, work::appearances, static_cast<u8>(c - 0x10));
            }
        } else if ((c & 0x0F) != 0) {
            write_u8(rdram, work::appearances, static_cast<u8>(c - 1));
        }
    } else if (t == title_single_1 && (flags & work::flag_bar_4) != 0) {
        p = restore_barred(rdram, season::barred_index_4);
    } else if (t == title_barred_5 && (flags & work::flag_bar_5) != 0) {
        p = restore_barred(rdram, season::barred_index_5);
    } else {
        p = challenger(rdram, ctx, t, code);
    }

    if (t == title_pair) {
        put(rdram, ctx, rec, 0, p == none ? none : pair_byte(rdram, 2 * p));
        put(rdram, ctx, rec, 1, p == none ? none : pair_byte(rdram, 2 * p + 1));
        put(rdram, ctx, rec, 2, holder(rdram, title_pair));
        put(rdram, ctx, rec, 3, read_u8(rdram, work::pair_holder_second));
        return;
    }
    put(rdram, ctx, rec, 0, p == none ? none : roster(rdram, p));
    put(rdram, ctx, rec, 1, h);
    if ((kind_byte & season::kind_mask) != season::kind_three) {
        return;
    }
    put(rdram, ctx, rec, 2, h);
    u32 q = p;
    for (u32 draw = 0; draw < challenger_draws && q == p; draw++) {
        q = challenger(rdram, ctx, t, code);
        if (q == none) {
            break;
        }
    }
    if (q != none && q != p) {
        put(rdram, ctx, rec, 1, roster(rdram, q));
    } else {
        write_u16(rdram, place_at(rec, 1), 0);
    }
}
