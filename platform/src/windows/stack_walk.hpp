#pragma once

#include <windows.h>

#include <cstddef>
#include <span>

namespace platform::windows {

// Return addresses from a thread's register context, innermost first: the context's own
// instruction, then each caller, by the unwind tables of the x64 calling convention. It
// allocates nothing and leaves the loader alone, so it can run while the walked thread is
// suspended.
std::size_t walk_stack(CONTEXT context, std::span<void*> frames);

// True for code that the unwind tables describe (not a leaf or a hand-written helper).
bool has_unwind_data(DWORD64 address);

} // namespace platform::windows
