// The graphics thread: start-up of video, queues, buffers and pools, the
// request protocol the modes ask for frames with, and the thread that turns
// each request into RSP tasks, at most two in flight.
#include "game/kernel/draw_node.hpp"
#include "game/kernel/graphics/frame_request.hpp"
#include "game/kernel/graphics/graphics.hpp"
#include "game/kernel/graphics/rsp_task_request.hpp"
#include "zarn/core/low_memory.hpp"
#include "game/guest_calls.hpp"

using namespace guest;
using namespace game::graphics;
using namespace game::guest_calls;
namespace request = game::frame_request;
namespace task_request = game::rsp_task_request;

namespace {

constexpr u32 block = 1; // blocking send and receive

// The thread's 72-byte frame: argument area, its two message words, the saved
// registers its unreachable tail restores.
constexpr u32 thread_frame_size = 0x48;
constexpr u32 thread_message = 0x10;
constexpr u32 thread_cursor = 0x14;
constexpr u32 thread_saved_s0 = 0x18; // s0..s7
constexpr u32 thread_saved_ra = 0x38;

u32 vi_mode_for_tv(u32 tv) {
    if (tv == 1) {
        return vi_mode_tv1;
    }
    if (tv == 2) {
        return vi_mode_tv2;
    }
    return vi_mode_other;
}

// Hands the request word to the graphics thread and waits for its answer.
void request_frame(u8* rdram, guest_context* ctx, u32 frame) {
    write_u32(rdram, request_word, frame);
    call(rdram, ctx, send_message_ctx, {request_queue, 0, block});
    call(rdram, ctx, receive_message_ctx, {reply_queue, 0, block});
}

struct ThreadState {
    s32 retraces = retraces_per_frame;
    s32 in_flight = 0;
};

// One message on the thread's queue; while tasks are being started a pre-NMI
// also blanks the screen first.
void handle_message(u8* rdram, guest_context* ctx, u32 message, ThreadState& state, bool starting_tasks) {
    switch (read_s16(rdram, message)) {
    case message_task_done: state.in_flight -= 1; break;
    case message_retrace: state.retraces += 1; break;
    case message_pre_nmi:
        write_u16(rdram, pre_nmi_seen, 1);
        // No further task is started.
        state.in_flight += 64;
        if (starting_tasks) {
            call(rdram, ctx, set_vi_black_ctx, {1});
            call_f32(rdram, ctx, set_vi_y_scale_ctx, 1.0f);
        }
        call(rdram, ctx, func_800039A4);
        call(rdram, ctx, func_800036B4);
        break;
    default: break;
    }
}

GUEST_INLINE u32 receive_thread_message(u8* rdram, guest_context* ctx, u32 slot) {
    call(rdram, ctx, receive_message_ctx, {thread_queue, slot, block});
    return read_u32(rdram, slot);
}

GUEST_INLINE s32 draw_entries(const u8* rdram) {
    return read_s16(rdram, draw_count);
}

} // namespace

