#pragma once

// Frames of guest display lists through a renderer context as the "Gfx
// Thread" drives it: send_dl of the list, the VI registers of its image, then
// update_screen, each frame timed until its present is through. The context
// renders into an SDL window of the X server on DISPLAY, on lavapipe unless
// VK_ICD_FILENAMES names another driver, with the display's pace switched off
// so that a frame costs only its own work. Besides the time, each run counts
// the processor time of the whole process and what the frames asked of the
// Vulkan device (kestra::VulkanCommandCounts), both per frame.

#include "zarnui/config_pages.hpp"
#include "zarnui/config_pages_testing.hpp"
#include "zarnui/primary_font.hpp"
#include "zarnui/program_config.hpp"
#include "zarnui/renderer_context.hpp"
#include "zarnui/ui_state.hpp"

#include "lanth/core/application.hpp"
#include "lanth/core/state.hpp"
#include "lanth/framebuffers/present_queue.hpp"
#include "lanth/framebuffers/workload_queue.hpp"

#include "vulkan/vulkan_command_counts.hpp"

#include "vetrin/callbacks.hpp"

#include "platform/threads.hpp"

#include "game_frame.hpp"

#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

namespace zarn::bench {

struct ContextFrames {
    // Milliseconds from send_dl to the frame's present, one a frame.
    std::vector<double> milliseconds;
    // Processor time of the process per frame, in milliseconds.
    double cpuMilliseconds = 0.0;
    // What the measured frames asked of the device, in all.
    kestra::VulkanCommandCounts commands;
    // The workload thread's own share of a frame over its last frames, in
    // milliseconds: its whole output frame (recording, execution and the
    // wait for it) and the GPU time between its timestamps.
    double workloadMilliseconds = 0.0;
    double workloadGpuMilliseconds = 0.0;
};

struct ContextFrameSettings {
    // The graphics page's resolution and downsample options (0, 0: native).
    std::uint32_t resolution = 0;
    std::uint32_t downsample = 0;
    int warmUpFrames = 20;
    int frames = 300;
    const char* buildDir = nullptr;
    // The workload thread times its GPU work, as for the open inspector
    // (workloadGpuMilliseconds stays 0 without it).
    bool gpuTime = false;
};

namespace detail {

inline double processCpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

} // namespace detail

// A window of the X server with the program's renderer context on it, at one
// resolution setting, the display's pace switched off so that a frame costs
// only its own work; memory already holds the frames' lists, and the VI shows
// shownImage. `context` stays null when no window or renderer could be made.
class RendererContextWindow {
public:
    RendererContextWindow(std::vector<std::uint8_t>& memory, std::uint32_t resolution, std::uint32_t downsample,
                          const char* buildDir, std::uint32_t shownImage) {
        namespace frame = zarn::test::game_frame;
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            return;
        }
        window = SDL_CreateWindow("renderer frames", 0, 0, frame::WindowWidth, frame::WindowHeight, SDL_WINDOW_SHOWN);
        if (window == nullptr) {
            return;
        }
        std::filesystem::current_path(buildDir);
        zarnui::set_sdl_window(window);
        zarnui::programconfig::set_program_name("Renderer frame benchmark");
        zarnui::register_primary_font("InterVariable.ttf", "Inter Variable");
        zarnui::config::create_graphics_tab("Graphics");
        // The game runs, so the launcher stays hidden.
        vetrin::set_runtime_hooks(vetrin::RuntimeHooks{[] { return true; }, nullptr, nullptr});
        vetrin::renderer::GraphicsConfig config;
        config.res_option = resolution;
        config.ds_option = downsample;
        config.hpfb_option = vetrin::renderer::hpfb_off;
        config.api_option = vetrin::renderer::api_vulkan;
        vetrin::renderer::set_graphics_config(config);
        frame::registerMicrocode(memory);
        frame::showColorImage(shownImage);

        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        SDL_GetWindowWMInfo(window, &info);
        vetrin::NativeWindow native;
        native.window = reinterpret_cast<void*>(info.info.x11.window);
        native.thread_id = static_cast<std::uint32_t>(platform::current_thread_id());
        std::unique_ptr<vetrin::renderer::RendererContext> made =
            zarnui::renderer::create_render_context(memory.data(), native, 0, false);
        if (!made->valid()) {
            made->shutdown();
            return;
        }
        context = std::move(made);
        app = static_cast<zarnui::renderer::LanthContext*>(context.get())->get_app();
        app->swapChain->setVsyncEnabled(false);
    }
    ~RendererContextWindow() {
        if (context != nullptr) {
            context->shutdown();
            context.reset();
        }
        if (window != nullptr) {
            vetrin::set_runtime_hooks(vetrin::RuntimeHooks{});
            zarnui::config::reset_config_menus();
            zarnui::set_sdl_window(nullptr);
            SDL_DestroyWindow(window);
        }
        SDL_Quit();
    }
    RendererContextWindow(const RendererContextWindow&) = delete;
    RendererContextWindow& operator=(const RendererContextWindow&) = delete;

    SDL_Window* window = nullptr;
    std::unique_ptr<vetrin::renderer::RendererContext> context;
    Lanth::Application* app = nullptr;
};

// Runs the frames: memory holds the microcode, the lists and what they
// draw; listOf(i) names frame i's display list and imageOf(i) the colour
// image its VI registers show. Empty when no window or renderer could be made.
inline ContextFrames runContextFrames(std::vector<std::uint8_t>& memory, const ContextFrameSettings& settings,
                                      const std::function<std::uint32_t(int)>& listOf,
                                      const std::function<std::uint32_t(int)>& imageOf) {
    namespace frame = zarn::test::game_frame;
    ContextFrames result;
    RendererContextWindow shown(memory, settings.resolution, settings.downsample, settings.buildDir, imageOf(0));
    if (shown.context == nullptr) {
        return result;
    }
    vetrin::renderer::RendererContext* context = shown.context.get();
    Lanth::Application& app = *shown.app;
    app.workloadQueue->gpuTimeWanted = settings.gpuTime;
    const auto run = [&](int index) {
        const OSTask task = frame::graphicsTask(listOf(index));
        context->send_dl(&task);
        frame::showColorImage(imageOf(index));
        context->update_screen();
        app.presentQueue->waitForPresentId(app.state->presentId);
    };
    for (int i = 0; i < settings.warmUpFrames; i++) {
        run(i);
    }
    const kestra::VulkanCommandCounts before = kestra::vulkanCommandCounts();
    const double cpuBefore = detail::processCpuMilliseconds();
    for (int i = 0; i < settings.frames; i++) {
        const auto start = std::chrono::steady_clock::now();
        run(settings.warmUpFrames + i);
        result.milliseconds.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    app.workloadQueue->waitForIdle();
    result.cpuMilliseconds = (detail::processCpuMilliseconds() - cpuBefore) / settings.frames;
    result.commands = kestra::vulkanCommandCounts() - before;
    result.workloadMilliseconds = app.workloadQueue->cpuTimer.getAverage();
    result.workloadGpuMilliseconds = app.workloadQueue->gpuTimer.getAverage();
    return result;
}

} // namespace zarn::bench
