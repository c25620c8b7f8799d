#include "platform/code_memory.hpp"

#include "platform/virtual_memory.hpp"

#include <link.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstring>

namespace platform {

namespace {

struct SegmentSearch {
    std::uintptr_t begin = 0;
    std::uintptr_t end = 0;
    int protection = -1;
};

// The protection a loaded segment's pages were mapped with, from its program
// header: POSIX has no call that reads the protection of a page back.
int segment_callback(dl_phdr_info* info, std::size_t, void* data) {
    auto* search = static_cast<SegmentSearch*>(data);
    for (ElfW(Half) i = 0; i < info->dlpi_phnum; i++) {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type != PT_LOAD) {
            continue;
        }
        const std::uintptr_t start = info->dlpi_addr + header.p_vaddr;
        if (search->begin >= start && search->end <= start + header.p_memsz) {
            search->protection = ((header.p_flags & PF_R) != 0 ? PROT_READ : 0) |
                                 ((header.p_flags & PF_W) != 0 ? PROT_WRITE : 0) |
                                 ((header.p_flags & PF_X) != 0 ? PROT_EXEC : 0);
            return 1;
        }
    }
    return 0;
}

} // namespace

void flush_instruction_cache(const void* address, std::size_t size) {
    char* begin = static_cast<char*>(const_cast<void*>(address));
    __builtin___clear_cache(begin, begin + size);
}

bool write_code(void* address, const void* bytes, std::size_t size) {
    SegmentSearch search;
    search.begin = reinterpret_cast<std::uintptr_t>(address);
    search.end = search.begin + size;
    if (size == 0 || search.end < search.begin) {
        return false;
    }
    dl_iterate_phdr(segment_callback, &search);
    if (search.protection < 0) {
        return false;
    }
    const std::uintptr_t page = page_size();
    const std::uintptr_t first = search.begin & ~(page - 1);
    const std::size_t length = ((search.end + page - 1) & ~(page - 1)) - first;
    auto* pages = reinterpret_cast<void*>(first);
    if (mprotect(pages, length, PROT_READ | PROT_WRITE | PROT_EXEC) != 0) {
        return false;
    }
    std::memcpy(address, bytes, size);
    const bool restored = mprotect(pages, length, search.protection) == 0;
    flush_instruction_cache(address, size);
    return restored;
}

} // namespace platform
