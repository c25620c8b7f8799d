// The texture path. Hashing a 32x32 16-bit texture (2 KiB of TMEM with its
// format tail) against raw streaming XXH3 of the same 2 KiB and the same tail,
// timed side by side in every iteration, the two hashes checked equal; and one
// upload batch of 64 decoded textures through the
// "Lanth Texture" thread, from queueing to the last texture in the table.
//
// Runs on lavapipe unless VK_ICD_FILENAMES names another driver.

#include "lanth/shaders/shader_library.hpp"
#include "lanth/textures/texture_cache.hpp"
#include "lanth/textures/tmem_hasher.hpp"

#include "support/bench_compare.hpp"
#include "vulkan/vulkan_interface.hpp"

#include "support/texture_cache_gpu.hpp"

#include <benchmark/benchmark.h>
// The streaming state on the stack, as the hasher keeps it.
#define XXH_STATIC_LINKING_ONLY
#include <xxhash.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

double seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Tmem {
    std::uint8_t bytes[4096];
    Tmem() {
        std::uint32_t seed = 12345;
        for (std::uint8_t& b : bytes) {
            seed = seed * 1664525u + 1013904223u;
            b = static_cast<std::uint8_t>(seed >> 24);
        }
    }
};

Lanth::LoadTile rgba16Tile() {
    Lanth::LoadTile tile;
    tile.fmt = 0;
    tile.siz = 2;
    tile.line = 8;
    return tile;
}

void BM_HashTexture32x32RGBA16(benchmark::State& state) {
    static const Tmem tmem;
    const Lanth::LoadTile tile = rgba16Tile();
    constexpr int batch = 1000;
    // The format tail: width, height, palette address, line, size and format.
    const std::uint8_t tail[12] = {32, 0,        32,      0, 0, 0, 0, 0, static_cast<std::uint8_t>(tile.line),
                                   0,  tile.siz, tile.fmt};
    const auto raw = [&] {
        XXH3_state_t running;
        XXH3_64bits_reset(&running);
        XXH3_64bits_update(&running, tmem.bytes, 2048);
        XXH3_64bits_update(&running, tail, sizeof tail);
        return XXH3_64bits_digest(&running);
    };
    if (raw() != Lanth::TMEMHasher::hash(tmem.bytes, tile, 32, 32, 0, 5)) {
        state.SkipWithError("the raw hash is not the hasher's");
        return;
    }
    double subjectTotal = 0;
    double referenceTotal = 0;
    for (auto _ : state) {
        const double t = seconds([&] {
            for (int i = 0; i < batch; i++) {
                benchmark::DoNotOptimize(Lanth::TMEMHasher::hash(tmem.bytes, tile, 32, 32, 0, 5));
            }
        });
        referenceTotal += seconds([&] {
            for (int i = 0; i < batch; i++) {
                benchmark::DoNotOptimize(raw());
            }
        });
        subjectTotal += t;
        state.SetIterationTime(t);
    }
    state.SetItemsProcessed(state.iterations() * batch);
    const double hashes = static_cast<double>(state.iterations()) * batch;
    zarn::bench::report_against_floor(state, "ns_per_hash", subjectTotal / hashes * 1e9, referenceTotal / hashes * 1e9);
}
// One iteration hashes the texture 1,000 times.
BENCHMARK(BM_HashTexture32x32RGBA16)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The shared lavapipe device and shader library, with the cache's two workers.
using Gpu = bench::TextureCacheGpu;

void BM_UploadBatchOf64(benchmark::State& state) {
    static Gpu gpu;
    static const Tmem tmem;
    if (gpu.cache == nullptr) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    const Lanth::LoadTile tile = rgba16Tile();
    std::uint64_t hash = 1;
    std::uint64_t frame = 0;
    for (auto _ : state) {
        const double t = seconds([&] {
            // Queued under the upload lock in one go, so the thread takes one batch.
            std::unique_lock<std::mutex> lock(gpu.cache->uploadMutex);
            for (int i = 0; i < 64; i++) {
                Lanth::TextureUpload upload;
                upload.hash = hash++;
                upload.creationFrame = frame;
                upload.width = 32;
                upload.height = 32;
                upload.loadTile = tile;
                upload.bytesTMEM.assign(tmem.bytes, tmem.bytes + 4096);
                upload.decodeTMEM = true;
                gpu.cache->uploadQueue.push_back(std::move(upload));
            }
            lock.unlock();
            gpu.cache->uploadCondition.notify_all();
            gpu.cache->waitForGPUUploads();
        });
        state.SetIterationTime(t);
        // Keep the table small: everything is evicted before the next batch.
        frame += 1000;
        std::vector<std::uint64_t> evicted;
        gpu.cache->evict(frame, evicted);
        gpu.cache->incrementLock();
        gpu.cache->decrementLock();
    }
}
BENCHMARK(BM_UploadBatchOf64)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
