/*
 * Watches a 4-byte word for writes by one thread, using the processor's debug registers. Arming
 * writes the address into slot 0 of that thread's context; a write then raises a single-step
 * exception, which on_exception turns into a call of the stored handler. Before the first arming,
 * a probe checks once that such breakpoints really fire, and its result is kept for the process.
 * Set the handler before arming, because a hit without one is passed on as an ordinary exception.
 */
#include "platform/write_watch.hpp"

#include "platform/threads.hpp"
#include "stack_walk.hpp"

#include <windows.h>

#include <array>
#include <atomic>
#include <mutex>
#include <set>
#include <thread>

namespace platform {

namespace {

// Debug register 7: slot 0 enabled locally, breaking on writes of 4 bytes.
constexpr DWORD64 slot0_bits = 0x3 | (0xFull << 16);
// The value is 0xD0001, and it lies within the slot0_bits mask 0xF0003, so clearing the mask
// removes it whole.
constexpr DWORD64 slot0_write_4 = 0x1 | (0x1ull << 16) | (0x3ull << 18);
constexpr DWORD64 dr6_slot0_hit = 0x1;

std::atomic<WatchHitHandler> hit_handler{nullptr};
std::atomic<DWORD> probe_thread{0};
std::atomic<int> probe_hits{0};

std::mutex armed_mutex;
std::set<std::uint64_t> armed_threads;

// Runs on the thread that made the write. Single steps that did not come from slot 0 are left to
// other handlers, such as a debugger's.
LONG WINAPI on_exception(EXCEPTION_POINTERS* exception) {
    if (exception->ExceptionRecord->ExceptionCode != EXCEPTION_SINGLE_STEP ||
        (exception->ContextRecord->Dr6 & dr6_slot0_hit) == 0) {
        return EXCEPTION_CONTINUE_SEARCH;
    }
    const DWORD thread = GetCurrentThreadId();
    if (thread == probe_thread.load()) {
        probe_hits.fetch_add(1);
    } else if (const WatchHitHandler handler = hit_handler.load()) {
        WatchHit hit;
        hit.thread_id = thread;
        // Data breakpoints are reported after the write has completed, so this address is that of
        // the following instruction.
        hit.instruction = exception->ExceptionRecord->ExceptionAddress;
        std::array<void*, 32> buffer{};
        // The frames point into the local buffer, so they are valid only during the handler call.
        hit.frames = std::span<void* const>(buffer.data(), windows::walk_stack(*exception->ContextRecord, buffer));
        handler(hit);
    } else {
        return EXCEPTION_CONTINUE_SEARCH;
    }
    // The processor does not clear the hit bit by itself; left set, it would make a later,
    // unrelated single step look like a hit.
    exception->ContextRecord->Dr6 = 0;
    return EXCEPTION_CONTINUE_EXECUTION;
}

void install_exception_handler() {
    static std::once_flag once;
    std::call_once(once, [] { AddVectoredExceptionHandler(1, on_exception); });
}

// Sets or clears slot 0 of a thread's debug registers. A thread cannot change its own while
// it runs, so for the calling thread a helper does it.
WatchArmResult set_breakpoint(std::uint64_t thread_id, const void* word) {
    if (thread_id == current_thread_id()) {
        WatchArmResult result;
        // The helper has another id, so its call takes the path below, suspending this thread
        // while it waits in join.
        start_thread([&] { result = set_breakpoint(thread_id, word); }).join();
        return result;
    }
    HANDLE thread =
        OpenThread(THREAD_SUSPEND_RESUME | THREAD_GET_CONTEXT | THREAD_SET_CONTEXT | THREAD_QUERY_INFORMATION, FALSE,
                   static_cast<DWORD>(thread_id));
    if (thread == nullptr) {
        return {WatchArmStatus::retry, "OpenThread: error " + std::to_string(GetLastError())};
    }
    WatchArmResult result{WatchArmStatus::retry, "SuspendThread: error " + std::to_string(GetLastError())};
    if (SuspendThread(thread) != static_cast<DWORD>(-1)) {
        CONTEXT context{};
        context.ContextFlags = CONTEXT_DEBUG_REGISTERS;
        if (GetThreadContext(thread, &context)) {
            context.Dr0 = reinterpret_cast<DWORD64>(word);
            // Only the bits of slot 0 change: 0x400 becomes 0xD0401 when arming, and 0xD0401
            // returns to 0x400 for a null word.
            context.Dr7 = (context.Dr7 & ~slot0_bits) | (word != nullptr ? slot0_write_4 : 0);
            result = SetThreadContext(thread, &context)
                         ? WatchArmResult{WatchArmStatus::armed, {}}
                         : WatchArmResult{WatchArmStatus::refused,
                                          "SetThreadContext: error " + std::to_string(GetLastError())};
        } else {
            result = {WatchArmStatus::retry, "GetThreadContext: error " + std::to_string(GetLastError())};
        }
        ResumeThread(thread);
    }
    CloseHandle(thread);
    return result;
}

// Some systems (emulated ones above all) accept debug registers that then never fire. One
// armed on a probe thread over a word it writes itself tells.
WatchArmResult probe_machine() {
    install_exception_handler();
    static volatile std::uint32_t probe_word = 0;
    std::atomic<DWORD> id{0};
    std::atomic<bool> go{false};
    std::thread probe = start_thread([&] {
        id.store(GetCurrentThreadId());
        while (!go.load()) {
            Sleep(0);
        }
        // The word is volatile, so the three writes all reach memory and can trigger the
        // breakpoint.
        for (std::uint32_t i = 1; i <= 3; ++i) {
            probe_word = i;
        }
    });
    while (id.load() == 0) {
        Sleep(0);
    }
    // Stored before the probe may write, so that its hits are counted and never reach the watch
    // handler.
    probe_thread.store(id.load());
    const WatchArmResult armed = set_breakpoint(id.load(), const_cast<std::uint32_t*>(&probe_word));
    go.store(true);
    probe.join();
    // Thread ids are reused; a later thread with this id would otherwise have its hits counted as
    // the probe's.
    probe_thread.store(0);
    if (armed.status != WatchArmStatus::armed) {
        return {WatchArmStatus::refused, armed.reason};
    }
    if (probe_hits.load() == 0) {
        return {WatchArmStatus::refused, "hardware breakpoints are accepted but never fire"};
    }
    return {WatchArmStatus::armed, {}};
}

const WatchArmResult& machine_support() {
    static const WatchArmResult support = probe_machine();
    return support;
}

} // namespace

WatchArmResult arm_write_watch(std::uint64_t thread_id, const void* address) {
    const WatchArmResult& support = machine_support();
    if (support.status != WatchArmStatus::armed) {
        return support;
    }
    // A 4-byte breakpoint needs an aligned address, so 0x1006 becomes 0x1004 and the watch covers
    // 0x1004 to 0x1007.
    const auto word = reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(address) & ~std::uintptr_t{3});
    WatchArmResult result = set_breakpoint(thread_id, word);
    if (result.status == WatchArmStatus::armed) {
        std::lock_guard lock(armed_mutex);
        armed_threads.insert(thread_id);
    }
    return result;
}

void disarm_write_watch(std::uint64_t thread_id) {
    std::lock_guard lock(armed_mutex);
    // Threads never armed here are left untouched, and a second call for the same thread does
    // nothing.
    if (armed_threads.erase(thread_id) != 0) {
        set_breakpoint(thread_id, nullptr);
    }
}

void set_write_watch_handler(WatchHitHandler handler) {
    install_exception_handler();
    hit_handler.store(handler);
}

} // namespace platform
