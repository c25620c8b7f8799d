#pragma once

// The one-byte lane rule written out on its own, for checking the guest copy
// routines: guest byte A lives at host byte (A - 0x80000000) XOR 3.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zarn::test {

inline std::size_t lane_of(std::uint32_t address) {
    return static_cast<std::size_t>((address - 0x80000000u) ^ 3u);
}

// Guest bytes from address on, in guest order.
inline std::vector<std::uint8_t> lane_bytes(const std::uint8_t* rdram, std::uint32_t address, std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; i++) {
        bytes[i] = rdram[lane_of(static_cast<std::uint32_t>(address + i))];
    }
    return bytes;
}

inline void put_lane_bytes(std::uint8_t* rdram, std::uint32_t address, const std::vector<std::uint8_t>& bytes) {
    for (std::size_t i = 0; i < bytes.size(); i++) {
        rdram[lane_of(static_cast<std::uint32_t>(address + i))] = bytes[i];
    }
}

// A pattern whose bytes differ from their neighbours and repeat only far apart.
inline std::vector<std::uint8_t> lane_pattern(std::size_t size, std::uint32_t seed) {
    std::vector<std::uint8_t> bytes(size);
    std::uint32_t x = seed | 1u;
    for (std::size_t i = 0; i < size; i++) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        bytes[i] = static_cast<std::uint8_t>(x >> 11);
    }
    return bytes;
}

} // namespace zarn::test
