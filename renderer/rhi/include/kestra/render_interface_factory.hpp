#pragma once

// The way to a render interface from outside the render hardware interface:
// one factory per back end, declared on every platform, so that a caller
// needs none of a back end's own headers. Each answers null when its API
// cannot start here, and the caller falls back to the other one.

#include "kestra/render_interface.hpp"

#include <memory>

namespace kestra {

// Null when the loader, the required extensions or the instance are missing.
std::unique_ptr<RenderInterface> CreateVulkanInterface();

// Null when the DXGI factory could not be created, and always where there is
// no Direct3D 12 (without a word there).
std::unique_ptr<RenderInterface> CreateD3D12Interface();

} // namespace kestra
