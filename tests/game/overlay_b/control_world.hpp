#pragma once

// The match overlay's world set up for the computer player: four actors in
// play with their profiles, each linked to a target and a second actor; the
// overlay data the control code reads in the cartridge (a synthetic control
// table of test handler addresses, the move tables, button lists, class
// values, skill bases, corner points and the constants of perception,
// queries and plane points); and the control context of one actor
// published the way the control step publishes it.

#include "overlay_b_world.hpp"
#include "scripted_pool.hpp"

#include "zarn/sections.hpp"

namespace overlay_b_test {

// The perception blur's constants and the side distances, as the cartridge
// holds them here: a draw r moves a value by (r / 1000 - 1/2) of its error
// width, which is (1 - skill / 1000) of the value.
inline constexpr double blur_a = 0.001;
inline constexpr double blur_b = 1.0;
inline constexpr double blur_c = 0.5;
inline constexpr double side_far = 240.0;
inline constexpr double side_near = 236.0;

// The plane point's data: side angles, lane codes by row and side, offsets.
inline constexpr s32 side_angle_values[4] = {0, 1024, 2048, -1024};
inline constexpr s8 lane_code_values[4][4] = {{2, 0, 1, -1}, {-1, 2, 0, 1}, {1, -1, 2, 0}, {0, 1, -1, 2}};
inline constexpr double lane_below = 12.5;
inline constexpr double lane_above = 20.25;
inline constexpr double lane_unit = 3.0;
inline constexpr double offset_bias = -7.5;
// The four corner points {x, z}.
inline constexpr float corner_values[4][2] = {
    {250.0f, 240.0f}, {245.0f, -235.0f}, {-238.0f, -242.0f}, {-236.0f, 244.0f}};
// Skill bases by level, and class value k.
inline constexpr s16 skill_base_values[3] = {300, 500, 700};
inline constexpr u16 class_value(u32 k) {
    return static_cast<u16>(1000 + 11 * k);
}
// The button lists as the cartridge holds them: list l, entry e.
struct ButtonEntry {
    s16 move;
    u16 buttons;
    s8 slot;
};
inline constexpr ButtonEntry button_entries[8][4] = {
    {{101, 0x8000, 0}, {102, 0x4000, 1}, {103, 0x2000, 2}, {104, 0x0020, 3}},
    {{111, 0x0010, 4}, {112, 0x0008, 5}, {113, 0x0004, 6}},
    {{121, 0x0002, 7}, {122, 0x0001, 8}},
    {{131, 0x8800, 9}, {132, 0x4400, 10}, {133, 0x2200, 11}, {134, 0x1100, 12}},
    {{141, 0x8100, 13}, {142, 0x4200, 14}},
    {{151, 0xC000, 0}, {152, 0xA000, 1}},
    {{161, 0x9000, 2}, {162, 0x6000, 3}},
    {{171, 0x8001, 4}},
};
// The profile record of actor i.
inline constexpr u32 profile_at(u32 i) {
    return 0x80420000u + 0x40 * i;
}
// The address the synthetic control table gives handler n.
inline constexpr u32 handler_address(u32 n) {
    return 0x80480000u + 8 * n;
}

class ControlWorld : public OverlayBWorld {
public:
    // Actors 0..3 at distinct points; 0 and 1 target each other, so do 2 and
    // 3; each actor's second link is the actor two places on.
    ControlWorld();

    static u32 record(u32 i);
    // The words the control step publishes for actor i.
    void publish(u32 i);
    // Handler n of the control table runs func.
    void set_handler(u32 n, zarn::GuestFunction* func) { zarn::set_function(handler_address(n), func); }

    ScriptedPool& pool() { return pool_; }

private:
    ScriptedPool pool_{*this};
};

} // namespace overlay_b_test
