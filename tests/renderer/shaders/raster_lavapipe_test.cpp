#include "combiner_cycles.hpp"
#include "raster_gpu.hpp"

#include "lanth/shaders/raster_shader.hpp"

#include "vulkan/vulkan_descriptor_set_layout.hpp"
#include "vulkan/vulkan_device.hpp"
#include "vulkan/vulkan_pipeline_layout.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <random>

namespace Lanth::test {
namespace {

using namespace kestra;

// The uber shader on the shared device, made for the suite and released before the device goes.
std::unique_ptr<RasterShaderUber> sharedUber;

RasterShaderUber& uber() {
    return *sharedUber;
}

// The uber pipeline the renderer picks for the switches: a blender that reads
// memory takes the form that reads it.
const RenderPipeline* uberPipelineFor(const RasterPipelineOptions& switches) {
    const RenderPipeline* reading =
        uber().getMemoryPipeline(switches.depthTest, switches.depthWrite, switches.alphaAccumulate);
    return switches.framebufferBlend && reading != nullptr
               ? reading
               : uber().getPipeline(switches.depthTest, switches.depthWrite, switches.alphaAccumulate);
}

class RasterLavapipe : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        sharedUber = std::make_unique<RasterShaderUber>(&SharedLavapipeEnvironment::device(), RenderShaderFormat::SPIRV,
                                                        Multisampling(), LibraryEnvironment::library(), 3);
        sharedUber->waitForPipelineCreation();
    }
    static void TearDownTestSuite() { sharedUber.reset(); }
};

const SpirvParser* modules() {
    static SpirvParser parsed[RasterShaderUber::ModuleSlotCount];
    static const bool done = [] {
        RasterShaderUber::parseSPIRVModules(parsed);
        return true;
    }();
    (void)done;
    return parsed;
}

using Cycle = CombinerCycle;

ShaderDescription combiner(const Cycle& first, const Cycle& second) {
    ShaderDescription d;
    const CombinerWords words = combinerWords(first, second);
    d.ccL = words.low;
    d.ccH = words.high;
    return d;
}

// Colour selectors: zero is 8 for B, 31 for C, 7 for D and 15 for A; alpha zero is 7.
constexpr Cycle primitive{15, 8, 31, 3, 7, 7, 7, 3};
constexpr Cycle texelTimesShade{1, 8, 4, 7, 1, 7, 4, 7};

constexpr std::uint32_t OneCycle = 0u << 20;
constexpr std::uint32_t TwoCycle = 1u << 20;
constexpr std::uint32_t Smooth = 1u << 3;
constexpr std::uint32_t ReadsTexel0 = 1u << 17;
constexpr std::uint32_t ReadsTexel1 = 1u << 18;
constexpr std::uint32_t RawTMEM = 1u << 8;
constexpr std::uint32_t ForceBlend = 1u << 14;

std::uint32_t blender(std::uint32_t p, std::uint32_t a, std::uint32_t m, std::uint32_t b, std::uint32_t cycle) {
    const std::uint32_t shift = cycle == 0 ? 0 : 2;
    return p << (30 - shift) | a << (26 - shift) | m << (22 - shift) | b << (18 - shift);
}

std::uint32_t tileModes(std::uint32_t cms, std::uint32_t cmt) {
    return cms << 9 | cmt << 11 | cms << 13 | cmt << 15;
}

// A colour of whole 8-bit units, as the renderer's records hold one.
Color units(float r, float g, float b, float a) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

