#pragma once

// The hash log (QZV_HASH_LOG): one line per read-back written into guest
// memory and per presented picture, with the XXH3 of its bytes, so that two
// builds can be shown to give the same pictures and the same guest memory.

#include <cstddef>
#include <cstdint>

namespace Lanth::HashLog {

// Whether the switch is set (read once).
bool enabled();

// Appends "<kind> <address hex> <size> <hash hex>" for the bytes; the rows
// of a picture are hashed in order, `rowBytes` of each `pitch` (both 0: the
// bytes as one run). With QZV_HASH_DUMP set the hashed bytes are also
// written to a file of their own; `pixelBytes` goes in its name.
void write(const char* kind, std::uint32_t address, const std::uint8_t* bytes, std::size_t size,
           std::size_t rowBytes = 0, std::size_t pitch = 0, unsigned pixelBytes = 4);

} // namespace Lanth::HashLog
