/*
 * Reports writes to a four-byte word through hardware breakpoints, opened per thread as perf
 * events. Arming first probes, once, whether the machine's breakpoints fire at all, then opens a
 * trapping event and keeps its descriptor by thread id until it is disarmed or replaced. A write
 * raises SIGTRAP on the writing thread, where the signal handler collects the instruction and the
 * stack and calls the stored hit handler. set_write_watch_handler has to come before arming, since
 * it installs the signal action that catches the trap.
 */
#include "platform/write_watch.hpp"

#include "signal_frames.hpp"

#include <linux/hw_breakpoint.h>
#include <linux/perf_event.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>

#ifndef TRAP_PERF
#define TRAP_PERF 6
#endif

namespace platform {

namespace {

std::atomic<WatchHitHandler> hit_handler{nullptr};
// What SIGTRAP did before; traps that are not for the hit handler go there through pass_on.
struct sigaction previous_trap_action {};

std::mutex armed_mutex;
std::map<std::uint64_t, int> armed_events; // thread id -> breakpoint event

perf_event_attr breakpoint_on(const void* word, bool trap) {
    perf_event_attr attr{};
    attr.type = PERF_TYPE_BREAKPOINT;
    attr.size = sizeof(attr);
    attr.bp_type = HW_BREAKPOINT_W;
    attr.bp_addr = reinterpret_cast<std::uintptr_t>(word);
    attr.bp_len = HW_BREAKPOINT_LEN_4;
    // Every single write counts as an event.
    attr.sample_period = 1;
    // Writes the kernel makes to the word on the thread's behalf, as in a read call, go unseen.
    attr.exclude_kernel = 1;
    attr.exclude_hv = 1;
    if (trap) {
        // A synchronous trap on the writing thread, right after the write.
        attr.sigtrap = 1;
        // The kernel rejects sigtrap without this flag.
        attr.remove_on_exec = 1;
    }
    return attr;
}

int open_breakpoint(const perf_event_attr& attr, std::uint64_t thread_id) {
    return static_cast<int>(
        syscall(SYS_perf_event_open, &attr, static_cast<pid_t>(thread_id), -1, -1, PERF_FLAG_FD_CLOEXEC));
}

// Errors treated as lasting; arm_write_watch reports any other as retry.
bool machine_refuses(int error) {
    return error == EACCES || error == EPERM || error == ENOSYS || error == ENOENT || error == ENODEV ||
           error == EOPNOTSUPP || error == EINVAL;
}

std::string describe_errno(const char* call, int error) {
    return std::string(call) + ": " + std::strerror(error);
}

// Some machines (virtual ones above all) accept breakpoints that then never fire. One armed
// on this thread over a word it writes itself tells.
WatchArmResult probe_machine() {
    static volatile std::uint32_t probe_word = 0;
    perf_event_attr attr = breakpoint_on(const_cast<std::uint32_t*>(&probe_word), false);
    const int event = open_breakpoint(attr, static_cast<std::uint64_t>(syscall(SYS_gettid)));
    if (event < 0) {
        const int error = errno;
        return {WatchArmStatus::refused, describe_errno("perf_event_open", error)};
    }
    // The word is volatile so that the compiler keeps all three writes; one counted is enough to
    // pass.
    for (std::uint32_t i = 1; i <= 3; ++i) {
        probe_word = i;
    }
    std::uint64_t count = 0;
    const bool counted = read(event, &count, sizeof(count)) == static_cast<ssize_t>(sizeof(count));
    close(event);
    if (!counted || count == 0) {
        return {WatchArmStatus::refused, "hardware breakpoints are accepted but never fire"};
    }
    return {WatchArmStatus::armed, {}};
}

const WatchArmResult& machine_support() {
    // Static, so the probe runs once and its verdict holds for the life of the process.
    static const WatchArmResult support = probe_machine();
    return support;
}

void pass_on(int signal, siginfo_t* info, void* context) {
    const struct sigaction& before = previous_trap_action;
    // SA_SIGINFO tells which of the two handler fields is in use.
    if ((before.sa_flags & SA_SIGINFO) != 0 && before.sa_sigaction != nullptr) {
        before.sa_sigaction(signal, info, context);
    } else if (before.sa_handler == SIG_IGN) {
        return;
    } else if (before.sa_handler != SIG_DFL && before.sa_handler != nullptr) {
        before.sa_handler(signal);
    } else {
        // SIGTRAP is blocked while its handler runs, so the raised signal arrives after the return
        // and meets the restored default action.
        sigaction(SIGTRAP, &before, nullptr);
        raise(SIGTRAP);
    }
}

void on_trap(int signal, siginfo_t* info, void* context) {
    const WatchHitHandler handler = hit_handler.load();
    if (info->si_code != TRAP_PERF || handler == nullptr) {
        pass_on(signal, info, context);
        return;
    }
    const int saved_errno = errno;
    WatchHit hit;
    hit.thread_id = static_cast<std::uint64_t>(syscall(SYS_gettid));
    hit.instruction = posix::interrupted_instruction(context);
    std::array<void*, 32> buffer{};
    hit.frames = posix::frames_from_signal(buffer, hit.instruction);
    handler(hit);
    errno = saved_errno;
}

} // namespace

WatchArmResult arm_write_watch(std::uint64_t thread_id, const void* address) {
    const WatchArmResult& support = machine_support();
    if (support.status != WatchArmStatus::armed) {
        return support;
    }
    // The breakpoint needs an aligned word: 0x1006 becomes 0x1004, so writes to the neighbouring
    // bytes of that word hit as well.
    const auto word = reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(address) & ~std::uintptr_t{3});
    const int event = open_breakpoint(breakpoint_on(word, true), thread_id);
    if (event < 0) {
        const int error = errno;
        // ESRCH: the thread is gone; ENOSPC: its breakpoint registers are taken for now.
        const bool refused = machine_refuses(error);
        return {refused ? WatchArmStatus::refused : WatchArmStatus::retry, describe_errno("perf_event_open", error)};
    }
    std::lock_guard lock(armed_mutex);
    auto [slot, fresh] = armed_events.try_emplace(thread_id, event);
    // The thread already had a watch. Its new event is open by now, so the old one can go; had
    // opening failed, the old watch would have stayed.
    if (!fresh) {
        close(slot->second);
        slot->second = event;
    }
    return {WatchArmStatus::armed, {}};
}

void disarm_write_watch(std::uint64_t thread_id) {
    std::lock_guard lock(armed_mutex);
    auto found = armed_events.find(thread_id);
    if (found != armed_events.end()) {
        close(found->second);
        armed_events.erase(found);
    }
}

void set_write_watch_handler(WatchHitHandler handler) {
    static std::once_flag once;
    std::call_once(once, [] {
        std::array<void*, 4> warm_up{};
        backtrace(warm_up.data(), static_cast<int>(warm_up.size()));
        struct sigaction action {};
        action.sa_sigaction = on_trap;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESTART;
        sigemptyset(&action.sa_mask);
        sigaction(SIGTRAP, &action, &previous_trap_action);
    });
    // Later calls only swap the handler; the signal action stays.
    hit_handler.store(handler);
}

} // namespace platform
