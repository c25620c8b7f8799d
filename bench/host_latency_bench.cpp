// What a player hears and feels late, on the program's own host parts.
//
// Audio: ten seconds of the game's audio pacing once a retrace (the interface's
// status and length asked, the frame before handed over, the next frame's size
// chosen by the game's own routine) into the host's SDL output on SDL's dummy
// driver, which plays in real time. Each buffer's latency runs from its hand-over
// to its first sample leaving SDL's queue for the device; underruns are the
// times the queue ran dry while playing, per minute. With busy_cores:2 the whole
// process (the game's pacing, SDL's audio thread, the watcher) runs on two
// cores, each with a thread spinning beside it all along.
//
// Input: a virtual pad's button changed, the change pumped as the main thread
// pumps SDL's events (once a millisecond), until the game's controller read
// (once a retrace, through the serial interface) writes it into the controller
// record in guest memory, in microseconds, against the one frame it may take.
// The pad's change to the picture on screen is bench_renderer_frame's row.
#include "game/functions.hpp"
#include "game/kernel/sound.hpp"
#include "game/sound/audio_manager.hpp"
#include "vetrin/audio.hpp"
#include "vetrin/callbacks.hpp"
#include "zarn/core/ai.hpp"
#include "zarn/guest.hpp"
#include "zarn_host/audio_output.hpp"
#include "zarn_host/audio_output_testing.hpp"

#include "support/bench_compare.hpp"
#include "support/bench_machine.hpp"
#include "support/virtual_pad.hpp"

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <sched.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using guest::u32;

constexpr u32 stack_top = 0x81F00000u;
constexpr std::chrono::nanoseconds retrace{16'683'350}; // 59.94 Hz
constexpr std::chrono::seconds run_length{10};

double milliseconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// ---- Audio ----

constexpr u32 output_buffers = 0x80600000u;
constexpr u32 output_buffer_bytes = 0x2000;
constexpr u32 output_buffer_count = 3;
// The sound start-up record's frame multiplier (word 0x34, game/kernel/sound.hpp).
constexpr u32 frame_multiplier = 1;

// What left SDL's queue by when: the frames handed over so far less the frames
// still queued, read together with the hand-overs.
struct QueueWatch {
    std::mutex mutex;
    SDL_AudioDeviceID device = 0;
    std::uint64_t handed_over = 0;
    struct Reading {
        Clock::time_point at;
        std::uint64_t left;
        std::uint64_t queued;
    };
    std::vector<Reading> readings;
    std::atomic<bool> done{false};

    void watch() {
        while (!done.load(std::memory_order_relaxed)) {
            {
                std::lock_guard lock(mutex);
                const std::uint64_t queued = SDL_GetQueuedAudioSize(device) / 4;
                readings.push_back({Clock::now(), handed_over - queued, queued});
            }
            std::this_thread::sleep_for(std::chrono::microseconds(250));
        }
    }
};

struct HandOver {
    Clock::time_point at;
    std::uint64_t frames_before;
};

// Confines the process to `cores` of the processors it may run on, each kept
// busy by a spinning thread, until destroyed; nothing for 0.
class BusyCores {
public:
    explicit BusyCores(int cores) {
        if (cores == 0) {
            return;
        }
        sched_getaffinity(0, sizeof(before), &before);
        cpu_set_t chosen;
        CPU_ZERO(&chosen);
        int taken = 0;
        for (int cpu = 0; cpu < CPU_SETSIZE && taken < cores; cpu++) {
            if (CPU_ISSET(cpu, &before)) {
                CPU_SET(cpu, &chosen);
                taken++;
            }
        }
        confined = taken == cores && sched_setaffinity(0, sizeof(chosen), &chosen) == 0;
        for (int k = 0; confined && k < cores; k++) {
            spinners.emplace_back([this] {
                while (!stop.load(std::memory_order_relaxed)) {
                }
            });
        }
    }
    ~BusyCores() {
        stop = true;
        for (std::thread& spinner : spinners) {
            spinner.join();
        }
        if (confined) {
            sched_setaffinity(0, sizeof(before), &before);
        }
    }
    bool ready(int cores) const { return cores == 0 || confined; }

private:
    cpu_set_t before{};
    bool confined = false;
    std::atomic<bool> stop{false};
    std::vector<std::thread> spinners;
};

