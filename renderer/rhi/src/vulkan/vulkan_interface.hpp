#pragma once

#include "kestra/render_interface.hpp"
#include "kestra/render_interface_factory.hpp"
#include "vulkan/vulkan_common.hpp"

#include <memory>
#include <string>
#include <vector>

namespace kestra {

// Diagnostics for developers and tests; the program runs without them.
struct VulkanInterfaceOptions {
    // Enables the validation layer when it is installed. Where the loader does
    // not list it (Wine's lists no layers) the messages of a layer that the
    // loader underneath enables by its environment still reach debugCallback.
    bool validation = false;
    // With validation: the layer's synchronization checks too, so that a
    // hazard between GPU accesses is reported like any other error.
    bool synchronizationValidation = false;
    // With validation: receives the layer's messages from instance creation on.
    PFN_vkDebugUtilsMessengerCallbackEXT debugCallback = nullptr;
    void* debugUserData = nullptr;
    VkDebugUtilsMessageSeverityFlagsEXT debugSeverities =
        VK_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT | VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT;
};

class VulkanInterface : public RenderInterface {
public:
    VkInstance instance = VK_NULL_HANDLE;
    VkApplicationInfo appInfo = {};
    RenderInterfaceCapabilities capabilities;
    std::vector<std::string> deviceNames;
    VkDebugUtilsMessengerEXT debugMessenger = VK_NULL_HANDLE;

    explicit VulkanInterface(const VulkanInterfaceOptions& options = {});
    ~VulkanInterface() override;

    std::unique_ptr<RenderDevice> createDevice(const std::string& preferredDeviceName) override;
    const std::vector<std::string>& getDeviceNames() const override;
    const RenderInterfaceCapabilities& getCapabilities() const override;
};

// With the developers' diagnostics (CreateVulkanInterface() runs without them).
std::unique_ptr<RenderInterface> CreateVulkanInterface(const VulkanInterfaceOptions& options);

} // namespace kestra
