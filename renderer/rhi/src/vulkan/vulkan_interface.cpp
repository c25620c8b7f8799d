/*
 * Brings up Vulkan: loads the entry points, checks the instance extensions, creates the instance
 * with optional validation and debug messages, and lists the names of the usable devices. The
 * order is fixed, as each step needs function pointers or handles from the one before. A
 * constructor that fails prints the reason and leaves the instance null, which the factory
 * function turns into a null result. Devices are then created through the interface and are
 * checked for a null handle in the same way.
 */
#include "vulkan/vulkan_interface.hpp"

#include "vulkan/vulkan_device.hpp"
#include "vulkan/vulkan_device_choice.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace kestra {

namespace {

constexpr const char* validationLayerName = "VK_LAYER_KHRONOS_validation";
constexpr const char* debugUtilsExtensionName = "VK_EXT_debug_utils";
constexpr const char* validationFeaturesExtensionName = "VK_EXT_validation_features";

// Asks first for the count and then for the records, the usual Vulkan pattern. With no layers
// installed the list is empty and the answer is false.
bool layerAvailable(const char* name) {
    std::uint32_t count = 0;
    vkEnumerateInstanceLayerProperties(&count, nullptr);
    std::vector<VkLayerProperties> layers(count);
    vkEnumerateInstanceLayerProperties(&count, layers.data());
    for (const VkLayerProperties& layer : layers) {
        if (std::strcmp(layer.layerName, name) == 0) {
            return true;
        }
    }
    return false;
}

// With a null layer this lists what the loader, the drivers and implicitly enabled layers offer;
// with a name, only what that layer itself provides.
std::vector<std::string> instanceExtensions(const char* layer) {
    std::uint32_t count = 0;
    vkEnumerateInstanceExtensionProperties(layer, &count, nullptr);
    std::vector<VkExtensionProperties> properties(count);
    vkEnumerateInstanceExtensionProperties(layer, &count, properties.data());
    std::vector<std::string> names;
    for (const VkExtensionProperties& extension : properties) {
        names.emplace_back(extension.extensionName);
    }
    return names;
}

} // namespace

