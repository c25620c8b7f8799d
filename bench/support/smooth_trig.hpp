#pragma once

// The sine and cosine constants of the game's data, placed so the matrix
// routines turn by whole degrees with short series.

#include "game/sdk/math.hpp"
#include "game/sdk/matrix.hpp"
#include "zarn/guest.hpp"

#include "bench_machine.hpp"

#include <numbers>

namespace zarn::bench {

inline void place_smooth_trig(Machine& m) {
    const double pi = std::numbers::pi;
    const auto put = [&](std::uint32_t address, double value) { guest::write_f64(m.rdram, address, value); };
    put(game::sdk::sin_half_periods, 1.0 / pi);
    put(game::sdk::sin_period_high, pi);
    put(game::sdk::sin_coef1, -1.0 / 6);
    put(game::sdk::sin_coef2, 1.0 / 120);
    put(game::sdk::sin_round_up, 0.5);
    put(game::sdk::sin_round_down, 0.5);
    put(game::sdk::cos_half_periods, 1.0 / pi);
    put(game::sdk::cos_period_high, pi);
    put(game::sdk::cos_coef1, -1.0 / 6);
    put(game::sdk::cos_coef2, 1.0 / 120);
    put(game::sdk::cos_round_offset, 0.5);
    put(game::sdk::cos_count_offset, 0.5);
    guest::write_f32(m.rdram, game::sdk::rotate_angle_scale, static_cast<float>(pi / 180.0));
}

} // namespace zarn::bench
