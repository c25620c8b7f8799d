/*
 * Implements the guest's message queues as ring buffers in guest memory, with a host-side queue in
 * front for threads that are not guest threads. Such a thread may not touch guest memory here: its
 * send or jam is parked in the external queue, and a guest thread stores it later, on its next
 * send, jam or receive, or through wait_for_external_message. Guest threads that find a queue full
 * or empty park in one of its two waiting lists and are moved back to the run queue by the
 * opposite operation. The remaining code counts traffic for the health line and for two watched
 * queues.
 */
#include "vetrin/message_queue.hpp"
#include "vetrin/message_queue_testing.hpp"

#include "env_switches.hpp"
#include "vetrin/scheduler.hpp"
#include "vetrin/threads.hpp"
#include "vetrin/time.hpp"
#include "zarn/trace.hpp"
#include "zarn/guest.hpp"

#include "platform/crash.hpp"

#include <concurrentqueue/blockingconcurrentqueue.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace vetrin {

namespace {

using guest::read_s32;
using guest::read_u32;
using guest::write_u32;
namespace mq = guest_mesg_queue;

// A message on its way from the host to a guest queue. The time is that of the first post and
// survives a requeue, so the age limit covers the whole wait and not just the last try.
struct QueuedMessage {
    std::uint32_t queue;
    std::uint32_t message;
    std::uint8_t jam;
    std::uint8_t retry;
    std::int64_t time;
};

// A (queue, message) key with its count; a free slot has key 0.
struct CountSlot {
    std::atomic<std::uint64_t> key{0};
    std::atomic<std::uint32_t> count{0};
};

// Counts a pair without a lock. The key packs both words, so queue 0x80040FC0 with message 5
// becomes 0x80040FC000000005. If another thread claims the free slot first, the failed exchange
// loads the winner's key into held, and the test below still matches when both threads count the
// same pair. Once the slots are taken by other pairs, a new pair goes uncounted.
template <std::size_t N>
void count_in(std::array<CountSlot, N>& slots, std::uint32_t queue, std::uint32_t message) {
    std::uint64_t key = (static_cast<std::uint64_t>(queue) << 32) | message;
    for (CountSlot& slot : slots) {
        std::uint64_t held = slot.key.load(std::memory_order_relaxed);
        if (held == 0 && slot.key.compare_exchange_strong(held, key, std::memory_order_relaxed)) {
            held = key;
        }
        if (held == key) {
            slot.count.fetch_add(1, std::memory_order_relaxed);
            return;
        }
    }
}

// Figures for one watched queue. The address stays 0 until note_watched_post sets it, which is why
// the note functions refuse to match queue 0.
struct Watched {
    std::atomic<std::uint32_t> queue{0};
    std::atomic<std::uint32_t> delivered{0};
    std::atomic<std::uint32_t> found_full{0};
    std::atomic<std::int64_t> post_ms{0};
    std::atomic<std::int64_t> max_delay_ms{0};
};

struct MessageState {
    moodycamel::BlockingConcurrentQueue<QueuedMessage> external{192};

    // These three totals run from one health line to the next; print_queue_health swaps them back
    // to zero.
    std::atomic<std::int32_t> delivered{0};
    std::atomic<std::int32_t> requeued{0};
    std::atomic<std::int32_t> dropped{0};
    std::array<CountSlot, 8> handled_slots;
    std::array<CountSlot, 4> requeue_slots;
    std::array<Watched, 2> watched;

    std::atomic<std::int32_t> swaps{0};
    // Negative until the first health check has set a starting time.
    std::atomic<std::int64_t> health_noted_ms{-1};

