// The menu's per-frame logic: which controller drives it, the screen's
// music, overlay A's pending command, the screen's pre-step, the active
// item's action or value edit, the screen's idle handler, and then the
// navigation block with the frame's result.
#include "navigation.hpp"

#include "game/functions.hpp"
#include "game/menu/character_group_table.hpp"
#include "game/menu/drawers.hpp"
#include "game/menu/editors/entry_panel.hpp"
#include "game/menu/item_description.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/logic/main_logic.hpp"
#include "game/menu/match_character_list.hpp"
#include "game/menu/menu_history.hpp"
#include "game/menu/menu_item.hpp"
#include "game/menu/menu_panel.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/selection.hpp"
#include "game/menu/selection_entry.hpp"
#include "game/overlay_a/attract/attract_screens.hpp"
#include "game/overlay_a/background/background_scene.hpp"
#include "game/overlay_a/attract/character_menu_record.hpp"
#include "game/overlay_a/main_loop.hpp"
#include "game/overlay_a/menu_commands.hpp"
#include "game/overlay_a/pak/message_box.hpp"
#include "game/overlay_a/characters/model_slots.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "game/saved_registers.hpp"
#include "game/sdk/pad_buttons.hpp"

using namespace guest;
namespace logic = game::menu_logic;
namespace nav = game::menu_navigation;
namespace menu = game::menu;
namespace sel = game::menu_selection;
namespace panel = game::menu_panel;
namespace item = game::menu_item;
namespace desc = game::item_description;
namespace history = game::menu_history;
namespace entry = game::selection_entry;

