#pragma once

// A plain decoder of the archive's LZSS format, written from the format alone:
// a 4,096-byte window of zeros written from 18 bytes before its end, eight items
// per flag byte from bit 0, a literal byte for a set bit, else a 12-bit window
// position and a length of 3 to 18. Reads past the stream's end as zeros. The
// reference the game's decoder is checked against and the floor it is timed
// against.

#include <cstddef>
#include <cstdint>

namespace zarn::test {

// The stream's bytes from `in` (the byte at a position from the file's start:
// 4 for the first after the size), each unpacked byte to `out` (its position,
// the byte); exactly size bytes.
template <typename In, typename Out>
void lzss_plain_decode_with(In in, Out out, std::uint32_t size) {
    std::uint8_t window[4096] = {};
    std::uint32_t write = 4096 - 18;
    std::uint32_t done = 0;
    std::size_t at = 4;
    auto next = [&]() -> std::uint8_t { return in(at++); };
    while (done < size) {
        const std::uint8_t flags = next();
        for (int item = 0; item < 8 && done < size; item++) {
            if ((flags >> item) & 1) {
                const std::uint8_t b = next();
                out(done++, b);
                window[write++ & 4095] = b;
                continue;
            }
            const std::uint32_t b0 = next();
            const std::uint32_t b1 = next();
            const std::uint32_t position = b0 | ((b1 & 0xF0u) << 4);
            const std::uint32_t length = (b1 & 0x0Fu) + 3;
            for (std::uint32_t k = 0; k < length && done < size; k++) {
                const std::uint8_t c = window[(position + k) & 4095];
                out(done++, c);
                window[write++ & 4095] = c;
            }
        }
    }
}

// file: the unpacked size (4 bytes, big-endian), then the stream; writes exactly
// size bytes to out.
inline void lzss_plain_decode(const std::uint8_t* file, std::size_t file_size, std::uint8_t* out, std::uint32_t size) {
    lzss_plain_decode_with([&](std::size_t at) { return at < file_size ? file[at] : std::uint8_t{0}; },
                           [&](std::uint32_t at, std::uint8_t b) { out[at] = b; }, size);
}

} // namespace zarn::test
