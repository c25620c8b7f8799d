#pragma once

// A framebuffer pair of 16-bit colour, 320 pixels wide, holding `draws`
// 16 x 16 rectangles on a grid of 20 columns, as the renderer benchmarks draw.

#include "lanth/workers/buffer_uploader.hpp"
#include "lanth/workers/render_worker.hpp"
#include "lanth/framebuffers/draw_data.hpp"
#include "lanth/framebuffers/workload.hpp"
#include "lanth/shaders/raster_flags.h"

#include <cstdint>

namespace bench {

inline Lanth::FramebufferPair& addRectanglePair(Lanth::Workload& workload, std::uint32_t address, std::uint32_t draws) {
    workload.addFramebufferPair(address, 0, 2, 320, 0);
    Lanth::FramebufferPair& pair = workload.currentFramebufferPair();
    pair.colorChanged = 1;
    pair.scissorUnion = Lanth::FixedRect(0, 0, 1280, 960);
    pair.addProjection(0, Lanth::ProjectionType::Rectangle);
    Lanth::DrawData& data = workload.drawData;
    for (std::uint32_t d = 0; d < draws; d++) {
        Lanth::ProjectionDrawCall record;
        const auto x = static_cast<std::int32_t>((d % 20) * 16 * 4);
        const auto y = static_cast<std::int32_t>((d / 20) * 24 * 4);
        record.call.rect = Lanth::FixedRect(x, y, x + 64, y + 64);
        record.call.scissorRect = Lanth::FixedRect(0, 0, 1280, 960);
        record.call.triangleCount = 2;
        record.rdpIndexStart = static_cast<std::uint32_t>(data.rdpPositions.size() / 4);
        // The render state is all zero; the flags are the ones the state gives
        // a rectangle (its corners in clip space, placed by its rect; scaled
        // texels upscaled), and the raster pipelines read them, with the
        // draw's parameters, from the draw's records.
        record.shaderDesc.flags =
            Lanth::FlagRectangle | Lanth::FlagNoNearClipping | Lanth::FlagSmoothShading | Lanth::FlagUpscale;
        const Lanth::ShaderDescription& description = record.shaderDesc;
        data.drawParams.push_back(Lanth::DrawParams{});
        data.shaderDescriptions.push_back(description);
        data.drawTexRects.push_back(Lanth::DrawTexRect{
            {description.ccL, description.ccH, description.omL, description.omH, description.flags}});
        pair.addDrawCall(record);
        // The unit square's corners the RDP writes for a rectangle, which its
        // draw's rect places; no colour or texture coordinates.
        static constexpr float corners[6][2] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}, {1, 1}, {-1, -1}};
        for (const auto& corner : corners) {
            data.rdpPositions.insert(data.rdpPositions.end(), {corner[0], corner[1], 0.0f, 1.0f});
            data.rdpColors.insert(data.rdpColors.end(), {0.0f, 0.0f, 0.0f, 0.0f});
            data.rdpTexcoords.insert(data.rdpTexcoords.end(), {0.0f, 0.0f});
        }
    }
    return pair;
}

// The workload's draw arrays into its GPU buffers, as the state's full sync
// sends them, and waits until they are there.
inline void uploadDrawBuffers(Lanth::Workload& workload, Lanth::RenderWorker* worker) {
    Lanth::BufferUploader uploader(worker->device);
    Lanth::DrawData::updateCounts(workload);
    Lanth::DrawData::upload(workload, worker, uploader);
    uploader.waitForIdle();
    {
        Lanth::RenderWorkerExecution execution(worker);
        uploader.commandListBeforeBarriers(worker);
        uploader.commandListCopies(worker);
        uploader.commandListAfterBarriers(worker);
    }
    Lanth::DrawData::resetRanges(workload);
}

} // namespace bench
