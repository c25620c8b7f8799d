// The menu message box: the messages about save memory and the controller pak
// with their repair and creation prompts, the confirmations sub-overlay S7
// asks before a menu action, and the action once the box has closed.
#include "game/functions.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/overlay_a/attract/attract_screens.hpp"
#include "game/overlay_a/menu_commands.hpp"
#include "game/overlay_a/pak/message_box.hpp"
#include "message_prompt.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::message_prompt;
namespace box = game::message_box;

namespace {

// S7's code the confirmed menu codes run (reached through the lookup).
constexpr u32 s7_leave_edit = 0x8015EC58u;
constexpr u32 s7_reset_edit = 0x801466D8u;
constexpr u32 s7_show_edit = 0x80145874u;
constexpr u32 s7_character_screen = 0x80147F70u;
constexpr u32 s7_action_407 = 0x8014A6A4u;
constexpr u32 s7_action_408 = 0x80152524u;
constexpr u32 s7_action_409 = 0x80153D20u;
constexpr u32 s7_action_40a = 0x80154CE4u;

// A message code keeps its group in bits 8 to 11 and its number in the low byte: 0x20B is group
// 0x200, number 11.
constexpr u32 side_bit = 0x200;
constexpr u32 pak_message = 0x100;
constexpr u32 group_mask = 0xF00;
constexpr u32 low_byte = 0xFF;

constexpr s32 prompt_x = 224;
constexpr s32 prompt_y = 140;
constexpr s32 repair_x = 160;
constexpr s32 repair_y = 120;

constexpr u32 repair_range = 13;
constexpr u32 settings_block = 1;
constexpr u32 music_of_character_screens = 24;
constexpr s32 edit_screen = 18;
constexpr s32 character_screen = 19;
constexpr s32 other_character_screen = 20;
// The state word of code 0x404 packs two values: 0x8012 holds id 0x012 in the low bits and the
// side in bit 15, which selects screen 20.
constexpr u32 character_id_mask = 0xFFF;
constexpr u32 other_side_bit = 0x8000;

// The answer goes two ways: as the result it keeps the box open while 0, and in the argument word
// it stays for func_800F8BEC to read after closing.
GUEST_INLINE s32 answer_step(u8* rdram, s32 answer) {
    set_word(rdram, game::menu_commands::argument_word, answer);
    return answer;
}

// S7's counter goes down by one, not below 0.
GUEST_INLINE void lower(u8* rdram) {
    const s16 counter = read_s16(rdram, game::menu::history_depth);
    if (counter > 0) {
        write_u16(rdram, game::menu::history_depth, static_cast<u16>(counter - 1));
    }
}

// The repair prompt of the boot check's pak messages.
GUEST_INLINE s32 repair_prompt(u8* rdram, guest_context* ctx, u32 c) {
    // The code is the one latched at the start of the frame; number 11 has its own list and the
    // other repair codes share list 8.
    show_list(rdram, ctx, (c & low_byte) == 11 ? 11 : 8);
    const s32 a = prompt(rdram, ctx, box::key_repair_prompt, repair_x, repair_y);
    if (a == box::answer_second) {
        set_word(rdram, game::menu_commands::argument_word, 0);
        return 1;
    }
    if (a == box::answer_first) {
        // A zero result leaves the code alone and moves to the second phase, where func_800F809C
        // shows list 9 until it is confirmed.
        if (call(rdram, ctx, func_800F0A60) == 0) {
            set_word(rdram, box::pending_command, box::command_second_phase);
        } else {
            const u32 r = call(rdram, ctx, func_800F0050, {read_u32(rdram, box::port_word)});
            // The group is kept and the number replaced by the new result, so the next frame may
            // take another case. From 0x10B a result of 0 gives 0x100, which has no case and
            // finishes the box.
            write_u32(rdram, box::code_word, (c & group_mask) | r);
            set_word(rdram, box::pending_command,
                     unusable_pak(static_cast<s32>(r & low_byte)) ? box::command_third_phase
                                                                  : box::command_first_phase);
            // The row is set for either phase, so a prompt that follows does not start on the row
            // just used.
            set_word(rdram, box::prompt_row, 1);
        }
    }
    return 0;
}

GUEST_INLINE void finished(guest_context* ctx, s32 r) {
    set_reg(ctx, v0, static_cast<u32>(r));
}

} // namespace

