/*
 * Works out, without a device, the numbers a command list records: barrier states, sample
 * positions, root constants, copy footprints and resolve modes. planD3D12Barriers is the centre:
 * it maps each resource's target use to a state, compares that with the tracked state and sorts
 * the barriers needed into two lists. It also updates the tracked states, so plans must be made in
 * the order their commands are recorded.
 */
#include "d3d12/d3d12_command_list_plan.hpp"

#include <algorithm>

namespace kestra {

std::uint32_t d3d12BufferBarrierState(RenderBarrierStage stages, RenderBufferAccess access, RenderBufferFlags flags) {
    // Tested first because a buffer holding acceleration structures must stay in this state for
    // life; no stage or access may move it out.
    if (any(flags & RenderBufferFlags::ACCELERATION_STRUCTURE)) {
        return D3D12State::RAYTRACING_ACCELERATION_STRUCTURE;
    }
    // Exact matches only: a copy stage combined with another, or read and write together, falls
    // through to the tests below.
    if (stages == RenderBarrierStage::COPY) {
        if (access == RenderBufferAccess::WRITE) {
            return D3D12State::COPY_DEST;
        }
        if (access == RenderBufferAccess::READ) {
            return D3D12State::COPY_SOURCE;
        }
    }
    // Any write access is enough here, whatever the stages, so a combined read and write also
    // lands here.
    if (any(flags & RenderBufferFlags::UNORDERED_ACCESS) && any(access & RenderBufferAccess::WRITE)) {
        return D3D12State::UNORDERED_ACCESS;
    }
    if (access == RenderBufferAccess::READ) {
        if (stages == (RenderBarrierStage::GRAPHICS | RenderBarrierStage::COMPUTE)) {
            return D3D12State::NON_PIXEL_SHADER_RESOURCE | D3D12State::PIXEL_SHADER_RESOURCE;
        }
        if (stages == RenderBarrierStage::GRAPHICS) {
            // The order settles buffers with several uses: one flagged both VERTEX and INDEX gets
            // the vertex state.
            if (any(flags & (RenderBufferFlags::VERTEX | RenderBufferFlags::CONSTANT))) {
                return D3D12State::VERTEX_AND_CONSTANT_BUFFER;
            }
            if (any(flags & RenderBufferFlags::INDEX)) {
                return D3D12State::INDEX_BUFFER;
            }
            return D3D12State::PIXEL_SHADER_RESOURCE;
        }
    }
    // What is left ends in COMMON, such as a read by the compute stage alone.
    return D3D12State::COMMON;
}

std::uint32_t d3d12TextureBarrierState(RenderBarrierStage stages, RenderTextureLayout layout,
                                       RenderTextureFlags flags) {
    switch (layout) {
    case RenderTextureLayout::GENERAL:
        // The unordered-access state is legal only for resources created with that flag.
        return any(flags & RenderTextureFlags::UNORDERED_ACCESS) ? D3D12State::UNORDERED_ACCESS : D3D12State::COMMON;
    case RenderTextureLayout::SHADER_READ:
        if (stages == RenderBarrierStage::GRAPHICS) {
            return D3D12State::PIXEL_SHADER_RESOURCE;
        }
        if (stages == RenderBarrierStage::COMPUTE) {
            return D3D12State::NON_PIXEL_SHADER_RESOURCE;
        }
        // Both stages, or any other combination, get the two read states together, which covers
        // pixel and non-pixel shaders alike.
        return D3D12State::NON_PIXEL_SHADER_RESOURCE | D3D12State::PIXEL_SHADER_RESOURCE;
    case RenderTextureLayout::RENDER_TARGET: return D3D12State::RENDER_TARGET;
    case RenderTextureLayout::DEPTH_WRITE: return D3D12State::DEPTH_WRITE;
    case RenderTextureLayout::DEPTH_READ:
        // Read states may be combined, so the texture can be depth-tested and sampled at the same
        // time.
        return D3D12State::DEPTH_READ | D3D12State::NON_PIXEL_SHADER_RESOURCE | D3D12State::PIXEL_SHADER_RESOURCE;
    case RenderTextureLayout::COPY_SOURCE: return D3D12State::COPY_SOURCE;
    case RenderTextureLayout::COPY_DEST: return D3D12State::COPY_DEST;
    case RenderTextureLayout::RESOLVE_SOURCE: return D3D12State::RESOLVE_SOURCE;
    case RenderTextureLayout::RESOLVE_DEST: return D3D12State::RESOLVE_DEST;
    default: return D3D12State::COMMON;
    }
}

// True only for depth textures with at least two samples and custom locations; planD3D12Barriers
// uses it to choose the list.
bool d3d12NeedsSamplePositions(const D3D12TextureTrack& texture) {
    return any(texture.flags & RenderTextureFlags::DEPTH_TARGET) && texture.multisampling != nullptr &&
           texture.multisampling->sampleCount >= 2 && texture.multisampling->sampleLocationsEnabled;
}

void planD3D12Barriers(RenderBarrierStage stages, D3D12BufferTrack* buffers, std::uint32_t bufferCount,
                       D3D12TextureTrack* textures, std::uint32_t textureCount, bool copyQueue,
                       D3D12BarrierPlan& plan) {
    // Both lists are cleared but keep their storage, so one plan can be reused from call to call.
    plan.alone.clear();
    plan.batch.clear();
    for (std::uint32_t i = 0; i < bufferCount; i++) {
        D3D12BufferTrack& buffer = buffers[i];
        std::uint32_t next = d3d12BufferBarrierState(stages, buffer.access, buffer.flags);
        // A copy queue gets no barriers, yet the tracked state still moves to next below.
        if (!copyQueue) {
            if (next != buffer.state) {
                // An unchanged state needs no transition, but earlier writes must finish before
                // later use, so these buffers get an unordered-access barrier: two compute writes
                // in a row give one between them.
                plan.batch.push_back({false, i, false, buffer.state, next});
            } else if (any(buffer.flags &
                           (RenderBufferFlags::UNORDERED_ACCESS | RenderBufferFlags::ACCELERATION_STRUCTURE))) {
                plan.batch.push_back({false, i, true, 0, 0});
            }
        }
        buffer.state = next;
    }

    for (std::uint32_t i = 0; i < textureCount; i++) {
        D3D12TextureTrack& texture = textures[i];
        std::uint32_t next = d3d12TextureBarrierState(stages, texture.target, texture.flags);
        D3D12PlannedBarrier barrier{true, i, false, texture.state, next};
        if (!copyQueue) {
            if (next == texture.state) {
                // Nothing to record, but the layout can still differ while the state is the same,
                // so it is stored before moving on.
                if (!any(texture.flags & RenderTextureFlags::UNORDERED_ACCESS)) {
                    texture.layout = texture.target;
                    continue;
                }
                // Replaces the transition with an unordered-access barrier, as for buffers,
                // because a transition between equal states is invalid.
                barrier = {true, i, true, 0, 0};
            }
        }
        texture.state = next;
        texture.layout = texture.target;
        if (copyQueue) {
            continue;
        }
        // Barriers on such depth textures depend on the sample positions set at that moment, so
        // they are kept out of the shared batch for the caller to issue one by one.
        if (d3d12NeedsSamplePositions(texture)) {
            plan.alone.push_back(barrier);
        } else {
            plan.batch.push_back(barrier);
        }
    }
}

std::uint32_t d3d12SamplePositions(const RenderMultisampling& multisampling, D3D12SamplePosition positions[16]) {
    if (!multisampling.sampleLocationsEnabled) {
        return 0;
    }
    // The caller's array holds 16 positions, so a larger sample count is cut to 16.
    std::uint32_t count = std::min<std::uint32_t>(multisampling.sampleCount, 16);
    for (std::uint32_t i = 0; i < count; i++) {
        positions[i] = {multisampling.sampleLocations[i].x, multisampling.sampleLocations[i].y};
    }
    return count;
}

// Enabled locations give SET every time, even if the same ones are active, with positions and
// count filled in. Otherwise the result is that of reset, with count 0.
D3D12SamplePositionState::Action D3D12SamplePositionState::apply(const RenderMultisampling* multisampling,
                                                                 D3D12SamplePosition positions[16],
                                                                 std::uint32_t& count) {
    count = 0;
    if (multisampling != nullptr && multisampling->sampleLocationsEnabled) {
        count = d3d12SamplePositions(*multisampling, positions);
        active = true;
        return Action::SET;
    }
    return reset();
}

D3D12SamplePositionState::Action D3D12SamplePositionState::reset() {
    // Asks for a reset only after a SET, so repeated calls record nothing more.
    if (!active) {
        return Action::NOTHING;
    }
    active = false;
    appliedForFramebuffer = false;
    return Action::RESET;
}

D3D12RootConstants d3d12RootConstants(std::uint32_t offset, std::uint32_t size, std::uint32_t rangeSize) {
    // Size 0 means the whole range. Bytes round up to 32-bit values: size 0 with a range of 20 and
    // offset 8 gives 5 values starting at value 2.
    std::uint32_t bytes = size != 0 ? size : rangeSize;
    return {(bytes + 3) / 4, (offset + 3) / 4};
}

D3D12Footprint d3d12Footprint(const RenderPlacedFootprint& footprint) {
    D3D12Footprint result;
    result.format = dxgiFormatValue(footprint.format);
    result.width = footprint.width;
    result.height = footprint.height;
    result.depth = footprint.depth;
    result.offset = footprint.offset;
    std::uint32_t unitSize = RenderFormatSize(footprint.format);
    // Block formats are measured in 4 by 4 blocks, and unitSize is then the size of a block. A 10
    // by 10 footprint with row width 10 becomes 12 by 12, with a pitch of 3 blocks: 24 bytes at 8
    // bytes each.
    if (isBlockCompressedFormat(footprint.format)) {
        result.width = (result.width + 3) / 4 * 4;
        result.height = (result.height + 3) / 4 * 4;
        result.rowPitch = unitSize * ((footprint.rowWidth + 3) / 4);
    } else {
        result.rowPitch = unitSize * footprint.rowWidth;
    }
    return result;
}

std::uint32_t d3d12ResolveModeValue(RenderResolveMode mode) {
    switch (mode) {
    case RenderResolveMode::MIN: return 1;
    case RenderResolveMode::MAX: return 2;
    // Every mode other than MIN and MAX resolves by averaging.
    default: return 3;
    }
}

} // namespace kestra
