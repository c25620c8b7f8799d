// ADPCM decoding, resampling and the envelope mixer: against the reference
// model over seeded random inputs, and their boundary cases worked by hand.

#include "audio_rig.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace audio_test {
namespace {

// Runs ADPCM, resampling and envelope mixer commands through an AudioRig and checks what they
// leave in DMEM and guest memory. A test patches a UcodeImage, puts a voice state into guest
// memory where the command needs one, runs a short list, compares with values worked out here and
// ends with expect_model_agrees. The random tests draw their input from a seeded Random and rely
// on the model alone for the expected result. Voice states live in guest memory, so a second run
// on the same rig can continue from what the first one saved. floor_div, sat, mulf and blend redo
// the fixed-point arithmetic in 64 bits, where the intermediate sums cannot overflow.
constexpr std::uint32_t state_a = AudioRig::states_at;
// 0x100 bytes after state_a, more than the 80 bytes (four 16-byte vectors and 16 parameter bytes)
// of an envelope state, so two voices do not overlap.
constexpr std::uint32_t state_b = AudioRig::states_at + 0x100;

// A fixed seed gives the same sequence of words on each run, so a failing iteration can be
// repeated. The draws share one generator: adding or removing a draw changes the inputs of the
// iterations that follow.
class Random {
public:
    explicit Random(std::uint32_t seed) : rng_(seed) {}
    std::uint32_t word() { return static_cast<std::uint32_t>(rng_()); }
    // The bound must not be zero, since it is the divisor of the remainder.
    std::uint32_t below(std::uint32_t bound) { return word() % bound; }
    std::vector<std::uint8_t> bytes(std::size_t n) {
        std::vector<std::uint8_t> out(n);
        for (std::uint8_t& b : out) {
            b = static_cast<std::uint8_t>(word());
        }
        return out;
    }
    // Random DMEM everywhere, the game's command entries with random bits above
    // the twelve the jump keeps.
    UcodeImage image() {
        // The random fill comes first because it replaces the whole data area; the table is
        // written over it afterwards.
        UcodeImage im;
        im.bytes = bytes(0xF80);
        im.set_table();
        for (std::uint32_t op = 0; op < 16; op++) {
            // Entries 7 and 8 occupy 0x00E to 0x011, the four bytes that also hold the loop state
            // address, so they are left as set_table made them.
            if (op != 7 && op != 8) {
                // The mask 0xE000 randomizes the top three bits and leaves bit 12 clear. An entry
                // 0x17D4 can thus become 0x07D4 or 0xE7D4, which agree in the twelve bits that
                // choose the target.
                im.set_u16(2 * op, static_cast<std::uint16_t>((word() & 0xE000) | (game_opcode_table[op] & 0x0FFF)));
            }
        }
        return im;
    }
    // Any byte address in the first 0xF000 bytes of the state area, aligned or not. The 0x1000
    // bytes left above the range keep a state that starts near its end inside the memory
    // fill_states wrote.
    std::uint32_t state_address() { return AudioRig::states_at + below(0xF000); }

private:
    std::mt19937 rng_;
};

// Covers 0x10000 to 0x1FFFF, up to samples_at, so a state loaded from any state_address() holds
// random bytes.
void fill_states(AudioRig& rig, Random& r) {
    rig.put(AudioRig::states_at, r.bytes(0x10000));
}

// Division in C++ truncates toward zero, while the arithmetic checked here rounds down. One is
// subtracted when there is a remainder and the signs differ: -1 / 65536 gives 0 and becomes -1,
// but -65536 / 65536 stays -1.
std::int64_t floor_div(std::int64_t x, std::int64_t d) {
    return x / d - ((x % d != 0) && ((x < 0) != (d < 0)) ? 1 : 0);
}
// Clamps before narrowing, so 32768 becomes 32767 and does not wrap to -32768.
std::int16_t sat(std::int64_t x) {
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(x, -32768, 32767));
}
// Signed fraction product, rounded by adding half a unit before the floor. For 0x2000 and 0x7FFF
// the quotient is 8192.25, so the result is 0x2000 again: a gain of 0x7FFF leaves such a volume
// unchanged. -32768 times itself reaches 32768 and saturates to 32767.
std::int16_t mulf(std::int64_t a, std::int64_t b) {
    return sat(floor_div(2 * a * b + 0x8000, 65536));
}
// Adds both products before the one rounding and the one saturation; rounding them separately
// could differ by one. With o = 1000, k = 0x4000, in = 0x4000 and gain = 0x4000 the parts are 500
// and 8192, and with the rounding half the sum 8692.5 floors to 8692.
std::int16_t blend(std::int64_t o, std::int64_t k, std::int64_t in, std::int64_t gain) {
    return sat(floor_div(2 * o * k + 0x8000 + 2 * in * gain, 65536));
}

