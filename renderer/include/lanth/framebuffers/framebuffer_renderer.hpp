#pragma once

// Turns the draw calls of a workload's framebuffer pairs into GPU draws on one
// command list: a pipeline per draw (specialised or uber), the viewport,
// scissor and 2D transform that fit the game's 4:3 geometry to the target,
// the texture slots, and the execution into the pair's render targets.

#include "lanth/workers/buffer_uploader.hpp"
#include "lanth/fixed_rect.hpp"
#include "lanth/framebuffers/draw_data.hpp"
#include "lanth/framebuffers/framebuffer_pair.hpp"
#include "lanth/framebuffers/framebuffer_storage_cache.hpp"
#include "lanth/framebuffers/render_target.hpp"
#include "lanth/framebuffers/sets_per_workload.hpp"
#include "lanth/shaders/descriptor_sets.hpp"
#include "lanth/shaders/raster_pipeline.hpp"
#include "lanth/textures/texture_batches.hpp"
#include "lanth/textures/texture_index_table.hpp"

#include "kestra/render_interface.hpp"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace Lanth {

class FramebufferManager;
class FramebufferRendererResources;
class RasterShaderCache;
class ShaderLibrary;
struct ShaderRecord;
class TextureCache;
struct RenderWorker;
struct Workload;

enum class GpuDrawType : std::uint32_t {
    None = 0,
    Indexed3D = 2,
    Triangle = 3,
    Rectangle = 4,
    Fill = 5,
    VertexTest = 6
};

struct GpuDraw {
    GpuDrawType type = GpuDrawType::None;
    float transform[4] = {1.0f, 1.0f, 0.0f, 0.0f};
    std::int32_t scissor[4] = {};
    std::uint32_t indexStart = 0;
    std::uint32_t triangleCount = 0;
    // Bit 0 indices from the test index buffer, bit 1 post-blend noise, bit 2 noise pass C only,
    // bit 3 the blender reads the memory colour from the target.
    std::uint8_t flags = 0;
    // Types 2 to 4.
    std::uint64_t combine = 0;
    std::uint32_t otherModeL = 0;
    std::uint32_t otherModeH = 0;
    std::uint32_t shaderFlags = 0;
    const kestra::RenderPipeline* pipeline = nullptr;
    // Type 5: the rectangle, or fillRectCount rectangles of fillRects from fillRectStart.
    std::int32_t rect[4] = {};
    float clearValue[4] = {};
    std::uint32_t fillRectStart = 0;
    std::uint32_t fillRectCount = 0;
    // A 16-bit fill whose word has two different halves: the odd columns'
    // rectangles of fillRects, cleared with the low half after the rest.
    float oddClearValue[4] = {};
    std::uint32_t oddRectStart = 0;
    std::uint32_t oddRectCount = 0;
    // Type 6: the push constants of the vertex test, in this order.
    struct VertexTest {
        float scale[2] = {};
        std::uint32_t testParam = 0;
        std::uint32_t firstIndex = 0;
        std::uint32_t outputStart = 0;
        std::uint32_t indexCount = 0;
    } test;
};

struct DrawRecord {
    std::uint32_t callIndex = 0;
    std::uint32_t triIndexStart = 0;
    std::uint32_t tileIndex = 0;
    std::uint32_t tileCount = 0;
    std::uint32_t highlightColor = 0;
};
static_assert(sizeof(DrawRecord) == 20);

struct PairRender {
    std::unique_ptr<kestra::RenderBuffer> paramsBuffer;
    std::unique_ptr<RasterFramebufferDescriptorSet> setReadDepth;
    std::unique_ptr<RasterFramebufferDescriptorSet> setWriteDepth;
    // The memory colour: the pair's colour target.
    std::unique_ptr<RasterMemoryDescriptorSet> memoryRead;
    std::set<RenderTarget*> sampledTargets;
    FramebufferStorage* framebuffer = nullptr;
    std::vector<std::vector<std::uint32_t>> drawLists;
    std::vector<std::pair<std::uint32_t, std::uint8_t>> drawListOrder;
    kestra::RenderViewport viewport;
};

struct RecordDrawCallsParams {
    RenderWorker* worker = nullptr;
    FramebufferStorage* framebuffer = nullptr;
    Workload* workload = nullptr;
    std::uint32_t pairIndex = 0;
    std::int32_t nativeWidth = 0;
    std::uint32_t nativeHeight = 0;
    std::uint32_t targetWidth = 0;
    std::uint32_t targetHeight = 0;
    RasterShaderCache* rasterShaderCache = nullptr;
    float resolutionScale[4] = {1.0f, 1.0f, 0.0f, 0.0f};
    float nativeAspect = 4.0f / 3.0f;
    float targetAspect = 4.0f / 3.0f;
    float extendedAspectPercentage = 1.0f;
    float misalignX = 0.0f;
    std::uint8_t ubershadersOnly = 0;
    std::uint8_t postBlendNoise = 0;
    std::uint8_t postBlendNoiseNegative = 0;
    std::uint32_t drawLimit = 0xFFFFFFFFu;
};

