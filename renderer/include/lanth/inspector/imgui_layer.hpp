#pragma once

// The inspector's immediate-mode UI bound to the renderer: the library's
// context with its SDL2 platform and Vulkan renderer back ends, the bracket of
// each inspector frame, the recording of the finished frame over the swap
// chain's image on the present thread, and the window input it is fed.

#include "kestra/render_interface.hpp"

#include <volk.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>

union SDL_Event;
struct SDL_Window;

namespace Lanth {

// What the Vulkan back end is initialised with; released in this order.
struct ImGuiVulkanResources {
    VkDevice device = VK_NULL_HANDLE;
    VkRenderPass renderPass = VK_NULL_HANDLE;
    VkDescriptorPool descriptorPool = VK_NULL_HANDLE;

    ImGuiVulkanResources() = default;
    ~ImGuiVulkanResources();
    ImGuiVulkanResources(const ImGuiVulkanResources&) = delete;
    ImGuiVulkanResources& operator=(const ImGuiVulkanResources&) = delete;
};

class ImGuiLayer {
public:
    // UserConfiguration::GraphicsAPI values; any other selects no renderer back end.
    static constexpr std::uint32_t GraphicsAPID3D12 = 0;
    static constexpr std::uint32_t GraphicsAPIVulkan = 1;

    kestra::RenderDevice* device = nullptr;
    kestra::RenderSwapChain* swapChain = nullptr;
    std::uint32_t graphicsAPI = 0;
    SDL_Window* sdlWindow = nullptr;
    std::unique_ptr<kestra::RenderDescriptorSet> fontDescriptorSet;
    std::unique_ptr<ImGuiVulkanResources> vulkanResources;
    std::mutex mutex;

    ImGuiLayer(kestra::RenderDevice* device, kestra::RenderSwapChain* swapChain, std::uint32_t graphicsAPI,
               SDL_Window* sdlWindow);
    ~ImGuiLayer();
    ImGuiLayer(const ImGuiLayer&) = delete;
    ImGuiLayer& operator=(const ImGuiLayer&) = delete;

    // The library reads and writes its settings file here from now on.
    static void setIniPath(const std::filesystem::path& path);
    // Returns with mutex held; endFrame releases it. Without an SDL window the
    // display is the given swap-chain size.
    void newFrame(std::uint32_t width, std::uint32_t height);
    void endFrame();
    // Records the last finished frame into a list drawing into the swap-chain texture.
    void draw(kestra::RenderCommandList* commandList);
    // True when the library takes the input for itself.
    bool processWindowMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);
    bool processSDLEvent(const SDL_Event* event);

    static PFN_vkVoidFunction loadVulkanFunction(const char* functionName, void* userData);
    static void checkVulkanResult(VkResult result);

private:
    void uploadVulkanFonts();
};

} // namespace Lanth