VulkanInterface::VulkanInterface(const VulkanInterfaceOptions& options) {
    // Has to precede every other Vulkan call, because volk's function pointers are null until
    // then.
    VkResult result = volkInitialize();
    if (result != VK_SUCCESS) {
        printVulkanFailure("volkInitialize", result);
        return;
    }

    appInfo.sType = VK_STRUCTURE_TYPE_APPLICATION_INFO;
    appInfo.pApplicationName = "kestra";
    appInfo.applicationVersion = VK_MAKE_VERSION(1, 0, 0);
    appInfo.pEngineName = "kestra";
    appInfo.engineVersion = VK_MAKE_VERSION(1, 0, 0);
    appInfo.apiVersion = VK_API_VERSION_1_2;

    std::vector<std::string> offered = instanceExtensions(nullptr);
    VulkanExtensionCheck check =
        checkVulkanExtensions(offered, vulkanRequiredInstanceExtensions(), vulkanOptionalInstanceExtensions());
    // Every missing name is printed before giving up, so one run shows the whole list.
    if (!check.missing.empty()) {
        for (const std::string& name : check.missing) {
            std::fprintf(stderr, "Missing required extension: %s.\n", name.c_str());
        }
        std::fprintf(stderr, "Unable to create instance. Required extensions are missing.\n");
        return;
    }
    std::vector<std::string> extensionNames = vulkanExtensionList(vulkanRequiredInstanceExtensions(), check.supported);
    bool debugUtilsOffered = std::find(offered.begin(), offered.end(), debugUtilsExtensionName) != offered.end();

    std::vector<const char*> layers;
    bool debugMessages = false;
    bool validationFeatures = false;
    // Validation is never a condition for getting an instance: whatever is absent is reported or
    // left out and creation goes on. Layer installed but no callback, for example: the layer is
    // enabled and no messenger is made. Layer absent, but a callback given and debug utils
    // offered: only the messenger is made.
    if (options.validation) {
        if (layerAvailable(validationLayerName)) {
            layers.push_back(validationLayerName);
            if (options.debugCallback != nullptr) {
                extensionNames.emplace_back(debugUtilsExtensionName);
                debugMessages = true;
            }
            if (options.synchronizationValidation) {
                // This extension is implemented by the validation layer, so the layer is asked for
                // it and not the general list in offered.
                const std::vector<std::string> layerExtensions = instanceExtensions(validationLayerName);
                validationFeatures = std::find(layerExtensions.begin(), layerExtensions.end(),
                                               validationFeaturesExtensionName) != layerExtensions.end();
                if (validationFeatures) {
                    extensionNames.emplace_back(validationFeaturesExtensionName);
                } else {
                    std::fprintf(stderr, "Validation layer %s has no synchronization checks.\n", validationLayerName);
                }
            }
        } else if (options.debugCallback != nullptr && debugUtilsOffered) {
            // A layer the loader underneath was told to enable still reports here.
            extensionNames.emplace_back(debugUtilsExtensionName);
            debugMessages = true;
        } else {
            std::fprintf(stderr, "Validation layer %s is not installed.\n", validationLayerName);
        }
    }
    // These pointers borrow from the strings in extensionNames, so they are collected only after
    // the last name is added; a later reallocation would move the strings and leave pointers
    // dangling.
    std::vector<const char*> extensions;
    for (const std::string& name : extensionNames) {
        extensions.push_back(name.c_str());
    }

    // Filled in even when no messages are wanted, but used only if debugMessages is set. It then
    // serves twice: chained to the instance creation below and for the lasting messenger
    // afterwards.
    VkDebugUtilsMessengerCreateInfoEXT messengerInfo =
        vulkanRecord<VkDebugUtilsMessengerCreateInfoEXT>(VK_STRUCTURE_TYPE_DEBUG_UTILS_MESSENGER_CREATE_INFO_EXT);
    messengerInfo.messageSeverity = options.debugSeverities;
    messengerInfo.messageType = VK_DEBUG_UTILS_MESSAGE_TYPE_GENERAL_BIT_EXT |
                                VK_DEBUG_UTILS_MESSAGE_TYPE_VALIDATION_BIT_EXT |
                                VK_DEBUG_UTILS_MESSAGE_TYPE_PERFORMANCE_BIT_EXT;
    messengerInfo.pfnUserCallback = options.debugCallback;
    messengerInfo.pUserData = options.debugUserData;

    const VkValidationFeatureEnableEXT synchronizationChecks =
        VK_VALIDATION_FEATURE_ENABLE_SYNCHRONIZATION_VALIDATION_EXT;
    VkValidationFeaturesEXT features = vulkanRecord<VkValidationFeaturesEXT>(VK_STRUCTURE_TYPE_VALIDATION_FEATURES_EXT);
    features.enabledValidationFeatureCount = 1;
    features.pEnabledValidationFeatures = &synchronizationChecks;

    VkInstanceCreateInfo createInfo = vulkanRecord<VkInstanceCreateInfo>(VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO);
    // A messenger can only be made once the instance exists, so chaining its record here is what
    // lets the callback hear about problems while the instance is being created or destroyed.
    createInfo.pNext = debugMessages ? &messengerInfo : nullptr;
    if (validationFeatures) {
        // The features record goes in front and keeps what was chained before. With both enabled
        // the chain runs createInfo, features, messengerInfo; with validation features alone it
        // ends after features.
        features.pNext = createInfo.pNext;
        createInfo.pNext = &features;
    }
    createInfo.pApplicationInfo = &appInfo;
    createInfo.enabledLayerCount = static_cast<std::uint32_t>(layers.size());
    createInfo.ppEnabledLayerNames = layers.data();
    createInfo.enabledExtensionCount = static_cast<std::uint32_t>(extensions.size());
    createInfo.ppEnabledExtensionNames = extensions.data();
    result = vkCreateInstance(&createInfo, nullptr, &instance);
    if (result != VK_SUCCESS) {
        printVulkanFailure("vkCreateInstance", result);
        // Null is the mark of failure that the destructor and CreateVulkanInterface test.
        instance = VK_NULL_HANDLE;
        return;
    }

    // Loads the instance-level functions, among them the messenger and device enumeration calls
    // used below.
    volkLoadInstance(instance);
    capabilities.shaderFormat = RenderShaderFormat::SPIRV;

    if (debugMessages) {
        result = vkCreateDebugUtilsMessengerEXT(instance, &messengerInfo, nullptr, &debugMessenger);
        if (result != VK_SUCCESS) {
            printVulkanFailure("vkCreateDebugUtilsMessengerEXT", result);
            // Losing the messenger is not fatal: the instance stays usable, and the destructor
            // skips the null handle.
            debugMessenger = VK_NULL_HANDLE;
        }
    }

    std::uint32_t deviceCount = 0;
    vkEnumeratePhysicalDevices(instance, &deviceCount, nullptr);
    std::vector<VkPhysicalDevice> physicalDevices(deviceCount);
    vkEnumeratePhysicalDevices(instance, &deviceCount, physicalDevices.data());
    for (VkPhysicalDevice physicalDevice : physicalDevices) {
        VkPhysicalDeviceProperties properties = {};
        vkGetPhysicalDeviceProperties(physicalDevice, &properties);
        // Only device types unknown to the scoring (-1) are left out. CPU devices (1) and those of
        // type other (0) are still listed, in the order of enumeration.
        if (vulkanDeviceTypeScore(properties.deviceType) >= 0) {
            deviceNames.emplace_back(properties.deviceName);
        }
    }
}

VulkanInterface::~VulkanInterface() {
    // The messenger belongs to the instance, so it has to go first. After a failed construction
    // both handles are null and nothing is called.
    if (debugMessenger != VK_NULL_HANDLE) {
        vkDestroyDebugUtilsMessengerEXT(instance, debugMessenger, nullptr);
    }
    if (instance != VK_NULL_HANDLE) {
        vkDestroyInstance(instance, nullptr);
    }
}

std::unique_ptr<RenderDevice> VulkanInterface::createDevice(const std::string& preferredDeviceName) {
    auto device = std::make_unique<VulkanDevice>(this, preferredDeviceName);
    // A failed device is recognised by its null handle. It is destroyed on return, so the caller
    // gets either a working device or null.
    if (device->vk == VK_NULL_HANDLE) {
        return nullptr;
    }
    return device;
}

const std::vector<std::string>& VulkanInterface::getDeviceNames() const {
    return deviceNames;
}

const RenderInterfaceCapabilities& VulkanInterface::getCapabilities() const {
    return capabilities;
}

std::unique_ptr<RenderInterface> CreateVulkanInterface() {
    return CreateVulkanInterface(VulkanInterfaceOptions());
}

std::unique_ptr<RenderInterface> CreateVulkanInterface(const VulkanInterfaceOptions& options) {
    auto created = std::make_unique<VulkanInterface>(options);
    // The half-built interface is destroyed here, so callers never see one without an instance.
    if (created->instance == VK_NULL_HANDLE) {
        return nullptr;
    }
    return created;
}

} // namespace kestra
