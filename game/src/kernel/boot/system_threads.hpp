#pragma once

// What the boot code, the scheduler and the RSP task threads share: queue calls,
// the interrupt-mask brackets, retrace-client links and saved-register frames.

#include "game/functions.hpp"
#include "game/kernel/boot.hpp"
#include "game/retrace_client.hpp"
#include "game/scheduler_record.hpp"
#include "vetrin/message_queue.hpp"
#include "zarn/guest.hpp"

namespace game::boot {

using namespace guest;

inline constexpr u32 block = static_cast<u32>(vetrin::mesg_block);
inline constexpr u32 no_block = 0;
// What a receive gives back when it does not block and the queue is empty.
inline constexpr s32 queue_empty = -1;

GUEST_INLINE s32 send(u8* rdram, guest_context* ctx, u32 queue, u32 message, u32 flag) {
    return static_cast<s32>(call(rdram, ctx, send_message_ctx, {queue, message, flag}));
}
GUEST_INLINE s32 receive(u8* rdram, guest_context* ctx, u32 queue, u32 out, u32 flag) {
    return static_cast<s32>(call(rdram, ctx, receive_message_ctx, {queue, out, flag}));
}
GUEST_INLINE void create_queue(u8* rdram, guest_context* ctx, u32 queue, u32 slots, u32 count) {
    call(rdram, ctx, osCreateMesgQueue_ctx, {queue, slots, count});
}

// The interrupt-mask call returns the previous mask for the closing call.
GUEST_INLINE u32 mask_interrupts(u8* rdram, guest_context* ctx) {
    return call(rdram, ctx, noop_8002A2E0_ctx, {1});
}
GUEST_INLINE void restore_interrupts(u8* rdram, guest_context* ctx, u32 mask) {
    call(rdram, ctx, noop_8002A2E0_ctx, {mask});
}

// Puts a client at the head of the retrace list; after a pre-NMI it hears of it at once.
GUEST_INLINE void link_client(u8* rdram, guest_context* ctx, u32 sc, u32 client, u32 queue) {
    const u32 mask = mask_interrupts(rdram, ctx);
    write_u32(rdram, client + retrace_client::queue, queue);
    write_u32(rdram, client + retrace_client::next, read_u32(rdram, sc + scheduler_record::clients));
    write_u32(rdram, sc + scheduler_record::clients, client);
    if (read_u16(rdram, reset_state) != 0) {
        send(rdram, ctx, queue, sc + scheduler_record::pre_nmi_message, no_block);
    }
    restore_interrupts(rdram, ctx, mask);
}

GUEST_INLINE void create_and_start(u8* rdram, guest_context* ctx, u32 record, const ThreadSpec& spec, u32 arg,
                                   u32 stack_top, s32 priority) {
    call(rdram, ctx, osCreateThread_ctx,
         {record, static_cast<u32>(spec.id), spec.entry, arg, stack_top, static_cast<u32>(priority)});
    call(rdram, ctx, start_thread_ctx, {record});
}

// A routine's frame with ra in its top word and s0 upwards just below it.
struct SavedRegisters {
    u32 frame_size;
    unsigned s_count;

    constexpr u32 ra_slot() const { return frame_size - 4; }
    constexpr u32 s_slot(unsigned i) const { return frame_size - 4 - 4 * (s_count - i); }
};

GUEST_INLINE void save_registers(u8* rdram, const guest_context* ctx, u32 frame, const SavedRegisters& layout) {
    for (unsigned i = 0; i < layout.s_count; i++) {
        write_u32(rdram, frame + layout.s_slot(i), reg_u32(ctx, s0 + i));
    }
    write_u32(rdram, frame + layout.ra_slot(), reg_u32(ctx, ra));
}

// A routine's tail: takes its registers back from the frame at sp and pops it.
GUEST_INLINE void restore_and_pop(u8* rdram, guest_context* ctx, const SavedRegisters& layout) {
    const u32 frame = reg_u32(ctx, sp);
    for (unsigned i = 0; i < layout.s_count; i++) {
        set_reg(ctx, s0 + i, read_u32(rdram, frame + layout.s_slot(i)));
    }
    set_reg(ctx, ra, read_u32(rdram, frame + layout.ra_slot()));
    set_reg(ctx, sp, frame + layout.frame_size);
}

inline constexpr SavedRegisters boot_frame{32, 1};
inline constexpr SavedRegisters event_frame{56, 6};
inline constexpr SavedRegisters audio_frame{56, 6};
inline constexpr SavedRegisters graphics_frame{48, 3};

} // namespace game::boot
