#pragma once

// The interpolation controls a display list sets for a run of matrices; each
// world and view-projection transform of a workload refers to one.

#include <cstdint>

namespace Lanth {

struct MatrixGroup {
    // Component modes.
    static constexpr std::uint8_t Skip = 0;
    static constexpr std::uint8_t Interpolate = 1;
    static constexpr std::uint8_t Automatic = 2;

    // 0 is never paired, 0xFFFFFFFF is paired without an id.
    std::uint32_t id = 0xFFFFFFFFu;
    std::uint8_t decompose = 1;
    std::uint8_t position = Automatic;
    std::uint8_t rotation = Automatic;
    std::uint8_t scale = Automatic;
    std::uint8_t skew = Automatic;
    std::uint8_t perspective = Automatic;
    std::uint8_t vertex = Skip;
    std::uint8_t texcoord = Skip;
    std::uint8_t tile = Automatic;
    std::uint8_t lookAt = Automatic;
    std::uint8_t order = 1;
    std::uint8_t aspect = 0;
    std::uint8_t editable = 0;

    bool operator==(const MatrixGroup& other) const = default;
};

} // namespace Lanth
