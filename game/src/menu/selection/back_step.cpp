// The back step: pops the screen history, restores the cursor of the screen
// returned to, runs the leave handler of the screen left and the re-enter
// handler of the screen returned to, and slides the new screen in.
#include "game/functions.hpp"
#include "game/menu/editors/character_edit.hpp"
#include "game/menu/item_description.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/menu_history.hpp"
#include "game/menu/menu_item.hpp"
#include "game/menu/menu_panel.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/season.hpp"
#include "game/menu/selection.hpp"
#include "game/menu/selection_entry.hpp"
#include "game/menu/title_record.hpp"
#include "game/overlay_a/menu_commands.hpp"
#include "game/overlay_a/pak/message_box.hpp"
#include "game/overlay_a/characters/model_slots.hpp"
#include "selection_rules.hpp"

using namespace guest;
namespace menu = game::menu;
namespace sel = game::menu_selection;
namespace rules = game::menu_selection_rules;
namespace entry = game::selection_entry;
namespace history = game::menu_history;
namespace panel = game::menu_panel;
namespace item = game::menu_item;
namespace desc = game::item_description;

namespace {

// One mask for both directions: set_flags gets it as the bits to set or as the bits to clear,
// depending on the step.
constexpr u16 target_clear = item::flag_target_clear;
constexpr u32 open_mark = 0x5114;
// The negative effect codes are cast to u32 because guest call arguments are 32-bit words; -1030
// travels as 0xFFFFFBFA.
constexpr u32 screen_effect_1030 = static_cast<u32>(-1030);
constexpr u32 screen_effect_1061 = static_cast<u32>(-1061);
constexpr u32 screen_effect_1094 = 1094;
constexpr u32 screen_effect_24 = 24;
constexpr u32 record_refresh = 13;
// Keeps bits 0 to 3 and 11 to 15 of the mode word and drops bits 4 to 10, so 0x0174 becomes
// 0x0004.
constexpr u16 mode_kept_bits = 0xF80F;
// Used with either sign; as a halfword, -96 is stored as 0xFFA0.
constexpr u16 slide_back = 96;
constexpr u32 cursor_on_pick = 8;
constexpr u8 highlight_full = 255;

GUEST_INLINE u32 item_of(const u8* rdram, u32 p, u32 j) {
    return read_u32(rdram, p + panel::items) + item::size * j;
}

GUEST_INLINE u32 start_item(const u8* rdram, u32 j) {
    return read_u32(rdram, game::character_edit::start_items) + item::size * j;
}

// Bits are set before they are cleared, so a bit named in both masks ends up clear.
GUEST_INLINE void set_flags(u8* rdram, u32 it, u16 set, u16 clear) {
    write_u16(rdram, it + item::flags, static_cast<u16>((read_u16(rdram, it + item::flags) | set) & ~clear));
}

GUEST_INLINE bool slot_screen(u32 s) {
    return s == sel::slot_screen_a || s == sel::slot_screen_b;
}

// Only meaningful for the two slot screens: any screen other than slot_screen_a maps to
// slot_screen_a. The callers here test slot_screen first.
GUEST_INLINE u32 twin_of(u32 screen) {
    return screen == sel::slot_screen_a ? sel::slot_screen_b : sel::slot_screen_a;
}

// The index stays signed so that -1, the player before player 0, is rejected before a cast to u32
// turns it into a huge offset.
GUEST_INLINE bool in_table(s32 i) {
    return i >= 0 && i < static_cast<s32>(entry::count);
}

// Read as signed, because slot_return stores the negated id of a player whose pick is undone. An
// index outside the table yields the empty id instead of reading memory past it.
GUEST_INLINE s32 entry_id(const u8* rdram, s32 i) {
    return in_table(i) ? read_s16(rdram, entry::at(static_cast<u32>(i)) + entry::id) : entry::empty;
}

// The player group the slot screens share: players of one group pick from the same screen.
GUEST_INLINE s32 group_of(u8* rdram, guest_context* ctx, s32 player) {
    // The order of the tests decides: kinds 1 and 10 put everyone in group 0 whatever the other
    // mode bits say, and the pair bit wins over the copied entries.
    const u16 m = read_u16(rdram, game::menu_selection_state::mode);
    const u32 number = m & game::menu_selection_state::kind_mask;
    if (number == 1 || number == 10) {
        return 0;
    }
    if (m & sel::mode_pairs) {
        // Players 2 and 3 both give 2, so a pair is named by its even member.
        return player & ~1;
    }
    if ((m & game::menu_selection_state::copy_entries) &&
        read_s16(rdram, game::menu_selection_state::second_count) >= 5) {
        return static_cast<s32>(call(rdram, ctx, func_80121B70, {static_cast<u32>(player)}));
    }
    return player;
}

GUEST_INLINE s32 slot_of(u8* rdram, guest_context* ctx, s32 id) {
    return static_cast<s32>(call(rdram, ctx, func_80009DBC, {static_cast<u32>(id)}));
}

// A return to a slot screen: the last pick is undone and the screen of the
// player picking before comes back with that player's group.
GUEST_INLINE u32 slot_return(u8* rdram, guest_context* ctx, u32 screen, u32 target, u32 returned) {
    // The item is the one the history named. The screen shown may become its twin further down,
    // but this address stays with the history's screen.
    write_u16(rdram, returned + item::highlight, highlight_full);
    write_u16(rdram, returned + item::motion, 0);
    const u32 start7 = start_item(rdram, sel::start_item);
    // From screen 23 no pick is undone: the player word and the entries stay as they are, and the
    // cursor goes to item 8 in place of the one from the history.
    if (screen == 23) {
        call(rdram, ctx, func_80147F70, {target});
        call(rdram, ctx, func_8011F068, {read_u32(rdram, sel::twin_setup)});
        write_u16(rdram, panel::at(target) + panel::selected, cursor_on_pick);
        write_u16(rdram, menu::enter_actions, 1);
        return target;
    }
    const s32 old_player = read_s32(rdram, menu::word_800B1380);
    // The entry of the player who was about to pick is emptied; a player word outside the table
    // has no entry to empty.
    if (in_table(old_player)) {
        write_u16(rdram, entry::at(static_cast<u32>(old_player)) + entry::id, static_cast<u16>(entry::empty));
    }
    // From player 0 this gives -1, which is stored as it is; the in_table tests below then skip
    // the entry reads and writes.
    const s32 player = old_player - 1;
    write_u32(rdram, menu::word_800B1380, static_cast<u32>(player));
    if (screen == 7) {
        write_u16(rdram, start7 + item::parameter, 2);
    }
    if (screen == sel::row_screen) {
        set_flags(rdram, start7, 0, target_clear);
    }
    // The start item's kind carries the player number in its low bits, combined with the pick
    // marker, so it has to follow the new player word.
    write_u16(rdram, start7 + item::kind, static_cast<u16>(static_cast<u32>(player) | sel::pick_kind));

    if (slot_screen(screen)) {
        // Within one group the step moves between slots of a shared choice and may stay on this
        // screen. A change of group always switches to the twin, with twin_setup 0.
        if (group_of(rdram, ctx, player) == group_of(rdram, ctx, old_player)) {
            // The slot now shown must be read before selection_word_a is overwritten below,
            // otherwise the comparison would find no difference and the screen would never slide.
            const s32 current = read_s16(rdram, menu::selection_word_a);
            const s32 slot = in_table(player) ? slot_of(rdram, ctx, entry_id(rdram, player)) : current;
            if (slot == current) {
                // Returning the screen itself tells func_80120F38 that nothing changes, so it
                // starts no slide.
                target = screen;
            } else {
                write_u32(rdram, sel::twin_setup, 1);
                target = twin_of(screen);
                write_u16(rdram, panel::at(target) + panel::side_offset, 0);
                const s32 step = slot - current;
                // A step of -5 to 4 slots slides by -96, any other by 96: from slot 2 to slot 4
                // the step is 2 and the offset -96, from slot 2 to slot 9 it is 7 and the offset
                // 96.
                const u16 offset = (step >= -5 && step <= 4) ? static_cast<u16>(-slide_back) : slide_back;
                write_u16(rdram, sel::slide, offset);
                // The screen being left gets the same offset as the slide word, while the twin
                // starts at side offset 0.
                write_u16(rdram, panel::at(screen) + panel::side_offset, offset);
            }
        } else {
            write_u32(rdram, sel::twin_setup, 0);
            target = twin_of(screen);
        }
    } else {
        // Coming from a screen that is not a slot screen, the return lands on slot_screen_a even
        // if the history named the other one.
        target = sel::slot_screen_a;
        write_u16(rdram, panel::at(sel::slot_screen_a) + panel::side_offset, 0);
    }

    if (in_table(player)) {
        // The slot lookup needs the id as picked, so this block has to run before the id is
        // negated below.
        const s32 id = entry_id(rdram, player);
        const u32 slot = static_cast<u32>(slot_of(rdram, ctx, id));
        write_u16(rdram, menu::selection_word_a, static_cast<u16>(slot));
        // The result of this call serves as the cursor position on the target panel further down.
        write_u16(rdram, menu::selection_count,
                  static_cast<u16>(call(rdram, ctx, func_80147B3C, {slot, static_cast<u32>(id)})));
        write_u32(rdram, menu::selection_list, sel::slot_record(slot));
    }
    if (player != 0) {
        const s32 id = entry_id(rdram, player);
        if (in_table(player) && id >= 1) {
            // The pick is undone by negating its id: 12 becomes -12, so the entry still tells
            // which character it was. Ids below 1 are left alone, which keeps a second undo from
            // making one positive again.
            write_u16(rdram, entry::at(static_cast<u32>(player)) + entry::id, static_cast<u16>(-id));
        }
    } else {
        // Back at the first player there is nothing earlier to keep, so all entries are reset
        // instead of one being negated.
        rules::reset_entries(rdram, ctx);
        write_u32(rdram, menu::word_800B1380, 0);
        write_u32(rdram, menu::word_80171A3C, 0);
    }
    // twin_setup is read only after the first call returns, so the second call gets whatever value
    // the word holds then.
    call(rdram, ctx, func_80147F70, {target});
    call(rdram, ctx, func_8011F068, {read_u32(rdram, sel::twin_setup)});
    const u32 pt = panel::at(target);
    const u16 cursor = read_u16(rdram, menu::selection_count);
    // Written after both calls, so the cursor derived from the undone pick replaces the history's
    // cursor and anything the calls stored there.
    write_u16(rdram, pt + panel::selected, cursor);
    // The item under the cursor lends its parameter to the cursor copy item, so both refer to the
    // same choice when the screen appears.
    write_u16(rdram, item_of(rdram, pt, sel::cursor_copy_item) + item::parameter,
              read_u16(rdram, item_of(rdram, pt, cursor) + item::parameter));
    // The player word is read again because the branch for the first player may just have
    // rewritten it.
    write_u32(rdram, menu::word_80171A3C, static_cast<u32>(group_of(rdram, ctx, read_s32(rdram, menu::word_800B1380))));
    write_u16(rdram, menu::enter_actions, 1);
    return target;
}

// Undoes what the screen being left has set up. It returns the screen to go to, which is the
// target passed in unless screen 10 was left with its item 10 open; the call made there then picks
// the screen.
GUEST_INLINE u32 leave(u8* rdram, guest_context* ctx, u32 current_panel, u32 screen, u32 target) {
    const u32 m = rules::mode_number(rdram);
    switch (screen) {
    case 10:
        if (read_u16(rdram, item_of(rdram, current_panel, 10) + item::parameter) == sel::item_open) {
            target = call(rdram, ctx, func_80159764, {open_mark});
        } else {
            write_u32(rdram, game::title_record::current, 0xFFFFFFFFu);
        }
        break;
    case 11:
        if (read_u16(rdram, current_panel + panel::state) & 1) {
            call(rdram, ctx, func_8000A584);
            call(rdram, ctx, func_800F162C);
        }
        break;
    case 15: call(rdram, ctx, func_80143DDC); break;
    case 18:
        // A step back that stays on screen 18 keeps its state; only really leaving it queues the
        // leave command and releases the start items.
        if (target != screen) {
            write_u32(rdram, game::message_box::pending_command, sel::leave_command);
            write_u32(rdram, game::message_box::code_word, 0xFFFFFFFFu);
            write_u32(rdram, sel::word_80170298, 0);
            if (m == 2 || m == 3) {
                for (u32 j : {0u, 1u, 2u, 7u}) {
                    set_flags(rdram, start_item(rdram, j), 0, target_clear);
                }
                // Start item 10 is released only while a title record is selected; -1 means none.
                if (read_s32(rdram, game::title_record::current) >= 0) {
                    set_flags(rdram, start_item(rdram, 10), 0, target_clear);
                }
            }
        }
        break;
    case 19:
    case 20: {
        // The character shown for the current player is taken away first, even when the step only
        // goes to the other slot screen.
        write_u32(rdram,
                  sel::model_word(game::model_slots::driver_ids, read_u32(rdram, game::menu_commands::effect_flag)),
                  static_cast<u32>(sel::no_character));
        // Between the slot screens the start item is left for slot_return, which gives it the kind
        // for the new player; the reset below would mark it as leaving the selection.
        if (slot_screen(target)) {
            break;
        }
        const u32 start7 = start_item(rdram, sel::start_item);
        if (m == 3) {
            write_u16(rdram, start7 + item::parameter, 1);
        } else if (m == 4 || m == 5 || m == 11) {
            set_flags(rdram, start7, target_clear, 0);
        } else if (m == 6) {
            write_u16(rdram, start7 + item::parameter, 5);
        } else if (m == 10) {
            const u32 other = read_u32(rdram, sel::items_801707F4) + item::size * sel::start_item;
            // The reset and its effect run only if something was chosen or the word is 2; the call
            // after this block runs in kind 10 either way.
            if (read_u16(rdram, other + item::parameter) != 0 || read_s32(rdram, menu::word_8017197C) == 2) {
                write_u16(rdram, other + item::parameter, 0);
                call(rdram, ctx, func_8015EC58, {screen_effect_24});
                write_u32(rdram, menu::word_8017197C, 1);
            }
            call(rdram, ctx, func_80158934, {0});
        }
        write_u16(rdram, start7 + item::kind, sel::cursor_kind);
        break;
    }
    case 24:
    case 25:
    case 26: {
        // Read once before it is overwritten: the test for 2 below must see the value the screen
        // had. Values 2 and 4 survive, and all others become 1.
        const s32 mm = read_s32(rdram, menu::word_8017197C);
        if (mm != 2 && mm != 4) {
            write_u32(rdram, menu::word_8017197C, 1);
        }
        if (mm == 2) {
            call(rdram, ctx, func_8015EC58, {screen_effect_1061});
        }
        // These screens can fill every player's model slot, so all of them are emptied, not just
        // the current player's as on the slot screens.
        for (u32 n = 0; n < sel::player_count; n++) {
            write_u32(rdram, sel::model_word(game::model_slots::driver_ids, n), static_cast<u32>(sel::no_character));
        }
        break;
    }
    default: break;
    }
    return target;
}

// The screens of the edit, id and point steps close what the returned item
// opened: their steps take the item's action code negated.
GUEST_INLINE u32 closing(s32 action) {
    // Action 1067 becomes -1067, passed as the word 0xFFFFFBD5.
    return static_cast<u32>(-action);
}

// Switches on the screen returned to, as leave may have changed it, while returned and action
// still belong to the item the history named. The result is the screen to show, which the cases
// for 10 and the slot screens can replace.
GUEST_INLINE u32 reenter(u8* rdram, guest_context* ctx, u32 screen, u32 target, u32 returned, s32 action) {
    switch (target) {
    case 1:
        call(rdram, ctx, func_80140FA0);
        // Screen 1 is the root: emptying the history here means a further step back finds nothing
        // to pop.
        write_u16(rdram, menu::history_depth, 0);
        break;
    case 5: {
        const u16 mode = read_u16(rdram, game::menu_selection_state::mode);
        const u32 m = mode & game::menu_selection_state::kind_mask;
        // Kinds 2, 3 and 6 collapse to the bare value 2, losing every other mode bit; other kinds
        // keep their number and high bits.
        write_u16(rdram, game::menu_selection_state::mode,
                  (m == 2 || m == 3 || m == 6) ? 2 : static_cast<u16>(mode & mode_kept_bits));
        if (screen == 14) {
            call(rdram, ctx, func_8015EC58, {screen_effect_1030});
        }
        break;
    }
    case 6:
        rules::reset_entries(rdram, ctx);
        write_u32(rdram, menu::word_80171A3C, 0);
        write_u32(rdram, menu::word_800B1380, 0);
        break;
    case 7:
        if (screen != 17) {
            call(rdram, ctx, func_801418A4, {0});
        }
        break;
    case 8: write_u32(rdram, menu::word_800B1380, 0); break;
    case 10:
        // A step within screen 10 lets the call choose the screen to show. From elsewhere the
        // record is passed on, with -1 in its place when coming from screen 11.
        if (screen == target) {
            target = call(rdram, ctx, func_80153D94, {record_refresh});
        } else {
            call(rdram, ctx, func_80153BE4,
                 {screen == 11 ? 0xFFFFFFFFu : read_u32(rdram, game::title_record::current)});
        }
        break;
    case 13:
        if (rules::mode_number(rdram) == 1 && slot_screen(screen)) {
            set_flags(rdram, start_item(rdram, sel::start_item), target_clear, 0);
            call(rdram, ctx, func_8014BE24);
            // Replaces the cursor restored from the history: season slot 2 puts it on item 10. The
            // byte is signed, so slot -1 gives item 7.
            write_u16(rdram, panel::at(target) + panel::selected,
                      static_cast<u16>(read_s8(rdram, game::menu_season::slot) + 8));
        }
        break;
    case 18:
        if (screen == target) {
            call(rdram, ctx, func_8015EC58, {screen_effect_1094});
            call(rdram, ctx, func_80145874, {0});
        } else if (action == 17) {
            // The player word is restored from the saved choice before the call, and item 0 loses
            // its hide bit after it.
            write_u32(rdram, menu::word_800B1380, read_u16(rdram, game::menu_selection_state::choice_value));
            call(rdram, ctx, func_80145BB8, {0});
            set_flags(rdram, item_of(rdram, panel::at(18), 0), 0, item::flag_hide | target_clear);
        } else if (screen != 18) {
            // The call is told whether the player word is 0: it gets 1 for player 0 and 0 for
            // anyone else.
            call(rdram, ctx, func_80145BB8, {read_s32(rdram, menu::word_800B1380) == 0 ? 1u : 0u});
        }
        break;
    case 19:
    case 20: target = slot_return(rdram, ctx, screen, target, returned); break;
    case 22: write_u16(rdram, panel::at(target) + panel::state, 0); break;
    case 24:
        if (screen == 26) {
            call(rdram, ctx, func_80159868);
        }
        break;
    case 26:
        // The action of the item that opened the sub-step selects which one to close; actions
        // outside 1067 to 1071 need nothing.
        if (action == 1070) {
            call(rdram, ctx, func_8015B750, {0});
        } else if (action == 1071) {
            call(rdram, ctx, func_8015AD50, {static_cast<u32>(-2)});
        } else if (action >= 1067 && action <= 1069) {
            call(rdram, ctx, func_8015A33C, {closing(action)});
        }
        break;
    case 27: call(rdram, ctx, func_8015BD30, {closing(action)}); break;
    case 28: call(rdram, ctx, func_8015CFA4, {closing(action)}); break;
    default: break;
    }
    return target;
}

} // namespace

