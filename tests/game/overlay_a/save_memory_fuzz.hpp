#pragma once

// The save memory's fuzz target: bytes give a device image (its header right or
// not, its block checksums right or not, the rest of its bytes as they come),
// which the overlay's start-up loads and every loader of the save image then
// reads; guest memory may change only in the image, the live records the
// loaders fill and the heap, and the next load finds the device clean.

#include <cstddef>
#include <cstdint>
#include <string>

namespace overlay_a_test {

// Runs one device on a fresh machine; empty when every check held, else what broke.
std::string run_save_memory_load(const std::uint8_t* data, std::size_t size);

} // namespace overlay_a_test
