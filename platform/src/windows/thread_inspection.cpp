/*
 * Lists the threads of this process and captures the stack of one of them by id. The calling
 * thread takes its own stack directly; another thread is suspended, its registers are read and
 * walked, and it is resumed before its handle is closed.
 */
#include "platform/thread_inspection.hpp"

#include "platform/crash.hpp"
#include "platform/threads.hpp"
#include "stack_walk.hpp"

#include <windows.h>

#include <tlhelp32.h>

#include <algorithm>
#include <array>

namespace platform {

std::vector<std::uint64_t> list_process_threads() {
    std::vector<std::uint64_t> ids;
    // The snapshot holds the threads of the whole system whatever process id is passed, hence the
    // owner check in the loop.
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) {
        ids.push_back(current_thread_id());
        return ids;
    }
    const DWORD process = GetCurrentProcessId();
    THREADENTRY32 entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID == process) {
            ids.push_back(entry.th32ThreadID);
        }
    }
    CloseHandle(snapshot);
    std::sort(ids.begin(), ids.end());
    return ids;
}

std::optional<std::size_t> capture_thread_stack(std::uint64_t thread_id, std::span<void*> frames) {
    if (thread_id == current_thread_id()) {
        return capture_stack(frames);
    }
    HANDLE thread = OpenThread(THREAD_SUSPEND_RESUME | THREAD_GET_CONTEXT | THREAD_QUERY_INFORMATION, FALSE,
                               static_cast<DWORD>(thread_id));
    if (thread == nullptr) {
        return std::nullopt;
    }
    std::optional<std::size_t> result;
    if (SuspendThread(thread) != static_cast<DWORD>(-1)) {
        // Getting the context also waits until the thread has really stopped.
        CONTEXT context{};
        context.ContextFlags = CONTEXT_FULL;
        if (GetThreadContext(thread, &context)) {
            // The walk fills a local array, because the suspended thread may hold the heap lock
            // and an allocation here could then wait forever. At most 128 frames come back: a walk
            // of 40 into a span of 16 keeps the innermost 16.
            std::array<void*, 128> walked{};
            const std::size_t count = windows::walk_stack(context, walked);
            const std::size_t kept = std::min(count, frames.size());
            std::copy_n(walked.begin(), kept, frames.begin());
            result = kept;
        }
        ResumeThread(thread);
    }
    CloseHandle(thread);
    return result;
}

} // namespace platform
