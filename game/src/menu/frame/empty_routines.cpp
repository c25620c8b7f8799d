// The two routines that close the small block after the main segment's code:
// nothing in the game calls them, the lookup still lists them, and each
// returns at once.
#include "game/functions.hpp"

void func_8003B83C(std::uint8_t*, guest_context*) {}

void func_8003B86C(std::uint8_t*, guest_context*) {}
