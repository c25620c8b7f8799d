// The game's own thread-queue primitives, interrupt mask and event send. The
// runtime schedules threads and delivers events itself; these keep the game's
// bookkeeping as its SDK code would when they are called.
#include "game/sdk/devices/thread_queues.hpp"

#include "game/functions.hpp"
#include "game/sdk/devices/guest_message_queue.hpp"
#include "game/sdk/devices/guest_thread.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::sdk;
namespace thread = game::guest_thread;
namespace mq = game::guest_message_queue;

namespace {

GUEST_INLINE u32 next_of(const u8* rdram, u32 t) {
    return read_u32(rdram, t + thread::next);
}

void change_mask(u8* rdram, guest_context* ctx, u32 value) {
    const u32 saved = call(rdram, ctx, noop_8002A250_ctx);
    write_u32(rdram, global_interrupt_mask, value);
    call(rdram, ctx, noop_8002A2C0_ctx, {saved});
}

} // namespace

// Takes a thread out of the queue whose head word is at a0; one not in it leaves it as it is.
void func_800324E0(u8* rdram, guest_context* ctx) {
    u32 link = reg_u32(ctx, a0);
    const u32 t = reg_u32(ctx, a1);
    for (u32 p = read_u32(rdram, link); p != 0; p = read_u32(rdram, link)) {
        if (p == t) {
            write_u32(rdram, link, next_of(rdram, t));
            return;
        }
        link = p + thread::next;
    }
}

// Marks the running thread runnable; no switch happens here. The game's own
// record of the running thread is never set in this system, and without one
// there is nothing to mark.
void func_80032520(u8* rdram, guest_context* ctx) {
    const u32 saved = call(rdram, ctx, noop_8002A250_ctx);
    const u32 running = read_u32(rdram, running_thread);
    if (running != 0) {
        write_u16(rdram, running + thread::state, thread::state_runnable);
    }
    call(rdram, ctx, func_80036DFC, {run_queue});
    call(rdram, ctx, noop_8002A2C0_ctx, {saved});
}

// Posts event a0/8's message to its queue when there is room, readies the first
// waiting receiver, then goes on where ra pointed at entry.
void func_80036D0C(u8* rdram, guest_context* ctx) {
    const u32 back = reg_u32(ctx, ra);
    const u32 event = event_table + reg_u32(ctx, a0);
    const u32 queue = read_u32(rdram, event + event_queue);
    if (queue != 0) {
        const s32 valid = read_s32(rdram, queue + mq::valid_count);
        const s32 slots = read_s32(rdram, queue + mq::message_count);
        if (valid < slots) {
            const s32 position = static_cast<s32>(add_u32(read_u32(rdram, queue + mq::first), static_cast<u32>(valid)));
            if (slots == -1 && position == INT32_MIN) {
                do_break(event_send_break);
            }
            const u32 slot = static_cast<u32>(rem_s32(position, slots));
            write_u32(rdram, read_u32(rdram, queue + mq::buffer) + 4 * slot, read_u32(rdram, event + event_message));
            write_u32(rdram, queue + mq::valid_count, static_cast<u32>(valid + 1));
            const u32 waiting = read_u32(rdram, queue + mq::receivers);
            if (next_of(rdram, waiting) != 0) {
                const u32 woken = call(rdram, ctx, func_80036F4C, {queue + mq::receivers});
                call(rdram, ctx, func_80036F04, {run_queue, woken});
            }
        }
    }
    zarn::get_function(back)(rdram, ctx);
}

// An exception-handler piece; empty here.
void func_80036DFC(u8*, guest_context*) {}

// Inserts a thread into the queue at a0 behind every thread of its priority or higher.
void func_80036F04(u8* rdram, guest_context* ctx) {
    const u32 head = reg_u32(ctx, a0);
    const u32 t = reg_u32(ctx, a1);
    const s32 priority = read_s32(rdram, t + thread::priority);
    u32 link = head;
    u32 p = read_u32(rdram, link);
    while (read_s32(rdram, p + thread::priority) >= priority) {
        link = p + thread::next;
        p = read_u32(rdram, link);
    }
    write_u32(rdram, t + thread::next, p);
    write_u32(rdram, link, t);
    write_u32(rdram, t + thread::queue, head);
}

// Takes the first thread off the queue at a0; v0 that thread.
void func_80036F4C(u8* rdram, guest_context* ctx) {
    const u32 head = reg_u32(ctx, a0);
    const u32 first = read_u32(rdram, head);
    write_u32(rdram, head, next_of(rdram, first));
    set_reg(ctx, v0, first);
}

// Exception-handler pieces; empty here.
void func_80036F5C(u8*, guest_context*) {}

void func_80036F64(u8*, guest_context*) {}

// Enables the interrupt sources in a0.
void func_800370F0(u8* rdram, guest_context* ctx) {
    change_mask(rdram, ctx, read_u32(rdram, global_interrupt_mask) | reg_u32(ctx, a0));
}

// Disables the interrupt sources in a0, never the two the system keeps.
void func_80037130(u8* rdram, guest_context* ctx) {
    change_mask(rdram, ctx, read_u32(rdram, global_interrupt_mask) & (~reg_u32(ctx, a0) | kept_interrupt_bits));
}
