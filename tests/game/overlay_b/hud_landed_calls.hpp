#pragma once

// What the landed routines the HUD test program wraps at the link were asked
// (the sound start, the name lookup, the text renderer, the intensity
// conversion): their names and first four arguments, in order. The wraps
// and this record are in hud_pieces_test.cpp.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace hud_pieces_cases {

std::vector<std::pair<std::string, std::vector<std::uint32_t>>>& landed_calls();

} // namespace hud_pieces_cases
