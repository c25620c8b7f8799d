/*
 * Clears a workload for reuse and grows its list of framebuffer pairs while it is being filled.
 * The pair vector is kept longer than the part in use: framebufferPairCount says how many entries
 * are live, and an entry past that count holds leftovers until addFramebufferPair resets it.
 */
#include "lanth/framebuffers/workload.hpp"

namespace Lanth {

Workload::Workload() {
    reset();
}

void Workload::reset() {
    frameNumber = 0;
    framebufferPairCount = 0;
    submittedPairCount = 0;
    drawCallCounter = 0;
    testIndexCount = 0;
    extScale = 1.0f;
    ditherNoiseStrength = 1.0f;
    messages.clear();
    drawCallGroups.clear();
    lights.clear();
    addressMap.clear();
    matrixIdMap.clear();
    unnamedWorldTransforms.clear();
    if (framebufferPairs.capacity() < 2) {
        framebufferPairs.reserve(2);
    }
    if (framebufferPairs.empty()) {
        framebufferPairs.resize(1);
    }
    // One entry exists from here on, so currentFramebufferPairIndex can answer 0 for a workload
    // without pairs.
    framebufferPairs[0].reset();
    ramBuffer.reset();
    pairSnapshots.clear();
    presetsApplied = 0;
    scratchTextures.resetUsage();
    DrawData::clear(*this);
    for (DrawRange& range : drawRanges) {
        range = DrawRange{};
    }
    DrawData::resetVertexOutputs(*this);
    DrawData::resetSecondaryOutputs(*this);
}

bool Workload::addFramebufferPair(std::uint32_t colorAddress, std::uint8_t fmt, std::uint8_t siz, std::uint16_t width,
                                  std::uint32_t depthAddress) {
    std::uint32_t index;
    bool added;
    // A last pair that is still empty is overwritten, so two target changes in a row leave one
    // pair and the second call returns false.
    if (framebufferPairCount > 0 && framebufferPairs[framebufferPairCount - 1].isEmpty()) {
        index = framebufferPairCount - 1;
        added = false;
    } else {
        index = framebufferPairCount;
        framebufferPairCount++;
        if (framebufferPairs.capacity() < framebufferPairCount) {
            // Room for twice the count: a third pair with capacity 2 reserves 6.
            framebufferPairs.reserve(2 * static_cast<std::size_t>(framebufferPairCount));
        }
        if (framebufferPairs.size() < framebufferPairCount) {
            framebufferPairs.resize(framebufferPairCount);
        }
        added = true;
    }
    FramebufferPair& pair = framebufferPairs[index];
    pair.reset();
    pair.colorImage = RDPImage{colorAddress, fmt, siz, width};
    pair.depthAddress = depthAddress;
    return added;
}

std::int32_t Workload::currentFramebufferPairIndex() const {
    return framebufferPairCount == 0 ? 0 : static_cast<std::int32_t>(framebufferPairCount - 1);
}

void Workload::addTileMessage(std::string text, std::uint32_t tileIndex) {
    WorkloadMessage message;
    message.type = WorkloadMessage::Type::TextureTileWarning;
    message.text = std::move(text);
    message.indices[0] = tileIndex;
    messages.push_back(std::move(message));
}

} // namespace Lanth
