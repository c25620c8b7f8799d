// The game's timer list: relative values, arming against the running count and
// the interrupt that posts expired timers.
#include "devices_world.hpp"

#include "game/functions.hpp"
#include "game/sdk/devices/guest_timer.hpp"
#include "game/sdk/devices/os_timers.hpp"
#include "zarn/guest.hpp"

#include <gtest/gtest.h>

#include <array>

namespace devices_test {
namespace {

namespace sdk = game::sdk;
namespace timer = game::guest_timer;

constexpr u32 sentinel = records_at;
constexpr u32 queue = records_at + 0x800;

constexpr u32 timer_at(u32 i) {
    return records_at + 0x40 * (i + 1);
}

class Timers : public ::testing::Test {
protected:
    void SetUp() override {
        m.put_u32(sdk::timer_list, sentinel);
        m.put_u32(sentinel + timer::next, 0x11111111);
        m.put_u64(sentinel + timer::value, 99);
        m.put_u64(sdk::current_time, 1234);
        m.put_u32(sdk::retrace_interrupt_count, 9);
        m.call(func_80032730);
        m.make_queue(queue, 8);
    }

    // Inserts a timer holding `value`; returns v0:v1.
    u64 insert(u32 t, u64 value) {
        m.put_u64(t + timer::value, value);
        m.call(func_80032940, {t});
        return (u64{m.reg(guest::v0)} << 32) | m.reg(guest::v1);
    }

    void arm(u32 t, u64 countdown, u64 interval, u32 message) {
        m.call(func_80032600, {t, 0, static_cast<u32>(countdown >> 32), static_cast<u32>(countdown),
                               static_cast<u32>(interval >> 32), static_cast<u32>(interval), queue, message});
    }

    // The timers after the sentinel with their values, checking the back links.
    std::vector<std::pair<u32, u64>> list() const {
        std::vector<std::pair<u32, u64>> out;
        u32 prev = sentinel;
        for (u32 t = m.u32_at(sentinel + timer::next); t != sentinel; t = m.u32_at(t + timer::next)) {
            EXPECT_EQ(m.u32_at(t + timer::prev), prev);
            out.emplace_back(t, m.u64_at(t + timer::value));
            prev = t;
            if (out.size() > 8) {
                ADD_FAILURE() << "list does not close";
                break;
            }
        }
        EXPECT_EQ(m.u32_at(sentinel + timer::prev), prev);
        return out;
    }

    DeviceMachine m;
};

TEST_F(Timers, ResetLeavesAnEmptyCircleAndNoTime) {
    EXPECT_TRUE(list().empty());
    EXPECT_EQ(m.u64_at(sentinel + timer::value), 0u);
    EXPECT_EQ(m.u64_at(sdk::current_time), 0u);
    EXPECT_EQ(m.u32_at(sdk::retrace_interrupt_count), 0u);
}

TEST_F(Timers, ValuesAreKeptRelativeToTheTimersBefore) {
    const u32 a = timer_at(0), b = timer_at(1), c = timer_at(2), d = timer_at(3);
    EXPECT_EQ(insert(a, 100), 100u);
    EXPECT_EQ(insert(b, 50), 50u);
    EXPECT_EQ(insert(c, 70), 20u);
    using Entries = std::vector<std::pair<u32, u64>>;
    EXPECT_EQ(list(), (Entries{{b, 50}, {c, 20}, {a, 30}}));
    // A timer that expires with the first goes in front of it.
    EXPECT_EQ(insert(d, 50), 50u);
    EXPECT_EQ(list(), (Entries{{d, 50}, {b, 0}, {c, 20}, {a, 30}}));
    // Values beyond 32 bits compare as doublewords.
    const u32 e = timer_at(4);
    EXPECT_EQ(insert(e, 0x100000000ull), 0x100000000ull - 100);
    EXPECT_EQ(list().back(), (std::pair<u32, u64>{e, 0x100000000ull - 100}));
}

TEST_F(Timers, ArmingChargesTheFirstTimerWithTheCountSinceTheCompare) {
    const u32 a = timer_at(0), b = timer_at(1), c = timer_at(2);
    world().count = 1000;
    arm(a, 500, 0, 1);
    EXPECT_EQ(m.u32_at(sdk::timer_base_count), 1000u);
    EXPECT_EQ(m.u32_at(a + timer::queue), queue);
    EXPECT_EQ(m.u32_at(a + timer::message), 1u);

    world().count = 1300; // 300 of a's 500 have passed
    arm(b, 0, 250, 2);    // a countdown of 0 takes the interval
    using Entries = std::vector<std::pair<u32, u64>>;
    EXPECT_EQ(list(), (Entries{{a, 200}, {b, 50}}));
    EXPECT_EQ(m.u64_at(b + timer::interval), 250u);
    EXPECT_EQ(m.u32_at(sdk::timer_base_count), 1300u);

    world().count = 1700; // past a's expiry: it keeps one count
    arm(c, 10, 0, 3);
    EXPECT_EQ(list(), (Entries{{a, 1}, {c, 9}, {b, 41}}));
    EXPECT_EQ(m.reg(guest::v0), 0u);
    EXPECT_EQ(m.reg(guest::sp), zarn::test::GuestMachine::stack_top);
}

TEST_F(Timers, InterruptPostsExpiredTimersOnceAndReinsertsPeriodicOnes) {
    const u32 once = timer_at(0), periodic = timer_at(1);
    world().count = 0;
    arm(once, 100, 0, 7);
    arm(periodic, 300, 300, 8);

    world().count = 150;
    m.call(func_80032784);
    EXPECT_EQ(m.messages(queue), (std::vector<u32>{7}));
    // The next timer's count starts afresh from the interrupt: the 50 counts
    // past the first expiry are not charged to it.
    using Entries = std::vector<std::pair<u32, u64>>;
    EXPECT_EQ(list(), (Entries{{periodic, 200}}));
    EXPECT_EQ(m.u32_at(once + timer::next), 0u);
    EXPECT_EQ(m.u32_at(once + timer::prev), 0u);
    EXPECT_EQ(m.u32_at(sdk::timer_base_count), 150u);

    world().count = 400;
    m.call(func_80032784);
    EXPECT_EQ(m.messages(queue), (std::vector<u32>{7, 8}));
    EXPECT_EQ(list(), (Entries{{periodic, 300}}));

    world().count = 600; // not yet
    m.call(func_80032784);
    EXPECT_EQ(m.messages(queue), (std::vector<u32>{7, 8}));
    EXPECT_EQ(list(), (Entries{{periodic, 100}}));
}

TEST_F(Timers, InterruptThatEmptiesTheListClearsTheBaseCount) {
    world().count = 10;
    arm(timer_at(0), 600, 0, 5);
    world().count = 700;
    m.call(func_80032784);
    EXPECT_TRUE(list().empty());
    EXPECT_EQ(m.u32_at(sdk::timer_base_count), 0u);

    // With nothing listed the interrupt reads no count at all.
    world().calls.clear();
    m.call(func_80032784);
    EXPECT_TRUE(m.calls_named("count").empty());
}

TEST_F(Timers, ATimerWithoutQueueExpiresSilently) {
    const u32 t = timer_at(0);
    world().count = 0;
    m.call(func_80032600, {t, 0, 0, 10, 0, 0, 0, 1});
    world().count = 20;
    m.call(func_80032784);
    EXPECT_TRUE(list().empty());
    EXPECT_TRUE(m.calls_named("send").empty());
}

} // namespace
} // namespace devices_test
