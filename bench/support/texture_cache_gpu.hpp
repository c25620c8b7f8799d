#pragma once

// A texture cache with its two workers on the shared lavapipe device and
// shader library, for the texture benchmarks. `cache` stays null without a device.

#include "lanth/workers/render_worker.hpp"
#include "lanth/textures/texture_cache.hpp"

#include "lavapipe_library.hpp"

#include <cstdint>
#include <memory>

namespace bench {

struct TextureCacheGpu : LavapipeLibrary {
    explicit TextureCacheGpu(std::uint32_t streamThreads = 1) {
        if (library == nullptr) {
            return;
        }
        direct = std::make_unique<Lanth::RenderWorker>(device.get(), "Texture Direct",
                                                       kestra::RenderCommandListType::DIRECT);
        copy = std::make_unique<Lanth::RenderWorker>(device.get(), "Texture Copy", kestra::RenderCommandListType::COPY);
        cache = std::make_unique<Lanth::TextureCache>(direct.get(), copy.get(), streamThreads, library.get());
    }
    // Before the library, the device and the interface the base class releases.
    ~TextureCacheGpu() {
        cache.reset();
        copy.reset();
        direct.reset();
    }

    std::unique_ptr<Lanth::RenderWorker> direct;
    std::unique_ptr<Lanth::RenderWorker> copy;
    std::unique_ptr<Lanth::TextureCache> cache;
};

} // namespace bench
