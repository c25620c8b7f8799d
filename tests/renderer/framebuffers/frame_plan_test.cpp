// The output frames of a workload and their weights, as pure logic.

#include "lanth/framebuffers/frame_plan.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace Lanth {
namespace {

// Keeps one output frame's two weights, so they can be compared after the plan has moved on.
struct Frame {
    float previous;
    float current;
};

// Leaves interpolation to depend on the rates alone: a candidate is present and the other switches
// keep their defaults, so a test can break one condition at a time.
FramePlan::Inputs rates(std::uint32_t c, std::uint32_t t) {
    FramePlan::Inputs inputs;
    inputs.gameRate = c;
    inputs.targetRate = t;
    inputs.hasCandidate = true;
    return inputs;
}

// Plays one workload. nextWeights() advances the plan's position, so it must be called once per
// frame and in order. The plan comes by reference because its accumulators carry over to the next
// workload.
std::vector<Frame> run(FramePlan& plan, const FramePlan::Inputs& inputs) {
    plan.begin(inputs);
    std::vector<Frame> frames;
    for (std::uint32_t i = 0; i < plan.frameCount; i++) {
        const FramePlan::Weights weights = plan.nextWeights();
        frames.push_back({weights.previous, weights.current});
    }
    return frames;
}

TEST(FramePlan, InterpolatedWeightsSplitTheGameFrame) {
    struct Case {
        std::uint32_t c;
        std::uint32_t t;
        std::vector<Frame> expected;
    };
    const Case cases[] = {
        {30, 60, {{0.0f, 0.5f}, {0.5f, 1.0f}}},
        {20, 60, {{0.0f, 1.0f / 3.0f}, {1.0f / 3.0f, 2.0f / 3.0f}, {2.0f / 3.0f, 1.0f}}},
    };
    for (const Case& c : cases) {
        FramePlan plan;
        // The second pass shows that nothing is left over: at 30/60 a workload adds 60 and its two
        // frames consume 30 each, so the next starts from weight 0 again.
        for (int workload = 0; workload < 2; workload++) {
            const std::vector<Frame> frames = run(plan, rates(c.c, c.t));
            ASSERT_EQ(frames.size(), c.expected.size()) << c.c << " workload " << workload;
            EXPECT_TRUE(plan.interpolating);
            EXPECT_FLOAT_EQ(plan.frameTime, 1.0f / static_cast<float>(c.t));
            for (std::size_t i = 0; i < frames.size(); i++) {
                EXPECT_FLOAT_EQ(frames[i].previous, c.expected[i].previous) << c.c << " frame " << i;
                EXPECT_FLOAT_EQ(frames[i].current, c.expected[i].current) << c.c << " frame " << i;
            }
        }
    }
}

TEST(FramePlan, FortyOfSixtyAlternatesOneAndTwoFrames) {
    FramePlan plan;
    std::vector<std::uint32_t> counts;
    for (int workload = 0; workload < 6; workload++) {
        // Each workload adds 60 and each frame consumes 40. The first fits one frame and leaves
        // 20; the second has 20 + 60 = 80, fits two and leaves 0, so the pattern repeats.
        counts.push_back(static_cast<std::uint32_t>(run(plan, rates(40, 60)).size()));
    }
    EXPECT_EQ(counts, (std::vector<std::uint32_t>{1, 2, 1, 2, 1, 2}));
}

TEST(FramePlan, OneFrameWhenNotInterpolating) {
    struct Case {
        const char* name;
        FramePlan::Inputs inputs;
        float frameTime;
        Frame weights;
    };
    FramePlan::Inputs equal = rates(60, 60);
    FramePlan::Inputs noGameRate = rates(0, 60);
    FramePlan::Inputs paused = rates(20, 60);
    paused.paused = true;
    paused.pausedWeight = 0.25f;
    FramePlan::Inputs disabled = rates(20, 60);
    disabled.interpolationDisabled = true;
    FramePlan::Inputs noCandidate = rates(20, 60);
    noCandidate.hasCandidate = false;
    FramePlan::Inputs faster = rates(60, 30);
    // A lone frame lasts one game frame, 1 / c, even when the target is lower (60/30 gives 1/60).
    // A game rate of 0 has no such length, so about 1/30 takes its place. Paused, the weights are
    // 1 - 0.25 and 0.25.
    const Case cases[] = {
        {"t = c", equal, 1.0f / 60.0f, {0.0f, 1.0f}},
        {"c = 0", noGameRate, 0.033333335f, {0.0f, 1.0f}},
        {"t < c", faster, 1.0f / 60.0f, {0.0f, 1.0f}},
        {"paused", paused, 1.0f / 20.0f, {0.75f, 0.25f}},
        {"QZV_NO_INTERP", disabled, 1.0f / 20.0f, {0.0f, 1.0f}},
        {"no candidate", noCandidate, 1.0f / 20.0f, {0.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        FramePlan plan;
        const std::vector<Frame> frames = run(plan, c.inputs);
        ASSERT_EQ(frames.size(), 1u) << c.name;
        EXPECT_FALSE(plan.interpolating) << c.name;
        EXPECT_FLOAT_EQ(plan.frameTime, c.frameTime) << c.name;
        EXPECT_FLOAT_EQ(frames[0].previous, c.weights.previous) << c.name;
        EXPECT_FLOAT_EQ(frames[0].current, c.weights.current) << c.name;
    }
}

TEST(FramePlan, ARateChangeResetsTheAccumulatorsAndNoTargetLeavesThem) {
    FramePlan plan;
    run(plan, rates(40, 60));
    EXPECT_EQ(plan.accumulatedTarget, 60u);
    EXPECT_EQ(plan.consumed, 40u);

    // Without a target rate nothing is touched: the next 40/60 workload carries on.
    run(plan, rates(40, 0));
    EXPECT_EQ(plan.accumulatedTarget, 60u);
    EXPECT_EQ(plan.consumed, 40u);
    // The 20 left over from the first workload still counts, hence two frames; after a reset there
    // would be one.
    EXPECT_EQ(run(plan, rates(40, 60)).size(), 2u);

    // A new game rate starts from zero: 30/60 gives two frames from (0, 0.5).
    const std::vector<Frame> frames = run(plan, rates(30, 60));
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_FLOAT_EQ(frames[0].previous, 0.0f);
    EXPECT_FLOAT_EQ(frames[0].current, 0.5f);

    // A failed condition with matching on also resets.
    run(plan, rates(60, 60));
    EXPECT_EQ(plan.accumulatedTarget, 0u);
    EXPECT_EQ(plan.consumed, 0u);
    EXPECT_EQ(plan.lastGameRate, 60u);
}

TEST(FramePlan, AWaitForThePresentCostsOneFrameOfTheNextWorkload) {
    FramePlan plan;
    run(plan, rates(20, 60));
    plan.waitedForPresent = true;
    plan.begin(rates(20, 60));
    // 20/60 would give three frames; the wait takes one off, and begin() clears the flag so that
    // only this workload pays for it.
    EXPECT_EQ(plan.frameCount, 2u);
    EXPECT_FALSE(plan.waitedForPresent);
    // The dropped frame's step is consumed: the two left end on weight 1.
    plan.nextWeights();
    EXPECT_FLOAT_EQ(plan.nextWeights().current, 1.0f);
}

} // namespace
} // namespace Lanth
