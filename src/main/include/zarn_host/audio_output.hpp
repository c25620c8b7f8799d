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

// "[audio] <n> underruns in <m> buffers" on standard error.
void report_audio_totals();

// Whether the once-a-second line is printed; nothing follows the audio_log switch.
void set_audio_statistics_log(std::optional<bool> enabled);

} // namespace zarn_host
