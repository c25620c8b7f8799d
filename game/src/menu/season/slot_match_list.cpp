// The slot screen's match list: its up and down input in season and card
// mode, loading a stored card as the next match and storing the current
// selection into a card.
#include "season_rules.hpp"

#include "game/menu/actions.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/menu_history.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/preset_setup_record.hpp"
#include "game/menu/selection.hpp"
#include "game/menu/title_record.hpp"
#include "game/overlay_a/menu_commands.hpp"
#include "game/overlay_a/save/save_image.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "game/sdk/pad_buttons.hpp"

using namespace guest;
using namespace game::menu_season_rules;
namespace selection = game::menu_selection_state;
namespace words = game::overlay_b_setup_words;
namespace history = game::menu_history;

namespace {

// Moves a selection through a three-row window over the match records and copies cards between
// those records and the current menu selection. The selected record is a byte in
// preset_setup_record::current, -1 for none, while the list item keeps the top record in the low
// byte of its kind and the marked row in its value, so a change of selection has to update both. A
// new card starts in func_8014BB04, which saves the history depth and sets card mode, and ends in
// func_8014BC6C, which fills the record, has the list recounted and goes back to the saved depth
// less one.
constexpr s32 no_result = -1;
constexpr u8 no_row = 0xFF;
constexpr u32 sound_list_moved = 0x409;
constexpr u32 sound_jump = 0x401;
constexpr u32 many_entrants = 30;
constexpr u32 card_loaded = 17;
constexpr u32 entry_screen = 5;
constexpr s32 shared_panel_code = -1111;
constexpr u8 many_card = 4;

GUEST_INLINE u32 list_item(const u8* rdram) {
    return slot_item(rdram, season::item_list);
}

// The low byte of the kind is the number of the record in the window's top row.
GUEST_INLINE s32 first_shown(const u8* rdram) {
    return read_u16(rdram, list_item(rdram) + item::kind) & 0xFF;
}

// Marks record sel and scrolls only when it lies outside the three visible rows. With record 4 on
// top, sel 5 just sets row 1, sel 3 becomes the new top with row 0, and sel 7 goes to row 2 by way
// of list_scrolled_kind. A negative sel marks no row and keeps the scroll position.
GUEST_INLINE void window(u8* rdram, s32 sel) {
    const u32 list = list_item(rdram);
    const s32 f = first_shown(rdram);
    if (sel < 0) {
        write_u8(rdram, list + item::value, no_row);
    } else if (sel < f) {
        write_u16(rdram, list + item::kind, static_cast<u16>(season::list_kind + sel));
        write_u8(rdram, list + item::value, 0);
    } else if (sel <= f + 2) {
        write_u8(rdram, list + item::value, static_cast<u8>(sel - f));
    } else {
        write_u8(rdram, list + item::value, 2);
        write_u16(rdram, list + item::kind, static_cast<u16>(season::list_scrolled_kind + sel));
    }
}

// The byte is read back signed, so -1 is stored as 0xFF and returns as -1.
GUEST_INLINE void set_selected(u8* rdram, s32 sel) {
    write_u8(rdram, game::preset_setup_record::current, static_cast<u8>(sel));
}

} // namespace