std::vector<std::int16_t> halves_at(AudioRig& rig, std::uint32_t physical, std::size_t n) {
    std::vector<std::int16_t> out;
    for (std::size_t i = 0; i < n; i++) {
        out.push_back(rig.half(physical + static_cast<std::uint32_t>(2 * i)));
    }
    return out;
}
// Takes no rig because the DMEM accessors are static: it shows DMEM as the latest run left it.
std::vector<std::int16_t> dmem_halves(std::uint32_t address, std::size_t n) {
    std::vector<std::int16_t> out;
    for (std::size_t i = 0; i < n; i++) {
        out.push_back(AudioRig::dmem_half(address + static_cast<std::uint32_t>(2 * i)));
    }
    return out;
}

// ---- ADPCM ----

TEST(AudioAdpcm, RandomCallsMatchTheModel) {
    // One generator serves all iterations, so each of them gets a different state area, image and
    // command.
    Random r(2024);
    for (int iteration = 0; iteration < 120; iteration++) {
        SCOPED_TRACE(iteration);
        AudioRig rig;
        fill_states(rig, r);
        // Up to 18 frames, decoded past the input and the codebook (which the
        // decoder may read while it writes): mostly aligned, now and then not.
        const std::uint32_t count = r.below(0x240);
        // Three draws in four are multiples of 16, the fourth can be any byte. The largest start
        // is 0xD1F; with 32 bytes of history and 18 frames of 32 bytes the output ends at 0xF7F,
        // still within the microcode data.
        const std::uint32_t out = 0x5F0 + (r.below(4) == 0 ? r.below(0x730) : 16 * r.below(0x73));
        const std::uint32_t flags = r.below(16);
        std::vector<Cmd> list;
        // Half the lists set the loop address by a command. The others depend on the address
        // placed in the image below.
        if (r.below(2) == 0) {
            list.push_back({0x0F000000u, (r.word() & 0xFF000000u) | r.state_address()});
        }
        // The command takes its output as an offset from 0x4F0, hence the subtraction.
        list.push_back(decode_adpcm(r.state_address(), flags, count, r.below(16), out - 0x4F0));
        UcodeImage image = r.image();
        const std::uint32_t loop_state = (r.word() & 0xFF000000u) | r.state_address();
        for (std::uint32_t b = 0; b < 4; b++) {
            // Written big-endian over table entries 7 and 8, after image() has built the table.
            // The top byte is random, with the guest address in the lower 24 bits.
            image.bytes[0x00E + b] = static_cast<std::uint8_t>(loop_state >> (24 - 8 * b));
        }
        ASSERT_TRUE(rig.run(image, list));
        rig.expect_model_agrees();
    }
}

// Codes pass through unchanged: four equal codes per data word, no predictor,
// and Kout x Kcur = 65536.
UcodeImage identity_decoder() {
    UcodeImage image = game_ucode_image();
    // Full masks keep a data halfword whole, so the four codes taken from it are all equal to that
    // halfword.
    image.set_lanes(0x020, {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 1, 1, 1, 1});
    // Clears the whole codebook area, so history contributes nothing and a sample depends on its
    // code alone.
    std::fill(image.bytes.begin() + 0x3F0, image.bytes.begin() + 0x4F0, 0);
    return image;
}

