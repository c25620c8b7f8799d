#pragma once

// What the boot code, the scheduler and the RSP task threads share: queue calls,
// the interrupt-mask brackets, retrace-client links and saved-register frames.

#include "game/functions.hpp"
#include "game/kernel/boot/boot.hpp"
#include "game/kernel/boot/retrace_client.hpp"
#include "game/kernel/boot/scheduler_record.hpp"
#include "game/saved_registers.hpp"
#include "vetrin/message_queue.hpp"
#include "zarn/guest.hpp"

#include <cstddef>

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

// A routine's frame, its saved registers in the top words: s0 upwards, then ra.
template <std::size_t N>
struct FrameLayout {
    u32 size;
    unsigned saved[N];

    constexpr u32 saved_at() const { return size - 4 * static_cast<u32>(N); }
};

template <std::size_t N>
GUEST_INLINE void save_frame(u8* rdram, const guest_context* ctx, u32 frame, const FrameLayout<N>& layout) {
    save_registers(rdram, ctx, frame + layout.saved_at(), layout.saved);
}

// A routine's tail: takes its registers back from the frame at sp and pops it.
template <std::size_t N>
GUEST_INLINE void restore_and_pop(u8* rdram, guest_context* ctx, const FrameLayout<N>& layout) {
    const u32 frame = reg_u32(ctx, sp);
    restore_registers(rdram, ctx, frame + layout.saved_at(), layout.saved);
    set_reg(ctx, sp, frame + layout.size);
}

inline constexpr FrameLayout<2> boot_frame{32, {s0, ra}};
inline constexpr FrameLayout<7> event_frame{56, {s0, s1, s2, s3, s4, s5, ra}};
inline constexpr FrameLayout<7> audio_frame{56, {s0, s1, s2, s3, s4, s5, ra}};
inline constexpr FrameLayout<4> graphics_frame{48, {s0, s1, s2, ra}};

} // namespace game::boot
