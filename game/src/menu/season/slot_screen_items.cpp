// The slot screen's items shared by the season and card modes: the match
// list window, the three slot buttons, single item slides and the footer
// for the record under the list cursor.
#include "season_rules.hpp"
#include "../selection/selection_rules.hpp"

#include "game/menu/editors/entry_panel.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/menu_history.hpp"
#include "game/menu/preset_setup_record.hpp"

using namespace guest;
using namespace game::menu_season_rules;
namespace rules = game::menu_selection_rules;
namespace history = game::menu_history;

namespace {

// Positions and animates the list and buttons of the slot screen, and picks the record, footer and
// cursor that go with the state of the stored records. func_80149EF4 is the centre of the record
// side: it derives the list's length from the records, resolves a requested record and writes both
// the selection and the window. func_8014A120 builds on its answer and may then undo the
// selection, so that order matters. The item side works through flags, y, alpha and a motion whose
// sign gives the direction.
constexpr s32 last_record = -1;
constexpr s32 first_unplayed = -2;
constexpr u8 no_row = 0xFF;
constexpr s32 display_forward = -2;
constexpr s32 display_back = 1;
constexpr u8 shown_alpha = 0xFF;
constexpr u32 summary_byte_1b_limit = 7;
constexpr u32 reason_ready = 11;

// An item slides forward off the screen (dir 0) or back in (dir nonzero).
GUEST_INLINE void slide(u8* rdram, guest_context* ctx, u32 it, s32 dir) {
    write_f32(rdram, it + item::y, season::forward_y);
    if (dir == 0) {
        start_motion(rdram, it, season::slide_amount, season::motion_returning);
        display(rdram, ctx, it, display_back);
    } else {
        set_flags(rdram, it, 0, season::flag_held | season::flag_hidden);
        // Alpha has to be nonzero for func_80149BF8 to count the item as shown later.
        write_u8(rdram, it + item::alpha, shown_alpha);
        start_motion(rdram, it, static_cast<s16>(-season::slide_amount), season::motion_sliding_in);
        display(rdram, ctx, it, 0);
    }
}

} // namespace

// Slides one item, or with a0 = 0 the shown items 5..7 forward and puts
// them at y = a1.
void func_80149BF8(u8* rdram, guest_context* ctx) {
    // The second argument has two meanings: with an item it is the slide direction, and with a0 =
    // 0 it is the y for the whole group, which then always slides away.
    const u32 it = reg_u32(ctx, a0);
    const s32 dir = reg_s32(ctx, a1);
    if (it != 0) {
        slide(rdram, ctx, it, dir);
        return;
    }
    for (u32 j = season::item_list; j <= season::item_second; j++) {
        const u32 shown = slot_item(rdram, j);
        if (read_u8(rdram, shown + item::alpha) != 0) {
            slide(rdram, ctx, shown, 0);
            // This has to follow slide, which sets y to forward_y itself.
            write_f32(rdram, shown + item::y, static_cast<float>(dir));
        }
    }
}

// Lays out (a1 < 0) or animates the slot buttons around slot a0.
void func_80149CF4(u8* rdram, guest_context* ctx) {
    // A negative a0 matches no button. Laying out then sends all of them home, a1 = 0 shows them
    // all without a slide, and a positive a1 hides them all.
    const s32 k = reg_s32(ctx, a0);
    const s32 how = reg_s32(ctx, a1);
    const bool card = rules::mode_number(rdram) == season::card_mode;
    for (u32 j = 0; j < season::slot_count; j++) {
        const u32 it = slot_item(rdram, season::item_buttons + j);
        const bool chosen = static_cast<s32>(j) == k;
        if (how < 0) {
            if (k < 0) {
                set_flags(rdram, it, 0, season::flag_held | season::flag_hidden);
                // The item's description starts with its home position, two signed 16-bit values,
                // x and then y.
                const u32 home = read_u32(rdram, it + item::description);
                write_f32(rdram, it + item::x, static_cast<float>(read_s16(rdram, home)));
                write_f32(rdram, it + item::y, static_cast<float>(read_s16(rdram, home + 2)));
                display(rdram, ctx, it, 0);
            } else if (chosen) {
                set_flags(rdram, it, 0, season::flag_held | season::flag_hidden);
                write_f32(rdram, it + item::y, season::forward_y);
                // This kind and model last only for the display call; the writes after the branch
                // replace them, in season mode with the season's own pair.
                write_u16(rdram, it + item::kind, season::card_button_kind);
                write_u32(rdram, it + item::model, game::menu_entry::preview_slot);
                display(rdram, ctx, it, display_forward);
            } else {
                set_flags(rdram, it, season::flag_held, 0);
            }
            // In card mode the buttons share one kind and model. In season mode the kind goes up
            // with the slot, so button 2 gets button_kind + 2.
            write_u16(rdram, it + item::kind,
                      card ? season::card_button_kind : static_cast<u16>(season::button_kind + j));
            write_u32(rdram, it + item::model, card ? game::menu_entry::preview_slot : season::season_button_data);
        } else if (how == 0) {
            // The way back from the opening below: the chosen button slides in by the negative
            // amount, and the others only lose their hidden flag.
            display(rdram, ctx, it, 0);
            if (chosen) {
                write_f32(rdram, it + item::y, season::forward_y);
                start_motion(rdram, it, static_cast<s16>(-season::slide_amount), season::motion_sliding_in);
            } else {
                set_flags(rdram, it, 0, season::flag_hidden);
            }
        } else if (chosen) {
            // Opening: the chosen button moves by the positive amount while the others are hidden.
            display(rdram, ctx, it, display_forward);
            write_f32(rdram, it + item::y, season::forward_y);
            start_motion(rdram, it, season::slide_amount, season::motion_opening);
        } else {
            display(rdram, ctx, it, display_back);
            set_flags(rdram, it, season::flag_hidden, 0);
        }
    }
}

