/*
 * Runs the guest's audio entry points against a fake host output and checks the register values
 * they return, the rates and buffers that reach the host, and the lines they print. A test sets
 * the fake's remaining frame count to stand for the host's queue, calls an entry on the guest
 * machine and reads the result register. The exact-rate switch is global, so the fixture turns it
 * on before a test and off afterwards.
 */
#include "../../vetrin/fake_audio_output.hpp"
#include "guest_machine.hpp"

#include "vetrin/audio.hpp"
#include "zarn/core/ai.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;
using vetrin::test::FakeAudioOutput;
using zarn::test::GuestMachine;

class AudioEntries : public ::testing::Test {
protected:
    void SetUp() override {
        // In this style the child of a death test runs the binary anew instead of going on from a
        // fork of a process that may have threads.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        zarn::exact_audio_rate = true;
        vetrin::audio_init();
        // Drops whatever rate the start-up may have handed over, so the list holds just those a
        // test causes.
        output.rates.clear();
    }
    void TearDown() override { zarn::exact_audio_rate = false; }

    // Returns the full 64-bit result register. Standard error is captured even when the caller
    // does not ask for it.
    std::uint64_t set_frequency(std::uint32_t rate, std::string* printed = nullptr) {
        testing::internal::CaptureStderr();
        machine.call(osAiSetFrequency_ctx, {rate});
        std::string text = testing::internal::GetCapturedStderr();
        if (printed != nullptr) {
            *printed = text;
        }
        return machine.reg64(guest::v0);
    }

    FakeAudioOutput output;
    GuestMachine machine;
};

TEST_F(AudioEntries, RatesBecomeWhatTheDacPlays) {
    struct Case {
        std::uint32_t requested;
        std::uint32_t divider;
        std::uint32_t rate;
    };
    // Rate times divider comes to about 48.68 million in each row, for example 32006 * 1521 =
    // 48681126. As the divider is a whole number, the rate played differs slightly from the one
    // requested.
    const Case cases[] = {{32000, 1521, 32006}, {44100, 1104, 44095}, {48000, 1014, 48009}, {28800, 1690, 28805}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requested);
        std::string printed;
        EXPECT_EQ(set_frequency(c.requested, &printed), c.rate);
        char line[96];
        std::snprintf(line, sizeof line, "[qzv][ai] osAiSetFrequency(%u) -> %u (dacRate %u)\n", c.requested, c.rate,
                      c.divider);
        EXPECT_EQ(printed, line);
        EXPECT_EQ(output.rates.back(), c.rate);
        EXPECT_EQ(vetrin::audio_frequency(), c.rate);
    }
}

TEST_F(AudioEntries, RequestsNoDividerCanPlayAreRefusedAndTheOldRateKept) {
    set_frequency(32000);
    // Emptied after the accepted rate, so an entry found below could only come from a refused
    // request.
    output.rates.clear();
    // 97363637 is about twice the product of rate and divider, which puts the quotient at the edge
    // of one half, where rounding no longer gives 1.
    for (std::uint32_t requested : {0u, 0xFFFFFFFFu, 97363637u}) {
        SCOPED_TRACE(requested);
        std::string printed;
        EXPECT_EQ(set_frequency(requested, &printed), 32006u);
        EXPECT_THAT(printed, HasSubstr("refused, rate stays 32006"));
        EXPECT_TRUE(output.rates.empty());
        EXPECT_EQ(vetrin::audio_frequency(), 32006u);
    }
    // The highest request that still has a divider, in single precision.
    EXPECT_EQ(zarn::dac_rate(97363636u)->divider, 1u);
}

TEST_F(AudioEntries, WithoutTheExactRateTheRequestIsTakenAsItIs) {
    zarn::exact_audio_rate = false;
    std::string printed;
    EXPECT_EQ(set_frequency(22050, &printed), 22050u);
    EXPECT_EQ(printed, "");
    EXPECT_EQ(output.rates.back(), 22050u);
    // Zero is refused in this mode too, and the rate set before it is returned.
    EXPECT_EQ(set_frequency(0, &printed), 22050u);
    EXPECT_THAT(printed, HasSubstr("refused"));
}

