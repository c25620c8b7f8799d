#pragma once

// A mod's "patch.bps": the BPS patch format applied to the game's ROM image.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace zarn::mods {

// Assumed: no patch may produce an image larger than this (twice the largest
// cartridge ever made), so a hostile header cannot make the loader reserve or
// write without bound.
inline constexpr std::size_t max_patched_rom_size = std::size_t{128} << 20;

// 0: output holds the patched image. 1: the patch is malformed (bad magic,
// numbers or actions out of range, trailing bytes, a checksum that does not
// match, an image past max_patched_rom_size). 2: the patch is for a source of
// another size. On 1 and 2 output is left as it was. Keeps no state.
std::int32_t apply_bps_patch(std::span<const std::uint8_t> source, std::span<const std::uint8_t> patch,
                             std::vector<std::uint8_t>& output);

} // namespace zarn::mods
