#pragma once

#include "zarn/guest.hpp"

#include <cstddef>
#include <string>

namespace guest {

// A zero-terminated guest string, at most max_length bytes.
inline std::string read_string(const u8* rdram, u32 address, std::size_t max_length = 4096) {
    std::string text;
    for (std::size_t i = 0; i < max_length; i++) {
        char c = static_cast<char>(read_u8(rdram, static_cast<u32>(address + i)));
        if (c == '\0') {
            break;
        }
        text.push_back(c);
    }
    return text;
}

} // namespace guest
