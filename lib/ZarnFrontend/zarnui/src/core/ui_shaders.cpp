/*
 * Any format other than SPIR-V gets a form with null data and size 0; sizeof gives the full byte
 * count since the blobs are arrays.
 */
#include "ui_shaders.hpp"

#include "ui_shaders/ui_ps.spv.h"
#include "ui_shaders/ui_vs.spv.h"

namespace zarnui {

ShaderForm ui_vertex_shader(kestra::RenderShaderFormat format) {
    if (format == kestra::RenderShaderFormat::SPIRV) {
        return {spirvUiVS, sizeof(spirvUiVS)};
    }
    return {};
}

ShaderForm ui_pixel_shader(kestra::RenderShaderFormat format) {
    if (format == kestra::RenderShaderFormat::SPIRV) {
        return {spirvUiPS, sizeof(spirvUiPS)};
    }
    return {};
}

} // namespace zarnui
