// The sample DMA cache: fixed-size buffers of ROM filled by cartridge DMA, from
// which every voice reads its sample data, aged once per audio frame.
#include "audio_blocks.hpp"

#include "game/kernel/pi_io_request.hpp"
#include "game/sdk/devices/guest_message_queue.hpp"
#include "game/sound/sample_dma_buffer.hpp"

using namespace guest;
using namespace game::sound;
namespace buf = game::sample_dma_buffer;
namespace io = game::pi_io_request;

namespace {

constexpr u32 pi_request_size = 24;

GUEST_INLINE bool is_tagged(u32 address) {
    return srl(address, 24) == tagged_address;
}

GUEST_INLINE u32 untagged(u32 address) {
    return (address & tagged_offset_mask) + tagged_base;
}

// Links a buffer into the in-use list after another one, or at the head.
GUEST_INLINE void insert_after(u8* rdram, u32 b, u32 after) {
    const u32 next = after != 0 ? read_u32(rdram, after + buf::next) : read_u32(rdram, audio_dma_used_list);
    write_u32(rdram, b + buf::previous, after);
    write_u32(rdram, b + buf::next, next);
    if (next != 0) {
        write_u32(rdram, next + buf::previous, b);
    }
    write_u32(rdram, after != 0 ? after + buf::next : audio_dma_used_list, b);
}

GUEST_INLINE void unlink(u8* rdram, u32 b) {
    const u32 previous = read_u32(rdram, b + buf::previous);
    const u32 next = read_u32(rdram, b + buf::next);
    if (next != 0) {
        write_u32(rdram, next + buf::previous, previous);
    }
    write_u32(rdram, previous != 0 ? previous + buf::next : audio_dma_used_list, next);
    write_u32(rdram, b + buf::previous, 0);
}

// The in-use buffer left idle longest (the first of equals); 0 when every one
// was used in this frame, whose command list may still read any of them.
GUEST_INLINE u32 idle_buffer(const u8* rdram) {
    u32 oldest = 0;
    for (u32 b = read_u32(rdram, audio_dma_used_list); b != 0; b = read_u32(rdram, b + buf::next)) {
        if (oldest == 0 || read_s32(rdram, b + buf::frames_to_live) < read_s32(rdram, oldest + buf::frames_to_live)) {
            oldest = b;
        }
    }
    return oldest != 0 && read_s32(rdram, oldest + buf::frames_to_live) < frames_to_live ? oldest : 0;
}

} // namespace

// Creates the cache of a0 buffers of a1 bytes; returns the DMA-new callback.
void func_800267D0(u8* rdram, guest_context* ctx) {
    const u32 count = reg_u32(ctx, a0);
    const u32 bytes = reg_u32(ctx, a1);
    write_u32(rdram, audio_cart_handle, call(rdram, ctx, init_cart_rom_ctx));
    write_u32(rdram, audio_dma_requests,
              take_audio_block(rdram, ctx, mul_u32(count, requests_per_buffer * pi_request_size)));
    write_u32(rdram, audio_dma_reply_slots, take_audio_block(rdram, ctx, mul_u32(count, requests_per_buffer * 4)));
    const u32 buffers = take_audio_block(rdram, ctx, mul_u32(count, buf::size));
    write_u32(rdram, audio_dma_buffers, buffers);
    call(rdram, ctx, func_80027140, {buffers, 0, mul_u32(count, buf::size)});

    for (u32 i = 0; i + 1 < count; i++) {
        const u32 b = buffers + buf::size * i;
        write_u32(rdram, b + buf::next, b + buf::size);
        write_u32(rdram, b + buf::size + buf::previous, b);
        write_u32(rdram, b + buf::data, take_audio_block(rdram, ctx, bytes));
        write_u32(rdram, b + buf::rom, buf::never_filled);
    }
    const u32 last = buffers + buf::size * (count - 1);
    write_u32(rdram, last + buf::data, take_audio_block(rdram, ctx, bytes));
    write_u32(rdram, last + buf::rom, buf::never_filled);

    write_u32(rdram, audio_dma_buffer_size, bytes);
    write_u32(rdram, audio_dma_pending, 0);
    write_u32(rdram, audio_dma_used_list, 0);
    write_u32(rdram, audio_dma_free_list, buffers);
    call(rdram, ctx, osCreateMesgQueue_ctx,
         {audio_dma_reply_queue, read_u32(rdram, audio_dma_reply_slots), mul_u32(count, requests_per_buffer)});
    set_reg(ctx, v0, dma_new_callback);
}

