/*
 * Opens DXGI, records whether tearing is supported and lists the usable adapters by name, then
 * creates devices on request. Constructors here can't report failure, so each leaves a null
 * pointer behind, and CreateD3D12Interface and createDevice turn that into a null result for the
 * caller.
 */
#include "d3d12/d3d12_interface.hpp"

#include "d3d12/d3d12_adapter_choice.hpp"
#include "d3d12/d3d12_device.hpp"

#include <cstdio>

namespace kestra {

D3D12Interface::D3D12Interface() {
    std::fprintf(stderr, "[kestrad3d12] ctor start\n");
    std::fprintf(stderr, "[kestrad3d12] calling CreateDXGIFactory1 (workaround)\n");
    HRESULT result = CreateDXGIFactory1(IID_PPV_ARGS(&factory));
    std::fprintf(stderr, "[kestrad3d12] CreateDXGIFactory1 res=0x%lX factory=%p\n", static_cast<unsigned long>(result),
                 static_cast<void*>(factory));
    if (FAILED(result)) {
        printD3D12Failure("CreateDXGIFactory2", result);
        factory = nullptr;
        return;
    }

    // Tearing support can only be asked through IDXGIFactory5; on a system without it the flag
    // stays false. The extra reference is dropped once the question is answered.
    IDXGIFactory5* factory5 = nullptr;
    if (SUCCEEDED(factory->QueryInterface(IID_PPV_ARGS(&factory5)))) {
        BOOL allowTearing = FALSE;
        HRESULT tearing =
            factory5->CheckFeatureSupport(DXGI_FEATURE_PRESENT_ALLOW_TEARING, &allowTearing, sizeof(allowTearing));
        tearingSupported = SUCCEEDED(tearing) && allowTearing;
        factory5->Release();
    }

    capabilities.shaderFormat = RenderShaderFormat::DXIL;

    for (UINT index = 0;; index++) {
        IDXGIAdapter1* adapter = nullptr;
        if (factory->EnumAdapters1(index, &adapter) == DXGI_ERROR_NOT_FOUND) {
            break;
        }
        DXGI_ADAPTER_DESC1 adapterDesc = {};
        if (SUCCEEDED(adapter->GetDesc1(&adapterDesc)) && d3d12AdapterUsable(adapterDesc.Flags)) {
            // The name is copied as text, so the adapter can be released below. Two identical
            // cards appear as two equal names.
            deviceNames.push_back(narrowD3D12String(adapterDesc.Description));
        }
        adapter->Release();
    }
    std::fprintf(stderr, "[kestrad3d12] ctor done, %zu adapters\n", deviceNames.size());
}

D3D12Interface::~D3D12Interface() {
    releaseD3D12(factory);
}

std::unique_ptr<RenderDevice> D3D12Interface::createDevice(const std::string& preferredDeviceName) {
    auto created = std::make_unique<D3D12Device>(this, preferredDeviceName);
    // Returning null here destroys the half-built device, so callers never receive one without a
    // native device.
    if (created->device == nullptr) {
        return nullptr;
    }
    return created;
}

const std::vector<std::string>& D3D12Interface::getDeviceNames() const {
    return deviceNames;
}

const RenderInterfaceCapabilities& D3D12Interface::getCapabilities() const {
    return capabilities;
}

std::unique_ptr<RenderInterface> CreateD3D12Interface() {
    auto created = std::make_unique<D3D12Interface>();
    if (created->factory == nullptr) {
        return nullptr;
    }
    return created;
}

} // namespace kestra
