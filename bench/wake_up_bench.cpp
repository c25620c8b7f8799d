// Host-to-guest wake-up, the path every frame starts on: the time from a host
// thread posting a message to the woken guest thread running, against a raw host
// semaphore wake-up between two host threads in the same run. Posted once the
// way the VI thread posts its retrace message (an external message from a host
// thread) and once from the SP task thread as its task ends (the SP done event
// bound to the queue). The woken guest thread outranks the one that runs (the
// idle thread). Reports the median in microseconds against the floor's, and
// the tails of both from 10,000 wake-ups each.

#include "vetrin/callbacks.hpp"
#include "vetrin/events.hpp"
#include "vetrin/message_queue.hpp"
#include "vetrin/os_task.hpp"
#include "vetrin/rsp_tasks.hpp"
#include "vetrin/scheduler.hpp"
#include "vetrin/threads.hpp"
#include "zarn/guest.hpp"
#include "zarn/core/rsp_run_task.hpp"
#include "zarn/sections.hpp"

#include "support/bench_compare.hpp"
#include "support/bench_machine.hpp"

#include <benchmark/benchmark.h>
#include <concurrentqueue/blockingconcurrentqueue.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

constexpr int wake_ups = static_cast<int>(zarn::bench::tail_samples);

using Clock = std::chrono::steady_clock;

std::int64_t now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

using Latencies = std::vector<double>;

// Between posts the poster lets the woken side settle back to sleep, so every
// wake-up starts from a sleeping thread, as a retrace does.
void settle() {
    std::this_thread::sleep_for(std::chrono::microseconds(200));
}

// The floor: one host thread signals, another waiting on the semaphore wakes.
class RawWakeUp {
public:
    RawWakeUp() : waiter_([this] { serve(); }) { waiter_.detach(); }

    Latencies run() {
        Latencies latencies;
        for (int i = 0; i < wake_ups; i++) {
            settle();
            posted_ns_.store(now_ns(), std::memory_order_release);
            wake_.signal();
            woke_.wait();
            latencies.push_back(static_cast<double>(woke_ns_.load(std::memory_order_acquire) -
                                                    posted_ns_.load(std::memory_order_acquire)) /
                                1000.0);
        }
        return latencies;
    }

private:
    void serve() {
        for (;;) {
            wake_.wait();
            woke_ns_.store(now_ns(), std::memory_order_release);
            woke_.signal();
        }
    }

    std::atomic<std::int64_t> posted_ns_{0};
    std::atomic<std::int64_t> woke_ns_{0};
    moodycamel::LightweightSemaphore wake_{0, 10000};
    moodycamel::LightweightSemaphore woke_{0, 10000};
    std::thread waiter_;
};

std::atomic<std::int64_t> posted_ns{0};
std::atomic<std::int64_t> woke_ns{0};
moodycamel::LightweightSemaphore woke{0, 10000};

// The SP task's microcode: notes when it ends; the SP done message follows.
int stamping_microcode(std::uint8_t*, std::uint32_t) {
    posted_ns.store(now_ns(), std::memory_order_release);
    return zarn::rsp_exit_done;
}
zarn::MicrocodeFn* select_stamping(const OSTask*) {
    return &stamping_microcode;
}

// The guest side: an idle thread and, above it, a thread that waits on one
// queue and notes the moment it runs.
class GuestWaiter {
public:
    static constexpr std::uint32_t root_entry = 0x80100000u;
    static constexpr std::uint32_t idle_entry = 0x80100010u;
    static constexpr std::uint32_t waiter_entry = 0x80100020u;
    static constexpr std::uint32_t queue = 0x80300000u;
    static constexpr std::uint32_t received = 0x80300080u;
    static constexpr std::uint32_t task = 0x80300100u;

    GuestWaiter() {
        rdram_ = zarn::bench::reserve_guest_memory();
        static const vetrin::RspCallbacks rsp{zarn::rsp_init, zarn::rsp_run_task};
        vetrin::set_rsp_callbacks(&rsp);
        zarn::rsp_init();
        zarn::set_function(root_entry, root);
        zarn::set_function(idle_entry, [](std::uint8_t* rdram, guest_context*) { vetrin::idle_loop(rdram); });
        zarn::set_function(waiter_entry, waiter);
        vetrin::osCreateMesgQueue(rdram_, queue, queue + 0x20, 8);
        std::thread(vetrin::task_thread_func, rdram_, &task_thread_ready_).detach();
        task_thread_ready_.wait();
        vetrin::osCreateThread(rdram_, 0x80200000u, 1, root_entry, 0, 0x80400000u, 100);
        vetrin::start_thread(rdram_, 0x80200000u);
        started_.wait();
    }

