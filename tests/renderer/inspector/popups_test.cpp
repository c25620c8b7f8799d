// The popup of picked draw calls: its labels, hover highlight, a choice that
// selects a call and stops the list, and stale entries left out.

#include "lanth/inspector/debugger_inspector.hpp"
#include "lanth/pixel_conversions.hpp"

#include "headless_imgui.hpp"
#include "workload_builder.hpp"

#include <gtest/gtest.h>

namespace Lanth {
namespace {

// Fixture with three rectangles on the same spot, so a pick at (5, 5) lists calls 2, 1 and 0 of
// projection 0 in that order. Tests that need the popup call openPopup() first and then draw more
// frames through drawPopup().
class CallPopupTest : public ::testing::Test {
protected:
    CallPopupTest() {
        test::WorkloadBuilder build(workload);
        Projection& rectangles = build.projection(ProjectionType::Rectangle);
        for (int i = 0; i < 3; i++) {
            build.rectangle(rectangles, 0, 0, 10, 10);
        }
        // Holds no calls; it takes index 1 so that the labels can name a second projection type.
        build.projection(ProjectionType::Orthographic);
        Projection& perspective = build.projection(ProjectionType::Perspective);
        // Eighteen calls make index 17 the last valid one. They lie around (400, 400), so the pick
        // at (5, 5) does not hit them.
        for (int i = 0; i < 18; i++) {
            build.rectangle(perspective, 400, 400, 401, 401);
        }
    }

    // Opens the popup on the three rectangles; returns where its entries start.
    ImVec2 openPopup() {
        imgui.io().MousePos = ImVec2(300.0f, 200.0f);
        imgui.frame([&] {
            inspector.pickDrawCalls(workload, {5, 5, 0, 0});
            // GetID hashes with the current window's id stack, so the id has to be taken inside
            // the frame, where the popup is opened.
            popupId = ImGui::GetID(PickedCallsPopupName);
            inspector.drawCallPopup(workload);
        });
        // ImGui keeps a new auto-sized window hidden while it measures it, so a second frame is
        // drawn before positions are read.
        imgui.frame([&] { drawPopup(); });
        return entryStart();
    }

    // Rebuilds the name ImGui gives a popup window from its id. The result is null until that
    // window has been created.
    ImGuiWindow* popupWindow() {
        char name[32];
        ImFormatString(name, sizeof(name), "##Popup_%08x", popupId);
        return ImGui::FindWindowByName(name);
    }
    ImVec2 entryStart() {
        ImGuiWindow* window = popupWindow();
        return window != nullptr ? window->DC.CursorStartPos : ImVec2(0, 0);
    }
    // The vertical middle of a row: with a font size of 13 and a spacing of 4, entry 1 is centred
    // 17 + 6.5 = 23.5 below the start.
    ImVec2 entry(ImVec2 start, int index) {
        const float line = ImGui::GetFontSize() + ImGui::GetStyle().ItemSpacing.y;
        return ImVec2(start.x + 10.0f, start.y + line * static_cast<float>(index) + ImGui::GetFontSize() / 2.0f);
    }
    void drawPopup() { pending = inspector.drawCallPopup(workload); }

    test::HeadlessImGui imgui;
    Workload workload;
    DebuggerInspector inspector;
    ImGuiID popupId = 0;
    bool pending = false;
};

TEST_F(CallPopupTest, LabelsNameThePairTheProjectionAndTheCall) {
    EXPECT_EQ(pickedCallLabel(workload, {0, 2, 17}), "Framebuffers #0 - Perspective #2 - Call #17");
    EXPECT_EQ(pickedCallLabel(workload, {0, 1, 0}), "Framebuffers #0 - Orthographic #1 - Call #0");
    EXPECT_EQ(pickedCallLabel(workload, {0, 0, 2}), "Framebuffers #0 - Rectangle #0 - Call #2");
    workload.framebufferPairs[0].projections[1].type = 9;
    EXPECT_EQ(projectionLabel(workload, 0, 1), "Unknown #1");
    EXPECT_EQ(framebufferPairLabel(12), "Framebuffers #12");
}

TEST_F(CallPopupTest, ClickingTheSecondOfThreeSelectsItAndDrawsNoMore) {
    // Values other than -1, so the checks after the click prove that selecting a call resets both.
    inspector.selectedLoadOperation = 4;
    inspector.selectedTextureTile = 5;
    const ImVec2 start = openPopup();
    ASSERT_NE(popupWindow(), nullptr);
    ASSERT_EQ(inspector.pickedCalls.size(), 3u);
    // Copied now, because the list is emptied once the popup closes.
    const DrawCallIndices second = inspector.pickedCalls[1];

    // Hovering highlights the call under the mouse.
    imgui.io().MousePos = entry(start, 1);
    imgui.frame([&] { drawPopup(); });
    EXPECT_EQ(inspector.hoveredCall, second);
    const std::uint32_t hover = float4ToRGBA32({1.0f, 0.0f, 1.0f, 0.5f});
    EXPECT_EQ(workload.framebufferPairs[0].projections[0].drawCalls[second.drawCallIndex].highlightColor, hover);
    EXPECT_FALSE(pending);

    float contentHeight = 0.0f;
    imgui.click(entry(start, 1), [&] {
        drawPopup();
        if (ImGuiWindow* window = popupWindow()) {
            contentHeight = window->DC.CursorMaxPos.y - window->DC.CursorStartPos.y;
        }
    });
    EXPECT_TRUE(pending);
    EXPECT_EQ(inspector.selectedCall, second);
    EXPECT_EQ(inspector.selectedLoadOperation, -1);
    EXPECT_EQ(inspector.selectedTextureTile, -1);
    // The frame of the click laid out two entries, not three.
    const float line = ImGui::GetFontSize() + ImGui::GetStyle().ItemSpacing.y;
    // With rows of 17, two entries measure 30 (the last spacing is not counted), between the
    // bounds 18 and 35; three would measure 47.
    EXPECT_LT(contentHeight, 2.0f * line + 1.0f);
    EXPECT_GT(contentHeight, line + 1.0f);

    // Closed: the next frame empties the list.
    imgui.frame([&] { drawPopup(); });
    EXPECT_TRUE(inspector.pickedCalls.empty());
    EXPECT_EQ(inspector.hoveredCall, DrawCallIndices::none());
}

TEST_F(CallPopupTest, StaleEntriesAreSkipped) {
    const ImVec2 start = openPopup();
    const DrawCallIndices valid = inspector.pickedCalls[2];
    // The first three are out of range by pair, by projection and by call in turn. Skipped entries
    // take up no row, so the valid one is found at row 0.
    inspector.pickedCalls = {{5, 0, 0}, {0, 7, 0}, {0, 0, 9}, valid};
    imgui.click(entry(start, 0), [&] { drawPopup(); });
    EXPECT_TRUE(pending);
    EXPECT_EQ(inspector.selectedCall, valid);
}

} // namespace
} // namespace Lanth
