#pragma once

// A shader library set up on stand-in objects, for what needs its samplers but
// no GPU: the device goes after the library, whose objects report to it.

#include "../recording_device.hpp"

#include "lanth/shaders/shader_library.hpp"

namespace Lanth::test {

struct StandInLibrary {
    explicit StandInLibrary(kestra::RenderShaderFormat format = kestra::RenderShaderFormat::SPIRV, bool usesHDR = false)
        : renderInterface(format), library(usesHDR, false) {
        library.setupCommonShaders(&renderInterface, &device);
    }

    RecordingDevice device;
    FormatInterface renderInterface;
    ShaderLibrary library;
};

} // namespace Lanth::test
