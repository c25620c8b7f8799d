#pragma once

// A word of guest memory that the game uses for two things at different
// times: the menu sub-overlay's work words, which one screen keeps while it
// runs and another reuses for data of its own. The word is named once, by the
// use that owns the definition; each other use names it again as a
// shared_word given as that name, so a search for either finds the other and
// the check that every guest address has one name counts the word once.

#include <cstdint>

namespace game {

using shared_word = std::uint32_t;

} // namespace game
