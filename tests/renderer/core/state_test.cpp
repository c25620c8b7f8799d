#include "display_list_fixture.hpp"

#include "lanth/framebuffers/present_queue.hpp"
#include "lanth/framebuffers/workload_queue.hpp"

#include "../framebuffers/vi_fixture.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using lanth_test::RendererCore;

constexpr std::uint32_t ColorImage = 0x100000;

// G_SETCOMBINE as one 64-bit value: the first word in the low half.
constexpr std::uint64_t combine(std::uint32_t w0, std::uint32_t w1) {
    return (static_cast<std::uint64_t>(w1) << 32) | 0xFC000000u | w0;
}

// Other-mode high words by cycle type.
constexpr std::uint32_t OneCycle = 0x00000000u;
constexpr std::uint32_t TwoCycle = 0x00100000u;
constexpr std::uint32_t FillCycle = 0x00300000u;
constexpr std::uint32_t TextureLOD = 1u << 16;

// A 320 × 240 16-bit picture at ColorImage as games set it up.
Lanth::VI picture() {
    return Lanth::test::ntsc16Picture(ColorImage);
}

class StateTest : public testing::Test {
protected:
    StateTest() { apply(); }

    // Hands the State this test's configuration and recording services.
    void apply() {
        Lanth::State::Context context;
        context.interpreter = core.interpreter.get();
        context.emulatorConfig = &emulator;
        context.enhancementConfig = &enhancement;
        context.userConfig = &user;
        context.submitShader = [this](const Lanth::ShaderDescription& description) {
            submitted.push_back(description);
        };
        context.uploadRAM = [this](Lanth::Framebuffer& framebuffer, std::vector<Lanth::FramebufferOperation>& ops) {
            uploads.push_back(framebuffer.addressStart);
            Lanth::FramebufferOperation op;
            op.type = Lanth::FramebufferOperation::Type::WriteChanges;
            ops.push_back(op);
        };
        state().setup(context);
    }

    Lanth::State& state() { return *core.state; }
    Lanth::RDP& rdp() { return *core.state->rdp; }
    Lanth::WorkloadQueue& workloads() { return state().workloadQueue(); }
    Lanth::PresentQueue& presents() { return state().presentQueue(); }
    // The workload the last full sync handed on.
    Lanth::Workload& lastWorkload() { return workloads().workloads[workloads().previousWorkloadIndex()]; }
    Lanth::Present& lastPresent() { return presents().presents[presents().previousPresentIndex()]; }

    // One 16 × 16 fill rectangle into the colour image.
    void fill() {
        rdp().setColorImage(0, 2, 320, ColorImage);
        rdp().fillRect(0, 0, 16 << 2, 16 << 2);
    }

    // One textured rectangle at one texel per pixel.
    void texturedRectangle() {
        rdp().setColorImage(0, 2, 320, ColorImage);
        rdp().texRect(0, 0, 16 << 2, 16 << 2, 0, 0, 0, 1024, 1024, false);
    }

    // The shader descriptions of the last workload, in draw order.
    const std::vector<Lanth::ShaderDescription>& descriptions() { return lastWorkload().drawData.shaderDescriptions; }

    RendererCore core;
    Lanth::EmulatorConfiguration emulator;
    Lanth::EnhancementConfiguration enhancement;
    Lanth::UserConfiguration user;
    std::vector<Lanth::ShaderDescription> submitted;
    std::vector<std::uint32_t> uploads;
};

