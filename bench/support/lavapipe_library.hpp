#pragma once

// A Vulkan device (lavapipe unless VK_ICD_FILENAMES names another driver) with
// the renderer's common shader passes set up on it, for the GPU benchmarks.
// `device` stays null when no device could be made.

#include "lanth/shaders/shader_library.hpp"

#include "vulkan/vulkan_interface.hpp"

#include <cstdlib>
#include <memory>

namespace bench {

struct LavapipeLibrary {
    LavapipeLibrary() {
        setenv("VK_ICD_FILENAMES", "/usr/share/vulkan/icd.d/lvp_icd.x86_64.json", 0);
        renderInterface = kestra::CreateVulkanInterface();
        if (renderInterface == nullptr) {
            return;
        }
        device = renderInterface->createDevice("");
        if (device == nullptr) {
            return;
        }
        library = std::make_unique<Lanth::ShaderLibrary>(false, false);
        library->setupCommonShaders(renderInterface.get(), device.get());
    }

    // The library before the device, the device before the interface.
    ~LavapipeLibrary() {
        library.reset();
        device.reset();
        renderInterface.reset();
    }

    std::unique_ptr<kestra::RenderInterface> renderInterface;
    std::unique_ptr<kestra::RenderDevice> device;
    std::unique_ptr<Lanth::ShaderLibrary> library;
};

} // namespace bench
