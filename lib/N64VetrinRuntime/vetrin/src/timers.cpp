/*
 * Runs guest timers on one native thread that posts each timer's message to its queue when it
 * expires. Other threads never touch the set of active timers: adding, removing and stopping are
 * packed into 64-bit actions and queued, and the timer thread applies them between waits. The set
 * lives on that thread's stack, so stopping drops whatever is still active.
 */
#include "vetrin/timers.hpp"

#include "platform/threads.hpp"
#include "vetrin/message_queue.hpp"
#include "vetrin/threads.hpp"
#include "vetrin/time.hpp"
#include "zarn/guest.hpp"

#include <concurrentqueue/blockingconcurrentqueue.h>

#include <chrono>
#include <cstring>
#include <set>
#include <thread>
#include <utility>

namespace vetrin {

namespace {

// An action: bits 0..31 the timer's guest address, bits 32..39 its kind.
enum ActionKind : std::uint64_t { action_add = 0, action_remove = 1, action_stop = 2 };

// Removing the timer at 0x80001000 gives 0x180001000.
std::uint64_t make_action(ActionKind kind, std::uint32_t timer) {
    return (static_cast<std::uint64_t>(kind) << 32) | timer;
}

struct TimerState {
    moodycamel::BlockingConcurrentQueue<std::uint64_t> actions;
    std::thread thread;
};

TimerState& timer_state() {
    // Never freed, so no destructor runs at exit on a std::thread that is still joinable, which
    // would terminate the process.
    static TimerState* state = new TimerState;
    return *state;
}

// Created during static initialisation, like the queue it holds.
[[maybe_unused]] TimerState& early_state = timer_state();

// Active timers by (expiry, address). The expiry is kept as it was when the timer
// went in, so a guest write to an active record cannot unsort the set.
using ActiveTimers = std::set<std::pair<std::uint64_t, std::uint32_t>>;

// False for the stop action.
bool apply(const std::uint8_t* rdram, ActiveTimers& active, std::uint64_t action) {
    auto timer = static_cast<std::uint32_t>(action);
    auto kind = static_cast<std::uint8_t>(action >> 32);
    // Checked before the record is read, because a stop carries address 0 instead of a timer.
    if (kind == action_stop) {
        return false;
    }
    // The expiry is read when the action is applied, so a removal finds its entry only while the
    // record holds the expiry the entry was inserted with. Removing a timer that has already fired
    // and left the set does nothing.
    std::pair<std::uint64_t, std::uint32_t> key{read_timer_field(rdram, timer + guest_timer::expiry), timer};
    if (kind == action_add) {
        active.insert(key);
    } else if (kind == action_remove) {
        active.erase(key);
    }
    return true;
}

void timer_thread(std::uint8_t* rdram) {
    set_native_thread_name("Timer Thread");
    set_native_thread_priority(3);
    TimerState& state = timer_state();
    ActiveTimers active;
    for (;;) {
        while (active.empty()) {
            std::uint64_t action = 0;
            state.actions.wait_dequeue(action);
            if (!apply(rdram, active, action)) {
                return;
            }
        }
        auto earliest = *active.begin();
        // Taken out while it is waited for; the paths that do not fire it must put it back.
        active.erase(active.begin());
        std::uint32_t timer = earliest.second;
        std::int64_t remaining = get_start_time() + count_to_ns(earliest.first) - now_ns();
        // Less than a microsecond left counts as due.
        if (remaining >= 1000) {
            std::uint64_t action = 0;
            // Waiting on the queue lets a new action interrupt the sleep. Whole milliseconds are
            // used: 2,500,000 ns left waits 2 ms, and a timeout goes straight on to firing.
            if (state.actions.wait_dequeue_timed(action, std::chrono::milliseconds(remaining / 1000000))) {
                // Back in before the action is applied, so that a removal of this very timer can
                // find it.
                active.insert(earliest);
                if (!apply(rdram, active, action)) {
                    return;
                }
                continue;
            }
        }
        enqueue_external_message(guest::read_u32(rdram, timer + guest_timer::queue),
                                 guest::read_u32(rdram, timer + guest_timer::message), false, true);
        std::uint64_t interval = read_timer_field(rdram, timer + guest_timer::interval);
        // An interval of zero makes a one-shot timer, which stays out of the set.
        if (interval != 0) {
            // The next expiry counts from the firing, not from the previous expiry.
            std::uint64_t expiry = interval + get_count();
            // The record gets the same expiry as the set's entry, which a later removal relies on
            // to build a matching key.
            write_timer_field(rdram, timer + guest_timer::expiry, expiry);
            active.insert({expiry, timer});
        }
    }
}

} // namespace

std::uint64_t read_timer_field(const std::uint8_t* rdram, std::uint32_t address) {
    std::uint64_t value;
    std::memcpy(&value, guest::word_ptr(rdram, address), sizeof(value));
    return value;
}

void write_timer_field(std::uint8_t* rdram, std::uint32_t address, std::uint64_t value) {
    std::memcpy(guest::word_ptr(rdram, address), &value, sizeof(value));
}

void start_timer_thread(std::uint8_t* rdram) {
    TimerState& state = timer_state();
    // A second start keeps the running thread and the memory pointer it was given.
    if (state.thread.joinable()) {
        return;
    }
    state.thread = platform::start_thread(timer_thread, rdram);
}

void stop_timer_thread() {
    TimerState& state = timer_state();
    if (!state.thread.joinable()) {
        return;
    }
    state.actions.enqueue(make_action(action_stop, 0));
    // After the join the thread is no longer joinable, so it can be started again.
    state.thread.join();
}

void add_timer(std::uint32_t timer) {
    timer_state().actions.enqueue(make_action(action_add, timer));
}

void remove_timer(std::uint32_t timer) {
    timer_state().actions.enqueue(make_action(action_remove, timer));
}

} // namespace vetrin
