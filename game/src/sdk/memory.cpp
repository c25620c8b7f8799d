// Guest memory helpers: the overlap-safe block copy, the zero fill and the two
// stubs that only store their register arguments.
#include "game/functions.hpp"
#include "zarn/guest.hpp"

using namespace guest;

namespace {

constexpr s32 word_fill_minimum = 12;

// Both stubs keep their register arguments in the caller's argument area.
void store_argument_registers(u8* rdram, guest_context* ctx) {
    const u32 frame = reg_u32(ctx, sp);
    write_u32(rdram, frame + 0x0, reg_u32(ctx, a0));
    write_u32(rdram, frame + 0x4, reg_u32(ctx, a1));
    write_u32(rdram, frame + 0x8, reg_u32(ctx, a2));
    write_u32(rdram, frame + 0xC, reg_u32(ctx, a3));
}

} // namespace

// Copies a block of guest memory; overlapping ranges keep the source's bytes.
// A negative length copies nothing.
void func_80031450(u8* rdram, guest_context* ctx) {
    const u32 source = reg_u32(ctx, a0);
    const u32 destination = reg_u32(ctx, a1);
    const s32 length = reg_s32(ctx, a2);
    if (length > 0) {
        move_bytes(rdram, destination, source, static_cast<u32>(length));
    }
    set_reg(ctx, v0, destination);
}

// Clears a block of guest memory; a length of 0 or below clears nothing.
void func_80031770(u8* rdram, guest_context* ctx) {
    u32 address = reg_u32(ctx, a0);
    s32 count = reg_s32(ctx, a1);
    if (count >= word_fill_minimum) {
        for (u32 head = (0u - address) & 3u; head > 0; head--) {
            write_u8(rdram, address, 0);
            address++;
            count--;
        }
        const u32 words = static_cast<u32>(count) & ~3u;
        zero_words(rdram, address, words);
        address += words;
        count -= static_cast<s32>(words);
    }
    for (; count > 0; count--) {
        write_u8(rdram, address, 0);
        address++;
    }
}

// The kernel's message stub: takes a text and values and keeps them only in its argument area.
void func_80031818(u8* rdram, guest_context* ctx) {
    store_argument_registers(rdram, ctx);
}

// A second copy of the same stub; nothing calls it.
void func_8003182C(u8* rdram, guest_context* ctx) {
    store_argument_registers(rdram, ctx);
}
