/*
 * Reserves, protects, zeroes and releases ranges of address space. Reserving takes addresses
 * without storage, and protect_memory commits pages once they need access. A range may mix
 * reserved and committed pages, so protecting and zeroing go through for_each_region, which
 * handles one uniform run at a time. If a run fails, the runs before it keep their change.
 */
#include "platform/virtual_memory.hpp"

#include <windows.h>

#include <cstdint>

namespace platform {

namespace {

DWORD to_windows(Protection protection) {
    switch (protection) {
    case Protection::none: return PAGE_NOACCESS;
    case Protection::read_only: return PAGE_READONLY;
    case Protection::read_write: return PAGE_READWRITE;
    case Protection::read_execute: return PAGE_EXECUTE_READ;
    case Protection::read_write_execute: return PAGE_EXECUTE_READWRITE;
    }
    return PAGE_NOACCESS;
}

// Runs action over the maximal runs of the range that share one commit state.
template <typename Action>
bool for_each_region(void* address, std::size_t size, Action action) {
    auto* cursor = static_cast<std::uint8_t*>(address);
    auto* const end = cursor + size;
    while (cursor < end) {
        MEMORY_BASIC_INFORMATION info{};
        if (VirtualQuery(cursor, &info, sizeof(info)) == 0) {
            return false;
        }
        // A region also ends where the protection changes, and it may reach past the range, so it
        // is cut at the end. For 0x5000 bytes with the first 0x2000 committed and the rest
        // reserved, action gets 0x2000 and then 0x3000.
        auto* region_end = static_cast<std::uint8_t*>(info.BaseAddress) + info.RegionSize;
        std::size_t length = static_cast<std::size_t>((region_end < end ? region_end : end) - cursor);
        if (!action(cursor, length, info.State)) {
            return false;
        }
        cursor += length;
    }
    return true;
}

} // namespace

void* reserve_memory(std::size_t size) {
    return VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_NOACCESS);
}

bool protect_memory(void* address, std::size_t size, Protection protection) {
    const DWORD wanted = to_windows(protection);
    // Reserved pages are committed on first use; committed ones only change protection.
    return for_each_region(address, size, [wanted](void* run, std::size_t length, DWORD state) {
        if (state == MEM_FREE) {
            return false;
        }
        if (state == MEM_RESERVE) {
            // Reserved pages are already inaccessible, so asking for no access commits nothing.
            return wanted == PAGE_NOACCESS || VirtualAlloc(run, length, MEM_COMMIT, wanted) != nullptr;
        }
        // VirtualProtect fails without a place to store the old protection, even though it is not
        // used here.
        DWORD previous = 0;
        return VirtualProtect(run, length, wanted, &previous) != 0;
    });
}

bool zero_memory(void* address, std::size_t size) {
    // Decommitted pages come back zeroed when committed again, with their protection as it was.
    return for_each_region(address, size, [](void* run, std::size_t length, DWORD state) {
        if (state != MEM_COMMIT) {
            // Reserved pages hold no data and read as zero once committed, so they count as done;
            // free ones fail the call.
            return state == MEM_RESERVE;
        }
        // The protection must be read before the decommit, which discards it. One value serves the
        // whole run, since a run has a single protection.
        MEMORY_BASIC_INFORMATION info{};
        if (VirtualQuery(run, &info, sizeof(info)) == 0) {
            return false;
        }
        return VirtualFree(run, length, MEM_DECOMMIT) != 0 &&
               VirtualAlloc(run, length, MEM_COMMIT, info.Protect) != nullptr;
    });
}

bool release_memory(void* address, std::size_t /*size*/) {
    // A reservation is released whole, from its base.
    return VirtualFree(address, 0, MEM_RELEASE) != 0;
}

std::size_t page_size() {
    static const std::size_t size = [] {
        SYSTEM_INFO info{};
        GetSystemInfo(&info);
        return static_cast<std::size_t>(info.dwPageSize);
    }();
    return size;
}

} // namespace platform
