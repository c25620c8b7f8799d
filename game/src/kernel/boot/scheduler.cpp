// The kernel scheduler: its start-up, the retrace-client list and the event
// thread that forwards retrace and pre-NMI events to the clients.
#include "system_threads.hpp"

#include "game/kernel/boot/scheduler_message.hpp"
#include "zarn/core/low_memory.hpp"
#include "zarn/traps.hpp"

using namespace game::boot;
namespace sched = game::scheduler_record;

namespace {

// The division of the reset countdown by the retrace count lies in the start-up.
constexpr u32 countdown_division = 0x80000B30u;

constexpr float normal_y_scale = 1.0f;

GUEST_INLINE void notify_clients(u8* rdram, guest_context* ctx, u32 sc, u32 message) {
    for (u32 c = read_u32(rdram, sc + sched::clients); c != 0; c = read_u32(rdram, c + game::retrace_client::next)) {
        send(rdram, ctx, read_u32(rdram, c + game::retrace_client::queue), message, no_block);
    }
}

} // namespace

// Scheduler start-up: a0 record, a1 event thread's stack top, a2 its priority,
// a3 VI mode index, stack word 5 (low byte) retraces per event.
void func_80000B30(u8* rdram, guest_context* ctx) {
    const u32 sc = reg_u32(ctx, a0);
    const u32 stack_top = reg_u32(ctx, a1);
    const s32 priority = reg_s32(ctx, a2);
    const u32 mode = reg_u32(ctx, a3);
    const u8 count = static_cast<u8>(read_u32(rdram, reg_u32(ctx, sp) + 16));

    write_u16(rdram, sc + sched::retrace_message + game::scheduler_message::kind,
              game::scheduler_message::kind_retrace);
    write_u16(rdram, sc + sched::pre_nmi_message + game::scheduler_message::kind,
              game::scheduler_message::kind_pre_nmi);
    write_u32(rdram, scheduler_pointer, sc);
    write_u32(rdram, sc + sched::clients, 0);
    write_u32(rdram, sc + sched::retrace_count, 0);
    write_u32(rdram, graphics_on_rsp, 0);
    write_u32(rdram, audio_on_rsp, 0);
    write_u32(rdram, graphics_waiting, 0);
    write_u16(rdram, reset_state, 0);

    const bool ntsc = read_u32(rdram, zarn::low_memory::tv_type) != 0;
    write_u16(rdram, reset_countdown, ntsc ? countdown_ntsc : countdown_pal);
    if (count == 0) {
        do_break(countdown_division);
    }
    write_u16(rdram, reset_countdown,
              static_cast<u16>(quot_u32(read_u16(rdram, reset_countdown), count) - countdown_margin));

    create_queue(rdram, ctx, sc + sched::event_queue, sc + sched::event_slots, sched::event_slot_count);
    for (const u32 queue :
         {graphics_requests, audio_requests, sp_done_queue, dp_done_queue, graphics_retraces, audio_finished}) {
        create_queue(rdram, ctx, queue, queue + queue_header_size, queue_slot_count);
    }

    call(rdram, ctx, noop_80032B90_ctx, {vi_manager_priority});
    call(rdram, ctx, set_vi_mode_ctx, {vi_mode_table + mode * vi_mode_size});
    call(rdram, ctx, set_vi_black_ctx, {1});

    call(rdram, ctx, osViSetEvent_ctx, {sc + sched::event_queue, message_retrace, count});
    call(rdram, ctx, osSetEventMesg_ctx, {event_pre_nmi, sc + sched::event_queue, message_pre_nmi});
    call(rdram, ctx, osSetEventMesg_ctx, {event_sp, sp_done_queue, message_sp_done});
    call(rdram, ctx, osSetEventMesg_ctx, {event_dp, dp_done_queue, message_dp_done});

    create_and_start(rdram, ctx, sc + sched::thread, event_thread, sc, stack_top, priority);
    create_and_start(rdram, ctx, audio_task_thread.record, audio_task_thread, audio_requests,
                     audio_task_thread.stack_top, audio_task_thread.priority);
    create_and_start(rdram, ctx, graphics_task_thread.record, graphics_task_thread, audio_requests,
                     graphics_task_thread.stack_top, graphics_task_thread.priority);
}

// Registers client a1 with queue a2 on scheduler a0; new clients go first.
void func_80000DD8(u8* rdram, guest_context* ctx) {
    link_client(rdram, ctx, reg_u32(ctx, a0), reg_u32(ctx, a1), reg_u32(ctx, a2));
}

// Unlinks client a1 from scheduler a0; nothing happens when it is not there.
void func_80000E50(u8* rdram, guest_context* ctx) {
    const u32 sc = reg_u32(ctx, a0);
    const u32 client = reg_u32(ctx, a1);
    const u32 mask = mask_interrupts(rdram, ctx);
    u32 prev = 0;
    for (u32 c = read_u32(rdram, sc + sched::clients); c != 0; c = read_u32(rdram, c + game::retrace_client::next)) {
        if (c == client) {
            const u32 next = read_u32(rdram, c + game::retrace_client::next);
            write_u32(rdram, prev != 0 ? prev + game::retrace_client::next : sc + sched::clients, next);
            break;
        }
        prev = c;
    }
    restore_interrupts(rdram, ctx, mask);
}

// v0 = the audio task request queue.
void func_80000ED0(u8*, guest_context* ctx) {
    set_reg(ctx, v0, audio_requests);
}

// Event thread: counts retraces and passes them on to every client; after a
// pre-NMI it counts down and then keeps the screen black.
void func_80000EDC(u8* rdram, guest_context* ctx) {
    const u32 sc = reg_u32(ctx, a0);
    const Frame frame(ctx, event_frame.size);
    save_frame(rdram, ctx, frame.address(), event_frame);
    const u32 message_word = frame.address(16);
    u16 countdown = 0;

    for (;;) {
        receive(rdram, ctx, sc + sched::event_queue, message_word, block);
        const u32 message = read_u32(rdram, message_word);
        if (message == message_retrace) {
            write_u32(rdram, sc + sched::retrace_count, read_u32(rdram, sc + sched::retrace_count) + 1);
            notify_clients(rdram, ctx, sc, sc + sched::retrace_message);
            if (read_u16(rdram, reset_state) == 0) {
                continue;
            }
            if (countdown != 0) {
                countdown--;
                continue;
            }
            write_u16(rdram, reset_state, static_cast<u16>(read_u16(rdram, reset_state) | reset_done));
            call(rdram, ctx, func_800363C0);
            set_f32(ctx, 12, normal_y_scale);
            call(rdram, ctx, set_vi_y_scale_ctx);
            call(rdram, ctx, set_vi_black_ctx, {1});
        } else if (message == message_pre_nmi) {
            write_u16(rdram, reset_state, reset_pending);
            notify_clients(rdram, ctx, sc, sc + sched::pre_nmi_message);
            countdown = read_u16(rdram, reset_countdown);
        }
    }
}

// The event thread's tail, which its loop never reaches.
void func_80000FF4(u8* rdram, guest_context* ctx) {
    restore_and_pop(rdram, ctx, event_frame);
}
