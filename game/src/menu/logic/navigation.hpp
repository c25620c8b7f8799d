#pragma once

// The navigation block's pieces the main logic runs inline: the screen
// decision with its end, the logic frame's epilogue, and the enter and stay
// actions of the screens.

#include "game/menu/item_description.hpp"
#include "game/menu/menu_item.hpp"
#include "zarn/guest.hpp"

namespace game::menu_navigation {

// The action code in the description of item it.
GUEST_INLINE guest::s32 action_code(const guest::u8* rdram, guest::u32 it) {
    return guest::read_s16(rdram, guest::read_u32(rdram, it + menu_item::description) + item_description::action);
}

// Steps 7 to 10 on s1 (result), s2 (item at the frame's start) and s3 (panel):
// back, change or stay, the queued sound, then the frame's epilogue.
void decide(guest::u8* rdram, guest_context* ctx);
// Restores s0..s5 and ra from the main logic's frame and releases it.
void release_frame(const guest::u8* rdram, guest_context* ctx);
// Enter actions of screen s1 (the screen id still the old one).
void enter_actions(guest::u8* rdram, guest_context* ctx, guest::u32 screen);
// Stay actions of the current screen; s1 holds the current item.
void stay_actions(guest::u8* rdram, guest_context* ctx, guest::u32 screen);

} // namespace game::menu_navigation
