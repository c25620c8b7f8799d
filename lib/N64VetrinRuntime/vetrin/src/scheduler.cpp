/*
 * Passes the processor from one guest thread to another, where a guest thread runs on a host
 * thread of its own. Threads ready to run stand in a linked list sorted by priority; the links
 * live in the guest's thread records, the list's head in host memory. To give way, a thread has a
 * successor chosen and unlinked, signals that thread's context and then waits on its own. Between
 * that signal and its own wake-up it must leave the run queue alone, as the successor now owns it.
 * A thread left ready for too long is taken out of turn and shielded from preemption for a while.
 */
#include "vetrin/scheduler.hpp"
#include "vetrin/scheduler_testing.hpp"

#include "env_switches.hpp"
#include "vetrin/message_queue.hpp"
#include "vetrin/threads.hpp"
#include "vetrin/time.hpp"
#include "platform/fnv1a.hpp"
#include "zarn/guest.hpp"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <unordered_map>

namespace vetrin {

namespace {

using guest::read_s32;
using guest::read_u32;
using guest::write_u16;
using guest::write_u32;

struct SchedulerState {
    // Changed only by the running guest thread (or the boot code), so unlocked.
    std::uint32_t run_queue_head = 0;

    std::mutex time_mutex;
    // When each thread last entered the run queue, in milliseconds.
    std::unordered_map<std::uint32_t, std::int64_t, platform::Fnv1aHash> queued_at;
    std::uint32_t valve_fires = 0;

    // Written under the time mutex, read without it.
    std::atomic<std::uint32_t> boosted{0};
    // Compared with now_ms(). The boost ends by time alone, so boosted may still name a thread
    // whose boost has run out.
    std::atomic<std::int64_t> boost_deadline{0};

    std::atomic<std::uint64_t> schedule_calls{0};
    // Hand-overs of the processor from one guest thread to another.
    std::atomic<std::uint64_t> hand_overs{0};
};

SchedulerState& state() {
    // Left undestroyed on purpose of use: parked host threads may still be alive while statics are
    // torn down.
    static SchedulerState* instance = new SchedulerState;
    return *instance;
}

std::int32_t priority_of(const std::uint8_t* rdram, std::uint32_t thread) {
    return read_s32(rdram, thread + guest_thread::priority);
}
std::int32_t id_of(const std::uint8_t* rdram, std::uint32_t thread) {
    return read_s32(rdram, thread + guest_thread::id);
}
std::uint32_t next_of(const std::uint8_t* rdram, std::uint32_t thread) {
    return read_u32(rdram, thread + guest_thread::next);
}

// The run_queue value is a marker, not a guest address to read: its head is kept in the host
// state. Other queues keep their head in the guest word at their own address.
std::uint32_t queue_head(const std::uint8_t* rdram, std::uint32_t queue) {
    return queue == run_queue ? state().run_queue_head : read_u32(rdram, queue);
}
void set_queue_head(std::uint8_t* rdram, std::uint32_t queue, std::uint32_t thread) {
    if (queue == run_queue) {
        state().run_queue_head = thread;
    } else {
        write_u32(rdram, queue, thread);
    }
}

// Diagnostic watch on guest words that stray writes were seen to hit.
struct SprayWatch {
    // 40 words reach from 0x800807C0 to 0x8008085C, so the record of quiet_thread at 0x800807F0
    // lies inside this range, from word 12 on.
    static constexpr std::uint32_t range1 = 0x800807C0u;
    static constexpr std::uint32_t range2 = 0x80083900u;
    static constexpr std::uint32_t words = 40;
    static constexpr std::uint32_t quiet_thread = 0x800807F0u;

    std::array<std::uint32_t, words> snapshot1{};
    std::array<std::uint32_t, words> snapshot2{};
    bool have1 = false;
    bool have2 = false;

    static void take(const std::uint8_t* rdram, std::uint32_t base, std::array<std::uint32_t, words>& out) {
        for (std::uint32_t i = 0; i < words; i++) {
            out[i] = read_u32(rdram, base + 4 * i);
        }
    }

