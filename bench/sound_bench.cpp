// The game's synthesizer against the retrace it must fit in: one frame of 552
// samples with all 24 voices playing through the delay-line effect (chorus and
// low-pass sections included), as a share of the 16.67 ms frame. Once for the
// command list alone, once with the list run through the audio microcode, and
// once at game scale: three 184-sample chunks per retrace at 28805 Hz, the list
// submitted as an audio task through the SP task thread, reporting the share of
// real time (the work over the time the samples last) and how long a graphics
// task the game's scheduler queued behind it waits for the SP done.
#include "audio_commands.hpp"
#include "game/functions.hpp"
#include "rsp/vosk_audio.hpp"
#include "synth_scene.hpp"
#include "vetrin/callbacks.hpp"
#include "vetrin/events.hpp"
#include "vetrin/events_testing.hpp"
#include "vetrin/os_task.hpp"
#include "vetrin/rsp_tasks.hpp"
#include "zarn/guest.hpp"
#include "zarn/core/rsp_run_task.hpp"

#include "support/bench_compare.hpp"
#include "support/bench_machine.hpp"

#include <benchmark/benchmark.h>
#include <concurrentqueue/blockingconcurrentqueue.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

using synth_scene::u32;

constexpr u32 stack_top = 0x81F00000u;
constexpr u32 task_at = 0x80001000u;
constexpr u32 ucode_data_at = 0x80002000u;
constexpr std::int32_t frame_samples = 552;
constexpr double retraces_per_second = 60.0;
constexpr u32 voices = 24;
constexpr double samples_per_second = synth_scene::output_rate;

zarn::MicrocodeFn* select_audio(const OSTask*) {
    return &vosk_audio_ucode;
}

// A built synthesizer with every voice started, after a first frame.
zarn::bench::Machine& machine() {
    static zarn::bench::Machine m = [] {
        zarn::bench::Machine fresh = zarn::bench::new_machine(stack_top);
        std::uint8_t* rdram = fresh.rdram;
        guest_context* ctx = &fresh.ctx;
        synth_scene::place_game_data(rdram);
        synth_scene::place_presets(rdram,
                                   {synth_scene::effect_table(4416, {{0, 1104, 0x1000, 0x2000, 0x2000, 0, 0, 0},
                                                                     {368, 2208, 0, 0, 0x1800, 2500, 300, 0},
                                                                     {1104, 3312, 0x0800, 0, 0x1800, 0, 0, 0x3000}})});
        synth_scene::install_functions();
        synth_scene::build(rdram, ctx);
        std::vector<u32> bound;
        std::vector<synth_scene::Wave> waves;
        for (u32 n = 0; n < voices; n++) {
            bound.push_back(synth_scene::bind_voice(rdram, ctx, n, 80));
            waves.push_back(synth_scene::place_square_wave(rdram, synth_scene::tables_at + 0x100 * n,
                                                           0x1000 + 0x400 * n, 64, 1 + n % 4, true));
        }
        synth_scene::register_player(
            rdram, ctx, [bound, waves, started = false](std::uint8_t* r, guest_context* c) mutable {
                if (!started) {
                    started = true;
                    for (u32 n = 0; n < voices; n++) {
                        guest::call(r, c, func_80029AC0, {bound[n], waves[n].table});
                        guest::call(r, c, func_80029980,
                                    {bound[n], std::bit_cast<u32>(0.5f + 0.06f * static_cast<float>(n))});
                        guest::call(r, c, func_80029A10, {bound[n], 0x6000, 20000});
                        guest::call(r, c, func_800298F0, {bound[n], 5 * n});
                        guest::call(r, c, func_80029850, {bound[n], 40});
                    }
                }
                return static_cast<u32>(1000000.0 / retraces_per_second);
            });
        synth_scene::frame(rdram, ctx, frame_samples);
        return fresh;
    }();
    return m;
}

using Clock = std::chrono::steady_clock;

// Fills the task record for the list the last frame wrote.
void prepare_task(const zarn::bench::Machine& m, OSTask* task, u32 ucode_data_size) {
    *task = OSTask{};
    task->type = vetrin::task_type_audio;
    task->ucode_data = ucode_data_at;
    task->ucode_data_size = ucode_data_size;
    task->data_ptr = synth_scene::list_at;
    task->data_size = 8 * guest::read_u32(m.rdram, synth_scene::count_at);
}

// The time of one frame over the retrace period it has to fit in.
void report_share(benchmark::State& state, Clock::time_point start) {
    const std::chrono::duration<double> elapsed = Clock::now() - start;
    const double per_frame = elapsed.count() / static_cast<double>(state.iterations());
    zarn::bench::report_against_budget(state, "us_per_frame", per_frame * 1e6, 1e6 / retraces_per_second);
}

