#pragma once

// Game functions that mods replace and hook in the loading tests, built as the
// translated game is built (each on a 16-byte boundary, never inlined).

#include "zarn/guest_context.hpp"

#include <cstdint>

namespace zarn::test {

// Each leaves its own number in v0: 70, 77, 78 and 79.
void patch_target_native(std::uint8_t* rdram, guest_context* ctx);
void patch_target_a(std::uint8_t* rdram, guest_context* ctx);
void patch_target_b(std::uint8_t* rdram, guest_context* ctx);
void patch_target_c(std::uint8_t* rdram, guest_context* ctx);

} // namespace zarn::test
