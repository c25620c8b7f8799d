/*
 * Wraps shader code in a VkShaderModule for as long as the object lives; a failed creation is
 * printed and leaves vk null.
 */
#include "vulkan/vulkan_shader.hpp"

#include "vulkan/vulkan_device.hpp"

namespace kestra {

VulkanShader::VulkanShader(VulkanDevice* parentDevice, const void* data, std::uint64_t size, const char* entryPoint,
                           RenderShaderFormat shaderFormat)
    : device(parentDevice), format(shaderFormat) {
    if (entryPoint != nullptr) {
        entryPointName = entryPoint;
    }
    VkShaderModuleCreateInfo info = vulkanRecord<VkShaderModuleCreateInfo>(VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO);
    // Vulkan takes codeSize in bytes but reads pCode as 32-bit words, so size must be a multiple
    // of 4 and data suitably aligned.
    info.codeSize = size;
    info.pCode = static_cast<const std::uint32_t*>(data);
    VkResult result = vkCreateShaderModule(device->vk, &info, nullptr, &vk);
    if (result != VK_SUCCESS) {
        printVulkanFailure("vkCreateShaderModule", result);
        vk = VK_NULL_HANDLE;
    }
}

VulkanShader::~VulkanShader() {
    // Pipelines keep what they need of a module; none waits on the GPU.
    if (vk != VK_NULL_HANDLE) {
        vkDestroyShaderModule(device->vk, vk, nullptr);
    }
}

void VulkanShader::reservedOperation() {}

} // namespace kestra
