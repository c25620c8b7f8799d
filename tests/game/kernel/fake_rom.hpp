#pragma once

// The ROM of the kernel's tests: bytes placed by ROM address on a 32 MiB
// cartridge, 0 elsewhere. It is the runtime's own ROM image, so the runtime's
// cartridge reads serve it.

#include <cstdint>
#include <vector>

namespace fake_rom {

void clear();
void put(std::uint32_t rom, std::vector<std::uint8_t> bytes);
std::uint8_t byte_at(std::uint32_t rom);

} // namespace fake_rom
