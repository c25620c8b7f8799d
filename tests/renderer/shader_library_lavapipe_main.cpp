/*
 * Runs a GoogleTest binary whose tests share one ShaderLibrary, set up a single time on the device
 * of SharedLavapipeEnvironment instead of in each test.
 */
#include "shader_gpu.hpp"

#include "recording_device.hpp"

#include <gtest/gtest.h>

namespace Lanth::test {

std::unique_ptr<ShaderLibrary> LibraryEnvironment::shared;

void LibraryEnvironment::SetUp() {
    FormatInterface renderInterface(kestra::RenderShaderFormat::SPIRV);
    shared = std::make_unique<ShaderLibrary>(false, false);
    shared->setupCommonShaders(&renderInterface, &SharedLavapipeEnvironment::device());
    shared->setupMultisamplingShaders(&renderInterface, &SharedLavapipeEnvironment::device(),
                                      kestra::RenderMultisampling());
}

void LibraryEnvironment::TearDown() { shared.reset(); }

// Dereferences the shared pointer, so a call is valid only between SetUp and TearDown.
ShaderLibrary& LibraryEnvironment::library() { return *shared; }

} // namespace Lanth::test

// Environments are torn down in the reverse order: the library before the device.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new kestra::test::SharedLavapipeEnvironment());
    ::testing::AddGlobalTestEnvironment(new Lanth::test::LibraryEnvironment());
    // Environments are set up in the order they were registered, so the device exists before the
    // library asks for it.
    return RUN_ALL_TESTS();
}
