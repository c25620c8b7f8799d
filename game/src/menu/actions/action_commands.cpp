// The menu's action commands 0x400 to 0x45B: selection slot resets and
// picks, selection kinds, option and character saves, commands posted to
// overlay A, the hand-over set-up, history pops and the screen to go to.
#include "action_rules.hpp"
#include "../logic/navigation.hpp"

#include "game/functions.hpp"
#include "game/menu/actions.hpp"
#include "game/menu/editors/character_edit.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/logic/main_logic.hpp"
#include "game/menu/match/match_setup.hpp"
#include "game/menu/menu_history.hpp"
#include "game/menu/menu_item.hpp"
#include "game/menu/menu_panel.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/preset_setup_record.hpp"
#include "game/menu/season.hpp"
#include "game/menu/selection.hpp"
#include "game/menu/selection_entry.hpp"
#include "game/menu/title_record.hpp"
#include "game/overlay_a/attract/attract_screens.hpp"
#include "game/overlay_a/pak/message_box.hpp"
#include "game/overlay_a/characters/model_slots.hpp"
#include "game/overlay_a/save/save_image.hpp"
#include "../selection/selection_rules.hpp"

using namespace guest;
namespace act = game::menu_actions;
namespace menu = game::menu;
namespace sel = game::menu_selection;
namespace state = game::menu_selection_state;
namespace panel = game::menu_panel;
namespace item = game::menu_item;
namespace history = game::menu_history;
namespace entry = game::selection_entry;
namespace rules = game::menu_selection_rules;
using namespace game::menu_action_rules;

