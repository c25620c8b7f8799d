#include "shader_library_fixture.hpp"
#include "shader_library_passes.hpp"
#include "spirv_test_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace Lanth {
namespace {

using test::samples;

// Each of the eight pairs of HDR setting and sample count gets a fresh library, so a member that
// must be null at one sample cannot hold a pipeline from an earlier setup.
TEST(ShaderLibrary, EveryPassIsMadeFromItsProgramWithItsLayoutAndState) {
    for (bool usesHDR : {false, true}) {
        for (std::uint32_t count : {1u, 2u, 4u, 8u}) {
            SCOPED_TRACE(std::string(usesHDR ? "HDR, " : "") + std::to_string(count) + " samples");
            test::StandInLibrary standIn(kestra::RenderShaderFormat::SPIRV, usesHDR);
            standIn.library.setupMultisamplingShaders(&standIn.renderInterface, &standIn.device, samples(count));
            for (const test::PassExpectation& pass : test::passExpectations()) {
                const ShaderRecord& record = standIn.library.*pass.member;
                if (pass.onlyMultisampled && count == 1) {
                    EXPECT_EQ(record.pipeline, nullptr) << pass.name;
                    EXPECT_EQ(record.pipelineLayout, nullptr) << pass.name;
                    continue;
                }
                test::expectPass(standIn.device, standIn.library, pass, samples(count));
            }
        }
    }
}

TEST(ShaderLibrary, ASampleCountWithoutProgramsLeavesThoseMembersAsTheyWere) {
    test::StandInLibrary standIn;
    ShaderLibrary& library = standIn.library;
    library.setupMultisamplingShaders(&standIn.renderInterface, &standIn.device, samples(4));
    // Kept as plain addresses to compare after the second setup. The old postProcess pipeline may
    // be gone by then, so its pointer is compared and never followed.
    const kestra::RenderPipeline* resolve = library.textureResolve.pipeline.get();
    const kestra::RenderPipeline* toDepth = library.targetCopyToDepthMS.pipeline.get();
    const kestra::RenderPipeline* postProcess = library.postProcess.pipeline.get();
    library.setupMultisamplingShaders(&standIn.renderInterface, &standIn.device, samples(1));
    EXPECT_EQ(library.textureResolve.pipeline.get(), resolve);
    EXPECT_EQ(library.targetCopyToDepthMS.pipeline.get(), toDepth);
    EXPECT_NE(library.postProcess.pipeline.get(), postProcess);
    // The kept pipeline still has the four-sample program, although the last description asked for
    // one sample.
    EXPECT_EQ(test::blobName(standIn.device.pipelines.at(resolve).pixel.data), "TextureResolveMS4PS");
}

TEST(ShaderLibrary, EveryShaderGetsTheFormOfTheInterfacesFormat) {
    test::StandInLibrary standIn;
    standIn.library.setupMultisamplingShaders(&standIn.renderInterface, &standIn.device, samples(4));
    // An empty log would let the loop below pass without checking a single shader.
    ASSERT_FALSE(standIn.device.shaders.empty());
    for (const test::RecordingDevice::ShaderCall& call : standIn.device.shaders) {
        const ShaderBlob* blob = test::findBlob(call.data);
        ASSERT_NE(blob, nullptr);
        EXPECT_EQ(call.format, kestra::RenderShaderFormat::SPIRV);
        EXPECT_EQ(call.size, blob->spirvSize);
        const std::string name = blob->name;
        // A blob's name ends in its stage: "TextureResolveMS4PS" gives "PS" and so the entry point
        // PSMain. Whatever ends in neither VS nor PS is taken for a compute program.
        const std::string stage = name.substr(name.size() - 2);
        EXPECT_EQ(call.entryPoint, stage == "VS" ? "VSMain" : stage == "PS" ? "PSMain" : "CSMain") << name;
    }
}

// What the OpEntryPoint of a module declares: execution model and name.
struct EntryPoint {
    // Starts at a value that equals none of the models compared below, which are 0, 4 and 5.
    std::uint32_t model = ~0u;
    std::string name;
};

std::vector<EntryPoint> entryPoints(const std::vector<std::uint32_t>& words) {
    std::vector<EntryPoint> found;
    for (const lanth_test::Instruction& instruction : lanth_test::instructionsOf(words)) {
        // Opcode 15 is OpEntryPoint. Its word 1 is the execution model, word 2 the function's id,
        // and the name starts at word 3, hence the size test. The name ends in a zero byte, so the
        // string stops before the interface ids that may follow it.
        if (instruction.opcode == 15 && instruction.words.size() > 3) {
            const char* text = reinterpret_cast<const char*>(&instruction.words[3]);
            found.push_back({instruction.words[1], std::string(text)});
        }
    }
    return found;
}

// Every embedded program, the ones other passes dispatch included, is a valid
// module with the one entry point of its stage; no DXIL form is built here.
TEST(ShaderLibrary, EveryEmbeddedProgramIsValidSpirvWithTheEntryPointOfItsStage) {
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(EmbeddedShader::Count); i++) {
        const ShaderBlob& blob = embeddedShader(static_cast<EmbeddedShader>(i));
        SCOPED_TRACE(blob.name);
        EXPECT_EQ(blob.dxil, nullptr);
        EXPECT_EQ(blob.dxilSize, 0u);
        ASSERT_NE(blob.spirv, nullptr);
        // A SPIR-V header takes five words, 20 bytes, so a module with any instruction is longer.
        // The size must also divide by 4, or the copy below would write past the rounded-down
        // vector.
        ASSERT_GT(blob.spirvSize, 20u);
        ASSERT_EQ(blob.spirvSize % 4, 0u);
        std::vector<std::uint32_t> words(blob.spirvSize / 4);
        std::memcpy(words.data(), blob.spirv, blob.spirvSize);
        EXPECT_EQ(lanth_test::validationError(words), "");
        const std::string name = blob.name;
        const std::string stage = name.substr(name.size() - 2);
        // Execution models: 0 vertex, 4 fragment, 5 compute.
        const EntryPoint expected = stage == "VS"   ? EntryPoint{0, "VSMain"}
                                    : stage == "PS" ? EntryPoint{4, "PSMain"}
                                                    : EntryPoint{5, "CSMain"};
        std::vector<EntryPoint> found = entryPoints(words);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].model, expected.model);
        EXPECT_EQ(found[0].name, expected.name);
    }
}

