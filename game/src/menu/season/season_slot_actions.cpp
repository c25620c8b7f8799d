// The season slot screen's actions: open and close a slot, advance the
// week, build the week's card, start or decide a match, and slide the
// screen's items in and out.
#include "season_rules.hpp"

#include "game/menu/actions.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/menu_history.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/preset_setup_record.hpp"
#include "game/menu/frame/shared_panel.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"

using namespace guest;
using namespace game::menu_season_rules;
namespace selection = game::menu_selection_state;
namespace words = game::overlay_b_setup_words;
namespace history = game::menu_history;
namespace shared = game::shared_panel;

namespace {

// Assumed: the break trap of a pick names the entry of its routine.
constexpr u32 actions_at = 0x8015259Cu;
constexpr u32 sound_confirm = 0x402;
constexpr u32 sound_back = 0x403;
constexpr u32 sound_moved = 0x404;
constexpr u32 sound_commit = 0x42A;
// Code 0x619 does not pass this on: a negative answer there becomes season::panel.
constexpr s32 stay = -1;
constexpr u32 choose_characters = 19;
constexpr u32 shared_count_item = 7;
constexpr u16 count_item_value = 8;
constexpr u16 characters_to_choose = 2;
constexpr u32 ask_reset = 0x408;
// Or-ed onto the record number that code 0x619 hands to func_80150184: record 3 goes out as 0x13,
// while codes 0x617 and 0x618 pass a plain 3.
constexpr u32 decided = 0x10;
constexpr u32 chosen_entry = 0x80;
constexpr u16 eight_entrants = 8;
constexpr u32 summary_kind = 0x6D00;
constexpr u32 second_kind = 0x6E00;

enum Answer : u32 { answer_card = 4, answer_title_held = 5, answer_title_open = 6 };
constexpr u32 title_held_return = 33;
constexpr u32 title_open_return = 1;

GUEST_INLINE u32 week(const u8* rdram) {
    return read_u8(rdram, work::week);
}

// The base of the shared items is a pointer in guest memory, read again on each call, so the
// address must not be kept across calls that may move the items.
GUEST_INLINE u32 shared_item(const u8* rdram, u32 j) {
    return read_u32(rdram, shared::items) + item::size * j;
}

GUEST_INLINE void slide(u8* rdram, guest_context* ctx, u32 j, bool in) {
    call(rdram, ctx, func_80149BF8, {slot_item(rdram, j), in ? 1u : 0u});
}

// A value of list_rows or more means that no row is highlighted. The byte is read unsigned, so a
// stored -1 counts as 255 and fails the test too.
GUEST_INLINE bool row_highlighted(const u8* rdram) {
    return read_u8(rdram, slot_item(rdram, season::item_list) + item::value) < season::list_rows;
}

// Chooses by the week as it stands in the work area, so a caller that advances the week has to do
// that first. Reaching season_end_week itself already gives the footer of a finished season.
GUEST_INLINE void running_footer(u8* rdram) {
    if (week(rdram) < season::season_end_week) {
        footer(rdram, season::footer_running, season::footer_running_state);
    } else {
        footer(rdram, season::footer_over, season::footer_over_state);
    }
}

// Prepares the choice of two characters but does not change the screen; the caller has to return
// choose_characters itself.
GUEST_INLINE void ask_for_characters(u8* rdram) {
    const u32 it = shared_item(rdram, shared_count_item);
    write_u16(rdram, it + item::parameter, count_item_value);
    set_flags(rdram, it, 0, season::flag_held | season::flag_hidden);
    write_u16(rdram, selection::choice_value, characters_to_choose);
}

// Callers update the work area and the open summary first: the week advance stores both copies of
// the week before coming here, and build_card runs func_8014F890 before it.
GUEST_INLINE void write_slot(u8* rdram, guest_context* ctx) {
    call(rdram, ctx, func_800F2E58, {slot_number(rdram)});
    call(rdram, ctx, func_800F0D2C);
}

// Order matters here: the week is settled first, then the block's events, then the records of this
// week's event, and the slot is written before the screen is refreshed.
GUEST_INLINE void build_card(u8* rdram, guest_context* ctx) {
    // Week 0 has no card of its own and becomes week 1. The number lives in the work area and in
    // the slot's summary, and both must change together.
    if (week(rdram) == 0) {
        write_u8(rdram, work::week, 1);
        write_u16(rdram, open_summary(rdram) + season::summary_week, 1);
    }
    // Events are drawn for a whole block at its first week. Drawing again in mid-block would
    // replace the events still to come and reset the block counters and appearances, so other
    // weeks keep what is stored.
    if ((week_entry(rdram, week(rdram)) & season::week_block_start) != 0) {
        call(rdram, ctx, func_8014C610);
    }
    // Clears the table before the week's event is set up, so no record of the previous card
    // lingers in it.
    call(rdram, ctx, func_80031770, {game::preset_setup_record::table, season::records_size});
    const u32 e = call(rdram, ctx, func_8014FF40, {week(rdram)});
    call(rdram, ctx, func_8014F890, {e});
    write_slot(rdram, ctx);
    call(rdram, ctx, func_8014F6A0, {e});
    call(rdram, ctx, func_80149EF4, {0});
    call(rdram, ctx, func_80150058);
}

// Shared answer of the match actions when no row is highlighted: no match is touched, the window
// goes to the selection, and the sound comes back through the reference.
GUEST_INLINE s32 without_row(u8* rdram, u32& sound) {
    window_on_selection(rdram);
    lower_depth(rdram);
    sound = sound_moved;
    return static_cast<s32>(season::panel);
}

// Has three outcomes: an empty slot leads to the character choice, a season just created is shown
// as it stands in memory, and any other slot goes through func_800F33B0 first.
GUEST_INLINE s32 open_slot(u8* rdram, guest_context* ctx, u32 s) {
    write_u8(rdram, season::slot, static_cast<u8>(s));
    // A zero first index marks an empty slot. func_8014BF54 fills this byte before it comes back
    // here, which is what keeps a new season from asking for characters again.
    if (read_u8(rdram, season::summary(s) + season::summary_index_a) == 0) {
        ask_for_characters(rdram);
        return static_cast<s32>(choose_characters);
    }
    // func_8014BF54 has already called func_800F33B0 and then put the new season into the work
    // area, so that call must not be repeated on this path.
    if (read_u16(rdram, season::screen_state) == season::state_new) {
        running_footer(rdram);
    } else {
        write_u16(rdram, season::screen_state, season::state_open);
        call(rdram, ctx, func_800F33B0, {s});
        // The first record tells which week the card belongs to. With week 5 stored, a result of 0
        // gives 5 - 1 + 1 = 5, the current week; a decided match gives 4, the week before. The
        // record must be read after func_800F33B0.
        const u32 unplayed = read_u8(rdram, record_at(0) + season::record_result) == 0 ? 1 : 0;
        const u32 e = call(rdram, ctx, func_8014FF40, {week(rdram) - 1 + unplayed});
        call(rdram, ctx, func_8014F6A0, {e});
        footer(rdram, season::footer_opened, season::footer_opened_state);
        lower_depth(rdram);
    }
    call(rdram, ctx, func_80149CF4, {s, 1});
    write_u16(rdram, season::cursor, static_cast<u16>(season::item_footer));
    slide(rdram, ctx, season::item_summary, true);
    // The slot number is added to the kind, so slot 2 gives 0x6D02 here and 0x6E02 for the second
    // item.
    write_u16(rdram, slot_item(rdram, season::item_summary) + item::kind, static_cast<u16>(summary_kind + s));
    const u32 second = slot_item(rdram, season::item_second);
    write_u16(rdram, second + item::kind, static_cast<u16>(second_kind + s));
    // The second item gets its kind now but does not slide in until code 0x614 swaps it with the
    // summary.
    set_flags(rdram, second, season::flag_held, 0);
    return static_cast<s32>(season::panel);
}

} // namespace