namespace {

// Compared with what func_800F4DAC answers for argument 0 in command 0x400. An answer of 64 posts
// reset_command_a, and anything else posts reset_command_b.
constexpr u32 pak_probed = 64;
constexpr u32 reset_command_a = 0x401;
constexpr u32 reset_command_b = 0x402;
// The negative codes are cast to u32 because guest arguments are 32-bit words; the callee receives
// the two's complement pattern, so -1552 arrives as 0xFFFFF9F0.
constexpr u32 save_load_code = static_cast<u32>(-1552);
constexpr u32 header_save_code = static_cast<u32>(-20750);
constexpr u32 effect_toggle = static_cast<u32>(-1061);
constexpr u32 effect_leave = 24;
constexpr u32 panel_state_leave = static_cast<u32>(-3);
constexpr u32 panel_state_reset = static_cast<u32>(-1);
constexpr u32 open_entry = 0x510A;
constexpr u32 rule_entry = 0x5111;
constexpr u32 rule_message = 0x403;
constexpr u32 entry_message = 0x404;
// This 85 goes into the message box's pending_command word. It is separate from
// act::leave_command, the result code that command 0x44D compares against, so the two names must
// not be swapped.
constexpr u32 leave_command = 85;
constexpr u32 pak_command = 105;
constexpr u32 game_code = 34;
constexpr u32 keep_command = 98;
// The value of an item's parameter that command 0x418 treats as no character. It shares its bit
// pattern with picked_flag, which command 0x426 sets in the attract state word instead.
constexpr u16 no_character = 0x8000;
// Compared with the second byte of an item's kind, which is the low half of that big-endian
// halfword. A kind of 0x0632 matches, since 0x32 is 50.
constexpr u8 open_slot = 50;
constexpr u16 taken_bit = 0x0004;
constexpr u16 picked_flag = 0x8000;
// Command 0x42F subtracts the low byte of an item's kind from this base, so a larger byte gives a
// more negative menu mode.
constexpr s32 model_base = -12;

// The pick counter is signed and can run past the table, so it has to pass this test before it
// indexes an entry. Negative values and entry::count itself are both refused.
GUEST_INLINE bool in_slots(s32 n) {
    return n >= 0 && n < static_cast<s32>(entry::count);
}

// Reads the kind through mode_number, while set_kind stores the raw halfword. Comparisons should
// go through here, since stored values such as 0x43 or 0x243 carry more than a small number.
GUEST_INLINE u32 selection_kind(const u8* rdram) {
    return rules::mode_number(rdram);
}

GUEST_INLINE void set_kind(u8* rdram, u16 kind) {
    write_u16(rdram, state::mode, kind);
}

// Drops the newest history step by lowering the depth; the entry itself stays in memory. A depth
// of 0 or below is left alone, so repeated pops cannot make it negative.
GUEST_INLINE void pop(u8* rdram) {
    const s32 d = read_s16(rdram, menu::history_depth);
    if (d > 0) {
        write_u16(rdram, menu::history_depth, static_cast<u16>(d - 1));
    }
}

// Every slot empty, its settings neutral, the pick counter and side 0.
GUEST_INLINE void reset_slots(u8* rdram, guest_context* ctx) {
    // The two words cleared below go with the table: word_800B1380 is the index of the next slot
    // to fill, so leaving it set would make the first new pick land past slot 0.
    rules::reset_entries(rdram, ctx);
    write_u32(rdram, menu::word_800B1380, 0);
    write_u32(rdram, menu::word_80171A3C, 0);
}

// The character of item c taken into the next slot, unless another slot of
// the same side holds it already.
s32 choose_character(u8* rdram, guest_context* ctx, u32 p, s32 result) {
    const u32 screen = read_u16(rdram, menu::screen_id);
    const s32 c = read_s16(rdram, p + panel::selected);
    const u32 chosen = item_of(rdram, p, static_cast<u32>(c));
    // Any of the four low flag bits blocks the item. taken_bit, 0x0004, lies inside this mask, so
    // an item marked taken further down is refused when it is picked again. A refusal drops the
    // history step and returns the caller's result, which is the current screen.
    if ((read_u16(rdram, chosen + item::flags) & 0x000F) != 0) {
        pop(rdram);
        return result;
    }
    const u16 ch = read_u16(rdram, chosen + item::parameter);
    const s32 side = read_s16(rdram, game::menu_logic::four_slot_value);
    // The duplicate check runs for sides 0 to 3. With any other value, such as a negative one left
    // by an earlier pick, the character goes straight on to be stored.
    if (side >= 0 && side <= 3) {
        for (u32 i = 0; i < entry::count; i++) {
            if (read_u16(rdram, entry::at(i) + entry::id) != ch) {
                continue;
            }
            // A slot already holding this character refuses the pick when it belongs to the same
            // side. The one-slot mode bit and selection kind 1 refuse it whatever the side, so
            // there a character can be held once overall.
            if (read_u8(rdram, entry::at(i) + entry::slot_value) == static_cast<u32>(side) ||
                (read_u32(rdram, menu::word_8017197C) & sel::menu_mode_one_slot) != 0 || selection_kind(rdram) == 1) {
                pop(rdram);
                return result;
            }
        }
    }
    // A counter past the last slot writes nothing: the words after the table are not slots.
    const s32 n = read_s32(rdram, menu::word_800B1380);
    if (in_slots(n)) {
        write_u16(rdram, entry::at(static_cast<u32>(n)) + entry::id, ch);
        write_u8(rdram, entry::at(static_cast<u32>(n)) + entry::slot_value, static_cast<u8>(side));
    }
    // This answer becomes the screen to go to. It is taken after the slot is written and before
    // four_slot_value is replaced, and the twin check below compares it with the screen read on
    // entry.
    result = static_cast<s32>(call(rdram, ctx, func_80121C74, {0}));
    const s32 r = static_cast<s32>(call(rdram, ctx, func_801203B0, {ch}));
    // Stored as a halfword and read back with read_s16, so -1 is kept as 0xFFFF and returns as -1.
    // The full r, not the stored half, decides the branch below.
    write_u16(rdram, game::menu_logic::four_slot_value, static_cast<u16>(r));
    if (r < 0) {
        // A negative answer closes this item: it is marked taken and func_80147EB8 is asked,
        // starting from item c, for another one to stand on. A negative m leaves the cursor where
        // it was.
        write_u16(rdram, chosen + item::flags, static_cast<u16>(read_u16(rdram, chosen + item::flags) | taken_bit));
        const s32 m = static_cast<s32>(call(rdram, ctx, func_80147EB8, {static_cast<u32>(c), p}));
        if (m >= 0) {
            write_u16(rdram, p + panel::selected, static_cast<u16>(m));
        }
        // The selected item is read again because the cursor may just have moved. four_slot_value
        // then has to describe the item now under it, not the one picked.
        const u32 now = item_of(rdram, p, static_cast<u32>(read_s16(rdram, p + panel::selected)));
        write_u16(rdram, game::menu_logic::four_slot_value,
                  static_cast<u16>(call(rdram, ctx, func_801203B0, {read_u16(rdram, now + item::parameter)})));
        // Exactly -1 counts here, not just any negative answer. If the next screen is the side
        // screen already shown, func_8011F3B0 with 1 chooses the screen and twin_setup is raised.
        // If it is the other side screen, the function gets 2 and its answer is dropped.
        if (m == -1 && (result == act::side_screen_a || result == act::side_screen_b)) {
            if (result == static_cast<s32>(screen)) {
                result = static_cast<s32>(call(rdram, ctx, func_8011F3B0, {1}));
                write_u32(rdram, sel::twin_setup, 1);
            } else {
                call(rdram, ctx, func_8011F3B0, {2});
            }
        }
    } else {
        // Replaces the two low bits of the item's kind with those of four_slot_value and keeps the
        // rest. For example, kind 0x0641 with value 2 becomes 0x0642.
        write_u16(rdram, chosen + item::kind,
                  static_cast<u16>((read_u16(rdram, chosen + item::kind) & ~3u) |
                                   (read_u16(rdram, game::menu_logic::four_slot_value) & 3u)));
    }
    // Has to follow the branches above, because one of them may have set twin_setup to 1 and this
    // call passes its current value on.
    call(rdram, ctx, func_8011F068, {read_u32(rdram, sel::twin_setup)});
    queue(rdram, act::sound_confirm);
    return result;
}

// The hand-over to the game once the rules are stored, by the selection kind.
s32 store_rules(u8* rdram, guest_context* ctx, s32 result) {
    queue(rdram, act::sound_confirm);
    call(rdram, ctx, func_80144B68, {0});
    const u32 k = selection_kind(rdram);
    // Emptying the history comes last, so nothing remains to go back to from the screen that
    // func_80142600 chose.
    auto start_game = [&] {
        result = static_cast<s32>(call(rdram, ctx, func_80142600));
        call(rdram, ctx, func_80142878, {2});
        write_u16(rdram, menu::history_depth, 0);
    };
    auto to_setup = [&] {
        result = 18;
        call(rdram, ctx, func_801466D8);
    };
    // Kind 5 runs one more step, reached by its guest address instead of a function pointer,
    // before the shared start sequence takes its result.
    if (k == 5) {
        call_address(rdram, ctx, game::menu_logic::grid_overlay_a_step);
        start_game();
    } else if (k == 11) {
        // For kind 11, state 2 on panel 13 leads to screen 18. Otherwise the sign of the title
        // record's current index picks the function: commands 0x408 and 0x457 store 0xFFFFFFFF,
        // which reads as -1 here and takes the first of the two calls.
        if (read_u16(rdram, panel::at(13) + panel::state) == 2) {
            to_setup();
        } else if (read_s32(rdram, game::title_record::current) < 0) {
            result = static_cast<s32>(call(rdram, ctx, func_80159764, {rule_entry}));
        } else {
            result = static_cast<s32>(call(rdram, ctx, func_8014BC6C, {rule_entry}));
        }
    } else if (k == 1) {
        // Eight entries start the game directly; any other count passes through screen 18 first.
        if (read_u16(rdram, state::entry_count) == 8) {
            start_game();
        } else {
            to_setup();
        }
    } else {
        call(rdram, ctx, func_80144B68, {1});
        // A nonzero answer for the live settings posts rule_message with 18 and leaves result at
        // the current screen, so the menu does not move on at once. With a zero answer the
        // hand-over to screen 18 happens here.
        if (call(rdram, ctx, func_80144100, {game::save_image::live_settings}) != 0) {
            call(rdram, ctx, func_800F8E0C, {rule_message, 18});
        } else {
            call(rdram, ctx, func_8015EC58, {panel_state_reset});
            to_setup();
        }
    }
    return result;
}

} // namespace

