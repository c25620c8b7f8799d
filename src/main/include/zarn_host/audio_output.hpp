#pragma once

// The host's audio output: one SDL device fed by queuing 16-bit stereo frames,
// reopened when the game changes its rate. Without a device a simulated queue
// drains at the requested rate, so the game's pacing holds without sound. The
// samples are played at Main Volume. All of it but the volume's setter runs on
// one thread at a time (start-up, then the guest audio thread).

#include "vetrin/callbacks.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace zarn_host {

// (Re)opens the output device at the rate.
void reset_audio(std::uint32_t rate);
// Reopens the device when none is open or the rate differs from the last one asked for here.
void set_audio_frequency(std::uint32_t rate);
// count 16-bit samples straight from guest memory: stereo frames whose two halves
// stand swapped in host memory.
void queue_samples(const std::int16_t* samples, std::size_t count);
// Frames still queued.
std::size_t get_frames_remaining();
// Closes the device; the simulated queue takes over.
void close_audio();

// Main Volume, 0 to 100 percent (outside it, the nearer end), from any thread.
// The next buffer queued moves to it across its length; every later one is
// scaled by percent / 100.
void set_main_volume(double percent);
double get_main_volume();

// The audio table's three slots.
vetrin::AudioCallbacks audio_output_callbacks();

struct AudioOutputState {
    std::uint32_t device; // 0: none
    std::uint32_t output_rate;
    std::uint32_t last_requested_rate;
    int resets;
    std::uint64_t simulated_level;
};
AudioOutputState audio_output_state();

// The statistics of the current one-second window.
struct AudioWindowStats {
    std::uint32_t batches;
    std::uint32_t min_level;
    std::uint32_t underruns;
    std::uint64_t max_gap_ms;
    int peak;
};
AudioWindowStats audio_window_stats();

// Buffers queued and gaps counted since the program started. A gap is counted
// when a buffer arrives after the queue ran dry behind the one before it (seen
// empty on arrival or by a frames-remaining query in between); the first buffer
// after an open follows none.
struct AudioRunTotals {
    std::uint64_t buffers = 0;
    std::uint64_t underruns = 0;
};
AudioRunTotals audio_run_totals();
// "[audio] <n> underruns in <m> buffers" on standard error.
void report_audio_totals();

// Milliseconds since some start; null restores SDL's tick count.
using AudioClock = std::uint64_t (*)();
void set_audio_clock(AudioClock clock);

// Whether the once-a-second line is printed; nothing follows the audio_log switch.
void set_audio_statistics_log(std::optional<bool> enabled);

} // namespace zarn_host
