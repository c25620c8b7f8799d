/*
 * Fills guest memory with what the driver looks up while it runs: handler addresses for stream
 * commands, floating-point constants, series coefficients and the effect preset count. The command
 * table holds guest addresses, not host pointers. The DriverWorld constructor calls
 * place_driver_data before a test starts the sound system. Constants such as the tuning divisor
 * come from the header, so tests can compute their expected results from the same numbers.
 */
#include "driver_data.hpp"

#include "game/sdk/math.hpp"
#include "game/sound/driver.hpp"
#include "zarn/guest.hpp"

namespace driver_test {

namespace {

struct Handler {
    std::uint8_t command;
    std::uint32_t address;
};

const Handler handlers[] = {
    {cmd_end, 0x80025630},
    {cmd_instrument, 0x80025650},
    {cmd_loop, 0x80025AD4},
    {cmd_loop_end, 0x800227EC},
    {cmd_tempo, 0x800257D4},
    {cmd_envelope, 0x800226A0},
    {cmd_drum_map, 0x80025BC8},
    {cmd_spawn, 0x80025DA4},
    {cmd_fixed_velocity, 0x80025B90},
    {cmd_velocity_bytes, 0x80025B74},
    {cmd_fixed_length, 0x800259E4},
    {cmd_inline_envelope, 0x800256AC},
    {cmd_volume, 0x80025D94},
    {cmd_pan, 0x80025BA4},
    {cmd_transpose, 0x80025A24},
    {cmd_marker, 0x80025F04},
};

} // namespace

void place_driver_data(std::uint8_t* rdram) {
    namespace sound = game::sound;
    for (const Handler& h : handlers) {
        // The table is indexed by the command byte without its top bit: cmd_marker, 0xAB, becomes
        // 0x2B and lands at offset 4 * 43 = 172. Entries for command bytes that are not listed are
        // left untouched.
        guest::write_u32(rdram, sound::sound_command_table + 4 * (h.command & 0x7Fu), h.address);
    }
    guest::write_f64(rdram, sound::envelope_select_scale, envelope_scale);
    guest::write_f64(rdram, sound::drum_envelope_scale, envelope_scale);
    guest::write_f64(rdram, sound::inline_envelope_scale, envelope_scale);
    guest::write_f64(rdram, sound::semitone_exponent, driver_test::semitone_exponent);
    guest::write_f64(rdram, sound::max_pitch_ratio, max_ratio);
    guest::write_f64(rdram, sound::bend_centre, driver_test::bend_centre);
    guest::write_f64(rdram, sound::fine_tune_divisor, driver_test::fine_tune_divisor);
    // The exponential's series: e^x for positive x, 1 / e^-x for negative ones,
    // both in the game's coefficient order (first to fourth, constant, fifth, sixth).
    const double series[] = {1.0, 1.0 / 2, 1.0 / 6, 1.0 / 24, 1.0, 1.0 / 120, 1.0 / 720};
    for (std::uint32_t n = 0; n < 7; n++) {
        guest::write_f64(rdram, sound::exp_positive + 8 * n, series[n]);
        guest::write_f64(rdram, sound::exp_negative + 8 * n, series[n]);
    }
    guest::write_u32(rdram, sound::sound_fx_preset_count, 1);
    // A sine for the vibrato: half period pi and Taylor coefficients.
    namespace math = game::sdk;
    const double pi = 3.14159265358979323846;
    // Pi is split into its single-precision rounding and the small remainder, about -8.7e-8.
    // Taking off a multiple of the half period in two steps loses less precision than a single
    // subtraction.
    const double high = static_cast<float>(pi);
    guest::write_f64(rdram, math::sin_half_periods, 1.0 / pi);
    guest::write_f64(rdram, math::sin_period_high, high);
    guest::write_f64(rdram, math::sin_period_low, pi - high);
    // The sine's Taylor terms after x itself: -1/3!, 1/5!, -1/7! and 1/9!.
    guest::write_f64(rdram, math::sin_coef1, -1.0 / 6);
    guest::write_f64(rdram, math::sin_coef2, 1.0 / 120);
    guest::write_f64(rdram, math::sin_coef3, -1.0 / 5040);
    guest::write_f64(rdram, math::sin_coef4, 1.0 / 362880);
    guest::write_f64(rdram, math::sin_round_up, 0.5);
    guest::write_f64(rdram, math::sin_round_down, 0.5);
}

} // namespace driver_test
