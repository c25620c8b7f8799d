// Overlay A's save memory: the cartridge SRAM with its header and the save
// image, read whole and checked at every start of the overlay, repaired block
// by block or formatted when it is not the game's, and written back range by
// range with the checksums of all 13 blocks refreshed each time.
#include "game/functions.hpp"
#include "game/overlay_a/save/save_memory.hpp"
#include "game/overlay_a/save/save_memory_header.hpp"
#include "save_access.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::save_memory;
using namespace game::save_access;
namespace header = game::save_memory_header;

namespace {

GUEST_INLINE u32 allocate(u8* rdram, guest_context* ctx, u32 size) {
    return call(rdram, ctx, func_80000898, {size});
}
GUEST_INLINE void release(u8* rdram, guest_context* ctx, u32 block) {
    call(rdram, ctx, func_800009A0, {block});
}

// Group by group, the first byte that differs ends the comparison.
GUEST_INLINE bool header_matches(const u8* rdram, u32 at) {
    for (u32 group = at; group < at + header::size; group += header::group_size) {
        for (u32 b = 0; b < header::group_size; b++) {
            if (read_u8(rdram, group + b) != header::group[b]) {
                return false;
            }
        }
    }
    return true;
}

// The SRAM handle, the reply queue, then the load.
GUEST_INLINE void open_and_load(u8* rdram, guest_context* ctx) {
    write_u32(rdram, handle, call(rdram, ctx, func_80000A88));
    call(rdram, ctx, osCreateMesgQueue_ctx, {reply_queue, reply_slot, 1});
    call(rdram, ctx, func_800F497C);
}

GUEST_INLINE void release_pak_file_list(u8* rdram, guest_context* ctx) {
    const u32 list = read_u32(rdram, pak_file_list);
    if (list != 0) {
        release(rdram, ctx, list);
        write_u32(rdram, pak_file_list, 0);
    }
}

} // namespace

// The block checksum of a1 bytes from a0: every byte shifted by its position
// mod 16, plus the position.
void func_800EFC00(u8* rdram, guest_context* ctx) {
    const u32 at = reg_u32(ctx, a0);
    const s32 length = reg_s32(ctx, a1);
    u32 sum = 0;
    for (s32 k = 0; k < length; k++) {
        const u32 position = static_cast<u32>(k);
        sum = add_u32(sum, add_u32(position, sll(read_u8(rdram, at + position), position & 15u)));
    }
    set_reg(ctx, v0, sum);
}

// Fresh checksums in the image for block a0, or for blocks 0 to 12 when it is negative.
void func_800EFC40(u8* rdram, guest_context* ctx) {
    const s32 which = reg_s32(ctx, a0);
    if (which < 0) {
        refresh_checksums(rdram, ctx);
    } else {
        refresh_block_checksum(rdram, ctx, block_entry(static_cast<u32>(which)));
    }
}

// Checks block a0 (or blocks 0 to 12), gives the bad ones their defaults or
// repairs block 0 record by record, and writes the repaired range; v0 = the
// number of bad blocks.
void func_800EFD08(u8* rdram, guest_context* ctx) {
    const s32 which = reg_s32(ctx, a0);
    const u32 first = which < 0 ? 0 : static_cast<u32>(which);
    const u32 end = which < 0 ? checksummed_blocks : first + 1;
    u32 bad = 0;
    for (u32 block = first; block < end; block++) {
        const u32 entry = block_entry(block);
        if (block_checksum(rdram, ctx, entry) == read_u32_unaligned(rdram, block_checksum_at(rdram, entry))) {
            continue;
        }
        bad++;
        if (block == 0) {
            call(rdram, ctx, func_800EF1E8);
        } else {
            call(rdram, ctx, func_800EF528, {block});
        }
    }
    if (bad != 0) {
        call(rdram, ctx, func_800F05D8, {repair_range});
    }
    set_reg(ctx, v0, bad);
}

// Writes image bytes [a0, a0 + a1) to the save memory after refreshing every
// block checksum; nothing at all while writes are inhibited. v0 = 0.
void func_800F03C0(u8* rdram, guest_context* ctx) {
    const u32 offset = reg_u32(ctx, a0);
    const u32 length = reg_u32(ctx, a1);
    if (read_u32(rdram, write_inhibit) == 0) {
        refresh_checksums(rdram, ctx);
        // The device ends 32 bytes before the image does: what lies past it is not sent.
        const u32 start = offset < image_backed ? offset : image_backed;
        const u32 room = image_backed - start;
        transfer(rdram, ctx, direction_write, start + image_on_device, image_at(rdram) + start,
                 length < room ? length : room);
    }
    set_reg(ctx, v0, 0);
}