// Edges in target pixels: left, top, right, bottom.
struct PixelRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    bool operator==(const PixelRect& other) const = default;
};

class FramebufferRenderer {
public:
    // The most vertices 2D draws that follow each other draw with as one
    // draw (16 rectangles): on lavapipe a draw's cost per vertex grows with
    // its length once its vertices carry the draw records.
    static constexpr std::uint32_t MaxRunVertices = 96;
    // Process-wide counters, never reset.
    static std::atomic<std::uint32_t> nullPipelineCount;
    static std::atomic<std::uint32_t> uberFallbackCount;
    static std::atomic<std::uint32_t> executedDrawCount;
    static std::atomic<std::uint32_t> skippedDrawCount;

    FramebufferRenderer(RenderWorker* worker, const ShaderLibrary* shaderLibrary, bool raytracing);
    ~FramebufferRenderer();
    FramebufferRenderer(const FramebufferRenderer&) = delete;
    FramebufferRenderer& operator=(const FramebufferRenderer&) = delete;

    void copyTextureCacheState(TextureCache& textureCache);
    void beginFramebufferPair(RenderWorker* worker, std::uint8_t ubershadersVisible, float extScale,
                              const kestra::RenderMultisampling& multisampling);
    void recordDrawCalls(const RecordDrawCallsParams& params);
    // The tiles of the workload up to count; those before first were bound
    // by an earlier call for the same workload (a frame rendered in parts)
    // and keep what they were given. A key learns the cache slot its tile
    // was bound to, a record its texture and its element.
    void addTextureBindings(TileTextureKey* keys, std::uint32_t count, TileTexture* tileTextures,
                            FramebufferManager& framebufferManager, TextureCache& textureCache, std::uint64_t frame,
                            std::uint32_t first = 0);
    void uploadDrawData(RenderWorker* worker, Workload& workload);
    void uploadAndBind(RenderWorker* worker, const std::vector<BufferUploader*>& uploadersToWait,
                       FramebufferRendererResources* resources, Workload& workload);
    void executeDraws(RenderWorker* worker, std::uint32_t pairRenderIndex);
    void waitForUploads();
    void nextFrame() { constants.frameCount++; }
    // The frame number the raster programs seed their dither and noise with.
    std::uint32_t frameNumber() const { return constants.frameCount; }
    void releaseResources();

    // The pure part of recordDrawCalls: fills the pair record's draw lists
    // and viewport and appends GPU draws and draw records.
    void recordDraws(const RecordDrawCallsParams& params, PairRender& render);

private:
    // The phases of recordDraws: what the pair's draws share, a projection's
    // mapping onto the target, and the GPU draw of each kind of draw call.
    struct PairMapping;
    struct ProjectionMapping;
    struct TestRegion;
    static PairMapping pairMapping(const RecordDrawCallsParams& params);
    static ProjectionMapping projectionMapping(const PairMapping& pair, const DrawData& data,
                                               const Projection& projection, const PixelRect& clamp);
    void recordFill(GpuDraw& draw, const PairMapping& pair, const ProjectionMapping& mapping,
                    const Projection& projection, const ProjectionDrawCall& entry);
    void recordVertexTest(GpuDraw& draw, const PairMapping& pair, const ProjectionDrawCall& entry,
                          TestRegion& test) const;
    void recordRaster(GpuDraw& draw, const PairMapping& pair, const ProjectionMapping& mapping,
                      const Projection& projection, const ProjectionDrawCall& entry, TestRegion& test);
    // readsTarget: the pipeline's blender reads the memory colour from set 4.
    static const kestra::RenderPipeline* rasterPipeline(const RecordDrawCallsParams& params,
                                                        const ShaderDescription& desc, bool& readsTarget);
    // Makes the workload's sets (null: none yet) the ones bound.
    void selectWorkloadSets(kestra::RenderDevice* device, const Workload* workload);

public:
    // The vertex test pass of a pair: the multisampled form only for a depth
    // target of more than one sample.
    static const ShaderRecord& vertexTestShader(const ShaderLibrary& library, const RenderTarget* depthTarget);

    // A rectangle of the game's screen in target pixels; a null rect gives zeros.
    static PixelRect scaleRect(const FixedRect& rect, const float scale[2], std::int32_t nativeWidth, float stretch,
                               float extendedAspect, std::int32_t adjust, std::uint16_t leftOrigin,
                               std::uint16_t rightOrigin);

