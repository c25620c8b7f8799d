#pragma once

// A MIPS program assembled and linked at build time (see CMakeLists.txt): its
// .text bytes, loaded at program_base, and the addresses of its code labels.

#include "n64zarn/decoder.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

namespace n64zarn_test {

inline constexpr std::uint32_t program_base = 0x80100000u;

struct MipsSymbol {
    const char* name;
    std::uint32_t address;
};

struct MipsProgram {
    std::span<const std::uint8_t> image;
    std::span<const MipsSymbol> symbols;

    std::uint32_t address(std::string_view name) const {
        for (const MipsSymbol& symbol : symbols) {
            if (name == symbol.name) {
                return symbol.address;
            }
        }
        std::fprintf(stderr, "no symbol %.*s in the program\n", static_cast<int>(name.size()), name.data());
        std::abort();
    }
    std::uint32_t offset(std::string_view name) const { return address(name) - program_base; }

    // The instruction at a guest address, as the CPU reads it.
    std::uint32_t word_at(std::uint32_t vram) const {
        return N64Zarn::read_big_endian(image.data() + (vram - program_base));
    }
    // The words from one label up to another, as a function record keeps them
    // (code-image byte order).
    std::vector<std::uint32_t> stored_words(std::string_view first, std::string_view end) const {
        std::vector<std::uint32_t> words;
        for (std::uint32_t at = offset(first); at < offset(end); at += 4) {
            std::uint32_t word = 0;
            std::memcpy(&word, image.data() + at, 4);
            words.push_back(word);
        }
        return words;
    }
};

} // namespace n64zarn_test