// Reads block a0 from the save memory into the image, unchecked; v0 = 0.
void func_800F0510(u8* rdram, guest_context* ctx) {
    const u32 entry = block_entry(reg_u32(ctx, a0));
    const u32 offset = block_offset(rdram, entry);
    transfer(rdram, ctx, direction_read, offset + image_on_device, image_at(rdram) + offset,
             block_transfer(rdram, entry));
    set_reg(ctx, v0, 0);
}

// Writes block a0 inside the controller-access guard.
void func_800F05D8(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, write_block(rdram, ctx, reg_u32(ctx, a0)));
}

// Writes image bytes [a0, a0 + a1) inside the controller-access guard.
void func_800F0638(u8* rdram, guest_context* ctx) {
    const u32 offset = reg_u32(ctx, a0);
    const u32 length = reg_u32(ctx, a1);
    set_reg(ctx, v0, guarded_write(rdram, ctx, offset, length));
}

// Loads the save memory: a device with the game's header gives the image,
// checked and repaired; any other is formatted.
void func_800F497C(u8* rdram, guest_context* ctx) {
    const u32 scratch = allocate(rdram, ctx, scratch_size);
    transfer(rdram, ctx, direction_read, 0, scratch, header::size);
    if (header_matches(rdram, scratch)) {
        // The image's last bytes lie past the device's end: they are not read and start empty.
        const u32 at = image_at(rdram);
        zero_words(rdram, at + image_backed, image_size - image_backed);
        transfer(rdram, ctx, direction_read, image_on_device, at, image_backed);
        call(rdram, ctx, func_800EFD08, {0xFFFFFFFFu});
    } else {
        call(rdram, ctx, func_800F4B60);
    }
    release(rdram, ctx, scratch);
}

// The handle, the reply queue and the load, for a start that keeps its buffers.
void func_800F4B1C(u8* rdram, guest_context* ctx) {
    open_and_load(rdram, ctx);
}

// Formats the save memory: the header, then every block at its defaults with
// fresh checksums, written as one range.
void func_800F4B60(u8* rdram, guest_context* ctx) {
    const u32 scratch = allocate(rdram, ctx, scratch_size);
    call(rdram, ctx, func_80031770, {scratch, header::size});
    for (u32 group = scratch; group < scratch + header::size; group += header::group_size) {
        for (u32 b = 0; b < header::group_size; b++) {
            write_u8(rdram, group + b, header::group[b]);
        }
    }
    transfer(rdram, ctx, direction_write, 0, scratch, header::size);
    // The defaults are built from the stock character records.
    call(rdram, ctx, func_8000ADA4);
    for (u32 block = 0; block < checksummed_blocks; block++) {
        call(rdram, ctx, func_800EF528, {block});
    }
    call(rdram, ctx, func_800EFC40, {0xFFFFFFFFu});
    const u32 entry = block_entry(repair_range);
    guarded_write(rdram, ctx, block_offset(rdram, entry), block_transfer(rdram, entry));
    release(rdram, ctx, scratch);
}

// The save memory's start-up at every start of overlay A: the image and pak
// buffers, the handle and reply queue, then the load.
void func_800F4CA4(u8* rdram, guest_context* ctx) {
    write_u32(rdram, pak_file_number, 0);
    write_u8(rdram, pak_port, no_pak_port);
    const u32 held = read_u32(rdram, buffers);
    if (held != 0) {
        write_u32(rdram, image, held);
    } else {
        const u32 block = allocate(rdram, ctx, buffers_size);
        write_u32(rdram, buffers, block);
        write_u32(rdram, image, block);
        write_u32(rdram, pak_buffer, block + pak_buffer_offset);
        call(rdram, ctx, func_8000ADA4);
    }
    release_pak_file_list(rdram, ctx);
    open_and_load(rdram, ctx);
}

// At the overlay's exit: gives the image and pak buffers and the pak file list back.
void func_800F4D64(u8* rdram, guest_context* ctx) {
    release(rdram, ctx, read_u32(rdram, buffers));
    write_u32(rdram, buffers, 0);
    release_pak_file_list(rdram, ctx);
}

// Creates and starts an idle guest thread; nothing calls it.
void func_800F4E3C(u8* rdram, guest_context* ctx) {
    call(rdram, ctx, osCreateThread_ctx,
         {idle_thread, 0, idle_thread_entry, 0, idle_thread_stack, idle_thread_priority});
    call(rdram, ctx, start_thread_ctx, {idle_thread});
}

// The idle thread's entry: returns at once.
void func_800F4E94(u8*, guest_context*) {}
