/*
 * Handles the guest's call to start an RSP task: it reads the task's address from a0, counts the
 * task by type and passes it to vetrin::submit_rsp_task. The counters are atomics with relaxed
 * order, since they only feed rsp_task_totals and the trace line.
 */
#include "zarn/trace.hpp"
#include "zarn/core/event_entries.hpp"

#include "vetrin/os_task.hpp"
#include "vetrin/rsp_tasks.hpp"
#include "zarn/guest.hpp"

#include <atomic>
#include <cstdio>

namespace zarn {

namespace {

std::atomic<std::uint32_t> graphics_tasks{0};
std::atomic<std::uint32_t> audio_tasks{0};
std::atomic<std::uint32_t> task_calls{0};

} // namespace

RspTaskTotals rsp_task_totals() {
    // Three separate loads, so totals read while a task is being started may not agree with one
    // another.
    return RspTaskTotals{graphics_tasks.load(std::memory_order_relaxed), audio_tasks.load(std::memory_order_relaxed),
                         task_calls.load(std::memory_order_relaxed)};
}

} // namespace zarn

void start_rsp_task_ctx(std::uint8_t* rdram, guest_context* ctx) {
    using namespace zarn;
    const std::uint32_t task = guest::reg_u32(ctx, guest::a0);
    const std::uint32_t type = guest::read_u32(rdram, task);
    // Counted first, so a line of totals includes the task being started.
    if (type == vetrin::task_type_graphics) {
        graphics_tasks.fetch_add(1, std::memory_order_relaxed);
    } else if (type == vetrin::task_type_audio) {
        audio_tasks.fetch_add(1, std::memory_order_relaxed);
    }
    const std::uint32_t call = task_calls.fetch_add(1, std::memory_order_relaxed);
    // fetch_add returns the count before the addition, so calls 0, 64, 128 and so on print a line.
    if (zarn::trace_enabled() && call % 64 == 0) {
        std::fprintf(stderr, "[qzv][sp] task totals: gfx=%d aud=%d\n",
                     static_cast<int>(graphics_tasks.load(std::memory_order_relaxed)),
                     static_cast<int>(audio_tasks.load(std::memory_order_relaxed)));
    }
    vetrin::submit_rsp_task(rdram, task);
}
