// Enter and stay actions of the menu screens: what a screen prepares when
// the menu changes to it, and what it keeps up every frame it stays.
#include "../logic/navigation.hpp"

#include "game/functions.hpp"
#include "game/menu/editors/character_edit.hpp"
#include "game/menu/character_group_table.hpp"
#include "game/menu/editors/entry_panel.hpp"
#include "game/menu/item_description.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/logic/main_logic.hpp"
#include "game/menu/match/match_setup.hpp"
#include "game/menu/menu_history.hpp"
#include "game/menu/menu_item.hpp"
#include "game/menu/menu_panel.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/pairing_record.hpp"
#include "game/menu/selection.hpp"
#include "game/menu/selection_entry.hpp"
#include "game/overlay_a/attract/attract_screens.hpp"
#include "game/overlay_a/menu_commands.hpp"
#include "game/overlay_a/pak/message_box.hpp"
#include "game/overlay_a/characters/model_slots.hpp"

using namespace guest;
namespace logic = game::menu_logic;
namespace nav = game::menu_navigation;
namespace menu = game::menu;
namespace sel = game::menu_selection;
namespace panel = game::menu_panel;
namespace item = game::menu_item;
namespace desc = game::item_description;
namespace entry = game::selection_entry;

namespace {

constexpr u32 image_file_4 = 0x48;
constexpr u32 prompt_22 = 0x2280;
constexpr u32 list_entry_9 = 0x2200;
constexpr u32 character_action = 0x417;
constexpr u32 model_action_26 = 0x42B;
constexpr s32 model_mode_24 = -11;
// Base of a small range: screen 26 subtracts the item's kind byte from it. A byte of 5 gives -12 -
// 5 = -17, which is the variant mode below.
constexpr s32 model_mode_26 = -12;
constexpr s32 model_mode_26_variant = -17;
constexpr u32 variant_26 = 0xF8;
constexpr u32 variant_own = 0xF00;
constexpr u32 model_ready = 6;
// Byte offsets from the start of a panel's item array, with the item index already multiplied in.
// They are added to the pointer from items_of, so a change in item order means changing the
// multiplier here.
constexpr u32 item_1_flags = item::size + item::flags;
constexpr u32 item_2_value = 2 * item::size + item::target_x;
constexpr u32 item_6_shown = 6 * item::size + item::shown;
constexpr u32 item_7_parameter = 7 * item::size + item::parameter;

GUEST_INLINE u32 items_of(const u8* rdram, guest_context* ctx) {
    // s3 must hold the address of the current panel. The item pointer is read from that panel on
    // each call, so it follows the panel if the array is replaced.
    return read_u32(rdram, reg_u32(ctx, s3) + panel::items);
}

GUEST_INLINE void all_models(u8* rdram, s32 code) {
    // Counts down from player_count - 1 to 0. The test runs before the decrement takes effect in
    // the body, so the unsigned index does not wrap inside the loop.
    for (u32 n = sel::player_count; n-- > 0;) {
        write_u32(rdram, sel::model_word(game::model_slots::driver_ids, n), static_cast<u32>(code));
    }
    write_u32(rdram, game::model_slots::menu_mode, static_cast<u32>(code));
}

// Player a's model slot from selection entry e, variant bits or-ed in.
GUEST_INLINE u32 model_from_entry(u8* rdram, guest_context* ctx, u32 a, u32 e, u32 variant) {
    // The id is sign-extended from its halfword, while the slot value is an unsigned byte that
    // fills the low eight bits. A variant such as 0xF00 sits above it: slot value 2 becomes 0xF02.
    return call(rdram, ctx, func_80120B84_s7,
                {a, static_cast<u32>(read_s16(rdram, entry::at(e) + entry::id)),
                 variant | read_u8(rdram, entry::at(e) + entry::slot_value), model_ready});
}

GUEST_INLINE u32 player_entry(const u8* rdram) {
    // func_80121C74 raises this counter with each pick, so one less is the entry of the latest
    // pick: a counter of 2 selects entry 1.
    return sub_u32(read_u32(rdram, menu::word_800B1380), 1);
}

GUEST_INLINE void mark_start_kind(u8* rdram) {
    // Overwrites the whole kind halfword of the start item with the pick counter and the fixed
    // bits, so it has to be repeated whenever the counter changes.
    write_u16(rdram, read_u32(rdram, game::character_edit::start_items) + logic::start_kind,
              static_cast<u16>(read_u32(rdram, menu::word_800B1380) | logic::start_kind_bits));
}

// Screens 24 and 25: the first player's model from the panel's entry.
void entry_model(u8* rdram, guest_context* ctx) {
    // The shared mode is written to every player first, and then player 0's model is requested
    // from the entry named by the panel's state field.
    all_models(rdram, model_mode_24);
    write_u32(rdram, logic::marker_delay, model_ready);
    model_from_entry(rdram, ctx, 0, read_u16(rdram, reg_u32(ctx, s3) + panel::state), 0);
}

void screen_9(u8* rdram, guest_context* ctx) {
    // The kind bits choose the behaviour. Kinds 1, 5 and 7 derive the first item's value from the
    // cursor, kind 4 makes one fixed call, and other kinds go straight to the list entry check.
    const u32 k = read_u16(rdram, game::menu_selection_state::mode) & game::menu_selection_state::kind_mask;
    const u32 items = items_of(rdram, ctx);
    if (k == 4) {
        call(rdram, ctx, func_8011F770, {1});
    } else if (k == 1 || k == 5 || k == 7) {
        const u32 c = read_u16(rdram, reg_u32(ctx, s3) + panel::selected);
        // Cursor 1 to 8 selects value 0 and 9 to 16 selects 5 or 6, depending on whether there are
        // exactly 9 entries. Any other position, such as 0, keeps the value already stored, which
        // is then passed on again.
        if (c >= 1 && c <= 8) {
            write_u8(rdram, items + item::value, 0);
        } else if (c >= 9 && c <= 16) {
            write_u8(rdram, items + item::value, read_s16(rdram, game::menu_selection_state::entry_count) == 9 ? 5 : 6);
        }
        call(rdram, ctx, func_8011F5DC, {static_cast<u32>(read_s8(rdram, items + item::value))});
    }
    // Any one of the skip bits on item 1 is enough to draw the list entry. Its id is the current
    // pairing record or-ed with 0x2200.
    if (read_u16(rdram, items + item_1_flags) & logic::skip_bits) {
        call(rdram, ctx, func_800E4E68, {read_u32(rdram, game::pairing_record::current) | list_entry_9, 0, 0x24, 0, 1});
    }
}

// Screens 19 and 20: the four-slot value follows the cursor over the
// character items and the player's model shows the character under it.
void slot_screen(u8* rdram, guest_context* ctx) {
    // s2 holds the item the cursor was on and s1 the item it is on now; the two are equal while
    // the cursor rests.
    const u32 before = reg_u32(ctx, s2);
    const u32 now = reg_u32(ctx, s1);
    // Off a character item each model gets the portrait mode and the slot logic is skipped.
    // effect_flag then keeps its earlier value, which still decides the model request at the end.
    if (static_cast<u32>(nav::action_code(rdram, before)) != character_action) {
        all_models(rdram, sel::model_mode_portrait);
    } else {
        // f records what happened this frame: -1 when the slot or the character changed, 1 when
        // nothing did. The branches below leave no zero by the time the model mode is chosen.
        s32 f = 0;
        // Without pairs the slot comes from the menu mode word. With pairs it is the pick counter
        // minus the first pick of the current side: counter 3 on side 2 gives slot 1, counter 2 on
        // side 2 gives slot 0.
        const u32 slot = (read_u16(rdram, game::menu_selection_state::mode) & sel::mode_pairs) == 0
                             ? (read_u32(rdram, menu::word_8017197C) == logic::menu_mode_slot_1 ? 1u : 0u)
                             : sub_u32(read_u32(rdram, menu::word_800B1380), read_u32(rdram, menu::word_80171A3C));
        if (slot != read_u32(rdram, game::menu_commands::effect_flag)) {
            write_u32(rdram, game::menu_commands::effect_flag, slot);
            f = -1;
        }
        // Replaces the low two bits of the kind and keeps the rest: kind 0x1236 with value 1
        // becomes 0x1235.
        auto set_slot_bits = [&](u32 it, u32 value) {
            write_u16(rdram, it + item::kind, static_cast<u16>((read_u16(rdram, it + item::kind) & ~3u) | value));
        };
        // Runs when the cursor moves from one character item to another. The item being left gets
        // its own looked-up value back, and the new item's value becomes the shared one. The delay
        // restarts so that the new model is timed from this frame.
        if (now != before && static_cast<u32>(nav::action_code(rdram, now)) == character_action) {
            const s32 r =
                static_cast<s32>(call(rdram, ctx, func_801203B0, {read_u16(rdram, before + item::parameter)}));
            if (r >= 0) {
                set_slot_bits(before, static_cast<u32>(r));
            }
            const u32 r2 = call(rdram, ctx, func_801203B0, {read_u16(rdram, now + item::parameter)});
            write_u16(rdram, logic::four_slot_value, static_cast<u16>(r2));
            set_slot_bits(now, read_u16(rdram, logic::four_slot_value));
            f = -1;
            write_u32(rdram, logic::marker_delay, 0);
        } else {
            // A resting cursor, or one moving onto another kind of item, copies the shared value
            // into the old item. A negative shared value leaves that item's bits alone.
            if (read_s16(rdram, logic::four_slot_value) >= 0) {
                set_slot_bits(before, read_u16(rdram, logic::four_slot_value) & 3u);
            }
            write_u32(rdram, logic::marker_delay, add_u32(read_u32(rdram, logic::marker_delay), 1));
            // A slot change found earlier keeps its -1, so f becomes 1 only in a frame without any
            // change.
            if (f == 0) {
                f = 1;
            }
        }
        // The frame of a change uses the fixed mode and a later steady frame returns to the
        // portrait mode. Only the active slot's word and the menu mode are written, so the other
        // player's model mode is left as it was.
        const s32 code = f > 0 ? sel::model_mode_portrait : sel::model_mode_fixed;
        write_u32(rdram, game::model_slots::menu_mode, static_cast<u32>(code));
        write_u32(rdram,
                  sel::model_word(game::model_slots::driver_ids, read_u32(rdram, game::menu_commands::effect_flag)),
                  static_cast<u32>(code));
        const s32 c = read_s16(rdram, reg_u32(ctx, s3) + panel::selected);
        // Only the first eight positions are recorded; further down the list the word keeps its
        // last value.
        if (c < 8) {
            write_u16(rdram, menu::selection_count, static_cast<u16>(c));
        }
        const u32 k = read_u16(rdram, before + item::parameter);
        // Parameters with any of the top four bits set request no model. For the others the delay
        // goes in as the last argument and the returned value replaces it, so the count carries
        // over to the next frame.
        if ((k & 0xF000) == 0) {
            write_u32(rdram, logic::marker_delay,
                      call(rdram, ctx, func_80120B84_s7,
                           {read_u32(rdram, game::menu_commands::effect_flag), k,
                            static_cast<u32>(read_s16(rdram, logic::four_slot_value)) | variant_own,
                            read_u32(rdram, logic::marker_delay)}));
        }
    }
    // While the second slot is active, player 0's model is requested again from the latest pick's
    // entry, since the code above serves only the slot under the cursor.
    if (read_u32(rdram, game::menu_commands::effect_flag) != 0) {
        model_from_entry(rdram, ctx, 0, player_entry(rdram), variant_own);
    }
    mark_start_kind(rdram);
}

} // namespace

