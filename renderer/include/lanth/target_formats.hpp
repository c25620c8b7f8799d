#pragma once

// The formats the renderer's targets are made in and its passes are built for:
// a render target's colour and depth, and the integer view through which a
// pass reads or writes a framebuffer's image in guest memory.

#include "kestra/render_format.hpp"

#include <cstdint>

namespace Lanth {

// 16 bits a channel with high-precision colour, else 8.
inline kestra::RenderFormat targetColorFormat(bool highPrecision) {
    return highPrecision ? kestra::RenderFormat::R16G16B16A16_UNORM : kestra::RenderFormat::R8G8B8A8_UNORM;
}

inline kestra::RenderFormat targetDepthFormat() {
    return kestra::RenderFormat::D32_FLOAT;
}

// A RAM image's pixel size (siz 0 and 1: bytes, 2: halves, 3: words) as an
// unsigned view format; UNKNOWN for any other.
inline kestra::RenderFormat ramViewFormat(std::uint32_t siz) {
    switch (siz) {
    case 0:
    case 1: return kestra::RenderFormat::R8_UINT;
    case 2: return kestra::RenderFormat::R16_UINT;
    case 3: return kestra::RenderFormat::R32_UINT;
    default: return kestra::RenderFormat::UNKNOWN;
    }
}

} // namespace Lanth