RasterScene baseScene() {
    RasterScene scene;
    scene.params.primColor = units(64, 128, 191, 153);
    scene.params.envColor = units(230, 51, 102, 77);
    scene.params.fogColor = units(26, 204, 77, 179);
    scene.params.blendColor = units(153, 77, 230, 128);
    scene.shadeOrigin = units(51, 230, 128, 242);
    scene.shadeDx = units(51, -26, 13, -26);
    scene.shadeDy = units(13, -38, 26, -51);
    // Memory between black and white in red and green, black in blue: the
    // blender reads it from the target. A 16-bit image holds 57 and 189 (five
    // bits 7 and 23, widened), which its blender reads as 56 and 184.
    scene.memory = {57, 189, 0, 255};
    std::mt19937 random(7);
    for (std::size_t i = 0; i < scene.texture.size(); i++) {
        scene.texture[i] = static_cast<std::uint8_t>(random());
    }
    RDPTileRecord& tile = scene.tiles[0];
    tile.fmt = 0;
    tile.siz = 2;
    tile.stride = 8;
    tile.lrs = 12;
    tile.lrt = 12;
    return scene;
}

// Every pixel bit for bit: the target's bytes, or in a 16-bit image the top
// five bits of each colour channel, which are what the image keeps.
void expectModel(const RasterScene& scene, const std::vector<std::uint8_t>& pixels) {
    for (std::uint32_t y = 0; y < 4; y++) {
        for (std::uint32_t x = 0; x < 4; x++) {
            ModelPixel expected;
            const bool written = modelPixel(scene, x, y, expected);
            for (std::uint32_t c = 0; c < 4; c++) {
                const std::uint32_t got = pixels[(y * 4 + x) * 4 + c];
                if (!written) {
                    EXPECT_EQ(got, scene.memory[c]) << "pixel " << x << "," << y << " channel " << c << " kept";
                } else if (scene.fiveBitColor && c < 3) {
                    EXPECT_EQ(got >> 3, expected.rgba[c]) << "pixel " << x << "," << y << " channel " << c;
                } else {
                    EXPECT_EQ(got, expected.rgba[c]) << "pixel " << x << "," << y << " channel " << c;
                }
            }
        }
    }
}

// Draws with the uber pipeline of the description's switches, and with the
// specialised pipeline; both must match the model.
void expectBothMatchModel(const RasterScene& scene) {
    RasterHarness harness(LibraryEnvironment::library());
    RasterPipelineOptions switches;
    deriveRasterSwitches(scene.description, switches);
    const RenderPipeline* uberPipeline = uberPipelineFor(switches);
    {
        SCOPED_TRACE("uber");
        expectModel(scene, harness.draw(scene, uberPipeline, uber().pipelineLayout.get()));
    }
    RasterShader specialised(&SharedLavapipeEnvironment::device(), scene.description, uber().pipelineLayout.get(),
                             RenderShaderFormat::SPIRV, Multisampling(), nullptr, modules());
    SCOPED_TRACE("specialised");
    expectModel(scene, harness.draw(scene, specialised.pipeline.get(), uber().pipelineLayout.get()));
}

// The shared device as one that cannot read its render targets, while this lives.
class WithoutTargetReads {
public:
    WithoutTargetReads()
        : capabilities(SharedLavapipeEnvironment::vulkan().capabilities), reads(capabilities.renderTargetRead) {
        capabilities.renderTargetRead = false;
    }
    ~WithoutTargetReads() { capabilities.renderTargetRead = reads; }
    WithoutTargetReads(const WithoutTargetReads&) = delete;
    WithoutTargetReads& operator=(const WithoutTargetReads&) = delete;

private:
    RenderDeviceCapabilities& capabilities;
    bool reads;
};