// DXIL needs a compiler this build does not have, and any other value names no form.
TEST(ShaderLibrary, AFormatOtherThanSpirvGivesNullBlobsOfSizeZero) {
    for (auto format : {kestra::RenderShaderFormat::DXIL, kestra::RenderShaderFormat::UNKNOWN,
                        static_cast<kestra::RenderShaderFormat>(7)}) {
        SCOPED_TRACE(static_cast<int>(format));
        test::StandInLibrary standIn(format);
        // Four samples make the multisampled-only passes too, so the loop over the table below
        // needs no exception for them.
        standIn.library.setupMultisamplingShaders(&standIn.renderInterface, &standIn.device, samples(4));
        ASSERT_FALSE(standIn.device.shaders.empty());
        for (const test::RecordingDevice::ShaderCall& call : standIn.device.shaders) {
            EXPECT_EQ(call.data, nullptr);
            EXPECT_EQ(call.size, 0u);
            EXPECT_EQ(call.format, format);
        }
        // The library stores whatever the device returns.
        for (const test::PassExpectation& pass : test::passExpectations()) {
            EXPECT_NE((standIn.library.*pass.member).pipeline, nullptr) << pass.name;
        }
    }
}

TEST(ShaderLibrary, ReleasesThePassesLastFirstThenTheNearestThenTheLinearSamplers) {
    test::RecordingDevice device;
    test::FormatInterface renderInterface(kestra::RenderShaderFormat::SPIRV);
    std::vector<const void*> expected;
    {
        ShaderLibrary library(false, false);
        library.setupCommonShaders(&renderInterface, &device);
        library.setupMultisamplingShaders(&renderInterface, &device, samples(4));
        // Cleared after both setups, so that the log holds just what the library's destruction
        // releases.
        device.destroyed.clear();
        device.destroyedObjects.clear();
        std::vector<test::PassExpectation> passes = test::passExpectations();
        for (auto pass = passes.rbegin(); pass != passes.rend(); ++pass) {
            // Within a record the layout is released before the pipeline, so it is expected first.
            expected.push_back((library.*pass->member).pipelineLayout.get());
            expected.push_back((library.*pass->member).pipeline.get());
        }
        for (const SamplerSet* set : {&library.nearestSamplers, &library.linearSamplers}) {
            // Counts from Count down to 1 and uses i - 1, because an unsigned i could never fall
            // below 0 to end the loop.
            for (std::uint32_t i = SamplerSet::Count; i > 0; i--) {
                expected.push_back((*set)[i - 1]);
            }
        }
    }
    // Comparing whole lists also catches an object released twice or one that is not expected
    // here.
    EXPECT_EQ(device.destroyedObjects, expected);
}

} // namespace
} // namespace Lanth