TEST_F(StateTest, StateChangesWithoutATriangleMakeNoDrawCall) {
    fill();
    state().fullSync();
    ASSERT_EQ(lastWorkload().drawCallCounter, 1u);

    // Changes after the last draw are never drawn.
    rdp().setPrimColor(0, 0, 0x11223344u);
    rdp().setEnvColor(0x55667788u);
    state().fullSync();
    EXPECT_EQ(lastWorkload().drawCallCounter, 0u);
    EXPECT_TRUE(descriptions().empty());

    // The next draw carries the newest state of every group changed before it.
    rdp().setPrimColor(0, 0, 0xFF000080u);
    rdp().setEnvColor(0x00FF00FFu);
    fill();
    state().fullSync();
    const Lanth::Workload& workload = lastWorkload();
    ASSERT_EQ(workload.drawCallCounter, 1u);
    const Lanth::DrawCall& call = workload.framebufferPairs[0].projections[0].drawCalls[0].call;
    EXPECT_FLOAT_EQ(call.primColor[0], 1.0f);
    EXPECT_FLOAT_EQ(call.primColor[1], 0.0f);
    EXPECT_FLOAT_EQ(call.envColor[1], 1.0f);
    EXPECT_FLOAT_EQ(call.envColor[0], 0.0f);
}

struct TileCase {
    const char* name;
    std::uint32_t ccW0;
    std::uint32_t ccW1;
    std::uint32_t otherModeHigh;
    std::uint32_t expectedTiles;
};

// Combine fields: cycle 1 colour a in first-word bits 5-8; cycle 0 colour a in
// first-word bits 20-23 (1 = TEXEL0, 2 = TEXEL1).
const TileCase tileCases[] = {
    {"OneCycleTexel1OnlyGivesOneTile", 2u << 5, 0, OneCycle, 1},
    {"OneCycleTexel0GivesOneTile", 1u << 5, 0, OneCycle, 1},
    {"OneCycleWithoutTexelsGivesNone", 0, 0, OneCycle, 0},
    {"TwoCycleSecondCycleReadingTexel0GivesTwo", 1u << 5, 0, TwoCycle, 2},
    {"TwoCycleFirstCycleReadingTexel0GivesOne", 1u << 20, 0, TwoCycle, 1},
    {"FillModeReadsNoTexel", 1u << 5, 0, FillCycle, 0},
};

class TileSelectionTest : public StateTest, public testing::WithParamInterface<TileCase> {};

TEST_P(TileSelectionTest, CountsTheTexelsTheCombinerReads) {
    const TileCase& c = GetParam();
    for (std::uint8_t tile = 0; tile < 8; tile++) {
        rdp().setTile(tile, 0, 2, 8, 0, 0, 0, 0, 0, 0, 0, 0);
    }
    rdp().setCombine(combine(c.ccW0, c.ccW1));
    rdp().setOtherMode(c.otherModeHigh, 0);
    state().updateDrawCall();
    EXPECT_EQ(state().drawCall.tileCount, c.expectedTiles);
    EXPECT_EQ(core.workload().drawData.callTiles.size(), c.expectedTiles);
}

INSTANTIATE_TEST_SUITE_P(Combiners, TileSelectionTest, testing::ValuesIn(tileCases),
                         [](const testing::TestParamInfo<TileCase>& param) { return std::string(param.param.name); });

TEST_F(StateTest, TextureLODTakesOneTilePerLevelWrappingAfterTile7) {
    for (std::uint8_t tile = 0; tile < 8; tile++) {
        rdp().setTile(tile, 0, 2, static_cast<std::uint16_t>(10 + tile), 0, 0, 0, 0, 0, 0, 0, 0);
    }
    rdp().setOtherMode(TwoCycle | TextureLOD, 0);
    state().drawCall.textureTile = 6;
    state().drawCall.textureLevels = 3;
    state().updateDrawCall();
    ASSERT_EQ(state().drawCall.tileCount, 3u);
    const auto& tiles = core.workload().drawData.callTiles;
    ASSERT_EQ(tiles.size(), 3u);
    EXPECT_EQ(tiles[0].tile.line, 16);
    EXPECT_EQ(tiles[1].tile.line, 17);
    EXPECT_EQ(tiles[2].tile.line, 10);
}

