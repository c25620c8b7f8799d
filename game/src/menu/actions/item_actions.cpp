// Item actions: the active item's button prompt and, on C-left, the menu
// command it posts to overlay A's menu logic.
#include "action_rules.hpp"
#include "../logic/navigation.hpp"

#include "game/functions.hpp"
#include "game/menu/actions.hpp"
#include "game/menu/editors/character_edit.hpp"
#include "game/menu/logic/main_logic.hpp"
#include "game/menu/menu_history.hpp"
#include "game/menu/menu_item.hpp"
#include "game/menu/menu_panel.hpp"
#include "game/overlay_a/attract/attract_screens.hpp"
#include "game/overlay_a/characters/item_choices.hpp"
#include "game/overlay_a/menu_commands.hpp"
#include "game/overlay_a/pak/message_box.hpp"
#include "game/overlay_a/characters/model_slots.hpp"
#include "game/saved_registers.hpp"
#include "game/sdk/pad_buttons.hpp"
#include "../selection/selection_rules.hpp"

using namespace guest;
namespace act = game::menu_actions;
namespace nav = game::menu_navigation;
namespace logic = game::menu_logic;
namespace menu = game::menu;
namespace sel = game::menu_selection;
namespace panel = game::menu_panel;
namespace item = game::menu_item;
namespace history = game::menu_history;
namespace rules = game::menu_selection_rules;
using namespace game::menu_action_rules;

namespace {

// Registers the handler overwrites and must hand back intact. The same list drives the save on
// entry and the restore in leave_item_frame, so both must keep using it.
constexpr unsigned item_saved[] = {s0, s1, s2};
constexpr s32 action_prompt = 1047;
constexpr s32 action_pair = 1052;
constexpr s32 action_link = 1070;
constexpr s32 action_locked = 1072;
constexpr s32 action_entry = 1076;
constexpr s32 action_value = 1077;
constexpr u32 entry_step = 2;
constexpr u32 value_step = 0;
constexpr u32 column_item = 4;
constexpr u32 row_item = 5;

// Tests one bit of the pressed-buttons halfword, so other buttons pressed in the same frame do not
// hide C-left.
GUEST_INLINE bool confirmed(const u8* rdram) {
    return (read_u16(rdram, game::message_box::buttons_pressed) & game::pad_c_left) != 0;
}

// A draw entry with the fifth argument in the frame's own stack word.
GUEST_INLINE void draw(u8* rdram, guest_context* ctx, u32 id, u32 x, u32 flags) {
    // The flags go through guest memory relative to sp because the four argument registers are
    // already taken. The frame must therefore be open before this runs, or the word lands in the
    // caller's stack.
    write_u32(rdram, reg_u32(ctx, sp) + act::item_frame_arg, flags);
    call(rdram, ctx, func_800E4D5C, {id, x, act::prompt_y, act::prompt_size});
}

GUEST_INLINE void prompt(u8* rdram, guest_context* ctx, u32 id) {
    draw(rdram, ctx, id, act::prompt_x, act::prompt_flags);
}

// The current screen and its cursor, for the back step to return to.
GUEST_INLINE void push_screen(u8* rdram) {
    // Screen and cursor share one history value, with the cursor shifted left by item_shift above
    // the screen id. The cursor comes from the panel of that same screen, so screen_id must still
    // name the screen being left.
    const u32 s = read_u16(rdram, menu::screen_id);
    const u32 c = read_u16(rdram, panel::at(s) + panel::selected);
    rules::push(rdram, s | sll(c, history::item_shift));
}

GUEST_INLINE u32 edited_value(const u8* rdram, u32 it) {
    // Adds a signed byte offset to a signed halfword base. With target_x 10 and a value byte of
    // 0xFF the result is 10 - 1 = 9.
    return static_cast<u32>(read_s16(rdram, it + item::target_x) + read_s8(rdram, it + item::value));
}

void leave_item_frame(u8* rdram, guest_context* ctx) {
    const u32 frame = reg_u32(ctx, sp);
    // The result has to move from s2 to v0 before the restore, because s2 is one of the restored
    // registers and would then hold the caller's value.
    set_reg(ctx, v0, reg_u32(ctx, s2));
    game::restore_registers(rdram, ctx, frame + act::item_frame_s0, item_saved);
    set_reg(ctx, ra, read_u32(rdram, frame + act::item_frame_ra));
    set_reg(ctx, sp, frame + act::item_frame_size);
}

// Action 1076 on C-left: records the screen and posts the entry command.
void post_entry(u8* rdram, guest_context* ctx) {
    // Without C-left nothing is written, so s2 keeps the -1 set on entry and the caller learns
    // that no command was posted.
    if (!confirmed(rdram)) {
        return;
    }
    // Both callers must arrive with the item in s0 and the item frame open. The address is copied
    // to a local, so the calls below cannot disturb it.
    const u32 it = reg_u32(ctx, s0);
    push_screen(rdram);
    // The edited value is an index here: it picks a byte from page_items, and the result of the
    // call on that byte becomes the state word. The value action stores the edited value itself
    // instead.
    const u32 v = call(rdram, ctx, func_800F781C,
                       {read_u8(rdram, game::item_choices::page_items + edited_value(rdram, it)), 0xFFFFFFFFu});
    write_u32(rdram, game::attract_screens::state_word, v);
    write_u32(rdram, game::message_box::code_word, 0xFFFFFFFFu);
    write_u32(rdram, game::message_box::pending_command, act::command_entry);
    write_u32(rdram, game::menu_commands::argument_word, read_u16(rdram, menu::screen_id));
    set_reg(ctx, s2, 0);
    call(rdram, ctx, func_8015C940, {entry_step});
}

GUEST_INLINE bool motion_only(const u8* rdram, u32 it) {
    // Compares the whole masked field, so an item with further motion bits set does not match. The
    // act:: qualifier selects the constant; the bare name would mean this function.
    return (read_u16(rdram, it + item::flags) & act::motion_bits) == act::motion_only;
}

} // namespace

