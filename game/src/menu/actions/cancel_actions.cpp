// Cancel actions of the menu screens: what B does on each screen, from going
// back through the history to moving the cursor onto the item that leaves.
#include "action_rules.hpp"
#include "../logic/navigation.hpp"

#include "game/functions.hpp"
#include "game/menu/actions.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/menu_history.hpp"
#include "game/menu/menu_item.hpp"
#include "game/menu/menu_panel.hpp"
#include "game/menu/selection/pairing_screen.hpp"
#include "game/menu/picker_drawers.hpp"
#include "game/overlay_a/characters/model_slots.hpp"
#include "../selection/selection_rules.hpp"

using namespace guest;
namespace act = game::menu_actions;
namespace nav = game::menu_navigation;
namespace menu = game::menu;
namespace sel = game::menu_selection;
namespace panel = game::menu_panel;
namespace item = game::menu_item;
namespace history = game::menu_history;
namespace rules = game::menu_selection_rules;
using namespace game::menu_action_rules;

namespace {

// Negative codes held as u32 for func_801435EC. Screen 9 sends this one from its items 1 to 16 and
// the next one from an item of kind_save.
constexpr u32 save_code = static_cast<u32>(-1090);
constexpr u32 save_other_code = static_cast<u32>(-1089);
constexpr u32 pak_code = 0x62D;
constexpr u32 pak_leave = 7;
constexpr u16 kind_save = 0x62C;
// The same number as pak_code, in the 16-bit width of an item's kind; the wider constant is the
// one passed as an argument.
constexpr u16 kind_pak = 0x62D;
constexpr u16 kind_to_slots_a = 0x631;
constexpr u16 kind_to_slots_b = 0x632;
constexpr u16 kind_plain = 0x6236;
// These four are codes of the action commands too. Comparing an item's action code with them tells
// which command the item would run if it were confirmed.
constexpr s32 action_pak = 0x451;
constexpr s32 action_value = 0x41C;
constexpr s32 action_memory = 0x438;
constexpr s32 action_display = 0x43D;
constexpr u32 mode_slot_a = 0x81;
constexpr u32 mode_slot_b = 0x82;
constexpr u32 leave_clear = static_cast<u32>(-1);
constexpr u32 leave_keep = static_cast<u32>(-2);
constexpr u16 screen_13_up = 0x0200;
constexpr u16 screen_13_down = 0x0400;
constexpr u16 screen_13_save = 0x0100;

// Copies the low byte of the first slot word into the item's value: a word of 0x0105 stores 5.
// Callers do this before the function that works on the item, so that it finds the value in place.
GUEST_INLINE void confirm_store(u8* rdram, u32 it) {
    write_u8(rdram, it + item::value, static_cast<u8>(read_u16(rdram, game::menu_slot_column::slot_words)));
}

// Both conditions are needed: an item with the right action code but a parameter of 0 is treated
// as an ordinary one, and B then moves the cursor instead of storing.
GUEST_INLINE bool set_value(const u8* rdram, u32 it, s32 code) {
    return nav::action_code(rdram, it) == code && read_u16(rdram, it + item::parameter) != 0;
}

} // namespace

