// The light estimate over the RSP's console light records, fed by the draws
// the State closes and turned into a scene light at the full sync.

#include "../core/display_list_fixture.hpp"

#include "lanth/records/rdram.hpp"
#include "lanth/framebuffers/light_estimate.hpp"
#include "lanth/framebuffers/workload_queue.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

using Lanth::LightEstimate;
using Lanth::PresetLight;
using lanth_test::RendererCore;

// Multiplies the estimated colour: the default red of 0.8 comes out as a diffuse 1.2 and a
// specular 0.6.
constexpr float Intensity = 1.5f;
// Scales the unit direction into a position, so a light along one axis stands 25000 units out on
// that axis.
constexpr float Distance = 25000.0f;

// gtest builds a new fixture object for each test, so the core's light slots and the estimate's
// samples never carry over from one test to the next. A test writes a slot with setLight first and
// then feeds that slot to the estimate.
class LightEstimateTest : public testing::Test {
protected:
    // RSP light slot `index` as the console stores it: colour, point flag,
    // direction bytes at 8 to 10.
    void setLight(std::uint32_t index, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::int8_t x, std::int8_t y,
                  std::int8_t z, std::uint8_t point = 0) {
        // Points into the RSP's own light storage, so the record that addDirectional looks up
        // later comes from the bytes written here.
        std::uint8_t* light = core.state->rsp->lights[index];
        const std::uint8_t bytes[16] = {r,
                                        g,
                                        b,
                                        point,
                                        r,
                                        g,
                                        b,
                                        0,
                                        static_cast<std::uint8_t>(x),
                                        static_cast<std::uint8_t>(y),
                                        static_cast<std::uint8_t>(z),
                                        0,
                                        0,
                                        0,
                                        0,
                                        0};
        for (unsigned i = 0; i < 16; i++) {
            // The XOR reverses the bytes within each 32-bit word: colour byte 0 lands at offset 3,
            // and direction byte 8 at offset 11. Writing the bytes straight through would swap red
            // with the point flag and move the direction out of place.
            light[i ^ 3u] = bytes[i];
        }
    }

    void addDirectional(std::uint32_t index, bool pointLighting = false) {
        // Looks the slot up at the time of the call, so setLight for the same index has to run
        // before it.
        estimate.addDirectional(core.state->rsp->lightRecord(index), pointLighting);
    }

    // Takes the colour before scaling, in 0 to 1. The specular colour is expected at half the
    // diffuse one: red 0.8 gives 1.2 diffuse and 0.6 specular.
    static void expectColor(const PresetLight& light, float r, float g, float b) {
        EXPECT_NEAR(light.diffuseColor[0], r * Intensity, 1e-6f);
        EXPECT_NEAR(light.diffuseColor[1], g * Intensity, 1e-6f);
        EXPECT_NEAR(light.diffuseColor[2], b * Intensity, 1e-6f);
        EXPECT_NEAR(light.specularColor[0], r * Intensity * 0.5f, 1e-6f);
        EXPECT_NEAR(light.specularColor[2], b * Intensity * 0.5f, 1e-6f);
    }

    // The length of (0.5, 1, 0) is the square root of 1.25, about 1.118034, which gives the
    // factors 0.4472136 and 0.8944272. At a distance of 25000 that is about 11180.34 and 22360.68.
    static void expectDefaultPlacement(const PresetLight& light) {
        // (0.5, 1, 0) normalised.
        EXPECT_NEAR(light.position[0], Distance * 0.4472136f, 0.01f);
        EXPECT_NEAR(light.position[1], Distance * 0.8944272f, 0.01f);
        // Exact comparison works here because a zero component stays zero through the normalising
        // and the scaling.
        EXPECT_EQ(light.position[2], 0.0f);
    }

    RendererCore core;
    LightEstimate estimate;
};

