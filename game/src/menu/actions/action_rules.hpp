#pragma once

// Pieces the cancel, Start, item and command actions share: an item of a
// panel, a history entry of a screen, the queued sound and the model words
// cleared.

#include "game/menu/actions.hpp"
#include "game/menu/menu_history.hpp"
#include "game/menu/menu_item.hpp"
#include "game/menu/menu_panel.hpp"
#include "game/overlay_a/characters/model_slots.hpp"
#include "zarn/guest.hpp"

namespace game::menu_action_rules {

using namespace guest;

GUEST_INLINE u32 item_of(const u8* rdram, u32 p, u32 j) {
    return read_u32(rdram, p + menu_panel::items) + mul_u32(menu_item::size, j);
}

// The history entry of item c on a screen.
GUEST_INLINE u32 history_value(s32 c, u32 screen) {
    return sll(static_cast<u32>(c), menu_history::item_shift) | screen;
}

GUEST_INLINE void queue(u8* rdram, u32 sound) {
    write_u32(rdram, menu::sound_request, sound);
}

// No character in any of the four model slots.
GUEST_INLINE void clear_models(u8* rdram) {
    for (u32 n = menu_selection::player_count; n-- > 0;) {
        write_u32(rdram, menu_selection::model_word(game::model_slots::driver_ids, n),
                  static_cast<u32>(menu_actions::model_off));
    }
}

} // namespace game::menu_action_rules
