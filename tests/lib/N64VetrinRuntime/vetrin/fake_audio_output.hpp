#pragma once

// A host audio output for tests: it reports a settable queue length and
// records what the OS layer hands it.

#include "vetrin/audio.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vetrin::test {

struct FakeAudioOutput {
    struct Queued {
        const std::int16_t* samples;
        std::size_t count;
    };

    // Installs itself as the host's audio table; the destructor removes it.
    FakeAudioOutput();
    ~FakeAudioOutput();
    FakeAudioOutput(const FakeAudioOutput&) = delete;
    FakeAudioOutput& operator=(const FakeAudioOutput&) = delete;

    std::size_t frames_remaining = 0;
    std::vector<Queued> queued;
    std::vector<std::uint32_t> rates;
};

} // namespace vetrin::test
