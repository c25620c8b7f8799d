// The audio manager and its thread on the OS layer with live guest threads: the
// kernel's scheduler and audio task thread, the SP task thread running the
// audio microcode, and a simulated host output that plays 28805 sample frames a
// second, one retrace at a time.
#include "audio_commands.hpp"
#include "fake_renderer.hpp"
#include "guest_threads.hpp"
#include "synth_scene.hpp"

#include "game/sound/audio_output_buffer.hpp"
#include "game/functions.hpp"
#include "game/kernel/boot/boot.hpp"
#include "game/kernel/graphics/os_task.hpp"
#include "game/kernel/graphics/rsp_task_request.hpp"
#include "game/kernel/boot/scheduler_record.hpp"
#include "game/sound/audio_manager.hpp"
#include "zarn/core/low_memory.hpp"
#include "rsp/vosk_audio.hpp"
#include "vetrin/callbacks.hpp"
#include "vetrin/events.hpp"
#include "vetrin/events_testing.hpp"
#include "vetrin/message_queue.hpp"
#include "vetrin/rsp_tasks.hpp"
#include "zarn/core/ai.hpp"
#include "zarn/overlays.hpp"
#include "zarn/core/rsp_run_task.hpp"
#include "zarn/sections.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using u8 = std::uint8_t;
using u32 = std::uint32_t;
using s32 = std::int32_t;
using namespace game::sound;
namespace boot = game::boot;
namespace out = game::audio_output_buffer;

constexpr u32 hooks_at = 0x801FFC00u;
constexpr u32 config_at = 0x801FFB00u;
constexpr u32 root_stack = 0x80680000u;
constexpr s32 retrace_rate = 60;
constexpr u32 played_rate = 28805; // what the host plays for 28800
constexpr double frames_per_retrace = double{played_rate} / retrace_rate;
// The OS layer's view of the host queue: the frames beyond the 512 the host
// takes ahead of playing are the interface's, full once they pass the buffer
// handed over last.
constexpr double reserve_frames = 512;
// The largest frame the game makes: one chunk above its 552.
constexpr double largest_frame = 736;

// The host output: what it was handed, what it holds, and how often it ran dry.
struct Speaker {
    std::mutex mutex;
    double held = 0;
    bool playing = false;
    u32 underruns = 0;
    u32 readings = 0; // every status and length query asks the host
    std::vector<const std::int16_t*> buffers;
    std::vector<std::size_t> counts;
    std::vector<u32> rates;

    // Whether the interface holds more than the last buffer handed over.
    bool interface_full() {
        std::lock_guard lock(mutex);
        const double last = counts.empty() ? 0.0 : static_cast<double>(counts.back() / 2);
        return static_cast<double>(static_cast<std::size_t>(held)) - reserve_frames > last;
    }

    void play_one_retrace() {
        std::lock_guard lock(mutex);
        if (playing && held < frames_per_retrace) {
            underruns++;
        }
        held = std::max(0.0, held - frames_per_retrace);
    }
};

Speaker* speaker = nullptr;

void queue_samples(const std::int16_t* samples, std::size_t count) {
    std::lock_guard lock(speaker->mutex);
    speaker->buffers.push_back(samples);
    speaker->counts.push_back(count);
    speaker->held += static_cast<double>(count / 2);
    speaker->playing = true;
}

std::size_t frames_remaining() {
    std::lock_guard lock(speaker->mutex);
    speaker->readings++;
    return static_cast<std::size_t>(speaker->held);
}

void set_frequency(u32 rate) {
    std::lock_guard lock(speaker->mutex);
    speaker->rates.push_back(rate);
}

// The tasks the SP task thread ran, with the word the scheduler's record keeps before them.
struct RanTask {
    OSTask task;
    u32 kind;
};
std::mutex tasks_mutex;
std::vector<RanTask> ran_tasks;

zarn::MicrocodeFn* select_audio(const OSTask* task) {
    if (task->type != vetrin::task_type_audio) {
        return nullptr;
    }
    const auto* record = reinterpret_cast<const u8*>(task) - game::rsp_task_request::task;
    std::lock_guard lock(tasks_mutex);
    ran_tasks.push_back({*task, *reinterpret_cast<const u32*>(record + game::rsp_task_request::flags)});
    return &vosk_audio_ucode;
}

// The SP task thread lives as long as the test program.
void start_sp_task_thread(u8* rdram) {
    static bool started = false;
    if (started) {
        return;
    }
    started = true;
    static moodycamel::LightweightSemaphore ready;
    std::thread(vetrin::task_thread_func, rdram, &ready).detach();
    vetrin::test::wait_or_die(ready, "the SP task thread");
}

// The game's sections are registered before the harness adds its entries.
struct GameSections {
    GameSections() {
        game::register_game_sections();
        zarn::init_function_map();
        zarn::load_overlays(0x1000, 0x80000400, 0x100000);
        vetrin::reset_events();
    }
};