TEST_F(LightEstimateTest, WithoutLitDrawsTheDefaultLightIsEstimated) {
    const PresetLight light = estimate.estimate(Intensity, Distance);
    expectColor(light, 0.8f, 0.7f, 0.6f);
    expectDefaultPlacement(light);
    // The direction is reported as (0.5, 1, 0) without normalising; only the position uses the
    // unit vector.
    EXPECT_EQ(light.direction[0], 0.5f);
    EXPECT_EQ(light.direction[1], 1.0f);
    EXPECT_EQ(light.direction[2], 0.0f);
    // One hundredth of the distance: 25000 gives 250 here, and a distance of 1000 gives 10 in the
    // full sync test below.
    EXPECT_EQ(light.pointRadius, 250.0f);
    EXPECT_EQ(light.attenuationRadius, 1e11f);
    EXPECT_EQ(light.spotFalloffCosine, 1.0f);
    EXPECT_EQ(light.spotMaxCosine, 1.0f);
    EXPECT_EQ(light.shadowOffset, 0.0f);
    EXPECT_EQ(light.attenuationExponent, 1.0f);
    EXPECT_EQ(light.flickerIntensity, 0.0f);
    EXPECT_EQ(light.groupBits, 1u);
}

TEST_F(LightEstimateTest, EqualDirectionsMergeIntoOneWeightedSample) {
    // Both slots hold the same direction bytes, which is what makes the second light join the
    // first one's sample instead of adding its own.
    setLight(0, 255, 0, 0, 0, 127, 0);
    setLight(1, 0, 51, 0, 0, 127, 0);
    addDirectional(0);
    addDirectional(1);
    ASSERT_EQ(estimate.directionalSamples.size(), 1u);
    // Weights 1 and 0.04: the colour is their weighted mean.
    const float w0 = 1.0f;
    // A weight is the sum of the squared colour channels. 51 / 255 is 0.2, so the green light
    // weighs 0.04 against 1 for the red one. The merged colour is then about 0.9615 red and 0.0077
    // green, so a dim light barely shifts a bright one.
    const float w1 = 0.2f * 0.2f;
    const PresetLight light = estimate.estimate(Intensity, Distance);
    expectColor(light, w0 / (w0 + w1), 0.2f * w1 / (w0 + w1), 0.0f);
    // Merging keeps the shared direction at unit length: 127 maps to 1, not to the sum of two
    // lights.
    EXPECT_EQ(light.direction[1], 1.0f);
    EXPECT_NEAR(light.position[1], Distance, 0.01f);
    EXPECT_EQ(light.position[0], 0.0f);
}

TEST_F(LightEstimateTest, TheHeaviestSampleWinsAndTiesPickTheFirst) {
    // Three pure colours at full strength weigh 1 each, and their directions differ, so they stay
    // three samples in a tie. Blue was added first and has to win.
    setLight(0, 0, 0, 255, 127, 0, 0);
    setLight(1, 255, 0, 0, 0, 0, -127);
    setLight(2, 0, 255, 0, 0, -127, 0);
    addDirectional(0);
    addDirectional(1);
    addDirectional(2);
    ASSERT_EQ(estimate.directionalSamples.size(), 3u);
    // Estimating leaves the samples in place, so the second call further down chooses among these
    // three and the one added after them.
    PresetLight light = estimate.estimate(Intensity, Distance);
    expectColor(light, 0.0f, 0.0f, 1.0f);
    EXPECT_NEAR(light.position[0], Distance, 0.01f);

    // A heavier light later wins.
    setLight(3, 255, 255, 0, 0, 0, 127);
    // Yellow weighs 1 + 1 = 2 and beats the three samples of weight 1, although it was added last.
    addDirectional(3);
    light = estimate.estimate(Intensity, Distance);
    expectColor(light, 1.0f, 1.0f, 0.0f);
    EXPECT_NEAR(light.position[2], Distance, 0.01f);
}

