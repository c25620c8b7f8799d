#include "vulkan/vulkan_descriptor_set.hpp"

#include "vulkan/vulkan_acceleration_structure.hpp"
#include "vulkan/vulkan_buffer.hpp"
#include "vulkan/vulkan_buffer_formatted_view.hpp"
#include "vulkan/vulkan_command_counts.hpp"
#include "vulkan/vulkan_conversions.hpp"
#include "vulkan/vulkan_descriptor_dummies.hpp"
#include "vulkan/vulkan_device.hpp"
#include "vulkan/vulkan_sampler.hpp"
#include "vulkan/vulkan_texture.hpp"
#include "vulkan/vulkan_texture_view.hpp"

#include <cstdio>
#include <utility>

namespace kestra {

namespace {

// Reused between calls so that building a set needs few allocations once warm. Each thread has its
// own copy, and users clear or reassign one before filling it, so nothing carries over from an
// earlier set.
thread_local std::unordered_map<VkDescriptorType, std::uint32_t> typeCountScratch;
thread_local std::vector<VkDescriptorPoolSize> poolSizeScratch;
thread_local std::vector<VkDescriptorBufferInfo> dummyBufferScratch;
thread_local std::vector<VkDescriptorImageInfo> dummyImageScratch;
thread_local std::vector<VkBufferView> dummyTexelScratch;

} // namespace

// Works out the bytes a buffer descriptor covers. With a stride of 16 and first element 4 the
// offset is 64; a size of 0 then means the rest, so a buffer of 256 bytes gives a range of 192. A
// start at or past the end gives 0. A size other than 0 is taken as it is, without clamping to the
// buffer.
VulkanDescriptorBufferRange vulkanDescriptorBufferRange(std::uint64_t bufferSize, std::uint64_t size,
                                                        const RenderBufferStructuredView* structuredView,
                                                        bool formatted) {
    VulkanDescriptorBufferRange range;
    // A formatted view carries its own offset and range, so the structured view doesn't move the
    // start there.
    if (structuredView != nullptr && !formatted) {
        range.offset = static_cast<VkDeviceSize>(structuredView->structureByteStride) * structuredView->firstElement;
    }
    if (size != 0) {
        range.range = size;
    } else {
        // The whole described size would run past the end once the start moved.
        range.range = bufferSize > range.offset ? bufferSize - range.offset : 0;
    }
    return range;
}

// Adds up descriptors by type, merging bindings of the same type. Take 3 sampled images, 1 sampler
// and a last, variable binding of sampled images with a boundless size of 100: the result is 103
// sampled images and 1 sampler.
void countVulkanDescriptors(const std::vector<VkDescriptorSetLayoutBinding>& bindings, bool variableCount,
                            std::uint32_t boundlessRangeSize,
                            std::unordered_map<VkDescriptorType, std::uint32_t>& counts) {
    counts.clear();
    for (std::size_t i = 0; i < bindings.size(); i++) {
        std::uint32_t count = bindings[i].descriptorCount;
        // Only the last binding of a set may have a variable count. Its layout count is an upper
        // limit, so the size asked for is used instead, and at least 1.
        if (variableCount && i + 1 == bindings.size()) {
            count = boundlessRangeSize == 0 ? 1 : boundlessRangeSize;
        }
        // Vulkan doesn't accept a pool size of zero descriptors, so empty bindings add no entry.
        if (count > 0) {
            counts[bindings[i].descriptorType] += count;
        }
    }
}

// The pool has room for exactly one set, so destroying the pool is how the set is freed. Returns a
// null handle after reporting a failure.
VkDescriptorPool VulkanDescriptorSet::createDescriptorPool(
    VulkanDevice* device, const std::unordered_map<VkDescriptorType, std::uint32_t>& counts, bool updateAfterBind) {
    poolSizeScratch.clear();
    for (const auto& [type, count] : counts) {
        poolSizeScratch.push_back({type, count});
    }
    VkDescriptorPoolCreateInfo info =
        vulkanRecord<VkDescriptorPoolCreateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO);
    info.maxSets = 1;
    info.poolSizeCount = static_cast<std::uint32_t>(poolSizeScratch.size());
    info.pPoolSizes = poolSizeScratch.data();
    // A set whose layout asks for update-after-bind can be allocated only from a pool created with
    // this flag; the two must agree.
    if (updateAfterBind) {
        info.flags |= VK_DESCRIPTOR_POOL_CREATE_UPDATE_AFTER_BIND_BIT;
    }
    VkDescriptorPool pool = VK_NULL_HANDLE;
    VkResult result = vkCreateDescriptorPool(device->vk, &info, nullptr, &pool);
    if (result != VK_SUCCESS) {
        printVulkanFailure("vkCreateDescriptorPool", result);
        return VK_NULL_HANDLE;
    }
    return pool;
}