namespace {

// func_801255E4 stores these on its guest frame before it reuses s1, s2 and s3 to hand over the
// result, the active item and the panel.
constexpr unsigned saved[] = {s0, s1, s2, s3, s4, s5};
constexpr u32 all_controllers = 5;
constexpr u16 open_records = 0x800;        // item 10 of panel 10: the record list is open
constexpr u32 record_screen_first = 20755; // screen 23's record codes that take a controller
constexpr u32 pending_wait_command = 84;
constexpr u32 posted_command = 83;
constexpr u32 posted_argument_22 = 0xFFFFFFFEu;
constexpr u32 rule_action = 1052;
constexpr u32 prompt_action_26 = 1072;
// Counted in passes through screen 0's idle handler, not in units of time.
constexpr s32 attract_end = 900;
constexpr u32 attract_hidden = 0x10;

GUEST_INLINE u32 mode_nibble(const u8* rdram) {
    return read_u16(rdram, game::menu_selection_state::mode) & game::menu_selection_state::kind_mask;
}

GUEST_INLINE u32 item_at(const u8* rdram, u32 p, u32 j) {
    return read_u32(rdram, p + panel::items) + mul_u32(item::size, j);
}

// Callers compare the whole halfword with open_records, so any further bit set beside it counts as
// not open.
GUEST_INLINE u32 panel_10_records(const u8* rdram) {
    return read_u16(rdram, read_u32(rdram, logic::panel_10_items) + mul_u32(item::size, 10) + item::parameter);
}

// The controller that chose the side: one less than its slot's controller word.
GUEST_INLINE u32 side_controller(const u8* rdram) {
    // A controller word of 0 gives 0 instead of wrapping round to 0xFFFFFFFF, so the words 0 and 1
    // both lead to controller 0.
    const u32 w =
        read_u32(rdram, game::overlay_b_setup_words::slot_controllers + mul_u32(4, read_u32(rdram, sel::side_choice)));
    return w != 0 ? sub_u32(w, 1) : 0;
}

// Screens 19 and 20: the controller of the player picking.
u32 picking_controller(const u8* rdram) {
    const u16 m = read_u16(rdram, game::menu_selection_state::mode);
    const u32 e = m & game::menu_selection_state::kind_mask;
    if (e == 5) {
        return all_controllers;
    }
    if (e != 2 && e != 3) {
        return 0;
    }
    u32 p = read_u32(rdram, menu::word_800B1380);
    // Here p counts single picks and has to be turned into the index of the category it falls in,
    // by counting the running totals that do not exceed it. With sizes 3, 2, 2, 1 the totals are
    // 3, 5, 7, 8, so p = 4 passes one total and becomes 1. A p of 8 passes all four, and the mask
    // brings it back to 0.
    if ((m & game::menu_selection_state::copy_entries) &&
        read_s16(rdram, game::menu_selection_state::second_count) >= 5) {
        u32 sum = 0;
        u32 last = 0;
        u32 count = 0;
        for (u32 k = 0; k < 4; k++) {
            sum += read_u8(rdram, sel::category_sizes + k);
            if (sum <= p) {
                count++;
                last = sum;
            }
        }
        p = (count | srl(last, 8)) & 3u;
    }
    // The entry's controller byte counts from one, and 0 is treated like 1.
    const u32 c = read_u8(rdram, entry::at(p) + entry::controller);
    return c != 0 ? c - 1 : 0;
}

// Value editing of the active item by its description's value type.
struct HalfwordRule {
    // Both limits are allowed values. Step is the jump made by L, R, C-up and C-down, while left
    // and right change the value by 1.
    s32 low;
    s32 high;
    s32 step;
};
// Types 7 to 11. Type 9 has one value, so its step changes nothing.
constexpr HalfwordRule halfword_rules[] = {{100, 700, 10}, {60, 98, 12}, {0, 0, 0}, {0, 47, 8}, {0, 40, 8}};

void edit_halfword(u8* rdram, u32 a, u16 b, const HalfwordRule& rule) {
    const s32 cur = read_s16(rdram, a + item::target_x);
    s32 r = cur;
    // One direction is applied per frame, and left and right take precedence over the larger
    // steps.
    if (b & game::pad_left) {
        r = cur - 1;
    } else if (b & game::pad_right) {
        r = cur + 1;
    } else if (b & (game::pad_l | game::pad_c_up)) {
        r = cur - rule.step;
    } else if (b & (game::pad_r | game::pad_c_down)) {
        r = cur + rule.step;
    }
    // A parameter of 0 makes the value wrap, any other makes it stop at the limit. For type 8, 90
    // + 12 = 102 exceeds 98 and becomes 60 when wrapping, or 98 when not. The limits apply without
    // a button too, so a stored value outside them is pulled in and counts as a change.
    const bool wrap = read_u16(rdram, a + item::parameter) == 0;
    if (r > rule.high) {
        r = wrap ? rule.low : (rule.high < rule.low ? rule.low : rule.high);
    } else if (r < rule.low) {
        r = wrap ? rule.high : rule.low;
    }
    write_u16(rdram, a + item::target_x, static_cast<u16>(r));
    if (r != cur) {
        write_u32(rdram, menu::sound_request, logic::sound_value);
    }
}

void edit_value(u8* rdram, u32 a) {
    const u16 flags = read_u16(rdram, a + item::flags);
    // Nothing is edited while display_step is nonzero, nor for an item whose flags have an empty
    // top byte, which is where its bounds are kept.
    if (read_u16(rdram, a + item::display_step) != 0 || (flags & 0xFF00) == 0) {
        return;
    }
    const s32 old = read_s8(rdram, a + item::value);
    const u32 rule = read_u8(rdram, read_u32(rdram, a + item::description) + desc::value_type) & desc::type_mask;
    // Held buttons count again here, since this is the repeated set and not the newly pressed one.
    const u16 b = read_u16(rdram, game::menu_commands::buttons_repeated);
    auto set = [&](s32 v) { write_u8(rdram, a + item::value, static_cast<u8>(v)); };
    const s32 bound = (flags >> item::upper_bound_shift) & 0x0F;
    switch (rule) {
    // L and C-up lower the value, R and C-down raise it, and a nonzero parameter locks it.
    case 2:
        if (read_u16(rdram, a + item::parameter) == 0) {
            if (b & (game::pad_l | game::pad_c_up)) {
                set(old - 1);
            } else if (b & (game::pad_r | game::pad_c_down)) {
                set(old + 1);
            }
        }
        break;
    case 3:
    case 4:
        if (b & game::pad_right) {
            set(old + 1);
        } else if (b & game::pad_left) {
            set(old - 1);
        }
        break;
    case 5:
        if (b & game::pad_down) {
            set(old - 1);
        } else if (b & game::pad_up) {
            set(old + 1);
        }
        break;
    // This type wraps by itself between 0 and the upper bound: with a bound of 3, right turns 3
    // into 0 and left turns 0 into 3.
    case 6:
        if (b & game::pad_left) {
            set(old - 1 < 0 ? bound : old - 1);
        } else if (b & game::pad_right) {
            set(old + 1 > bound ? 0 : old + 1);
        }
        break;
    case 7:
    case 8:
    case 9:
    case 10:
    // The rule table begins at type 7, hence the subtraction. These types change target_x and
    // request their own sound.
    case 11: edit_halfword(rdram, a, b, halfword_rules[rule - 7]); break;
    default: break;
    }
    // Read back as a signed byte, so the comparison sees what was really stored. An unchanged
    // value leaves both shown and the sound request alone.
    s32 v = read_s8(rdram, a + item::value);
    if (v == old) {
        return;
    }
    // A top byte of exactly 0xF0 turns the bounds off. Otherwise the value wraps: with lo 1 and hi
    // 4, a step to 5 becomes 1 and a step to 0 becomes 4. The bounded result goes to shown, while
    // value still holds the plain step at this point.
    if ((flags & 0xFF00) != 0xF000) {
        const s32 hi = (flags >> item::upper_bound_shift) & 0x0F;
        const s32 lo = flags >> item::lower_bound_shift;
        if (hi < v) {
            v = lo;
        } else if (v < lo) {
            v = hi;
        }
    }
    write_u8(rdram, a + item::shown, static_cast<u8>(v));
    write_u32(rdram, menu::sound_request, logic::sound_value);
}

// A negative slot matches the id whatever slot value its entry holds.
GUEST_INLINE bool entry_has(const u8* rdram, u16 id, s32 slot) {
    for (u32 k = 0; k < entry::count; k++) {
        if (read_u16(rdram, entry::at(k) + entry::id) == id &&
            (slot < 0 || read_u8(rdram, entry::at(k) + entry::slot_value) == static_cast<u32>(slot))) {
            return true;
        }
    }
    return false;
}

// Screens 19 and 20: C-right or C-left cycles the four-slot value of the
// character under the cursor past the values other entries already hold.
void cycle_four_slot(u8* rdram, guest_context* ctx, u32 a, u16 presses) {
    const s32 old = read_s16(rdram, logic::four_slot_value);
    const u16 id = read_u16(rdram, a + item::parameter);
    s32 v = old;
    // A negative answer for this id leaves the four-slot value as it was.
    if (static_cast<s32>(call(rdram, ctx, func_801203B0, {id})) >= 0) {
        const s32 dir = (presses & game::pad_c_right) ? 1 : -1;
        const bool one_per_character = mode_nibble(rdram) == 1;
        for (s32 k = 1; k <= 4; k++) {
            // The mask keeps the candidate within 0 to 3 in both directions, so 3 + 1 gives 0 and
            // 0 - 1 gives 3. With old = 1, C-right and value 2 already held for this id, the loop
            // skips 2 and takes 3. On the fourth step it is back at old and gives up.
            const s32 cand = (old + dir * k) & 3;
            if (cand == old) {
                break;
            }
            // In mode 1 a character may be entered once, whatever its slot value. If it is already
            // entered no candidate can help, so the loop stops after the first.
            if (one_per_character ? !entry_has(rdram, id, -1) : !entry_has(rdram, id, cand)) {
                v = cand;
                break;
            }
            if (one_per_character) {
                break;
            }
        }
    }
    write_u16(rdram, logic::four_slot_value, static_cast<u16>(v));
    // The marker delay is restarted and the sound requested for a real change alone, not for a
    // press that found no free value.
    if (v != old) {
        write_u32(rdram, logic::marker_delay, 0);
        write_u32(rdram, menu::sound_request, logic::sound_move);
    }
}

GUEST_INLINE void clear_player_model(u8* rdram) {
    write_u32(rdram, sel::model_word(game::model_slots::driver_ids, read_u32(rdram, game::menu_commands::effect_flag)),
              0xFFFFFFFFu);
}

// Screens 19 and 20 while nothing else happened.
s32 slot_handler(u8* rdram, guest_context* ctx, u32 s, u32 p, u32 a, s32 r) {
    const s32 c = read_s16(rdram, p + panel::selected);
    const u16 presses = read_u16(rdram, game::message_box::buttons_pressed);
    // Positions 9 and 10 act by themselves, stepping by -1 and +1. L and R at the end of this
    // function merely move the selection there, so their step is carried out when the handler next
    // runs.
    if (c == 9 || c == 10) {
        write_u32(rdram, sel::twin_setup, 1);
        r = static_cast<s32>(call(rdram, ctx, func_8011F3B0, {c == 9 ? 0xFFFFFFFFu : 1u}));
        write_u16(rdram, menu::enter_actions, 1);
        write_u32(rdram, menu::sound_request, logic::sound_slot);
        // The list address is worked out after func_8011F3B0, so that it follows any change that
        // call makes to selection_word_a.
        write_u32(rdram, menu::selection_list,
                  game::character_group_table::table +
                      mul_u32(logic::slot_record_size, static_cast<u32>(read_s16(rdram, menu::selection_word_a))));
        clear_player_model(rdram);
    } else if ((read_u32(rdram, menu::word_8017197C) & logic::mode_one_slot) == 0 &&
               (presses & (game::pad_c_right | game::pad_c_left))) {
        cycle_four_slot(rdram, ctx, a, presses);
        // Returning the screen's own number gives a non-negative result, which sends the frame to
        // nav::decide and not to the fallback for no result.
        r = static_cast<s32>(s);
    } else if (presses & game::pad_c_up) {
        r = static_cast<s32>(call(rdram, ctx, func_80120474));
        write_u32(rdram, menu::sound_request, logic::sound_slot);
        clear_player_model(rdram);
    } else {
        const u16 b = read_u16(rdram, game::menu_commands::buttons_repeated);
        if (b & game::pad_l) {
            write_u16(rdram, p + panel::selected, 9);
        } else if (b & game::pad_r) {
            write_u16(rdram, p + panel::selected, 10);
        }
    }
    return r;
}

// Ended means that the guest frame has already been given up, so the caller must return at once
// without touching the registers or releasing it again.
enum class Idle { go_on, ended };

// The idle handler of screen s; it may set the result r or end the frame.
Idle idle_handler(u8* rdram, guest_context* ctx, u32 s, u32 p, u32 a, s32& r) {
    const u32 cursor = read_u16(rdram, p + panel::selected);
    const u16 pressed = read_u16(rdram, game::menu_commands::buttons_repeated);
    switch (s) {
    case 0: {
        s32 t = read_s32(rdram, menu::idle_exit);
        // A negative counter means that the idle countdown is switched off.
        if (t < 0) {
            break;
        }
        t++;
        write_u32(rdram, menu::idle_exit, static_cast<u32>(t));
        // Bit 4 of the counter makes the message blink: the call is made for t = 1 to 15, left out
        // for 16 to 31, made again for 32 to 47, and so on.
        if ((static_cast<u32>(t) & attract_hidden) == 0) {
            call(rdram, ctx, func_800E4D5C, {22, 240, 180, 0, 0xC01});
        }
        // If the low halfword from func_80003B9C is not 0 the exit is put off, and the test is
        // repeated on the next pass because t keeps growing. On leaving, the counter is set to -1
        // so that it stops.
        if (t >= attract_end && (call(rdram, ctx, func_80003B9C) & 0xFFFFu) == 0) {
            write_u32(rdram, game::menu_commands::exit_request, 1);
            write_u32(rdram, menu::idle_exit, 0xFFFFFFFFu);
            nav::release_frame(rdram, ctx);
            return Idle::ended;
        }
        break;
    }
    case 4: call(rdram, ctx, func_80141398, {4}); break;
    case 7:
        if (cursor < 4) {
            r = static_cast<s32>(call(rdram, ctx, func_80141A80));
        }
        break;
    case 9:
        // Input is not handed on while the slide still has a velocity.
        if (read_u32(rdram, sel::slide_velocity) == 0) {
            r = static_cast<s32>(call(rdram, ctx, func_80143244, {pressed}));
        }
        break;
    case 11:
        call(rdram, ctx, func_800EBF2C, {87, 0});
        call(rdram, ctx, func_800EBF2C, {86, 0});
        call(rdram, ctx, func_800EBF2C, {85, 0});
        r = static_cast<s32>(call(rdram, ctx, func_80154994));
        if (cursor == 3 || cursor == 4) {
            // At cursor 3 or 4 a result from func_80154994 does not leave the screen:
            // func_80154D3C is run and r becomes 11 again. Without a result the buttons go to
            // func_801555C8, which then decides r.
            if (r >= 0) {
                call(rdram, ctx, func_80154D3C, {7});
                r = 11;
            } else {
                r = static_cast<s32>(call(rdram, ctx, func_801555C8, {pressed}));
                const u32 value = read_u16(rdram, item_at(rdram, p, 5) + item::target_x);
                if (value > 1) {
                    call(rdram, ctx, func_800E4E68, {value | 0x7900, 0, 41, 0, 1});
                }
            }
        }
        break;
    case 12: r = static_cast<s32>(call(rdram, ctx, func_80155B40)); break;
    case 13:
        r = static_cast<s32>(call(rdram, ctx, func_8014B834));
        call(rdram, ctx, func_800E50DC, {772});
        break;
    // Screen 17 does its own call first and then shares screen 15's check.
    case 17: call(rdram, ctx, func_80144A4C); [[fallthrough]];
    case 15:
        // The order of the tests matters: func_8014435C is called only for action 1052 with a
        // nonzero parameter.
        if (static_cast<u32>(nav::action_code(rdram, a)) == rule_action && read_u16(rdram, a + item::parameter) != 0 &&
            call(rdram, ctx, func_8014435C, {a}) != 0) {
            r = static_cast<s32>(s);
        }
        break;
    case 16: r = static_cast<s32>(call(rdram, ctx, func_80144C64)); break;
    case 18:
        // A panel state of 0 means the command has not been posted yet. Setting it to 1 makes this
        // happen once, and also makes func_801255E4 issue command 84 on the following frames. The
        // posted command itself takes over the next frame through pending_command.
        if (read_u16(rdram, p + panel::state) == 0) {
            r = 18;
            write_u32(rdram, game::message_box::pending_command, posted_command);
            write_u32(rdram, game::menu_commands::argument_word, 0);
            write_u16(rdram, p + panel::state, 1);
        } else if (call(rdram, ctx, func_8012BA94, {posted_command}) != 0) {
            r = 18;
        } else if (cursor == 0) {
            r = static_cast<s32>(call(rdram, ctx, func_801456C8));
        } else {
            call(rdram, ctx, func_80141398, {18});
        }
        break;
    case sel::slot_screen_a:
    case sel::slot_screen_b: r = slot_handler(rdram, ctx, s, p, a, r); break;
    case 21:
        if (cursor == 5) {
            r = static_cast<s32>(call(rdram, ctx, func_801583F0));
        }
        break;
    case 22:
        // The same one-time posting as on screen 18, with a different argument. Once the state is
        // 1 this handler does nothing more.
        if (read_u16(rdram, p + panel::state) == 0) {
            r = 22;
            write_u32(rdram, game::message_box::pending_command, posted_command);
            write_u32(rdram, game::menu_commands::argument_word, posted_argument_22);
            write_u16(rdram, p + panel::state, 1);
        }
        break;
    case 23: r = static_cast<s32>(call(rdram, ctx, func_8015733C)); break;
    case 24:
        // Item 7's parameter has to be 0 before L, R and the C buttons step by -1 or +1.
        if (read_u16(rdram, item_at(rdram, p, 7) + item::parameter) == 0) {
            if (pressed & (game::pad_l | game::pad_c_left)) {
                call(rdram, ctx, func_80158934, {0xFFFFFFFFu});
                r = static_cast<s32>(s);
            } else if (pressed & (game::pad_r | game::pad_c_right)) {
                call(rdram, ctx, func_80158934, {1});
                r = static_cast<s32>(s);
            }
        }
        break;
    case 25:
        if (static_cast<u32>(nav::action_code(rdram, a)) == rule_action && read_u16(rdram, a + item::parameter) != 0) {
            r = static_cast<s32>(call(rdram, ctx, func_80159614));
        }
        break;
    case 26:
        if (static_cast<u32>(nav::action_code(rdram, a)) == prompt_action_26 &&
            (read_u16(rdram, a + item::parameter) & 0xC0) == 0) {
            call(rdram, ctx, func_800E4D5C, {1195, 440, 208, 48, 256});
        }
        r = static_cast<s32>(call(rdram, ctx, func_8015B2F0));
        break;
    case 27:
        call(rdram, ctx, func_800F7660, {0xFFFFFFFFu, 0xFFFFFFFFu});
        r = static_cast<s32>(call(rdram, ctx, func_8015C5F8));
        break;
    case 28:
        // Positions 16 to 18 are left out and keep the negative result.
        if (cursor < 16 || cursor > 18) {
            r = static_cast<s32>(call(rdram, ctx, func_8015CD38));
        }
        break;
    case 29:
        // The section-8 piece ends the frame through the navigation block.
        set_reg(ctx, s1, static_cast<u32>(r));
        set_reg(ctx, s2, a);
        set_reg(ctx, s3, p);
        call(rdram, ctx, func_8016CC98);
        return Idle::ended;
    case 33:
        // The counter is cleared before the command is posted, because func_801255E4 raises it on
        // each frame in which a command is pending. The command number is taken from the panel's
        // state.
        write_u32(rdram, game::attract_screens::frame_counter, 0);
        write_u32(rdram, game::message_box::pending_command, static_cast<u32>(read_s16(rdram, p + panel::state)));
        nav::release_frame(rdram, ctx);
        return Idle::ended;
    default: break;
    }
    return Idle::go_on;
}

} // namespace

