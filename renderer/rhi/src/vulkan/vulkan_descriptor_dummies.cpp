/*
 * Makes one small resource per kind of descriptor and hands out their handles as filler for
 * unwritten slots. The constructor creates them through the device's ordinary interface, then
 * records and submits a short command list that moves the two textures into their layouts, and
 * waits for it. After that fill only reads the members, so the object must stay alive as long as
 * sets that name its resources are in use.
 */
#include "vulkan/vulkan_descriptor_dummies.hpp"

#include "vulkan/vulkan_buffer.hpp"
#include "vulkan/vulkan_buffer_formatted_view.hpp"
#include "vulkan/vulkan_device.hpp"
#include "vulkan/vulkan_sampler.hpp"
#include "vulkan/vulkan_texture.hpp"

namespace kestra {

namespace {

// One texel is enough for a valid view; fields not set here keep the description's defaults.
RenderTextureDesc dummyTexture(RenderTextureFlags flags) {
    RenderTextureDesc desc;
    desc.dimension = RenderTextureDimension::TEXTURE_2D;
    desc.width = 1;
    desc.height = 1;
    desc.format = RenderFormat::R8G8B8A8_UNORM;
    desc.flags = flags;
    return desc;
}

} // namespace

VulkanDescriptorDummies::VulkanDescriptorDummies(VulkanDevice* device) {
    sampler = device->createSampler(RenderSamplerDesc());
    sampledTexture = device->createTexture(dummyTexture(RenderTextureFlags::NONE));
    storageTexture = device->createTexture(dummyTexture(RenderTextureFlags::STORAGE));
    RenderBufferDesc bufferDesc;
    bufferDesc.size = 256;
    bufferDesc.heapType = RenderHeapType::DEFAULT;
    // One buffer serves the uniform, storage and texel kinds, so it needs the usage of each of
    // them.
    bufferDesc.flags = RenderBufferFlags::STORAGE | RenderBufferFlags::CONSTANT | RenderBufferFlags::FORMATTED;
    buffer = device->createBuffer(bufferDesc);
    texelView = buffer->createBufferFormattedView(RenderFormat::R32_UINT);

    // The textures must be in the layouts their descriptors name before any
    // submission reads them.
    std::unique_ptr<RenderCommandQueue> queue = device->createCommandQueue(RenderCommandListType::DIRECT);
    std::unique_ptr<RenderCommandList> list = queue->createCommandList();
    std::unique_ptr<RenderCommandFence> fence = device->createCommandFence();
    list->begin();
    RenderTextureBarrier sampledBarrier{sampledTexture.get(), RenderTextureLayout::SHADER_READ};
    RenderTextureBarrier storageBarrier{storageTexture.get(), RenderTextureLayout::GENERAL};
    // These layouts must match the ones fill puts in the image infos: SHADER_READ for the sampled
    // texture, GENERAL for the storage one.
    list->barriers(RenderBarrierStage::GRAPHICS | RenderBarrierStage::COMPUTE, nullptr, 0, &sampledBarrier, 1);
    list->barriers(RenderBarrierStage::GRAPHICS | RenderBarrierStage::COMPUTE, nullptr, 0, &storageBarrier, 1);
    list->end();
    const RenderCommandList* lists[] = {list.get()};
    queue->executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, fence.get());
    // Blocks until the GPU is done, because the fence, list and queue are destroyed when the
    // constructor returns.
    queue->waitForCommandFence(fence.get());
}

// Members are destroyed in reverse order of declaration, so the texel view goes before its buffer.
VulkanDescriptorDummies::~VulkanDescriptorDummies() = default;

// Sets only the output that belongs to the type and leaves the others as the caller initialised
// them.
bool VulkanDescriptorDummies::fill(VkDescriptorType type, VkDescriptorBufferInfo& bufferInfo,
                                   VkDescriptorImageInfo& imageInfo, VkBufferView& texel) const {
    switch (type) {
    case VK_DESCRIPTOR_TYPE_SAMPLER:
        imageInfo = {static_cast<VulkanSampler*>(sampler.get())->vk, VK_NULL_HANDLE, VK_IMAGE_LAYOUT_UNDEFINED};
        return true;
    case VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE:
        imageInfo = {VK_NULL_HANDLE, static_cast<VulkanTexture*>(sampledTexture.get())->imageView,
                     VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL};
        return true;
    case VK_DESCRIPTOR_TYPE_STORAGE_IMAGE:
        imageInfo = {VK_NULL_HANDLE, static_cast<VulkanTexture*>(storageTexture.get())->imageView,
                     VK_IMAGE_LAYOUT_GENERAL};
        return true;
    case VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER:
    case VK_DESCRIPTOR_TYPE_STORAGE_BUFFER:
        bufferInfo = {static_cast<VulkanBuffer*>(buffer.get())->vk, 0, VK_WHOLE_SIZE};
        return true;
    case VK_DESCRIPTOR_TYPE_UNIFORM_TEXEL_BUFFER:
    case VK_DESCRIPTOR_TYPE_STORAGE_TEXEL_BUFFER:
        texel = static_cast<VulkanBufferFormattedView*>(texelView.get())->vk;
        return true;
    default: return false;
    }
}

} // namespace kestra
