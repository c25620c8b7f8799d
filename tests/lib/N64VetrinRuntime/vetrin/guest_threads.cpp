/*
 * Runs test bodies as real guest threads and ends them all afterwards. Each body sits in a slot
 * table, and one host function per slot is registered at a fixed guest address for osCreateThread
 * to use. In run(), the root thread starts a closer at priority 255 and an idle thread at priority
 * 0 before the test's own body; once done_ is signalled, the test thread posts to the closer,
 * which destroys the other threads and is then destroyed itself. The slots, the fake clock and the
 * capture flag are file-wide, so tests cannot overlap within one process.
 */
#include "guest_threads.hpp"

#include "vetrin/message_queue.hpp"
#include "vetrin/scheduler.hpp"
#include "vetrin/scheduler_testing.hpp"
#include "vetrin/threads.hpp"
#include "vetrin/threads_testing.hpp"
#include "vetrin/time.hpp"
#include "vetrin/time_testing.hpp"
#include "zarn/sections.hpp"

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace vetrin::test {

namespace {

constexpr std::int64_t wait_limit_us = 10'000'000;

std::atomic<std::int64_t> fake_now{0};
// True while run() has standard error captured, so a wait that times out knows whether there is
// text to recover. The exchange in wait_or_die lets only one of several failing threads collect
// it.
std::atomic<bool> capturing{false};

std::int64_t read_fake_clock() {
    return fake_now.load(std::memory_order_acquire);
}

// Guest entries are host functions at fixed addresses, each running one slot's body.
constexpr std::size_t slot_count = 32;
constexpr std::uint32_t entry_base = 0x80100000u;
std::array<std::function<void(std::uint8_t*)>, slot_count> bodies;
std::size_t next_slot = 0;

template <std::size_t N>
void run_slot(std::uint8_t* rdram, guest_context*) {
    bodies[N](rdram);
}

// Slots lie 0x10 apart, and entry() must compute the same addresses: slot 3 is registered at
// 0x80100030.
template <std::size_t... N>
void register_slots(std::index_sequence<N...>) {
    (zarn::set_function(entry_base + 0x10u * N, &run_slot<N>), ...);
}

// Starts and stops the cleanup thread with the test program.
class CleanupEnvironment : public ::testing::Environment {
public:
    void SetUp() override { vetrin::start_cleanup_thread(); }
    void TearDown() override { vetrin::join_cleanup_thread(); }
};

// Registered during static initialization, so linking this code into the test program is enough;
// GoogleTest owns and deletes the object.
[[maybe_unused]] ::testing::Environment* const cleanup_environment =
    ::testing::AddGlobalTestEnvironment(new CleanupEnvironment);

} // namespace

FakeClock::FakeClock() {
    // The fake time is set before the clock is switched, so no reader sees zero or the time an
    // earlier test left behind.
    fake_now.store(vetrin::steady_clock_ns(), std::memory_order_release);
    vetrin::set_clock(read_fake_clock);
}

FakeClock::~FakeClock() {
    vetrin::set_clock(nullptr);
}

void FakeClock::set_ns(std::int64_t ns) {
    fake_now.store(ns, std::memory_order_release);
}

void FakeClock::advance_ms(std::int64_t ms) {
    fake_now.fetch_add(ms * 1000000, std::memory_order_acq_rel);
}

std::int64_t FakeClock::ns() const {
    return fake_now.load(std::memory_order_acquire);
}

void EventLog::add(std::string line) {
    std::lock_guard lock(mutex_);
    lines_.push_back(std::move(line));
}

std::vector<std::string> EventLog::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

void wait_or_die(moodycamel::LightweightSemaphore& semaphore, const char* what) {
    if (!semaphore.wait(wait_limit_us)) {
        // What the threads printed explains the hang; it would be lost in the capture.
        if (capturing.exchange(false)) {
            std::fputs(testing::internal::GetCapturedStderr().c_str(), stdout);
        }
        std::printf("guest thread test: gave up waiting for %s\n", what);
        std::fflush(stdout);
        // _Exit skips destructors and exit handlers, which might wait for the very threads that
        // hang. It need not flush stdout either, hence the explicit flush above.
        std::_Exit(3);
    }
}

GameThreadScope::GameThreadScope() {
    vetrin::set_game_thread_flag(true);
}

GameThreadScope::~GameThreadScope() {
    vetrin::set_game_thread_flag(false);
}

GuestThreadsTest::GuestThreadsTest() {
    register_slots(std::make_index_sequence<slot_count>{});
    // Slots are handed out afresh for each test, so all 32 are available again.
    next_slot = 0;
    vetrin::reset_scheduler();
}

GuestThreadsTest::~GuestThreadsTest() {
    // The bodies can hold references into the finished test, so they are dropped instead of
    // staying in the file-wide table.
    for (auto& body : bodies) {
        body = nullptr;
    }
    vetrin::reset_scheduler();
}

std::uint32_t GuestThreadsTest::entry(Body body) {
    // Slots are not reused within a test, and a 33rd body would be written past the array. One
    // run() takes three of them for the root, closer and idle threads.
    if (next_slot == slot_count) {
        std::fprintf(stderr, "guest thread test: out of entry slots\n");
        std::_Exit(3);
    }
    bodies[next_slot] = std::move(body);
    return entry_base + 0x10u * static_cast<std::uint32_t>(next_slot++);
}

std::uint32_t GuestThreadsTest::new_record() {
    std::uint32_t record = next_record_;
    next_record_ += 0x200;
    records_.push_back(record);
    return record;
}

std::uint32_t GuestThreadsTest::create(std::int32_t id, std::int32_t priority, Body body) {
    std::uint32_t record = new_record();
    std::uint32_t stack = next_stack_;
    next_stack_ += 0x1000;
    vetrin::osCreateThread(rdram(), record, id, entry(std::move(body)), 0, stack, priority);
    return record;
}

std::uint32_t GuestThreadsTest::new_queue(std::int32_t count) {
    std::uint32_t queue = next_data_;
    std::uint32_t buffer = queue + 0x20;
    // Room for the queue header, four bytes per message and a 0x10 gap: a queue of one message
    // moves the next free address on by 0x34.
    next_data_ += 0x20 + 4u * static_cast<std::uint32_t>(count) + 0x10;
    vetrin::osCreateMesgQueue(rdram(), queue, buffer, count);
    return queue;
}

std::uint32_t GuestThreadsTest::new_word() {
    std::uint32_t word = next_data_;
    next_data_ += 0x10;
    return word;
}

std::string GuestThreadsTest::run(Body root, std::int32_t root_priority, const std::function<void()>& host) {
    std::uint32_t teardown_queue = new_queue(1);
    std::uint32_t closer_record = 0;
    testing::internal::CaptureStderr();
    capturing.store(true);

    Body closer = [this, teardown_queue, &closer_record](std::uint8_t* mem) {
        vetrin::receive_message(mem, teardown_queue, 0, vetrin::mesg_block);
        for (std::uint32_t record : records_) {
            // The closer leaves itself out, since destroying its own thread here would keep it
            // from reaching closed_.signal().
            if (record != closer_record && vetrin::check_thread_record(mem, record) != nullptr) {
                vetrin::osDestroyThread(mem, record);
            }
        }
        closed_.signal();
        // The closer stays parked here until the test thread has destroyed its record, and only
        // then lets its host thread run on.
        wait_or_die(release_, "the closer's release");
    };
    // closer_record is a local of run() captured by reference, which holds because run() returns
    // only after no guest thread's host thread is left.
    Body root_body = [this, root = std::move(root), closer = std::move(closer), &closer_record](std::uint8_t* mem) {
        closer_record = create(90, 255, closer);
        vetrin::start_thread(mem, closer_record);
        std::uint32_t idle = create(91, 0, [](std::uint8_t* m) { vetrin::idle_loop(m); });
        vetrin::start_thread(mem, idle);
        root(mem);
    };
    std::uint32_t root_record = create(1, root_priority, std::move(root_body));
    vetrin::start_thread(rdram(), root_record);
    if (host) {
        host();
    }
    wait_or_die(done_, "the scenario to finish");

    // Posted without retry: the teardown queue has one slot and this is its only message, so there
    // is room.
    vetrin::enqueue_external_message(teardown_queue, 0, false, false);
    wait_or_die(closed_, "the closer");
    vetrin::osDestroyThread(rdram(), closer_record);
    release_.signal();
    // The deadline uses the real clock, because the fake one stands still unless a test moves it
    // and would never reach the limit.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (vetrin::thread_stats().live_host_threads != 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            capturing.store(false);
            std::fputs(testing::internal::GetCapturedStderr().c_str(), stdout);
            std::printf("guest thread test: guest threads did not end\n");
            std::fflush(stdout);
            std::_Exit(3);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    capturing.store(false);
    return testing::internal::GetCapturedStderr();
}

bool wait_for_freed(std::uint64_t count) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (vetrin::thread_stats().freed_contexts < count) {
        if (std::chrono::steady_clock::now() > deadline) {
            // A timeout is reported to the caller instead of ending the process as wait_or_die
            // does.
            return false;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

} // namespace vetrin::test
