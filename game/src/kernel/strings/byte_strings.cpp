// Leaf string, byte and bit-field routines of the resident code.

#include "game/functions.hpp"
#include "game/kernel/strings/byte_strings.hpp"
#include "zarn/guest.hpp"

using namespace guest;

namespace {

// Mask of the low (width & 31) bits: a width of 32 gives none.
GUEST_INLINE u32 field_mask(u32 width) {
    return sll(1u, width) - 1u;
}

// First byte of the four-byte window holding a bit offset.
GUEST_INLINE u32 field_window(u32 buffer, s32 offset) {
    return buffer + static_cast<u32>(quot_s32(offset, 8));
}

// Forward copy, one byte per step from the lowest address up.
GUEST_INLINE void copy_bytes_forward(u8* rdram, guest_context* ctx) {
    u32 destination = reg_u32(ctx, a0);
    u32 source = reg_u32(ctx, a1);
    s32 count = reg_s32(ctx, a2);
    for (; count > 0; count--) {
        write_u8(rdram, destination++, read_u8(rdram, source++));
    }
}

} // namespace

// Address of the digit character of d's low four bits.
void func_80006CA4(u8*, guest_context* ctx) {
    set_reg(ctx, v0, game::byte_strings::digit_characters + (reg_u32(ctx, a0) & 15u));
}

// Copies a string with its zero; returns where the zero went.
void func_80006CB8(u8* rdram, guest_context* ctx) {
    u32 destination = reg_u32(ctx, a0);
    u32 source = reg_u32(ctx, a1);
    u8 c;
    do {
        c = read_u8(rdram, source++);
        write_u8(rdram, destination++, c);
    } while (c != 0);
    set_reg(ctx, v0, destination - 1);
}

// Appends a string; returns where the appended text begins.
void func_80006CDC(u8* rdram, guest_context* ctx) {
    u32 destination = reg_u32(ctx, a0);
    u32 source = reg_u32(ctx, a1);
    while (read_u8(rdram, destination) != 0) {
        destination++;
    }
    const u32 start = destination;
    u8 c;
    do {
        c = read_u8(rdram, source++);
        write_u8(rdram, destination++, c);
    } while (c != 0);
    set_reg(ctx, v0, start);
}

// ORs the low width bits of a value into a little-endian bit field.
void func_80007060(u8* rdram, guest_context* ctx) {
    const u32 value = reg_u32(ctx, a0);
    const u32 width = reg_u32(ctx, a1);
    const u32 buffer = reg_u32(ctx, a2);
    const s32 offset = reg_s32(ctx, a3);
    const u32 bits = sll(value & field_mask(width), static_cast<u32>(offset) & 7u);
    const u32 window = field_window(buffer, offset);
    for (u32 i = 0; i < 4; i++) {
        const u8 part = static_cast<u8>(bits >> (8 * i));
        if (part != 0) {
            write_u8(rdram, window + i, read_u8(rdram, window + i) | part);
        }
    }
}

// Reads a little-endian bit field.
void func_800070FC(u8* rdram, guest_context* ctx) {
    const u32 width = reg_u32(ctx, a0);
    const u32 buffer = reg_u32(ctx, a1);
    const s32 offset = reg_s32(ctx, a2);
    const u32 window = field_window(buffer, offset);
    u32 bits = 0;
    for (u32 i = 0; i < 4; i++) {
        bits |= static_cast<u32>(read_u8(rdram, window + i)) << (8 * i);
    }
    set_reg(ctx, v0, srl(bits, static_cast<u32>(offset) & 7u) & field_mask(width));
}

// Forward byte copy.
void func_80007158(u8* rdram, guest_context* ctx) {
    copy_bytes_forward(rdram, ctx);
}

// The same forward byte copy, a second routine of the game.
void func_80007184(u8* rdram, guest_context* ctx) {
    copy_bytes_forward(rdram, ctx);
}
