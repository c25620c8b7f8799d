#include "zarn_host/audio_output.hpp"
#include "zarn_host/audio_output_testing.hpp"
#include "platform/debug_switches.hpp"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace zarn_host {

namespace {

constexpr std::uint32_t bytes_per_frame = 4;
// The device buffer; the OS layer's audio glue counts one as what the output
// takes ahead of playing, beyond which the queue stands for the console's
// audio interface.
constexpr std::uint16_t buffer_frames = 512;
constexpr std::uint64_t report_interval_ms = 1000;

struct StatsWindow {
    std::uint32_t batches = 0;
    std::uint32_t min_level = 0xFFFFFFFFu;
    std::uint32_t underruns = 0;
    std::uint64_t max_gap = 0;
    int peak = 0;
    std::optional<std::uint64_t> last_call;
    std::uint64_t last_report = 0;
};

// Gaps between two buffers: the queue found empty after a buffer (when the
// next buffer comes, or when the game asks what is left) counts once, when
// the next buffer arrives. The first buffer after an open follows no buffer.
struct GapWatch {
    bool buffer_queued = false;
    bool ran_dry = false;

    void look(std::uint64_t level) {
        if (buffer_queued && level == 0) {
            ran_dry = true;
        }
    }
    // On a new buffer, after looking at the level: whether a gap ended here.
    bool gap_before_buffer() {
        const bool gap = ran_dry;
        ran_dry = false;
        buffer_queued = true;
        return gap;
    }
};

struct AudioOutput {
    SDL_AudioDeviceID device = 0;
    std::uint32_t output_rate = 32000;
    std::uint32_t last_requested_rate = 0;
    int resets = 0;
    std::uint64_t simulated_level = 0;
    std::optional<std::uint64_t> last_drain;
    std::vector<std::int16_t> staging;
    StatsWindow stats;
    GapWatch gaps;
    AudioRunTotals totals;
    AudioClock clock = nullptr;
    std::optional<bool> log;
    // The gain the last buffer ended at; a new volume is reached across the next buffer.
    double gain = 1.0;
};

// Main Volume in percent, set from the UI thread.
std::atomic<double> main_volume{100.0};

AudioOutput& output() {
    static AudioOutput instance;
    return instance;
}

std::uint64_t now_ms() {
    const AudioOutput& o = output();
    return o.clock != nullptr ? o.clock() : SDL_GetTicks64();
}

bool log_enabled() {
    AudioOutput& o = output();
    if (!o.log) {
        o.log = platform::debug_switches::is_set(platform::debug_switches::audio_log);
    }
    return *o.log;
}

void drain_simulated() {
    AudioOutput& o = output();
    const std::uint64_t now = now_ms();
    if (o.last_drain) {
        const std::uint64_t drained = (now - *o.last_drain) * o.output_rate / 1000;
        o.simulated_level = drained >= o.simulated_level ? 0 : o.simulated_level - drained;
    }
    o.last_drain = now;
}

std::uint64_t queued_frames() {
    AudioOutput& o = output();
    if (o.device != 0) {
        return SDL_GetQueuedAudioSize(o.device) / bytes_per_frame;
    }
    drain_simulated();
    return o.simulated_level;
}

void account(const std::int16_t* samples, std::size_t count, std::uint64_t level) {
    AudioOutput& o = output();
    StatsWindow& w = o.stats;
    const std::uint64_t now = now_ms();
    if (w.last_call) {
        w.max_gap = std::max(w.max_gap, now - *w.last_call);
    }
    w.last_call = now;
    o.gaps.look(level);
    o.totals.buffers++;
    if (o.gaps.gap_before_buffer()) {
        w.underruns++;
        o.totals.underruns++;
    }
    w.min_level = static_cast<std::uint32_t>(std::min<std::uint64_t>(w.min_level, level));
    w.batches++;
    for (std::size_t i = 0; i < count; i++) {
        w.peak = std::max(w.peak, std::abs(static_cast<int>(samples[i])));
    }
    if (now - w.last_report < report_interval_ms) {
        return;
    }
    if (log_enabled()) {
        std::fprintf(stderr, "[audio] t=%llus batches=%u minlvl=%u underruns=%u maxgap=%llums peak=%d rate=%u\n",
                     static_cast<unsigned long long>(now / 1000), w.batches, w.min_level, w.underruns,
                     static_cast<unsigned long long>(w.max_gap), w.peak, o.output_rate);
    }
    w.underruns = 0;
    w.min_level = 0xFFFFFFFFu;
    w.max_gap = 0;
    w.peak = 0;
    w.batches = 0;
    w.last_report = now;
}

std::int16_t scaled(std::int16_t sample, double gain) {
    return static_cast<std::int16_t>(std::lround(static_cast<double>(sample) * gain));
}

// Applies Main Volume to the staged frames. A change is ramped across this
// buffer, so that the sound neither clicks nor waits for a later buffer.
void apply_volume(AudioOutput& o, std::size_t frames) {
    const double target = main_volume.load(std::memory_order_relaxed) / 100.0;
    const double start = o.gain;
    o.gain = target;
    if (start == 1.0 && target == 1.0) {
        return;
    }
    for (std::size_t k = 0; k < frames; k++) {
        const double gain = start == target
                                ? target
                                : start + (target - start) * static_cast<double>(k + 1) / static_cast<double>(frames);
        o.staging[2 * k] = scaled(o.staging[2 * k], gain);
        o.staging[2 * k + 1] = scaled(o.staging[2 * k + 1], gain);
    }
}

} // namespace

