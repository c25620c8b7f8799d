#pragma once

// A scene node an item is drawn through while its panel owns it: a SceneNode
// (game/scene_object.hpp) and the owning MenuItem.

#include <cstdint>

namespace game::item_node_slot {

inline constexpr std::uint32_t size = 224;
inline constexpr std::uint32_t count = 96;

inline constexpr std::uint32_t owner = 0xDC; // u32: owning MenuItem, 0 = free

} // namespace game::item_node_slot
