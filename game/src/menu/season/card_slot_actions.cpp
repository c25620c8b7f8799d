// The slot screen in card mode: its set-up, the leave step towards a match,
// the slot clear and the action handler that opens slots, walks and plays
// a card's matches and edits a slot's texts.
#include "season_rules.hpp"

#include "game/menu/editors/entry_panel.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/menu_history.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/preset_setup_record.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"

using namespace guest;
using namespace game::menu_season_rules;
namespace selection = game::menu_selection_state;
namespace words = game::overlay_b_setup_words;
namespace history = game::menu_history;

namespace {

constexpr u32 sound_confirm = 0x402;
constexpr u32 sound_back = 0x403;
constexpr u32 sound_moved = 0x404;
constexpr u32 sound_commit = 0x42A;
constexpr u32 ask_clear = 0x407;
constexpr u32 leave_code = 0x200;
constexpr u32 text_screen = 3;
constexpr u32 default_value = 0x60;
// The negative of action 0x510E is an action of its own, which is why func_8014A744 reads its code
// as signed. As a 32-bit word it is 0xFFFFAEF2.
constexpr s32 slot_check_code = -0x510E;

// Leave(x, y): to the event screen with the history emptied.
GUEST_INLINE u32 leave(u8* rdram, guest_context* ctx, u32 answer, u32 argument) {
    const u32 r = leave_to_event_screen(rdram, ctx, answer, argument);
    // Comes after the leave step, so the depth ends at 0 whatever that step did to it.
    write_u16(rdram, game::menu::history_depth, 0);
    return r;
}

// The detail items 0..3 slide from the slot button at `button`: out with
// +128 (kind 3), back with -128 (kind 5, shown).
GUEST_INLINE void details(u8* rdram, u32 button, bool back) {
    // The items are placed relative to the button by pairs of signed 16-bit x and y offsets, 4
    // bytes a pair: item 2 reads x at byte 8 and y at byte 10.
    const float bx = read_f32(rdram, button + item::x);
    const float by = read_f32(rdram, button + item::y);
    for (u32 j = 0; j < season::detail_items; j++) {
        const u32 it = slot_item(rdram, j);
        write_f32(rdram, it + item::x, bx + static_cast<float>(read_s16(rdram, season::detail_offsets + 4 * j)));
        write_f32(rdram, it + item::y, by + static_cast<float>(read_s16(rdram, season::detail_offsets + 4 * j + 2)));
        if (back) {
            // The items may still be held or hidden, so both flags are cleared and the alpha is
            // made full before the motion starts. The way out leaves the flags alone.
            set_flags(rdram, it, 0, season::flag_held | season::flag_hidden);
            write_u8(rdram, it + item::alpha, 0xFF);
            start_motion(rdram, it, static_cast<s16>(-season::slide_amount), season::motion_sliding_in);
        } else {
            start_motion(rdram, it, season::slide_amount, season::motion_returning);
        }
    }
}

GUEST_INLINE u32 button_of(const u8* rdram, u32 f) {
    return slot_item(rdram, season::item_buttons + f);
}

// The item's description word is the address of a record with signed 16-bit x at +0 and y at +2.
// This gives the rest height even while the item itself is moved elsewhere.
GUEST_INLINE float home_y(const u8* rdram, u32 it) {
    return static_cast<float>(read_s16(rdram, read_u32(rdram, it + item::description) + 2));
}

// The result of the selected record from the last match.
GUEST_INLINE void store_result(u8* rdram, guest_context* ctx, u32 rec, u32 r) {
    // Only the low byte of r is kept. A zero here counts as not yet played when open_card_slot
    // picks its footer.
    write_u8(rdram, rec + season::record_result, static_cast<u8>(r));
    store_finish(rdram, ctx, rec);
}

GUEST_INLINE bool row_highlighted(const u8* rdram) {
    // open_card_slot stores 0xFF in this byte, which is no valid row, so the test fails until a
    // row has been chosen.
    return read_u8(rdram, slot_item(rdram, season::item_list) + item::value) < season::list_rows;
}

GUEST_INLINE void without_row(u8* rdram, u32& sound) {
    // Stands in for playing when no row is highlighted: the window goes to the selected record, no
    // match is started and the sound is sound_moved instead of sound_confirm.
    window_on_selection(rdram);
    lower_depth(rdram);
    sound = sound_moved;
}

GUEST_INLINE u32 entry_panel(u8* rdram, guest_context* ctx, u32 code) {
    return call(rdram, ctx, func_80159764, {code});
}

GUEST_INLINE void close_slot(u8* rdram, guest_context* ctx) {
    const u32 f = slot_number(rdram);
    const u32 button = button_of(rdram, f);
    // Picks one of three ways to close. The value is kept because two branches write screen_state,
    // while the cursor test at the end needs the state found on entry.
    const u16 state = read_u16(rdram, season::screen_state);
    // An opened empty slot is in this state too, since open_card_slot does not change the state
    // for it. The buttons it hid are shown again and the details slide out.
    if (state == season::state_choosing) {
        for (u32 j = 0; j < season::slot_count; j++) {
            const u32 b = button_of(rdram, j);
            display(rdram, ctx, b, 0);
            set_flags(rdram, b, 0, season::flag_hidden);
        }
        details(rdram, button, false);
        call(rdram, ctx, func_800F2B30, {f});
        footer(rdram, season::footer_closed, season::footer_closed_state);
    } else if (state == season::state_new) {
        // Undoes action 0x62C and goes back one level only, to the details of the empty slot. The
        // button ends with flag_hidden set again, just as open_card_slot leaves the buttons when
        // it opens an empty slot.
        set_flags(rdram, button, 0, season::flag_held | season::flag_hidden);
        write_u8(rdram, button + item::alpha, 0xFF);
        start_motion(rdram, button, static_cast<s16>(-season::slide_amount), season::motion_sliding_in);
        display(rdram, ctx, button, 0);
        set_flags(rdram, button, season::flag_hidden, 0);
        details(rdram, button, true);
        write_u16(rdram, season::screen_state, season::state_choosing);
        set_flags(rdram, slot_item(rdram, season::item_list), season::flag_hidden, 0);
        footer(rdram, season::footer_check, season::footer_check_state);
        write_u16(rdram, season::cursor, 0);
    } else {
        // Closes the match list. The 0 is the counterpart of the 1 that open_card_slot passes, and
        // the list starts its way out from the home height of the slot's button.
        call(rdram, ctx, func_80149CF4, {f, 0});
        const u32 list = slot_item(rdram, season::item_list);
        write_f32(rdram, list + item::y, home_y(rdram, button));
        start_motion(rdram, list, season::slide_amount, season::motion_returning);
        footer(rdram, season::footer_closed, season::footer_closed_state);
        write_u16(rdram, season::screen_state, season::state_choosing);
    }
    // Coming from state_new the slot stays open, so the cursor keeps the 0 set above. Otherwise it
    // returns to the slot's button: for slot 2 that is item_buttons + 2.
    if (state != season::state_new) {
        write_u16(rdram, season::cursor, static_cast<u16>(season::item_buttons + f));
    }
    lower_depth(rdram);
}

GUEST_INLINE void open_card_slot(u8* rdram, guest_context* ctx) {
    const u32 cursor_item = slot_item(rdram, static_cast<u32>(static_cast<s32>(read_s16(rdram, season::cursor))));
    // The slot number is the low byte of the kind of the item under the cursor; the activation
    // code is not used for it.
    const u32 f = read_u16(rdram, cursor_item + item::kind) & 0xFFu;
    write_u8(rdram, season::slot, static_cast<u8>(f));
    call(rdram, ctx, func_800F2B30, {f});
    // A zero here counts as an empty slot. All slot buttons are hidden, the opened one too, and
    // the details slide in around its place. screen_state is left as it is, which close_slot
    // relies on.
    if (read_u8(rdram, season::summary(f) + season::summary_index_a) == 0) {
        details(rdram, cursor_item, true);
        for (u32 j = 0; j < season::slot_count; j++) {
            const u32 b = button_of(rdram, j);
            display(rdram, ctx, b, 1);
            set_flags(rdram, b, season::flag_hidden, 0);
        }
        footer(rdram, season::footer_card_empty, season::footer_card_empty_state);
        write_u16(rdram, season::cursor, 0);
    } else {
        write_u16(rdram, season::screen_state, season::state_open);
        call(rdram, ctx, func_80149CF4, {f, 1});
        // The argument is -2 as a signed word. The answer is used as a record index, and that
        // record's result picks the footer: 0 gives the opened one, anything else the played pair.
        const s32 i = static_cast<s32>(call(rdram, ctx, func_80149EF4, {0xFFFFFFFEu}));
        if (read_u8(rdram, record_at(i) + season::record_result) == 0) {
            footer(rdram, season::footer_opened, season::footer_opened_state);
        } else {
            footer(rdram, season::footer_card_played_pair, season::footer_card_played_state);
        }
        const u32 list = slot_item(rdram, season::item_list);
        // No row is highlighted yet, so actions 0x617 to 0x619 only move the window until one is.
        write_u8(rdram, list + item::value, 0xFF);
        write_u8(rdram, list + item::alpha, 0xFF);
        // flag_marked is in both masks and ends up set; action 0x610 is what takes it away again.
        set_flags(rdram, list, season::flag_marked, season::flag_held | season::flag_hidden | season::flag_marked);
        write_f32(rdram, list + item::y, home_y(rdram, button_of(rdram, f)));
        start_motion(rdram, list, static_cast<s16>(-season::slide_amount), season::motion_sliding_in);
        // Readers take this as a signed byte, so 0xFF becomes -1 and no record is current.
        write_u8(rdram, game::preset_setup_record::current, 0xFF);
        write_u16(rdram, season::cursor, static_cast<u16>(season::item_footer));
    }
    lower_depth(rdram);
}

} // namespace

