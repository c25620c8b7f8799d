// The debug-draw context's frames: empty frames, the depth sort and its merge
// into runs, key edges, cull planes and the growth of its lists.

#include "lanth/inspector/debug_draw.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Lanth {
namespace {

DebugDrawVertex at(float x, float y, float z) {
    DebugDrawVertex v;
    v.x = x;
    v.y = y;
    v.z = z;
    return v;
}

// A triangle whose vertices all lie at squared distance d from the origin.
void triangleAt(DebugDraw& context, float d) {
    // The sort works on squared distance, so the root puts each vertex at distance r and makes the
    // key exactly d. For d = 9 the vertices lie 3 away, which the tests recognise by x.
    const float r = std::sqrt(d);
    const DebugDrawVertex vertices[3] = {at(r, 0, 0), at(0, r, 0), at(0, 0, r)};
    context.addPrimitive(Triangles, vertices);
}

TEST(DebugDrawTest, EmptyFramesLeaveNoListsAndNoPlanes) {
    DebugDraw context;
    // The second pass shows that an empty frame leaves nothing behind for the next one.
    for (int frame = 0; frame < 2; frame++) {
        context.beginFrame();
        context.endFrame();
        EXPECT_EQ(context.drawLists.size(), 0u);
        EXPECT_EQ(context.textDrawLists.size(), 0u);
        EXPECT_EQ(context.activePlaneCount, 0u);
        EXPECT_TRUE(context.sortDone);
        EXPECT_TRUE(context.frameEnded);
    }
    // One layer exists from the start, with three vertex lists in each of the two sets. The id and
    // colour stacks keep their bottom entries through the frames.
    EXPECT_EQ(context.layerIds.size(), 1u);
    EXPECT_EQ(context.vertexLists[0].size(), 3u);
    EXPECT_EQ(context.vertexLists[1].size(), 3u);
    EXPECT_EQ(context.textLists.size(), 1u);
    EXPECT_EQ(context.idStack.back(), 2166136261u);
    EXPECT_EQ(context.colorStack.back(), 0xFFFFFFFFu);
}

// The squared distances are 4, 6 and 9, so the sorted order is triangle, line, triangle. The line
// lies between the triangles and keeps them from merging. The point is farther away than any of
// them but was added before sorting was enabled, so it comes first.
TEST(DebugDrawTest, SortedPrimitivesComeFarthestFirstInRunsAfterTheUnsortedOnes) {
    DebugDraw context;
    context.beginFrame();
    const DebugDrawVertex point[1] = {at(100, 0, 0)};
    context.addPrimitive(Points, point);
    // Sorting is never popped, so it still applies in the second frame, where the triangle at 16
    // comes before the one at 1 although it was added later.
    context.pushSortingEnabled(true);
    triangleAt(context, 4.0f);
    const float r = std::sqrt(6.0f);
    const DebugDrawVertex line[2] = {at(r, 0, 0), at(0, 0, -r)};
    context.addPrimitive(Lines, line);
    triangleAt(context, 9.0f);
    context.endFrame();

    ASSERT_EQ(context.drawLists.size(), 4u);
    EXPECT_EQ(context.drawLists[0].primitive, Points);
    EXPECT_EQ(context.drawLists[0].vertexCount, 1u);
    EXPECT_EQ(context.drawLists[1].primitive, Triangles);
    EXPECT_EQ(context.drawLists[1].vertexCount, 3u);
    EXPECT_FLOAT_EQ(context.drawLists[1].vertices[0].x, 3.0f);
    EXPECT_EQ(context.drawLists[2].primitive, Lines);
    EXPECT_EQ(context.drawLists[2].vertexCount, 2u);
    EXPECT_EQ(context.drawLists[3].primitive, Triangles);
    EXPECT_EQ(context.drawLists[3].vertexCount, 3u);
    EXPECT_FLOAT_EQ(context.drawLists[3].vertices[0].x, 2.0f);

    // Two sorted triangles in a row make one run.
    context.beginFrame();
    triangleAt(context, 1.0f);
    triangleAt(context, 16.0f);
    context.endFrame();
    ASSERT_EQ(context.drawLists.size(), 1u);
    EXPECT_EQ(context.drawLists[0].vertexCount, 6u);
    EXPECT_FLOAT_EQ(context.drawLists[0].vertices[0].x, 4.0f);
    EXPECT_FLOAT_EQ(context.drawLists[0].vertices[3].x, 1.0f);
}

// beginFrame() compares the keys with the previous frame's and acts only on those that have just
// gone down. Key 2 selects mode 1 and key 4 selects mode 0.
TEST(DebugDrawTest, GizmoKeysActOnTheFrameTheyGoDown) {
    DebugDraw context;
    context.keyDown[2] = true;
    context.beginFrame();
    EXPECT_EQ(context.gizmoMode, 1u);
    context.keyDown[2] = false;

    // Key 4 held over two frames sets the mode in the first only.
    context.keyDown[4] = true;
    context.hotDepth = 1.0f;
    context.beginFrame();
    EXPECT_EQ(context.gizmoMode, 0u);
    // The key press also resets the hot depth to its largest value. In the next frame the key is
    // merely held, so the 1.0 set by hand survives.
    EXPECT_EQ(context.hotDepth, FLT_MAX);
    // Set to a mode that neither key selects, so a second reaction to the held key would show.
    context.gizmoMode = 2;
    context.hotDepth = 1.0f;
    context.beginFrame();
    EXPECT_EQ(context.gizmoMode, 2u);
    EXPECT_EQ(context.hotDepth, 1.0f);

    // Keys 4 and 2 in the same frame: 4 wins.
    context.keyDown[4] = false;
    // This frame sees key 4 released. Without it the next press would look like a key still held.
    context.beginFrame();
    context.keyDown[4] = true;
    context.keyDown[2] = true;
    context.beginFrame();
    EXPECT_EQ(context.gizmoMode, 0u);

    // Key 1 toggles local space once per press.
    context.keyDown[1] = true;
    context.beginFrame();
    // The key is still down here. A second toggle would turn local space off again.
    context.beginFrame();
    EXPECT_TRUE(context.gizmoLocal);
}

// The vector (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8). A zero vector must stay zero,
// because dividing by its length would give NaN.
TEST(DebugDrawTest, DirectionIsNormalisedAndAZeroOneStaysFinite) {
    DebugDraw context;
    context.beginFrame();
    EXPECT_EQ(context.viewDirection.x, 0.0f);
    EXPECT_EQ(context.viewDirection.y, 0.0f);
    EXPECT_EQ(context.viewDirection.z, 0.0f);
    context.viewDirection = {3.0f, 0.0f, 4.0f};
    context.beginFrame();
    EXPECT_FLOAT_EQ(context.viewDirection.x, 0.6f);
    EXPECT_FLOAT_EQ(context.viewDirection.z, 0.8f);
}

// Active planes are packed together, so plane 2 lands in slot 1. Planes left unset do not count,
// nor does plane 5 with its negative infinite distance. NaN is not infinite and stays in.
// Excluding plane 0 leaves only the NaN plane.
TEST(DebugDrawTest, ActivePlanesSkipInfiniteDistancesAndAnExcludedFirstPlane) {
    DebugDraw context;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    context.cullPlanes[0] = {1, 0, 0, 5};
    context.cullPlanes[2] = {0, 1, 0, nan};
    context.cullPlanes[5] = {0, 0, 1, -std::numeric_limits<float>::infinity()};
    context.beginFrame();
    ASSERT_EQ(context.activePlaneCount, 2u);
    EXPECT_EQ(context.activePlanes[0].w, 5.0f);
    EXPECT_TRUE(std::isnan(context.activePlanes[1].w));
    context.excludePlane0 = true;
    context.beginFrame();
    EXPECT_EQ(context.activePlaneCount, 1u);
}

// The second push finds layer 7 again, so there are two layers with three lists each, while the
// stack still records both pushes. currentLayer is the index 1 and not the id 7.
TEST(DebugDrawTest, ALayerPushedAgainReusesItsLists) {
    DebugDraw context;
    context.pushLayerId(7);
    context.pushLayerId(7);
    EXPECT_EQ(context.layerIds.size(), 2u);
    EXPECT_EQ(context.vertexLists[0].size(), 6u);
    EXPECT_EQ(context.textLists.size(), 2u);
    EXPECT_EQ(context.layerIdStack.size(), 3u);
    EXPECT_EQ(context.currentLayer, 1u);

    // The layer stack survives beginFrame(), so the triangle goes into layer 7 without another
    // push.
    context.beginFrame();
    triangleAt(context, 1.0f);
    context.endFrame();
    ASSERT_EQ(context.drawLists.size(), 1u);
    EXPECT_EQ(context.drawLists[0].layerId, 7u);
}

TEST(DebugDrawTest, ListsGrowByHalfFromEight) {
    DebugDrawList32<int> list;
    const std::uint32_t expected[] = {8, 8, 12, 18, 27};
    // Each size after 8 is one more than the capacity before it: 9 forces 8 to grow to 12, 13
    // forces 18, and 19 forces 27.
    const std::uint32_t sizes[] = {1, 8, 9, 13, 19};
    for (std::size_t i = 0; i < 5; i++) {
        while (list.size() < sizes[i]) {
            list.push_back(static_cast<int>(list.size()));
        }
        EXPECT_EQ(list.allocated(), expected[i]) << "at size " << sizes[i];
    }
    // Each element holds its own index, and this is the one whose insertion caused the last
    // growth.
    EXPECT_EQ(list[18], 18);
}

} // namespace
} // namespace Lanth
