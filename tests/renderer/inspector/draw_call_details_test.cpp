// An opened draw call: the blender analysis, the draw-call mod key, TMEM and
// shader dumps through the save dialog, and tiles sampled from tile copies.

#include "lanth/framebuffers/framebuffer_manager.hpp"
#include "lanth/inspector/debugger_inspector.hpp"
#include "lanth/inspector/texture_replacement_editor.hpp"
#include "lanth/shaders/raster_shader.hpp"

#include "headless_imgui.hpp"
#include "scratch_files.hpp"
#include "ui_driver.hpp"
#include "workload_builder.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace Lanth {
namespace {

// Other mode low with the blender inputs of both cycles (p, a, m, b each).
std::uint32_t blender(std::uint32_t p0, std::uint32_t a0, std::uint32_t m0, std::uint32_t b0, std::uint32_t p1,
                      std::uint32_t a1, std::uint32_t m1, std::uint32_t b1, bool force) {
    // Each input takes two bits, and the first cycle's field sits just above the second's. Values
    // are not masked, so an input above 3 would spill into its neighbour. Bit 14 is the force
    // flag. For example (1, 0, 1, 2) with a zero second cycle gives 0x40480000, and 0x40484000
    // when forced.
    return p0 << 30 | a0 << 26 | m0 << 22 | b0 << 18 | p1 << 28 | a1 << 24 | m1 << 20 | b1 << 16 |
           (force ? 1u << 14 : 0u);
}
// The cycle type is in bits 20 and 21 of the high word: 0 is one cycle, 1 two cycles, and the 2 in
// the table's last row copy mode.
constexpr std::uint32_t OneCycle = 0;
constexpr std::uint32_t TwoCycle = 1u << 20;

TEST(BlenderAnalysisTest, CyclesSimpleEmulationAndApproximations) {
    struct Case {
        const char* name;
        std::uint32_t low;
        std::uint32_t high;
        int used;
        int computed;
        bool simple;
        int approximation;
    };
    // Without the force flag the last cycle in use is not computed, so 1 used gives 0 computed and
    // 2 give 1. The passthrough row mixes the same colour with a and 1 - a, which adds up to that
    // colour again, so it stays simple although it is computed. An approximation number appears
    // just for certain pairs of two computed cycles that are not simple.
    const Case cases[] = {
        // Framebuffer colour with an overflowing numerator, but nothing computed.
        {"one cycle, not forced", blender(1, 0, 1, 2, 0, 0, 0, 0, false), OneCycle, 1, 0, true, 0},
        {"one cycle forced", blender(1, 0, 1, 2, 0, 0, 0, 0, true), OneCycle, 1, 1, false, 0},
        {"one cycle forced, passthrough", blender(2, 0, 2, 0, 0, 0, 0, 0, true), OneCycle, 1, 1, true, 0},
        {"two cycles, approximation 1", blender(0, 0, 1, 0, 0, 0, 1, 0, true), TwoCycle, 2, 2, false, 1},
        {"two cycles, approximation 2", blender(2, 1, 1, 0, 0, 2, 1, 0, true), TwoCycle, 2, 2, false, 2},
        {"two cycles, no approximation", blender(1, 1, 2, 0, 0, 2, 1, 0, true), TwoCycle, 2, 2, false, 0},
        {"two cycles not forced compute one", blender(0, 0, 0, 0, 0, 0, 0, 0, false), TwoCycle, 2, 1, true, 0},
        {"copy mode", 0, 2u << 20, 0, 0, true, 0},
    };
    for (const Case& c : cases) {
        const BlenderAnalysis result = BlenderAnalysis::analyze(c.low, c.high);
        EXPECT_EQ(result.cyclesUsed, c.used) << c.name;
        EXPECT_EQ(result.cyclesComputed, c.computed) << c.name;
        EXPECT_EQ(result.simpleEmulation, c.simple) << c.name;
        EXPECT_EQ(result.approximation, c.approximation) << c.name;
    }
    // A cycle that is not computed reports no flags.
    const BlenderAnalysis oneOfTwo = BlenderAnalysis::analyze(blender(1, 0, 1, 2, 1, 0, 1, 2, false), TwoCycle);
    // Both cycles have the same inputs (1, 0, 1, 2), so the flags can differ just because the
    // second cycle is not computed.
    EXPECT_TRUE(oneOfTwo.cycles[0].usesFramebuffer);
    EXPECT_FALSE(oneOfTwo.cycles[1].usesFramebuffer);
    EXPECT_FALSE(oneOfTwo.cycles[1].numeratorOverflow);
}

// The cache's TMEM copies for the dump button.
class TMEMEditor : public TextureReplacementEditor {
public:
    // Together with findReplacement returning false, this presents every tile as one without a
    // replacement in a pack that cannot be edited.
    bool replacementsEditable() override { return false; }
    std::uint32_t databaseHashVersion() override { return 5; }
    std::filesystem::path packDirectory() override { return {}; }
    bool findReplacement(std::uint64_t, ReplacementEntryView&) override { return false; }
    void addReplacement(std::uint64_t, const std::string&, std::uint32_t) override {}
    void setReplacementShift(std::uint64_t, std::uint32_t) override {}
    void setReplacementOperation(std::uint64_t, std::uint32_t) override {}
    bool textureTMEM(std::uint64_t hash, std::uint64_t frame, std::vector<std::uint8_t>& bytes) override {
        // Records the request before the hash is compared, so that refused lookups are listed too.
        // On a refusal the caller's bytes are left untouched.
        asked.push_back({hash, frame});
        if (hash != StoredHash) {
            return false;
        }
        bytes = stored;
        return true;
    }

