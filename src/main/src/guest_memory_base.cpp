/*
 * Keeps the host address where guest memory starts, in an atomic that threads can share, and maps
 * host addresses back to guest ones.
 */
#include "zarn_host/guest_memory_base.hpp"

#include "zarn/guest.hpp"
#include "zarn/guest_memory.hpp"

#include <atomic>

namespace zarn_host {

namespace {
std::atomic<std::uint8_t*> base{nullptr};
} // namespace

void set_guest_memory_base(std::uint8_t* rdram) {
    base.store(rdram);
}

std::uint8_t* guest_memory_base() {
    return base.load();
}

std::optional<std::uint32_t> guest_address_of(std::uintptr_t host_address) {
    const auto start = reinterpret_cast<std::uintptr_t>(base.load());
    // Testing host_address < start first keeps the subtraction from wrapping.
    if (start == 0 || host_address < start || host_address - start >= zarn::guest_reservation_size) {
        return std::nullopt;
    }
    return guest::address_at_offset(host_address - start);
}

} // namespace zarn_host
