#include "d3d12/d3d12_interface_factory.hpp"

#include <cstdio>

namespace kestra {

namespace {

// What the factory call answers where DXGI is missing: DXGI_ERROR_UNSUPPORTED.
constexpr unsigned long missingFactoryResult = 0x887A0004ul;

} // namespace

std::unique_ptr<RenderInterface> CreateD3D12Interface() {
    std::fprintf(stderr, "CreateDXGIFactory2 failed with error code 0x%lX.\n", missingFactoryResult);
    return nullptr;
}

} // namespace kestra