// Scales below 12 shift the code right by 12 minus the scale, rounding down; 12 and above leave it
// as it is. At scale 11, 4099 becomes 2049 and 7 becomes 3. At scale 0, -1 stays -1 where
// truncation would give 0, and -32768 becomes -8.
TEST(AudioAdpcm, ScaleShiftsTheCodesWithFloorRounding) {
    struct Case {
        std::uint8_t scale;
        std::int16_t expected[4];
    };
    // Codes -1, 4099, -32768, 7.
    const Case cases[] = {
        {0, {-1, 1, -8, 0}},         {11, {-1, 2049, -16384, 3}}, {12, {-1, 4099, -32768, 7}},
        {13, {-1, 4099, -32768, 7}}, {15, {-1, 4099, -32768, 7}}, {4, {-1, 16, -128, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.scale});
        AudioRig rig;
        UcodeImage image = identity_decoder();
        // A frame is one header byte, with the scale in its high nibble, and eight data bytes.
        // Here these are the halfwords 0xFFFF, 0x1003, 0x8000 and 0x0007.
        const std::uint8_t frame[9] = {
            static_cast<std::uint8_t>(c.scale << 4), 0xFF, 0xFF, 0x10, 0x03, 0x80, 0x00, 0x00, 0x07};
        std::copy(frame, frame + 9, image.bytes.begin() + 0x4F0);
        ASSERT_TRUE(rig.run(image, {decode_adpcm(state_a, 1, 32, 0, 0x200)}));
        // The output area starts with the 32 bytes of loaded history, so the first decoded sample
        // is 32 bytes in.
        const std::vector<std::int16_t> y = dmem_halves(0x4F0 + 0x200 + 32, 16);
        for (int i = 0; i < 16; i++) {
            // Sixteen samples come from four halfwords, four from each, hence the index i / 4.
            EXPECT_EQ(y[i], c.expected[i / 4]) << i;
        }
        rig.expect_model_agrees();
    }
}

TEST(AudioAdpcm, CountZeroWritesTheLoadedStateBack) {
    for (std::uint32_t flags : {0u, 1u, 2u, 3u}) {
        SCOPED_TRACE(flags);
        AudioRig rig;
        Random r(flags);
        const std::vector<std::uint8_t> own = r.bytes(32);
        const std::vector<std::uint8_t> loop = r.bytes(32);
        rig.put(state_a, own);
        rig.put(state_b, loop);
        // The loop address has to be set first, because the decoder reads it from DMEM when its
        // own command runs. With count 0 no frame follows, so the state it loaded is also the
        // state it saves.
        ASSERT_TRUE(rig.run(game_ucode_image(), {set_loop_state(state_b), decode_adpcm(state_a, flags, 0, 0, 0x200)}));
        // Init zeroes (and wins over loop); loop reads the loop state; the save always goes to w0's address.
        const std::vector<std::uint8_t> expected = (flags & 1) != 0   ? std::vector<std::uint8_t>(32, 0)
                                                   : (flags & 2) != 0 ? loop
                                                                      : own;
        EXPECT_EQ(rig.bytes(state_a, 32), expected);
        // The loop state is only a source: state_b keeps its bytes even when it was the state
        // loaded.
        EXPECT_EQ(rig.bytes(state_b, 32), loop);
        rig.expect_model_agrees();
    }
}

// The count is in output bytes and rounds up to frames of 32: 33 bytes take 2 frames and 100 take
// 4.
TEST(AudioAdpcm, EveryCountDecodesWholeFramesAndSavesTheLastSixteenSamples) {
    struct Case {
        std::uint32_t count;
        std::uint32_t frames;
    };
    for (Case c : {Case{1, 1}, Case{32, 1}, Case{33, 2}, Case{100, 4}}) {
        SCOPED_TRACE(c.count);
        AudioRig rig;
        Random r(c.count);
        UcodeImage image = game_ucode_image();
        // The marker bytes reach past the longest output, which ends at 0x600 + 32 + 128 = 0x6A0,
        // so the first byte not written can be recognized.
        std::fill(image.bytes.begin() + 0x600, image.bytes.begin() + 0x800, 0xAB);
        for (std::uint32_t f = 0; f < 4; f++) {
            image.bytes[0x4F0 + 9 * f] = static_cast<std::uint8_t>(0xC0 | (f & 1));
            for (std::uint32_t b = 1; b < 9; b++) {
                // Setting the low bit of both nibbles makes sure that no 4-bit code is zero.
                image.bytes[0x4F0 + 9 * f + b] = static_cast<std::uint8_t>(r.word() | 0x11);
            }
        }
        const std::vector<std::uint8_t> book = game_codebook();
        std::copy(book.begin(), book.end(), image.bytes.begin() + 0x3F0);
        ASSERT_TRUE(rig.run(image, {decode_adpcm(state_a, 1, c.count, 0, 0x110)}));
        const std::uint32_t end = 0x600 + 32 + 32 * c.frames;
        // The pair of checks fixes the end from both sides: the last sample before it was written,
        // the byte at it was not.
        EXPECT_NE(dmem_halves(end - 2, 1)[0], static_cast<std::int16_t>(0xABAB));
        EXPECT_EQ(AudioRig::dmem_byte(end), 0xAB);
        std::vector<std::uint8_t> last;
        for (std::uint32_t a = end - 32; a < end; a++) {
            last.push_back(AudioRig::dmem_byte(a));
        }
        EXPECT_EQ(rig.bytes(state_a, 32), last);
        rig.expect_model_agrees();
    }
}