// Sets up the slot screen in card mode; v0 = 13.
void func_8014A000(u8* rdram, guest_context* ctx) {
    // Slot, state and cursor are made to agree: slot 0, nothing open, and at the end the cursor on
    // the first slot button.
    write_u8(rdram, game::preset_setup_record::current, 0);
    write_u8(rdram, season::slot, 0);
    write_u16(rdram, season::screen_state, season::state_choosing);
    for (u32 s = 0; s < season::slot_count; s++) {
        call(rdram, ctx, func_800F2B30, {s});
    }
    call(rdram, ctx, func_80031770, {game::preset_setup_record::table, season::records_size});
    call(rdram, ctx, func_80149EF4, {0xFFFFFFFFu});
    for (u32 j = 0; j < season::item_held_count; j++) {
        set_flags(rdram, slot_item(rdram, j), season::flag_held, 0);
    }
    call(rdram, ctx, func_80149CF4, {0xFFFFFFFFu, 0xFFFFFFFFu});
    footer(rdram, season::footer_closed, season::footer_closed_state);
    write_u16(rdram, season::cursor, static_cast<u16>(season::item_buttons));
    set_reg(ctx, v0, season::panel);
}

// Reopens the current card slot after a match and stores its result a0
// (0 = none); v0 = 13.
void func_8014A2EC(u8* rdram, guest_context* ctx) {
    // Copied first, because the calls below reuse a0 for their own arguments.
    const u32 r = reg_u32(ctx, a0);
    const u32 f = slot_number(rdram);
    call(rdram, ctx, func_800F2B30, {f});
    write_u16(rdram, season::screen_state, season::state_open);
    for (u32 j = 0; j <= season::item_second; j++) {
        // The match list is the one item up to item_second that is released and shown; the others
        // are held.
        if (j == season::item_list) {
            set_flags(rdram, slot_item(rdram, j), 0, season::flag_held | season::flag_hidden);
        } else {
            set_flags(rdram, slot_item(rdram, j), season::flag_held, 0);
        }
    }
    call(rdram, ctx, func_80149CF4, {f, 0xFFFFFFFFu});
    // With 0 the record and the card slot stay as they were. Otherwise the result must be in the
    // record before func_800F27D8 runs for the slot, an order that action 0x619 keeps too.
    if (r != 0) {
        store_result(rdram, ctx, record_at(read_s8(rdram, game::preset_setup_record::current)), r);
        call(rdram, ctx, func_800F27D8, {f});
    }
    write_u16(rdram, season::cursor, static_cast<u16>(season::item_footer));
    call(rdram, ctx, func_8014A120);
    set_reg(ctx, v0, season::panel);
}