void nav::enter_actions(u8* rdram, guest_context* ctx, u32 screen) {
    switch (screen) {
    case 1:
        call(rdram, ctx, func_80140FA0);
        // Entering screen 1 empties the history, so no back step leads past it.
        write_u16(rdram, menu::history_depth, 0);
        break;
    case 3: write_u16(rdram, game::menu_entry::panel3_cursor, read_u8(rdram, game::menu_match::option_match)); break;
    case 5: call(rdram, ctx, func_801410B4); break;
    case 12: call(rdram, ctx, func_801559E0); break;
    case 15: {
        call(rdram, ctx, func_80143EC8);
        const u32 b = read_u8(rdram, logic::option_screen_15);
        write_u32(rdram, logic::screen_15_option, b);
        // The call takes the option inverted: a stored 0 passes 1 and any other value passes 0.
        // The stay action for this screen passes the same inverted form, taken from item 6.
        call(rdram, ctx, func_800039D4, {b != 0 ? 0u : 1u});
        break;
    }
    case 16: call(rdram, ctx, func_80144BE0); break;
    case 17: call(rdram, ctx, func_8014487C); break;
    case 18:
        call(rdram, ctx, func_80145874, {1});
        write_u32(rdram, game::attract_screens::state_word, 0);
        break;
    case sel::slot_screen_a:
    case sel::slot_screen_b: {
        // Points the selection list at one record of the group table, indexed by the signed
        // selection word. This is done before func_80147F70 is called for the screen.
        write_u32(rdram, menu::selection_list,
                  game::character_group_table::table +
                      mul_u32(logic::slot_record_size, static_cast<u32>(read_s16(rdram, menu::selection_word_a))));
        call(rdram, ctx, func_80147F70, {screen});
        // Here screen_id is taken as the screen being left. A switch between the two slot screens
        // skips this reset; func_80121C74 clears twin_setup itself before it asks for such a
        // switch.
        const u16 old = read_u16(rdram, menu::screen_id);
        if (old != sel::slot_screen_a && old != sel::slot_screen_b) {
            write_u32(rdram, sel::twin_setup, 0);
            mark_start_kind(rdram);
        }
        if (read_u32(rdram, menu::word_8017197C) != 0) {
            call(rdram, ctx, func_8015E114, {14});
        }
        break;
    }
    case 26: call(rdram, ctx, func_80159A78); break;
    case 27: call(rdram, ctx, func_8015BA84); break;
    case 28: call(rdram, ctx, func_8015CC64); break;
    case 29: call(rdram, ctx, func_8015DA0C); break;
    case 34: write_u16(rdram, logic::panel_34_cursor, 0); break;
    default: break;
    }
}

