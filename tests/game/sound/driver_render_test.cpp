// End to end: a song of one note, started through the sound driver after the
// sound system's real start-up, is played by the driver's player inside the
// synthesizer's frames, rendered by the runtime's audio microcode from a wave
// in the cartridge ROM, and must sound at the note's pitch.
#include "driver_world.hpp"

#include "spectrum.hpp"

#include "microcode_frames.hpp"

#include <algorithm>

namespace driver_test {
namespace {

constexpr u32 frame_samples = 552;
constexpr u32 sample_rom = 0x1000;
constexpr double output_rate = 28800; // what the start-up asks the interface for

struct NoteCase {
    u8 key;
    double ratio; // of the wave's own pitch: key 60 plays it as it is
};

class DriverRender : public DriverWorld, public testing::WithParamInterface<NoteCase> {
protected:
    std::vector<double> render_frame() {
        const std::vector<std::int16_t> left = frames.render(frame_samples);
        return {left.begin(), left.end()};
    }

    sound_test::MicrocodeFrames frames{m};
};

// A 64-frame looped square wave of period 32 samples.
TEST_P(DriverRender, AOneNoteSongSoundsAtItsPitch) {
    const NoteCase c = GetParam();
    const synth_scene::Wave w = synth_scene::place_square_wave(m.rdram(), data_at + 0x3000, sample_rom, 64, 1, true);
    synth_scene::publish_rom(m.rdram(), 2 * sample_rom);
    guest::fill_guest(m.rdram(), synth_scene::rom_window, 0, 2 * sample_rom); // only the ROM holds the wave now
    start_up();
    place_bank(data_at + 0x2000, w.table);
    const u32 note = data_at + 0x800;
    // An envelope rising to full level at once (the reset leaves none that
    // moves), then the note, held for ever.
    put_stream(note, {cmd_inline_envelope, 1, 0, 1, 127, 1, 127, 15, c.key, 0x7F, 0xFF, 0xFF});
    const u32 master = data_at + 0x900;
    put_stream(master, {cmd_end});
    const u32 song = place_song(data_at, master, {note});
    const u32 handle = m.call(func_80022B74, {song});
    ASSERT_NE(handle, 0u);

    std::vector<double> left;
    for (int f = 0; f < 40; f++) {
        const std::vector<double> frame = render_frame();
        if (f > 1) {
            left.insert(left.end(), frame.begin(), frame.end());
        }
    }
    EXPECT_EQ(m.call(func_8002318C, {handle}), 1u) << "the note's channel plays on; the master has ended";
    const std::vector<double> window(left.end() - 16384, left.end());
    const auto [low, high] = std::minmax_element(window.begin(), window.end());
    EXPECT_GT(*high - *low, 8000.0) << "the note is heard";
    const double expected = output_rate * c.ratio / 32.0;
    EXPECT_NEAR(sound_test::peak_frequency(window, output_rate), expected, expected * 0.01);
}

INSTANTIATE_TEST_SUITE_P(Keys, DriverRender,
                         testing::Values(NoteCase{60, 1.0}, NoteCase{67, 1.4983070768766815},
                                         NoteCase{53, 0.6674199270850172}));

} // namespace
} // namespace driver_test
