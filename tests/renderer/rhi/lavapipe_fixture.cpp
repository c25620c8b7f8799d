/*
 * Creates Vulkan interfaces whose validation messages fail the running test, and hands out a
 * device either per test or once per program. Both fixtures go through createValidatedInterface,
 * which installs the failing callback, and both release the device before the interface that
 * created it. The fence wait is bounded, so a stuck GPU ends in a failure.
 */
#include "lavapipe_fixture.hpp"

#include "vulkan/vulkan_command_fence.hpp"

namespace kestra::test {

VKAPI_ATTR VkBool32 VKAPI_CALL failOnValidationMessage(VkDebugUtilsMessageSeverityFlagBitsEXT,
                                                       VkDebugUtilsMessageTypeFlagsEXT,
                                                       const VkDebugUtilsMessengerCallbackDataEXT* data, void*) {
    ADD_FAILURE() << "Vulkan validation: " << (data->pMessage != nullptr ? data->pMessage : "");
    // VK_FALSE lets the Vulkan call that raised the message carry on; VK_TRUE would ask the layer
    // to abort it.
    return VK_FALSE;
}

bool waitForFence(RenderCommandQueue& queue, RenderCommandFence& fence, std::chrono::nanoseconds timeout) {
    auto& native = static_cast<VulkanCommandFence&>(fence);
    VkResult result =
        vkWaitForFences(native.device->vk, 1, &native.vk, VK_TRUE, static_cast<std::uint64_t>(timeout.count()));
    if (result == VK_TIMEOUT) {
        ADD_FAILURE() << "the fence did not signal within "
                      << std::chrono::duration_cast<std::chrono::milliseconds>(timeout).count() << " ms";
        return false;
    }
    // The wait above bypasses the queue, so the queue's own wait still follows; a signalled fence
    // gives it nothing to block on.
    queue.waitForCommandFence(&fence);
    return true;
}

std::unique_ptr<RenderInterface> createValidatedInterface() {
    VulkanInterfaceOptions options;
    options.validation = true;
    options.synchronizationValidation = true;
    options.debugCallback = failOnValidationMessage;
    std::unique_ptr<RenderInterface> created = CreateVulkanInterface(options);
    // Without a messenger no message could reach the callback, and tests would pass unchecked.
    if (created != nullptr && static_cast<VulkanInterface*>(created.get())->debugMessenger == VK_NULL_HANDLE) {
        ADD_FAILURE() << "the validation layer is not running";
    }
    return created;
}

void LavapipeTest::SetUp() {
    renderInterface = createValidatedInterface();
    // A fatal failure in SetUp makes gtest skip the test body, so tests need not check the device.
    ASSERT_NE(renderInterface, nullptr);
    ASSERT_NE(static_cast<VulkanInterface*>(renderInterface.get())->debugMessenger, VK_NULL_HANDLE)
        << "the validation layer is not running";
    device = renderInterface->createDevice("");
    ASSERT_NE(device, nullptr);
}

void LavapipeTest::TearDown() {
    device.reset();
    renderInterface.reset();
}

std::unique_ptr<RenderInterface> SharedLavapipeEnvironment::renderInterface;
std::unique_ptr<RenderDevice> SharedLavapipeEnvironment::sharedDevice;

void SharedLavapipeEnvironment::SetUp() {
    renderInterface = createValidatedInterface();
    ASSERT_NE(renderInterface, nullptr);
    sharedDevice = renderInterface->createDevice("");
    ASSERT_NE(sharedDevice, nullptr);
}

void SharedLavapipeEnvironment::TearDown() {
    sharedDevice.reset();
    renderInterface.reset();
}

// Valid only between this environment's SetUp and TearDown; the pointer is not checked.
RenderDevice& SharedLavapipeEnvironment::device() {
    return *sharedDevice;
}

} // namespace kestra::test