// Up and down on the slot screen's list or its footer; v0 = 13 when
// something moved, else -1.
void func_8014B834(u8* rdram, guest_context* ctx) {
    const u32 state = read_u16(rdram, season::screen_state);
    // Input is ignored in this state: the function leaves before it writes the cursor, the
    // selection or a sound.
    if (state == season::state_choosing) {
        set_reg(ctx, v0, static_cast<u32>(no_result));
        return;
    }
    const s32 before = read_s8(rdram, game::preset_setup_record::current);
    const s16 cur = read_s16(rdram, season::cursor);
    const u16 buttons = read_u16(rdram, game::menu_commands::buttons_repeated);
    const bool up = (buttons & game::pad_up) != 0;
    const bool down = (buttons & game::pad_down) != 0;
    const u32 list = list_item(rdram);
    // The last selectable record, as set by func_80149EF4; it can be the empty record that follows
    // the filled ones.
    const s32 last = read_s16(rdram, list + item::parameter);
    s32 result = no_result;
    bool scrolled = false;
    if (cur == static_cast<s16>(season::item_list)) {
        s32 sel = before;
        if (up) {
            sel = before - 1;
            if (sel < 0) {
                // From state_open upwards the list stops at its first record. In the lower states
                // a step off the top moves the cursor to the footer and leaves no record selected.
                if (state >= season::state_open) {
                    sel = 0;
                } else {
                    write_u16(rdram, season::cursor, static_cast<u16>(season::item_footer));
                    sel = -1;
                }
            }
            // Set for every up press in the list, even one stopped at record 0. No sound is
            // requested then, because the selection has not changed.
            result = season::panel;
        } else if (down) {
            sel = before + 1;
            // The same rule holds at the bottom: with last = 6, down on record 6 either stays
            // there or goes to the footer with sel = -1.
            if (sel > last) {
                if (state < season::state_open) {
                    write_u16(rdram, season::cursor, static_cast<u16>(season::item_footer));
                    sel = -1;
                } else {
                    sel = last;
                }
            }
            result = season::panel;
        }
        // This also runs without a press, when sel still equals before and the same selection is
        // written again.
        set_selected(rdram, sel);
        window(rdram, sel);
    } else if (cur == static_cast<s16>(season::item_footer) || cur == static_cast<s16>(season::item_footer + 1)) {
        const bool season_list = (read_u16(rdram, selection::mode) & mode_kind_bits) == season::season_mode;
        // With the cursor on the footer, a season list or an open slot scrolls under an unchanged
        // selection; in the other cases a press leads back into the list.
        if (state == season::state_open || season_list) {
            s32 f = first_shown(rdram);
            if (up && f > 0) {
                f--;
                scrolled = true;
            } else if (down && f < last - 2) {
                f++;
                scrolled = true;
            }
            if (scrolled) {
                write_u16(rdram, list + item::kind,
                          static_cast<u16>((read_u16(rdram, list + item::kind) & 0xFF00u) | static_cast<u32>(f)));
                result = season::panel;
            }
            // The selection stays while the window moves, so its row has to be worked out again:
            // with record 5 selected, a top record going from 3 to 4 changes the row from 2 to 1.
            write_u8(rdram, list + item::value,
                     static_cast<u8>(static_cast<u8>(before) - (static_cast<u32>(f) & 0xFu)));
        } else if (up || down) {
            // The footer joins the two ends of the list: down enters at record 0, up at the last
            // record.
            const s32 sel = down ? 0 : last;
            set_selected(rdram, sel);
            window(rdram, sel);
            write_u16(rdram, season::cursor, static_cast<u16>(season::item_list));
            result = season::panel;
        }
    }
    const s32 now = read_s8(rdram, game::preset_setup_record::current);
    // Scrolling is tested first because it leaves the selection as it was, and the comparison
    // below would find no movement.
    if (scrolled) {
        write_u32(rdram, sound_request, sound_list_moved);
    } else if (now != before) {
        if (now >= 0) {
            write_u32(rdram, sound_request, sound_list_moved);
        } else if (now == -1) {
            // The selection went from a record to none, which is the step from the list to the
            // footer.
            write_u32(rdram, sound_request, sound_jump);
        }
    }
    set_reg(ctx, v0, static_cast<u32>(result));
}