// One action command: a0 the panel, a1 the code, a2 the item; v0 the screen
// to go to, the back code, a further command or the screen id.
void func_80122E9C(u8* rdram, guest_context* ctx) {
    // The three arguments are copied out before the first call, since argument registers are not
    // preserved across calls in the MIPS convention.
    const u32 p = reg_u32(ctx, a0);
    const u32 code = reg_u32(ctx, a1);
    const u32 it = reg_u32(ctx, a2);
    call(rdram, ctx, func_8015E4C4, {code});
    const u32 screen = read_u16(rdram, menu::screen_id);
    // The screen id is the default answer, meaning stay here. A case that sets no result therefore
    // keeps the current screen, whatever its calls return.
    s32 result = static_cast<s32>(screen);
    // These are snapshots from before the switch. If a case or a function it calls moves the
    // cursor or changes the item, c, kind and ch still hold the old values.
    const s32 c = read_s16(rdram, p + panel::selected);
    const u16 kind = read_u16(rdram, it + item::kind);
    const u16 ch = read_u16(rdram, it + item::parameter);
    // The drop of the history step and the back code go together: the step on top is removed
    // first, so that going back uses the one below it.
    auto back_with_sound = [&] {
        pop(rdram);
        result = act::back;
        queue(rdram, act::sound_back);
    };
    // Takes the callee's answer as the screen to go to. Cases that use call directly throw the
    // answer away on purpose of staying or of setting result themselves, so swapping the two
    // changes navigation.
    auto r_of = [&](zarn::GuestFunction* fn, std::initializer_list<u32> args = {}) {
        result = static_cast<s32>(call(rdram, ctx, fn, args));
    };
    auto current = [&](u32 j) { return item_of(rdram, p, j); };
    auto item_c = [&] { return current(static_cast<u32>(c)); };

    switch (code) {
    case 0x400:
        write_u32(rdram, menu::idle_exit, 0);
        call(rdram, ctx, func_800F0E20);
        call(rdram, ctx, func_80140FA0);
        write_u16(rdram, menu::history_depth, 0);
        reset_slots(rdram, ctx);
        call(rdram, ctx, func_80140FA0);
        write_u16(rdram, menu::history_depth, 0);
        // The inner call is an argument, so it finishes before the command is posted. Nothing sets
        // result here; the posted command 0x401 or 0x402 does the rest.
        call(rdram, ctx, func_800F8E0C,
             {call(rdram, ctx, func_800F4DAC, {0}) == pak_probed ? reset_command_a : reset_command_b, 1});
        break;
    case 0x402:
        set_kind(rdram, 2);
        reset_slots(rdram, ctx);
        result = 5;
        break;
    case 0x403:
        reset_slots(rdram, ctx);
        set_kind(rdram, 5);
        result = 5;
        // A nonzero answer takes the loading path, where func_801435EC replaces the 5 set above.
        // The negated code then reported is 0 - 0x403, or 0xFFFFFBFD. Otherwise screen 5 stands,
        // with 16 entries, both sides 0 and the slots cleared again.
        if (call(rdram, ctx, func_800F1FC8) != 0) {
            call(rdram, ctx, func_8014235C);
            call(rdram, ctx, func_800F2140);
            r_of(func_801435EC, {save_load_code});
            call(rdram, ctx, func_8015E4C4, {sub_u32(0, code)});
        } else {
            write_u16(rdram, state::entry_count, 16);
            write_u16(rdram, state::side_b, 0);
            write_u16(rdram, state::side_a, 0);
            reset_slots(rdram, ctx);
        }
        break;
    case 0x404:
        reset_slots(rdram, ctx);
        set_kind(rdram, 0x43);
        write_u16(rdram, state::choice_value, 4);
        write_u16(rdram, state::second_count, 4);
        result = 3;
        break;
    case 0x405:
        reset_slots(rdram, ctx);
        set_kind(rdram, 11);
        r_of(func_8014A000);
        break;
    case 0x407:
        reset_slots(rdram, ctx);
        set_kind(rdram, 1);
        r_of(func_8014BE24);
        break;
    case 0x408:
        // All ones reads as -1 in signed tests of the current title, the value store_rules takes
        // to mean that none is current.
        write_u32(rdram, game::title_record::current, 0xFFFFFFFFu);
        reset_slots(rdram, ctx);
        set_kind(rdram, 10);
        write_u16(rdram, state::entry_count, 1);
        write_u16(rdram, state::choice_value, 1);
        write_u32(rdram, menu::word_8017197C, 1);
        result = 19;
        break;
    case 0x409:
        reset_slots(rdram, ctx);
        set_kind(rdram, 9);
        result = 15;
        break;
    case 0x40A:
        reset_slots(rdram, ctx);
        result = 30;
        break;
    case 0x40C:
        reset_slots(rdram, ctx);
        r_of(func_801411C8);
        break;
    case 0x40D: r_of(func_80141828, {kind}); break;
    case 0x411:
        set_kind(rdram, 0x243);
        r_of(func_80141CF8);
        break;
    case 0x412:
        set_kind(rdram, 0x143);
        r_of(func_80141CF8);
        break;
    case 0x413:
        if (read_u16(rdram, p + panel::state) != 0) {
            result = 17;
        } else {
            r_of(func_80141BF0, {0xFFFFFFFFu});
        }
        break;
    case 0x414: r_of(func_80141EC8); break;
    case 0x416: {
        // Stored before the kind is looked at, so the chosen item is recorded on all four paths
        // below.
        write_u8(rdram, game::menu_match::option_match, static_cast<u8>(c));
        const u32 k = selection_kind(rdram);
        if (k == 7) {
            r_of(func_80141CF8, {1});
        } else if (k == 11) {
            // The slot is a signed byte and is widened with its sign before it scales the record
            // size, so slot 2 addresses the option byte two records past the base.
            const u32 r = static_cast<u32>(static_cast<s32>(read_s8(rdram, game::menu_season::slot)));
            write_u8(rdram, act::header_records + mul_u32(act::header_record_size, r) + act::header_option,
                     static_cast<u8>(c));
            pop(rdram);
            r_of(func_8014A744, {header_save_code});
            call(rdram, ctx, func_8015EC58, {panel_state_leave});
            queue(rdram, act::sound_confirm);
        } else if (k == 4 || k == 5) {
            r_of(func_80153BE4, {0xFFFFFFFFu});
        } else {
            call(rdram, ctx, func_800F0D2C);
            r_of(func_801414A0, {0});
        }
        break;
    }
    case 0x417: result = choose_character(rdram, ctx, p, result); break;
    case 0x418:
        // The low byte of the kind is tested first, so an open slot wins whatever its parameter
        // holds. After that a real character is handed to func_801483B4 and the screen stays,
        // while no_character asks func_80121C74 for the next screen.
        if (read_u8(rdram, it + item::kind + 1) == open_slot) {
            clear_models(rdram);
            r_of(func_80159764, {open_entry});
        } else if (ch != no_character) {
            call(rdram, ctx, func_801483B4, {screen});
            pop(rdram);
            queue(rdram, act::sound_confirm);
        } else {
            r_of(func_80121C74, {0});
        }
        break;
    case 0x41C:
        // The sound request is a single word, so the last write wins: screens 24 and 25 replace
        // this back sound with the move sound, and the others do not queue another here.
        queue(rdram, act::sound_back);
        if (screen == 24) {
            write_u16(rdram, panel::at(24) + panel::selected, 7);
            queue(rdram, act::sound_move);
        } else if (screen == 25) {
            call(rdram, ctx, func_80159764, {25});
            queue(rdram, act::sound_move);
        } else if (screen == 17) {
            call(rdram, ctx, func_80144ACC);
        } else {
            call(rdram, ctx, func_80144188, {15});
        }
        pop(rdram);
        break;
    case 0x41E: result = store_rules(rdram, ctx, result); break;
    case 0x41F: result = 16; break;
    case 0x420: result = 17; break;
    case 0x421: pop(rdram); break;
    case 0x422:
        // The same test as in store_rules: kind 1 with eight entries goes on at once and empties
        // the history. Otherwise a command is left pending for the message box and the screen
        // stays.
        if (selection_kind(rdram) == 1 && read_u16(rdram, state::entry_count) == 8) {
            r_of(func_80153828, {0});
            write_u16(rdram, menu::history_depth, 0);
        } else {
            write_u32(rdram, game::message_box::pending_command, pak_command);
        }
        break;
    case 0x423:
        call(rdram, ctx, func_80143DDC);
        pop(rdram);
        result = act::back;
        break;
    case 0x425:
        // Item 7's parameter decides what the list means. When it is nonzero, each choice flips
        // taken_bit on the item eight places further on: with the cursor on 2, item 10 is toggled,
        // and a second press clears it again.
        if (read_u16(rdram, current(7) + item::parameter) != 0) {
            const u32 target = current(static_cast<u32>(c + 8));
            write_u16(rdram, target + item::flags, static_cast<u16>(read_u16(rdram, target + item::flags) ^ taken_bit));
            call(rdram, ctx, func_8015E4C4, {effect_toggle});
            pop(rdram);
            queue(rdram, act::sound_toggle);
        } else if (kind >= 0x64F && kind <= 0x652) {
            // Kinds 0x64F to 0x652 map in order to screens 26 to 29; 0x651 gives 2 + 26 = 28. Kind
            // 0x650 leads to screen 27, whose panel state is cleared first.
            result = static_cast<s32>(kind - 0x64F) + 26;
            if (kind == 0x650) {
                write_u16(rdram, panel::at(27) + panel::state, 0);
            }
            clear_models(rdram);
        } else if (kind == 0x64E) {
            clear_models(rdram);
            r_of(func_80159348);
        }
        break;
    case 0x426:
        if (read_u32(rdram, menu::word_8017197C) == 4) {
            pop(rdram);
            result = act::back;
            queue(rdram, act::sound_confirm);
        } else if (ch != 0) {
            call(rdram, ctx, func_80158C2C, {ch});
        } else if (call(rdram, ctx, func_80159168) != 0) {
            // The message carries the old state word, so it has to be posted before that word is
            // overwritten with the entry's id below. The id is sign extended on the way.
            call(rdram, ctx, func_800F8E0C, {entry_message, read_u32(rdram, game::attract_screens::state_word)});
            pop(rdram);
            const u32 r = static_cast<u32>(static_cast<s32>(read_s16(rdram, p + panel::state)));
            write_u32(rdram, game::attract_screens::state_word,
                      static_cast<u32>(static_cast<s32>(read_s16(rdram, entry::at(r) + entry::id))));
            // An answer of 20 adds bit 15 to the id just stored, so id 5 becomes 0x8005. The id
            // must already be in place, since the flag is merged into it.
            if (call(rdram, ctx, func_80120F38, {p}) == 20) {
                write_u32(rdram, game::attract_screens::state_word,
                          read_u32(rdram, game::attract_screens::state_word) | picked_flag);
            }
        } else {
            if (selection_kind(rdram) != 10) {
                call(rdram, ctx, func_8015E4C4, {effect_leave});
            }
            pop(rdram);
            result = act::back;
            queue(rdram, act::sound_confirm);
        }
        break;
    case 0x427: {
        const u32 r = static_cast<u32>(static_cast<s32>(read_s16(rdram, p + panel::state)));
        // start_items holds a pointer, which is read first; the sum then lands on the low byte of
        // the kind of item cursor_copy_item. Only the bits in slot_mask go into the entry that the
        // panel's state selects.
        const u32 from = read_u32(rdram, game::character_edit::start_items) +
                         mul_u32(item::size, sel::cursor_copy_item) + item::kind + 1;
        write_u8(rdram, entry::at(r) + entry::slot_value, static_cast<u8>(read_u8(rdram, from) & entry::slot_mask));
        write_u32(rdram, menu::word_8017197C, 2);
        clear_models(rdram);
        result = 19;
        break;
    }
    case 0x428: {
        // Copies the entry named by the panel's state into the next free slot. With the counter
        // outside the table no entry is written, yet the counter still advances and func_80158C2C
        // still runs.
        const s32 n = read_s32(rdram, menu::word_800B1380);
        if (in_slots(n)) {
            const u32 from = entry::at(static_cast<u32>(static_cast<s32>(read_s16(rdram, p + panel::state))));
            write_u16(rdram, entry::at(static_cast<u32>(n)) + entry::id, read_u16(rdram, from + entry::id));
            write_u8(rdram, entry::at(static_cast<u32>(n)) + entry::slot_value,
                     read_u8(rdram, from + entry::slot_value));
        }
        write_u32(rdram, menu::word_800B1380, add_u32(static_cast<u32>(n), 1));
        call(rdram, ctx, func_80158C2C, {2});
        break;
    }
    case 0x429:
        clear_models(rdram);
        r_of(func_80159764, {read_u16(rdram, item_c() + item::kind)});
        break;
    case 0x42A:
        call(rdram, ctx, func_80159554);
        back_with_sound();
        break;
    case 0x42B:
    case 0x42C:
    case 0x42D: call(rdram, ctx, func_8015A33C, {code}); break;
    case 0x42E: call(rdram, ctx, func_8015AD50, {read_u8(rdram, item_c() + item::kind + 1)}); break;
    case 0x42F:
        // A low byte of 3 gives -12 - 3 = -15, stored as 0xFFFFFFF1. The mode is written before
        // func_8015B25C is called, so that call runs with it set.
        write_u32(rdram, game::model_slots::menu_mode,
                  static_cast<u32>(model_base - read_u8(rdram, item_c() + item::kind + 1)));
        if (call(rdram, ctx, func_8015B25C) != 0) {
            pop(rdram);
        } else if (read_u8(rdram, current(9) + item::parameter + 1) != 0) {
            call(rdram, ctx, func_8015AD50, {0xFFFFFFFFu});
            queue(rdram, act::sound_back);
        } else {
            call(rdram, ctx, func_8015B750, {2});
            back_with_sound();
        }
        break;
    case 0x430: {
        call(rdram, ctx, func_8015B750, {1});
        // Drops up to two steps instead of one: a depth of 5 becomes 3, 1 becomes 0, and 0 stays.
        const s32 d = read_s16(rdram, menu::history_depth);
        if (d > 0) {
            write_u16(rdram, menu::history_depth, static_cast<u16>(d - 1));
            if (d - 1 > 0) {
                write_u16(rdram, menu::history_depth, static_cast<u16>(d - 2));
            }
        }
        result = act::back;
        queue(rdram, act::sound_back);
        break;
    }
    case 0x431:
        if (ch == 0) {
            clear_models(rdram);
            write_u32(rdram, game::model_slots::menu_mode, static_cast<u32>(act::model_off));
            call(rdram, ctx, func_80159CA4);
        }
        back_with_sound();
        break;
    case 0x432:
    case 0x433:
    case 0x434: r_of(func_8015BD30, {code}); break;
    case 0x435: {
        // Saves what item 8 shows now. The kept value is target_x plus the signed value byte, so
        // 10 with a byte of 0xFF gives 9.
        const u32 m = current(8);
        write_u8(rdram, m + item::shown_before, 1);
        write_u16(rdram, m + act::item_kept_character, read_u16(rdram, m + item::parameter));
        write_u16(rdram, m + act::item_kept_value,
                  static_cast<u16>(read_s16(rdram, m + item::target_x) + read_s8(rdram, m + item::value)));
        pop(rdram);
        result = act::back;
        queue(rdram, act::sound_confirm);
        break;
    }
    case 0x436:
        call(rdram, ctx, func_8015BCF4);
        back_with_sound();
        break;
    case 0x437: {
        const u32 m = current(20);
        // The parameter is 2 on the first confirm and becomes 2 plus the signed value, so a value
        // of 1 makes it 3. The next confirm then fails this test, resets the value to 0xFF and
        // puts the cursor on item 19.
        if (read_u16(rdram, m + item::parameter) == 2) {
            write_u16(rdram, m + item::parameter, static_cast<u16>(2 + read_s8(rdram, m + item::value)));
            // The entrant list is built from the row the item stands on.
            r_of(func_8015D64C, {static_cast<u32>(read_s8(rdram, m + item::value))});
        } else {
            write_u8(rdram, m + item::value, 0xFF);
            write_u16(rdram, panel::at(28) + panel::selected, 19);
            queue(rdram, act::sound_move);
            pop(rdram);
        }
        break;
    }
    case 0x438:
        call(rdram, ctx, func_8015CFA4, {code});
        pop(rdram);
        break;
    case 0x439:
    case 0x43A:
    case 0x43B: call(rdram, ctx, func_8015CFA4, {code}); break;
    case 0x43C:
        call(rdram, ctx, func_8015D4E4, {read_u16(rdram, current(19) + item::parameter)});
        back_with_sound();
        break;
    case 0x43D:
        r_of(func_8015DAA8);
        // An answer equal to the current screen means nothing was left, so the history step is
        // dropped as well and going back later does not return here an extra time.
        if (result == static_cast<s32>(screen)) {
            pop(rdram);
        }
        break;
    case 0x43F:
        call(rdram, ctx, func_8015DFD4);
        back_with_sound();
        break;
    case 0x441:
        // While the slide still has velocity the command is dropped along with its history step,
        // and the screen stays.
        if (read_u32(rdram, sel::slide_velocity) != 0) {
            pop(rdram);
        } else {
            r_of(func_801435EC, {kind});
            queue(rdram, act::sound_back);
        }
        break;
    case 0x442:
    case 0x443:
        if (read_u32(rdram, sel::slide_velocity) != 0) {
            pop(rdram);
        } else {
            r_of(func_801435EC, {code});
        }
        break;
    case 0x444:
        call(rdram, ctx, func_8015EC58, {panel_state_reset});
        call(rdram, ctx, func_801466D8);
        write_u32(rdram, game::message_box::pending_command, leave_command);
        write_u32(rdram, game::message_box::code_word, game_code);
        break;
    case 0x446:
        write_u16(rdram, panel::at(18) + panel::selected, 0);
        call(rdram, ctx, func_80145814, {kind});
        call(rdram, ctx, func_80145874, {0});
        break;
    case 0x44C: r_of(func_80153D94, {kind & 0x7Fu}); break;
    case 0x44D:
        queue(rdram, act::sound_move);
        r_of(func_80153D94, {kind});
        // act::leave_command is an answer that stands for leaving, not a screen, so it is
        // exchanged here for the screen func_8011FDDC gives.
        if (result == act::leave_command) {
            r_of(func_8011FDDC);
        }
        break;
    case 0x44E: r_of(func_80153D94, {14}); break;
    case 0x44F:
        r_of(func_80154D3C, {static_cast<u32>(c)});
        queue(rdram, act::sound_confirm);
        break;
    case 0x450: r_of(func_80154D3C, {5}); break;
    case 0x451: r_of(func_80154D3C, {kind}); break;
    case 0x455:
    // Bit 7 is cleared from the kind before it is passed on, so 0x06AD and 0x062D reach the
    // function as the same code. Kind 1 and the other kinds differ in the function that takes it.
    case 0x456: r_of(selection_kind(rdram) == 1 ? func_8015259C : func_8014A744, {kind & 0xFF7Fu}); break;
    case 0x457: {
        set_kind(rdram, 11);
        const s32 n = read_s8(rdram, game::preset_setup_record::current);
        // A row counts as used when its id is nonzero. The item then gets the row number as its
        // target, or -1 for an unused row.
        const bool used = read_u16(rdram, act::slot_row_ids + mul_u32(act::slot_row_size, static_cast<u32>(n))) != 0;
        write_u16(rdram, it + item::target_x, static_cast<u16>(used ? n : -1));
        write_u16(rdram, act::saved_depth, read_u16(rdram, menu::history_depth));
        reset_slots(rdram, ctx);
        write_u32(rdram, game::title_record::current, 0xFFFFFFFFu);
        result = 5;
        break;
    }
    case 0x458: r_of(func_80154780, {static_cast<u32>(c)}); break;
    case 0x459:
        call(rdram, ctx, func_80145BB8, {0});
        call(rdram, ctx, func_80146F48, {1});
        result = 18;
        if (screen == 22) {
            write_u32(rdram, game::message_box::pending_command, leave_command);
            write_u32(rdram, game::message_box::code_word, 0xFFFFFFFFu);
        }
        queue(rdram, act::sound_back);
        break;
    case 0x45B:
        if (call(rdram, ctx, func_80120A54) != 0) {
            r_of(func_80153D94, {12});
        } else {
            r_of(func_8011FDDC);
        }
        if (screen == 22) {
            // The pending command is read before it is overwritten below; in the other order the
            // test would see leave_command and the code would come out as 0xFFFFFFFF each time.
            const bool keep = read_u32(rdram, game::message_box::pending_command) == keep_command;
            write_u32(rdram, game::message_box::code_word, keep ? 0xFFFFFFFEu : 0xFFFFFFFFu);
            write_u32(rdram, game::message_box::pending_command, leave_command);
        }
        queue(rdram, act::sound_back);
        break;
    default:
        // 0x401, 0x406, 0x40B, 0x40E..0x410, 0x415, 0x419..0x41B, 0x41D, 0x424,
        // 0x43E, 0x440, 0x445, 0x447..0x44B, 0x452..0x454, 0x45A and codes
        // outside the table do nothing more.
        break;
    }
    set_reg(ctx, v0, static_cast<u32>(result));
}
