/*
 * Declares the window swap chain, whose textures wrap the chain's back buffers. A frame takes its
 * index from acquireTexture, renders into getTexture of that index and calls present. When
 * needsResize is true, resize must run before the size and the buffers match the window again.
 */
#pragma once

#include "d3d12/d3d12_common.hpp"
#include "d3d12/d3d12_swap_chain_plan.hpp"
#include "kestra/render_interface.hpp"

#include <memory>
#include <vector>

namespace kestra {

class D3D12CommandQueue;
// Incomplete here, so the destructor of the unique_ptr vector's owner is defined in the source
// file, where the type is complete.
class D3D12Texture;

// A flip-model chain; the texture to render into is the current back buffer.
class D3D12SwapChain : public RenderSwapChain {
public:
    RenderWindow window;
    // The format after d3d12SwapChainFormat, which may differ from the one asked for; nativeFormat
    // is its DXGI form.
    RenderFormat format = RenderFormat::B8G8R8A8_UNORM;
    std::uint32_t textureCount = 0;
    bool presentWait = false;
    std::uint32_t maxFrameLatency = 0;
    // Owned; null when creation failed.
    IDXGISwapChain3* d3d = nullptr;
    HANDLE waitableObject = nullptr;
    // Not owned; its device and native queue are used during construction.
    D3D12CommandQueue* commandQueue = nullptr;
    std::vector<std::unique_ptr<D3D12Texture>> textures;
    DXGI_FORMAT nativeFormat = DXGI_FORMAT_UNKNOWN;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool vsyncEnabled = true;
    std::uint32_t flags = 0;

    D3D12SwapChain(D3D12CommandQueue* commandQueue, const RenderSwapChainDesc& desc);
    ~D3D12SwapChain() override;

    bool present(std::uint32_t textureIndex, RenderCommandSemaphore** waitSemaphores,
                 std::uint32_t waitSemaphoreCount) override;
    void wait() override;
    bool resize() override;
    bool needsResize() const override;
    void setVsyncEnabled(bool enabled) override { vsyncEnabled = enabled; }
    bool isVsyncEnabled() const override { return vsyncEnabled; }
    std::uint32_t getWidth() const override { return width; }
    std::uint32_t getHeight() const override { return height; }
    RenderTexture* getTexture(std::uint32_t textureIndex) override;
    std::uint32_t getTextureCount() const override { return textureCount; }
    bool acquireTexture(RenderCommandSemaphore* signalSemaphore, std::uint32_t* textureIndex) override;
    RenderWindow getWindow() const override { return window; }
    bool isEmpty() const override { return d3d == nullptr || width == 0 || height == 0; }
    // Always 0: no rate is queried.
    std::uint32_t getRefreshRate() const override { return 0; }

private:
    // The window's client size; 0 by 0 without a window.
    void readClientSize(std::uint32_t& clientWidth, std::uint32_t& clientHeight) const;
    // Gives texture i back buffer i, in state COMMON and layout PRESENT.
    void wrapBuffers();
    // Drops each texture's buffer reference but keeps the texture objects for wrapBuffers.
    void releaseBuffers();
};

} // namespace kestra