class AudioThread : private GameSections, public vetrin::test::GuestThreadsTest {
protected:
    AudioThread() {
        speaker = &host;
        const vetrin::AudioCallbacks audio{queue_samples, frames_remaining, set_frequency};
        vetrin::set_audio_callbacks(&audio);
        const vetrin::RspCallbacks rsp{zarn::rsp_init, zarn::rsp_run_task};
        vetrin::set_rsp_callbacks(&rsp);
        const zarn::HostRspCallbacks microcode{&select_audio};
        zarn::set_rsp_callbacks(&microcode);
        zarn::rsp_init();
        zarn::exact_audio_rate.store(true);
        {
            std::lock_guard lock(tasks_mutex);
            ran_tasks.clear();
        }
        start_sp_task_thread(rdram());

        synth_scene::place_game_data(rdram());
        machine.put_bytes(audio_ucode_data, audio_test::game_ucode_image().bytes);
        machine.put_words(hooks_at, {0x80026C3Cu, 0x80026CA0u, 0x80026D00u});
        machine.put_u32(audio_task_hooks, hooks_at);
        machine.put_words(config_at, {0, 24, boot::scheduler, 80, driver_memory, driver_memory_size, 0, 0, 0, 0, 256,
                                      28800, 2048, 1, 256, 384});
        machine.put_u32(zarn::low_memory::tv_type, zarn::low_memory::tv_type_ntsc);
        for (u32 record : {audio_thread_record, boot::scheduler + game::scheduler_record::thread,
                           boot::audio_task_thread.record, boot::graphics_task_thread.record}) {
            track(record);
        }
        finish = new_queue(1);
        runtime.set_game_started(true);
    }
    ~AudioThread() override {
        vetrin::set_audio_callbacks(nullptr);
        vetrin::set_rsp_callbacks(nullptr);
        zarn::set_rsp_callbacks(nullptr);
        zarn::exact_audio_rate.store(false);
        vetrin::reset_events();
        drop_gfx_actions();
        speaker = nullptr;
    }

    static void drop_gfx_actions() {
        vetrin::GfxAction action;
        while (vetrin::try_take_gfx_action(action)) {
        }
    }

    // The kernel's scheduler, then the sound system's start-up, which
    // registers the sound driver as the synthesizer's player; without a
    // player, only the audio manager's share of it (the heap, the scheduler
    // for the audio thread, the audio manager). Hands over to the host and
    // stays until it is done.
    void start_up(u8* mem, bool with_player) {
        guest_context ctx{};
        zarn::reset_context(&ctx);
        guest::set_reg(&ctx, guest::sp, root_stack);
        guest::call(mem, &ctx, func_80000B30,
                    {boot::scheduler, boot::event_thread.stack_top, static_cast<u32>(boot::event_thread.priority),
                     boot::vi_mode_ntsc, boot::retraces_per_event});
        if (with_player) {
            guest::call(mem, &ctx, func_800228C0, {config_at});
        } else {
            guest::call(mem, &ctx, func_800270A0, {driver_memory, driver_memory_size});
            guest::call(mem, &ctx, func_80026C30, {boot::scheduler});
            guest::call(mem, &ctx, func_80026DE0, {config_at, static_cast<u32>(retrace_rate), 2});
        }
        signal_host();
        vetrin::receive_message(mem, finish, 0, vetrin::mesg_block);
        done();
    }

    u32 entry(u32 i) const { return machine.u32_at(audio_output_buffers) + out::size * i; }
    u32 readings() {
        std::lock_guard lock(host.mutex);
        return host.readings;
    }

