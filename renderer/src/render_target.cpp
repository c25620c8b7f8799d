/*
 * Chooses render target formats: 16-bit or 8-bit normalised colour channels, and 32-bit
 * floating-point depth.
 */
#include "lanth/render_target.hpp"

namespace Lanth {

kestra::RenderFormat RenderTarget::colorFormat(bool usesHDR) {
    return usesHDR ? kestra::RenderFormat::R16G16B16A16_UNORM : kestra::RenderFormat::R8G8B8A8_UNORM;
}

kestra::RenderFormat RenderTarget::depthFormat() {
    return kestra::RenderFormat::D32_FLOAT;
}

} // namespace Lanth