// The pak-file creation prompt: the file is created on the first row; a
// failure shows its message next. v0: 0 open, nonzero finished.
void func_800F7DD0(u8* rdram, guest_context* ctx) {
    show_list(rdram, ctx, 0);
    const s32 a = prompt(rdram, ctx, box::key_prompt, prompt_x, prompt_y);
    s32 r = 0;
    if (a == box::answer_second) {
        r = 1;
    } else if (a == box::answer_first) {
        const u32 created = call(rdram, ctx, func_800F0098);
        write_u32(rdram, box::code_word, created);
        // Zero means the file was created. Any other result becomes the number of the next
        // message: 7 with save_side set gives 0x207, which shows list 6 on the next frame while
        // this call still returns 0.
        if (created != 0) {
            set_word(rdram, box::pending_command, box::command_first_phase);
            write_u32(rdram, box::code_word, created | (word(rdram, box::save_side) != 0 ? side_bit : pak_message));
        } else {
            call(rdram, ctx, func_800F05D8, {repair_range});
            r = -1;
        }
    }
    finished(ctx, r);
}

// The boot check's closing message: on A, B or START save block 1 is read
// back and the box finishes.
void func_800F7FC0(u8* rdram, guest_context* ctx) {
    show_list(rdram, ctx, 2);
    s32 r = 0;
    if (close_on_confirm(rdram) != 0) {
        // The result of the read replaces the menu code, so the code that opened the box is gone
        // from here on.
        write_u32(rdram, box::code_word, call(rdram, ctx, func_800F0510, {settings_block}));
        r = -1;
    }
    finished(ctx, r);
}

// One frame of the open box for the menu code in the code word; v0: 0 while
// it stays open, nonzero when finished.
void func_800F809C(u8* rdram, guest_context* ctx) {
    const u32 c = read_u32(rdram, box::code_word);
    // Refreshed every frame before the dispatch, because func_800F7DD0 and the 0x105 and 0x205
    // cases choose by it.
    set_word(rdram, box::save_side, (c & side_bit) != 0 ? 1 : 0);
    // Code and phase are latched here; a change made by a prompt below takes effect on the next
    // frame.
    const s32 phase = word(rdram, box::pending_command);
    s32 r = 0;
    switch (c) {
    case 0x140:
    case 0x240: show_list(rdram, ctx, 3); [[fallthrough]];
    case 0x101:
    case 0x201:
        show_list(rdram, ctx, 4);
        // In any other phase the text is shown but no button is looked at, so the box stays open.
        if (phase == box::command_first_phase) {
            r = static_cast<s32>(call(rdram, ctx, func_800F7FC0));
        }
        break;
    case 0x103:
    case 0x104:
    case 0x10A:
    case 0x10B:
    case 0x203:
    case 0x204:
    case 0x20A:
    case 0x20B:
        if (phase == box::command_first_phase) {
            r = repair_prompt(rdram, ctx, c);
        } else if (phase == box::command_second_phase) {
            show_list(rdram, ctx, 9);
            r = close_on_confirm(rdram);
        } else if (phase == box::command_third_phase) {
            show_list(rdram, ctx, 10);
            r = close_on_confirm(rdram);
        }
        break;
    case 0x105:
    case 0x205:
        show_list(rdram, ctx, 5);
        if (phase == box::command_first_phase) {
            r = static_cast<s32>(call(rdram, ctx, func_800F7DD0));
        } else if (phase == box::command_second_phase) {
            // Codes with the side bit just close on a confirm; the others go through
            // func_800F7FC0, which also reads the save block back.
            if (word(rdram, box::save_side) != 0) {
                show_list(rdram, ctx, 2);
                r = close_on_confirm(rdram);
            } else {
                r = static_cast<s32>(call(rdram, ctx, func_800F7FC0));
            }
        }
        break;
    case 0x107:
    case 0x108:
    case 0x207:
    case 0x208:
        flag(rdram);
        show_list(rdram, ctx, (c & low_byte) == 7 ? 6 : 7);
        r = close_on_confirm(rdram);
        break;
    case 0x401:
    case 0x402:
        flag(rdram);
        show_list(rdram, ctx, c == 0x401 ? 27 : 28);
        r = close_on_confirm(rdram);
        break;
    case 0x403:
    case 0x404:
    case 0x406:
    case 0x407:
    case 0x408:
    case 0x409:
    case 0x40A:
        // The three codes with their own list are tested first; 0x407 to 0x40A all fall to list
        // 18.
        show_list(rdram, ctx, c == 0x403 ? 26 : c == 0x404 ? 20 : c == 0x406 ? 21 : 18);
        r = answer_step(rdram, prompt(rdram, ctx, box::key_prompt, prompt_x, prompt_y));
        break;
    case 0x40B: {
        flag(rdram);
        const u32 v = read_u32(rdram, game::attract_screens::state_word);
        const u32 base = (v & 4u) != 0 ? 22 : 24;
        // Bit 2 picks the pair and bit 7 the list within it: a state of 0x84 gives 22, 0x04 gives
        // 23, 0x80 gives 24 and 0 gives 25.
        show_list(rdram, ctx, base + 1 - (srl(v, 7) & 1u));
        r = close_on_confirm(rdram);
        break;
    }
    // A code without a case, such as 0x405, finishes at once instead of holding an empty box open.
    default: r = 1; break;
    }
    finished(ctx, r);
}