    std::atomic<std::int32_t> receives{0};
    std::atomic<std::int32_t> frame_sends{0};
};

// Never destroyed: host threads may still post while the process ends.
MessageState& ms() {
    static MessageState* instance = new MessageState;
    return *instance;
}

// Kept between calls so that its storage is reused; it must be cleared before use because the last
// batch is still in it.
thread_local std::vector<QueuedMessage> retry_list;

Watched& watched(WatchedQueue which) {
    return ms().watched[which == WatchedQueue::ai ? 0 : 1];
}

void note_full(std::uint32_t queue) {
    for (Watched& w : ms().watched) {
        if (queue != 0 && w.queue.load(std::memory_order_relaxed) == queue) {
            w.found_full.fetch_add(1, std::memory_order_relaxed);
        }
    }
}

// Measures the delay from the latest noted post, so with two posts before a delivery the earlier
// one is not what is timed.
void note_delivery(std::uint32_t queue) {
    for (Watched& w : ms().watched) {
        if (queue == 0 || w.queue.load(std::memory_order_relaxed) != queue) {
            continue;
        }
        w.delivered.fetch_add(1, std::memory_order_relaxed);
        std::int64_t delay = now_ms() - w.post_ms.load(std::memory_order_relaxed);
        std::int64_t seen = w.max_delay_ms.load(std::memory_order_relaxed);
        // Raises the maximum without a lock: a failed exchange reloads seen, and the loop ends as
        // soon as another thread has stored a value at least as large.
        while (delay > seen && !w.max_delay_ms.compare_exchange_weak(seen, delay, std::memory_order_relaxed)) {
        }
    }
}

std::int32_t valid_count(const std::uint8_t* rdram, std::uint32_t queue) {
    return read_s32(rdram, queue + mq::valid_count);
}
std::int32_t capacity(const std::uint8_t* rdram, std::uint32_t queue) {
    return read_s32(rdram, queue + mq::message_count);
}

// Takes the message as it is, where enqueue_external_message would stamp it with a new time and so
// restart its age limit.
void requeue(const QueuedMessage& message) {
    ms().external.enqueue(message);
}

void print_first_receive_stack() {
    void* frames[24];
    std::size_t count = platform::capture_stack(frames);
    const std::uintptr_t base = platform::program_base();
    std::string line;
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "[qzv][recv#0] base=%p frames:", reinterpret_cast<const void*>(base));
    line += buffer;
    for (std::size_t i = 0; i < count; i++) {
        // Offsets from the program base stay comparable between runs even when the program is
        // loaded at another address.
        auto offset = static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(frames[i]) - base);
        std::snprintf(buffer, sizeof(buffer), " +0x%llX", offset);
        line += buffer;
    }
    line += '\n';
    std::fputs(line.c_str(), stderr);
}

// Blocks the calling guest thread in one of the queue's waiting lists.
void wait_in_list(std::uint8_t* rdram, std::uint32_t queue, std::uint32_t list, const char* what) {
    std::uint32_t self = get_current_thread();
    if (detail::block_log_enabled()) {
        std::fprintf(stderr, "[qzvx][block] id=%d self=0x%08X %s mq=0x%08X\n",
                     self != 0 ? read_s32(rdram, self + guest_thread::id) : -1, self, what, queue);
    }
    // The thread must be in the list before it yields, or the thread that later pops the list
    // could not find it.
    thread_queue_insert(rdram, queue + list, self);
    yield_self(rdram);
}

bool in_range(std::uint32_t address, std::uint32_t low, std::uint32_t high) {
    return address >= low && address <= high;
}

} // namespace

// Sets up an empty ring: no messages, first slot 0 and no waiting threads. The buffer's contents
// are left alone, since valid_count decides which slots are read.
void osCreateMesgQueue(std::uint8_t* rdram, std::uint32_t queue, std::uint32_t buffer, std::int32_t count) {
    if (zarn::trace_enabled() && in_range(buffer, 0x80080000u, 0x80083FFFu)) {
        std::fprintf(stderr,
                     "[qzvx][mq] osCreateMesgQueue mq=0x%08X BUFFER=0x%08X count=%d (in thread-6 TCB/stack region!)\n",
                     queue, buffer, count);
    }
    write_u32(rdram, queue + mq::message_count, static_cast<std::uint32_t>(count));
    write_u32(rdram, queue + mq::buffer, buffer);
    write_u32(rdram, queue + mq::receivers, 0);
    write_u32(rdram, queue + mq::senders, 0);
    write_u32(rdram, queue + mq::valid_count, 0);
    write_u32(rdram, queue + mq::first, 0);
}

