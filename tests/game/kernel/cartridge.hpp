#pragma once

// A cartridge for the kernel's tests: ROM bytes placed by ROM address, served
// by a stand-in of the runtime's DMA entry that records every transfer, with a
// receive entry that fails the test where the runtime's would hang it (a
// blocking receive on an empty queue from test code on no guest thread).

#include "guest_machine.hpp"

#include <cstdint>
#include <vector>

namespace cartridge {

using u8 = std::uint8_t;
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

void put(u32 rom, std::vector<u8> bytes);
// 0 where nothing was placed.
u8 byte_at(u32 rom);

const std::vector<Transfer>& transfers();
// The transfers joined where one goes on where a full piece ended.
std::vector<Transfer> copies();

} // namespace cartridge
