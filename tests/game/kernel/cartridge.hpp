#pragma once

// A cartridge for the kernel's tests: the runtime's own DMA entry serves reads
// from the fake ROM, watched at the link,
// which records every transfer and delivers its completion to the request's
// queue at once.

#include "fake_rom.hpp"
#include "guest_machine.hpp"

#include <cstdint>
#include <vector>

namespace cartridge {

using u32 = std::uint32_t;

// One transfer, or one copy made of consecutive full transfers.
struct Transfer {
    u32 rom;
    u32 ram;
    u32 size;
    bool operator==(const Transfer&) const = default;
};

// Empties the ROM and the record of transfers, and gives the machine the
// cartridge handle the boot thread would have stored.
void insert(zarn::test::GuestMachine& machine);

const std::vector<Transfer>& transfers();
// The transfers joined where one goes on where a full piece ended.
std::vector<Transfer> copies();

} // namespace cartridge
