// The controller-pak file screen of the boot check: the files of port 0's pak
// in eight rows with their sizes and the free space, two rows below them
// (leave, format the save memory), and the delete and format prompts.
#include "game/functions.hpp"
#include "game/overlay_a/attract/attract_screens.hpp"
#include "game/overlay_a/menu_commands.hpp"
#include "game/overlay_a/pak/message_box.hpp"
#include "game/overlay_a/pak/pak_access.hpp"
#include "game/sdk/pad_buttons.hpp"
#include "game/sdk/serial/pak.hpp"
#include "message_prompt.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::message_prompt;
namespace box = game::message_box;

namespace {

constexpr s32 visible_rows = 8;
constexpr s32 row_height = 16;
constexpr s32 first_row_y = 56;
// File sizes and free space are shown in units of this many bytes: a file of 1024 bytes shows as
// 4.
constexpr u32 page_size = 256;
// The code word holds either a file index from 0 up or one of these two negative rows, so the sign
// alone tells a file from a fixed row.
constexpr s32 leave_row = -1;
constexpr s32 format_row = -2;

constexpr u32 number_style = 257;
constexpr u32 name_style = 1;
constexpr u32 cursor_style = 257;
constexpr u32 title_style = 3073;
constexpr u32 question_style = 3104;
constexpr s32 number_x = 88;
constexpr s32 name_x = 96;
constexpr s32 size_x = 380;
constexpr s32 totals_y = 184;
constexpr s32 free_x = 320;
constexpr s32 room_x = 220;

constexpr s32 prompt_x = 224;
constexpr s32 delete_prompt_y = 120;
constexpr s32 format_prompt_y = 140;
// Joined by OR to the pak result in the code word when the pak cannot be used: a result of 4 would
// be stored as 0x104.
constexpr u32 pak_message = 0x100;
constexpr s32 pak_message_state = 16;

GUEST_INLINE s32 file_count(u8* rdram, guest_context* ctx) {
    return static_cast<s32>(call(rdram, ctx, func_800F09A4));
}
GUEST_INLINE u32 pages_of_file(u8* rdram, guest_context* ctx, s32 f) {
    // An index outside the list has size 0 in the pak layer and so gives 0 pages.
    return quot_u32(call(rdram, ctx, func_800F0968, {static_cast<u32>(f)}), page_size);
}
GUEST_INLINE u32 name_of_file(u8* rdram, guest_context* ctx, s32 f) {
    return call(rdram, ctx, func_800F0928, {static_cast<u32>(f)});
}

// The list built anew from the pak of the port word.
GUEST_INLINE void rebuild(u8* rdram, guest_context* ctx) {
    // The free also zeroes the list pointer, so the free inside the builder that follows finds
    // nothing to release twice.
    call(rdram, ctx, func_800F08F8);
    call(rdram, ctx, func_800F0690, {read_u32(rdram, box::port_word)});
}

// The row above and below the selected one: the files top to bottom, then
// the leave row, then the format row, wrapping round.
GUEST_INLINE s32 row_above(s32 g, s32 n) {
    // With three files, going up runs 2, 1, 0, -2, -1 and back to 2; with none it alternates
    // between -1 and -2.
    if (g == leave_row) {
        return n > 0 ? n - 1 : format_row;
    }
    if (g < 0) {
        return leave_row;
    }
    if (g == 0) {
        return format_row;
    }
    // An index left past a shorter list is pulled back to the last file: g = 5 with n = 3 gives 2.
    // With n = 0 the result is -1, which is the leave row.
    return g - 1 < n ? g - 1 : n - 1;
}
GUEST_INLINE s32 row_below(s32 g, s32 n) {
    if (g == leave_row) {
        return format_row;
    }
    if (g < 0) {
        return n > 0 ? 0 : leave_row;
    }
    // The last file, or an index already past the end, leads to the leave row, so the result is
    // never a file outside the list.
    return g + 1 < n ? g + 1 : leave_row;
}

} // namespace

