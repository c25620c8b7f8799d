#pragma once

// The menu's layout constants and panel pose as the menu tests give them
// (our values). Pure data, shared with the synthetic cartridge.

#include <array>
#include <cstdint>

namespace menu_test {

// The layout constants K1..K11; each differs from the others.
inline constexpr std::array<double, 11> k_values = {120.0, 0.015625, 8.0,       6.0,        0.00390625, 0.001953125,
                                                    0.125, 0.5,      0.0078125, 0.01171875, 0.0234375};
// The panel pose: translation x, y, z, then three angles.
inline constexpr std::array<std::int16_t, 6> pose = {4, 8, 12, 0, 0, 0};

} // namespace menu_test
