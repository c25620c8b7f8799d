#pragma once

#include <cstddef>

namespace platform {

// Makes instructions written into memory visible to execution, after the pages
// were made executable and before the code first runs.
void flush_instruction_cache(const void* address, std::size_t size);

// Overwrites bytes of the program's own loaded code: the pages are made
// readable, writable and executable for the copy (threads running other code
// on them are not disturbed), then get back the protection they had. False,
// writing nothing, when that protection cannot be told or changed.
bool write_code(void* address, const void* bytes, std::size_t size);

} // namespace platform
