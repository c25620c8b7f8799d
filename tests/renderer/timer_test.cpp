/*
 * Checks a sleep that is part platform sleep and part spin, then the clock helpers and a ring of
 * logged timings. Most sleep cases drive sleepUntil with a fake clock, so the number of sleeps and
 * the learned estimate come out exactly; one case uses the real clock. sleepUntil sleeps while the
 * time left exceeds the estimate, feeds short sleeps back into the statistics, and spins for the
 * rest. The real-time cases mostly set lower bounds, because a sleep may overrun.
 */
#include "lanth/timer.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace {

using Lanth::Timer;

// A clock that moves only when asked: each read advances it a little, each
// platform sleep by the sleep's length.
struct FakeClock {
    std::int64_t time = 1'000'000'000;
    std::int64_t sleepLength = 0;
    // Must stay above zero: while sleepUntil spins, only the reads move the time, so a step of 0
    // would never reach the target.
    std::int64_t readStep = 100;
    int sleeps = 0;
    std::vector<std::int64_t> sleepLengths;

    std::function<std::int64_t()> now() {
        // Both returned functions hold a pointer to this clock and change its fields, so the clock
        // must outlive them and must not be moved.
        return [this] {
            time += readStep;
            return time;
        };
    }
    std::function<void()> sleep() {
        return [this] {
            // The listed lengths are used in turn and start over at the end; with an empty list
            // each sleep takes sleepLength.
            const std::int64_t length = sleepLengths.empty() ? sleepLength : sleepLengths[sleeps % sleepLengths.size()];
            sleeps++;
            time += length;
        };
    }
};

TEST(TimerSleep, HalfAMillisecondSleepsOnceThenSpins) {
    FakeClock clock;
    clock.sleepLength = 250'000; // a platform sleep that takes 0.25 ms
    Timer::SleepStatistics statistics;
    const std::int64_t target = clock.time + 500'000;
    // The first read leaves 499,900 ns, above the estimate of 100,000, so it sleeps. The sleep is
    // observed as 250,100 ns, which lifts the estimate to about 387,000 (mean 175,050 plus twice
    // the deviation of about 106,100). The 249,800 ns then left are below that and are spun.
    Timer::sleepUntil(target, statistics, clock.now(), clock.sleep());
    EXPECT_EQ(clock.sleeps, 1);
    EXPECT_GE(clock.time, target);
    EXPECT_LT(clock.time, target + 1000) << "the rest is spun, not slept";
    // The count starts at 1 for the built-in 0.1 ms sample, so one observed sleep makes it 2.
    EXPECT_EQ(statistics.count, 2u);
}

TEST(TimerSleep, AShortWaitOnlySpins) {
    FakeClock clock;
    clock.sleepLength = 250'000;
    Timer::SleepStatistics statistics;
    const std::int64_t target = clock.time + 50'000;
    Timer::sleepUntil(target, statistics, clock.now(), clock.sleep());
    EXPECT_EQ(clock.sleeps, 0) << "0.05 ms is below the first estimate of 0.1 ms";
    EXPECT_GE(clock.time, target);
    EXPECT_EQ(statistics.count, 1u);
    EXPECT_EQ(statistics.estimate, 0.0001);
}

TEST(TimerSleep, APastTargetReturnsAtOnce) {
    FakeClock clock;
    Timer::SleepStatistics statistics;
    const std::int64_t start = clock.time;
    Timer::sleepUntil(start - 5, statistics, clock.now(), clock.sleep());
    EXPECT_EQ(clock.sleeps, 0);
    EXPECT_EQ(clock.time, start + clock.readStep) << "one look at the clock";
}

