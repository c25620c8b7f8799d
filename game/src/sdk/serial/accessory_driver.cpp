// The command accessory driver: status, channel reset, configuration bytes,
// four-byte writes and two-byte reads through the accessory block, and the
// set-up that prepares the accessory on one channel. Nothing in the game runs
// the set-up; the routines behave as the game image has them when called.
#include "game/functions.hpp"
#include "game/sdk/serial/accessories.hpp"
#include "game/sdk/serial/accessory_handle.hpp"
#include "game/sdk/serial/serial.hpp"
#include "serial_calls.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::sdk;
using namespace game::serial_calls;
namespace handle_field = game::accessory_handle;

namespace {

// Attempts after the first, counted down after each test: four in all.
constexpr s32 retries = 2;
// An attempt whose answer did not check out; the accessory's status decides.
constexpr s32 check_failed = -1;

constexpr u8 status_sent = 1;
constexpr u8 status_returned = 3;
constexpr u8 config_sent = 3;
constexpr u8 config_returned = 1;
constexpr u8 write_sent = 7;
constexpr u8 write_returned = 1;
constexpr u8 read_sent = 3;
constexpr u8 read_returned = 3;
constexpr u32 write_bytes = 4;
constexpr u32 read_bytes = 2;
// The bytes 00 00 01 00 the set-up writes at address 0.
constexpr u32 set_up_write = 0x00000100u;

GUEST_INLINE bool has_error(const u8* rdram, u32 returned_at) {
    return (read_u8(rdram, returned_at) & si_error_flags) != 0;
}

// The status routine's body. Its callers hold the serial access lock: the
// command routines ask for the status from inside their own locked loops, and
// taking the one-message lock again there would never return.
s32 accessory_status(u8* rdram, guest_context* ctx, u32 queue, s32 channel, u32 out) {
    set_control(rdram, si_accessory_block);
    write_u8(rdram, si_last_command, si_nothing_packed);
    const u32 frame = skip_channels(rdram, si_accessory_block, channel);
    write_u8(rdram, frame, status_sent);
    write_u8(rdram, frame + 1, status_returned);
    write_u8(rdram, frame + 2, si_command_status);
    write_u8(rdram, frame + 6, si_end);
    pif(rdram, ctx, si_write, si_accessory_block);
    wait_for(rdram, ctx, queue);

    s32 attempts = retries;
    s32 result;
    do {
        pif(rdram, ctx, si_read_back, si_accessory_block);
        wait_for(rdram, ctx, queue);
        const u8 returned = read_u8(rdram, frame + 1);
        const u8 r0 = read_u8(rdram, frame + 3);
        const u8 r1 = read_u8(rdram, frame + 4);
        const u8 r2 = read_u8(rdram, frame + 5);
        write_u8(rdram, out, r2);
        if ((returned & si_error_flags) != 0) {
            result = (returned & 0x80) != 0 ? accessory_no_answer : accessory_transfer_failure;
        } else if (r0 != accessory_type_low || r1 != accessory_type_high) {
            result = accessory_wrong_device;
        } else if ((r2 & accessory_address_error) != 0) {
            result = accessory_transfer_failure;
        } else {
            result = accessory_ok;
        }
    } while (result == accessory_transfer_failure && attempts-- >= 0);
    return result;
}

// The loop of the command routines, under the lock: each attempt packs,
// transfers and judges the answer; an answer that does not check out asks for
// the status, whose non-zero result ends the loop, else the attempt failed.
template <typename Attempt>
s32 with_retries(u8* rdram, guest_context* ctx, u32 queue, s32 channel, Attempt attempt) {
    take_lock(rdram, ctx);
    const Frame frame(ctx, 16 + 8);
    const u32 status = frame.address(16);
    s32 attempts = retries;
    s32 result;
    for (;;) {
        result = attempt();
        if (result != check_failed) {
            break;
        }
        result = accessory_status(rdram, ctx, queue, channel, status);
        if (result != accessory_ok) {
            break;
        }
        result = accessory_transfer_failure;
        if (attempts-- < 0) {
            break;
        }
    }
    release_lock(rdram, ctx);
    return result;
}

// The frame position of a command on a channel, packed afresh unless the
// accessory block already holds it; pack writes the frame at the position.
template <typename Pack>
u32 command_frame(u8* rdram, u8 command, s32 channel, Pack pack) {
    if (frame_packed(rdram, command, channel)) {
        return si_accessory_block + static_cast<u32>(channel);
    }
    note_packed(rdram, command, channel);
    const u32 frame = skip_channels(rdram, si_accessory_block, channel);
    set_control(rdram, si_accessory_block);
    pack(frame);
    return frame;
}

// The set-up's steps; the first that fails gives the result.
s32 set_up(u8* rdram, guest_context* ctx, u32 queue, u32 handle, u32 channel, u32 status, u32 source) {
    s32 result = static_cast<s32>(call(rdram, ctx, func_8002B5F0, {queue, channel, status}));
    if (result != accessory_ok) {
        return result;
    }
    if (call(rdram, ctx, func_8002B7B0, {queue, channel}) != 0) {
        return accessory_transfer_failure;
    }
    for (u32 i = 0; i < accessory_config_count; i++) {
        const u8 byte = read_u8(rdram, accessory_config_bytes + i);
        result = static_cast<s32>(call(rdram, ctx, func_8002B1D0, {queue, channel, byte}));
        if (result != accessory_ok) {
            return result;
        }
    }
    result = static_cast<s32>(call(rdram, ctx, func_8002B5F0, {queue, channel, status}));
    if (result != accessory_ok) {
        return result;
    }
    if ((read_u8(rdram, status) & accessory_not_ready) != 0) {
        return accessory_not_ready_result;
    }
    write_u32(rdram, source, set_up_write);
    result = static_cast<s32>(call(rdram, ctx, func_8002AFE0, {queue, channel, 0, source}));
    if (result != accessory_ok) {
        return result;
    }
    const u32 answer = call(rdram, ctx, func_8002AF40, {handle, status});
    return (answer & 0xFF00u) != 0 ? accessory_bad_answer : static_cast<s32>(answer);
}

} // namespace

