/*
 * Compiles specialised raster shaders on background threads and finds them again by the hash of
 * their description. submit drops repeats and queues the rest, compileLoop builds from the front
 * of the queue, and getGPUShader returns null until the result is in the map. Separate mutexes
 * guard the submitted hashes, the queue and the map. setup must come before the first submit,
 * because the workers use the device, the uber layout and the parsed modules without a lock.
 */
#include "lanth/shaders/raster_shader_cache.hpp"

#include "lanth/shaders/shader_library.hpp"
#include "lanth/thread.hpp"

#include <xxhash.h>

#include <cstdio>
#include <cstring>
#include <exception>

namespace Lanth {

// Hashes the five words in a fixed little-endian byte order, so the value depends on neither the
// host's byte order nor the struct's layout. The word 0x11223344 is fed in as 44 33 22 11.
std::uint64_t ShaderDescription::hash() const {
    const std::uint32_t words[5] = {ccL, ccH, omL, omH, flags};
    std::uint8_t bytes[sizeof(words)];
    for (std::size_t i = 0; i < 5; i++) {
        for (std::size_t b = 0; b < 4; b++) {
            bytes[i * 4 + b] = static_cast<std::uint8_t>(words[i] >> (8 * b));
        }
    }
    return XXH3_64bits(bytes, sizeof(bytes));
}

// A count of 0 means the hardware could not tell and is taken as 1. With 8 threads this gives 4
// for compiling and 6 for the uber pipelines; with 3 it gives 1 and 1.
RasterShaderCache::ThreadCounts RasterShaderCache::threadCountsFor(std::uint32_t hardwareThreads) {
    const std::uint32_t threads = hardwareThreads == 0 ? 1 : hardwareThreads;
    ThreadCounts counts;
    counts.compileThreads = threads / 2 > 0 ? threads / 2 : 1;
    counts.uberThreads = threads < 4 ? 1 : threads - 2;
    return counts;
}

RasterShaderCache::RasterShaderCache(std::uint32_t compileThreads, std::uint32_t uberThreads)
    : compileThreadCount(compileThreads), uberThreadCount(uberThreads) {
    multisampling.sampleCount = 1;
    shaderCompiler = std::make_unique<ShaderCompiler>();
    // Starts at the full count because each worker lowers it on its first way into the wait.
    // Starting at 0 would make it negative and let resetQueue return too early.
    busyThreadCount = static_cast<std::int32_t>(compileThreadCount);
    for (std::uint32_t i = 0; i < compileThreadCount; i++) {
        auto worker = std::make_unique<CompileWorker>();
        // Set before the thread starts, or its loop could find the flag false and end at once.
        worker->running = true;
        CompileWorker* raw = worker.get();
        worker->thread = std::thread([this, raw] { compileLoop(raw); });
        compileWorkers.push_back(std::move(worker));
    }
}

RasterShaderCache::~RasterShaderCache() {
    for (std::unique_ptr<CompileWorker>& worker : compileWorkers) {
        {
            // The flag is cleared under the queue's lock so that a thread between
            // its test and its wait cannot miss the wake-up.
            std::lock_guard lock(queueMutex);
            worker->running = false;
        }
        queueCondition.notify_all();
        if (worker->thread.joinable()) {
            worker->thread.join();
        }
    }
    // The workers are joined by now, so nothing else is using these members. The uber shader goes
    // last, after the shaders built with its pipeline layout.
    shaderCompiler.reset();
    compileWorkers.clear();
    shaderMap.clear();
    submittedHashes.clear();
    compileQueue.clear();
    for (SpirvParser& module : spirvModules) {
        module = SpirvParser();
    }
    uberShader.reset();
}

void RasterShaderCache::setup(kestra::RenderDevice* renderDevice, kestra::RenderShaderFormat format,
                              const ShaderLibrary& library, const Multisampling& newMultisampling) {
    device = renderDevice;
    shaderFormat = format;
    multisampling = newMultisampling;
    auto uber = std::make_unique<RasterShaderUber>(device, shaderFormat, multisampling, library, uberThreadCount);
    uberShader = std::move(uber);
    if (shaderFormat == kestra::RenderShaderFormat::SPIRV) {
        RasterShaderUber::parseSPIRVModules(spirvModules.data());
    }
}

void RasterShaderCache::submit(const ShaderDescription& description) {
    const std::uint64_t hash = description.hash();
    {
        std::lock_guard lock(submittedMutex);
        // A new hash is inserted as false. Testing and setting under one lock means that two
        // threads submitting the same description queue it once. The mark stays after a failed
        // build, so there is no retry until destroyShaders.
        bool& submitted = submittedHashes[hash];
        if (submitted) {
            return;
        }
        submitted = true;
    }
    {
        std::lock_guard lock(queueMutex);
        compileQueue.push_back(description);
    }
    queueCondition.notify_all();
}

// Runs on each worker. busyThreadCount changes only under queueMutex and counts the workers
// outside the wait, which is what resetQueue relies on.
void RasterShaderCache::compileLoop(CompileWorker* worker) {
    Thread::setCurrentThreadName("Lanth Shader");
    Thread::setCurrentThreadPriority(Thread::Priority::Idle);
    while (worker->running) {
        std::unique_lock lock(queueMutex);
        busyThreadCount--;
        queueCondition.wait(lock, [&] { return !worker->running || !compileQueue.empty(); });
        busyThreadCount++;
        // Woken to stop with nothing queued: going round again tests the running flag and leaves
        // the loop.
        if (compileQueue.empty()) {
            continue;
        }
        const ShaderDescription description = compileQueue.front();
        compileQueue.pop_front();
        // Released before the slow build, so that submit and the other workers are not held up.
        lock.unlock();

        std::unique_ptr<RasterShader> shader;
        try {
            shader = std::make_unique<RasterShader>(device, description, uberShader->pipelineLayout.get(), shaderFormat,
                                                    multisampling, shaderCompiler.get(), spirvModules.data());
        } catch (const std::exception& error) {
            // The uber pipelines go on serving this description.
            std::fprintf(stderr, "%s\n", error.what());
            continue;
        }
        std::lock_guard mapLock(shaderMapMutex);
        shaderMap[description.hash()] = std::move(shader);
    }
}

// The map keeps ownership. The pointer is good until destroyShaders runs or the same hash is
// stored again.
RasterShader* RasterShaderCache::getGPUShader(const ShaderDescription& description) {
    const std::uint64_t hash = description.hash();
    std::lock_guard lock(shaderMapMutex);
    auto found = shaderMap.find(hash);
    return found != shaderMap.end() ? found->second.get() : nullptr;
}

// Drops what is queued, then polls until each worker is back in its wait. The lock is taken afresh
// on each pass, because a worker needs it to lower the count.
void RasterShaderCache::resetQueue() {
    {
        std::lock_guard lock(queueMutex);
        compileQueue = std::deque<ShaderDescription>();
    }
    for (;;) {
        std::lock_guard lock(queueMutex);
        if (busyThreadCount <= 0) {
            return;
        }
    }
}

// Both tables are emptied, since a hash left marked as submitted would keep its shader from being
// built again. Call resetQueue first: a build still running would put its shader into the cleared
// map.
void RasterShaderCache::destroyShaders() {
    {
        std::lock_guard lock(shaderMapMutex);
        shaderMap.clear();
    }
    std::lock_guard lock(submittedMutex);
    submittedHashes.clear();
}

std::uint32_t RasterShaderCache::shaderCount() {
    std::lock_guard lock(shaderMapMutex);
    return static_cast<std::uint32_t>(shaderMap.size());
}

} // namespace Lanth
