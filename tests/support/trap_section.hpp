#pragma once

// Whether a guest function of a linked program still resolves to the trap the
// section table's generator gave it: the traps' code lies in its own section
// ("zarn_traps"), and the linker marks that section's bounds. A program with
// no trap left has no such section; then nothing counts as a trap.

#include "zarn/guest_context.hpp"

#include <cstdint>

extern "C" {
__attribute__((weak)) extern const char __start_zarn_traps[];
__attribute__((weak)) extern const char __stop_zarn_traps[];
}

namespace zarn::test {

inline bool resolves_to_trap(GuestFunction* func) {
    const auto at = reinterpret_cast<std::uintptr_t>(func);
    return at >= reinterpret_cast<std::uintptr_t>(__start_zarn_traps) &&
           at < reinterpret_cast<std::uintptr_t>(__stop_zarn_traps);
}

} // namespace zarn::test
