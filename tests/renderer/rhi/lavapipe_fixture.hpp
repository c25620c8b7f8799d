#pragma once

#include "vulkan/vulkan_device.hpp"
#include "vulkan/vulkan_interface.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace kestra::test {

// Fails the running test with the validation layer's message.
VKAPI_ATTR VkBool32 VKAPI_CALL failOnValidationMessage(VkDebugUtilsMessageSeverityFlagBitsEXT severity,
                                                       VkDebugUtilsMessageTypeFlagsEXT types,
                                                       const VkDebugUtilsMessengerCallbackDataEXT* data,
                                                       void* userData);

// How long a test waits for the GPU to signal a fence before it gives up.
constexpr std::chrono::seconds fenceTimeout{60};

// The queue's wait for the fence, except that a fence that does not signal
// within the time-out fails the running test instead of hanging it: false
// then, and the queue's own wait is not made.
bool waitForFence(RenderCommandQueue& queue, RenderCommandFence& fence,
                  std::chrono::nanoseconds timeout = fenceTimeout);

// A Vulkan interface on lavapipe with the validation layer and its
// synchronization checks on; every warning, error or hazard the layer sends
// fails the running test.
std::unique_ptr<RenderInterface> createValidatedInterface();

// A Vulkan interface and device on lavapipe with the validation layer on;
// every warning or error the layer sends fails the running test.
class LavapipeTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    VulkanDevice& vulkan() { return *static_cast<VulkanDevice*>(device.get()); }

    std::unique_ptr<RenderInterface> renderInterface;
    std::unique_ptr<RenderDevice> device;
};

// One validated interface and device for a whole test program, so that the
// layer is loaded once: register it with ::testing::AddGlobalTestEnvironment.
class SharedLavapipeEnvironment : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;

    static RenderDevice& device();
    static VulkanDevice& vulkan() { return static_cast<VulkanDevice&>(device()); }

private:
    static std::unique_ptr<RenderInterface> renderInterface;
    static std::unique_ptr<RenderDevice> sharedDevice;
};

} // namespace kestra::test
