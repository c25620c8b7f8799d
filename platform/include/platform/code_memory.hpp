#pragma once

#include <cstddef>

namespace platform {

// Makes instructions written into memory visible to execution, after the pages
// were made executable and before the code first runs.
void flush_instruction_cache(const void* address, std::size_t size);

} // namespace platform