// Leaves towards a match or an event with code a0, return screen a1 and
// value a2; v0 = the event screen.
void func_8014A590(u8* rdram, guest_context* ctx) {
    const u32 code = reg_u32(ctx, a0);
    const u32 back = reg_u32(ctx, a1);
    const u32 value = reg_u32(ctx, a2);
    // Class and values are set before the leave step. Unlike leave(), this path does not set the
    // history depth to 0 itself.
    event_class(rdram);
    event_values(rdram, code, value);
    set_reg(ctx, v0, leave_to_event_screen(rdram, ctx, code, back));
}

// Clears the current card slot, writes it and closes it.
void func_8014A6A4(u8* rdram, guest_context* ctx) {
    const u32 f = slot_number(rdram);
    const u32 s = season::summary(f);
    call(rdram, ctx, func_80031770, {s, season::summary_size});
    // Must follow the clearing of the whole summary, which would otherwise wipe this byte as well.
    write_u8(rdram, s + season::summary_byte_1b, season::cleared_slot);
    call(rdram, ctx, func_80031770, {game::preset_setup_record::table, season::records_size});
    // Runs only after both the summary and the record table are cleared, so that the slot is
    // written in its cleared state.
    call(rdram, ctx, func_800F27D8, {f});
    call(rdram, ctx, func_80149EF4, {0});
    // screen_state must still hold its old value here, as close_slot picks its branch by it. It is
    // set to state_choosing only afterwards.
    call(rdram, ctx, func_8014A744, {season::close_slot_code});
    write_u16(rdram, season::screen_state, season::state_choosing);
    // Replaces sound_back, which the close action has just requested.
    write_u32(rdram, sound_request, sound_commit);
}