TEST_F(StateTest, ClampedTileSamplesItsClampExtentOrItsMask) {
    // masks 5 (32 texels) with clamp: (lrs - uls + 4) / 4 = 25 decides.
    rdp().setTile(0, 0, 2, 8, 0, 0, 0, 2, 0, 5, 0, 0);
    rdp().setTileSize(0, 0, 0, 96, 96);
    rdp().setCombine(combine(1u << 5, 0));
    rdp().setOtherMode(OneCycle, 0);
    state().updateDrawCall();
    const Lanth::DrawCallTile& tile = core.workload().drawData.callTiles[0];
    EXPECT_EQ(tile.sampleWidth, 25);
    // T: no mask, so the clamp extent alone (25 as well).
    EXPECT_EQ(tile.sampleHeight, 25);

    // Lower right below upper left still reaches one texel.
    rdp().setTileSize(0, 40, 40, 8, 8);
    state().updateDrawStatusAttribute(Lanth::DrawAttribute::Texture);
    state().updateDrawCall();
    EXPECT_EQ(core.workload().drawData.callTiles.back().sampleWidth, 1);
}

// The tiles a draw call names lie in its own workload: the first draw after a
// full sync takes the RDP's tiles again, even when nothing about them changed.
TEST_F(StateTest, TheFirstDrawOfAWorkloadTakesItsTilesInThatWorkload) {
    rdp().setOtherMode(OneCycle, 0);
    rdp().setCombine(combine(1u << 5, 0));
    rdp().setTile(0, 0, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0);
    rdp().setTileSize(0, 0, 0, 12, 12);
    texturedRectangle();
    rdp().setTile(0, 0, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0);
    texturedRectangle();
    state().fullSync();
    ASSERT_EQ(lastWorkload().drawData.callTiles.size(), 2u);

    texturedRectangle();
    state().fullSync();
    const Lanth::Workload& next = lastWorkload();
    ASSERT_EQ(next.drawCallCounter, 1u);
    const Lanth::DrawCall& call = next.framebufferPairs[0].projections[0].drawCalls[0].call;
    EXPECT_EQ(call.tileIndex, 0u);
    EXPECT_EQ(call.tileCount, 1u);
    ASSERT_EQ(next.drawData.callTiles.size(), 1u);
    EXPECT_EQ(next.drawData.callTiles[0].tile.line, 2);
}

TEST_F(StateTest, FullSyncWithoutDrawsAdvancesTheIdAndResetsTheOverrides) {
    state().setRefreshRateOverride(30);
    state().setRenderToRAMOverride(1);
    state().setDitherNoiseStrength(0.25f);
    state().setExtendedRDRAM(true);
    state().setTexcoordParameters(2.0f, 3.0f);
    const std::uint32_t cursor = workloads().ring.writeCursor;
    state().fullSync();

    const Lanth::Workload& done = lastWorkload();
    EXPECT_EQ(done.workloadId, 1u);
    EXPECT_EQ(state().workloadId, 1u);
    EXPECT_EQ(done.gameFrameRate, 30u);
    EXPECT_FLOAT_EQ(done.ditherNoiseStrength, 0.25f);
    EXPECT_FLOAT_EQ(done.texcoordParameters[0], 2.0f);
    EXPECT_FLOAT_EQ(done.texcoordParameters[1], 3.0f);
    EXPECT_EQ(workloads().ring.writeCursor, (cursor + 1) & 3u);
    // The next entry is prepared under the next frame number.
    EXPECT_EQ(core.workload().frameNumber, 0u);
    EXPECT_EQ(state().frameCounter, 1u);
    EXPECT_EQ(state().refreshRateOverride, 0xFFFF);
    EXPECT_EQ(state().renderToRAMOverride, -1);
    EXPECT_FLOAT_EQ(state().ditherNoiseStrength, 1.0f);
    EXPECT_FALSE(state().extendedRDRAM);
    EXPECT_FLOAT_EQ(state().texcoordParameters[0], 8092.0f);

    // The override held for that workload only.
    state().fullSync();
    EXPECT_EQ(lastWorkload().workloadId, 2u);
    EXPECT_EQ(lastWorkload().gameFrameRate, 0u);
    EXPECT_EQ(state().frameCounter, 2u);
}

