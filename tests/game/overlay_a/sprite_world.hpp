#pragma once

// Overlay A's guest machine for the sprite pool and the item objects: the
// overlay data they read placed with fixture values, the draw-node pool the
// scene code takes render nodes from, the camera vector and a background set
// without particles; the calls of the overlay's item-layer billboard, sprite
// spawner and tint adder are recorded.

#include "overlay_a_world.hpp"

#include <array>
#include <bit>
#include <vector>

namespace sprite_test {

using namespace overlay_a_test;
using guest::s16;

// Fixture values of the overlay data; each differs from the others.
inline constexpr double radius = 40.0;
inline constexpr double fade_in_end = 0.25;
inline constexpr double fade_in_base = 0.0625;
inline constexpr double fade_out_start = 1.5;
inline constexpr double fade_out_top = 0.75;
inline constexpr double fade_factor = 100.0;
inline constexpr double spin_factor = 1.0 / 1024.0;
inline constexpr double growth_span = 2.0;
inline constexpr double growth_base = 0.375;
inline constexpr double size_scale = 0.03125;
inline constexpr float sprite_scale = 1.5f;
inline constexpr u32 parent_node = 0x80108EC0;
// The camera vector: three unused floats, then the angles.
inline constexpr std::array<float, 6> camera = {101.0f, 102.0f, 103.0f, 10.0f, 20.0f, 30.0f};

// What the stand-ins saw.
struct Calls {
    std::vector<u32> spawner_steps;                    // a0 of each spawner call
    std::vector<std::array<s32, 3>> flashes;           // a0..a2 of each tint add
    std::vector<std::array<float, 3>> item_billboards; // f12, f14, a2 of each item-layer pass
};
Calls& calls();

// The sprite fields a spawn writes, as the pool holds them.
struct SpriteState {
    s16 age, vertical_speed, size, age_step, lifetime, spread, origin_x, origin_z, height, heading;
    float growth;
    bool operator==(const SpriteState&) const = default;
};
void PrintTo(const SpriteState& s, std::ostream* out);

class SpriteWorld : public OverlayAWorld {
public:
    SpriteWorld();
    ~SpriteWorld();

    SpriteState sprite(u32 i) const;
    void put_sprite(u32 i, const SpriteState& s);
    // Every sprite free, as the pool's set-up leaves it.
    void free_all();
    // A 4 x 4 float matrix, row by row.
    std::array<float, 16> matrix_at(u32 address) const;
    // What func_80030EC0 builds for these angles, scale and translation.
    std::array<float, 16> built_matrix(float ax, float ay, float az, float scale, float tx, float ty, float tz);
    void put_f64(u32 address, double value) { put_u64(address, std::bit_cast<std::uint64_t>(value)); }
};

} // namespace sprite_test
