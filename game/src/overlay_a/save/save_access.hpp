#pragma once

// What overlay A's save routines share: the image and its block table, block
// checksums, the cartridge transfer of the save memory, and the guarded write
// every store routine ends with.

#include "game/functions.hpp"
#include "game/kernel/pi_io_request.hpp"
#include "game/overlay_a/save/save_block_entry.hpp"
#include "game/overlay_a/save/save_memory.hpp"
#include "vetrin/message_queue.hpp"
#include "zarn/guest.hpp"

namespace game::save_access {

using namespace guest;
namespace memory = game::save_memory;
namespace entry_field = game::save_block_entry;

GUEST_INLINE u32 image_at(const u8* rdram) {
    return read_u32(rdram, memory::image);
}

GUEST_INLINE u32 block_offset(const u8* rdram, u32 entry) {
    return read_u16(rdram, entry + entry_field::offset);
}
GUEST_INLINE u32 block_transfer(const u8* rdram, u32 entry) {
    return read_u16(rdram, entry + entry_field::transfer_length);
}
GUEST_INLINE u32 block_summed(const u8* rdram, u32 entry) {
    return read_u16(rdram, entry + entry_field::summed_length);
}

// The checksum of the block at entry, as it stands in the image.
GUEST_INLINE u32 block_checksum(u8* rdram, guest_context* ctx, u32 entry) {
    return call(rdram, ctx, func_800EFC00, {image_at(rdram) + block_offset(rdram, entry), block_summed(rdram, entry)});
}
// Where the block's checksum is stored: right behind what it covers.
GUEST_INLINE u32 block_checksum_at(const u8* rdram, u32 entry) {
    return image_at(rdram) + block_offset(rdram, entry) + block_summed(rdram, entry);
}

// Checksums are stored most significant byte first, at any alignment.
GUEST_INLINE void store_checksum(u8* rdram, u32 at, u32 checksum) {
    write_u32_unaligned(rdram, at, checksum);
}

GUEST_INLINE void refresh_block_checksum(u8* rdram, guest_context* ctx, u32 entry) {
    store_checksum(rdram, block_checksum_at(rdram, entry), block_checksum(rdram, ctx, entry));
}

// Fresh checksums behind blocks 0 to 12.
GUEST_INLINE void refresh_checksums(u8* rdram, guest_context* ctx) {
    for (u32 entry = memory::block_entry(0); entry < memory::block_entry(memory::checksummed_blocks); entry += 8) {
        refresh_block_checksum(rdram, ctx, entry);
    }
}

// One cartridge transfer of the save memory, waited for; a refused start is
// started again.
GUEST_INLINE void transfer(u8* rdram, guest_context* ctx, u32 direction, u32 device, u32 ram, u32 length) {
    namespace pi = game::pi_io_request;
    call(rdram, ctx, direction == memory::direction_read ? func_8002F480 : func_8002F5B0, {ram, length});
    write_u32(rdram, memory::request + pi::reply_queue, memory::reply_queue);
    write_u8(rdram, memory::request + pi::priority, 0);
    write_u32(rdram, memory::request + pi::device, device);
    write_u32(rdram, memory::request + pi::memory, ram);
    write_u32(rdram, memory::request + pi::length, length);
    const u32 handle = read_u32(rdram, memory::handle);
    while (call(rdram, ctx, start_pi_dma_ctx, {handle, memory::request, direction}) != 0) {
    }
    call(rdram, ctx, receive_message_ctx, {memory::reply_queue, 0, static_cast<u32>(vetrin::mesg_block)});
}

// func_800F03C0 inside the controller-access guard, with the status words; v0 of the write.
GUEST_INLINE u32 guarded_write(u8* rdram, guest_context* ctx, u32 offset, u32 length) {
    write_u32(rdram, memory::guard_queue, call(rdram, ctx, func_800049F4));
    const u32 written = call(rdram, ctx, func_800F03C0, {offset, length});
    write_u32(rdram, memory::result, written);
    call(rdram, ctx, func_80004A38);
    return written;
}

// The store routines' last step: block k written whole.
GUEST_INLINE u32 write_block(u8* rdram, guest_context* ctx, u32 block) {
    const u32 entry = memory::block_entry(block);
    return guarded_write(rdram, ctx, block_offset(rdram, entry), block_transfer(rdram, entry));
}

} // namespace game::save_access