TEST(TimerSleep, StatisticsFollowEverySampledSleep) {
    FakeClock clock;
    clock.readStep = 1;
    clock.sleepLengths = {120'000, 180'000, 150'000};
    Timer::SleepStatistics statistics;
    // After three sleeps 0.2 ms are left, within the estimate they taught.
    const std::int64_t target = clock.time + 650'000;
    // The samples 100, 120, 180 and 150 microseconds have a mean of 137.5 and a deviation of 35,
    // so the estimate ends at 207.5. About 200 are left by then, which rules out a fourth sleep.
    Timer::sleepUntil(target, statistics, clock.now(), clock.sleep());
    EXPECT_EQ(clock.sleeps, 3);
    EXPECT_GE(clock.time, target);

    // Independently: mean and sample deviation of the initial 0.1 ms and the three
    // sleeps as observed (each with the one clock read after it).
    const double samples[] = {0.0001, 120'001e-9, 180'001e-9, 150'001e-9};
    double mean = 0.0;
    for (double s : samples) {
        mean += s / 4;
    }
    double squares = 0.0;
    for (double s : samples) {
        squares += (s - mean) * (s - mean);
    }
    EXPECT_EQ(statistics.count, 4u);
    EXPECT_NEAR(statistics.mean, mean, 1e-15);
    EXPECT_NEAR(statistics.m2, squares, 1e-18);
    // m2 holds the sum of squared deviations, not the variance; dividing by count - 1 = 3 gives
    // the sample variance.
    EXPECT_NEAR(statistics.estimate, mean + 2 * std::sqrt(squares / 3), 1e-15);
}

TEST(TimerSleep, LongSleepsAreNotSampled) {
    FakeClock clock;
    clock.sleepLength = 3'000'000;
    Timer::SleepStatistics statistics;
    const std::int64_t target = clock.time + 10'000'000;
    // After three sleeps of 3 ms about 1 ms is left, still above the unchanged 0.1 ms estimate, so
    // a fourth sleep follows and ends about 2 ms past the target.
    Timer::sleepUntil(target, statistics, clock.now(), clock.sleep());
    EXPECT_EQ(clock.sleeps, 4) << "until the time left is within the estimate";
    EXPECT_EQ(statistics.count, 1u);
    EXPECT_EQ(statistics.estimate, 0.0001);
}

TEST(TimerSleep, RealClockReturnsAtOrAfterTheTarget) {
    std::thread([] {
        // The statistics belong to the calling thread, so only a new thread is sure to show the
        // starting values.
        const Timer::SleepStatistics fresh = Timer::currentThreadStatistics();
        EXPECT_EQ(fresh.count, 1u);
        EXPECT_EQ(fresh.estimate, 0.0001);
        std::int64_t target = Timer::current() + 50'000;
        Timer::sleepUntil(target);
        EXPECT_GE(Timer::current(), target);
        EXPECT_EQ(Timer::currentThreadStatistics().count, 1u) << "a 0.05 ms wait never sleeps";
        for (int i = 0; i < 5; i++) {
            target = Timer::current() + 2'000'000;
            Timer::sleepUntil(target);
            EXPECT_GE(Timer::current(), target);
        }
        // Which of these real sleeps count as samples depends on the machine's load (a
        // sleep of 2 ms or more is not one); the fake clock's cases check the sampling.
    }).join();
}

TEST(Timer, ClockAndMicroseconds) {
    const std::int64_t start = Timer::current();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_GE(Timer::deltaMicroseconds(start), 2000);
    // Slightly less than a second remains when the delta is taken: -999,999 / 1000 truncates
    // towards zero to -999.
    EXPECT_EQ(Timer::deltaMicroseconds(Timer::current() + 1'000'000'000) / 1000, -999) << "integer division";
}

TEST(ProfilingTimer, RingWritesWrapAndAverage) {
    Lanth::ProfilingTimer timer(3);
    EXPECT_EQ(timer.getSize(), 3u);
    EXPECT_EQ(timer.getHistory(), (std::vector<double>{0.0, 0.0, 0.0}));
    timer.logValue(3.0);
    timer.logValue(6.0);
    EXPECT_EQ(timer.getIndex(), 2u);
    timer.logValue(9.0);
    EXPECT_EQ(timer.getIndex(), 0u);
    // The fourth value wraps to slot 0 and replaces 3.0, so the average is (12 + 6 + 9) / 3 = 9.
    timer.logValue(12.0);
    EXPECT_EQ(timer.getHistory(), (std::vector<double>{12.0, 6.0, 9.0}));
    EXPECT_EQ(timer.getAverage(), 9.0);
    Lanth::ProfilingTimer none(0);
    none.logValue(1.0);
    EXPECT_EQ(none.getSize(), 1u) << "a ring has at least one slot";
}

TEST(ProfilingTimer, MeasurementsAccumulate) {
    Lanth::ProfilingTimer timer(4);
    timer.start();
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    const double first = timer.end();
    EXPECT_GE(first, 3.0);
    timer.start();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // end returns the running total in milliseconds, not the last interval; only reset brings it
    // back to zero here.
    EXPECT_GE(timer.end(), first + 2.0);
    timer.log();
    EXPECT_GE(timer.getHistory()[0], 5.0);
    timer.reset();
    timer.log();
    EXPECT_EQ(timer.getHistory()[1], 0.0);
}

TEST(ProfilingTimer, LogAndRestartLogsTheIntervals) {
    Lanth::ProfilingTimer timer(3);
    timer.logAndRestart();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    timer.logAndRestart();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Three calls fill the three slots exactly; a fourth would overwrite slot 0, which is checked
    // below.
    timer.logAndRestart();
    const std::vector<double>& history = timer.getHistory();
    EXPECT_LT(history[0], 5.0) << "the first call only starts";
    EXPECT_GE(history[1], 10.0);
    EXPECT_GE(history[2], 10.0);
}

} // namespace
