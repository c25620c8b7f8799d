// The host on real SDL: the program window and frame pump through a whole
// runtime start (under a virtual X server), and the audio output on SDL's disk
// driver, whose file shows what reached the device.

#include "zarn_host/audio_output.hpp"
#include "zarn_host/audio_output_testing.hpp"
#include "zarn_host/host_callbacks.hpp"
#include "zarn_host/program.hpp"
#include "zarn_host/sdl_window.hpp"

#include "platform/threads.hpp"
#include "vetrin/audio.hpp"
#include "zarn/core/rom.hpp"

#include "eventually.hpp"
#include "guest_machine.hpp"
#include "scratch_files.hpp"
#include "stub_render_context.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

using testing::HasSubstr;
using zarn::test::eventually;

// Opens SDL's audio on the disk driver, writing into a scratch file.
void start_disk_audio(const std::filesystem::path& file) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_STREQ(SDL_GetCurrentAudioDriver(), "disk");
}

// ---- The window through a runtime start ----

std::atomic<void*> renderer_window{nullptr};
std::atomic<bool> renderer_made{false};

std::unique_ptr<vetrin::renderer::RendererContext> window_factory(std::uint8_t*, vetrin::NativeWindow window,
                                                                  std::uint32_t, bool) {
    renderer_window = window.window;
    renderer_made = true;
    return std::make_unique<zarn::test::StubRenderContext>();
}

int failures = 0;
void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "CHECK FAILED: %s\n", what);
        failures++;
    }
}

void start_with_host_tables() {
    zarn::test::ScratchDir dir;
    zarn::set_data_folder(dir.path());
    start_disk_audio(dir / "start.raw");
    zarn_host::reset_audio(32000);
    zarn_host::FrontendHooks hooks{};
    hooks.create_render_context = &window_factory;
    zarn_host::set_frontend_hooks(hooks);

    // Closing the window once the OS layer is up ends the program.
    std::thread closer([] {
        if (eventually([] { return renderer_made.load(); })) {
            SDL_Event event{};
            event.type = SDL_QUIT;
            SDL_PushEvent(&event);
        }
    });
    vetrin::NativeWindow window{};
    zarn_host::start_runtime(zarn::ProjectVersion{0, 1, 0, ""}, window, zarn_host::make_host_callbacks());
    closer.join();

    SDL_Window* made = zarn_host::program_window();
    check(made != nullptr, "the window exists");
    check(std::string(SDL_GetCurrentVideoDriver()) == "x11", "SDL runs on x11");
    check(std::string(SDL_GetWindowTitle(made)) == zarn_host::program_name, "the title is the program's name");
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(made, &width, &height);
    check(width == 1280 && height == 960, "the window is 1280 by 960");
    check((SDL_GetWindowFlags(made) & SDL_WINDOW_RESIZABLE) != 0, "the window is resizable");
    check(window.window != nullptr && window.window == renderer_window.load(),
          "the renderer gets the window's native handle");
    check(window.thread_id == static_cast<std::uint32_t>(platform::current_thread_id()),
          "the window names the thread that made it");
    const zarn_host::AudioOutputState audio = zarn_host::audio_output_state();
    check(audio.device != 0 && audio.last_requested_rate == 48000 && audio.output_rate == 48000,
          "the OS layer's default rate reopened the output");
    if (failures == 0) {
        std::fprintf(stderr, "all checks held\n");
    }
    zarn_host::close_audio();
    std::error_code ignored;
    std::filesystem::remove_all(dir.path(), ignored);
    std::exit(failures == 0 ? 0 : 1);
}

TEST(HostWindow, RuntimeStartMakesTheProgramWindowAndAClosedWindowQuits) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(start_with_host_tables(), testing::ExitedWithCode(0), "create_window(.|\n)*all checks held");
}

// ---- Audio on the disk driver ----

