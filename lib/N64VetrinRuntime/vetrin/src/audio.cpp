#include "vetrin/audio.hpp"

#include "zarn/guest.hpp"

#include <algorithm>
#include <atomic>
#include <limits>

namespace vetrin {

namespace {

std::atomic<std::uint32_t> current_rate{default_audio_rate};

// assumed: what the host output takes from its queue ahead of playing, one
// device buffer (the host opens its device with 512-frame buffers). Frames
// beyond it stand for the console's audio interface.
constexpr std::uint64_t host_reserve_frames = 512;
constexpr std::uint64_t bytes_per_frame = 4; // 16-bit stereo
constexpr std::uint64_t bytes_without_output = 100;

// Frames of the buffer handed over last; 0 before the first at a rate.
std::atomic<std::uint64_t> last_buffer_frames{0};

// The frames the interface holds: the host's queue beyond its reserve.
std::uint64_t interface_frames(std::uint64_t queued) {
    return queued > host_reserve_frames ? queued - host_reserve_frames : 0;
}

std::uint64_t queued_frames() {
    auto* remaining = audio_callbacks().get_frames_remaining;
    return remaining != nullptr ? std::uint64_t{remaining()} : bytes_without_output / bytes_per_frame;
}

} // namespace

void audio_init() {
    audio_set_frequency(default_audio_rate);
}

void audio_set_frequency(std::uint32_t rate) {
    if (auto* set = audio_callbacks().set_frequency) {
        set(rate);
    }
    current_rate.store(rate, std::memory_order_relaxed);
    // The host's output starts over at a new rate, the interface empty.
    last_buffer_frames.store(0, std::memory_order_relaxed);
}

std::uint32_t audio_frequency() {
    return current_rate.load(std::memory_order_relaxed);
}

void audio_queue_buffer(std::uint8_t* rdram, std::uint32_t address, std::uint32_t byte_count) {
    const std::size_t samples = byte_count / 2;
    auto* queue = audio_callbacks().queue_samples;
    if (samples != 0 && queue != nullptr) {
        queue(reinterpret_cast<const std::int16_t*>(guest::word_ptr(rdram, address)), samples);
        last_buffer_frames.store(samples / 2, std::memory_order_relaxed);
    }
}

bool audio_is_busy() {
    if (audio_callbacks().get_frames_remaining == nullptr) {
        return false;
    }
    return interface_frames(queued_frames()) > last_buffer_frames.load(std::memory_order_relaxed);
}

std::uint32_t audio_remaining_bytes() {
    std::uint64_t held = interface_frames(queued_frames());
    const std::uint64_t last = last_buffer_frames.load(std::memory_order_relaxed);
    // With two buffers held, the one playing is the one before the last.
    if (held > last) {
        held -= last;
    }
    constexpr std::uint64_t most = std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(std::min(held * bytes_per_frame, most));
}

} // namespace vetrin
