/*
 * Gives each guest thread a host thread and keeps a host-side copy of its context, priority and
 * id, since guest code can overwrite the record in its own memory. Creation fills both and leaves
 * the host thread waiting; starting it queues it, or signals it directly from boot code. A wake-up
 * means either a resume or a destruction, and the woken thread tells which by checking whether its
 * record still exists. A thread that ends hands its context to a cleanup thread, because it cannot
 * join itself. Changes to priority or context must reach both copies, or the next check undoes
 * them.
 */
#include "vetrin/threads.hpp"
#include "vetrin/threads_testing.hpp"

#include "sleeping_waits.hpp"

#include "vetrin/scheduler.hpp"
#include "platform/fnv1a.hpp"
#include "zarn/guest.hpp"
#include "zarn/thread_function.hpp"

#include "platform/threads.hpp"

#include <concurrentqueue/blockingconcurrentqueue.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

namespace vetrin {

namespace {

using guest::read_s32;
using guest::read_u16;
using guest::read_u32;
using guest::write_u16;
using guest::write_u32;

// What the guest record of a live thread should hold.
struct ThreadRecord {
    // Owned by the guest thread's host side until it is queued for cleanup; erasing the record
    // does not free it.
    OmbraThreadContext* context;
    std::int32_t priority;
    std::int32_t id;
};

struct ThreadMap {
    std::mutex mutex;
    std::unordered_map<std::uint32_t, ThreadRecord, platform::Fnv1aHash> records;
    // Bumped under the mutex on every change, so lookups can be cached.
    std::atomic<std::uint64_t> generation{1};
};

// Never destroyed: parked host threads may outlive static destruction.
ThreadMap& thread_map() {
    static ThreadMap* map = new ThreadMap;
    return *map;
}

// Every hand-over looks records up several times; a host thread keeps its last
// answers while the map is unchanged, so the lookups stay off the shared mutex.
struct CachedLookup {
    std::uint32_t thread = 0;
    // The map's generation starts at 1, so an unused entry with 0 cannot match, not even for
    // thread 0.
    std::uint64_t generation = 0;
    bool found = false;
    ThreadRecord record{};
};
thread_local std::array<CachedLookup, 4> lookup_cache;
thread_local unsigned lookup_cache_next = 0;

// Looks in this host thread's cache, then in the map. Misses are cached too, with found set to
// false, and stay valid until the map changes.
bool find_record(std::uint32_t thread, ThreadRecord& out) {
    ThreadMap& map = thread_map();
    std::uint64_t generation = map.generation.load(std::memory_order_acquire);
    for (const CachedLookup& entry : lookup_cache) {
        if (entry.thread == thread && entry.generation == generation) {
            out = entry.record;
            return entry.found;
        }
    }
    CachedLookup entry;
    entry.thread = thread;
    {
        std::lock_guard lock(map.mutex);
        // Read under the mutex, so the number belongs to exactly the state that is searched. The
        // value read earlier could be older than the record found.
        entry.generation = map.generation.load(std::memory_order_relaxed);
        auto it = map.records.find(thread);
        entry.found = it != map.records.end();
        if (entry.found) {
            entry.record = it->second;
        }
    }
    // Fills the four slots in turn; the fifth miss replaces the first slot.
    lookup_cache[lookup_cache_next++ % lookup_cache.size()] = entry;
    out = entry.record;
    return entry.found;
}

// Call with the mutex held after any change to the records, or other threads go on using cached
// answers that may name a freed context.
void map_changed(ThreadMap& map) {
    map.generation.fetch_add(1, std::memory_order_release);
}

struct Cleanup {
    // Its thread wakes a hundred times a second to look at the stop request.
    moodycamel::BlockingConcurrentQueue<OmbraThreadContext*, detail::SleepingWaits> queue{192};
    std::thread thread;
    std::atomic<bool> stop{false};
    std::atomic<std::uint64_t> freed{0};
};

Cleanup& cleanup() {
    static Cleanup* state = new Cleanup;
    return *state;
}

// Raised before a host thread starts and lowered as its last step, so it cannot drop below zero.
std::atomic<std::uint64_t> live_host_threads{0};

ThreadCallbacks thread_callbacks{};
std::mutex thread_callbacks_mutex;

// Stays 0 on host threads that run no guest thread, such as the boot code; start_thread and
// check_preemption branch on that.
thread_local std::uint32_t current_thread = 0;
thread_local bool game_thread_flag = false;

// Stores the host pointer's raw bytes, so only read_thread_context_field gives it back; it takes
// as many guest bytes as a host pointer has.
void write_context_field(std::uint8_t* rdram, std::uint32_t thread, OmbraThreadContext* context) {
    std::memcpy(guest::word_ptr(rdram, thread + guest_thread::context), &context, sizeof(context));
}

void free_context(OmbraThreadContext* context) {
    // The host thread queues its context shortly before it returns, so it may still be running
    // here. The join lets it finish before the context is deleted.
    if (context->host_thread.joinable()) {
        context->host_thread.join();
    }
    delete context;
    cleanup().freed.fetch_add(1, std::memory_order_relaxed);
}

void cleanup_thread() {
    Cleanup& state = cleanup();
    while (!state.stop.load(std::memory_order_acquire)) {
        OmbraThreadContext* context = nullptr;
        // The timeout only re-checks the stop request.
        if (state.queue.wait_dequeue_timed(context, std::chrono::milliseconds(10))) {
            free_context(context);
        }
    }
}

// The procedure of every guest thread's host thread.
void game_thread_entry(std::uint8_t* rdram, std::uint32_t thread, std::uint32_t entry, std::uint32_t arg,
                       OmbraThreadContext* context) {
    std::fprintf(stderr, "[qzv][thread] id=%d entry=0x%08X pri=%d struct=0x%08X sp=0x%08X\n",
                 read_s32(rdram, thread + guest_thread::id), entry, read_s32(rdram, thread + guest_thread::priority),
                 thread, read_u32(rdram, thread + guest_thread::stack));
    current_thread = thread;
    game_thread_flag = true;
    set_native_thread_name(get_game_thread_name(rdram, thread));
    // Lets osCreateThread return. The thread's identity and name are set by now, but no guest code
    // runs until the first signal on run.
    context->ready.signal();

    bool resumed = true;
    try {
        // A thread destroyed before it was started wakes here as well; the exception skips the
        // guest function and goes straight to the clean-up below.
        wait_for_resumed(rdram, context);
    } catch (const thread_terminated&) {
        resumed = false;
    }
    if (resumed && read_thread_context_field(rdram, thread) == context) {
        try {
            zarn::run_thread_function(rdram, entry, read_u32(rdram, thread + guest_thread::stack), arg);
        } catch (const thread_terminated&) {
        }
    }

    // Only a thread that ended by itself still owns its record and the processor.
    OmbraThreadContext* found = check_thread_record(rdram, thread);
    remove_thread_record(thread, context);
    if (found == context) {
        write_context_field(rdram, thread, nullptr);
        // The field is cleared and the record removed before the successor wakes, since that
        // thread may look at this record at once.
        schedule_running_thread(rdram);
    }
    // From here on the context belongs to the cleanup thread and may be freed once this host
    // thread returns, so it must not be touched again.
    cleanup().queue.enqueue(context);
    live_host_threads.fetch_sub(1, std::memory_order_acq_rel);
}

} // namespace

OmbraThreadContext* read_thread_context_field(const std::uint8_t* rdram, std::uint32_t thread) {
    OmbraThreadContext* context;
    std::memcpy(&context, guest::word_ptr(rdram, thread + guest_thread::context), sizeof(context));
    return context;
}

void osCreateThread(std::uint8_t* rdram, std::uint32_t thread, std::int32_t id, std::uint32_t entry, std::uint32_t arg,
                    std::uint32_t stack_top, std::int32_t priority) {
    if (read_thread_context_field(rdram, thread) != nullptr) {
        // The old host thread stays parked: only the context in the map is ever signalled.
        std::fprintf(stderr,
                     "[qzvx][thread] osCreateThread REUSING struct 0x%08X (old id=%d, ctx alive) for new id=%d "
                     "entry=0x%08X\n",
                     thread, read_s32(rdram, thread + guest_thread::id), id, entry);
    }
    write_u32(rdram, thread + guest_thread::next, 0);
    write_u32(rdram, thread + guest_thread::queue, 0);
    write_u32(rdram, thread + guest_thread::priority, static_cast<std::uint32_t>(priority));
    write_u32(rdram, thread + guest_thread::id, static_cast<std::uint32_t>(id));
    write_u16(rdram, thread + guest_thread::state, 0);
    // The thread starts 16 bytes below the given top: 0x80100000 is stored as 0x800FFFF0.
    write_u32(rdram, thread + guest_thread::stack, stack_top - 16);

    auto* context = new OmbraThreadContext;
    write_context_field(rdram, thread, context);
    {
        ThreadMap& map = thread_map();
        std::lock_guard lock(map.mutex);
        // Replaces any record of an earlier thread at this address, and must be in place before
        // the host thread starts, since that thread checks its record after the first wake-up.
        map.records[thread] = ThreadRecord{context, priority, id};
        map_changed(map);
    }
    live_host_threads.fetch_add(1, std::memory_order_acq_rel);
    context->host_thread = platform::start_thread([=] { game_thread_entry(rdram, thread, entry, arg, context); });
    // Returns only when the new host thread has read its name from the record, so the caller may
    // go on changing guest memory.
    context->ready.wait();
}

void start_thread(std::uint8_t* rdram, std::uint32_t thread) {
    // Called from a guest thread, the new one waits its turn, and the caller loses the processor
    // here only if the queue's head has a higher priority.
    if (current_thread != 0) {
        add_to_run_queue(rdram, thread);
        check_preemption(rdram);
        return;
    }
    // Boot code: the thread runs at once beside the caller.
    write_u16(rdram, thread + guest_thread::state, 1);
    OmbraThreadContext* context = check_thread_record(rdram, thread);
    if (context != nullptr) {
        context->run.signal();
    } else {
        std::fprintf(stderr, "[qzvx][thread] resume of destroyed thread id=%d — skipped\n",
                     read_s32(rdram, thread + guest_thread::id));
    }
}

// Thread 0 means the caller. Ending oneself and ending another thread take different paths: the
// first unwinds by exception, the second removes the record and wakes the target so that it
// unwinds on its own host thread.
void osDestroyThread(std::uint8_t* rdram, std::uint32_t thread) {
    std::uint32_t self = current_thread;
    if (thread == 0) {
        thread = self;
    }
    std::uint16_t state = thread != 0 ? read_u16(rdram, thread + guest_thread::state) : 0;
    std::fprintf(stderr, "[qzvx][thread] osDestroyThread target=0x%08X id=%d state=%d ctx=%s (self=0x%08X)\n", thread,
                 thread != 0 ? read_s32(rdram, thread + guest_thread::id) : 0, state,
                 thread != 0 && read_thread_context_field(rdram, thread) != nullptr ? "live" : "null", self);
    if (thread == self) {
        // The record is left in place, which is how game_thread_entry knows that this thread held
        // the processor and must pass it on.
        throw thread_terminated();
    }
    // A thread that was created but not started has state 0 and stands on no queue.
    if (state != 0) {
        thread_queue_remove(rdram, read_u32(rdram, thread + guest_thread::queue), thread);
    }
    OmbraThreadContext* context = check_thread_record(rdram, thread);
    // Must come before the signal: the target looks for its record on waking, and if it still
    // found it there it would carry on as if resumed.
    remove_thread_record(thread, context);
    if (context != nullptr) {
        // The target wakes, finds itself gone and unwinds.
        write_context_field(rdram, thread, nullptr);
        context->run.signal();
    }
}

void set_thread_priority(std::uint8_t* rdram, std::uint32_t thread, std::int32_t priority) {
    std::uint32_t self = current_thread;
    if (thread == 0) {
        thread = self;
    }
    if (thread == 0 || priority == read_s32(rdram, thread + guest_thread::priority)) {
        return;
    }
    // The guest record and the map must both get the new value. With only the record changed from
    // 10 to 50, the next check would take 50 for damage and write 10 back.
    write_u32(rdram, thread + guest_thread::priority, static_cast<std::uint32_t>(priority));
    {
        ThreadMap& map = thread_map();
        std::lock_guard lock(map.mutex);
        auto it = map.records.find(thread);
        if (it != map.records.end()) {
            it->second.priority = priority;
            map_changed(map);
        }
    }
    std::uint32_t queue = read_u32(rdram, thread + guest_thread::queue);
    if (thread != self && read_u16(rdram, thread + guest_thread::state) != 0 && queue != 0) {
        // Queues are sorted by priority, so a waiting thread has to be taken out and put in again
        // to reach its new place.
        if (thread_queue_remove(rdram, queue, thread)) {
            thread_queue_insert(rdram, queue, thread);
        }
    }
    // Either change can call for a switch: a caller that drops from 50 to 10 with 30 at the head
    // gives way, and so does one that raises a ready thread above itself.
    check_preemption(rdram);
}

std::int32_t get_thread_priority(std::uint8_t* rdram, std::uint32_t thread) {
    if (thread == 0) {
        thread = current_thread;
    }
    return thread != 0 ? read_s32(rdram, thread + guest_thread::priority) : 0;
}

std::uint32_t get_current_thread() {
    return current_thread;
}

bool is_game_thread() {
    return game_thread_flag;
}

void set_game_thread_flag(bool flag) {
    game_thread_flag = flag;
}

// Returns the context from the map, not the one in guest memory, and first writes back the
// context, priority and id if they differ. Null means that the thread has no host record; a
// pointer found in guest memory is then reported but not used.
OmbraThreadContext* check_thread_record(std::uint8_t* rdram, std::uint32_t thread) {
    if (thread == 0) {
        return nullptr;
    }
    OmbraThreadContext* in_record = read_thread_context_field(rdram, thread);
    std::int32_t record_priority = read_s32(rdram, thread + guest_thread::priority);
    std::int32_t record_id = read_s32(rdram, thread + guest_thread::id);
    ThreadRecord expected{};
    if (!find_record(thread, expected) || expected.context == nullptr) {
        // Whatever the record holds is guest data now, not a context of ours.
        if (in_record != nullptr) {
            std::fprintf(stderr,
                         "[qzvx][thread] struct 0x%08X (id=%d) holds ctx=%p but has no host record — "
                         "not trusted\n",
                         thread, record_id, static_cast<void*>(in_record));
        }
        return nullptr;
    }
    if (in_record != expected.context || record_priority != expected.priority || record_id != expected.id) {
        std::fprintf(stderr,
                     "[qzvx][thread] repaired clobbered TCB for struct 0x%08X (read id=%d pri=%d ctx=%p; restoring "
                     "id=%d pri=%d)\n",
                     thread, record_id, record_priority, static_cast<void*>(in_record), expected.id, expected.priority);
        write_context_field(rdram, thread, expected.context);
        write_u32(rdram, thread + guest_thread::priority, static_cast<std::uint32_t>(expected.priority));
        write_u32(rdram, thread + guest_thread::id, static_cast<std::uint32_t>(expected.id));
    }
    return expected.context;
}

void remove_thread_record(std::uint32_t thread, OmbraThreadContext* context) {
    ThreadMap& map = thread_map();
    std::lock_guard lock(map.mutex);
    auto it = map.records.find(thread);
    // The context is compared too, so an old thread that ends late cannot erase the record of a
    // new one created at the same address.
    if (it != map.records.end() && it->second.context == context) {
        map.records.erase(it);
        map_changed(map);
    }
}

// Must be called on the host thread that owns the context, since the check uses current_thread.
void wait_for_resumed(std::uint8_t* rdram, OmbraThreadContext* context) {
    context->run.wait();
    if (check_thread_record(rdram, current_thread) != context) {
        // Destroying thread 0 means the caller, so this throws thread_terminated and does not
        // return.
        osDestroyThread(rdram, 0);
    }
}

std::string get_game_thread_name(const std::uint8_t* rdram, std::uint32_t thread) {
    std::string (*name_fn)(std::uint32_t) = nullptr;
    {
        // The pointer is copied under the lock and called outside it, so a callback that sets new
        // callbacks does not block on this mutex.
        std::lock_guard lock(thread_callbacks_mutex);
        name_fn = thread_callbacks.get_game_thread_name;
    }
    if (name_fn != nullptr) {
        return name_fn(thread);
    }
    return "Game Thread " + std::to_string(read_s32(rdram, thread + guest_thread::id));
}

void set_thread_callbacks(const ThreadCallbacks* callbacks) {
    std::lock_guard lock(thread_callbacks_mutex);
    // Null goes back to the built-in names, such as "Game Thread 7" for id 7.
    thread_callbacks = callbacks != nullptr ? *callbacks : ThreadCallbacks{};
}

void set_native_thread_name(std::string_view name) {
    platform::set_current_thread_name(name);
}

void set_native_thread_priority(unsigned level) {
    if (level > 4) {
        throw std::runtime_error("Invalid thread priority!");
    }
}

void start_cleanup_thread() {
    Cleanup& state = cleanup();
    // A second call while the thread exists does nothing; after join_cleanup_thread it can be
    // started again.
    if (state.thread.joinable()) {
        return;
    }
    state.stop.store(false, std::memory_order_release);
    state.thread = platform::start_thread(cleanup_thread);
}

void join_cleanup_thread() {
    Cleanup& state = cleanup();
    // Set before the join, or the loop would not end. The thread notices it after the context in
    // hand or after a wait of about 10 ms.
    state.stop.store(true, std::memory_order_release);
    if (state.thread.joinable()) {
        state.thread.join();
    }
    // What is still queued has finished or is finishing: joining it cannot wait long.
    OmbraThreadContext* context = nullptr;
    while (state.queue.try_dequeue(context)) {
        free_context(context);
    }
}

ThreadStats thread_stats() {
    // The two counts need not add up to the threads created: one whose context still waits for
    // cleanup may be in neither.
    return ThreadStats{live_host_threads.load(std::memory_order_acquire),
                       cleanup().freed.load(std::memory_order_acquire)};
}

} // namespace vetrin