// The action of the slot screen's button kind a0; v0 = the screen to go on
// with, -1 to stay.
void func_8015259C(u8* rdram, guest_context* ctx) {
    const u32 code = reg_u32(ctx, a0);
    s32 result = stay;
    // Zero means that no sound is requested; code 0x624 and unknown codes leave it so.
    u32 sound = 0;
    switch (code) {
    case 0x610:
        // A finished season cannot go on, so the same button leads to the choice of characters for
        // a new one.
        if (week(rdram) >= season::season_end_week) {
            ask_for_characters(rdram);
            result = static_cast<s32>(choose_characters);
        } else {
            write_u16(rdram, season::screen_state, season::state_open);
            // The argument is -2 as a signed number, and the answer is used as a record number. If
            // that record is undecided, func_80150058 runs as it does after a new card; otherwise
            // the running footer is enough.
            const s32 n = static_cast<s32>(call(rdram, ctx, func_80149EF4, {0xFFFFFFFEu}));
            if (read_u8(rdram, record_at(n) + season::record_result) == 0) {
                call(rdram, ctx, func_80150058);
            } else {
                footer(rdram, season::footer_running, season::footer_running_state);
            }
            write_u16(rdram, selection::entry_count, 2);
            write_u16(rdram, game::menu::history_depth, 0);
        }
        sound = sound_confirm;
        break;
    case 0x611:
        // This call, the block end test and the block's closing calls all work on the week just
        // finished, so they must come before the increment below.
        call(rdram, ctx, func_801503F4);
        if ((week_entry(rdram, week(rdram)) & season::week_block_end) != 0) {
            call(rdram, ctx, func_80151818);
            // The answer may name another screen to go on with; in a week that does not end a
            // block the result remains stay.
            result = static_cast<s32>(call(rdram, ctx, func_80151D28, {0}));
        }
        write_u8(rdram, work::week, static_cast<u8>(week(rdram) + 1));
        // Reads the week again after the increment, so the summary receives the new number, and
        // running_footer below judges by it as well.
        write_u16(rdram, open_summary(rdram) + season::summary_week, static_cast<u16>(week(rdram)));
        write_slot(rdram, ctx);
        slide(rdram, ctx, season::item_summary, true);
        slide(rdram, ctx, season::item_list, false);
        running_footer(rdram);
        write_u16(rdram, game::menu::history_depth, 0);
        sound = sound_commit;
        break;
    case 0x614:
        slide(rdram, ctx, season::item_summary, false);
        slide(rdram, ctx, season::item_second, true);
        // The cancel_buttons word tells which footer is up, so the choice between a running and a
        // finished season carries over without looking at the week. Code 0x615 makes the reverse
        // step.
        if (read_u16(rdram, game::menu_actions::cancel_buttons) == season::footer_running_state) {
            footer(rdram, season::footer_running_second, season::footer_running_second_state);
        } else {
            footer(rdram, season::footer_over_second, season::footer_over_second_state);
        }
        lower_depth(rdram);
        sound = sound_commit;
        break;
    case 0x615:
        slide(rdram, ctx, season::item_summary, true);
        slide(rdram, ctx, season::item_second, false);
        if (read_u16(rdram, game::menu_actions::cancel_buttons) == season::footer_running_second_state) {
            footer(rdram, season::footer_running, season::footer_running_state);
        } else {
            footer(rdram, season::footer_over, season::footer_over_state);
        }
        lower_depth(rdram);
        sound = sound_commit;
        break;
    case 0x616:
    case 0x62C:
        write_u16(rdram, season::screen_state, season::state_open);
        // Takes back the shared count item that ask_for_characters brought up; the hidden flag
        // goes into the opposite mask here.
        set_flags(rdram, shared_item(rdram, shared_count_item), season::flag_hidden, 0);
        build_card(rdram, ctx);
        event_class(rdram);
        // The current screen id goes along as the last argument, where code 0x62B passes a fixed
        // 33 or 1.
        result =
            static_cast<s32>(leave_to_event_screen(rdram, ctx, answer_card, read_u16(rdram, game::menu::screen_id)));
        write_u16(rdram, selection::entry_count, 2);
        write_u16(rdram, game::menu::history_depth, 0);
        sound = sound_commit;
        break;
    case 0x617:
    case 0x618:
        if (row_highlighted(rdram)) {
            // The record number is a signed byte and is sign-extended, so -1 arrives as 0xFFFFFFFF
            // and not as 255.
            result = static_cast<s32>(
                call(rdram, ctx, func_80150184,
                     {static_cast<u32>(static_cast<s32>(read_s8(rdram, game::preset_setup_record::current)))}));
            sound = sound_confirm;
        } else {
            result = without_row(rdram, sound);
        }
        break;
    case 0x619:
        if (row_highlighted(rdram)) {
            const u32 s = static_cast<u32>(static_cast<s32>(read_s8(rdram, game::preset_setup_record::current)));
            call(rdram, ctx, func_80150184, {s | decided});
            call(rdram, ctx, func_80147838, {0});
            call(rdram, ctx, func_80149014);
            // With eight entrants the outcome is a random entry from 0 to 7 with bit 0x80 set, so
            // a draw of 5 gives 0x85. With any other count func_80148F70 supplies it.
            // func_801507A4 takes either form.
            const u32 r = read_u16(rdram, selection::entry_count) == eight_entrants
                              ? chosen_entry | pick(rdram, ctx, 8, actions_at)
                              : call(rdram, ctx, func_80148F70);
            call(rdram, ctx, func_801507A4, {r});
            result = static_cast<s32>(call(rdram, ctx, func_80151D28, {1}));
            call(rdram, ctx, func_80150FF8);
            // func_80150FF8 runs before this test whatever the answer was. Without a screen to go
            // to, the panel is named explicitly instead of staying.
            if (result < 0) {
                result = static_cast<s32>(season::panel);
            }
            sound = sound_confirm;
        } else {
            result = without_row(rdram, sound);
        }
        break;
    case 0x624: call(rdram, ctx, func_800F8E0C, {ask_reset, 0}); break;
    case 0x62B: {
        const u32 i = index_a(rdram, ctx);
        event_class(rdram);
        // Compares the user's index with the holder of title index 0. A match gives answer 5 with
        // 33, anything else answer 6 with 1.
        const bool held = read_u8(rdram, work::holders) == i;
        result = static_cast<s32>(leave_to_event_screen(rdram, ctx, held ? answer_title_held : answer_title_open,
                                                        held ? title_held_return : title_open_return));
        write_u16(rdram, game::menu::history_depth, 0);
        sound = sound_commit;
        break;
    }
    case season::close_slot_code: {
        const u32 s = slot_number(rdram);
        call(rdram, ctx, func_80149CF4, {s, 0});
        const u32 button = slot_item(rdram, season::item_buttons + s);
        // The second halfword of the button's description is used as a height, so the items that
        // leave end up level with the button of the slot being closed.
        const float v = static_cast<float>(read_s16(rdram, read_u32(rdram, button + item::description) + 2));
        for (u32 j = season::item_list; j <= season::item_second; j++) {
            const u32 it = slot_item(rdram, j);
            // Items with zero alpha are not on show and are left alone. The loop relies on the
            // item numbers from item_list to item_second being consecutive.
            if (read_u8(rdram, it + item::alpha) != 0) {
                slide(rdram, ctx, j, false);
                write_f32(rdram, it + item::y, v);
            }
        }
        write_u16(rdram, season::screen_state, season::state_choosing);
        footer(rdram, season::footer_closed, season::footer_closed_state);
        // Puts the cursor on the button of the slot just closed rather than on the first one.
        write_u16(rdram, season::cursor, static_cast<u16>(season::item_buttons + s));
        lower_depth(rdram);
        sound = sound_back;
        break;
    }
    case season::button_kind:
    case season::button_kind + 1:
    case season::button_kind + 2:
        // The low two bits of the code are the slot number, so 0x6B02 opens slot 2. This needs a
        // button_kind that is a multiple of 4.
        result = open_slot(rdram, ctx, code & 3u);
        sound = sound_confirm;
        break;
    default: break;
    }
    // A zero is not written, so a request made by one of the calls above stays in place.
    if (sound != 0) {
        write_u32(rdram, sound_request, sound);
    }
    set_reg(ctx, v0, static_cast<u32>(result));
}
