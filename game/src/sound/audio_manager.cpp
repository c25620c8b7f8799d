// The audio manager: its start-up, the audio thread that has one command list
// written and run per retrace and queues the frame before it to the audio
// interface, the thread's scheduler hooks, the audio heap's small services and
// the frame sizes.
#include "audio_blocks.hpp"

#include "game/kernel/graphics/graphics.hpp"
#include "game/kernel/graphics/os_task.hpp"
#include "game/kernel/graphics/rsp_task_request.hpp"
#include "game/kernel/boot/scheduler_message.hpp"
#include "game/saved_registers.hpp"
#include "game/sdk/audio/audio_command_list.hpp"
#include "game/sdk/audio/audio_heap.hpp"
#include "game/sound/audio_output_buffer.hpp"
#include "game/sound/audio_scheduler_client.hpp"
#include "game/sound/audio_task_hooks.hpp"
#include "game/sound/audio_task_request.hpp"
#include "game/sound/synth.hpp"
#include "game/sound/synth_config.hpp"
#include "zarn/traps.hpp"

using namespace guest;
using namespace game::sound;
namespace client = game::audio_scheduler_client;
namespace hooks = game::audio_task_hooks;
namespace out = game::audio_output_buffer;
namespace request = game::audio_task_request;
namespace scheduled = game::rsp_task_request;
namespace task = game::os_task;
namespace synth = game::synth_config;

namespace {

constexpr u32 chunk = static_cast<u32>(game::audio_command::chunk_samples);
constexpr u32 block = 1;
constexpr u32 no_block = 0;

// The audio thread's frame (assumed layout; the game's size and saved
// registers): its task request, the word the frame writes its command count
// to, and s0 to s3 and ra in the top words.
constexpr u32 thread_frame_size = 64;
constexpr u32 thread_request = 0x10;
constexpr u32 thread_count_word = 0x20;
constexpr u32 thread_saved = 0x2C;
constexpr unsigned thread_saved_registers[] = {s0, s1, s2, s3, ra};

// The submit hook's frame (assumed layout): the scheduler record and the word
// its reply message points to.
constexpr u32 submit_record = 0x18;
constexpr u32 submit_reply_word = submit_record + scheduled::size;
constexpr u32 submit_frame_size = submit_reply_word + 8;

GUEST_INLINE u32 hook(const u8* rdram, u32 field) {
    return read_u32(rdram, read_u32(rdram, audio_task_hooks) + field);
}

GUEST_INLINE void create_queue(u8* rdram, guest_context* ctx, u32 queue, u32 slots) {
    call(rdram, ctx, osCreateMesgQueue_ctx, {queue, slots, client::slot_count});
}

} // namespace

// Remembers the scheduler whose retraces the audio thread follows.
void func_80026C30(u8* rdram, guest_context* ctx) {
    write_u32(rdram, audio_scheduler, reg_u32(ctx, a0));
}

// Init hook: the thread's client with its two queues, registered for retraces.
void func_80026C3C(u8* rdram, guest_context* ctx) {
    const u32 c = take_audio_block(rdram, ctx, client::size);
    write_u32(rdram, audio_client, c);
    create_queue(rdram, ctx, c + client::messages, c + client::message_slots);
    create_queue(rdram, ctx, c + client::replies, c + client::reply_slots);
    call(rdram, ctx, func_80000DD8, {read_u32(rdram, audio_scheduler), c, c + client::messages});
}

// Wait hook: returns once a retrace message came; drops one more pending message each time.
void func_80026CA0(u8* rdram, guest_context* ctx) {
    const Frame frame(ctx, 24);
    const u32 word = frame.address(16);
    const u32 queue = read_u32(rdram, audio_client) + client::messages;
    do {
        call(rdram, ctx, receive_message_ctx, {queue, word, block});
        call(rdram, ctx, receive_message_ctx, {queue, 0, no_block});
    } while (read_s16(rdram, read_u32(rdram, word) + game::scheduler_message::kind) !=
             static_cast<s16>(game::scheduler_message::kind_retrace));
}

// Submit hook: has the scheduler run the frame's audio task and waits until it has.
void func_80026D00(u8* rdram, guest_context* ctx) {
    const u32 r = reg_u32(ctx, a0);
    const Frame frame(ctx, submit_frame_size);
    const u32 record = frame.address(submit_record);
    const u32 t = record + scheduled::task;
    const u32 replies = read_u32(rdram, audio_client) + client::replies;
    write_u32(rdram, record + scheduled::link, 0);
    write_u32(rdram, record + scheduled::flags, audio_task_kind);
    write_u32(rdram, t + task::type, task::type_audio);
    write_u32(rdram, t + task::flags, 0);
    write_u32(rdram, t + task::ucode_boot, game::graphics::ucode_boot);
    write_u32(rdram, t + task::ucode_boot_size, audio_ucode_boot_size);
    write_u32(rdram, t + task::ucode, read_u32(rdram, r + request::ucode));
    write_u32(rdram, t + task::ucode_size, audio_ucode_size);
    write_u32(rdram, t + task::ucode_data, read_u32(rdram, r + request::ucode_data));
    write_u32(rdram, t + task::ucode_data_size, audio_ucode_data_size);
    for (u32 field : {task::dram_stack, task::dram_stack_size, task::output_buff, task::output_buff_size,
                      task::yield_data_ptr, task::yield_data_size}) {
        write_u32(rdram, t + field, 0);
    }
    write_u32(rdram, t + task::data_ptr, read_u32(rdram, r + request::commands));
    write_u32(rdram, t + task::data_size, read_u32(rdram, r + request::length));
    write_u32(rdram, record + scheduled::reply_queue, replies);
    write_u32(rdram, record + scheduled::reply_message, frame.address(submit_reply_word));
    call(rdram, ctx, send_message_ctx, {call(rdram, ctx, func_80000ED0), record, block});
    call(rdram, ctx, receive_message_ctx, {replies, 0, block});
}