void BM_AudioQueueLatency(benchmark::State& state) {
    const int cores = static_cast<int>(state.range(0));
    // Threads made from here on inherit the confinement, SDL's audio thread too.
    const BusyCores busy(cores);
    if (!busy.ready(cores)) {
        state.SkipWithError("cannot confine the process to two cores");
        return;
    }
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    zarn::bench::Machine m = zarn::bench::new_machine(stack_top);
    zarn::exact_audio_rate = true;
    static const vetrin::AudioCallbacks host_audio = zarn_host::audio_output_callbacks();
    vetrin::set_audio_callbacks(&host_audio);
    vetrin::audio_init();
    const u32 rate = guest::call(m.rdram, &m.ctx, osAiSetFrequency_ctx, {game::sound::output_rate});
    guest::call(m.rdram, &m.ctx, func_800271E0, {frame_multiplier, rate, 60, game::sound::queue_margin_percent});

    QueueWatch watch;
    watch.device = zarn_host::audio_output_state().device;
    if (watch.device == 0) {
        state.SkipWithError("no SDL audio device");
        return;
    }
    std::vector<HandOver> hand_overs;
    std::uint64_t retraces = 0;
    for (auto _ : state) {
        std::thread watcher([&] { watch.watch(); });
        u32 previous_frames = 0;
        u32 buffer = 0;
        const Clock::time_point start = Clock::now();
        for (Clock::time_point next = start; next - start < run_length; next += retrace) {
            std::this_thread::sleep_until(next);
            retraces++;
            const u32 status = guest::call(m.rdram, &m.ctx, osAiGetStatus_ctx);
            const u32 queued = guest::call(m.rdram, &m.ctx, osAiGetLength_ctx) >> 2;
            if ((status & game::sound::ai_status_full) != 0) {
                continue;
            }
            if (previous_frames != 0) {
                const u32 address = output_buffers + output_buffer_bytes * buffer;
                std::lock_guard lock(watch.mutex);
                hand_overs.push_back({Clock::now(), watch.handed_over});
                guest::call(m.rdram, &m.ctx, osAiSetNextBuffer_ctx, {address, previous_frames * 4});
                watch.handed_over += previous_frames;
                buffer = (buffer + 1) % output_buffer_count;
            }
            previous_frames = guest::call(m.rdram, &m.ctx, func_80027284, {queued});
        }
        watch.done = true;
        watcher.join();
    }
    zarn_host::close_audio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);

    // A buffer has begun to leave once more frames left than were queued before it.
    std::vector<double> latencies_ms;
    std::size_t r = 0;
    for (const HandOver& h : hand_overs) {
        while (r < watch.readings.size() &&
               (watch.readings[r].at < h.at || watch.readings[r].left <= h.frames_before)) {
            r++;
        }
        if (r == watch.readings.size()) {
            break;
        }
        latencies_ms.push_back(milliseconds(h.at, watch.readings[r].at));
    }
    std::uint64_t underruns = 0;
    for (std::size_t i = 1; i < watch.readings.size(); i++) {
        const QueueWatch::Reading& before = watch.readings[i - 1];
        const QueueWatch::Reading& now = watch.readings[i];
        if (now.queued == 0 && before.queued != 0) {
            underruns++;
        }
    }
    const double minutes = static_cast<double>(retraces) * std::chrono::duration<double>(retrace).count() / 60.0;
    zarn::bench::report_figure(state, "latency_p50_ms", zarn::bench::tail_of(latencies_ms).p50);
    zarn::bench::report_tail(state, "latency_ms", latencies_ms);
    zarn::bench::report_figure(state, "underruns_per_minute", static_cast<double>(underruns) / minutes);
    zarn::bench::report_figure(state, "output_rate", rate);
}
BENCHMARK(BM_AudioQueueLatency)
    ->ArgName("busy_cores")
    ->Arg(0)
    ->Arg(2)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

// ---- Input ----

void BM_InputLatency(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    std::optional<zarn::bench::VirtualPad> pad(std::in_place, stack_top);
    if (!pad->ready) {
        state.SkipWithError("no virtual pad");
        return;
    }
    zarn::bench::Machine& m = pad->machine;

    std::vector<double> latencies_us;
    std::vector<double> reads_us;
    for (auto _ : state) {
        std::atomic<bool> done{false};
        zarn::bench::PadChanges changes(*pad, std::chrono::microseconds(2 * 16683));
        // The game thread: one controller read a retrace.
        std::thread game([&] {
            guest_context ctx = m.ctx;
            for (Clock::time_point next = Clock::now(); !done.load(); next += retrace) {
                std::this_thread::sleep_until(next);
                const Clock::time_point read_start = Clock::now();
                const bool pressed = pad->read(&ctx) != 0;
                const Clock::time_point read_end = Clock::now();
                reads_us.push_back(std::chrono::duration<double, std::micro>(read_end - read_start).count());
                if (changes.first_read(pressed)) {
                    changes.seen(read_end);
                }
            }
        });
        // The main thread: SDL's events pumped once a millisecond; the pad's
        // button changes at a random moment after the game has seen the last change.
        changes.drive(run_length, SIZE_MAX);
        done = true;
        game.join();
        for (const double ms : changes.latencies_ms()) {
            latencies_us.push_back(ms * 1000.0);
        }
    }
    pad.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);

    zarn::bench::report_against_budget(state, "latency_p50_us", zarn::bench::tail_of(latencies_us).p50,
                                       zarn::bench::frame_budget_us);
    zarn::bench::report_tail(state, "latency_us", latencies_us);
    zarn::bench::report_figure(state, "read_p50_us", zarn::bench::tail_of(reads_us).p50);
}
BENCHMARK(BM_InputLatency)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

} // namespace
