#pragma once

// Panels 10, 11, 12 and 31 of the title screens laid out in guest memory:
// 16 items each with a description of its own, as the menu's build gives them.

#include "game/menu/menu_item.hpp"
#include "game/menu/menu_panel.hpp"
#include "guest_machine.hpp"

#include <cstdint>

namespace menu_test {

inline constexpr std::uint32_t title_items_at = 0x80D00000;        // 16 items per panel, 0x1000 apart
inline constexpr std::uint32_t title_descriptions_at = 0x80D40000; // 0x20 per item
inline constexpr std::uint32_t title_items_per_panel = 16;
inline constexpr std::uint32_t title_panels[] = {10, 11, 12, 31};

// Description home of item j of panel n: x = 10 j + n, y = 16 j + 3 n + 1.
inline constexpr std::int16_t home_x(std::uint32_t panel, std::uint32_t j) {
    return static_cast<std::int16_t>(10 * j + panel);
}
inline constexpr std::int16_t home_y(std::uint32_t panel, std::uint32_t j) {
    return static_cast<std::int16_t>(16 * j + 3 * panel + 1);
}
inline constexpr std::uint32_t title_item(std::uint32_t panel, std::uint32_t j) {
    return title_items_at + 0x1000 * panel + game::menu_item::size * j;
}

inline void lay_out_title_panels(zarn::test::GuestMachine& w) {
    for (std::uint32_t n : title_panels) {
        w.put_u32(game::menu_panel::at(n) + game::menu_panel::items, title_item(n, 0));
        for (std::uint32_t j = 0; j < title_items_per_panel; j++) {
            const std::uint32_t it = title_item(n, j);
            const std::uint32_t d = title_descriptions_at + 0x20 * (title_items_per_panel * n + j);
            for (std::uint32_t b = 0; b < game::menu_item::size; b++) {
                w.put_u8(it + b, 0);
            }
            for (std::uint32_t b = 0; b < 0x20; b++) {
                w.put_u8(d + b, 0);
            }
            w.put_u32(it + game::menu_item::description, d);
            w.put_u16(d + 0, static_cast<std::uint16_t>(home_x(n, j)));
            w.put_u16(d + 2, static_cast<std::uint16_t>(home_y(n, j)));
        }
    }
}

} // namespace menu_test
