#pragma once

// Executable memory for generated code, from the platform layer: the code is
// written while its pages are read-write, then its pages become read-execute.
// Pages behind the code (the pointer slots of calls) stay read-write.

#include <asmjit/core.h>

#include <cstddef>
#include <cstdint>

namespace N64Zarn {

struct CodeBlock {
    std::uint8_t* base = nullptr;
    std::size_t size = 0;   // bytes of code and data
    std::size_t mapped = 0; // the whole pages held
};

// Relocates the assembled code to new memory and copies it there; the bytes
// from data_start on (page-aligned) stay writable, the rest becomes executable.
// False, holding nothing, when memory or the relocation fails.
bool place_code(asmjit::CodeHolder& code, std::size_t data_start, CodeBlock& block);

void release_code(void* base, std::size_t mapped);

} // namespace N64Zarn
