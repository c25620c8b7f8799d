#pragma once

// A panel's items as the menu's data logic reaches them: item j of panel n
// and the state flags the cursor and the drawers read.

#include "game/menu/menu_item.hpp"
#include "game/menu/menu_panel.hpp"
#include "zarn/guest.hpp"

namespace game::menu_panel_items {

using namespace guest;

inline constexpr u16 inactive = 0x0001; // the cursor skips it
inline constexpr u16 dimmed = 0x0002;
inline constexpr u16 state_bits = 0x0003;
inline constexpr u16 marked = 0x0004;
inline constexpr u16 locked = 0x0008;
inline constexpr u16 unavailable = 0x000F;

GUEST_INLINE u32 item_of(const u8* rdram, u32 n, u32 j) {
    return read_u32(rdram, menu_panel::at(n) + menu_panel::items) + menu_item::size * j;
}

GUEST_INLINE u16 flags(const u8* rdram, u32 it) {
    return read_u16(rdram, it + menu_item::flags);
}

GUEST_INLINE void set_flags(u8* rdram, u32 it, u16 value) {
    write_u16(rdram, it + menu_item::flags, value);
}

GUEST_INLINE void add_flags(u8* rdram, u32 it, u16 bits) {
    set_flags(rdram, it, flags(rdram, it) | bits);
}

GUEST_INLINE void clear_flags(u8* rdram, u32 it, u16 bits) {
    set_flags(rdram, it, flags(rdram, it) & static_cast<u16>(~bits));
}

} // namespace game::menu_panel_items
