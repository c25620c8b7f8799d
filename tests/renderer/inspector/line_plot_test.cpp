// The line plot: ring buffers drawn from their oldest value, and a legend
// entry that shows a hidden line when clicked.

#include "lanth/line_plot.hpp"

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
    int vertices = 0;
    bool hidden = false;
    ImVec2 legendMin;
    ImVec2 legendMax;
    bool haveLegend = false;
    auto plot = [&] {
        if (LinePlot::begin("Frame times", ImVec2(300, 120))) {
            LinePlot::hideNextLine(true);
            LinePlot::line("CPU", ring, 6, 3);
            LinePlot::end();
        }
        hidden = LinePlot::lineHidden("Frame times", "CPU");
        haveLegend = LinePlot::legendEntryRect("Frame times", 0, legendMin, legendMax);
    };
    imgui.frame(plot);
    imgui.frame(plot);
    vertices = ImGui::GetDrawData()->TotalVtxCount;
    EXPECT_TRUE(hidden);
    ASSERT_TRUE(haveLegend);

    imgui.click(ImVec2((legendMin.x + legendMax.x) / 2, (legendMin.y + legendMax.y) / 2), plot);
    EXPECT_FALSE(hidden);
    imgui.frame(plot);
    EXPECT_FALSE(hidden) << "the first-use hiding applies once";
    EXPECT_GT(ImGui::GetDrawData()->TotalVtxCount, vertices);
}

} // namespace
} // namespace Lanth