    static constexpr std::uint64_t StoredHash = 0x1122334455667788ull;
    // The zero byte would cut short a dump handled as a C string, and 0x0A and 0x0D would expose
    // newline translation in a file opened in text mode.
    std::vector<std::uint8_t> stored = {0xDE, 0xAD, 0x00, 0xBE, 0xEF, 0x0A, 0x0D};
    std::vector<std::pair<std::uint64_t, std::uint64_t>> asked;
};

// Every test starts with one rectangle call that is already selected and open, because the
// constructor ends by drawing a frame. Tests then change the call through the workload and draw
// again; the opened nodes keep their state in the ImGui context.
class DrawCallDetailsTest : public ::testing::Test {
protected:
    static constexpr std::uint64_t CopyId = 0x0000000000ABCDEFull;

    DrawCallDetailsTest() {
        test::WorkloadBuilder build(workload);
        Projection& rectangles = build.projection(ProjectionType::Rectangle);
        build.rectangle(rectangles, 8, 8, 40, 24);
        // The frame number is handed on to the editor's TMEM lookup, where the dump test finds it
        // again.
        workload.frameNumber = 42;
        DrawCall& call = rectangles.drawCalls[0].call;
        call.colorCombiner[0] = 0x00121824u;
        call.colorCombiner[1] = 0xFF33FFFFu;
        call.otherMode[0] = blender(1, 0, 1, 2, 0, 0, 0, 0, false);
        // The filter field begins at bit 12; its value 2 is the bilinear filter that the render
        // state test reads back.
        call.otherMode[1] = OneCycle | 2u << 12;
        call.geometryMode = 0x00220405u;
        // Tile 0 sampled from a tile copy, tile 1 with a TMEM hash, tile 2 none.
        DrawData& data = workload.drawData;
        data.callTiles.resize(3);
        data.callTiles[0].hash = CopyId;
        // Tells whether the hash is the id of a tile copy or a real TMEM hash. Tile 0 has the flag
        // set, tile 1 does not, and tile 2 keeps its defaults.
        data.callTiles[0].fromFramebuffer = 1;
        data.callTiles[1].hash = TMEMEditor::StoredHash;
        call.tileIndex = 0;
        call.tileCount = 3;
        // The shader description is a separate copy of the combiner and mode words. A test that
        // changes the call's modes later does not change the shader text.
        rectangles.drawCalls[0].shaderDesc = {0x00121824u, 0xFF33FFFFu, call.otherMode[0], call.otherMode[1], 0};
        // Has to come last, since the selection needs the call and its tiles in place.
        open();
    }