// If the pool or the set can't be made, the constructor returns early with a null set handle, and
// write then refuses each call. The slot arrays are sized before that point, so the object can be
// destroyed normally in either case.
VulkanDescriptorSet::VulkanDescriptorSet(VulkanDevice* parentDevice, const RenderDescriptorSetDesc& desc)
    : device(parentDevice), use(parentDevice->newUse()) {
    std::uint32_t fixedCount = 0;
    // Stays 0 unless the boundless range has to become a fixed one; the count is derived from the
    // device's limits and then settled with the device before the layout is built.
    if (vulkanHasFixedBoundlessRange(desc, device->capabilities.descriptorIndexing)) {
        fixedCount = device->agreeFixedBoundlessCount(
            desc, vulkanFixedBoundlessCount(desc, device->physicalDeviceProperties.limits), false);
    }
    setLayout = std::make_unique<VulkanDescriptorSetLayout>(device, desc, fixedCount);
    countVulkanDescriptors(setLayout->setBindings, setLayout->variableCount, desc.boundlessRangeSize, typeCountScratch);
    descriptorCapacity = setLayout->descriptorCount();
    std::uint32_t variableCount = 0;
    if (setLayout->variableCount) {
        variableCount = desc.boundlessRangeSize == 0 ? 1 : desc.boundlessRangeSize;
        // Index of the last binding's first descriptor. If the layout counts 1003 descriptors and
        // the last binding holds 1000 of them, the base is 3; a boundless size of 100 then lowers
        // the capacity from 1003 to 103, which is what the pool really provides.
        std::uint32_t lastBase = setLayout->descriptorCount() - setLayout->setBindings.back().descriptorCount;
        descriptorCapacity = std::min(descriptorCapacity, lastBase + variableCount);
    }
    slotUses.assign(descriptorCapacity, SlotUses());
    slotContents.assign(descriptorCapacity, SlotContents());

    descriptorPool = createDescriptorPool(device, typeCountScratch, setLayout->variableCount);
    if (descriptorPool == VK_NULL_HANDLE) {
        return;
    }
    VkDescriptorSetAllocateInfo info =
        vulkanRecord<VkDescriptorSetAllocateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO);
    info.descriptorPool = descriptorPool;
    info.descriptorSetCount = 1;
    info.pSetLayouts = &setLayout->vk;
    VkDescriptorSetVariableDescriptorCountAllocateInfo countInfo =
        vulkanRecord<VkDescriptorSetVariableDescriptorCountAllocateInfo>(
            VK_STRUCTURE_TYPE_DESCRIPTOR_SET_VARIABLE_DESCRIPTOR_COUNT_ALLOCATE_INFO);
    // Without this chained record Vulkan would give the variable binding zero descriptors. It
    // points at locals, which live until the allocation call below.
    if (setLayout->variableCount) {
        countInfo.descriptorSetCount = 1;
        countInfo.pDescriptorCounts = &variableCount;
        info.pNext = &countInfo;
    }
    VkResult result = vkAllocateDescriptorSets(device->vk, &info, &vk);
    if (result != VK_SUCCESS) {
        printVulkanFailure("vkAllocateDescriptorSets", result);
        vk = VK_NULL_HANDLE;
        return;
    }
    if (setLayout->fixedBoundless) {
        fillFixedBoundlessRange();
    }
}

// The callback may run after this object is gone, so it takes copies of the handles and the slot
// references themselves instead of using members.
VulkanDescriptorSet::~VulkanDescriptorSet() {
    // Destroying the pool frees the set, which a pending submission may still
    // read, and so may it read what the slots hold.
    device->release(use, [native = device->vk, pool = descriptorPool, slots = std::move(slotUses)]() mutable {
        if (pool != VK_NULL_HANDLE) {
            vkDestroyDescriptorPool(native, pool, nullptr);
        }
        // The references are dropped after the pool, so the set is gone before the resources it
        // names can be.
        slots.clear();
    });
    // The set layout is not needed by submitted work.
    setLayout.reset();
}