    // One retrace; returns once the audio thread's pass for it is over: two
    // readings for a skipped pass, the frame's entry submitted for one that
    // produces.
    void retrace(bool produces) {
        const u32 before = readings();
        const u32 previous = machine.u32_at(audio_previous_output);
        vetrin::vi_retrace();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        auto over = [&] {
            return readings() >= before + 2 && (!produces || machine.u32_at(audio_previous_output) != previous);
        };
        while (!over()) {
            if (std::chrono::steady_clock::now() > deadline) {
                std::printf("audio thread test: the pass never ended\n");
                std::fflush(stdout);
                std::_Exit(3);
            }
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        drop_gfx_actions();
    }

    void run_with(bool with_player, const std::function<void()>& host_part) {
        run([this, with_player](u8* mem) { start_up(mem, with_player); }, 8,
            [this, &host_part] {
                wait_for_guest();
                host_part();
                vetrin::enqueue_external_message(finish, 0, false, false);
            });
    }

    vetrin::test::FakeRuntime runtime;
    Speaker host;
    u32 finish = 0;
};

TEST_F(AudioThread, EachRetraceRunsOneAudioTaskOfTheGameMicrocode) {
    run_with(true, [this] {
        for (int k = 0; k < 4; k++) {
            host.play_one_retrace();
            retrace(true);
        }
    });
    EXPECT_EQ(host.rates, (std::vector<u32>{played_rate}));
    EXPECT_EQ(machine.u32_at(audio_frame_samples), 552u);
    std::lock_guard lock(tasks_mutex);
    ASSERT_EQ(ran_tasks.size(), 4u);
    for (const RanTask& r : ran_tasks) {
        const OSTask& t = r.task;
        EXPECT_EQ(r.kind, 2u);
        EXPECT_EQ(t.type, 2u);
        EXPECT_EQ(t.flags, 0u);
        EXPECT_EQ(t.ucode_boot, 0x80038840u);
        EXPECT_EQ(t.ucode_boot_size, 0xD0u);
        EXPECT_EQ(t.ucode, 0x80038910u);
        EXPECT_EQ(t.ucode_size, 4096u);
        EXPECT_EQ(t.ucode_data, 0x80049CF0u);
        EXPECT_EQ(t.ucode_data_size, 2048u);
        EXPECT_EQ(t.data_ptr, machine.u32_at(audio_command_buffer));
        EXPECT_GT(t.data_size, 0u);
        EXPECT_EQ(t.data_size % 8, 0u);
        EXPECT_EQ(t.dram_stack | t.dram_stack_size | t.output_buff | t.output_buff_size | t.yield_data_ptr |
                      t.yield_data_size,
                  0u);
    }
}

TEST_F(AudioThread, TheInterfaceGetsEachFrameOnePassLaterAndBuffersRotate) {
    std::vector<std::size_t> queued_after;
    std::vector<u32> produced; // sample frames of each pass's frame
    run_with(true, [&] {
        for (int k = 0; k < 7; k++) {
            host.play_one_retrace();
            retrace(true);
            produced.push_back(machine.u32_at(machine.u32_at(audio_previous_output) + out::samples));
            std::lock_guard lock(host.mutex);
            queued_after.push_back(host.buffers.size());
        }
    });
    EXPECT_EQ(queued_after, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6}));
    for (std::size_t k = 0; k < host.buffers.size(); k++) {
        const u32 e = entry(static_cast<u32>(k % 3));
        EXPECT_EQ(host.buffers[k],
                  reinterpret_cast<const std::int16_t*>(guest::word_ptr(rdram(), machine.u32_at(e + out::buffer))))
            << k;
        EXPECT_EQ(host.counts[k], 2u * produced[k]) << k;
    }
    EXPECT_EQ(machine.u32_at(audio_previous_output), entry(0)) << "the seventh frame";
}

TEST_F(AudioThread, AFullInterfaceSkipsThePass) {
    std::vector<u32> previous;
    run_with(true, [&] {
        for (bool full : {false, false, true, true, false, false}) {
            {
                std::lock_guard lock(host.mutex);
                host.held = full ? reserve_frames + largest_frame + 1 : 0;
            }
            retrace(!full);
            previous.push_back(machine.u32_at(audio_previous_output));
        }
    });
    EXPECT_EQ(previous, (std::vector<u32>{entry(0), entry(1), entry(1), entry(1), entry(2), entry(0)}));
    std::lock_guard lock(tasks_mutex);
    EXPECT_EQ(ran_tasks.size(), 4u);
    EXPECT_EQ(host.buffers.size(), 3u);
}

TEST_F(AudioThread, WithoutAPlayerNothingIsQueued) {
    run_with(false, [&] {
        for (int k = 0; k < 3; k++) {
            retrace(false);
        }
    });
    EXPECT_EQ(readings(), 6u);
    EXPECT_TRUE(host.buffers.empty());
    EXPECT_EQ(machine.u32_at(audio_previous_output), 0u);
    std::lock_guard lock(tasks_mutex);
    EXPECT_TRUE(ran_tasks.empty());
}

// Twenty simulated seconds. Frames of 552 samples outrun the 480 a retrace
// plays, and one short frame per excursion cannot pull the queue back into the
// window [110, 294] for long: it fills up until the interface holds two
// buffers, where skipped passes hold it. The host never runs dry, and the interface never
// holds more than two of the largest frames.
TEST_F(AudioThread, OverALongRunTheHostNeverRunsDryAndTheInterfaceHoldsTwoBuffersAtMost) {
    std::vector<double> depth;
    int skipped = 0;
    run_with(true, [&] {
        for (int k = 0; k < 20 * retrace_rate; k++) {
            host.play_one_retrace();
            const bool full = host.interface_full();
            retrace(!full);
            skipped += full ? 1 : 0;
            std::lock_guard lock(host.mutex);
            depth.push_back(std::max(0.0, host.held - reserve_frames));
        }
    });
    EXPECT_EQ(host.underruns, 0u);
    const auto filled = std::find_if(depth.begin(), depth.end(), [](double d) { return d >= 110; });
    ASSERT_NE(filled, depth.end());
    const auto [low, high] = std::minmax_element(filled, depth.end());
    RecordProperty("queue_depth_low", static_cast<int>(*low));
    RecordProperty("queue_depth_high", static_cast<int>(*high));
    RecordProperty("passes_skipped", skipped);
    EXPECT_GT(*low, 0.0);
    EXPECT_LE(*high, 2 * largest_frame);
    // Skipped passes hold the queue, yet fewer than frames of 552 alone would
    // need (one pass in 552 / 72): reading the length of the buffer playing,
    // the game's own short frames take their share.
    EXPECT_GT(skipped, 0);
    EXPECT_LT(skipped, 20 * retrace_rate * (552 - frames_per_retrace) / 552 - 20);
}

} // namespace