    // Compares both ranges with the last snapshots and prints the differences. A change was made
    // at some time since the previous check, and the thread printed is the one running now, so the
    // label and id bound the writer rather than prove it.
    void check(const std::uint8_t* rdram, const char* label) {
        if (!have1) {
            take(rdram, range1, snapshot1);
            have1 = true;
            return;
        }
        std::uint32_t self = get_current_thread();
        // Changes to the first range found while this thread runs are taken as the new baseline
        // without a report.
        if (self == quiet_thread) {
            take(rdram, range1, snapshot1);
            return;
        }
        std::int32_t self_id = self != 0 ? id_of(rdram, self) : -1;
        int printed = 0;
        bool changed = false;
        for (std::uint32_t i = 0; i < words; i++) {
            std::uint32_t now = read_u32(rdram, range1 + 4 * i);
            if (now != snapshot1[i]) {
                changed = true;
                // At most eight lines are printed per check, but changed is set for later words
                // too, so the new snapshot still covers them.
                if (printed++ < 8) {
                    std::fprintf(stderr, "[qzvx][spray] 0x%08X: %08X -> %08X (by struct=0x%08X id=%d at %s)\n",
                                 range1 + 4 * i, snapshot1[i], now, self, self_id, label);
                }
            }
        }
        if (changed) {
            take(rdram, range1, snapshot1);
        }
        if (!have2) {
            take(rdram, range2, snapshot2);
            have2 = true;
            return;
        }
        for (std::uint32_t i = 0; i < words; i++) {
            std::uint32_t now = read_u32(rdram, range2 + 4 * i);
            // In the second range only words that turn into 1 or stop being 1 are reported; 0 to 1
            // is printed, 5 to 6 is not.
            if (now != snapshot2[i] && (now == 1 || snapshot2[i] == 1)) {
                std::fprintf(stderr, "[qzvx][frame] 0x%08X: %08X -> %08X (by struct=0x%08X id=%d at %s)\n",
                             range2 + 4 * i, snapshot2[i], now, self, self_id, label);
            }
        }
        take(rdram, range2, snapshot2);
    }
};

void spray_watch(const std::uint8_t* rdram, const char* label) {
    // Tested first, so that with the switch off no watch is created and no guest memory is read.
    if (!detail::spray_watch_enabled()) {
        return;
    }
    static SprayWatch* watch = new SprayWatch;
    watch->check(rdram, label);
}

// The record check made at every scheduling point.
OmbraThreadContext* scheduling_point_check(std::uint8_t* rdram, std::uint32_t thread) {
    spray_watch(rdram, "sched");
    return check_thread_record(rdram, thread);
}

void boost(SchedulerState& s, std::uint32_t thread, std::int64_t now) {
    // The deadline goes first and the thread is published with release order. is_boosted reads
    // them the other way round with acquire, so whoever sees the new thread also sees its deadline
    // and not the one of an earlier boost.
    s.boost_deadline.store(now + starvation_boost_ms, std::memory_order_relaxed);
    s.boosted.store(thread, std::memory_order_release);
}

// Picks the next thread under the starvation valve's rules and unlinks it.
std::uint32_t choose_next(std::uint8_t* rdram) {
    SchedulerState& s = state();
    std::int64_t now = now_ms();
    // thread_queue_insert takes this same mutex, so it must not be called from here;
    // thread_queue_pop does not take it.
    std::lock_guard lock(s.time_mutex);
    std::uint32_t head = s.run_queue_head;
    auto head_time = s.queued_at.find(head);
    // The head would be popped below in any case. An overdue one also gets the boost, so that a
    // thread arriving with a higher priority does not preempt it at once. Priority 0 is left out.
    if (priority_of(rdram, head) != 0 && head_time != s.queued_at.end() &&
        now - head_time->second > starvation_limit_ms) {
        thread_queue_pop(rdram, run_queue);
        boost(s, head, now);
        std::fprintf(stderr,
                     "[qzvx][sched] STARVATION valve (HEAD): thread id=%d pri=%d @0x%08X queued %lld ms unpopped; "
                     "boosting %lld ms\n",
                     id_of(rdram, head), priority_of(rdram, head), head,
                     static_cast<long long>(now - head_time->second), static_cast<long long>(starvation_boost_ms));
        return head;
    }
    std::uint32_t previous = head;
    // Looks behind the head for an overdue thread, in queue order, so the highest-priority one
    // found wins and not the one that waited longest. With A (50) and B (30) fresh and C (10)
    // overdue, C is returned and A and B stay linked.
    for (std::uint32_t t = next_of(rdram, head); t != 0; previous = t, t = next_of(rdram, t)) {
        if (priority_of(rdram, t) <= 0) {
            continue;
        }
        auto queued = s.queued_at.find(t);
        if (queued == s.queued_at.end() || queued->second >= now - starvation_limit_ms) {
            continue;
        }
        // The walk starts after the head, so previous is a real thread here and the queue's head
        // needs no change.
        write_u32(rdram, previous + guest_thread::next, next_of(rdram, t));
        write_u32(rdram, t + guest_thread::queue, 0);
        boost(s, t, now);
        std::uint32_t fire = s.valve_fires++;
        // Counts from 0 and prints one fire in 32: the 1st, the 33rd, the 65th.
        if (fire % 32 == 0) {
            std::fprintf(stderr,
                         "[qzvx][sched] STARVATION valve (fire %u): running thread id=%d pri=%d @0x%08X (queued %lld "
                         "ms behind higher-priority loop; boosting %lld ms)\n",
                         fire + 1, id_of(rdram, t), priority_of(rdram, t), t,
                         static_cast<long long>(now - queued->second), static_cast<long long>(starvation_boost_ms));
        }
        return t;
    }
    return thread_queue_pop(rdram, run_queue);
}

void sched_log(const std::uint8_t* rdram) {
    // Counted even with the log off. With it on, calls 0, 512, 1024 and so on are printed.
    std::uint64_t call = state().schedule_calls.fetch_add(1, std::memory_order_relaxed);
    if (!detail::sched_log_enabled() || call % 512 != 0) {
        return;
    }
    std::string line = "[qzvx][sched] self=";
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "0x%08X queue:", get_current_thread());
    line += buffer;
    int shown = 0;
    // The limit of 16 also ends the walk if damaged links form a ring.
    for (std::uint32_t t = state().run_queue_head; t != 0 && shown < 16; t = next_of(rdram, t), shown++) {
        std::snprintf(buffer, sizeof(buffer), " id=%d pri=%d @0x%08X", id_of(rdram, t), priority_of(rdram, t), t);
        line += buffer;
    }
    line += '\n';
    std::fputs(line.c_str(), stderr);
}

// A guest thread that lost its context can only wait for ever; it says so first.
void report_parking(const std::uint8_t* rdram, std::uint32_t self, const char* what) {
    std::fprintf(stderr,
                 "[qzvx][thread] %s thread id=%d self=0x%08X has NULL context and no host record — parking forever\n",
                 what, self != 0 ? id_of(rdram, self) : -1, self);
    if (self != 0) {
        dump_thread_record(rdram, self);
    }
}

// Lets the thread of context run in place of the calling guest thread.
void hand_over(std::uint32_t thread, OmbraThreadContext* context) {
    if (thread != get_current_thread()) {
        state().hand_overs.fetch_add(1, std::memory_order_relaxed);
    }
    context->run.signal();
}

[[noreturn]] void park_forever() {
    for (;;) {
        std::this_thread::sleep_for(std::chrono::hours(1));
    }
}

} // namespace

