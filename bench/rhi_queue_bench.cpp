// Submit-and-wait round trip of a command list recorded anew each time (a
// list is begun for one submission), through the command queue, against the
// floor measured in the same run: a command buffer recorded, submitted and
// waited for with the raw API calls.
//
// The counters also give what a warm submission and its wait cost beyond the
// API: memory allocations and mutex locks taken by this program's own code
// (the queue's mutex is the one lock a submission is meant to take).
//
// Runs on lavapipe unless VK_ICD_FILENAMES names another driver.

#include "support/bench_compare.hpp"
#include "vulkan/vulkan_command_fence.hpp"
#include "vulkan/vulkan_command_list.hpp"
#include "vulkan/vulkan_command_queue.hpp"
#include "vulkan/vulkan_device.hpp"
#include "vulkan/vulkan_interface.hpp"

#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <pthread.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <new>

namespace {

// Counted on the measuring thread only, while counting is on.
thread_local bool counting = false;
thread_local std::uint64_t allocations = 0;
thread_local std::uint64_t locks = 0;

// Whether the code that called lies in this program rather than in a driver or
// a system library.
bool calledFromProgram(const void* returnAddress) {
    static const void* programBase = [] {
        Dl_info info = {};
        dladdr(reinterpret_cast<const void*>(&calledFromProgram), &info);
        return info.dli_fbase;
    }();
    Dl_info info = {};
    return dladdr(returnAddress, &info) != 0 && info.dli_fbase == programBase;
}

} // namespace

// The replacement pair works on malloc's memory; the compiler cannot see that
// every pointer freed here came from the replaced new.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    if (counting) {
        allocations++;
    }
    void* memory = std::malloc(size != 0 ? size : 1);
    if (memory == nullptr) {
        throw std::bad_alloc();
    }
    return memory;
}

void operator delete(void* memory) noexcept {
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

#pragma GCC diagnostic pop

namespace {

using MutexCall = int (*)(pthread_mutex_t*);

MutexCall nextMutexCall(const char* name) {
    return reinterpret_cast<MutexCall>(dlsym(RTLD_NEXT, name));
}

int countedMutexCall(MutexCall next, pthread_mutex_t* mutex, const void* caller) {
    if (counting && calledFromProgram(caller)) {
        locks++;
    }
    return next(mutex);
}

} // namespace

extern "C" int pthread_mutex_lock(pthread_mutex_t* mutex) {
    static const MutexCall next = nextMutexCall("pthread_mutex_lock");
    return countedMutexCall(next, mutex, __builtin_return_address(0));
}

extern "C" int pthread_mutex_trylock(pthread_mutex_t* mutex) {
    static const MutexCall next = nextMutexCall("pthread_mutex_trylock");
    return countedMutexCall(next, mutex, __builtin_return_address(0));
}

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

// A raw command buffer of its own on the same queue family, recorded as the list is.
struct RawCommands {
    explicit RawCommands(kestra::VulkanDevice& vulkan, std::uint32_t family) : device(vulkan.vk) {
        VkCommandPoolCreateInfo poolInfo = {};
        poolInfo.sType = VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO;
        poolInfo.flags = VK_COMMAND_POOL_CREATE_RESET_COMMAND_BUFFER_BIT;
        poolInfo.queueFamilyIndex = family;
        vkCreateCommandPool(device, &poolInfo, nullptr, &pool);
        VkCommandBufferAllocateInfo allocateInfo = {};
        allocateInfo.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO;
        allocateInfo.commandPool = pool;
        allocateInfo.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
        allocateInfo.commandBufferCount = 1;
        vkAllocateCommandBuffers(device, &allocateInfo, &buffer);
        VkFenceCreateInfo fenceInfo = {};
        fenceInfo.sType = VK_STRUCTURE_TYPE_FENCE_CREATE_INFO;
        vkCreateFence(device, &fenceInfo, nullptr, &fence);
    }
    ~RawCommands() {
        vkDestroyFence(device, fence, nullptr);
        vkFreeCommandBuffers(device, pool, 1, &buffer);
        vkDestroyCommandPool(device, pool, nullptr);
    }

    void record() {
        vkResetCommandBuffer(buffer, 0);
        VkCommandBufferBeginInfo info = {};
        info.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO;
        info.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
        vkBeginCommandBuffer(buffer, &info);
        vkEndCommandBuffer(buffer);
    }

    void submitAndWait(VkQueue queue) {
        VkSubmitInfo info = {};
        info.sType = VK_STRUCTURE_TYPE_SUBMIT_INFO;
        info.commandBufferCount = 1;
        info.pCommandBuffers = &buffer;
        vkQueueSubmit(queue, 1, &info, fence);
        vkWaitForFences(device, 1, &fence, VK_TRUE, std::numeric_limits<std::uint64_t>::max());
        vkResetFences(device, 1, &fence);
    }

    VkDevice device;
    VkCommandPool pool = VK_NULL_HANDLE;
    VkCommandBuffer buffer = VK_NULL_HANDLE;
    VkFence fence = VK_NULL_HANDLE;
};

void BM_RecordSubmitAndWait(benchmark::State& state) {
    kestra::RenderDevice* device = setup().device.get();
    if (device == nullptr) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    auto& vulkan = *static_cast<kestra::VulkanDevice*>(device);
    auto queue = device->createCommandQueue(kestra::RenderCommandListType::DIRECT);
    auto list = queue->createCommandList();
    auto fence = device->createCommandFence();
    const kestra::RenderCommandList* lists[] = {list.get()};
    auto& nativeQueue = static_cast<kestra::VulkanCommandQueue&>(*queue);
    RawCommands raw(vulkan, nativeQueue.familyIndex);

    auto roundTrip = [&] {
        list->begin();
        list->end();
        counting = true;
        queue->executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, fence.get());
        queue->waitForCommandFence(fence.get());
        counting = false;
    };
    // Warm: the per-thread arrays and the queue's own records have grown.
    for (int i = 0; i < 8; i++) {
        roundTrip();
    }
    allocations = 0;
    locks = 0;

    double wrapped = 0.0;
    double rawTime = 0.0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        roundTrip();
        double elapsed = microsecondsSince(start);
        wrapped += elapsed;
        state.SetIterationTime(elapsed / 1e6);

        start = Clock::now();
        raw.record();
        raw.submitAndWait(nativeQueue.queue->queue);
        rawTime += microsecondsSince(start);
    }
    auto iterations = static_cast<double>(state.iterations());
    zarn::bench::report_against_floor(state, "us_per_round_trip", wrapped / iterations, rawTime / iterations);
    zarn::bench::report_figure(state, "allocations_per_submit", static_cast<double>(allocations) / iterations);
    // The queue's mutex is the one lock a submission takes.
    zarn::bench::report_figure(state, "locks_beyond_queue_per_submit", static_cast<double>(locks) / iterations - 1.0);
}
BENCHMARK(BM_RecordSubmitAndWait)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
