#pragma once

// The formats of the renderer's render targets.

#include "kestra/render_format.hpp"

namespace Lanth {

class RenderTarget {
public:
    // 16 bits per channel with high precision, else 8.
    static kestra::RenderFormat colorFormat(bool usesHDR);
    static kestra::RenderFormat depthFormat();
};

} // namespace Lanth
