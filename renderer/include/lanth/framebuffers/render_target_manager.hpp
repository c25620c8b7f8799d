#pragma once

// Owns the render targets by key, and lets one output frame redirect a key to
// a target it does not own.

#include "lanth/framebuffers/render_target.hpp"

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace Lanth {

class RenderTargetManager {
public:
    // The override of the key unless ignoreOverrides; otherwise the owned
    // target, created empty when missing.
    RenderTarget& get(const RenderTargetKey& key, bool ignoreOverrides = false);
    // The override of the key, else the owned target; null when neither exists.
    RenderTarget* find(const RenderTargetKey& key);
    void setOverride(const RenderTargetKey& key, RenderTarget* target);
    void removeOverride(const RenderTargetKey& key);
    void setMultisampling(const kestra::RenderMultisampling& description) { multisampling = description; }
    void setUsesHDR(bool value) { usesHDR = value ? 1 : 0; }
    // Deletes the owned targets; overrides stay.
    void destroyAll() { targets.clear(); }
    // Forgets what every owned target holds.
    void forgetContents() {
        for (auto& entry : targets) {
            entry.second->contentStamp = 0;
        }
    }

    // Keyed by the XXH3-64 of the key; the values are already hashes.
    struct IdentityHash {
        std::size_t operator()(std::uint64_t value) const { return static_cast<std::size_t>(value); }
    };
    std::unordered_map<std::uint64_t, std::unique_ptr<RenderTarget>, IdentityHash> targets;
    std::unordered_map<std::uint64_t, RenderTarget*, IdentityHash> overrides;
    kestra::RenderMultisampling multisampling;
    std::uint8_t usesHDR = 0;
};

} // namespace Lanth
