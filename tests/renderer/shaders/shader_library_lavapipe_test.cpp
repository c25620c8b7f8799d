/*
 * Sets up shader libraries on the real lavapipe device through a wrapper that records each object
 * made, then compares the records with tables of expected passes and samplers. The first test runs
 * the multisampling setup twice, at one sample and at four, and follows which pipelines change.
 * The second needs only the common setup, which makes the samplers. In both, the device and format
 * interface are declared before the library and so are destroyed after it.
 */
#include "../recording_device.hpp"
#include "shader_gpu.hpp"
#include "shader_library_passes.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <set>

namespace Lanth {
namespace {

using test::samples;

// Set up on the real device through a recording wrapper; the validation layer
// fails the test on any message, so every pass, dispatched here or not, is
// made cleanly.
TEST(ShaderLibraryOnLavapipe, OneSampleMakesAllButTheMultisampledPassesAndFourSamplesReplaceOnlyTheMultisampledOnes) {
    for (bool usesHDR : {false, true}) {
        SCOPED_TRACE(usesHDR ? "16-bit targets" : "8-bit targets");
        // New for each target size, so the recorded pipelines of one round don't mix with those of
        // the other.
        test::RecordingDevice device(&test::SharedLavapipeEnvironment::device());
        test::FormatInterface renderInterface(kestra::RenderShaderFormat::SPIRV);
        ShaderLibrary library(usesHDR, false);
        library.setupCommonShaders(&renderInterface, &device);
        library.setupMultisamplingShaders(&renderInterface, &device, samples(1));
        const std::vector<test::PassExpectation> passes = test::passExpectations();
        for (const test::PassExpectation& pass : passes) {
            const ShaderRecord& record = library.*pass.member;
            if (pass.onlyMultisampled) {
                EXPECT_EQ(record.pipeline, nullptr) << pass.name;
                EXPECT_EQ(record.pipelineLayout, nullptr) << pass.name;
            } else {
                test::expectPass(device, library, pass, samples(1));
            }
        }

        // Pipelines that do not depend on the sample count, in table order. They are kept for
        // comparing addresses only, since a replaced pipeline would no longer exist.
        std::vector<const kestra::RenderPipeline*> common;
        for (const test::PassExpectation& pass : passes) {
            if (!pass.multisampling) {
                common.push_back((library.*pass.member).pipeline.get());
            }
        }
        // Entries of pipelineOrder from this position on belong to the second setup.
        const std::size_t madeBefore = device.pipelineOrder.size();
        library.setupMultisamplingShaders(&renderInterface, &device, samples(4));
        std::set<const kestra::RenderPipeline*> madeNow(device.pipelineOrder.begin() + madeBefore,
                                                        device.pipelineOrder.end());
        std::set<const kestra::RenderPipeline*> multisampled;
        std::size_t index = 0;
        for (const test::PassExpectation& pass : passes) {
            test::expectPass(device, library, pass, samples(4));
            const kestra::RenderPipeline* pipeline = (library.*pass.member).pipeline.get();
            if (pass.multisampling) {
                multisampled.insert(pipeline);
            } else {
                // The loop walks the same table in the same order, so `index` moves on only for
                // passes that were put into `common`. EXPECT_EQ evaluates its arguments once, so
                // the increment happens once per pass.
                EXPECT_EQ(pipeline, common[index++]) << pass.name << " was replaced";
            }
        }
        // Equality works both ways: nothing was made outside the multisampling passes, and none of
        // those passes kept its earlier pipeline.
        EXPECT_EQ(madeNow, multisampled);
        // A set hides duplicates, so the count is checked too. A pipeline made and dropped, its
        // address then used again, would merge in madeNow but still raise the count.
        EXPECT_EQ(device.pipelineOrder.size() - madeBefore, multisampled.size());
    }
}

TEST(ShaderLibraryOnLavapipe, SamplersAreTenNearestThenTenLinearByAddressModes) {
    test::RecordingDevice device(&test::SharedLavapipeEnvironment::device());
    test::FormatInterface renderInterface(kestra::RenderShaderFormat::SPIRV);
    ShaderLibrary library(false, false);
    library.setupCommonShaders(&renderInterface, &device);
    // Fatal on a mismatch, because the loop below indexes the descriptions up to 19.
    ASSERT_EQ(device.samplerDescs.size(), 20u);

    using Mode = kestra::RenderTextureAddressMode;
    // U and V modes by position within a set of ten. Sampler 13 is linear and uses row 13 % 10 =
    // 3, MIRROR by WRAP.
    const Mode modes[10][2] = {{Mode::WRAP, Mode::WRAP},    {Mode::WRAP, Mode::MIRROR},   {Mode::WRAP, Mode::CLAMP},
                               {Mode::MIRROR, Mode::WRAP},  {Mode::MIRROR, Mode::MIRROR}, {Mode::MIRROR, Mode::CLAMP},
                               {Mode::CLAMP, Mode::WRAP},   {Mode::CLAMP, Mode::MIRROR},  {Mode::CLAMP, Mode::CLAMP},
                               {Mode::BORDER, Mode::BORDER}};
    for (std::uint32_t i = 0; i < 20; i++) {
        SCOPED_TRACE("sampler " + std::to_string(i));
        const bool linear = i >= 10;
        const kestra::RenderSamplerDesc& desc = device.samplerDescs[i];
        const kestra::RenderFilter filter = linear ? kestra::RenderFilter::LINEAR : kestra::RenderFilter::NEAREST;
        EXPECT_EQ(desc.minFilter, filter);
        EXPECT_EQ(desc.magFilter, filter);
        EXPECT_EQ(desc.mipmapMode, kestra::RenderMipmapMode::LINEAR);
        EXPECT_EQ(desc.addressU, modes[i % 10][0]);
        EXPECT_EQ(desc.addressV, modes[i % 10][1]);
        EXPECT_EQ(desc.addressW, Mode::CLAMP);
        EXPECT_EQ(desc.mipLODBias, -0.25f);
        EXPECT_EQ(desc.maxAnisotropy, 16u);
        // Anisotropy in the linear set but for the VI blit's sampler, which samples one level.
        EXPECT_EQ(desc.anisotropyEnabled, linear && i % 10 != 9);
        EXPECT_FALSE(desc.comparisonEnabled);
        EXPECT_EQ(desc.comparisonFunc, kestra::RenderComparisonFunction::NEVER);
        EXPECT_EQ(desc.borderColor, kestra::RenderBorderColor::OPAQUE_BLACK);
        EXPECT_EQ(desc.minLOD, 0.0f);
        EXPECT_EQ(desc.maxLOD, FLT_MAX);
        EXPECT_EQ(desc.shaderVisibility, 1u);
        const SamplerSet& set = linear ? library.linearSamplers : library.nearestSamplers;
        // Ties creation order to the library's arrays: the fourteenth sampler made, i = 13, must
        // be linearSamplers[3].
        EXPECT_EQ(set[i % 10], device.samplers[i]);
    }
}

} // namespace
} // namespace Lanth