TEST_F(LightEstimateTest, ABlackLightAloneGivesTheDefault) {
    setLight(0, 0, 0, 0, 127, 0, 0);
    addDirectional(0);
    // The black light is stored as a sample of weight 0. The fallback to the default therefore
    // depends on the weight, not on the list being empty, and the light's own direction along x is
    // dropped with it.
    ASSERT_EQ(estimate.directionalSamples.size(), 1u);
    const PresetLight light = estimate.estimate(Intensity, Distance);
    expectColor(light, 0.8f, 0.7f, 0.6f);
    expectDefaultPlacement(light);
}

TEST_F(LightEstimateTest, PointLightsAreSkippedOnlyWhilePointLightingIsActive) {
    setLight(0, 255, 255, 255, 0, 127, 0, 1);
    // The record carries point flag 1 and point lighting is on, so no sample is added.
    addDirectional(0, true);
    EXPECT_TRUE(estimate.directionalSamples.empty());
    // The same record counts as directional once point lighting is off; the flag alone does not
    // exclude it.
    addDirectional(0, false);
    ASSERT_EQ(estimate.directionalSamples.size(), 1u);
    // White has three channels at 1, so the weight is 1 + 1 + 1 = 3.
    EXPECT_EQ(estimate.directionalSamples[0].weight, 3.0f);
    // Directional lights count either way.
    setLight(1, 255, 0, 0, 127, 0, 0);
    addDirectional(1, true);
    EXPECT_EQ(estimate.directionalSamples.size(), 2u);
}

TEST_F(LightEstimateTest, ALightWithoutDirectionStandsAtTheDefaultPosition) {
    setLight(0, 255, 128, 0, 0, 0, 0);
    addDirectional(0);
    // The weight is 1 + 0.252, about 1.252, so the sample is kept and its colour is used. Only the
    // placement falls back, because a zero vector has no direction to scale.
    const PresetLight light = estimate.estimate(Intensity, Distance);
    expectColor(light, 1.0f, 128.0f / 255.0f, 0.0f);
    expectDefaultPlacement(light);
    // The direction stays zero and is not replaced by the default (0.5, 1, 0), unlike the
    // position.
    for (float value : light.direction) {
        EXPECT_EQ(value, 0.0f);
    }
}

TEST_F(LightEstimateTest, AmbientLightsAreSummedButNotEstimated) {
    setLight(0, 255, 51, 0, 0, 0, 0);
    estimate.addAmbient(core.state->rsp->lightRecord(0));
    // The same record goes in twice and counts twice. Red sums to 2 and green to 0.2 + 0.2 = 0.4,
    // with no clamping to 1 and no averaging.
    estimate.addAmbient(core.state->rsp->lightRecord(0));
    EXPECT_EQ(estimate.ambientCount, 2u);
    EXPECT_FLOAT_EQ(estimate.ambientSum[0], 2.0f);
    EXPECT_FLOAT_EQ(estimate.ambientSum[1], 0.4f);
    // Ambient light adds no directional sample, so the estimate is still the default colour.
    expectColor(estimate.estimate(Intensity, Distance), 0.8f, 0.7f, 0.6f);
    estimate.reset();
    EXPECT_EQ(estimate.ambientCount, 0u);
    EXPECT_EQ(estimate.ambientSum[0], 0.0f);
    EXPECT_TRUE(estimate.directionalSamples.empty());
}

