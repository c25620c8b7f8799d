/*
 * Gives the three cameras' numeric constants as pairs of guest address and double, plus the first
 * address of each camera's block of easing rates. A fixture walks the table and writes every value
 * into the overlay image before loading it, then fills six consecutive doubles from each rate
 * address with one rate of its own choosing. The rates stay out of the table for that reason.
 */
#pragma once

// The tuning doubles of the match's three cameras as the tests give them,
// each a value the tests can follow; the shot angles' own wraps turn by 8.

#include <cstdint>

namespace camera_tuning {

inline constexpr double pi = 3.141592653589793;
inline constexpr double two_pi = 2.0 * pi;

// One double and the guest address it is stored at, eight bytes wide, so neighbouring entries lie
// at least 8 apart.
struct Tuning {
    std::uint32_t address;
    double value;
};
// Test expectations repeat some of these numbers as literals, such as 0.05 and 0.0025, so a change
// here needs the same change there.
inline constexpr Tuning tuning[] = {
    // group camera
    {0x8014F3C8, 0.5},
    {0x8014F3D0, 1.0},
    {0x8014F3D8, 0.05},
    {0x8014F3E0, 20.0},
    {0x8014F3E8, 100.0},
    {0x8014F3F0, 0.25},
    {0x8014F3F8, 200.0},
    {0x8014F400, 210.0},
    {0x8014F408, 220.0},
    {0x8014F410, 230.0},
    {0x8014F418, -200.0},
    {0x8014F420, 0.75},
    // pair camera
    {0x8014F458, 1.0},
    {0x8014F460, 1.0},
    {0x8014F468, 0.5},
    {0x8014F470, 50.0},
    {0x8014F478, 20.0},
    {0x8014F480, 100.0},
    {0x8014F488, 150.0},
    {0x8014F490, 300.0},
    {0x8014F498, 0.0625},
    {0x8014F4A0, 0.5},
    {0x8014F4A8, 250.0},
    {0x8014F4F8, 0.5},
    {0x8014F500, 200.0},
    {0x8014F508, 200.0},
    {0x8014F510, -200.0},
    {0x8014F518, 0.75},
    {0x8014F520, two_pi},
    {0x8014F528, two_pi},
    {0x8014F530, two_pi},
    {0x8014F538, two_pi},
    {0x8014F540, pi},
    {0x8014F548, two_pi},
    {0x8014F550, -pi},
    {0x8014F558, two_pi},
    {0x8014F560, 1.0},
    {0x8014F568, 0.5},
    {0x8014F570, 0.8},
    // close-up camera
    {0x8014F5A8, 0.0025},
    {0x8014F5B0, 1.0},
    {0x8014F5B8, 0.5},
    {0x8014F5C0, two_pi},
    {0x8014F5C8, two_pi},
    {0x8014F5D0, 0.015625},
    {0x8014F5D8, 8.0},
    {0x8014F5E0, 8.0},
    {0x8014F628, 10.0},
    {0x8014F630, 0.25},
    {0x8014F638, 8.0},
    {0x8014F640, 8.0},
    {0x8014F648, 90.0},
    {0x8014F650, 0.015625},
    {0x8014F658, 8.0},
    {0x8014F660, 8.0},
    {0x8014F668, 0.015625},
    {0x8014F670, 8.0},
    {0x8014F678, 8.0},
    {0x8014F680, 0.015625},
    {0x8014F688, 8.0},
    {0x8014F690, 8.0},
    {0x8014F698, pi},
    {0x8014F6A0, two_pi},
    {0x8014F6A8, -pi},
    {0x8014F6B0, two_pi},
    {0x8014F6B8, 1.0},
    {0x8014F6C0, 100.0},
    {0x8014F6C8, 50.0},
    {0x8014F6D0, 200.0},
    {0x8014F6D8, 200.0},
    {0x8014F6E0, 200.0},
};
// Each block is 0x30 bytes long: the group's ends at 0x8014F458, where the pair camera's entries
// begin.
inline constexpr std::uint32_t group_rates = 0x8014F428, pair_rates = 0x8014F578, close_up_rates = 0x8014F6E8;

} // namespace camera_tuning
