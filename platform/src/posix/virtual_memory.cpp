/*
 * Wraps the kernel's page calls: a range is reserved without access, opened with protect_memory,
 * emptied with zero_memory and finally unmapped.
 */
#include "platform/virtual_memory.hpp"

#include <sys/mman.h>
#include <unistd.h>

namespace platform {

namespace {

int to_posix(Protection protection) {
    switch (protection) {
    case Protection::none: return PROT_NONE;
    case Protection::read_only: return PROT_READ;
    case Protection::read_write: return PROT_READ | PROT_WRITE;
    case Protection::read_execute: return PROT_READ | PROT_EXEC;
    case Protection::read_write_execute: return PROT_READ | PROT_WRITE | PROT_EXEC;
    }
    return PROT_NONE;
}

} // namespace

void* reserve_memory(std::size_t size) {
    // No access and no swap set aside: touching the range before protect_memory opens it faults.
    // Failure comes back as null, not MAP_FAILED.
    void* address = mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    return address == MAP_FAILED ? nullptr : address;
}

bool protect_memory(void* address, std::size_t size, Protection protection) {
    return mprotect(address, size, to_posix(protection)) == 0;
}

// The range stays mapped with its protection; only the contents go.
bool zero_memory(void* address, std::size_t size) {
    // Private anonymous pages read back as zero once discarded.
    return madvise(address, size, MADV_DONTNEED) == 0;
}

bool release_memory(void* address, std::size_t size) {
    return munmap(address, size) == 0;
}

std::size_t page_size() {
    // Asked of the system once, then kept.
    static const std::size_t size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return size;
}

} // namespace platform
