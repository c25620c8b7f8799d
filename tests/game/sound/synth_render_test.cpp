// The synthesizer's command lists run through the runtime's audio microcode:
// a square-wave voice, read from the cartridge ROM through the game's sample
// DMA cache, must come out of the output buffer at its frequency.
#include "synth_world.hpp"

#include "spectrum.hpp"

#include "microcode_frames.hpp"

#include "game/functions.hpp"
#include "game/sound/voice.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <complex>
#include <numbers>

namespace {

using namespace sound_test;

constexpr u32 frame_samples = 552;
constexpr u32 sample_rom = 0x1000;

struct RenderCase {
    float pitch;
    bool unity;
};

class SynthRender : public SynthWorld, public testing::WithParamInterface<RenderCase> {
protected:
    std::vector<std::int16_t> render_frame() { return frames.render(frame_samples); }

    MicrocodeFrames frames{m};
};

// A 64-frame looped square wave of period 32 samples: at pitch r it plays at
// 28805 x r / 32 Hz.
TEST_P(SynthRender, ASquareWaveVoicePlaysAtItsFrequency) {
    const RenderCase c = GetParam();
    build(24, 256, synth_scene::output_rate, synth_scene::create_sample_dma_cache(m.rdram(), m.ctx()));
    const synth_scene::Wave w =
        synth_scene::place_square_wave(m.rdram(), synth_scene::tables_at, sample_rom, 64, 1, true);
    synth_scene::publish_rom(m.rdram(), 2 * sample_rom);
    guest::fill_guest(m.rdram(), synth_scene::rom_window, 0, 2 * sample_rom); // only the ROM holds the wave now
    const u32 v = synth_scene::bind_voice(m.rdram(), m.ctx(), 0, 80);
    m.put_u16(v + game::voice::unity, c.unity ? 1 : 0);
    bool started = false;
    synth_scene::register_player(m.rdram(), m.ctx(), [&](std::uint8_t* rdram, guest_context* ctx) {
        if (!started) {
            started = true;
            guest::call(rdram, ctx, func_80029AC0, {v, w.table});
            guest::call(rdram, ctx, func_80029980, {v, std::bit_cast<u32>(c.pitch)});
            guest::call(rdram, ctx, func_80029A10, {v, 0x7FFF, 0});
            guest::call(rdram, ctx, func_800298F0, {v, 64});
            guest::call(rdram, ctx, func_80029850, {v, 0});
        }
        return 1000000u / 60;
    });

    std::vector<double> left;
    for (int f = 0; f < 40; f++) {
        const std::vector<std::int16_t> frame = render_frame();
        if (f > 0) {
            left.insert(left.end(), frame.begin(), frame.end());
        }
    }
    const std::vector<double> window(left.end() - 16384, left.end());
    const auto [low, high] = std::minmax_element(window.begin(), window.end());
    EXPECT_GT(*high - *low, 8000.0) << "the voice is heard";
    const double expected = synth_scene::output_rate * static_cast<double>(c.unity ? 1.0f : c.pitch) / 32.0;
    EXPECT_NEAR(sound_test::peak_frequency(window, synth_scene::output_rate), expected, expected * 0.01);
}

INSTANTIATE_TEST_SUITE_P(Pitches, SynthRender,
                         testing::Values(RenderCase{1.0f, true}, RenderCase{1.25f, false}, RenderCase{0.75f, false}));

} // namespace