// Graphics start-up: video mode, the graphics thread and its queues, display-list
// buffers, draw-node pool and colour tables; later calls only reset the counts.
void func_80001410(u8* rdram, guest_context* ctx) {
    if (read_u8(rdram, setup_flag) == 1) {
        write_u8(rdram, setup_flag, 0);

        const u32 statics = call(rdram, ctx, func_80000898, {static_block_size});
        call(rdram, ctx, func_80000660, {static_block_rom, statics, static_block_size});
        write_u32(rdram, static_block, statics);

        call(rdram, ctx, osCreateMesgQueue_ctx, {thread_queue, thread_queue_slots, thread_queue_length});
        call(rdram, ctx, func_800005C4, {retrace_client, thread_queue});

        call(rdram, ctx, osCreateThread_ctx,
             {thread_record, thread_id, thread_entry, 0, thread_stack_top, thread_priority});
        call(rdram, ctx, osCreateMesgQueue_ctx, {request_queue, request_queue_slot, 1});
        call(rdram, ctx, osCreateMesgQueue_ctx, {reply_queue, reply_queue_slot, 1});
        call(rdram, ctx, start_thread_ctx, {thread_record});

        const u32 mode = vi_mode_for_tv(read_u32(rdram, zarn::low_memory::tv_type));
        call(rdram, ctx, func_80031450, {mode, vi_mode, vi_mode_size});
        const u32 mask = call(rdram, ctx, noop_8002A2E0_ctx, {1});
        write_u32(rdram, vi_mode + vi_mode_width, screen_width);
        write_u32(rdram, vi_mode + vi_mode_x_scale, 0x300);
        write_u32(rdram, vi_mode + vi_mode_origin_a, screen_width * 2);
        write_u32(rdram, vi_mode + vi_mode_origin_b, screen_width * 2);
        call(rdram, ctx, noop_8002A2E0_ctx, {mask});
        call(rdram, ctx, set_vi_mode_ctx, {vi_mode});
        call(rdram, ctx, set_vi_special_features_ctx, {vi_special_features});
        call(rdram, ctx, set_vi_black_ctx, {1});

        // Each buffer's task request answers on the thread's queue with a task-done message.
        for (u32 i = 0; i < 2; i++) {
            const u32 buffer = call(rdram, ctx, func_80000898, {display_list_buffer_size});
            write_u32(rdram, display_list_buffers + 4 * i, buffer);
            write_u16(rdram, buffer + buffer_reply_kind, static_cast<u16>(message_task_done));
            write_u32(rdram, buffer + buffer_task_request + task_request::reply_queue, thread_queue);
            write_u32(rdram, buffer + buffer_task_request + task_request::reply_message, buffer + buffer_reply_kind);
        }

        const u32 pool_bytes = pool_capacity * game::draw_node::size;
        const u32 pool = call(rdram, ctx, func_80000898, {pool_bytes});
        write_u32(rdram, draw_node_pool, pool);
        call(rdram, ctx, func_80031770, {pool, pool_bytes});

        for (u32 i = 0; i < band_count; i++) {
            write_u32(rdram, band_colours + 4 * i, band_colour_a);
            write_u32(rdram, band_colours_b + 4 * i, band_colour_b);
        }
        call(rdram, ctx, func_80001A4C);
    }
    // Pool and object counts share one word.
    write_u32(rdram, node_count, 0);
    write_u16(rdram, draw_count, 0);
}

// Sets a frame request's perspective normalisation and a one-colour clear.
void func_800016CC(u8* rdram, guest_context* ctx) {
    const u32 frame = reg_u32(ctx, a0);
    write_u16(rdram, frame + request::perspective_norm, reg_u16(ctx, a1));
    write_u8(rdram, frame + request::clear_mode, 0);
    write_u8(rdram, frame + request::first_band, 0);
}

// Sets a frame request's clear mode and its first band from a level.
void func_800016DC(u8* rdram, guest_context* ctx) {
    const u32 frame = reg_u32(ctx, a0);
    const u8 mode = reg_u8(ctx, a1);
    const u8 level = reg_u8(ctx, a2);
    write_u8(rdram, frame + request::clear_mode, mode);
    const double band = read_f64(rdram, band_level_scale) * static_cast<double>(level);
    write_u8(rdram, frame + request::first_band, static_cast<u8>(trunc_uw(band)));
}

// Forgets the request of the next frame.
void func_800032E0(u8* rdram, guest_context*) {
    write_u32(rdram, request_word, 0);
}

// Asks the graphics thread to draw a frame and waits until it has taken it.
void func_800032EC(u8* rdram, guest_context* ctx) {
    request_frame(rdram, ctx, reg_u32(ctx, a0));
}

// A frame step without drawing.
void func_80003330(u8* rdram, guest_context* ctx) {
    request_frame(rdram, ctx, 0);
}

