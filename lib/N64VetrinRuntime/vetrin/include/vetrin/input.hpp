#pragma once

// The OS layer's side of the controllers: the host's input table, the
// controller start-up the SDK asks for, and controller reads with the stick
// mapped through the console's octagonal gate.

#include "vetrin/callbacks.hpp"

#include <cstdint>
#include <span>

namespace vetrin {

// Error byte of a controller that did not answer.
inline constexpr std::uint8_t controller_no_response = 8;

// One controller's read, as the serial emulation answers it.
struct ControllerReadRecord {
    std::uint16_t buttons;
    std::int8_t stick_x;
    std::int8_t stick_y;
    std::uint8_t error;
    std::uint8_t padding;
};

// Stores a copy of the host's input table (null: an empty table); written
// before the threads that read it start.
void set_input_callbacks(const InputCallbacks* callbacks);
const InputCallbacks& input_callbacks();

// Controller start-up: asks the host which controllers are there, fills the
// four 4-byte guest status records at status_array (type, pak status, error)
// and sets bit i of bit_pattern for each connected controller. From now on
// reads cover all four controllers. Returns 0.
std::int32_t get_connected_device_info(std::uint8_t* rdram, std::uint32_t queue, std::uint8_t* bit_pattern,
                                       std::uint32_t status_array);

// Fills the records of the controllers below the controller count from the
// host; the others are left as they are.
void get_input(std::span<ControllerReadRecord, 4> records);

void poll_input();
void set_rumble(int controller, bool on);

struct StickPosition {
    std::int8_t x;
    std::int8_t y;
};
// A stick deflection (each axis -1 to 1) in console units: about 82 on the
// axes and 98 on the diagonals at full deflection.
StickPosition map_stick_to_gate(float x, float y);

} // namespace vetrin
