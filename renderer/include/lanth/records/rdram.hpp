#pragma once

// Reads and writes of guest memory at physical offsets, as display lists name
// them. Guest memory keeps 32-bit words in host order: a byte at offset A lives
// at A XOR 3 and a halfword at A XOR 2.

#include <cstdint>
#include <cstring>

namespace Lanth::Rdram {

inline std::uint8_t byteAt(const std::uint8_t* rdram, std::uint64_t offset) {
    return rdram[offset ^ 3u];
}

inline std::uint16_t halfAt(const std::uint8_t* rdram, std::uint64_t offset) {
    if ((offset & 1u) == 0) {
        std::uint16_t value;
        std::memcpy(&value, rdram + (offset ^ 2u), sizeof value);
        return value;
    }
    return static_cast<std::uint16_t>((byteAt(rdram, offset) << 8) | byteAt(rdram, offset + 1));
}

// The guest's big-endian word at any offset; the host word itself when aligned.
inline std::uint32_t wordAt(const std::uint8_t* rdram, std::uint64_t offset) {
    if ((offset & 3u) == 0) {
        std::uint32_t value;
        std::memcpy(&value, rdram + offset, sizeof value);
        return value;
    }
    return (static_cast<std::uint32_t>(byteAt(rdram, offset)) << 24) | (byteAt(rdram, offset + 1) << 16) |
           (byteAt(rdram, offset + 2) << 8) | byteAt(rdram, offset + 3);
}

inline float floatAt(const std::uint8_t* rdram, std::uint64_t offset) {
    const std::uint32_t bits = wordAt(rdram, offset);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

inline void writeWord(std::uint8_t* rdram, std::uint64_t offset, std::uint32_t value) {
    if ((offset & 3u) == 0) {
        std::memcpy(rdram + offset, &value, sizeof value);
        return;
    }
    for (unsigned i = 0; i < 4; i++) {
        rdram[(offset + i) ^ 3u] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
    }
}

// Copies guest bytes into a buffer that keeps the host word order (byte i of
// the guest data at i XOR 3), as RDRAM holds them, from any offset.
inline void copyWords(std::uint8_t* destination, const std::uint8_t* rdram, std::uint64_t offset, std::uint32_t bytes) {
    if ((offset & 3u) == 0) {
        std::memcpy(destination, rdram + offset, bytes);
        return;
    }
    for (std::uint32_t i = 0; i < bytes; i++) {
        destination[i ^ 3u] = byteAt(rdram, offset + i);
    }
}

// Field reads of such a buffer (vertex and light images) by guest offset.
inline std::uint8_t imageByte(const std::uint8_t* image, unsigned offset) {
    return image[offset ^ 3u];
}
inline std::int16_t imageHalf(const std::uint8_t* image, unsigned offset) {
    std::int16_t value;
    std::memcpy(&value, image + (offset ^ 2u), sizeof value);
    return value;
}

} // namespace Lanth::Rdram
