/*
 * Prints failed Vulkan calls to standard error; a result of -4 shows as 0xFFFFFFFC.
 */
#include "vulkan/vulkan_common.hpp"

#include <cstdio>

namespace kestra {

void printVulkanFailure(const char* call, VkResult result) {
    std::fprintf(stderr, "%s failed with error code 0x%X.\n", call, static_cast<unsigned>(result));
}

} // namespace kestra
