// The game's frame through the renderer context as the "Gfx Thread" drives it:
// send_dl of the frame's display list, the VI registers of the image, then
// update_screen, timed until the present of that frame is through (its GPU
// work done), at native and at four times the resolution. Two images take
// turns as the game's double buffer does, so that every screen update
// presents. The floor, measured in the same run: one clear and one triangle
// recorded, submitted, presented and waited for with the raw Vulkan calls.
// Beside it a 3D frame as a match draws one: the depth image cleared, then
// 500 textured, depth-tested triangles in 40 runs of one texture each, at
// native resolution against the 60 Hz frame. p50 and p99 of 300 frames each,
// in milliseconds.
//
// Runs in the build folder (its assets folder has the UI's fonts), on
// lavapipe unless VK_ICD_FILENAMES names another driver, into windows of the X
// server on DISPLAY.

#include "zarnui/config_pages.hpp"
#include "zarnui/primary_font.hpp"
#include "zarnui/program_config.hpp"
#include "zarnui/renderer_context.hpp"
#include "zarnui/ui_state.hpp"

#include "lanth/application.hpp"
#include "lanth/present_queue.hpp"
#include "lanth/state.hpp"
#include "lanth/workload_queue.hpp"

#include "kestra/vulkan_command_queue.hpp"
#include "kestra/vulkan_common.hpp"
#include "kestra/vulkan_device.hpp"
#include "kestra/vulkan_interface.hpp"
#include "kestra/vulkan_swap_chain.hpp"
#include "kestra/vulkan_texture.hpp"

#include "vetrin/callbacks.hpp"

#include "platform/threads.hpp"

#include "floor_triangle.frag.h"
#include "floor_triangle.vert.h"
#include "game_frame.hpp"
#include "support/bench_compare.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

// Last: the window system's header defines macros that clash with ordinary names.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

