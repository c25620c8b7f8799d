// Start-button actions of the menu screens and the character pick step that
// counts the filled selection slots and moves the selection on.
#include "action_rules.hpp"
#include "../logic/navigation.hpp"

#include "game/functions.hpp"
#include "game/menu/actions.hpp"
#include "game/menu/editors/character_edit.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/logic/main_logic.hpp"
#include "game/menu/menu_history.hpp"
#include "game/menu/menu_item.hpp"
#include "game/menu/menu_panel.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/preset_setup_record.hpp"
#include "game/menu/selection.hpp"
#include "game/menu/selection_entry.hpp"
#include "game/overlay_a/attract/attract_screens.hpp"
#include "game/overlay_a/menu_commands.hpp"
#include "game/overlay_a/pak/message_box.hpp"
#include "game/overlay_a/characters/model_slots.hpp"
#include "game/saved_registers.hpp"
#include "game/sdk/pad_buttons.hpp"
#include "../selection/selection_rules.hpp"

using namespace guest;
namespace act = game::menu_actions;
namespace nav = game::menu_navigation;
namespace menu = game::menu;
namespace sel = game::menu_selection;
namespace state = game::menu_selection_state;
namespace panel = game::menu_panel;
namespace item = game::menu_item;
namespace history = game::menu_history;
namespace entry = game::selection_entry;
namespace rules = game::menu_selection_rules;
using namespace game::menu_action_rules;
namespace words = game::overlay_b_setup_words;

namespace {

// Saved on entry to func_80122110 and restored by the exit paths, so the order must agree with the
// frame layout they read.
constexpr unsigned start_saved[] = {s0, s1, s2};
constexpr u32 pick_frame_size = 40;
constexpr u32 pak_leave = 7;
constexpr u16 kind_save = 0x62C;
constexpr s32 action_pak = 0x451;
constexpr s32 action_value = 0x41C;
// The first and last codes bound an inclusive range that screen 26 treats alike, so codes between
// them need no constants of their own.
constexpr s32 action_model_first = 0x42B;
constexpr s32 action_model_last = 0x42E;
constexpr s32 action_model_leave = 0x42F;
constexpr s32 action_to_nine = 0x432;
constexpr s32 action_memory = 0x438;
constexpr s32 action_copy = 0x43C;
constexpr s32 action_character = 0x417;
// Start on screen 26 subtracts the item's kind byte from this base, the same derivation that the
// screen's stay action uses.
constexpr s32 model_base = -12;
constexpr u32 model_leave_step = 2;
constexpr s32 code_reset = 0x400;
constexpr s32 code_leave_game = 0x444;
constexpr s32 code_first = 0x453;
constexpr s32 mode_pick_table = 128;
constexpr s32 mode_pick_a = 129;
constexpr s32 mode_pick_b = 130;
constexpr s32 mode_pick_leave = 2;
constexpr s32 pick_leave_screen = 24;

GUEST_INLINE void or_flags(u8* rdram, u32 it, u16 bits) {
    // Adds bits to the item's flags without clearing any, so repeating the call changes nothing
    // further.
    write_u16(rdram, it + item::flags, static_cast<u16>(read_u16(rdram, it + item::flags) | bits));
}

GUEST_INLINE u32 start_item(const u8* rdram, u32 j) {
    // Loads the start item array's pointer on every use, so a call that replaces the array between
    // two uses is picked up.
    return read_u32(rdram, game::character_edit::start_items) + mul_u32(item::size, j);
}

GUEST_INLINE bool enough_picks(const u8* rdram, s32 count) {
    // A signed comparison, so a required count of 0 or less is met even with no slot filled.
    return count >= read_s16(rdram, state::choice_value);
}

GUEST_INLINE void hand_over(u8* rdram, guest_context* ctx) {
    call(rdram, ctx, func_80145BB8, {1});
    call(rdram, ctx, func_80146F48, {0});
}

} // namespace

