// The standard voice's filters: sample loader, resampler and envelope mixer.
#include "standard_chain_fixture.hpp"

#include "game/sdk/audio/envelope_mixer.hpp"
#include "game/sdk/audio/resampler.hpp"
#include "game/sdk/audio/sample_loader.hpp"
#include "game/sdk/audio/standard_synth_driver.hpp"
#include "game/sdk/audio/standard_voice.hpp"
#include "game/sdk/audio/voice_update.hpp"
#include "game/sdk/audio/wave_loop.hpp"
#include "game/sound/wave_table.hpp"

#include <bit>
#include <cmath>

namespace standard_voice_cases {
namespace {

using namespace standard_test;
namespace loader = game::sample_loader;
namespace resampler = game::resampler;
namespace mixer = game::envelope_mixer;
namespace update = game::voice_update;
namespace wave = game::wave_table;

constexpr u32 heap = synth_scene::heap_record;
constexpr u32 f = 0x80150000u;      // the filter under test
constexpr u32 source = 0x80150100u; // its stand-in source
constexpr u32 out_at = 0x80150200u; // the s16 output offset
constexpr u32 table = synth_scene::tables_at;
constexpr u32 loop = table + 0x20;
constexpr u32 d = 0x80140000u;

u32 physical(u32 address) {
    return guest::physical(address);
}
u32 rom_at(u32 rom) {
    return physical(synth_scene::rom_window + rom);
}

class StandardVoice : public StandardChain {
protected:
    StandardVoice() {
        m.call(func_8002ECC0, {heap, synth_scene::heap_start, synth_scene::heap_size});
        stand_in(source);
        m.put_u16(out_at, 0);
    }
};

// ---- Sample loader ----

class StandardLoader : public StandardVoice {
protected:
    StandardLoader() { m.call(func_8002C054, {f, synth_scene::dma_new_callback, heap}); }
    void pcm(u32 rom, u32 bytes, u32 start, u32 end, u32 count) {
        m.put_u32(table + wave::rom_address, rom);
        m.put_u32(table + wave::length, bytes);
        m.put_u8(table + wave::kind, wave::kind_raw16);
        m.put_u32(table + wave::loop, count != 0 ? loop : 0);
        m.put_u32(loop + game::wave_loop::start, start);
        m.put_u32(loop + game::wave_loop::end, end);
        m.put_u32(loop + game::wave_loop::count, count);
        m.call(func_8002CA70, {f, filter::set_wave_table, table});
    }
    std::vector<Command> load(s32 count) {
        return pull(reinterpret_cast<zarn::GuestFunction*>(zarn::get_function(m.u32_at(f + filter::pull_handler))), f,
                    out_at, count);
    }
};

TEST_F(StandardLoader, APcmLoopWrapsWithItsPaddedMove) {
    pcm(0x1002, 64, 8, 24, loader::endless);
    EXPECT_EQ(m.u32_at(f + filter::pull_handler), standard::pcm_pull);
    m.put_u32(f + loader::position, 20);
    m.put_u32(f + loader::next_rom, 0x1002 + 40);
    // 4 samples to the loop end (2 bytes off alignment), then 6 from the loop
    // start, fetched 8-aligned behind the first piece and moved down to it.
    EXPECT_EQ(load(10), (std::vector<Command>{buffers(0, 0, 16),
                                              {0x04000000, rom_at(0x1028)},
                                              buffers(16, 0, 16),
                                              {0x04000000, rom_at(0x1010)},
                                              {0x0A000012, (10u << 16) | 12}}));
    EXPECT_EQ(m.u16_at(out_at), 2u);
    EXPECT_EQ(m.u32_at(f + loader::position), 14u);
    EXPECT_EQ(m.u32_at(f + loader::next_rom), 0x1012u + 12);
    EXPECT_EQ(m.u32_at(f + loader::loop_count), loader::endless);
    ASSERT_EQ(synth_scene::fetches().size(), 2u);
    EXPECT_EQ(synth_scene::fetches()[0].rom, 0x102Au);
    EXPECT_EQ(synth_scene::fetches()[0].length, 8u);
    EXPECT_EQ(synth_scene::fetches()[1].rom, 0x1012u);
    EXPECT_EQ(synth_scene::fetches()[1].length, 12u);
}

TEST_F(StandardLoader, ALoopCountOfThreeRunsOutAndThePastTheEndIsCleared) {
    pcm(0x1000, 32, 0, 16, 3);
    load(16);
    for (u32 left : {2u, 1u, 0u}) {
        load(16);
        EXPECT_EQ(m.u32_at(f + loader::loop_count), left);
    }
    synth_scene::fetches().clear();
    m.put_u16(out_at, 0x40);
    // Not looping any more: the 16 samples after the loop end lie past the data.
    EXPECT_EQ(load(16), (std::vector<Command>{{0x02000040, 32}}));
    EXPECT_TRUE(synth_scene::fetches().empty());
    EXPECT_EQ(m.u32_at(f + loader::next_rom), 0x1000u + 64);
}

// The set-buffer count after a fetch of b bytes, alignment included, is (b & ~7) + 8.
TEST_F(StandardLoader, TheLoadCountRoundsTheFetchUpPastItsAlignment) {
    struct Case {
        u32 rom;
        s32 samples;
        u32 count;
    } cases[] = {{0x1000, 8, 24}, {0x1003, 5, 16}, {0x1000, 4, 16}, {0x1006, 1, 16}};
    for (const Case& c : cases) {
        pcm(c.rom, 256, 0, 0, 0);
        m.put_u16(out_at, 0x100);
        const std::vector<Command> list = load(c.samples);
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(list[0], buffers(0x100, 0, c.count)) << c.rom;
        EXPECT_EQ(list[1].w1, rom_at(c.rom) & ~7u);
        EXPECT_EQ(m.u16_at(out_at), 0x100u + (c.rom & 7));
    }
}

TEST_F(StandardLoader, AdpcmPastTheEndIsClearedInsteadOfFetched) {
    const synth_scene::Wave w = synth_scene::place_square_wave(m.rdram(), table, 0x2000, 2, 1, false);
    m.put_u32(w.table + wave::length, 20); // cut to whole frames: 18
    m.call(func_8002CA70, {f, filter::set_wave_table, w.table});
    EXPECT_EQ(m.u32_at(f + filter::pull_handler), standard::adpcm_pull);
    EXPECT_EQ(m.u32_at(w.table + wave::length), 18u);
    EXPECT_EQ(m.u32_at(f + loader::codebook_size), 32u);
    const u32 state = m.u32_at(f + loader::decoder_state);
    EXPECT_EQ(load(64), (std::vector<Command>{{0x0B000020, physical(w.codebook + 8)},
                                              buffers(0, 0, 24),
                                              {0x04000000, rom_at(0x2000)},
                                              buffers(0, 0, 64),
                                              {0x01010000, physical(state)},
                                              {0x02000060, 64}}));
    ASSERT_EQ(synth_scene::fetches().size(), 1u);
    EXPECT_EQ(synth_scene::fetches()[0].length, 18u);
    EXPECT_EQ(m.u32_at(f + loader::first_decode), 0u);
    EXPECT_EQ(m.u32_at(f + loader::next_rom), 0x2000u + 36);
}

// A loop piece is decoded a frame past the 32-byte frames of the piece before it.
TEST_F(StandardLoader, AnAdpcmLoopPieceIsDecodedOneFrameOnAndMovedBack) {
    const synth_scene::Wave w = synth_scene::place_square_wave(m.rdram(), table, 0x3000, 4, 1, true);
    m.call(func_8002CA70, {f, filter::set_wave_table, w.table});
    m.put_u32(f + loader::position, 8);
    m.put_u32(f + loader::frame_phase, 8);
    m.put_u32(f + loader::next_rom, 0x3009);
    const u32 state = m.u32_at(f + loader::decoder_state);
    const u32 loop_state = m.u32_at(f + loader::loop_state);
    EXPECT_EQ(load(80), (std::vector<Command>{{0x0B000020, physical(w.codebook + 8)},
                                              buffers(0, 0, 32),
                                              {0x04000000, rom_at(0x3008)},
                                              buffers(1, 0, 96),
                                              {0x01010000, physical(state)},
                                              buffers(0, 0, 16),
                                              {0x04000000, rom_at(0x3008)},
                                              {0x0F000000, physical(loop_state)},
                                              buffers(1, 128, 16),
                                              {0x01020000, physical(state)},
                                              {0x0A000080, (128u << 16) | 48}}));
    EXPECT_EQ(m.u32_at(f + loader::position), 24u);
    EXPECT_EQ(m.u32_at(f + loader::frame_phase), 8u);
    EXPECT_EQ(m.u32_at(f + loader::next_rom), 0x3000u + 18);
    // The loop state came from the loop record.
    EXPECT_EQ(m.u16_at(loop_state), 7u * 2048);
}

TEST_F(StandardLoader, AResetRewindsToTheSampleStartAndTheLoopCount) {
    pcm(0x1000, 64, 0, 16, 3);
    load(40);
    EXPECT_EQ(m.u32_at(f + loader::loop_count), 1u);
    m.call(func_8002CA70, {f, filter::reset, 0});
    EXPECT_EQ(m.u32_at(f + loader::position), 0u);
    EXPECT_EQ(m.u32_at(f + loader::next_rom), 0x1000u);
    EXPECT_EQ(m.u32_at(f + loader::loop_count), 3u);
    EXPECT_EQ(m.u32_at(f + loader::first_decode), 1u);
    EXPECT_TRUE(load(0).empty());
}

// ---- Resampler ----

class StandardResampler : public StandardVoice {
protected:
    StandardResampler() {
        m.call(func_8002C104, {f, heap});
        m.call(func_8002DEDC, {f, filter::set_source, source});
        m.put_u16(out_at, 0x500);
    }
};

TEST_F(StandardResampler, ThePitchDecidesTheInputCountAndThePitchField) {
    struct Case {
        float ratio;
        s32 input;
        u32 pitch;
        float stored;
        float position;
    } cases[] = {
        {1.5f, 240, 0xC000, 1.5f, 0.0f},
        {1.3f, 207, 42598, 42598.0f / 32768.0f, 160.0f * (42598.0f / 32768.0f) - 207.0f},
        {2.5f, 319, 0xFFFE, 65534.0f / 32768.0f, 160.0f * (65534.0f / 32768.0f) - 319.0f},
    };
    for (const Case& c : cases) {
        pulls().clear();
        m.put_f32(f + resampler::ratio, c.ratio);
        m.put_f32(f + resampler::position, 0.0f);
        m.put_u32(f + resampler::first_use, 1);
        const u32 state = m.u32_at(f + resampler::state);
        EXPECT_EQ(pull(func_8002DCF0, f, out_at, 160), (std::vector<Command>{stand_in_command(source, c.input),
                                                                             buffers(0x140, 0x500, 320),
                                                                             {0x05010000 + c.pitch, physical(state)}}))
            << c.ratio;
        EXPECT_EQ(std::bit_cast<u32>(m.f32_at(f + resampler::ratio)), std::bit_cast<u32>(c.stored)) << c.ratio;
        EXPECT_EQ(m.f32_at(f + resampler::position), c.position) << c.ratio;
        EXPECT_EQ(m.u32_at(f + resampler::first_use), 0u);
    }
}

TEST_F(StandardResampler, UnityPitchMovesTheSourceSamplesAndZeroCountWritesNothing) {
    m.call(func_8002DEDC, {f, filter::unity_pitch, 0});
    EXPECT_EQ(pull(func_8002DCF0, f, out_at, 100),
              (std::vector<Command>{stand_in_command(source, 100), {0x0A000140, (0x500u << 16) | 200}}));
    EXPECT_TRUE(pull(func_8002DCF0, f, out_at, 0).empty());
    EXPECT_EQ(pulls().size(), 1u);
}

TEST_F(StandardResampler, ParametersItDoesNotKeepGoToTheSource) {
    m.put_f32(f + resampler::position, 0.75f);
    m.call(func_8002DEDC, {f, filter::unity_pitch, 0});
    m.call(func_8002DEDC, {f, filter::set_pitch, 0x3FC00000u});
    m.call(func_8002DEDC, {f, filter::start, 77});
    m.call(func_8002DEDC, {f, filter::set_wave_table, 0x1234});
    EXPECT_EQ(m.f32_at(f + resampler::ratio), 1.5f);
    EXPECT_EQ(m.u32_at(f + resampler::running), 1u);
    m.call(func_8002DEDC, {f, filter::reset, 55});
    EXPECT_EQ(m.f32_at(f + resampler::position), 0.0f);
    EXPECT_EQ(m.u32_at(f + resampler::unity), 0u);
    EXPECT_EQ(m.u32_at(f + resampler::running), 0u);
    EXPECT_EQ(m.u32_at(f + resampler::first_use), 1u);
    EXPECT_EQ(parameters(),
              (std::vector<Parameter>{
                  {source, filter::start, 0}, {source, filter::set_wave_table, 0x1234}, {source, filter::reset, 0}}));
}

// ---- Envelope mixer ----

class StandardMixer : public StandardVoice {
protected:
    StandardMixer() {
        m.put_u32(game::sdk::standard_synth_driver, d);
        m.call(func_8002BF9C, {f, heap});
        m.call(func_8002D3B0, {f, filter::set_source, source});
        state = m.u32_at(f + mixer::state);
    }
    u32 queue(u32 at, s32 time, s16 kind, u32 value, u32 length = 0) {
        m.put_u32(at + update::next, 0);
        m.put_u32(at + update::time, static_cast<u32>(time));
        m.put_u16(at + update::kind, static_cast<u16>(kind));
        m.put_u32(at + update::value, value);
        m.put_u32(at + update::ramp, length);
        m.call(func_8002D3B0, {f, filter::add_update, at});
        return at;
    }
    std::vector<Command> mix(s32 count, u32 offset) { return pull(func_8002CEB0, f, out_at, count, offset); }
    static s32 gain(s32 p, s32 volume) { return (synth_scene::pan_gain(p) * volume) >> 15; }
    u32 state = 0;
};

TEST_F(StandardMixer, AStartSendsItsVolumesWithTheFirstSubFrameOnly) {
    const u32 u = 0x80151000u;
    queue(u, 0, update::kind_start, 0x3F800000u);
    m.put_u16(u + update::start_volume, 0x6000);
    m.put_u8(u + update::start_pan, 40);
    m.put_u8(u + update::start_mix, 20);
    m.put_u32(u + update::start_ramp, 0);
    m.put_u32(u + update::start_wave_table, 0x80152000u);
    const s32 volume = (0x6000 * 0x6000) >> 15;
    const u32 left = static_cast<u32>(gain(40, volume));
    const u32 right = static_cast<u32>(gain(87, volume));
    const u32 dry = static_cast<u32>(synth_scene::pan_gain(20));
    const u32 wet = static_cast<u32>(synth_scene::pan_gain(107));
    EXPECT_EQ(mix(160, 0), (std::vector<Command>{stand_in_command(source, 160),
                                                 buffers(0, 0x440, 320),
                                                 {0x08080580, 0x06C00800},
                                                 {0x09060000 + left, 0},
                                                 {0x09040000 + right, 0},
                                                 {0x09020000 + left, 0x7FFFFFFF},
                                                 {0x09000000 + right, 0x7FFFFFFF},
                                                 {0x09080000 + dry, wet},
                                                 {0x03090000, physical(state)}}));
    EXPECT_EQ(parameters(), (std::vector<Parameter>{{source, filter::set_wave_table, 0x80152000u},
                                                    {source, filter::start, 0},
                                                    {source, filter::set_pitch, 0x3F800000u}}));
    EXPECT_EQ(m.u32_at(f + mixer::first_update), 0u);
    EXPECT_EQ(m.u32_at(f + mixer::last_update), 0u);
    EXPECT_EQ(m.u32_at(d + game::standard_synth_driver::free_updates), u);
    EXPECT_EQ(mix(32, 160), (std::vector<Command>{stand_in_command(source, 32),
                                                  buffers(0, 0x440, 64),
                                                  {0x08080580, 0x06C00800},
                                                  {0x03080000, physical(state)}}));
}

TEST_F(StandardMixer, AnUpdateBeyondThePullWaitsAndThenSplitsTheNextOne) {
    m.call(func_8002D3B0, {f, filter::start, 0});
    const u32 u = queue(0x80151000u, 200, update::kind_pan, 100);
    mix(160, 0);
    EXPECT_EQ(m.u32_at(f + mixer::first_update), u);
    EXPECT_EQ(m.u16_at(f + mixer::pan), 0u);
    pulls().clear();
    const std::vector<Command> list = mix(160, 160);
    EXPECT_EQ(m.u16_at(f + mixer::pan), 100u);
    EXPECT_EQ(m.u32_at(f + mixer::first_update), 0u);
    ASSERT_EQ(pulls().size(), 2u);
    EXPECT_EQ(pulls()[0].count, 40);
    EXPECT_EQ(pulls()[1].count, 120);
    // The second sub-frame mixes 40 samples (80 bytes) on, with the new volumes.
    ASSERT_EQ(list.size(), 4u + 9u);
    EXPECT_EQ(list[3].w0, 0x03080000u);
    EXPECT_EQ(list[5], buffers(80, 0x440 + 80, 240));
    EXPECT_EQ(list[6], (Command{0x08080580 + 80, ((0x6C0u + 80) << 16) | (0x800 + 80)}));
}

TEST_F(StandardMixer, AStoppedVoiceWritesNothing) {
    queue(0x80151000u, 10, update::kind_pan, 5);
    EXPECT_TRUE(mix(160, 0).empty());
    EXPECT_TRUE(pulls().empty());
    EXPECT_EQ(m.u16_at(f + mixer::pan), 5u);
    EXPECT_TRUE(mix(0, 160).empty());
}

TEST_F(StandardMixer, AVolumeWithoutRampReachesItsTargetAtTheNextVolumeChange) {
    m.call(func_8002D3B0, {f, filter::start, 0});
    m.put_u16(f + mixer::pan, 30);
    queue(0x80151000u, 0, update::kind_volume, 0x5000, 0);
    queue(0x80151100u, 40, update::kind_pan, 90);
    mix(160, 0);
    const s32 volume = (0x5000 * 0x5000) >> 15;
    EXPECT_EQ(m.u16_at(f + mixer::volume), static_cast<u16>(volume));
    EXPECT_EQ(static_cast<s16>(m.u16_at(f + mixer::left_current)), gain(30, volume));
    EXPECT_EQ(static_cast<s16>(m.u16_at(f + mixer::right_current)), gain(97, volume));
    EXPECT_EQ(m.u16_at(f + mixer::pan), 90u);
}

TEST_F(StandardMixer, AReleaseClearsTheVoiceOffsetAndLetsItWait) {
    const u32 v = 0x80153000u;
    m.put_u32(v + game::standard_voice::sample_offset, 99);
    m.put_u32(v, 0);
    m.put_u32(v + 4, 0);
    queue(0x80151000u, 0, update::kind_release, v);
    mix(16, 0);
    EXPECT_EQ(m.u32_at(v + game::standard_voice::sample_offset), 0u);
    EXPECT_EQ(m.u32_at(d + game::standard_synth_driver::waiting_voices), v);
}

TEST_F(StandardMixer, TheRampRatioOfNoSamplesJumpsAndASteadyVolumeStaysAtOne) {
    // Our constants: least volume 1, step count 8 x (1 / samples), mantissa in
    // [0.5, 1), 16 entries per octave, log table T[j] = log2((8 + j) / 16).
    put_f64(standard::ramp_k240, 1.0);
    put_f64(standard::ramp_k248, 8.0);
    put_f64(standard::ramp_k250, 1.0);
    put_f64(standard::ramp_k258, 0.5);
    put_f64(standard::ramp_k260, 0.5);
    put_f64(standard::ramp_k268, 16.0);
    put_f64(standard::ramp_k270, 1.0);
    put_f64(standard::ramp_k278, 8.0);
    put_f64(standard::ramp_k280, 1.0);
    put_f64(standard::ramp_k288, 65536.0);
    for (u32 j = 0; j < 8; j++) {
        put_f64(standard::ramp_log_table + 8 * j, std::log2((8.0 + j) / 16.0));
    }
    const u32 low_at = 0x80154000u;
    const auto ratio = [&](double current, double target, s32 samples) {
        guest::set_f64(m.ctx(), 12, current);
        guest::set_f64(m.ctx(), 14, target);
        const u32 high = m.call(func_8002D85C, {0, 0, 0, 0, static_cast<u32>(samples), low_at});
        return std::pair<u32, u32>{high, m.u16_at(low_at)};
    };
    EXPECT_EQ(ratio(100, 200, 0), (std::pair<u32, u32>{0x7FFF, 0xFFFF}));
    EXPECT_EQ(ratio(200, 200, 0), (std::pair<u32, u32>{0x7FFF, 0xFFFF}));
    EXPECT_EQ(ratio(200, 100, 0), (std::pair<u32, u32>{0, 0}));
    EXPECT_EQ(ratio(300, 300, 8), (std::pair<u32, u32>{1, 0}));
    // Doubling over 8 samples: T[0] = -1 with exponent 2 gives a = 1/8, and
    // the ratio is (1 + 1/8)^8.
    const double q = std::pow(1.125, 8);
    EXPECT_EQ(ratio(100, 200, 8), (std::pair<u32, u32>{2, static_cast<u32>(std::trunc(65536.0 * (q - 2)))}));
}

TEST_F(StandardMixer, TheCurrentVolumeMovesByTheRatioEveryEightSamples) {
    const auto at = [&](float start, s32 samples, s16 high, u16 low) {
        guest::set_f32(m.ctx(), 12, start);
        m.call(func_8002DADC, {0, static_cast<u32>(samples), static_cast<u32>(static_cast<s32>(high)), low});
        return guest::reg_f32(m.ctx(), 0);
    };
    EXPECT_EQ(at(100.0f, 7, 0, 0x8000), 100.0f);
    EXPECT_EQ(at(100.0f, 16, 0, 0x8000), 25.0f);
    EXPECT_EQ(at(100.0f, 24, 1, 0x8000), 337.5f);
    EXPECT_EQ(at(64.0f, 8 * 6, 0, 0x8000), 1.0f);
}

TEST_F(StandardMixer, TheExponentSplitAndThePowerOfTwo) {
    put_f64(standard::split_limit, 1.0);
    put_f64(standard::split_scale, 0.5);
    put_f64(standard::split_floor, 0.5);
    const u32 exponent_at = 0x80154000u;
    struct Case {
        double value;
        double mantissa;
        s32 exponent;
    } cases[] = {{12.0, 0.75, 4}, {-0.1, -0.8, -3}, {0.0, 0.0, 0}, {0.5, 0.5, 0}};
    for (const Case& c : cases) {
        m.put_u32(exponent_at, 99);
        guest::set_f64(m.ctx(), 12, c.value);
        m.call(func_8002D758, {0, 0, exponent_at});
        EXPECT_EQ(guest::reg_f64(m.ctx(), 0), c.mantissa) << c.value;
        EXPECT_EQ(static_cast<s32>(m.u32_at(exponent_at)), c.exponent) << c.value;
    }
    guest::set_f64(m.ctx(), 12, 1.5);
    EXPECT_EQ(m.call(func_8002D838, {35}), 8u);
    EXPECT_EQ(guest::reg_f64(m.ctx(), 0), 12.0);
    guest::set_f64(m.ctx(), 12, 1.5);
    EXPECT_EQ(m.call(func_8002D838, {0}), 1u);
    EXPECT_EQ(guest::reg_f64(m.ctx(), 0), 1.5);
}

} // namespace
} // namespace standard_voice_cases