// Prepares the accessory on a channel: status, reset, the game's configuration
// bytes, status again, one write and the check of the accessory's answer.
void func_8002AE20(u8* rdram, guest_context* ctx) {
    const u32 queue = reg_u32(ctx, a0);
    const u32 handle = reg_u32(ctx, a1);
    const u32 channel = reg_u32(ctx, a2);
    write_u32(rdram, handle + handle_field::channel, channel);
    write_u32(rdram, handle + handle_field::queue, queue);
    write_u32(rdram, handle + handle_field::mode, 0);
    const Frame frame(ctx, 16 + 8);
    const u32 status = frame.address(16);
    const u32 source = frame.address(20);
    write_u8(rdram, status, 0);
    set_reg(ctx, v0, static_cast<u32>(set_up(rdram, ctx, queue, handle, channel, status, source)));
}

// Checks the accessory's answer: its status, then the two bytes at address 0.
void func_8002AF40(u8* rdram, guest_context* ctx) {
    const u32 handle = reg_u32(ctx, a0);
    const u32 status = reg_u32(ctx, a1);
    const u32 queue = read_u32(rdram, handle + handle_field::queue);
    const u32 channel = read_u32(rdram, handle + handle_field::channel);
    u32 result = call(rdram, ctx, func_8002B5F0, {queue, channel, status});
    if (result == 0) {
        if ((read_u8(rdram, status) & accessory_busy) != 0) {
            result = accessory_not_ready_result;
        } else {
            const Frame frame(ctx, 16 + 8);
            const u32 pair = frame.address(16);
            result = call(rdram, ctx, func_8002B400, {queue, channel, 0, pair});
            if (result == 0) {
                const u8 first = read_u8(rdram, pair);
                write_u8(rdram, handle + handle_field::answer, static_cast<u8>(first & 7u));
                result = (first & accessory_answer_not_ready) != 0 ? static_cast<u32>(accessory_not_ready_result)
                                                                   : sll(read_u8(rdram, pair + 1), 8);
            }
        }
    }
    set_reg(ctx, v0, result);
}

// Writes four bytes to an accessory address; the accessory answers their checksum.
void func_8002AFE0(u8* rdram, guest_context* ctx) {
    const u32 queue = reg_u32(ctx, a0);
    const s32 channel = reg_s32(ctx, a1);
    const u16 address = reg_u16(ctx, a2);
    const u32 source = reg_u32(ctx, a3);
    const s32 result = with_retries(rdram, ctx, queue, channel, [&] {
        const u32 frame = command_frame(rdram, si_command_accessory_write, channel, [&](u32 f) {
            write_u8(rdram, f, si_pad);
            write_u8(rdram, f + 1, write_sent);
            write_u8(rdram, f + 2, write_returned);
            write_u8(rdram, f + 3, si_command_accessory_write);
            write_u8(rdram, f + 10, si_pad);
            write_u8(rdram, f + 11, si_end);
        });
        put_address(rdram, ctx, frame + 4, address);
        call(rdram, ctx, func_80031450, {source, frame + 6, write_bytes});
        const u32 checksum = call(rdram, ctx, func_8002B380, {source, write_bytes});
        transfer(rdram, ctx, queue, si_accessory_block);
        if (has_error(rdram, frame + 2)) {
            return accessory_no_answer;
        }
        return read_u8(rdram, frame + 10) == checksum ? accessory_ok : check_failed;
    });
    set_reg(ctx, v0, static_cast<u32>(result));
}