// Every playing voice writes at least its load, decode, resample and mix per chunk.
bool all_playing(benchmark::State& state, const zarn::bench::Machine& m) {
    if (guest::read_u32(m.rdram, synth_scene::count_at) < 3 * 4 * voices) {
        state.SkipWithError("the voices are not playing");
        return false;
    }
    return true;
}

void BM_SynthFrame24Voices(benchmark::State& state) {
    zarn::bench::Machine& m = machine();
    if (!all_playing(state, m)) {
        return;
    }
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        benchmark::DoNotOptimize(synth_scene::frame(m.rdram, &m.ctx, frame_samples));
        synth_scene::fetches().clear();
    }
    report_share(state, start);
}
BENCHMARK(BM_SynthFrame24Voices);

void BM_SynthFrame24VoicesRendered(benchmark::State& state) {
    zarn::bench::Machine& m = machine();
    if (!all_playing(state, m)) {
        return;
    }
    const zarn::HostRspCallbacks callbacks{&select_audio};
    zarn::set_rsp_callbacks(&callbacks);
    const audio_test::UcodeImage image = audio_test::game_ucode_image();
    guest::copy_to_guest(m.rdram, ucode_data_at, image.bytes.data(), image.bytes.size());
    OSTask* task = reinterpret_cast<OSTask*>(guest::word_ptr(m.rdram, task_at));
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        synth_scene::frame(m.rdram, &m.ctx, frame_samples);
        synth_scene::fetches().clear();
        prepare_task(m, task, static_cast<u32>(image.bytes.size()));
        benchmark::DoNotOptimize(zarn::rsp_run_task(m.rdram, task));
    }
    report_share(state, start);
    zarn::set_rsp_callbacks(nullptr);
}
BENCHMARK(BM_SynthFrame24VoicesRendered);

// The SP task thread's microcode: the audio microcode, then a word to the
// benchmark that the task is through (its SP done follows at once).
moodycamel::LightweightSemaphore audio_task_ran{0, 10};
int signalling_audio_ucode(std::uint8_t* rdram, std::uint32_t ucode) {
    const int exit_value = vosk_audio_ucode(rdram, ucode);
    audio_task_ran.signal();
    return exit_value;
}
zarn::MicrocodeFn* select_signalling_audio(const OSTask*) {
    return &signalling_audio_ucode;
}

void BM_AudioFrameThroughSpTaskThread(benchmark::State& state) {
    zarn::bench::Machine& m = machine();
    if (!all_playing(state, m)) {
        return;
    }
    static const vetrin::RspCallbacks rsp{zarn::rsp_init, zarn::rsp_run_task};
    vetrin::set_rsp_callbacks(&rsp);
    const zarn::HostRspCallbacks callbacks{&select_signalling_audio};
    zarn::set_rsp_callbacks(&callbacks);
    // The thread lives for the process; it waits for tasks once the benchmark ends.
    static const bool task_thread_started = [&m] {
        moodycamel::LightweightSemaphore ready{0, 10};
        std::thread(vetrin::task_thread_func, m.rdram, &ready).detach();
        ready.wait();
        return true;
    }();
    benchmark::DoNotOptimize(task_thread_started);
    const audio_test::UcodeImage image = audio_test::game_ucode_image();
    guest::copy_to_guest(m.rdram, ucode_data_at, image.bytes.data(), image.bytes.size());
    OSTask* task = reinterpret_cast<OSTask*>(guest::word_ptr(m.rdram, task_at));
    std::vector<double> waits_ms;
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        synth_scene::frame(m.rdram, &m.ctx, frame_samples);
        synth_scene::fetches().clear();
        prepare_task(m, task, static_cast<u32>(image.bytes.size()));
        const std::uint32_t done_before = vetrin::sp_done_count();
        const Clock::time_point submitted = Clock::now();
        vetrin::submit_rsp_task(m.rdram, task_at);
        audio_task_ran.wait();
        while (vetrin::sp_done_count() == done_before) {
            std::this_thread::yield();
        }
        waits_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - submitted).count());
    }
    const std::chrono::duration<double> elapsed = Clock::now() - start;
    const double per_frame = elapsed.count() / static_cast<double>(state.iterations());
    // The sound must be made faster than it plays.
    zarn::bench::report_against_budget(state, "us_per_frame", per_frame * 1e6,
                                       frame_samples / samples_per_second * 1e6);
    zarn::bench::report_tail(state, "gfx_wait_ms", waits_ms);
    zarn::set_rsp_callbacks(nullptr);
    vetrin::set_rsp_callbacks(nullptr);
}
BENCHMARK(BM_AudioFrameThroughSpTaskThread)->UseRealTime();

} // namespace