namespace {

namespace frame = zarn::test::game_frame;

constexpr int Frames = 300;
constexpr int WarmUpFrames = 20;
// The second image of the double buffer and its lists.
constexpr std::uint32_t SecondImage = 0x140000;
constexpr std::uint32_t SecondList = 0x11000;
constexpr std::uint32_t SecondTriangleList = 0x19000;

// The 3D frame: its lists for the two images, its vertices, textures and projection.
constexpr std::uint32_t SceneList = 0x60000;
constexpr std::uint32_t SecondSceneList = 0x68000;
constexpr std::uint32_t SceneVertices = 0x70000;
constexpr std::uint32_t SceneTextures = 0x78000;
constexpr std::uint32_t SceneProjection = 0x20400;
constexpr int SceneTriangles = 500;
constexpr int SceneTextureCount = 40;
// 8 x 8 texels of 16 bits, one 64-bit TMEM word per four.
constexpr int SceneTextureSize = 8;
constexpr std::uint32_t SceneTextureBytes = SceneTextureSize * SceneTextureSize * 2;

enum class Scene { GameFrame, Textured3D };

// The 3D frame into guest memory: each texture a checker of two colours no
// other texture has; each run of triangles a strip across the screen at depths that
// cross the strips before and after it.
void writeScene(std::vector<std::uint8_t>& memory) {
    frame::Guest guest(memory);
    using frame::Command;
    const float projection[16] = {1.0f / 160, 0, 0, 0, 0, -1.0f / 120, 0, 0, 0, 0, 1.0f / 512, 0, -1, 1, 0, 1};
    guest.matrix(SceneProjection, projection);
    for (int k = 0; k < SceneTextureCount; k++) {
        const auto n = static_cast<std::uint32_t>(k);
        const frame::Rgb5 a{n % 32, (n * 5 + 3) % 32, n / 32 * 16 + n * 3 % 16};
        const frame::Rgb5 b{a.b, a.r, a.g};
        for (int y = 0; y < SceneTextureSize; y++) {
            for (int x = 0; x < SceneTextureSize; x++) {
                const std::uint32_t at = SceneTextures + static_cast<std::uint32_t>(k) * SceneTextureBytes +
                                         2u * static_cast<std::uint32_t>(y * SceneTextureSize + x);
                guest.half(at, (((x ^ y) & 2) != 0 ? a : b).packed());
            }
        }
    }
    // Run k draws triangles [first, last) as a strip of last - first + 2 vertices.
    const auto runStart = [](int k) { return k * SceneTriangles / SceneTextureCount; };
    std::uint32_t vertexAt = SceneVertices;
    std::vector<std::uint32_t> runVertices;
    for (int k = 0; k < SceneTextureCount; k++) {
        runVertices.push_back(vertexAt);
        const int count = runStart(k + 1) - runStart(k) + 2;
        const int top = 8 + (k * 37) % 180;
        for (int v = 0; v < count; v++) {
            const int x = 4 + v * 312 / (count - 1);
            const int y = top + ((v & 1) != 0 ? 48 : 0);
            // Each strip leans in depth the other way from its neighbours.
            const int z = ((k & 1) != 0 ? 1 : -1) * (v * 400 / (count - 1) - 200);
            const std::int16_t s = static_cast<std::int16_t>((v & 1) * SceneTextureSize * 32);
            const std::int16_t t = static_cast<std::int16_t>((v % 3) * SceneTextureSize * 16);
            guest.vertex(vertexAt, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                         static_cast<std::int16_t>(z), 0xFFFFFFFFu, s, t);
            vertexAt += 16;
        }
    }
    for (const auto& [list, image] : {std::pair{SceneList, frame::ColorImage}, std::pair{SecondSceneList, SecondImage}}) {
        std::vector<Command> commands = frame::depthClear();
        const auto append = [&commands](const std::vector<Command>& more) {
            commands.insert(commands.end(), more.begin(), more.end());
        };
        append({frame::colorImage(image), frame::scissor(0, 0, frame::FrameWidth, frame::FrameHeight),
                frame::otherMode(frame::FillCycle, 0), frame::fillColor(frame::Border),
                frame::fillRectangle(0, 0, frame::FrameWidth - 1, frame::FrameHeight - 1), frame::pipeSync(),
                frame::otherMode(frame::OneCycle, frame::DepthCompare | frame::DepthUpdate), frame::texelCombine(),
                frame::geometryMode(frame::DepthBuffer | frame::ShadeMode | frame::SmoothShading),
                // Texturing on for tile 0 at a scale of one.
                {0xD7000000u | 1u << 1, 0xFFFFFFFFu}, frame::matrix(SceneProjection, true),
                frame::matrix(frame::ModelviewAddress, false), frame::viewport(frame::ViewportAddress)});
        for (int k = 0; k < SceneTextureCount; k++) {
            const std::uint32_t texture = SceneTextures + static_cast<std::uint32_t>(k) * SceneTextureBytes;
            // Two 64-bit words per row.
            append(frame::textureLoad(frame::textureImage(0, 2, 1, texture), frame::tile(7, 0, 2, 0, 0),
                                      frame::loadBlock(7, SceneTextureSize * SceneTextureSize - 1, 1024),
                                      frame::tile(0, 0, 2, 2, 0), frame::tileSize(0, SceneTextureSize, SceneTextureSize)));
            const int triangles = runStart(k + 1) - runStart(k);
            commands.push_back(frame::vertices(runVertices[static_cast<std::size_t>(k)],
                                               static_cast<std::uint32_t>(triangles + 2)));
            for (int t = 0; t < triangles; t++) {
                const auto v = static_cast<std::uint32_t>(t);
                commands.push_back(frame::triangle(v, v + 1, v + 2));
            }
        }
        append({frame::fullSync(), frame::endList()});
        guest.list(list, commands);
    }
}

struct Samples {
    std::vector<double> milliseconds;
    // Distinct textures the last frame's draws sampled.
    std::size_t textures = 0;