// Stores one message, at the back or with jam at the front. With 4 slots, first 2 and 3 messages
// held, a normal send uses slot (2 + 3) % 4 = 1. With first 0, a jam uses slot (0 + 4 - 1) % 4 = 3
// and makes that the new first. A queue of capacity 0 counts as full, so the remainder is never
// taken with a divisor of zero.
bool message_queue_send(std::uint8_t* rdram, std::uint32_t queue, std::uint32_t message, bool jam, bool block) {
    while (valid_count(rdram, queue) >= capacity(rdram, queue)) {
        if (!block) {
            note_full(queue);
            return false;
        }
        wait_in_list(rdram, queue, mq::senders, "SEND");
    }
    note_delivery(queue);
    // Read only after the wait, because other guest threads may have moved these fields while this
    // one was parked.
    std::int32_t count = capacity(rdram, queue);
    std::int32_t first = read_s32(rdram, queue + mq::first);
    std::int32_t valid = valid_count(rdram, queue);
    std::int32_t index;
    if (jam) {
        // Adding count before the remainder keeps the index from going negative when first is 0.
        index = (first + count - 1) % count;
        write_u32(rdram, queue + mq::first, static_cast<std::uint32_t>(index));
    } else {
        index = (first + valid) % count;
    }
    write_u32(rdram, read_u32(rdram, queue + mq::buffer) + 4u * static_cast<std::uint32_t>(index), message);
    write_u32(rdram, queue + mq::valid_count, static_cast<std::uint32_t>(valid + 1));
    // One message releases at most one receiver. It is only made runnable here; the callers that
    // may switch threads do so afterwards through check_preemption.
    if (!thread_queue_empty(rdram, queue + mq::receivers)) {
        add_to_run_queue(rdram, thread_queue_pop(rdram, queue + mq::receivers));
    }
    return true;
}

// Takes the oldest message, the one at first. An out address of 0 discards the message but still
// frees its slot, and a failed non-blocking call leaves out unwritten.
bool message_queue_receive(std::uint8_t* rdram, std::uint32_t queue, std::uint32_t out, bool block) {
    while (valid_count(rdram, queue) == 0) {
        if (!block) {
            return false;
        }
        wait_in_list(rdram, queue, mq::receivers, "RECV");
    }
    std::int32_t first = read_s32(rdram, queue + mq::first);
    if (out != 0) {
        std::uint32_t buffer = read_u32(rdram, queue + mq::buffer);
        write_u32(rdram, out, read_u32(rdram, buffer + 4u * static_cast<std::uint32_t>(first)));
    }
    // Wraps at the end of the ring: with 4 slots, first goes from 3 back to 0.
    write_u32(rdram, queue + mq::first, static_cast<std::uint32_t>((first + 1) % capacity(rdram, queue)));
    write_u32(rdram, queue + mq::valid_count, static_cast<std::uint32_t>(valid_count(rdram, queue) - 1));
    if (!thread_queue_empty(rdram, queue + mq::senders)) {
        add_to_run_queue(rdram, thread_queue_pop(rdram, queue + mq::senders));
    }
    return true;
}

// From a thread that is not a guest thread the flag is ignored and the result is always 0, which
// means the message was posted, not that the guest queue had room. Such a message has no retry, so
// it is tried once. A guest thread gets -1 when a non-blocking send finds the queue full.
std::int32_t send_message(std::uint8_t* rdram, std::uint32_t queue, std::uint32_t message, std::int32_t flag) {
    if (zarn::trace_enabled()) {
        std::uint32_t buffer = read_u32(rdram, queue + mq::buffer);
        if (in_range(queue, 0x80083800u, 0x800839FFu) || in_range(buffer, 0x80083800u, 0x800839FFu)) {
            std::fprintf(stderr, "[qzvx][send] mq=0x%08X buf=0x%08X valid=%d msg=0x%08X sender=0x%08X game=%d\n", queue,
                         buffer, valid_count(rdram, queue), message, is_game_thread() ? get_current_thread() : 0,
                         is_game_thread() ? 1 : 0);
        }
    }
    if (!is_game_thread()) {
        enqueue_external_message(queue, message, false, false);
        return 0;
    }
    // Parked host messages are stored before this one, so they can take the last free slot and
    // make this send wait or fail.
    handle_external_messages(rdram);
    if (zarn::trace_enabled() && queue == 0x80040FC0u) {
        std::int32_t n = ms().frame_sends.fetch_add(1, std::memory_order_relaxed) + 1;
        if (n <= 80) {
            std::fprintf(stderr, "[qzv][frame#%d] presentptr=0x%08X\n", n, read_u32(rdram, 0x80040FFCu));
        }
    }
    bool stored = message_queue_send(rdram, queue, message, false, flag == mesg_block);
    // Comes after the send, which may have put a waiting receiver on the run queue.
    check_preemption(rdram);
    return stored ? 0 : -1;
}

