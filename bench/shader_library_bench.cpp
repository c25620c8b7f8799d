// The two full-frame passes of every output frame at 1280x960: the 2x box
// filter that downsamples a 2560x1920 render target, and the VI blit of a
// 1280x960 picture into a swap-chain format target, and of the synthetic
// cartridge's 480x240 picture with the default filtering (pixel scaling) as
// the renderer draws it. Each iteration records
// the pass, submits it and waits, then does the same for its floor: one
// full-target pass of raw Vulkan calls on the same device that reads and
// writes the same pixels (the four texels of each pixel averaged into an RGBA8
// target; one bilinear sample a pixel into a B8G8R8A8 target). The medians in
// milliseconds per frame.
//
// Runs on lavapipe unless VK_ICD_FILENAMES names another driver.

#include "lanth/framebuffers/vi.hpp"
#include "lanth/framebuffers/vi_renderer.hpp"
#include "lanth/shaders/descriptor_sets.hpp"
#include "lanth/shaders/shader_library.hpp"

#include "vulkan/vulkan_interface.hpp"

#include "support/bench_compare.hpp"
#include "support/lavapipe_library.hpp"
#include "support/raw_vulkan.hpp"

#include "floor_blit.frag.h"
#include "floor_blit.vert.h"
#include "floor_box.frag.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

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
        raw = std::make_unique<bench::RawVulkan>(device.get(), queue.get());
    }

    // The recording objects before the library and the device.
    ~Setup() {
        raw.reset();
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

    // A framebuffer with one colour target.
    std::unique_ptr<RenderFramebuffer> framebuffer(const RenderTexture* target) const {
        const RenderTexture* attachments[] = {target};
        RenderFramebufferDesc desc;
        desc.colorAttachments = attachments;
        desc.colorAttachmentsCount = 1;
        return device->createFramebuffer(desc);
    }

    // One full-screen pass of a library program over the whole output,
    // recorded, submitted and waited for.
    void drawWhole(const Lanth::ShaderRecord& record, RenderDescriptorSet* set, const void* push,
                   const RenderTextureBarrier (&barriers)[2], const RenderFramebuffer* framebuffer) {
        const RenderViewport viewport{0, 0, outputWidth, outputHeight, 0, 1};
        const RenderRect scissor{0, 0, outputWidth, outputHeight};
        list->begin();
        list->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, barriers, 2);
        list->setFramebuffer(framebuffer);
        list->setPipeline(record.pipeline.get());
        list->setGraphicsPipelineLayout(record.pipelineLayout.get());
        list->setGraphicsDescriptorSet(set, 0);
        list->setGraphicsPushConstants(0, push, 0, 0);
        list->setViewports(&viewport, 1);
        list->setScissors(&scissor, 1);
        list->drawInstanced(3, 1, 0, 0);
        submitAndWait();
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
    std::unique_ptr<bench::RawVulkan> raw;
};

Setup& setup() {
    static Setup shared;
    return shared;
}