TEST_F(AudioEntries, StatusIsZeroExtendedAndLengthSignExtended) {
    // 552 frames of 4 bytes each, the size the frame counts below are measured against.
    machine.call(osAiSetNextBuffer_ctx, {0x80100000u, 552 * 4});
    output.frames_remaining = 512 + 553; // the host's reserve, the last buffer and one frame more
    machine.call(osAiGetStatus_ctx);
    // Bit 31 is set, yet the upper half stays zero: the status is not sign-extended.
    EXPECT_EQ(machine.reg64(guest::v0), 0x00000000C0000000ull);
    output.frames_remaining = 512 + 552;
    machine.call(osAiGetStatus_ctx);
    EXPECT_EQ(machine.reg64(guest::v0), 0u);

    // 0x20000000 frames of 4 bytes make 0x80000000, so bit 31 is set and the length comes back
    // with its upper half filled.
    output.frames_remaining = 0x20000000u + 512 + 552; // 0x80000000 bytes before the last buffer
    machine.call(osAiGetLength_ctx);
    EXPECT_EQ(machine.reg64(guest::v0), 0xFFFFFFFF80000000ull);
}

TEST_F(AudioEntries, WithNoCallbacksStatusAndLengthReadZero) {
    vetrin::set_audio_callbacks(nullptr);
    // A leftover value in the result register, so a zero afterwards must have been written by the
    // call.
    machine.set_reg(guest::v0, 0x1234u);
    machine.call(osAiGetStatus_ctx);
    EXPECT_EQ(machine.reg64(guest::v0), 0u);
    machine.set_reg(guest::v0, 0x1234u);
    machine.call(osAiGetLength_ctx);
    EXPECT_EQ(machine.reg64(guest::v0), 0u);
    machine.set_reg(guest::v0, 0x1234u);
    EXPECT_EQ(machine.call(osAiSetNextBuffer_ctx, {0x80100000u, 0x2E0}), 0u);
}

TEST_F(AudioEntries, NextBufferHandsTheSamplesOn) {
    machine.set_reg(guest::v0, 0x1234u);
    EXPECT_EQ(machine.call(osAiSetNextBuffer_ctx, {0x80100000u, 0x2E0}), 0u);
    ASSERT_EQ(output.queued.size(), 1u);
    // 0x2E0 bytes are 0x170 samples of 2 bytes; the host is given a count of samples, not of bytes
    // or stereo frames.
    EXPECT_EQ(output.queued[0].count, 0x170u);
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(output.queued[0].samples),
              guest::word_ptr(machine.rdram(), 0x80100000u));
}

TEST_F(AudioEntries, TracedEntriesReportEveryNthCall) {
    // Runs in a child process, so the environment variable does not reach the other tests. The
    // call counts are one past a multiple of each interval: 65 calls print numbers 0 and 64, 257
    // print 0 and 256, 4097 print 0 and 4096.
    EXPECT_EXIT(
        {
            setenv("QZV_TRACE", "1", 1);
            for (int i = 0; i < 65; i++) {
                machine.call(osAiSetNextBuffer_ctx, {0x80100000u, 4});
            }
            for (int i = 0; i < 257; i++) {
                // Done before the remaining frames are raised, as the expected lines show a length
                // of 0.
                machine.call(osAiGetLength_ctx);
            }
            output.frames_remaining = 7000;
            for (int i = 0; i < 4097; i++) {
                machine.call(osAiGetStatus_ctx);
            }
            std::exit(0);
        },
        testing::ExitedWithCode(0),
        AllOf(HasSubstr("[qzv][ai] osAiSetNextBuffer #0 len=0x4\n[qzv][ai] osAiSetNextBuffer #64 len=0x4\n"),
              Not(HasSubstr("osAiSetNextBuffer #1 ")),
              HasSubstr("[qzv][ai] osAiGetLength #0 -> 0x0\n[qzv][ai] osAiGetLength #256 -> 0x0\n"),
              HasSubstr("[qzv][ai] osAiGetStatus #0 fulls=1\n[qzv][ai] osAiGetStatus #4096 fulls=4097\n")));
}

} // namespace