// Collects the frame's DMA replies and frees buffers idle for two frames.
void func_80026944(u8* rdram, guest_context* ctx) {
    const Frame frame(ctx, 24);
    const u32 message = frame.address(16);
    while (read_u32(rdram, audio_dma_pending) != 0) {
        call(rdram, ctx, receive_message_ctx, {audio_dma_reply_queue, message, 0});
        write_u32(rdram, audio_dma_pending, read_u32(rdram, audio_dma_pending) - 1);
    }

    u32 b = read_u32(rdram, audio_dma_used_list);
    while (b != 0) {
        const u32 next = read_u32(rdram, b + buf::next);
        const s32 life = read_s32(rdram, b + buf::frames_to_live);
        if (life == 1) {
            write_u32(rdram, b + buf::frames_to_live, 0);
            unlink(rdram, b);
            write_u32(rdram, b + buf::next, read_u32(rdram, audio_dma_free_list));
            write_u32(rdram, audio_dma_free_list, b);
        } else {
            write_u32(rdram, b + buf::frames_to_live, static_cast<u32>(life - 1));
        }
        b = next;
    }
}

// DMA-new callback: every voice gets the same DMA routine.
void func_80026A14(u8*, guest_context* ctx) {
    set_reg(ctx, v0, dma_routine);
}

// A voice's DMA routine: where a0 bytes of ROM at a1 can be read now.
void func_80026A20(u8* rdram, guest_context* ctx) {
    const u32 address = reg_u32(ctx, a0);
    const u32 length = reg_u32(ctx, a1);
    const u32 b = call(rdram, ctx, func_80026A8C, {address, length});
    u32 answer = address;
    if (b != 0) {
        const u32 rom = is_tagged(address) ? untagged(address) : address;
        answer = read_u32(rdram, b + buf::data) + (rom - read_u32(rdram, b + buf::rom));
    }
    call(rdram, ctx, virtual_to_physical_ctx, {answer});
}

// The buffer holding a1 bytes of ROM at a0, filled by a new DMA when no buffer
// holds them; 0 while sample fetching is off.
void func_80026A8C(u8* rdram, guest_context* ctx) {
    u32 address = reg_u32(ctx, a0);
    const u32 length = reg_u32(ctx, a1);
    u32 handle = 0;
    if (is_tagged(address)) {
        handle = read_u32(rdram, audio_alt_handle);
        address = untagged(address);
    } else if ((read_u32(rdram, sound_startup_flags) & no_fetching) != 0) {
        set_reg(ctx, v0, 0);
        return;
    } else {
        handle = read_u32(rdram, audio_cart_handle);
    }
    const u32 end = address + length;
    const u32 bytes = read_u32(rdram, audio_dma_buffer_size);

    u32 passed = 0;
    for (u32 b = read_u32(rdram, audio_dma_used_list); b != 0; b = read_u32(rdram, b + buf::next)) {
        const u32 rom = read_u32(rdram, b + buf::rom);
        if (rom > address) {
            break;
        }
        if (end <= rom + bytes) {
            write_u32(rdram, b + buf::frames_to_live, static_cast<u32>(frames_to_live));
            set_reg(ctx, v0, b);
            return;
        }
        passed = b;
    }

    u32 b = read_u32(rdram, audio_dma_free_list);
    if (b != 0) {
        write_u32(rdram, audio_dma_free_list, read_u32(rdram, b + buf::next));
    } else {
        // With no free buffer the idle one is refilled; answering from a buffer
        // that holds other ROM would play the wrong samples.
        b = idle_buffer(rdram);
        if (b == 0) {
            set_reg(ctx, v0, read_u32(rdram, audio_dma_used_list));
            return;
        }
        if (b == passed) {
            passed = read_u32(rdram, b + buf::previous);
        }
        unlink(rdram, b);
    }
    insert_after(rdram, b, passed);
    write_u32(rdram, b + buf::rom, address & ~1u);
    write_u32(rdram, b + buf::frames_to_live, static_cast<u32>(frames_to_live));

    const u32 pending = read_u32(rdram, audio_dma_pending);
    const u32 r = read_u32(rdram, audio_dma_requests) + pi_request_size * pending;
    write_u32(rdram, audio_dma_pending, pending + 1);
    write_u8(rdram, r + io::priority, 0);
    write_u32(rdram, r + io::reply_queue, audio_dma_reply_queue);
    write_u32(rdram, r + io::memory, read_u32(rdram, b + buf::data));
    write_u32(rdram, r + io::device, read_u32(rdram, b + buf::rom));
    write_u32(rdram, r + io::length, bytes);
    call(rdram, ctx, start_pi_dma_ctx, {handle, r, pi_read});
    set_reg(ctx, v0, b);
}
