/*
 * Checks how the uber pipelines are shared out among creation threads, what state each one gets,
 * and how waiting, cancelling and destroying behave. A run builds the uber shader on a recording
 * device, waits for its threads, and then reads the device's records in creation order together
 * with the creating thread's id. A pipeline's index is worked out again from its recorded blend
 * and depth state, so what was built can be compared with the slot it is stored in. The index is a
 * sum of three switches: 1 for the depth test, 2 for depth writes and 4 for accumulation. Pipeline
 * 0 is built before the others, which wait for it.
 */
#include "lanth/shaders/raster_shader_uber.hpp"

#include "lanth/embedded_shaders.hpp"
#include "shader_library_fixture.hpp"

#include <gtest/gtest.h>

#include <future>
#include <map>
#include <set>
#include <thread>
#include <vector>

namespace Lanth {
namespace {

using namespace kestra;

// The uber pipelines as the device saw them made: their indexes, by thread, in order.
struct UberRun {
    explicit UberRun(std::uint32_t threads, bool usesHDR = false, bool readsTargets = false)
        : standIn(RenderShaderFormat::SPIRV, usesHDR) {
        // Has to be set before the uber shader is constructed, because construction already starts
        // the threads that decide whether to build the memory-reading forms.
        standIn.device.capabilities.renderTargetRead = readsTargets;
        firstPipeline = standIn.device.pipelineOrder.size();
        uber = std::make_unique<RasterShaderUber>(&standIn.device, RenderShaderFormat::SPIRV, Multisampling(),
                                                  standIn.library, threads);
        // The records are read without a lock later on, which works only once the creation threads
        // have finished.
        uber->waitForPipelineCreation();
    }

    // The index a recorded uber pipeline was built for, from its state.
    static std::uint32_t indexOf(const RenderGraphicsPipelineDesc& desc) {
        // Accumulation shows only in the alpha blend: a destination factor of ONE means it is on.
        // A pipeline with LESS, no depth writes and ONE therefore gives 1 + 4 = 5.
        const bool accumulate = desc.renderTargetBlend[0].dstBlendAlpha == RenderBlend::ONE;
        return RasterShaderUber::pipelineIndex(desc.depthFunction == RenderComparisonFunction::LESS,
                                               desc.depthWriteEnabled, accumulate);
    }

    std::vector<const test::RecordingDevice::PipelineCall*> uberCalls() const {
        std::vector<const test::RecordingDevice::PipelineCall*> calls;
        for (std::size_t i = firstPipeline; i < standIn.device.pipelineOrder.size(); i++) {
            const auto& call = standIn.device.pipelines.at(standIn.device.pipelineOrder[i]);
            // The dither pipelines blend with a source factor of ONE, so this test leaves them out
            // and keeps both the plain and the memory-reading uber pipelines.
            if (call.graphicsDesc.renderTargetBlend[0].srcBlend == RenderBlend::SRC1_COLOR) {
                calls.push_back(&call);
            }
        }
        return calls;
    }

    // Per creating thread, the indexes it built in order; the main thread's are left out.
    std::vector<std::vector<std::uint32_t>> perThread() const {
        std::map<std::thread::id, std::vector<std::uint32_t>> byThread;
        // The map sorts by thread id, which says nothing about time, so the order of first
        // appearance is kept separately.
        std::vector<std::thread::id> order;
        for (const auto* call : uberCalls()) {
            if (byThread.find(call->thread) == byThread.end()) {
                order.push_back(call->thread);
            }
            byThread[call->thread].push_back(indexOf(call->graphicsDesc));
        }
        std::vector<std::vector<std::uint32_t>> lists;
        for (const auto& id : order) {
            // Creation must not happen on the thread that runs the test.
            EXPECT_NE(id, std::this_thread::get_id());
            lists.push_back(byThread[id]);
        }
        return lists;
    }

