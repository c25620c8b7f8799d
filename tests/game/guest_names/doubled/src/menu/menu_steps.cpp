// A source's second names: through a using-directive, and the second
// declarator of a definition through the file's own alias.
#include "game/shared_words.hpp"

#include <cstdint>

using namespace game::shared_words;
namespace setup = game::shared_words;

namespace {

constexpr std::uint32_t next_word = option_word + 4;
constexpr std::uint32_t slot_count = 4, colours = setup::colour_table;

} // namespace