void nav::stay_actions(u8* rdram, guest_context* ctx, u32 screen) {
    switch (screen) {
    // Everything in this switch that stays true for a screen is written again on each call. The
    // cases that use the panel rely on s3, and those that compare items rely on s1 and s2 as well.
    case 4: call(rdram, ctx, func_800EBF2C, {image_file_4, 0}); break;
    case 9: screen_9(rdram, ctx); break;
    case 15:
        call(rdram, ctx, func_800039D4, {read_s8(rdram, items_of(rdram, ctx) + item_6_shown) == 0 ? 1u : 0u});
        break;
    case sel::slot_screen_a:
    case sel::slot_screen_b: slot_screen(rdram, ctx); break;
    case 22: call(rdram, ctx, func_800E4E68, {prompt_22, 0, 200, 0, 3}); break;
    case 24:
        entry_model(rdram, ctx);
        // Item 7's parameter decides whether a second model is shown. When it is nonzero, player 1
        // gets the latest pick's entry and effect_flag becomes 2; otherwise the flag is cleared so
        // an earlier 2 does not linger.
        if (read_u16(rdram, items_of(rdram, ctx) + item_7_parameter) == 0) {
            write_u32(rdram, game::menu_commands::effect_flag, 0);
        } else {
            model_from_entry(rdram, ctx, 1, player_entry(rdram), 0);
            write_u32(rdram, game::menu_commands::effect_flag, 2);
        }
        break;
    case 25: {
        entry_model(rdram, ctx);
        const u32 v =
            call(rdram, ctx, func_800099E4, {static_cast<u32>(read_s16(rdram, items_of(rdram, ctx) + item_2_value))});
        call(rdram, ctx, func_800F5A80, {0, v});
        break;
    }
    case 26: {
        const u32 before = reg_u32(ctx, s2);
        if (static_cast<u32>(nav::action_code(rdram, before)) == model_action_26) {
            call(rdram, ctx, func_8015A2E0, {static_cast<u32>(read_s8(rdram, before + item::shown))});
        }
        write_u32(rdram, logic::marker_delay, model_ready);
        const u32 p = reg_u32(ctx, s3);
        const s32 c = read_s16(rdram, p + panel::selected);
        // Rows past 9 use the mode of screens 24 and 25. The others subtract the row's kind byte
        // from -12, so byte 0 gives -12 and byte 5 gives -17, the one mode that adds the 0xF8
        // variant below.
        const s32 code =
            c > 9 ? model_mode_24
                  : model_mode_26 - read_u8(rdram, read_u32(rdram, p + panel::items) +
                                                       mul_u32(item::size, static_cast<u32>(c)) + item::kind + 1);
        all_models(rdram, code);
        model_from_entry(rdram, ctx, 0, read_u16(rdram, p + panel::state),
                         code == model_mode_26_variant ? variant_26 : 0);
        break;
    }
    case 34:
        // Command and frame counter are rewritten on every call, so the command stays pending and
        // the counter is held at 0 for as long as the screen stays.
        write_u32(rdram, game::message_box::pending_command, 1);
        call(rdram, ctx, func_80147838, {0});
        write_u32(rdram, game::attract_screens::frame_counter, 0);
        break;
    default: break;
    }
}
