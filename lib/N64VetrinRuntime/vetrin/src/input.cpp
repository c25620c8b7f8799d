/*
 * Answers the guest's controller calls from callbacks that the host has registered. The device
 * query fills one 4-byte status record per port in guest memory and also sets the number of ports
 * that get_input reads afterwards, so until that query has run get_input touches no record. Stick
 * values from the host pass through map_stick_to_gate, which bends a round input range into an
 * eight-sided one.
 */
#include "vetrin/input.hpp"
#include "vetrin/input_testing.hpp"

#include "zarn/guest.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace vetrin {

namespace {

std::atomic<int> connected_controllers{0};

namespace status_record {
constexpr std::uint32_t size = 4;
constexpr std::uint32_t type = 0;   // u16: 5 for a standard controller
constexpr std::uint32_t status = 2; // u8: 1 when a pak is inserted
constexpr std::uint32_t error = 3;  // u8
} // namespace status_record

constexpr std::uint16_t standard_controller = 5;

// Cuts toward zero, so 69.58 becomes 69 and -69.58 becomes -69. The finite test comes first
// because clamp lets NaN through, and converting that to an integer is undefined.
std::int8_t to_axis(float value) {
    if (!std::isfinite(value)) {
        return 0;
    }
    return static_cast<std::int8_t>(std::clamp(std::trunc(value), -128.0f, 127.0f));
}

} // namespace

std::int32_t get_connected_device_info(std::uint8_t* rdram, [[maybe_unused]] std::uint32_t queue,
                                       std::uint8_t* bit_pattern, std::uint32_t status_array) {
    const InputCallbacks& host = input_callbacks();
    connected_controllers.store(4);
    *bit_pattern = 0;
    for (std::uint32_t i = 0; i < 4; i++) {
        const std::uint32_t record = status_array + i * status_record::size;
        if (host.get_connected_device_info == nullptr) {
            // An absent controller gets only its error byte written; type and status keep what
            // guest memory held.
            guest::write_u8(rdram, record + status_record::error, controller_no_response);
            continue;
        }
        auto [device, pak] = host.get_connected_device_info(static_cast<int>(i));
        if (device == 0) {
            guest::write_u8(rdram, record + status_record::error, controller_no_response);
            continue;
        }
        // A device other than 1 still sets its bit in the pattern, but reports type 0.
        guest::write_u16(rdram, record + status_record::type, device == 1 ? standard_controller : 0);
        guest::write_u8(rdram, record + status_record::status, pak != 0 ? 1 : 0);
        guest::write_u8(rdram, record + status_record::error, 0);
        *bit_pattern = static_cast<std::uint8_t>(*bit_pattern | (1u << i));
    }
    return 0;
}

void get_input(std::span<ControllerReadRecord, 4> records) {
    const InputCallbacks& host = input_callbacks();
    const int count = connected_controllers.load();
    for (int i = 0; i < count; i++) {
        ControllerReadRecord& record = records[static_cast<std::size_t>(i)];
        std::uint16_t buttons = 0;
        float x = 0.0f;
        float y = 0.0f;
        if (host.get_input == nullptr || !host.get_input(i, &buttons, &x, &y)) {
            // Buttons and stick keep their earlier values here.
            record.error = controller_no_response;
            continue;
        }
        StickPosition stick = map_stick_to_gate(x, y);
        record.buttons = buttons;
        record.stick_x = stick.x;
        record.stick_y = stick.y;
        record.error = 0;
    }
}

void poll_input() {
    if (auto* poll = input_callbacks().poll_input) {
        poll();
    }
}

void set_rumble(int controller, bool on) {
    if (auto* rumble = input_callbacks().set_rumble) {
        rumble(controller, on);
    }
}

int controller_count() {
    return connected_controllers.load();
}

// Worked values: (1, 0) gives d = 0 and a radius of about 82, while (1, 1) is cut to m = 1 and
// gives d = pi/4, a radius of about 98.4 and 69 on both axes.
StickPosition map_stick_to_gate(float x, float y) {
    // The gate's radius in direction a is 80.7239 / sin(pi - 1.3941457 - d),
    // d the angle to the nearest axis folded into 0..pi/4.
    const float m = std::min(1.0f, std::sqrt(x * x + y * y));
    const float a = std::atan2(y, x);
    float d = std::fmod(a + 6.2831855f, 1.5707964f);
    if (d > 0.7853982f) {
        d = 1.5707964f - d;
    }
    const float s = std::sin(3.1415927f - d + (-1.3941457f));
    const float e = 80.7239f / s * m;
    return {to_axis(std::cos(a) * e), to_axis(std::sin(a) * e)};
}

void reset_input_state() {
    set_input_callbacks(nullptr);
    connected_controllers.store(0);
}

} // namespace vetrin