// Where the device cannot read its target, the pixel stage gives dual-source
// blending the blender's results over black and over white memory, exact
// there: the plain uber pipeline, and the specialised one such a device makes,
// over both must match the model. A draw whose blender reads no memory has no
// other form.
void expectFallbackMatchesModel(RasterScene scene) {
    RasterPipelineOptions switches;
    deriveRasterSwitches(scene.description, switches);
    if (!switches.framebufferBlend) {
        return;
    }
    RasterHarness harness(LibraryEnvironment::library());
    for (const std::uint8_t m : {std::uint8_t{0}, std::uint8_t{255}}) {
        SCOPED_TRACE(m == 0 ? "fallback over black" : "fallback over white");
        scene.memory = {m, m, m, 255};
        {
            SCOPED_TRACE("uber");
            expectModel(scene, harness.draw(scene,
                                            uber().getPipeline(switches.depthTest, switches.depthWrite,
                                                               switches.alphaAccumulate),
                                            uber().pipelineLayout.get()));
        }
        const WithoutTargetReads noReads;
        RasterShader specialised(&SharedLavapipeEnvironment::device(), scene.description, uber().pipelineLayout.get(),
                                 RenderShaderFormat::SPIRV, Multisampling(), nullptr, modules());
        EXPECT_FALSE(specialised.memoryRead);
        SCOPED_TRACE("specialised");
        expectModel(scene, harness.draw(scene, specialised.pipeline.get(), uber().pipelineLayout.get()));
    }
}

TEST_F(RasterLavapipe, AllUberAndDitherPipelinesExist) {
    for (const auto& pipeline : uber().pipelines) {
        EXPECT_NE(pipeline, nullptr);
    }
    EXPECT_NE(uber().ditherAddPipeline, nullptr);
    EXPECT_NE(uber().ditherSubtractPipeline, nullptr);
    EXPECT_NE(uber().ditherSubtractOnlyPipeline, nullptr);
    EXPECT_NE(uber().pipelineLayout, nullptr);
}

// Without descriptor indexing the raster layout's two texture arrays share
// what the device's per-stage limits leave after the other sets and the
// colour attachments; asked for 8,192 each they get no more than the shaders'
// capacity, and the pipeline layout the raster pipelines use holds exactly it.
TEST_F(RasterLavapipe, TheTextureArraysHoldAllTheDeviceLeavesTheRasterLayout) {
    VulkanDevice& device = SharedLavapipeEnvironment::vulkan();
    ASSERT_FALSE(device.getCapabilities().descriptorIndexing);
    const VkPhysicalDeviceLimits& limits = device.physicalDeviceProperties.limits;
    RasterTexturesDescriptorSet textures(nullptr, LibraryEnvironment::library(), device.getCapabilities().raytracing);
    RasterSamplersDescriptorSet samplers(nullptr, 0);
    RasterFramebufferDescriptorSet framebuffer(nullptr);
    RasterMemoryDescriptorSet memory(nullptr);
    std::vector<RenderDescriptorRange> asked(samplers.desc.descriptorRanges,
                                             samplers.desc.descriptorRanges + samplers.desc.descriptorRangesCount);
    ASSERT_EQ(asked.size(), 1u);
    asked[0].count = 8192;
    RenderDescriptorSetDesc wide = samplers.desc;
    wide.descriptorRanges = asked.data();
    const RenderDescriptorSetDesc layout[] = {textures.desc, wide, wide, framebuffer.desc, memory.desc};
    std::vector<std::uint32_t> counts;
    vulkanFixedBoundlessCounts(layout, 5, limits, counts);
    EXPECT_EQ(counts[1], RasterTextureCapacity);
    EXPECT_EQ(counts[2], RasterTextureCapacity);

    const auto& native = static_cast<const VulkanPipelineLayout&>(*uber().pipelineLayout);
    ASSERT_EQ(native.descriptorSetLayouts.size(), 5u);
    for (std::size_t set = 1; set <= 2; set++) {
        EXPECT_EQ(native.descriptorSetLayouts[set]->setBindings.back().descriptorCount, RasterTextureCapacity) << set;
    }
}

TEST_F(RasterLavapipe, PrimitiveColourPassesThrough) {
    RasterScene scene = baseScene();
    scene.description = combiner(primitive, primitive);
    scene.description.omH = OneCycle;
    scene.description.flags = Smooth;
    expectBothMatchModel(scene);
}

