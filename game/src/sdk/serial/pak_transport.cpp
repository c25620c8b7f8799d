// The controller pak's transport: the accessory's status, 32-byte block reads
// and writes with their checksums and retries, the bank select, and the
// presence query of every channel, all through the accessory block.
#include "game/functions.hpp"
#include "game/sdk/serial/controller_status.hpp"
#include "game/sdk/serial/pak.hpp"
#include "game/sdk/serial/pak_handle.hpp"
#include "game/sdk/serial/serial.hpp"
#include "serial_calls.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::sdk;
using namespace game::serial_calls;
namespace status = game::controller_status;
namespace handle_field = game::pak_handle;

namespace {

// Upper bound on tries in block_transfer. Only a data checksum mismatch leads to another try; an
// error code or a bad accessory status ends the loop at once.
constexpr u32 attempts = 4;
constexpr u32 presence_rounds = 3;
constexpr u8 status_sent = 1;
constexpr u8 status_returned = 3;

// A block read or write with its retries, under the lock.
s32 block_transfer(u8* rdram, guest_context* ctx, u8 command, u32 queue, s32 channel, u16 block, u32 buffer) {
    const bool write = command == si_command_pak_write;
    take_lock(rdram, ctx);
    s32 result = pak_checksum_error;
    for (u32 attempt = 0; attempt < attempts; attempt++) {
        // Each earlier channel takes one skip byte, so channel 2's frame starts at block + 2. This
        // has to equal what skip_channels returns, because a frame that is still packed is reused
        // without calling it.
        u32 frame = si_accessory_block + static_cast<u32>(channel);
        if (!frame_packed(rdram, command, channel)) {
            note_packed(rdram, command, channel);
            frame = skip_channels(rdram, si_accessory_block, channel);
            set_control(rdram, si_accessory_block);
            write_u8(rdram, frame, si_pad);
            write_u8(rdram, frame + 1, write ? pak_write_sent : pak_read_sent);
            write_u8(rdram, frame + pak_frame_returned, write ? pak_write_returned : pak_read_returned);
            write_u8(rdram, frame + pak_frame_command, command);
            write_u8(rdram, frame + pak_frame_checksum, si_pad);
            write_u8(rdram, frame + pak_frame_size, si_end);
        }
        // Address and data go in on every attempt, even when the rest of the frame is reused.
        // Block 9 gives a high byte of 9 >> 3 = 1 and a low byte of 0x20 combined with the
        // checksum.
        put_address(rdram, ctx, frame + pak_frame_address, block);
        const u32 data = frame + pak_frame_data;
        u32 expected = 0;
        if (write) {
            call(rdram, ctx, func_80031450, {buffer, data, pak_block_size});
            // A write's checksum comes from the caller's buffer before the transfer, while a
            // read's can only be computed once the data has come back.
            expected = call(rdram, ctx, func_8003217C, {buffer});
        }
        transfer(rdram, ctx, queue, si_accessory_block);

        // Any error code counts as no accessory and is not retried.
        if (error_code(read_u8(rdram, frame + pak_frame_returned)) != 0) {
            result = pak_no_accessory;
            break;
        }
        if (!write) {
            expected = call(rdram, ctx, func_8003217C, {data});
        }
        // The accessory's own checksum decides success. A read copies to the caller's buffer only
        // after a match, so a failed read leaves that buffer unchanged.
        if (read_u8(rdram, frame + pak_frame_checksum) == expected) {
            if (!write) {
                call(rdram, ctx, func_80031450, {data, buffer, pak_block_size});
            }
            result = pak_ok;
            break;
        }
        // The status query reuses the accessory block and overwrites this frame. It also marks
        // nothing as packed, so the next attempt builds the whole frame again. A result other than
        // pak_ok, such as an exchanged accessory, replaces the checksum error and stops the
        // retries.
        const s32 accessory = static_cast<s32>(call(rdram, ctx, func_80035250, {queue, static_cast<u32>(channel)}));
        if (accessory != pak_ok) {
            result = accessory;
            break;
        }
        result = pak_checksum_error;
    }
    // Every way out of the loop is a break that arrives here, so the lock is given back exactly
    // once.
    release_lock(rdram, ctx);
    return result;
}

} // namespace