// Keeps the queue sorted from high to low priority. The walk stops at the first thread that is not
// higher, so a newcomer stands ahead of its equals: 30 put into 50, 30, 10 lands right after 50.
// The thread must not be on a queue already, since its link is overwritten.
void thread_queue_insert(std::uint8_t* rdram, std::uint32_t queue, std::uint32_t thread) {
    if (queue == 0) {
        return;
    }
    std::int32_t priority = priority_of(rdram, thread);
    std::uint32_t previous = 0;
    std::uint32_t current = queue_head(rdram, queue);
    while (current != 0 && priority_of(rdram, current) > priority) {
        previous = current;
        current = next_of(rdram, current);
    }
    write_u32(rdram, thread + guest_thread::next, current);
    write_u32(rdram, thread + guest_thread::queue, queue);
    if (previous == 0) {
        set_queue_head(rdram, queue, thread);
    } else {
        write_u32(rdram, previous + guest_thread::next, thread);
    }
    if (queue == run_queue) {
        std::int64_t now = now_ms();
        SchedulerState& s = state();
        std::lock_guard lock(s.time_mutex);
        // Starts the starvation clock afresh on every insertion. Entries are not erased on a pop,
        // which does no harm because they are looked up for queued threads only.
        s.queued_at[thread] = now;
    }
}