// The first case needs two products of 2^30. Their sum 2^31 wraps to -2^31, and scaling by 1 /
// 65536 gives -32768; without the wrap the result would have saturated to 32767. The other two use
// one product of about 2^29, which fits in 32 bits but leaves the 16-bit range after scaling by
// 0x7FFF.
TEST(AudioAdpcm, SumsWrapAtThirtyTwoBitsAndResultsSaturate) {
    struct Case {
        std::int16_t a0;
        std::int16_t history;
        std::int16_t k_out;
        std::int16_t expected;
    };
    const Case cases[] = {
        {-32768, -32768, 1, -32768}, // 2^31 wraps to -2^31 before scaling
        {0x7FFF, 0x4000, 0x7FFF, 32767},
        {-32768, 0x4000, 0x7FFF, -32768},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a0);
        AudioRig rig;
        UcodeImage image = game_ucode_image();
        image.set_lanes(0x020, {0, 0, 0, 0, 1, 1, 1, 1}); // every code is 0
        image.set_s16(0x052, c.k_out);
        std::fill(image.bytes.begin() + 0x3F0, image.bytes.begin() + 0x4F0, 0);
        image.set_s16(0x3F0, c.a0);
        // The second coefficient is used only in the wrapping case, since a single product of 2^30
        // cannot overflow.
        image.set_s16(0x400, c.a0 == -32768 && c.history == -32768 ? -32768 : 0);
        std::vector<std::int16_t> state(16, 0);
        // The predictor looks at the last two samples of the state. Both get the same value, so it
        // does not matter which coefficient meets which.
        state[14] = c.history;
        state[15] = c.history;
        rig.put_halves(state_a, state);
        ASSERT_TRUE(rig.run(image, {decode_adpcm(state_a, 0, 32, 0, 0x200)}));
        EXPECT_EQ(AudioRig::dmem_half(0x4F0 + 0x200 + 32), c.expected);
        rig.expect_model_agrees();
    }
}

// ---- Resampling ----

TEST(AudioResample, RandomCallsMatchTheModel) {
    Random r(31);
    for (int iteration = 0; iteration < 120; iteration++) {
        SCOPED_TRACE(iteration);
        AudioRig rig;
        fill_states(rig, r);
        UcodeImage image = r.below(3) == 0 ? game_ucode_image() : r.image();
        if (r.below(3) == 0) {
            image.set_lanes(0x040, {1, 1, 1, 1, 1, 1, 1, 1});
        }
        // Drawn before the list because both arms of the condition use the same word.
        const std::uint32_t w1 = r.word();
        ASSERT_TRUE(rig.run(image, {{0x05000000u | r.state_address(), r.below(2) == 0 ? w1 : w1 & 0x3FFFFFFFu}}));
        rig.expect_model_agrees();
    }
}

// The fifth halfword of the state is the fraction, here 0x8000, half way between two samples. With
// pitch 0 the position never advances, so the 184 outputs must be identical.
TEST(AudioResample, PitchZeroInterpolatesEveryOutputAtOnePosition) {
    AudioRig rig;
    rig.put_halves(state_a, {0x1234, 0x2345, -0x3456, 0x4567, static_cast<std::int16_t>(0x8000), 0, 0, 0});
    ASSERT_TRUE(rig.run(game_ucode_image(), {resample(state_a, false, 0, 0x2E0, 0)}));
    const std::vector<std::int16_t> out = dmem_halves(0x4F0, 184);
    // Without this check a buffer of zeros would pass the count below.
    EXPECT_NE(out[0], 0);
    EXPECT_EQ(std::count(out.begin(), out.end(), out[0]), 184);
    rig.expect_model_agrees();
}