// Follows the same path as send_message but stores at the front; the jam mark travels with a
// parked message, so the order is kept to when it is finally stored.
std::int32_t jam_message(std::uint8_t* rdram, std::uint32_t queue, std::uint32_t message, std::int32_t flag) {
    if (!is_game_thread()) {
        enqueue_external_message(queue, message, true, false);
        return 0;
    }
    handle_external_messages(rdram);
    bool stored = message_queue_send(rdram, queue, message, true, flag == mesg_block);
    check_preemption(rdram);
    return stored ? 0 : -1;
}

// Has no path for host threads: it writes guest memory at once and may park the current guest
// thread, so it must run on one.
std::int32_t receive_message(std::uint8_t* rdram, std::uint32_t queue, std::uint32_t out, std::int32_t flag) {
    handle_external_messages(rdram);
    bool block = flag == mesg_block;
    // Holds the number of receives before this one, so the very first call sees 0.
    std::int32_t count = ms().receives.fetch_add(1, std::memory_order_relaxed);
    bool trace = zarn::trace_enabled();
    if (trace && count < 80) {
        std::fprintf(stderr, "[qzv][recv#%d] mq=0x%X block=%d validCount=%d\n", count, queue, block ? 1 : 0,
                     valid_count(rdram, queue));
    }
    if (trace && count == 0 && block) {
        print_first_receive_stack();
    }
    bool taken = message_queue_receive(rdram, queue, out, block);
    check_preemption(rdram);
    if (trace && count < 80) {
        std::fprintf(stderr, "[qzv][recv#%d] -> %s\n", count, taken ? "got msg" : "empty");
    }
    return taken ? 0 : -1;
}

// Callable from any thread, as it touches only the host-side queue. With retry set, a message that
// meets a full guest queue is put back until it is too old; without it, the first try is the last.
void enqueue_external_message(std::uint32_t queue, std::uint32_t message, bool jam, bool retry) {
    ms().external.enqueue(QueuedMessage{queue, message, static_cast<std::uint8_t>(jam ? 1 : 0),
                                        static_cast<std::uint8_t>(retry ? 1 : 0), now_ms()});
}

// Empties the external queue without blocking, so it must run where guest memory may be changed.
void handle_external_messages(std::uint8_t* rdram) {
    MessageState& s = ms();
    std::int64_t cutoff = now_ms() - external_retry_limit_ms;
    std::vector<QueuedMessage> kept;
    QueuedMessage message;
    while (s.external.try_dequeue(message)) {
        bool stored = message_queue_send(rdram, message.queue, message.message, message.jam != 0, false);
        if (stored || message.retry == 0) {
            // A message without retry whose queue is full is lost here.
            s.delivered.fetch_add(1, std::memory_order_relaxed);
            count_in(s.handled_slots, message.queue, message.message);
        } else if (message.time <= cutoff) {
            s.dropped.fetch_add(1, std::memory_order_relaxed);
        } else {
            // Set aside until the drain has ended. Putting it back at once would let the loop
            // dequeue it again and spin for as long as its guest queue stayed full.
            kept.push_back(message);
            count_in(s.requeue_slots, message.queue, message.message);
        }
    }
    if (!kept.empty()) {
        s.requeued.fetch_add(static_cast<std::int32_t>(kept.size()), std::memory_order_relaxed);
        for (const QueuedMessage& m : kept) {
            requeue(m);
        }
    }
}