// Whether a memory accessory sits on each channel: a u8 mask through a1;
// v0 of the last read-back.
void func_80034A30(u8* rdram, guest_context* ctx) {
    const u32 queue = reg_u32(ctx, a0);
    const u32 mask_at = reg_u32(ctx, a1);
    // The mask byte of func_80034C50 sits at 16 and the records start at 24, with room for
    // si_max_channels of them. That mask is not used below, since it tells who answered and not
    // who has an accessory.
    const Frame frame(ctx, 16 + 8 + status::size * si_max_channels);
    const u32 answered = frame.address(16);
    const u32 records = frame.address(24);
    take_lock(rdram, ctx);
    u32 result = 0;
    const u32 count = read_u8(rdram, si_channel_count);
    // Rounds stop early only when every channel's record has the address checksum bit set; one
    // channel without it means another round, up to three. With a channel count of 0 a single
    // round runs.
    for (s32 rounds = static_cast<s32>(presence_rounds); rounds > 0; rounds--) {
        call(rdram, ctx, func_80034BAC, {si_command_status});
        result = transfer(rdram, ctx, queue, si_accessory_block);
        call(rdram, ctx, func_80034C50, {answered, records});
        bool all_report = true;
        for (u32 channel = 0; channel < count; channel++) {
            const u8 bits = read_u8(rdram, records + status::size * channel + status::status);
            all_report = all_report && (bits & status::address_checksum_error) != 0;
        }
        if (all_report) {
            break;
        }
    }
    u8 mask = 0;
    for (u32 channel = 0; channel < count; channel++) {
        const u32 record = records + status::size * channel;
        // The error is tested first because the unpacking leaves the status field unwritten for a
        // channel in error. Accessories on channels 0 and 2 give the mask 1 | 4 = 5.
        if (read_u8(rdram, record + status::error) == 0 &&
            (read_u8(rdram, record + status::status) & status::accessory_present) != 0) {
            mask = static_cast<u8>(mask | (1u << channel));
        }
    }
    release_lock(rdram, ctx);
    write_u8(rdram, mask_at, mask);
    set_reg(ctx, v0, result);
}

// Packs one status frame with the given command per channel, back to back.
void func_80034BAC(u8* rdram, guest_context* ctx) {
    const u8 command = reg_u8(ctx, a0);
    // Recording this command makes the next block read or write see that its frame is gone and
    // pack it again.
    write_u8(rdram, si_last_command, command);
    set_control(rdram, si_accessory_block);
    pack_channel_frames(rdram, si_accessory_block,
                        {si_pad, status_sent, status_returned, command, si_pad, si_pad, si_pad, si_pad});
}

// The replies of every channel's status frame, and the mask of those that answered.
void func_80034C50(u8* rdram, guest_context* ctx) {
    const u32 mask_at = reg_u32(ctx, a0);
    const u32 records = reg_u32(ctx, a1);
    write_u8(rdram, mask_at, unpack_status_frames(rdram, si_accessory_block, records));
}

// Asks the accessory on a channel for its status: 0, 1 none, 2 exchanged, 4 address error.
void func_80035250(u8* rdram, guest_context* ctx) {
    const u32 queue = reg_u32(ctx, a0);
    const u32 channel = reg_u32(ctx, a1);
    // The cache mark is dropped on every query, before the outcome is known.
    write_u8(rdram, inode_cache_bank, inode_cache_dropped);
    // No lock is taken here: block_transfer calls this while holding it, and the lock's queue has
    // just one message, so taking it again would wait forever.
    call(rdram, ctx, func_80035340, {channel, si_command_status});
    const u32 read_back = transfer(rdram, ctx, queue, si_accessory_block);
    const Frame frame(ctx, 16 + status::size);
    const u32 record = frame.address(16);
    // A channel in error leaves the record as it is; start it clear.
    write_u32(rdram, record, 0);
    call(rdram, ctx, func_800353D4, {channel, record});
    const u8 bits = read_u8(rdram, record + status::status);
    constexpr u8 exchanged = status::accessory_present | status::accessory_exchanged;
    u32 result;
    // Both bits must be set for a new accessory, and this test comes before the others so that an
    // exchange is not reported as another state. A channel in error fails it, as its cleared
    // record has no bits set, and ends up as no accessory.
    if ((bits & exchanged) == exchanged) {
        result = pak_new_accessory;
    } else if ((bits & status::accessory_present) == 0 || read_u8(rdram, record + status::error) != 0) {
        result = pak_no_accessory;
    } else if ((bits & status::address_checksum_error) != 0) {
        result = pak_checksum_error;
    } else {
        result = read_back;
    }
    set_reg(ctx, v0, result);
}

