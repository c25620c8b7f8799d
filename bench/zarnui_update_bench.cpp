// The UI's frame hook with a shown context of 500 elements (labels in focusable
// boxes) on lavapipe: the CPU time of update_hook (queued changes, layout,
// drawing into the frame's list), the median of 300 frames against the 16.7 ms
// of a 60 Hz frame with their tail. One
// queued key press per frame keeps the input routing in the measured work. The
// GPU's run of each frame is waited for outside the timed part.
//
// Runs in the build folder (its assets folder has the fonts), on lavapipe unless
// VK_ICD_FILENAMES names another driver.

#include "zarnui/context.hpp"
#include "zarnui/element.hpp"
#include "zarnui/primary_font.hpp"
#include "zarnui/program_config.hpp"
#include "zarnui/ui_state.hpp"
#include "zarnui/ui_update.hpp"

#include "vulkan/vulkan_interface.hpp"

#include "support/bench_compare.hpp"
#include "support/offscreen_target.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace kestra;

constexpr int elements = 500;
constexpr std::uint32_t width = 1280;
constexpr std::uint32_t height = 720;

struct Gpu : zarn::bench::OffscreenTarget {
    Gpu() : OffscreenTarget(width, height) {}
};

void BM_UpdateHookWith500Elements(benchmark::State& state) {
    static Gpu gpu;
    if (gpu.framebuffer == nullptr) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    std::filesystem::current_path(ZARN_BUILD_DIR);
    zarnui::programconfig::set_program_name("Zarn UI benchmark");
    zarnui::register_primary_font("InterVariable.ttf", "Inter Variable");
    zarnui::init_hook(gpu.render_interface.get(), gpu.device.get());

    const zarnui::ContextId id = zarnui::create_context();
    id.open();
    zarnui::Element* root = id.get_root_element();
    for (int i = 0; i < elements / 2; i++) {
        auto* box = id.create_element<zarnui::Element>(root, 0, "div", false);
        box->set_width(120, zarnui::Unit::Px);
        box->set_height(24, zarnui::Unit::Px);
        box->set_display(zarnui::Display::InlineBlock);
        box->enable_focus();
        auto* label = id.create_element<zarnui::Element>(box, 0, "div", true);
        label->set_font_size(14, zarnui::Unit::Px);
        label->set_text("Item " + std::to_string(i));
        if (i == 0) {
            id.set_autofocus_element(box);
        }
    }
    id.close();
    zarnui::show_context(id);

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_RIGHT;
    key.key.keysym.sym = SDLK_RIGHT;
    auto frame = [&]() {
        zarnui::queue_event(key);
        gpu.list->begin();
        const RenderTextureBarrier to_target{gpu.target.get(), RenderTextureLayout::RENDER_TARGET};
        gpu.list->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, &to_target, 1);
        gpu.list->setFramebuffer(gpu.framebuffer.get());
        const auto start = std::chrono::steady_clock::now();
        zarnui::update_hook(gpu.list.get(), gpu.framebuffer.get());
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        gpu.list->end();
        const RenderCommandList* lists[] = {gpu.list.get()};
        gpu.queue->executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, gpu.fence.get());
        gpu.queue->waitForCommandFence(gpu.fence.get());
        return ms;
    };
    for (int warm = 0; warm < 10; warm++) {
        frame();
    }
    std::vector<double> frame_ms;
    for (auto _ : state) {
        const double ms = frame();
        state.SetIterationTime(ms / 1000.0);
        frame_ms.push_back(ms);
    }
    zarn::bench::report_frames_against_budget(state, "cpu_ms", frame_ms, zarn::bench::frame_budget_ms);
    zarnui::shutdown_hook();
}
BENCHMARK(BM_UpdateHookWith500Elements)
    ->UseManualTime()
    ->Iterations(zarn::bench::frame_tail_frames)
    ->Unit(benchmark::kMillisecond);

} // namespace