    double percentile(double p) const {
        if (milliseconds.empty()) {
            return 0.0;
        }
        std::vector<double> sorted = milliseconds;
        std::sort(sorted.begin(), sorted.end());
        const auto rank = static_cast<std::size_t>(std::ceil(p / 100.0 * static_cast<double>(sorted.size())));
        return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
    }
};

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The frames through a renderer context at one resolution setting; empty when
// no window or renderer could be made.
Samples gameFrames(Scene scene, std::uint32_t resolution, std::uint32_t downsample) {
    Samples samples;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        return samples;
    }
    SDL_Window* window = SDL_CreateWindow("renderer frame benchmark", 0, 0, frame::WindowWidth,
                                          frame::WindowHeight, SDL_WINDOW_SHOWN);
    if (window == nullptr) {
        SDL_Quit();
        return samples;
    }
    std::filesystem::current_path(ZARN_BUILD_DIR);
    zarnui::set_sdl_window(window);
    zarnui::programconfig::set_program_name("Renderer frame benchmark");
    zarnui::register_primary_font("InterVariable.ttf", "Inter Variable");
    zarnui::config::create_graphics_tab("Graphics");
    // The game runs, so the launcher stays hidden.
    vetrin::set_runtime_hooks(vetrin::RuntimeHooks{[] { return true; }, nullptr, nullptr});
    vetrin::renderer::GraphicsConfig config;
    config.res_option = resolution;
    config.ds_option = downsample;
    config.hpfb_option = 2;
    config.api_option = vetrin::renderer::api_vulkan;
    vetrin::renderer::set_graphics_config(config);

    std::vector<std::uint8_t> memory(frame::GuestSize, 0);
    frame::writeFrame(memory, SecondImage, SecondList, SecondTriangleList);
    frame::writeFrame(memory);
    writeScene(memory);
    frame::registerMicrocode(memory);
    frame::showColorImage();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    SDL_GetWindowWMInfo(window, &info);
    vetrin::NativeWindow native;
    native.window = reinterpret_cast<void*>(info.info.x11.window);
    native.thread_id = static_cast<std::uint32_t>(platform::current_thread_id());
    std::unique_ptr<vetrin::renderer::RendererContext> context =
        zarnui::renderer::create_render_context(memory.data(), native, 0, false);
    if (context->valid()) {
        Lanth::Application& app = *static_cast<zarnui::renderer::LanthContext*>(context.get())->get_app();
        // The frame's own cost, not the display's pace.
        app.swapChain->setVsyncEnabled(false);
        const auto run = [&](int index) {
            const bool second = (index & 1) != 0;
            const std::uint32_t list = scene == Scene::GameFrame ? (second ? SecondList : frame::ListAddress)
                                                                 : (second ? SecondSceneList : SceneList);
            const OSTask task = frame::graphicsTask(list);
            context->send_dl(&task);
            frame::showColorImage(second ? SecondImage : frame::ColorImage);
            context->update_screen();
            app.presentQueue->waitForPresentId(app.state->presentId);
        };
        for (int i = 0; i < WarmUpFrames; i++) {
            run(i);
        }
        for (int i = 0; i < Frames; i++) {
            const auto start = std::chrono::steady_clock::now();
            run(i);
            samples.milliseconds.push_back(millisecondsSince(start));
        }
        app.workloadQueue->waitForIdle();
        std::set<std::uint64_t> sampled;
        for (const Lanth::DrawCallTile& tile :
             app.workloadQueue->workloads[app.workloadQueue->previousWorkloadIndex()].drawData.callTiles) {
            if (tile.valid != 0) {
                sampled.insert(tile.hash);
            }
        }
        samples.textures = sampled.size();
    }
    context->shutdown();
    context.reset();
    vetrin::set_runtime_hooks(vetrin::RuntimeHooks{});
    zarnui::config::reset_config_menus();
    zarnui::set_sdl_window(nullptr);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return samples;
}

