// Guest memory helpers: the overlap-safe block copy, the zero fill and the two
// stubs that only store their register arguments.
#include "game/functions.hpp"
#include "zarn/guest.hpp"

using namespace guest;

namespace {

// Below this many bytes, or when the two ends differ in alignment, bytes go one by one.
constexpr u32 word_copy_minimum = 16;
constexpr s32 word_fill_minimum = 12;

void copy_bytes_up(u8* rdram, u32 source, u32 destination, u32 count) {
    for (u32 i = 0; i < count; i++) {
        write_u8(rdram, destination + i, read_u8(rdram, source + i));
    }
}

// From the start: up to a word boundary, the words, then the last bytes.
void copy_forward(u8* rdram, u32 source, u32 destination, u32 count) {
    if (count >= word_copy_minimum && ((source ^ destination) & 3u) == 0) {
        const u32 head = (0u - source) & 3u;
        copy_bytes_up(rdram, source, destination, head);
        source += head;
        destination += head;
        count -= head;
        const u32 words = count & ~3u;
        move_words(rdram, destination, source, words);
        source += words;
        destination += words;
        count -= words;
    }
    copy_bytes_up(rdram, source, destination, count);
}

// From the ends downwards, for a destination that overlaps the source from above.
void copy_backward(u8* rdram, u32 source, u32 destination, u32 count) {
    u32 source_end = source + count;
    u32 destination_end = destination + count;
    if (count >= word_copy_minimum && ((source_end ^ destination_end) & 3u) == 0) {
        for (u32 tail = source_end & 3u; tail > 0; tail--) {
            source_end--;
            destination_end--;
            write_u8(rdram, destination_end, read_u8(rdram, source_end));
            count--;
        }
        const u32 words = count & ~3u;
        source_end -= words;
        destination_end -= words;
        move_words(rdram, destination_end, source_end, words);
        count -= words;
    }
    while (count > 0) {
        source_end--;
        destination_end--;
        write_u8(rdram, destination_end, read_u8(rdram, source_end));
        count--;
    }
}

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
    if (length > 0 && source != destination) {
        const u32 count = static_cast<u32>(length);
        const bool destination_above = static_cast<s32>(source) < static_cast<s32>(destination) &&
                                       static_cast<s32>(destination) < static_cast<s32>(source + count);
        if (destination_above) {
            copy_backward(rdram, source, destination, count);
        } else {
            copy_forward(rdram, source, destination, count);
        }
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
