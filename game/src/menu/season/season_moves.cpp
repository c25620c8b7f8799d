// The season's position moves: the user's roster place and pair move
// within their groups by the user's results after a week, and at a block
// end the groups are shuffled around the user, fixed exchanges applied,
// the partner may change and the block results are cleared.
#include "season_rules.hpp"
#include "game/menu/match/match_setup.hpp"

#include <array>

using namespace guest;
using namespace game::menu_season_rules;

namespace {

// Assumed: the break trap of a pick names the entry of its routine.
constexpr u32 shuffle_at = 0x80151818u;
constexpr u32 partner_at = 0x801512ACu;
constexpr u32 none = 0xFFFFFFFFu;
constexpr u32 group_buffer = 16;
constexpr u32 block_pair_wins_group = 3;
constexpr u32 block_pair_wins_needed = 2;
constexpr u32 cleared_groups[] = {2, 3};
constexpr u32 title_pair = 1;
constexpr u32 candidate_pairs[2] = {16, 17};

// One of the two ordered lists: roster places (1 byte) or pairs (2 bytes).
struct List {
    u32 at;
    u32 element;
    u32 count;
    u32 groups;
    u32 rows;
    u32 shuffled;
};
constexpr List roster_list = {work::roster,
                              1,
                              work::roster_size,
                              season::roster_groups,
                              game::menu_match::kind_1_records,
                              season::shuffled_roster_groups};
constexpr List pair_list = {
    work::pairs, 2, work::pair_count, season::pair_groups, season::default_pairs, season::shuffled_pair_groups};
constexpr u32 exchange_tables[2] = {season::roster_exchanges, season::pair_exchanges};

GUEST_INLINE u32 element_at(const List& l, u32 k) {
    return l.at + l.element * k;
}

// The user's element: the roster place holding a, or the pair with a in
// either byte (`either`) or in its first byte.
GUEST_INLINE bool users(const u8* rdram, const List& l, u32 k, u32 a, bool either) {
    const u32 e = element_at(l, k);
    if (read_u8(rdram, e) == a) {
        return true;
    }
    return either && l.element == 2 && read_u8(rdram, e + 1) == a;
}

GUEST_INLINE void exchange(u8* rdram, const List& l, u32 x, u32 y) {
    for (u32 i = 0; i < l.element; i++) {
        const u8 t = read_u8(rdram, element_at(l, x) + i);
        write_u8(rdram, element_at(l, x) + i, read_u8(rdram, element_at(l, y) + i));
        write_u8(rdram, element_at(l, y) + i, t);
    }
}

GUEST_INLINE u32 result_byte(const u8* rdram, u32 table, u32 list, u32 offset) {
    return read_u8(rdram, work::result(read_u8(rdram, table + list)) + offset);
}

GUEST_INLINE void move(u8* rdram, guest_context* ctx, const List& l, u32 list, u32 a) {
    u32 user = none;
    for (u32 k = 0; k < l.count; k++) {
        if (users(rdram, l, k, a, true)) {
            user = k;
            break;
        }
    }
    if (user == none) {
        return;
    }
    // The group holding the user's element, by the groups' member counts.
    u32 f = 0;
    u32 r = 0;
    for (u32 g = 0;; g++) {
        if (g == l.count) {
            return;
        }
        r = read_u8(rdram, l.groups + 2 * g);
        if (user < f + r) {
            break;
        }
        f += r;
    }
    const u32 p = user - f;
    const u32 wins = result_byte(rdram, season::move_wins_group, list, work::result_wins);
    const u32 percentage = result_byte(rdram, season::move_percentage_group, list, work::result_percentage);
    u32 target = p;
    for (u32 m = 0; m < r; m++) {
        const u32 row = l.rows + season::default_row_size * (f + m);
        const u32 need_wins = read_u8(rdram, row + season::row_wins);
        const u32 need_percentage = read_u8(rdram, row + season::row_percentage);
        if (read_u8(rdram, row + season::row_threshold_first) == 0 && need_wins == 0 && need_percentage == 0) {
            target = m > p ? m : p;
            break;
        }
        if (wins >= need_wins && percentage >= need_percentage) {
            target = m;
            break;
        }
    }
    if (l.element * r > group_buffer) {
        return;
    }
    std::array<u8, group_buffer> buffer{};
    u32 from = 0;
    for (u32 m = 0; m < r; m++) {
        u8* out = &buffer[l.element * m];
        if (m == target) {
            out[0] = static_cast<u8>(a);
            if (l.element == 2) {
                out[1] = static_cast<u8>(index_b(rdram, ctx));
            }
            continue;
        }
        if (from == p) {
            from++;
        }
        for (u32 i = 0; i < l.element; i++) {
            out[i] = read_u8(rdram, element_at(l, f + from) + i);
        }
        from++;
    }
    for (u32 i = 0; i < l.element * r; i++) {
        write_u8(rdram, element_at(l, f) + i, buffer[i]);
    }
}

GUEST_INLINE void shuffle(u8* rdram, guest_context* ctx, const List& l, u32 a) {
    for (u32 g = 0; g < l.shuffled; g++) {
        const u32 n = read_u8(rdram, l.groups + 2 * g);
        const u32 f = read_u8(rdram, l.groups + 2 * g + 1);
        for (u32 k = 0; k < n; k++) {
            const u32 x = pick(rdram, ctx, n, shuffle_at);
            const u32 y = pick(rdram, ctx, n, shuffle_at);
            if (!users(rdram, l, f + x, a, false) && !users(rdram, l, f + y, a, false)) {
                exchange(rdram, l, f + x, f + y);
            }
        }
    }
}

GUEST_INLINE void fixed_exchanges(u8* rdram, const List& l, u32 table) {
    // An exchange list without its end stops after one entry per element.
    for (u32 n = 0; n < l.count; n++) {
        const u32 x = read_u8(rdram, table + 2 * n);
        if (x == season::exchange_end) {
            return;
        }
        exchange(rdram, l, x, read_u8(rdram, table + 2 * n + 1));
    }
}

struct Candidate {
    u32 first;
    u32 second;
    bool empty;
};

} // namespace