// One clear and one triangle into a swap chain of an X window of its own,
// with the raw API calls; the device and the swap chain come from the render
// interface.
class RawFloor {
public:
    RawFloor() {
        setenv("VK_ICD_FILENAMES", "/usr/share/vulkan/icd.d/lvp_icd.x86_64.json", 0);
        display = XOpenDisplay(nullptr);
        if (display == nullptr) {
            return;
        }
        const int screen = DefaultScreen(display);
        window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, frame::WindowWidth,
                                     frame::WindowHeight, 0, BlackPixel(display, screen), BlackPixel(display, screen));
        XSelectInput(display, window, StructureNotifyMask);
        XMapWindow(display, window);
        XEvent event;
        do {
            XWindowEvent(display, window, StructureNotifyMask, &event);
        } while (event.type != MapNotify);
        renderInterface = kestra::CreateVulkanInterface();
        if (renderInterface == nullptr) {
            return;
        }
        device = renderInterface->createDevice("");
        if (device == nullptr) {
            return;
        }
        queue = device->createCommandQueue(kestra::RenderCommandListType::DIRECT);
        kestra::RenderSwapChainDesc desc;
        desc.window = {display, static_cast<std::uintptr_t>(window)};
        desc.format = kestra::RenderFormat::B8G8R8A8_UNORM;
        desc.textureCount = 2;
        swapChain = queue->createSwapChain(desc);
        if (swapChain == nullptr) {
            return;
        }
        swapChain->setVsyncEnabled(false);
        swapChain->resize();
        build();
    }
    ~RawFloor() {
        if (vk != VK_NULL_HANDLE) {
            vkDeviceWaitIdle(vk);
            vkDestroyFence(vk, fence, nullptr);
            vkDestroySemaphore(vk, acquired, nullptr);
            vkDestroySemaphore(vk, rendered, nullptr);
            vkDestroyCommandPool(vk, pool, nullptr);
            vkDestroyPipeline(vk, pipeline, nullptr);
            vkDestroyPipelineLayout(vk, layout, nullptr);
            for (VkFramebuffer framebuffer : framebuffers) {
                vkDestroyFramebuffer(vk, framebuffer, nullptr);
            }
            for (VkImageView view : views) {
                vkDestroyImageView(vk, view, nullptr);
            }
            vkDestroyRenderPass(vk, renderPass, nullptr);
        }
        swapChain.reset();
        queue.reset();
        device.reset();
        renderInterface.reset();
        if (display != nullptr) {
            XDestroyWindow(display, window);
            XCloseDisplay(display);
        }
    }
    RawFloor(const RawFloor&) = delete;
    RawFloor& operator=(const RawFloor&) = delete;

    bool ready() const { return pipeline != VK_NULL_HANDLE; }

    // Acquire, record, submit, present and wait for the GPU.
    void frame() {
        std::uint32_t index = 0;
        vkAcquireNextImageKHR(vk, chain->vk, UINT64_MAX, acquired, VK_NULL_HANDLE, &index);
        vkResetCommandBuffer(commands, 0);
        VkCommandBufferBeginInfo begin = kestra::vulkanRecord<VkCommandBufferBeginInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO);
        begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
        vkBeginCommandBuffer(commands, &begin);
        VkClearValue clear{};
        clear.color = {{0.1f, 0.2f, 0.3f, 1.0f}};
        VkRenderPassBeginInfo pass = kestra::vulkanRecord<VkRenderPassBeginInfo>(VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO);
        pass.renderPass = renderPass;
        pass.framebuffer = framebuffers[index];
        pass.renderArea.extent = extent;
        pass.clearValueCount = 1;
        pass.pClearValues = &clear;
        vkCmdBeginRenderPass(commands, &pass, VK_SUBPASS_CONTENTS_INLINE);
        vkCmdBindPipeline(commands, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline);
        const VkViewport viewport{0.0f, 0.0f, static_cast<float>(extent.width), static_cast<float>(extent.height),
                                  0.0f, 1.0f};
        const VkRect2D scissor{{0, 0}, extent};
        vkCmdSetViewport(commands, 0, 1, &viewport);
        vkCmdSetScissor(commands, 0, 1, &scissor);
        vkCmdDraw(commands, 3, 1, 0, 0);
        vkCmdEndRenderPass(commands);
        vkEndCommandBuffer(commands);
        const VkPipelineStageFlags stage = VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT;
        VkSubmitInfo submit = kestra::vulkanRecord<VkSubmitInfo>(VK_STRUCTURE_TYPE_SUBMIT_INFO);
        submit.waitSemaphoreCount = 1;
        submit.pWaitSemaphores = &acquired;
        submit.pWaitDstStageMask = &stage;
        submit.commandBufferCount = 1;
        submit.pCommandBuffers = &commands;
        submit.signalSemaphoreCount = 1;
        submit.pSignalSemaphores = &rendered;
        vkQueueSubmit(nativeQueue, 1, &submit, fence);
        VkPresentInfoKHR present = kestra::vulkanRecord<VkPresentInfoKHR>(VK_STRUCTURE_TYPE_PRESENT_INFO_KHR);
        present.waitSemaphoreCount = 1;
        present.pWaitSemaphores = &rendered;
        present.swapchainCount = 1;
        present.pSwapchains = &chain->vk;
        present.pImageIndices = &index;
        vkQueuePresentKHR(nativeQueue, &present);
        vkWaitForFences(vk, 1, &fence, VK_TRUE, UINT64_MAX);
        vkResetFences(vk, 1, &fence);
    }