TEST_F(StateTest, PendingFramebufferOperationsWithoutAPairStartOneAtTheColourImage) {
    rdp().setColorImage(0, 2, 320, ColorImage);
    state().pendingFramebufferOperations.emplace_back();
    state().pendingFramebufferKeys.push_back(0x1234);
    state().fullSync();
    const Lanth::Workload& done = lastWorkload();
    ASSERT_EQ(done.framebufferPairCount, 1u);
    EXPECT_EQ(done.framebufferPairs[0].colorImage.address, ColorImage);
    EXPECT_EQ(done.framebufferPairs[0].preOperations.size(), 1u);
    EXPECT_EQ(done.framebufferPairs[0].discardAddresses, std::vector<std::uint32_t>{0x1234});
    EXPECT_TRUE(state().pendingFramebufferOperations.empty());
}

TEST_F(StateTest, EachDrawsDescriptionIsUploadedForTheUberPipelinesInTheirWordOrder) {
    rdp().setOtherMode(FillCycle, 0);
    fill();
    rdp().setOtherMode(OneCycle, 0x0C184240u);
    rdp().setCombine(0x00FFFFFFFFFDF6FBull);
    texturedRectangle();
    state().fullSync();
    const Lanth::DrawData& data = lastWorkload().drawData;
    ASSERT_EQ(descriptions().size(), 2u);
    ASSERT_EQ(data.drawTexRects.size(), data.drawParams.size());
    for (std::size_t i = 0; i < descriptions().size(); i++) {
        SCOPED_TRACE(i);
        const Lanth::ShaderDescription& d = descriptions()[i];
        // The raster programs read ccL, ccH, omL, omH, flags at 0, 4, 8, 12, 16.
        const std::array<std::uint32_t, 5> expected{d.ccL, d.ccH, d.omL, d.omH, d.flags};
        EXPECT_EQ(data.drawTexRects[i].words, expected);
    }
    // Distinct words, so a swapped pair shows.
    EXPECT_NE(descriptions()[1].ccL, descriptions()[1].ccH);
    EXPECT_NE(descriptions()[1].omL, descriptions()[1].omH);
}

TEST_F(StateTest, FillModeDrawsGetADescriptionButNoShader) {
    rdp().setOtherMode(FillCycle, 0);
    fill();
    rdp().setOtherMode(OneCycle, 0);
    texturedRectangle();
    state().fullSync();
    ASSERT_EQ(descriptions().size(), 2u);
    EXPECT_EQ(descriptions()[0].omH & FillCycle, FillCycle);
    ASSERT_EQ(submitted.size(), 1u);
    EXPECT_EQ(submitted[0], descriptions()[1]);
    // Rectangles: bit 0 rectangle, bits 1 and 3 set, bit 2 clear.
    EXPECT_EQ(descriptions()[1].flags & 0xFu, 0xBu);
    // One texel per pixel and upscaling of scaled rectangles only: no upscale.
    EXPECT_EQ(descriptions()[1].flags & (1u << 27), 0u);
}

