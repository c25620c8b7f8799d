// The host audio output without a device: the simulated queue, rate requests,
// the pair swap's whole-frame rule and the statistics window.

#include "zarn_host/audio_output.hpp"
#include "zarn_host/audio_output_testing.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

namespace {

using testing::HasSubstr;
using testing::Not;

// Milliseconds, as the drain test shows: 10 units at 32,000 Hz take 320 frames. Time moves when a
// test adds to it, so the expected levels are exact.
std::uint64_t fake_now = 0;
std::uint64_t fake_clock() {
    return fake_now;
}

// The audio output's state belongs to the process, so each case reopens it at 32,000 Hz and leaves
// an empty queue behind SetUp. The log of that opening is kept for the case that checks it.
class SimulatedAudio : public testing::Test {
protected:
    void SetUp() override {
        // SDL's audio is not started in this program, so no device can open.
        ASSERT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
        // The fake clock goes in before reset_audio, so that the opening and what follows are
        // timed by it.
        zarn_host::set_audio_clock(&fake_clock);
        zarn_host::set_audio_statistics_log(false);
        fake_now = 5000;
        testing::internal::CaptureStderr();
        zarn_host::reset_audio(32000);
        opened_log = testing::internal::GetCapturedStderr();
        // Start from an empty queue and a fresh statistics window.
        fake_now += 100000;
        // A level query after the 100 s jump lets the simulated queue run down; the single frame
        // queued next is given the same time to drain.
        zarn_host::get_frames_remaining();
        queue(2);
        fake_now += 100000;
        zarn_host::get_frames_remaining();
    }
    void TearDown() override {
        zarn_host::set_audio_clock(nullptr);
        zarn_host::set_audio_statistics_log(std::nullopt);
    }

    // The count is in 16-bit samples, not frames: two samples, left and right, make one frame.
    void queue(std::size_t count) {
        std::vector<std::int16_t> samples(count, 100);
        zarn_host::queue_samples(samples.data(), samples.size());
    }

    std::string opened_log;
};

TEST_F(SimulatedAudio, FailedOpenIsReportedAndTheQueueDrainsAtTheRequestedRate) {
    EXPECT_THAT(opened_log, HasSubstr("driver=none (had_device=0)\n"));
    EXPECT_THAT(opened_log, HasSubstr("SDL_OpenAudioDevice failed: "));
    EXPECT_EQ(zarn_host::audio_output_state().device, 0u);

    // 1600 samples are 800 frames. Ten milliseconds at 32,000 Hz play 320 of them, leaving 480; a
    // further second would play 32,000, so the level stops at 0.
    queue(1600);
    EXPECT_EQ(zarn_host::get_frames_remaining(), 800u);
    fake_now += 10;
    EXPECT_EQ(zarn_host::get_frames_remaining(), 480u);
    fake_now += 1000;
    EXPECT_EQ(zarn_host::get_frames_remaining(), 0u) << "never below empty";
}

TEST_F(SimulatedAudio, RateRequestsReopenWhileNoDeviceIsOpen) {
    const int resets = zarn_host::audio_output_state().resets;
    testing::internal::CaptureStderr();
    zarn_host::set_audio_frequency(44100);
    zarn_host::set_audio_frequency(44100);
    const std::string log = testing::internal::GetCapturedStderr();
    // The log numbers a reset by the count before it, while the state afterwards counts both
    // requests: with no device open, asking for the same rate again still reopens.
    EXPECT_THAT(log, HasSubstr("[audio] reset_audio #" + std::to_string(resets) + " freq=44100"));
    const zarn_host::AudioOutputState state = zarn_host::audio_output_state();
    EXPECT_EQ(state.resets, resets + 2);
    EXPECT_EQ(state.last_requested_rate, 44100u);
    EXPECT_EQ(state.output_rate, 44100u);

    queue(882);
    fake_now += 5;
    // 5 ms at 44,100 Hz is 220.5 frames, and the half frame is rounded down.
    EXPECT_EQ(zarn_host::get_frames_remaining(), 441u - 220u);
}

TEST_F(SimulatedAudio, AnOddCountQueuesWholeFramesOnly) {
    queue(3);
    EXPECT_EQ(zarn_host::get_frames_remaining(), 1u);
}

TEST_F(SimulatedAudio, StatisticsWindowRestartsEverySecondPrintedOrNot) {
    for (bool log : {false, true}) {
        zarn_host::set_audio_statistics_log(log);
        testing::internal::CaptureStderr();
        fake_now += 5000;
        queue(2); // more than a second since the last report: a new window
        EXPECT_EQ(zarn_host::audio_window_stats().batches, 0u);
        // The batches at 200 and 300 ms after one another fall inside the window; the one that
        // opened it is not counted.
        fake_now += 200;
        queue(4);
        fake_now += 300;
        const std::vector<std::int16_t> loud{-32768, 5};
        zarn_host::queue_samples(loud.data(), loud.size());
        const zarn_host::AudioWindowStats stats = zarn_host::audio_window_stats();
        EXPECT_EQ(stats.batches, 2u);
        EXPECT_EQ(stats.underruns, 2u); // the simulated queue ran dry each time
        EXPECT_EQ(stats.min_level, 0u);
        EXPECT_EQ(stats.max_gap_ms, 300u);
        // The magnitude of -32768 does not fit a signed 16-bit value, so the peak has to be held
        // wider.
        EXPECT_EQ(stats.peak, 32768);
        // 200 + 300 + 600 ms passes one second. The batch that closes the window still counts in
        // it, hence three batches and a 600 ms gap in the printed line.
        fake_now += 600;
        queue(2);
        const std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_EQ(zarn_host::audio_window_stats().batches, 0u) << log;
        // An empty window holds the largest level, so that the first batch's level becomes the
        // minimum.
        EXPECT_EQ(zarn_host::audio_window_stats().min_level, 0xFFFFFFFFu) << log;
        if (log) {
            EXPECT_THAT(printed, HasSubstr("batches=3 minlvl=0 underruns=3 maxgap=600ms peak=32768 rate=32000\n"));
        } else {
            EXPECT_THAT(printed, Not(HasSubstr("[audio] t=")));
        }
    }
}

} // namespace
