#pragma once

// The run queue and the hand-over between guest threads, in the console's
// priority order: the running thread keeps the processor until it blocks,
// wakes or starts a thread of higher priority, or ends. Thread queues are lists
// of guest thread records through their next field, highest priority first,
// named by the guest address of their head word.

#include <cstdint>

namespace vetrin {

// Name of the run queue, whose head is a host variable.
inline constexpr std::uint32_t run_queue = 0xFFFFFFFFu;

// A runnable thread that waited longer than this behind higher priorities runs
// out of order and keeps the processor for the boost.
inline constexpr std::int64_t starvation_limit_ms = 50;
inline constexpr std::int64_t starvation_boost_ms = 20;

// Inserts by priority; among equal priorities the newest stands first.
void thread_queue_insert(std::uint8_t* rdram, std::uint32_t queue, std::uint32_t thread);
// Removes and returns the first thread; 0 when the queue is empty.
std::uint32_t thread_queue_pop(std::uint8_t* rdram, std::uint32_t queue);
// Unlinks a thread; false when it was not in the queue (or the queue is 0).
bool thread_queue_remove(std::uint8_t* rdram, std::uint32_t queue, std::uint32_t thread);
bool thread_queue_empty(std::uint8_t* rdram, std::uint32_t queue);
std::uint32_t thread_queue_peek(std::uint8_t* rdram, std::uint32_t queue);

// Record check, insertion into the run queue, state 1.
void add_to_run_queue(std::uint8_t* rdram, std::uint32_t thread);

// Hands the processor to the next runnable thread; the caller goes on on its
// host thread and must wait right after. An empty run queue throws
// std::runtime_error("No threads left to run!\n").
void schedule_running_thread(std::uint8_t* rdram);

// Blocks the caller, which has already put itself where a waker finds it.
void yield_self(std::uint8_t* rdram);

// Wakes thread and blocks the caller until it is scheduled again.
void resume_and_wait(std::uint8_t* rdram, std::uint32_t thread);

// Lets a higher-priority runnable thread take over from the calling guest thread.
void check_preemption(std::uint8_t* rdram);

// The body of the game's idle thread: delivers messages from host threads and
// lets the threads they wake run. Never returns.
[[noreturn]] void idle_loop(std::uint8_t* rdram);

// Whether the starvation valve's boost covers thread now.
bool is_boosted(std::uint32_t thread);

// Prints the first 16 words of a thread record.
void dump_thread_record(const std::uint8_t* rdram, std::uint32_t thread);

} // namespace vetrin
