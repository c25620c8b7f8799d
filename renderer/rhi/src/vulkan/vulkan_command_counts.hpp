#pragma once

// What the process has asked of its Vulkan devices since it started, counted
// where the interface records it: render passes and their areas, draws,
// clears, barriers, copies, dispatches, binds, descriptor writes and
// submissions. Two readings around a frame give what the frame asks of the
// device besides its pixels; on a device that runs on the processor every
// pass, barrier and bind is the processor's time.

#include <cstdint>

namespace kestra {

struct VulkanCommandCounts {
    std::uint64_t renderPasses = 0;
    // Pixels of the render areas of those passes.
    std::uint64_t renderPassPixels = 0;
    std::uint64_t draws = 0;
    std::uint64_t clears = 0;
    std::uint64_t barriers = 0;
    std::uint64_t copies = 0;
    std::uint64_t dispatches = 0;
    std::uint64_t pipelineBinds = 0;
    std::uint64_t descriptorSetBinds = 0;
    std::uint64_t pushConstants = 0;
    std::uint64_t descriptorWrites = 0;
    std::uint64_t submissions = 0;

    VulkanCommandCounts operator-(const VulkanCommandCounts& earlier) const;
};

// In the order of the counts' fields.
enum class VulkanCommandKind : std::uint32_t {
    RenderPass,
    RenderPassPixels,
    Draw,
    Clear,
    Barrier,
    Copy,
    Dispatch,
    PipelineBind,
    DescriptorSetBind,
    PushConstants,
    DescriptorWrite,
    Submission,
    Count
};

// Adds to one count; any thread.
void countVulkanCommand(VulkanCommandKind kind, std::uint64_t amount = 1);
// The counts so far.
VulkanCommandCounts vulkanCommandCounts();

} // namespace kestra
