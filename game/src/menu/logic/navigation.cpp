// The navigation block that ends the main logic's frame: confirm, Start and
// cancel, action codes, the cursor walk, the history, the change of screen or
// the stay, and the queued sound. Section-8 pieces do part of the work and
// continue at the entries here; every entry releases the main logic's frame.
#include "navigation.hpp"

#include "game/functions.hpp"
#include "game/menu/item_description.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/logic/main_logic.hpp"
#include "game/menu/menu_history.hpp"
#include "game/menu/menu_item.hpp"
#include "game/menu/menu_panel.hpp"
#include "game/menu/frame/panel_description.hpp"
#include "game/overlay_a/menu_commands.hpp"
#include "game/overlay_a/pak/message_box.hpp"
#include "game/saved_registers.hpp"
#include "game/sdk/pad_buttons.hpp"
#include "../selection/selection_rules.hpp"

using namespace guest;
namespace logic = game::menu_logic;
namespace nav = game::menu_navigation;
namespace menu = game::menu;
namespace panel = game::menu_panel;
namespace item = game::menu_item;
namespace desc = game::item_description;
namespace pdesc = game::panel_description;
namespace history = game::menu_history;
namespace rules = game::menu_selection_rules;

namespace {

constexpr unsigned saved[] = {s0, s1, s2, s3, s4, s5};

GUEST_INLINE s32 screen_of(const u8* rdram) {
    return read_s16(rdram, menu::screen_id);
}

GUEST_INLINE u32 current_item(const u8* rdram, u32 p) {
    return read_u32(rdram, p + panel::items) +
           mul_u32(item::size, static_cast<u32>(read_s16(rdram, p + panel::selected)));
}

GUEST_INLINE s32 depth(const u8* rdram) {
    return read_s16(rdram, menu::history_depth);
}

// Step 10: plays the queued sound, clears the request and leaves.
void finish_frame(u8* rdram, guest_context* ctx) {
    if (read_s32(rdram, menu::sound_request) >= 0) {
        call(rdram, ctx, func_80015C24, {static_cast<u32>(read_s16(rdram, menu::sound_request + 2))});
    }
    write_u32(rdram, menu::sound_request, 0xFFFFFFFFu);
    nav::release_frame(rdram, ctx);
}

// Step 8: the change to screen target; its enter actions see the old id.
void change_screen(u8* rdram, guest_context* ctx, s32 target) {
    const u32 t = static_cast<u32>(target);
    call(rdram, ctx, func_8015E114, {static_cast<u32>(read_s8(rdram, pdesc::at(t) + pdesc::screen_code))});
    if (read_u16(rdram, menu::enter_actions) != 0 && target >= 1 && target <= menu::last_screen) {
        nav::enter_actions(rdram, ctx, t);
    }
    write_u16(rdram, menu::screen_id, static_cast<u16>(t));
}

// Step 9: the stay actions of the screen, then its effect step.
void stay(u8* rdram, guest_context* ctx) {
    set_reg(ctx, s1, current_item(rdram, reg_u32(ctx, s3)));
    const s32 s = screen_of(rdram);
    if (s >= 4 && s <= menu::last_screen) {
        nav::stay_actions(rdram, ctx, static_cast<u32>(s));
    }
    call(rdram, ctx, func_8015F1B8, {current_item(rdram, reg_u32(ctx, s3))});
}

// Step 3 on a result: screen ids pass, 0x1nn moves the cursor, 0x200 goes
// back, 0x4nn runs the action commands.
s32 action_rule(u8* rdram, guest_context* ctx, s32 code) {
    if (code < logic::first_action) {
        return code;
    }
    const u32 p = reg_u32(ctx, s3);
    const u32 it = reg_u32(ctx, s2);
    switch (static_cast<u32>(code) & logic::action_group_mask) {
    case logic::action_jump:
        write_u16(rdram, p + panel::selected,
                  read_u8(rdram, read_u32(rdram, it + item::description) + desc::action + 1));
        return logic::no_request;
    case logic::action_back:
        if (depth(rdram) >= 1) {
            write_u16(rdram, menu::history_depth, static_cast<u16>(depth(rdram) - 1));
            write_u32(rdram, menu::sound_request, logic::sound_back);
            return logic::back_code;
        }
        return logic::no_request;
    case logic::action_command: {
        u32 r = static_cast<u32>(code);
        do {
            r = call(rdram, ctx, func_80122E9C, {p, r, it});
        } while ((r & logic::action_command) != 0);
        return static_cast<s32>(r);
    }
    case 0: return logic::no_request;
    default: return logic::action_odd;
    }
}

// Step 6: the cursor walks the navigation records in the pressed direction
// past the items it skips. A walk that neither ends nor comes back stops
// after as many steps as the panel has items, as does one that leaves the
// panel; both count as no move.
void cursor_move(u8* rdram, guest_context* ctx) {
    const u16 b = read_u16(rdram, game::menu_commands::buttons_repeated);
    u32 field;
    if (b & game::pad_up) {
        field = desc::up;
    } else if (b & game::pad_down) {
        field = desc::down;
    } else if (b & game::pad_left) {
        field = desc::left;
    } else if (b & game::pad_right) {
        field = desc::right;
    } else {
        return;
    }
    const u32 p = reg_u32(ctx, s3);
    const u32 pd = read_u32(rdram, p + panel::description);
    const u32 records = read_u32(rdram, pd + pdesc::items);
    const u32 count = read_u8(rdram, pd + pdesc::item_count);
    const u32 items = read_u32(rdram, p + panel::items);
    const s32 c = read_s16(rdram, p + panel::selected);
    auto step = [&](u32 i) { return read_u8(rdram, records + mul_u32(desc::size, i) + field); };
    u32 n = step(static_cast<u32>(c));
    for (u32 steps = 0; static_cast<s32>(n) != c; steps++) {
        if (n >= count || steps >= count) {
            return;
        }
        if ((read_u16(rdram, items + mul_u32(item::size, n) + item::flags) & logic::skip_bits) == 0) {
            break;
        }
        n = step(n);
    }
    if (static_cast<s32>(n) == c) {
        return;
    }
    call(rdram, ctx, func_80015C24, {logic::sound_move});
    write_u16(rdram, p + panel::selected, static_cast<u16>(n));
    const u32 before = reg_u32(ctx, s2);
    if ((read_u16(rdram, read_u32(rdram, before + item::description) + desc::flags) & logic::keep_reached) == 0) {
        const u32 reached = items + mul_u32(item::size, n);
        write_u16(rdram, reached + item::motion, logic::reached_motion);
        write_u8(rdram, reached + item::velocity, 0);
        write_u16(
            rdram, reached + item::flags,
            static_cast<u16>((read_u16(rdram, reached + item::flags) | logic::reached_set) & ~logic::reached_clear));
    }
}

// Step 4.3: with no request the cursor moves; then the screen decision.
void after_action_end(u8* rdram, guest_context* ctx) {
    if (reg_s32(ctx, s1) < 0) {
        cursor_move(rdram, ctx);
    }
    nav::decide(rdram, ctx);
}

// The kind of the item current at the frame's start stands in t0 for the
// sound choice of the section-8 piece, which reads t0 though nothing before
// it here sets it.
GUEST_INLINE void set_sound_choice(const u8* rdram, guest_context* ctx) {
    set_reg(ctx, t0, read_u16(rdram, reg_u32(ctx, s2) + item::kind));
}

// Step 4: an action ran; a changed history depth picks a confirm sound.
void after_action(u8* rdram, guest_context* ctx) {
    write_u16(rdram, menu::enter_actions, 1);
    if ((read_u16(rdram, game::message_box::buttons_pressed) & game::pad_start) == 0 &&
        depth(rdram) != reg_s32(ctx, s5)) {
        set_sound_choice(rdram, ctx);
        call(rdram, ctx, func_8016CD78);
        return;
    }
    after_action_end(rdram, ctx);
}

// Step 1: no request goes to the confirm step, a request to the decision.
void join(u8* rdram, guest_context* ctx) {
    if (reg_s32(ctx, s1) < 0) {
        call(rdram, ctx, func_8016D164);
        return;
    }
    nav::decide(rdram, ctx);
}

} // namespace