// Packs one channel's status frame with the given command.
void func_80035340(u8* rdram, guest_context* ctx) {
    const s32 channel = reg_s32(ctx, a0);
    const u8 command = reg_u8(ctx, a1);
    // The status frame replaces any read or write frame in the block, so the packing record must
    // stop claiming one.
    write_u8(rdram, si_last_command, si_nothing_packed);
    set_control(rdram, si_accessory_block);
    const u32 frame = skip_channels(rdram, si_accessory_block, channel);
    // Unlike the frames of pack_channel_frames, this one has no leading pad byte, so its reply
    // offsets are one lower. The three pads after the command are where the type and status
    // arrive.
    const u8 bytes[] = {status_sent, status_returned, command, si_pad, si_pad, si_pad, si_end};
    for (u32 i = 0; i < sizeof bytes; i++) {
        write_u8(rdram, frame + i, bytes[i]);
    }
}

// The reply of one channel's status frame into a ControllerStatus.
void func_800353D4(u8* rdram, guest_context* ctx) {
    const u32 frame = si_accessory_block + reg_u32(ctx, a0);
    const u32 record = reg_u32(ctx, a1);
    // On an error only the error field is written, which is why func_80035250 clears the record
    // first.
    const u8 error = error_code(read_u8(rdram, frame + 1));
    write_u8(rdram, record + status::error, error);
    if (error == 0) {
        // The low byte of the type comes first: 0x05 followed by 0x00 gives 0x0005.
        write_u16(rdram, record + status::type,
                  static_cast<u16>((read_u8(rdram, frame + 4) << 8) | read_u8(rdram, frame + 3)));
        write_u8(rdram, record + status::status, read_u8(rdram, frame + 5));
    }
}

// Selects a bank of the accessory's memory through its bank register.
void func_80035460(u8* rdram, guest_context* ctx) {
    const u32 handle = reg_u32(ctx, a0);
    const u8 bank = reg_u8(ctx, a1);
    // The fifth argument of func_80036150 travels at sp + 0x10, so the buffer starts above it, at
    // 24.
    const Frame frame(ctx, 24 + pak_block_size);
    const u32 buffer = frame.address(24);
    // All 32 bytes carry the bank number.
    fill_guest(rdram, buffer, bank, pak_block_size);
    const u32 result = call(rdram, ctx, func_80036150,
                            {read_u32(rdram, handle + handle_field::queue),
                             read_u32(rdram, handle + handle_field::channel), pak_bank_register, buffer, 0});
    // The handle changes only after a successful write, so a failed select keeps the earlier bank
    // number.
    if (result == 0) {
        write_u8(rdram, handle + handle_field::current_bank, bank);
    }
    set_reg(ctx, v0, result);
}

// Reads one 32-byte block of the accessory.
void func_80035F60(u8* rdram, guest_context* ctx) {
    const u32 queue = reg_u32(ctx, a0);
    const s32 channel = reg_s32(ctx, a1);
    const u16 block_number = reg_u16(ctx, a2);
    const u32 destination = reg_u32(ctx, a3);
    // Reads have no protected range, unlike the writes of func_80036150.
    set_reg(
        ctx, v0,
        static_cast<u32>(block_transfer(rdram, ctx, si_command_pak_read, queue, channel, block_number, destination)));
}

// Writes one 32-byte block_number; the id area (blocks 1 to 6) only with the force flag.
void func_80036150(u8* rdram, guest_context* ctx) {
    const u32 queue = reg_u32(ctx, a0);
    const s32 channel = reg_s32(ctx, a1);
    const u16 block_number = reg_u16(ctx, a2);
    const u32 source = reg_u32(ctx, a3);
    // The first four arguments come in registers and the fifth on the caller's stack.
    const u32 force = read_u32(rdram, reg_u32(ctx, sp) + 0x10);
    // A refused write returns 0, just like a successful one, without taking the lock or sending
    // anything. Block 3 without the flag is skipped; block 0 is exempt and goes through.
    if (block_number < pak_protected_end && block_number != 0 && force != pak_force) {
        set_reg(ctx, v0, 0);
        return;
    }
    set_reg(ctx, v0,
            static_cast<u32>(block_transfer(rdram, ctx, si_command_pak_write, queue, channel, block_number, source)));
}
