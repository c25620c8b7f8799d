// The two full-frame passes of every output frame at 1280x960: the 2x box
// filter that downsamples a 2560x1920 render target, and the VI blit of a
// 1280x960 picture into a swap-chain format target. Each iteration records
// the pass, submits it and waits; the counters give milliseconds per frame
// and the share of a 60 Hz frame (16.7 ms) the pass takes.
//
// Runs on lavapipe unless VK_ICD_FILENAMES names another driver.

#include "lanth/descriptor_sets.hpp"
#include "lanth/shader_library.hpp"

#include "kestra/vulkan_interface.hpp"

#include "support/bench_compare.hpp"
#include "support/lavapipe_library.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

using namespace kestra;

constexpr std::uint32_t outputWidth = 1280;
constexpr std::uint32_t outputHeight = 960;

struct Setup : bench::LavapipeLibrary {
    Setup() {
        if (device == nullptr) {
            return;
        }
        queue = device->createCommandQueue(RenderCommandListType::DIRECT);
        list = queue->createCommandList();
        fence = device->createCommandFence();
    }

    // The recording objects before the library and the device.
    ~Setup() {
        fence.reset();
        list.reset();
        queue.reset();
    }

    std::unique_ptr<RenderTexture> texture(std::uint32_t width, std::uint32_t height, RenderFormat format,
                                           RenderTextureFlags flags) const {
        RenderTextureDesc desc;
        desc.dimension = RenderTextureDimension::TEXTURE_2D;
        desc.width = width;
        desc.height = height;
        desc.format = format;
        desc.flags = flags;
        return device->createTexture(desc);
    }

    void submitAndWait() {
        list->end();
        const RenderCommandList* lists[] = {list.get()};
        queue->executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, fence.get());
        queue->waitForCommandFence(fence.get());
    }

    std::unique_ptr<RenderCommandQueue> queue;
    std::unique_ptr<RenderCommandList> list;
    std::unique_ptr<RenderCommandFence> fence;
};

Setup& setup() {
    static Setup shared;
    return shared;
}

// Times `frame` once per iteration, after one untimed run: the driver
// compiles a pipeline on its first use.
template <typename Frame>
void measureFrames(benchmark::State& state, Frame&& frame) {
    frame();
    double seconds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        frame();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double milliseconds = seconds * 1000.0 / static_cast<double>(state.iterations());
    zarn::bench::report_against_budget(state, "ms_per_frame", milliseconds, zarn::bench::frame_budget_ms);
}

void BM_BoxFilter2x(benchmark::State& state) {
    Setup& s = setup();
    if (s.library == nullptr) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    auto input = s.texture(outputWidth * 2, outputHeight * 2, RenderFormat::R8G8B8A8_UNORM, RenderTextureFlags::NONE);
    auto output = s.texture(outputWidth, outputHeight, RenderFormat::R8G8B8A8_UNORM,
                            RenderTextureFlags::STORAGE | RenderTextureFlags::UNORDERED_ACCESS);
    Lanth::DownsampleDescriptorSet set(s.device.get());
    set.get()->setTexture(set.inputIndex, input.get(), RenderTextureLayout::SHADER_READ, nullptr);
    set.get()->setTexture(set.outputIndex, output.get(), RenderTextureLayout::GENERAL, nullptr);
    const std::int32_t push[6] = {outputWidth * 2, outputHeight * 2, 2, 2, 0, 0};
    const RenderTextureBarrier barriers[] = {{input.get(), RenderTextureLayout::SHADER_READ},
                                             {output.get(), RenderTextureLayout::GENERAL}};
    auto frame = [&] {
        s.list->begin();
        s.list->barriers(RenderBarrierStage::COMPUTE, nullptr, 0, barriers, 2);
        s.list->setPipeline(s.library->boxFilter.pipeline.get());
        s.list->setComputePipelineLayout(s.library->boxFilter.pipelineLayout.get());
        s.list->setComputeDescriptorSet(set.get(), 0);
        s.list->setComputePushConstants(0, push, 0, 0);
        s.list->dispatch(outputWidth / 8, outputHeight / 8, 1);
        s.submitAndWait();
    };
    measureFrames(state, frame);
}
BENCHMARK(BM_BoxFilter2x)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VideoInterfaceBlit(benchmark::State& state) {
    Setup& s = setup();
    if (s.library == nullptr) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    auto input = s.texture(outputWidth, outputHeight, RenderFormat::R8G8B8A8_UNORM, RenderTextureFlags::NONE);
    auto target = s.texture(outputWidth, outputHeight, RenderFormat::B8G8R8A8_UNORM, RenderTextureFlags::RENDER_TARGET);
    const RenderTexture* attachments[] = {target.get()};
    RenderFramebufferDesc framebufferDesc;
    framebufferDesc.colorAttachments = attachments;
    framebufferDesc.colorAttachmentsCount = 1;
    auto framebuffer = s.device->createFramebuffer(framebufferDesc);
    Lanth::VIDescriptorSet set(s.device.get(), s.library->linearSamplers[9]);
    set.get()->setTexture(set.textureIndex, input.get(), RenderTextureLayout::SHADER_READ, nullptr);
    const float push[5] = {outputWidth, outputHeight, outputWidth, outputHeight, 1.0f};
    const RenderTextureBarrier barriers[] = {{input.get(), RenderTextureLayout::SHADER_READ},
                                             {target.get(), RenderTextureLayout::RENDER_TARGET}};
    const RenderViewport viewport{0, 0, outputWidth, outputHeight, 0, 1};
    const RenderRect scissor{0, 0, outputWidth, outputHeight};
    auto frame = [&] {
        s.list->begin();
        s.list->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, barriers, 2);
        s.list->setFramebuffer(framebuffer.get());
        s.list->setPipeline(s.library->videoInterfaceLinear.pipeline.get());
        s.list->setGraphicsPipelineLayout(s.library->videoInterfaceLinear.pipelineLayout.get());
        s.list->setGraphicsDescriptorSet(set.get(), 0);
        s.list->setGraphicsPushConstants(0, push, 0, 0);
        s.list->setViewports(&viewport, 1);
        s.list->setScissors(&scissor, 1);
        s.list->drawInstanced(3, 1, 0, 0);
        s.submitAndWait();
    };
    measureFrames(state, frame);
}
BENCHMARK(BM_VideoInterfaceBlit)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