void nav::release_frame(const u8* rdram, guest_context* ctx) {
    const u32 frame = reg_u32(ctx, sp);
    game::restore_registers(rdram, ctx, frame + logic::frame_s0, saved);
    set_reg(ctx, ra, read_u32(rdram, frame + logic::frame_ra));
    set_reg(ctx, sp, frame + logic::frame_size);
}

void nav::decide(u8* rdram, guest_context* ctx) {
    s32 r = reg_s32(ctx, s1);
    if (r == logic::back_code) {
        r = logic::no_request;
        if (depth(rdram) >= 1) {
            r = static_cast<s32>(call(rdram, ctx, func_80120F38, {reg_u32(ctx, s3)}));
            const u32 p = panel::at(static_cast<u32>(screen_of(rdram)));
            set_reg(ctx, s3, p);
            set_reg(ctx, s2, current_item(rdram, p));
        }
        set_reg(ctx, s1, static_cast<u32>(r));
    }
    if (r >= 0 && r != screen_of(rdram)) {
        change_screen(rdram, ctx, r);
    } else {
        stay(rdram, ctx);
    }
    finish_frame(rdram, ctx);
}

// The block's start: the screen id itself is the result.
void func_80125F24(u8* rdram, guest_context* ctx) {
    set_reg(ctx, s1, static_cast<u32>(screen_of(rdram)));
    join(rdram, ctx);
}

