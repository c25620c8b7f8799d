#pragma once

// The Direct3D 12 back end's factory, declared for every platform: where the
// API does not exist it answers null without a word, and callers fall back to
// Vulkan as they would on a machine without a DXGI factory.

#include "kestra/render_interface.hpp"

#include <memory>

namespace kestra {

// Null when the DXGI factory could not be created.
std::unique_ptr<RenderInterface> CreateD3D12Interface();

} // namespace kestra
