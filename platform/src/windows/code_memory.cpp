#include "platform/code_memory.hpp"

#include <windows.h>

namespace platform {

void flush_instruction_cache(const void* address, std::size_t size) {
    FlushInstructionCache(GetCurrentProcess(), address, size);
}

} // namespace platform
