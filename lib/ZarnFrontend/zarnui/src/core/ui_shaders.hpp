#pragma once

// The UI's two shader programs in the form the graphics API takes. Only SPIR-V
// is built here; a DXIL form needs a compiler this build does not have, and is
// then empty.

#include "kestra/render_types.hpp"

#include <cstdint>

namespace zarnui {

struct ShaderForm {
    const void* data = nullptr;
    std::uint64_t size = 0;
};

ShaderForm ui_vertex_shader(kestra::RenderShaderFormat format);
ShaderForm ui_pixel_shader(kestra::RenderShaderFormat format);

} // namespace zarnui
