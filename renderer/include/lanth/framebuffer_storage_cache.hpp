#pragma once

// The framebuffers that bind a pair's colour and depth targets, kept between
// frames and rebuilt when either target was re-created or replaced.

#include "lanth/render_target.hpp"

#include "kestra/render_interface.hpp"

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace Lanth {

// Hashed as its 36 bytes; the depth key is zero without depth.
struct FramebufferStorageKey {
    RenderTargetKey colorKey;
    RenderTargetKey depthKey;
    std::uint32_t extra = 0;

    std::uint64_t hash() const;
};
static_assert(sizeof(FramebufferStorageKey) == 36);

struct FramebufferStorage {
    FramebufferStorageKey key;
    RenderTarget* colorTarget = nullptr;
    RenderTarget* depthTarget = nullptr;
    std::unique_ptr<kestra::RenderFramebuffer> framebuffer;
    std::unique_ptr<kestra::RenderFramebuffer> readOnlyDepthFramebuffer;
    std::uint64_t colorGeneration = 0;
    std::uint64_t depthGeneration = 0;
};

class FramebufferStorageCache {
public:
    // Stale entries reported before the report goes quiet.
    static constexpr std::uint32_t StaleReportLimit = 20;

    explicit FramebufferStorageCache(kestra::RenderDevice* renderDevice) : device(renderDevice) {}

    // Valid until the entry is erased.
    FramebufferStorage& getFramebuffer(const FramebufferStorageKey& key, RenderTarget* colorTarget,
                                       RenderTarget* depthTarget);
    void reset() { storages.clear(); }
    void discardTarget(const RenderTarget* target);

    // The run's count of stale entries; the reset is for tests.
    static std::uint32_t staleHits();
    static void resetStaleHits();

    kestra::RenderDevice* device;
    std::unordered_map<std::uint64_t, FramebufferStorage> storages;
};

} // namespace Lanth