TEST_F(StateTest, LODTilesOfDifferentFormatsMarkDynamicTiles) {
    rdp().setTile(0, 0, 2, 8, 0, 0, 0, 0, 0, 0, 0, 0);
    rdp().setTile(1, 2, 1, 8, 0, 0, 0, 0, 0, 0, 0, 0);
    rdp().setCombine(combine(1u << 5, 0));
    rdp().setOtherMode(TwoCycle | TextureLOD, 0);
    state().drawCall.textureLevels = 2;
    state().updateDrawCall();
    ASSERT_EQ(state().drawCall.tileCount, 2u);
    const std::uint32_t flags = state().shaderFlags(state().drawCall, Lanth::ProjectionType::Perspective);
    EXPECT_NE(flags & (1u << 7), 0u);
    // No per-tile bits (9-16, 19-26).
    EXPECT_EQ(flags & 0x07F9FE00u, 0u);

    // The same format on both levels: the first tile's bits, no dynamic tiles.
    rdp().setTile(1, 0, 2, 8, 0, 0, 0, 0, 0, 0, 0, 0);
    state().updateDrawStatusAttribute(Lanth::DrawAttribute::Texture);
    state().updateDrawCall();
    const std::uint32_t same = state().shaderFlags(state().drawCall, Lanth::ProjectionType::Perspective);
    EXPECT_EQ(same & (1u << 7), 0u);
    // Masks 0 forces clamp (2) on both axes; the sampler is 1 + 3 * 2 + 2 = 9.
    EXPECT_EQ((same >> 9) & 0xFFu, 0xAAu);
    EXPECT_EQ((same >> 19) & 0xFFu, 0x99u);
}

struct BlenderCase {
    const char* name;
    std::uint32_t otherModeHigh;
    std::uint32_t otherModeLow;
    std::uint32_t expectedBits;
    bool warns;
};

// Blender fields: P0 30-31, P1 28-29, A0 26-27, A1 24-25, M0 22-23, M1 20-21,
// B0 18-19, B1 16-17; force blend is bit 14.
constexpr std::uint32_t ForceBlend = 1u << 14;
const BlenderCase blenderCases[] = {
    // Both cycles (P 0, A 0, M memory, B 1 - A): the standard two-cycle blend.
    {"StandardTwoCycle", TwoCycle, ForceBlend | (1u << 22) | (1u << 20), 1u << 5, false},
    // The second form: P0 is the blend colour (2).
    {"SecondTwoCycleForm", TwoCycle, ForceBlend | (2u << 30) | (1u << 22) | (1u << 20), 1u << 6, false},
    // One cycle reading memory with B 2 (memory alpha): no fast path.
    {"OneCycleNonStandard", OneCycle, ForceBlend | (1u << 22) | (2u << 18), 0, true},
    // Without force blend a one-cycle blender blends nothing.
    {"OneCycleWithoutForceBlend", OneCycle, (1u << 22) | (2u << 18), 0, false},
};

class BlenderTest : public StateTest, public testing::WithParamInterface<BlenderCase> {};

TEST_P(BlenderTest, ClassifiesTheBlender) {
    const BlenderCase& c = GetParam();
    user.developerMode = true;
    rdp().setOtherMode(c.otherModeHigh, c.otherModeLow);
    fill();
    state().fullSync();
    ASSERT_EQ(descriptions().size(), 1u);
    EXPECT_EQ(descriptions()[0].flags & 0x60u, c.expectedBits);
    std::size_t warnings = 0;
    for (const Lanth::WorkloadMessage& message : lastWorkload().messages) {
        warnings += message.type == Lanth::WorkloadMessage::Type::DrawCallWarning ? 1 : 0;
    }
    EXPECT_EQ(warnings, c.warns ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Modes, BlenderTest, testing::ValuesIn(blenderCases),
                         [](const testing::TestParamInfo<BlenderCase>& param) {
                             return std::string(param.param.name);
                         });

TEST_F(StateTest, ClampedTileWithLeftPastRightWarnsOnlyInDeveloperMode) {
    for (bool developer : {false, true}) {
        user.developerMode = developer;
        // Clamp on S (cms 2), uls 40 > lrs 8; T wraps with a mask.
        rdp().setTile(0, 0, 2, 8, 0, 0, 0, 2, 4, 4, 0, 0);
        rdp().setTileSize(0, 40, 0, 8, 60);
        rdp().setCombine(combine(1u << 5, 0));
        rdp().setOtherMode(OneCycle, 0);
        state().updateDrawStatusAttribute(Lanth::DrawAttribute::Texture);
        texturedRectangle();
        state().fullSync();
        std::vector<std::string> texts;
        for (const Lanth::WorkloadMessage& message : lastWorkload().messages) {
            if (message.type == Lanth::WorkloadMessage::Type::TextureTileWarning) {
                texts.push_back(message.text);
            }
        }
        if (!developer) {
            EXPECT_TRUE(texts.empty());
            continue;
        }
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0],
                  "Texture tile #0: The tile uses horizontal clamp, but the left coordinate is a higher value "
                  "than the right coordinate. Only one column of pixels can be used.");
    }
}