void VulkanDescriptorSet::fillFixedBoundlessRange() {
    const VkDescriptorSetLayoutBinding& binding = setLayout->setBindings.back();
    VkDescriptorBufferInfo bufferInfo = {};
    VkDescriptorImageInfo imageInfo = {};
    VkBufferView texelView = VK_NULL_HANDLE;
    if (!device->descriptorDummies().fill(binding.descriptorType, bufferInfo, imageInfo, texelView)) {
        return;
    }
    dummyBufferScratch.assign(binding.descriptorCount, bufferInfo);
    dummyImageScratch.assign(binding.descriptorCount, imageInfo);
    dummyTexelScratch.assign(binding.descriptorCount, texelView);
    VkWriteDescriptorSet write = vulkanRecord<VkWriteDescriptorSet>(VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET);
    write.dstSet = vk;
    write.dstBinding = binding.binding;
    write.dstArrayElement = 0;
    write.descriptorCount = binding.descriptorCount;
    write.descriptorType = binding.descriptorType;
    write.pBufferInfo = dummyBufferScratch.data();
    write.pImageInfo = dummyImageScratch.data();
    write.pTexelBufferView = dummyTexelScratch.data();
    vkUpdateDescriptorSets(device->vk, 1, &write, 0, nullptr);
}

// Completes a write whose caller set just the info pointers or the extension chain, and applies it
// to one slot. Returns false if the set doesn't exist or the index is out of range, and true if
// the slot holds the contents, even when no native update was needed.
bool VulkanDescriptorSet::write(std::uint32_t descriptorIndex, VkWriteDescriptorSet& write, SlotUses uses) {
    if (vk == VK_NULL_HANDLE) {
        return false;
    }
    VulkanDescriptorSlot slot;
    // The capacity is checked besides the layout because a variable binding may be allocated
    // smaller than its layout allows.
    if (descriptorIndex >= descriptorCapacity || !setLayout->slot(descriptorIndex, slot)) {
        // Reported once per set, so that a loop over bad indices doesn't flood the output.
        if (!reportedOverflow) {
            reportedOverflow = true;
            std::fprintf(stderr, "kestra: descriptor index %u is past the %u descriptors of its set; not written.\n",
                         descriptorIndex, descriptorCapacity);
        }
        return false;
    }
    // Copies the values out of the caller's infos, which are locals of the setters and can't be
    // kept by pointer.
    SlotContents contents;
    if (write.pBufferInfo != nullptr) {
        contents.buffer = write.pBufferInfo->buffer;
        contents.offset = write.pBufferInfo->offset;
        contents.range = write.pBufferInfo->range;
    }
    if (write.pTexelBufferView != nullptr) {
        contents.texelView = *write.pTexelBufferView;
    }
    if (write.pImageInfo != nullptr) {
        contents.sampler = write.pImageInfo->sampler;
        contents.imageView = write.pImageInfo->imageView;
        contents.layout = write.pImageInfo->imageLayout;
    }
    SlotUses& held = slotUses[descriptorIndex];
    // Handles alone don't prove a repeat, since Vulkan may reuse the value of a destroyed one; the
    // use records must match too. A write without a resource is never skipped.
    if (uses.resource && held.resource == uses.resource && held.view == uses.view &&
        slotContents[descriptorIndex] == contents) {
        return true;
    }
    slotContents[descriptorIndex] = contents;
    const VkDescriptorSetLayoutBinding& binding = setLayout->setBindings[slot.bindingIndex];
    // Binding, element and type come from the layout, so a setter needs no knowledge of where its
    // index lands.
    write.sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET;
    write.dstSet = vk;
    write.dstBinding = binding.binding;
    write.dstArrayElement = slot.arrayElement;
    write.descriptorCount = 1;
    write.descriptorType = binding.descriptorType;
    vkUpdateDescriptorSets(device->vk, 1, &write, 0, nullptr);
    countVulkanCommand(VulkanCommandKind::DescriptorWrite);
    // Any submission numbered so far may have bound the set with the old contents.
    SlotUses replaced = std::exchange(held, std::move(uses));
    // If the last submission is 7, the replaced resource and view are marked as used by 7,
    // although this set may not have been bound in it; erring late is what keeps them from being
    // released too soon.
    std::uint64_t lastSubmission = device->submissions.lastSubmission();
    if (replaced.resource) {
        replaced.resource->markUsed(lastSubmission);
    }
    if (replaced.view) {
        replaced.view->markUsed(lastSubmission);
    }
    return true;
}

