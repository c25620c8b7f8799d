// The shader library that the lavapipe test programs share, made once the
// shared device exists.

#include "shader_gpu.hpp"

#include "../recording_device.hpp"

namespace Lanth::test {

std::unique_ptr<ShaderLibrary> LibraryEnvironment::shared;

void LibraryEnvironment::SetUp() {
    FormatInterface renderInterface(kestra::RenderShaderFormat::SPIRV);
    shared = std::make_unique<ShaderLibrary>(false, false);
    shared->setupCommonShaders(&renderInterface, &SharedLavapipeEnvironment::device());
    shared->setupMultisamplingShaders(&renderInterface, &SharedLavapipeEnvironment::device(),
                                      kestra::RenderMultisampling());
}

void LibraryEnvironment::TearDown() {
    shared.reset();
}

ShaderLibrary& LibraryEnvironment::library() {
    return *shared;
}

} // namespace Lanth::test
