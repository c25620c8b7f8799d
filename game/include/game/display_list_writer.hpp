#pragma once

// Writes a display list's 64-bit commands as two guest words, first word first.

#include "zarn/guest.hpp"

#include <cstdint>

namespace game {

class DisplayListWriter {
public:
    GUEST_INLINE DisplayListWriter(std::uint8_t* rdram, std::uint32_t cursor) : rdram_(rdram), cursor_(cursor) {}
    GUEST_INLINE void put(std::uint32_t w0, std::uint32_t w1) {
        guest::write_u32(rdram_, cursor_, w0);
        guest::write_u32(rdram_, cursor_ + 4, w1);
        cursor_ += 8;
    }
    // Where the next command goes.
    GUEST_INLINE std::uint32_t cursor() const { return cursor_; }

private:
    std::uint8_t* rdram_;
    std::uint32_t cursor_;
};

} // namespace game
