#pragma once

// Guest data the match overlay's helper library reads, placed for a
// benchmark: the arc tangent's thresholds and quarter turns, sine and cosine
// series, and the overlay's unit scales (radians to 4096ths of a turn and
// back) at their addresses.

#include "game/kernel/graphics/graphics.hpp"
#include "game/overlay_b/helpers/plane_geometry.hpp"
#include "zarn/guest.hpp"

#include "bench_machine.hpp"
#include "smooth_trig.hpp"

#include <numbers>
#include <utility>

namespace zarn::bench {

inline constexpr double radians_to_units = 2048.0 / std::numbers::pi;
inline constexpr double units_to_radians = std::numbers::pi / 2048.0;

inline void place_overlay_b_helpers(Machine& m) {
    std::uint8_t* r = m.rdram;
    place_smooth_trig(m);
    const auto& c = game::graphics::unchecked::angle_atan_constants;
    guest::write_f64(r, c.upper_limit, 1.0);
    guest::write_f64(r, c.lower_limit, -1.0);
    guest::write_f64(r, c.upper_offset, std::numbers::pi / 2);
    guest::write_f64(r, c.lower_offset, -std::numbers::pi / 2);
    guest::write_f64(r, game::graphics::unchecked::angle_quarter_turn, std::numbers::pi / 2);
    guest::write_f64(r, game::graphics::unchecked::angle_quarter_turn_neg, std::numbers::pi / 2);
    namespace geo = game::plane_geometry;
    for (const std::uint32_t scale : {geo::point_angle_scale, geo::polar_angle_scale, geo::floor_offset_scale,
                                      geo::floor_direction_scale, geo::front_offset_scale, geo::side_offset_scale,
                                      geo::floor_range_scale, geo::front_range_scale, geo::facing_class_scale}) {
        guest::write_f64(r, scale, radians_to_units);
    }
    for (const std::uint32_t scale : {geo::along_angle_scale, geo::turn_point_scale, geo::zone_turn_scale}) {
        guest::write_f64(r, scale, units_to_radians);
    }
    guest::write_f64(r, geo::zone_boundary_term, 1.0);
}

// The body zone builder's doubles: its two angle scales and shares per mode.
inline void place_zone_builder_doubles(Machine& m) {
    const std::pair<std::uint32_t, double> doubles[] = {
        {0x801533D0u, radians_to_units},
        {0x801533D8u, 0.5625},
        {0x801533E0u, 18.0},
        {0x801533E8u, 0.375},
        {0x801533F0u, units_to_radians},
        {0x801533A8u, radians_to_units},
        {0x801533B0u, 0.4375},
        {0x801533B8u, 14.0},
        {0x801533C0u, 0.625},
        {0x801533C8u, units_to_radians},
    };
    for (const auto& [address, value] : doubles) {
        guest::write_f64(m.rdram, address, value);
    }
}

} // namespace zarn::bench
