// Guest-thread ping-pong over two message queues against the floor: the same
// two hand-overs per round trip between two host threads, each waiting on its
// own semaphore of the kind every guest thread's host thread waits on, with the
// message passed along. Batches of each run in turn; the quickest batch of each
// is reported, since on a shared machine a batch that lost the processor part
// way is slower, never faster, than the work it timed.

#include "vetrin/message_queue.hpp"
#include "vetrin/scheduler.hpp"
#include "vetrin/threads.hpp"
#include "zarn/guest_memory.hpp"
#include "zarn/sections.hpp"

#include "support/bench_compare.hpp"
#include "support/bench_machine.hpp"

#include <benchmark/benchmark.h>
#include <concurrentqueue/blockingconcurrentqueue.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

constexpr int round_trips = 200;

using Clock = std::chrono::steady_clock;

// Two host threads handing a turn back and forth.
class RawPingPong {
public:
    RawPingPong() : partner_([this] { serve(); }) { partner_.detach(); }

    double run() {
        auto start = Clock::now();
        for (int i = 0; i < round_trips; i++) {
            message_ = static_cast<std::uint32_t>(i);
            to_partner_.signal();
            to_driver_.wait();
            benchmark::DoNotOptimize(reply_);
        }
        return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    }

private:
    void serve() {
        for (;;) {
            to_partner_.wait();
            reply_ = message_;
            to_driver_.signal();
        }
    }

    std::uint32_t message_ = 0;
    std::uint32_t reply_ = 0;

    moodycamel::LightweightSemaphore to_partner_{0, 10000};
    moodycamel::LightweightSemaphore to_driver_{0, 10000};
    std::thread partner_;
};

// Two guest threads of equal priority: ping sends on one queue and waits on the
// other; pong answers. The benchmark thread releases ping for each batch.
class GuestPingPong {
public:
    static constexpr std::uint32_t ping_entry = 0x80100000u;
    static constexpr std::uint32_t pong_entry = 0x80100010u;
    static constexpr std::uint32_t idle_entry = 0x80100020u;
    static constexpr std::uint32_t root_entry = 0x80100030u;
    static constexpr std::uint32_t to_pong = 0x80300000u;
    static constexpr std::uint32_t to_ping = 0x80300040u;
    static constexpr std::uint32_t reply = 0x80300080u;

    GuestPingPong() {
        rdram_ = zarn::bench::reserve_guest_memory();
        instance_ = this;
        zarn::set_function(ping_entry, ping);
        zarn::set_function(pong_entry, pong);
        zarn::set_function(idle_entry, [](std::uint8_t* rdram, guest_context*) { vetrin::idle_loop(rdram); });
        zarn::set_function(root_entry, root);
        vetrin::osCreateMesgQueue(rdram_, to_pong, to_pong + 0x20, 1);
        vetrin::osCreateMesgQueue(rdram_, to_ping, to_ping + 0x20, 1);
        // The root outranks the others, starts them and ends.
        vetrin::osCreateThread(rdram_, 0x80200000u, 1, root_entry, 0, 0x80400000u, 100);
        vetrin::start_thread(rdram_, 0x80200000u);
    }

    double run() {
        auto start = Clock::now();
        go_.signal();
        finished_.wait();
        return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    }

private:
    static void root(std::uint8_t* rdram, guest_context*) {
        vetrin::osCreateThread(rdram, 0x80200200u, 2, idle_entry, 0, 0x80410000u, 0);
        vetrin::osCreateThread(rdram, 0x80200400u, 3, pong_entry, 0, 0x80420000u, 10);
        vetrin::osCreateThread(rdram, 0x80200600u, 4, ping_entry, 0, 0x80430000u, 10);
        for (std::uint32_t t : {0x80200200u, 0x80200400u, 0x80200600u}) {
            vetrin::start_thread(rdram, t);
        }
    }

    static void ping(std::uint8_t* rdram, guest_context*) {
        for (;;) {
            // Holds the processor while it waits; pong is blocked and nothing else is due.
            instance_->go_.wait();
            for (int i = 0; i < round_trips; i++) {
                vetrin::send_message(rdram, to_pong, static_cast<std::uint32_t>(i), vetrin::mesg_block);
                vetrin::receive_message(rdram, to_ping, reply, vetrin::mesg_block);
            }
            instance_->finished_.signal();
        }
    }

    static void pong(std::uint8_t* rdram, guest_context*) {
        for (;;) {
            vetrin::receive_message(rdram, to_pong, reply + 4, vetrin::mesg_block);
            vetrin::send_message(rdram, to_ping, 0, vetrin::mesg_block);
        }
    }

    static inline GuestPingPong* instance_ = nullptr;
    std::uint8_t* rdram_ = nullptr;
    moodycamel::LightweightSemaphore go_{0, 10000};
    moodycamel::LightweightSemaphore finished_{0, 10000};
};

void BM_GuestThreadPingPong(benchmark::State& state) {
    // Threads live for the process; they are parked when the benchmark ends.
    static RawPingPong* raw = new RawPingPong;
    static GuestPingPong* guest = new GuestPingPong;
    double raw_ns = 1e300;
    double guest_ns = 1e300;
    for (auto _ : state) {
        raw_ns = std::min(raw_ns, raw->run());
        guest_ns = std::min(guest_ns, guest->run());
    }
    zarn::bench::report_against_floor(state, "ns_per_round_trip", guest_ns / round_trips, raw_ns / round_trips);
}
BENCHMARK(BM_GuestThreadPingPong)->Iterations(200)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
