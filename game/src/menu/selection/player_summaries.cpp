// The per-player numbers after a match: statistic rows filled from the
// elimination records of a computer-decided match, the summary words built
// from the rows one group per frame, and the two summary panels.
#include "../frame/panel_items.hpp"

#include "game/functions.hpp"
#include "game/menu/elimination_record.hpp"
#include "game/menu/menu_panel.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/selection/player_summaries.hpp"
#include "game/menu/player_summary_words.hpp"
#include "game/menu/drawers/record_drawers.hpp"
#include "game/menu/selection/statistic_row.hpp"
#include "game/overlay_a/pak/message_box.hpp"
#include "game/sdk/pad_buttons.hpp"

#include <array>

using namespace guest;
namespace record = game::elimination_record;
namespace row = game::statistic_row;
namespace summary = game::player_summary_words;
namespace screens = game::menu_summaries;
namespace selection = game::menu_selection_state;
namespace panel = game::menu_panel;
namespace item = game::menu_item;
namespace items = game::menu_panel_items;
using items::item_of;

namespace {

// Entries 0 to 21 are copied record bytes and 22 to 24 are computed from them, so this count
// covers both kinds.
constexpr u32 filled_entries = 25;
// Record bytes in the order of statistic entries 0..21.
constexpr std::array<u32, 22> entry_sources{
    record::victims_side_0,  record::victims_side_0 + 1, record::victims_side_0 + 2, record::victims_side_0 + 3,
    record::victims_side_1,  record::victims_side_1 + 1, record::victims_side_1 + 2, record::victims_side_1 + 3,
    record::made_side_0,     record::suffered_side_0,    record::made_side_1,        record::suffered_side_1,
    record::buckets_side_0,  record::buckets_side_0 + 1, record::buckets_side_0 + 2, record::buckets_side_0 + 3,
    record::buckets_side_1,  record::buckets_side_1 + 1, record::buckets_side_1 + 2, record::buckets_side_1 + 3,
    record::stand_in_side_0, record::stand_in_side_1};
// Entries 22 to 24 are read back as score_plus, score_minus and score_bonus, so both sets of
// numbers have to change together.
constexpr u32 entry_finish_score = 22;
constexpr u32 entry_suffered_score = 23;
constexpr u32 entry_side_bonus = 24;
// Weight k belongs to statistic entry 12 + k, the four side 0 buckets. Counts of 2, 0, 0 and 1
// give 2 * 2000 + 100 = 4100.
constexpr std::array<s32, 4> finish_weights{2000, 1000, 500, 100};
constexpr s32 suffered_weight = 100;
constexpr s32 side_bonus = 3000;

// Statistic numbers of group i: side 0, side 1, and the extras of group 9.
struct Sources {
    // a and b always name an entry. c goes with side 0 and d with side 1; they are signed so that
    // -1 can mean no extra.
    u32 a;
    u32 b;
    s32 c;
    s32 d;
};
// The index is the group number passed to func_801580A4, and the values index entry_sources: group
// 4 pairs entries 8 and 10, the made counts of the two sides.
constexpr std::array<Sources, summary::groups> group_sources{{
    {0, 4, -1, -1},
    {1, 5, -1, -1},
    {2, 6, -1, -1},
    {3, 7, -1, -1},
    {8, 10, -1, -1},
    {9, 11, -1, -1},
    {12, 16, -1, -1},
    {13, 17, -1, -1},
    {14, 18, -1, -1},
    {15, 19, 20, 21},
}};
constexpr u32 score_plus = 22;
constexpr u32 score_minus = 23;
constexpr u32 score_bonus = 24;

GUEST_INLINE s32 statistic(const u8* rdram, u32 p, u32 n) {
    return read_s32(rdram, row::value(p, n));
}

// Masks the value before shifting it, so a large statistic cannot spill into the neighbouring
// fields of the summary word.
GUEST_INLINE u32 field(const u8* rdram, u32 p, s32 n, u32 shift) {
    return (static_cast<u32>(statistic(rdram, p, static_cast<u32>(n))) & summary::field_mask) << shift;
}

// Groups already built may be built again: each word is written whole from the same rows, so a
// repeat gives the same result.
GUEST_INLINE void build_all(u8* rdram, guest_context* ctx) {
    for (u32 i = 0; i < summary::groups; i++) {
        call(rdram, ctx, func_801580A4, {i});
    }
}

GUEST_INLINE void show(u8* rdram, u32 n, u32 j, bool shown) {
    const u32 it = item_of(rdram, n, j);
    if (shown) {
        items::clear_flags(rdram, it, items::state_bits);
    } else {
        items::add_flags(rdram, it, items::inactive);
    }
}

GUEST_INLINE bool season_menu(const u8* rdram) {
    return (read_u16(rdram, selection::mode) & selection::kind_mask) == screens::menu_mode_season;
}

} // namespace

