/*
 * Runs the ImGui library on top of an SDL window and the Vulkan renderer. Construction creates the
 * contexts, starts the back ends and uploads the fonts; destruction undoes this. A frame is built
 * between newFrame and endFrame, which hold the mutex from one to the other, and draw takes the
 * same mutex to record the finished data into a command list. SDL events are fed in separately,
 * and the answer tells the caller whether the library claims them.
 */
#include "lanth/inspector/imgui_layer.hpp"

#include "lanth/inspector/debug_draw.hpp"
#include "lanth/inspector/line_plot.hpp"

#include "vulkan/vulkan_command_list.hpp"
#include "vulkan/vulkan_command_queue.hpp"
#include "vulkan/vulkan_conversions.hpp"
#include "vulkan/vulkan_descriptor_set.hpp"
#include "vulkan/vulkan_device.hpp"
#include "vulkan/vulkan_framebuffer.hpp"
#include "vulkan/vulkan_interface.hpp"
#include "vulkan/vulkan_pipeline.hpp"
#include "vulkan/vulkan_swap_chain.hpp"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_vulkan.h>

#include <cstdio>
#include <string>

namespace Lanth {

namespace {

// The library keeps a pointer to the settings-file name, so it lives here
// for the whole process.
std::string& iniPath() {
    static std::string path;
    return path;
}

// The cast is unchecked, so these two helpers may be used only when the layer runs on the Vulkan
// API.
kestra::VulkanSwapChain* vulkanSwapChain(kestra::RenderSwapChain* swapChain) {
    return static_cast<kestra::VulkanSwapChain*>(swapChain);
}

kestra::VulkanDevice* vulkanDevice(kestra::RenderDevice* device) {
    return static_cast<kestra::VulkanDevice*>(device);
}

} // namespace

// Either handle may still be null if creation stopped early. The device must outlive this object,
// since both calls go through it.
ImGuiVulkanResources::~ImGuiVulkanResources() {
    if (renderPass != VK_NULL_HANDLE) {
        vkDestroyRenderPass(device, renderPass, nullptr);
    }
    if (descriptorPool != VK_NULL_HANDLE) {
        vkDestroyDescriptorPool(device, descriptorPool, nullptr);
    }
}

ImGuiLayer::ImGuiLayer(kestra::RenderDevice* renderDevice, kestra::RenderSwapChain* renderSwapChain, std::uint32_t api,
                       SDL_Window* window)
    : device(renderDevice), swapChain(renderSwapChain), graphicsAPI(api), sdlWindow(window) {
    // The library's own check of version and data layout.
    IMGUI_CHECKVERSION();
    // The context has to exist before the style call and the back ends, which all work on the
    // current context.
    ImGui::CreateContext();
    LinePlot::createContext();
    ImGui::StyleColorsDark();

    // Only the SDL2 platform back end is built here.
    if (sdlWindow != nullptr) {
        ImGui_ImplSDL2_InitForVulkan(sdlWindow);
    }

    if (graphicsAPI == GraphicsAPIVulkan) {
        kestra::VulkanDevice* vulkan = vulkanDevice(device);
        kestra::VulkanSwapChain* chain = vulkanSwapChain(swapChain);
        VkInstance instance = vulkan->renderInterface->instance;
        // The back end gets its Vulkan entry points through this loader, so the call comes before
        // its Init. The address of the instance is passed on as the loader's user data.
        ImGui_ImplVulkan_LoadFunctions(&ImGuiLayer::loadVulkanFunction, &vulkan->renderInterface->instance);

        vulkanResources = std::make_unique<ImGuiVulkanResources>();
        vulkanResources->device = vulkan->vk;
        const VkFormat colorFormat = kestra::toVk(chain->format);
        // The pass has one color attachment in the swap chain's format, no depth and one sample.
        // The back end builds its pipeline against it, so MSAASamples below must agree.
        vulkanResources->renderPass = kestra::VulkanGraphicsPipeline::createRenderPass(
            vulkan, &colorFormat, 1, VK_FORMAT_UNDEFINED, VK_SAMPLE_COUNT_1_BIT);
        vulkanResources->descriptorPool = kestra::VulkanDescriptorSet::createDescriptorPool(
            vulkan, {{VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 1}}, false);

        ImGui_ImplVulkan_InitInfo info = {};
        info.Instance = instance;
        info.PhysicalDevice = vulkan->physicalDevice;
        info.Device = vulkan->vk;
        info.QueueFamily = chain->commandQueue->familyIndex;
        info.Queue = chain->commandQueue->queue->queue;
        info.DescriptorPool = vulkanResources->descriptorPool;
        // The back end requires a minimum of two images, and ImageCount sets how many sets of
        // vertex and index buffers it rotates through.
        info.MinImageCount = 2;
        info.ImageCount = 2;
        info.MSAASamples = VK_SAMPLE_COUNT_1_BIT;
        info.CheckVkResultFn = &ImGuiLayer::checkVulkanResult;
        ImGui_ImplVulkan_Init(&info, vulkanResources->renderPass);
        uploadVulkanFonts();
    }
}

// The back end of this library version leaves the font upload to its user.
void ImGuiLayer::uploadVulkanFonts() {
    kestra::VulkanSwapChain* chain = vulkanSwapChain(swapChain);
    std::unique_ptr<kestra::RenderCommandList> list = chain->commandQueue->createCommandList();
    std::unique_ptr<kestra::RenderCommandFence> fence = device->createCommandFence();
    list->begin();
    ImGui_ImplVulkan_CreateFontsTexture(static_cast<kestra::VulkanCommandList*>(list.get())->vk);
    list->end();
    const kestra::RenderCommandList* lists[] = {list.get()};
    // The upload is submitted with a fence and waited for, because the next step frees the staging
    // buffer and the command list dies at the end of the method. Both must stay alive until the
    // GPU has finished the copy.
    chain->commandQueue->executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, fence.get());
    chain->commandQueue->waitForCommandFence(fence.get());
    ImGui_ImplVulkan_DestroyFontUploadObjects();
}

