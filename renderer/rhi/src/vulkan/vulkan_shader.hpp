#pragma once

#include "kestra/render_interface.hpp"
#include "vulkan/vulkan_common.hpp"

#include <string>

namespace kestra {

class VulkanDevice;

// A shader module and the entry point pipelines name; the bytes are not checked.
class VulkanShader : public RenderShader {
public:
    VkShaderModule vk = VK_NULL_HANDLE;
    std::string entryPointName;
    VulkanDevice* device = nullptr;
    RenderShaderFormat format = RenderShaderFormat::UNKNOWN;

    VulkanShader(VulkanDevice* device, const void* data, std::uint64_t size, const char* entryPointName,
                 RenderShaderFormat format);
    ~VulkanShader() override;

    void reservedOperation() override;
};

} // namespace kestra
