// The rumble pak: the set-up that tells it from a memory pak through the bank
// register and packs the port's motor frame, and the motor command.
#include "game/functions.hpp"
#include "game/sdk/serial/pak.hpp"
#include "game/sdk/serial/pak_handle.hpp"
#include "game/sdk/serial/serial.hpp"
#include "pak_calls.hpp"
#include "serial_calls.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::sdk;
using namespace game::pak_calls;
using namespace game::serial_calls;
namespace handle_field = game::pak_handle;

namespace {

GUEST_INLINE u32 motor_block(u32 channel) {
    return motor_blocks + si_block_size * channel;
}

// An exchanged accessory during the set-up's reads counts as a checksum error.
GUEST_INLINE s32 set_up_read_result(s32 r) {
    return r == pak_new_accessory ? pak_checksum_error : r;
}

// Reads the bank register: 11 when its last byte is the value (must_match
// false) or is not (must_match true), else 0 or the read's result.
s32 bank_reads_back(u8* rdram, guest_context* ctx, u32 handle, u32 buffer, u8 value, bool must_match) {
    s32 r = read_block(rdram, ctx, handle, pak_bank_register, buffer);
    if (r != pak_ok) {
        return set_up_read_result(r);
    }
    const bool same = read_u8(rdram, buffer + pak_block_size - 1) == value;
    return same == must_match ? pak_ok : pak_device_error;
}

} // namespace

// Switches the motor of a set-up rumble pak on (a1 non-zero) or off.
void func_800338B0(u8* rdram, guest_context* ctx) {
    const u32 handle = reg_u32(ctx, a0);
    const u32 state = reg_u32(ctx, a1);
    if ((read_u32(rdram, handle + handle_field::status) & handle_field::status_motor_ready) == 0) {
        set_reg(ctx, v0, static_cast<u32>(pak_invalid));
        return;
    }
    const u32 channel = channel_of(rdram, handle);
    const u32 area = motor_block(channel);
    const u32 frame = area + channel;
    take_lock(rdram, ctx);
    set_control(rdram, area);
    fill_guest(rdram, frame + pak_frame_data, static_cast<u8>(state), pak_block_size);
    write_u8(rdram, si_last_command, si_nothing_packed);
    transfer(rdram, ctx, queue_of(rdram, handle), area);
    const u8 flags = static_cast<u8>(read_u8(rdram, frame + pak_frame_returned) & si_error_flags);
    u32 result;
    if (flags != 0) {
        result = flags;
    } else {
        const u8 expected = state == 0 ? 0 : motor_on_checksum;
        result = read_u8(rdram, frame + pak_frame_checksum) == expected ? 0u : static_cast<u32>(pak_checksum_error);
    }
    release_lock(rdram, ctx);
    set_reg(ctx, v0, result);
}

// Sets up the rumble pak on a channel: a memory pak keeps a bank number in its
// bank register, a rumble pak answers 0x80 whatever was written.
void func_800339F4(u8* rdram, guest_context* ctx) {
    const u32 queue = reg_u32(ctx, a0);
    const u32 handle = reg_u32(ctx, a1);
    const u32 channel = reg_u32(ctx, a2);
    write_u32(rdram, handle + handle_field::queue, queue);
    write_u32(rdram, handle + handle_field::channel, channel);
    write_u8(rdram, handle + handle_field::current_bank, handle_field::no_bank);
    write_u32(rdram, handle + handle_field::status, 0);
    // The bank register's contents, and the bytes the frame takes its data from.
    const Frame frame(ctx, 16 + pak_block_size + 40);
    const u32 buffer = frame.address(16);
    const u32 unfilled = buffer + pak_block_size;
    auto result = [&](s32 r) { set_reg(ctx, v0, static_cast<u32>(r)); };

    s32 r = select_bank(rdram, ctx, handle, rumble_probe_bank);
    if (r == pak_new_accessory) {
        r = select_bank(rdram, ctx, handle, rumble_bank);
    }
    if (r != pak_ok) {
        return result(r);
    }
    r = bank_reads_back(rdram, ctx, handle, buffer, rumble_probe_bank, false);
    if (r != pak_ok) {
        return result(r);
    }
    r = select_bank(rdram, ctx, handle, rumble_bank);
    if (r != pak_ok) {
        return result(set_up_read_result(r));
    }
    r = bank_reads_back(rdram, ctx, handle, buffer, rumble_bank, true);
    if (r != pak_ok) {
        return result(r);
    }

    const u32 at = skip_channels(rdram, motor_block(channel), static_cast<s32>(channel));
    write_u8(rdram, at, si_pad);
    write_u8(rdram, at + 1, pak_write_sent);
    write_u8(rdram, at + pak_frame_returned, pak_write_returned);
    write_u8(rdram, at + pak_frame_command, si_command_pak_write);
    put_address(rdram, ctx, at + pak_frame_address, pak_motor_register);
    call(rdram, ctx, func_80031450, {unfilled, at + pak_frame_data, pak_frame_size - pak_frame_data});
    write_u8(rdram, at + pak_frame_size, si_end);
    write_u32(rdram, handle + handle_field::status, handle_field::status_motor_ready);
    result(pak_ok);
}
