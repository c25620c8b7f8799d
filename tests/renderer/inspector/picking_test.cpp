// Picking draw calls under a point: rectangles by their inclusive 10.2
// bounds, nearer later ones first; triangles by barycentric weights and the
// interpolated depth; a miss that changes nothing.

#include "lanth/inspector/debugger_inspector.hpp"

#include "headless_imgui.hpp"
#include "workload_builder.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace Lanth {
namespace {

using Calls = std::vector<DrawCallIndices>;

struct PickCase {
    const char* name;
    float x, y;
    Calls expected;
};

TEST(PickingTest, RectanglesAndTrianglesUnderThePoint) {
    Workload workload;
    test::WorkloadBuilder build(workload);
    Projection& rectangles = build.projection(ProjectionType::Rectangle);
    build.rectangle(rectangles, 0, 0, 40, 40);   // call 0
    build.rectangle(rectangles, 20, 20, 60, 60); // call 1, drawn later: nearer
    Projection& perspective = build.projection(ProjectionType::Perspective);
    // Call 0: inside at depth 0.5 around (100, 100); call 1: a triangle at depth 1.5 there.
    build.triangles(perspective, {{90, 90, 0.5f, 1}, {130, 90, 0.5f, 1}, {90, 130, 0.5f, 1}});
    build.triangles(perspective, {{90, 90, 1.5f, 1}, {130, 90, 1.5f, 1}, {90, 130, 1.5f, 1}});
    // Call 2: a degenerate triangle over the same place; then a second triangle that hits nearer.
    build.triangles(perspective, {{90, 90, 0.1f, 1},
                                  {130, 130, 0.1f, 1},
                                  {110, 110, 0.1f, 1},
                                  {95, 95, 0.2f, 1},
                                  {120, 95, 0.2f, 1},
                                  {95, 120, 0.2f, 1}});
    build.addPair();
    Projection& raw = build.projection(ProjectionType::Triangle);
    // Raw triangles: depth ramps from 0 at x = 200 to 1 at x = 240.
    build.triangles(raw, {{200, 200, 0.0f, 1}, {240, 200, 1.0f, 1}, {200, 240, 0.0f, 1}});

    const PickCase cases[] = {
        {"overlap: the later rectangle first", 30, 30, {{0, 0, 1}, {0, 0, 0}}},
        {"the lower-right edge is inside", 40, 40, {{0, 0, 1}, {0, 0, 0}}},
        {"just past the edge, rounded in", 40.1f, 10, {{0, 0, 0}}},
        {"past the edge", 40.2f, 10, {}},
        {"upper-left corner", 0, 0, {{0, 0, 0}}},
        {"triangles nearest first; depth above 1 and a degenerate one miss", 100, 100, {{0, 1, 2}, {0, 1, 0}}},
        {"raw triangle vertices", 210, 210, {{1, 0, 0}}},
        {"nothing there", 300, 10, {}},
    };
    for (const PickCase& c : cases) {
        EXPECT_EQ(pickDrawCallsAt(workload, c.x, c.y), c.expected) << c.name;
    }
}

TEST(PickingTest, DepthBelowZeroMissesAndAnEmptyWorkloadHasNoHits) {
    Workload workload;
    EXPECT_TRUE(pickDrawCallsAt(workload, 1, 1).empty());
    test::WorkloadBuilder build(workload);
    Projection& orthographic = build.projection(ProjectionType::Orthographic);
    build.triangles(orthographic, {{0, 0, -0.25f, 1}, {40, 0, -0.25f, 1}, {0, 40, -0.25f, 1}});
    EXPECT_TRUE(pickDrawCallsAt(workload, 5, 5).empty());
}

TEST(PickingTest, AMissKeepsTheListAndOpensNoPopup) {
    test::HeadlessImGui imgui;
    Workload workload;
    test::WorkloadBuilder build(workload);
    Projection& rectangles = build.projection(ProjectionType::Rectangle);
    build.rectangle(rectangles, 0, 0, 10, 10);
    build.rectangle(rectangles, 0, 0, 10, 10);

    DebuggerInspector inspector;
    inspector.pickedCalls = {{3, 4, 5}};
    bool open = true;
    imgui.frame([&] {
        inspector.pickDrawCalls(workload, {50, 50, 0, 0});
        open = ImGui::IsPopupOpen(PickedCallsPopupName);
    });
    EXPECT_FALSE(open);
    EXPECT_EQ(inspector.pickedCalls, (Calls{{3, 4, 5}}));

    imgui.frame([&] {
        inspector.pickDrawCalls(workload, {5, 5, 0, 0});
        open = ImGui::IsPopupOpen(PickedCallsPopupName);
    });
    EXPECT_TRUE(open);
    EXPECT_EQ(inspector.pickedCalls, (Calls{{0, 0, 1}, {0, 0, 0}}));
}

} // namespace
} // namespace Lanth