// Draws the pak screen for the row selected in the code word; a0 is the
// cursor's offset, 0 hiding it.
void func_800F8E3C(u8* rdram, guest_context* ctx) {
    const s32 d = reg_s32(ctx, a0);
    const s32 n = file_count(rdram, ctx);
    const s32 g = word(rdram, box::code_word);
    s32 s = 0;
    if (g >= 0) {
        // The window scrolls just enough to keep the selected file on the bottom row: g = 10 gives
        // s = 3 and shows files 3 to 10. This relies on g being below n, or rows past the list
        // would be drawn.
        s = g >= visible_rows ? g - (visible_rows - 1) : 0;
    } else {
        // On the two fixed rows the end of the list stays in view: 12 files give s = 4, showing
        // files 4 to 11.
        s = n >= visible_rows ? n - visible_rows : 0;
    }
    if (d != 0) {
        if (g >= 0) {
            show(rdram, ctx, box::key_cursor, 64 - d, first_row_y + row_height * (g - s), cursor_style);
        } else if (g == leave_row) {
            show(rdram, ctx, box::key_cursor, 120 - d, 184, cursor_style);
        } else {
            // This row takes its offset from the frame counter itself, not from d, but d still
            // decides whether the cursor appears.
            show(rdram, ctx, box::key_cursor, 120 - (word(rdram, game::attract_screens::frame_counter) & 7), 200,
                 cursor_style);
        }
    }
    show(rdram, ctx, box::key_pak_title, 240, 24, title_style);
    if (n > 0) {
        show_list(rdram, ctx, 12);
        const s32 rows = n < visible_rows ? n : visible_rows;
        for (s32 i = 0; i < rows; i++) {
            const s32 f = s + i;
            const s32 y = first_row_y + row_height * i;
            // Indices count from 0 and the numbers on screen from 1.
            show_number(rdram, ctx, static_cast<u32>(f + 1), number_x, y, number_style);
            show(rdram, ctx, name_of_file(rdram, ctx, f), name_x, y, name_style);
            show_number(rdram, ctx, pages_of_file(rdram, ctx, f), size_x, y, number_style);
        }
        const s32 free_bytes = static_cast<s32>(call(rdram, ctx, func_800F09BC));
        show_number(rdram, ctx, static_cast<u32>(quot_s32(free_bytes, static_cast<s32>(page_size))), free_x, totals_y,
                    number_style);
        // File slots still unused on the pak; when there are none, both the number and its message
        // list are left out.
        const s32 room = static_cast<s32>(call(rdram, ctx, func_800F09B0)) - n;
        if (room != 0) {
            show_list(rdram, ctx, 13);
            show_number(rdram, ctx, static_cast<u32>(room), room_x, totals_y, number_style);
        }
    } else {
        // An empty list has several causes, told apart by the last stored result. A pak without
        // the game's file gives pak_invalid yet was still read, so it counts as having no files
        // rather than as unusable.
        const s32 r = word(rdram, box::pak_result);
        const u32 key = r == game::sdk::pak_ok || r == game::sdk::pak_invalid ? box::key_no_files
                        : r == game::pak_access::rumble_pak                   ? box::key_rumble_pak
                                                                              : box::key_pak_unusable;
        show(rdram, ctx, key, name_x, 40, name_style);
    }
    show_list(rdram, ctx, 14);
}

