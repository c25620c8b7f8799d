// Submit-and-wait round trip of an empty command list through the command
// queue, against the floor measured in the same run: the same empty command
// buffer submitted and waited for with the raw API calls.
//
// Runs on lavapipe unless VK_ICD_FILENAMES names another driver.

#include "kestra/vulkan_command_fence.hpp"
#include "kestra/vulkan_command_list.hpp"
#include "kestra/vulkan_command_queue.hpp"
#include "kestra/vulkan_device.hpp"
#include "kestra/vulkan_interface.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <limits>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

struct Setup {
    Setup() {
        setenv("VK_ICD_FILENAMES", "/usr/share/vulkan/icd.d/lvp_icd.x86_64.json", 0);
        renderInterface = kestra::CreateVulkanInterface();
        if (renderInterface != nullptr) {
            device = renderInterface->createDevice("");
        }
    }
    std::unique_ptr<kestra::RenderInterface> renderInterface;
    std::unique_ptr<kestra::RenderDevice> device;
};

Setup& setup() {
    static Setup shared;
    return shared;
}

double microsecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

void BM_EmptyListSubmitAndWait(benchmark::State& state) {
    kestra::RenderDevice* device = setup().device.get();
    if (device == nullptr) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    auto& vulkan = *static_cast<kestra::VulkanDevice*>(device);
    auto queue = device->createCommandQueue(kestra::RenderCommandListType::DIRECT);
    auto list = queue->createCommandList();
    auto fence = device->createCommandFence();
    list->begin();
    list->end();
    const kestra::RenderCommandList* lists[] = {list.get()};

    // The floor: one submission of the same command buffer with the raw calls.
    VkQueue native = static_cast<kestra::VulkanCommandQueue&>(*queue).queue->queue;
    VkCommandBuffer buffer = static_cast<kestra::VulkanCommandList&>(*list).vk;
    VkFence rawFence = static_cast<kestra::VulkanCommandFence&>(*fence).vk;
    VkSubmitInfo info = {};
    info.sType = VK_STRUCTURE_TYPE_SUBMIT_INFO;
    info.commandBufferCount = 1;
    info.pCommandBuffers = &buffer;

    double wrapped = 0.0;
    double raw = 0.0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        queue->executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, fence.get());
        queue->waitForCommandFence(fence.get());
        double elapsed = microsecondsSince(start);
        wrapped += elapsed;
        state.SetIterationTime(elapsed / 1e6);

        start = Clock::now();
        vkQueueSubmit(native, 1, &info, rawFence);
        vkWaitForFences(vulkan.vk, 1, &rawFence, VK_TRUE, std::numeric_limits<std::uint64_t>::max());
        vkResetFences(vulkan.vk, 1, &rawFence);
        raw += microsecondsSince(start);
    }
    auto iterations = static_cast<double>(state.iterations());
    state.counters["us_per_round_trip"] = wrapped / iterations;
    state.counters["raw_us_per_round_trip"] = raw / iterations;
    state.counters["ratio_to_raw"] = raw > 0.0 ? wrapped / raw : 0.0;
}
BENCHMARK(BM_EmptyListSubmitAndWait)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