    // As the VI thread posts its retrace message.
    Latencies run_external() {
        Latencies latencies;
        for (int i = 0; i < wake_ups; i++) {
            settle();
            posted_ns.store(now_ns(), std::memory_order_release);
            vetrin::enqueue_external_message(queue, static_cast<std::uint32_t>(i), false, false);
            latencies.push_back(wait_for_wake_up());
        }
        return latencies;
    }

    // A task through the SP task thread, its done event bound to the queue.
    Latencies run_sp_done() {
        const zarn::HostRspCallbacks callbacks{&select_stamping};
        zarn::set_rsp_callbacks(&callbacks);
        vetrin::osSetEventMesg(rdram_, vetrin::os_event::sp, queue, 0x5D);
        Latencies latencies;
        for (int i = 0; i < wake_ups; i++) {
            settle();
            OSTask* record = reinterpret_cast<OSTask*>(guest::word_ptr(rdram_, task));
            *record = OSTask{};
            record->type = vetrin::task_type_audio;
            vetrin::submit_rsp_task(rdram_, task);
            latencies.push_back(wait_for_wake_up());
        }
        vetrin::osSetEventMesg(rdram_, vetrin::os_event::sp, 0, 0);
        zarn::set_rsp_callbacks(nullptr);
        return latencies;
    }

private:
    static double wait_for_wake_up() {
        woke.wait();
        return static_cast<double>(woke_ns.load(std::memory_order_acquire) -
                                   posted_ns.load(std::memory_order_acquire)) /
               1000.0;
    }

    static void root(std::uint8_t* rdram, guest_context*) {
        vetrin::osCreateThread(rdram, 0x80200200u, 2, idle_entry, 0, 0x80410000u, 0);
        vetrin::osCreateThread(rdram, 0x80200400u, 3, waiter_entry, 0, 0x80420000u, 20);
        vetrin::start_thread(rdram, 0x80200200u);
        vetrin::start_thread(rdram, 0x80200400u);
    }

    static void waiter(std::uint8_t* rdram, guest_context*) {
        started_.signal();
        for (;;) {
            vetrin::receive_message(rdram, queue, received, vetrin::mesg_block);
            woke_ns.store(now_ns(), std::memory_order_release);
            woke.signal();
        }
    }

    static inline moodycamel::LightweightSemaphore started_{0, 10};
    moodycamel::LightweightSemaphore task_thread_ready_{0, 10};
    std::uint8_t* rdram_ = nullptr;
};

// Threads live for the process; they are parked when the benchmark ends.
RawWakeUp& raw() {
    static RawWakeUp* r = new RawWakeUp;
    return *r;
}
GuestWaiter& guest_side() {
    static GuestWaiter* g = new GuestWaiter;
    return *g;
}

void report(benchmark::State& state, const Latencies& guest, const Latencies& floor) {
    zarn::bench::report_against_floor(state, "p50_us", zarn::bench::tail_of(guest).p50,
                                      zarn::bench::tail_of(floor).p50);
    zarn::bench::report_tail(state, "wake_up_us", guest);
    zarn::bench::report_tail(state, "floor_wake_up_us", floor);
}

void BM_WakeUpFromViPost(benchmark::State& state) {
    Latencies guest;
    Latencies floor;
    for (auto _ : state) {
        floor = raw().run();
        guest = guest_side().run_external();
    }
    report(state, guest, floor);
}
BENCHMARK(BM_WakeUpFromViPost)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_WakeUpFromSpTaskDone(benchmark::State& state) {
    Latencies guest;
    Latencies floor;
    for (auto _ : state) {
        floor = raw().run();
        guest = guest_side().run_sp_done();
    }
    report(state, guest, floor);
}
BENCHMARK(BM_WakeUpFromSpTaskDone)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
