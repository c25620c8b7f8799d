// Cartridge reads of the resident game: the ROM copy, the mode overlay loader,
// the call of the loaded overlay's entry, and the save-memory handle.
#include "game/functions.hpp"
#include "game/kernel/guest_pi_handle.hpp"
#include "game/kernel/pi_io_request.hpp"
#include "game/kernel/rom_dma/rom_dma.hpp"
#include "vetrin/message_queue.hpp"
#include "zarn/guest.hpp"

#include <cstdio>

using namespace guest;
using namespace game::rom_dma;
namespace pi_request = game::pi_io_request;
namespace pi_handle = game::guest_pi_handle;

namespace {

// The caller's one-slot reply queue, above the outgoing argument area.
constexpr u32 reply_queue_offset = 16;
constexpr u32 reply_slot_offset = reply_queue_offset + 24;
constexpr u32 reply_frame_size = reply_slot_offset + 8;

// func_80000870's own frame below its caller's argument slots.
constexpr u32 entry_call_frame = 24;

GUEST_INLINE void create_reply_queue(u8* rdram, guest_context* ctx, const Frame& frame) {
    call(rdram, ctx, osCreateMesgQueue_ctx, {frame.address(reply_queue_offset), frame.address(reply_slot_offset), 1});
}

// Copies size bytes from ROM to RAM one piece at a time, each piece waited for.
GUEST_INLINE void copy_pieces(u8* rdram, guest_context* ctx, u32 queue, u32 rom, u32 ram, s32 size) {
    const u32 handle = read_u32(rdram, cart_handle);
    while (size > 0) {
        const u32 piece = size < static_cast<s32>(piece_size) ? static_cast<u32>(size) : piece_size;
        write_u32(rdram, request + pi_request::reply_queue, queue);
        write_u8(rdram, request + pi_request::priority, 0);
        write_u32(rdram, request + pi_request::device, rom);
        write_u32(rdram, request + pi_request::memory, ram);
        write_u32(rdram, request + pi_request::length, piece);
        while (call(rdram, ctx, start_pi_dma_ctx, {handle, request, direction_read}) != 0) {
        }
        call(rdram, ctx, receive_message_ctx, {queue, 0, static_cast<u32>(vetrin::mesg_block)});
        rom += piece;
        ram += piece;
        size -= static_cast<s32>(piece);
    }
}

} // namespace

// Copies a2 bytes from ROM address a0 to RAM address a1; returns when they are there.
void func_80000660(u8* rdram, guest_context* ctx) {
    const u32 rom = reg_u32(ctx, a0);
    const u32 ram = reg_u32(ctx, a1);
    const s32 size = reg_s32(ctx, a2);
    const Frame frame(ctx, reply_frame_size);
    create_reply_queue(rdram, ctx, frame);
    call(rdram, ctx, func_8002F480, {ram, static_cast<u32>(size)});
    copy_pieces(rdram, ctx, frame.address(reply_queue_offset), rom, ram, size);
}

// Loads a mode overlay from its nine descriptor words and clears its BSS.
void func_80000744(u8* rdram, guest_context* ctx) {
    const u64 sp_in = ctx->gpr[sp];
    const u32 rom_start = reg_u32(ctx, a0);
    const u32 rom_end = reg_u32(ctx, a1);
    const u32 load = reg_u32(ctx, a2);
    const u32 cache1_start = reg_u32(ctx, a3);
    const u32 stack = reg_u32(ctx, sp);
    const u32 cache1_end = read_u32(rdram, stack + 16);
    const u32 cache2_start = read_u32(rdram, stack + 20);
    const u32 cache2_end = read_u32(rdram, stack + 24);
    const u32 bss_start = read_u32(rdram, stack + 28);
    const u32 bss_end = read_u32(rdram, stack + 32);
    const u32 size = rom_end - rom_start;

    call(rdram, ctx, func_8002F530, {cache1_start, cache1_end - cache1_start});
    call(rdram, ctx, func_8002F480, {cache2_start, cache2_end - cache2_start});
    {
        const Frame frame(ctx, reply_frame_size);
        create_reply_queue(rdram, ctx, frame);
        call(rdram, ctx, func_8002F480, {load, size});
        copy_pieces(rdram, ctx, frame.address(reply_queue_offset), rom_start, load, static_cast<s32>(size));
    }
    call(rdram, ctx, func_80031770, {bss_start, bss_end - bss_start});

    if (ctx->gpr[sp] != sp_in) {
        std::fprintf(stderr, "[vosk][spprobe] func_80000744 LEAK in=%016llX out=%016llX a0=%08X a1=%08X\n",
                     static_cast<unsigned long long>(sp_in), static_cast<unsigned long long>(ctx->gpr[sp]), rom_start,
                     rom_end);
    }
}

// Runs the entry of the mode overlay loaded last; a0-a3 reach it unchanged.
void func_80000870(u8* rdram, guest_context* ctx) {
    const u64 sp_in = ctx->gpr[sp];
    const u32 stack = reg_u32(ctx, sp);
    const u32 ra_in = reg_u32(ctx, ra);
    for (unsigned i = 0; i < 4; i++) {
        write_u32(rdram, stack + 4 * i, reg_u32(ctx, a0 + i));
    }
    // The frame moves with whatever the entry leaves in sp, so a leak shows.
    set_reg(ctx, sp, stack - entry_call_frame);
    zarn::get_function_for(overlay_entry)(rdram, ctx);
    set_reg(ctx, sp, reg_u32(ctx, sp) + entry_call_frame);
    set_reg(ctx, ra, ra_in);
    if (ctx->gpr[sp] != sp_in) {
        std::fprintf(stderr, "[vosk][spprobe] func_80000870 LEAK in=%016llX out=%016llX (overlay entry chain)\n",
                     static_cast<unsigned long long>(sp_in), static_cast<unsigned long long>(ctx->gpr[sp]));
    }
}

// v0 = the save-memory handle, set up and linked on the first call.
void func_80000A88(u8* rdram, guest_context* ctx) {
    const u32 h = save_handle;
    if (read_u32(rdram, h + pi_handle::base) != save_base) {
        write_u8(rdram, h + pi_handle::type, save_type);
        write_u8(rdram, h + pi_handle::latency, save_latency);
        write_u8(rdram, h + pi_handle::page_size, save_page_size);
        write_u8(rdram, h + pi_handle::release, save_release);
        write_u8(rdram, h + pi_handle::pulse_width, save_pulse_width);
        write_u8(rdram, h + pi_handle::domain, save_domain);
        write_u32(rdram, h + pi_handle::base, save_base);
        write_u32(rdram, h + pi_handle::speed, 0);
        call(rdram, ctx, func_80031770, {h + pi_handle::transfer, pi_handle::transfer_size});
        call(rdram, ctx, func_8002A7A0, {h});
    }
    set_reg(ctx, v0, h);
}
