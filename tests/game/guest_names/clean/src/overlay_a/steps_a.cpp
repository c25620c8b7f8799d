// A source's own constants: each file's names, aliases and anonymous
// namespace are its own, so the same names in another file are other words.
#include "game/shared_words.hpp"

#include <cstdint>

namespace w = game::shared_words;

namespace {

constexpr std::uint32_t base = 0x80300000u;
constexpr std::uint32_t first = base + 4;
constexpr std::uint32_t after = w::slot_table + 0x20;
// Two flag words with the top bit set: no addresses, so not one named twice.
constexpr std::uint32_t more_flags = 0x80000030u;
constexpr std::uint32_t flags = 0x80000030u;

std::uint32_t step(std::uint32_t i) {
    // A function's own constant is no definition.
    constexpr std::uint32_t again = 0x80300000u;
    return again + first + after + flags + i;
}

} // namespace
