#pragma once

// A cartridge for the kernel's tests: the runtime's own DMA entry serves reads
// from the fake ROM and save-memory transfers from its save data, watched at the
// link, which records every transfer and delivers its completion to the
// request's queue at once.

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

// One transfer of the save memory, handed on to the runtime's save data.
struct SaveTransfer {
    u32 direction; // 0 read, 1 write
    u32 offset;    // device offset
    u32 ram;
    u32 size;
    bool guarded; // controller polling was suspended
    bool operator==(const SaveTransfer&) const = default;
};

// Empties the ROM and the record of transfers, and gives the machine the
// cartridge handle the boot thread would have stored.
void insert(zarn::test::GuestMachine& machine);

const std::vector<Transfer>& transfers();
const std::vector<SaveTransfer>& save_transfers();
void forget_save_transfers();
// The transfers joined where one goes on where a full piece ended.
std::vector<Transfer> copies();

} // namespace cartridge
