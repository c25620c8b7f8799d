#pragma once

// A fuzz target: one entry for one input, like libFuzzer's, and its seed inputs.

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace n64zarn_fuzz {

std::vector<std::vector<std::uint8_t>> seeds();

// Ends the run with a message when a property of the target's output fails.
[[noreturn]] void fail(const char* what);
inline void require(bool condition, const char* what) {
    if (!condition) {
        fail(what);
    }
}

} // namespace n64zarn_fuzz
