#pragma once

// A harness for OS-layer tests that run real guest threads. A root guest thread
// (started the way the boot code starts the first thread) runs the test's body;
// an idle thread and a high-priority closer stand by. When the body reports
// done, the closer destroys every thread still alive, so each test ends with no
// host thread of a guest thread left. The clock is frozen unless the test moves
// it, so the starvation valve never fires by accident on a slow machine.

#include "guest_machine.hpp"

#include <concurrentqueue/blockingconcurrentqueue.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace vetrin::test {

// Replaces the OS layer's clock with one that moves only when told.
class FakeClock {
public:
    FakeClock();
    ~FakeClock();
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    void set_ns(std::int64_t ns);
    void advance_ms(std::int64_t ms);
    std::int64_t ns() const;
};

// Lines guest threads write, in the order they ran.
class EventLog {
public:
    void add(std::string line);
    std::vector<std::string> lines() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

// Waits at most a few seconds; a wait that runs out ends the process with a
// message instead of hanging the suite.
void wait_or_die(moodycamel::LightweightSemaphore& semaphore, const char* what);

// The game-thread flag on the calling test thread for the scope's life.
class GameThreadScope {
public:
    GameThreadScope();
    ~GameThreadScope();
};

class GuestThreadsTest : public ::testing::Test {
protected:
    using Body = std::function<void(std::uint8_t* rdram)>;

    GuestThreadsTest();
    ~GuestThreadsTest() override;

    std::uint8_t* rdram() { return machine.rdram(); }

    // A thread record whose code is body; created, not started.
    std::uint32_t create(std::int32_t id, std::int32_t priority, Body body);
    // A fresh record address with no thread (for tests that call osCreateThread).
    std::uint32_t new_record();
    // A record whose thread the code under test creates; destroyed with the rest at the end.
    void track(std::uint32_t record) { records_.push_back(record); }
    // The guest entry address that runs body.
    std::uint32_t entry(Body body);
    // A message queue of capacity count.
    std::uint32_t new_queue(std::int32_t count);
    // A guest word to receive messages into.
    std::uint32_t new_word();

    // Runs root as a guest thread of that priority until a guest thread calls
    // done(); returns what was printed to standard error meanwhile. host runs on
    // the test thread once root has started.
    std::string run(Body root, std::int32_t root_priority = 8, const std::function<void()>& host = {});

    // Called from a guest thread: the scenario is complete.
    void done() { done_.signal(); }
    // A guest thread hands a moment to the test thread, which waits for it in host.
    void signal_host() { host_wait_.signal(); }
    void wait_for_guest() { wait_or_die(host_wait_, "the guest threads' signal"); }

    zarn::test::GuestMachine machine;
    FakeClock clock;
    EventLog log;

private:
    std::uint32_t next_record_ = 0x80200000u;
    std::uint32_t next_data_ = 0x80300000u;
    std::uint32_t next_stack_ = 0x80500000u;
    std::vector<std::uint32_t> records_;
    moodycamel::LightweightSemaphore done_;
    moodycamel::LightweightSemaphore host_wait_;
    moodycamel::LightweightSemaphore closed_;
    moodycamel::LightweightSemaphore release_;
};

// Waits until the cleanup thread has freed at least count contexts in all.
bool wait_for_freed(std::uint64_t count);

} // namespace vetrin::test
