#pragma once

// The identity of a texture in TMEM: the bytes its load tile addresses for a
// width and height, the palette entries it uses and its format, hashed with
// XXH3-64. Versions 0 to 5 match the texture packs made for each of them; the
// renderer itself hashes with version 5.

#include "lanth/records/rdp_records.hpp"

#include <cstdint>

namespace Lanth {

class TMEMHasher {
public:
    static constexpr std::uint32_t CurrentHashVersion = 5;
    static constexpr std::uint32_t TMEMBytes = 4096;

    // tmem holds the 4,096 TMEM bytes; tlut is 0 without a palette.
    static std::uint64_t hash(const std::uint8_t* tmem, const LoadTile& tile, std::uint16_t width, std::uint16_t height,
                              std::uint32_t tlut, std::uint32_t version);

private:
    struct Running;
    // Feeds one texel range (wrapping at the region's limit, odd rows with
    // their words swapped) and records the palette indices it holds.
    static void hashPaletteMask(Running& running, std::uint32_t address, std::uint32_t half, std::uint32_t length,
                                bool oddRow);
};

} // namespace Lanth