private:
    void build() {
        auto* vulkanDevice = static_cast<kestra::VulkanDevice*>(device.get());
        auto* vulkanQueue = static_cast<kestra::VulkanCommandQueue*>(queue.get());
        chain = static_cast<kestra::VulkanSwapChain*>(swapChain.get());
        vk = vulkanDevice->vk;
        nativeQueue = vulkanQueue->queue->queue;
        extent = {chain->width, chain->height};

        VkAttachmentDescription attachment{};
        attachment.format = chain->pickedSurfaceFormat.format;
        attachment.samples = VK_SAMPLE_COUNT_1_BIT;
        attachment.loadOp = VK_ATTACHMENT_LOAD_OP_CLEAR;
        attachment.storeOp = VK_ATTACHMENT_STORE_OP_STORE;
        attachment.stencilLoadOp = VK_ATTACHMENT_LOAD_OP_DONT_CARE;
        attachment.stencilStoreOp = VK_ATTACHMENT_STORE_OP_DONT_CARE;
        attachment.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
        attachment.finalLayout = VK_IMAGE_LAYOUT_PRESENT_SRC_KHR;
        const VkAttachmentReference reference{0, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL};
        VkSubpassDescription subpass{};
        subpass.pipelineBindPoint = VK_PIPELINE_BIND_POINT_GRAPHICS;
        subpass.colorAttachmentCount = 1;
        subpass.pColorAttachments = &reference;
        VkSubpassDependency dependency{};
        dependency.srcSubpass = VK_SUBPASS_EXTERNAL;
        dependency.srcStageMask = VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT;
        dependency.dstStageMask = VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT;
        dependency.dstAccessMask = VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT;
        VkRenderPassCreateInfo passInfo = kestra::vulkanRecord<VkRenderPassCreateInfo>(VK_STRUCTURE_TYPE_RENDER_PASS_CREATE_INFO);
        passInfo.attachmentCount = 1;
        passInfo.pAttachments = &attachment;
        passInfo.subpassCount = 1;
        passInfo.pSubpasses = &subpass;
        passInfo.dependencyCount = 1;
        passInfo.pDependencies = &dependency;
        vkCreateRenderPass(vk, &passInfo, nullptr, &renderPass);

        for (const std::unique_ptr<kestra::VulkanTexture>& texture : chain->textures) {
            VkImageViewCreateInfo viewInfo = kestra::vulkanRecord<VkImageViewCreateInfo>(VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO);
            viewInfo.image = texture->vk;
            viewInfo.viewType = VK_IMAGE_VIEW_TYPE_2D;
            viewInfo.format = attachment.format;
            viewInfo.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
            VkImageView view = VK_NULL_HANDLE;
            vkCreateImageView(vk, &viewInfo, nullptr, &view);
            views.push_back(view);
            VkFramebufferCreateInfo framebufferInfo = kestra::vulkanRecord<VkFramebufferCreateInfo>(VK_STRUCTURE_TYPE_FRAMEBUFFER_CREATE_INFO);
            framebufferInfo.renderPass = renderPass;
            framebufferInfo.attachmentCount = 1;
            framebufferInfo.pAttachments = &views.back();
            framebufferInfo.width = extent.width;
            framebufferInfo.height = extent.height;
            framebufferInfo.layers = 1;
            VkFramebuffer framebuffer = VK_NULL_HANDLE;
            vkCreateFramebuffer(vk, &framebufferInfo, nullptr, &framebuffer);
            framebuffers.push_back(framebuffer);
        }

        const auto shaderModule = [this](const std::uint32_t* code, std::size_t bytes) {
            VkShaderModuleCreateInfo info = kestra::vulkanRecord<VkShaderModuleCreateInfo>(VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO);
            info.codeSize = bytes;
            info.pCode = code;
            VkShaderModule module = VK_NULL_HANDLE;
            vkCreateShaderModule(vk, &info, nullptr, &module);
            return module;
        };
        VkShaderModule vertex = shaderModule(floor_triangle_vert, sizeof floor_triangle_vert);
        VkShaderModule fragment = shaderModule(floor_triangle_frag, sizeof floor_triangle_frag);
        VkPipelineLayoutCreateInfo layoutInfo = kestra::vulkanRecord<VkPipelineLayoutCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO);
        vkCreatePipelineLayout(vk, &layoutInfo, nullptr, &layout);
        VkPipelineShaderStageCreateInfo stages[2] = {
            kestra::vulkanRecord<VkPipelineShaderStageCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO),
            kestra::vulkanRecord<VkPipelineShaderStageCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO)};
        stages[0].stage = VK_SHADER_STAGE_VERTEX_BIT;
        stages[0].module = vertex;
        stages[0].pName = "main";
        stages[1].stage = VK_SHADER_STAGE_FRAGMENT_BIT;
        stages[1].module = fragment;
        stages[1].pName = "main";
        VkPipelineVertexInputStateCreateInfo input = kestra::vulkanRecord<VkPipelineVertexInputStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_VERTEX_INPUT_STATE_CREATE_INFO);
        VkPipelineInputAssemblyStateCreateInfo assembly = kestra::vulkanRecord<VkPipelineInputAssemblyStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_INPUT_ASSEMBLY_STATE_CREATE_INFO);
        assembly.topology = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST;
        VkPipelineViewportStateCreateInfo viewportState = kestra::vulkanRecord<VkPipelineViewportStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_VIEWPORT_STATE_CREATE_INFO);
        viewportState.viewportCount = 1;
        viewportState.scissorCount = 1;
        VkPipelineRasterizationStateCreateInfo raster = kestra::vulkanRecord<VkPipelineRasterizationStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_STATE_CREATE_INFO);
        raster.polygonMode = VK_POLYGON_MODE_FILL;
        raster.cullMode = VK_CULL_MODE_NONE;
        raster.lineWidth = 1.0f;
        VkPipelineMultisampleStateCreateInfo multisample = kestra::vulkanRecord<VkPipelineMultisampleStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_MULTISAMPLE_STATE_CREATE_INFO);
        multisample.rasterizationSamples = VK_SAMPLE_COUNT_1_BIT;
        VkPipelineColorBlendAttachmentState blendAttachment{};
        blendAttachment.colorWriteMask = VK_COLOR_COMPONENT_R_BIT | VK_COLOR_COMPONENT_G_BIT |
                                         VK_COLOR_COMPONENT_B_BIT | VK_COLOR_COMPONENT_A_BIT;
        VkPipelineColorBlendStateCreateInfo blend = kestra::vulkanRecord<VkPipelineColorBlendStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_COLOR_BLEND_STATE_CREATE_INFO);
        blend.attachmentCount = 1;
        blend.pAttachments = &blendAttachment;
        const VkDynamicState dynamicStates[] = {VK_DYNAMIC_STATE_VIEWPORT, VK_DYNAMIC_STATE_SCISSOR};
        VkPipelineDynamicStateCreateInfo dynamic = kestra::vulkanRecord<VkPipelineDynamicStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_DYNAMIC_STATE_CREATE_INFO);
        dynamic.dynamicStateCount = 2;
        dynamic.pDynamicStates = dynamicStates;
        VkGraphicsPipelineCreateInfo pipelineInfo = kestra::vulkanRecord<VkGraphicsPipelineCreateInfo>(VK_STRUCTURE_TYPE_GRAPHICS_PIPELINE_CREATE_INFO);
        pipelineInfo.stageCount = 2;
        pipelineInfo.pStages = stages;
        pipelineInfo.pVertexInputState = &input;
        pipelineInfo.pInputAssemblyState = &assembly;
        pipelineInfo.pViewportState = &viewportState;
        pipelineInfo.pRasterizationState = &raster;
        pipelineInfo.pMultisampleState = &multisample;
        pipelineInfo.pColorBlendState = &blend;
        pipelineInfo.pDynamicState = &dynamic;
        pipelineInfo.layout = layout;
        pipelineInfo.renderPass = renderPass;
        vkCreateGraphicsPipelines(vk, VK_NULL_HANDLE, 1, &pipelineInfo, nullptr, &pipeline);
        vkDestroyShaderModule(vk, vertex, nullptr);
        vkDestroyShaderModule(vk, fragment, nullptr);

        VkCommandPoolCreateInfo poolInfo = kestra::vulkanRecord<VkCommandPoolCreateInfo>(VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO);
        poolInfo.flags = VK_COMMAND_POOL_CREATE_RESET_COMMAND_BUFFER_BIT;
        poolInfo.queueFamilyIndex = vulkanQueue->familyIndex;
        vkCreateCommandPool(vk, &poolInfo, nullptr, &pool);
        VkCommandBufferAllocateInfo allocateInfo = kestra::vulkanRecord<VkCommandBufferAllocateInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO);
        allocateInfo.commandPool = pool;
        allocateInfo.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
        allocateInfo.commandBufferCount = 1;
        vkAllocateCommandBuffers(vk, &allocateInfo, &commands);
        VkSemaphoreCreateInfo semaphoreInfo = kestra::vulkanRecord<VkSemaphoreCreateInfo>(VK_STRUCTURE_TYPE_SEMAPHORE_CREATE_INFO);
        vkCreateSemaphore(vk, &semaphoreInfo, nullptr, &acquired);
        vkCreateSemaphore(vk, &semaphoreInfo, nullptr, &rendered);
        VkFenceCreateInfo fenceInfo = kestra::vulkanRecord<VkFenceCreateInfo>(VK_STRUCTURE_TYPE_FENCE_CREATE_INFO);
        vkCreateFence(vk, &fenceInfo, nullptr, &fence);
    }

    Display* display = nullptr;
    Window window = 0;
    std::unique_ptr<kestra::RenderInterface> renderInterface;
    std::unique_ptr<kestra::RenderDevice> device;
    std::unique_ptr<kestra::RenderCommandQueue> queue;
    std::unique_ptr<kestra::RenderSwapChain> swapChain;
    kestra::VulkanSwapChain* chain = nullptr;
    VkDevice vk = VK_NULL_HANDLE;
    VkQueue nativeQueue = VK_NULL_HANDLE;
    VkExtent2D extent{};
    VkRenderPass renderPass = VK_NULL_HANDLE;
    std::vector<VkImageView> views;
    std::vector<VkFramebuffer> framebuffers;
    VkPipelineLayout layout = VK_NULL_HANDLE;
    VkPipeline pipeline = VK_NULL_HANDLE;
    VkCommandPool pool = VK_NULL_HANDLE;
    VkCommandBuffer commands = VK_NULL_HANDLE;
    VkSemaphore acquired = VK_NULL_HANDLE;
    VkSemaphore rendered = VK_NULL_HANDLE;
    VkFence fence = VK_NULL_HANDLE;
};

