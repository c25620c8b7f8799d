/*
 * Keeps framebuffers for pairs of colour and depth targets, filed by the hash of a key, and
 * rebuilds an entry when its targets no longer match. An entry remembers its target pointers and
 * their texture generations, which is how a lookup notices a replaced texture. discardTarget drops
 * the entries that refer to a target, since they hold its raw pointer.
 */
#include "lanth/framebuffers/framebuffer_storage_cache.hpp"

#include <xxhash.h>

#include <cstdio>

namespace Lanth {

namespace {

bool isCurrent(const FramebufferStorage& storage, const RenderTarget* colorTarget, const RenderTarget* depthTarget) {
    if (storage.colorTarget != colorTarget || storage.depthTarget != depthTarget) {
        return false;
    }
    // The same target may have been given a new texture, which its pointer can't show: an entry
    // stored at generation 3 is stale once the target is at 4.
    if (colorTarget != nullptr && colorTarget->textureGeneration != storage.colorGeneration) {
        return false;
    }
    return depthTarget == nullptr || depthTarget->textureGeneration == storage.depthGeneration;
}

} // namespace

std::uint64_t FramebufferStorageKey::hash() const {
    return XXH3_64bits(this, sizeof *this);
}

FramebufferStorage& FramebufferStorageCache::getFramebuffer(const FramebufferStorageKey& key, RenderTarget* colorTarget,
                                                            RenderTarget* depthTarget) {
    FramebufferStorage& storage = storages[key.hash()];
    // Two null pointers mark a newly made entry, which is built without a stale report.
    if (storage.colorTarget != nullptr || storage.depthTarget != nullptr) {
        if (isCurrent(storage, colorTarget, depthTarget)) {
            return storage;
        }
        const std::uint32_t hit = ++staleCounter;
        if (hit <= StaleReportLimit) {
            std::fprintf(stderr, "[qzv][fbcache] STALE framebuffer storage detected - rebuilding (hit #%d)\n",
                         static_cast<int>(hit));
        }
    }

    storage.readOnlyDepthFramebuffer.reset();
    storage.framebuffer.reset();
    storage.key = key;
    storage.colorTarget = colorTarget;
    storage.depthTarget = depthTarget;
    storage.colorGeneration = colorTarget != nullptr ? colorTarget->textureGeneration : 0;
    storage.depthGeneration = depthTarget != nullptr ? depthTarget->textureGeneration : 0;

    const kestra::RenderTexture* colorAttachments[] = {colorTarget != nullptr ? colorTarget->texture.get() : nullptr};
    const kestra::RenderTexture* depthTexture = depthTarget != nullptr ? depthTarget->texture.get() : nullptr;
    kestra::RenderFramebufferDesc desc;
    desc.colorAttachments = colorAttachments;
    desc.colorAttachmentsCount = colorAttachments[0] != nullptr ? 1 : 0;
    desc.depthAttachment = depthTexture;
    // The blender reads the colour it draws over.
    desc.colorAttachmentRead = true;
    storage.framebuffer = device->createFramebuffer(desc);
    // Without a depth texture readOnlyDepthFramebuffer stays null. The description is reused, so
    // the read-only flag has to be set after the writable framebuffer is created.
    if (depthTexture != nullptr) {
        desc.depthAttachmentReadOnly = true;
        storage.readOnlyDepthFramebuffer = device->createFramebuffer(desc);
    }
    return storage;
}

void FramebufferStorageCache::discardTarget(const RenderTarget* target) {
    for (auto it = storages.begin(); it != storages.end();) {
        if (it->second.colorTarget == target || it->second.depthTarget == target) {
            // erase returns the next entry, which keeps the walk valid.
            it = storages.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace Lanth
