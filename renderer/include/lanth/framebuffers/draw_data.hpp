#pragma once

// The CPU arrays of one workload's geometry and draw state. Counted arrays have
// an upload range in the workload; per-frame use only clears them, so their
// storage is reused from frame to frame.

#include "lanth/workers/buffer_uploader.hpp"
#include "lanth/records/draw_call.hpp"
#include "lanth/records/matrix_group.hpp"
#include "lanth/records/rdp_records.hpp"
#include "lanth/records/rsp_records.hpp"
#include "lanth/math.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace Lanth {

struct RenderWorker;
struct Workload;

// Upload range of one counted array, in elements.
struct DrawRange {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
};

// The GPU copy of one uploaded array; the uploader that fills it keeps its size.
using DrawBuffer = BufferUploader::BufferPair;

// One GPU copy per uploaded array.
struct DrawBuffers {
    DrawBuffer positions;
    DrawBuffer positionDeltas;
    DrawBuffer texcoords;
    DrawBuffer texcoordDeltas;
    DrawBuffer colorsNormals;
    DrawBuffer viewProjIndices;
    DrawBuffer worldIndices;
    DrawBuffer fogIndices;
    DrawBuffer lightIndices;
    DrawBuffer lightCounts;
    DrawBuffer lookAtIndices;
    DrawBuffer triIndices;
    DrawBuffer vertexModifications;
    DrawBuffer drawParams;
    DrawBuffer drawTexRects;
    DrawBuffer tiles;
    DrawBuffer viewports;
    DrawBuffer fogs;
    DrawBuffer lights;
    DrawBuffer lookAts;
    DrawBuffer rdpPositions;
    DrawBuffer rdpTexcoords;
    DrawBuffer rdpColors;
    DrawBuffer viewProjTransforms;
    DrawBuffer worldTransforms;
    DrawBuffer tileTextures;
    // The interpolated frame's previous world matrices and inverse transposes.
    DrawBuffer prevWorldTransforms;
    DrawBuffer invTWorldTransforms;
    DrawBuffer spare[2];
};

// A buffer the GPU passes write per vertex; `used` is what this frame's passes
// have consumed.
struct OutputBuffer {
    std::unique_ptr<kestra::RenderBuffer> buffer;
    std::uint64_t capacity = 0;
    std::uint64_t used = 0;
};

// Fixed-size records the State fills for the GPU; their words are the shaders'.
struct DrawParams {
    std::array<std::uint32_t, 32> words{};
};
struct DrawTexRect {
    std::array<std::uint32_t, 5> words{};
};
struct GPUTile {
    // Word order the shaders read; shifts and the four coordinates are float bits.
    enum Word : std::uint32_t {
        Fmt,
        Siz,
        Line,
        TMEM,
        Palette,
        MaskS,
        MaskT,
        ShiftS,
        ShiftT,
        ULS,
        ULT,
        LRS,
        LRT,
        CMS,
        CMT,
        Sampler
    };
    std::array<std::uint32_t, 16> words{};
};
// What the raster programs read of a tile's texture, in their order.
struct TileTexture {
    // Scale of the tile's upper-left corner and of its coordinates.
    float ulScale[2] = {};
    float tcScale[2] = {};
    // A framebuffer copy's texel offset and mask, 64 bits each, low word first.
    std::uint32_t texelShift[2] = {};
    std::uint32_t texelMask[2] = {};
    // The element of the texture arrays of its draw's batch.
    std::uint32_t element = 0;
    float size[3] = {};
    std::uint32_t flags = 0;
};
static_assert(sizeof(TileTexture) == 52, "the raster programs read 52-byte tile textures");
struct RDPRecord {
    std::array<std::uint32_t, 12> words{};
};
struct ClipRatios {
    std::int16_t values[4] = {};
};

struct TileTextureKey {
    static constexpr std::uint32_t NoCacheSlot = 0xFFFFFFFFu;

    std::uint64_t hash = 0;
    std::uint8_t fromFramebuffer = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint8_t fbFlagBits = 0;
    std::uint8_t exceedsTMEM = 0;
    std::uint8_t active = 0;
    // The texture cache's slot the tile was bound to; none for a framebuffer
    // copy or a tile not bound yet.
    std::uint32_t cacheSlot = NoCacheSlot;
};

struct DrawData {
    // Slots of the counted arrays in the workload's draw ranges.
    enum Range : std::uint32_t {
        PositionsRange,
        PositionDeltasRange,
        TexcoordsRange,
        TexcoordDeltasRange,
        ColorsNormalsRange,
        ViewProjIndicesRange,
        WorldIndicesRange,
        FogIndicesRange,
        LightIndicesRange,
        LightCountsRange,
        LookAtIndicesRange,
        TriIndicesRange,
        VertexModificationsRange,
        DrawParamsRange,
        ExtraRecordsRange,
        DrawTexRectsRange,
        ViewProjTransformsRange,
        WorldTransformsRange,
        TilesRange,
        TileTexturesRange,
        TileTextureKeysRange,
        ViewportsRange,
        FogsRange,
        LightsRange,
        LookAtsRange,
        RDPRecordsRange,
        RDPPositionsRange,
        RDPTexcoordsRange,
        RDPColorsRange,
        RangeCount
    };

