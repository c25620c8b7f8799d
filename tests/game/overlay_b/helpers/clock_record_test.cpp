// The clock record: frames into seconds into minutes.
#include "../overlay_b_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/helpers/clock_record.hpp"

#include <gtest/gtest.h>

namespace clock_record_cases {
namespace {

using namespace overlay_b_test;
namespace clock = game::clock_record;

constexpr u32 clock_at = 0x8016F0AC; // one of the match's clocks

class Clock : public ::testing::Test {
protected:
    void set(u32 minutes, u32 seconds) { w.call(func_80144548, {clock_at, minutes, seconds}); }
    u32 tick(u32 rate = 30) { return w.call(func_801444E0, {clock_at, rate}); }
    struct Time {
        s16 minutes, seconds, frames;
        bool operator==(const Time&) const = default;
    };
    Time time() {
        return {static_cast<s16>(w.u16_at(clock_at + clock::minutes)),
                static_cast<s16>(w.u16_at(clock_at + clock::seconds)),
                static_cast<s16>(w.u16_at(clock_at + clock::frames))};
    }

    OverlayBWorld w;
};

TEST_F(Clock, ASetStoresItsHalvesAndClearsTheFrames) {
    w.put_u16(clock_at + clock::frames, 17);
    w.put_u16(clock_at + 6, 0xAAAA);
    set(0x12340003, 0xFFFF0075);
    EXPECT_EQ(time(), (Time{3, 0x75, 0}));
    EXPECT_EQ(w.u16_at(clock_at + 6), 0xAAAAu);
}

TEST_F(Clock, ThirtyFramesMakeASecond) {
    set(2, 10);
    for (int n = 1; n < 30; n++) {
        EXPECT_EQ(tick(), 0u) << n;
        EXPECT_EQ(time(), (Time{2, 10, static_cast<s16>(n)}));
    }
    EXPECT_EQ(tick(), 1u);
    EXPECT_EQ(time(), (Time{2, 11, 0}));
    // The rate is the low half, signed.
    EXPECT_EQ(tick(0x10002), 0u);
    EXPECT_EQ(tick(0x10002), 1u);
    EXPECT_EQ(time(), (Time{2, 12, 0}));
}

TEST_F(Clock, SecondsCarryIntoMinutes) {
    set(0, 59);
    w.put_u16(clock_at + clock::frames, 29);
    EXPECT_EQ(tick(), 1u);
    EXPECT_EQ(time(), (Time{1, 0, 0}));

    // Seconds set beyond the minute carry at the next completed second.
    set(0, 75);
    EXPECT_EQ(time(), (Time{0, 75, 0}));
    for (int n = 1; n < 30; n++) {
        tick();
    }
    EXPECT_EQ(time(), (Time{0, 75, 29}));
    EXPECT_EQ(tick(), 1u);
    EXPECT_EQ(time(), (Time{1, 0, 0}));

    // Frames at or past the rate complete a second on the next call.
    set(4, 4);
    w.put_u16(clock_at + clock::frames, 40);
    EXPECT_EQ(tick(), 1u);
    EXPECT_EQ(time(), (Time{4, 5, 0}));
}

TEST_F(Clock, MinutesWrapAtSixteenBits) {
    set(0x7FFF, 59);
    w.put_u16(clock_at + clock::frames, 29);
    EXPECT_EQ(tick(), 1u);
    EXPECT_EQ(time(), (Time{-32768, 0, 0}));
    set(0xFFFF, 59);
    w.put_u16(clock_at + clock::frames, 29);
    EXPECT_EQ(tick(), 1u);
    EXPECT_EQ(time(), (Time{0, 0, 0}));
    // Frames wrap too: from 32767 the next frame is negative, below any rate.
    set(0, 0);
    w.put_u16(clock_at + clock::frames, 0x7FFF);
    EXPECT_EQ(tick(), 0u);
    EXPECT_EQ(time(), (Time{0, 0, -32768}));
}

} // namespace
} // namespace clock_record_cases
