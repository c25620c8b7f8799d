/*
 * Declares the back end's entry object, which owns the DXGI factory and answers for device names
 * and capabilities from what its constructor gathered.
 */
#pragma once

#include "d3d12/d3d12_common.hpp"
#include "kestra/render_interface.hpp"
#include "kestra/render_interface_factory.hpp"

#include <memory>
#include <string>
#include <vector>

namespace kestra {

class D3D12Interface : public RenderInterface {
public:
    // Null after a failed construction; CreateD3D12Interface checks it before handing the object
    // out.
    IDXGIFactory4* factory = nullptr;
    RenderInterfaceCapabilities capabilities;
    std::vector<std::string> deviceNames;
    bool tearingSupported = false;

    D3D12Interface();
    ~D3D12Interface() override;

    std::unique_ptr<RenderDevice> createDevice(const std::string& preferredDeviceName) override;
    const std::vector<std::string>& getDeviceNames() const override;
    const RenderInterfaceCapabilities& getCapabilities() const override;
};

} // namespace kestra
