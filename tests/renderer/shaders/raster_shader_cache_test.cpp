/*
 * Runs a raster shader cache that has one compile thread against a recording device and checks
 * repeated submissions, queue resets, destruction and failed builds. A gate hooked into the
 * device's pipeline creation stops the compile thread in the middle of a build, so a test can look
 * at the queue while that build is held. The usual path is to submit descriptions, wait for an
 * arrival at the gate, inspect the queue, open the gate and then read the stored shaders. Two
 * smaller tests cover the thread counts and the description hash without a cache.
 */
#include "lanth/shaders/raster_shader_cache.hpp"

#include "shader_library_fixture.hpp"

#include <gtest/gtest.h>
#include <xxhash.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace Lanth {
namespace {

using namespace kestra;

// Holds every specialised pipeline build at the device until opened.
struct BuildGate {
    // The hook runs on whichever thread creates the pipeline and keeps a pointer to this gate, so
    // the gate has to outlive the last build on that device.
    void attach(test::RecordingDevice& device) {
        device.beforeGraphicsPipeline = [this](const RenderGraphicsPipelineDesc&) {
            std::unique_lock lock(mutex);
            arrived++;
            condition.notify_all();
            condition.wait(lock, [&] { return open; });
            // Read under the mutex once the gate is open; false makes the device refuse the
            // pipeline, which is how a test provokes a failed build.
            return !refuse;
        };
    }
    // The count is a running total since attach and never goes down, so a second wait needs a
    // higher number.
    void waitForArrivals(int count) {
        std::unique_lock lock(mutex);
        condition.wait(lock, [&] { return arrived >= count; });
    }
    // Once opened, the gate stays open: later builds are still counted but no longer stop.
    void release() {
        std::lock_guard lock(mutex);
        open = true;
        condition.notify_all();
    }

