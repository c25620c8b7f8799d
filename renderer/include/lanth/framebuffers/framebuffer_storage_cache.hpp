#pragma once

// The framebuffers that bind a pair's colour and depth targets, kept between
// frames and rebuilt when either target was re-created or replaced.

#include "lanth/framebuffers/render_target.hpp"

#include "kestra/render_interface.hpp"

#include <atomic>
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

    // Stale entries over the whole run, so a leak of rebuilds shows without
    // flooding the log.
    static inline std::atomic<std::uint32_t> staleCounter{0};

    kestra::RenderDevice* device;
    std::unordered_map<std::uint64_t, FramebufferStorage> storages;
};

} // namespace Lanth