// Chooses the controller that drives the menu (5 = all of them).
void func_801244C0(u8* rdram, guest_context* ctx) {
    const u32 s = read_u16(rdram, menu::screen_id);
    // Screens without a case of their own are driven by controller 0.
    u32 value = 0;
    switch (s) {
    case 21:
    case 34: value = all_controllers; break;
    case 10:
        // When no record list is open the previous selector is kept. Screen 23 does the same for
        // other codes.
        value = panel_10_records(rdram) == open_records ? side_controller(rdram)
                                                        : read_u32(rdram, game::main_loop::selector);
        break;
    case 23:
        // One unsigned comparison accepts the codes 20755 and 20756. A smaller code wraps to a
        // huge number and fails: 20754 gives 0xFFFFFFFF.
        value = sub_u32(read_u32(rdram, game::menu_entry::code), record_screen_first) <= 1
                    ? side_controller(rdram)
                    : read_u32(rdram, game::main_loop::selector);
        break;
    case sel::slot_screen_a:
    case sel::slot_screen_b: value = picking_controller(rdram); break;
    default: break;
    }
    write_u32(rdram, game::main_loop::selector, value);
    set_reg(ctx, v0, value);
}

// The theme of the character picked for screens 21 and 22, else the menu's music.
void func_80124664(u8* rdram, guest_context* ctx) {
    const s32 f = read_s32(rdram, menu::pick_choice);
    const u16 g = read_u16(rdram, game::menu_selection_state::mode);
    bool found = false;
    s32 id = 0;
    // The modes are tested in this order, so mode_many wins if mode_80 is set as well. In each one
    // a choice outside its range leaves found false.
    if (g & sel::mode_many) {
        if (f >= 1 && f <= 4) {
            // The slot's first word is an index into the character list, not an id, so a second
            // lookup is needed.
            const u32 list =
                read_u32(rdram, logic::match_slots + mul_u32(logic::match_slot_size, static_cast<u32>(f - 1)));
            id = read_s16(rdram, game::match_character_list::ids + mul_u32(2, list));
            found = true;
        }
    } else if (g & sel::mode_80) {
        if (f >= 1 && f <= 3) {
            id = read_s32(rdram, game::overlay_b_setup_words::slot_ids + mul_u32(4, static_cast<u32>(f - 1)));
            found = true;
        }
    } else if (f == 1) {
        id = read_s32(rdram, game::overlay_b_setup_words::slot_ids);
        found = true;
    } else if (f == 2) {
        // The second choice is the slot at byte offset 4 in single mode and the one at offset 8
        // otherwise, which are slots 1 and 2 counted from 0.
        id = read_s32(rdram, game::overlay_b_setup_words::slot_ids + ((g & sel::mode_single) ? 4 : 8));
        found = true;
    }
    s32 track = logic::track_menu;
    // A missing choice, a negative id and a negative theme number all fall back to the menu track.
    if (found && id >= 0) {
        const u32 record = call(rdram, ctx, func_80009B7C, {static_cast<u32>(id)});
        const s32 h = read_s16(rdram, game::character_menu_record::table + mul_u32(logic::theme_record_size, record));
        track = h < 0 ? logic::track_menu : h + logic::track_theme_base;
    }
    set_reg(ctx, v0, static_cast<u32>(track));
}

