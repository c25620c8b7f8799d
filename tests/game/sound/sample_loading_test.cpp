#include "synth_world.hpp"

#include "game/functions.hpp"
#include "game/sdk/audio/wave_loop.hpp"
#include "game/sound/wave_table.hpp"

#include <bit>
#include <cmath>

namespace sample_loading_cases {
namespace {

using namespace sound_test;
namespace wave = game::wave_table;

constexpr u32 out_at = 0x80180010u; // the s16 output position, 0
constexpr u32 pos_at = 0x80180020u; // an s16 DMEM position for direct decodes
constexpr u32 sample_rom = 0x1000;

class SampleLoading : public SynthWorld {
protected:
    SampleLoading() {
        build(1, 16);
        v = source(0);
    }
    synth_scene::Wave take(u32 frames, bool looped, u32 count = 0xFFFFFFFFu, u32 rom = sample_rom) {
        const synth_scene::Wave w =
            synth_scene::place_square_wave(m.rdram(), synth_scene::tables_at, rom, frames, 1, looped, count);
        m.call(func_800286E8, {v, 5, w.table});
        codebook = w.codebook;
        return w;
    }
    void set_pitch(float pitch) {
        m.put_f32(v + pv::pitch, pitch);
        m.put_u32(v + pv::unity, 0);
    }
    std::vector<Command> chunk() {
        const u32 end = m.call(func_800289C0, {v, out_at, synth_scene::list_at});
        EXPECT_EQ(m.reg(guest::sp), zarn::test::GuestMachine::stack_top);
        return commands(synth_scene::list_at, end);
    }
    u32 position() const { return m.u32_at(v + pv::position); }
    Command book() const { return {0x0B000020, (codebook + 8) & 0x1FFFFFFF}; }
    u32 decoder() const { return 0x01000000 | (m.u32_at(v + pv::decoder_state) & 0xFFFFFF); }
    static std::vector<Command> of_op(const std::vector<Command>& list, u32 opcode) {
        std::vector<Command> out;
        for (const Command& c : list) {
            if (op(c) == opcode) {
                out.push_back(c);
            }
        }
        return out;
    }

