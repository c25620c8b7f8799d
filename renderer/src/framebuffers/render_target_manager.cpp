/*
 * Maps key hashes to render targets, creating an owned target on first request and letting an
 * override stand in for it. Lookups compare hashes only, and overrides are checked before owned
 * targets.
 */
#include "lanth/framebuffers/render_target_manager.hpp"

namespace Lanth {

RenderTarget& RenderTargetManager::get(const RenderTargetKey& key, bool ignoreOverrides) {
    const std::uint64_t hash = key.hash();
    if (!ignoreOverrides) {
        const auto found = overrides.find(hash);
        if (found != overrides.end()) {
            return *found->second;
        }
    }
    std::unique_ptr<RenderTarget>& target = targets[hash];
    if (target == nullptr) {
        target = std::make_unique<RenderTarget>(key.address, key.usage, multisampling, usesHDR != 0);
    }
    return *target;
}

// Unlike get, creates nothing and returns null for an unknown key.
RenderTarget* RenderTargetManager::find(const RenderTargetKey& key) {
    const std::uint64_t hash = key.hash();
    if (const auto found = overrides.find(hash); found != overrides.end()) {
        return found->second;
    }
    const auto owned = targets.find(hash);
    return owned != targets.end() ? owned->second.get() : nullptr;
}

// The pointer is not owned: it must be non-null, because get dereferences it, and stay valid until
// removeOverride.
void RenderTargetManager::setOverride(const RenderTargetKey& key, RenderTarget* target) {
    overrides[key.hash()] = target;
}

void RenderTargetManager::removeOverride(const RenderTargetKey& key) {
    overrides.erase(key.hash());
}

} // namespace Lanth