TEST(AudioResample, InitReadsNoStateAndStartsFromSilence) {
    AudioRig rig;
    Random r(5);
    // Random bytes in the state would show up in the history if the call loaded it.
    rig.put(state_a, r.bytes(16));
    UcodeImage image = game_ucode_image();
    for (std::uint32_t i = 0; i < 200; i++) {
        // The input starts at 0x4F0 + 0x2E0 = 0x7D0. The step of 100 makes each saved value name
        // its index: 18007 is sample 180.
        image.set_s16(0x7D0 + 2 * i, static_cast<std::int16_t>(100 * i + 7));
    }
    ASSERT_TRUE(rig.run(image, {resample(state_a, true, 0x8000, 0x2E0, 0)}));
    // The four history samples sit in the eight bytes just before the input.
    EXPECT_EQ(dmem_halves(0x7C8, 4), std::vector<std::int16_t>(4, 0));
    // At pitch 1.0 the next call starts 184 samples on, with no fraction: the
    // history of the next call is input samples 180 to 183.
    EXPECT_EQ(halves_at(rig, state_a, 5), (std::vector<std::int16_t>{18007, 18107, 18207, 18307, 0}));
    rig.expect_model_agrees();
}

// The saved state holds four samples, the fraction and three halfwords that pass through. For
// pitch 0x5555 and fraction 0x1000 the position is 8043056, that is sample 122 with fraction
// 0xBA30. Less the four history samples this is input 118, worth 3 x 118 + 11 = 365. Pitch 1 moves
// only 368 / 65536 of a sample, so there the old history is saved again.
TEST(AudioResample, SavedStateIsWhereAFollowingGroupWouldStart) {
    struct Case {
        std::uint16_t pitch;
        std::uint16_t fraction;
    };
    for (Case c : {Case{0x5555, 0x1000}, Case{0x9ABC, 0xFFFF}, Case{0x0001, 0x0000}}) {
        SCOPED_TRACE(c.pitch);
        AudioRig rig;
        rig.put_halves(state_a, {1, 2, 3, 4, static_cast<std::int16_t>(c.fraction), 0x0A0B, 0x0C0D, 0x0E0F});
        UcodeImage image = game_ucode_image();
        for (std::uint32_t i = 0; i < 300; i++) {
            image.set_s16(0x7D0 + 2 * i, static_cast<std::int16_t>(3 * i + 11));
        }
        ASSERT_TRUE(rig.run(image, {resample(state_a, false, c.pitch, 0x2E0, 0)}));
        // Lane 0 of group g sits at fraction + 16 g pitch in 16.16 samples from in - 8.
        const std::uint32_t position = c.fraction + 16u * 23u * c.pitch;
        const std::uint32_t first = position >> 16;
        std::vector<std::int16_t> expected;
        for (std::uint32_t t = 0; t < 4; t++) {
            const std::uint32_t sample = first + t; // 0..3 are the history
            expected.push_back(static_cast<std::int16_t>(sample < 4 ? sample + 1 : 3 * (sample - 4) + 11));
        }
        expected.push_back(static_cast<std::int16_t>(position & 0xFFFF));
        // The last three halfwords of the state come back as they were loaded.
        for (std::int16_t carried : {0x0A0B, 0x0C0D, 0x0E0F}) {
            expected.push_back(carried);
        }
        EXPECT_EQ(halves_at(rig, state_a, 8), expected);
        rig.expect_model_agrees();
    }
}

// The second area begins 368 bytes, or 184 samples, after the first. Constant history at pitch 0
// makes the output easy to recognize: 0x1000 weighted by 0x7FFF is 4096.375 with rounding, so
// 0x1000 again.
TEST(AudioResample, AnyOutputSelectBitWritesTheSecondArea) {
    for (std::uint32_t select : {0u, 1u, 2u, 3u}) {
        SCOPED_TRACE(select);
        AudioRig rig;
        rig.put_halves(state_a, {0x1000, 0x1000, 0x1000, 0x1000, 0, 0, 0, 0});
        UcodeImage image = game_ucode_image();
        // Marks both areas but stops below 0x7C8, where the history goes.
        std::fill(image.bytes.begin() + 0x4F0, image.bytes.begin() + 0x7C0, 0x5A);
        ASSERT_TRUE(rig.run(image, {resample(state_a, false, 0, 0x2E0, select)}));
        const std::uint32_t used = select == 0 ? 0x4F0 : 0x660;
        const std::uint32_t unused = select == 0 ? 0x660 : 0x4F0;
        EXPECT_EQ(AudioRig::dmem_half(used), sat(floor_div(2 * 0x1000 * 0x7FFF + 0x8000, 65536)));
        EXPECT_EQ(AudioRig::dmem_half(unused), 0x5A5A);
        rig.expect_model_agrees();
    }
}

