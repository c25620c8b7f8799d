#pragma once

// The match overlay's world for the side planes: the speed and chance
// tables, the side codes and facings and the doubles of the side-plane code
// in the cartridge, walls far outside the actors (the rectangle of one
// region may be narrowed), the control codes' slot table, and the climbing
// animations set up by the game's own animation set-up; actors far apart,
// the current actor 0 on the plane of side 0 with actor 1 as its partner,
// and the current-actor block naming them.

#include "overlay_b_animations.hpp"
#include "overlay_b_world.hpp"
#include "scripted_pool.hpp"

#include <map>

namespace overlay_b_test {

// By climbing form: up, first sideways, down and second sideways speeds.
inline constexpr float plane_up[2] = {3.0f, 2.5f};
inline constexpr float plane_side[2] = {1.5f, 1.25f};
inline constexpr float plane_down[2] = {4.0f, 3.5f};
inline constexpr float plane_side_b[2] = {1.75f, 1.125f};
// Fall chances by column for hit events 0, 1, 2; knock chances by column.
inline constexpr s16 plane_fall[3][4] = {{100, 200, 300, 400}, {110, 210, 310, 410}, {120, 220, 320, 420}};
inline constexpr s16 plane_knock[3][2] = {{500, 600}, {510, 610}, {520, 620}};
inline constexpr u16 plane_side_buttons[4] = {0x0800, 0x0100, 0x0400, 0x0200};
inline constexpr s32 plane_facing[4] = {100, 1100, -2000, -900};
inline constexpr s32 plane_side_angle[4] = {0, 1024, 2048, -1024};
inline constexpr double plane_reach = 60.0, plane_height_limit = 40.0, plane_drop_gravity = -1.5,
                        plane_drop_floor = 5.0, plane_top = 120.0, plane_climb_down_floor = 10.0,
                        plane_drive_limit = 200.0, plane_leap_gravity = -0.75, plane_leap_floor = 150.0,
                        plane_meter_top = 4.0, plane_meter_step = 0.25, plane_trait_scale = 0.01,
                        plane_trait_base = 1.0, plane_trait_factor = 0.8;
// The frames of every animation the side-plane code plays, unless a world
// is asked for others.
inline constexpr s16 plane_animation_frames = 12;
inline constexpr s16 first_plane_animation = 6480;
inline constexpr s16 last_plane_animation = 6560;
// The control codes' slot table holds 100 + its index.
inline constexpr u8 code_slot_base = 100;

inline constexpr u32 frame_context = 0x801588F0;

// The wall rectangle of a region kind: {z upper, x upper, z lower, x lower}.
struct WallRectangle {
    float z_upper, x_upper, z_lower, x_lower;
};

class SidePlaneWorld : public OverlayBWorld {
public:
    // Animations of other frame counts by id, and narrower walls by region kind.
    explicit SidePlaneWorld(const std::map<s16, s16>& frames = {}, const std::map<u32, WallRectangle>& walls = {});

    u32 a() const { return actor(0); }
    u32 l() const { return actor(1); }
    void held(u16 buttons) { put_u16(frame_context + 0x1C, buttons); }
    void pressed(u16 buttons) { put_u16(frame_context + 0x1E, buttons); }

    // The current actor's animation id and the mode it was started with.
    s16 animation();
    u32 mode();
    // Marks the current actor so that a release that acts shows: it empties
    // its partner slots.
    void arm_release();
    // The release that acted since arm_release, by its control code, or -1.
    s32 released();

    ScriptedPool& pool() { return pool_; }

private:
    MatchAnimations animations_{*this};
    ScriptedPool pool_{*this};
};

} // namespace overlay_b_test