TEST_F(StateTest, MaterialDefaultsFollowTheDepthMode) {
    // Decal depth (bits 10-11 = 3) with depth compare.
    rdp().setOtherMode(OneCycle, (3u << 10) | (1u << 4));
    fill();
    // No depth compare or update: self-lit, in no light group.
    rdp().setOtherMode(OneCycle, 0);
    texturedRectangle();
    state().fullSync();
    const auto& records = lastWorkload().drawData.extraRecords;
    ASSERT_EQ(records.size(), 2u);
    EXPECT_FLOAT_EQ(records[0].depthDecalBias, 0.02f);
    EXPECT_FLOAT_EQ(records[0].selfLight[0], 0.0f);
    EXPECT_EQ(records[0].lightGroupMaskBits, 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(records[1].selfLight[2], 1.0f);
    EXPECT_EQ(records[1].lightGroupMaskBits, 0u);
    EXPECT_FLOAT_EQ(records[1].specularExponent, 5.0f);
}

TEST_F(StateTest, MaterialPresetsApplyOverTheDefaultsAndBringTheirLights) {
    // One preset for every draw call, naming a material that sets the specular
    // exponent (bit 8) and turns interpolation off, with a light preset.
    Lanth::PresetDrawCall everything;
    everything.materialPresetName = "m";
    state().presetLibrary.drawCallPresets["all"] = everything;
    Lanth::PresetMaterial material;
    material.description.specularExponent = 20.0f;
    material.description.uvDetailScale = 7.0f;
    material.description.enabledAttributes = 1u << 8;
    material.interpolationEnabled = false;
    material.lightPresetName = "lamps";
    material.lightScale = 3.0f;
    state().materialPresets["m"] = material;
    // A disabled light preset still lights the material's draws, but is no
    // scene light; an enabled one is, for its enabled lights only.
    Lanth::PresetLights lamps;
    lamps.enabled = false;
    Lanth::PresetLights::Entry lamp;
    lamp.enabled = true;
    lamp.description.position[0] = 2.0f;
    lamp.description.groupBits = 0x10;
    lamps.lights["lamp"] = lamp;
    state().lightPresets["lamps"] = lamps;
    Lanth::PresetLights scene;
    Lanth::PresetLights::Entry sun = lamp;
    sun.description.groupBits = 0x20;
    Lanth::PresetLights::Entry dark = lamp;
    dark.enabled = false;
    scene.lights["sun"] = sun;
    scene.lights["dark"] = dark;
    state().lightPresets["scene"] = scene;

    fill();
    state().fullSync();
    const auto& records = lastWorkload().drawData.extraRecords;
    ASSERT_EQ(records.size(), 1u);
    EXPECT_FLOAT_EQ(records[0].specularExponent, 20.0f);
    EXPECT_FLOAT_EQ(records[0].uvDetailScale, 1.0f);
    EXPECT_FLOAT_EQ(records[0].shadowRayBias, 1.0f);
    EXPECT_EQ(lastWorkload().framebufferPairs[0].projections[0].drawCalls[0].interpolationEnabled, 0);
    const auto& lights = lastWorkload().lights;
    ASSERT_EQ(lights.size(), 2u);
    EXPECT_EQ(lights[0].groupBits, 0x20u);
    EXPECT_FLOAT_EQ(lights[0].position[0], 2.0f);
    EXPECT_EQ(lights[1].groupBits, 0x10u);
    // A rectangle sits at the origin; the light's position is scaled.
    EXPECT_FLOAT_EQ(lights[1].position[0], 6.0f);

    // The next workload starts without the earlier lights.
    state().fullSync();
    EXPECT_EQ(lastWorkload().lights.size(), 1u);
}

TEST_F(StateTest, DisplayListStackPopsNullWhenEmpty) {
    EXPECT_EQ(state().popReturnAddress(), 0u);
    ASSERT_TRUE(state().pushReturnAddress(0x1230));
    EXPECT_EQ(state().popReturnAddress(), 0x1230u);
    EXPECT_EQ(state().popReturnAddress(), 0u);
}

// Framebuffer pairs.

TEST_F(StateTest, APairClosedTwiceClosesOnce) {
    fill();
    state().flush();
    state().submitFramebufferPair(Lanth::FramebufferPair::EndReason::ColorLoad);
    Lanth::Workload& workload = core.workload();
    ASSERT_EQ(workload.submittedPairCount, 1u);
    const Lanth::Framebuffer* framebuffer = state().framebufferManager.find(ColorImage);
    ASSERT_NE(framebuffer, nullptr);
    const std::uint64_t stamp = framebuffer->writeTimestamp;

    // The full sync's close finds the pair closed already.
    state().fullSync();
    const Lanth::Workload& done = lastWorkload();
    EXPECT_EQ(done.submittedPairCount, 1u);
    EXPECT_EQ(done.framebufferPairs[0].endReason, Lanth::FramebufferPair::EndReason::ColorLoad);
    EXPECT_EQ(state().framebufferManager.find(ColorImage)->writeTimestamp, stamp);
}

TEST_F(StateTest, AnEmptyClosedPairThatIsUsedAgainIsClosedAgain) {
    rdp().setColorImage(0, 2, 320, ColorImage);
    rdp().checkFramebufferPair();
    state().submitFramebufferPair(Lanth::FramebufferPair::EndReason::ColorImageChanged);
    // The next draw reuses the empty pair.
    fill();
    state().fullSync();
    const Lanth::Workload& done = lastWorkload();
    ASSERT_EQ(done.framebufferPairCount, 1u);
    EXPECT_EQ(done.submittedPairCount, 1u);
    EXPECT_EQ(done.framebufferPairs[0].endReason, Lanth::FramebufferPair::EndReason::FullSync);
    EXPECT_NE(state().framebufferManager.find(ColorImage), nullptr);
}

TEST_F(StateTest, ClosingAPairTracksWhatItDrew) {
    rdp().setColorImage(0, 2, 320, ColorImage);
    rdp().fillRect(0, 0, 100 << 2, 40 << 2);
    state().fullSync();
    const Lanth::Framebuffer* framebuffer = state().framebufferManager.find(ColorImage);
    ASSERT_NE(framebuffer, nullptr);
    EXPECT_EQ(framebuffer->width, 320u);
    EXPECT_EQ(framebuffer->height, 40u);
    // The whole width of 40 rows of 16-bit pixels.
    EXPECT_EQ(framebuffer->ramSize, 320u * 2u * 40u);

    // A one-line pair is tracked with what it drew.
    rdp().setColorImage(0, 2, 320, ColorImage + 0x40000);
    rdp().fillRect(0, 0, 100 << 2, 1 << 2);
    state().fullSync();
    const Lanth::Framebuffer* line = state().framebufferManager.find(ColorImage + 0x40000);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->ramSize, 100u * 2u);
}

