#pragma once

// The sound driver's game data as the tests give it (our values; the ROM's are
// not in the tree): the command table of the stream interpreter, the driver's
// f64 constants, the exponential's series, the vibrato's sine and one effect
// preset. Pure data: nothing here stands in for any code.

#include <cstdint>

namespace driver_test {

// Command bytes of our command table.
enum Command : std::uint8_t {
    cmd_end = 0x80,
    cmd_instrument = 0x81,
    cmd_loop = 0x82,
    cmd_loop_end = 0x83,
    cmd_tempo = 0x84,
    cmd_envelope = 0x85,
    cmd_drum_map = 0x86,
    cmd_spawn = 0x87,
    cmd_fixed_velocity = 0x88,
    cmd_velocity_bytes = 0x89,
    cmd_fixed_length = 0x8A,
    cmd_inline_envelope = 0x8B,
    cmd_volume = 0x8C,
    cmd_pan = 0x8D,
    cmd_transpose = 0x8E,
    cmd_marker = 0xAB,
};

// Our values for the driver's f64 constants.
inline constexpr double envelope_scale = 1.0;                     // envelope select, drum maps, inline envelopes
inline constexpr double semitone_exponent = 0.057762265046662105; // ln 2 / 12
inline constexpr double max_ratio = 1.99996;
inline constexpr double bend_centre = 64.0;
inline constexpr double fine_tune_divisor = 100.0;

// Writes the driver's game data into guest memory at the game's addresses.
void place_driver_data(std::uint8_t* rdram);

} // namespace driver_test