// Keeps the screen's music going.
void func_80124794(u8* rdram, guest_context* ctx) {
    const u32 s = read_u16(rdram, menu::screen_id);
    s32 t = logic::track_menu;
    // A pending command picks the track itself, whatever screen is current.
    if (read_u32(rdram, game::message_box::pending_command) != 0) {
        t = static_cast<s32>(call(rdram, ctx, func_800FCF38));
    } else {
        switch (s) {
        case 0:
        case 33:
        case 34: t = logic::track_none; break;
        case 10: t = panel_10_records(rdram) == open_records ? logic::track_records : logic::track_menu; break;
        case 11:
        case 17: {
            const s32 d = read_s16(rdram, menu::history_depth);
            const u32 from = s == 11 ? 30 : 15;
            // The newest history entry tells where the player came from. Screen 11 reached from
            // 30, or 17 reached from 15, keeps the options track; by any other way, or with an
            // empty history, the menu track plays.
            if (d >= 1 && (read_u16(rdram, history::entry(static_cast<u32>(d - 1))) & history::screen_mask) == from) {
                t = logic::track_options;
            }
            break;
        }
        case 15:
        case 16:
        case 30: t = logic::track_options; break;
        case sel::slot_screen_a:
        case sel::slot_screen_b: t = mode_nibble(rdram) == 10 ? logic::track_select : logic::track_menu; break;
        case 21:
        case 22: t = static_cast<s32>(call(rdram, ctx, func_80124664)); break;
        case 23: {
            const u32 v = call(rdram, ctx, func_80155E84, {read_u32(rdram, game::menu_entry::code)});
            // A result of 0 is tested first; otherwise bit 6 separates the records track from the
            // menu track.
            t = v == 0 ? logic::track_select : ((v & 0x40) ? logic::track_records : logic::track_menu);
            break;
        }
        case 24:
        case 25:
        case 26:
        case 27:
        case 28:
        case 29:
            t = read_u32(rdram, menu::word_8017197C) == logic::menu_mode_four ? logic::track_options
                                                                              : logic::track_select;
            break;
        default: break;
        }
    }
    // A negative track makes no music call, yet it is still stored in last_music.
    if (t >= 0) {
        call(rdram, ctx, func_80016248, {static_cast<u32>(t), logic::music_fade, logic::music_play});
    }
    write_u32(rdram, logic::last_music, static_cast<u32>(t));
}

