// The week's opponents: a random free member of a slot code's group (or of
// the groups after it), its placing into a match record, the group
// membership test and the placing of the user's character and partner.
#include "season_rules.hpp"

#include <array>
#include <utility>

using namespace guest;
using namespace game::menu_season_rules;

namespace {

// Assumed: the break trap of a pick names the entry of its routine.
constexpr u32 group_pick_at = 0x8014CBE8u;
constexpr u32 user_pick_at = 0x8014E5F4u;
constexpr u32 max_members = 256;
constexpr u32 pair_shift = 8;
constexpr u32 passes = 2;
constexpr u8 pair_appearance = 0x10;
constexpr u8 single_appearances = 0x0F;

GUEST_INLINE bool pair_code(u32 code) {
    return (code & season::code_pairs) != 0;
}

GUEST_INLINE u32 group_at(u32 code) {
    return season::pick_groups + 2 * (srl(code, season::code_group_shift) & season::code_group_mask);
}

GUEST_INLINE void pick_place(u8* rdram, guest_context* ctx, u32 at, u32 code) {
    call(rdram, ctx, func_8014D11C, {at, code});
}

} // namespace

// A random available member of the slot code's group, else of the groups
// after it: a character index, or for pair codes (first << 8) | second; 0
// when a group without members comes first or 32 groups were searched.
void func_8014CBE8(u8* rdram, guest_context* ctx) {
    u32 code = reg_u32(ctx, a0);
    for (u32 step = 0; step < season::group_count; step++) {
        const u32 g = group_at(code);
        const u32 n = read_u8(rdram, g);
        const u32 f = read_u8(rdram, g + 1);
        if (n == 0) {
            break;
        }
        const bool pairs = pair_code(code);
        std::array<u32, max_members> order{};
        for (u32 i = 0; i < n; i++) {
            order[i] = pairs ? 2 * i : i;
        }
        for (u32 k = 0; k < n; k++) {
            const u32 i = pick(rdram, ctx, n, group_pick_at);
            const u32 j = pick(rdram, ctx, n, group_pick_at);
            std::swap(order[i], order[j]);
        }
        for (u32 i = 0; i < n; i++) {
            if (!pairs) {
                const u32 x = roster(rdram, f + order[i]);
                if (available(rdram, x)) {
                    set_reg(ctx, v0, x);
                    return;
                }
                continue;
            }
            const u32 x1 = pair_byte(rdram, 2 * f + order[i]);
            const u32 x2 = pair_byte(rdram, 2 * f + order[i] + 1);
            if (available(rdram, x1) && available(rdram, x2)) {
                set_reg(ctx, v0, sll(x1, pair_shift) | x2);
                return;
            }
        }
        code += season::code_next_group;
    }
    set_reg(ctx, v0, 0);
}

// Picks for the place at a0 from slot code a1 and places the pick; a pair
// goes to a0 (second member) and a0 + 2 (first member).
void func_8014D11C(u8* rdram, guest_context* ctx) {
    const u32 at = reg_u32(ctx, a0);
    const u32 code = reg_u32(ctx, a1);
    const u32 x = call(rdram, ctx, func_8014CBE8, {code});
    if (!pair_code(code)) {
        place(rdram, ctx, x, at);
        return;
    }
    place(rdram, ctx, x & 0xFFu, at);
    place(rdram, ctx, srl(x, pair_shift) & 0xFFu, at + 2);
}

// 1 when index a0 stands in the group of slot code a1, else 0.
void func_8014E4FC(u8* rdram, guest_context* ctx) {
    const u32 x = reg_u32(ctx, a0);
    const u32 code = reg_u32(ctx, a1);
    const u32 p = pair_code(code) ? pair_of(rdram, x, work::pair_count) : roster_place_of(rdram, x, work::roster_size);
    const u32 g = group_at(code);
    const u32 f = read_u8(rdram, g + 1);
    set_reg(ctx, v0, p >= f && p < f + read_u8(rdram, g) ? 1u : 0u);
}

// Puts the user's character (with the partner in a pair match) into one of
// the week's matches not excluded by mask a0, with the event row at a1, and
// picks the opponents; v0 = the match, -1 when no match fits.
void func_8014E5F4(u8* rdram, guest_context* ctx) {
    const u32 excluded = reg_u32(ctx, a0);
    const u32 row = reg_u32(ctx, a1);
    const u32 a = index_a(rdram, ctx);
    const u32 b = index_b(rdram, ctx);

    u32 c = read_u8(rdram, work::appearances);
    const bool pairs_left = srl(c, 4) != 0;
    const bool singles_left = (c & single_appearances) != 0;
    bool pair = false;
    if (pairs_left != singles_left) {
        pair = pairs_left;
    } else {
        pair = pick(rdram, ctx, 2, user_pick_at) == 0;
    }
    if (pair && c >= pair_appearance) {
        c -= pair_appearance;
    } else if (!pair && (c & single_appearances) != 0) {
        c -= 1;
    }
    write_u8(rdram, work::appearances, static_cast<u8>(c));

    std::array<u32, season::week_matches> order{};
    for (u32 i = 0; i < season::week_matches; i++) {
        order[i] = i;
    }
    for (u32 k = 0; k < season::week_matches; k++) {
        const u32 i = pick(rdram, ctx, season::week_matches, user_pick_at);
        const u32 j = pick(rdram, ctx, season::week_matches, user_pick_at);
        std::swap(order[i], order[j]);
    }

    s32 taken = -1;
    for (u32 pass = 0; pass < passes && taken < 0; pass++) {
        for (u32 r : order) {
            const u32 rec = record_at(static_cast<s32>(r));
            const s32 e = read_s16(rdram, row + 2 * r);
            const u32 kind = read_u8(rdram, rec + season::record_kind);
            if (e < 0 || (excluded & sll(1, r)) != 0 || (kind & season::not_user_match) != 0) {
                continue;
            }
            if (pass == 0 && call(rdram, ctx, func_8014E4FC, {a, static_cast<u32>(e)}) == 0) {
                continue;
            }
            const bool pair_match = (kind & season::kind_mask) == season::kind_pair;
            if (pair == pair_match) {
                taken = static_cast<s32>(r);
                break;
            }
        }
    }
    // The user sits out a week without a fitting match.
    if (taken < 0) {
        set_reg(ctx, v0, 0xFFFFFFFFu);
        return;
    }

    const u32 rec = record_at(taken);
    const u32 kind = read_u8(rdram, rec + season::record_kind);
    const u32 e = static_cast<u32>(static_cast<s32>(read_s16(rdram, row + 2 * static_cast<u32>(taken))));
    const bool flagged = (kind & season::kind_flag_c) != 0;
    place(rdram, ctx, a, place_at(rec, 0));
    if (pair) {
        place(rdram, ctx, b, place_at(rec, 1));
        pick_place(rdram, ctx, place_at(rec, 2), flagged ? season::pair_opponents_code : e);
    } else {
        // The partner is kept out of every other match of the week.
        place(rdram, ctx, b, 0);
        const u32 code = flagged ? season::single_opponents_code : e;
        pick_place(rdram, ctx, place_at(rec, 1), code);
        if ((kind & season::kind_mask) == season::kind_three) {
            pick_place(rdram, ctx, place_at(rec, 2), code);
        }
    }
    set_reg(ctx, v0, static_cast<u32>(taken));
}
