#include "lavapipe_fixture.hpp"

namespace kestra::test {

namespace {

VKAPI_ATTR VkBool32 VKAPI_CALL failOnMessage(VkDebugUtilsMessageSeverityFlagBitsEXT, VkDebugUtilsMessageTypeFlagsEXT,
                                             const VkDebugUtilsMessengerCallbackDataEXT* data, void*) {
    ADD_FAILURE() << "Vulkan validation: " << (data->pMessage != nullptr ? data->pMessage : "");
    return VK_FALSE;
}

} // namespace

void LavapipeTest::SetUp() {
    VulkanInterfaceOptions options;
    options.validation = true;
    options.debugCallback = failOnMessage;
    renderInterface = CreateVulkanInterface(options);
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

} // namespace kestra::test
