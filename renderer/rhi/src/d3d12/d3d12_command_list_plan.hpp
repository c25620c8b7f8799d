#pragma once

// What a Direct3D 12 command list decides before it records: resource states
// for barriers (the API's state bits as plain numbers), the order barriers
// are recorded in, sample positions, root-constant counts and copy
// footprints. Shared by every platform; the Windows build records the result.

#include "kestra/render_types.hpp"

#include <cstdint>
#include <vector>

namespace kestra {

// Resource state bits, numbered as the API numbers them.
namespace D3D12State {
inline constexpr std::uint32_t COMMON = 0;
inline constexpr std::uint32_t VERTEX_AND_CONSTANT_BUFFER = 0x1;
inline constexpr std::uint32_t INDEX_BUFFER = 0x2;
inline constexpr std::uint32_t RENDER_TARGET = 0x4;
inline constexpr std::uint32_t UNORDERED_ACCESS = 0x8;
inline constexpr std::uint32_t DEPTH_WRITE = 0x10;
inline constexpr std::uint32_t DEPTH_READ = 0x20;
inline constexpr std::uint32_t NON_PIXEL_SHADER_RESOURCE = 0x40;
inline constexpr std::uint32_t PIXEL_SHADER_RESOURCE = 0x80;
inline constexpr std::uint32_t COPY_DEST = 0x400;
inline constexpr std::uint32_t COPY_SOURCE = 0x800;
inline constexpr std::uint32_t RESOLVE_DEST = 0x1000;
inline constexpr std::uint32_t RESOLVE_SOURCE = 0x2000;
inline constexpr std::uint32_t RAYTRACING_ACCELERATION_STRUCTURE = 0x400000;
} // namespace D3D12State

// The state a buffer barrier brings a buffer to.
std::uint32_t d3d12BufferBarrierState(RenderBarrierStage stages, RenderBufferAccess access, RenderBufferFlags flags);
// The state a texture barrier brings a texture to; PRESENT is COMMON.
std::uint32_t d3d12TextureBarrierState(RenderBarrierStage stages, RenderTextureLayout layout, RenderTextureFlags flags);

// What the list knows of a resource when it plans a barrier, with what the
// barrier asks; the plan updates state (and layout).
struct D3D12BufferTrack {
    std::uint32_t state = D3D12State::COMMON;
    RenderBufferFlags flags = RenderBufferFlags::NONE;
    RenderBufferAccess access = RenderBufferAccess::NONE;
};

struct D3D12TextureTrack {
    std::uint32_t state = D3D12State::COMMON;
    RenderTextureLayout layout = RenderTextureLayout::UNKNOWN;
    RenderTextureFlags flags = RenderTextureFlags::NONE;
    const RenderMultisampling* multisampling = nullptr;
    RenderTextureLayout target = RenderTextureLayout::UNKNOWN;
};

// One barrier to record: a transition of every subresource, or an
// unordered-access barrier (before and after unused).
struct D3D12PlannedBarrier {
    bool texture = false;
    // Position of the record in its list.
    std::uint32_t index = 0;
    bool unorderedAccess = false;
    std::uint32_t before = 0;
    std::uint32_t after = 0;
};

// Barriers in recording order: each of the first list alone, with its
// texture's sample positions in force; then, when any was, a reset of the
// positions; then the batch as one call.
struct D3D12BarrierPlan {
    std::vector<D3D12PlannedBarrier> alone;
    std::vector<D3D12PlannedBarrier> batch;
};

// Fills plan and updates the tracks. A copy-queue list only stores states.
void planD3D12Barriers(RenderBarrierStage stages, D3D12BufferTrack* buffers, std::uint32_t bufferCount,
                       D3D12TextureTrack* textures, std::uint32_t textureCount, bool copyQueue, D3D12BarrierPlan& plan);

// A depth target whose positions must be in force while it is transitioned.
bool d3d12NeedsSamplePositions(const D3D12TextureTrack& texture);

// Sample positions of one pixel, in sixteenths of a pixel.
struct D3D12SamplePosition {
    std::int8_t x = 0;
    std::int8_t y = 0;
};

// The positions a texture sets: its first sampleCount locations (at most the
// 16 it has), or none when its locations are not enabled.
std::uint32_t d3d12SamplePositions(const RenderMultisampling& multisampling, D3D12SamplePosition positions[16]);

// Which positions are in force on a list and whether the framebuffer's were applied.
class D3D12SamplePositionState {
public:
    enum class Action { NOTHING, SET, RESET };

    // What applying a texture's positions does: SET with positions filled,
    // RESET when it has none while custom ones are in force.
    Action apply(const RenderMultisampling* multisampling, D3D12SamplePosition positions[16], std::uint32_t& count);
    // RESET when custom positions are in force (after copies, resolves, depth barriers and at end).
    Action reset();
    void framebufferChanged() { appliedForFramebuffer = false; }
    void markApplied() { appliedForFramebuffer = true; }
    bool applied() const { return appliedForFramebuffer; }
    bool customActive() const { return active; }

private:
    bool active = false;
    bool appliedForFramebuffer = false;
};

// Root constants of a push-constant range: 32-bit values and their offset.
struct D3D12RootConstants {
    std::uint32_t valueCount = 0;
    std::uint32_t destinationOffset = 0;
};
D3D12RootConstants d3d12RootConstants(std::uint32_t offset, std::uint32_t size, std::uint32_t rangeSize);

// The API's footprint of a copy from or to a buffer.
struct D3D12Footprint {
    std::int32_t format = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t depth = 0;
    std::uint32_t rowPitch = 0;
    std::uint64_t offset = 0;
};
D3D12Footprint d3d12Footprint(const RenderPlacedFootprint& footprint);

constexpr std::uint32_t d3d12SubresourceIndex(std::uint32_t mipLevels, std::uint32_t mipLevel,
                                              std::uint32_t arrayIndex) {
    return mipLevels * arrayIndex + mipLevel;
}

// Resolve modes: MIN 1, MAX 2, AVERAGE (and anything else) 3, as the API numbers them.
std::uint32_t d3d12ResolveModeValue(RenderResolveMode mode);

// Clear flags: depth 1, stencil 2.
constexpr std::uint32_t d3d12ClearFlags(bool depth, bool stencil) {
    return (depth ? 1u : 0u) | (stencil ? 2u : 0u);
}

} // namespace kestra
