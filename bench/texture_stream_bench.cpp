// Streaming replacement images: 32 PNG files of 256x256 texels queued at once
// to the "Lanth Stream" threads of a texture cache (read from a folder pack,
// decoded and uploaded on each thread's copy queue, handed to the upload
// thread), with decoding the same 32 files with the bare image decoder on one
// thread beside it, timed side by side in every iteration (no floor: the stream
// reads and uploads as well, on several threads).
//
// Runs on lavapipe unless VK_ICD_FILENAMES names another driver.

#include "lanth/textures/file_system_directory.hpp"
#include "lanth/textures/texture_cache.hpp"

#include "support/bench_compare.hpp"
#include "support/texture_cache_gpu.hpp"

#include <benchmark/benchmark.h>
#include <stb_image.h>
#include <stb_image_write.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int imageCount = 32;
constexpr int side = 256;

double seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string name(int i) {
    return "textures/" + std::to_string(i) + ".png";
}

// A folder pack of PNG files with texels that compress like a photograph would not.
struct Pack {
    Pack() {
        root = fs::temp_directory_path() / ("zarn-stream-bench-" + std::to_string(getpid()));
        fs::create_directories(root / "textures");
        std::uint32_t seed = 99;
        std::vector<std::uint8_t> pixels(side * side * 4);
        for (int i = 0; i < imageCount; i++) {
            for (std::size_t t = 0; t < pixels.size(); t++) {
                seed = seed * 1664525u + 1013904223u;
                pixels[t] = static_cast<std::uint8_t>((t / 4 % side) + (seed >> 29));
            }
            std::vector<std::uint8_t> bytes;
            stbi_write_png_to_func(
                [](void* context, void* data, int size) {
                    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
                    out->insert(out->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
                },
                &bytes, side, side, 4, pixels.data(), side * 4);
            std::ofstream(root / name(i), std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            files.push_back(std::move(bytes));
        }
    }
    ~Pack() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    fs::path root;
    std::vector<std::vector<std::uint8_t>> files;
};

// The cache with the machine's stream threads, reading one folder pack.
struct Gpu : bench::TextureCacheGpu {
    explicit Gpu(const fs::path& root)
        : TextureCacheGpu(Lanth::TextureCache::streamThreadCountFor(std::thread::hardware_concurrency())) {
        if (cache == nullptr) {
            return;
        }
        cache->setReplacementPoolLimit(0);
        std::lock_guard<std::mutex> lock(cache->mutex);
        Lanth::ReplacementMap& map = cache->textureTable.replacementMap;
        map.fileSystems.push_back(std::make_unique<Lanth::FileSystemDirectory>(root));
        map.streamedPaths.resize(1);
        map.pendingStreamChecks.resize(1);
    }
};

void BM_Stream32PNGs256(benchmark::State& state) {
    static Pack pack;
    static Gpu gpu(pack.root);
    if (gpu.cache == nullptr) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    Lanth::TextureCache& cache = *gpu.cache;
    double subjectTotal = 0;
    double referenceTotal = 0;
    static std::uint64_t flushHash = 1;
    for (auto _ : state) {
        const double t = seconds([&] {
            {
                std::lock_guard<std::mutex> lock(cache.streamMutex);
                for (int i = 0; i < imageCount; i++) {
                    cache.streamQueue.push_back({0, name(i), false});
                }
            }
            cache.streamCondition.notify_all();
            cache.waitForStreamIdle(false);
        });
        referenceTotal += seconds([&] {
            for (const std::vector<std::uint8_t>& file : pack.files) {
                int width = 0;
                int height = 0;
                int channels = 0;
                stbi_uc* pixels =
                    stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &width, &height, &channels, 4);
                benchmark::DoNotOptimize(pixels);
                stbi_image_free(pixels);
            }
        });
        subjectTotal += t;
        state.SetIterationTime(t);
        // The upload thread publishes the images; with a limit of 0 the pool
        // lets them go again, and the frame lock deletes them.
        {
            std::lock_guard<std::mutex> lock(cache.mutex);
            cache.textureTable.replacementMap.streamedPaths[0].clear();
        }
        cache.queueGPUUpload(flushHash++, 0, nullptr, 0, 1, 1, 0, Lanth::LoadTile{}, false);
        cache.waitForGPUUploads();
        std::vector<std::uint64_t> evicted;
        cache.evict(1u << 30, evicted);
        cache.incrementLock();
        cache.decrementLock();
    }
    state.SetItemsProcessed(state.iterations() * imageCount);
    const double runs = static_cast<double>(state.iterations());
    zarn::bench::report_figure(state, "ms_per_batch", subjectTotal / runs * 1e3);
    zarn::bench::report_figure(state, "ms_bare_decode", referenceTotal / runs * 1e3);
}
// One iteration streams 32 images.
BENCHMARK(BM_Stream32PNGs256)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
