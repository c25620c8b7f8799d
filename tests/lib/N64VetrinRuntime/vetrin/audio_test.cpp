#include "fake_audio_output.hpp"
#include "guest_machine.hpp"

#include "vetrin/audio.hpp"

#include <gtest/gtest.h>

namespace {

using vetrin::test::FakeAudioOutput;

TEST(AudioGlue, InitSetsTheHostAndTheCurrentRateTo48000) {
    FakeAudioOutput output;
    vetrin::audio_set_frequency(32000);
    vetrin::audio_init();
    EXPECT_EQ(output.rates, (std::vector<std::uint32_t>{32000, 48000}));
    EXPECT_EQ(vetrin::audio_frequency(), 48000u);
}

TEST(AudioGlue, BusyMeansMoreThanEightVideoFramesQueued) {
    FakeAudioOutput output;
    struct Case {
        std::uint32_t rate;
        std::size_t frames;
        bool busy;
    };
    // 32000 / 60 = 533 frames a video frame, 4264 for eight.
    const Case cases[] = {
        {32000, 4264, false}, {32000, 4265, true}, {48000, 6400, false}, {48000, 6401, true}, {48000, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.frames << " frames");
        vetrin::audio_set_frequency(c.rate);
        output.frames_remaining = c.frames;
        EXPECT_EQ(vetrin::audio_is_busy(), c.busy);
    }
}

TEST(AudioGlue, RemainingBytesLeaveOutThreeVideoFramesOfStereo) {
    FakeAudioOutput output;
    struct Case {
        std::uint32_t rate;
        std::size_t frames;
        std::uint32_t bytes;
    };
    // Allowances: 6396 bytes at 32000 Hz, 9600 at 48000 Hz.
    const Case cases[] = {
        {32000, 1599, 0}, {32000, 1600, 4}, {32000, 0, 0}, {48000, 2400, 0}, {48000, 2500, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.frames << " frames");
        vetrin::audio_set_frequency(c.rate);
        output.frames_remaining = c.frames;
        EXPECT_EQ(vetrin::audio_remaining_bytes(), c.bytes);
    }
}

TEST(AudioGlue, WithoutAHostOutputNothingIsBusyOrLeft) {
    vetrin::set_audio_callbacks(nullptr);
    vetrin::audio_set_frequency(48000);
    EXPECT_FALSE(vetrin::audio_is_busy());
    EXPECT_EQ(vetrin::audio_remaining_bytes(), 0u) << "100 bytes is below the allowance";
    // A rate too low for any allowance leaves the 100 bytes an empty slot stands for.
    vetrin::audio_set_frequency(59);
    EXPECT_EQ(vetrin::audio_remaining_bytes(), 100u);
    zarn::test::GuestMachine machine;
    vetrin::audio_queue_buffer(machine.rdram(), 0x80100000u, 64);
    vetrin::audio_set_frequency(48000);
}

TEST(AudioGlue, BuffersGoOutAsWholeSamplesInGuestOrder) {
    FakeAudioOutput output;
    zarn::test::GuestMachine machine;
    vetrin::audio_queue_buffer(machine.rdram(), 0x80100000u, 1);
    EXPECT_TRUE(output.queued.empty());
    vetrin::audio_queue_buffer(machine.rdram(), 0x80100000u, 2);
    vetrin::audio_queue_buffer(machine.rdram(), 0x80100010u, 0x2E1);
    ASSERT_EQ(output.queued.size(), 2u);
    EXPECT_EQ(output.queued[0].count, 1u);
    EXPECT_EQ(output.queued[1].count, 0x170u);
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(output.queued[1].samples),
              guest::word_ptr(machine.rdram(), 0x80100010u));
}

} // namespace