    u32 v = 0;
    u32 codebook = 0;
};

// 184 samples are 12 whole frames (108 bytes, 192 samples decoded); the
// decoder's state takes the first 32 bytes at 0x170. The second chunk starts
// half-way into a frame.
TEST_F(SampleLoading, AtUnityPitchAChunkIsDecodedAndMovedWithoutResampling) {
    take(40, false);
    m.put_u32(v + pv::unity, 1);
    EXPECT_EQ(chunk(), (std::vector<Command>{
                           book(), {0x04070000, 0x00401000}, {decoder(), 0x11800170}, {0x0A000190, 0x00000170}}));
    EXPECT_EQ(position(), 184u);
    EXPECT_EQ(m.u32_at(v + pv::frame_phase), 8u);
    EXPECT_EQ(m.u32_at(v + pv::next_rom), sample_rom + 108);
    EXPECT_EQ(m.u32_at(v + pv::first_decode), 0u);
    // 176 more samples in 11 frames from an address 4 bytes into its word pair.
    EXPECT_EQ(chunk(), (std::vector<Command>{
                           book(), {0x04068000, 0x00401068}, {decoder(), 0x01604170}, {0x0A000180, 0x00000170}}));
    EXPECT_EQ(synth_scene::fetches().size(), 2u);
    EXPECT_EQ(synth_scene::fetches()[1].length, 99u);
}

struct PitchCase {
    float pitch;
    std::uint16_t field;
    double average;
};

class SamplePitch : public SampleLoading, public testing::WithParamInterface<PitchCase> {};

// The pitch is quantised to 1/32768; the fraction of 184 x pitch carries from
// chunk to chunk: 1.1 becomes 36044/32768 and 202.3955 samples a chunk.
TEST_P(SamplePitch, ChunksTakeTheSamplesThePitchNeedsCarryingTheFraction) {
    const PitchCase c = GetParam();
    take(24000, false);
    set_pitch(c.pitch);
    constexpr int chunks = 1000;
    u32 before = 0;
    const double exact = 184.0 * c.field / 32768.0;
    for (int i = 0; i < chunks; i++) {
        const std::vector<Command> resample = of_op(chunk(), 0x05);
        ASSERT_EQ(resample.size(), 1u);
        EXPECT_EQ((resample[0].w1 >> 14) & 0xFFFF, c.field);
        EXPECT_EQ(resample[0].w1 >> 30, i == 0 ? 1u : 0u) << "the first-use flag";
        EXPECT_EQ(resample[0].w1 & 0x3FFC, (0x170u + 32) << 2);
        const u32 taken = position() - before;
        before = position();
        EXPECT_TRUE(taken == static_cast<u32>(std::floor(exact)) || taken == static_cast<u32>(std::ceil(exact)))
            << taken << " samples in chunk " << i;
        m.put_u32(v + pv::frame_phase, 0); // every chunk's data from 0x190
    }
    EXPECT_NEAR(static_cast<double>(position()) / chunks, c.average, 1.0 / chunks);
    EXPECT_EQ(m.f32_at(v + pv::pitch), static_cast<float>(c.field) / 32768.0f);
}

INSTANTIATE_TEST_SUITE_P(Pitches, SamplePitch,
                         testing::Values(PitchCase{1.1f, 36044, 202.3955}, PitchCase{1.5f, 49152, 276.0},
                                         PitchCase{0.5f, 16384, 92.0},
                                         // Above the limit: replaced by 1.99996 before quantisation.
                                         PitchCase{1.99999f, 65534, 367.9888}));

TEST_F(SampleLoading, APitchAboveTheLimitIsStoredAsTheLargestOne) {
    take(100, false);
    set_pitch(1.99999f);
    chunk();
    EXPECT_EQ(std::bit_cast<u32>(m.f32_at(v + pv::pitch)), std::bit_cast<u32>(65534.0f / 32768.0f));
    set_pitch(1.9999f); // below the limit: only quantised
    chunk();
    EXPECT_EQ(m.f32_at(v + pv::pitch), 65532.0f / 32768.0f);
}

// Loop 32..320 of a 640-sample sample, two times, one wrap at most per chunk.
TEST_F(SampleLoading, ALoopCountOfTwoWrapsTwiceThenPlaysToTheEnd) {
    const synth_scene::Wave w = take(40, true, 2);
    m.put_u32(w.loop + game::wave_loop::start, 32);
    m.put_u32(w.loop + game::wave_loop::end, 320);
    m.call(func_800286E8, {v, 5, w.table});
    m.put_u32(v + pv::unity, 1);
    const u32 positions[] = {184, 80, 264, 160, 344, 528};
    const u32 counts[] = {2, 1, 1, 0, 0, 0};
    int wraps = 0;
    for (int i = 0; i < 6; i++) {
        const std::vector<Command> list = chunk();
        wraps += static_cast<int>(of_op(list, 0x0F).size());
        EXPECT_EQ(position(), positions[i]) << "chunk " << i;
        EXPECT_EQ(m.u32_at(v + pv::loop_count), counts[i]) << "chunk " << i;
        if (i == 1) {
            // The rest up to the loop's end, then the loop's first 48 samples
            // decoded at 0x2A0 and moved behind it.
            const u32 state = m.u32_at(v + pv::loop_state) & 0x1FFFFFFF;
            EXPECT_EQ(list, (std::vector<Command>{book(),
                                                  {0x04050000, 0x00401068},
                                                  {decoder(), 0x01004170},
                                                  {0x04018000, 0x00401018},
                                                  {0x0F000000, state},
                                                  {decoder(), 0x204032A0},
                                                  {0x0A0002A0, 0x02900060},
                                                  {0x0A000180, 0x00000170}}));
        }
    }
    EXPECT_EQ(wraps, 2);
}

TEST_F(SampleLoading, AnEndlessLoopWrapsEveryTimeItsEndComes) {
    take(24, true); // 384 samples, looped from 0
    m.put_u32(v + pv::unity, 1);
    int wraps = 0;
    for (int i = 0; i < 50; i++) {
        wraps += static_cast<int>(of_op(chunk(), 0x0F).size());
        EXPECT_LE(position(), 384u);
    }
    EXPECT_EQ(m.u32_at(v + pv::loop_count), 0xFFFFFFFFu);
    EXPECT_EQ(wraps, 50 * 184 / 384);
}

// A fetch of b bytes starting at address & 7 into its first word pair loads
// (b & ~7) + 8 bytes from the pair's start.
TEST_F(SampleLoading, TheLoadRoundsTheFetchToWholeWordPairs) {
    struct Case {
        u32 rom;
        u32 load;
        u32 from;
    };
    const Case cases[] = {{0x1004, 16, 0x00401000}, {0x1007, 24, 0x00401000}, {0x1008, 16, 0x00401008}};
    for (const Case& c : cases) {
        take(4, false, 0, c.rom);
        m.put_u16(pos_at, 0x170);
        const u32 end = m.call(func_800282A0, {v, pos_at, 16, synth_scene::list_at});
        const std::vector<Command> loads = of_op(commands(synth_scene::list_at, end), 0x04);
        ASSERT_EQ(loads.size(), 1u);
        EXPECT_EQ((loads[0].w0 >> 12) & 0xFFF, c.load) << std::hex << c.rom;
        EXPECT_EQ(loads[0].w1, c.from);
        const std::vector<Command> decodes = of_op(commands(synth_scene::list_at, end), 0x01);
        EXPECT_EQ((decodes[0].w1 >> 12) & 0xF, c.rom & 7) << "the decoder starts at the data";
    }
    m.put_u16(pos_at, 0x170);
    EXPECT_EQ(m.call(func_800282A0, {v, pos_at, 0, synth_scene::list_at}), synth_scene::list_at)
        << "nothing is needed, nothing is written";
}

// 20 frames (320 samples): the second chunk fetches only the 8 frames left and
// clears the 48 samples past them; the third fetches nothing and clears it all.
TEST_F(SampleLoading, PastTheEndOfASampleNothingIsFetchedAndTheRestIsCleared) {
    take(20, false);
    m.put_u32(v + pv::unity, 1);
    chunk();
    EXPECT_EQ(
        chunk(),
        (std::vector<Command>{
            book(), {0x04050000, 0x00401068}, {decoder(), 0x01004170}, {0x02000290, 96}, {0x0A000180, 0x00000170}}));
    EXPECT_EQ(synth_scene::fetches().back().length, 72u);
    EXPECT_EQ(position(), 368u);
    EXPECT_EQ(m.u32_at(v + pv::frame_phase), 0u);
    const std::size_t fetched = synth_scene::fetches().size();
    EXPECT_EQ(chunk(), (std::vector<Command>{book(), {0x02000170, 384}, {0x0A000170, 0x00000170}}));
    EXPECT_EQ(synth_scene::fetches().size(), fetched);
    EXPECT_EQ(position(), 368u);
}

} // namespace
} // namespace sample_loading_cases
