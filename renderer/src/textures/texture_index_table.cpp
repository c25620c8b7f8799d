/*
 * Keeps each cached texture in a numbered slot, with parallel arrays for its size, replacement,
 * scale, hash and version, and a map from hash to slot. New textures enter through add,
 * setReplacement attaches a pack image, and use looks up a hash and moves its slot to the front of
 * the access list. Eviction walks that list from the back, frees idle slots and parks their
 * textures until deleteEvictedTextures runs. No lock is taken here, so callers must serialise
 * access, as the upload thread does with the cache mutex.
 */
#include "lanth/textures/texture_index_table.hpp"

#include <algorithm>

namespace Lanth {

namespace {

// Idle frames a texture survives: its span of use, between 8 and 128.
std::uint64_t evictionThreshold(std::uint64_t lastUseFrame, std::uint64_t creationFrame) {
    // Created at frame 100 and last used at 140, a texture gets 40 and can go at frame 180. Last
    // use at 103 gives 8, and at 500 gives 128. The comparison keeps the unsigned subtraction from
    // wrapping.
    std::uint64_t threshold = lastUseFrame > creationFrame ? lastUseFrame - creationFrame : 0;
    if (threshold < 9) {
        threshold = 8;
    }
    return std::min<std::uint64_t>(threshold, 128);
}

} // namespace

TextureIndexTable::~TextureIndexTable() {
    // Freed slots hold null, which delete ignores; their textures are in the evicted list.
    for (Texture* texture : textures) {
        delete texture;
    }
    deleteEvictedTextures();
}

// Takes the most recently freed slot, or else grows every parallel array by one slot: three floats
// for sizes, two for scales. Any new per-slot array must grow here as well.
std::uint32_t TextureIndexTable::takeSlot() {
    if (!freeSlots.empty()) {
        const std::uint32_t slot = freeSlots.back();
        freeSlots.pop_back();
        return slot;
    }
    const auto slot = static_cast<std::uint32_t>(textures.size());
    textures.push_back(nullptr);
    textureSizes.insert(textureSizes.end(), {0.0f, 0.0f, 0.0f});
    replacements.push_back(nullptr);
    replacementSizes.insert(replacementSizes.end(), {0.0f, 0.0f, 0.0f});
    replacementHalfShift.push_back(false);
    replacementPooled.push_back(false);
    textureScales.insert(textureScales.end(), {1.0f, 1.0f});
    hashes.push_back(0);
    versions.push_back(0);
    creationFrames.push_back(0);
    accessPositions.push_back(accessList.end());
    return slot;
}

void TextureIndexTable::add(std::uint64_t hash, std::uint64_t creationFrame, Texture* texture) {
    const std::uint32_t slot = takeSlot();
    hashMap[hash] = slot;
    textures[slot] = texture;
    textureSizes[slot * 3 + 0] = static_cast<float>(texture->width);
    textureSizes[slot * 3 + 1] = static_cast<float>(texture->height);
    textureSizes[slot * 3 + 2] = 1.0f;
    replacements[slot] = nullptr;
    replacementHalfShift[slot] = false;
    replacementPooled[slot] = false;
    textureScales[slot * 2 + 0] = 1.0f;
    textureScales[slot * 2 + 1] = 1.0f;
    hashes[slot] = hash;
    creationFrames[slot] = creationFrame;
    // Eviction does not reset the version, so it keeps rising when a slot is reused and a new
    // occupant can be told from the old one.
    versions[slot]++;
    globalVersion++;
    // Creation counts as a use, so a new texture starts at the recent end.
    accessList.push_front({slot, creationFrame});
    accessPositions[slot] = accessList.begin();
}

void TextureIndexTable::setReplacement(std::uint64_t hash, Texture* replacement, bool halfShift, bool pooled) {
    const auto found = hashMap.find(hash);
    // The texture may have been evicted while its replacement was loading. No reference is taken
    // then.
    if (found == hashMap.end()) {
        return;
    }
    const std::uint32_t slot = found->second;
    if (replacements[slot] == replacement) {
        replacementHalfShift[slot] = halfShift;
        return;
    }
    if (replacements[slot] != nullptr && replacementPooled[slot]) {
        replacementMap.removeReference(replacements[slot]);
    }
    replacements[slot] = replacement;
    replacementHalfShift[slot] = halfShift;
    replacementPooled[slot] = pooled;
    const Texture* texture = textures[slot];
    // A 32 by 32 texture replaced by a 256 by 128 image gets scales of 8 and 4.
    textureScales[slot * 2 + 0] = static_cast<float>(replacement->width) / static_cast<float>(texture->width);
    textureScales[slot * 2 + 1] = static_cast<float>(replacement->height) / static_cast<float>(texture->height);
    replacementSizes[slot * 3 + 0] = static_cast<float>(replacement->width);
    replacementSizes[slot * 3 + 1] = static_cast<float>(replacement->height);
    replacementSizes[slot * 3 + 2] = static_cast<float>(replacement->mipmaps);
    versions[slot]++;
    globalVersion++;
    if (pooled) {
        replacementMap.addReference(replacement);
    }
}

bool TextureIndexTable::use(std::uint64_t hash, std::uint64_t frame, std::uint32_t& slot, float scale[2], float size[3],
                            bool& hasReplacement, bool& hasMipmaps, bool& halfShift) {
    scale[0] = 1.0f;
    scale[1] = 1.0f;
    hasReplacement = false;
    hasMipmaps = false;
    halfShift = false;
    const auto found = hashMap.find(hash);
    if (found == hashMap.end()) {
        // Slot 0 can also be a real slot, so callers must test the return value. The size is not
        // written on a miss.
        slot = 0;
        return false;
    }
    slot = found->second;
    const Texture* replacement = replacements[slot];
    if (replacementsEnabled && replacement != nullptr) {
        hasReplacement = true;
        scale[0] = textureScales[slot * 2 + 0];
        scale[1] = textureScales[slot * 2 + 1];
        std::copy_n(&replacementSizes[slot * 3], 3, size);
        hasMipmaps = replacement->mipmaps > 1;
        halfShift = replacementHalfShift[slot];
    } else {
        std::copy_n(&textureSizes[slot * 3], 3, size);
    }
    AccessList::iterator& position = accessPositions[slot];
    position->lastUseFrame = frame;
    // Splicing moves the node without invalidating its iterator, so accessPositions stays correct.
    accessList.splice(accessList.begin(), accessList, position);
    return true;
}

bool TextureIndexTable::evict(std::uint64_t frame, std::vector<std::uint64_t>& evicted) {
    evicted.clear();
    auto node = accessList.end();
    while (node != accessList.begin()) {
        --node;
        const std::uint32_t slot = node->slot;
        const std::uint64_t lastUseFrame = node->lastUseFrame;
        const std::uint64_t threshold = evictionThreshold(lastUseFrame, creationFrames[slot]);
        // A frame counter behind the last use never counts as idle time.
        if (frame < lastUseFrame || frame - lastUseFrame < threshold) {
            // Nodes nearer the front were used at least as recently, so the walk can stop.
            // Otherwise it goes on, as thresholds differ: a node idle for 30 frames may stay while
            // a more recent one, idle for 20, has to go.
            if (lastUseFrame == frame) {
                break;
            }
            continue;
        }
        // The texture is only parked, so that the caller can choose when to delete it.
        evictedTextures.push_back(textures[slot]);
        textures[slot] = nullptr;
        textureScales[slot * 2 + 0] = 1.0f;
        textureScales[slot * 2 + 1] = 1.0f;
        const std::uint64_t hash = hashes[slot];
        hashes[slot] = 0;
        creationFrames[slot] = 0;
        freeSlots.push_back(slot);
        accessPositions[slot] = accessList.end();
        hashMap.erase(hash);
        evicted.push_back(hash);
        if (replacementPooled[slot] && replacements[slot] != nullptr) {
            replacementMap.removeReference(replacements[slot]);
        }
        replacements[slot] = nullptr;
        replacementHalfShift[slot] = false;
        replacementPooled[slot] = false;
        // The node after this one (more recent) is reached by the next decrement.
        node = accessList.erase(node);
    }
    return !evicted.empty();
}

void TextureIndexTable::deleteEvictedTextures() {
    for (Texture* texture : evictedTextures) {
        delete texture;
    }
    evictedTextures.clear();
}

} // namespace Lanth
