#pragma once

#include <cstddef>
#include <cstdint>

// One floating-point register slot: a double, or a single in its low half.
union FprSlot {
    std::uint64_t u64;
    double d;
    float fl;
    std::uint32_t u32l;
    std::int32_t s32l;
    struct {
        std::uint32_t lo;
        std::uint32_t hi;
    } w;
};
static_assert(sizeof(FprSlot) == 8);

// The register context every translated function receives. Its layout is shared
// with mod code built elsewhere, so offsets never change.
struct guest_context {
    std::uint64_t gpr[32];
    FprSlot fpr[32];
    std::uint64_t reserved[2];
    std::uint8_t* f_odd;
    std::uint32_t status_reg;
    std::uint8_t float_mode;
    std::uint8_t padding[3];
};

static_assert(sizeof(guest_context) == 544);
static_assert(offsetof(guest_context, gpr) == 0);
static_assert(offsetof(guest_context, gpr) + 29 * 8 == 232);
static_assert(offsetof(guest_context, gpr) + 31 * 8 == 248);
static_assert(offsetof(guest_context, fpr) == 256);
static_assert(offsetof(guest_context, reserved) == 512);
static_assert(offsetof(guest_context, f_odd) == 528);
static_assert(offsetof(guest_context, status_reg) == 536);
static_assert(offsetof(guest_context, float_mode) == 540);

namespace zarn {

// Host form of a translated guest function, a runtime entry or a mod function.
using GuestFunction = void(std::uint8_t* rdram, guest_context* ctx);

// The FR bit of the status register selects the odd single-precision view.
inline constexpr std::uint32_t status_fr_bit = 0x04000000u;

// Points the odd single-precision registers at the view the FR bit selects.
void set_fr_view(guest_context* ctx, bool fr);

// A zeroed context with the console's default 32-bit register view.
void reset_context(guest_context* ctx);

// The guest's moves to and from the status register.
void cop0_status_write(guest_context* ctx, std::uint32_t value);
std::int64_t cop0_status_read(guest_context* ctx);

} // namespace zarn
