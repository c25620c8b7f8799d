/*
 * Renders one physical voice chunk by chunk and checks the audio commands written and the state
 * left behind. Tests queue updates with post, then call chunk, which applies those due at the
 * start of the 184 samples, renders if the voice is playing, and applies those due at the end.
 * Ramp tests also call the step and value routines directly, and wave-table tests call the loader.
 * Updates come from a shared pool and return to it once applied, so a test that abandons one has
 * to clear the voice's list itself.
 */
#include "synth_world.hpp"

#include "game/functions.hpp"
#include "game/sdk/audio/wave_loop.hpp"
#include "game/sound/wave_table.hpp"

#include <bit>
#include <cstdlib>

namespace {

using namespace sound_test;
namespace wave = game::wave_table;
namespace loop = game::wave_loop;

constexpr u32 sample_rom = 0x1000;
// The bits of the float 1.5, since update values travel as raw words.
constexpr u32 pitch_1_5 = 0x3FC00000u;

class VoiceProcessing : public SynthWorld {
protected:
    // The table is loaded before playing is set, so a render in any test finds a wave table in
    // place.
    VoiceProcessing() {
        build(1, 16);
        v = source(0);
        wave_table = synth_scene::place_square_wave(m.rdram(), synth_scene::tables_at, sample_rom, 400, 1, true).table;
        m.call(func_800286E8, {v, 5, wave_table});
        m.put_u32(v + pv::playing, 1);
    }
    // Takes a record from the pool and queues it with command 3. The record is returned so that a
    // test can fill in further fields, which works because nothing reads it until the next chunk.
    u32 post(std::int16_t kind, s32 time, u32 value = 0, u32 ramp = 0) {
        const u32 r = m.call(func_80029FA8);
        EXPECT_NE(r, 0u);
        m.put_u16(r + update::kind, static_cast<std::uint16_t>(kind));
        m.put_u32(r + update::time, static_cast<u32>(time));
        m.put_u32(r + update::value, value);
        m.put_u32(r + update::ramp, ramp);
        m.call(func_80027E48, {v, 3, r});
        return r;
    }
    std::vector<Command> chunk(s32 t) {
        // The routine returns the address after its last command, so an unchanged address means
        // that nothing was written.
        const u32 end = m.call(func_800278D0, {v, static_cast<u32>(t), synth_scene::list_at});
        EXPECT_EQ(m.reg(guest::sp), zarn::test::GuestMachine::stack_top);
        return commands(synth_scene::list_at, end);
    }
    // The pitch field of the chunk's resample command, or -1 without one.
    static s32 resample_pitch(const std::vector<Command>& list) {
        for (const Command& c : list) {
            if (op(c) == 0x05) {
                // The pitch is a 16-bit field starting at bit 14 in which 0x8000 stands for 1.0,
                // so 1.5 reads as 0xC000.
                return static_cast<s32>((c.w1 >> 14) & 0xFFFF);
            }
        }
        return -1;
    }
    // Commands carry physical addresses, so the segment bits of the guest pointer are masked off.
    u32 mixer_physical() const { return m.u32_at(v + pv::mixer_state) & 0x1FFFFFFF; }

