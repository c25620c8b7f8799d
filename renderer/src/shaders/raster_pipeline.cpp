/*
 * Translates a draw's mode words and flags into the fixed state of a graphics pipeline.
 * deriveRasterSwitches reduces the words to a few booleans in RasterPipelineOptions,
 * rasterPipelineDesc expands those into a full description, and buildRasterPipeline passes that to
 * the device. The vertex input tables are shared by the descriptions made here. Multisampling
 * settles the sample count and positions that the options carry.
 */
#include "lanth/shaders/raster_pipeline.hpp"

#include "lanth/shaders/raster_flags.h"
#include "lanth/target_formats.hpp"
#include "lanth/records/other_mode.h"

#include <atomic>
#include <cstdio>

namespace Lanth {

using namespace kestra;

// Takes the requested count only if a half-pixel pattern exists for it and the device can place
// samples itself. Otherwise the constructor returns early and the members keep their defaults, so
// callers must read sampleCount back instead of trusting what they asked for.
Multisampling::Multisampling(std::uint32_t requestedSampleCount, bool programmableSamplePositions) {
    const HalfPixelSampleLocations* pattern = nullptr;
    for (const HalfPixelSampleLocations& candidate : halfPixelSampleLocations) {
        if (candidate.sampleCount == requestedSampleCount) {
            pattern = &candidate;
        }
    }
    // At the standard positions every pixel-aligned edge would take half the
    // samples of its pixels, so without positions of its own one sample it is.
    const bool refused = pattern != nullptr && !programmableSamplePositions;
    // The exchange lets one caller through per process, even with several threads, so only the
    // first request is logged.
    static std::atomic<bool> reported{false};
    if (!reported.exchange(true)) {
        if (refused) {
            std::fprintf(stderr, "[qzv][msaa] requested sampleCount=%d (forcing 1; see resolve workaround)\n",
                         static_cast<int>(requestedSampleCount));
        } else {
            std::fprintf(stderr, "[qzv][msaa] requested sampleCount=%d\n", static_cast<int>(requestedSampleCount));
        }
    }
    if (pattern == nullptr || refused) {
        return;
    }
    sampleCount = pattern->sampleCount;
    for (std::uint32_t i = 0; i < pattern->sampleCount; i++) {
        sampleLocations[i] = pattern->locations[i];
    }
    sampleLocationsEnabled = true;
}

// Strides in bytes: 16 for four floats, 8 for two, and the whole RasterVertexDraw for slot 3,
// which feeds two elements.
const RenderInputSlot rasterInputSlots[RasterInputSlotCount] = {
    {0, 16, RenderInputSlotClassification::PER_VERTEX_DATA},
    {1, 8, RenderInputSlotClassification::PER_VERTEX_DATA},
    {2, 16, RenderInputSlotClassification::PER_VERTEX_DATA},
    {3, sizeof(RasterVertexDraw), RenderInputSlotClassification::PER_VERTEX_DATA},
};

// Semantic names and formats have to agree with the vertex shader's inputs. DRAWINDEX starts at
// byte 16 of slot 3, just past the four floats of TRANSFORM, so the layout of RasterVertexDraw
// must keep that order.
const RenderInputElement rasterInputElements[RasterInputElementCount] = {
    {"POSITION", 0, 0, RenderFormat::R32G32B32A32_FLOAT, 0, 0},
    {"TEXCOORD", 0, 1, RenderFormat::R32G32_FLOAT, 1, 0},
    {"COLOR", 0, 2, RenderFormat::R32G32B32A32_FLOAT, 2, 0},
    {"TRANSFORM", 0, 3, RenderFormat::R32G32B32A32_FLOAT, 3, 0},
    {"DRAWINDEX", 0, 4, RenderFormat::R32_UINT, 3, 16},
};

namespace {

constexpr std::uint32_t ZModeDecal = 3;

// Shifts the field down and masks it: bitField(0xC00, 10, 2) gives 3. The count must stay below
// 32, as a shift by the full width is undefined.
std::uint32_t bitField(std::uint32_t word, std::uint32_t first, std::uint32_t count) {
    return (word >> first) & ((1u << count) - 1u);
}

bool bit(std::uint32_t word, std::uint32_t index) {
    return ((word >> index) & 1u) != 0;
}

// A blender cycle reads the framebuffer colour in a way the shader cannot.
bool cycleReadsMemory(std::uint32_t p, std::uint32_t a, std::uint32_t m, std::uint32_t b) {
    // Selector 1 in p or m names the framebuffer colour, but it counts only while the factor
    // beside it is not 3. So p=1, a=3, m=0 reads nothing, while m=1, b=0 does.
    return (p == 1 && a != 3) || (m == 1 && b != 3);
}

// Tells whether the blender needs the colour already in the target. In two-cycle mode a read in
// either cycle is enough, so the second cycle is tested first and the first cycle is still looked
// at when that finds none. Copy mode is settled by the caller and does not reach this function.
bool blendsWithFramebuffer(std::uint32_t omL, std::uint32_t cycle) {
    const bool forceBlend = bit(omL, 14);
    if (cycle == CycleTwo) {
        const std::uint32_t p2 = bitField(omL, 28, 2);
        const bool second = forceBlend
                                ? cycleReadsMemory(p2, bitField(omL, 24, 2), bitField(omL, 20, 2), bitField(omL, 16, 2))
                                : p2 == 1;
        if (second) {
            return true;
        }
    }
    if (cycle == CycleFill) {
        return false;
    }
    const std::uint32_t p1 = bitField(omL, 30, 2);
    // Without the force bit, one-cycle mode looks at p1 alone. With omL 0x00404000 the force bit
    // is set and m1 is 1, giving true; with 0x00400000 the same m1 is ignored and the answer is
    // false.
    if (cycle == CycleOne && !forceBlend) {
        return p1 == 1;
    }
    return cycleReadsMemory(p1, bitField(omL, 26, 2), bitField(omL, 22, 2), bitField(omL, 18, 2));
}

} // namespace

// Writes only the switches and leaves device, layout, shaders and multisampling alone, so it may
// run before or after those are filled in. Copy mode turns off blending, culling and depth
// whatever the other bits say, while the last three switches are set in every mode.
void deriveRasterSwitches(const ShaderDescription& description, RasterPipelineOptions& options) {
    const std::uint32_t omL = description.omL;
    const std::uint32_t cycle = cycleType(description.omH);
    if (cycle == CycleCopy) {
        options.framebufferBlend = false;
        options.cullFront = false;
        options.depthTest = false;
        options.depthWrite = false;
    } else {
        options.framebufferBlend = blendsWithFramebuffer(omL, cycle);
        options.cullFront = (description.flags & FlagCulling) != 0;
        // The decal mode switches the test off even when bit 4 asks for it: omL 0x10 tests depth,
        // 0xC10 does not.
        options.depthTest = bit(omL, 4) && bitField(omL, 10, 2) != ZModeDecal;
        options.depthWrite = bit(omL, 5);
    }
    options.noDepthClip = (description.flags & FlagNoNearClipping) != 0;
    options.alphaAccumulate = bit(omL, 8);
    options.highPrecisionColor = (description.flags & FlagHighPrecision) != 0;
}

RenderGraphicsPipelineDesc rasterPipelineDesc(const RasterPipelineOptions& options) {
    RenderGraphicsPipelineDesc desc;
    desc.pipelineLayout = options.pipelineLayout;
    desc.vertexShader = options.vertexShader;
    desc.geometryShader = nullptr;
    desc.pixelShader = options.pixelShader;
    // A pipeline that writes depth without testing it needs ALWAYS, so that each fragment passes
    // and its depth is stored.
    desc.depthFunction = options.depthTest ? RenderComparisonFunction::LESS : RenderComparisonFunction::ALWAYS;
    desc.depthClipEnabled = !options.noDepthClip;
    desc.depthBias = 0;
    desc.depthBiasClamp = 0.0f;
    desc.slopeScaledDepthBias = 0.0f;
    desc.dynamicDepthBiasEnabled = false;
    // Depth writes take effect only while the depth stage is enabled, so a write alone must enable
    // it too.
    desc.depthEnabled = options.depthTest || options.depthWrite;
    desc.depthWriteEnabled = options.depthWrite;
    desc.stencilEnabled = false;
    desc.multisampling = options.multisampling;
    desc.alphaToCoverageEnabled = false;
    desc.primitiveTopology = RenderPrimitiveTopology::TRIANGLE_LIST;
    desc.cullMode = options.cullFront ? RenderCullMode::FRONT : RenderCullMode::NONE;
    desc.frontFace = RenderFrontFace::CLOCKWISE;
    desc.renderTargetCount = 1;
    desc.renderTargetFormat[0] = targetColorFormat(options.highPrecisionColor);
    // Each slot is reset first; just slot 0 is then configured, matching the single render target.
    for (RenderBlendDesc& blend : desc.renderTargetBlend) {
        blend = RenderBlendDesc{};
    }
    RenderBlendDesc& blend = desc.renderTargetBlend[0];
    if (options.framebufferBlend) {
        // The pixel programs write the colour and, second, the blend factor.
        blend.blendEnabled = true;
        // The second output holds each channel's own share, as the console's
        // blender rounds every channel by itself.
        blend.srcBlend = RenderBlend::SRC1_COLOR;
        // The result per channel is colour times factor plus target times one minus factor: 0.8
        // over 0.4 with a factor of 0.25 gives 0.2 + 0.3 = 0.5.
        blend.dstBlend = RenderBlend::INV_SRC1_COLOR;
        blend.blendOp = RenderBlendOperation::ADD;
    }
    // Accumulating alpha needs blending on even if the colour does not blend. Only the target's
    // alpha factor changes here; the colour factors stay as set above or at their defaults.
    if (options.alphaAccumulate) {
        blend.blendEnabled = true;
        blend.dstBlendAlpha = RenderBlend::ONE;
    }
    desc.logicOpEnabled = false;
    desc.depthTargetFormat = RenderFormat::D32_FLOAT;
    // Every raster pipeline draws into the passes whose colour the blender may
    // read, whether or not its own draws read it.
    desc.renderTargetRead = true;
    // These point at tables of static lifetime, so the description can be returned by value and
    // used later. The shader and layout pointers have no such guarantee and must outlive pipeline
    // creation.
    desc.inputSlots = rasterInputSlots;
    desc.inputSlotsCount = RasterInputSlotCount;
    desc.inputElements = rasterInputElements;
    desc.inputElementsCount = RasterInputElementCount;
    desc.specConstants = nullptr;
    desc.specConstantsCount = 0;
    return desc;
}

std::unique_ptr<RenderPipeline> buildRasterPipeline(const RasterPipelineOptions& options) {
    return options.device->createGraphicsPipeline(rasterPipelineDesc(options));
}

} // namespace Lanth
