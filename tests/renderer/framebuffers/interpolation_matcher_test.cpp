// Grouping of projections by camera, pairing of groups, draws, world
// transforms (by id and by order) and the history carried along pairings,
// on synthetic workloads.

#include "interpolation_fixture.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

namespace Lanth::test {
namespace {

// Exercises the matcher on workloads built in memory, with no worker or uploader. Each test fills
// a ring entry through WorkloadBuilder and then either calls groupTransforms alone or steps the
// MatchingRun, which groups the entry and matches it with the one stepped before. Two matchers
// take turns, so frames have to be stepped in order and the earlier ring entry must stay intact
// while the next one is matched. Results are read from the records of the entry just stepped.
// Indices of transforms and cameras start at 1 in the checks, because entry 0 is there before the
// builder adds any.
const float4x4 Lens = perspective(2.0f);

TEST(InterpolationGroupingTest, ViewMatricesWithinTheToleranceShareAGroup) {
    // A difference of 1e-6 in one element still counts as the same view and 2e-6 does not, so the
    // threshold lies between them.
    for (const auto& [offset, groups] : {std::pair{1e-6f, 1u}, {2e-6f, 2u}, {0.0f, 1u}}) {
        MatchingRun run;
        WorkloadBuilder b(run.workload(0));
        float4x4 nudged = translation(0.0f, 0.0f, -5.0f);
        nudged[0].y = offset;
        // Both cameras use the same projection matrix, which leaves the view as the only thing
        // that can split them.
        const std::uint32_t first = b.camera(translation(0.0f, 0.0f, -5.0f), Lens);
        const std::uint32_t second = b.camera(nudged, Lens);
        b.pair();
        b.projection(first);
        b.projection(second);
        const std::uint32_t index = 0;
        run.current().groupTransforms(run.queue->workloads, &index, 1);
        ASSERT_EQ(run.current().perspectiveGroups.size(), groups) << offset;
        EXPECT_EQ(run.current().perspectiveGroups[0][0].projectionIndex, 0u);
        if (groups == 1) {
            EXPECT_EQ(run.current().perspectiveGroups[0][1].projectionIndex, 1u);
        }
        // Records are looked up by ring entry and not by position in the list of grouped
        // workloads, so there are four although one was grouped.
        EXPECT_EQ(run.current().workloadInterpolations.size(), 4u);
        // Grouping alone does not set this flag; it is 1 only after matchWorkloads, even when that
        // finds nothing to match.
        EXPECT_EQ(run.current().matched, 0);
    }
}

TEST(InterpolationGroupingTest, PairsShareAGroupOnlyOnOneImage) {
    struct Case {
        const char* name;
        std::uint32_t secondColor, secondDepth;
        std::uint16_t secondWidth;
        bool firstUsesDepth, secondUsesDepth;
        std::size_t groups;
    };
    // The colour image and the width must agree in every case. The depth image counts only when
    // both pairs use depth, so a different depth address splits the third case and not the first
    // two.
    const Case cases[] = {
        {"other depth, only one pair uses depth", 0x100000, 0x300000, 320, true, false, 1},
        {"other depth, neither uses depth", 0x100000, 0x300000, 320, false, false, 1},
        {"other depth, both use depth", 0x100000, 0x300000, 320, true, true, 2},
        {"same depth, both use depth", 0x100000, 0x200000, 320, true, true, 1},
        {"other colour image", 0x180000, 0x200000, 320, false, false, 2},
        {"other width", 0x100000, 0x200000, 640, false, false, 2},
    };
    for (const Case& c : cases) {
        MatchingRun run;
        WorkloadBuilder b(run.workload(2));
        const std::uint32_t cam = b.camera(translation(0, 0, -5), Lens);
        b.pair(0x100000, 0x200000);
        b.projection(cam);
        // The flag goes on the current pair, so it is set before the next pair() call. The first
        // pair uses the compare flag and the second the update flag, which shows that either one
        // counts as using depth.
        b.w.currentFramebufferPair().usesDepthCompare = c.firstUsesDepth ? 1 : 0;
        b.pair(c.secondColor, c.secondDepth, c.secondWidth);
        b.projection(cam);
        b.w.currentFramebufferPair().usesDepthUpdate = c.secondUsesDepth ? 1 : 0;
        const std::uint32_t index = 2;
        run.current().groupTransforms(run.queue->workloads, &index, 1);
        EXPECT_EQ(run.current().perspectiveGroups.size(), c.groups) << c.name;
    }
}

TEST(InterpolationGroupingTest, OnlyCameraProjectionsAreGroupedAndPerspectiveOnesGetTheLights) {
    MatchingRun run;
    WorkloadBuilder b(run.workload(1));
    const std::uint32_t cam = b.camera(translation(0, 0, -5), Lens);
    b.pair();
    // The projections get indices 0 to 5 in the order they are added. The orthographic ones are 2
    // and 4 and the perspective one is 3, which the checks below rely on.
    b.projection(0, ProjectionType::Rectangle);
    b.projection(0, ProjectionType::Triangle);
    b.projection(cam, ProjectionType::Orthographic);
    b.projection(cam, ProjectionType::Perspective);
    b.projection(cam, ProjectionType::Orthographic);
    // A transform index past the arrays is not grouped.
    b.projection(99, ProjectionType::Perspective);
    PresetLight light;
    light.position[0] = 3.0f;
    // The lights are set before grouping, because groupTransforms is what hands them to the
    // perspective projections.
    b.w.lights = {light, light};
    // A value that differs from the default, so that the check below can tell that grouping puts
    // the scene back to its defaults.
    run.current().presetScene.tonemapExposure = 9.0f;
    const std::uint32_t index = 1;
    run.current().groupTransforms(run.queue->workloads, &index, 1);
    const InterpolationMatcher& m = run.current();
    ASSERT_EQ(m.perspectiveGroups.size(), 1u);
    ASSERT_EQ(m.orthographicGroups.size(), 1u);
    EXPECT_EQ(m.perspectiveGroups[0].size(), 1u);
    EXPECT_EQ(m.perspectiveGroups[0][0].projectionIndex, 3u);
    EXPECT_EQ(m.orthographicGroups[0].size(), 2u);
    EXPECT_EQ(m.orthographicGroups[0][1].projectionIndex, 4u);
    EXPECT_EQ(m.workloadIndices, std::vector<std::uint32_t>{1});
    EXPECT_EQ(m.presetScene.tonemapExposure, PresetScene().tonemapExposure);
    const auto& projections = b.w.framebufferPairs[0].projections;
    EXPECT_EQ(projections[3].lightCount, 2u);
    EXPECT_EQ(projections[3].lights[1].position[0], 3.0f);
    // The orthographic projection shares the camera and is grouped too, but it gets no lights.
    EXPECT_EQ(projections[2].lightCount, 0u);
}

// One workload per frame: a camera and the given world transforms, each
// drawn by a draw of its own (same state, so all draws share one key when
// their transforms have the same ids).
struct Frame {
    // The trailing lists may be left out or be shorter than worlds. build() then uses group 0 and
    // two triangles for the transforms they do not cover.
    Frame(std::vector<float4x4> w, std::vector<MatrixGroup> g = {}, std::vector<std::uint32_t> t = {})
        : worlds(std::move(w)), groups(std::move(g)), triangles(std::move(t)) {}