TEST_F(RasterLavapipe, TexelTimesShade) {
    struct Case {
        const char* name;
        std::uint32_t flags;
    } cases[] = {{"RGBA16 from texture memory", RawTMEM}, {"decoded texture", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RasterScene scene = baseScene();
        // RGBA16 texels in texture memory, odd rows with their words swapped.
        std::mt19937 random(11);
        for (std::uint32_t y = 0; y < 4; y++) {
            for (std::uint32_t x = 0; x < 4; x++) {
                const auto texel = static_cast<std::uint16_t>(random());
                const std::uint32_t at = y * 8 + ((x * 2) ^ ((y & 1) != 0 ? 4u : 0u));
                scene.tmem[at] = static_cast<std::uint8_t>(texel >> 8);
                scene.tmem[at + 1] = static_cast<std::uint8_t>(texel);
            }
        }
        scene.description = combiner(texelTimesShade, texelTimesShade);
        scene.description.omH = OneCycle;
        scene.description.flags = Smooth | ReadsTexel0 | c.flags | tileModes(0, 0);
        scene.tiles[0].masks = 4;
        scene.tiles[0].maskt = 4;
        expectBothMatchModel(scene);
    }
}

TEST_F(RasterLavapipe, TwoCycleCombiner) {
    RasterScene scene = baseScene();
    // (TEXEL0 − PRIM) × ENV + SHADE, then (COMBINED − 0) × PRIM alpha + ENV; alpha likewise.
    const Cycle first{1, 3, 5, 4, 1, 3, 5, 4};
    const Cycle second{0, 8, 10, 5, 0, 7, 3, 7};
    scene.description = combiner(first, second);
    scene.description.omH = TwoCycle;
    scene.description.flags = Smooth | ReadsTexel0 | tileModes(2, 2);
    expectBothMatchModel(scene);
}

// One-cycle mode runs the second cycle's selectors, and its LOD fraction
// reads full; the same combiner in two-cycle mode runs both cycles, with no
// LOD fraction for draws without texture LOD.
TEST_F(RasterLavapipe, OneCycleRunsTheSecondCycleWithAFullLODFraction) {
    // First cycle: white, alpha 1. Second: TEXEL0 x LOD_FRACTION, alpha likewise.
    const Cycle white{6, 8, 31, 7, 6, 7, 7, 6};
    const Cycle texelTimesLOD{1, 8, 13, 7, 1, 7, 0, 7};
    for (const std::uint32_t cycle : {OneCycle, TwoCycle}) {
        SCOPED_TRACE(cycle == OneCycle ? "one cycle" : "two cycles");
        RasterScene scene = baseScene();
        scene.description = combiner(white, texelTimesLOD);
        scene.description.omH = cycle;
        scene.description.flags = Smooth | ReadsTexel0 | tileModes(0, 0);
        scene.tiles[0].masks = 4;
        scene.tiles[0].maskt = 4;
        expectBothMatchModel(scene);
    }
}

// A combiner result is kept in nine bits: sums past 255 saturate up to 383
// and read 0 beyond, differences below 0 read 0 down to -128 and full below.
TEST_F(RasterLavapipe, CombinerResultsWrapInNineBits) {
    struct Case {
        const char* name;
        Cycle cycle;
    } cases[] = {
        // 1 x PRIM + SHADE.
        {"sum", {6, 8, 3, 4, 6, 7, 3, 4}},
        // (ENV - SHADE) x LOD_FRACTION, which one-cycle mode reads as full.
        {"difference", {5, 4, 13, 7, 5, 4, 0, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RasterScene scene = baseScene();
        scene.params.primColor = units(204, 140, 51, 230);
        scene.params.envColor = units(13, 77, 153, 26);
        // Shade from 0 to 345 units (and alpha from 230 down) across the draw.
        scene.shadeOrigin = units(0, 77, 255, 230);
        scene.shadeDx = units(77, 77, -77, 0);
        scene.shadeDy = units(38, 13, -51, -77);
        scene.description = combiner(c.cycle, c.cycle);
        scene.description.omH = OneCycle;
        scene.description.flags = Smooth;
        expectBothMatchModel(scene);
    }
}

TEST_F(RasterLavapipe, AlphaCompareDiscards) {
    RasterScene scene = baseScene();
    scene.description = combiner(texelTimesShade, texelTimesShade);
    scene.description.omH = OneCycle;
    scene.description.omL = 1; // threshold against the blend colour's alpha
    scene.description.flags = Smooth | ReadsTexel0 | tileModes(0, 0);
    scene.tiles[0].masks = 4;
    scene.tiles[0].maskt = 4;
    scene.shadeOrigin[3] = 1.0f;
    scene.shadeDx[3] = 0;
    scene.shadeDy[3] = 0;
    int discarded = 0;
    for (std::uint32_t i = 0; i < 16; i++) {
        ModelPixel unused;
        discarded += modelPixel(scene, i % 4, i / 4, unused) ? 0 : 1;
    }
    ASSERT_GT(discarded, 0);
    ASSERT_LT(discarded, 16);
    expectBothMatchModel(scene);
}

TEST_F(RasterLavapipe, StandardBlenders) {
    struct Case {
        const char* name;
        std::uint32_t omL;
        std::uint32_t omH;
        std::uint32_t flags;
    } cases[] = {
        {"pixel over memory by pixel alpha", ForceBlend | blender(0, 0, 1, 0, 0), OneCycle, 0},
        {"fog over pixel by shade alpha", ForceBlend | blender(3, 2, 0, 0, 0), OneCycle, 0},
        {"memory without force blend keeps memory", blender(1, 0, 0, 0, 0), OneCycle, 0},
        {"blend colour added to memory", ForceBlend | blender(2, 3, 1, 2, 0) | blender(0, 0, 0, 0, 1), OneCycle, 0},
        {"fog then pixel over memory", ForceBlend | blender(3, 2, 0, 0, 0) | blender(0, 0, 1, 0, 1), TwoCycle, 0},
        {"standard two-cycle blend", ForceBlend | blender(0, 0, 1, 0, 0) | blender(0, 0, 1, 0, 1), TwoCycle, 1u << 5},
        {"second two-cycle form", ForceBlend | blender(2, 2, 1, 0, 0) | blender(0, 0, 1, 0, 1), TwoCycle, 1u << 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RasterScene scene = baseScene();
        const Cycle shadeWithPrimAlpha{15, 8, 31, 4, 7, 7, 7, 3};
        scene.description = combiner(shadeWithPrimAlpha, shadeWithPrimAlpha);
        scene.description.omL = c.omL;
        scene.description.omH = c.omH;
        scene.description.flags = Smooth | c.flags;
        expectBothMatchModel(scene);
        expectFallbackMatchesModel(scene);
    }
}

// The blender as the console's pictures show it: a 16-bit image's memory
// enters as its five bits shifted left by three; a one-cycle pixel over memory
// by its own alpha is written whole at alpha 255, while a two-cycle draw's
// first cycle still blends; and the alpha dither enters the factor.
TEST_F(RasterLavapipe, BlenderRulesOfTheConsole) {
    constexpr std::uint32_t NoColorDither = 3u << 6;
    constexpr std::uint32_t NoAlphaDither = 3u << 4;
    constexpr std::uint32_t AlphaPattern = 0u << 4;
    constexpr std::uint32_t AlphaNotPattern = 1u << 4;
    constexpr std::uint32_t BayerColorDither = 1u << 6;
    const std::uint32_t pixelOverMemory = ForceBlend | blender(0, 0, 1, 0, 0);
    const auto white = [](float alpha) { return units(255, 255, 255, alpha); };
    const auto orange = [](float alpha) { return units(255, 128, 64, alpha); };
    const std::uint32_t undithered = OneCycle | NoColorDither | NoAlphaDither;
    const std::array<std::uint8_t, 4> between{0, 57, 189, 255};
    const std::array<std::uint8_t, 4> fiveBitsFour{33, 33, 33, 255};
    const std::array<std::uint8_t, 4> black{0, 0, 0, 255};
    struct Case {
        const char* name;
        std::uint32_t omL;
        std::uint32_t omH;
        Color prim;
        std::array<std::uint8_t, 4> memory;
        bool fiveBitColor;
    } cases[] = {
        // White at 64 over five bits 4 (33 in the target): (255 x 8 + 32 x 24) >> 5 = 87, five bits 10.
        {"16-bit memory", pixelOverMemory, undithered, white(64), fiveBitsFour, true},
        {"opaque pixel over memory", pixelOverMemory, OneCycle | NoAlphaDither, orange(255), between, false},
        {"opaque grey in a 16-bit image", pixelOverMemory, undithered, units(128, 128, 128, 255), black, true},
        {"two cycles blend the first at full alpha", blender(0, 0, 1, 0, 0) | blender(0, 0, 0, 0, 1),
         TwoCycle | NoAlphaDither, orange(255), between, false},
        {"alpha pattern of the magic square", pixelOverMemory, OneCycle | AlphaPattern, white(129), between, false},
        {"alpha pattern of the Bayer matrix", pixelOverMemory, OneCycle | BayerColorDither | AlphaPattern, white(129),
         between, false},
        {"alpha not pattern", pixelOverMemory, OneCycle | AlphaNotPattern, white(129), between, false},
        {"alpha dithered to full is written whole", pixelOverMemory, OneCycle | AlphaNotPattern, orange(250), between,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RasterScene scene = baseScene();
        scene.description = combiner(primitive, primitive);
        scene.description.omL = c.omL;
        scene.description.omH = c.omH;
        scene.description.flags = Smooth;
        scene.params.primColor = c.prim;
        scene.memory = c.memory;
        scene.fiveBitColor = c.fiveBitColor;
        expectBothMatchModel(scene);
        expectFallbackMatchesModel(scene);
    }
}

TEST_F(RasterLavapipe, ClampMirrorAndMask) {
    struct Case {
        const char* name;
        std::uint32_t cms, cmt;
        std::int32_t masks, maskt;
    } cases[] = {
        {"wrap by the mask", 0, 0, 4, 2},
        {"mirror", 1, 1, 4, 2},
        {"clamp", 2, 2, 0, 0},
        {"clamp then mask", 2, 1, 2, 4},
        {"mirror on S, clamp on T", 1, 2, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RasterScene scene = baseScene();
        const Cycle texel{15, 8, 31, 1, 7, 7, 7, 1};
        scene.description = combiner(texel, texel);
        scene.description.flags = Smooth | ReadsTexel0 | tileModes(c.cms, c.cmt);
        scene.tiles[0].masks = c.masks;
        scene.tiles[0].maskt = c.maskt;
        // Texel centres from −3.5 to 5.5 on S and −4.5 to 10.5 on T.
        scene.uvOrigin[0] = -3.5f;
        scene.uvOrigin[1] = -4.5f;
        scene.uvDx[0] = 3.0f;
        scene.uvDy[1] = 5.0f;
        expectBothMatchModel(scene);
    }
}

// Every record of the draw the pixel stage reads (the key, the conversion
// constants, the LOD fraction and a second tile of its own addressing) reaches
// it as the draw gave it: cycle 1 keys texel 1 and adds texel 0, cycle 2 takes
// K4 off and scales by K5.
TEST_F(RasterLavapipe, EveryRecordOfTheDrawReachesThePixelStage) {
    RasterScene scene = baseScene();
    const Cycle keyed{2, 6, 6, 1, 2, 7, 3, 1};
    const Cycle converted{0, 7, 15, 5, 0, 7, 6, 5};
    scene.description = combiner(keyed, converted);
    scene.description.omH = TwoCycle;
    // Tile 0 wraps by its masks, tile 1 mirrors on S and clamps on T.
    scene.description.flags = Smooth | ReadsTexel0 | ReadsTexel1 | 0u << 9 | 0u << 11 | 1u << 13 | 2u << 15;
    scene.params.keyCenter[0] = 40.0f / 255.0f;
    scene.params.keyCenter[1] = 200.0f / 255.0f;
    scene.params.keyCenter[2] = 90.0f / 255.0f;
    scene.params.keyScale[0] = 120.0f / 255.0f;
    scene.params.keyScale[1] = 33.0f / 255.0f;
    scene.params.keyScale[2] = 250.0f / 255.0f;
    scene.params.convertK[4] = 23;
    scene.params.convertK[5] = 170;
    scene.params.primLOD[0] = 96.0f / 255.0f;
    scene.tiles.resize(2, scene.tiles[0]);
    scene.gpuTiles.resize(2, scene.gpuTiles[0]);
    scene.tiles[0].masks = 2;
    scene.tiles[0].maskt = 2;
    scene.tiles[1].masks = 2;
    scene.tiles[1].uls = 4.0f;
    scene.tiles[1].lrt = 8.0f;
    scene.uvOrigin[0] = -1.5f;
    scene.uvOrigin[1] = 0.5f;
    scene.uvDx[0] = 2.0f;
    scene.uvDy[1] = 3.0f;
    expectBothMatchModel(scene);
}

// With texture LOD the pixel stage picks the tile per pixel and reads its
// records itself: four texels a pixel is level 2, so every pixel shows tile 2
// of the draw's three, each of its own colour in texture memory.
TEST_F(RasterLavapipe, TextureLODReadsTheTileOfThePixelsLevel) {
    constexpr std::uint32_t TextureLOD = 1u << 16;
    const std::uint16_t colors[3] = {0x07C1, 0x003F, 0xF801};
    RasterScene scene = baseScene();
    scene.tiles.resize(3, scene.tiles[0]);
    scene.gpuTiles.resize(3, scene.gpuTiles[0]);
    for (std::uint32_t k = 0; k < 3; k++) {
        RDPTileRecord& tile = scene.tiles[k];
        tile.address = static_cast<std::int32_t>(k * 256);
        tile.masks = 2;
        tile.maskt = 2;
        for (std::uint32_t at = 0; at < 32; at += 2) {
            scene.tmem[k * 256 + at] = static_cast<std::uint8_t>(colors[k] >> 8);
            scene.tmem[k * 256 + at + 1] = static_cast<std::uint8_t>(colors[k]);
        }
    }
    const Cycle texel{15, 8, 31, 1, 7, 7, 7, 1};
    const Cycle combined{15, 8, 31, 0, 7, 7, 7, 0};
    scene.description = combiner(texel, combined);
    scene.description.omH = TwoCycle | TextureLOD;
    scene.description.flags = Smooth | ReadsTexel0 | RawTMEM | tileModes(0, 0);
    scene.uvDx[0] = 4.0f;
    scene.uvDy[1] = 4.0f;
    RasterHarness harness(LibraryEnvironment::library());
    RasterPipelineOptions switches;
    deriveRasterSwitches(scene.description, switches);
    RasterShader specialised(&SharedLavapipeEnvironment::device(), scene.description, uber().pipelineLayout.get(),
                             RenderShaderFormat::SPIRV, Multisampling(), nullptr, modules());
    const RenderPipeline* pipelines[] = {
        uber().getPipeline(switches.depthTest, switches.depthWrite, switches.alphaAccumulate),
        specialised.pipeline.get()};
    for (const RenderPipeline* pipeline : pipelines) {
        const std::vector<std::uint8_t> pixels = harness.draw(scene, pipeline, uber().pipelineLayout.get());
        for (std::size_t p = 0; p < pixels.size(); p += 4) {
            EXPECT_EQ(pixels[p], 255u) << "pixel " << p / 4;
            EXPECT_EQ(pixels[p + 1], 0u) << "pixel " << p / 4;
            EXPECT_EQ(pixels[p + 2], 0u) << "pixel " << p / 4;
            EXPECT_EQ(pixels[p + 3], 255u) << "pixel " << p / 4;
        }
    }
}

TEST_F(RasterLavapipe, SubtractOnlyDitherKeepsWhiteWithinItsRange) {
    RasterHarness harness(LibraryEnvironment::library());
    RasterScene scene = baseScene();
    scene.memory = {255, 255, 255, 255};
    scene.description.flags = Smooth;
    const std::vector<std::uint8_t> pixels =
        harness.draw(scene, uber().ditherSubtractOnlyPipeline.get(), uber().pipelineLayout.get(), 1.0f);
    bool darkened = false;
    for (std::size_t i = 0; i < pixels.size(); i++) {
        if (i % 4 == 3) {
            EXPECT_EQ(pixels[i], 255) << "alpha of pixel " << i / 4;
            continue;
        }
        EXPECT_GE(pixels[i], 255 - 7) << "byte " << i;
        darkened = darkened || pixels[i] < 255;
    }
    EXPECT_TRUE(darkened);
}

TEST_F(RasterLavapipe, AddAndSubtractDitherStayNearTheColour) {
    RasterHarness harness(LibraryEnvironment::library());
    RasterScene scene = baseScene();
    scene.memory = {128, 128, 128, 255};
    for (const RenderPipeline* pipeline : {uber().ditherAddPipeline.get(), uber().ditherSubtractPipeline.get()}) {
        const std::vector<std::uint8_t> pixels = harness.draw(scene, pipeline, uber().pipelineLayout.get(), 1.0f);
        for (std::size_t i = 0; i < pixels.size(); i++) {
            EXPECT_NEAR(pixels[i], i % 4 == 3 ? 255 : 128, i % 4 == 3 ? 0 : 4) << "byte " << i;
        }
    }
}

TEST_F(RasterLavapipe, UberAndSpecialisedPipelinesDrawTheSamePixels) {
    std::mt19937 random(4747);
    const auto word = [&random] { return static_cast<std::uint32_t>(random()); };
    RasterHarness harness(LibraryEnvironment::library());
    RasterScene scene = baseScene();
    scene.tiles.resize(2, scene.tiles[0]);
    scene.gpuTiles.resize(2, scene.gpuTiles[0]);
    scene.tiles[1].masks = 2;
    scene.tiles[1].cms = 1;
    for (std::size_t i = 0; i < scene.tmem.size(); i++) {
        scene.tmem[i] = static_cast<std::uint8_t>(random());
    }
    for (int i = 0; i < 200; i++) {
        SCOPED_TRACE(i);
        // Front-face culling, the colour precision and the sample count are fixed
        // in the uber pipelines, so the sampled descriptions leave them out.
        scene.description = ShaderDescription{word(), word(), word(), word(), word() & ~(1u << 2 | 7u << 29)};
        RasterPipelineOptions switches;
        deriveRasterSwitches(scene.description, switches);
        const auto uberPixels = harness.draw(scene, uberPipelineFor(switches), uber().pipelineLayout.get());
        RasterShader specialised(&SharedLavapipeEnvironment::device(), scene.description, uber().pipelineLayout.get(),
                                 RenderShaderFormat::SPIRV, Multisampling(), nullptr, modules());
        const auto specialisedPixels = harness.draw(scene, specialised.pipeline.get(), uber().pipelineLayout.get());
        ASSERT_EQ(uberPixels, specialisedPixels)
            << std::hex << scene.description.ccL << " " << scene.description.ccH << " " << scene.description.omL << " "
            << scene.description.omH << " " << scene.description.flags;
    }
}

} // namespace
} // namespace Lanth::test
