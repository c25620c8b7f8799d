#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace zarn {

// The whole cartridge ROM in big-endian order. Set before the game runs (at
// game start, then by the mod loader after a ROM patch) and only read while it
// runs, so it takes no lock.
void set_rom_image(std::vector<std::uint8_t> image);

// The same, handing back the previous image: views of it stay valid while
// the caller keeps it.
std::vector<std::uint8_t> exchange_rom_image(std::vector<std::uint8_t> image);

// (first byte, length); (null, 0) before an image was set.
std::pair<const std::uint8_t*, std::size_t> get_rom_image();

} // namespace zarn