    std::vector<float4x4> worlds;
    std::vector<MatrixGroup> groups;
    std::vector<std::uint32_t> triangles;
};

// Fills one ring entry. The order inside matters: draws attach to the last projection of the
// current pair, and vertices attach to the last world transform.
void build(Workload& w, const Frame& f, const float4x4& view = translation(0, 0, -5)) {
    WorkloadBuilder b(w);
    const std::uint32_t cam = b.camera(view, Lens);
    b.pair();
    b.projection(cam);
    for (std::size_t i = 0; i < f.worlds.size(); i++) {
        const std::uint32_t g = i < f.groups.size() ? b.group(f.groups[i]) : 0;
        const std::uint32_t t = b.world(f.worlds[i], g);
        b.vertices({0, 0, 0}, {0, 0});
        // The range [t, t] limits the draw to one transform, so a pairing found through this draw
        // can concern no other transform.
        b.draw(static_cast<std::uint16_t>(t), static_cast<std::uint16_t>(t),
               i < f.triangles.size() ? f.triangles[i] : 2);
    }
}

MatrixGroup idGroup(std::uint32_t id, std::uint8_t order = 0) {
    MatrixGroup g;
    g.id = id;
    g.order = order;
    return g;
}

TEST(InterpolationMatchingTest, FirstWorkloadFindsNothing) {
    MatchingRun run;
    build(run.workload(0), {{translation(1, 0, 0)}});
    run.step(0);
    const WorkloadInterpolation& w = run.records(0);
    EXPECT_EQ(w.hasPrevious, 0);
    // No records are made without a previous workload, so worldTransforms may be indexed only once
    // hasPrevious is set.
    EXPECT_TRUE(w.worldTransforms.empty());
    EXPECT_EQ(run.current().matched, 1);
    EXPECT_EQ(run.tileMotion + run.lookAtMatched + run.uploadsSubmitted, 0);
}

TEST(InterpolationMatchingTest, DrawsPairTransformsByOrder) {
    MatchingRun run;
    build(run.workload(0), {{translation(1, 0, 0), translation(2, 0, 0)}});
    run.step(0);
    // Each transform moves by 0.1 while its neighbour is about 1 away, so order and distance lead
    // to the same pairing.
    build(run.workload(1), {{translation(1.1f, 0, 0), translation(2.1f, 0, 0)}});
    run.step(1);
    const WorkloadInterpolation& w = run.records(1);
    EXPECT_EQ(w.hasPrevious, 1);
    EXPECT_EQ(w.previousWorkloadIndex, 0u);
    // The two drawn transforms plus entry 0.
    ASSERT_EQ(w.worldTransforms.size(), 3u);
    EXPECT_EQ(w.worldTransforms[0].matched, 0) << "the seeded transform has no draw";
    for (std::uint32_t t : {1u, 2u}) {
        EXPECT_EQ(w.worldTransforms[t].matched, 1) << t;
        EXPECT_EQ(w.worldTransforms[t].previousIndex, t) << t;
        EXPECT_TRUE(w.previousWorldUsed[t]);
    }
    // The one camera pairs too, every component on, row-wise.
    const TransformInterpolation& camera = w.viewProjTransforms[1];
    EXPECT_EQ(camera.matched, 1);
    EXPECT_EQ(camera.previousIndex, 1u);
    EXPECT_EQ(camera.decompose, 0);
    // The flags are 0 or 1, so a sum of 4 means that all four are on.
    EXPECT_EQ(
        camera.interpolatePosition + camera.interpolateRotation + camera.interpolateScale + camera.interpolateSkew, 4);
    EXPECT_EQ(camera.interpolatePerspective, 0);
    // No uploader was passed and the draws have no tiles or look-ats, so each of the three stays
    // 0.
    EXPECT_EQ(run.uploadsSubmitted + run.tileMotion + run.lookAtMatched, 0);
}

TEST(InterpolationMatchingTest, CandidatesAreTakenClosestFirst) {
    MatchingRun run;
    // Two transforms drawn by one draw each, all four draws with one key: the
    // current transform at 10 must take the previous one at 9, not at 0.
    build(run.workload(0), {{translation(0, 0, 0), translation(9, 0, 0)}});
    run.step(0);
    build(run.workload(1), {{translation(10, 0, 0), translation(0.5f, 0, 0)}});
    run.step(1);
    const WorkloadInterpolation& w = run.records(1);
    // The distances are 1 for 10 to 9, 0.5 for 0.5 to 0, and 10 and 8.5 for the crossed pairs.
    // Pairing by position in the list would have given 1 with 1 and 2 with 2.
    EXPECT_EQ(w.worldTransforms[1].previousIndex, 2u);
    EXPECT_EQ(w.worldTransforms[2].previousIndex, 1u);
}

TEST(InterpolationMatchingTest, DrawStateMustAgree) {
    MatchingRun run;
    build(run.workload(0), {{translation(1, 0, 0)}, {}, {2}});
    run.step(0);
    // The transform has not moved at all; only the triangle count goes from 2 to 3. That changes
    // the draw's key, so distance never comes into it.
    build(run.workload(1), {{translation(1, 0, 0)}, {}, {3}});
    run.step(1);
    EXPECT_EQ(run.records(1).worldTransforms[1].matched, 0) << "another triangle count";
}

TEST(InterpolationMatchingTest, IdsPairInOrderAndIdZeroNever) {
    MatchingRun run;
    const MatrixGroup seven = idGroup(7);
    const MatrixGroup none = idGroup(0);
    // The previous workload's id map is built while it is matched as the
    // current one, so the first workload of a run has none.
    build(run.workload(0), {{translation(0, 0, 0)}, {seven}});
    run.step(0);
    // Transforms 1 and 2 carry id 7 and transform 3 carries id 0. This step also builds the id map
    // that the third workload is matched against.
    build(run.workload(1), {{translation(0, 0, 0), translation(1, 0, 0), translation(5, 0, 0)}, {seven, seven, none}});
    run.step(1);
    EXPECT_EQ(run.records(1).worldTransforms[1].matched, 0) << "no id map in the first workload";
    build(run.workload(2), {{translation(0, 0, 0), translation(1, 0, 0), translation(2, 0, 0), translation(5, 0, 0)},
                            {seven, seven, seven, none}});
    run.step(2);
    const WorkloadInterpolation& w = run.records(2);
    EXPECT_EQ(w.worldTransforms[1].matched, 1);
    // Equal ids pair in order of appearance: the first 7 with the first and the second with the
    // second. The previous workload has just two, so the third is left over.
    EXPECT_EQ(w.worldTransforms[1].previousIndex, 1u);
    EXPECT_EQ(w.worldTransforms[2].matched, 1);
    EXPECT_EQ(w.worldTransforms[2].previousIndex, 2u);
    EXPECT_EQ(w.worldTransforms[3].matched, 0) << "the third id 7 has no partner";
    EXPECT_EQ(w.worldTransforms[4].matched, 0) << "id 0 is never paired, not through draws either";
    // Transform 4 is the one with id 0. Entry 0 has no group of its own here and is not listed.
    EXPECT_EQ(run.workload(2).unnamedWorldTransforms, std::vector<std::uint32_t>{4});
    // The map keeps one entry per transform, not one per id, so all three transforms with id 7 are
    // in it.
    EXPECT_EQ(run.workload(2).matrixIdMap.count(7), 3u);
}

TEST(InterpolationMatchingTest, OtherIdsPairOnlyWithTheirOwn) {
    MatchingRun run;
    build(run.workload(0), {{translation(0, 0, 0)}, {idGroup(5, 1)}});
    run.step(0);
    // Same position and same draw state as before, so only the change of id from 5 to 6 can
    // prevent the pairing.
    build(run.workload(1), {{translation(0, 0, 0)}, {idGroup(6, 1)}});
    run.step(1);
    EXPECT_EQ(run.records(1).worldTransforms[1].matched, 0);
    // The same ordered id pairs through the draw.
    build(run.workload(2), {{translation(0, 0, 0)}, {idGroup(6, 1)}});
    // The previous workload is now entry 1, which also has id 6.
    run.step(2);
    EXPECT_EQ(run.records(2).worldTransforms[1].matched, 1);
}

// Covers groups of cameras competing for partners. A group with a single possible partner is
// paired at any distance; otherwise the closer pairing is settled first and takes its partner away
// from the rest.
TEST(InterpolationMatchingTest, CheaperGroupsPairFirst) {
    struct Case {
        const char* name;
        std::vector<float> current;
        std::vector<float> previous;
        // Which current camera (by transform index) ends up paired, and with what.
        std::vector<std::pair<std::uint32_t, std::uint32_t>> paired;
        std::vector<std::uint32_t> unpaired;
    };
    const Case cases[] = {
        {"one against one, however far", {500.0f}, {0.0f}, {{1, 1}}, {}},
        {"two against one: the cheaper", {-50.0f, -6.0f}, {-5.0f}, {{2, 1}}, {1}},
        {"two against two", {-5.0f, -50.0f}, {-49.0f, -6.0f}, {{1, 2}, {2, 1}}, {}},
    };
    for (const Case& c : cases) {
        MatchingRun run;
        // The previous depths go into entry 0 and are stepped first. Each depth gives a view of
        // its own, so every camera forms a separate group.
        for (const auto& [index, depths] : {std::pair{0u, &c.previous}, {1u, &c.current}}) {
            WorkloadBuilder b(run.workload(index));
            b.pair();
            for (float z : *depths) {
                b.projection(b.camera(translation(0, 0, z), Lens));
            }
            run.step(index);
        }
        const WorkloadInterpolation& w = run.records(1);
        for (const auto& [t, p] : c.paired) {
            // In the second case camera 2 at -6 is 1 away from -5 and camera 1 at -50 is 45 away,
            // so camera 2 wins. In the third, -5 goes with -6 and -50 with -49, which crosses the
            // list order.
            EXPECT_EQ(w.viewProjTransforms[t].matched, 1) << c.name << " camera " << t;
            EXPECT_EQ(w.viewProjTransforms[t].previousIndex, p) << c.name << " camera " << t;
        }
        for (std::uint32_t t : c.unpaired) {
            EXPECT_EQ(w.viewProjTransforms[t].matched, 0) << c.name << " camera " << t;
        }
    }
}

TEST(InterpolationMatchingTest, ViewProjectionIdsPairOnlyWithTheirOwn) {
    struct Case {
        std::uint32_t currentId, previousId;
        std::uint8_t matched;
    };
    // Id 0 does not pair even with itself, and 4 pairs with 4 but not with 5. A current id of
    // 0xFFFFFFFF pairs although the previous id is 3.
    for (const Case c : {Case{0, 0, 0}, Case{4, 4, 1}, Case{4, 5, 0}, Case{0xFFFFFFFF, 3, 1}}) {
        MatchingRun run;
        for (const auto& [index, id] : {std::pair{0u, c.previousId}, {1u, c.currentId}}) {
            WorkloadBuilder b(run.workload(index));
            MatrixGroup g = idGroup(id);
            // Turned on so that the check below can tell the group's own mode from the row-wise
            // one that a camera without a group gets.
            g.decompose = 1;
            b.pair();
            b.projection(b.camera(translation(0, 0, -5), Lens, b.group(g)));
            run.step(index);
        }
        const TransformInterpolation& r = run.records(1).viewProjTransforms[1];
        EXPECT_EQ(r.matched, c.matched) << c.currentId << " with " << c.previousId;
        if (c.matched != 0 && c.currentId != 0xFFFFFFFF) {
            EXPECT_EQ(r.decompose, 1) << "the group's own modes";
            // currentSlot names the half of the two-entry array that belongs to this frame; with
            // decompose on, it must hold a usable decomposition.
            EXPECT_EQ(r.decomposed[r.currentSlot].valid, 1);
        }
    }
}

// Position mode 2 through three frames: the second pairing sees the motion of
// the first through the history copy and accepts the same step.
TEST(InterpolationMatchingTest, HistoryCarriesTheMotionAlongPairings) {
    MatchingRun run;
    for (std::uint32_t frame = 0; frame < 3; frame++) {
        // The x positions are 0, 3 and 6, a constant step of 3 per frame.
        build(run.workload(frame), {{translation(3.0f * static_cast<float>(frame), 0, 0)}});
        run.step(frame);
    }
    const TransformInterpolation& r = run.records(2).worldTransforms[1];
    EXPECT_EQ(r.matched, 1);
    // The first pairing leaves a delta of 3, which predicts 3 + 3 = 6 for the last frame. The
    // transform is exactly there, so its position is interpolated.
    EXPECT_EQ(r.interpolatePosition, 1);
    EXPECT_EQ(r.translationDelta.x, 3.0f);
    // Both slots hold decompositions: the last frame's and this one's.
    EXPECT_EQ(r.decomposed[r.currentSlot].translation.x, 6.0f);
    // The slots alternate between frames, so flipping the lowest bit reaches the last frame's
    // decomposition.
    EXPECT_EQ(r.decomposed[r.currentSlot ^ 1].translation.x, 3.0f);
    // The first pairing had no history.
    MatchingRun two;
    for (std::uint32_t frame = 0; frame < 2; frame++) {
        build(two.workload(frame), {{translation(3.0f * static_cast<float>(frame), 0, 0)}});
        two.step(frame);
    }
    // The motion is the same 3 units, but with only two frames there is no earlier delta to
    // compare it with, so the position is not interpolated.
    EXPECT_EQ(two.records(1).worldTransforms[1].interpolatePosition, 0);
}

TEST(InterpolationMatchingTest, TileAndLookAtFlagsComeFromPairedDraws) {
    MatchingRun run;
    for (std::uint32_t frame = 0; frame < 2; frame++) {
        WorkloadBuilder b(run.workload(frame));
        b.pair();
        b.projection(b.camera(translation(0, 0, -5), Lens));
        const std::uint32_t t = b.world(translation(0, 0, 0));
        b.vertices({0, 0, 0}, {0, 0});
        // Called after vertices(), because it overwrites the look-at index of vertex 0. The second
        // draw uses entry 0 as the still transform.
        addTurningScrollingDraws(b, static_cast<float>(frame), t, 0);
        run.step(frame);
    }
    EXPECT_EQ(run.tileMotion, 1);
    EXPECT_EQ(run.lookAtMatched, 1);
    const WorkloadInterpolation& w = run.records(1);
    EXPECT_EQ(w.tiles[0].matched, 1);
    // The ULS word is 4 * frame, so going from frame 0 to frame 1 changes it by 4.
    EXPECT_EQ(w.tiles[0].delta[0], 4.0f);
    // The vertex refers to look-at 1; entry 0 is a default one that does not turn. Its x vector
    // grows by 0.5 per frame and its y vector by 0.25, which are the two deltas checked here.
    EXPECT_EQ(w.lookAts[1].matched, 1);
    EXPECT_EQ(w.lookAts[1].deltaX[0], 0.5f);
    EXPECT_EQ(w.lookAts[1].deltaY[1], 0.25f);
}

TEST(InterpolationMatchingTest, EmptyGroupsSetNoFlag) {
    MatchingRun run;
    for (std::uint32_t frame = 0; frame < 2; frame++) {
        WorkloadBuilder b(run.workload(frame));
        b.pair();
        // A rectangle projection has no camera and is not grouped, so matching runs with empty
        // group lists.
        b.projection(0, ProjectionType::Rectangle);
        run.step(frame);
    }
    EXPECT_TRUE(run.current().perspectiveGroups.empty());
    EXPECT_EQ(run.current().matched, 1);
    EXPECT_EQ(run.uploadsSubmitted + run.tileMotion + run.lookAtMatched, 0);
    // The two workloads are still linked as current and previous, even though there was nothing in
    // them to pair.
    EXPECT_EQ(run.records(1).hasPrevious, 1);
}

// A group keys no member past the field's 1,024: a draw there would otherwise
// wrap onto member 0 and pair what member 0's storage holds.
TEST(InterpolationMatchingTest, MembersPastTheFieldGetNoKey) {
    MatchingRun run;
    for (std::uint32_t frame = 0; frame < 2; frame++) {
        WorkloadBuilder b(run.workload(frame));
        const std::uint32_t cam = b.camera(translation(0, 0, -5), Lens);
        b.pair();
        const std::uint32_t t = b.world(translation(0, 0, 0));
        b.vertices({0, 0, 0}, {0, 0});
        // The <= adds one projection more than the limit. They share one camera, so all of them
        // fall into a single group and the last is member 1,024.
        for (std::uint32_t i = 0; i <= InterpolationMatcher::MaxGroupMembers; i++) {
            b.projection(cam);
        }
        // Member 0 has no live draw, only storage an earlier frame left.
        Projection& first = b.w.currentFramebufferPair().projections[0];
        // The storage is resized but drawCallCount stays 0, so this is not a live draw. Its range,
        // triangle count and combiner equal those of the draw below, so a wrapped index would find
        // a plausible match.
        first.drawCalls.resize(1);
        first.drawCalls[0].call.rangeMin = static_cast<std::uint16_t>(t);
        first.drawCalls[0].call.rangeMax = static_cast<std::uint16_t>(t);
        first.drawCalls[0].call.triangleCount = 2;
        first.drawCalls[0].call.colorCombiner[0] = 0x123456;
        // Goes to the last projection added, which is the member past the limit. It is the only
        // live draw of the transform.
        b.draw(static_cast<std::uint16_t>(t), static_cast<std::uint16_t>(t));
        run.step(frame);
    }
    ASSERT_EQ(run.current().perspectiveGroups.size(), 1u);
    EXPECT_EQ(run.current().perspectiveGroups[0].size(), InterpolationMatcher::MaxGroupMembers + 1);
    // The member is still in the group, but its draw gets no key, so the transform has no route to
    // a partner.
    EXPECT_EQ(run.records(1).worldTransforms[1].matched, 0);
}

TEST(InterpolationMatchingTest, TransformDistance) {
    const float4x4 vp = translation(0, 0, -5) * Lens;
    TransformInterpolation history;
    // The history says the transform moves 1 in x per frame, so from 0 it is expected at 1. Its
    // position of 4 is then 3 off, against 4 without a history.
    history.translationDelta = {1.0f, 0.0f, 0.0f, 0.0f};
    TransformDistance d = transformDistance(translation(4, 0, 0), vp, translation(0, 0, 0), vp, &history);
    EXPECT_TRUE(d.valid);
    EXPECT_FLOAT_EQ(d.position, 3.0f) << "from the predicted position";
    EXPECT_FLOAT_EQ(d.orientation, 0.0f);
    EXPECT_GT(d.screen, 0.0f);
    d = transformDistance(translation(4, 0, 0), vp, translation(0, 0, 0), vp, nullptr);
    EXPECT_FLOAT_EQ(d.position, 4.0f);
    // A quarter turn about Y: two rows turn away.
    float4x4 turned = float4x4::identity();
    // Rows 0 and 2 end up perpendicular to the identity's and each add 1 - 0 = 1; row 1 is
    // unchanged and adds nothing, which gives 2. The origin stays in place, so the screen distance
    // is 0.
    turned[0] = {0, 0, 1, 0};
    turned[2] = {-1, 0, 0, 0};
    d = transformDistance(turned, vp, float4x4::identity(), vp, nullptr);
    EXPECT_FLOAT_EQ(d.orientation, 2.0f);
    EXPECT_FLOAT_EQ(d.screen, 0.0f);
    // A mirroring that appears is no candidate.
    d = transformDistance(scaled(-1, 1, 1), vp, float4x4::identity(), vp, nullptr);
    EXPECT_FALSE(d.valid);
    // This is the largest finite float, so a rejected candidate cannot look closer than a valid
    // one.
    EXPECT_EQ(d.position, 3.4028235e38f);
}

TEST(InterpolationMatchingTest, FreeCameraOfAnyGroupedWorkload) {
    MatchingRun run;
    WorkloadBuilder b(run.workload(3));
    const std::uint32_t index = 3;
    run.current().groupTransforms(run.queue->workloads, &index, 1);
    EXPECT_FALSE(run.current().usesFreeCamera(run.queue->workloads));
    // The flag is set after grouping and is still seen, so it is read from the workload at the
    // time of the call and not stored by groupTransforms.
    run.workload(3).freeCamera.enabled = 1;
    EXPECT_TRUE(run.current().usesFreeCamera(run.queue->workloads));
    run.workload(3).freeCamera.enabled = 0;
    run.workload(0).freeCamera.enabled = 1;
    // Entry 0 is in the same ring but not in the matcher's list of workloads, so its flag is
    // ignored.
    EXPECT_FALSE(run.current().usesFreeCamera(run.queue->workloads)) << "not grouped";
}

} // namespace
} // namespace Lanth::test
