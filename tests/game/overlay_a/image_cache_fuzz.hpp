#pragma once

// The image cache's fuzz target: bytes spell a sequence of lookups (file ids,
// texts and character codes, valid or not), ageing passes, end-of-frame loads,
// releases of one key or of all, and heap exhaustion switched on and off; each
// step is checked against a model of the entries' states.

#include <cstddef>
#include <cstdint>
#include <string>

namespace overlay_a_test {

// Runs the sequence on a fresh machine; empty when every check held, else what
// broke first.
std::string run_image_cache_sequence(const std::uint8_t* data, std::size_t size);

} // namespace overlay_a_test

// The fuzzer's entry: aborts when a check breaks.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