    test::StandInLibrary standIn;
    std::size_t firstPipeline = 0;
    // Declared last so that it is destroyed first, while the device and library its threads use
    // still exist.
    std::unique_ptr<RasterShaderUber> uber;
};

TEST(RasterShaderUber, OneThreadBuildsAllEightInOrder) {
    UberRun run(1);
    const auto lists = run.perThread();
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0], (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST(RasterShaderUber, ThreeThreadsShareTheListsAndWaitForPipelineZero) {
    // Repeated because the scheduling of the threads differs from run to run.
    for (int repeat = 0; repeat < 5; repeat++) {
        UberRun run(3);
        const auto calls = run.uberCalls();
        ASSERT_EQ(calls.size(), 8u);
        EXPECT_EQ(UberRun::indexOf(calls[0]->graphicsDesc), 0u);
        // Which thread shows up first is not fixed after pipeline 0, so the lists are compared as
        // a set.
        std::set<std::vector<std::uint32_t>> lists;
        for (const auto& list : run.perThread()) {
            lists.insert(list);
        }
        // Each thread starts at its own number and steps by the thread count: with three threads
        // the first takes 0, 3, 6 and the last 2, 5, since 8 is past the end.
        EXPECT_EQ(lists, (std::set<std::vector<std::uint32_t>>{{0, 3, 6}, {1, 4, 7}, {2, 5}}));
    }
}

TEST(RasterShaderUber, TwelveThreadsRunAsEight) {
    UberRun run(12);
    const auto lists = run.perThread();
    ASSERT_EQ(lists.size(), 8u);
    // Eight lists of one index each could still repeat an index; eight distinct values rule that
    // out.
    std::set<std::uint32_t> seen;
    for (const auto& list : lists) {
        ASSERT_EQ(list.size(), 1u);
        seen.insert(list[0]);
    }
    EXPECT_EQ(seen.size(), 8u);
    EXPECT_EQ(UberRun::indexOf(run.uberCalls()[0]->graphicsDesc), 0u);
}

TEST(RasterShaderUber, PipelinesByTheirThreeSwitches) {
    // The second argument turns on HDR, which is why the target format expected below has 16 bits
    // per channel.
    UberRun run(2, true);
    const auto& device = run.standIn.device;
    // Depth test and accumulation give 1 + 4 = 5; depth writes alone, on the next line, give 2.
    EXPECT_EQ(run.uber->getPipeline(true, false, true), run.uber->pipelines[5].get());
    EXPECT_EQ(run.uber->getPipeline(false, true, false), run.uber->pipelines[2].get());
    for (std::uint32_t i = 0; i < 8; i++) {
        SCOPED_TRACE(i);
        ASSERT_NE(run.uber->pipelines[i], nullptr);
        const auto& call = device.pipelines.at(run.uber->pipelines[i].get());
        // Compares the index derived from the recorded state with the slot, so a pipeline stored
        // in the wrong place is noticed.
        EXPECT_EQ(UberRun::indexOf(call.graphicsDesc), i);
        EXPECT_FALSE(call.graphicsDesc.depthClipEnabled);
        EXPECT_EQ(call.graphicsDesc.cullMode, RenderCullMode::NONE);
        EXPECT_EQ(call.graphicsDesc.renderTargetFormat[0], RenderFormat::R16G16B16A16_UNORM);
        EXPECT_EQ(call.graphicsDesc.pipelineLayout, run.uber->pipelineLayout.get());
        // Compares addresses, not contents: the device must be handed the embedded program itself.
        EXPECT_EQ(call.vertex.data, embeddedShader(EmbeddedShader::RasterVS).spirv);
        EXPECT_EQ(call.pixel.data, embeddedShader(EmbeddedShader::RasterPS).spirv);
    }
}

TEST(RasterShaderUber, SharedLayoutAndDitherPipelines) {
    UberRun run(4);
    const auto& device = run.standIn.device;
    const auto& layout = device.layouts.at(run.uber->pipelineLayout.get());
    ASSERT_EQ(layout.pushConstants.size(), 1u);
    EXPECT_EQ(layout.pushConstants[0].offset, 0u);
    EXPECT_EQ(layout.pushConstants[0].size, 32u);
    // The pixel stage takes the draw's index from the vertex stage.
    EXPECT_EQ(layout.pushConstants[0].stageFlags, RenderShaderStageFlags::VERTEX);
    ASSERT_EQ(layout.sets.size(), 5u);
    // Set 0 holds the frame parameters at binding 1 and the samplers from binding 7.
    EXPECT_EQ(layout.sets[0].ranges[0].binding, 1u);
    EXPECT_EQ(layout.sets[1].ranges.size(), 1u);
    // The two texture sets must have equally large arrays.
    EXPECT_EQ(layout.sets[1].ranges[0].count, layout.sets[2].ranges[0].count);
    EXPECT_EQ(layout.sets[3].ranges.size(), 3u);
    // The vertex stage reads the draw records and the framebuffer parameters,
    // never the texture arrays: those are the pixel stage's alone.
    EXPECT_EQ(layout.sets[0].stages, RenderShaderStageFlags::NONE);
    EXPECT_EQ(layout.sets[1].stages, RenderShaderStageFlags::PIXEL);
    EXPECT_EQ(layout.sets[2].stages, RenderShaderStageFlags::PIXEL);
    EXPECT_EQ(layout.sets[3].stages, RenderShaderStageFlags::NONE);
    // Set 4: the render target read, the pixel stage's alone.
    ASSERT_EQ(layout.sets[4].ranges.size(), 1u);
    EXPECT_EQ(layout.sets[4].ranges[0].type, RenderDescriptorRangeType::RENDER_TARGET_READ);
    EXPECT_EQ(layout.sets[4].stages, RenderShaderStageFlags::PIXEL);

    // Ties each dither pipeline to the pixel program and blend operation it must have been built
    // with.
    struct Dither {
        const RenderPipeline* pipeline;
        EmbeddedShader shader;
        RenderBlendOperation operation;
    } dithers[] = {
        {run.uber->ditherAddPipeline.get(), EmbeddedShader::RasterDitherAddPS, RenderBlendOperation::ADD},
        {run.uber->ditherSubtractPipeline.get(), EmbeddedShader::RasterDitherSubtractPS,
         RenderBlendOperation::REV_SUBTRACT},
        {run.uber->ditherSubtractOnlyPipeline.get(), EmbeddedShader::RasterDitherSubtractOnlyPS,
         RenderBlendOperation::REV_SUBTRACT},
    };
    for (const Dither& dither : dithers) {
        ASSERT_NE(dither.pipeline, nullptr);
        const auto& call = device.pipelines.at(dither.pipeline);
        EXPECT_EQ(call.pixel.data, embeddedShader(dither.shader).spirv);
        EXPECT_EQ(call.vertex.data, embeddedShader(EmbeddedShader::RasterVS).spirv);
        const RenderBlendDesc& blend = call.graphicsDesc.renderTargetBlend[0];
        EXPECT_TRUE(blend.blendEnabled);
        // With both factors at ONE, ADD gives target plus source and REV_SUBTRACT gives target
        // minus source, so the two kinds of dither differ only in the operation and the program.
        EXPECT_EQ(blend.srcBlend, RenderBlend::ONE);
        EXPECT_EQ(blend.dstBlend, RenderBlend::ONE);
        EXPECT_EQ(blend.blendOp, dither.operation);
        // ZERO for the source and ONE for the destination give the target's own alpha all the
        // weight.
        EXPECT_EQ(blend.srcBlendAlpha, RenderBlend::ZERO);
        EXPECT_EQ(blend.dstBlendAlpha, RenderBlend::ONE);
        EXPECT_FALSE(call.graphicsDesc.depthEnabled);
        EXPECT_EQ(call.graphicsDesc.depthFunction, RenderComparisonFunction::NEVER);
        // The depth format is still stated although depth testing is off, because a pipeline has
        // to match the framebuffer it is used with.
        EXPECT_EQ(call.graphicsDesc.depthTargetFormat, RenderFormat::D32_FLOAT);
    }
}

TEST(RasterShaderUber, WaitingTwiceAndDestroyingUnwaited) {
    test::StandInLibrary standIn;
    {
        RasterShaderUber uber(&standIn.device, RenderShaderFormat::SPIRV, Multisampling(), standIn.library, 3);
        uber.waitForPipelineCreation();
        EXPECT_TRUE(uber.pipelinesReady);
        // The threads are already finished here, so a second wait must simply return and leave the
        // ready flag set.
        uber.waitForPipelineCreation();
        EXPECT_TRUE(uber.pipelinesReady);
    }
    // Destroyed while its threads may still run: it joins them first.
    for (int i = 0; i < 5; i++) {
        // Leaves scope at the end of each pass without a wait, while up to eight threads may still
        // be creating pipelines on the shared device.
        RasterShaderUber uber(&standIn.device, RenderShaderFormat::SPIRV, Multisampling(), standIn.library, 8);
    }
}

// Where the device reads render targets, the eight memory-reading forms are
// built on the creation threads too, each thread's after its share of the eight.
TEST(RasterShaderUber, MemoryFormsFollowTheEightOnTheCreationThreads) {
    for (const std::uint32_t threads : {1u, 3u, 8u}) {
        SCOPED_TRACE(threads);
        UberRun run(threads, false, true);
        const auto calls = run.uberCalls();
        // Eight plain and eight memory-reading forms; the dither pipelines are already filtered
        // out.
        ASSERT_EQ(calls.size(), 16u);
        const void* plain = embeddedShader(EmbeddedShader::RasterPS).spirv;
        const void* memory = embeddedShader(EmbeddedShader::RasterMemoryPS).spirv;
        EXPECT_EQ(calls[0]->pixel.data, plain);
        // Turns true for a thread at its first memory-reading pipeline. A thread seen for the
        // first time starts at false, and a plain pipeline after the switch is an error.
        std::map<std::thread::id, bool> memorySeen;
        for (const auto* call : calls) {
            EXPECT_NE(call->thread, std::this_thread::get_id());
            bool& seen = memorySeen[call->thread];
            if (call->pixel.data == memory) {
                seen = true;
            } else {
                EXPECT_EQ(call->pixel.data, plain);
                EXPECT_FALSE(seen) << "a plain pipeline after a memory-reading one on its thread";
            }
        }
        // Counts the threads that built anything, so none of the requested threads may stay idle.
        EXPECT_EQ(memorySeen.size(), std::min(threads, 8u));
        for (std::uint32_t i = 0; i < 8; i++) {
            SCOPED_TRACE(i);
            // Takes the index apart again: 6 is 2 + 4, so depth writes and accumulation without a
            // depth test.
            const bool depthTest = (i & 1u) != 0, depthWrite = (i & 2u) != 0, accumulate = (i & 4u) != 0;
            const RenderPipeline* reading = run.uber->getMemoryPipeline(depthTest, depthWrite, accumulate);
            ASSERT_NE(reading, nullptr);
            const auto& call = run.standIn.device.pipelines.at(reading);
            EXPECT_EQ(call.pixel.data, memory);
            EXPECT_EQ(UberRun::indexOf(call.graphicsDesc), i);
            // Both forms share one index but must be separate objects.
            EXPECT_NE(reading, run.uber->getPipeline(depthTest, depthWrite, accumulate));
        }
    }
}

// An uber shader cancelled while pipeline 0 is being built builds nothing
// more: the threads waiting for pipeline 0 and the one building it stop.
TEST(RasterShaderUber, CancelledCreationBuildsNothingNotStarted) {
    for (const std::uint32_t threads : {1u, 8u}) {
        SCOPED_TRACE(threads);
        test::StandInLibrary standIn;
        standIn.device.capabilities.renderTargetRead = true;
        std::promise<void> entered;
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        // Needs no lock: other pipelines fail the blend test before this is read, and pipeline 0
        // is built while the remaining uber threads wait for it.
        bool first = true;
        standIn.device.beforeGraphicsPipeline = [&](const RenderGraphicsPipelineDesc& desc) {
            // Only the uber pipelines blend with the second output; pipeline 0 comes first.
            if (desc.renderTargetBlend[0].srcBlend == RenderBlend::SRC1_COLOR && first) {
                first = false;
                entered.set_value();
                released.wait();
            }
            return true;
        };
        const std::size_t before = standIn.device.pipelineOrder.size();
        auto uber = std::make_unique<RasterShaderUber>(&standIn.device, RenderShaderFormat::SPIRV, Multisampling(),
                                                       standIn.library, threads);
        // The order matters: wait until pipeline 0 is inside the device call, cancel, and only
        // then let it finish, so the threads find the cancellation as soon as pipeline 0 is done.
        entered.get_future().wait();
        uber->cancelPipelineCreation();
        release.set_value();
        // Destruction joins the threads, so the count read next can no longer change.
        uber.reset();
        // The three dither pipelines and pipeline 0.
        EXPECT_EQ(standIn.device.pipelineOrder.size() - before, 4u);
    }
}

TEST(RasterShaderUber, FormatsWithoutProgramsLeaveTheObjectEmpty) {
    for (RenderShaderFormat format : {RenderShaderFormat::UNKNOWN, RenderShaderFormat::DXIL}) {
        test::StandInLibrary standIn(format);
        const std::size_t before = standIn.device.pipelineOrder.size();
        testing::internal::CaptureStderr();
        RasterShaderUber uber(&standIn.device, format, Multisampling(), standIn.library, 3);
        // Must return even though no pipeline is ever made for these formats.
        uber.waitForPipelineCreation();
        const std::string printed = testing::internal::GetCapturedStderr();
        // UNKNOWN is passed over silently, while DXIL has to print a message.
        EXPECT_EQ(printed.empty(), format == RenderShaderFormat::UNKNOWN);
        EXPECT_EQ(uber.pipelineLayout, nullptr);
        EXPECT_EQ(uber.ditherAddPipeline, nullptr);
        EXPECT_EQ(standIn.device.pipelineOrder.size(), before);
    }
}

} // namespace
} // namespace Lanth
