#pragma once

// Guest threads on host threads. Each guest thread the game creates gets a host
// thread that sleeps on its own semaphore until the scheduler picks it, so only
// one guest thread runs guest code at a time. Guest addresses are u32 values; a
// thread argument of 0 means the calling guest thread.

#include "vetrin/callbacks.hpp"

// The semaphore header is not self-contained; this one includes it properly.
#include <concurrentqueue/blockingconcurrentqueue.h>

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <thread>

namespace vetrin {

// Fields of the guest thread record the OS layer reads and writes (offsets).
namespace guest_thread {
inline constexpr std::uint32_t next = 0x00;     // u32: next record in its thread queue
inline constexpr std::uint32_t priority = 0x04; // s32: higher runs first
inline constexpr std::uint32_t queue = 0x08;    // u32: queue it stands in (0xFFFFFFFF run queue, 0 none)
inline constexpr std::uint32_t state = 0x10;    // u16: 0 created, 1 started
inline constexpr std::uint32_t id = 0x14;       // s32
inline constexpr std::uint32_t context = 0x20;  // 64-bit host pointer of its OmbraThreadContext
inline constexpr std::uint32_t stack = 0x28;    // u32: stack pointer it starts with
} // namespace guest_thread

// Host side of one guest thread.
struct OmbraThreadContext {
    std::thread host_thread;
    // Signalled by the scheduler to let the thread run.
    moodycamel::LightweightSemaphore run{0, 10000};
    // Signalled once by the new host thread when it has named itself.
    moodycamel::LightweightSemaphore ready{0, 10000};
};

// Unwinds a guest thread's host thread out of guest code when the thread is
// destroyed; only that thread's own host procedure catches it.
class thread_terminated : public std::exception {
public:
    const char* what() const noexcept override { return "guest thread terminated"; }
};

// Creates a guest thread on a host thread of its own; returns once that thread
// is ready (parked until started).
void osCreateThread(std::uint8_t* rdram, std::uint32_t thread, std::int32_t id, std::uint32_t entry, std::uint32_t arg,
                    std::uint32_t stack_top, std::int32_t priority);

// Makes a created thread runnable. From a guest thread it goes through the run
// queue and the caller gives way to a higher priority; from any other host
// thread (boot) the thread runs at once beside the caller.
void start_thread(std::uint8_t* rdram, std::uint32_t thread);

// Destroys a thread; does not return when it destroys the caller.
void osDestroyThread(std::uint8_t* rdram, std::uint32_t thread);

void set_thread_priority(std::uint8_t* rdram, std::uint32_t thread, std::int32_t priority);
std::int32_t get_thread_priority(std::uint8_t* rdram, std::uint32_t thread);

// The calling host thread's guest thread record, 0 on other host threads.
std::uint32_t get_current_thread();

// Whether the calling host thread runs guest code. Sends from host threads
// without the flag become external messages.
bool is_game_thread();
// Marks the calling host thread as one that runs guest code (the "Game Start
// Thread" is marked by the OS layer's pre-init).
void set_game_thread_flag(bool flag);

// The thread's context, or null when it has none, after repairing a record that
// guest code overwrote (id, priority or context differing from the thread map).
// A record the map does not know is never trusted for a host pointer.
OmbraThreadContext* check_thread_record(std::uint8_t* rdram, std::uint32_t thread);

// Erases the thread's map entry when it holds that context.
void remove_thread_record(std::uint32_t thread, OmbraThreadContext* context);

// Blocks the calling guest thread until the scheduler lets it run again; unwinds
// it when it was destroyed or its record was reused meanwhile.
void wait_for_resumed(std::uint8_t* rdram, OmbraThreadContext* context);

// The raw context field of a guest thread record.
OmbraThreadContext* read_thread_context_field(const std::uint8_t* rdram, std::uint32_t thread);

// The name of a guest thread's host thread: the host's answer when it gave a
// thread table, else "Game Thread <id>".
std::string get_game_thread_name(const std::uint8_t* rdram, std::uint32_t thread);

// Stores the host's thread table (copied); null or a null slot for none.
void set_thread_callbacks(const ThreadCallbacks* callbacks);

// Names the calling host thread.
void set_native_thread_name(std::string_view name);
// Levels 0 to 4 are accepted and change nothing; above 4 throws
// std::runtime_error("Invalid thread priority!").
void set_native_thread_priority(unsigned level);

// The thread that joins and frees the host side of finished guest threads.
// Started by the OS layer's pre-init; joining it stops it and frees what is
// still queued.
void start_cleanup_thread();
void join_cleanup_thread();

} // namespace vetrin