// Sends one configuration byte; the accessory acknowledges with bit 0 clear.
void func_8002B1D0(u8* rdram, guest_context* ctx) {
    const u32 queue = reg_u32(ctx, a0);
    const s32 channel = reg_s32(ctx, a1);
    const u8 data = reg_u8(ctx, a2);
    const s32 result = with_retries(rdram, ctx, queue, channel, [&] {
        const u32 checksum = call(rdram, ctx, func_80032110, {sll(data, 3)});
        const u32 frame = command_frame(rdram, si_command_accessory_config, channel, [&](u32 f) {
            write_u8(rdram, f, config_sent);
            write_u8(rdram, f + 1, config_returned);
            write_u8(rdram, f + 2, si_command_accessory_config);
            write_u8(rdram, f + 5, 0);
            write_u8(rdram, f + 6, si_end);
        });
        write_u8(rdram, frame + 3, data);
        write_u8(rdram, frame + 4, static_cast<u8>(checksum));
        transfer(rdram, ctx, queue, si_accessory_block);
        if (has_error(rdram, frame + 1)) {
            return accessory_no_answer;
        }
        return (read_u8(rdram, frame + 5) & 1u) == 0 ? accessory_ok : check_failed;
    });
    set_reg(ctx, v0, static_cast<u32>(result));
}

// Reads two bytes from an accessory address, checked against their checksum.
void func_8002B400(u8* rdram, guest_context* ctx) {
    const u32 queue = reg_u32(ctx, a0);
    const s32 channel = reg_s32(ctx, a1);
    const u16 address = reg_u16(ctx, a2);
    const u32 destination = reg_u32(ctx, a3);
    const s32 result = with_retries(rdram, ctx, queue, channel, [&] {
        const u32 frame = command_frame(rdram, si_command_accessory_read, channel, [&](u32 f) {
            write_u8(rdram, f, si_pad);
            write_u8(rdram, f + 1, read_sent);
            write_u8(rdram, f + 2, read_returned);
            write_u8(rdram, f + 3, si_command_accessory_read);
            write_u8(rdram, f + 8, si_pad);
            write_u8(rdram, f + 9, si_end);
        });
        put_address(rdram, ctx, frame + 4, address);
        transfer(rdram, ctx, queue, si_accessory_block);
        if (has_error(rdram, frame + 2)) {
            return accessory_no_answer;
        }
        const u32 checksum = call(rdram, ctx, func_8002B380, {frame + 6, read_bytes});
        if (read_u8(rdram, frame + 8) != checksum) {
            return check_failed;
        }
        call(rdram, ctx, func_80031450, {frame + 6, destination, read_bytes});
        return accessory_ok;
    });
    set_reg(ctx, v0, static_cast<u32>(result));
}

// Asks the accessory on a channel for its status; stores the status byte at a2.
void func_8002B5F0(u8* rdram, guest_context* ctx) {
    const u32 queue = reg_u32(ctx, a0);
    const s32 channel = reg_s32(ctx, a1);
    const u32 out = reg_u32(ctx, a2);
    take_lock(rdram, ctx);
    const s32 result = accessory_status(rdram, ctx, queue, channel, out);
    release_lock(rdram, ctx);
    set_reg(ctx, v0, static_cast<u32>(result));
}

// Resets the channel; v0 of the read-back.
void func_8002B7B0(u8* rdram, guest_context* ctx) {
    const u32 queue = reg_u32(ctx, a0);
    const s32 channel = reg_s32(ctx, a1);
    take_lock(rdram, ctx);
    set_control(rdram, si_accessory_block);
    const u32 frame = skip_channels(rdram, si_accessory_block, channel);
    write_u8(rdram, frame, si_channel_reset);
    write_u8(rdram, frame + 1, si_end);
    const u32 result = transfer(rdram, ctx, queue, si_accessory_block);
    release_lock(rdram, ctx);
    set_reg(ctx, v0, result);
}