// The active item's prompt and command: v0 = 0 when it posted one, else -1.
void func_80125110(u8* rdram, guest_context* ctx) {
    const u32 it = reg_u32(ctx, a0);
    const u32 frame = sub_u32(reg_u32(ctx, sp), act::item_frame_size);
    set_reg(ctx, sp, frame);
    game::save_registers(rdram, ctx, frame + act::item_frame_s0, item_saved);
    write_u32(rdram, frame + act::item_frame_ra, reg_u32(ctx, ra));
    // s0 and s2 are loaded after the save, since they belong to the caller until then. post_entry
    // reads the item from s0, and every exit through leave_item_frame returns s2, so -1 stands
    // unless a case posts something.
    set_reg(ctx, s0, it);
    set_reg(ctx, s2, 0xFFFFFFFFu);

    const s32 code = nav::action_code(rdram, it);
    switch (code) {
    case action_prompt: prompt(rdram, ctx, act::prompt_1194); break;
    case action_pair: {
        // The mask drops bit 0, so two kinds that differ only in that bit are treated alike.
        if ((read_u16(rdram, it + item::kind) & 0xFFFE) != act::pair_kind) {
            break;
        }
        const u32 m = read_u32(rdram, act::panel_25_items);
        // Reads target_x from item j of panel 25, whichever item is active. Items 4 and 5 supply
        // the column and the row, and each indexes its own byte list.
        const auto value_of = [&](u32 j) {
            return static_cast<u32>(read_s16(rdram, m + mul_u32(item::size, j) + item::target_x));
        };
        const u32 x = read_u8(rdram, game::character_edit::height_list + value_of(column_item));
        const u32 y = read_u8(rdram, game::character_edit::build_list + value_of(row_item));
        // Only a double zero suppresses the prompt; x = 0 with y = 3 still counts as a pair and
        // can be posted.
        if (x == 0 && y == 0) {
            break;
        }
        prompt(rdram, ctx, act::prompt_1191);
        if (confirmed(rdram)) {
            // The pair travels as x in the state word and y in the argument word. Unlike the entry
            // and value actions, this case adds no history value.
            clear_models(rdram);
            write_u32(rdram, game::model_slots::menu_mode, static_cast<u32>(act::model_off));
            write_u32(rdram, game::attract_screens::state_word, x);
            write_u32(rdram, game::menu_commands::argument_word, y);
            write_u32(rdram, game::message_box::pending_command, act::command_pair);
            write_u32(rdram, game::attract_screens::frame_counter, 0);
            set_reg(ctx, s2, 0);
        }
        break;
    }
    case action_link: {
        // The second byte of the kind halfword is the image record index. That record's link is
        // read as signed, so a negative link means there is no partner and nothing is drawn.
        const u32 m = read_u8(rdram, it + item::kind + 1);
        const s32 k = read_s8(rdram, act::image_records + mul_u32(act::image_record_size, m) + act::image_record_link);
        if (k < 0) {
            break;
        }
        draw(rdram, ctx, act::prompt_1193, act::link_prompt_x, 0);
        // The second entry's id is the first halfword of the linked record k, not of the item's
        // own record m.
        draw(rdram, ctx, read_u16(rdram, act::image_records + mul_u32(act::image_record_size, static_cast<u32>(k))),
             act::link_image_x, 0);
        if (confirmed(rdram)) {
            call(rdram, ctx, func_8015A7D8, {static_cast<u32>(k), m});
            set_reg(ctx, s2, 0);
        }
        break;
    }
    case action_locked:
        // This case at most draws a prompt. It leaves s2 alone, so the handler returns -1 whether
        // or not the bit is set.
        if ((read_u16(rdram, it + item::parameter) & act::parameter_locked) == 0) {
            prompt(rdram, ctx, act::prompt_1195);
        }
        break;
    case action_entry:
        if (motion_only(rdram, it)) {
            break;
        }
        // On a zero result the function returns without leave_item_frame, so the frame is still
        // open when func_8016CFE0 is entered, with the prompt flags in v0, the item in s0 and -1
        // in s2.
        if (call(rdram, ctx, func_801585B4, {it, act::classify_flags}) == 0) {
            set_reg(ctx, v0, act::prompt_flags);
            call(rdram, ctx, func_8016CFE0);
            return;
        }
        prompt(rdram, ctx, act::prompt_1192);
        post_entry(rdram, ctx);
        break;
    case action_value:
        if (motion_only(rdram, it)) {
            break;
        }
        prompt(rdram, ctx, act::prompt_1191);
        if (confirmed(rdram)) {
            push_screen(rdram);
            write_u32(rdram, game::menu_commands::argument_word, read_u16(rdram, menu::screen_id));
            write_u32(rdram, game::message_box::pending_command, act::command_entry);
            // The value action posts the same command as post_entry but fills the words
            // differently: the state word is the edited value, the code word is the sign-extended
            // target_y instead of -1, and the final step is 0 instead of 2.
            write_u32(rdram, game::attract_screens::state_word, edited_value(rdram, it));
            write_u32(rdram, game::message_box::code_word, static_cast<u32>(read_s16(rdram, it + item::target_y)));
            set_reg(ctx, s2, 0);
            call(rdram, ctx, func_8015C940, {value_step});
        }
        break;
    default: {
        const u32 s = read_u16(rdram, menu::screen_id);
        // The same call is judged differently by screen: 25 and 26 prompt on a negative result, 27
        // to 29 on any nonzero one. A result of 1 therefore prompts on 27 but not on 25.
        if (s == 25 || s == 26) {
            if (static_cast<s32>(call(rdram, ctx, func_801585B4, {it})) < 0) {
                prompt(rdram, ctx, act::prompt_1198);
            }
        } else if (s >= 27 && s <= 29) {
            if (call(rdram, ctx, func_801585B4, {it}) != 0) {
                prompt(rdram, ctx, act::prompt_1198);
            }
        }
        break;
    }
    }
    leave_item_frame(rdram, ctx);
}

// Action 1076's second half, in the frame of func_80125110: a0 the prompt,
// the stack word already holding its flags.
void func_801253A4(u8* rdram, guest_context* ctx) {
    // sp must already point at the item frame, with the item in s0 and the pending result in s2.
    // No frame is opened here, yet leave_item_frame closes one, so this cannot be called as an
    // ordinary function.
    call(rdram, ctx, func_800E4D5C, {reg_u32(ctx, a0), act::prompt_x, act::prompt_y, act::prompt_size});
    post_entry(rdram, ctx);
    leave_item_frame(rdram, ctx);
}
