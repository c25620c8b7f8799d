#pragma once

// Moving framebuffer bytes between guest memory and the GPU side. Guest memory
// holds each 32-bit word in host order, so the console's byte at guest address
// a lies at host offset a XOR 3; the GPU side holds the console's order. For a
// word-aligned run this reverses the four bytes of every word.

#include <cstddef>
#include <cstdint>

namespace Lanth {

// Reverses the bytes of every whole 32-bit word of `source` into
// `destination`; `size` is a multiple of 4 and the two do not overlap.
void swapWords(std::uint8_t* destination, const std::uint8_t* source, std::size_t size);

// `size` console-order bytes of the guest image at `address`; bytes beyond
// guest memory read as 0.
void readConsoleBytes(const std::uint8_t* rdram, std::uint64_t rdramSize, std::uint64_t address,
                      std::uint8_t* destination, std::size_t size);

// Writes `size` console-order bytes into the guest image at `address`; bytes
// beyond guest memory are dropped, and the other bytes of a partly written
// word keep their values.
void writeConsoleBytes(std::uint8_t* rdram, std::uint64_t rdramSize, std::uint64_t address, const std::uint8_t* source,
                       std::size_t size);

} // namespace Lanth