class DiskAudio : public testing::Test {
protected:
    void SetUp() override {
        start_disk_audio(file);
        table = zarn_host::audio_output_callbacks();
        vetrin::set_audio_callbacks(&table);
    }
    void TearDown() override {
        zarn_host::close_audio();
        zarn_host::set_main_volume(100);
        vetrin::set_audio_callbacks(nullptr);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    zarn::test::ScratchDir dir;
    std::filesystem::path file = dir / "out.raw";
    vetrin::AudioCallbacks table{};
};

TEST_F(DiskAudio, AGuestFrameReachesTheDeviceLeftThenRight) {
    zarn::test::GuestMachine machine;
    machine.put_halves(0x80100000u, {0x1111, 0x2222});
    testing::internal::CaptureStderr();
    zarn_host::reset_audio(32000);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_THAT(log, HasSubstr("freq=32000 driver=disk"));
    EXPECT_THAT(log, HasSubstr("[audio] device opened id="));
    ASSERT_NE(zarn_host::audio_output_state().device, 0u);

    vetrin::audio_queue_buffer(machine.rdram(), 0x80100000u, 4);
    ASSERT_TRUE(eventually([] { return zarn_host::get_frames_remaining() == 0; }));
    zarn_host::close_audio(); // the device thread writes what it took, then the file closes

    const std::vector<std::uint8_t> bytes = zarn::test::read_bytes(file);
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    const auto first = std::find_if(samples.begin(), samples.end(), [](std::int16_t s) { return s != 0; });
    ASSERT_NE(first, samples.end()) << "nothing but silence in " << bytes.size() << " bytes";
    ASSERT_LT(first + 1, samples.end());
    EXPECT_EQ((first - samples.begin()) % 2, 0) << "the frame starts on a left sample";
    EXPECT_EQ(first[0], 0x1111);
    EXPECT_EQ(first[1], 0x2222);
}

TEST_F(DiskAudio, TheSameRateIsKeptAndANewRateReopens) {
    testing::internal::CaptureStderr();
    zarn_host::reset_audio(32000);
    const int resets = zarn_host::audio_output_state().resets;
    // The first request reopens even at the start-up rate: none was asked for yet.
    zarn_host::set_audio_frequency(32000);
    EXPECT_EQ(zarn_host::audio_output_state().resets, resets + 1);
    zarn_host::set_audio_frequency(32000);
    EXPECT_EQ(zarn_host::audio_output_state().resets, resets + 1);
    zarn_host::set_audio_frequency(22050);
    const std::string log = testing::internal::GetCapturedStderr();
    const zarn_host::AudioOutputState state = zarn_host::audio_output_state();
    EXPECT_EQ(state.resets, resets + 2);
    EXPECT_NE(state.device, 0u);
    EXPECT_EQ(state.output_rate, 22050u);
    EXPECT_THAT(log, HasSubstr("freq=22050 driver=disk (had_device=1)\n"));
    EXPECT_THAT(log, HasSubstr("have.freq=22050 have.samples=512\n"));
}

// Main Volume on what reaches the device. Buffers of one audio task's output
// are queued back to back from guest memory, the volume changed between them:
// the buffer after a change moves to the new level without a jump, and from the
// one after it every sample is the game's scaled by the volume.
TEST_F(DiskAudio, MainVolumeScalesWhatReachesTheDeviceFromTheNextBuffer) {
    constexpr std::size_t frames = 184;
    constexpr std::uint32_t buffer = 0x80100000u;
    zarn::test::GuestMachine machine;
    // Never silent, and no two samples alike.
    std::vector<std::int16_t> sound(2 * frames);
    for (std::size_t k = 0; k < frames; k++) {
        sound[2 * k] = static_cast<std::int16_t>(1000 + 97 * k);
        sound[2 * k + 1] = static_cast<std::int16_t>(-2000 - 89 * static_cast<int>(k));
        machine.put_u16(buffer + 4 * static_cast<std::uint32_t>(k), static_cast<std::uint16_t>(sound[2 * k]));
        machine.put_u16(buffer + 4 * static_cast<std::uint32_t>(k) + 2, static_cast<std::uint16_t>(sound[2 * k + 1]));
    }
    testing::internal::CaptureStderr();
    zarn_host::reset_audio(32000);
    testing::internal::GetCapturedStderr();
    ASSERT_NE(zarn_host::audio_output_state().device, 0u);

    // Each step: the volume set, then two buffers. The device thread waits
    // until all are queued, so it takes them back to back however long the
    // queueing takes on a busy machine.
    const double steps[] = {100, 50, 0, 100};
    SDL_LockAudioDevice(zarn_host::audio_output_state().device);
    for (const double percent : steps) {
        zarn_host::set_main_volume(percent);
        vetrin::audio_queue_buffer(machine.rdram(), buffer, 4 * frames);
        vetrin::audio_queue_buffer(machine.rdram(), buffer, 4 * frames);
    }
    SDL_UnlockAudioDevice(zarn_host::audio_output_state().device);
    ASSERT_TRUE(eventually([] { return zarn_host::get_frames_remaining() == 0; }));
    zarn_host::close_audio();

    const std::vector<std::uint8_t> bytes = zarn::test::read_bytes(file);
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    const auto first = std::find_if(samples.begin(), samples.end(), [](std::int16_t s) { return s != 0; });
    ASSERT_NE(first, samples.end()) << "nothing but silence in " << bytes.size() << " bytes";
    const std::size_t start = static_cast<std::size_t>(first - samples.begin());
    ASSERT_GE(samples.size(), start + std::size(steps) * 4 * frames);
    double before = 1.0;
    for (std::size_t step = 0; step < std::size(steps); step++) {
        SCOPED_TRACE(testing::Message() << "Main Volume " << steps[step] << " %");
        const double gain = steps[step] / 100.0;
        const std::int16_t* change = &samples[start + step * 4 * frames];
        const std::int16_t* steady = change + 2 * frames;
        double last_gain = before;
        for (std::size_t i = 0; i < 2 * frames; i++) {
            EXPECT_LE(std::abs(steady[i] - sound[i] * gain), 1.0) << "sample " << i << " of the buffer after";
            // The gain a sample of the changing buffer was played at: between the
            // two levels, and never far from the one before it.
            const double played = static_cast<double>(change[i]) / sound[i];
            EXPECT_GE(played, std::min(before, gain) - 0.002) << "sample " << i << " of the changing buffer";
            EXPECT_LE(played, std::max(before, gain) + 0.002) << "sample " << i << " of the changing buffer";
            EXPECT_LE(std::abs(played - last_gain), 0.02) << "a jump at sample " << i << " of the changing buffer";
            last_gain = played;
        }
        before = gain;
    }
}

// A starved queue: each buffer that comes after the device has played
// everything before it ends one gap; buffers queued back to back end none,
// and a gap the game saw on the way (asking what is left) still counts once.
TEST_F(DiskAudio, EveryGapBetweenTwoBuffersIsCountedOnce) {
    testing::internal::CaptureStderr();
    zarn_host::reset_audio(32000);
    ASSERT_NE(zarn_host::audio_output_state().device, 0u);
    const std::vector<std::int16_t> buffer(2 * 256, 1000); // 8 ms of sound
    const auto queue = [&] { zarn_host::queue_samples(buffer.data(), buffer.size()); };
    const auto drained = [] { return eventually([] { return zarn_host::get_frames_remaining() == 0; }); };
    const zarn_host::AudioRunTotals before = zarn_host::audio_run_totals();

    queue(); // the first after the open follows no buffer
    for (int gap = 0; gap < 4; gap++) {
        ASSERT_TRUE(drained());
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        queue();
    }
    EXPECT_EQ(zarn_host::audio_run_totals().underruns - before.underruns, 4u);

    ASSERT_TRUE(drained());
    for (int i = 0; i < 3; i++) {
        queue();
    }
    EXPECT_EQ(zarn_host::audio_run_totals().underruns - before.underruns, 5u) << "one gap before the three";
    EXPECT_EQ(zarn_host::audio_run_totals().buffers - before.buffers, 8u);
    testing::internal::GetCapturedStderr();

    testing::internal::CaptureStderr();
    zarn_host::report_audio_totals();
    const zarn_host::AudioRunTotals after = zarn_host::audio_run_totals();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[audio] " + std::to_string(after.underruns) + " underruns in " +
                                                          std::to_string(after.buffers) + " buffers\n");
}

} // namespace