// Back to the screen on top of the history; v0 = the screen to show.
void func_80120F38(u8* rdram, guest_context* ctx) {
    // The order matters throughout: the cursor is restored first so handlers can override it,
    // leave runs before reenter, and the slide comes last because only then is the final target
    // known.
    const u32 current_panel = reg_u32(ctx, a0);
    const u32 screen = read_u16(rdram, menu::screen_id);
    s32 d = read_s16(rdram, menu::history_depth);
    // At depth 0 nothing is popped and entry 0 is read again, so the index cannot go below the
    // table.
    if (d > 0) {
        d--;
        write_u16(rdram, menu::history_depth, static_cast<u16>(d));
    }
    // Each history entry is one halfword: the screen number in the low bits and the item the
    // cursor stood on above them.
    const u16 top = read_u16(rdram, static_cast<u32>(static_cast<s32>(history::entries) + 2 * d));
    u32 target = top & history::screen_mask;
    const u32 cursor = top >> history::item_shift;
    write_u16(rdram, panel::at(target) + panel::selected, static_cast<u16>(cursor));
    // Taken from the history's screen and cursor now, because the handlers below may change both.
    const u32 returned = item_of(rdram, panel::at(target), cursor);
    call(rdram, ctx, func_8015EC58, {target, cursor});

    target = leave(rdram, ctx, current_panel, screen, target);
    // Cleared between the two handlers, so a 1 that slot_return stores during re-entry survives.
    write_u16(rdram, menu::enter_actions, 0);
    const s32 action = read_s16(rdram, read_u32(rdram, returned + item::description) + desc::action);
    target = reenter(rdram, ctx, screen, target, returned, action);

    // If the handlers settle on the screen already shown, its panel stays in place and no slide
    // starts.
    if (target != screen) {
        const u32 pt = panel::at(target);
        write_u16(rdram, pt + panel::slide, static_cast<u16>(panel::slide_out));
        write_u16(rdram, pt + panel::slide_speed, static_cast<u16>(panel::slide_start_speed));
    }
    set_reg(ctx, v0, target);
}