// B on the current screen: a0 the panel, a1 the item current at the frame's
// start; v0 the back code, a screen id, 0x45B or the screen id (nothing).
void func_801227DC(u8* rdram, guest_context* ctx) {
    const u32 p = reg_u32(ctx, a0);
    const u32 it = reg_u32(ctx, a1);
    const s32 screen = read_u16(rdram, menu::screen_id);
    const s32 c = read_s16(rdram, p + panel::selected);
    const u16 kind = read_u16(rdram, it + item::kind);
    s32 result = screen;
    // Negative means the cursor stays. A case that wants it moved sets an item number here and
    // leaves result at the screen id, and the write happens once, after the switch.
    s32 move = -1;
    // Screens 9 and 13 with nothing behind them record themselves and go to the first screen.
    auto empty_history = [&] {
        // The back code needs an earlier step to return to. With depth 0, the current screen and
        // item are written as entry 0, so a later back has somewhere to go.
        if (read_s16(rdram, menu::history_depth) != 0) {
            result = act::back;
            return;
        }
        write_u16(rdram, menu::history_depth, 1);
        write_u16(rdram, history::entry(0), static_cast<u16>(history_value(c, static_cast<u32>(screen))));
        result = act::first_screen;
    };
    switch (screen) {
    case 7:
        if (c == 5) {
            result = act::back;
        } else if (read_u8(rdram, item_of(rdram, p, 4) + item::value) == 0) {
            move = 5;
        }
        break;
    case 9:
        if (c >= 1 && c <= 16) {
            // Position 0 is valid, so the test is for the sign. With a negative position nothing
            // needs saving: side_a is set to 0xFFFF and the cursor goes to item 19.
            if (read_s32(rdram, game::menu_pairing::first_position) >= 0) {
                result = static_cast<s32>(call(rdram, ctx, func_801435EC, {save_code}));
            } else {
                write_u16(rdram, game::menu_selection_state::side_a, 0xFFFF);
                move = 19;
            }
        } else if (kind == kind_save) {
            result = static_cast<s32>(call(rdram, ctx, func_801435EC, {save_other_code}));
        } else if (kind == kind_to_slots_a || kind == kind_to_slots_b) {
            move = 19;
        } else {
            empty_history();
        }
        break;
    case 11:
        if (kind == kind_pak) {
            // The step is pushed before the call, so the screen that opens can come back to this
            // item.
            rules::push(rdram, history_value(c, static_cast<u32>(screen)));
            result = static_cast<s32>(call(rdram, ctx, func_80154D3C, {pak_code}));
        } else if (c == 3 || c == 4) {
            call(rdram, ctx, func_80154D3C, {pak_leave});
        } else if (nav::action_code(rdram, it) != action_pak || kind == kind_save) {
            move = 8;
        } else {
            call(rdram, ctx, func_80154D3C, {pak_leave});
        }
        break;
    case 13: {
        const u16 h = read_u16(rdram, act::cancel_buttons);
        // The order of tests matters. Any button bit takes the cursor from the items below 11 to
        // 11, so 0x0200 on item 5 gives 11. On item 12 it also gives 11, but on item 11 it matches
        // no test and ends in empty_history.
        if (c < 11 && h != 0) {
            move = 11;
        } else if ((h & screen_13_up) != 0 && c == 12) {
            move = 11;
        } else if ((h & screen_13_down) != 0 && c == 11) {
            move = 12;
        } else if ((h & screen_13_save) != 0) {
            rules::push(rdram, history_value(c, static_cast<u32>(screen)));
            const bool kind_1 = rules::mode_number(rdram) == 1;
            result = static_cast<s32>(call(rdram, ctx, kind_1 ? func_8015259C : func_8014A744, {pak_code}));
        } else {
            empty_history();
        }
        break;
    }
    case 15:
        if (c == 10) {
            result = act::back;
        } else if (set_value(rdram, it, action_value)) {
            confirm_store(rdram, it);
            call(rdram, ctx, func_80144188, {15});
            queue(rdram, act::sound_store);
        } else {
            move = 10;
        }
        break;
    case 17:
        if (c == 12) {
            result = act::back;
        } else if (set_value(rdram, it, action_value)) {
            confirm_store(rdram, it);
            call(rdram, ctx, func_80144ACC);
        } else if ((read_u16(rdram, item_of(rdram, p, 12) + item::flags) & 0x000F) != 0) {
            result = act::back;
        } else {
            move = 12;
        }
        break;
    case sel::slot_screen_a:
    case sel::slot_screen_b: {
        const u32 m = read_u32(rdram, menu::word_8017197C);
        if (m != mode_slot_a && m != mode_slot_b) {
            result = act::back;
            break;
        }
        // Negating takes the word out of the two slot modes before the grid step: 0x81 becomes
        // 0xFFFFFF7F. The comparison after the call can therefore match only if that step has put
        // 0x81 back.
        write_u32(rdram, menu::word_8017197C, sub_u32(0, m));
        write_u32(rdram, game::model_slots::menu_mode, static_cast<u32>(act::model_portrait));
        write_u32(rdram, sel::model_word(game::model_slots::driver_ids, 1), static_cast<u32>(act::model_portrait));
        // The grid step works on the panel of its a0: this screen.
        call(rdram, ctx, func_801483B4, {static_cast<u32>(screen)});
        if (read_u32(rdram, menu::word_8017197C) == mode_slot_a) {
            result = act::back;
        }
        queue(rdram, act::sound_store);
        break;
    }
    case 21:
        // B asks twice here: the first press moves from item 6 to item 7, and the next returns the
        // leave command. Screen 22 does the same with items 0 and 1.
        if (c == 6) {
            move = 7;
        } else if (c == 7) {
            result = act::leave_command;
        }
        break;
    case 22:
        if (c == 0) {
            move = 1;
        } else if (c == 1) {
            result = act::leave_command;
        }
        break;
    case 24:
        if (c != 7) {
            move = 7;
        } else if (const u16 v = read_u16(rdram, item_of(rdram, p, 7) + item::parameter); v == 0) {
            result = act::back;
        } else if (v == 3) {
            result = static_cast<s32>(call(rdram, ctx, func_80158C2C, {leave_keep}));
            clear_models(rdram);
        } else {
            result = act::back;
            call(rdram, ctx, func_80158C2C, {leave_clear});
        }
        break;
    case 25:
        if (c == 6) {
            result = act::back;
        } else if (set_value(rdram, it, action_value)) {
            // The answer is the current screen, so B stores and stays. Here the whole 16-bit slot
            // word goes into target_x, unlike confirm_store, which keeps one byte.
            result = 25;
            write_u16(rdram, it + item::target_x, read_u16(rdram, game::menu_slot_column::slot_words));
            call(rdram, ctx, func_80144188, {25});
            queue(rdram, act::sound_store);
        } else {
            move = 6;
        }
        break;
    case 26:
        if (c == 8 || c == 9 || c == 13) {
            result = act::back;
        } else {
            move = 13;
        }
        break;
    case 27:
        // B is ignored while the item under the cursor is still in motion.
        if (read_u16(rdram, item_of(rdram, p, static_cast<u32>(c)) + item::motion) != 0) {
            break;
        }
        if (c >= 6 || read_u16(rdram, p + panel::state) != 0) {
            result = act::back;
        } else {
            move = 9;
        }
        break;
    case 28:
        if (c == 19) {
            result = act::back;
        } else if (c == 20) {
            write_u8(rdram, it + item::value, 0xFF);
            move = 19;
        } else if (set_value(rdram, it, action_memory)) {
            confirm_store(rdram, it);
            // The point step runs the memory item by its action code.
            call(rdram, ctx, func_8015CFA4, {static_cast<u32>(action_memory)});
            queue(rdram, act::sound_store);
        } else {
            move = 19;
        }
        break;
    case 29:
        if (c == 12) {
            // kind_plain is checked first, so such an item moves the cursor even if its action
            // code and parameter would allow a store.
            result = act::back;
        } else if (kind == kind_plain || !set_value(rdram, it, action_display)) {
            move = 12;
        } else {
            confirm_store(rdram, it);
            result = static_cast<s32>(call(rdram, ctx, func_8015DAA8));
            queue(rdram, act::sound_store);
        }
        break;
    // B has no effect on these screens: result stays the screen id and the cursor does not move.
    // Screens without a case of their own go back.
    case 16:
    case 23:
    case 33:
    case 34: break;
    default: result = act::back; break;
    }
    // The move sound is queued together with the new cursor, which is written to the panel of the
    // current screen number and not through p.
    if (move >= 0) {
        queue(rdram, act::sound_move);
        write_u16(rdram, panel::at(static_cast<u32>(screen)) + panel::selected, static_cast<u16>(move));
    }
    set_reg(ctx, v0, static_cast<u32>(result));
}
