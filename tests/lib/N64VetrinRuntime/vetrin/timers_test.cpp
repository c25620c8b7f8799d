#include "guest_threads.hpp"

#include "vetrin/message_queue.hpp"
#include "vetrin/time.hpp"
#include "vetrin/timers.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using testing::ElementsAre;
namespace gtm = vetrin::guest_timer;

class Timers : public vetrin::test::GuestThreadsTest {
protected:
    vetrin::test::GameThreadScope game_thread;
    std::uint32_t queue = 0;

    Timers() {
        queue = new_queue(16);
        vetrin::start_timer_thread(rdram());
    }
    ~Timers() override { vetrin::stop_timer_thread(); }

    std::uint32_t timer(std::uint32_t address, std::uint64_t expiry, std::uint32_t message,
                        std::uint64_t interval = 0) {
        vetrin::write_timer_field(rdram(), address + gtm::interval, interval);
        vetrin::write_timer_field(rdram(), address + gtm::expiry, expiry);
        machine.put_u32(address + gtm::queue, queue);
        machine.put_u32(address + gtm::message, message);
        return address;
    }

    // Delivers timer messages until one equals last (or a few seconds pass).
    std::vector<std::uint32_t> receive_until(std::uint32_t last) {
        std::vector<std::uint32_t> got;
        std::uint32_t out = new_word();
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            if (vetrin::receive_message(rdram(), queue, out, 0) == 0) {
                got.push_back(machine.u32_at(out));
                if (got.back() == last) {
                    break;
                }
            } else {
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
        }
        return got;
    }

    std::uint64_t count_now() { return vetrin::ns_to_count(clock.ns() - vetrin::get_start_time()); }
};

TEST_F(Timers, TheFieldsAreHostWordsWithTheUpperHalfAtPlusFour) {
    vetrin::write_timer_field(rdram(), 0x80310000u, 0x0000000112345678ull);
    EXPECT_EQ(machine.u32_at(0x80310000u), 0x12345678u);
    EXPECT_EQ(machine.u32_at(0x80310004u), 1u);
}

TEST_F(Timers, EqualExpiriesFireInAddressOrderAndAPastOneShotOnlyOnce) {
    // Both wait in the set: the timer thread sleeps towards their expiry.
    std::uint64_t expiry = count_now() + 10 * vetrin::count_ticks_per_second;
    vetrin::add_timer(timer(0x80310100u, expiry, 0xB));
    vetrin::add_timer(timer(0x80310000u, expiry, 0xA));
    // Actions are taken in order: once this due probe fires, both are in the set.
    vetrin::add_timer(timer(0x80310300u, count_now(), 0x9));
    ASSERT_THAT(receive_until(0x9), ElementsAre(0x9));
    clock.advance_ms(11000);
    // This action wakes the thread, which now finds both past. A re-armed
    // one-shot would expire at the current count, ahead of this sentinel of the
    // same expiry and a higher address.
    vetrin::add_timer(timer(0x80310200u, count_now(), 0x5));
    EXPECT_THAT(receive_until(0x5), ElementsAre(0xA, 0xB, 0x5));
}

TEST_F(Timers, ARemovedTimerDoesNotFire) {
    std::uint64_t now = count_now();
    std::uint32_t later = timer(0x80310000u, now + 10 * vetrin::count_ticks_per_second, 0x1);
    vetrin::add_timer(later);
    vetrin::remove_timer(later);
    vetrin::add_timer(timer(0x80310100u, now, 0x2));
    EXPECT_THAT(receive_until(0x2), ElementsAre(0x2));
}

TEST_F(Timers, APeriodicTimersNextExpiryCountsFromItsFiring) {
    // The fixture's clock starts near the process's start, where a count of
    // 5000 ticks back would fall before zero.
    clock.advance_ms(10);
    std::uint64_t now = count_now();
    std::uint64_t interval = vetrin::count_ticks_per_second;
    std::uint32_t periodic = timer(0x80310000u, now - 5000, 0x7, interval);
    vetrin::add_timer(periodic);
    EXPECT_THAT(receive_until(0x7), ElementsAre(0x7));
    vetrin::remove_timer(periodic);
    vetrin::stop_timer_thread();
    EXPECT_EQ(vetrin::read_timer_field(rdram(), periodic + gtm::expiry), now + interval);
}

} // namespace
