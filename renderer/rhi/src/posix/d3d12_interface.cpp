#include "kestra/render_interface_factory.hpp"

namespace kestra {

// No Direct3D 12 here: no DXGI factory to fail and nothing to report; the
// caller falls back to Vulkan.
std::unique_ptr<RenderInterface> CreateD3D12Interface() {
    return nullptr;
}

} // namespace kestra
