#pragma once

// The frame world as the menu's button actions see it: screen s current with
// its cursor on item c, the item's action code, kind and character set, and
// the three ways the navigation step reaches the actions (cancel, Start and
// an action code carried to the command loop).

#include "frame_world.hpp"

#include "game/functions.hpp"
#include "game/menu/actions.hpp"
#include "game/menu/editors/character_edit.hpp"
#include "game/menu/item_description.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/logic/main_logic.hpp"
#include "game/menu/menu_history.hpp"
#include "game/menu/menu_item.hpp"
#include "game/menu/menu_panel.hpp"
#include "game/menu/selection/pairing_screen.hpp"
#include "game/overlay_a/characters/model_slots.hpp"
#include "game/sdk/pad_buttons.hpp"

namespace menu_test {

class ActionWorld : public FrameWorld {
public:
    ActionWorld() {
        put_u32(game::menu_pairing::first_position, 0);
        // Overlay A's model slots and the edited variant's copy, which the
        // character edit steps preview.
        put_u32(game::model_slots::slot_block, 0x80AD0000u);
        put_u32(game::character_edit::current_text, game::character_edit::text_copies);
    }

    // Item j of panel n: its kind, character (+0x62) and action code.
    void item_is(u32 n, u32 j, u16 kind, u16 character = 0, s16 code = 0) {
        put_u16(item_at(n, j) + game::menu_item::kind, kind);
        put_u16(item_at(n, j) + game::menu_item::parameter, character);
        action(n, j, code);
    }
    u32 cursor(u32 n) const { return u16_at(panel(n) + game::menu_panel::selected); }
    u32 screen() const { return u16_at(game::menu::screen_id); }
    s32 depth() const { return static_cast<s16>(u16_at(game::menu::history_depth)); }
    s32 queued_sound() const { return static_cast<s32>(u32_at(game::menu::sound_request)); }

    // The navigation step's cancel, Start and action-code entries on the current screen.
    void cancel() { enter_with(func_8012639C, 0xFFFFFFFFu, game::pad_b, 0); }
    void start() { enter_with(func_801261E8, 0xFFFFFFFFu, game::pad_start, game::pad_start); }
    void carry(u32 code) { enter_with(func_80126288, code, 0, 0); }

private:
    void enter_with(zarn::GuestFunction* fn, u32 s1, u32 v0, u32 v1) {
        const u32 s = screen();
        const u32 it = item_at(s, cursor(s));
        set_reg(guest::v0, v0);
        set_reg(guest::v1, v1);
        enter(fn, s1, it, panel(s));
    }
};

} // namespace menu_test