// Statistic entries 0..24 of the four players from their elimination records;
// players on both sides get their summary words marked, each its own word -1.
void func_80149948(u8* rdram, guest_context* ctx) {
    for (u32 p = 0; p < row::count; p++) {
        for (u32 j = 0; j < filled_entries; j++) {
            write_u32(rdram, row::value(p, j), 0);
        }
    }
    // The record bytes are widened to words, so each copied statistic lies between 0 and 255.
    for (u32 p = 0; p < row::count; p++) {
        for (u32 j = 0; j < entry_sources.size(); j++) {
            write_u32(rdram, row::value(p, j), read_u8(rdram, record::at(p) + entry_sources[j]));
        }
    }
    // Needs the copied entries in place, since both scores are computed from the rows and not from
    // the records.
    for (u32 p = 0; p < row::count; p++) {
        s32 finish = 0;
        // With byte counts the sum is at most 255 * 3600 = 918,000, well inside an s32.
        for (u32 k = 0; k < finish_weights.size(); k++) {
            finish += finish_weights[k] * statistic(rdram, p, 12 + k);
        }
        write_u32(rdram, row::value(p, entry_finish_score), static_cast<u32>(finish));
        write_u32(rdram, row::value(p, entry_suffered_score),
                  static_cast<u32>(suffered_weight * statistic(rdram, p, 9)));
        // func_80120958 gives 1 for a player on the side a rule names, 2 for the others and 3 when
        // no rule splits the field, so only 1 earns the bonus. Outside pair mode, with bit 0x1 set
        // in the rule word, player 0 gets 3000 and the rest 0.
        const bool bonus = call(rdram, ctx, func_80120958, {p}) == 1;
        write_u32(rdram, row::value(p, entry_side_bonus), bonus ? static_cast<u32>(side_bonus) : 0);
        const u32 s = record::at(p);
        if (read_u8(rdram, s + record::on_side_0) != 0 && read_u8(rdram, s + record::on_side_1) != 0) {
            for (u32 i = 0; i < summary::groups; i++) {
                write_u32(rdram, summary::at(p, i), summary::two_sided);
            }
        }
        // Comes after the loop, which would otherwise overwrite the player's own word with the
        // two-sided mark.
        write_u32(rdram, summary::at(p, p), summary::own);
    }
}

// Sets panel 22 up: its first item only in the season menu; v0 = 22.
void func_80157F74(u8* rdram, guest_context* ctx) {
    // a0 of 0 selects kind_first, but only in the season menu; every other case gets
    // kind_continue.
    const bool first = reg_u32(ctx, a0) == 0;
    const bool season = season_menu(rdram);
    write_u16(rdram, item_of(rdram, screens::companion_panel, 1) + item::kind,
              season && first ? screens::kind_first : screens::kind_continue);
    show(rdram, screens::companion_panel, 0, season);
    const u32 base = panel::at(screens::companion_panel);
    // The cursor starts on item 1 because item 0 is hidden outside the season menu.
    write_u16(rdram, base + panel::selected, 1);
    write_u16(rdram, base + panel::state, 0);
    set_reg(ctx, v0, screens::companion_panel);
}

// Sets panel 21 up: summary words cleared and the statistic rows refilled,
// the reveal from the first group; v0 = 21.
void func_80157FE0(u8* rdram, guest_context* ctx) {
    const bool first = reg_u32(ctx, a0) == 0;
    // Must precede func_80149948, which writes the two-sided and own marks into this same table.
    zero_words(rdram, summary::table, summary::size * summary::count);
    call(rdram, ctx, func_80149948);
    // The upper byte of the reveal state is the next group to build, so 0 starts func_801583F0 at
    // group 0.
    write_u16(rdram, item_of(rdram, screens::summary_panel, screens::reveal_item) + screens::reveal_state, 0);
    const bool season = season_menu(rdram);
    write_u16(rdram, item_of(rdram, screens::summary_panel, 7) + item::kind,
              season && first ? screens::kind_first : screens::kind_continue);
    show(rdram, screens::summary_panel, 6, season);
    write_u16(rdram, panel::at(screens::summary_panel) + panel::selected, 5);
    set_reg(ctx, v0, screens::summary_panel);
}