// Blocks the host thread until something is posted, then stores that message and whatever else is
// waiting.
void wait_for_external_message(std::uint8_t* rdram) {
    MessageState& s = ms();
    retry_list.clear();
    QueuedMessage message;
    s.external.wait_dequeue(message);
    // Taken after the wait, which may have been long; an earlier reading would let messages that
    // are too old pass as fresh.
    std::int64_t cutoff = now_ms() - external_retry_limit_ms;
    bool stored_any = false;
    do {
        if (message_queue_send(rdram, message.queue, message.message, message.jam != 0, false)) {
            count_in(s.handled_slots, message.queue, message.message);
            stored_any = true;
        } else if (message.retry != 0 && message.time > cutoff) {
            retry_list.push_back(message);
            count_in(s.requeue_slots, message.queue, message.message);
        } else if (message.retry != 0) {
            s.dropped.fetch_add(1, std::memory_order_relaxed);
        }
    } while (s.external.try_dequeue(message));
    if (!retry_list.empty()) {
        s.requeued.fetch_add(static_cast<std::int32_t>(retry_list.size()), std::memory_order_relaxed);
        for (const QueuedMessage& m : retry_list) {
            requeue(m);
        }
        // Once something was stored a guest thread may have become runnable, so the call returns
        // at once. Without the sleep, a batch made only of refused messages would come straight
        // back and keep the caller busy.
        if (!stored_any) {
            // A full queue is retried about every millisecond until it drains or the message ages out.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
}

// An estimate while other threads post or take messages; do not use it to decide that the queue is
// empty.
std::size_t external_message_count() {
    return ms().external.size_approx();
}

// Prints at most one line a second, however often it is called. The first call only sets the
// starting time, and the counts gathered up to then stay in for the first line.
void print_queue_health() {
    if (!detail::health_log_enabled()) {
        return;
    }
    MessageState& s = ms();
    std::int64_t now = now_ms();
    std::int64_t noted = s.health_noted_ms.load(std::memory_order_relaxed);
    if (noted < 0) {
        s.health_noted_ms.store(now, std::memory_order_relaxed);
        return;
    }
    if (now - noted < 1000) {
        return;
    }
    s.health_noted_ms.store(now, std::memory_order_relaxed);
    std::string suffix;
    char buffer[96];
    for (CountSlot& slot : s.requeue_slots) {
        std::uint64_t key = slot.key.load(std::memory_order_relaxed);
        // Only the count is cleared. The key stays, so a slot belongs to its pair from then on.
        std::uint32_t count = slot.count.exchange(0, std::memory_order_relaxed);
        if (key != 0 && count != 0) {
            // The upper half of the key is the queue and the cast keeps the lower half, the
            // message.
            std::snprintf(buffer, sizeof(buffer), " mq=0x%X/msg=0x%X:%u", static_cast<unsigned>(key >> 32),
                          static_cast<unsigned>(key), count);
            suffix += buffer;
        }
    }
    for (CountSlot& slot : s.handled_slots) {
        std::uint64_t key = slot.key.load(std::memory_order_relaxed);
        std::uint32_t count = slot.count.exchange(0, std::memory_order_relaxed);
        if (key != 0 && count != 0) {
            std::snprintf(buffer, sizeof(buffer), " del[0x%X/0x%X]:%u", static_cast<unsigned>(key >> 32),
                          static_cast<unsigned>(key), count);
            suffix += buffer;
        }
    }
    std::fprintf(stderr, "[qzv][health] vis/s=%d ext=%zu rq/s=%d del/s=%d drop/s=%d%s\n",
                 s.swaps.exchange(0, std::memory_order_relaxed), s.external.size_approx(),
                 s.requeued.exchange(0, std::memory_order_relaxed), s.delivered.exchange(0, std::memory_order_relaxed),
                 s.dropped.exchange(0, std::memory_order_relaxed), suffix.c_str());
}

void note_frame_swap() {
    ms().swaps.fetch_add(1, std::memory_order_relaxed);
}

// Call this for each post to the watched queue: it both names the queue to watch and starts the
// clock for the next delivery.
void note_watched_post(WatchedQueue which, std::uint32_t queue) {
    Watched& w = watched(which);
    w.post_ms.store(now_ms(), std::memory_order_relaxed);
    w.queue.store(queue, std::memory_order_relaxed);
}

// Reading clears, so each call reports what happened since the last one. The three values are
// taken one after another, not as a single snapshot.
WatchedQueueStats take_watched_stats(WatchedQueue which) {
    Watched& w = watched(which);
    return WatchedQueueStats{w.delivered.exchange(0, std::memory_order_relaxed),
                             w.found_full.exchange(0, std::memory_order_relaxed),
                             w.max_delay_ms.exchange(0, std::memory_order_relaxed)};
}

} // namespace vetrin
