/*
 * Packs one top-level instance into the 64-byte record that Vulkan's acceleration structure builds
 * read.
 */
#include "kestra/render_types.hpp"

#include <cstring>

namespace kestra {

void writeTopLevelASInstanceRecord(const RenderTopLevelASInstance& instance, std::uint64_t bottomLevelAddress,
                                   std::uint8_t* record) {
    std::memcpy(record, instance.transform, 48);
    // ID 5 with mask 0xFF packs to 0xFF000005; ID bits above the low 24 are dropped.
    std::uint32_t idAndMask = (instance.instanceID & 0xFFFFFFu) | ((instance.instanceMask & 0xFFu) << 24);
    std::uint32_t hitGroupAndFlags =
        (instance.instanceContributionToHitGroupIndex & 0xFFFFFFu) | ((instance.flags & 0xFFu) << 24);
    std::memcpy(record + 48, &idAndMask, 4);
    std::memcpy(record + 52, &hitGroupAndFlags, 4);
    std::memcpy(record + 56, &bottomLevelAddress, 8);
}

} // namespace kestra
