#pragma once

// One 8-byte display-list command as it lies in RDRAM: w0 is the host word at
// the command's address and w1 the word after it; the opcode is w0's top byte.

#include <cstdint>

namespace Lanth {

struct DisplayList {
    std::uint32_t w0 = 0;
    std::uint32_t w1 = 0;

    std::uint32_t w0Bits(std::uint32_t shift, std::uint32_t width) const { return bits(w0, shift, width); }
    std::uint32_t w1Bits(std::uint32_t shift, std::uint32_t width) const { return bits(w1, shift, width); }
    std::uint8_t opcode() const { return static_cast<std::uint8_t>(w0 >> 24); }

private:
    static std::uint32_t bits(std::uint32_t word, std::uint32_t shift, std::uint32_t width) {
        return (word >> (shift & 31u)) & ((1u << (width & 31u)) - 1u);
    }
};

static_assert(sizeof(DisplayList) == 8);

} // namespace Lanth
