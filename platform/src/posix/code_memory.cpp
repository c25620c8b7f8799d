#include "platform/code_memory.hpp"

namespace platform {

void flush_instruction_cache(const void* address, std::size_t size) {
    char* begin = static_cast<char*>(const_cast<void*>(address));
    __builtin___clear_cache(begin, begin + size);
}

} // namespace platform
