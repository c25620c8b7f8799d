#pragma once

// Files the overlay's tests place in the archive: indexed images and patterned
// bytes. Pure data, shared with the synthetic cartridge.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace overlay_a_test {

// An indexed image file: header, colours x u16 palette, width x height
// texels of `bits` bits (8, else 4); the bytes the header does not name are patterned.
std::vector<std::uint8_t> indexed_image(std::uint32_t width, std::uint32_t height, std::uint8_t bits,
                                        std::uint16_t colours);

// Bytes that differ from each other over a long stretch, for file contents.
std::vector<std::uint8_t> patterned(std::size_t size, std::uint8_t seed);

} // namespace overlay_a_test
