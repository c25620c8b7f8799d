#pragma once

// Host functions generated code calls for the floating-point control register
// and for float-to-integer conversions. They never throw.

#include <cstdint>

namespace N64Zarn {

// The calling thread's rounding mode as the field of FCR31: 0 to nearest, 1
// toward zero, 2 upward, 3 downward; every other bit reads 0.
std::int32_t read_rounding_mode() noexcept;
// Sets the calling thread's rounding mode from the low two bits.
void write_rounding_mode(std::uint32_t value) noexcept;

// The conversions of the guest accessor header, so generated code gives what
// translated game code gives: NaN and values out of range become the largest
// integer; round.* rounds halves to even in every mode, cvt.* by the current
// mode, ceil.* and floor.* toward their sides, trunc.* toward zero.
namespace float_to_int_helpers {
std::int32_t cvt_w_s(float value) noexcept;
std::int32_t cvt_w_d(double value) noexcept;
std::int64_t cvt_l_s(float value) noexcept;
std::int64_t cvt_l_d(double value) noexcept;
std::int32_t round_w_s(float value) noexcept;
std::int32_t round_w_d(double value) noexcept;
std::int64_t round_l_s(float value) noexcept;
std::int64_t round_l_d(double value) noexcept;
std::int32_t ceil_w_s(float value) noexcept;
std::int32_t ceil_w_d(double value) noexcept;
std::int64_t ceil_l_s(float value) noexcept;
std::int64_t ceil_l_d(double value) noexcept;
std::int32_t floor_w_s(float value) noexcept;
std::int32_t floor_w_d(double value) noexcept;
std::int64_t floor_l_s(float value) noexcept;
std::int64_t floor_l_d(double value) noexcept;
// The slow path of trunc.*, which generated code does inline until the host
// reports an invalid conversion.
std::int32_t trunc_w_s(float value) noexcept;
std::int32_t trunc_w_d(double value) noexcept;
std::int64_t trunc_l_s(float value) noexcept;
std::int64_t trunc_l_d(double value) noexcept;
} // namespace float_to_int_helpers

} // namespace N64Zarn
