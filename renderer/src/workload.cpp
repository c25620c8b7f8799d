/*
 * Keeps the framebuffer pairs and counters of one workload for reuse. fbPairCount, not the
 * vector's size, tells how many pairs are in use, since reset keeps the old elements and their
 * memory.
 */
#include "lanth/workload.hpp"

namespace Lanth {

Workload::Workload() {
    reset();
}

void Workload::reset() {
    sequence = 0;
    fbPairCount = 0;
    submittedPairCount = 0;
    drawCallCounter = 0;
    testIndexCount = 0;
    zTestIndexCount = 0;
    extScale = 1.0f;
    messages.clear();
    addressMap.clear();
    if (fbPairs.capacity() < 2) {
        fbPairs.reserve(2);
    }
    if (fbPairs.empty()) {
        fbPairs.resize(1);
    }
    fbPairs[0].reset();
    DrawData::clear(*this);
    for (DrawRange& range : drawRanges) {
        range = DrawRange{};
    }
}

bool Workload::addFramebufferPair(std::uint32_t colorAddress, std::uint8_t fmt, std::uint8_t siz,
                                  std::uint16_t width, std::uint32_t depthAddress) {
    std::uint32_t index;
    bool added;
    // A last pair that is still empty is overwritten instead of followed by another; false tells
    // the caller that the count did not grow.
    if (fbPairCount > 0 && fbPairs[fbPairCount - 1].isEmpty()) {
        index = fbPairCount - 1;
        added = false;
    } else {
        index = fbPairCount;
        fbPairCount++;
        if (fbPairs.capacity() < fbPairCount) {
            fbPairs.reserve(2 * static_cast<std::size_t>(fbPairCount));
        }
        if (fbPairs.size() < fbPairCount) {
            fbPairs.resize(fbPairCount);
        }
        added = true;
    }
    FramebufferPair& pair = fbPairs[index];
    pair.reset();
    pair.colorImage = RDPImage{colorAddress, fmt, siz, width};
    pair.depthAddress = depthAddress;
    return added;
}

std::int32_t Workload::currentFramebufferPairIndex() const {
    // Gives 0 when no pair is in use, still a valid index because reset leaves at least one
    // element.
    return fbPairCount == 0 ? 0 : static_cast<std::int32_t>(fbPairCount - 1);
}

} // namespace Lanth
