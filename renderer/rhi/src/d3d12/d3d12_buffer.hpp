/*
 * Pairs one owned ID3D12Resource with the description it was made from and the state its barriers
 * have reached, and adds a small view record that joins a buffer to a format without owning the
 * buffer.
 */
#pragma once

#include "d3d12/d3d12_common.hpp"
#include "kestra/render_interface.hpp"

namespace kestra {

class D3D12Device;
class D3D12Pool;

class D3D12Buffer : public RenderBuffer {
public:
    ID3D12Resource* d3d = nullptr;
    // The state after the last recorded barrier, not the last executed one; the next barrier takes
    // its before state from here.
    D3D12_RESOURCE_STATES resourceStates = D3D12_RESOURCE_STATE_COMMON;
    D3D12Device* device = nullptr;
    D3D12Pool* pool = nullptr;
    RenderBufferDesc desc;

    D3D12Buffer(D3D12Device* device, D3D12Pool* pool, const RenderBufferDesc& desc);
    ~D3D12Buffer() override;

    void* map(std::uint32_t subresource, const RenderRange* readRange) override;
    void unmap(std::uint32_t subresource, const RenderRange* writtenRange) override;
    std::unique_ptr<RenderBufferFormattedView> createBufferFormattedView(RenderFormat format) override;
    void setName(const std::string& name) override;
    std::uint64_t getDeviceAddress() const override;
};

class D3D12BufferFormattedView : public RenderBufferFormattedView {
public:
    RenderFormat format = RenderFormat::UNKNOWN;
    D3D12Buffer* buffer = nullptr;

    D3D12BufferFormattedView(D3D12Buffer* viewedBuffer, RenderFormat viewFormat)
        : format(viewFormat), buffer(viewedBuffer) {}
};

} // namespace kestra
