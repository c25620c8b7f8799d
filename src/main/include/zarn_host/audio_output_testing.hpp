#pragma once

// What only tests reach of the audio output: its state, its statistics and a
// clock of their own.

#include "zarn_host/audio_output.hpp"

namespace zarn_host {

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

// Milliseconds since some start; null restores SDL's tick count.
using AudioClock = std::uint64_t (*)();
void set_audio_clock(AudioClock clock);

} // namespace zarn_host
