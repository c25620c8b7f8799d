#pragma once

// The framebuffers and render targets one framebuffer pair draws into, at a
// resolution scale: the workload thread resolves them for every output frame,
// the renderer state for the pairs it renders into guest memory itself.

#include "lanth/framebuffers/framebuffer_manager.hpp"
#include "lanth/framebuffers/framebuffer_storage_cache.hpp"
#include "lanth/framebuffers/render_target.hpp"
#include "lanth/framebuffers/render_target_manager.hpp"
#include "lanth/framebuffers/workload.hpp"

#include <cstdint>

namespace Lanth {

class ScratchTexturePool;
class ShaderLibrary;
struct RenderWorker;

// What the per-pair set-up resolves; recomputed each time it runs.
struct PairSetup {
    Framebuffer* color = nullptr;
    Framebuffer* depth = nullptr;
    RenderTarget* colorTarget = nullptr;
    RenderTarget* depthTarget = nullptr;
    float resolutionScale[2] = {1.0f, 1.0f};
    std::uint32_t downsampleMultiplier = 1;
    std::int32_t nativeWidth = 0;
    std::uint32_t nativeHeight = 0;
    std::uint32_t targetWidth = 0;
    std::uint32_t targetHeight = 0;
    std::int32_t misalignX = 0;
    FramebufferStorageKey storageKey;
};

struct PairSetupArguments {
    const Workload* workload = nullptr;
    float resolutionScale[2] = {1.0f, 1.0f};
    std::uint32_t downsampleMultiplier = 1;
    FramebufferManager* framebufferManager = nullptr;
    RenderTargetManager* targetManager = nullptr;
    RenderTarget* extraTarget = nullptr;
    std::uint32_t extraTargetNumber = 0;
    // The render-target trace and render log of the output frames.
    bool log = false;
};

// Resolves the framebuffers and targets of pair i; false when the pair draws nothing.
bool setupPair(const PairSetupArguments& arguments, std::uint32_t i, PairSetup& setup);

// What readying one target for a pair's draws found.
struct TargetPreparation {
    // The framebuffer's modified region came from its target of the other kind.
    bool copied = false;
    // Rows came from guest memory.
    bool loaded = false;
    // The whole target was cleared first (the rows then came from the top).
    bool cleared = false;
    // How the framebuffer was last modified before (0 none, 1 colour, 2 depth).
    std::int32_t previousType = 0;
};

struct PairPreparation {
    TargetPreparation color;
    TargetPreparation depth;
};

struct TargetPreparationArguments {
    RenderWorker* worker = nullptr;
    RenderTargetManager* targetManager = nullptr;
    // Its RAM buffer holds the rows guest memory had for each pair.
    Workload* workload = nullptr;
    ScratchTexturePool* scratchTextures = nullptr;
    const ShaderLibrary* shaderLibrary = nullptr;
    // When given, the rows a target still lacks are first taken from this guest
    // memory into the workload's RAM buffer; otherwise only what it holds is used.
    const std::uint8_t* rdram = nullptr;
    std::uint64_t rdramSize = 0;
};

// Readies the colour and then the depth target of pair i before its draws: a
// target whose framebuffer changed starts cleared; one last drawn as the
// other kind of image takes that image's target where it was modified; rows
// the target has not read yet come from guest memory.
PairPreparation preparePairTargets(const TargetPreparationArguments& arguments, const FramebufferPair& pair,
                                   std::uint32_t i, const PairSetup& setup);

} // namespace Lanth