// A character was chosen: counts the filled slots, advances the pick counter
// and either hands the set-up on or picks the next screen of the selection.
void func_80121C74(u8* rdram, guest_context* ctx) {
    // The object needs a name: it then lives until whichever return is taken, while an unnamed
    // temporary would be destroyed at the end of this statement.
    OriginalDepth depth(ctx, pick_frame_size);
    const u32 first = reg_u32(ctx, a0);
    const u32 screen = read_u16(rdram, menu::screen_id);
    s32 count = 0;
    for (u32 i = 0; i < entry::count; i++) {
        // An entry counts as filled when its id is above zero; zero and negative ids are both
        // empty.
        if (read_s16(rdram, entry::at(i) + entry::id) > 0) {
            count++;
        }
    }
    // The side is read before anything updates it, because the end of the function compares the
    // new side with this one.
    const u32 side = read_u32(rdram, menu::word_80171A3C);
    const u32 p = panel::at(screen);
    const u32 current = item_of(rdram, p, static_cast<u32>(read_s16(rdram, p + panel::selected)));
    // The chosen item is set to full highlight and its motion is stopped, whichever branch
    // follows.
    write_u16(rdram, current + item::highlight, act::highlight_full);
    write_u16(rdram, current + item::motion, 0);
    const u32 picked = read_u32(rdram, menu::word_800B1380);
    // The counter is stored before the branches run, so the calls below already see the new value.
    // The old value stays in picked, the index of the entry just filled.
    const u32 counter = add_u32(picked, 1);
    write_u32(rdram, menu::word_800B1380, counter);
    const u16 mode = read_u16(rdram, state::mode);
    const u32 k = mode & state::kind_mask;
    // A negative result means the selection goes on, and the side rule at the end then picks the
    // screen. Branches that finish the selection overwrite it.
    s32 result = -1;

    if (first != 0) {
        // The edit starts on the entry of the pick just made.
        result = static_cast<s32>(call(rdram, ctx, func_80158AC4, {picked}));
        or_flags(rdram, start_item(rdram, 1), act::start_item_1_flag);
        write_u16(rdram, start_item(rdram, 0) + item::kind, act::start_item_0_kind);
        write_u8(rdram, start_item(rdram, 0) + item::alpha, 0);
    } else if (k == 1) {
        if (enough_picks(rdram, count)) {
            result = static_cast<s32>(call(rdram, ctx, func_8014BF54));
        }
    } else if (k == 3) {
        // Until enough slots are filled nothing is handed over and the result stays -1. After that
        // the second count is stored as the argument, and the follow-up call replaces the normal
        // done screen only if the mode bits are clear and the count is not taking_part_four.
        if (enough_picks(rdram, count)) {
            hand_over(rdram, ctx);
            const s16 part = read_s16(rdram, state::second_count);
            write_u32(rdram, words::argument, static_cast<u32>(static_cast<s32>(part)));
            result = act::pick_done_screen;
            if ((mode & act::mode_hand_kind_3) == 0 && part != act::taking_part_four) {
                result = static_cast<s32>(call(rdram, ctx, func_801418A4, {1}));
            }
        }
    } else if (k == 4 || k == 5) {
        if (enough_picks(rdram, count)) {
            // The start item is flagged before the call that decides the next screen, and only
            // once enough slots are filled.
            or_flags(rdram, start_item(rdram, sel::start_item), act::start_item_7_flag);
            result = static_cast<s32>(call(rdram, ctx, func_8014235C));
        }
    } else if (k == 10) {
        const s32 m = read_s32(rdram, menu::word_8017197C);
        if (m == mode_pick_table) {
            // A table edit stores one halfword for the row named by panel 28's picked item. If the
            // chosen item is not a character, e stays 0 and clears that row. Row 5 is written 10
            // bytes into the table.
            u32 e = 0;
            if (nav::action_code(rdram, current) == action_character) {
                const u32 slot = entry::at(picked);
                e = call(rdram, ctx, func_80009EF4,
                         {static_cast<u32>(static_cast<s32>(read_s16(rdram, slot + entry::id)))});
            }
            const u32 n = read_u16(rdram, read_u32(rdram, act::panel_28_items) + mul_u32(item::size, act::picked_item) +
                                              item::parameter);
            write_u16(rdram, act::character_table + mul_u32(2, n), static_cast<u16>(e));
            call(rdram, ctx, func_80158934, {0});
            write_u32(rdram, menu::word_8017197C, 0);
            const s32 d = read_s16(rdram, menu::history_depth);
            // Drops one history step, since this path ends with a back result of its own. An empty
            // history is left at 0 instead of going negative.
            if (d >= 1) {
                write_u16(rdram, menu::history_depth, static_cast<u16>(d - 1));
            }
            result = act::back;
        } else if (m == mode_pick_a) {
            // Here and in the next mode the result stays -1, so control falls to the side rule,
            // which sets side 0 for kind 10.
            call(rdram, ctx, func_801483B4, {screen});
        } else if (m == mode_pick_b) {
            write_u32(rdram, game::model_slots::menu_mode, static_cast<u32>(act::model_portrait));
            write_u32(rdram, sel::model_word(game::model_slots::driver_ids, 1), static_cast<u32>(act::model_portrait));
            write_u32(rdram, sel::model_word(game::model_slots::driver_ids, 0), static_cast<u32>(act::model_portrait));
            call(rdram, ctx, func_801483B4, {screen});
        } else if (m == mode_pick_leave) {
            call(rdram, ctx, func_80158C2C, {0});
            write_u32(rdram, game::menu_logic::marker_delay, 0);
            result = pick_leave_screen;
        } else {
            // The counter was raised above, so counter minus one is again the entry of the pick
            // just made.
            result = static_cast<s32>(call(rdram, ctx, func_80158AC4, {sub_u32(counter, 1)}));
        }
    } else {
        if (k == 11) {
            // Kind 11 names the record on each pick, before the count is checked. The row index is
            // a signed byte, and the pair mode selects which of the two records is written.
            const u32 record = (mode & sel::mode_pairs) != 0 ? act::row_record_13 : act::row_record_11;
            const u32 row = static_cast<u32>(static_cast<s32>(read_s8(rdram, game::preset_setup_record::current)));
            call(rdram, ctx, func_800EF3D0, {record, act::slot_row_names + mul_u32(act::slot_row_size, row)});
        }
        if (enough_picks(rdram, count)) {
            hand_over(rdram, ctx);
            result = act::pick_done_screen;
        }
    }

    // A finished selection clears the models and returns without touching the side or twin_setup.
    if (result >= 0) {
        clear_models(rdram);
        set_reg(ctx, v0, static_cast<u32>(result));
        return;
    }
    // The side rule: a pick on the same side stays, a new side alternates the slot screens.
    u32 o = counter;
    if (k == 1 || k == 10) {
        o = 0;
    } else if ((mode & sel::mode_pairs) != 0) {
        // Clearing bit 0 puts two picks on each side: counters 2 and 3 both give side 2, and
        // counter 4 starts side 4. Without pairs or copied entries the side is the counter itself.
        o &= ~1u;
    } else if ((mode & state::copy_entries) != 0 && read_s16(rdram, state::second_count) > act::taking_part_four) {
        o = call(rdram, ctx, func_80121B70, {o}) & 0xFFu;
    }
    write_u32(rdram, menu::word_80171A3C, o);
    // Staying on the same side returns the current screen and leaves the models as they are. A new
    // side clears twin_setup first, because the enter action skips that reset when one slot screen
    // follows the other.
    if (o == side) {
        set_reg(ctx, v0, screen);
        return;
    }
    write_u32(rdram, sel::twin_setup, 0);
    result = screen == sel::slot_screen_a ? act::side_screen_b : act::side_screen_a;
    clear_models(rdram);
    set_reg(ctx, v0, static_cast<u32>(result));
}