// The offset 0x2E1 puts the input at 0x7D1 and the history at the eight bytes before it. Pitch 0
// at fraction 0 stays on the history, so the expected value is its second sample, 0x2345, which
// the weight 0x7FFF rounds back to itself.
TEST(AudioResample, OddInputAddressesReadTheirTwoBytes) {
    AudioRig rig;
    rig.put_halves(state_a, {0x1234, 0x2345, 0x3456, 0x4567, 0, 0, 0, 0});
    ASSERT_TRUE(rig.run(game_ucode_image(), {resample(state_a, false, 0, 0x2E1, 0)}));
    // The history went to 0x7C9..0x7D0, byte by byte.
    EXPECT_EQ(AudioRig::dmem_byte(0x7C9), 0x12);
    EXPECT_EQ(AudioRig::dmem_byte(0x7CA), 0x34);
    EXPECT_EQ(AudioRig::dmem_byte(0x7D0), 0x67);
    // At fraction 0 the cubic table weighs only the second sample, by 0x7FFF.
    const std::int16_t expected = sat(floor_div(2 * 0x2345 * 0x7FFF + 0x8000, 65536));
    EXPECT_EQ(dmem_halves(0x4F0, 184), std::vector<std::int16_t>(184, expected));
    rig.expect_model_agrees();
}

// ---- Envelope mixer ----

TEST(AudioEnvelope, RandomCallsMatchTheModel) {
    Random r(99);
    for (int iteration = 0; iteration < 120; iteration++) {
        SCOPED_TRACE(iteration);
        AudioRig rig;
        fill_states(rig, r);
        UcodeImage image = r.below(3) == 0 ? game_ucode_image() : r.image();
        // Also replaces the buffers of the game's image, so both kinds of image mix random
        // samples.
        for (std::uint32_t i = 0x4F0; i < 0xF80; i++) {
            image.bytes[i] = static_cast<std::uint8_t>(r.word());
        }
        if (r.below(4) == 0) {
            image.set_u16(2 * 3, 0x1A98); // entered past its state load
        }
        std::vector<Cmd> list;
        for (std::uint32_t form : {0u, 6u, 4u, 2u}) {
            if (r.below(2) == 0) {
                // The mask 0xF9FFFF clears bits 17 and 18, which hold the form; the remaining bits
                // below the opcode stay random.
                list.push_back({0x09000000u | (form << 16) | (r.word() & 0xF9FFFF), r.word()});
            }
        }
        if (r.below(3) == 0) {
            list.push_back({0x0E000000u, r.word()});
        }
        // The low 24 bits of the second word are the state address, with random bits above it.
        list.push_back({0x03000000u | (r.word() & 0xFFFFFF), (r.word() & 0xFF000000u) | r.state_address()});
        ASSERT_TRUE(rig.run(image, list));
        rig.expect_model_agrees();
    }
}

// Input 0x4000 everywhere, empty mix buffers, K as the game has it.
UcodeImage envelope_image(std::int16_t input = 0x4000) {
    UcodeImage image = game_ucode_image();
    for (std::uint32_t i = 0; i < 184; i++) {
        image.set_s16(0x4F0 + 2 * i, input);
    }
    // The image ends at 0xF80, but the auxiliary right buffer runs from 0xE20 to 0xF90. Its last
    // eight samples are therefore not cleared here.
    std::fill(image.bytes.begin() + 0x9D0, image.bytes.end(), 0);
    return image;
}

// Per side: the target, the rate per group of eight samples as a signed high half and an unsigned
// fraction, and the starting volume. The tests initialize it by position, so the order of the
// fields matters.
struct Ramp {
    std::int16_t left_target, left_high;
    std::uint16_t left_low;
    std::int16_t left_start;
    std::int16_t right_target, right_high;
    std::uint16_t right_low;
    std::int16_t right_start;
    std::int16_t dry, wet;
};

