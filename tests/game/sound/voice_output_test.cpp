// A sounding channel's frame: envelope, pan sweep, trill, vibrato, glide, and
// the pitch, volume and pan sent; the exponential and the random values.
#include "driver_world.hpp"

#include <bit>
#include <cmath>

namespace driver_test {
namespace {

// Starts the driver and uses channel 4 as a sound-effect channel: a nonzero effect_table selects
// the effect master volume, and a test that wants the music master clears that word.
class Output : public DriverWorld {
protected:
    Output() {
        start_up();
        c = channel(4);
        m.put_u32(c + ch::effect_table, data_at);
    }
    u32 c = 0;
};

// One set of scales and the volume it should send. A countdown of -1 means no fade is running;
// otherwise countdown / fade scales the volume, so 15 of 30 halves it.
struct VolumeCase {
    u16 master;
    s32 countdown;
    s32 fade;
    u32 sent;
};

// 127 x 127 x 127 / 64 is 32005.98, cut to 32005 at a master of 0x8000. A master of 0x7FFF takes
// just under one off that, giving 32004, and the half-way fade gives 16002. Cutting only once at
// the end would give 32005 for the second case as well.
TEST_F(Output, VolumeIsTheProductOfItsScales) {
    m.put_u8(c + ch::volume, 127);
    m.put_u8(c + ch::envelope_level, 127);
    m.put_u8(c + ch::velocity, 127);
    for (const VolumeCase v :
         {VolumeCase{0x8000, -1, 0, 32005}, VolumeCase{0x7FFF, -1, 0, 32004}, VolumeCase{0x8000, 15, 30, 16002}}) {
        m.put_u16(sound::sound_effect_volume, v.master);
        m.put_u32(c + ch::stop_countdown, static_cast<u32>(v.countdown));
        m.put_u32(c + ch::fade_length, static_cast<u32>(v.fade));
        // No case computes 0xFFFF, so the volume always differs from the one last sent and a
        // request must go out.
        m.put_u16(c + ch::volume_sent, 0xFFFF);
        requests().clear();
        m.call(func_800241E8, {c, 0});
        ASSERT_EQ(requests_of("volume").size(), 1u);
        EXPECT_EQ(requests_of("volume")[0].args, (std::vector<u32>{v.sent, 16666})) << v.master;
        EXPECT_EQ(m.u16_at(c + ch::volume_sent), v.sent);
    }
    requests().clear();
    // Nothing has changed since the last case, and volume_sent now holds its value.
    m.call(func_800241E8, {c, 0});
    EXPECT_TRUE(requests().empty()) << "a steady volume and pan send nothing";
}

TEST_F(Output, MusicChannelsTakeTheMusicMasterAndMonoCentresThePan) {
    // Clearing the effect table turns this into a music channel. Its master of 0x4000 is half of
    // 0x8000, so 32005 becomes 16002.
    m.put_u32(c + ch::effect_table, 0);
    m.put_u8(c + ch::volume, 127);
    m.put_u8(c + ch::envelope_level, 127);
    m.put_u8(c + ch::velocity, 127);
    m.put_u16(sound::sound_music_volume, 0x4000);
    m.put_u8(c + ch::pan, 100);
    m.call(func_80025624, {1});
    m.call(func_800241E8, {c, 0});
    EXPECT_EQ(requests_of("volume")[0].args[0], 16002u);
    EXPECT_EQ(requests_of("pan")[0].args, (std::vector<u32>{64}));
    // In mono, pan_sent is not what the voice received: 64 went out while 100 is stored.
    EXPECT_EQ(m.u8_at(c + ch::pan_sent), 100u) << "the computed pan is recorded";
}

TEST_F(Output, APitchAboveTheLargestRatioSilencesTheNote) {
    m.put_u8(c + ch::velocity, 100);
    m.put_f32(c + ch::note_pitch, 0.0f);
    // The shift in semitones is passed as the bits of a float. The request still goes out, and the
    // silence comes from the velocity dropping to 0, which is why it is set again before the next
    // case.
    m.call(func_80024350, {c, 0, std::bit_cast<u32>(12.0f)}); // one octave up: ratio 2 > 1.99996
    ASSERT_EQ(requests_of("pitch").size(), 1u);
    EXPECT_EQ(requests_of("pitch")[0].args, (std::vector<u32>{std::bit_cast<u32>(2.0f)}));
    EXPECT_EQ(m.u8_at(c + ch::velocity), 0u);

    requests().clear();
    m.put_u8(c + ch::velocity, 100);
    m.call(func_80024350, {c, 0, std::bit_cast<u32>(-12.0f)});
    const float r = std::bit_cast<float>(requests_of("pitch")[0].args[0]);
    EXPECT_NEAR(r, 0.5f, 0.0005f) << "an octave down";
    EXPECT_EQ(m.u8_at(c + ch::velocity), 100u);
    requests().clear();
    m.call(func_80024350, {c, 0, std::bit_cast<u32>(-12.0f)});
    EXPECT_TRUE(requests().empty()) << "the same pitch is not sent again";
}

// Half of the 8 ticks have passed, so the pitch is 60 + 7 x 4 / 8 = 63.5. At tick 9 the glide is
// over and the note's own 67 is used.
TEST_F(Output, GlideMovesThePitchOverItsTicks) {
    m.put_u8(c + ch::glide_time, 8);
    m.put_f32(c + ch::glide_start, 60.0f);
    m.put_f32(c + ch::note_pitch, 67.0f);
    m.put_u16(c + ch::note_ticks, 4);
    m.call(func_80024350, {c, 0, 0});
    EXPECT_EQ(m.f32_at(c + ch::glide_pitch), 63.5f);
    EXPECT_EQ(m.f32_at(c + ch::pitch_sent), 63.5f);
    m.put_u16(c + ch::note_ticks, 9);
    m.call(func_80024350, {c, 0, 0});
    EXPECT_EQ(m.f32_at(c + ch::pitch_sent), 67.0f);
}

TEST_F(Output, TheExponentialFollowsItsSeries) {
    for (const float x : {0.0f, 0.5f, -0.5f, 0.693147f, -1.0f}) {
        const float y = guest::call_f32(m.rdram(), m.ctx(), func_80024A10, x);
        EXPECT_NEAR(y, std::exp(x), 0.002) << x;
    }
    // Only an input of 0 has to be exact; the other inputs may be off by 0.002.
    EXPECT_EQ(guest::call_f32(m.rdram(), m.ctx(), func_80024A10, 0.0f), 1.0f);
}

// Envelope with rate byte 1, start 0, peak 127 over 10 ticks, decay to 64 over 20.
class Envelope : public Output {
protected:
    Envelope() {
        // Entry layout: rate, start level, attack time, peak, decay time, sustain level, release
        // time. The song's word at 0x18 points to the table, and the stream byte 0 selects entry
        // 0.
        const u32 e = data_at + 0x100;
        m.put_bytes(e, {1, 0, 10, 127, 20, 64, 15});
        m.put_u32(c + ch::song, data_at + 0x200);
        m.put_u32(data_at + 0x200 + 0x18, e);
        m.put_bytes(data_at + 0x300, {0x00});
        EXPECT_EQ(m.call(func_800226A0, {c, data_at + 0x300}), data_at + 0x301u);
        // A release time this far ahead keeps the release from starting until a test moves it.
        m.put_u32(c + ch::release_at, 0x7FFFFFFF);
        m.put_u8(c + ch::envelope_phase, ch::phase_attack);
    }
    // The clock counts 1/256 ticks. Each call runs the envelope once from its stored phase, so the
    // order of calls in a test matters.
    void at_tick(u32 ticks) {
        m.put_u32(c + ch::clock, 256 * ticks);
        m.call(func_800244CC, {c});
    }
};

TEST_F(Envelope, AttackDecayAndRelease) {
    at_tick(5);
    EXPECT_EQ(m.u8_at(c + ch::envelope_level), 63u) << "12.7 per tick";
    EXPECT_EQ(m.u8_at(c + ch::envelope_phase), ch::phase_attack);
    at_tick(10);
    EXPECT_EQ(m.u8_at(c + ch::envelope_phase), ch::phase_decay);
    EXPECT_EQ(m.u8_at(c + ch::envelope_level), 127u);
    at_tick(20);
    // Ten of the 20 decay ticks give -63 / 20 x 10 = -31.5. The change is cut to -31 before it is
    // added, so the level is 96 and not 95.
    EXPECT_EQ(m.u8_at(c + ch::envelope_level), 96u) << "127 - 31.5, truncated toward zero";
    at_tick(30);
    EXPECT_EQ(m.u8_at(c + ch::envelope_phase), ch::phase_sustain);
    EXPECT_EQ(m.u8_at(c + ch::envelope_level), 64u);
    // A rest in the attack: the release runs from the level reached over 15 ticks.
    m.put_u8(c + ch::envelope_phase, ch::phase_attack);
    m.put_u8(c + ch::envelope_level, 40);
    // The release begins at tick 100, so tick 101 is one tick in and tick 115 is its end.
    m.put_u32(c + ch::release_at, 256 * 100);
    at_tick(101);
    EXPECT_EQ(m.u8_at(c + ch::envelope_phase), ch::phase_release);
    EXPECT_EQ(m.u8_at(c + ch::release_level), 40u);
    EXPECT_EQ(m.u8_at(c + ch::envelope_level), 38u) << "40 - 40 / 15";
    at_tick(115);
    EXPECT_EQ(m.u8_at(c + ch::envelope_phase), ch::phase_finished);
    EXPECT_EQ(m.u8_at(c + ch::envelope_level), 0u);
}

TEST_F(Envelope, SelectReadsOneOrTwoIndexBytesAndTheRate) {
    const u32 table = data_at + 0x1000;
    m.put_u32(data_at + 0x200 + 0x18, table);
    // A set top bit means a two-byte index: 0x85, 0x10 gives 0x510. The lone byte 0x7F gives 127.
    // Entries are 7 bytes long, and the returned address shows how many index bytes were read.
    m.put_bytes(table + 7 * 0x510, {3, 1, 2, 3, 4, 5, 6});
    m.put_bytes(table + 7 * 127, {0, 9, 9, 9, 9, 9, 9});
    m.put_bytes(data_at + 0x300, {0x85, 0x10, 0x7F});
    EXPECT_EQ(m.call(func_800226A0, {c, data_at + 0x300}), data_at + 0x302u);
    EXPECT_EQ(m.u8_at(c + ch::envelope_rate), 3u);
    // The scale is 1024 / rate, cut to a whole number: 1024 / 3 is 341. A rate of 0 has to be
    // replaced before this division.
    EXPECT_EQ(m.u32_at(c + ch::envelope_scale), 341u);
    EXPECT_EQ(m.bytes_at(c + ch::start_level, 3), (std::vector<u8>{1, 3, 5}));
    EXPECT_EQ(m.bytes_at(c + ch::attack_time, 3), (std::vector<u8>{2, 4, 6}));
    EXPECT_EQ(m.f32_at(c + ch::attack_slope), 1.0f) << "(3 - 1) x (1 / 2)";
    EXPECT_EQ(m.f32_at(c + ch::release_rate), static_cast<float>(1.0 / 6.0));
    EXPECT_EQ(m.call(func_800226A0, {c, data_at + 0x302}), data_at + 0x303u);
    EXPECT_EQ(m.u8_at(c + ch::envelope_rate), 1u) << "rate 0 is used as 1";
    EXPECT_EQ(m.u32_at(c + ch::envelope_scale), 1024u);
}

TEST_F(Envelope, TimesOfZeroConvertThroughTheDefinedHelper) {
    // Attack time 0: the slope is 127 / 0, infinite; a zero sustain difference
    // over a decay time of 0 gives NaN.
    m.put_bytes(data_at + 0x100, {1, 0, 0, 127, 0, 127, 0});
    m.call(func_800226A0, {c, data_at + 0x300});
    EXPECT_TRUE(std::isinf(m.f32_at(c + ch::attack_slope)));
    EXPECT_TRUE(std::isnan(m.f32_at(c + ch::decay_slope)));
    m.put_u8(c + ch::envelope_phase, ch::phase_attack);
    at_tick(0);
    EXPECT_EQ(m.u8_at(c + ch::envelope_phase), ch::phase_decay) << "no tick lies inside a time of 0";
    EXPECT_EQ(m.u8_at(c + ch::envelope_level), 127u);
    // A slope that does reach the conversion: out of range converts to 0x7FFFFFFF.
    m.put_u8(c + ch::attack_time, 10);
    m.put_f32(c + ch::attack_slope, INFINITY);
    // Starting at 1 makes the sum 0x80000000, whose low byte is 0. Converting infinity or NaN with
    // a plain C++ cast is undefined, so both must give the helper's fixed value.
    m.put_u8(c + ch::start_level, 1);
    m.put_u8(c + ch::envelope_phase, ch::phase_attack);
    at_tick(3);
    EXPECT_EQ(m.u8_at(c + ch::envelope_level), static_cast<u8>(1u + 0x7FFFFFFFu));
    m.put_f32(c + ch::attack_slope, NAN);
    at_tick(3);
    EXPECT_EQ(m.u8_at(c + ch::envelope_level), static_cast<u8>(1u + 0x7FFFFFFFu));
}

TEST_F(Output, PanSweepTurnsAtBothEnds) {
    m.put_u8(c + ch::pan, 120);
    m.put_u8(c + ch::sweep_speed, 64);
    m.call(func_800246A8, {c});
    EXPECT_EQ(m.u8_at(c + ch::sweep_direction), 0x40u) << "a pan of 64 or more sweeps down first";
    // Direction 0 sweeps up, so the first run climbs from 120.
    m.put_u8(c + ch::sweep_direction, 0);
    std::vector<u8> pans;
    for (u32 t = 1; t <= 10; t++) {
        // One count before each tick boundary, the pan still moves by one per call.
        m.put_u32(c + ch::clock, 256 * t - 1);
        m.call(func_800246C4, {c});
        pans.push_back(m.u8_at(c + ch::pan));
    }
    // The top holds 127 for two ticks while the sweep turns. The run below shows that 0 is held
    // for only one.
    EXPECT_EQ(pans, (std::vector<u8>{121, 122, 123, 124, 125, 126, 127, 127, 126, 125}));
    m.put_u8(c + ch::pan, 2);
    m.put_u8(c + ch::sweep_direction, 1);
    pans.clear();
    for (u32 t = 11; t <= 14; t++) {
        m.put_u32(c + ch::clock, 256 * t - 1);
        m.call(func_800246C4, {c});
        pans.push_back(m.u8_at(c + ch::pan));
    }
    EXPECT_EQ(pans, (std::vector<u8>{1, 0, 1, 2}));
}

TEST_F(Output, TrillAlternatesByFrames) {
    m.put_u8(c + ch::trill_interval, 2);
    m.put_u8(c + ch::trill_upper, 3);
    m.put_u8(c + ch::trill_base, 5);
    m.put_u8(c + ch::trill_countdown, 5); // as a note leaves it
    m.put_u8(c + ch::trill_offset, 0);
    std::vector<float> offsets;
    for (int f = 0; f < 16; f++) {
        m.call(func_8002477C, {c});
        offsets.push_back(guest::reg_f32(m.ctx(), 0));
    }
    // The fifth call brings the countdown of 5 to its switch, so only four frames stay at 0. After
    // that the offset is 2 for trill_upper = 3 frames and 0 for trill_base = 5 frames.
    EXPECT_EQ(offsets, (std::vector<float>{0, 0, 0, 0, 2, 2, 2, 0, 0, 0, 0, 0, 2, 2, 2, 0}));
}

TEST_F(Output, VibratoWaitsForItsDelay) {
    m.put_u8(c + ch::vibrato_delay, 10);
    m.put_f32(c + ch::vibrato_depth, 0.5f);
    m.put_f32(c + ch::vibrato_step, 0.25f);
    // The delay is inclusive: tick 10 still gives 0. At tick 16 the angle is (16 - 10) x 0.25 =
    // 1.5 radians.
    for (u16 t : {0, 5, 10}) {
        m.put_u16(c + ch::note_ticks, t);
        m.call(func_800247D4, {c});
        EXPECT_EQ(guest::reg_f32(m.ctx(), 0), 0.0f) << t;
    }
    m.put_u16(c + ch::note_ticks, 16);
    m.call(func_800247D4, {c});
    EXPECT_NEAR(guest::reg_f32(m.ctx(), 0), 0.5f * std::sin(1.5f), 1e-5);
}

TEST_F(Output, RandomValuesFollowTheShiftRegister) {
    // A range of 1 spans only -0.5 to 0.5 before truncation, so it gives 0 just as a range of 0
    // does.
    for (const s32 r : {0, 1}) {
        for (int n = 0; n < 20; n++) {
            EXPECT_EQ(m.call(func_80024D3C, {static_cast<u32>(r)}), 0u) << r;
        }
    }
    // Independently: eight shifts of the seed, bit 27 fed back into bit 0.
    u32 seed = m.u32_at(sound::sound_random_seed);
    for (int n = 0; n < 8; n++) {
        // Bit 27 is taken from the seed before the shift, so the same bit moves to 28 and is
        // copied to 0.
        seed = (seed << 1) | ((seed >> 27) & 1);
    }
    const s32 v = static_cast<s32>(m.call(func_80024D3C, {10}));
    // The seed is read as signed, and dividing by 65536 twice gives a fraction from -0.5 to 0.5. A
    // range of 10 is therefore centred on zero, not counted from it.
    const float f = 10.0f * ((static_cast<float>(static_cast<s32>(seed)) / 65536.0f) / 65536.0f);
    EXPECT_EQ(v, static_cast<s32>(f));
    EXPECT_EQ(m.u32_at(sound::sound_random_seed), seed);
    for (int n = 0; n < 200; n++) {
        const s32 x = static_cast<s32>(m.call(func_80024D3C, {10}));
        EXPECT_GE(x, -5);
        EXPECT_LE(x, 4);
    }
}

} // namespace
} // namespace driver_test