    // Reveals the call, and the tile when one is given.
    void open(std::int32_t tile = -1) {
        // With the default of -1 the call is opened without any of its tiles; the pending flag
        // makes the next frame reveal the selection.
        inspector.selectedCall = {0, 0, 0};
        inspector.selectedTextureTile = tile;
        inspector.selectionPending = true;
        draw();
    }
    void draw() {
        imgui.frame([&] { inspector.drawDebugger(vi, workload, framebuffers, &editor, key, keyReady); });
    }
    // The id of an item inside the opened call.
    static ImGuiID callItem(std::initializer_list<test::IdPart> path) {
        // The three zeros are the ids of pair, projection and call. They are hashed onto the child
        // window's id first, which gives the seed for items inside the call.
        const ImGuiID call = test::itemIdFrom(test::itemId({test::childWindowName("host", "##debugger")}), {0, 0, 0});
        return test::itemIdFrom(call, path);
    }
    void click(std::initializer_list<test::IdPart> path) {
        test::activate(callItem(path));
        draw();
        draw();
    }
    // The id a tree node's children hash onto while it is open.
    ImGuiID tileNode(int k) { return callItem({k, "Texture tile"}); }
    void clickInTile(int k, const char* label) {
        // A length of 0 makes ImGui hash up to the terminator. With the tree node's id as the seed
        // this equals the id the button gets while the node is open, so the tile has to be opened
        // first.
        test::activate(ImHashStr(label, 0, tileNode(k)));
        draw();
    }
    // Binary mode keeps the bytes as written. A file that cannot be opened gives an empty vector,
    // not an error.
    static std::vector<std::uint8_t> readAll(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    test::HeadlessImGui imgui;
    test::TextCapture text;
    // Takes the place of the file dialogs: it replies with the queued paths and keeps a record of
    // each dialog shown, with its kind and filters.
    test::ScriptedDialogs dialogs;
    zarn::test::ScratchDir scratch;
    Workload workload;
    VI vi;
    FramebufferManager framebuffers;
    DebuggerInspector inspector;
    TMEMEditor editor;
    DrawCallKey key;
    // Starts false here, as the test of the mod button has to see it become true.
    bool keyReady = false;
};

TEST_F(DrawCallDetailsTest, OneCycleWithoutForceIsSimpleAndShowsBothEquations) {
    click({"Other mode low"});
    ASSERT_TRUE(text.shows("Blender cycles used: 1")) << text.lastFrame;
    EXPECT_TRUE(text.shows("Blender cycles computed: 0"));
    EXPECT_TRUE(text.shows("Blender simple emulation: 1"));
    EXPECT_FALSE(text.shows("Blender approximation"));
    EXPECT_FALSE(text.shows("Passthrough:"));
    // These are the fixture's first cycle inputs (1, 0, 1, 2). The second cycle's zeros are
    // printed below as well, though one-cycle mode does not use them.
    EXPECT_TRUE(text.shows("Color = (FRAMEBUFFER_COLOR * CC_ALPHA + FRAMEBUFFER_COLOR * ONE)"));
    EXPECT_TRUE(text.shows("Color = (CC_OR_BLENDER * CC_ALPHA + CC_OR_BLENDER * ONE_MINUS_A)"));
    // No cycle is computed, so neither equation gets a divisor.
    EXPECT_FALSE(text.shows(" / ("));
}

TEST_F(DrawCallDetailsTest, TheDivisorFollowsTheLastComputedCycle) {
    DrawCall& call = workload.framebufferPairs[0].projections[0].drawCalls[0].call;
    click({"Other mode low"});
    for (const auto& [high, cycle] : {std::pair{OneCycle, 0}, {TwoCycle, 1}}) {
        // The two cycles use different alphas, so the text of the divisor shows which cycle it was
        // taken from. The force flag makes the last cycle in use a computed one: cycle 0 in
        // one-cycle mode and cycle 1 in two-cycle mode.
        call.otherMode[0] = blender(2, 1, 3, 2, 3, 2, 2, 1, true);
        call.otherMode[1] = high;
        draw();
        const std::string frame = text.lastFrame;
        const std::string first = "Color = (BLEND_COLOR * FOG_ALPHA + FOG_COLOR * ONE)";
        const std::string second = "Color = (FOG_COLOR * SHADE_ALPHA + BLEND_COLOR * FRAMEBUFFER_ALPHA)";
        const std::size_t at = frame.find(cycle == 0 ? first : second);
        ASSERT_NE(at, std::string::npos) << frame;
        // On the same line, right after the equation of the last computed cycle.
        const std::size_t lineEnd = frame.find('\n', at);
        // Cuts out the one line, so that a divisor printed after the other equation cannot satisfy
        // the check.
        const std::string line = frame.substr(at, lineEnd - at);
        EXPECT_NE(line.find(cycle == 0 ? "/ (FOG_ALPHA + ONE)" : "/ (SHADE_ALPHA + FRAMEBUFFER_ALPHA)"),
                  std::string::npos)
            << line;
        // The first and last occurrence are at the same place when there is exactly one.
        EXPECT_EQ(frame.find(" / ("), frame.rfind(" / (")) << "one divisor only";
    }
}

TEST_F(DrawCallDetailsTest, ApproximationsAreShownWhenNotSimple) {
    DrawCall& call = workload.framebufferPairs[0].projections[0].drawCalls[0].call;
    call.otherMode[1] = TwoCycle;
    click({"Other mode low"});
    // The same input pairs as in the analysis table, this time followed through to the text of the
    // tab.
    for (const auto& [low, approximation] :
         {std::pair{blender(0, 0, 1, 0, 0, 0, 1, 0, true), 1}, {blender(2, 1, 1, 0, 0, 2, 1, 0, true), 2}}) {
        call.otherMode[0] = low;
        draw();
        EXPECT_TRUE(text.shows("Blender approximation: " + std::to_string(approximation))) << text.lastFrame;
        EXPECT_TRUE(text.shows("Passthrough:"));
    }
}

TEST_F(DrawCallDetailsTest, CreateDrawCallModGivesThePresetKeyOfTheCall) {
    // A leftover in a slot beyond the call's three tiles. The button has to rebuild the whole key,
    // so the slot is expected to be 0 afterwards.
    key.tmemHashes[5] = 99;
    // Not done through click, whose second frame would already have cleared keyReady.
    test::activate(callItem({"Create draw call mod"}));
    draw();
    ASSERT_TRUE(keyReady);
    const DrawCall& call = workload.framebufferPairs[0].projections[0].drawCalls[0].call;
    EXPECT_EQ(key, DrawCallKey::fromDrawCall(call, workload.drawData.callTiles));
    // The tile copy's id is no TMEM hash: its slot stays empty, as in the
    // presets' own key, so the preset can match this call.
    EXPECT_EQ(key.tmemHashes[0], 0u);
    EXPECT_EQ(key.tmemHashes[1], TMEMEditor::StoredHash);
    EXPECT_EQ(key.tmemHashes[5], 0u);
    EXPECT_EQ(key.combineL, 0x00121824u);
    EXPECT_EQ(key.geometryMode, 0x00220405u);
    // The flag lasts for a single frame: the next one without a click resets it.
    draw();
    EXPECT_FALSE(keyReady);
}

TEST_F(DrawCallDetailsTest, DumpTMEMWritesTheStoredBytesAndACancelWritesNothing) {
    open(1);
    ASSERT_TRUE(text.shows("Texture tile #1:")) << text.lastFrame;
    const std::filesystem::path target = scratch / "tmem.bin";
    // The old file is longer than the 7 stored bytes, so a dump that failed to truncate it would
    // leave a tail of 0x55.
    zarn::test::write_bytes(target, std::vector<std::uint8_t>(64, 0x55));
    dialogs.answers = {target};
    clickInTile(1, "Dump TMEM");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, "save");
    ASSERT_EQ(dialogs.shown[0].filters.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].filters[0].description, "BIN Files");
    EXPECT_EQ(dialogs.shown[0].filters[0].extensions, "bin");
    EXPECT_EQ(readAll(target), editor.stored);
    ASSERT_FALSE(editor.asked.empty());
    EXPECT_EQ(editor.asked.back(), (std::pair<std::uint64_t, std::uint64_t>{TMEMEditor::StoredHash, 42}));

