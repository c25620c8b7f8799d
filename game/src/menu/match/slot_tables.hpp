#pragma once

// The four slot tables the hand-over fills for the match overlay, as the
// menu's match set-up writes them.

#include "game/menu/menu_selection_state.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "zarn/guest.hpp"

namespace game::menu_slot_tables {

using namespace guest;
namespace words = game::overlay_b_setup_words;
namespace selection = game::menu_selection_state;

GUEST_INLINE s32 slot_word(const u8* rdram, u32 table, u32 i) {
    return read_s32(rdram, words::slot(table, i));
}

GUEST_INLINE void set_slot(u8* rdram, u32 i, s32 id, s32 controller, s32 colour) {
    write_u32(rdram, words::slot(words::slot_ids, i), static_cast<u32>(id));
    write_u32(rdram, words::slot(words::slot_controllers, i), static_cast<u32>(controller));
    write_u32(rdram, words::slot(words::slot_colours, i), static_cast<u32>(colour));
    write_u32(rdram, words::slot(words::slot_scales, i), static_cast<u32>(words::scale_class));
}

// Slot i as the count steps left selection entry n: the control byte is the
// controller, the colour byte kept within colour_mask.
GUEST_INLINE void slot_from_entry(u8* rdram, u32 slot, u32 n, u32 colour_mask = 0xFF) {
    const u32 e = selection::entry(n);
    set_slot(rdram, slot, read_s16(rdram, e + selection::entry_id), read_u8(rdram, e + selection::entry_control),
             static_cast<s32>(read_u8(rdram, e + selection::entry_colour) & colour_mask));
}

} // namespace game::menu_slot_tables