// Counts the filled records, sets the list length and places the list
// window on record a0 (-1 the last, -2 the first unplayed); v0 = the record.
void func_80149EF4(u8* rdram, guest_context* ctx) {
    const s32 a = reg_s32(ctx, a0);
    s32 k = 0;
    // Records are filled from the front, so the first one with an id of 0 ends the count, and
    // record_count bounds it when all are in use.
    while (k < static_cast<s32>(season::record_count) && read_s16(rdram, record_at(k) + season::record_ids) != 0) {
        k++;
    }
    // Outside state_open the first empty record can be selected too, unless the list is full. With
    // 3 filled records last is 3, but 2 when the slot is open; an open slot with no filled record
    // gives -1.
    const s32 last =
        k == static_cast<s32>(season::record_count) || read_u16(rdram, season::screen_state) == season::state_open
            ? k - 1
            : k;
    write_u16(rdram, slot_item(rdram, season::item_list) + item::parameter, static_cast<u16>(last));
    // A request other than -1 or -2 is used as it stands, without being limited to last.
    s32 i = a;
    if (a == last_record) {
        i = last;
    } else if (a == first_unplayed) {
        // When every record has a result the search falls back to the last one, so a caller has to
        // check that record's result itself, as func_8014A120 does.
        i = last;
        for (s32 n = 0; n <= last; n++) {
            if (read_u8(rdram, record_at(n) + season::record_result) == 0) {
                i = n;
                break;
            }
        }
    }
    // Stored as a byte, so a result of -1 becomes 0xFF, the same mark for no selection that
    // func_8014A120 writes.
    write_u8(rdram, game::preset_setup_record::current, static_cast<u8>(i));
    place_window(rdram, i);
    set_reg(ctx, v0, static_cast<u32>(i));
}

// Footer for the first unplayed record of the open slot.
void func_8014A120(u8* rdram, guest_context* ctx) {
    const s32 i = static_cast<s32>(call(rdram, ctx, func_80149EF4, {static_cast<u32>(first_unplayed)}));
    const u32 r = record_at(i);
    // A result here means that the search found no unplayed record.
    if (read_u8(rdram, r + season::record_result) != 0) {
        footer(rdram, season::footer_played, season::footer_played_state);
        const u32 list = slot_item(rdram, season::item_list);
        // These writes take back the row and selection that func_80149EF4 has just set, so they
        // must come after it. The cursor goes to the footer because no record is selected.
        write_u8(rdram, list + item::value, no_row);
        write_u8(rdram, game::preset_setup_record::current, 0xFF);
        set_flags(rdram, list, season::flag_marked, 0);
        write_u16(rdram, season::cursor, static_cast<u16>(season::item_footer));
    } else if (read_u8(rdram, r + season::record_origin) == season::from_title_record) {
        // The record stays selected here; only the cursor moves to the footer.
        footer(rdram, season::footer_title_card, season::footer_title_card_state);
        write_u16(rdram, season::cursor, static_cast<u16>(season::item_footer));
    } else {
        footer(rdram, season::footer_unplayed, season::footer_unplayed_state);
    }
}

// Checks the open slot's summary and re-enters screen 13 with the reason
// it cannot be used, or with the footer set when it can.
void func_8014A448(u8* rdram, guest_context* ctx) {
    // The cursor holds the number of a slot item, and that item is released and made visible again
    // before the screen is entered anew.
    const u32 focus = slot_item(rdram, static_cast<u32>(static_cast<s32>(read_s16(rdram, season::cursor))));
    set_flags(rdram, focus, 0, season::flag_held | season::flag_hidden);
    const u32 s = open_summary(rdram);
    u32 reason = 0;
    // The first failing check gives the reason: a summary with week 0 and a byte_1b of 9 reports
    // 1, not 2. Only a summary that passes all four sets the footer and gets 11.
    if (read_u8(rdram, s + season::summary_index_a) == 0) {
        reason = 0;
    } else if (read_u16(rdram, s + season::summary_week) == 0) {
        reason = 1;
    } else if (read_u8(rdram, s + season::summary_byte_1b) >= summary_byte_1b_limit) {
        reason = 2;
    } else if (read_u8(rdram, s + season::summary_byte_1c) == 0) {
        reason = 3;
    } else {
        footer(rdram, season::footer_check, season::footer_check_state);
        reason = reason_ready;
    }
    const s16 depth = read_s16(rdram, game::menu::history_depth);
    // The depth drops by one before the screen is entered again, and a depth of 0 is left alone so
    // that it cannot go negative.
    if (depth > 0) {
        write_u16(rdram, game::menu::history_depth, static_cast<u16>(depth - 1));
    }
    call(rdram, ctx, func_80120EA0, {season::panel, reason});
}
