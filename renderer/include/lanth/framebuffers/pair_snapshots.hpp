#pragma once

// What the full sync drew for each framebuffer pair when it rendered a
// workload into guest memory: the pair's colour and depth targets copied out
// right after its draws, with the stamps its targets carried before and after
// them. Owned by the workload's ring entry, because the next full sync draws
// over the State's targets while the workload thread still presents this one.
// A pair drawn at native scale with the same settings over the same pixels
// gives these pixels, so the workload thread copies them instead of drawing.

#include "kestra/render_interface.hpp"

#include <cstdint>
#include <memory>
#include <vector>

namespace Lanth {

struct PairSnapshotImage {
    std::unique_ptr<kestra::RenderTexture> texture;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    kestra::RenderFormat format = kestra::RenderFormat::UNKNOWN;
    // The format of the target the full sync drew in: another one holds other pixels.
    kestra::RenderFormat drawnFormat = kestra::RenderFormat::UNKNOWN;
    // The target's stamp before the pair's draws (after its preparation) and after them.
    std::uint64_t before = 0;
    std::uint64_t after = 0;
};

struct PairSnapshot {
    // The stamps are recorded; images: the pixels are copied out too.
    bool taken = false;
    bool images = false;
    PairSnapshotImage color;
    PairSnapshotImage depth;
};

struct PairSnapshots {
    // The full sync rendered the workload and recorded its pairs' stamps;
    // images: it copied their pixels out too (the workload thread asked).
    bool taken = false;
    bool images = false;
    // What the full sync drew with; the workload thread copies only when it draws with the same.
    std::uint32_t frameNumber = 0;
    // Names this render among all of the process: a target cleared and given
    // the image's rows for one of its pairs holds what the other side's does.
    std::uint64_t serial = 0;
    float extScale = 1.0f;
    std::uint8_t postBlendNoise = 0;
    std::uint8_t postBlendNoiseNegative = 0;
    // By pair index; the textures stay for the next workload of the ring entry.
    std::vector<PairSnapshot> pairs;

    void clear() {
        taken = false;
        images = false;
        for (PairSnapshot& pair : pairs) {
            pair.taken = false;
        }
    }
};

// Stands for "no target" in a pair's stamps: both sides agree on it.
inline constexpr std::uint64_t NoTargetStamp = 1;

} // namespace Lanth