// A frame step without drawing.
void func_80003374(u8* rdram, guest_context* ctx) {
    call(rdram, ctx, func_80003390);
}

// A frame step without drawing.
void func_80003390(u8* rdram, guest_context* ctx) {
    request_frame(rdram, ctx, 0);
}

// The graphics thread: answers each request, then builds and submits the frame's
// tasks, no sooner than two retraces after the last frame.
void func_800033D4(u8* rdram, guest_context* ctx) {
    const u32 saved_ra = reg_u32(ctx, ra);
    Frame frame(ctx, thread_frame_size);
    for (u32 i = 0; i < 8; i++) {
        write_u32(rdram, frame.address(thread_saved_s0 + 4 * i), reg_u32(ctx, s0 + i));
    }
    write_u32(rdram, frame.address(thread_saved_ra), saved_ra);
    const u32 message = frame.address(thread_message);
    const u32 cursor = frame.address(thread_cursor);

    bool second_buffer = false;
    u32 parity = 0;
    ThreadState state;
    for (;;) {
        call(rdram, ctx, receive_message_ctx, {request_queue, message, block});
        const u32 current = read_u32(rdram, request_word);
        if (current != 0) {
            write_u32(rdram, current + request::frame_buffer, second_buffer ? frame_buffer_b : frame_buffer_a);
            second_buffer = !second_buffer;
            call(rdram, ctx, func_80002A00, {parity});
        }
        // The requester goes on while the tasks are built.
        call(rdram, ctx, send_message_ctx, {reply_queue, 0, block});
        while (state.retraces < retraces_per_frame) {
            handle_message(rdram, ctx, receive_thread_message(rdram, ctx, message), state, false);
        }
        if (current == 0) {
            continue;
        }
        state.retraces = 0;
        call(rdram, ctx, func_8002F630);
        s32 j = 0;
        for (;;) {
            while (j < draw_entries(rdram) && state.in_flight < max_tasks_in_flight) {
                write_u32(rdram, cursor, call(rdram, ctx, func_80002E40, {current, j == 0 ? 1u : 0u}));
                const u32 entry = read_u32(rdram, draw_list + 4 * static_cast<u32>(j));
                const u32 key = read_u32(rdram, entry + game::draw_node::type);
                const s32 next =
                    static_cast<s32>(call(rdram, ctx, func_80002B84, {cursor, parity, static_cast<u32>(j)}));
                const u32 last = next >= draw_entries(rdram) ? 1u : 0u;
                call(rdram, ctx, func_80003120, {current, read_u32(rdram, cursor), last, key & 0xFFFFu});
                state.in_flight += 1;
                j = next;
            }
            handle_message(rdram, ctx, receive_thread_message(rdram, ctx, message), state, true);
            if (j >= draw_entries(rdram) && state.in_flight == 0) {
                break;
            }
        }
        parity ^= 1u;
    }
}

// Unreachable tail of the graphics thread: restores its saved registers and frame.
void func_80003684(u8* rdram, guest_context* ctx) {
    const u32 base = reg_u32(ctx, sp);
    for (u32 i = 0; i < 8; i++) {
        set_reg(ctx, s0 + i, read_u32(rdram, base + thread_saved_s0 + 4 * i));
    }
    set_reg(ctx, ra, read_u32(rdram, base + thread_saved_ra));
    set_reg(ctx, sp, base + thread_frame_size);
}

// Clears both frame buffers to black.
void func_800036B4(u8* rdram, guest_context*) {
    zero_words(rdram, frame_buffer_b, frame_buffer_size);
    zero_words(rdram, frame_buffer_a, frame_buffer_size);
}

// Releases every sound of group 3 and waits until none plays.
void func_800039A4(u8* rdram, guest_context* ctx) {
    constexpr u32 group = 3;
    call(rdram, ctx, func_80022F8C, {group, 0});
    while (call(rdram, ctx, func_80023058, {group}) != 0) {
    }
}
