#pragma once

// Shared by the signal handlers of the platform layer: where a thread was when a signal
// stopped it, and its stack from there.

#include <execinfo.h>
#include <signal.h>
#include <ucontext.h>

#include <cstddef>
#include <span>

namespace platform::posix {

inline const void* interrupted_instruction(const void* context) {
    const auto* uc = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
    return reinterpret_cast<const void*>(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    return reinterpret_cast<const void*>(uc->uc_mcontext.pc);
#else
    (void)uc;
    return nullptr;
#endif
}

// Walks the stack from inside a signal handler and drops the handler's own frames: the walk
// crosses the signal frame and reports the interrupted instruction itself there.
inline std::span<void* const> frames_from_signal(std::span<void*> buffer, const void* instruction) {
    if (buffer.empty()) {
        return {};
    }
    const int count = backtrace(buffer.data(), static_cast<int>(buffer.size()));
    for (int i = 0; i < count; ++i) {
        if (buffer[static_cast<std::size_t>(i)] == instruction) {
            return std::span<void* const>(buffer.data() + i, static_cast<std::size_t>(count - i));
        }
    }
    // The walk did not cross the signal frame: the interrupted instruction alone.
    buffer[0] = const_cast<void*>(instruction);
    return std::span<void* const>(buffer.data(), 1);
}

} // namespace platform::posix