// Start-up: the DMA cache, the output rate, the synthesizer, the command and
// output buffers, then the audio thread.
void func_80026DE0(u8* rdram, guest_context* ctx) {
    const u32 config = reg_u32(ctx, a0);
    const u32 retrace_rate = reg_u32(ctx, a1);
    const u8 effect = reg_u8(ctx, a2);
    const Frame frame(ctx, 16 + synth::size);
    const u32 sc = frame.address(16);
    write_u32(rdram, sc + synth::virtual_voices, read_u32(rdram, config + startup::voices));
    write_u32(rdram, sc + synth::physical_voices, read_u32(rdram, config + startup::voices));
    write_u32(rdram, sc + synth::updates, read_u32(rdram, config + startup::updates));
    write_u32(
        rdram, sc + synth::dma_new,
        call(rdram, ctx, func_800267D0,
             {read_u32(rdram, config + startup::dma_buffers), read_u32(rdram, config + startup::dma_buffer_size)}));
    write_u32(rdram, sc + synth::heap, call(rdram, ctx, func_80027134));
    const u32 rate = call(rdram, ctx, osAiSetFrequency_ctx, {read_u32(rdram, config + startup::requested_rate)});
    write_u32(rdram, sc + synth::output_rate, rate);
    write_u8(rdram, sc + synth::effect_kind, effect);
    call(rdram, ctx, func_80025F80, {synth_globals, sc});

    const u32 samples =
        call(rdram, ctx, func_800271E0,
             {read_u32(rdram, config + startup::frame_multiplier), rate, retrace_rate, queue_margin_percent});
    write_u32(
        rdram, audio_command_buffer,
        take_audio_block(rdram, ctx, mul_u32(read_u32(rdram, config + startup::command_capacity), command_bytes)));
    const u32 table = take_audio_block(rdram, ctx, output_buffer_table_size);
    write_u32(rdram, audio_output_buffers, table);
    for (u32 i = 0; i < output_buffer_count; i++) {
        write_u32(rdram, table + out::size * i + out::buffer,
                  take_audio_block(rdram, ctx, mul_u32(samples, bytes_per_sample_frame)));
    }

    const u32 stack = take_audio_block(rdram, ctx, audio_thread_stack_size);
    write_u32(rdram, audio_thread_stack, stack);
    call(rdram, ctx, osCreateThread_ctx,
         {audio_thread_record, static_cast<u32>(audio_thread_id), audio_thread_entry, 0,
          stack + audio_thread_stack_size, read_u32(rdram, config + startup::thread_priority)});
    call(rdram, ctx, start_thread_ctx, {audio_thread_record});
}

// The audio thread: per retrace, queues the last frame's samples, has the next
// frame's command list written and runs it on the RSP.
void func_80026F18(u8* rdram, guest_context* ctx) {
    const Frame frame(ctx, thread_frame_size);
    game::save_registers(rdram, ctx, frame.address(thread_saved), thread_saved_registers);
    const u32 r = frame.address(thread_request);
    const u32 count_word = frame.address(thread_count_word);
    const u32 commands = read_u32(rdram, audio_command_buffer);
    write_u32(rdram, r + request::commands, commands);
    write_u32(rdram, r + request::ucode, audio_ucode);
    write_u32(rdram, r + request::ucode_data, audio_ucode_data);
    u32 i = 0;

    call_address(rdram, ctx, hook(rdram, hooks::init));
    for (;;) {
        call_address(rdram, ctx, hook(rdram, hooks::wait));
        const u32 status = call(rdram, ctx, osAiGetStatus_ctx);
        const u32 queued = srl(call(rdram, ctx, osAiGetLength_ctx), 2);
        if ((status & ai_status_full) != 0) {
            continue;
        }
        call(rdram, ctx, func_80026944);

        const u32 previous = read_u32(rdram, audio_previous_output);
        if (read_u32(rdram, count_word) != 0 && previous != 0) {
            call(rdram, ctx, osAiSetNextBuffer_ctx,
                 {read_u32(rdram, previous + out::buffer),
                  mul_u32(read_u32(rdram, previous + out::samples), bytes_per_sample_frame)});
        }

        const u32 e = read_u32(rdram, audio_output_buffers) + out::size * i;
        write_u32(rdram, e + out::samples, call(rdram, ctx, func_80027284, {queued}));
        const u32 end =
            call(rdram, ctx, func_80029E40,
                 {commands, count_word, call(rdram, ctx, virtual_to_physical_ctx, {read_u32(rdram, e + out::buffer)}),
                  read_u32(rdram, e + out::samples)});
        if (read_u32(rdram, count_word) != 0) {
            write_u32(rdram, r + request::length, (end - commands) & ~(command_bytes - 1));
            call_address(rdram, ctx, hook(rdram, hooks::submit), {r});
            write_u32(rdram, audio_previous_output, e);
        }
        i = rem_u32(i + 1, output_buffer_count);
    }
}