// One frame of the menu's logic on the current screen.
void func_801255E4(u8* rdram, guest_context* ctx) {
    // The guest stack frame is opened by hand because no line of this function closes it. Each way
    // out goes through nav::release_frame, nav::decide, or the guest pieces func_8016CC98 and
    // func_8016D164, so a new early return must do the same.
    const u32 frame = reg_u32(ctx, sp) - logic::frame_size;
    set_reg(ctx, sp, frame);
    game::save_registers(rdram, ctx, frame + logic::frame_s0, saved);
    write_u32(rdram, frame + logic::frame_ra, reg_u32(ctx, ra));

    // The screen, panel and item are fixed here for the whole frame. Calls below may write another
    // screen_id, but s still names the screen the frame started on.
    const u32 s = read_u16(rdram, menu::screen_id);
    const u32 p = panel::at(s);
    const u32 a = item_at(rdram, p, static_cast<u32>(read_s16(rdram, p + panel::selected)));

    call(rdram, ctx, func_800E5050,
         {static_cast<u32>(read_s16(rdram, menu::history_depth)), 420, 40,
          static_cast<u32>(read_s16(rdram, p + panel::selected))});
    call(rdram, ctx, func_800E5050, {read_u32(rdram, menu::word_800B1380), 432, 40});
    call(rdram, ctx, func_801244C0);
    write_u16(rdram, game::menu_drawers::frame_counter,
              static_cast<u16>(read_u16(rdram, game::menu_drawers::frame_counter) + 1));
    write_u32(rdram, game::model_slots::menu_mode, 0xFFFFFFFFu);
    call(rdram, ctx, func_80124794);

    const u32 pending = read_u32(rdram, game::message_box::pending_command);
    // While a command is pending the frame ends here, so the choice of controller and the music go
    // on but the items receive no input.
    if (pending != 0) {
        write_u32(rdram, game::attract_screens::frame_counter,
                  add_u32(read_u32(rdram, game::attract_screens::frame_counter), 1));
        call(rdram, ctx, func_800FD184, {pending});
        nav::release_frame(rdram, ctx);
        return;
    }
    if (read_u32(rdram, game::menu_commands::exit_request) != 0) {
        nav::release_frame(rdram, ctx);
        return;
    }

    call(rdram, ctx, func_8015F1B8, {a});
    switch (s) {
    case 0: write_u8(rdram, item_at(rdram, p, 1) + item::alpha, 255); break;
    case 18:
    case 22:
        // The state becomes nonzero when the idle handler posts its command, so command 84 starts
        // on a later frame.
        if (read_u16(rdram, p + panel::state) != 0) {
            call(rdram, ctx, func_800FD184, {pending_wait_command});
        }
        break;
    case sel::slot_screen_a:
    case sel::slot_screen_b: call(rdram, ctx, func_8011F2DC); break;
    default: break;
    }

    // Input waits until the active item is either hidden or fully opaque and the panel has stopped
    // sliding, in both its offset and its speed.
    const bool ready =
        ((read_u16(rdram, a + item::flags) & item::flag_hide) != 0 || read_u8(rdram, a + item::alpha) == 255) &&
        read_u16(rdram, p + panel::slide) == 0 && read_u16(rdram, p + panel::slide_speed) == 0;
    if (!ready) {
        nav::release_frame(rdram, ctx);
        return;
    }
    // Grid mode takes the whole frame, so neither item actions nor value edits happen while the
    // cursor is moving.
    if (read_u32(rdram, menu::return_choice) != 0) {
        call(rdram, ctx, func_80124D78);
        nav::release_frame(rdram, ctx);
        return;
    }

    // The sign of r steers the rest: 0 ends the frame here, a negative value means no result yet
    // and allows editing and the idle handler, and a positive one goes on to the navigation
    // decision.
    s32 r = static_cast<s32>(call(rdram, ctx, func_80125110, {a}));
    if (r == 0) {
        nav::release_frame(rdram, ctx);
        return;
    }
    write_u32(rdram, game::background_scene::requested_set, 0xFFFFFFFFu);
    // An item with the motion flag but not the swing flag forces the result to the current screen.
    // As s is never negative, this also skips the edit and the idle handler.
    if ((read_u16(rdram, a + item::flags) & (item::flag_motion | item::flag_swing)) == item::flag_motion) {
        r = static_cast<s32>(s);
    }
    // The item and the panel are put in registers before the idle handler runs, since some of its
    // cases finish the frame in guest code.
    set_reg(ctx, s2, a);
    set_reg(ctx, s3, p);
    if (r < 0) {
        // The edit comes first, so the idle handler already sees the new value.
        edit_value(rdram, a);
        if (idle_handler(rdram, ctx, s, p, a, r) == Idle::ended) {
            return;
        }
        // The idle handler may have supplied a result through its reference, in which case control
        // falls through to nav::decide. If r is still negative, the back code goes in v0 and
        // func_8016D164 finishes the frame.
        if (r < 0) {
            set_reg(ctx, s1, static_cast<u32>(r));
            set_reg(ctx, v0, logic::back_code);
            call(rdram, ctx, func_8016D164);
            return;
        }
    }
    set_reg(ctx, s1, static_cast<u32>(r));
    nav::decide(rdram, ctx);
}