    u32 v = 0;
    u32 wave_table = 0;
};

// Updates round to the nearest chunk edge: up to 91 samples in, before the
// render; from 92, after it; from 276, a later chunk.
TEST_F(VoiceProcessing, AnUpdateAppliesAtTheChunkEdgeNearestItsTime) {
    struct Case {
        s32 due;
        s32 pitch_in_chunk;
        bool applied;
    };
    // A chunk has 184 samples, so 92 is the halfway point. An offset of 275 is 91 past the far
    // edge and still rounds back to it; 276 rounds on to 368. Overdue updates, such as -100, apply
    // at once.
    const Case cases[] = {{-100, 0xC000, true}, {0, 0xC000, true},   {91, 0xC000, true},
                          {92, 0x8000, true},   {275, 0x8000, true}, {276, 0x8000, false}};
    for (const Case& c : cases) {
        m.put_f32(v + pv::pitch, 1.0f);
        post(update::kind_pitch, 18400 + c.due, pitch_1_5);
        EXPECT_EQ(resample_pitch(chunk(18400)), c.pitch_in_chunk) << c.due;
        EXPECT_EQ(pending(v).empty(), c.applied) << c.due;
        // At 92 and 275 the command still shows 1.0 while the field already holds 1.5, because the
        // update lands after the render.
        EXPECT_EQ(m.u32_at(v + pv::pitch) == pitch_1_5, c.applied) << c.due;
        // The case at 276 leaves its update queued, and it would otherwise apply in a later chunk.
        m.put_u32(v + pv::first_update, 0);
        m.put_u32(v + pv::last_update, 0);
    }
}

TEST_F(VoiceProcessing, UpdatesAtOneTimeApplyInPostingOrderAndReturnToThePool) {
    const std::size_t pool = free_updates().size();
    post(update::kind_pan, 100, 10);
    post(update::kind_pan, 100, 20);
    chunk(50);
    EXPECT_EQ(m.u16_at(v + pv::pan), 20u);
    EXPECT_TRUE(pending(v).empty());
    // The tail must be cleared too, or the next update would be linked to a record already back in
    // the pool.
    EXPECT_EQ(m.u32_at(v + pv::last_update), 0u);
    EXPECT_EQ(free_updates().size(), pool);
}

TEST_F(VoiceProcessing, AStoppedVoiceConsumesItsUpdatesAndWritesNothing) {
    m.put_u32(v + pv::playing, 0);
    post(update::kind_pitch, 0, pitch_1_5);
    // One update falls on each edge of the chunk, so both passes over the list have to run even
    // though nothing is rendered.
    post(update::kind_pan, 184, 30);
    EXPECT_TRUE(chunk(0).empty());
    EXPECT_EQ(m.u32_at(v + pv::pitch), pitch_1_5);
    EXPECT_EQ(m.u16_at(v + pv::pan), 30u);
    EXPECT_TRUE(pending(v).empty());
}

// A complete start at full volume, pan 0 and no effect mix: side A gets
// 32767 x 32766 >> 15, side B gain 0; no ramp, so the steps jump.
TEST_F(VoiceProcessing, TheFirstRenderSetsTheRampsThenLaterOnesOnlyMix) {
    m.put_u32(v + pv::playing, 0);
    const u32 r = post(update::kind_start, 0, pitch_1_5);
    // These fields belong to the start update only and are filled in after queuing, before the
    // chunk reads them.
    m.put_u16(r + update::start_volume, 0x7FFF);
    m.put_u8(r + update::start_pan, 0);
    m.put_u8(r + update::start_mix, 0);
    m.put_u32(r + update::start_ramp, 0);
    m.put_u32(r + update::start_wave_table, wave_table);
    std::vector<Command> list = chunk(0);
    ASSERT_GE(list.size(), 4u);
    const std::vector<Command> tail(list.end() - 4, list.end());
    // The full volume 0x7FFF is squared to 32766, and 32767 x 32766 >> 15 is 32765. A second word
    // of 0x7FFFFFFF is step 0x7FFF with fraction 0xFFFF, the upward jump of a ramp of length 0.
    EXPECT_EQ(tail, (std::vector<Command>{{0x09000000 | 32765, 0x7FFFFFFF},
                                          {0x09060000 | 32765, 0x7FFF0000},
                                          {0x09040000, 0x7FFFFFFF},
                                          {0x03010000, mixer_physical()}}));
    EXPECT_EQ(m.u32_at(v + pv::pitch), pitch_1_5);
    EXPECT_EQ(m.u32_at(v + pv::ramp_elapsed), 0u) << "clamped to the ramp's length";
    list = chunk(184);
    // Later renders drop the flag bit 0x00010000 but keep the same mixer state address, and no
    // volume command (0x09) comes just before.
    EXPECT_EQ(list.back(), (Command{0x03000000, mixer_physical()}));
    EXPECT_NE(op(list[list.size() - 2]), 0x09u);
}

TEST_F(VoiceProcessing, AVolumeIsSquaredAndItsRampRoundedToChunks) {
    struct Case {
        s32 value;
        s32 ramp;
        std::int16_t volume;
        u32 length;
    };
    // The volume is value x value >> 15: 16384 gives 8192, while -32768 gives 32768, which wraps
    // to -32768 in 16 bits. The ramp goes to the nearest multiple of 184: 300 gives 368, 91 gives
    // 0 and 92 gives 184.
    const Case cases[] = {{0, 0, 0, 0}, {32767, 300, 32766, 368}, {-32768, 91, -32768, 0}, {16384, 92, 8192, 184}};
    for (const Case& c : cases) {
        post(update::kind_volume, 0, static_cast<u32>(c.value), static_cast<u32>(c.ramp));
        chunk(0);
        EXPECT_EQ(static_cast<std::int16_t>(m.u16_at(v + pv::volume)), c.volume) << c.value;
        EXPECT_EQ(m.u32_at(v + pv::ramp_length), c.length) << c.value;
        EXPECT_EQ(m.u32_at(v + pv::ramp_elapsed), std::min<u32>(184, c.length)) << "a new ramp starts at the render";
    }
}

TEST_F(VoiceProcessing, AChangeDuringARampRestartsItFromWhereItIs) {
    // Two ramps over 368 samples, 1000 to 2000 on side A and 2000 to 1000 on side B, are stopped
    // at sample 184.
    m.put_u16(v + pv::gain_a, 1000);
    m.put_u16(v + pv::step_a, 21);
    m.put_u16(v + pv::step_a_fraction, 48439);
    m.put_u16(v + pv::gain_b, 2000);
    m.put_u16(v + pv::step_b, static_cast<std::uint16_t>(-22));
    m.put_u16(v + pv::step_b_fraction, 17096);
    m.put_u32(v + pv::ramp_elapsed, 184);
    m.put_u32(v + pv::ramp_length, 368);
    m.put_u32(v + pv::ramps_due, 0);
    // With the voice stopped no render follows, so the new gains and ramps_due can be read before
    // a render uses them.
    m.put_u32(v + pv::playing, 0);
    post(update::kind_pan, 0, 40);
    chunk(0);
    // 23 steps of 21 + 48439/65536, and of -22 + 17096/65536, the fractions truncated.
    // 23 x 48439 >> 16 is 16 and 23 x 17096 >> 16 is 5.
    EXPECT_EQ(m.u16_at(v + pv::gain_a), 1000u + 16 + 21 * 23);
    EXPECT_EQ(m.u16_at(v + pv::gain_b), 2000u + 5 - 22 * 23);
    EXPECT_EQ(m.u16_at(v + pv::pan), 40u);
    EXPECT_EQ(m.u32_at(v + pv::ramps_due), 1u);
}

TEST_F(VoiceProcessing, WithoutARampAChangeJumpsToItsGainsButNeverToZero) {
    m.put_u16(v + pv::pan, 0);
    m.put_u16(v + pv::volume, 32766);
    m.put_u32(v + pv::playing, 0);
    post(update::kind_mix, 0, 127);
    chunk(0);
    EXPECT_EQ(m.u16_at(v + pv::gain_a), 32765u);
    // A gain that works out as 0 is stored as 1, and ramps likewise treat their ends as at least
    // 1.
    EXPECT_EQ(m.u16_at(v + pv::gain_b), 1u) << "table[127] is 0";
    EXPECT_EQ(m.u16_at(v + pv::dry), 0u);
    EXPECT_EQ(m.u16_at(v + pv::wet), 32767u);
}

// The step of a ramp: f12 current, f14 target, stack: count and the fraction's address.
s32 ramp_step(zarn::test::GuestMachine& m, double current, double target, s32 n, std::uint16_t& fraction) {
    constexpr u32 fraction_at = 0x80180000u;
    guest::set_f64(m.ctx(), 12, current);
    guest::set_f64(m.ctx(), 14, target);
    // The two doubles take up the space of the four register arguments. The zeros fill those
    // places so that the count and the address land on the stack.
    const s32 step = static_cast<std::int16_t>(m.call(func_8002810C, {0, 0, 0, 0, static_cast<u32>(n), fraction_at}));
    fraction = m.u16_at(fraction_at);
    return step;
}

// Gives start + n x step + (n x fraction >> 16), where n is elapsed / 8 rounded down.
s32 ramp_value(zarn::test::GuestMachine& m, s32 start, s32 elapsed, s32 step, std::uint16_t fraction) {
    return static_cast<std::int16_t>(
        m.call(func_8002824C, {static_cast<u32>(start), static_cast<u32>(elapsed), static_cast<u32>(step), fraction}));
}

TEST_F(VoiceProcessing, ARampOfLengthZeroJumpsUpOrDown) {
    std::uint16_t fraction = 0;
    // Equal ends count as upward, so only a target below the current value gives the downward
    // jump.
    EXPECT_EQ(ramp_step(m, 100, 100, 0, fraction), 0x7FFF);
    EXPECT_EQ(fraction, 0xFFFFu);
    EXPECT_EQ(ramp_step(m, 100, 5000, 0, fraction), 0x7FFF);
    EXPECT_EQ(fraction, 0xFFFFu);
    EXPECT_EQ(ramp_step(m, 100, 99, 0, fraction), -0x8000);
    EXPECT_EQ(fraction, 0u);
}

// From 1000 to 2000 over 368 samples: 1000 / 46 = 21.739 per 8 samples.
TEST_F(VoiceProcessing, ARampStepsEveryEightSamplesWithASixteenBitFraction) {
    std::uint16_t fraction = 0;
    EXPECT_EQ(ramp_step(m, 1000, 2000, 368, fraction), 21);
    EXPECT_EQ(fraction, 48439u);
    // 46 steps of 21 add 966, and 46 x 48439 >> 16 adds 33, so the ramp stops one short of 2000.
    EXPECT_EQ(ramp_value(m, 1000, 368, 21, fraction), 1999);
    EXPECT_EQ(ramp_value(m, 1000, 7, 21, fraction), 1000) << "no step before 8 samples";
    EXPECT_EQ(ramp_value(m, 1000, 8, 21, fraction), 1021);
    // Downwards the integer part is one lower and the fraction counts up from it.
    EXPECT_EQ(ramp_step(m, 2000, 1000, 368, fraction), -22);
    // -21.739 is stored as -22 plus 0.261, and 0.261 x 65536 is about 17096.
    EXPECT_EQ(fraction, 17096u);
    EXPECT_EQ(ramp_value(m, 2000, 368, -22, fraction), 999) << "46 x 17096 >> 16 is 11";
}

TEST_F(VoiceProcessing, RampsEndWithinOneOfTheirTarget) {
    struct Case {
        double from, to;
        s32 n;
    };
    // From 500 to 501 the fraction is 65536 / 46, cut to 1424. 46 x 1424 is 65504, just under one
    // whole, so the value stays at 500. That is why the test allows a difference of 1.
    const Case cases[] = {{1, 32765, 184}, {32765, 1, 184}, {1, 20000, 5520}, {12000, 3000, 1104},
                          {500, 501, 368}, {0, 8000, 736},  {300, 0, 368}};
    for (const Case& c : cases) {
        std::uint16_t fraction = 0;
        const s32 step = ramp_step(m, c.from, c.to, c.n, fraction);
        // A start of 0 or less counts as 1, and so does a target below 1.
        const s32 start = c.from <= 0 ? 1 : static_cast<s32>(c.from);
        const s32 target = c.to < 1 ? 1 : static_cast<s32>(c.to);
        EXPECT_LE(std::abs(ramp_value(m, start, c.n, step, fraction) - target), 1) << c.from << " to " << c.to;
    }
}

TEST_F(VoiceProcessing, TakingAnAdpcmTableRoundsItsLengthAndCopiesTheLoopState) {
    const u32 t = synth_scene::tables_at + 0x100;
    const auto w = synth_scene::place_square_wave(m.rdram(), t, 0x2000, 20, 1, true, 3);
    m.put_u32(w.table + wave::length, 100);
    m.put_u32(w.loop + loop::start, 17);
    m.put_u32(w.loop + loop::end, 300);
    m.put_u32(w.codebook, 2);
    m.put_u32(w.codebook + 4, 3);
    for (u32 i = 0; i < 32; i++) {
        m.put_u8(w.loop + loop::state + i, static_cast<std::uint8_t>(i + 1));
    }
    m.put_u32(v + pv::position, 77);
    m.call(func_800286E8, {v, 5, w.table});
    // ADPCM data comes in 9-byte frames, so 100 is cut to 11 x 9 = 99, and the new length is
    // written back into the table itself.
    EXPECT_EQ(m.u32_at(w.table + wave::length), 99u);
    EXPECT_EQ(m.u32_at(v + pv::wave_table), w.table);
    EXPECT_EQ(m.u32_at(v + pv::next_rom), 0x2000u);
    EXPECT_EQ(m.u32_at(v + pv::position), 0u);
    // The codebook's first two words, 2 and 3, are multiplied by 16 bytes to give 96.
    EXPECT_EQ(m.u32_at(v + pv::codebook_size), 2u * 3 * 16);
    EXPECT_EQ(m.u32_at(v + pv::loop_start), 17u);
    EXPECT_EQ(m.u32_at(v + pv::loop_end), 300u);
    EXPECT_EQ(m.u32_at(v + pv::loop_count), 3u);
    EXPECT_EQ(m.bytes_at(m.u32_at(v + pv::loop_state), 32), m.bytes_at(w.loop + loop::state, 32));

    // Without a loop the three loop words clear; a restart reloads a loop's count.
    m.put_u32(w.table + wave::loop, 0);
    m.call(func_800286E8, {v, 5, w.table});
    EXPECT_EQ(m.u32_at(v + pv::loop_end), 0u);
    EXPECT_EQ(m.u32_at(v + pv::loop_count), 0u);
    m.put_u32(w.table + wave::loop, w.loop);
    // Stale values go in first, so that each reset by the restart can be seen. Command 4 gets no
    // table argument and works from the one the voice already holds.
    m.put_u32(v + pv::next_rom, 0x2100);
    m.put_u32(v + pv::frame_phase, 5);
    m.put_u32(v + pv::first_decode, 0);
    m.call(func_800286E8, {v, 4, 0});
    EXPECT_EQ(m.u32_at(v + pv::loop_count), 3u);
    EXPECT_EQ(m.u32_at(v + pv::next_rom), 0x2000u);
    EXPECT_EQ(m.u32_at(v + pv::frame_phase), 0u);
    EXPECT_EQ(m.u32_at(v + pv::first_decode), 1u);
    // The bounds were cleared by the load without a loop. Putting the loop back and restarting
    // reloads the count of 3 but not the bounds, so new bounds need command 5.
    EXPECT_EQ(m.u32_at(v + pv::loop_end), 0u) << "a restart leaves the loop's bounds";
}

TEST_F(VoiceProcessing, ARawTableTakesItsLoopWithoutTouchingTheTable) {
    const u32 t = synth_scene::tables_at + 0x100;
    const auto w = synth_scene::place_square_wave(m.rdram(), t, 0x2000, 20, 1, true, 2);
    m.put_u8(w.table + wave::kind, wave::kind_raw16);
    m.put_u32(w.table + wave::length, 100);
    // The marker 1234 has to survive, since a raw table has no codebook to measure.
    m.put_u32(v + pv::codebook_size, 1234);
    m.call(func_800286E8, {v, 5, w.table});
    EXPECT_EQ(m.u32_at(w.table + wave::length), 100u);
    EXPECT_EQ(m.u32_at(v + pv::codebook_size), 1234u);
    // The wave has 20 frames of 16 samples, so its loop ends at 320.
    EXPECT_EQ(m.u32_at(v + pv::loop_end), 320u);
    EXPECT_EQ(m.u32_at(v + pv::loop_count), 2u);
    // The whole record is compared, so a write to any field by an unhandled command shows.
    const std::vector<std::uint8_t> before = m.bytes_at(v, pv::size);
    m.call(func_800286E8, {v, 6, w.table});
    EXPECT_EQ(m.bytes_at(v, pv::size), before) << "other kinds change nothing";
}

} // namespace