// The audio thread's epilogue, which its loop never reaches.
void func_80027078(u8* rdram, guest_context* ctx) {
    const u32 frame = reg_u32(ctx, sp);
    game::restore_registers(rdram, ctx, frame + thread_saved, thread_saved_registers);
    set_reg(ctx, sp, frame + thread_frame_size);
}

// Clears a block and makes it the audio heap.
void func_800270A0(u8* rdram, guest_context* ctx) {
    const u32 base = reg_u32(ctx, a0);
    const u32 size = reg_u32(ctx, a1);
    call(rdram, ctx, func_80027140, {base, 0, size});
    call(rdram, ctx, func_8002ECC0, {audio_heap, base, size});
}

// One block of a0 bytes from the audio heap; 0 when it is exhausted.
void func_800270EC(u8* rdram, guest_context* ctx) {
    call(rdram, ctx, func_8002ED00, {0, 0, audio_heap, 1, reg_u32(ctx, a0)});
}

// Bytes of the audio heap taken so far.
void func_8002711C(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0,
            read_u32(rdram, audio_heap + game::audio_heap::next) -
                read_u32(rdram, audio_heap + game::audio_heap::base));
}

// The audio heap record.
void func_80027134(u8*, guest_context* ctx) {
    set_reg(ctx, v0, audio_heap);
}

// Fills a2 bytes from a0 with the low byte of a1; v0 = -1.
void func_80027140(u8* rdram, guest_context* ctx) {
    const u32 address = reg_u32(ctx, a0);
    const u8 value = reg_u8(ctx, a1);
    const u32 count = reg_u32(ctx, a2);
    for (u32 n = 0; n < count; n++) {
        write_u8(rdram, address + n, value);
    }
    set_reg(ctx, v0, 0xFFFFFFFFu);
}

// Copies a2 bytes from a1 to a0; overlapping ranges come out whole.
void func_8002716C(u8* rdram, guest_context* ctx) {
    const u32 destination = reg_u32(ctx, a0);
    const u32 source = reg_u32(ctx, a1);
    const u32 count = reg_u32(ctx, a2);
    if (source < destination) {
        for (u32 n = count; n != 0; n--) {
            write_u8(rdram, destination + n - 1, read_u8(rdram, source + n - 1));
        }
    } else {
        for (u32 n = 0; n < count; n++) {
            write_u8(rdram, destination + n, read_u8(rdram, source + n));
        }
    }
}

// Frame sizes for a multiplier, output rate, retrace rate and margin percentage;
// returns the sample frames every output buffer holds.
void func_800271E0(u8* rdram, guest_context* ctx) {
    const u32 multiplier = reg_u32(ctx, a0);
    const u32 rate = reg_u32(ctx, a1);
    const u32 retraces = reg_u32(ctx, a2);
    const u32 margin_percent = reg_u32(ctx, a3);
    if (retraces == 0) {
        do_break(frame_size_division);
    }
    const u32 q = quot_u32(retraces + mul_u32(rate, multiplier) - 1, retraces);
    const u32 frame = mul_u32(quot_u32(q, chunk), chunk) + chunk;
    const u32 margin = quot_u32(mul_u32(margin_percent, frame), percent);
    write_u32(rdram, audio_frame_samples, frame);
    write_u32(rdram, audio_frame_samples_min, frame - chunk);
    write_u32(rdram, audio_frame_samples_max, frame + chunk);
    write_u32(rdram, audio_queue_margin, margin);
    set_reg(ctx, v0, margin + frame + chunk);
}

// Sample frames to produce: one chunk fewer or more once the queue has left its window.
void func_80027284(u8* rdram, guest_context* ctx) {
    const u32 queued = reg_u32(ctx, a0);
    const u32 margin = read_u32(rdram, audio_queue_margin);
    const bool settled = read_u32(rdram, audio_rate_settled) != 0;
    u32 samples = read_u32(rdram, audio_frame_samples);
    if (queued > margin + chunk) {
        if (settled) {
            write_u32(rdram, audio_rate_settled, 0);
            samples = read_u32(rdram, audio_frame_samples_min);
        }
    } else if (queued < margin) {
        if (settled) {
            write_u32(rdram, audio_rate_settled, 0);
            samples = read_u32(rdram, audio_frame_samples_max);
        }
    } else {
        write_u32(rdram, audio_rate_settled, 1);
    }
    set_reg(ctx, v0, samples);
}
