/*
 * Records host audio calls for tests: the callbacks are plain functions with no argument to carry
 * an object, so they reach the live fake through one file-wide pointer, which allows one instance
 * at a time.
 */
#include "fake_audio_output.hpp"

namespace vetrin::test {

namespace {

FakeAudioOutput* active = nullptr;

void queue_samples(const std::int16_t* samples, std::size_t count) {
    active->queued.push_back({samples, count});
}

std::size_t get_frames_remaining() {
    return active->frames_remaining;
}

void set_frequency(std::uint32_t rate) {
    active->rates.push_back(rate);
}

} // namespace

FakeAudioOutput::FakeAudioOutput() {
    active = this;
    const AudioCallbacks table{queue_samples, get_frames_remaining, set_frequency};
    set_audio_callbacks(&table);
}

FakeAudioOutput::~FakeAudioOutput() {
    set_audio_callbacks(nullptr);
    active = nullptr;
}

} // namespace vetrin::test