// A floor: one raw full-target pass of a fragment program over an input
// texture of its own (bound at binding 1, with a sampler when it filters) into
// a target of its own, both made through the interface and used raw.
class FullTargetFloor {
public:
    FullTargetFloor(Setup& s, std::uint32_t inputWidth, std::uint32_t inputHeight, RenderFormat targetFormat,
                    VkFormat nativeFormat, VkFilter filter, bool sampled, const std::uint32_t* fragment,
                    std::size_t fragmentBytes)
        : raw(*s.raw) {
        input = s.texture(inputWidth, inputHeight, RenderFormat::R8G8B8A8_UNORM, RenderTextureFlags::NONE);
        target = s.texture(outputWidth, outputHeight, targetFormat, RenderTextureFlags::RENDER_TARGET);
        const VkDescriptorType type =
            sampled ? VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER : VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE;
        set = raw.descriptorSet({{1, type}});
        raw.writeImage(set.set, 1, type, bench::RawVulkan::view(input.get()), VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL,
                       sampled ? raw.sampler(filter) : VK_NULL_HANDLE);
        layout = raw.pipelineLayout(set.layout, 0);
        pass = raw.renderPass(nativeFormat, VK_ATTACHMENT_LOAD_OP_LOAD, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL);
        framebuffer = raw.framebuffer(pass, bench::RawVulkan::view(target.get()), outputWidth, outputHeight);
        pipeline = raw.graphicsPipeline(layout, pass, floor_blit_vert, sizeof floor_blit_vert, fragment, fragmentBytes);
        raw.begin();
        raw.transition(bench::RawVulkan::image(input.get()), VK_IMAGE_LAYOUT_UNDEFINED,
                       VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
        raw.transition(bench::RawVulkan::image(target.get()), VK_IMAGE_LAYOUT_UNDEFINED,
                       VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL);
        raw.submitAndWait();
    }

    // Records the pass, submits it and waits.
    void operator()() {
        raw.begin();
        VkRenderPassBeginInfo begin =
            kestra::vulkanRecord<VkRenderPassBeginInfo>(VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO);
        begin.renderPass = pass;
        begin.framebuffer = framebuffer;
        begin.renderArea.extent = {outputWidth, outputHeight};
        vkCmdBeginRenderPass(raw.commands, &begin, VK_SUBPASS_CONTENTS_INLINE);
        vkCmdBindPipeline(raw.commands, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline);
        vkCmdBindDescriptorSets(raw.commands, VK_PIPELINE_BIND_POINT_GRAPHICS, layout, 0, 1, &set.set, 0, nullptr);
        raw.wholeTarget(outputWidth, outputHeight);
        vkCmdDraw(raw.commands, 3, 1, 0, 0);
        vkCmdEndRenderPass(raw.commands);
        raw.submitAndWait();
    }

private:
    bench::RawVulkan& raw;
    std::unique_ptr<RenderTexture> input;
    std::unique_ptr<RenderTexture> target;
    bench::RawVulkan::Set set;
    VkPipelineLayout layout = VK_NULL_HANDLE;
    VkRenderPass pass = VK_NULL_HANDLE;
    VkFramebuffer framebuffer = VK_NULL_HANDLE;
    VkPipeline pipeline = VK_NULL_HANDLE;
};

// The processor time of every thread of the process (the driver's too).
double processCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

double millisecondsOf(auto&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Times the pass and its floor in turn once per iteration, after one untimed
// run of each: the driver compiles a pipeline on its first use.
template <typename Pass, typename Floor>
void measureAgainstFloor(benchmark::State& state, Pass&& pass, Floor&& floor) {
    pass();
    floor();
    std::vector<double> passMs;
    std::vector<double> floorMs;
    for (auto _ : state) {
        passMs.push_back(millisecondsOf(pass));
        floorMs.push_back(millisecondsOf(floor));
        state.SetIterationTime(passMs.back() / 1000.0);
    }
    zarn::bench::report_against_floor(state, "ms_per_frame", zarn::bench::tail_of(passMs).p50,
                                      zarn::bench::tail_of(floorMs).p50);
}

void BM_BoxFilter2x(benchmark::State& state) {
    Setup& s = setup();
    if (s.library == nullptr) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    auto input = s.texture(outputWidth * 2, outputHeight * 2, RenderFormat::R8G8B8A8_UNORM, RenderTextureFlags::NONE);
    auto output = s.texture(outputWidth, outputHeight, RenderFormat::R8G8B8A8_UNORM, RenderTextureFlags::RENDER_TARGET);
    auto framebuffer = s.framebuffer(output.get());
    Lanth::DownsampleDescriptorSet set(s.device.get());
    set.get()->setTexture(set.inputIndex, input.get(), RenderTextureLayout::SHADER_READ, nullptr);
    const std::int32_t push[6] = {outputWidth * 2, outputHeight * 2, 2, 2, 0, 0};
    const RenderTextureBarrier barriers[] = {{input.get(), RenderTextureLayout::SHADER_READ},
                                             {output.get(), RenderTextureLayout::RENDER_TARGET}};
    auto frame = [&] { s.drawWhole(s.library->boxFilter, set.get(), push, barriers, framebuffer.get()); };
    FullTargetFloor floor(s, outputWidth * 2, outputHeight * 2, RenderFormat::R8G8B8A8_UNORM, VK_FORMAT_R8G8B8A8_UNORM,
                          VK_FILTER_NEAREST, false, floor_box_frag, sizeof floor_box_frag);
    measureAgainstFloor(state, frame, floor);
}
BENCHMARK(BM_BoxFilter2x)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_VideoInterfaceBlit(benchmark::State& state) {
    Setup& s = setup();
    if (s.library == nullptr) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    auto input = s.texture(outputWidth, outputHeight, RenderFormat::R8G8B8A8_UNORM, RenderTextureFlags::NONE);
    auto target = s.texture(outputWidth, outputHeight, RenderFormat::B8G8R8A8_UNORM, RenderTextureFlags::RENDER_TARGET);
    auto framebuffer = s.framebuffer(target.get());
    Lanth::VIDescriptorSet set(s.device.get(), s.library->linearSamplers[9]);
    set.get()->setTexture(set.textureIndex, input.get(), RenderTextureLayout::SHADER_READ, nullptr);
    const float push[5] = {outputWidth, outputHeight, outputWidth, outputHeight, 1.0f};
    const RenderTextureBarrier barriers[] = {{input.get(), RenderTextureLayout::SHADER_READ},
                                             {target.get(), RenderTextureLayout::RENDER_TARGET}};
    // The game's VI has no gamma; the linear filtering's program for it (at this
    // size the renderer takes its whole-texel program instead).
    const Lanth::ShaderRecord& record =
        Lanth::VIRenderer::pipelineFor(*s.library, Lanth::UserConfiguration::Filtering::Linear, push[4]);
    auto frame = [&] { s.drawWhole(record, set.get(), push, barriers, framebuffer.get()); };
    FullTargetFloor floor(s, outputWidth, outputHeight, RenderFormat::B8G8R8A8_UNORM, VK_FORMAT_B8G8R8A8_UNORM,
                          VK_FILTER_LINEAR, true, floor_blit_frag, sizeof floor_blit_frag);
    measureAgainstFloor(state, frame, floor);
}
BENCHMARK(BM_VideoInterfaceBlit)->Unit(benchmark::kMillisecond)->UseManualTime();

// The synthetic cartridge's picture in its 1280x960 window with the default
// filtering, through the VI renderer as the present draws it (each texel row
// shaded once and copied down its four window rows), with the window's pass
// of the same program beside it.
void BM_VideoInterfaceBlitPixelScaling480x240(benchmark::State& state) {
    Setup& s = setup();
    if (s.library == nullptr) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    constexpr std::uint32_t pictureWidth = 480;
    constexpr std::uint32_t pictureHeight = 240;
    auto input = s.texture(pictureWidth, pictureHeight, RenderFormat::R8G8B8A8_UNORM, RenderTextureFlags::NONE);
    auto target = s.texture(outputWidth, outputHeight, RenderFormat::B8G8R8A8_UNORM, RenderTextureFlags::RENDER_TARGET);
    auto framebuffer = s.framebuffer(target.get());
    // 480 pixels a line, 240 lines, no gamma.
    Lanth::VI vi;
    vi.status = Lanth::VI::PixelType16;
    vi.width = pictureWidth;
    vi.hStart = (108u << 16) | 748u;
    vi.vStart = (37u << 16) | 511u;
    vi.xScale = 0x300;
    vi.yScale = 0x400;
    Lanth::VIRenderer renderer;
    Lanth::VIRenderer::RenderParams params;
    params.device = s.device.get();
    params.commandList = s.list.get();
    params.texture = input.get();
    params.textureFormat = RenderFormat::R8G8B8A8_UNORM;
    params.shaderLibrary = s.library.get();
    params.textureWidth = pictureWidth;
    params.textureHeight = pictureHeight;
    params.filtering = Lanth::UserConfiguration::Filtering::AntiAliasedPixelScaling;
    params.vi = &vi;
    params.framebuffer = framebuffer.get();
    const RenderTextureBarrier barriers[] = {{input.get(), RenderTextureLayout::SHADER_READ},
                                             {target.get(), RenderTextureLayout::RENDER_TARGET}};
    const auto blit = [&](RenderTexture* rowsInto) {
        params.target = rowsInto;
        s.list->begin();
        s.list->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, barriers, 2);
        s.list->setFramebuffer(framebuffer.get());
        renderer.render(params);
        s.submitAndWait();
    };
    auto frame = [&] { blit(target.get()); };
    FullTargetFloor floor(s, pictureWidth, pictureHeight, RenderFormat::B8G8R8A8_UNORM, VK_FORMAT_B8G8R8A8_UNORM,
                          VK_FILTER_LINEAR, true, floor_blit_frag, sizeof floor_blit_frag);
    measureAgainstFloor(state, frame, floor);
    std::vector<double> windowPassMs;
    blit(nullptr);
    const double cpuBefore = processCpuMs();
    for (int i = 0; i < 30; i++) {
        windowPassMs.push_back(millisecondsOf([&] { blit(nullptr); }));
    }
    const double windowCpu = (processCpuMs() - cpuBefore) / 30;
    const double rowsBefore = processCpuMs();
    for (int i = 0; i < 30; i++) {
        blit(target.get());
    }
    const double rowsCpu = (processCpuMs() - rowsBefore) / 30;
    zarn::bench::report_side_figure(state, "window_pass_ms", zarn::bench::tail_of(windowPassMs).p50);
    zarn::bench::report_side_figure(state, "cpu_ms_per_frame", rowsCpu);
    zarn::bench::report_side_figure(state, "window_pass_cpu_ms", windowCpu);
}
BENCHMARK(BM_VideoInterfaceBlitPixelScaling480x240)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace
