// The Debugger tab: frame statistics, the sliders' ranges, pausing with F4,
// warnings that select calls, highlight colours and the decoded VI registers.

#include "lanth/framebuffers/framebuffer_manager.hpp"
#include "lanth/inspector/debugger_inspector.hpp"
#include "lanth/pixel_conversions.hpp"

#include "headless_imgui.hpp"
#include "ui_driver.hpp"
#include "workload_builder.hpp"

#include <gtest/gtest.h>

namespace Lanth {
namespace {

// Drives the inspector's Debugger tab through frames of a headless ImGui and checks the text
// captured from the last frame, along with the state left in the inspector, the workload and the
// key flag. A test fills the shared workload or VI block first and then draws, since the tab works
// from their current contents in each frame. Clicks go by item id: the id is hashed from the child
// window's name and a path, the click is queued, and a drawn frame consumes it. What a click opens
// or selects may show up one frame later, so the number of draws matters.
class DebuggerWindowTest : public ::testing::Test {
protected:
    void draw() {
        imgui.frame([&] { inspector.drawDebugger(vi, workload, framebuffers, nullptr, key, keyReady); });
    }
    // Queues a click on an item of the debugger's child region, then draws it.
    void click(std::initializer_list<test::IdPart> path) {
        test::activate(childId(path));
        // The first frame consumes the queued click; the second one captures the text of whatever
        // it opened.
        draw();
        draw();
    }
    static ImGuiID childId(std::initializer_list<test::IdPart> path) {
        // The seed is the id of the child window as nested in "host", so the path has to repeat
        // the ids pushed inside the child, integers included, in the same order.
        return test::itemIdFrom(test::itemId({test::childWindowName("host", "##debugger")}), path);
    }
    // Two pairs; three rectangles in all.
    void twoPairs() {
        test::WorkloadBuilder build(workload);
        Projection& first = build.projection(ProjectionType::Rectangle);
        build.rectangle(first, 0, 0, 10, 10);
        build.rectangle(first, 20, 20, 30, 30);
        // The builder supplies the first pair itself; addPair is needed just for the second, and
        // later projections go there.
        workload.framebufferPairs[0].endReason = FramebufferPair::EndReason::ColorImageChanged;
        build.addPair();
        Projection& second = build.projection(ProjectionType::Rectangle);
        build.rectangle(second, 0, 0, 5, 5);
        workload.framebufferPairs[1].endReason = FramebufferPair::EndReason::FullSync;
        workload.framebufferPairs[1].colorImage.fmt = 1;
        workload.framebufferPairs[1].colorImage.siz = 2;
    }

    test::HeadlessImGui imgui;
    test::TextCapture text;
    Workload workload;
    VI vi;
    FramebufferManager framebuffers;
    DebuggerInspector inspector;
    DrawCallKey key;
    // Starts true so that a frame which fails to reset the flag is noticed.
    bool keyReady = true;
};

TEST_F(DebuggerWindowTest, StatisticsAndTheOpenedPairName) {
    twoPairs();
    // The indices are pair, projection and call, so this names the single rectangle of the second
    // pair.
    inspector.selectedCall = {1, 0, 0};
    // A one-shot request: the next frame opens the tree down to the selected call and clears the
    // flag.
    inspector.selectionPending = true;
    draw();
    EXPECT_FALSE(keyReady);
    EXPECT_FALSE(inspector.selectionPending);
    EXPECT_TRUE(text.shows("Draw calls: 3")) << text.lastFrame;
    EXPECT_TRUE(text.shows("Framebuffer Pairs: 2"));
    EXPECT_TRUE(text.shows("RDRAM Synchronizations: 1"));
    // Only the selected pair opened: its flush reason is the full sync's, and
    // format 1 has no name.
    EXPECT_TRUE(text.shows("All display lists were processed."));
    EXPECT_FALSE(text.shows("The color image was changed."));
    EXPECT_TRUE(text.shows("Unknown (1)"));
    EXPECT_TRUE(text.shows("G_IM_SIZ_16b"));
    EXPECT_FALSE(text.shows("Warnings"));
}

TEST_F(DebuggerWindowTest, NamesOfFormatsSizesReasonsAndAddressing) {
    const std::pair<std::uint32_t, const char*> formats[] = {{0, "G_IM_FMT_RGBA"}, {1, "Unknown (1)"},
                                                             {2, "G_IM_FMT_CI"},   {3, "G_IM_FMT_IA"},
                                                             {4, "G_IM_FMT_I"},    {7, "Unknown (7)"}};
    for (const auto& [value, name] : formats) {
        EXPECT_EQ(imageFormatName(value), name);
    }
    EXPECT_EQ(pixelSizeName(3), "G_IM_SIZ_32b");
    // 3 is the last size with a name, so 4 tests the first value past the table.
    EXPECT_EQ(pixelSizeName(4), "Unknown (4)");
    // 3 has both addressing bits set, 1 for mirror and 2 for clamp, and the names are joined.
    EXPECT_EQ(addressingName(3), "G_TX_MIRROR | G_TX_CLAMP");
    EXPECT_EQ(flushReasonText(FramebufferPair::EndReason::DepthLoad),
              "The next framebuffer pair samples from this depth image.");
    EXPECT_EQ(flushReasonText(FramebufferPair::EndReason::None), "No valid reason provided.");
}

TEST_F(DebuggerWindowTest, ViewDrawCallReachesTheCallCount) {
    twoPairs();
    // With three calls, 100 is clamped to 3. The upper bound is the count itself and not the last
    // index, so 3 stays as it is, and -1 is kept as the lowest value.
    for (const auto& [set, expected] : {std::pair{100, 3}, {3, 3}, {2, 2}, {-1, -1}}) {
        inspector.viewDrawCallIndex = set;
        draw();
        EXPECT_EQ(inspector.viewDrawCallIndex, expected) << set;
    }
}

TEST_F(DebuggerWindowTest, WithoutPairsTheFramebufferViewStaysOffAndDepthDisabled) {
    const ImGuiID depth = childId({"View Depth Buffer"});
    // An index left over from a larger workload: with no pairs to view it has to fall back to -1.
    inspector.viewFramebufferIndex = 4;
    draw();
    EXPECT_EQ(inspector.viewFramebufferIndex, -1);
    ImVec2 at;
    bool disabled = false;
    // The callback lets the helper draw frames while it looks for the item. It fills in the
    // position, which the mouse clicks below need, and whether the item is disabled.
    ASSERT_TRUE(test::locate(
        depth, [&] { draw(); }, at, &disabled));
    EXPECT_TRUE(disabled);

    // With a pair to view the checkbox works, and the viewed address follows.
    twoPairs();
    workload.framebufferPairs[1].colorImage.address = 0x1234;
    workload.framebufferPairs[1].depthAddress = 0x5678;
    inspector.viewFramebufferIndex = 1;
    ASSERT_TRUE(test::locate(
        depth, [&] { draw(); }, at, &disabled));
    EXPECT_FALSE(disabled);
    EXPECT_EQ(inspector.viewedImageAddress, 0x1234u);
    imgui.click(at, [&] { inspector.drawDebugger(vi, workload, framebuffers, nullptr, key, keyReady); });
    EXPECT_TRUE(inspector.viewDepthBuffer);
    // The click's own frame flips the checkbox; this further frame lets the viewed address change
    // from the colour image to the depth image.
    draw();
    EXPECT_EQ(inspector.viewedImageAddress, 0x5678u);

    // Back to no pairs: a click at the same place changes nothing.
    inspector.viewDepthBuffer = false;
    // Lowers just the count. The vector still holds both pairs, so the tab has to go by
    // framebufferPairCount and not by the vector's size.
    workload.framebufferPairCount = 0;
    imgui.click(at, [&] { inspector.drawDebugger(vi, workload, framebuffers, nullptr, key, keyReady); });
    EXPECT_FALSE(inspector.viewDepthBuffer);
    EXPECT_EQ(inspector.viewFramebufferIndex, -1);
}

TEST_F(DebuggerWindowTest, HoldingF4TogglesAtTheKeyRepeatRate) {
    constexpr int F4 = 61;
    const ImGuiIO& io = imgui.io();
    int toggles = 0;
    float held = 0.0f;
    int expected = 0;
    for (int frame = 0; frame < 90; frame++) {
        imgui.io().KeysDown[F4] = true;
        // Comparing around each frame counts at most one toggle per frame.
        const bool before = inspector.paused;
        draw();
        toggles += inspector.paused != before ? 1 : 0;
        // The press itself, then the library's typematic repeats.
        expected += frame == 0 ? 1
                               : ImGui::CalcTypematicRepeatAmount(held, held + io.DeltaTime, io.KeyRepeatDelay,
                                                                  io.KeyRepeatRate);
        // The hold time is 0 in the frame of the press, as in ImGui's own key durations. After
        // that each interval begins where the last one ended, so no repeat is counted twice or
        // missed.
        held = frame == 0 ? 0.0f : held + io.DeltaTime;
    }
    imgui.io().KeysDown[F4] = false;
    // Keeps the equality below from passing on a run too short for the key to repeat.
    EXPECT_GT(expected, 10);
    EXPECT_EQ(toggles, expected);
}

TEST_F(DebuggerWindowTest, ADrawCallWarningSelectsItAndClearsLoadAndTileSelection) {
    twoPairs();
    WorkloadMessage warning;
    warning.type = WorkloadMessage::Type::DrawCallWarning;
    warning.text = "Draw call warning";
    // For a draw call warning the three indices are pair, projection and call.
    warning.indices[0] = 1;
    warning.indices[1] = 0;
    warning.indices[2] = 0;
    workload.messages.push_back(warning);
    // Load and tile start out selected, so that the -1 expected below can come from nothing but
    // the click.
    inspector.selectedLoadOperation = 3;
    inspector.selectedTextureTile = 2;
    click({"Warnings"});
    ASSERT_TRUE(text.shows("Draw call warning"));
    // The message's index 0 is part of the id path, ahead of its text.
    test::activate(childId({0, "Draw call warning"}));
    draw();
    // The click selected; the frame after it reveals the call and clears the flag.
    draw();
    EXPECT_EQ(inspector.selectedCall, (DrawCallIndices{1, 0, 0}));
    EXPECT_EQ(inspector.selectedLoadOperation, -1);
    EXPECT_EQ(inspector.selectedTextureTile, -1);
    EXPECT_TRUE(text.shows("All display lists were processed."));
}

TEST_F(DebuggerWindowTest, ATileWarningSelectsTheLastCallWhoseRangeHoldsIt) {
    twoPairs();
    // The first call covers tiles 0 and 1 and the call in the second pair covers tile 1 alone.
    // Both ranges hold tile 1, and the later call is the one expected.
    workload.framebufferPairs[0].projections[0].drawCalls[0].call.tileIndex = 0;
    workload.framebufferPairs[0].projections[0].drawCalls[0].call.tileCount = 2;
    workload.framebufferPairs[1].projections[0].drawCalls[0].call.tileIndex = 1;
    workload.framebufferPairs[1].projections[0].drawCalls[0].call.tileCount = 1;
    WorkloadMessage warning;
    warning.type = WorkloadMessage::Type::TextureTileWarning;
    warning.text = "Tile warning";
    // For a tile warning the first index is the tile, not a pair.
    warning.indices[0] = 1;
    workload.messages.push_back(warning);
    click({"Warnings"});
    test::activate(childId({0, "Tile warning"}));
    draw();
    EXPECT_EQ(inspector.selectedCall, (DrawCallIndices{1, 0, 0}));
    EXPECT_EQ(inspector.selectedTextureTile, 1);
}

TEST_F(DebuggerWindowTest, TheHoveredCallKeepsItsColourUnderNativeSamplers) {
    twoPairs();
    const std::uint32_t hover = float4ToRGBA32({1.0f, 0.0f, 1.0f, 0.5f});
    std::vector<ProjectionDrawCall>& calls = workload.framebufferPairs[0].projections[0].drawCalls;
    calls[0].highlightColor = hover;
    inspector.hoveredCall = {0, 0, 0};
    inspector.viewNativeSamplers = true;
    // The second call samples two tiles, one of them natively.
    workload.drawData.tiles.resize(2);
    // Tile 0 keeps its default sampler word. One native tile among the two is enough for the blue
    // tint expected below.
    workload.drawData.tiles[1].words[GPUTile::Sampler] = 1;
    calls[1].call.tileIndex = 0;
    calls[1].call.tileCount = 2;
    draw();
    EXPECT_EQ(calls[0].highlightColor, hover);
    EXPECT_EQ(calls[1].highlightColor, float4ToRGBA32({0.25f, 0.25f, 0.75f, 0.5f}));
    // A call without tiles.
    EXPECT_EQ(workload.framebufferPairs[1].projections[0].drawCalls[0].highlightColor,
              float4ToRGBA32({0.25f, 0.25f, 0.25f, 0.5f}));

    // With no view mode and nothing hovered, a frame resets the colour to 0 instead of leaving the
    // old one.
    inspector.viewNativeSamplers = false;
    inspector.hoveredCall = DrawCallIndices::none();
    draw();
    EXPECT_EQ(calls[0].highlightColor, 0u);
}

TEST_F(DebuggerWindowTest, TransformGroupsColourByTheGroupId) {
    test::WorkloadBuilder build(workload);
    Projection& perspective = build.projection(ProjectionType::Perspective);
    build.rectangle(perspective, 0, 0, 1, 1);
    build.rectangle(perspective, 0, 0, 1, 1);
    DrawData& data = workload.drawData;
    data.matrixGroups.resize(2);
    data.matrixGroups[0].id = 0;
    data.matrixGroups[1].id = 77;
    // The lookup goes from a call's rangeMin through this list to a matrix group: 0 leads to the
    // group with id 0, which gets the neutral grey, and 1 leads to id 77.
    data.worldGroupIndices = {0, 1};
    perspective.drawCalls[0].call.rangeMin = 0;
    perspective.drawCalls[1].call.rangeMin = 1;
    inspector.viewTransformGroups = true;
    draw();
    EXPECT_EQ(perspective.drawCalls[0].highlightColor, float4ToRGBA32({0.25f, 0.25f, 0.25f, 0.5f}));
    // The generator's first two values from seed 77, by hand.
    std::uint32_t state = 77;
    // 77 * 1664525 + 1013904223 = 1142072648, whose low 24 bits are 1221960, so r1 is about
    // 0.0728. The next step gives an r2 of about 0.2658. The second value drives red, about 0.449,
    // and the first drives green, about 0.018, so swapping the two changes the colour.
    state = state * 1664525u + 1013904223u;
    const float r1 = static_cast<float>(state & 0xFFFFFF) / 16777216.0f;
    state = state * 1664525u + 1013904223u;
    const float r2 = static_cast<float>(state & 0xFFFFFF) / 16777216.0f;
    EXPECT_EQ(perspective.drawCalls[1].highlightColor, float4ToRGBA32({0.25f + 0.75f * r2, 0.25f * r1, 0.0f, 0.5f}));
}

TEST_F(DebuggerWindowTest, AKnownVIBlockDecodesToItsNames) {
    vi.status = 0x0000324Eu; // 16-bit, both gamma bits, serrate, AA mode 2, pixel advance 3
    vi.origin = 0x100280;
    vi.width = 320;
    vi.burst = 0x03E52239u;
    vi.hSync = 0x00000C15u;
    vi.leap = 0x0C150C15u;
    vi.hStart = 0x006C02ECu;
    vi.xScale = 0x00000200u;
    vi.yScale = 0x00000400u;
    click({"VI"});
    EXPECT_TRUE(text.shows("16_BIT")) << text.lastFrame;
    // The low byte 0x4E is 0100 1110: type 2 in bits 0 and 1, the gamma bits 2 and 3 set, divot
    // and bus clock clear, serrate in bit 6 set and test mode in bit 7 clear.
    EXPECT_TRUE(text.shows("Gamma Dither Enable: 1"));
    EXPECT_TRUE(text.shows("Gamma Correction Enable: 1"));
    EXPECT_TRUE(text.shows("Divot Enable: 0"));
    EXPECT_TRUE(text.shows("V Bus Clock Enable: 0"));
    EXPECT_TRUE(text.shows("Test Mode: 0"));
    EXPECT_TRUE(text.shows("RESAMP_ONLY"));
    EXPECT_TRUE(text.shows("Pixel Advance: 3"));
    EXPECT_TRUE(text.shows("Origin: 1049216 / 0x100280"));
    // 0x03E52239 splits from the bottom: 0x39 is 57, 0x22 is 34, the four bits 0x5 are 5, and 0x3E
    // above them is 62.
    EXPECT_TRUE(text.shows("H Sync Width: 57"));
    EXPECT_TRUE(text.shows("Color Width: 34"));
    EXPECT_TRUE(text.shows("V Sync Width: 5"));
    EXPECT_TRUE(text.shows("Color Start: 62"));
    EXPECT_TRUE(text.shows("H Sync: 3093"));
    EXPECT_TRUE(text.shows("Leap A: 3093"));
    // The start is in the upper half, 0x06C = 108, and the end in the lower half, 0x2EC = 748.
    EXPECT_TRUE(text.shows("H Start: 108"));
    EXPECT_TRUE(text.shows("H End: 748"));
    // The register holds the step in units of 1/1024 and the tab shows its inverse: 1024 / 512 =
    // 2, and 1024 / 1024 = 1 for Y.
    EXPECT_TRUE(text.shows("X Scale: 2.000000"));
    EXPECT_TRUE(text.shows("Y Scale: 1.000000"));
}

} // namespace
} // namespace Lanth
