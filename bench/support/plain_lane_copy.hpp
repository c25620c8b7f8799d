#pragma once

// The guest's byte lanes in the plainest host code, the floor of the routines
// that move bytes into and out of guest memory: a guest word holds its four
// bytes in big-endian order, so whole words are reversed one by one, and a
// byte at guest address A sits at host byte (A - 0x80000000) XOR 3.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zarn::bench {

// Built for the processor it runs on, as the C library's own copies are: the
// compiler makes the plain loop its wide byte shuffles where there are some.
#if defined(__x86_64__)
#define ZARN_BENCH_PLAIN_FOR_THIS_PROCESSOR [[gnu::target_clones("avx2", "default")]]
#else
#define ZARN_BENCH_PLAIN_FOR_THIS_PROCESSOR
#endif

// Whole words of `bytes` (a multiple of 4), each reversed.
ZARN_BENCH_PLAIN_FOR_THIS_PROCESSOR inline void plain_swapped_copy(std::uint8_t* destination,
                                                                   const std::uint8_t* source, std::size_t bytes) {
    for (std::size_t i = 0; i + 4 <= bytes; i += 4) {
        std::uint32_t word;
        std::memcpy(&word, source + i, 4);
        word = __builtin_bswap32(word);
        std::memcpy(destination + i, &word, 4);
    }
}

// Big-endian bytes into guest memory at any address: the bytes up to a word
// boundary and those after the last whole word one by one, the words between reversed.
inline void plain_copy_to_guest(std::uint8_t* rdram, std::uint32_t address, const std::uint8_t* bytes,
                                std::size_t size) {
    const auto lane = [rdram](std::uint32_t at) -> std::uint8_t& { return rdram[(at - 0x80000000u) ^ 3u]; };
    std::size_t i = 0;
    for (; i < size && ((address + i) & 3u) != 0; i++) {
        lane(static_cast<std::uint32_t>(address + i)) = bytes[i];
    }
    const std::size_t words = (size - i) & ~std::size_t{3};
    plain_swapped_copy(rdram + (address + i - 0x80000000u), bytes + i, words);
    for (i += words; i < size; i++) {
        lane(static_cast<std::uint32_t>(address + i)) = bytes[i];
    }
}

} // namespace zarn::bench
