#include "vetrin/audio.hpp"

#include "zarn/guest.hpp"

#include <algorithm>
#include <atomic>
#include <limits>

namespace vetrin {

namespace {

std::atomic<std::uint32_t> current_rate{default_audio_rate};

constexpr std::uint64_t frames_per_second = 60;
constexpr std::uint64_t busy_video_frames = 8;
constexpr std::uint64_t allowance_video_frames = 3;
constexpr std::uint64_t bytes_per_frame = 4; // 16-bit stereo
constexpr std::uint64_t bytes_without_output = 100;

std::uint64_t frames_per_video_frame() {
    return current_rate.load(std::memory_order_relaxed) / frames_per_second;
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
}

std::uint32_t audio_frequency() {
    return current_rate.load(std::memory_order_relaxed);
}

void audio_queue_buffer(std::uint8_t* rdram, std::uint32_t address, std::uint32_t byte_count) {
    const std::size_t samples = byte_count / 2;
    auto* queue = audio_callbacks().queue_samples;
    if (samples != 0 && queue != nullptr) {
        queue(reinterpret_cast<const std::int16_t*>(guest::word_ptr(rdram, address)), samples);
    }
}

bool audio_is_busy() {
    auto* remaining = audio_callbacks().get_frames_remaining;
    if (remaining == nullptr) {
        return false;
    }
    return remaining() > frames_per_video_frame() * busy_video_frames;
}

std::uint32_t audio_remaining_bytes() {
    auto* remaining = audio_callbacks().get_frames_remaining;
    const std::uint64_t queued =
        remaining != nullptr ? std::uint64_t{remaining()} * bytes_per_frame : bytes_without_output;
    const std::uint64_t allowance = frames_per_video_frame() * allowance_video_frames * bytes_per_frame;
    if (queued < allowance) {
        return 0;
    }
    constexpr std::uint64_t most = std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(std::min(queued - allowance, most));
}

} // namespace vetrin
