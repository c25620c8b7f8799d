#pragma once

// What every serial user of the SDK shares: the access lock, transfers through
// the runtime's controller emulation, channel skip bytes, error flags, the
// packing cache and the address encoding of accessory frames.

#include "game/functions.hpp"
#include "game/sdk/serial/controller_status.hpp"
#include "game/sdk/serial/serial.hpp"
#include "zarn/core/controllers.hpp"
#include "zarn/guest.hpp"

namespace game::serial_calls {

using namespace guest;
using namespace game::sdk;

inline constexpr u32 block = 1;
inline constexpr u32 no_block = 0;

GUEST_INLINE void take_lock(u8* rdram, guest_context* ctx) {
    call(rdram, ctx, func_80032074);
}
GUEST_INLINE void release_lock(u8* rdram, guest_context* ctx) {
    call(rdram, ctx, func_800320E0);
}

GUEST_INLINE u32 pif(u8* rdram, guest_context* ctx, u32 direction, u32 address) {
    return call(rdram, ctx, zarn::pif_ram_access, {direction, address});
}
GUEST_INLINE void wait_for(u8* rdram, guest_context* ctx, u32 queue) {
    call(rdram, ctx, receive_message_ctx, {queue, 0, block});
}
// Write, its completion, read back, its completion; v0 of the read-back.
GUEST_INLINE u32 transfer(u8* rdram, guest_context* ctx, u32 queue, u32 address) {
    pif(rdram, ctx, si_write, address);
    wait_for(rdram, ctx, queue);
    const u32 result = pif(rdram, ctx, si_read_back, address);
    wait_for(rdram, ctx, queue);
    return result;
}

// Skip bytes for the channels before this one; returns where its frame goes.
GUEST_INLINE u32 skip_channels(u8* rdram, u32 address, s32 channel) {
    for (s32 i = 0; i < channel; i++) {
        write_u8(rdram, address + static_cast<u32>(i), si_skip_channel);
    }
    return address + static_cast<u32>(channel);
}

GUEST_INLINE void set_control(u8* rdram, u32 address) {
    write_u32(rdram, address + si_control, 1);
}

// The channel's error code from a bytes-returned byte: 4 transfer error, 8 no answer.
GUEST_INLINE u8 error_code(u8 returned) {
    return static_cast<u8>((returned >> 4) & si_error_code_mask);
}

// Whether the accessory block already holds this command's frame for this channel.
GUEST_INLINE bool frame_packed(const u8* rdram, u8 command, s32 channel) {
    return read_u8(rdram, si_last_command) == command && read_s32(rdram, si_last_channel) == channel;
}
GUEST_INLINE void note_packed(u8* rdram, u8 command, s32 channel) {
    write_u8(rdram, si_last_command, command);
    write_u32(rdram, si_last_channel, static_cast<u32>(channel));
}

// Accessory addresses: the high byte, then the low bits with their 5-bit checksum.
GUEST_INLINE void put_address(u8* rdram, guest_context* ctx, u32 at, u16 address) {
    const u32 checksum = call(rdram, ctx, func_80032110, {address});
    write_u8(rdram, at, static_cast<u8>(address >> 3));
    write_u8(rdram, at + 1, static_cast<u8>((static_cast<u32>(address) << 5) | checksum));
}

// One 8-byte frame per channel from the block's start, then the end byte.
GUEST_INLINE void pack_channel_frames(u8* rdram, u32 address, const u8 (&frame)[si_controller_frame_size]) {
    const u32 count = read_u8(rdram, si_channel_count);
    u32 at = address;
    for (u32 channel = 0; channel < count; channel++) {
        for (u8 byte : frame) {
            write_u8(rdram, at++, byte);
        }
    }
    write_u8(rdram, at, si_end);
}

// The status replies of the channel frames into ControllerStatus records;
// returns the mask of the channels that answered without error.
GUEST_INLINE u8 unpack_status_frames(u8* rdram, u32 address, u32 records) {
    namespace status = game::controller_status;
    const u32 count = read_u8(rdram, si_channel_count);
    u8 mask = 0;
    for (u32 channel = 0; channel < count; channel++) {
        const u32 frame = address + si_controller_frame_size * channel;
        const u32 record = records + status::size * channel;
        const u8 error = error_code(read_u8(rdram, frame + 2));
        write_u8(rdram, record + status::error, error);
        if (error == 0) {
            write_u16(rdram, record + status::type,
                      static_cast<u16>((read_u8(rdram, frame + 5) << 8) | read_u8(rdram, frame + 4)));
            write_u8(rdram, record + status::status, read_u8(rdram, frame + 6));
            mask = static_cast<u8>(mask | (1u << channel));
        }
    }
    return mask;
}

} // namespace game::serial_calls