// A null buffer leaves the slot unchanged. The buffer and view must come from this back end, as
// the casts are unchecked.
void VulkanDescriptorSet::setBuffer(std::uint32_t descriptorIndex, const RenderBuffer* buffer, std::uint64_t bufferSize,
                                    const RenderBufferStructuredView* bufferStructuredView,
                                    const RenderBufferFormattedView* bufferFormattedView) {
    if (buffer == nullptr) {
        return;
    }
    const auto* native = static_cast<const VulkanBuffer*>(buffer);
    const auto* formatted = static_cast<const VulkanBufferFormattedView*>(bufferFormattedView);
    VulkanDescriptorBufferRange range =
        vulkanDescriptorBufferRange(native->desc.size, bufferSize, bufferStructuredView, formatted != nullptr);
    VkDescriptorBufferInfo bufferInfo = {native->vk, range.offset, range.range};
    VkBufferView texelView = formatted != nullptr ? formatted->vk : VK_NULL_HANDLE;
    VkWriteDescriptorSet descriptorWrite = {};
    descriptorWrite.pBufferInfo = &bufferInfo;
    // Both the buffer info and the texel view may be set, and the binding's type decides which one
    // Vulkan reads. Without a formatted view the pointer stays null, so write records no texel
    // view.
    descriptorWrite.pTexelBufferView = formatted != nullptr ? &texelView : nullptr;
    write(descriptorIndex, descriptorWrite,
          {native->use, formatted != nullptr ? formatted->use : VulkanSubmissionUse::Ref()});
}

void VulkanDescriptorSet::setTexture(std::uint32_t descriptorIndex, const RenderTexture* texture,
                                     RenderTextureLayout textureLayout, const RenderTextureView* textureView) {
    if (texture == nullptr) {
        return;
    }
    const auto* native = static_cast<const VulkanTexture*>(texture);
    const auto* view = static_cast<const VulkanTextureView*>(textureView);
    // Without a view the texture's own full view is used. The layout must be the one the texture
    // is in when a shader reads the slot.
    VkDescriptorImageInfo imageInfo = {VK_NULL_HANDLE, view != nullptr ? view->vk : native->imageView,
                                       toVk(textureLayout)};
    VkWriteDescriptorSet descriptorWrite = {};
    descriptorWrite.pImageInfo = &imageInfo;
    write(descriptorIndex, descriptorWrite, {native->use, view != nullptr ? view->use : VulkanSubmissionUse::Ref()});
}

void VulkanDescriptorSet::setSampler(std::uint32_t descriptorIndex, const RenderSampler* sampler) {
    if (sampler == nullptr) {
        return;
    }
    const auto* native = static_cast<const VulkanSampler*>(sampler);
    // A pure sampler descriptor has no image, so Vulkan ignores the view and layout.
    VkDescriptorImageInfo imageInfo = {native->vk, VK_NULL_HANDLE, VK_IMAGE_LAYOUT_UNDEFINED};
    VkWriteDescriptorSet descriptorWrite = {};
    descriptorWrite.pImageInfo = &imageInfo;
    write(descriptorIndex, descriptorWrite, {native->use, VulkanSubmissionUse::Ref()});
}

// The structure's handle travels in a chained record, because the plain write has no field for it.
// That record is a local, which is enough as write updates the set before it returns.
void VulkanDescriptorSet::setAccelerationStructure(std::uint32_t descriptorIndex,
                                                   const RenderAccelerationStructure* accelerationStructure) {
    if (accelerationStructure == nullptr) {
        return;
    }
    const auto* native = static_cast<const VulkanAccelerationStructure*>(accelerationStructure);
    VkWriteDescriptorSetAccelerationStructureKHR structureWrite =
        vulkanRecord<VkWriteDescriptorSetAccelerationStructureKHR>(
            VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET_ACCELERATION_STRUCTURE_KHR);
    structureWrite.accelerationStructureCount = 1;
    structureWrite.pAccelerationStructures = &native->vk;
    VkWriteDescriptorSet descriptorWrite = {};
    descriptorWrite.pNext = &structureWrite;
    // With empty uses the repeat check never applies. That matters here: the slot contents have no
    // field for the structure, so two different ones would compare equal.
    write(descriptorIndex, descriptorWrite, {});
}

} // namespace kestra
