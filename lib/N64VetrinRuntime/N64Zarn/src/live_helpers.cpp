#include "n64zarn/live_helpers.hpp"

#include "zarn/guest.hpp"

#include <cfenv>
#include <cmath>

namespace N64Zarn {
namespace {

constexpr int host_modes[4] = {FE_TONEAREST, FE_TOWARDZERO, FE_UPWARD, FE_DOWNWARD};

// Nearest, halves to even, whatever the current mode (the subtraction is exact).
double round_even(double value) {
    return value - std::remainder(value, 1.0);
}

} // namespace

std::int32_t read_rounding_mode() noexcept {
    switch (std::fegetround()) {
    case FE_TOWARDZERO: return 1;
    case FE_UPWARD: return 2;
    case FE_DOWNWARD: return 3;
    default: return 0;
    }
}

void write_rounding_mode(std::uint32_t value) noexcept {
    std::fesetround(host_modes[value & 3]);
}

namespace float_to_int_helpers {

// A single converts to a double exactly, so the double forms serve both.
std::int32_t cvt_w_s(float value) noexcept {
    return guest::cvt_w_s(value);
}
std::int32_t cvt_w_d(double value) noexcept {
    return guest::cvt_w(value);
}
std::int64_t cvt_l_s(float value) noexcept {
    return guest::cvt_l(value);
}
std::int64_t cvt_l_d(double value) noexcept {
    return guest::cvt_l(value);
}
std::int32_t round_w_s(float value) noexcept {
    return guest::round_w_s(value);
}
std::int32_t round_w_d(double value) noexcept {
    return guest::round_w(value);
}
// The accessor header's 64-bit truncation of a value already made integral.
std::int64_t round_l_s(float value) noexcept {
    return guest::trunc_l(round_even(value));
}
std::int64_t round_l_d(double value) noexcept {
    return guest::trunc_l(round_even(value));
}
std::int32_t ceil_w_s(float value) noexcept {
    return guest::ceil_w_s(value);
}
std::int32_t ceil_w_d(double value) noexcept {
    return guest::ceil_w(value);
}
std::int64_t ceil_l_s(float value) noexcept {
    return guest::trunc_l(std::ceil(double{value}));
}
std::int64_t ceil_l_d(double value) noexcept {
    return guest::trunc_l(std::ceil(value));
}
std::int32_t floor_w_s(float value) noexcept {
    return guest::floor_w_s(value);
}
std::int32_t floor_w_d(double value) noexcept {
    return guest::floor_w(value);
}
std::int64_t floor_l_s(float value) noexcept {
    return guest::trunc_l(std::floor(double{value}));
}
std::int64_t floor_l_d(double value) noexcept {
    return guest::trunc_l(std::floor(value));
}
std::int32_t trunc_w_s(float value) noexcept {
    return guest::trunc_w_s(value);
}
std::int32_t trunc_w_d(double value) noexcept {
    return guest::trunc_w(value);
}
std::int64_t trunc_l_s(float value) noexcept {
    return guest::trunc_l(value);
}
std::int64_t trunc_l_d(double value) noexcept {
    return guest::trunc_l(value);
}

} // namespace float_to_int_helpers

} // namespace N64Zarn
