// A bit stream over a byte buffer, lowest bit first, for the packed edit codes.
#include "game/figures/edit_record.hpp"
#include "game/functions.hpp"
#include "zarn/guest.hpp"

using namespace guest;
namespace stream = game::bit_stream;

namespace {

// The bytes a field of width bits needs from the current bit on.
GUEST_INLINE u32 bytes_needed(u32 bit, u32 width) {
    return srl(bit + width + 7, 3);
}

GUEST_INLINE void advance(u8* rdram, u32 state, u32 bit, u32 width) {
    write_u16(rdram, state + stream::byte_index,
              static_cast<u16>(read_u16(rdram, state + stream::byte_index) + srl(bit + width, 3)));
    write_u8(rdram, state + stream::bit, static_cast<u8>((bit + width) & 7));
}

} // namespace

// Sets up the stream at a0 over the a2 bytes at a1.
void func_80022120(u8* rdram, guest_context* ctx) {
    const u32 state = reg_u32(ctx, a0);
    write_u32(rdram, state + stream::buffer, reg_u32(ctx, a1));
    write_u8(rdram, state + stream::size_bytes, reg_u8(ctx, a2));
    write_u8(rdram, state + stream::bit, 0);
    write_u16(rdram, state + stream::byte_index, 0);
}

// ORs the a2 low bits of a1 in at the stream's position; nothing when they do not fit.
void func_80022134(u8* rdram, guest_context* ctx) {
    const u32 state = reg_u32(ctx, a0);
    const u32 value = reg_u32(ctx, a1);
    const u32 width = reg_u32(ctx, a2);
    if (width == 0) {
        return;
    }
    const u32 bit = read_u8(rdram, state + stream::bit);
    const u32 index = read_u16(rdram, state + stream::byte_index);
    const u32 n = bytes_needed(bit, width);
    if (read_u8(rdram, state + stream::size_bytes) < index + n) {
        return;
    }
    // The value is not masked: the packer's fields hold values that fit.
    const u32 shifted = sll(value, bit);
    const u32 at = read_u32(rdram, state + stream::buffer) + index;
    for (u32 i = 0; i < n && i < 4; i++) {
        const u8 part = static_cast<u8>(srl(shifted, 8 * i));
        write_u8(rdram, at + i, static_cast<u8>(read_u8(rdram, at + i) | part));
    }
    advance(rdram, state, bit, width);
}

// v0 = the next a1 bits of the stream.
void func_800221E8(u8* rdram, guest_context* ctx) {
    const u32 state = reg_u32(ctx, a0);
    const u32 width = reg_u32(ctx, a1);
    if (width == 0) {
        set_reg(ctx, v0, 0);
        return;
    }
    const u32 bit = read_u8(rdram, state + stream::bit);
    const u32 index = read_u16(rdram, state + stream::byte_index);
    const u32 n = bytes_needed(bit, width);
    const u32 at = read_u32(rdram, state + stream::buffer) + index;
    u32 assembled = 0;
    for (u32 i = 0; i < n && i < 4; i++) {
        assembled |= sll(read_u8(rdram, at + i), 8 * i);
    }
    const u32 mask = width >= 32 ? 0xFFFFFFFFu : sll(1, width) - 1;
    set_reg(ctx, v0, srl(assembled, bit) & mask);
    advance(rdram, state, bit, width);
}
