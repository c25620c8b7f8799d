#pragma once

// A 320 x 240 16-bit picture as games set it up: h start 108..748, v start
// 37..511, scales 0x200 and 0x400, its first row at the given address.

#include "lanth/framebuffers/vi.hpp"

#include <cstdint>

namespace Lanth::test {

inline VI ntsc16Picture(std::uint32_t firstRow) {
    VI vi;
    vi.status = VI::PixelType16;
    vi.origin = firstRow + 640;
    vi.width = 320;
    vi.hStart = (108u << 16) | 748u;
    vi.vStart = (37u << 16) | 511u;
    vi.xScale = 0x200;
    vi.yScale = 0x400;
    return vi;
}

} // namespace Lanth::test