std::uint32_t thread_queue_pop(std::uint8_t* rdram, std::uint32_t queue) {
    if (queue == 0) {
        return 0;
    }
    std::uint32_t first = queue_head(rdram, queue);
    if (first == 0) {
        return 0;
    }
    set_queue_head(rdram, queue, next_of(rdram, first));
    // A zero here tells set_thread_priority and osDestroyThread that the thread is on no queue.
    // The next link keeps its old value until the following insertion sets it.
    write_u32(rdram, first + guest_thread::queue, 0);
    return first;
}

// Returns whether the thread was found, so that a caller can put back only what it really took
// out.
bool thread_queue_remove(std::uint8_t* rdram, std::uint32_t queue, std::uint32_t thread) {
    if (queue == 0) {
        return false;
    }
    std::uint32_t previous = 0;
    for (std::uint32_t t = queue_head(rdram, queue); t != 0; previous = t, t = next_of(rdram, t)) {
        if (t != thread) {
            continue;
        }
        if (previous == 0) {
            set_queue_head(rdram, queue, next_of(rdram, t));
        } else {
            write_u32(rdram, previous + guest_thread::next, next_of(rdram, t));
        }
        return true;
    }
    return false;
}

bool thread_queue_empty(std::uint8_t* rdram, std::uint32_t queue) {
    return thread_queue_peek(rdram, queue) == 0;
}

std::uint32_t thread_queue_peek(std::uint8_t* rdram, std::uint32_t queue) {
    return queue == 0 ? 0 : queue_head(rdram, queue);
}

void add_to_run_queue(std::uint8_t* rdram, std::uint32_t thread) {
    // Repairs the record first, because the insertion sorts by the priority stored in it.
    scheduling_point_check(rdram, thread);
    thread_queue_insert(rdram, run_queue, thread);
    write_u16(rdram, thread + guest_thread::state, 1);
}

// Chooses a successor and signals it, but does not stop the caller, which must then wait or end.
// Each pass unlinks one thread, so dropping those without a context ends either in a hand-over or
// in the exception for an empty queue.
void schedule_running_thread(std::uint8_t* rdram) {
    spray_watch(rdram, "pop");
    sched_log(rdram);
    for (;;) {
        if (state().run_queue_head == 0) {
            throw std::runtime_error("No threads left to run!\n");
        }
        std::uint32_t chosen = choose_next(rdram);
        OmbraThreadContext* context = check_thread_record(rdram, chosen);
        if (context != nullptr) {
            hand_over(chosen, context);
            return;
        }
        std::fprintf(stderr,
                     "[qzvx][thread] queued thread id=%d (0x%08X) has NULL context and no host record — dropping\n",
                     id_of(rdram, chosen), chosen);
    }
}

// Does not queue the caller. It must already stand on the queue it is to be woken from, or nothing
// here will find it again.
void yield_self(std::uint8_t* rdram) {
    std::uint32_t self = get_current_thread();
    OmbraThreadContext* context = check_thread_record(rdram, self);
    if (context != nullptr) {
        schedule_running_thread(rdram);
        // The signal may have come already, for instance when the caller chose itself; the wait
        // then has to find it pending.
        wait_for_resumed(rdram, context);
        return;
    }
    report_parking(rdram, self, "yielding");
    schedule_running_thread(rdram);
    park_forever();
}

