#include "lanth/word_swap.hpp"

#include <algorithm>
#include <cstring>

namespace Lanth {

void swapWords(std::uint8_t* destination, const std::uint8_t* source, std::size_t size) {
    std::size_t i = 0;
    // Eight words at a time, which the compiler turns into vector shuffles.
    for (; i + 32 <= size; i += 32) {
        std::uint32_t words[8];
        std::memcpy(words, source + i, sizeof words);
        for (std::uint32_t& word : words) {
            word = __builtin_bswap32(word);
        }
        std::memcpy(destination + i, words, sizeof words);
    }
    for (; i + 4 <= size; i += 4) {
        std::uint32_t word;
        std::memcpy(&word, source + i, 4);
        word = __builtin_bswap32(word);
        std::memcpy(destination + i, &word, 4);
    }
}

void readConsoleBytes(const std::uint8_t* rdram, std::uint64_t rdramSize, std::uint64_t address,
                      std::uint8_t* destination, std::size_t size) {
    const std::uint64_t available = address < rdramSize ? std::min<std::uint64_t>(size, rdramSize - address) : 0;
    std::size_t done = 0;
    if ((address & 3u) == 0) {
        done = static_cast<std::size_t>(available & ~std::uint64_t{3});
        swapWords(destination, rdram + address, done);
    }
    for (std::size_t i = done; i < available; i++) {
        const std::uint64_t host = (address + i) ^ 3u;
        destination[i] = host < rdramSize ? rdram[host] : 0;
    }
    std::memset(destination + available, 0, size - static_cast<std::size_t>(available));
}

void writeConsoleBytes(std::uint8_t* rdram, std::uint64_t rdramSize, std::uint64_t address,
                       const std::uint8_t* source, std::size_t size) {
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