// Screens 28 and 29: their idle step gives the result unless the cursor is on items 16 to 18.
void func_80125FC8(u8* rdram, guest_context* ctx) {
    const s32 c = read_s16(rdram, reg_u32(ctx, s3) + panel::selected);
    if (c < 16 || c > 18) {
        set_reg(ctx, s1, call(rdram, ctx, func_8015CD38));
    }
    join(rdram, ctx);
}

// The join with a result set by the section-8 piece.
void func_801261D4(u8* rdram, guest_context* ctx) {
    join(rdram, ctx);
}

// Confirm: v0 the accepted confirm buttons, v1 the new presses. Start runs
// the Start actions; A pushes the history and takes the item's action code.
void func_801261E8(u8* rdram, guest_context* ctx) {
    const u32 accepted = reg_u32(ctx, v0);
    const u32 presses = reg_u32(ctx, v1);
    const u32 p = reg_u32(ctx, s3);
    const u32 it = reg_u32(ctx, s2);
    if (accepted == 0 || nav::action_code(rdram, it) < 0) {
        set_reg(ctx, v0, read_u16(rdram, game::menu_commands::buttons_repeated));
        set_reg(ctx, a0, p);
        call(rdram, ctx, func_8016D130);
        return;
    }
    if (presses & game::pad_start) {
        const s32 r =
            static_cast<s32>(call(rdram, ctx, func_80122110, {p, static_cast<u32>(nav::action_code(rdram, it))}));
        set_reg(ctx, s1, static_cast<u32>(action_rule(rdram, ctx, r)));
        after_action(rdram, ctx);
        return;
    }
    const s32 d = depth(rdram);
    set_reg(ctx, s5, static_cast<u32>(d < 0 ? 0 : d));
    rules::push(rdram,
                sll(read_u16(rdram, p + panel::selected), history::item_shift) | read_u16(rdram, menu::screen_id));
    call(rdram, ctx, func_8016CDF0);
}

// The action-code rule on s1, then the after-action step.
void func_80126288(u8* rdram, guest_context* ctx) {
    set_reg(ctx, s1, static_cast<u32>(action_rule(rdram, ctx, reg_s32(ctx, s1))));
    after_action(rdram, ctx);
}

// The confirm sound in v0 queued, then the rest of the after-action step.
void func_80126378(u8* rdram, guest_context* ctx) {
    write_u32(rdram, menu::sound_request, reg_u32(ctx, v0));
    after_action_end(rdram, ctx);
}

// Cancel: v0 the accepted cancel buttons.
void func_8012639C(u8* rdram, guest_context* ctx) {
    if (reg_u32(ctx, v0) != 0) {
        const s32 r = static_cast<s32>(call(rdram, ctx, func_801227DC, {reg_u32(ctx, s3), reg_u32(ctx, s2)}));
        set_reg(ctx, s1, static_cast<u32>(r));
        if (r == logic::back_code) {
            if (depth(rdram) >= 1) {
                write_u32(rdram, menu::sound_request, logic::sound_back);
            }
        } else if (r >= 0 && r != screen_of(rdram)) {
            if (r >= logic::first_action) {
                set_reg(ctx, s1, static_cast<u32>(action_rule(rdram, ctx, r)));
            }
            write_u16(rdram, menu::enter_actions, 1);
        }
    }
    after_action_end(rdram, ctx);
}

// The rest of the after-action step, the confirm sound already queued.
void func_801264BC(u8* rdram, guest_context* ctx) {
    after_action_end(rdram, ctx);
}
