// Character availability and the character groups as the menu's grid screens
// use them: class queries, the position among a group's available members and
// the exchange of two selected characters between groups.
#include "game/functions.hpp"
#include "game/menu/editors/character_group_row.hpp"
#include "game/menu/character_group_table.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/match/match_setup.hpp"
#include "game/menu/menu_selection_state.hpp"

using namespace guest;
namespace groups = game::character_group_table;
namespace row_layout = game::character_group_row;
namespace match = game::menu_match;
namespace selection = game::menu_selection_state;

namespace {

constexpr s32 grid_mode_all = 4;
constexpr s32 grid_mode_no_hidden = 1;
constexpr s32 hidden_class = -1;
constexpr u32 place_column_mask = 0xFF;

// An id with a character index, not lockable or unlocked.
GUEST_INLINE bool available(u8* rdram, guest_context* ctx, u32 id) {
    if (call(rdram, ctx, func_80009EF4, {id}) == 0) {
        return false;
    }
    const u32 k = call(rdram, ctx, func_80009FF0, {id});
    if (k == 0) {
        return true;
    }
    return (read_u32(rdram, groups::unlock_mask) & (1u << (k - 1))) != 0;
}

GUEST_INLINE s32 grid_mode(const u8* rdram) {
    return read_s32(rdram, game::menu::word_8017197C);
}

GUEST_INLINE s32 member_count(const u8* rdram, s32 row) {
    return read_u16(rdram,
                    static_cast<u32>(static_cast<s32>(groups::table) + static_cast<s32>(row_layout::size) * row) +
                        row_layout::count);
}

GUEST_INLINE void pop_selection(u8* rdram, guest_context* ctx) {
    const s32 n = read_s32(rdram, game::menu::word_800B1380) - 1;
    write_u32(rdram, game::menu::word_800B1380, static_cast<u32>(n));
    call(rdram, ctx, func_80120648, {static_cast<u32>(n), 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu});
}

} // namespace

// -1 on the grid showing everyone; else the id's class.
void func_80147A34(u8* rdram, guest_context* ctx) {
    if (grid_mode(rdram) == grid_mode_all) {
        set_reg(ctx, v0, 0xFFFFFFFFu);
        return;
    }
    set_reg(ctx, v0, call(rdram, ctx, func_8000A100, {reg_u32(ctx, a0)}));
}

// 0 for a hidden character on the grid that leaves them out; else -1.
void func_80147A6C(u8* rdram, guest_context* ctx) {
    const bool hidden = grid_mode(rdram) == grid_mode_no_hidden &&
                        static_cast<s32>(call(rdram, ctx, func_8000A100, {reg_u32(ctx, a0)})) == hidden_class;
    set_reg(ctx, v0, hidden ? 0u : 0xFFFFFFFFu);
}

// -1 when the character may be chosen, else 0.
void func_80147AAC(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, available(rdram, ctx, reg_u32(ctx, a0)) ? 0xFFFFFFFFu : 0u);
}

// Bit a0 of the save image's kept word.
void func_80147B0C(u8* rdram, guest_context* ctx) {
    const u32 n = reg_u32(ctx, a0);
    set_reg(ctx, v0, call(rdram, ctx, func_800F1AEC) & sll(1, n));
}

// Position of id a1 among the available members of row a0; 0 when absent.
void func_80147B3C(u8* rdram, guest_context* ctx) {
    const s32 row = reg_s32(ctx, a0);
    const u32 id = reg_u16(ctx, a1);
    u32 n = 0;
    for (s32 c = 0; c < member_count(rdram, row); c++) {
        const u32 m = call(rdram, ctx, func_80009F40, {static_cast<u32>(row), static_cast<u32>(c)}) & 0xFFFFu;
        if (!available(rdram, ctx, m)) {
            continue;
        }
        if (m == id) {
            set_reg(ctx, v0, n);
            return;
        }
        n++;
    }
    set_reg(ctx, v0, 0);
}

// Exchanges the characters of the last two selections between their groups
// and saves; a character found in no group leaves table and save as they are.
// The two selections are dropped either way.
void func_8014827C(u8* rdram, guest_context* ctx) {
    const s32 count = read_s32(rdram, game::menu::word_800B1380);
    const s32 a = read_s16(rdram, selection::entry(static_cast<u32>(count - 2)) + selection::entry_id);
    const s32 b = read_s16(rdram, selection::entry(static_cast<u32>(count - 1)) + selection::entry_id);
    const s32 current = read_s16(rdram, game::menu::selection_word_a);

    const s32 place_a = static_cast<s32>(call(rdram, ctx, func_80009870, {static_cast<u32>(a)}));
    const s32 row_a = static_cast<s32>(call(rdram, ctx, func_80009DBC, {static_cast<u32>(a)}));
    bool found = place_a >= 0 && row_a != groups::absent_row;
    u32 column_b = groups::last_column;
    u32 in_place_of_a = 0;
    if (b < static_cast<s32>(groups::marker_base)) {
        const s32 place_b = static_cast<s32>(call(rdram, ctx, func_80009870, {static_cast<u32>(b)}));
        found = found && place_b >= 0;
        column_b = static_cast<u32>(place_b) & place_column_mask;
        in_place_of_a = static_cast<u32>(b);
    }
    if (found) {
        const u32 column_a = static_cast<u32>(place_a) & place_column_mask;
        call(rdram, ctx, func_8000A258, {static_cast<u32>(row_a), column_a, in_place_of_a});
        call(rdram, ctx, func_8000A258, {static_cast<u32>(current), column_b, static_cast<u32>(a)});
        call(rdram, ctx, func_8000A2CC, {static_cast<u32>(row_a)});
        call(rdram, ctx, func_8000A2CC, {static_cast<u32>(current)});
        call(rdram, ctx, func_800F10D0);
    }
    pop_selection(rdram, ctx);
    pop_selection(rdram, ctx);
}
