#pragma once

#include <cstdint>
#include <optional>

namespace zarn_host {

// The guest memory the runtime works on, once it exists; crash reports and the write watch
// name guest addresses through it.
void set_guest_memory_base(std::uint8_t* rdram);
std::uint8_t* guest_memory_base();

// The guest address a host address stands for, when it lies inside the guest reservation.
std::optional<std::uint32_t> guest_address_of(std::uintptr_t host_address);

} // namespace zarn_host