const Samples& floorFrames() {
    static const Samples samples = [] {
        Samples made;
        RawFloor floor;
        if (!floor.ready()) {
            return made;
        }
        for (int i = 0; i < WarmUpFrames; i++) {
            floor.frame();
        }
        for (int i = 0; i < Frames; i++) {
            const auto start = std::chrono::steady_clock::now();
            floor.frame();
            made.milliseconds.push_back(millisecondsSince(start));
        }
        return made;
    }();
    return samples;
}

// Each scene's frames at each resolution are measured once, for both of its rows.
const Samples& framesAt(Scene scene, std::uint32_t resolution, std::uint32_t downsample) {
    static std::map<std::tuple<Scene, std::uint32_t, std::uint32_t>, Samples> measured;
    const auto key = std::make_tuple(scene, resolution, downsample);
    auto found = measured.find(key);
    if (found == measured.end()) {
        found = measured.emplace(key, gameFrames(scene, resolution, downsample)).first;
    }
    return found->second;
}

// The frames' time at a percentile, in milliseconds, as the run's one
// iteration; false when nothing was measured.
bool timePercentile(benchmark::State& state, const Samples& frames, double percentile, double& figure) {
    if (frames.milliseconds.empty()) {
        return false;
    }
    figure = frames.percentile(percentile);
    for (auto _ : state) {
        state.SetIterationTime(figure / 1000.0);
    }
    return true;
}

