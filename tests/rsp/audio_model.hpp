#pragma once

// A plain reference machine for the audio microcode: DMEM and guest memory as
// big-endian byte arrays, every command written out in exact integer
// arithmetic, one sample at a time.

#include <array>
#include <cstdint>
#include <vector>

namespace audio_model {

struct Machine {
    std::array<std::uint8_t, 4096> dmem{};
    // Guest memory by physical address, from 0.
    std::vector<std::uint8_t> ram;

    // The runner's part: task record (sixteen words) and microcode data, then the walk.
    int run_task(const std::array<std::uint32_t, 16>& task);
    // The walk alone over what DMEM holds; returns the microcode's exit value.
    int run_list();
};

} // namespace audio_model