// The three volume commands come first, since they only store parameters in DMEM that the starting
// mix then reads. The right starting volume travels in the mix command itself. The casts keep the
// bits of negative values: -0x0400 becomes 0xFC00.
std::vector<Cmd> start_ramp(const Ramp& r, std::uint32_t state) {
    auto u = [](std::int16_t v) { return static_cast<std::uint16_t>(v); };
    return {
        set_volume(0, u(r.left_target), u(r.left_high), r.left_low), set_volume(6, u(r.left_start), u(r.dry), u(r.wet)),
        set_volume(4, u(r.right_target), u(r.right_high), r.right_low), envelope_mix(true, u(r.right_start), state)};
}

// vL, fL, vR, fR of a saved state.
std::vector<std::int16_t> lanes(AudioRig& rig, std::uint32_t state, int which) {
    // One vector is eight halfwords, 16 bytes, so which runs from 0 to 3; the saved parameters
    // follow at offset 64.
    return halves_at(rig, state + 16u * static_cast<std::uint32_t>(which), 8);
}

TEST(AudioEnvelope, RateZeroHoldsTheFirstClampedVolume) {
    AudioRig rig;
    // With a rate of zero the target acts as an upper limit: 0x4000 on the left is cut to 0x2000,
    // while 0x1000 on the right lies below 0x3000 and stays.
    const Ramp ramp{0x2000, 0, 0, 0x4000, 0x3000, 0, 0, 0x1000, 0x7FFF, 0x4000};
    ASSERT_TRUE(rig.run(envelope_image(), start_ramp(ramp, state_a)));
    EXPECT_EQ(lanes(rig, state_a, 0), std::vector<std::int16_t>(8, 0x2000)); // clamped down to the target
    EXPECT_EQ(lanes(rig, state_a, 2), std::vector<std::int16_t>(8, 0x1000)); // below its target: unchanged
    EXPECT_EQ(dmem_halves(0x9D0, 184), std::vector<std::int16_t>(184, blend(0, 0x7FFF, 0x4000, mulf(0x2000, 0x7FFF))));
    EXPECT_EQ(dmem_halves(0xB40, 184), std::vector<std::int16_t>(184, blend(0, 0x7FFF, 0x4000, mulf(0x1000, 0x7FFF))));
    EXPECT_EQ(dmem_halves(0xCB0, 184), std::vector<std::int16_t>(184, blend(0, 0x7FFF, 0x4000, mulf(0x2000, 0x4000))));
    // (The last eight samples of auxiliary right start from what the previous task left at 0xF80.)
    EXPECT_EQ(dmem_halves(0xE20, 176), std::vector<std::int16_t>(176, blend(0, 0x7FFF, 0x4000, mulf(0x1000, 0x4000))));
    rig.expect_model_agrees();
}

TEST(AudioEnvelope, RampsStopAtTheirTargets) {
    AudioRig rig;
    // Left rises 0x100 per group from lane offsets of 32 per lane; right falls 0x400 per group.
    const Ramp ramp{0x0C00, 0x0100, 0, 0, 0x1000, -0x0400, 0, 0x4000, 0x7FFF, 0};
    ASSERT_TRUE(rig.run(envelope_image(), start_ramp(ramp, state_a)));
    EXPECT_EQ(lanes(rig, state_a, 0), std::vector<std::int16_t>(8, 0x0C00));
    EXPECT_EQ(lanes(rig, state_a, 2), std::vector<std::int16_t>(8, 0x1000));
    // Group 5, lane 3 still ramps: 3 x 32 + 5 x 0x100 on the left, 0x4000 - 3 x 128 - 5 x 0x400 on the right.
    const std::uint32_t sample = 2 * (8 * 5 + 3);
    EXPECT_EQ(AudioRig::dmem_half(0x9D0 + sample), blend(0, 0x7FFF, 0x4000, mulf(96 + 0x500, 0x7FFF)));
    EXPECT_EQ(AudioRig::dmem_half(0xB40 + sample), blend(0, 0x7FFF, 0x4000, mulf(0x4000 - 384 - 0x1400, 0x7FFF)));
    // Wet 0: the auxiliary buffers only scale by K.
    EXPECT_EQ(dmem_halves(0xCB0, 184), std::vector<std::int16_t>(184, 0));
    rig.expect_model_agrees();
}

