// The RSP task threads: audio tasks go first and make a running graphics task
// wait; graphics tasks wait for their frame buffer to be free and, when asked,
// show it once done.
#include "system_threads.hpp"

#include "game/kernel/graphics/rsp_task_request.hpp"
#include "zarn/core/low_memory.hpp"

using namespace game::boot;
namespace rq = game::rsp_task_request;

namespace {

// What the audio thread does about a graphics task it found on the RSP.
enum class Interrupted { none, completed, resume };

GUEST_INLINE void run_task(u8* rdram, guest_context* ctx, u32 request) {
    call(rdram, ctx, noop_80031CC0_ctx, {request + rq::task});
    call(rdram, ctx, start_rsp_task_ctx, {request + rq::task});
}

GUEST_INLINE void reply(u8* rdram, guest_context* ctx, u32 request, u32 message) {
    send(rdram, ctx, read_u32(rdram, request + rq::reply_queue), message, block);
}

GUEST_INLINE bool resetting(const u8* rdram) {
    return (read_u16(rdram, reset_state) & reset_done) != 0;
}

} // namespace

// v0 = the graphics task request queue.
void func_80001018(u8*, guest_context* ctx) {
    set_reg(ctx, v0, graphics_requests);
}

// Audio task thread: runs each request's task, first taking the RSP from a
// graphics task, and replies with the request's message.
void func_80001024(u8* rdram, guest_context* ctx) {
    const Frame frame(ctx, audio_frame.size);
    save_frame(rdram, ctx, frame.address(), audio_frame);
    const u32 request_word = frame.address(16);
    const u32 event_word = frame.address(20);

    for (;;) {
        receive(rdram, ctx, audio_requests, request_word, block);
        const u32 request = read_u32(rdram, request_word);
        if (resetting(rdram)) {
            reply(rdram, ctx, request, read_u32(rdram, request + rq::reply_message));
            continue;
        }
        call(rdram, ctx, func_8002F630);

        Interrupted interrupted = Interrupted::none;
        const u32 graphics = read_u32(rdram, graphics_on_rsp);
        if (graphics != 0) {
            call(rdram, ctx, noop_80031F00_ctx);
            receive(rdram, ctx, sp_done_queue, event_word, block);
            const bool yielded = call(rdram, ctx, zero_80031F20_ctx, {graphics + rq::task}) != 0;
            interrupted = yielded ? Interrupted::resume : Interrupted::completed;
        }

        write_u32(rdram, audio_on_rsp, request);
        run_task(rdram, ctx, request);
        receive(rdram, ctx, sp_done_queue, event_word, block);
        write_u32(rdram, audio_on_rsp, 0);

        if (read_u32(rdram, graphics_waiting) != 0) {
            send(rdram, ctx, audio_finished, event_word, block);
        }
        if (interrupted == Interrupted::completed) {
            // The graphics thread waits for the SP-done message taken above.
            send(rdram, ctx, sp_done_queue, event_word, block);
        } else if (interrupted == Interrupted::resume) {
            run_task(rdram, ctx, graphics);
        }
        reply(rdram, ctx, request, read_u32(rdram, request + rq::reply_message));
    }
}

// The audio task thread's tail, which its loop never reaches.
void func_8000115C(u8* rdram, guest_context* ctx) {
    restore_and_pop(rdram, ctx, audio_frame);
}

// Graphics task thread: waits for a request's frame buffer and for a running
// audio task, runs the task, shows the frame buffer when asked, and replies.
void func_80001180(u8* rdram, guest_context* ctx) {
    const Frame frame(ctx, graphics_frame.size);
    save_frame(rdram, ctx, frame.address(), graphics_frame);
    const u32 client = frame.address(16);
    const u32 request_word = frame.address(24);
    const u32 event_word = frame.address(28);

    link_client(rdram, ctx, read_u32(rdram, scheduler_pointer), client, graphics_retraces);

    for (;;) {
        receive(rdram, ctx, graphics_requests, request_word, block);
        const u32 request = read_u32(rdram, request_word);
        if (resetting(rdram)) {
            reply(rdram, ctx, request, request);
            continue;
        }
        call(rdram, ctx, func_80001380, {request});

        if (read_u32(rdram, audio_on_rsp) != 0) {
            write_u32(rdram, graphics_waiting, request);
            receive(rdram, ctx, audio_finished, event_word, block);
            write_u32(rdram, graphics_waiting, 0);
        }

        write_u32(rdram, graphics_on_rsp, request);
        run_task(rdram, ctx, request);
        receive(rdram, ctx, sp_done_queue, event_word, block);
        write_u32(rdram, graphics_on_rsp, 0);
        receive(rdram, ctx, dp_done_queue, event_word, block);

        if ((read_u32(rdram, request + rq::flags) & rq::flag_show_frame) != 0) {
            if (read_u32(rdram, first_frame) != 0) {
                if (read_u32(rdram, zarn::low_memory::tv_type) == 0) {
                    set_fpr_bits(ctx, 12, pal_y_scale_bits);
                    call(rdram, ctx, set_vi_y_scale_ctx);
                }
                call(rdram, ctx, set_vi_black_ctx, {0});
                write_u32(rdram, first_frame, 0);
            }
            call(rdram, ctx, swap_vi_buffer_ctx, {read_u32(rdram, request + rq::frame_buffer)});
        }
        reply(rdram, ctx, request, read_u32(rdram, request + rq::reply_message));
    }
}

// The graphics task thread's tail, which its loop never reaches.
void func_80001368(u8* rdram, guest_context* ctx) {
    restore_and_pop(rdram, ctx, graphics_frame);
}

// Waits until request a0's frame buffer is neither shown nor queued to be shown.
void func_80001380(u8* rdram, guest_context* ctx) {
    const u32 frame_buffer = read_u32(rdram, reg_u32(ctx, a0) + rq::frame_buffer);
    while (receive(rdram, ctx, graphics_retraces, 0, no_block) != queue_empty) {
    }
    while (call(rdram, ctx, get_current_framebuffer_ctx) == frame_buffer ||
           call(rdram, ctx, get_next_framebuffer_ctx) == frame_buffer) {
        receive(rdram, ctx, graphics_retraces, 0, block);
    }
}
