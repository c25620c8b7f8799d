/*
 * Creates a flip-model chain for a window and keeps one texture object per back buffer for the
 * chain's whole life. The constructor builds the chain and wraps its buffers; resize releases the
 * buffers, resizes the chain and wraps the new buffers in the same texture objects, so texture
 * pointers handed out stay valid. A null d3d marks a chain that could not be made, which present,
 * resize and acquireTexture report as false.
 */
#include "d3d12/d3d12_swap_chain.hpp"

#include "d3d12/d3d12_command_queue.hpp"
#include "d3d12/d3d12_conversions.hpp"
#include "d3d12/d3d12_device.hpp"
#include "d3d12/d3d12_interface.hpp"
#include "d3d12/d3d12_texture.hpp"

namespace kestra {

// The plan header spells these numbers out to do without the Windows headers; a mismatch with the
// SDK stops the build here.
static_assert(DXGI_SWAP_CHAIN_FLAG_FRAME_LATENCY_WAITABLE_OBJECT == DXGISwapChainFlagFrameLatencyWaitable);
static_assert(DXGI_SWAP_CHAIN_FLAG_ALLOW_TEARING == DXGISwapChainFlagAllowTearing);
static_assert(DXGI_PRESENT_ALLOW_TEARING == DXGIPresentAllowTearing);
static_assert(DXGI_MAX_SWAP_CHAIN_BUFFERS == D3D12SwapChainMaxBuffers);

D3D12SwapChain::D3D12SwapChain(D3D12CommandQueue* queue, const RenderSwapChainDesc& desc)
    : window(desc.window), format(d3d12SwapChainFormat(desc.format)),
      textureCount(d3d12SwapChainBufferCount(desc.textureCount)), presentWait(desc.presentWait),
      maxFrameLatency(desc.maxFrameLatency), commandQueue(queue) {
    nativeFormat = toDXGI(format);
    readClientSize(width, height);
    D3D12Interface* renderInterface = commandQueue->device->renderInterface;
    // Kept for the chain's life: ResizeBuffers must get the creation flags again, and present
    // reads from them whether tearing is allowed.
    flags = d3d12SwapChainFlags(renderInterface != nullptr && renderInterface->tearingSupported);
    // Returning early leaves d3d null and textures empty, so getTexture gives null for each index.
    if (renderInterface == nullptr || renderInterface->factory == nullptr || commandQueue->d3d == nullptr) {
        return;
    }

    auto hwnd = reinterpret_cast<HWND>(window.window);
    DXGI_SWAP_CHAIN_DESC1 chainDesc = {};
    chainDesc.Width = width;
    chainDesc.Height = height;
    chainDesc.Format = nativeFormat;
    chainDesc.Stereo = FALSE;
    chainDesc.SampleDesc = {1, 0};
    chainDesc.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
    chainDesc.BufferCount = textureCount;
    chainDesc.Scaling = DXGI_SCALING_STRETCH;
    chainDesc.SwapEffect = DXGI_SWAP_EFFECT_FLIP_DISCARD;
    chainDesc.AlphaMode = DXGI_ALPHA_MODE_UNSPECIFIED;
    chainDesc.Flags = flags;
    IDXGISwapChain1* chain = nullptr;
    HRESULT result =
        renderInterface->factory->CreateSwapChainForHwnd(commandQueue->d3d, hwnd, &chainDesc, nullptr, nullptr, &chain);
    if (FAILED(result)) {
        printD3D12Failure("CreateSwapChainForHwnd", result);
        return;
    }
    // Without this DXGI would answer Alt+Enter itself by switching the window to full screen.
    result = renderInterface->factory->MakeWindowAssociation(hwnd, DXGI_MWA_NO_ALT_ENTER);
    if (FAILED(result)) {
        printD3D12Failure("MakeWindowAssociation", result);
        chain->Release();
        return;
    }
    // The query adds its own reference, so the first interface is released whether or not it
    // succeeds; d3d then holds the only one kept here.
    result = chain->QueryInterface(IID_PPV_ARGS(&d3d));
    chain->Release();
    if (FAILED(result)) {
        printD3D12Failure("QueryInterface", result);
        d3d = nullptr;
        return;
    }
    // Both latency calls need a chain created with the waitable-object flag, which
    // d3d12SwapChainFlags always includes.
    d3d->SetMaximumFrameLatency(maxFrameLatency);
    waitableObject = d3d->GetFrameLatencyWaitableObject();

    RenderTextureDesc textureDesc;
    textureDesc.dimension = RenderTextureDimension::TEXTURE_2D;
    textureDesc.width = width;
    textureDesc.height = height;
    textureDesc.format = format;
    textureDesc.flags = RenderTextureFlags::RENDER_TARGET;
    // The null first argument picks the constructor that wraps a resource, so these textures do
    // not own theirs; wrapBuffers fills in the buffers.
    for (std::uint32_t i = 0; i < textureCount; i++) {
        textures.push_back(std::make_unique<D3D12Texture>(nullptr, commandQueue->device, textureDesc));
    }
    wrapBuffers();
}

D3D12SwapChain::~D3D12SwapChain() {
    // Buffer references go before the chain itself. The textures do not own their resource, so
    // their destructors would not release it.
    releaseBuffers();
    releaseD3D12(d3d);
    // The handle belongs to the application and is not closed by releasing the chain.
    if (waitableObject != nullptr) {
        CloseHandle(waitableObject);
    }
    textures.clear();
}

void D3D12SwapChain::readClientSize(std::uint32_t& clientWidth, std::uint32_t& clientHeight) const {
    RECT rect = {};
    clientWidth = 0;
    clientHeight = 0;
    if (window.window != 0 && GetClientRect(reinterpret_cast<HWND>(window.window), &rect)) {
        clientWidth = static_cast<std::uint32_t>(rect.right - rect.left);
        clientHeight = static_cast<std::uint32_t>(rect.bottom - rect.top);
    }
}

void D3D12SwapChain::wrapBuffers() {
    for (std::uint32_t i = 0; i < textures.size(); i++) {
        D3D12Texture& texture = *textures[i];
        ID3D12Resource* buffer = nullptr;
        if (FAILED(d3d->GetBuffer(i, IID_PPV_ARGS(&buffer)))) {
            buffer = nullptr;
        }
        texture.d3d = buffer;
        texture.desc.width = width;
        texture.desc.height = height;
        // COMMON and PRESENT are the same state value in Direct3D 12, so a fresh buffer matches
        // the PRESENT layout below.
        texture.resourceStates = D3D12_RESOURCE_STATE_COMMON;
        texture.layout = RenderTextureLayout::PRESENT;
    }
}

// The chain owns what the textures wrap: each holds the reference GetBuffer gave.
void D3D12SwapChain::releaseBuffers() {
    for (std::unique_ptr<D3D12Texture>& texture : textures) {
        releaseD3D12(texture->d3d);
    }
}

// The texture index and semaphores are unused: the chain presents its own current back buffer on
// the queue it was created with.
bool D3D12SwapChain::present(std::uint32_t, RenderCommandSemaphore**, std::uint32_t) {
    if (d3d == nullptr) {
        return false;
    }
    D3D12PresentArgs args = d3d12PresentArgs(vsyncEnabled, presentWait, flags);
    return SUCCEEDED(d3d->Present(args.syncInterval, args.flags));
}

void D3D12SwapChain::wait() {
    // Blocks until the chain is ready for another frame under maxFrameLatency; returns at once if
    // there is no waitable object.
    if (waitableObject != nullptr) {
        WaitForSingleObjectEx(waitableObject, INFINITE, FALSE);
    }
}

bool D3D12SwapChain::resize() {
    readClientSize(width, height);
    // A minimised window has a 0 by 0 client area. The stored size is already 0 by then, so
    // isEmpty turns true, while the old buffers stay wrapped.
    if (width == 0 || height == 0 || d3d == nullptr) {
        return false;
    }
    // ResizeBuffers fails while any reference to a back buffer is left, so the textures must let
    // go first. The GPU must be done with the buffers too; nothing here waits for it.
    releaseBuffers();
    HRESULT result = d3d->ResizeBuffers(textureCount, width, height, nativeFormat, flags);
    if (FAILED(result)) {
        printD3D12Failure("ResizeBuffers", result);
        return false;
    }
    wrapBuffers();
    return true;
}

bool D3D12SwapChain::needsResize() const {
    if (d3d == nullptr) {
        return true;
    }
    std::uint32_t clientWidth = 0;
    std::uint32_t clientHeight = 0;
    readClientSize(clientWidth, clientHeight);
    // Compares with the size last read by the constructor or resize, so a minimised window stops
    // asking once resize has stored 0 by 0.
    return clientWidth != width || clientHeight != height;
}

RenderTexture* D3D12SwapChain::getTexture(std::uint32_t textureIndex) {
    return textureIndex < textures.size() ? textures[textureIndex].get() : nullptr;
}

bool D3D12SwapChain::acquireTexture(RenderCommandSemaphore*, std::uint32_t* textureIndex) {
    if (d3d == nullptr) {
        return false;
    }
    *textureIndex = d3d->GetCurrentBackBufferIndex();
    return true;
}

} // namespace kestra