// A closed lit draw feeds its projection's estimate; the full sync appends the
// estimate to perspective projections while estimation is on.
TEST_F(LightEstimateTest, ClosedLitDrawsFeedTheFullSyncsSceneLight) {
    Lanth::State& state = *core.state;
    state.lightEstimateEnabled = true;
    // Parameter 0 is the intensity and parameter 1 the distance that the full sync hands to the
    // estimate; the checks on the scene light below show both.
    state.lightEstimateParameters[0] = 2.0f;
    state.lightEstimateParameters[1] = 1000.0f;
    Lanth::Workload& workload = core.workload();
    // The pair has to exist before the first draw, because each draw adds its projection to the
    // current pair.
    workload.addFramebufferPair(0x100000, 0, 2, 320, 0);
    // The projection is added before the flush, so the draw that the flush closes is credited to
    // that new projection. Each call therefore yields one projection holding one draw.
    auto draw = [&](std::int32_t type) {
        workload.currentFramebufferPair().addProjection(1, type);
        state.drawCall.triangleCount = 1;
        state.flush();
    };
    setLight(0, 0, 255, 0, 0, 0, 127);
    // With a light count of 1, slot 0 is the only directional light and the slot right after it is
    // read as the ambient one. That is why this red record ends up in ambientSum and not among the
    // samples.
    setLight(1, 255, 0, 0, 0, 0, 0);
    state.rsp->lightCount = 1;
    state.lightsActive = true;
    draw(Lanth::ProjectionType::Perspective);
    // An orthographic projection gets no estimated light; an unlit draw feeds nothing.
    draw(Lanth::ProjectionType::Orthographic);
    state.lightsActive = false;
    draw(Lanth::ProjectionType::Perspective);

    const Lanth::FramebufferPair& pair = workload.framebufferPairs[0];
    ASSERT_EQ(pair.projectionCount, 3u);
    // The samples are already there before the full sync: closing the draw collects them, and the
    // sync only turns them into a light.
    const LightEstimate& fed = pair.projections[0].lightEstimate;
    ASSERT_EQ(fed.directionalSamples.size(), 1u);
    EXPECT_EQ(fed.ambientCount, 1u);
    EXPECT_FLOAT_EQ(fed.ambientSum[0], 1.0f);
    EXPECT_TRUE(pair.projections[2].lightEstimate.directionalSamples.empty());

    state.fullSync();
    const Lanth::WorkloadQueue& queue = state.workloadQueue();
    // The full sync has moved the write cursor on, so the closed workload sits one slot behind it.
    // The mask wraps within four slots: cursor 0 leads back to slot 3.
    const Lanth::Workload& closed = queue.workloads[(queue.ring.writeCursor - 1) & 3u];
    const Lanth::FramebufferPair& closedPair = closed.framebufferPairs[0];
    ASSERT_EQ(closedPair.projections[0].lightCount, 1u);
    const PresetLight& sun = closedPair.projections[0].lights[0];
    // Slot 0 is pure green, so the diffuse green is 1 times the intensity of 2, and its direction
    // along z puts the light at 1 times the distance of 1000.
    EXPECT_FLOAT_EQ(sun.diffuseColor[1], 2.0f);
    EXPECT_FLOAT_EQ(sun.position[2], 1000.0f);
    EXPECT_FLOAT_EQ(sun.pointRadius, 10.0f);
    EXPECT_EQ(closedPair.projections[1].lightCount, 0u);
    // Without lit draws the perspective projection gets the default light.
    ASSERT_EQ(closedPair.projections[2].lightCount, 1u);
    // The default red of 0.8 times the intensity of 2.
    EXPECT_FLOAT_EQ(closedPair.projections[2].lights[0].diffuseColor[0], 1.6f);
}

// The enabling flag keeps its initial value here. The projection is perspective and its draw
// unlit, the case that gets the default light in the test above, so a light count of zero comes
// from the flag alone.
TEST_F(LightEstimateTest, NoSceneLightWhileEstimationIsOff) {
    Lanth::State& state = *core.state;
    Lanth::Workload& workload = core.workload();
    workload.addFramebufferPair(0x100000, 0, 2, 320, 0);
    workload.currentFramebufferPair().addProjection(1, Lanth::ProjectionType::Perspective);
    state.drawCall.triangleCount = 1;
    state.flush();
    state.fullSync();
    const Lanth::WorkloadQueue& queue = state.workloadQueue();
    EXPECT_EQ(queue.workloads[(queue.ring.writeCursor - 1) & 3u].framebufferPairs[0].projections[0].lightCount, 0u);
}

} // namespace
