/*
 * Keeps process-wide atomic counters, one for each command kind, and turns them into plain structs
 * that can be subtracted. Recording code adds to a counter by kind; a reading copies the counters
 * through a table of member pointers, which is what ties a kind to its field.
 */
#include "vulkan/vulkan_command_counts.hpp"

#include <array>
#include <atomic>

namespace kestra {

namespace {

constexpr auto Kinds = static_cast<std::size_t>(VulkanCommandKind::Count);

// Static storage, so the counters start at zero.
std::atomic<std::uint64_t> counts[Kinds];

// The field of each kind, in the kinds' order.
constexpr std::array<std::uint64_t VulkanCommandCounts::*, Kinds> fields = {&VulkanCommandCounts::renderPasses,
                                                                            &VulkanCommandCounts::renderPassPixels,
                                                                            &VulkanCommandCounts::draws,
                                                                            &VulkanCommandCounts::clears,
                                                                            &VulkanCommandCounts::barriers,
                                                                            &VulkanCommandCounts::copies,
                                                                            &VulkanCommandCounts::dispatches,
                                                                            &VulkanCommandCounts::pipelineBinds,
                                                                            &VulkanCommandCounts::descriptorSetBinds,
                                                                            &VulkanCommandCounts::pushConstants,
                                                                            &VulkanCommandCounts::descriptorWrites,
                                                                            &VulkanCommandCounts::submissions};

} // namespace

// Subtracts field by field; this reading must be the later one, or the unsigned differences wrap.
VulkanCommandCounts VulkanCommandCounts::operator-(const VulkanCommandCounts& earlier) const {
    VulkanCommandCounts d;
    for (const auto field : fields) {
        d.*field = this->*field - earlier.*field;
    }
    return d;
}

void countVulkanCommand(VulkanCommandKind kind, std::uint64_t amount) {
    // Relaxed order is enough for a sum: no add is lost, but a count says nothing about other
    // memory.
    counts[static_cast<std::size_t>(kind)].fetch_add(amount, std::memory_order_relaxed);
}

VulkanCommandCounts vulkanCommandCounts() {
    VulkanCommandCounts c;
    // The counters are loaded one at a time, so a reading taken while other threads record may mix
    // slightly different moments.
    for (std::size_t k = 0; k < Kinds; k++) {
        c.*fields[k] = counts[k].load(std::memory_order_relaxed);
    }
    return c;
}

} // namespace kestra
