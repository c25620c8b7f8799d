/*
 * Checks the audio glue against a fake host output whose queue length each test sets by hand.
 * Guest buffers go in through audio_queue_buffer; the busy flag and remaining bytes are then
 * worked out from the host's queued frames, less the reserve, and the size of the last buffer. The
 * last buffer and the rate are kept in the library between calls, so tests set the rate first and
 * hand over a buffer before asking.
 */
#include "fake_audio_output.hpp"
#include "guest_machine.hpp"

#include "vetrin/audio.hpp"

#include <gtest/gtest.h>

namespace {

using vetrin::test::FakeAudioOutput;

TEST(AudioGlue, InitSetsTheHostAndTheCurrentRateTo48000) {
    FakeAudioOutput output;
    // A different rate first, so that the 48000 seen below can only come from audio_init.
    vetrin::audio_set_frequency(32000);
    vetrin::audio_init();
    EXPECT_EQ(output.rates, (std::vector<std::uint32_t>{32000, 48000}));
    EXPECT_EQ(vetrin::audio_frequency(), 48000u);
}

// The host takes 512 frames ahead of playing; what it holds beyond them is the
// interface's, which holds at most the buffer playing and the next.
constexpr std::size_t reserve = 512;

// Hands the host one buffer of `frames` stereo frames.
void hand_over(std::uint32_t frames) {
    zarn::test::GuestMachine machine;
    // A stereo frame is two 16-bit samples, hence 4 bytes.
    vetrin::audio_queue_buffer(machine.rdram(), 0x80100000u, frames * 4);
}

// With a last buffer of 552 frames, 512 + 553 queued leaves 553 beyond the reserve, one more than
// that buffer, so the interface is busy; 512 + 552 is not.
TEST(AudioGlue, BusyMeansMoreHeldThanTheLastBuffer) {
    FakeAudioOutput output;
    vetrin::audio_set_frequency(28805);
    struct Case {
        std::uint32_t last;
        std::size_t frames;
        bool busy;
    };
    const Case cases[] = {
        {552, reserve + 552, false},
        {552, reserve + 553, true},
        {368, reserve + 368, false},
        {368, reserve + 369, true},
        {552, 0, false},
        {552, reserve, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.last << "-frame buffer, " << c.frames << " frames queued");
        hand_over(c.last);
        // Set after the hand-over so that the case's number is what the host reports, whatever was
        // queued.
        output.frames_remaining = c.frames;
        EXPECT_EQ(vetrin::audio_is_busy(), c.busy);
    }
}

TEST(AudioGlue, BeforeAnyBufferAtARateAnythingBeyondTheReserveIsBusy) {
    FakeAudioOutput output;
    hand_over(552);
    // Changing the rate forgets the 552-frame buffer, so the limit falls to 0 and a single frame
    // beyond the reserve counts as busy.
    vetrin::audio_set_frequency(32006);
    output.frames_remaining = reserve;
    EXPECT_FALSE(vetrin::audio_is_busy());
    output.frames_remaining = reserve + 1;
    EXPECT_TRUE(vetrin::audio_is_busy()) << "the new rate's interface holds no buffer yet";
}

// For 512 + 110 frames, 110 are left, or 440 bytes. For 512 + 652, the last buffer's 552 are still
// waiting, so 652 - 552 = 100 frames, or 400 bytes, are left of the one playing.
TEST(AudioGlue, RemainingBytesAreThoseOfTheBufferPlaying) {
    FakeAudioOutput output;
    vetrin::audio_set_frequency(28805);
    hand_over(552);
    struct Case {
        std::size_t frames;
        std::uint32_t bytes;
    };
    const Case cases[] = {
        {0, 0},
        {reserve, 0},
        {reserve + 110, 440},
        {reserve + 552, 552 * 4},
        // Two buffers held: the one before the last plays, 100 frames of it left.
        {reserve + 652, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frames << " frames queued");
        output.frames_remaining = c.frames;
        EXPECT_EQ(vetrin::audio_remaining_bytes(), c.bytes);
    }
}

TEST(AudioGlue, WithoutAHostOutputNothingIsBusyOrLeft) {
    // With no table there is no queue length to ask for, so both queries must answer without
    // calling the host.
    vetrin::set_audio_callbacks(nullptr);
    vetrin::audio_set_frequency(48000);
    EXPECT_FALSE(vetrin::audio_is_busy());
    EXPECT_EQ(vetrin::audio_remaining_bytes(), 0u) << "100 bytes lie within the host's reserve";
    zarn::test::GuestMachine machine;
    vetrin::audio_queue_buffer(machine.rdram(), 0x80100000u, 64);
    EXPECT_FALSE(vetrin::audio_is_busy());
}

// Lengths are in bytes and counts in 16-bit samples, with an odd byte dropped: 1 byte queues
// nothing, and 0x2E1 (737) bytes give 368 samples, 0x170.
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
    // The host gets a pointer straight into guest memory, not a converted copy.
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(output.queued[1].samples),
              guest::word_ptr(machine.rdram(), 0x80100010u));
}

} // namespace
