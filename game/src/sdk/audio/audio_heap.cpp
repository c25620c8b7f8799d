// The audio library's small services: list links for voices and players, the
// bump allocator every audio block is carved from, and a forward byte copy.
#include "game/functions.hpp"
#include "game/sdk/audio/audio.hpp"
#include "game/sdk/audio/audio_heap.hpp"
#include "game/sdk/audio/list_link.hpp"
#include "zarn/guest.hpp"

#include <cstdio>
#include <cstdlib>

using namespace guest;
namespace heap_field = game::audio_heap;
namespace link = game::list_link;

namespace {

GUEST_INLINE u32 aligned_size(u32 count, u32 size) {
    return (mul_u32(count, size) + (heap_field::alignment - 1)) & ~(heap_field::alignment - 1);
}

} // namespace

// Links a record into a list after another.
void func_8002EC6C(u8* rdram, guest_context* ctx) {
    const u32 record = reg_u32(ctx, a0);
    const u32 after = reg_u32(ctx, a1);
    const u32 next = read_u32(rdram, after + link::next);
    write_u32(rdram, record + link::next, next);
    write_u32(rdram, record + link::previous, after);
    if (next != 0) {
        write_u32(rdram, next + link::previous, record);
    }
    write_u32(rdram, after + link::next, record);
}

// Takes a record out of its list; its own links stay as they were.
void func_8002EC8C(u8* rdram, guest_context* ctx) {
    const u32 record = reg_u32(ctx, a0);
    const u32 next = read_u32(rdram, record + link::next);
    const u32 previous = read_u32(rdram, record + link::previous);
    if (next != 0) {
        write_u32(rdram, next + link::previous, previous);
    }
    if (previous != 0) {
        write_u32(rdram, previous + link::next, next);
    }
}

// Sets up an audio heap over a block of memory; returns its aligned base.
void func_8002ECC0(u8* rdram, guest_context* ctx) {
    const u32 heap = reg_u32(ctx, a0);
    const u32 start = reg_u32(ctx, a1);
    const u32 length = reg_u32(ctx, a2);
    const u32 misalignment = start & (heap_field::alignment - 1);
    const u32 base = misalignment == 0 ? start : start - misalignment + heap_field::alignment;
    write_u32(rdram, heap + heap_field::base, base);
    write_u32(rdram, heap + heap_field::next, base);
    write_u32(rdram, heap + heap_field::length, length);
    write_u32(rdram, heap + heap_field::unused, 0);
    set_reg(ctx, v0, base);
}

// Takes count x size bytes (a multiple of 16) from an audio heap; 0 when they do not fit.
void func_8002ED00(u8* rdram, guest_context* ctx) {
    const u32 heap = reg_u32(ctx, a2);
    const u32 count = reg_u32(ctx, a3);
    const u32 size = read_u32(rdram, reg_u32(ctx, sp) + 0x10);
    const u32 n = aligned_size(count, size);
    const u32 next = read_u32(rdram, heap + heap_field::next);
    const u32 end = read_u32(rdram, heap + heap_field::base) + read_u32(rdram, heap + heap_field::length);
    if (end < next + n) {
        set_reg(ctx, v0, 0);
        return;
    }
    write_u32(rdram, heap + heap_field::next, next + n);
    set_reg(ctx, v0, next);
}

// Copies bytes one at a time from the lowest address up.
void func_8002ED50(u8* rdram, guest_context* ctx) {
    const u32 source = reg_u32(ctx, a0);
    const u32 destination = reg_u32(ctx, a1);
    const s32 count = reg_s32(ctx, a2);
    for (s32 i = 0; i < count; i++) {
        write_u8(rdram, destination + static_cast<u32>(i), read_u8(rdram, source + static_cast<u32>(i)));
    }
}

namespace game::sdk {

u32 allocate_audio_block(u8* rdram, guest_context* ctx, u32 heap, u32 count, u32 size) {
    const u32 block = call(rdram, ctx, func_8002ED00, {0, 0, heap, count, size});
    if (block == 0) {
        const u32 next = read_u32(rdram, heap + heap_field::next);
        const u32 end = read_u32(rdram, heap + heap_field::base) + read_u32(rdram, heap + heap_field::length);
        std::fprintf(stderr,
                     "[vosk][audio] the sound system's heap at 0x%08X is exhausted: %u x %u bytes (%u with "
                     "alignment) requested, %u of %u bytes left\n",
                     heap, count, size, aligned_size(count, size), end - next,
                     read_u32(rdram, heap + heap_field::length));
        std::fflush(stderr);
        std::exit(1);
    }
    return block;
}

} // namespace game::sdk
