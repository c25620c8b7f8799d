#pragma once

// Pieces the season routines share: the summary and records of the open
// slot, panel 13's items, character index and id, who may still be placed
// this week and the placing itself.

#include "../frame/panel_items.hpp"

#include "game/functions.hpp"
#include "game/menu/actions.hpp"
#include "game/menu/editors/entry_panel.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/menu_history.hpp"
#include "game/menu/menu_item.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/selection/pairing_screen.hpp"
#include "game/menu/preset_setup_record.hpp"
#include "game/menu/match/random_pick.hpp"
#include "game/menu/season.hpp"
#include "game/menu/season/season_work_area.hpp"
#include "game/menu/selection.hpp"
#include "game/overlay_a/attract/attract_screens.hpp"
#include "game/overlay_a/menu_commands.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "zarn/guest.hpp"

namespace game::menu_season_rules {

using namespace guest;
namespace season = game::menu_season;
namespace work = game::season_work_area;
namespace item = game::menu_item;

namespace panel_items = game::menu_panel_items;

GUEST_INLINE u32 slot_item(const u8* rdram, u32 j) {
    return panel_items::item_of(rdram, season::panel, j);
}

GUEST_INLINE u32 record_at(s32 r) {
    return game::preset_setup_record::at(r);
}

GUEST_INLINE u32 open_summary(const u8* rdram) {
    return static_cast<u32>(static_cast<s32>(game::menu_entry::slot_records) +
                            static_cast<s32>(season::summary_size) * read_s8(rdram, season::slot));
}

GUEST_INLINE void set_flags(u8* rdram, u32 it, u16 set, u16 clear) {
    panel_items::set_flags(rdram, it, static_cast<u16>((panel_items::flags(rdram, it) & ~clear) | set));
}

GUEST_INLINE void start_motion(u8* rdram, u32 it, s16 amount, u16 motion) {
    write_u16(rdram, it + item::motion, static_cast<u16>(amount));
    write_u8(rdram, it + item::velocity, season::slide_steps);
    set_flags(rdram, it, motion, season::motion_mask);
}

GUEST_INLINE void display(u8* rdram, guest_context* ctx, u32 it, s32 adjustment) {
    call(rdram, ctx, func_8011D8D8, {it, static_cast<u32>(adjustment)});
}

// Footer buttons from a pair of kinds; 0 hides a button.
GUEST_INLINE void footer(u8* rdram, u32 pair, u16 state) {
    for (u32 j = 0; j < 2; j++) {
        const u16 kind = read_u16(rdram, pair + 2 * j);
        const u32 it = slot_item(rdram, season::item_footer + j);
        if (kind != 0) {
            set_flags(rdram, it, 0, season::flag_held | season::flag_hidden);
            write_u16(rdram, it + item::kind, kind);
        } else {
            set_flags(rdram, it, season::flag_hidden, 0);
        }
    }
    write_u16(rdram, game::menu_actions::cancel_buttons, state);
}

GUEST_INLINE u32 id_of(u8* rdram, guest_context* ctx, u32 index) {
    return call(rdram, ctx, func_80009EB4, {index});
}

GUEST_INLINE u32 index_of(u8* rdram, guest_context* ctx, u32 id) {
    return call(rdram, ctx, func_80009EF4, {id});
}

GUEST_INLINE u32 index_a(u8* rdram, guest_context* ctx) {
    return index_of(rdram, ctx, static_cast<u32>(static_cast<s32>(read_s16(rdram, work::at))));
}

GUEST_INLINE u32 index_b(u8* rdram, guest_context* ctx) {
    return index_of(rdram, ctx, static_cast<u32>(static_cast<s32>(read_s16(rdram, work::id_b))));
}

GUEST_INLINE u32 pick(u8* rdram, guest_context* ctx, u32 m, u32 at) {
    return game::menu_random::pick(rdram, ctx, m, at);
}

GUEST_INLINE u16 week_entry(const u8* rdram, u32 week) {
    return read_u16(rdram, season::week_table + 2 * week);
}

GUEST_INLINE u32 roster(const u8* rdram, u32 k) {
    return read_u8(rdram, work::roster_place(k));
}

GUEST_INLINE u32 pair_byte(const u8* rdram, u32 k) {
    return read_u8(rdram, work::pair_byte(k));
}

// ---- SeasonUsedMasks ----

GUEST_INLINE bool marked(const u8* rdram, u32 mask, u32 k) {
    return (read_u32(rdram, mask + 4 * srl(k, 4)) & sll(1, k & 15u)) != 0;
}

GUEST_INLINE void mark(u8* rdram, u32 mask, u32 k) {
    const u32 w = mask + 4 * srl(k, 4);
    write_u32(rdram, w, read_u32(rdram, w) | sll(1, k & 15u));
}

GUEST_INLINE void clear_masks(u8* rdram) {
    for (u32 w = 0; w < season::mask_words; w++) {
        write_u32(rdram, season::roster_mask + 4 * w, 0);
        write_u32(rdram, season::pair_mask + 4 * w, 0);
    }
}

GUEST_INLINE bool barred(const u8* rdram, u32 x) {
    const u32 f = read_u8(rdram, work::flags);
    return (x == season::barred_index_4 && (f & work::flag_bar_4) != 0) ||
           (x == season::barred_index_5 && (f & work::flag_bar_5) != 0);
}

// Not empty, not barred, not placed this week in either list.
GUEST_INLINE bool available(const u8* rdram, u32 x) {
    if (x == 0 || barred(rdram, x)) {
        return false;
    }
    for (u32 k = 0; k < work::pair_bytes; k++) {
        if (pair_byte(rdram, k) == x && marked(rdram, season::pair_mask, k)) {
            return false;
        }
    }
    for (u32 k = 0; k < work::roster_size; k++) {
        if (roster(rdram, k) == x && marked(rdram, season::roster_mask, k)) {
            return false;
        }
    }
    return true;
}

// Marks index x at its first pair byte and its first roster place.
GUEST_INLINE void mark_index(u8* rdram, u32 x) {
    for (u32 k = 0; k < work::pair_bytes; k++) {
        if (pair_byte(rdram, k) == x) {
            mark(rdram, season::pair_mask, k);
            break;
        }
    }
    for (u32 k = 0; k < work::roster_size; k++) {
        if (roster(rdram, k) == x) {
            mark(rdram, season::roster_mask, k);
            break;
        }
    }
}

// Marks x and stores its id at the place address (0 stores nothing when `at` is 0).
GUEST_INLINE void place(u8* rdram, guest_context* ctx, u32 x, u32 at) {
    mark_index(rdram, x);
    const u32 id = id_of(rdram, ctx, x);
    if (at != 0) {
        write_u16(rdram, at, static_cast<u16>(id));
    }
}

GUEST_INLINE u32 place_at(u32 r, u32 p) {
    return r + season::record_ids + 2 * p;
}

// The first roster place holding x, `none` when absent.
GUEST_INLINE u32 roster_place_of(const u8* rdram, u32 x, u32 none) {
    for (u32 k = 0; k < work::roster_size; k++) {
        if (roster(rdram, k) == x) {
            return k;
        }
    }
    return none;
}

// The first pair with x as either member, `none` when absent.
GUEST_INLINE u32 pair_of(const u8* rdram, u32 x, u32 none) {
    for (u32 p = 0; p < work::pair_count; p++) {
        if (pair_byte(rdram, 2 * p) == x || pair_byte(rdram, 2 * p + 1) == x) {
            return p;
        }
    }
    return none;
}

// ---- Pieces of the slot screen's actions ----

using game::menu::sound_request;
inline constexpr u32 mode_kind_bits = 0x000F;
inline constexpr u32 event_screen_state = 98;

GUEST_INLINE void lower_depth(u8* rdram) {
    const s16 d = read_s16(rdram, game::menu::history_depth);
    if (d > 0) {
        write_u16(rdram, game::menu::history_depth, static_cast<u16>(d - 1));
    }
}

// The list window on record i: no row for a negative i, the row for the
// first three, else the last row with the window ending on i.
GUEST_INLINE void place_window(u8* rdram, s32 i) {
    const u32 list = slot_item(rdram, season::item_list);
    const s32 rows = static_cast<s32>(season::list_rows);
    write_u8(rdram, list + item::value, i < 0 ? 0xFF : static_cast<u8>(i < rows ? i : rows - 1));
    write_u16(rdram, list + item::kind,
              i < rows ? season::list_kind : static_cast<u16>(season::list_scrolled_kind + i));
}

GUEST_INLINE void window_on_selection(u8* rdram) {
    place_window(rdram, read_s8(rdram, game::preset_setup_record::current));
}

// The class of the coming match for the overlays: the week's class in
// season mode, the card slot's in card mode.
GUEST_INLINE void event_class(u8* rdram) {
    const u32 m = read_u16(rdram, game::menu_selection_state::mode) & mode_kind_bits;
    if (m == season::season_mode) {
        write_u8(rdram, game::overlay_b_setup_words::option_copy,
                 static_cast<u8>(srl(week_entry(rdram, read_u8(rdram, work::week)), season::week_class_shift) & 7u));
    } else if (m == season::card_mode) {
        write_u8(rdram, game::overlay_b_setup_words::option_copy,
                 read_u8(rdram, open_summary(rdram) + season::summary_byte_1b));
    }
}

// The event screen's values: the special character for events 131..133,
// the two texts of event 134 by bits 0 and 1 of the value.
GUEST_INLINE void event_values(u8* rdram, u32 code, u32 value) {
    if (code >= 131 && code <= 133) {
        write_u32(rdram, game::attract_screens::chosen_words, value);
    } else if (code == 134) {
        write_u32(rdram, game::attract_screens::chosen_words, 259u + (value & 1u));
        write_u32(rdram, season::event_value_b, (value & 2u) != 0 ? 258u : 257u);
    }
}

GUEST_INLINE u32 slot_number(const u8* rdram) {
    return static_cast<u32>(static_cast<s32>(read_s8(rdram, season::slot)));
}

// Hands an answer and a return screen to the event screen; v0 of its set-up.
GUEST_INLINE u32 leave_to_event_screen(u8* rdram, guest_context* ctx, u32 answer, u32 argument) {
    write_u32(rdram, game::overlay_b_setup_words::match_option, 0);
    write_u32(rdram, game::menu_commands::argument_word, answer);
    write_u32(rdram, game::attract_screens::state_word, argument);
    call(rdram, ctx, func_8015EC58, {0xFFFFFFFFu});
    return call(rdram, ctx, func_8015E0C4, {event_screen_state});
}

// A record's finish number and the pair of the last finish row; without a
// finish row the pair reads as zeros.
GUEST_INLINE void store_finish(u8* rdram, guest_context* ctx, u32 rec) {
    write_u8(
        rdram, rec + season::record_finish,
        static_cast<u8>(call(rdram, ctx, func_8011FBE0, {read_u32(rdram, game::overlay_b_setup_words::result_word)})));
    const s32 rows = read_s16(rdram, game::match_rules::result_count);
    const u32 row = game::menu_selection::setup_records + season::finish_row_size * static_cast<u32>(rows - 1);
    write_u8(rdram, rec + season::record_result_first, rows > 0 ? static_cast<u8>(read_u16(rdram, row)) : 0);
    write_u8(rdram, rec + season::record_result_second, rows > 0 ? static_cast<u8>(read_u16(rdram, row + 2)) : 0);
}

} // namespace game::menu_season_rules
