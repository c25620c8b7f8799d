/*
 * Builds three file-local addresses; first comes to 0x80310004 and after to 0x8012A020.
 */
#include "game/menu/panel_words.hpp"

#include <cstdint>

namespace w = game::panel_words;

namespace {

constexpr std::uint32_t base = 0x80310000u;
constexpr std::uint32_t first = base + 4;
constexpr std::uint32_t after = w::panel + 0x20;

} // namespace