    std::mutex mutex;
    std::condition_variable condition;
    int arrived = 0;
    bool open = false;
    bool refuse = false;
};

// Polls because a shader is counted only after its build is stored, some time after it passes the
// gate. Gives false after 60 seconds, so a stuck build fails the test instead of hanging it.
bool waitForShaderCount(RasterShaderCache& cache, std::uint32_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (cache.shaderCount() < count) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Descriptions waiting for a compile thread.
std::size_t queued(RasterShaderCache& cache) {
    // The compile thread takes entries concurrently, so the size is read under the cache's own
    // mutex. A description already being built is no longer counted.
    std::lock_guard lock(cache.queueMutex);
    return cache.compileQueue.size();
}

ShaderDescription describe(std::uint32_t ccL, std::uint32_t flags = 0) {
    return ShaderDescription{ccL, 0x1F1FFFFFu, 0x00550078u, 0x00080CF0u, flags};
}

// A cache with one compile thread on stand-in objects; the gate is armed after
// the uber pipelines exist.
struct GatedCache {
    GatedCache() : cachePointer(std::make_unique<RasterShaderCache>(1, 1)), cache(*cachePointer) {
        cache.setup(&standIn.device, RenderShaderFormat::SPIRV, standIn.library, Multisampling());
        // Without this wait the uber pipelines could reach the gate too, where they would be held
        // and counted as arrivals.
        cache.getUberShader()->waitForPipelineCreation();
        gate.attach(standIn.device);
    }
    ~GatedCache() {
        // Destroying the cache joins its compile thread, which would never return while held at a
        // closed gate, so opening comes first.
        gate.release();
        cachePointer.reset();
    }

    test::StandInLibrary standIn;
    BuildGate gate;
    std::unique_ptr<RasterShaderCache> cachePointer;
    RasterShaderCache& cache;
};

TEST(RasterShaderCacheThreads, CountsFollowTheHardwareThreads) {
    struct Case {
        std::uint32_t hardware, compile, uber;
    };
    // The rows fit half the hardware threads for compiling and all but two for the uber pipelines,
    // each at least 1: 8 gives 4 and 6, 3 gives 1 and 1. The 0 row matters because the standard
    // library may report 0 when the count is unknown.
    const Case cases[] = {{1, 1, 1}, {2, 1, 1}, {3, 1, 1}, {4, 2, 2}, {8, 4, 6}, {0, 1, 1}};
    for (const Case& c : cases) {
        const RasterShaderCache::ThreadCounts counts = RasterShaderCache::threadCountsFor(c.hardware);
        EXPECT_EQ(counts.compileThreads, c.compile) << c.hardware;
        EXPECT_EQ(counts.uberThreads, c.uber) << c.hardware;
    }
}

TEST(RasterShaderCacheHash, IsXXH3OfTheTwentyBytesAndSeesEveryWord) {
    const ShaderDescription description{0x01020304u, 0x05060708u, 0x090A0B0Cu, 0x0D0E0F10u, 0x11121314u};
    // Each word in little-endian order: 0x01020304 becomes 4, 3, 2, 1.
    const std::uint8_t bytes[20] = {4, 3, 2, 1, 8, 7, 6, 5, 12, 11, 10, 9, 16, 15, 14, 13, 20, 19, 18, 17};
    EXPECT_EQ(description.hash(), XXH3_64bits(bytes, sizeof(bytes)));
    ShaderDescription flat = description;
    flat.flags ^= RasterShader::NoFlatColorFlag;
    EXPECT_NE(flat.hash(), description.hash());
}

TEST(RasterShaderCache, SubmittingTwiceBuildsOnceAndTheShaderAppearsWhenStored) {
    GatedCache run;
    const ShaderDescription description = describe(0x00FC1234u);
    run.cache.submit(description);
    run.cache.submit(description);
    run.gate.waitForArrivals(1);
    EXPECT_EQ(run.cache.getGPUShader(description), nullptr);
    // The only compile thread is held with the first submission, so an empty queue shows that the
    // second was dropped rather than left waiting.
    EXPECT_EQ(queued(run.cache), 0u);
    run.gate.release();
    ASSERT_TRUE(waitForShaderCount(run.cache, 1));
    RasterShader* shader = run.cache.getGPUShader(description);
    ASSERT_NE(shader, nullptr);
    EXPECT_NE(shader->pipeline, nullptr);
    EXPECT_EQ(shader->description, description);
    // One build only: nothing waits, nothing further arrived at the device.
    EXPECT_EQ(queued(run.cache), 0u);
    run.cache.resetQueue();
    EXPECT_EQ(run.cache.shaderCount(), 1u);
    EXPECT_EQ(run.gate.arrived, 1);
    // A description differing only in the flat-colour flag is its own shader.
    EXPECT_EQ(run.cache.getGPUShader(describe(0x00FC1234u, RasterShader::NoFlatColorFlag)), nullptr);
}

TEST(RasterShaderCache, ResetQueueDropsWaitingBuildsUntilTheShadersAreDestroyed) {
    GatedCache run;
    const ShaderDescription held = describe(0x00100000u);
    const ShaderDescription waiting[3] = {describe(0x00200000u), describe(0x00300000u), describe(0x00400000u)};
    run.cache.submit(held);
    run.gate.waitForArrivals(1);
    for (const ShaderDescription& description : waiting) {
        run.cache.submit(description);
    }
    EXPECT_EQ(queued(run.cache), 3u);

    // Needs its own thread, because resetQueue does not return while the held build is stuck at
    // the gate.
    std::thread resetter([&] { run.cache.resetQueue(); });
    // The gate may open only after the queue is empty; otherwise the compile thread could take one
    // of the three waiting descriptions before the reset drops it.
    while (queued(run.cache) != 0) {
        std::this_thread::yield();
    }
    run.gate.release();
    resetter.join();
    EXPECT_EQ(run.cache.shaderCount(), 1u);
    EXPECT_NE(run.cache.getGPUShader(held), nullptr);
    for (const ShaderDescription& description : waiting) {
        EXPECT_EQ(run.cache.getGPUShader(description), nullptr);
        // A dropped description still counts as submitted, so submitting it again queues nothing
        // until destroyShaders forgets it.
        run.cache.submit(description);
    }
    EXPECT_EQ(queued(run.cache), 0u);
    run.cache.resetQueue();
    EXPECT_EQ(run.cache.shaderCount(), 1u);

    run.cache.destroyShaders();
    EXPECT_EQ(run.cache.shaderCount(), 0u);
    EXPECT_EQ(run.cache.getGPUShader(held), nullptr);
    for (const ShaderDescription& description : waiting) {
        run.cache.submit(description);
    }
    ASSERT_TRUE(waitForShaderCount(run.cache, 3));
    for (const ShaderDescription& description : waiting) {
        EXPECT_NE(run.cache.getGPUShader(description), nullptr);
    }
}

TEST(RasterShaderCache, DestroyingWithWaitingBuildsFinishesOnlyTheRunningOne) {
    GatedCache run;
    run.cache.submit(describe(0x00500000u));
    run.gate.waitForArrivals(1);
    run.cache.submit(describe(0x00600000u));
    run.cache.submit(describe(0x00700000u));
    // The gate opens only once destruction has begun (it waits for the join).
    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        run.gate.release();
    });
    run.cachePointer.reset();
    opener.join();
    std::lock_guard lock(run.gate.mutex);
    // The two descriptions still waiting when destruction began never reached the device.
    EXPECT_EQ(run.gate.arrived, 1);
}

TEST(RasterShaderCache, AFailedBuildIsPrintedAndTheUberPipelinesKeepServing) {
    GatedCache run;
    run.gate.refuse = true;
    run.gate.release();
    const ShaderDescription description = describe(0x00800000u);
    // Capturing starts before the submission because the message is printed while the build fails.
    testing::internal::CaptureStderr();
    run.cache.submit(description);
    run.gate.waitForArrivals(1);
    // Returns after the running build has ended, so the message is complete before the capture is
    // read.
    run.cache.resetQueue();
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("Shader compilation error: "), std::string::npos) << printed;
    EXPECT_EQ(run.cache.shaderCount(), 0u);
    EXPECT_EQ(run.cache.getGPUShader(description), nullptr);
    ASSERT_NE(run.cache.getUberShader(), nullptr);
    EXPECT_NE(run.cache.getUberShader()->getPipeline(true, true, false), nullptr);
}

} // namespace
} // namespace Lanth