// resolution and downsample as the graphics page has them: 0, 0 is native;
// 1, 2 is twice the resolution at a downsampling of 2, four times the pixels
// of each axis rendered.
void BM_GameFrameSendDlToPresent(benchmark::State& state, std::uint32_t resolution, std::uint32_t downsample,
                                 double percentile) {
    const Samples& floor = floorFrames();
    double figure = 0.0;
    if (floor.milliseconds.empty() || !timePercentile(state, framesAt(Scene::GameFrame, resolution, downsample),
                                                      percentile, figure)) {
        state.SkipWithError("no Vulkan device, X display or renderer");
        return;
    }
    zarn::bench::report_against_floor(state, percentile < 90.0 ? "p50_ms" : "p99_ms", figure,
                                      floor.percentile(percentile));
}
BENCHMARK_CAPTURE(BM_GameFrameSendDlToPresent, native_p50, 0, 0, 50.0)
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GameFrameSendDlToPresent, native_p99, 0, 0, 99.0)
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GameFrameSendDlToPresent, four_times_p50, 1, 2, 50.0)
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GameFrameSendDlToPresent, four_times_p99, 1, 2, 99.0)
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The 3D frame at native resolution: no host code does the same work, so
// the row stands against the 60 Hz frame.
void BM_DepthFrameSendDlToPresent(benchmark::State& state, double percentile) {
    const Samples& frames = framesAt(Scene::Textured3D, 0, 0);
    double figure = 0.0;
    if (!timePercentile(state, frames, percentile, figure)) {
        state.SkipWithError("no Vulkan device, X display or renderer");
        return;
    }
    zarn::bench::report_against_budget(state, percentile < 90.0 ? "p50_ms" : "p99_ms", figure,
                                       zarn::bench::frame_budget_ms);
    zarn::bench::report_side_figure(state, "textures", static_cast<double>(frames.textures));
}
BENCHMARK_CAPTURE(BM_DepthFrameSendDlToPresent, native_500_triangles_40_textures_p50, 50.0)
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DepthFrameSendDlToPresent, native_500_triangles_40_textures_p99, 99.0)
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
