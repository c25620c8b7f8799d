#pragma once

// The one way translated code, runtime entries and tests reach guest memory and
// guest registers. Words are host words at their own address; halfwords sit at
// address XOR 2 and bytes at address XOR 3.

// It is parsed by every translated source, so it takes only what the accessors
// need: the float conversions use the compiler's built-ins, not <cmath>, and the
// section table, the device register file and guest strings have headers of
// their own (zarn/sections.hpp, zarn/device_registers.hpp, zarn/guest_string.hpp).

#include "zarn/device_access.hpp"
#include "zarn/function_lookup.hpp"
#include "zarn/guest_context.hpp"
#include "zarn/traps.hpp"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#define GUEST_INLINE inline __attribute__((always_inline))

namespace guest {

using u8 = std::uint8_t;
using s8 = std::int8_t;
using u16 = std::uint16_t;
using s16 = std::int16_t;
using u32 = std::uint32_t;
using s32 = std::int32_t;
using u64 = std::uint64_t;
using s64 = std::int64_t;

// std::bit_cast and the <cmath> wrappers are ordinary inline functions, which
// game code (built with -fno-inline) would call out of line; these stay inline.
template <typename To, typename From>
GUEST_INLINE To bit_cast(const From& from) {
    return __builtin_bit_cast(To, from);
}

// General register numbers of the console's calling convention.
enum Reg : unsigned {
    r0 = 0,
    at = 1,
    v0 = 2,
    v1 = 3,
    a0 = 4,
    a1 = 5,
    a2 = 6,
    a3 = 7,
    t0 = 8,
    t1 = 9,
    t2 = 10,
    t3 = 11,
    t4 = 12,
    t5 = 13,
    t6 = 14,
    t7 = 15,
    s0 = 16,
    s1 = 17,
    s2 = 18,
    s3 = 19,
    s4 = 20,
    s5 = 21,
    s6 = 22,
    s7 = 23,
    t8 = 24,
    t9 = 25,
    k0 = 26,
    k1 = 27,
    gp = 28,
    sp = 29,
    fp = 30,
    ra = 31,
};

// ---- Addresses ----

// Offset of a guest address inside the reservation; every 32-bit value lands inside it.
GUEST_INLINE u64 host_offset(u32 address) {
    return static_cast<u32>(address - 0x80000000u);
}

// The guest address at an offset inside the reservation (the inverse of host_offset).
GUEST_INLINE u32 address_at_offset(u64 offset) {
    return static_cast<u32>(offset) + 0x80000000u;
}

// Host pointer of a word-aligned guest address (no byte-order adjustment).
GUEST_INLINE u8* word_ptr(u8* rdram, u32 address) {
    return rdram + host_offset(address);
}
GUEST_INLINE const u8* word_ptr(const u8* rdram, u32 address) {
    return rdram + host_offset(address);
}

// Physical address of a guest address, as display lists and DMA carry them.
GUEST_INLINE u32 physical(u32 address) {
    return address - 0x80000000u;
}
// The cached guest address of a physical address, as DMA engines see memory.
GUEST_INLINE u32 from_physical(u32 physical_address) {
    return physical_address + 0x80000000u;
}

// ---- Loads ----

GUEST_INLINE u32 read_u32(const u8* rdram, u32 address) {
    u32 value;
    std::memcpy(&value, rdram + host_offset(address), 4);
    return value;
}
GUEST_INLINE s32 read_s32(const u8* rdram, u32 address) {
    return static_cast<s32>(read_u32(rdram, address));
}
GUEST_INLINE u16 read_u16(const u8* rdram, u32 address) {
    u16 value;
    std::memcpy(&value, rdram + host_offset(address ^ 2u), 2);
    return value;
}
GUEST_INLINE s16 read_s16(const u8* rdram, u32 address) {
    return static_cast<s16>(read_u16(rdram, address));
}
GUEST_INLINE u8 read_u8(const u8* rdram, u32 address) {
    return rdram[host_offset(address ^ 3u)];
}
GUEST_INLINE s8 read_s8(const u8* rdram, u32 address) {
    return static_cast<s8>(read_u8(rdram, address));
}
// A doubleword is two words, the upper half first.
GUEST_INLINE u64 read_u64(const u8* rdram, u32 address) {
    return (static_cast<u64>(read_u32(rdram, address)) << 32) | read_u32(rdram, address + 4);
}
GUEST_INLINE s64 read_s64(const u8* rdram, u32 address) {
    return static_cast<s64>(read_u64(rdram, address));
}
GUEST_INLINE float read_f32(const u8* rdram, u32 address) {
    return bit_cast<float>(read_u32(rdram, address));
}
GUEST_INLINE double read_f64(const u8* rdram, u32 address) {
    return bit_cast<double>(read_u64(rdram, address));
}

// A word at any alignment, assembled from its guest bytes (big-endian order).
GUEST_INLINE u32 read_u32_unaligned(const u8* rdram, u32 address) {
    return (static_cast<u32>(read_u8(rdram, address)) << 24) | (static_cast<u32>(read_u8(rdram, address + 1)) << 16) |
           (static_cast<u32>(read_u8(rdram, address + 2)) << 8) | read_u8(rdram, address + 3);
}
GUEST_INLINE u16 read_u16_unaligned(const u8* rdram, u32 address) {
    return static_cast<u16>((read_u8(rdram, address) << 8) | read_u8(rdram, address + 1));
}

// ---- Stores ----

GUEST_INLINE void write_u32(u8* rdram, u32 address, u32 value) {
    std::memcpy(rdram + host_offset(address), &value, 4);
}
GUEST_INLINE void write_u16(u8* rdram, u32 address, u16 value) {
    std::memcpy(rdram + host_offset(address ^ 2u), &value, 2);
}
GUEST_INLINE void write_u8(u8* rdram, u32 address, u8 value) {
    rdram[host_offset(address ^ 3u)] = value;
}
GUEST_INLINE void write_u64(u8* rdram, u32 address, u64 value) {
    write_u32(rdram, address, static_cast<u32>(value >> 32));
    write_u32(rdram, address + 4, static_cast<u32>(value));
}
GUEST_INLINE void write_f32(u8* rdram, u32 address, float value) {
    write_u32(rdram, address, bit_cast<u32>(value));
}
GUEST_INLINE void write_f64(u8* rdram, u32 address, double value) {
    write_u64(rdram, address, bit_cast<u64>(value));
}
GUEST_INLINE void write_u32_unaligned(u8* rdram, u32 address, u32 value) {
    write_u8(rdram, address, static_cast<u8>(value >> 24));
    write_u8(rdram, address + 1, static_cast<u8>(value >> 16));
    write_u8(rdram, address + 2, static_cast<u8>(value >> 8));
    write_u8(rdram, address + 3, static_cast<u8>(value));
}
GUEST_INLINE void write_u16_unaligned(u8* rdram, u32 address, u16 value) {
    write_u8(rdram, address, static_cast<u8>(value >> 8));
    write_u8(rdram, address + 1, static_cast<u8>(value));
}

// ---- Device registers ----

// Physical addresses below this are RDRAM; the device register blocks follow.
inline constexpr u32 rdram_physical_end = 0x03F00000u;

// An uncached (or cached) kernel-segment view of RDRAM, which stays in guest memory.
GUEST_INLINE bool is_rdram_view(u32 address) {
    return address - 0x80000000u < 0x40000000u && (address & 0x1FFFFFFFu) < rdram_physical_end;
}

// A word the game reaches as a device: a register, cartridge space or an RDRAM view.
GUEST_INLINE u32 read_device_u32(const u8* rdram, u32 address) {
    if (is_rdram_view(address)) {
        return read_u32(rdram, 0x80000000u | (address & 0x1FFFFFFFu));
    }
    return zarn::device_read32(address);
}
GUEST_INLINE void write_device_u32(u8* rdram, u32 address, u32 value) {
    if (is_rdram_view(address)) {
        write_u32(rdram, 0x80000000u | (address & 0x1FFFFFFFu), value);
        return;
    }
    zarn::device_write32(address, value);
}

// ---- Byte strings ----

// Bytes of a big-endian source (ROM, files) into guest order, at any alignment.
void copy_to_guest(u8* rdram, u32 address, const void* source, std::size_t size);

// Guest bytes into a host buffer in guest (big-endian) order, at any alignment.
void copy_from_guest(const u8* rdram, u32 address, void* destination, std::size_t size);

// Bytes between two guest ranges at any alignment of either end; overlapping
// ranges end as if the source was read first.
void move_bytes(u8* rdram, u32 destination, u32 source, u32 count);

inline void fill_guest(u8* rdram, u32 address, u8 value, std::size_t size) {
    for (std::size_t i = 0; i < size; i++) {
        write_u8(rdram, static_cast<u32>(address + i), value);
    }
}

// Whole words between word-aligned guest ranges; overlapping ranges end as if
// the source was read first. Words keep their host order, so this is a plain move.
GUEST_INLINE void move_words(u8* rdram, u32 destination, u32 source, u32 bytes) {
    std::memmove(rdram + host_offset(destination), rdram + host_offset(source), bytes & ~3u);
}
GUEST_INLINE void zero_words(u8* rdram, u32 address, u32 bytes) {
    std::memset(rdram + host_offset(address), 0, bytes & ~3u);
}

// ---- General registers ----

GUEST_INLINE u32 reg_u32(const guest_context* ctx, unsigned reg) {
    return static_cast<u32>(ctx->gpr[reg]);
}
GUEST_INLINE s32 reg_s32(const guest_context* ctx, unsigned reg) {
    return static_cast<s32>(ctx->gpr[reg]);
}
GUEST_INLINE u16 reg_u16(const guest_context* ctx, unsigned reg) {
    return static_cast<u16>(ctx->gpr[reg]);
}
GUEST_INLINE s16 reg_s16(const guest_context* ctx, unsigned reg) {
    return static_cast<s16>(ctx->gpr[reg]);
}
GUEST_INLINE u8 reg_u8(const guest_context* ctx, unsigned reg) {
    return static_cast<u8>(ctx->gpr[reg]);
}
GUEST_INLINE s8 reg_s8(const guest_context* ctx, unsigned reg) {
    return static_cast<s8>(ctx->gpr[reg]);
}
GUEST_INLINE u64 reg_u64(const guest_context* ctx, unsigned reg) {
    return ctx->gpr[reg];
}
// A 64-bit value the 32-bit code keeps in two registers, the upper word in hi.
GUEST_INLINE u64 reg_pair(const guest_context* ctx, unsigned hi, unsigned lo) {
    return (static_cast<u64>(static_cast<u32>(ctx->gpr[hi])) << 32) | static_cast<u32>(ctx->gpr[lo]);
}

// 32-bit results are kept sign-extended; r0 stays zero.
GUEST_INLINE void set_reg(guest_context* ctx, unsigned reg, u32 value) {
    if (reg != 0) {
        ctx->gpr[reg] = static_cast<u64>(static_cast<s64>(static_cast<s32>(value)));
    }
}
GUEST_INLINE void set_reg_zext(guest_context* ctx, unsigned reg, u32 value) {
    if (reg != 0) {
        ctx->gpr[reg] = value;
    }
}
GUEST_INLINE void set_reg64(guest_context* ctx, unsigned reg, u64 value) {
    if (reg != 0) {
        ctx->gpr[reg] = value;
    }
}
GUEST_INLINE void set_reg_pair(guest_context* ctx, unsigned hi, unsigned lo, u64 value) {
    set_reg(ctx, hi, static_cast<u32>(value >> 32));
    set_reg(ctx, lo, static_cast<u32>(value));
}

// ---- Floating-point registers ----

GUEST_INLINE u32 fpr_bits(const guest_context* ctx, unsigned n) {
    if (n & 1u) {
        u32 value;
        std::memcpy(&value, ctx->f_odd + (n - 1) * 8, 4);
        return value;
    }
    return ctx->fpr[n].u32l;
}
GUEST_INLINE void set_fpr_bits(guest_context* ctx, unsigned n, u32 value) {
    if (n & 1u) {
        std::memcpy(ctx->f_odd + (n - 1) * 8, &value, 4);
    } else {
        ctx->fpr[n].u32l = value;
    }
}
GUEST_INLINE float reg_f32(const guest_context* ctx, unsigned n) {
    return bit_cast<float>(fpr_bits(ctx, n));
}
GUEST_INLINE void set_f32(guest_context* ctx, unsigned n, float value) {
    set_fpr_bits(ctx, n, bit_cast<u32>(value));
}
GUEST_INLINE double reg_f64(const guest_context* ctx, unsigned n) {
    return ctx->fpr[n].d;
}
GUEST_INLINE void set_f64(guest_context* ctx, unsigned n, double value) {
    ctx->fpr[n].d = value;
}

// ---- Integer arithmetic with the console's results ----

struct DivResult {
    u32 quotient;  // LO
    u32 remainder; // HI
};

// MIPS div: a zero divisor and INT_MIN / -1 give the hardware's values, never a host trap.
GUEST_INLINE DivResult div_s32(s32 dividend, s32 divisor) {
    if (divisor == 0) {
        return {dividend >= 0 ? 0xFFFFFFFFu : 1u, static_cast<u32>(dividend)};
    }
    if (dividend == INT32_MIN && divisor == -1) {
        return {static_cast<u32>(INT32_MIN), 0u};
    }
    return {static_cast<u32>(dividend / divisor), static_cast<u32>(dividend % divisor)};
}
GUEST_INLINE DivResult div_u32(u32 dividend, u32 divisor) {
    if (divisor == 0) {
        return {0xFFFFFFFFu, dividend};
    }
    return {dividend / divisor, dividend % divisor};
}

struct DivResult64 {
    u64 quotient;
    u64 remainder;
};

GUEST_INLINE DivResult64 div_s64(s64 dividend, s64 divisor) {
    if (divisor == 0) {
        return {dividend >= 0 ? ~0ull : 1ull, static_cast<u64>(dividend)};
    }
    if (dividend == INT64_MIN && divisor == -1) {
        return {static_cast<u64>(INT64_MIN), 0ull};
    }
    return {static_cast<u64>(dividend / divisor), static_cast<u64>(dividend % divisor)};
}
GUEST_INLINE DivResult64 div_u64(u64 dividend, u64 divisor) {
    if (divisor == 0) {
        return {~0ull, dividend};
    }
    return {dividend / divisor, dividend % divisor};
}

GUEST_INLINE s32 quot_s32(s32 a, s32 b) {
    return static_cast<s32>(div_s32(a, b).quotient);
}
GUEST_INLINE s32 rem_s32(s32 a, s32 b) {
    return static_cast<s32>(div_s32(a, b).remainder);
}
GUEST_INLINE u32 quot_u32(u32 a, u32 b) {
    return div_u32(a, b).quotient;
}
GUEST_INLINE u32 rem_u32(u32 a, u32 b) {
    return div_u32(a, b).remainder;
}

// Wrap-around arithmetic on 32-bit registers.
GUEST_INLINE u32 add_u32(u32 a, u32 b) {
    return a + b;
}
GUEST_INLINE u32 sub_u32(u32 a, u32 b) {
    return a - b;
}
GUEST_INLINE u32 mul_u32(u32 a, u32 b) {
    return a * b;
}
GUEST_INLINE s64 mult(s32 a, s32 b) {
    return static_cast<s64>(a) * b;
}
GUEST_INLINE u64 multu(u32 a, u32 b) {
    return static_cast<u64>(a) * b;
}

// Shifts take the amount modulo the register width, as the hardware does.
GUEST_INLINE u32 sll(u32 value, u32 amount) {
    return value << (amount & 31u);
}
GUEST_INLINE u32 srl(u32 value, u32 amount) {
    return value >> (amount & 31u);
}
GUEST_INLINE s32 sra(s32 value, u32 amount) {
    return value >> (amount & 31u);
}
GUEST_INLINE u64 dsll(u64 value, u32 amount) {
    return value << (amount & 63u);
}
GUEST_INLINE u64 dsrl(u64 value, u32 amount) {
    return value >> (amount & 63u);
}
GUEST_INLINE s64 dsra(s64 value, u32 amount) {
    return value >> (amount & 63u);
}

// ---- Float to integer with the console's results ----

// The hardware's default result for NaN and out-of-range conversions.
inline constexpr s32 invalid_w = 0x7FFFFFFF;
inline constexpr s64 invalid_l = 0x7FFFFFFFFFFFFFFFll;

GUEST_INLINE bool fits_w(double value) {
    return value >= -2147483648.0 && value < 2147483648.0;
}
GUEST_INLINE bool fits_l(double value) {
    return value >= -9223372036854775808.0 && value < 9223372036854775808.0;
}

GUEST_INLINE s32 trunc_w(double value) {
    double t = __builtin_trunc(value);
    return fits_w(t) ? static_cast<s32>(t) : invalid_w;
}
GUEST_INLINE s32 round_w(double value) {
    // Nearest, ties to even, whatever the current mode.
    double r = value - __builtin_remainder(value, 1.0);
    if (__builtin_isnan(value) || __builtin_isinf(value)) {
        return invalid_w;
    }
    return fits_w(r) ? static_cast<s32>(r) : invalid_w;
}
GUEST_INLINE s32 floor_w(double value) {
    double r = __builtin_floor(value);
    return fits_w(r) ? static_cast<s32>(r) : invalid_w;
}
GUEST_INLINE s32 ceil_w(double value) {
    double r = __builtin_ceil(value);
    return fits_w(r) ? static_cast<s32>(r) : invalid_w;
}
// cvt.w rounds by the thread's current rounding mode.
GUEST_INLINE s32 cvt_w(double value) {
    double r = __builtin_nearbyint(value);
    return fits_w(r) ? static_cast<s32>(r) : invalid_w;
}
GUEST_INLINE s64 trunc_l(double value) {
    double t = __builtin_trunc(value);
    return fits_l(t) ? static_cast<s64>(t) : invalid_l;
}
GUEST_INLINE s64 cvt_l(double value) {
    double r = __builtin_nearbyint(value);
    return fits_l(r) ? static_cast<s64>(r) : invalid_l;
}
// A truncation whose NaN and out-of-range results are INT32_MIN, as the game's
// fixed-point matrix conversion gives them.
GUEST_INLINE s32 trunc_w_min(double value) {
    double t = __builtin_trunc(value);
    return fits_w(t) ? static_cast<s32>(t) : INT32_MIN;
}
// Float to unsigned word as compiled code converts it: from the step (2^31) on
// the value less the step is truncated and bit 31 set. Code that reads its step
// from the game's data passes it.
GUEST_INLINE u32 trunc_uw(double value, double step) {
    if (value >= step) {
        return static_cast<u32>(trunc_w(value - step)) | 0x80000000u;
    }
    return static_cast<u32>(trunc_w(value));
}
GUEST_INLINE u32 trunc_uw(double value) {
    return trunc_uw(value, 2147483648.0);
}
// Single-precision sources convert exactly to double first, so the double forms serve both.
GUEST_INLINE s32 trunc_w_s(float value) {
    return trunc_w(value);
}
GUEST_INLINE s32 cvt_w_s(float value) {
    return cvt_w(value);
}
GUEST_INLINE s32 round_w_s(float value) {
    return round_w(value);
}
GUEST_INLINE s32 floor_w_s(float value) {
    return floor_w(value);
}
GUEST_INLINE s32 ceil_w_s(float value) {
    return ceil_w(value);
}

// ---- Float arithmetic with the console's results ----

// sqrt.s: correctly rounded; a negative non-zero argument gives the default NaN
// 0xFFC00000 whatever the host library returns.
GUEST_INLINE float sqrt_s(float value) {
    if (value < 0.0f) {
        return bit_cast<float>(0xFFC00000u);
    }
    return __builtin_sqrtf(value);
}

// ---- Calls ----

// Calls a guest function with register arguments a0..a3 and the rest on the guest
// stack from sp + 16; returns v0.
GUEST_INLINE u32 call(u8* rdram, guest_context* ctx, zarn::GuestFunction* func, std::initializer_list<u32> args = {}) {
    const u32* values = args.begin();
    const std::size_t count = args.size();
    for (std::size_t i = 0; i < count && i < 4; i++) {
        set_reg(ctx, a0 + static_cast<unsigned>(i), values[i]);
    }
    if (count <= 4) {
        func(rdram, ctx);
        return reg_u32(ctx, v0);
    }
    // Stack arguments sit above the 16 bytes the callee may use for a0..a3.
    const u32 frame = static_cast<u32>((16 + 4 * (count - 4) + 7) & ~std::size_t{7});
    const u32 old_sp = reg_u32(ctx, sp);
    const u32 new_sp = old_sp - frame;
    for (std::size_t i = 4; i < count; i++) {
        write_u32(rdram, static_cast<u32>(new_sp + 16 + 4 * (i - 4)), values[i]);
    }
    set_reg(ctx, sp, new_sp);
    func(rdram, ctx);
    set_reg(ctx, sp, old_sp);
    return reg_u32(ctx, v0);
}

// Calls a guest function that takes one float in f12; returns f0.
GUEST_INLINE float call_f32(u8* rdram, guest_context* ctx, zarn::GuestFunction* func, float arg) {
    set_f32(ctx, 12, arg);
    func(rdram, ctx);
    return reg_f32(ctx, 0);
}

// The same through the function lookup, for pointers and overlay code; an
// address with no function ends the program, naming the call's place.
GUEST_INLINE u32 call_address(u8* rdram, guest_context* ctx, u32 vram, std::initializer_list<u32> args = {},
                              const zarn::CallSite& where = zarn::CallSite()) {
    return call(rdram, ctx, zarn::get_function_for(vram, where), args);
}

// Stack space a function reserves for records it passes by address; freed when it goes.
class Frame {
public:
    GUEST_INLINE Frame(guest_context* ctx, u32 size) : ctx_(ctx), size_((size + 7u) & ~7u) {
        base_ = reg_u32(ctx_, sp) - size_;
        set_reg(ctx_, sp, base_);
    }
    GUEST_INLINE ~Frame() { set_reg(ctx_, sp, base_ + size_); }
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

    GUEST_INLINE u32 address(u32 offset = 0) const { return base_ + offset; }
    GUEST_INLINE u32 size() const { return size_; }

private:
    guest_context* ctx_;
    u32 size_;
    u32 base_;
};

// Stack the original routine reserved though the translation keeps nothing in
// it: the routines it calls see the stack pointer at the original's depth.
using OriginalDepth = Frame;

} // namespace guest
