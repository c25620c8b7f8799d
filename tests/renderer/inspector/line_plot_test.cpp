// The line plot: ring buffers drawn from their oldest value, and a legend
// entry that shows a hidden line when clicked.

#include "lanth/inspector/line_plot.hpp"

#include "headless_imgui.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace Lanth {
namespace {

TEST(LinePlotTest, RingsAreDrawnFromTheirOldestValue) {
    const float ring[] = {40, 50, 10, 20, 30};
    EXPECT_EQ(LinePlot::ringOrder(ring, 5, 3), (std::vector<float>{20, 30, 40, 50, 10}));
    EXPECT_EQ(LinePlot::ringOrder(ring, 5, 0), (std::vector<float>{40, 50, 10, 20, 30}));
    EXPECT_EQ(LinePlot::ringOrder(ring, 5, 8), LinePlot::ringOrder(ring, 5, 3));
    EXPECT_TRUE(LinePlot::ringOrder(ring, 0, 3).empty());
}

TEST(LinePlotTest, AHiddenLineShowsAfterALegendClick) {
    test::HeadlessImGui imgui;
    const float ring[] = {1, 4, 2, 8, 5, 7};
    ImVec2 legendMin;
    ImVec2 legendMax;
    auto plotOf = [&](const char* title, bool hide) {
        return [&, title, hide] {
            if (LinePlot::begin(title, ImVec2(300, 120))) {
                LinePlot::hideNextLine(hide);
                LinePlot::line("CPU", ring, 6, 3);
                LinePlot::end();
                // The legend's entry of the one line is the plot's last item.
                legendMin = ImGui::GetItemRectMin();
                legendMax = ImGui::GetItemRectMax();
            }
        };
    };
    // What the same plot draws with its line shown.
    imgui.frame(plotOf("Shown times", false));
    imgui.frame(plotOf("Shown times", false));
    const int shown = ImGui::GetDrawData()->TotalVtxCount;

    const auto plot = plotOf("Frame times", true);
    imgui.frame(plot);
    imgui.frame(plot);
    const int hidden = ImGui::GetDrawData()->TotalVtxCount;
    EXPECT_LT(hidden, shown) << "the line starts hidden";
    ASSERT_LT(legendMin.x, legendMax.x);
    ASSERT_LT(legendMin.y, legendMax.y);

    // The click lands after the lines of its frame are drawn.
    imgui.click(ImVec2((legendMin.x + legendMax.x) / 2, (legendMin.y + legendMax.y) / 2), plot);
    EXPECT_EQ(ImGui::GetDrawData()->TotalVtxCount, hidden);
    imgui.frame(plot);
    EXPECT_EQ(ImGui::GetDrawData()->TotalVtxCount, shown);
    imgui.frame(plot);
    EXPECT_EQ(ImGui::GetDrawData()->TotalVtxCount, shown) << "the first-use hiding applies once";
}

} // namespace
} // namespace Lanth