// Screen updates.

TEST_F(StateTest, TheSameVITwiceGivesOnePresent) {
    const Lanth::VI vi = picture();
    state().updateScreen(vi, false);
    EXPECT_EQ(state().presentId, 1u);
    EXPECT_EQ(lastPresent().presentId, 1u);
    EXPECT_EQ(lastPresent().rdramImage.size(), 320u * 240u * 2u);
    state().updateScreen(vi, false);
    EXPECT_EQ(state().presentId, 1u);
    EXPECT_EQ(state().viCountSinceWorkload, 1u);
}

TEST_F(StateTest, ACPUWriteIntoTheDisplayedFramebufferGivesAPresent) {
    const Lanth::VI vi = picture();
    state().updateScreen(vi, false);
    state().updateScreen(vi, false);
    ASSERT_EQ(state().presentId, 1u);
    core.rdram[ColorImage + 1000] ^= 0x5Au;
    state().updateScreen(vi, false);
    EXPECT_EQ(state().presentId, 2u);
    EXPECT_EQ(lastPresent().rdramImage[1000], core.rdram[ColorImage + 1000]);
    // The CPU's frame is counted: two unchanged retraces since the last one.
    EXPECT_EQ(state().viHistory.intervals[state().viHistory.newestInterval], 2u);
    EXPECT_EQ(state().viCountSinceWorkload, 0u);
}

