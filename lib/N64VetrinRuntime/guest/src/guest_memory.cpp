/*
 * Reserves the guest's whole address range as one block but opens just its first guest_rw_size
 * bytes, so clearing stays within that part while release takes the full reservation size.
 */
#include "zarn/guest_memory.hpp"

#include "platform/virtual_memory.hpp"

namespace zarn {

std::uint8_t* allocate_guest_memory() {
    void* block = platform::reserve_memory(guest_reservation_size);
    if (block == nullptr) {
        return nullptr;
    }
    // On failure the reservation is given back, so callers get a usable block or null.
    if (!platform::protect_memory(block, guest_rw_size, platform::Protection::read_write)) {
        platform::release_memory(block, guest_reservation_size);
        return nullptr;
    }
    return static_cast<std::uint8_t*>(block);
}

bool release_guest_memory(std::uint8_t* rdram) {
    return rdram != nullptr && platform::release_memory(rdram, guest_reservation_size);
}

bool clear_guest_memory(std::uint8_t* rdram) {
    return platform::zero_memory(rdram, guest_rw_size);
}

} // namespace zarn