    std::vector<std::uint32_t> textureVersions;
    std::vector<Texture*> textures;
    std::vector<Texture*> replacements;
    std::uint32_t tableVersion = 0;
    std::uint32_t replacementsEnabled = 0;
    std::vector<GpuDraw> gpuDraws;
    // The rows of the frame's fill-mode triangles, in target pixels.
    std::vector<kestra::RenderRect> fillRects;
    std::vector<DrawRecord> drawRecords;
    std::vector<kestra::RenderTextureBarrier> textureBarriers;
    std::unique_ptr<BufferUploader> uploader;
    std::array<kestra::RenderVertexBufferView, RasterInputSlotCount> views3D{};
    std::array<kestra::RenderVertexBufferView, RasterInputSlotCount> views2D{};
    // Per vertex of the workload's 2D draws (RDP vertices), the draw that
    // owns it; as many as either vertex array has, so that the 3D draws'
    // fourth slot is covered too.
    std::vector<RasterVertexDraw> vertexDraws;
    BufferUploader::BufferPair vertexDrawBuffer;
    kestra::RenderIndexBufferView indexView;
    kestra::RenderIndexBufferView testIndexView;
    kestra::RenderBuffer* testIndexBuffer = nullptr;
    BufferUploader::BufferPair drawRecordBuffer;
    BufferUploader::BufferPair constantsBuffer;
    const kestra::RenderPipelineLayout* uberLayout = nullptr;
    const kestra::RenderPipeline* noisePipelines[3] = {};
    // The sets of the workload whose draw data went up last: set 0 of the
    // raster programs and the vertex check's.
    RasterTexturesDescriptorSet* texturesSet = nullptr;
    RasterDrawDescriptorSet* vertexTestSet = nullptr;
    struct WorkloadSets {
        std::unique_ptr<RasterTexturesDescriptorSet> textures;
        std::unique_ptr<RasterDrawDescriptorSet> vertexTest;
    };
    SetsPerWorkload<WorkloadSets> workloadSets;
    bool raytracing = false;
    // What a tile samples, per tile of the workload, kept for the calls that
    // bind a frame in parts: the element it has in its draw's batch and what
    // fills that element.
    struct TileBinding {
        // Cache textures: slot << 32 | version; framebuffer copies: their
        // texture with the top bit set; 0: nothing to bind.
        std::uint64_t identity = 0;
        const kestra::RenderTexture* image = nullptr;
        const kestra::RenderTextureView* view = nullptr;
        const kestra::RenderTexture* tmem = nullptr;
    };
    std::vector<TileBinding> tileBindings;
    std::vector<std::uint32_t> tileElements;
    std::uint64_t tileBindingsFrame = 0;
    bool tileBindingsValid = false;
    // The frame's draws in batches that each fit one pair of texture arrays,
    // and the batch of every GPU draw.
    TextureBatchPlan texturePlan;
    bool texturesPlanned = false;
    std::vector<std::uint32_t> drawBatches;
    // Per batch the two arrays of the raster programs: textures at set 1, raw
    // TMEM (1D images) at set 2; and what each element holds (0: bind again).
    struct TextureArrays {
        std::unique_ptr<RasterSamplersDescriptorSet> textures;
        std::unique_ptr<RasterSamplersDescriptorSet> tmem;
        std::vector<std::uint64_t> bound;
    };
    std::vector<TextureArrays> textureArrays;
    // Fills the TMEM arrays' unused elements: the programs declare that array
    // one-dimensional, and the set's own dummies are two-dimensional.
    std::unique_ptr<kestra::RenderTexture> blankTMEM;
    bool blankTMEMPending = false;
    // Stands behind a structured binding whose workload array is empty.
    std::unique_ptr<kestra::RenderBuffer> emptyRecords;
    std::unique_ptr<kestra::RenderBufferFormattedView> emptyWords;
    std::unique_ptr<kestra::RenderTexture> colorDummy;
    std::unique_ptr<kestra::RenderTexture> depthDummy;
    std::unique_ptr<kestra::RenderTextureView> colorDummyView;
    std::unique_ptr<kestra::RenderTextureView> depthDummyView;
    std::uint8_t colorDummyReady = 0;
    std::uint8_t depthDummyReady = 0;

    std::uint32_t boundReplacementsEnabled = 0;
    struct Constants {
        std::uint32_t frameCount = 0;
        std::uint32_t ubershadersVisible = 0;
        float extScale = 1.0f;
    } constants;
    const ShaderLibrary* shaderLibrary = nullptr;
    std::vector<PairRender> pairRenders;
    std::vector<BufferUploader*> waitUploaders;
    std::uint32_t pairRenderCount = 0;

private:
    TileBinding cacheBinding(std::uint32_t slot) const;
    // Puts the draws in batches; tiles from first to tileCount are placed anew
    // (and their records' element written), the others keep their elements.
    void planTextures(TileTexture* tileTextures, std::uint32_t tileCount, std::uint32_t first);
    void bindTextureArrays(RenderWorker* worker);
    void setTextureArrays(kestra::RenderCommandList* list, std::uint32_t batch);
    void setPairState(kestra::RenderCommandList* list, const PairRender& render, bool readOnlyDepth,
                      std::uint32_t batch);
    void executeList(RenderWorker* worker, PairRender& render, const std::vector<std::uint32_t>& list,
                     bool& readOnlyDepth);
};

} // namespace Lanth