TEST_F(StateTest, ADisplayedFramebufferWhoseRDRAMChangedIsUploadedOnce) {
    // The GPU drew the whole picture; the full sync stores its RDRAM hash.
    rdp().setColorImage(0, 2, 320, ColorImage);
    rdp().fillRect(0, 0, 320 << 2, 240 << 2);
    state().fullSync();
    const Lanth::VI vi = picture();
    state().updateScreen(vi, false);
    EXPECT_TRUE(uploads.empty()) << "RDRAM still holds what the sync hashed";
    // The CPU draws into it afterwards.
    core.rdram[ColorImage + 64] ^= 0x5Au;
    state().updateScreen(vi, false);
    ASSERT_EQ(uploads, std::vector<std::uint32_t>{ColorImage});
    EXPECT_EQ(lastPresent().framebufferOperations.size(), 1u);
    // Uploaded once: the stored hash now matches.
    state().updateScreen(vi, false);
    EXPECT_EQ(uploads.size(), 1u);
}

TEST_F(StateTest, EightBitAndBlankPicturesCarryNoRDRAMImage) {
    Lanth::VI vi = picture();
    vi.status = 1;
    state().updateScreen(vi, false);
    EXPECT_EQ(state().presentId, 1u);
    EXPECT_TRUE(lastPresent().rdramImage.empty());
    vi.status = 0;
    state().updateScreen(vi, false);
    // Invisible, but the registers changed: a present of nothing.
    EXPECT_EQ(state().presentId, 2u);
    EXPECT_TRUE(lastPresent().rdramImage.empty());
}

TEST_F(StateTest, PresentEarlyQueuesPresentsOnlyFromTheFullSync) {
    enhancement.presentationMode = Lanth::EnhancementConfiguration::PresentationMode::PresentEarly;
    const Lanth::VI vi = picture();
    state().updateScreen(vi, false);
    EXPECT_EQ(state().presentId, 0u);
    fill();
    state().fullSync();
    EXPECT_EQ(state().presentId, 1u);
    EXPECT_EQ(lastPresent().workloadId, 1u);
}

TEST_F(StateTest, WhilePausedScreenUpdatesRequeueTheLastWorkloadAndPresent) {
    const Lanth::VI vi = picture();
    fill();
    state().fullSync();
    state().updateScreen(vi, false);
    state().debugger.paused = true;
    state().updateScreen(vi, false);
    EXPECT_EQ(state().workloadId, 2u);
    EXPECT_EQ(state().presentId, 2u);
    EXPECT_EQ(lastWorkload().workloadId, 2u);
    EXPECT_EQ(lastWorkload().paused, 1u);
    EXPECT_TRUE(lastPresent().paused);
    EXPECT_EQ(lastPresent().workloadId, 2u);
}

} // namespace
