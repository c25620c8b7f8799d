// The synthesizer's command lists run through the runtime's audio microcode:
// a square-wave voice, read from the cartridge ROM through the game's sample
// DMA cache, must come out of the output buffer at its frequency.
#include "synth_world.hpp"

#include "audio_commands.hpp"
#include "game/functions.hpp"
#include "game/voice.hpp"
#include "rsp/vosk_audio.hpp"
#include "vetrin/message_queue.hpp"
#include "vetrin/os_task.hpp"
#include "vetrin/threads.hpp"
#include "zarn/rom_image.hpp"
#include "zarn/rsp.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <complex>
#include <numbers>

namespace {

using namespace sound_test;

constexpr u32 task_at = 0x80001000u;
constexpr u32 ucode_data_at = 0x80002000u;
constexpr u32 frame_samples = 552;
constexpr u32 sample_rom = 0x1000;

zarn::MicrocodeFn* select_audio(const OSTask* task) {
    return task->type == vetrin::task_type_audio ? &vosk_audio_ucode : nullptr;
}

// The frequency of the largest bin of a Hann-windowed spectrum.
double peak_frequency(const std::vector<double>& signal, double rate) {
    const std::size_t n = signal.size();
    std::vector<std::complex<double>> x(n);
    for (std::size_t i = 0; i < n; i++) {
        const double window = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n));
        x[i] = signal[i] * window;
    }
    for (std::size_t i = 1, j = 0; i < n; i++) {
        std::size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1) {
            j ^= bit;
        }
        j ^= bit;
        if (i < j) {
            std::swap(x[i], x[j]);
        }
    }
    for (std::size_t length = 2; length <= n; length <<= 1) {
        const std::complex<double> w = std::polar(1.0, -2 * std::numbers::pi / static_cast<double>(length));
        for (std::size_t i = 0; i < n; i += length) {
            std::complex<double> wk = 1;
            for (std::size_t k = 0; k < length / 2; k++) {
                const std::complex<double> a = x[i + k];
                const std::complex<double> b = x[i + k + length / 2] * wk;
                x[i + k] = a + b;
                x[i + k + length / 2] = a - b;
                wk *= w;
            }
        }
    }
    std::size_t best = 1;
    for (std::size_t k = 1; k < n / 2; k++) {
        if (std::abs(x[k]) > std::abs(x[best])) {
            best = k;
        }
    }
    return static_cast<double>(best) * rate / static_cast<double>(n);
}

struct RenderCase {
    float pitch;
    bool unity;
};

class SynthRender : public SynthWorld, public testing::WithParamInterface<RenderCase> {
protected:
    SynthRender() {
        const zarn::HostRspCallbacks callbacks{&select_audio};
        zarn::set_rsp_callbacks(&callbacks);
        m.put_bytes(ucode_data_at, audio_test::game_ucode_image().bytes);
        vetrin::set_game_thread_flag(true);
    }
    ~SynthRender() override {
        zarn::set_rsp_callbacks(nullptr);
        vetrin::handle_external_messages(m.rdram());
        vetrin::set_game_thread_flag(false);
        zarn::set_rom_image({});
    }

    // Builds one frame's list and runs it as the audio thread's task would,
    // after the collection of the sample DMA cache.
    std::vector<std::int16_t> render_frame() {
        m.call(func_80026944);
        synth_scene::frame(m.rdram(), m.ctx(), frame_samples);
        OSTask* task = reinterpret_cast<OSTask*>(guest::word_ptr(m.rdram(), task_at));
        *task = OSTask{};
        task->type = vetrin::task_type_audio;
        task->ucode_data = ucode_data_at;
        task->ucode_data_size = static_cast<u32>(audio_test::game_ucode_image().bytes.size());
        task->data_ptr = synth_scene::list_at;
        task->data_size = 8 * m.u32_at(synth_scene::count_at);
        EXPECT_TRUE(zarn::rsp_run_task(m.rdram(), task));
        std::vector<std::int16_t> left;
        for (u32 i = 0; i < frame_samples; i++) {
            left.push_back(static_cast<std::int16_t>(m.u16_at(synth_scene::output_at + 4 * i)));
        }
        return left;
    }
};

// A 64-frame looped square wave of period 32 samples: at pitch r it plays at
// 28805 x r / 32 Hz.
TEST_P(SynthRender, ASquareWaveVoicePlaysAtItsFrequency) {
    const RenderCase c = GetParam();
    build(24, 256, synth_scene::output_rate, synth_scene::create_sample_dma_cache(m.rdram(), m.ctx()));
    const synth_scene::Wave w = synth_scene::place_square_wave(m.rdram(), synth_scene::tables_at, sample_rom, 64, 1, true);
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
    EXPECT_NEAR(peak_frequency(window, synth_scene::output_rate), expected, expected * 0.01);
}

INSTANTIATE_TEST_SUITE_P(Pitches, SynthRender,
                         testing::Values(RenderCase{1.0f, true}, RenderCase{1.25f, false}, RenderCase{0.75f, false}));

} // namespace