// The card-mode action of activation code a0; v0 = the screen to go on
// with (13 = stay).
void func_8014A744(u8* rdram, guest_context* ctx) {
    const s32 code = reg_s32(ctx, a0);
    const u32 f = slot_number(rdram);
    const u32 summary = season::summary(f);
    // An action that sets nothing else stays on this screen without a sound.
    u32 result = season::panel;
    u32 sound = 0;
    switch (code) {
    case 0x62B:
        event_class(rdram);
        result = leave(rdram, ctx, 3, 1);
        sound = sound_confirm;
        break;
    case 0x616:
        // The state is set to open before the slot is written and the screen left; season::panel
        // is passed on as the screen to return to.
        write_u16(rdram, season::screen_state, season::state_open);
        call(rdram, ctx, func_800F27D8, {f});
        call(rdram, ctx, func_8014A120);
        event_class(rdram);
        result = leave(rdram, ctx, 2, season::panel);
        sound = sound_commit;
        break;
    case 0x619:
        // Settles the match without leaving the screen: func_8014BB04 prepares record s, its
        // answer is dropped, and the value of func_80148F70 becomes the record's result. s is read
        // once, so preparation and result concern the same record.
        if (row_highlighted(rdram)) {
            const s32 s = read_s8(rdram, game::preset_setup_record::current);
            call(rdram, ctx, func_8014BB04, {static_cast<u32>(s)});
            call(rdram, ctx, func_80147838, {0});
            call(rdram, ctx, func_80149014);
            store_result(rdram, ctx, record_at(s), call(rdram, ctx, func_80148F70));
            call(rdram, ctx, func_800F27D8, {f});
            call(rdram, ctx, func_8014A120);
            write_u16(rdram, game::menu::history_depth, 0);
            sound = sound_confirm;
        } else {
            without_row(rdram, sound);
        }
        break;
    case 0x617:
    case 0x618:
        if (row_highlighted(rdram)) {
            // Here the answer of func_8014BB04 is the screen to go on with, unlike in action
            // 0x619. Both codes share this path, and the code itself is not passed on.
            result = call(rdram, ctx, func_8014BB04,
                          {static_cast<u32>(static_cast<s32>(read_s8(rdram, game::preset_setup_record::current)))});
            sound = sound_confirm;
        } else {
            without_row(rdram, sound);
        }
        break;
    // Only puts the question. The clearing itself is done by func_8014A6A4.
    case 0x624: call(rdram, ctx, func_800F8E0C, {ask_clear, 0}); break;
    case 0x60F:
        // Puts every record back to unplayed and leaves its other fields alone. func_800F27D8 is
        // not called here; action 0x616 calls it when the screen is left for the event.
        for (u32 r = 0; r < season::record_count; r++) {
            write_u8(rdram, record_at(static_cast<s32>(r)) + season::record_result, 0);
        }
        footer(rdram, season::footer_card_empty, season::footer_card_empty_state);
        write_u16(rdram, season::screen_state, season::state_new);
        call(rdram, ctx, func_80149EF4, {0});
        footer(rdram, season::footer_stored, season::footer_stored_state);
        lower_depth(rdram);
        sound = sound_confirm;
        break;
    case 0x610:
        set_flags(rdram, slot_item(rdram, season::item_list), 0, season::flag_marked);
        call(rdram, ctx, func_8014A120);
        write_u16(rdram, game::menu::history_depth, 0);
        sound = sound_confirm;
        break;
    case slot_check_code:
        // The answer of this call is not used; v0 is 0x200 in any case.
        call(rdram, ctx, func_8014A448, {static_cast<u32>(slot_check_code)});
        result = leave_code;
        break;
    case 0x62C: {
        // Goes from the empty slot's details to the match list: the button moves to forward_y, the
        // details slide out and the list is put at its home position. close_slot reverses this in
        // state_new.
        const u32 button = button_of(rdram, f);
        start_motion(rdram, button, season::slide_amount, season::motion_opening);
        write_f32(rdram, button + item::y, season::forward_y);
        display(rdram, ctx, button, 0);
        set_flags(rdram, button, 0, season::flag_hidden);
        details(rdram, button, false);
        const u32 list = slot_item(rdram, season::item_list);
        const u32 home = read_u32(rdram, list + item::description);
        write_f32(rdram, list + item::x, static_cast<float>(read_s16(rdram, home)));
        write_f32(rdram, list + item::y, static_cast<float>(read_s16(rdram, home + 2)));
        set_flags(rdram, list, 0, season::flag_held | season::flag_hidden | season::flag_marked);
        write_u16(rdram, season::cursor, static_cast<u16>(season::item_list));
        write_u16(rdram, season::screen_state, season::state_new);
        // The answer 0 selects the footer for an empty card, any other value the one for stored
        // records.
        if (call(rdram, ctx, func_80149EF4, {0xFFFFFFFFu}) == 0) {
            footer(rdram, season::footer_card_empty, season::footer_card_empty_state);
        } else {
            footer(rdram, season::footer_stored, season::footer_stored_state);
        }
        lower_depth(rdram);
        sound = sound_confirm;
        break;
    }
    case season::close_slot_code:
        close_slot(rdram, ctx);
        sound = sound_back;
        break;
    case 0x510C:
    case 0x510F:
        result = entry_panel(rdram, ctx, static_cast<u32>(code));
        sound = sound_confirm;
        break;
    case 0x510D: {
        // The entry panel starts from the value in packed, so that word is written before the
        // panel is opened. A stored 0 means no value yet and is replaced by the answer of
        // func_800F0CCC.
        u32 value = read_u16(rdram, summary + season::summary_week);
        if (value == 0) {
            value = call(rdram, ctx, func_800F0CCC);
        }
        write_u32(rdram, game::menu_entry::packed, value);
        result = entry_panel(rdram, ctx, static_cast<u32>(code));
        sound = sound_confirm;
        break;
    }
    case 0x510E:
        result = text_screen;
        sound = sound_confirm;
        break;
    case 0x5110: {
        // Same pattern as action 0x510D, but a stored 0 becomes the constant 0x60.
        const u32 value = read_u8(rdram, summary + season::summary_byte_1a);
        write_u32(rdram, game::menu_entry::packed, value == 0 ? default_value : value);
        result = entry_panel(rdram, ctx, static_cast<u32>(code));
        sound = sound_confirm;
        break;
    }
    case season::card_button_kind:
    case season::card_button_kind + 1:
    case season::card_button_kind + 2:
        // The three button kinds need no separate handling, since the slot is found through the
        // cursor's item.
        open_card_slot(rdram, ctx);
        sound = sound_confirm;
        break;
    default: break;
    }
    // Written last, so it replaces a sound requested by a function called above. With 0 the word
    // is left untouched and such a request stands.
    if (sound != 0) {
        write_u32(rdram, sound_request, sound);
    }
    set_reg(ctx, v0, result);
}
