/*
 * Keeps one process-wide running total per command kind and hands the totals out as a snapshot.
 * Recording code adds through countVulkanCommand from whichever thread it runs on; a caller takes
 * two snapshots and subtracts the earlier one to get the work in between.
 */
#include "kestra/vulkan_command_counts.hpp"

#include <atomic>

namespace kestra {

namespace {

// Static storage, so each total starts at zero; the kind is the index and must be below Count.
std::atomic<std::uint64_t> counts[static_cast<std::uint32_t>(VulkanCommandKind::Count)];

std::uint64_t read(VulkanCommandKind kind) {
    return counts[static_cast<std::uint32_t>(kind)].load(std::memory_order_relaxed);
}

} // namespace

// With draws at 100 in the earlier snapshot and 130 now, d.draws is 30. A new kind needs a line
// here and in vulkanCommandCounts.
VulkanCommandCounts VulkanCommandCounts::operator-(const VulkanCommandCounts& earlier) const {
    VulkanCommandCounts d;
    d.renderPasses = renderPasses - earlier.renderPasses;
    d.renderPassPixels = renderPassPixels - earlier.renderPassPixels;
    d.draws = draws - earlier.draws;
    d.clears = clears - earlier.clears;
    d.barriers = barriers - earlier.barriers;
    d.copies = copies - earlier.copies;
    d.dispatches = dispatches - earlier.dispatches;
    d.pipelineBinds = pipelineBinds - earlier.pipelineBinds;
    d.descriptorSetBinds = descriptorSetBinds - earlier.descriptorSetBinds;
    d.pushConstants = pushConstants - earlier.pushConstants;
    d.descriptorWrites = descriptorWrites - earlier.descriptorWrites;
    d.submissions = submissions - earlier.submissions;
    return d;
}

void countVulkanCommand(VulkanCommandKind kind, std::uint64_t amount) {
    // Relaxed order is enough: no other data is published through these totals.
    counts[static_cast<std::uint32_t>(kind)].fetch_add(amount, std::memory_order_relaxed);
}

// The totals are loaded one after another, so counts added meanwhile may show in some fields and
// not in others.
VulkanCommandCounts vulkanCommandCounts() {
    VulkanCommandCounts c;
    c.renderPasses = read(VulkanCommandKind::RenderPass);
    c.renderPassPixels = read(VulkanCommandKind::RenderPassPixels);
    c.draws = read(VulkanCommandKind::Draw);
    c.clears = read(VulkanCommandKind::Clear);
    c.barriers = read(VulkanCommandKind::Barrier);
    c.copies = read(VulkanCommandKind::Copy);
    c.dispatches = read(VulkanCommandKind::Dispatch);
    c.pipelineBinds = read(VulkanCommandKind::PipelineBind);
    c.descriptorSetBinds = read(VulkanCommandKind::DescriptorSetBind);
    c.pushConstants = read(VulkanCommandKind::PushConstants);
    c.descriptorWrites = read(VulkanCommandKind::DescriptorWrite);
    c.submissions = read(VulkanCommandKind::Submission);
    return c;
}

} // namespace kestra