// One frame of the pak screen: the pak checked again, the list rebuilt when
// its result changed, the selection moved, then the screen drawn.
void func_800F9180(u8* rdram, guest_context* ctx) {
    write_u32(rdram, box::port_word, 0);
    // This runs every frame, but the pak layer sets the pak up again only if another port was open
    // or the accessory was exchanged; otherwise it just looks up the game's file.
    const s32 r = static_cast<s32>(call(rdram, ctx, func_800F0050, {0}));
    if (r != word(rdram, box::pak_result)) {
        call(rdram, ctx, func_800EFE4C);
        set_word(rdram, box::pak_result, r);
        if (unusable_pak(r)) {
            set_word(rdram, box::pending_command, box::command_first_phase);
            set_word(rdram, game::attract_screens::state_word, pak_message_state);
            set_word(rdram, game::menu_commands::argument_word, box::reopen_pak);
            // The code word stops being a row here, so the return must come before the input and
            // drawing code below, which would take this positive value for a file index.
            write_u32(rdram, box::code_word, static_cast<u32>(r) | pak_message);
            write_u32(rdram, game::attract_screens::frame_counter, 0);
            return;
        }
        rebuild(rdram, ctx);
        // The old selection belonged to the previous list and could lie past the new one, so it
        // restarts at the first file, or at the leave row when there is none.
        set_word(rdram, box::code_word, file_count(rdram, ctx) == 0 ? leave_row : 0);
    }
    flag(rdram);
    const u32 b = pressed(rdram);
    const s32 g = word(rdram, box::code_word);
    if ((b & game::pad_a) != 0) {
        sound(rdram, box::sound_confirm);
        if (g == leave_row) {
            set_word(rdram, box::pending_command, box::command_close_pak_screen);
            write_u32(rdram, game::attract_screens::frame_counter, 0);
        } else {
            set_word(rdram, box::pending_command, g < 0 ? box::command_format_prompt : box::command_delete_prompt);
            // Both prompts open on the second row, so pressing A again at once declines instead of
            // deleting or formatting.
            set_word(rdram, box::prompt_row, 1);
        }
    } else if ((b & (game::pad_b | game::pad_start)) != 0) {
        // B and START only bring the selection to the leave row; closing the screen takes A there.
        if (g != leave_row) {
            sound(rdram, box::sound_row);
            set_word(rdram, box::code_word, leave_row);
        }
    } else {
        const u32 held = read_u16(rdram, game::menu_commands::buttons_repeated);
        const s32 n = file_count(rdram, ctx);
        s32 moved = g;
        if ((held & game::pad_up) != 0) {
            moved = row_above(g, n);
        } else if ((held & game::pad_down) != 0) {
            moved = row_below(g, n);
        }
        if (moved != g) {
            set_word(rdram, box::code_word, moved);
            sound(rdram, box::sound_move);
        }
    }
    // Masking with 6 gives offsets 0, 2, 4 and 6, each for two counts, so the cursor is hidden for
    // two counts in every eight. Drawing comes last to show the selection just moved.
    call(rdram, ctx, func_800F8E3C, {read_u32(rdram, game::attract_screens::frame_counter) & 6u});
}

// One frame of the delete prompt for the file of the code word; the list is
// rebuilt after a deletion.
void func_800F9448(u8* rdram, guest_context* ctx) {
    // The code word must hold a file index here; the pak screen asks for this prompt only when the
    // selected row is not negative.
    const s32 f = word(rdram, box::code_word);
    show(rdram, ctx, name_of_file(rdram, ctx, f), name_x, first_row_y, name_style);
    show_number(rdram, ctx, pages_of_file(rdram, ctx, f), size_x, first_row_y, number_style);
    show(rdram, ctx, box::key_delete_question, 240, 100, question_style);
    const s32 a = prompt(rdram, ctx, box::key_prompt, prompt_x, delete_prompt_y);
    if (a == box::answer_second) {
        set_word(rdram, box::pending_command, box::command_pak_list);
    } else if (a == box::answer_first) {
        call(rdram, ctx, func_800F09C8, {static_cast<u32>(f)});
        // The deletion's result is not looked at: the list is read back from the pak whatever
        // happened. The rebuild must precede the next line, whose count comes from the new list.
        rebuild(rdram, ctx);
        set_word(rdram, box::code_word, file_count(rdram, ctx) > 0 ? 0 : leave_row);
        set_word(rdram, box::pending_command, box::command_pak_list);
    }
}

// One frame of the format prompt: the save memory is formatted on the first row.
void func_800F9654(u8* rdram, guest_context* ctx) {
    show_list(rdram, ctx, 15);
    flag(rdram);
    const s32 a = prompt(rdram, ctx, box::key_prompt, prompt_x, format_prompt_y);
    if (a == box::answer_first) {
        call(rdram, ctx, func_800F4B60);
    }
    // Either answer returns to the pak list, while 0 keeps the prompt up for another frame.
    if (a != box::answer_none) {
        set_word(rdram, box::pending_command, box::command_pak_list);
    }
}
