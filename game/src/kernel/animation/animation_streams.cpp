// Animation streams: each slot reads its animation from the cartridge one key
// frame at a time into two buffers, so that one read is always in flight while
// the pose builder decodes the other buffer.
#include "animation_calls.hpp"
#include "game/kernel/asset_file_info.hpp"
#include "game/kernel/pi_io_request.hpp"
#include "vetrin/message_queue.hpp"

using namespace guest;
using namespace game::animation;
namespace slots = game::anim_stream_slot;
namespace file_info = game::asset_file_info;
namespace request = game::pi_io_request;

namespace {

constexpr u8 priority_start = 1;
constexpr u8 priority_advance = 0;
constexpr u32 direction_read = 0;

// Issues the read of the next piece into the current buffer and flips to the
// other buffer, waiting for the read issued into it one step earlier.
void read_piece(u8* rdram, guest_context* ctx, s32 slot, u8 priority) {
    const u32 s = slot_at(slot);
    const u32 n = static_cast<u32>(slot);
    u32 b = read_u8(rdram, s + slots::buffer_index);
    // Never a negative length, nor more than a piece.
    const s32 stored = read_s32(rdram, s + slots::bytes_left);
    const s32 left = stored > 0 ? stored : 0;
    const s32 length = left < static_cast<s32>(piece_size) ? left : static_cast<s32>(piece_size);
    const u32 rom = read_u32(rdram, s + slots::rom_offset);
    const u32 r = slots::request(n, b);
    write_u8(rdram, r + request::priority, priority);
    write_u32(rdram, r + request::reply_queue, slots::queue(n, b));
    write_u32(rdram, r + request::memory, read_u32(rdram, slots::buffer_word(n, b)));
    write_u32(rdram, r + request::device, rom);
    write_u32(rdram, r + request::length, static_cast<u32>(length));
    while (call(rdram, ctx, start_pi_dma_ctx, {read_u32(rdram, pi_handle), r, direction_read}) != 0) {
    }
    write_u32(rdram, s + slots::rom_offset, rom + static_cast<u32>(length));
    write_u32(rdram, s + slots::bytes_left, static_cast<u32>(left - length));
    b ^= 1;
    if (read_u8(rdram, s + slots::read_outstanding) == 0) {
        write_u8(rdram, s + slots::read_outstanding, 1);
    } else {
        call(rdram, ctx, receive_message_ctx, {slots::queue(n, b), 0, static_cast<u32>(vetrin::mesg_block)});
    }
    write_u8(rdram, s + slots::buffer_index, static_cast<u8>(b));
}

// Points the slot's stream at a file position and reads its first piece. A
// position at or past the file's end (a frame beyond the animation's last) is
// its end: nothing is left to read, so the stream ends there rather than asking
// for a negative length and serving whatever its buffers held.
void restart(u8* rdram, guest_context* ctx, s32 slot, s32 id, u32 offset) {
    const u32 s = slot_at(slot);
    const Frame frame(ctx, 16 + file_info::size);
    const u32 record = frame.address(16);
    call(rdram, ctx, func_80003DD4, {record, static_cast<u32>(id)});
    const u32 size = read_u32(rdram, record + file_info::unpacked_size);
    const u32 position = offset < size ? offset : size;
    write_u32(rdram, s + slots::rom_offset, read_u32(rdram, record + file_info::rom_start) + position);
    write_u32(rdram, s + slots::bytes_left, size - position);
    const u32 b = read_u8(rdram, s + slots::buffer_index);
    call(rdram, ctx, func_8002F480, {read_u32(rdram, slots::buffer_word(static_cast<u32>(slot), b)), piece_size});
    read_piece(rdram, ctx, slot, priority_start);
}

} // namespace

// Starts or seeks the slot's stream at the key frame holding a frame.
void func_80011B88(u8* rdram, guest_context* ctx) {
    const s32 slot = reg_s16(ctx, a0);
    const s32 id = reg_s16(ctx, a1);
    const s32 frame = reg_s16(ctx, a2);
    if (id != slot_animation(rdram, slot)) {
        call(rdram, ctx, func_80013B44, {static_cast<u32>(slot)});
    }
    restart(rdram, ctx, slot, id, file_head_size + piece_size * static_cast<u32>(frame >> 1));
    const u32 s = slot_at(slot);
    write_u16(rdram, s + slots::last_frame, 0xFFFF);
    write_u16(rdram, s + slots::animation, static_cast<u16>(id));
    call(rdram, ctx, func_80012064, {static_cast<u32>(slot)});
}

// Starts the slot's stream at frame 0.
void func_80011E20(u8* rdram, guest_context* ctx) {
    const s32 slot = reg_s16(ctx, a0);
    const s32 id = reg_s16(ctx, a1);
    restart(rdram, ctx, slot, id, file_head_size);
    write_u16(rdram, slot_at(slot) + slots::animation, static_cast<u16>(id));
    call(rdram, ctx, func_80012064, {static_cast<u32>(slot)});
}

// Advances the slot's stream by one piece; at the end of the file it only takes
// the last read and flips to its buffer.
void func_80012064(u8* rdram, guest_context* ctx) {
    const s32 slot = reg_s16(ctx, a0);
    const u32 s = slot_at(slot);
    if (read_s32(rdram, s + slots::bytes_left) != 0) {
        read_piece(rdram, ctx, slot, priority_advance);
        return;
    }
    const u32 other = read_u8(rdram, s + slots::buffer_index) ^ 1u;
    if (read_u8(rdram, s + slots::read_outstanding) != 0) {
        call(rdram, ctx, receive_message_ctx,
             {slots::queue(static_cast<u32>(slot), other), 0, static_cast<u32>(vetrin::mesg_block)});
    }
    write_u8(rdram, s + slots::buffer_index, static_cast<u8>(other));
    write_u8(rdram, s + slots::read_outstanding, 0);
}
