/*
 * Lists the threads of the process and copies the call stack of a chosen one by making that thread
 * walk its own stack inside a signal handler. The asker publishes a request in a shared record,
 * sends the signal and sleeps on a semaphore; the handler claims the request, fills in the frames
 * and posts. A mutex admits one asker at a time, and an atomic state settles the race between a
 * late answer and an asker that gives up.
 */
#include "platform/thread_inspection.hpp"

#include "platform/crash.hpp"
#include "platform/threads.hpp"
#include "signal_frames.hpp"

#include <dirent.h>
#include <semaphore.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <mutex>

namespace platform {

namespace {

// The signal that asks a thread for its stack; real-time, so it never merges with others.
int stack_request_signal() {
    return SIGRTMIN + 4;
}

constexpr std::size_t max_frames = 128;
constexpr long answer_timeout_ms = 1000;

// A request runs through idle, requested, writing and done, then back to idle. The step out of
// requested is contested between the handler and an asker whose time ran out.
enum class Slot : int { idle, requested, writing, done };

// One request at a time: the asking thread fills target, the asked one answers into frames.
struct StackRequest {
    std::atomic<Slot> slot{Slot::idle};
    std::atomic<pid_t> target{0};
    std::array<void*, max_frames> frames{};
    std::size_t count = 0;
    sem_t answered;
};

StackRequest request;
std::mutex request_mutex;

void on_stack_request(int, siginfo_t*, void* context) {
    // The interrupted code may be about to read errno, which the calls below can change.
    const int saved_errno = errno;
    Slot expected = Slot::requested;
    if (request.target.load() == static_cast<pid_t>(syscall(SYS_gettid)) &&
        request.slot.compare_exchange_strong(expected, Slot::writing)) {
        std::array<void*, max_frames> buffer{};
        auto frames = posix::frames_from_signal(buffer, posix::interrupted_instruction(context));
        std::copy(frames.begin(), frames.end(), request.frames.begin());
        request.count = frames.size();
        request.slot.store(Slot::done);
        sem_post(&request.answered);
    }
    errno = saved_errno;
}

void install_stack_request_handler() {
    static std::once_flag once;
    std::call_once(once, [] {
        sem_init(&request.answered, 0, 0);
        // The first backtrace may load a library and allocate memory, which a signal handler must
        // not do, so it happens here.
        std::array<void*, 4> warm_up{};
        backtrace(warm_up.data(), static_cast<int>(warm_up.size()));
        struct sigaction action {};
        action.sa_sigaction = on_stack_request;
        action.sa_flags = SA_SIGINFO | SA_RESTART;
        sigemptyset(&action.sa_mask);
        sigaction(stack_request_signal(), &action, nullptr);
    });
}

bool wait_for_answer() {
    timespec deadline{};
    clock_gettime(CLOCK_REALTIME, &deadline);
    // sem_timedwait wants an absolute time with tv_nsec below one billion. 1000 ms adds one second
    // and no nanoseconds; 1500 ms would add 500000000 ns and could need the carry.
    deadline.tv_sec += answer_timeout_ms / 1000;
    deadline.tv_nsec += (answer_timeout_ms % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    for (;;) {
        if (sem_timedwait(&request.answered, &deadline) == 0) {
            return true;
        }
        if (errno != EINTR) {
            break;
        }
    }
    // Too late: withdraw the request unless the thread is answering right now.
    Slot expected = Slot::requested;
    if (request.slot.compare_exchange_strong(expected, Slot::idle)) {
        request.target.store(0);
        return false;
    }
    // The handler has claimed the request, so its post is coming; taking it here leaves the
    // semaphore at zero for the next request.
    while (sem_wait(&request.answered) != 0 && errno == EINTR) {
    }
    return true;
}

} // namespace

std::vector<std::uint64_t> list_process_threads() {
    std::vector<std::uint64_t> ids;
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr) {
        ids.push_back(current_thread_id());
        return ids;
    }
    while (const dirent* entry = readdir(tasks)) {
        char* end = nullptr;
        const unsigned long long id = std::strtoull(entry->d_name, &end, 10);
        // Keeps names that are digits to the end, which drops "." and "..".
        if (end != entry->d_name && *end == '\0') {
            ids.push_back(id);
        }
    }
    closedir(tasks);
    std::sort(ids.begin(), ids.end());
    return ids;
}

std::optional<std::size_t> capture_thread_stack(std::uint64_t thread_id, std::span<void*> frames) {
    if (thread_id == current_thread_id()) {
        return capture_stack(frames);
    }
    install_stack_request_handler();
    std::lock_guard lock(request_mutex);

    // The target goes in before the slot opens, so a handler that sees requested also sees whom it
    // is for.
    request.target.store(static_cast<pid_t>(thread_id));
    request.slot.store(Slot::requested);
    if (syscall(SYS_tgkill, getpid(), static_cast<pid_t>(thread_id), stack_request_signal()) != 0) {
        request.slot.store(Slot::idle);
        return std::nullopt;
    }
    if (!wait_for_answer()) {
        return std::nullopt;
    }
    // The smaller size wins: 40 captured frames and room for 16 give 16.
    const std::size_t count = std::min(request.count, frames.size());
    std::copy_n(request.frames.begin(), count, frames.begin());
    request.slot.store(Slot::idle);
    request.target.store(0);
    return count;
}

} // namespace platform
