/*
 * Overwrites machine code in place by lifting the page protection for the copy, putting it back
 * and flushing the instruction cache.
 */
#include "platform/code_memory.hpp"

#include <windows.h>

#include <cstring>

namespace platform {

void flush_instruction_cache(const void* address, std::size_t size) {
    FlushInstructionCache(GetCurrentProcess(), address, size);
}

bool write_code(void* address, const void* bytes, std::size_t size) {
    DWORD previous = 0;
    if (size == 0 || VirtualProtect(address, size, PAGE_EXECUTE_READWRITE, &previous) == 0) {
        return false;
    }
    std::memcpy(address, bytes, size);
    DWORD ignored = 0;
    const bool restored = VirtualProtect(address, size, previous, &ignored) != 0;
    // Flushed even if the protection was not restored, as the bytes have changed by then.
    flush_instruction_cache(address, size);
    return restored;
}

} // namespace platform
