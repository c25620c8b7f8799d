/*
 * Lays out assembled code, relocates it to freshly reserved pages, copies it there and makes it
 * executable. The block is filled in only on success; its base and mapped size are what
 * release_code later needs.
 */
#include "code_block.hpp"

#include "platform/code_memory.hpp"
#include "platform/virtual_memory.hpp"

#include <algorithm>

namespace N64Zarn {
namespace {

std::size_t whole_pages(std::size_t bytes) {
    const std::size_t page = platform::page_size();
    // Rounds up: with 4096-byte pages, 4097 gives 8192 and 0 stays 0.
    return (bytes + page - 1) / page * page;
}

} // namespace

bool place_code(asmjit::CodeHolder& code, std::size_t data_start, CodeBlock& block) {
    block = {};
    if (code.flatten() != asmjit::kErrorOk || code.resolveUnresolvedLinks() != asmjit::kErrorOk) {
        return false;
    }
    const std::size_t size = code.codeSize();
    // At least one byte, so that empty code still reserves a page.
    const std::size_t mapped = whole_pages(std::max<std::size_t>(size, 1));
    auto* base = static_cast<std::uint8_t*>(platform::reserve_memory(mapped));
    if (base == nullptr) {
        return false;
    }
    const std::size_t executable = std::min(whole_pages(std::min(data_start, size)), mapped);
    // The order matters: the pages must be writable and the code relocated to base before the
    // copy, and execute permission comes last because it ends writing. Any failure stops the chain
    // and gives the pages back.
    const bool placed =
        platform::protect_memory(base, mapped, platform::Protection::read_write) &&
        code.relocateToBase(reinterpret_cast<std::uintptr_t>(base)) == asmjit::kErrorOk &&
        code.copyFlattenedData(base, mapped, asmjit::CopySectionFlags::kPadTargetBuffer) == asmjit::kErrorOk &&
        (executable == 0 || platform::protect_memory(base, executable, platform::Protection::read_execute));
    if (!placed) {
        platform::release_memory(base, mapped);
        return false;
    }
    platform::flush_instruction_cache(base, executable);
    block.base = base;
    block.size = size;
    block.mapped = mapped;
    return true;
}

void release_code(void* base, std::size_t mapped) {
    if (base != nullptr) {
        platform::release_memory(base, mapped);
    }
}

} // namespace N64Zarn
