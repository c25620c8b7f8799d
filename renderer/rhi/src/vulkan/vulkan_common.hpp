#pragma once

// Shared by the Vulkan back end: the function loader and the failure report.

#include <volk.h>

#include <cstdint>

namespace kestra {

// Prints "<call> failed with error code 0x<result>." on standard error.
void printVulkanFailure(const char* call, VkResult result);

// The instance extension that makes window surfaces on this platform.
const char* vulkanPlatformSurfaceExtension();

// A native record with its structure type set and every other field zero.
template <typename Record>
constexpr Record vulkanRecord(VkStructureType type, void* next = nullptr) {
    Record record{};
    record.sType = type;
    record.pNext = next;
    return record;
}

constexpr std::uint64_t alignUp(std::uint64_t value, std::uint64_t alignment) {
    return alignment == 0 ? value : (value + alignment - 1) / alignment * alignment;
}

} // namespace kestra