// Moves the user's roster place and pair within their groups by the
// user's results.
void func_801503F4(u8* rdram, guest_context* ctx) {
    const u32 a = index_a(rdram, ctx);
    move(rdram, ctx, roster_list, 0, a);
    move(rdram, ctx, pair_list, 1, a);
}

// May give the user a new partner from pairs 16 and 17 and rewrites them.
void func_801512AC(u8* rdram, guest_context* ctx) {
    const u32 a = index_a(rdram, ctx);
    u32 b = index_b(rdram, ctx);
    const u32 holder = read_u8(rdram, work::holders + title_pair);
    std::array<Candidate, 2> c{};
    for (u32 i = 0; i < 2; i++) {
        const u32 p = candidate_pairs[i];
        c[i] = Candidate{pair_byte(rdram, 2 * p), pair_byte(rdram, 2 * p + 1), false};
        if (c[i].first == holder) {
            c[i] = Candidate{0, 0, true};
        }
    }
    const u32 kept = read_u8(rdram, work::block_counters);
    if (holder == a) {
        b = 0;
        write_u8(rdram, work::block_counters, 0);
    } else if (kept == b ||
               read_u8(rdram, work::result(block_pair_wins_group) + work::result_wins) < block_pair_wins_needed) {
        write_u8(rdram, work::block_counters, static_cast<u8>(b));
        write_u16(rdram, work::id_c, read_u16(rdram, work::id_b));
    } else if ((c[0].empty || c[0].first != a) && (c[1].empty || c[1].first != a)) {
        b = 0;
        write_u8(rdram, work::block_counters, 0);
    }
    for (u32 i = 2; i-- > 0;) {
        if (!c[i].empty && c[i].first == a) {
            c[i] = Candidate{0, 0, true};
            break;
        }
    }
    if (c[0].empty && c[1].empty) {
        for (u32 i = 0; i < work::block_counter_count; i++) {
            write_u8(rdram, work::block_counters + i, 0);
        }
        return;
    }
    auto member = [&](u32 n) -> u32& { return (n & 1u) == 0 ? c[n >> 1].first : c[n >> 1].second; };
    if (c[0].empty || c[1].empty) {
        const u32 other = c[0].empty ? 1 : 0;
        u32& m = member(2 * other + pick(rdram, ctx, 2, partner_at));
        std::swap(m, b);
    } else {
        const u32 d = pick(rdram, ctx, 4, partner_at);
        std::swap(member(d), b);
        if ((d & 1u) == 0) {
            std::swap(c[0].first, c[1].first);
        } else {
            std::swap(c[0].second, c[1].second);
        }
    }
    const u32 users_pair = pair_of(rdram, a, none);
    if (users_pair != none) {
        write_u8(rdram, work::pair_byte(2 * users_pair), static_cast<u8>(a));
        write_u8(rdram, work::pair_byte(2 * users_pair + 1), static_cast<u8>(b));
    }
    if (b != 0) {
        write_u16(rdram, work::id_b, static_cast<u16>(id_of(rdram, ctx, b)));
    }
    for (u32 i = 0; i < 2; i++) {
        if (!c[i].empty) {
            write_u8(rdram, work::pair_byte(2 * candidate_pairs[i]), static_cast<u8>(c[i].first));
            write_u8(rdram, work::pair_byte(2 * candidate_pairs[i] + 1), static_cast<u8>(c[i].second));
        }
    }
}

// The block end: both lists shuffled around the user, the fixed exchanges,
// the partner step, and the block results cleared.
void func_80151818(u8* rdram, guest_context* ctx) {
    const u32 a = index_a(rdram, ctx);
    const List lists[2] = {roster_list, pair_list};
    for (u32 n = 0; n < 2; n++) {
        shuffle(rdram, ctx, lists[n], a);
        fixed_exchanges(rdram, lists[n], exchange_tables[n]);
    }
    call(rdram, ctx, func_801512AC);
    for (u32 g : cleared_groups) {
        for (u32 i = 0; i < work::result_size; i++) {
            write_u8(rdram, work::result(g) + i, 0);
        }
    }
}