void set_main_volume(double percent) {
    // A hand-edited settings file may hold anything: what is used stays in range.
    main_volume.store(percent >= 0.0 ? std::min(percent, 100.0) : 0.0, std::memory_order_relaxed);
}

double get_main_volume() {
    return main_volume.load(std::memory_order_relaxed);
}

void reset_audio(std::uint32_t rate) {
    AudioOutput& o = output();
    const char* driver = SDL_GetCurrentAudioDriver();
    std::fprintf(stderr, "[audio] reset_audio #%d freq=%u driver=%s (had_device=%d)\n", o.resets++, rate,
                 driver != nullptr ? driver : "none", o.device != 0 ? 1 : 0);
    close_audio();
    o.gaps = GapWatch{};

    SDL_AudioSpec wanted{};
    wanted.freq = static_cast<int>(rate);
    wanted.format = AUDIO_S16LSB;
    wanted.channels = 2;
    wanted.samples = buffer_frames;
    wanted.callback = nullptr; // queued
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts to whatever the hardware wants.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0) {
        std::fprintf(stderr, "SDL_OpenAudioDevice failed: %s\n", SDL_GetError());
        o.output_rate = rate;
        return;
    }
    o.device = device;
    o.output_rate = static_cast<std::uint32_t>(obtained.freq);
    o.simulated_level = 0;
    std::fprintf(stderr, "[audio] device opened id=%u have.freq=%d have.samples=%u\n", device, obtained.freq,
                 obtained.samples);
    SDL_PauseAudioDevice(device, 0);
}

void set_audio_frequency(std::uint32_t rate) {
    AudioOutput& o = output();
    if (o.device == 0 || rate != o.last_requested_rate) {
        o.last_requested_rate = rate;
        reset_audio(rate);
    }
}

void queue_samples(const std::int16_t* samples, std::size_t count) {
    AudioOutput& o = output();
    // Whole frames only: half a frame would swap the channels of all that follows.
    const std::size_t frames = count / 2;
    o.staging.resize(frames * 2);
    for (std::size_t k = 0; k < frames; k++) {
        o.staging[2 * k] = samples[2 * k + 1];
        o.staging[2 * k + 1] = samples[2 * k];
    }
    apply_volume(o, frames);
    const std::uint64_t level = queued_frames();
    if (o.device != 0) {
        SDL_QueueAudio(o.device, o.staging.data(), static_cast<std::uint32_t>(frames * bytes_per_frame));
    } else {
        drain_simulated();
        o.simulated_level += frames;
    }
    account(samples, count, level);
}

std::size_t get_frames_remaining() {
    const std::uint64_t level = queued_frames();
    output().gaps.look(level);
    return static_cast<std::size_t>(level);
}

void close_audio() {
    AudioOutput& o = output();
    if (o.device != 0) {
        SDL_CloseAudioDevice(o.device);
        o.device = 0;
    }
}

vetrin::AudioCallbacks audio_output_callbacks() {
    return vetrin::AudioCallbacks{&queue_samples, &get_frames_remaining, &set_audio_frequency};
}

AudioOutputState audio_output_state() {
    const AudioOutput& o = output();
    return {o.device, o.output_rate, o.last_requested_rate, o.resets, o.simulated_level};
}

AudioRunTotals audio_run_totals() {
    return output().totals;
}

void report_audio_totals() {
    const AudioRunTotals& t = output().totals;
    std::fprintf(stderr, "[audio] %llu underruns in %llu buffers\n", static_cast<unsigned long long>(t.underruns),
                 static_cast<unsigned long long>(t.buffers));
}

AudioWindowStats audio_window_stats() {
    const StatsWindow& w = output().stats;
    return {w.batches, w.min_level, w.underruns, w.max_gap, w.peak};
}

void set_audio_clock(AudioClock clock) {
    output().clock = clock;
}

void set_audio_statistics_log(std::optional<bool> enabled) {
    output().log = enabled;
}

} // namespace zarn_host
