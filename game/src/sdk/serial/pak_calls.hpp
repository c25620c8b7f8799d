#pragma once

// What the controller-pak file system's routines share: block transfers on a
// handle's channel, bank selection, inode page entries and directory blocks.

#include "game/functions.hpp"
#include "game/sdk/serial/pak.hpp"
#include "game/sdk/serial/pak_handle.hpp"
#include "zarn/guest.hpp"

namespace game::pak_calls {

using namespace guest;
using namespace game::sdk;
namespace handle_field = game::pak_handle;

GUEST_INLINE u32 queue_of(const u8* rdram, u32 handle) {
    return read_u32(rdram, handle + handle_field::queue);
}
GUEST_INLINE u32 channel_of(const u8* rdram, u32 handle) {
    return read_u32(rdram, handle + handle_field::channel);
}
GUEST_INLINE u8 banks_of(const u8* rdram, u32 handle) {
    return read_u8(rdram, handle + handle_field::bank_count);
}
GUEST_INLINE s32 first_data_page(const u8* rdram, u32 handle) {
    return read_s32(rdram, handle + handle_field::first_data_page);
}
GUEST_INLINE bool mounted(const u8* rdram, u32 handle) {
    return (read_u32(rdram, handle + handle_field::status) & handle_field::status_mounted) != 0;
}
GUEST_INLINE void set_status_bits(u8* rdram, u32 handle, u32 bits) {
    write_u32(rdram, handle + handle_field::status, read_u32(rdram, handle + handle_field::status) | bits);
}
GUEST_INLINE void clear_status_bits(u8* rdram, u32 handle, u32 bits) {
    write_u32(rdram, handle + handle_field::status, read_u32(rdram, handle + handle_field::status) & ~bits);
}

GUEST_INLINE s32 read_block(u8* rdram, guest_context* ctx, u32 handle, u32 block, u32 buffer) {
    return static_cast<s32>(
        call(rdram, ctx, func_80035F60, {queue_of(rdram, handle), channel_of(rdram, handle), block, buffer}));
}
GUEST_INLINE s32 write_block(u8* rdram, guest_context* ctx, u32 handle, u32 block, u32 buffer, u32 force = 0) {
    return static_cast<s32>(
        call(rdram, ctx, func_80036150, {queue_of(rdram, handle), channel_of(rdram, handle), block, buffer, force}));
}
GUEST_INLINE s32 select_bank(u8* rdram, guest_context* ctx, u32 handle, u32 bank) {
    return static_cast<s32>(call(rdram, ctx, func_80035460, {handle, bank}));
}
// Bank 0, unless it is selected already.
GUEST_INLINE s32 select_bank0(u8* rdram, guest_context* ctx, u32 handle) {
    if (read_u8(rdram, handle + handle_field::current_bank) == 0) {
        return pak_ok;
    }
    return select_bank(rdram, ctx, handle, 0);
}
// The status check of the handle's channel, which drops the inode cache.
GUEST_INLINE s32 check_accessory(u8* rdram, guest_context* ctx, u32 handle) {
    return static_cast<s32>(call(rdram, ctx, func_80035250, {queue_of(rdram, handle), channel_of(rdram, handle)}));
}
GUEST_INLINE s32 same_accessory(u8* rdram, guest_context* ctx, u32 handle) {
    return static_cast<s32>(call(rdram, ctx, func_80035B64, {handle}));
}
GUEST_INLINE s32 inode_page(u8* rdram, guest_context* ctx, u32 handle, u32 page, u32 write, u32 bank) {
    return static_cast<s32>(call(rdram, ctx, func_80035C1C, {handle, page, write, bank}));
}

// Directory entry i of bank 0.
GUEST_INLINE u32 entry_block(const u8* rdram, u32 handle, s32 entry) {
    return read_u32(rdram, handle + handle_field::directory) + static_cast<u32>(entry);
}
GUEST_INLINE s32 entry_count(const u8* rdram, u32 handle) {
    return read_s32(rdram, handle + handle_field::entry_count);
}
GUEST_INLINE bool entry_used(const u8* rdram, u32 entry) {
    return read_u16(rdram, entry + pak_entry_company) != 0 && read_u32(rdram, entry + pak_entry_game_code) != 0;
}

// Entry p of an inode page: the next page of its file, 1 for the last, 3 when free.
GUEST_INLINE u16 next_page(const u8* rdram, u32 page, u32 p) {
    return read_u16(rdram, page + 2 * p);
}
GUEST_INLINE void set_next_page(u8* rdram, u32 page, u32 p, u16 value) {
    write_u16(rdram, page + 2 * p, value);
}
GUEST_INLINE u32 bank_of(u32 reference) {
    return srl(reference, 8) & 0xFFu;
}
GUEST_INLINE u32 page_of(u32 reference) {
    return reference & 0xFFu;
}
GUEST_INLINE u16 page_reference(u32 bank, u32 page) {
    return static_cast<u16>(sll(bank, 8) | page);
}
// The first page of a bank that holds file data.
GUEST_INLINE u32 bank_data_start(const u8* rdram, u32 handle, u32 bank) {
    return bank == 0 ? static_cast<u32>(first_data_page(rdram, handle)) : 1u;
}
// A page reference a file's chain may go on to.
GUEST_INLINE bool walkable(const u8* rdram, u32 handle, u32 reference) {
    const u32 page = page_of(reference);
    return static_cast<s32>(reference) >= first_data_page(rdram, handle) &&
           bank_of(reference) < banks_of(rdram, handle) && page >= 1 && page < pak_pages_per_bank;
}

} // namespace game::pak_calls