    // Per vertex of 3D draws; worldIndices' length is the vertex count.
    std::vector<float> positions;
    std::vector<float> positionDeltas;
    std::vector<float> texcoords;
    std::vector<float> texcoordDeltas;
    std::vector<std::uint8_t> colorsNormals;
    std::vector<std::uint16_t> viewProjIndices;
    std::vector<std::uint16_t> worldIndices;
    std::vector<std::uint16_t> fogIndices;
    std::vector<std::uint16_t> lightIndices;
    std::vector<std::uint8_t> lightCounts;
    std::vector<std::uint16_t> lookAtIndices;
    // Three vertex numbers per 3D triangle.
    std::vector<std::uint32_t> triIndices;
    // Pairs of (2 × vertex for x/y or 2 × vertex + 1 for z, raw value).
    std::vector<std::uint32_t> vertexModifications;
    std::vector<float4> clipPositions;
    std::vector<float4> screenPositions;
    // Per draw call.
    std::vector<DrawParams> drawParams;
    std::vector<PresetMaterialFields> extraRecords;
    std::vector<DrawTexRect> drawTexRects;
    std::vector<ShaderDescription> shaderDescriptions;
    // Per change of state.
    std::vector<float4x4> viewTransforms;
    std::vector<float4x4> projTransforms;
    std::vector<float4x4> viewProjTransforms;
    std::vector<float4x4> worldTransforms;
    // An output frame's interpolated copies: the view, projection and
    // view-projection matrices at the frame's weight and at the previous
    // frame's, the world matrices at both weights with the current ones'
    // inverse transposes, the tiles and the look-ats.
    std::vector<float4x4> interpolatedViewTransforms;
    std::vector<float4x4> interpolatedProjTransforms;
    std::vector<float4x4> interpolatedViewProjTransforms;
    std::vector<float4x4> prevViewTransforms;
    std::vector<float4x4> prevProjTransforms;
    std::vector<float4x4> prevViewProjTransforms;
    std::vector<float4x4> interpolatedWorldTransforms;
    std::vector<float4x4> prevWorldTransforms;
    std::vector<float4x4> invTWorldTransforms;
    std::vector<GPUTile> interpolatedTiles;
    std::vector<RSPLookAt> interpolatedLookAts;
    // Per draw-call tile.
    std::vector<GPUTile> tiles;
    std::vector<TileTexture> tileTextures;
    std::vector<TileTextureKey> tileTextureKeys;
    std::vector<DrawCallTile> callTiles;
    std::vector<RSPViewport> viewports;
    std::vector<ClipRatios> viewportClipRatios;
    // Horizontal anchor of each viewport; 2048 is none.
    std::vector<std::int16_t> viewportOrigins;
    std::vector<RSPFog> fogs;
    std::vector<RSPLight> lights;
    std::vector<RSPLookAt> lookAts;
    // Per vertex of 2D draws (rectangles and RDP triangles).
    std::vector<RDPRecord> rdpRecords;
    std::vector<float> rdpPositions;
    std::vector<float> rdpTexcoords;
    std::vector<float> rdpColors;
    // Interpolation bookkeeping: one group index per world or view-projection
    // transform, and per world transform its modelview's segmented and physical
    // address and its first vertex.
    std::vector<MatrixGroup> matrixGroups;
    std::vector<std::uint32_t> worldGroupIndices;
    std::vector<std::uint32_t> viewProjGroupIndices;
    std::vector<std::uint32_t> worldSegmentedAddresses;
    std::vector<std::uint32_t> worldPhysicalAddresses;
    std::vector<std::uint32_t> worldFirstVertices;
    // Indices drawn before this workload's first 3D and 2D draws.
    std::uint32_t triangleIndexCount = 0;
    std::uint32_t rectangleIndexCount = 0;
    // TMEM loads in command order, and how many of them draw calls already own.
    std::vector<LoadOperation> loadOperations;
    std::uint32_t loadMark = 0;

    std::uint32_t vertexCount() const { return static_cast<std::uint32_t>(worldIndices.size()); }

    // Empties every array, keeping its storage, and pushes the seeded entries.
    static void clear(Workload& workload);
    static void begin(Workload& workload, std::uint64_t frameNumber);
    static void updateCounts(Workload& workload);
    // Hands the 23 per-frame arrays to the uploader, each within its range.
    static void upload(Workload& workload, RenderWorker* worker, BufferUploader& uploader);
    // The view-projection and world transforms within their ranges, for the
    // second uploader.
    static void uploadTransforms(Workload& workload, RenderWorker* worker, BufferUploader& uploader);
    // Makes the per-vertex and test-index outputs large enough for the workload.
    static void growOutputBuffers(Workload& workload, kestra::RenderDevice* device);
    static void resetRanges(Workload& workload);
    static void resetVertexOutputs(Workload& workload);
    static void resetSecondaryOutputs(Workload& workload);
    // The capacity an output buffer is given for `needed` bytes: half again,
    // plus 255, rounded down to 256.
    static std::uint64_t outputCapacity(std::uint64_t needed) { return (needed + needed / 2 + 255) / 256 * 256; }
    // Element count of one counted array.
    std::uint64_t count(Range range) const;
};

} // namespace Lanth
