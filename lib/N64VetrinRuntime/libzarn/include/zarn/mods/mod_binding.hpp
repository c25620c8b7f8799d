#pragma once

// What binding a mod's code leaves behind besides the code handle's own
// tables: the stand-in for imports of optional dependencies that are absent.

#include "zarn/mods/mod_context.hpp"

#include <cstddef>
#include <cstdint>

namespace zarn::mods {

// Bound through an argument shim whose value holds the import number in its
// upper 32 bits and the calling mod's opened index in its lower 32 bits. Tells
// the user which function of which dependency was called and ends the process.
[[noreturn]] void unmet_dependency_handler(std::uint8_t* rdram, guest_context* ctx, std::size_t packed);

} // namespace zarn::mods
