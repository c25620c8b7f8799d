#pragma once

// A framebuffer pair of 16-bit colour, 320 pixels wide, holding `draws`
// 16 x 16 rectangles on a grid of 20 columns, as the renderer benchmarks draw.

#include "lanth/framebuffers/workload.hpp"

#include <cstdint>

namespace bench {

inline Lanth::FramebufferPair& addRectanglePair(Lanth::Workload& workload, std::uint32_t address,
                                                std::uint32_t draws) {
    workload.addFramebufferPair(address, 0, 2, 320, 0);
    Lanth::FramebufferPair& pair = workload.currentFramebufferPair();
    pair.colorChanged = 1;
    pair.scissorUnion = Lanth::FixedRect(0, 0, 1280, 960);
    pair.addProjection(0, Lanth::ProjectionType::Rectangle);
    for (std::uint32_t d = 0; d < draws; d++) {
        Lanth::ProjectionDrawCall record;
        const auto x = static_cast<std::int32_t>((d % 20) * 16 * 4);
        const auto y = static_cast<std::int32_t>((d / 20) * 24 * 4);
        record.call.rect = Lanth::FixedRect(x, y, x + 64, y + 64);
        record.call.scissorRect = Lanth::FixedRect(0, 0, 1280, 960);
        record.call.triangleCount = 2;
        record.rdpIndexStart = d * 6;
        pair.addDrawCall(record);
    }
    return pair;
}

} // namespace bench
