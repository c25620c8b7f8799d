#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace platform {

// Hardware breakpoints on writes to one 4-byte word, armed thread by thread.

enum class WatchArmStatus {
    armed,
    retry,   // this thread, this time: try again later
    refused, // the machine gives no working hardware breakpoints
};

struct WatchArmResult {
    WatchArmStatus status = WatchArmStatus::retry;
    std::string reason;
};

// Arms a breakpoint on writes to the aligned word holding address in one thread of this process.
WatchArmResult arm_write_watch(std::uint64_t thread_id, const void* address);

void disarm_write_watch(std::uint64_t thread_id);

struct WatchHit {
    std::uint64_t thread_id = 0;
    const void* instruction = nullptr; // the instruction after the write
    std::span<void* const> frames;     // the writing thread's stack from that instruction
};

using WatchHitHandler = void (*)(const WatchHit& hit);

// Runs the handler on the writing thread right after each watched write; other traps go on to
// whatever handled them before. Execution resumes after the handler.
void set_write_watch_handler(WatchHitHandler handler);

} // namespace platform