// Loads stored card a0 as the next match when a card is open (v0 = 17),
// else resets the selection for a new card (v0 = 5).
void func_8014BB04(u8* rdram, guest_context* ctx) {
    const u32 rec = record_at(reg_s32(ctx, a0));
    if (read_u16(rdram, season::screen_state) != season::state_open) {
        // The depth is kept for func_8014BC6C, which sets the history from it once the new card
        // has been stored.
        write_u16(rdram, game::menu_actions::saved_depth, read_u16(rdram, game::menu::history_depth));
        write_u16(rdram, selection::mode, season::card_mode_word);
        call(rdram, ctx, func_8011EFBC);
        // func_8014BC6C reads this word signed, so all ones is -1 there and no title is written
        // into the card.
        write_u32(rdram, game::title_record::current, 0xFFFFFFFFu);
        set_reg(ctx, v0, entry_screen);
        return;
    }
    const bool titled = read_u8(rdram, rec + season::record_origin) == season::from_title_record;
    write_u32(rdram, game::title_record::current,
              titled ? read_u8(rdram, rec + season::record_title_index) : 0xFFFFFFFFu);
    const u32 kind = read_u8(rdram, rec + season::record_kind);
    // The card's kind picks a 16-bit mode word from the table, hence the step of 2, and the card
    // mode bits are added to it.
    write_u16(rdram, selection::mode,
              static_cast<u16>(read_u16(rdram, season::mode_bases + 2 * (kind & season::kind_mask)) |
                               season::card_mode_word));
    // Kind 4 is the only one whose entrants are placed one by one here; the other kinds go
    // straight to the two calls at the end.
    if (kind == many_card) {
        write_u16(rdram, selection::entry_count, many_entrants);
        write_u16(rdram, selection::second_count, many_entrants);
        write_u32(rdram, words::argument, many_entrants);
        // A separate loop clears every size before the first entrant is placed, so no size from
        // the previous selection remains at that point.
        for (u32 k = 0; k < season::places; k++) {
            write_u8(rdram, game::menu_selection::category_sizes + k, 0);
        }
        for (u32 k = 0; k < season::places; k++) {
            call(rdram, ctx, func_80120648,
                 {k, 0, read_u16(rdram, place_at(rec, k)), read_u8(rdram, rec + season::record_controls + k), 0});
        }
        call(rdram, ctx, func_80144F58);
    }
    call(rdram, ctx, func_80145BB8, {1});
    call(rdram, ctx, func_80146F48, {1});
    set_reg(ctx, v0, card_loaded);
}

// Stores the selection, the rule bytes and the kind into the selected card;
// v0 = 13.
void func_8014BC6C(u8* rdram, guest_context* ctx) {
    // The address is taken now because func_80149EF4, called further down, rewrites current.
    const u32 rec = record_at(read_s8(rdram, game::preset_setup_record::current));
    call(rdram, ctx, func_80031450, {game::save_image::live_settings, rec + season::record_rules, season::rule_count});
    for (u32 k = 0; k < season::places; k++) {
        const u32 e = selection::entry(k);
        const s16 id = read_s16(rdram, e + selection::entry_id);
        // An unused entry has a negative id and is stored as 0 with a control byte of 0.
        write_u16(rdram, place_at(rec, k), id < 0 ? 0 : static_cast<u16>(id));
        write_u8(rdram, rec + season::record_controls + k, id < 0 ? 0 : read_u8(rdram, e + selection::entry_colour));
    }
    const s32 title = read_s32(rdram, game::title_record::current);
    // Title 0 is valid, so the test is for a sign. A negative title leaves both title bytes of the
    // record as they are.
    if (title >= 0) {
        write_u8(rdram, rec + season::record_origin, season::from_title_record);
        write_u8(rdram, rec + season::record_title_index, static_cast<u8>(title));
    }
    const u16 m = read_u16(rdram, selection::mode);
    // The first matching bit decides: a mode with both variant_400 and sub_single gives 2, and one
    // with none of the four bits stays 4. func_8014BB04 uses this number to look up the mode
    // again, so the two must agree.
    u8 kind = 4;
    if ((m & selection::variant_400) != 0) {
        kind = 2;
    } else if ((m & selection::sub_single) != 0) {
        kind = 0;
    } else if ((m & selection::sub_pairs) != 0) {
        kind = 1;
    } else if ((m & selection::sub_80) != 0) {
        kind = 3;
    }
    write_u8(rdram, rec + season::record_kind, kind);
    // The recount comes after the ids are written, since func_80149EF4 finds the list's length
    // from them. The record to select is taken from the list item's target_x.
    call(rdram, ctx, func_80149EF4,
         {static_cast<u32>(static_cast<s32>(read_s16(rdram, list_item(rdram) + item::target_x)))});
    footer(rdram, season::footer_stored, season::footer_stored_state);
    call(rdram, ctx, func_8015EC58, {static_cast<u32>(shared_panel_code)});
    write_u16(rdram, game::menu::history_depth, static_cast<u16>(read_u16(rdram, game::menu_actions::saved_depth) - 1));
    set_reg(ctx, v0, season::panel);
}
