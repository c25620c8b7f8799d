#pragma once

// One frame of recorded display-list work: filled by the State on the display
// list thread, then handed to the workload thread.

#include "lanth/draw_data.hpp"
#include "lanth/framebuffer_pair.hpp"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Lanth {

struct WorkloadMessage {
    enum class Type : std::uint32_t { LoadWarning = 0, TextureTileWarning = 1, DrawCallWarning = 2 };

    Type type = Type::LoadWarning;
    std::string text;
    std::uint32_t indices[3] = {};
};

struct Workload {
    std::uint64_t sequence = 0;
    DrawData drawData;
    DrawRange drawRanges[DrawData::RangeCount];
    std::vector<FramebufferPair> fbPairs;
    std::uint32_t drawCallCounter = 0;
    std::uint32_t fbPairCount = 0;
    std::uint32_t submittedPairCount = 0;
    std::uint32_t testIndexCount = 0;
    // Dither noise strength set through the extended protocol.
    float extScale = 1.0f;
    std::vector<WorkloadMessage> messages;
    // Physical matrix address → position in the world or view-projection group
    // index list, in insertion order (equal keys keep theirs).
    std::vector<std::pair<std::uint32_t, std::uint32_t>> addressMap;
    std::uint32_t gameFrameRate = 0;
    std::uint32_t viSize[4] = {};
    std::uint64_t workloadId = 0;
    std::uint64_t presentId = 0;
    std::uint8_t paused = 0;
    std::uint32_t zTestIndexCount = 0;
    // Texture-coordinate wrap period per axis.
    float texcoordWrap[2] = {8092.0f, 8092.0f};

    Workload();

    void reset();
    // False when the last pair was still empty and is reused for these images.
    bool addFramebufferPair(std::uint32_t colorAddress, std::uint8_t fmt, std::uint8_t siz, std::uint16_t width,
                            std::uint32_t depthAddress);
    std::int32_t currentFramebufferPairIndex() const;
    FramebufferPair& currentFramebufferPair() { return fbPairs[static_cast<std::size_t>(currentFramebufferPairIndex())]; }
};

} // namespace Lanth
