// The controllers over the serial interface: status queries and reads packed
// into the controller block, their replies unpacked into the game's records,
// the channel count and the access lock every serial user holds.
#include "game/functions.hpp"
#include "game/sdk/serial/controller_pad.hpp"
#include "game/sdk/serial/controller_status.hpp"
#include "game/sdk/serial/serial.hpp"
#include "serial_calls.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::sdk;
using namespace game::serial_calls;
namespace pad = game::controller_pad;

namespace {

constexpr u8 status_frame_sent = 1;
constexpr u8 status_frame_returned = 3;
constexpr u8 read_frame_returned = 4;

// Runs the start routines share: repacks unless the block holds the wanted
// frames, then reads the block back. The read-back's completion is the caller's.
u32 start_transfer(u8* rdram, guest_context* ctx, u32 queue, u8 command, zarn::GuestFunction* pack) {
    take_lock(rdram, ctx);
    if (read_u8(rdram, si_last_command) != command) {
        call(rdram, ctx, pack, {command});
        pif(rdram, ctx, si_write, si_command_block);
        wait_for(rdram, ctx, queue);
    }
    const u32 result = pif(rdram, ctx, si_read_back, si_command_block);
    write_u8(rdram, si_last_command, command);
    release_lock(rdram, ctx);
    return result;
}

// Clears the frame area and sets the control word before controller frames go in.
void clear_controller_block(u8* rdram) {
    zero_words(rdram, si_command_block, si_frame_area);
    set_control(rdram, si_command_block);
}

void create_access_queue(u8* rdram, guest_context* ctx) {
    write_u32(rdram, si_access_ready, 1);
    call(rdram, ctx, osCreateMesgQueue_ctx, {si_access_queue, si_access_slot, 1});
    call(rdram, ctx, send_message_ctx, {si_access_queue, 0, no_block});
}

} // namespace

// Starts a status query of every controller; the caller waits for the read-back.
void func_8002F660(u8* rdram, guest_context* ctx) {
    const u32 queue = reg_u32(ctx, a0);
    set_reg(ctx, v0, start_transfer(rdram, ctx, queue, si_command_status, func_8002FB30));
}

// The status replies into the ControllerStatus array.
void func_8002F6E0(u8* rdram, guest_context* ctx) {
    const u32 records = reg_u32(ctx, a0);
    const Frame frame(ctx, 16 + 8);
    call(rdram, ctx, func_8002FA7C, {frame.address(16), records});
}

// Starts a read of every controller; the caller waits for the read-back.
void func_8002F700(u8* rdram, guest_context* ctx) {
    const u32 queue = reg_u32(ctx, a0);
    // The read packing takes no argument; the command travels unused.
    set_reg(ctx, v0, start_transfer(rdram, ctx, queue, si_command_read, func_8002F824));
}

// The read replies into the ControllerPad array; a channel in error keeps its
// buttons and sticks.
void func_8002F788(u8* rdram, guest_context* ctx) {
    const u32 pads = reg_u32(ctx, a0);
    const u32 count = read_u8(rdram, si_channel_count);
    for (u32 channel = 0; channel < count; channel++) {
        const u32 frame = si_command_block + si_controller_frame_size * channel;
        const u32 record = pads + pad::size * channel;
        const u8 error = error_code(read_u8(rdram, frame + 2));
        write_u8(rdram, record + pad::error, error);
        if (error == 0) {
            write_u16(rdram, record + pad::buttons, read_u16_unaligned(rdram, frame + 4));
            write_u8(rdram, record + pad::stick_x, read_u8(rdram, frame + 6));
            write_u8(rdram, record + pad::stick_y, read_u8(rdram, frame + 7));
        }
    }
}

// Packs one read frame per channel.
void func_8002F824(u8* rdram, guest_context*) {
    clear_controller_block(rdram);
    pack_channel_frames(
        rdram, si_command_block,
        {si_pad, status_frame_sent, read_frame_returned, si_command_read, si_pad, si_pad, si_pad, si_pad});
}

// The status replies into the ControllerStatus array, and the mask of the
// channels that answered.
void func_8002FA7C(u8* rdram, guest_context* ctx) {
    const u32 mask_at = reg_u32(ctx, a0);
    const u32 records = reg_u32(ctx, a1);
    write_u8(rdram, mask_at, unpack_status_frames(rdram, si_command_block, records));
}

// Packs one status frame with the given command per channel.
void func_8002FB30(u8* rdram, guest_context* ctx) {
    const u8 command = reg_u8(ctx, a0);
    clear_controller_block(rdram);
    pack_channel_frames(rdram, si_command_block,
                        {si_pad, status_frame_sent, status_frame_returned, command, si_pad, si_pad, si_pad, si_pad});
}

// Sets how many channels the controller frames cover (at most four).
void func_8002FBF0(u8* rdram, guest_context* ctx) {
    const u8 count = reg_u8(ctx, a0);
    take_lock(rdram, ctx);
    write_u8(rdram, si_channel_count, count < si_max_channels + 1 ? count : static_cast<u8>(si_max_channels));
    write_u8(rdram, si_last_command, si_nothing_packed);
    release_lock(rdram, ctx);
    set_reg(ctx, v0, 0);
}

// Creates the access lock's queue holding its one message.
void func_80032020(u8* rdram, guest_context* ctx) {
    create_access_queue(rdram, ctx);
}

// Takes the serial access lock, creating it on first use.
void func_80032074(u8* rdram, guest_context* ctx) {
    if (read_s32(rdram, si_access_ready) == 0) {
        create_access_queue(rdram, ctx);
    }
    const Frame frame(ctx, 16 + 8);
    call(rdram, ctx, receive_message_ctx, {si_access_queue, frame.address(16), block});
}

// Releases the serial access lock.
void func_800320E0(u8* rdram, guest_context* ctx) {
    call(rdram, ctx, send_message_ctx, {si_access_queue, 0, no_block});
}