// The action of a confirmed S7 menu code, once the box has closed.
void func_800F8BEC(u8* rdram, guest_context* ctx) {
    const s32 a = word(rdram, game::menu_commands::argument_word);
    const u32 v = read_u32(rdram, game::attract_screens::state_word);
    const u32 c = read_u32(rdram, box::code_word);
    // Case n stands for code 0x401 + n. The subtraction is unsigned, so a code below 0x401, such
    // as 0x105, wraps to a large value and lands in the default branch.
    switch (sub_u32(c, 0x401)) {
    case 0:
    case 1: {
        write_u16(rdram, game::menu::screen_id, static_cast<u16>(v));
        // For 0x401 and 0x402 the state word is a screen number that indexes the S7 table
        // directly, so the poster must pass a valid one. The code byte is sign-extended before the
        // call.
        const u32 screen = add_u32(box::s7_screens, mul_u32(box::s7_screen_size, v));
        call_address(rdram, ctx, game::menu_commands::s7_set_screen,
                     {static_cast<u32>(static_cast<s32>(read_s8(rdram, screen + box::s7_screen_code)))});
        break;
    }
    case 2:
        // Only a negative answer backs out; zero takes the edit path like a positive one.
        if (a < 0) {
            lower(rdram);
        } else {
            call_address(rdram, ctx, s7_leave_edit, {0xFFFFFFFFu});
            call_address(rdram, ctx, s7_reset_edit);
            call_address(rdram, ctx, s7_show_edit, {1});
            write_u16(rdram, game::menu::screen_id, static_cast<u16>(edit_screen));
            write_u32(rdram, game::attract_screens::state_word, 0);
        }
        break;
    case 3: {
        // The answer decides only whether the id is passed on; the change to the character screen
        // below happens either way.
        if (a > 0) {
            call(rdram, ctx, func_8000AF38, {v & character_id_mask});
            call(rdram, ctx, func_800F1270, {v & character_id_mask, 0xFFFFFFFFu});
        }
        if ((read_u16(rdram, game::menu_selection_state::mode) & box::mode_mask) != box::mode_without_music) {
            call_address(rdram, ctx, game::menu_commands::s7_screen_effect, {music_of_character_screens});
        }
        const s32 screen = (v & other_side_bit) != 0 ? other_character_screen : character_screen;
        write_u16(rdram, game::menu::screen_id, static_cast<u16>(screen));
        call_address(rdram, ctx, s7_character_screen, {static_cast<u32>(screen)});
        break;
    }
    case 6:
    case 7:
        // A positive answer runs the action and leaves the counter alone; any other answer lowers
        // it.
        if (a > 0) {
            call_address(rdram, ctx, c == 0x407 ? s7_action_407 : s7_action_408);
            sound(rdram, box::sound_done);
        } else {
            lower(rdram);
        }
        break;
    case 8:
        if (a > 0) {
            call_address(rdram, ctx, s7_action_409);
            sound(rdram, box::sound_done);
        }
        // Unlike 0x407 and 0x408, this code lowers the counter after either answer, while 0x40A
        // never does.
        lower(rdram);
        break;
    case 9:
        if (a > 0) {
            call_address(rdram, ctx, s7_action_40a, {v});
            sound(rdram, box::sound_done);
        }
        break;
    case 10: break;
    // Code 0x406 ends here too, so its answer has no effect on what is done.
    default: lower(rdram); break;
    }
}

// Posts a message: the box opens with menu code a0 and state value a1.
void func_800F8E0C(u8* rdram, guest_context* ctx) {
    const u32 code = reg_u32(ctx, a0);
    const u32 state = reg_u32(ctx, a1);
    // The opening phase keeps the cases that test for a phase from taking input until the command
    // moves on.
    set_word(rdram, box::pending_command, box::command_opening);
    write_u32(rdram, game::attract_screens::frame_counter, 0);
    // Clearing the argument drops the answer of an earlier box, so func_800F8BEC cannot act on it
    // for a message that asks nothing.
    write_u32(rdram, game::menu_commands::argument_word, 0);
    write_u32(rdram, game::attract_screens::state_word, state);
    write_u32(rdram, box::code_word, code);
}
