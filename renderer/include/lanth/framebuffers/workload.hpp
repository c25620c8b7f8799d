#pragma once

// One frame of recorded display-list work: filled by the State on the display
// list thread, then handed to the workload thread.

#include "lanth/framebuffers/draw_data.hpp"
#include "lanth/framebuffers/framebuffer_pair.hpp"

#include "lanth/framebuffers/framebuffer_ram_buffer.hpp"
#include "lanth/framebuffers/pair_snapshots.hpp"
#include "lanth/framebuffers/scratch_texture_pool.hpp"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Lanth {

struct WorkloadMessage {
    enum class Type : std::uint32_t { LoadWarning = 0, TextureTileWarning = 1, DrawCallWarning = 2 };

    Type type = Type::LoadWarning;
    std::string text;
    std::uint32_t indices[3] = {};
};

// The draw calls one object command produced, from its first draw call on.
struct DrawCallGroup {
    std::uint32_t framebufferPairIndex = 0;
    std::uint32_t projectionIndex = 0;
    std::uint32_t drawCallIndex = 0;
    std::uint32_t count = 0;
    const void* tag = nullptr;
    // The texture hash of the sprite a 2D object command drew; 0 for none.
    std::uint64_t hash = 0;
};

// The inspector's free camera as the workload took it: it replaces the view
// and projection of one perspective projection.
struct FreeCamera {
    std::uint8_t enabled = 0;
    std::uint32_t projectionIndex = 0;
    float4x4 view = float4x4::identity();
    float4x4 projection = float4x4::identity();
    // The inverse of view once the inspector has set up or moved the camera.
    float4x4 invView = {};
    float nearPlane = 1.0f;
    float farPlane = 1000.0f;
    // Vertical, in radians.
    float fieldOfView = 0.75f;
};

struct Workload {
    // The State's frame counter when the entry was prepared.
    std::uint64_t frameNumber = 0;
    DrawData drawData;
    DrawRange drawRanges[DrawData::RangeCount];
    DrawBuffers drawBuffers;
    // Screen position (16 bytes a vertex), texture coordinate (8) and colour (16).
    OutputBuffer vertexOutputs[3];
    // Three more of 16 bytes a vertex, written by the interpolated-data pass.
    OutputBuffer secondaryOutputs[3];
    // 32-bit triangle indices written by the vertex depth tests.
    OutputBuffer testIndexBuffer;
    std::vector<FramebufferPair> framebufferPairs;
    std::vector<WorkloadMessage> messages;
    std::vector<DrawCallGroup> drawCallGroups;
    // Lights of the light presets and of the material presets' light presets.
    std::vector<PresetLight> lights;
    std::uint32_t framebufferPairCount = 0;
    std::uint32_t submittedPairCount = 0;
    std::uint32_t drawCallCounter = 0;
    // Physical matrix address → position in the world or view-projection group
    // index list, in insertion order (equal keys keep theirs).
    std::vector<std::pair<std::uint32_t, std::uint32_t>> addressMap;
    // Frames per second; 0 when unknown.
    std::uint32_t gameFrameRate = 0;
    // The output rectangle of the visible VI: width, height, 0, 0.
    std::int32_t viewRect[4] = {};
    std::uint64_t workloadId = 0;
    std::uint64_t presentId = 0;
    std::uint8_t paused = 0;
    // The inspector's weight for a repeated workload while paused.
    float pausedWeight = 1.0f;
    // The inspector's limits: index of the last pair and of the last draw call rendered, -1 for all.
    std::int32_t pairLimit = -1;
    std::int32_t drawCallLimit = -1;
    // Guest-memory snapshots of the pairs' framebuffers, keyed by pair index.
    FramebufferRAMBuffer ramBuffer;
    // The uploads of framebuffers the CPU wrote, which the pairs' WriteChanges name.
    ScratchTexturePool scratchTextures;
    // The full sync's render of the pairs into guest memory, for the workload thread to present.
    PairSnapshots pairSnapshots;
    // A light or material preset applied to the workload's draws.
    std::uint8_t presetsApplied = 0;
    // Indices drawn inside vertex depth-test regions; sizes testIndexBuffer.
    std::uint32_t testIndexCount = 0;
    // Set through the extended protocol; 1.0 after begin.
    float extScale = 1.0f;
    float ditherNoiseStrength = 1.0f;
    // Two texture-coordinate parameters, then two zeros.
    float texcoordParameters[4] = {8092.0f, 8092.0f, 0.0f, 0.0f};
    FreeCamera freeCamera;
    // Matrix-group id → world transform, and the world transforms of id 0;
    // rebuilt by frame matching while this workload is the current one.
    std::multimap<std::uint32_t, std::uint32_t> matrixIdMap;
    std::vector<std::uint32_t> unnamedWorldTransforms;

    Workload();

    void reset();
    // False when the last pair was still empty and is reused for these images.
    bool addFramebufferPair(std::uint32_t colorAddress, std::uint8_t fmt, std::uint8_t siz, std::uint16_t width,
                            std::uint32_t depthAddress);
    std::int32_t currentFramebufferPairIndex() const;
    FramebufferPair& currentFramebufferPair() {
        return framebufferPairs[static_cast<std::size_t>(currentFramebufferPairIndex())];
    }
    void addTileMessage(std::string text, std::uint32_t tileIndex);
};

} // namespace Lanth