    // Removed first, so that an empty directory afterwards proves the cancelled dump created
    // nothing.
    std::filesystem::remove(target);
    // An empty path is how a dialog reports that it was cancelled.
    dialogs.answers = {std::filesystem::path()};
    clickInTile(1, "Dump TMEM");
    EXPECT_EQ(dialogs.shown.size(), 2u);
    EXPECT_TRUE(std::filesystem::is_empty(scratch.path()));
}

TEST_F(DrawCallDetailsTest, ATileWithoutACachedTextureOpensNoDialog) {
    // Tile 2 has no hash the editor knows, and its lookup returns false. The save dialog must
    // depend on there being bytes to write.
    open(2);
    clickInTile(2, "Dump TMEM");
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(DrawCallDetailsTest, ATileCopyTileHasNoReplacementControlsButDumpsTMEM) {
    TileCopy copy;
    copy.id = CopyId;
    copy.address = 0x2000;
    copy.left = 3;
    copy.top = 4;
    copy.width = 64;
    copy.height = 32;
    // The map is keyed by the same id that tile 0 carries as its hash, which is how the tile finds
    // its copy.
    framebuffers.tileCopies.emplace(CopyId, std::move(copy));
    // The copy's tile is checked before tile 1 is opened, because the hash line and replacement
    // controls of tile 1 would otherwise be in the same text. The id 0xABCDEF is shown in decimal,
    // 11259375.
    open(0);
    ASSERT_TRUE(text.shows("Texture tile #0:")) << text.lastFrame;
    EXPECT_TRUE(text.shows("Tile Copy ID 11259375"));
    EXPECT_FALSE(text.shows("Hash: 0x"));
    EXPECT_FALSE(text.shows("Replace"));
    EXPECT_TRUE(text.shows("Dump TMEM"));

    // The TMEM tile shows its hash line with its replacement controls.
    open(1);
    EXPECT_TRUE(text.shows("Hash: 0x1122334455667788"));
    EXPECT_TRUE(text.shows("Replace"));
}

TEST_F(DrawCallDetailsTest, AShaderDumpWritesTheGeneratedPixelText) {
    const std::filesystem::path target = scratch / "pixel.hlsl";
    dialogs.answers = {target};
    test::activate(callItem({"Dump Pixel Shader"}));
    draw();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    ASSERT_EQ(dialogs.shown[0].filters.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].filters[0].description, "HLSL");
    EXPECT_EQ(dialogs.shown[0].filters[0].extensions, "hlsl");
    const RasterShaderText generated =
        RasterShader::generateHLSL(workload.framebufferPairs[0].projections[0].drawCalls[0].shaderDesc);
    const std::vector<std::uint8_t> written = readAll(target);
    EXPECT_EQ(std::string(written.begin(), written.end()), generated.pixelText);
    // Were both stages the same text, a dump of the vertex shader would pass the comparison above.
    EXPECT_NE(generated.pixelText, generated.vertexText);
}

TEST_F(DrawCallDetailsTest, RectangleAndRenderStateLines) {
    click({"Other mode high"});
    // The first four numbers are quarter pixels: 8 * 4 = 32, 40 * 4 = 160 and 24 * 4 = 96. The
    // bracket holds the same edges in pixels.
    EXPECT_TRUE(text.shows("Rect: 32 32 160 96 (8.00 8.00 40.00 24.00)")) << text.lastFrame;
    EXPECT_TRUE(text.shows("G_CYC_1CYCLE"));
    EXPECT_TRUE(text.shows("G_TF_BILERP"));
    EXPECT_TRUE(text.shows("Texture LOD: G_TL_TILE"));
}

} // namespace
} // namespace Lanth