// Start on the current screen: a0 the panel, a1 the current item's action
// code. Every path leaves through the exit entries, which end the frame.
void func_80122110(u8* rdram, guest_context* ctx) {
    const u32 p = reg_u32(ctx, a0);
    const s32 code = reg_s32(ctx, a1);
    const u32 frame = sub_u32(reg_u32(ctx, sp), sel::start_frame_size);
    set_reg(ctx, sp, frame);
    game::save_registers(rdram, ctx, frame + sel::start_frame_s0, start_saved);
    write_u32(rdram, frame + sel::start_frame_ra, reg_u32(ctx, ra));

    const u32 screen = read_u16(rdram, menu::screen_id);
    const s32 c = read_s16(rdram, p + panel::selected);
    const u32 it = item_of(rdram, p, static_cast<u32>(c));
    const u16 kind = read_u16(rdram, it + item::kind);
    const bool set_value = code == action_value && read_u16(rdram, it + item::parameter) != 0;
    // The exit entries take their inputs in registers: the panel in s0, the item in a2, the exit
    // kind in t0 and -1 in s2. They are loaded before the switch because several cases leave
    // directly, and after the save because s0 and s2 belong to the caller.
    set_reg(ctx, s0, p);
    set_reg(ctx, a2, it);
    set_reg(ctx, t0, read_u16(rdram, it + act::exit_kind_field));
    set_reg(ctx, s2, 0xFFFFFFFFu);
    // By default the result is the current screen and move is -1, so a case that only breaks
    // leaves the screen unchanged and requests no move.
    s32 result = static_cast<s32>(screen);
    s32 move = -1;
    // This exit ends the frame itself, so each use must be followed by a return; running on to the
    // common exit would close the frame twice.
    auto push_and_go = [&] { func_801225E8_s7(rdram, ctx); };
    // Records the screen and cursor, then lets the case break normally, so the frame is closed by
    // the common exit.
    auto push_and_return = [&](s32 r) {
        rules::push(rdram, history_value(c, screen));
        result = r;
    };

    switch (screen) {
    case 1:
    case 33:
    case 34: break;
    case 9:
    case 13:
        // With an empty history there is nothing to go back to, so these screens leave through
        // their own entry. With a history, Start does nothing here.
        if (read_s16(rdram, menu::history_depth) == 0) {
            set_reg(ctx, v0, 1);
            set_reg(ctx, v1, static_cast<u32>(c));
            set_reg(ctx, a0, screen);
            func_80122558_s7(rdram, ctx);
            return;
        }
        break;
    case 11:
        if (kind == kind_save) {
            push_and_go();
            return;
        }
        if (c == 3 || c == 4 || code == action_pak) {
            call(rdram, ctx, func_80154D3C, {pak_leave});
        } else {
            move = 7;
        }
        break;
    case 15:
        if (c == 10) {
            push_and_return(0x423);
        } else if (read_u16(rdram, it + item::parameter) == 0) {
            // Off item 10, an item whose parameter is 0 requests a move to 10, the index that the
            // test above accepts. A nonzero parameter makes the call instead and the screen stays.
            move = 10;
        } else {
            call(rdram, ctx, func_80144188, {15});
        }
        break;
    case 17:
        if (c == 12) {
            push_and_return(0x41E);
        } else if (set_value) {
            // A value item with a nonzero parameter is committed first. Otherwise the move to item
            // 12 is requested only while none of that item's low four flag bits is set.
            call(rdram, ctx, func_80144ACC);
        } else if ((read_u16(rdram, item_of(rdram, p, 12) + item::flags) & 0x000F) == 0) {
            move = 12;
        }
        break;
    case 24:
        // Start takes two steps: from any other item it asks for a move to 7, and on item 7 it
        // records the screen and returns 0x426.
        if (c != 7) {
            move = 7;
        } else {
            push_and_return(0x426);
        }
        break;
    case 25:
        if (c == 6) {
            // The push with the commit result, through its own entry.
            s32 d = read_s16(rdram, menu::history_depth);
            // A negative depth is treated as an empty history, so the offset computed from it
            // cannot fall below the array.
            if (d < 0) {
                d = 0;
            }
            // Prepares the push by hand: v0 is the byte offset of the next halfword slot and v1
            // the new depth shifted into the upper half. A depth of 3 gives v0 = 6 and v1 =
            // 0x40000.
            set_reg(ctx, v0, mul_u32(2, static_cast<u32>(d)));
            set_reg(ctx, v1, sll(static_cast<u32>(d + 1), 16));
            set_reg(ctx, a0, history_value(c, screen));
            func_801223A0_s7(rdram, ctx);
            return;
        }
        if (set_value) {
            call(rdram, ctx, func_80159764, {25});
        } else {
            move = 6;
        }
        break;
    case 26:
        if (code >= action_model_first && code <= action_model_last) {
            move = 13;
        } else if (code == action_model_leave) {
            // The menu mode is set from the item's kind byte before the check is made. Only a zero
            // result steps on, records the screen and goes back; otherwise the screen stays with
            // the new mode.
            write_u32(rdram, game::model_slots::menu_mode,
                      static_cast<u32>(model_base - read_u8(rdram, it + item::kind + 1)));
            if (call(rdram, ctx, func_8015B25C) == 0) {
                call(rdram, ctx, func_8015B750, {model_leave_step});
                rules::push(rdram, history_value(c, screen));
                write_u32(rdram, menu::sound_request, act::sound_back);
                result = act::back;
            }
        } else {
            push_and_go();
            return;
        }
        break;
    case 27:
        if (code == action_to_nine) {
            move = 9;
        } else {
            push_and_go();
            return;
        }
        break;
    case 28:
        if (code == action_copy) {
            push_and_go();
            return;
        }
        // The memory action is called only with a nonzero parameter. With a zero parameter it
        // falls through to the move to item 19, like the remaining codes.
        if (code == action_memory && read_u16(rdram, it + item::parameter) != 0) {
            call(rdram, ctx, func_8015CFA4, {static_cast<u32>(action_memory)});
        } else {
            move = 19;
        }
        break;
    case 29:
        // This screen returns without reaching the common exit, so the frame is still open when
        // func_8016CD08 is entered, with the screen in s1 and the item in a2.
        set_reg(ctx, s1, screen);
        set_reg(ctx, a2, it);
        call(rdram, ctx, func_8016CD08);
        return;
    default:
        if (code == code_reset) {
            write_u32(rdram, menu::idle_exit, 0);
            // With Z held, the reset code posts the wait command with argument 1 and the screen
            // stays. Without Z, the code itself becomes the result.
            if ((read_u16(rdram, game::menu_commands::buttons_held) & game::pad_z) != 0) {
                write_u32(rdram, game::message_box::pending_command, act::wait_command);
                write_u32(rdram, game::attract_screens::frame_counter, 0);
                write_u32(rdram, game::menu_commands::argument_word, 1);
            } else {
                result = code_reset;
            }
        } else if (code == code_leave_game) {
            result = code_leave_game;
        } else if (code == code_first) {
            push_and_return(act::first_screen);
        }
        break;
    }
    // The common exit reads the result from s1 and the move from s2. Both are set last because s2
    // held only the default -1 until now and s1 has not been loaded on these paths.
    set_reg(ctx, s1, static_cast<u32>(result));
    set_reg(ctx, s2, static_cast<u32>(move));
    func_80122788(rdram, ctx);
}
