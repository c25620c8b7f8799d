// Names taken from the headers through a using-directive, a
// using-declaration and an array's element are no second names; nor is a
// sum that comes to an address nothing else names.
#include "game/overlay_b/match_words.hpp"
#include "game/shared_words.hpp"

#include <cstdint>

using namespace game::shared_words;
using game::match_words::clock;

namespace {

constexpr std::uint32_t option_high = option_word + 1;
constexpr std::uint32_t clock_next = clock + 4;
constexpr std::uint32_t first_table = game::match_words::tables[0];

} // namespace