// A starting call uses its initial volumes for the first group, so 23 groups take 22 steps. After
// an even number of half steps the fractions are back at their starting values.
TEST(AudioEnvelope, FractionCarriesIntoTheVolumeEverySecondGroup) {
    AudioRig rig;
    const Ramp ramp{0x7FFF, 0, 0x8000, 0x1000, 0x7FFF, 0, 0, 0, 0x7FFF, 0x7FFF};
    ASSERT_TRUE(rig.run(envelope_image(), start_ramp(ramp, state_a)));
    // 22 steps of half a unit: eleven carries; lane k started k x 0x1000 into its fraction.
    EXPECT_EQ(lanes(rig, state_a, 0), std::vector<std::int16_t>(8, 0x1000 + 11));
    EXPECT_EQ(lanes(rig, state_a, 1),
              (std::vector<std::int16_t>{0, 0x1000, 0x2000, 0x3000, 0x4000, 0x5000, 0x6000, 0x7000}));
    rig.expect_model_agrees();
}

TEST(AudioEnvelope, ContinuingCallsUseTheParametersSavedWithTheState) {
    AudioRig rig;
    const Ramp ramp{0x7000, 0x0010, 0, 0x1000, 0x7000, 0x0020, 0, 0x1000, 0x4000, 0x2000};
    // This first call also stores its parameters behind the four vectors, from where the second
    // call takes them.
    ASSERT_TRUE(rig.run(envelope_image(), start_ramp(ramp, state_a)));
    const std::vector<std::uint8_t> params = rig.bytes(state_a + 64, 16);
    const std::vector<std::int16_t> left = lanes(rig, state_a, 0);

    // New volume commands before a continuing call change nothing.
    ASSERT_TRUE(rig.run(envelope_image(), {set_volume(0, 0x0100, 0x7FFF, 0), set_volume(6, 0, 0, 0),
                                           set_volume(4, 0x0100, 0x7FFF, 0), envelope_mix(false, 0, state_a)}));
    EXPECT_EQ(rig.bytes(state_a + 64, 16), params);
    std::vector<std::int16_t> expected;
    for (std::int16_t v : left) {
        // A continuing call advances 23 times, once per group, against 22 for a starting call. The
        // volumes stay far below the target 0x7000, so no clamp disturbs the sum.
        expected.push_back(static_cast<std::int16_t>(v + 23 * 0x10));
    }
    EXPECT_EQ(lanes(rig, state_a, 0), expected);
    // The dry level is back at the saved 0x4000, although the volume command before the mix had
    // set it to 0.
    EXPECT_EQ(AudioRig::dmem_half(0xFEC), 0x4000);
    rig.expect_model_agrees();
}

TEST(AudioEnvelope, DryZeroLeavesTheMainBuffersScaledByTheConstant) {
    AudioRig rig;
    UcodeImage image = envelope_image();
    // K = 0x4000 halves what is in a buffer, so 1000 becomes 500 where no input is added.
    image.set_s16(0x05A, 0x4000);
    // The last samples of the auxiliary right buffer lie past the microcode data.
    for (std::uint32_t i = 0; i < 4 * 184 - 8; i++) {
        image.set_s16(0x9D0 + 2 * i, 1000);
    }
    const Ramp ramp{0x7FFF, 0, 0, 0x4000, 0x7FFF, 0, 0, 0x4000, 0, 0x7FFF};
    ASSERT_TRUE(rig.run(image, start_ramp(ramp, state_a)));
    EXPECT_EQ(dmem_halves(0x9D0, 2 * 184), std::vector<std::int16_t>(2 * 184, 500));
    // The wet level still applies: 500 from the buffer plus 8192 from the input gives 8692.
    EXPECT_EQ(dmem_halves(0xCB0, 184),
              std::vector<std::int16_t>(184, blend(1000, 0x4000, 0x4000, mulf(0x4000, 0x7FFF))));
    rig.expect_model_agrees();
}

// ---- Across tasks ----

TEST(AudioTasks, ResamplerStateBytesSurviveInDmemFromTaskToTask) {
    AudioRig rig;
    rig.put_halves(state_a, {1, 2, 3, 4, 5, 0x0102, 0x0304, 0x0506});
    ASSERT_TRUE(rig.run(game_ucode_image(), {resample(state_a, false, 0x8000, 0x2E0, 0)}));
    // The next task starts with a fresh voice: its saved state carries what the last task left.
    ASSERT_TRUE(rig.run(game_ucode_image(), {resample(state_b, true, 0x8000, 0x2E0, 0)}));
    EXPECT_EQ(rig.bytes(state_b + 10, 6), (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6}));
    rig.expect_model_agrees();
}

} // namespace
} // namespace audio_test