// Wakes a thread that the caller has already unlinked, unlike yield_self, which lets the scheduler
// choose. The same rule holds for the caller's own place on a queue.
void resume_and_wait(std::uint8_t* rdram, std::uint32_t thread) {
    std::uint32_t self = get_current_thread();
    // Both records are checked before the hand-over, as afterwards the other thread may be
    // changing them.
    OmbraThreadContext* own = check_thread_record(rdram, self);
    OmbraThreadContext* target = check_thread_record(rdram, thread);
    if (target != nullptr) {
        hand_over(thread, target);
    } else {
        std::fprintf(stderr, "[qzvx][thread] resume of destroyed thread id=%d — skipped\n", id_of(rdram, thread));
        // Someone must still get the processor, or every thread waits for ever.
        schedule_running_thread(rdram);
    }
    if (own != nullptr) {
        wait_for_resumed(rdram, own);
        return;
    }
    report_parking(rdram, self, "resuming-and-waiting");
    park_forever();
}

// Gives way only to a strictly higher priority: 10 yields to a head of 30, but 30 goes on beside
// another 30. Callers outside guest threads have no current thread and return at once, as does a
// boosted thread.
void check_preemption(std::uint8_t* rdram) {
    std::uint32_t self = get_current_thread();
    if (self == 0 || is_boosted(self) || state().run_queue_head == 0) {
        return;
    }
    std::uint32_t head = state().run_queue_head;
    // Both priorities are repaired before they are compared, or a stray write could decide who
    // runs.
    scheduling_point_check(rdram, head);
    scheduling_point_check(rdram, self);
    if (priority_of(rdram, self) >= priority_of(rdram, head)) {
        return;
    }
    thread_queue_pop(rdram, run_queue);
    scheduling_point_check(rdram, self);
    // Takes its place before the other thread wakes, so that thread can find it on the queue when
    // it gives way in turn. The head was popped first, so it cannot be chosen a second time.
    thread_queue_insert(rdram, run_queue, self);
    write_u16(rdram, self + guest_thread::state, 1);
    resume_and_wait(rdram, head);
}

// Sleeps until a message arrives from outside the guest threads, then lets the thread it may have
// made ready take over. Only an exception leaves the loop.
void idle_loop(std::uint8_t* rdram) {
    for (;;) {
        wait_for_external_message(rdram);
        check_preemption(rdram);
    }
}

bool is_boosted(std::uint32_t thread) {
    SchedulerState& s = state();
    // Zero means that nobody is boosted, so it must not match a caller without a thread.
    return thread != 0 && s.boosted.load(std::memory_order_acquire) == thread &&
           now_ms() < s.boost_deadline.load(std::memory_order_relaxed);
}

void dump_thread_record(const std::uint8_t* rdram, std::uint32_t thread) {
    std::string line;
    char buffer[48];
    std::snprintf(buffer, sizeof(buffer), "[qzvx][thread] struct @0x%08X:", thread);
    line += buffer;
    // Prints the first 64 bytes as raw words, so damage shows even in fields that this code does
    // not read.
    for (std::uint32_t i = 0; i < 16; i++) {
        std::snprintf(buffer, sizeof(buffer), " %08X", read_u32(rdram, thread + 4 * i));
        line += buffer;
    }
    line += '\n';
    std::fputs(line.c_str(), stderr);
}

// Clears host state only; links and states in guest records stay as they are. The head is written
// without a lock, so no guest thread may be running.
void reset_scheduler() {
    SchedulerState& s = state();
    s.run_queue_head = 0;
    std::lock_guard lock(s.time_mutex);
    s.queued_at.clear();
    s.valve_fires = 0;
    s.boosted.store(0, std::memory_order_release);
    s.boost_deadline.store(0, std::memory_order_relaxed);
    s.schedule_calls.store(0, std::memory_order_relaxed);
    s.hand_overs.store(0, std::memory_order_relaxed);
}

SchedulerStats scheduler_stats() {
    return SchedulerStats{state().hand_overs.load(std::memory_order_relaxed)};
}

} // namespace vetrin
