#pragma once

// Small steps the title screens share: items of a panel by index, their flag
// and motion fields, and going back one screen.

#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/menu_item.hpp"
#include "game/menu/titles/titles.hpp"
#include "zarn/guest.hpp"

namespace game::title_steps {

using namespace guest;
namespace titles = game::menu_titles;
namespace item = game::menu_item;

GUEST_INLINE u32 item_of(const u8* rdram, u32 items_word, u32 j) {
    return read_u32(rdram, items_word) + mul_u32(item::size, j);
}

GUEST_INLINE void set_flags(u8* rdram, u32 it, u16 bits) {
    write_u16(rdram, it + item::flags, static_cast<u16>(read_u16(rdram, it + item::flags) | bits));
}
GUEST_INLINE void clear_flags(u8* rdram, u32 it, u16 bits) {
    write_u16(rdram, it + item::flags, static_cast<u16>(read_u16(rdram, it + item::flags) & ~bits));
}
GUEST_INLINE void set_kind(u8* rdram, u32 it, u32 kind) {
    write_u16(rdram, it + item::kind, static_cast<u16>(kind));
}
GUEST_INLINE u16 kind_of(const u8* rdram, u32 it) {
    return read_u16(rdram, it + item::kind);
}
GUEST_INLINE void set_value(u8* rdram, u32 it, u32 value) {
    write_u16(rdram, it + item::parameter, static_cast<u16>(value));
}
GUEST_INLINE u16 value_of(const u8* rdram, u32 it) {
    return read_u16(rdram, it + item::parameter);
}

// A move of the item: its offset, speed and motion state together.
GUEST_INLINE void start_motion(u8* rdram, u32 it, u16 offset, u16 state) {
    write_u16(rdram, it + item::motion, offset);
    write_u8(rdram, it + item::velocity, titles::motion_speed);
    const u16 f = read_u16(rdram, it + item::flags);
    write_u16(rdram, it + item::flags, static_cast<u16>((f & ~titles::state_mask) | (state << titles::state_shift)));
}

// The home y of an item's description, as the item's y.
GUEST_INLINE float home_y(const u8* rdram, u32 it, s32 lift = 0) {
    const u32 d = read_u32(rdram, it + item::description);
    return static_cast<float>(read_s16(rdram, d + 2) + lift);
}

// Back one screen, never below 0.
GUEST_INLINE void lower_depth(u8* rdram) {
    const s16 d = read_s16(rdram, game::menu::history_depth);
    if (d > 0) {
        write_u16(rdram, game::menu::history_depth, static_cast<u16>(d - 1));
    }
}

GUEST_INLINE void request_sound(u8* rdram, u32 id) {
    write_u32(rdram, game::menu::sound_request, id);
}

} // namespace game::title_steps