// Tears down in dependency order. The renderer back end goes first because it still uses the pool
// and the device held by vulkanResources, and both back ends go before the context that stores
// their state.
ImGuiLayer::~ImGuiLayer() {
    if (graphicsAPI == GraphicsAPIVulkan) {
        ImGui_ImplVulkan_Shutdown();
        vulkanResources.reset();
    }
    if (sdlWindow != nullptr) {
        ImGui_ImplSDL2_Shutdown();
    }
    LinePlot::destroyContext();
    ImGui::DestroyContext();
    fontDescriptorSet.reset();
}

void ImGuiLayer::setIniPath(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    iniPath().assign(text.begin(), text.end());
    // Assigning a new path may move the string's buffer, so the pointer is handed over again after
    // each change. A current context is needed for this.
    ImGui::GetIO().IniFilename = iniPath().c_str();
}

// Takes the mutex and returns with it held; endFrame releases it, so the two must be paired on the
// same thread. The back ends start their frame before ImGui::NewFrame, which reads the display
// size they supply. Width and height matter only without an SDL window.
void ImGuiLayer::newFrame(std::uint32_t width, std::uint32_t height) {
    mutex.lock();
    if (sdlWindow != nullptr) {
        ImGui_ImplSDL2_NewFrame();
    } else {
        // No platform back end sizes the display: the library refuses a frame
        // before it has one.
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
        io.DisplayFramebufferScale = ImVec2(1.0f, 1.0f);
    }
    if (graphicsAPI == GraphicsAPIVulkan) {
        ImGui_ImplVulkan_NewFrame();
    }
    ImGui::NewFrame();
    DebugDraw::currentContext->beginFrame();
}

void ImGuiLayer::endFrame() {
    // Render completes the draw data, and the mutex is released last, so a draw waiting on another
    // thread sees a finished frame.
    ImGui::Render();
    DebugDraw::currentContext->endFrame();
    mutex.unlock();
}

void ImGuiLayer::draw(kestra::RenderCommandList* commandList) {
    std::lock_guard lock(mutex);
    ImDrawData* drawData = ImGui::GetDrawData();
    // The library returns null while no rendered frame is available, for example before the first
    // endFrame.
    if (drawData == nullptr) {
        return;
    }
    if (graphicsAPI == GraphicsAPIVulkan) {
        auto* list = static_cast<kestra::VulkanCommandList*>(commandList);
        // An open pass is used as it is, so it must be compatible with the layer's own. With
        // neither a pass nor a framebuffer on the list, nothing is recorded.
        if (list->activeRenderPass != VK_NULL_HANDLE) {
            ImGui_ImplVulkan_RenderDrawData(drawData, list->vk);
        } else if (list->targetFramebuffer != nullptr) {
            // No pass is open on the list yet: the layer's own pass, which loads
            // and keeps the image, over the list's framebuffer.
            VkRenderPassBeginInfo info = {};
            info.sType = VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO;
            info.renderPass = vulkanResources->renderPass;
            info.framebuffer = list->targetFramebuffer->vk;
            info.renderArea = {{0, 0}, {list->targetFramebuffer->width, list->targetFramebuffer->height}};
            vkCmdBeginRenderPass(list->vk, &info, VK_SUBPASS_CONTENTS_INLINE);
            ImGui_ImplVulkan_RenderDrawData(drawData, list->vk);
            vkCmdEndRenderPass(list->vk);
        }
    }
}

bool ImGuiLayer::processWindowMessage(std::uint32_t, std::uintptr_t, std::intptr_t) {
    // Window messages come only from the Win32 back end, which this build has not.
    return false;
}

// The library sees each event, whatever is returned. The capture flags were set by the latest
// NewFrame, so a click is judged by the state of that frame. Event types not named here, text
// input included, are reported as unclaimed.
bool ImGuiLayer::processSDLEvent(const SDL_Event* event) {
    const bool used = ImGui_ImplSDL2_ProcessEvent(event);
    const ImGuiIO& io = ImGui::GetIO();
    switch (event->type) {
    case SDL_MOUSEMOTION:
        // This back end reads the mouse position every frame instead of from
        // motion events; the event is still the library's while it wants the mouse.
        return io.WantCaptureMouse;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL: return used && io.WantCaptureMouse;
    case SDL_KEYDOWN:
    case SDL_KEYUP: return used && io.WantCaptureKeyboard;
    default: return false;
    }
}

// The user data must point to a live VkInstance, as arranged in the constructor.
PFN_vkVoidFunction ImGuiLayer::loadVulkanFunction(const char* functionName, void* userData) {
    return vkGetInstanceProcAddr(*static_cast<VkInstance*>(userData), functionName);
}

// Reports and carries on. Error codes are negative and appear in two's complement, so -2 is
// printed as 0xFFFFFFFE.
void ImGuiLayer::checkVulkanResult(VkResult result) {
    if (result != VK_SUCCESS) {
        std::fprintf(stderr, "ImGui Vulkan Backend failed with error code 0x%X.\n", static_cast<unsigned>(result));
    }
}

} // namespace Lanth
