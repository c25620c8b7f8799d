/*
 * Copies bytes between plain buffers and console memory that is stored with the bytes of each
 * 32-bit word reversed. Word-aligned transfers go through swapWords for their whole words, and the
 * rest is done byte by byte at address ^ 3. Ranges are clipped to the memory size: reads fill the
 * remainder with zeros, writes drop it.
 */
#include "lanth/word_swap.hpp"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Lanth {

// Reverses each word: 01 02 03 04 becomes 04 03 02 01. The last size % 4 bytes are not written, so
// callers handle them. source may equal destination, as each block is loaded before it is stored.
void swapWords(std::uint8_t* destination, const std::uint8_t* source, std::size_t size) {
    std::size_t i = 0;
#if defined(__SSE2__)
    // 32 bytes at a time: the bytes of each half-word, then the half-words of each word.
    const auto swap = [](__m128i value) {
        value = _mm_or_si128(_mm_slli_epi16(value, 8), _mm_srli_epi16(value, 8));
        value = _mm_shufflelo_epi16(value, _MM_SHUFFLE(2, 3, 0, 1));
        return _mm_shufflehi_epi16(value, _MM_SHUFFLE(2, 3, 0, 1));
    };
    for (; i + 32 <= size; i += 32) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i + 16));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + i), swap(low));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + i + 16), swap(high));
    }
#endif
    for (; i + 4 <= size; i += 4) {
        std::uint32_t word;
        std::memcpy(&word, source + i, 4);
        word = __builtin_bswap32(word);
        std::memcpy(destination + i, &word, 4);
    }
}

void readConsoleBytes(const std::uint8_t* rdram, std::uint64_t rdramSize, std::uint64_t address,
                      std::uint8_t* destination, std::size_t size) {
    // Comparing address first keeps the subtraction from wrapping.
    const std::uint64_t available = address < rdramSize ? std::min<std::uint64_t>(size, rdramSize - address) : 0;
    std::size_t done = 0;
    if ((address & 3u) == 0) {
        done = static_cast<std::size_t>(available & ~std::uint64_t{3});
        swapWords(destination, rdram + address, done);
    }
    for (std::size_t i = done; i < available; i++) {
        // Reading 6 bytes from address 4 swaps one word, then takes console bytes 8 and 9 from
        // host offsets 11 and 10. The bound matters when rdramSize is not a multiple of 4: with 6
        // bytes, console byte 4 maps to offset 7.
        const std::uint64_t host = (address + i) ^ 3u;
        destination[i] = host < rdramSize ? rdram[host] : 0;
    }
    std::memset(destination + available, 0, size - static_cast<std::size_t>(available));
}

void writeConsoleBytes(std::uint8_t* rdram, std::uint64_t rdramSize, std::uint64_t address, const std::uint8_t* source,
                       std::size_t size) {
    const std::uint64_t available = address < rdramSize ? std::min<std::uint64_t>(size, rdramSize - address) : 0;
    std::size_t done = 0;
    if ((address & 3u) == 0) {
        done = static_cast<std::size_t>(available & ~std::uint64_t{3});
        swapWords(rdram + address, source, done);
    }
    for (std::size_t i = done; i < available; i++) {
        const std::uint64_t host = (address + i) ^ 3u;
        if (host < rdramSize) {
            rdram[host] = source[i];
        }
    }
}

} // namespace Lanth
