/*
 * Builds pipeline layouts and inspects the copies a RecordingDevice keeps of them. A layout is
 * described between begin and end, then create hands it to the device. The tests check that the
 * builder owns copies of what it was given and that it carries nothing from one layout into the
 * next.
 */
#include "shader_library_fixture.hpp"

#include "lanth/shaders/descriptor_sets.hpp"
#include "lanth/shaders/pipeline_layout_builder.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace Lanth {
namespace {

using Stage = kestra::RenderShaderStageFlags;

TEST(PipelineLayoutBuilder, SetsAreNumberedInOrderAndOutliveTheirClassObjects) {
    test::StandInLibrary standIn;
    test::RecordingDevice device;
    PipelineLayoutBuilder builder;
    builder.begin();
    builder.addPushConstant(0, 0, 0, 20, Stage::PIXEL);
    {
        // Chosen because it holds an immutable sampler: its ranges point to a sampler array, so
        // copying the ranges alone would leave a pointer into the class object.
        auto vi = std::make_unique<VIDescriptorSet>(nullptr, standIn.library.nearestSamplers[9]);
        auto copy = std::make_unique<TextureCopyDescriptorSet>(nullptr);
        builder.addDescriptorSet(*vi);
        builder.addDescriptorSet(*copy);
        // Overwrite what the class objects held before they go.
        vi->ranges.assign(vi->ranges.size(), {});
        // Clearing the values in place makes a shared pointer show up as a wrong sampler, without
        // depending on what freed memory happens to hold.
        vi->samplerStore.front().assign(1, nullptr);
    }
    builder.end();
    // Both class objects are gone by now, so everything passed to the device comes from the
    // builder.
    std::unique_ptr<kestra::RenderPipelineLayout> layout = builder.create(&device);
    ASSERT_EQ(device.layouts.count(layout.get()), 1u);
    const test::RecordingDevice::LayoutCall& call = device.layouts.at(layout.get());

    ASSERT_EQ(call.pushConstants.size(), 1u);
    EXPECT_EQ(call.pushConstants[0].size, 20u);
    EXPECT_EQ(call.pushConstants[0].offset, 0u);
    EXPECT_EQ(call.pushConstants[0].stageFlags, Stage::PIXEL);

    ASSERT_EQ(call.sets.size(), 2u);
    ASSERT_EQ(call.sets[0].ranges.size(), 2u);
    EXPECT_EQ(call.sets[0].ranges[0].type, kestra::RenderDescriptorRangeType::TEXTURE);
    EXPECT_EQ(call.sets[0].ranges[0].binding, 1u);
    EXPECT_EQ(call.sets[0].ranges[1].type, kestra::RenderDescriptorRangeType::SAMPLER);
    EXPECT_EQ(call.sets[0].ranges[1].binding, 2u);
    // The samplers are recorded per range, so index 1 is the sampler range at binding 2, behind
    // the texture.
    ASSERT_EQ(call.sets[0].immutableSamplers[1].size(), 1u);
    EXPECT_EQ(call.sets[0].immutableSamplers[1][0], standIn.library.nearestSamplers[9]);
    ASSERT_EQ(call.sets[1].ranges.size(), 1u);
    EXPECT_EQ(call.sets[1].ranges[0].binding, 1u);
}

TEST(PipelineLayoutBuilder, BeginningAgainStartsAnEmptyLayout) {
    test::RecordingDevice device;
    PipelineLayoutBuilder builder;
    builder.begin();
    builder.addPushConstant(0, 0, 0, 36, Stage::COMPUTE);
    RAMReadbackDescriptorSet output(nullptr);
    // A boundless set, so that the flag and its size of 3 are there to leak into the second layout
    // if begin failed to reset them.
    RasterSamplersDescriptorSet textures(nullptr, 3);
    builder.addDescriptorSet(output);
    builder.addDescriptorSet(textures);
    builder.end();
    std::unique_ptr<kestra::RenderPipelineLayout> first = builder.create(&device);

    builder.begin();
    builder.end();
    std::unique_ptr<kestra::RenderPipelineLayout> second = builder.create(&device);

    const test::RecordingDevice::LayoutCall& firstCall = device.layouts.at(first.get());
    ASSERT_EQ(firstCall.sets.size(), 2u);
    EXPECT_FALSE(firstCall.sets[0].lastRangeIsBoundless);
    EXPECT_TRUE(firstCall.sets[1].lastRangeIsBoundless);
    EXPECT_EQ(firstCall.sets[1].boundlessRangeSize, 3u);
    // The stages a set is seen by travel with it.
    EXPECT_EQ(firstCall.sets[0].stages, Stage::NONE);
    // The texture arrays are limited to the pixel stage, while the readback set keeps NONE, which
    // leaves the choice to the default.
    EXPECT_EQ(firstCall.sets[1].stages, Stage::PIXEL);
    const test::RecordingDevice::LayoutCall& secondCall = device.layouts.at(second.get());
    // Nothing was added after the second begin, so a leftover push constant or set would have to
    // come from the first layout.
    EXPECT_TRUE(secondCall.pushConstants.empty());
    EXPECT_TRUE(secondCall.sets.empty());
}

} // namespace
} // namespace Lanth
