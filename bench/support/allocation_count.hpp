#pragma once

// Counts the heap allocations a benchmark makes while its counting is on. It
// replaces the global operator new and delete, so a program includes it in
// one source only.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace zarn::bench::allocation_count {

inline std::atomic<bool> counting{false};
inline std::atomic<std::uint64_t> allocations{0};

} // namespace zarn::bench::allocation_count

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    if (zarn::bench::allocation_count::counting) {
        zarn::bench::allocation_count::allocations++;
    }
    void* memory = std::malloc(size != 0 ? size : 1);
    if (memory == nullptr) {
        throw std::bad_alloc();
    }
    return memory;
}

void operator delete(void* memory) noexcept {
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

#pragma GCC diagnostic pop
