#pragma once

// The renderer's specialised raster pipelines for a workload's draws: the
// descriptions submitted as the state submits them, and the wait until the
// cache has built them (the renderer itself never waits: it draws with the
// uber pipelines until then).

#include "lanth/framebuffers/workload.hpp"
#include "lanth/shaders/raster_shader_cache.hpp"

#include <chrono>
#include <thread>

namespace bench {

// The workload's descriptions to the cache, as the renderer's state submits
// every draw's when it closes a workload (the cache queues each once).
inline void submitDescriptions(const Lanth::Workload& workload, Lanth::RasterShaderCache& cache) {
    for (const Lanth::ShaderDescription& description : workload.drawData.shaderDescriptions) {
        if (((description.omH >> 20) & 3u) != 3u) {
            cache.submit(description);
        }
    }
}

// Until the cache has built every submitted description's own pipeline: the
// program's steady state for draws it has seen before, which the draws then
// use in place of the uber pipelines.
inline void waitForSpecialisedPipelines(const Lanth::Workload& workload, Lanth::RasterShaderCache& cache) {
    for (const Lanth::ShaderDescription& description : workload.drawData.shaderDescriptions) {
        if (((description.omH >> 20) & 3u) == 3u) {
            continue;
        }
        while (cache.getGPUShader(description) == nullptr) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
}

} // namespace bench