// Summary word a0 of the four players from their statistic rows; group 9
// also gives the score. Scores above 3,999,999 show as 4,000,000.
void func_801580A4(u8* rdram, guest_context* ctx) {
    const u32 i = reg_u32(ctx, a0);
    if (i >= summary::groups) {
        return;
    }
    const Sources& g = group_sources[i];
    for (u32 p = 0; p < summary::count; p++) {
        const u32 s = record::at(p);
        u32 w = 0;
        // The low field holds side 0 when the player has that side, with side 1 in the upper
        // fields if both apply. A player without side 0 has the side 1 value in the low field
        // instead, and no two-sided mark.
        if (read_u8(rdram, s + record::on_side_0) != 0) {
            w = static_cast<u32>(statistic(rdram, p, g.a));
            if (g.c >= 0) {
                w |= field(rdram, p, g.c, summary::extra_shift);
            }
            if (read_u8(rdram, s + record::on_side_1) != 0) {
                w |= summary::two_sided | field(rdram, p, static_cast<s32>(g.b), summary::side_1_shift);
                if (g.d >= 0) {
                    w |= field(rdram, p, g.d, summary::extra_side_1_shift);
                }
            }
        } else {
            w = static_cast<u32>(statistic(rdram, p, g.b));
            if (g.d >= 0) {
                w |= field(rdram, p, g.d, summary::extra_shift);
            }
        }
        write_u32(rdram, summary::at(p, i), w);
        // The word just written may be the player's own, which has to stay -1, so it is put back.
        if (i == p) {
            write_u32(rdram, summary::at(p, p), summary::own);
        }
        // The score needs entries 22 to 24 filled. For example 4100 - 300 + 3000 = 6800; it may be
        // negative, as only the upper end is limited.
        if (i == summary::groups - 1) {
            const s32 score =
                statistic(rdram, p, score_plus) - statistic(rdram, p, score_minus) + statistic(rdram, p, score_bonus);
            write_u32(rdram, summary::at(p, summary::score), static_cast<u32>(score));
        }
    }
    for (u32 p = 0; p < summary::count; p++) {
        if (read_s32(rdram, summary::at(p, summary::score)) > summary::score_cap - 1) {
            write_u32(rdram, summary::at(p, summary::score), static_cast<u32>(summary::score_cap));
        }
    }
}

// Builds the group after a0 (all of them when that is the last); v0 = (next << 8) | a0.
void func_80158318(u8* rdram, guest_context* ctx) {
    const u32 last = reg_u32(ctx, a0);
    const u32 next = last + 1;
    // a0 = 3 builds group 4 and returns 0x403; a0 = 8 rebuilds all ten groups and returns 0x908. A
    // next group above 9 builds nothing.
    if (next == summary::groups - 1) {
        build_all(rdram, ctx);
    } else if (next < summary::groups - 1) {
        call(rdram, ctx, func_801580A4, {next});
    }
    set_reg(ctx, v0, (next << 8) | last);
}

// One frame of panel 21: the next group, all of them on A, and once all are
// shown the two command items.
void func_801583F0(u8* rdram, guest_context* ctx) {
    const u32 it = item_of(rdram, screens::summary_panel, screens::reveal_item);
    const u32 state = read_u16(rdram, it + screens::reveal_state);
    // The branches exclude one another, so the command items appear one call after the last group
    // is built. Further calls in this state set the cursor to item 7 again.
    if (state >= screens::all_built) {
        show(rdram, screens::summary_panel, 6, true);
        show(rdram, screens::summary_panel, 7, true);
        write_u16(rdram, panel::at(screens::summary_panel) + panel::selected, 7);
    } else if ((read_u16(rdram, game::message_box::buttons_pressed) & game::pad_a) != 0) {
        build_all(rdram, ctx);
        // Only the state changes here, so the press of A that completes the words does not also
        // bring up the commands in the same call.
        write_u16(rdram, it + screens::reveal_state, screens::all_built);
    } else {
        const u32 next = state >> 8;
        if (next == summary::groups - 1) {
            build_all(rdram, ctx);
        } else {
            call(rdram, ctx, func_801580A4, {next});
        }
        // State 0x0300 builds group 3 and becomes 0x0400; the low byte is carried along unchanged.
        write_u16(rdram, it + screens::reveal_state, static_cast<u16>(((next + 1) << 8) | (state & 0xFFu)));
    }
    set_reg(ctx, v0, 0xFFFFFFFFu);
}
