// The game as it runs with a ROM: the program's own start-up boots the
// synthetic cartridge with the automatic boot switch, under the virtual X
// server on lavapipe, with SDL's audio on the disk driver and the input layer
// reading a virtual pad. This test binary is also that program: in the child
// it registers the cartridge (its digest and internal name), tells the
// renderer the cartridge's microcodes, holds START on its pad while the test
// asks for it, and notes a digest of every display list that reaches the
// renderer. Nothing of the runtime, the renderer, the audio output or the game
// is stood in; the test reads what comes out: the log, the renderer's frame
// logs and captures, the window's pixels, the audio file and the digests.

#include "cartridge_program.hpp"
#include "display_list_wrap.hpp"
#include "display_list_digest.hpp"
#include "game_cartridge.hpp"
#include "program_window.hpp"
#include "scratch_files.hpp"
#include "spectrum.hpp"
#include "zip_writer.hpp"

#include "game/menu/frame/draw_words.hpp"

#include "lanth/core/application.hpp"
#include "lanth/textures/texture_cache.hpp"

#include "vetrin/events.hpp"
#include "zarn/guest.hpp"
#include "zarn/core/rom.hpp"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace zarn::test;
using u8 = std::uint8_t;
using u32 = std::uint32_t;

constexpr const char* child_variable = "ZARN_GAME_RUN_CHILD";
constexpr const char* pad_variable = "ZARN_GAME_RUN_PAD";
constexpr const char* digests_variable = "ZARN_GAME_RUN_DIGESTS";
// The window is found by its class, the program file's name (its title is
// set in a form the search tool does not read).
constexpr const char* window_class = "zarn_game_run_tests";

} // namespace

// Every display list on its way into the renderer: its digest, and whether the
// menus had started (S7's display-list area word is set by its init).
extern "C" void __wrap__ZN5Lanth11Application19processDisplayListsEPhjjb(Lanth::Application* self, std::uint8_t* rdram,
                                                                         std::uint32_t start, std::uint32_t end,
                                                                         bool hle) {
    static std::FILE* out = [] {
        const char* path = std::getenv(digests_variable);
        return path != nullptr ? std::fopen(path, "w") : nullptr;
    }();
    if (out != nullptr && hle) {
        const bool menus = guest::read_u32(rdram, game::menu_draw::list_area) != 0;
        std::fprintf(out, "%s %016llx\n", menus ? "menu" : "intro",
                     static_cast<unsigned long long>(zarn::test::display_list_digest(rdram, start)));
        std::fflush(out);
    }
    __real__ZN5Lanth11Application19processDisplayListsEPhjjb(self, rdram, start, end, hle);
}

// Every load of texture packs, with the number of texture hashes the loaded
// packs resolve, and every clearing, noted in the log.
extern "C" bool
__real__ZN5Lanth12TextureCache26loadReplacementDirectoriesERKSt6vectorINS_20ReplacementDirectoryESaIS2_EE(
    Lanth::TextureCache* self, const std::vector<Lanth::ReplacementDirectory>& directories);
extern "C" bool
__wrap__ZN5Lanth12TextureCache26loadReplacementDirectoriesERKSt6vectorINS_20ReplacementDirectoryESaIS2_EE(
    Lanth::TextureCache* self, const std::vector<Lanth::ReplacementDirectory>& directories) {
    const bool loaded =
        __real__ZN5Lanth12TextureCache26loadReplacementDirectoriesERKSt6vectorINS_20ReplacementDirectoryESaIS2_EE(
            self, directories);
    std::size_t resolved = 0;
    {
        std::lock_guard lock(self->mutex);
        for (const Lanth::ReplacementResolvedMap& pack : self->textureTable.replacementMap.resolvedPathMaps) {
            resolved += pack.size();
        }
    }
    std::fprintf(stderr, "[game-run] texture packs loaded: %zu, resolving %zu\n", directories.size(), resolved);
    return loaded;
}
extern "C" void __real__ZN5Lanth12TextureCache17clearReplacementsEv(Lanth::TextureCache* self);
extern "C" void __wrap__ZN5Lanth12TextureCache17clearReplacementsEv(Lanth::TextureCache* self) {
    __real__ZN5Lanth12TextureCache17clearReplacementsEv(self);
    std::fputs("[game-run] texture packs cleared\n", stderr);
}

namespace {

// ---- The test: runs of the program ----

// The program and whatever it started end with the test.
struct ProgramEnder {
    pid_t pid;
    ~ProgramEnder() {
        kill(-pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
};

std::size_t count_lines(const std::filesystem::path& path) {
    const std::string text = read_text(path);
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// The renderer's recorded frames ("time,frame buffer,..." lines) that the
// game's lists made: before the game starts the host has the placeholder
// frame buffers cleared, which are not the game's.
std::size_t game_workloads(const std::filesystem::path& path) {
    std::istringstream lines(read_text(path));
    std::size_t count = 0;
    for (std::string line; std::getline(lines, line);) {
        const std::size_t comma = line.find(',');
        if (comma == std::string::npos) {
            continue;
        }
        const u32 frame_buffer = static_cast<u32>(std::stoul(line.substr(comma + 1), nullptr, 16)) | 0x80000000u;
        if (frame_buffer != vetrin::placeholder_framebuffer_a && frame_buffer != vetrin::placeholder_framebuffer_b) {
            count++;
        }
    }
    return count;
}

struct Digest {
    bool menu;
    std::string value;
};

std::vector<Digest> read_digests(const std::filesystem::path& path) {
    std::vector<Digest> all;
    std::istringstream lines(read_text(path));
    for (std::string phase, value; lines >> phase >> value;) {
        all.push_back({phase == "menu", value});
    }
    return all;
}

// The frames of one phase with every run of repeats dropped: a frame is kept
// when it differs from both frames before it, so a still picture the game
// draws from two alternating colour sets counts once, however long it stays.
std::vector<std::string> distinct_frames(const std::vector<Digest>& all, bool menu) {
    std::vector<std::string> frames;
    std::vector<std::string> kept;
    for (const Digest& d : all) {
        if (d.menu != menu) {
            continue;
        }
        const std::size_t n = frames.size();
        const bool repeat = (n >= 1 && frames[n - 1] == d.value) || (n >= 2 && frames[n - 2] == d.value);
        frames.push_back(d.value);
        if (!repeat) {
            kept.push_back(d.value);
        }
    }
    return kept;
}

// A run's intro: the fade-in's frames up to the still picture it holds (the
// first frame drawn for a quarter of the intro at the least), and its last
// frame, the screen START faded out.
struct Intro {
    std::vector<std::string> opening;
    bool held = false;
    std::string last;
};

Intro intro_of(const std::vector<Digest>& all) {
    std::map<std::string, std::size_t> drawn;
    std::size_t frames = 0;
    for (const Digest& d : all) {
        if (!d.menu) {
            drawn[d.value]++;
            frames++;
        }
    }
    Intro intro;
    const std::vector<std::string> distinct = distinct_frames(all, false);
    for (const std::string& frame : distinct) {
        intro.opening.push_back(frame);
        if (4 * drawn[frame] >= frames) {
            intro.held = true;
            break;
        }
    }
    if (!distinct.empty()) {
        intro.last = distinct.back();
    }
    return intro;
}

// A capture of the renderer: 32-bit top-down rows, blue, green, red, alpha.
Shot read_capture(const std::filesystem::path& path) {
    const std::vector<u8> bytes = read_bytes(path);
    Shot shot;
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') {
        return shot;
    }
    const auto word = [&](std::size_t at) {
        return static_cast<std::int32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                         static_cast<u32>(bytes[at + 3]) << 24);
    };
    shot.width = word(18);
    shot.height = -word(22);
    if (shot.width <= 0 || shot.height <= 0 ||
        bytes.size() < 54 + static_cast<std::size_t>(shot.width) * static_cast<std::size_t>(shot.height) * 4) {
        return {};
    }
    for (int i = 0; i < shot.width * shot.height; i++) {
        const u8* p = bytes.data() + 54 + 4 * static_cast<std::size_t>(i);
        shot.pixels.push_back(static_cast<u32>(p[2]) << 16 | static_cast<u32>(p[1]) << 8 | p[0]);
    }
    return shot;
}

// The left channel of the last stretch of interleaved stereo sound ending
// at or before sample `end` that sounds throughout: every block of it swings
// wide (a square wave at the music's level, never the silence of a gap).
// Empty when there is none.
std::vector<double> sounding_stretch(const std::vector<std::int16_t>& audio, std::size_t end) {
    constexpr std::size_t frames = 16384;
    constexpr std::size_t block = 512;
    constexpr int swing = 2000;
    const auto sounds = [&](std::size_t first_frame) {
        const auto [low, high] =
            std::minmax_element(audio.begin() + static_cast<std::ptrdiff_t>(2 * first_frame),
                                audio.begin() + static_cast<std::ptrdiff_t>(2 * (first_frame + block)));
        return *high - *low > swing;
    };
    for (std::size_t last = end / 2; last >= frames; last -= block) {
        bool throughout = true;
        for (std::size_t b = last - frames; b < last && throughout; b += block) {
            throughout = sounds(b);
        }
        if (throughout) {
            std::vector<double> left;
            for (std::size_t f = last - frames; f < last; f++) {
                left.push_back(audio[2 * f]);
            }
            return left;
        }
    }
    return {};
}

// The end of a program's log, which says where it stopped.
std::string tail_of(const std::string& log) {
    constexpr std::size_t shown = 6000;
    return log.size() <= shown ? log : log.substr(log.size() - shown);
}

// That the log never says the text, or where it first does.
testing::AssertionResult never_says(const std::string& log, const std::string& text) {
    const std::size_t at = log.find(text);
    if (at == std::string::npos) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "the log says \"" << text
                                       << "\": " << log.substr(at >= 300 ? at - 300 : 0, 1200);
}

std::size_t colours_of(const Shot& shot) {
    std::vector<u32> sorted = shot.pixels;
    std::sort(sorted.begin(), sorted.end());
    return static_cast<std::size_t>(std::unique(sorted.begin(), sorted.end()) - sorted.begin());
}

bool same_pixels(const Shot& a, const Shot& b) {
    return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

// The UI's assets beside the program, as an installed program has them
// (without them it stops at start-up to say where it looked).
void copy_assets(const ScratchDir& work) {
    std::filesystem::create_directories(work / "assets" / "promptfont");
    for (const char* asset : {"InterVariable.ttf", "NotoEmoji-Regular.ttf", "zarn.rcss", "promptfont/promptfont.ttf"}) {
        std::filesystem::copy_file(std::filesystem::path(ZARN_ASSETS_DIR) / asset, work / "assets" / asset);
    }
}

// The assets and the synthetic cartridge in a run's folder; the cartridge's path.
std::filesystem::path install_cartridge(const ScratchDir& work) {
    copy_assets(work);
    game_cartridge::GameCartridge cart;
    const std::filesystem::path rom = work / "cartridge.z64";
    write_bytes(rom, cart.image());
    return rom;
}

// What one run leaves.
struct ProgramRun {
    int status = -1;
    std::string log;
    std::vector<Digest> digests;
    std::size_t intro_tasks_at_start = 0; // display lists sent when START went down
    Shot intro;                           // the window during the intro
    Shot menu;                            // the window on the menus' first screen
    std::vector<Shot> captures;           // the renderer's own frames during the intro
    std::size_t frames_swapped = 0;       // frames the game finished and queued for the screen
    std::size_t tasks_sent = 0;           // display lists the gfx thread handed the renderer
    std::size_t workloads = 0;            // frames the renderer recorded from the game's lists
    std::vector<std::int16_t> audio;      // what the disk driver wrote
    std::size_t audio_at_start = 0;       // samples it had written when START went down
    std::string files;                    // what the run left in its folder
    bool validation_loaded = false;       // the validation layer was in the program
};

// Whether the running program has the Vulkan validation layer's library mapped.
bool has_validation_layer(pid_t pid) {
    return read_text("/proc/" + std::to_string(pid) + "/maps").find("libVkLayer_khronos_validation") !=
           std::string::npos;
}

// The intro runs at least this many frames before the pad presses START.
constexpr std::size_t intro_frames = 620;
// The renderer's captures of its own output: presents from the 240th on are
// counted, these are written out; START waits for the last of them.
constexpr int first_capture = 245;
constexpr int captures = 8;

std::filesystem::path capture_name(int n) {
    char name[32];
    std::snprintf(name, sizeof name, "qzv_present_%04d.bmp", n);
    return name;
}
// And the menus this many before the window is closed.
constexpr std::size_t menu_frames = 150;

class GameRun : public testing::Test {
protected:
    static void SetUpTestSuite() {
        game_cartridge::GameCartridge cart;
        rom_ = new std::vector<u8>(cart.image());
        first_ = new ProgramRun;
        second_ = new ProgramRun;
        // The first run under the validation layer; the second, which only
        // gives its frames to compare, runs faster without it.
        play(*first_, true);
        play(*second_, false);
    }
    static void TearDownTestSuite() {
        delete rom_;
        delete first_;
        delete second_;
    }

    static std::filesystem::path self() { return std::filesystem::read_symlink("/proc/self/exe"); }

    static std::vector<std::string> child_variables(const ScratchDir& work, const ScratchDir& data,
                                                    const std::filesystem::path& rom, bool validation) {
        std::vector<std::string> variables = {std::string(child_variable) + "=1",
                                              "XDG_DATA_HOME=" + data.path().string(),
                                              "QZV_AUTOBOOT=" + rom.string(),
                                              std::string(pad_variable) + "=" + (work / "start.pad").string(),
                                              std::string(digests_variable) + "=" + (work / "digests.txt").string(),
                                              "SDL_AUDIODRIVER=disk",
                                              "SDL_DISKAUDIOFILE=" + (work / "audio.raw").string(),
                                              "QZV_AUDIO_LOG=1",
                                              "QZV_PRESENT_LUM=1",
                                              "QZV_BMP_START=" + std::to_string(first_capture),
                                              "QZV_BMP_COUNT=" + std::to_string(captures),
                                              "QZV_LUM_END=" + std::to_string(first_capture + captures)};
        if (validation) {
            variables.push_back("VK_INSTANCE_LAYERS=VK_LAYER_KHRONOS_validation");
            // A hazard between GPU accesses is reported like any other error.
            variables.push_back("VK_LAYER_ENABLES=VK_VALIDATION_FEATURE_ENABLE_SYNCHRONIZATION_VALIDATION_EXT");
        }
        return variables;
    }

    // Boots the cartridge, waits out the intro, presses START, lets the menus
    // run and quits through the program's prompt.
    static void play(ProgramRun& run, bool validation) {
        ScratchDir work;
        ScratchDir data;
        copy_assets(work);
        const std::filesystem::path rom = work / "cartridge.z64";
        write_bytes(rom, *rom_);
        const std::filesystem::path log = work / "program.log";
        const pid_t pid = start_program(self(), work.path(), child_variables(work, data, rom, validation), log);
        ASSERT_GT(pid, 0);
        struct Reaper {
            pid_t pid;
            int status = -1;
            bool done = false;
            void finish(int seconds) {
                int raw = 0;
                const bool ended = poll_until([&] { return waitpid(pid, &raw, WNOHANG) == pid; }, seconds);
                if (!ended) {
                    kill(pid, SIGKILL);
                    waitpid(pid, &raw, 0);
                }
                done = true;
                status = ended && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
            }
            ~Reaper() {
                if (!done) {
                    finish(0);
                }
            }
        } reaper{pid};
        const auto digests = [&] { return read_digests(work / "digests.txt"); };
        const auto menu_count = [&] {
            const std::vector<Digest> all = digests();
            return static_cast<std::size_t>(
                std::count_if(all.begin(), all.end(), [](const Digest& d) { return d.menu; }));
        };

        std::vector<unsigned long> windows;
        const bool shown = poll_until(
            [&] {
                windows = class_windows(window_class);
                return windows.size() == 1;
            },
            120);
        const auto intro_done = [&] {
            return digests().size() >= intro_frames &&
                   std::filesystem::exists(work / capture_name(first_capture + captures - 1));
        };
        if (shown && poll_until(intro_done, 600)) {
            run.validation_loaded = has_validation_layer(pid);
            run.intro = screenshot(windows.front());
            // START is held for three frames and let go well before the
            // intro's fade-out ends, so the menus never see it held.
            run.intro_tasks_at_start = digests().size();
            std::error_code no_file;
            run.audio_at_start = static_cast<std::size_t>(std::filesystem::file_size(work / "audio.raw", no_file) / 2);
            write_text(work / "start.pad", "");
            poll_until([&] { return digests().size() >= run.intro_tasks_at_start + 3; }, 60);
            std::filesystem::remove(work / "start.pad");
            poll_until([&] { return menu_count() >= menu_frames; }, 300);
            run.menu = screenshot(windows.front());
        }
        if (!windows.empty()) {
            quit_running_game(windows.front());
        }
        reaper.finish(60);
        run.status = reaper.status;
        run.log = read_text(log);
        run.digests = digests();
        run.frames_swapped = count_lines(work / "qzv_swap_log.csv");
        run.tasks_sent = count_lines(work / "qzv_dl_log.csv");
        run.workloads = game_workloads(work / "qzv_submit_log.csv");
        for (int n = first_capture; n < first_capture + captures; n++) {
            const Shot capture = read_capture(work / capture_name(n));
            if (!capture.pixels.empty()) {
                run.captures.push_back(capture);
            }
        }
        for (const auto& entry : std::filesystem::directory_iterator(work.path())) {
            run.files += entry.path().filename().string() + " ";
        }
        const std::vector<u8> audio = read_bytes(work / "audio.raw");
        run.audio.resize(audio.size() / 2);
        std::memcpy(run.audio.data(), audio.data(), run.audio.size() * 2);
    }

    static std::vector<u8>* rom_;
    static ProgramRun* first_;
    static ProgramRun* second_;
};

std::vector<u8>* GameRun::rom_ = nullptr;
ProgramRun* GameRun::first_ = nullptr;
ProgramRun* GameRun::second_ = nullptr;

TEST_F(GameRun, TheProgramBootsTheCartridgeAndLoadsItsOverlaysByCartridgeDma) {
    const ProgramRun& run = *first_;
    EXPECT_EQ(run.status, 0) << tail_of(run.log);
    const std::string& log = run.log;
    // The boot megabyte from ROM offset 0x1000 to the entry, the first transfer.
    const std::size_t boot_copy = log.find("[qzv][rom_read#0] ");
    ASSERT_NE(boot_copy, std::string::npos) << tail_of(log);
    const std::string boot_line = log.substr(boot_copy, log.find('\n', boot_copy) - boot_copy);
    EXPECT_NE(boot_line.find(" ram=0x80000400 phys=0x10001000 off=0x1000 nbytes=0x100000 "), std::string::npos)
        << boot_line;
    // From the entry: the boot thread, the kernel's system threads, the game
    // thread and its graphics and audio threads, in the order the boot makes them.
    std::size_t at = 0;
    for (const char* thread :
         {"id=1 entry=0x800004D0", "id=4 entry=0x80000EDC", "id=18 entry=0x80001024", "id=17 entry=0x80001180",
          "id=6 entry=0x800222D8", "id=3 entry=0x800033D4", "id=3 entry=0x80026F18"}) {
        at = log.find(std::string("[qzv][thread] ") + thread, at);
        ASSERT_NE(at, std::string::npos) << thread;
    }
    // The boot copy registers overlay A as resident; S6 and S7 share an address
    // and wait for their own transfers.
    EXPECT_NE(log.find("[qzv][ovl] boot-resident overlay rom=0x04C160 registered at 0x800E1B90"), std::string::npos);
    EXPECT_EQ(log.find("boot-resident overlay rom=0x073390"), std::string::npos);
    EXPECT_EQ(log.find("boot-resident overlay rom=0x0809D0"), std::string::npos);
    // The game thread's loop: overlay A, then S6, then (after START) S7.
    const std::size_t overlay_a = log.find("[qzv][ovl] map overlay rom=0x04C160 -> 0x800E1B90");
    const std::size_t s6 = log.find("[qzv][ovl] map overlay rom=0x073390 -> 0x8011C900");
    const std::size_t s7 = log.find("[qzv][ovl] map overlay rom=0x0809D0 -> 0x8011C900");
    ASSERT_NE(overlay_a, std::string::npos) << tail_of(log);
    ASSERT_NE(s6, std::string::npos) << tail_of(log);
    ASSERT_NE(s7, std::string::npos) << tail_of(log);
    EXPECT_LT(overlay_a, s6);
    EXPECT_LT(s6, s7);
    EXPECT_NE(log.find("[cartridge] START down"), std::string::npos);
    EXPECT_LT(log.find("[cartridge] START down"), s7) << "the menus come after START";
    // The intro ran its frames before that.
    const auto intro = std::count_if(run.digests.begin(), run.digests.end(), [](const Digest& d) { return !d.menu; });
    EXPECT_GE(static_cast<std::size_t>(intro), intro_frames);
    EXPECT_TRUE(never_says(log, "Exiting with exit status"));
    EXPECT_TRUE(never_says(log, "is not implemented"));
}

TEST_F(GameRun, EveryFrameReachesTheRendererAndTheWindowShowsItsOutput) {
    const ProgramRun& run = *first_;
    EXPECT_EQ(run.status, 0) << tail_of(run.log);
    EXPECT_TRUE(run.validation_loaded) << "the first run is not under the validation layer";
    EXPECT_TRUE(never_says(run.log, "Validation Error"));
    EXPECT_TRUE(never_says(run.log, "VUID-"));
    EXPECT_TRUE(never_says(run.log, "Unable to find a matching GBI"));
    // Every frame the game finished went through the RSP task path into the
    // renderer as one task, and the renderer made a frame of each (the last
    // may be on its way when the program ends).
    ASSERT_GT(run.tasks_sent, intro_frames);
    EXPECT_LE(run.digests.size() - std::min(run.digests.size(), run.tasks_sent), 1u) << "one may be on its way";
    EXPECT_LE(std::max(run.frames_swapped, run.tasks_sent) - std::min(run.frames_swapped, run.tasks_sent), 1u);
    EXPECT_LE(std::max(run.workloads, run.tasks_sent) - std::min(run.workloads, run.tasks_sent), 1u);

    // The intro's still picture: the window holds what the renderer put out.
    ASSERT_FALSE(run.captures.empty()) << "no capture of the renderer's frames among " << run.files;
    ASSERT_FALSE(run.intro.pixels.empty());
    EXPECT_GT(colours_of(run.intro), 16u) << "the intro is not one flat colour";
    EXPECT_TRUE(std::any_of(run.captures.begin(), run.captures.end(), [&](const Shot& capture) {
        return same_pixels(capture, run.intro);
    })) << "the window's pixels are none of the renderer's frames";
}

// The menus' first screen: panel 0's item, which the menu's camera faces from
// straight in front, stands in the middle of the cleared screen with the
// menu's picture on it.
TEST_F(GameRun, TheMenusFirstScreenShowsInTheWindow) {
    const ProgramRun& run = *first_;
    const Shot& menu = run.menu;
    ASSERT_FALSE(menu.pixels.empty());
    const std::uint32_t background = menu.at(4, 4);
    const int x = menu.width / 2;
    const int y = menu.height / 2;
    constexpr int half = 32;
    EXPECT_GT(lit_pixels(menu, x - half, y - half, x + half, y + half, background), 2 * half * 2 * half * 9 / 10)
        << "the item does not cover the middle of the window";
    EXPECT_EQ(lit_pixels(menu, 0, 0, menu.width, menu.height / 8, background), 0) << "the top of the screen is lit";
    EXPECT_EQ(lit_pixels(menu, 0, menu.height * 7 / 8, menu.width, menu.height, background), 0)
        << "the bottom of the screen is lit";
    EXPECT_GT(colours_of(menu), 16u) << "the item's picture is one flat colour";
    EXPECT_GT(difference(run.intro, menu, 0, 0, menu.width, menu.height), 1000) << "the window still shows the intro";
}

TEST_F(GameRun, TheGamesAudioThreadIsHeardAtTheRateTheGameSet) {
    const ProgramRun& run = *first_;
    EXPECT_EQ(run.status, 0) << tail_of(run.log);
    // The game asks for 28,800 Hz, which its audio interface turns into the
    // rate it can make; the last device the host opened plays at that rate.
    const std::string asked = "[qzv][ai] osAiSetFrequency(28800) -> ";
    const std::size_t set = run.log.find(asked);
    ASSERT_NE(set, std::string::npos) << tail_of(run.log);
    const int rate = std::stoi(run.log.substr(set + asked.size(), 8));
    const std::size_t opened = run.log.rfind("[audio] device opened id=");
    ASSERT_NE(opened, std::string::npos) << tail_of(run.log);
    EXPECT_EQ(run.log.compare(run.log.find("have.freq=", opened), 10 + std::to_string(rate).size() + 1,
                              "have.freq=" + std::to_string(rate) + " "),
              0)
        << run.log.substr(opened, 80);
    // The music is a note of the cartridge's square wave at its own pitch: a
    // period of 32 samples. It plays through the intro; the stretch measured
    // is the last one before START without a gap (the driver writes silence
    // where the queue ran dry, and once the game stops, until the program ends).
    ASSERT_GT(run.audio_at_start, 2u * 2 * static_cast<std::size_t>(rate)) << "less than two seconds of sound";
    ASSERT_LE(run.audio_at_start, run.audio.size());
    const std::vector<double> left = sounding_stretch(run.audio, run.audio_at_start);
    ASSERT_FALSE(left.empty()) << "no stretch of sound without a gap before START";
    EXPECT_NEAR(sound_test::peak_frequency(left, rate), rate / 32.0, rate / 32.0 * 0.02);
    // The host's count of gaps in its queue.
    EXPECT_NE(run.log.find(" underruns in "), std::string::npos) << tail_of(run.log);
}

TEST_F(GameRun, ASecondRunWithTheSamePadScriptDrawsTheSameFrames) {
    EXPECT_EQ(first_->status, 0) << tail_of(first_->log);
    EXPECT_EQ(second_->status, 0) << tail_of(second_->log);
    // Both runs went the whole way: START went down and the menus ran.
    for (const ProgramRun* run : {first_, second_}) {
        ASSERT_NE(run->log.find("[cartridge] START down"), std::string::npos) << tail_of(run->log);
        ASSERT_NE(run->log.find("[qzv][ovl] map overlay rom=0x0809D0 -> 0x8011C900"), std::string::npos);
    }
    // The menus run on for as long as the test lets them: the frames both
    // runs reached, from the menus' first on.
    std::vector<std::string> menu_a = distinct_frames(first_->digests, true);
    std::vector<std::string> menu_b = distinct_frames(second_->digests, true);
    const std::size_t both = std::min(menu_a.size(), menu_b.size());
    EXPECT_GT(both, 8u) << "the menus' opening frames at the least";
    menu_a.resize(both);
    menu_b.resize(both);
    EXPECT_EQ(menu_a, menu_b);
}

// The intro's frames in both runs, as far as they do not follow the clock.
// Its screen fades in from black by 32 of 255 levels a frame, so frame for
// frame alike in every run; but the intro's step times itself by the console
// time that passed (the game's tick count of each frame), and two seconds
// into the step its picture program raises the skip flag, which holds the
// fade where it stands. On a loaded machine the first frames are slow, so a
// run's fade-in can stop before it is through: how far it got follows the
// clock. What both runs must share is the fade-in as far as the shorter one
// went, up to the picture it holds, and the black screen that START fades
// out to.
TEST_F(GameRun, TheIntroDrawsTheSameFramesInBothRunsAsFarAsItsClockLetsIt) {
    const Intro a = intro_of(first_->digests);
    const Intro b = intro_of(second_->digests);
    for (const Intro* intro : {&a, &b}) {
        ASSERT_TRUE(intro->held) << "no still picture in the intro";
        EXPECT_LE(intro->opening.size(), 8u) << "the fade-in takes at most eight frames";
        EXPECT_NE(intro->last, intro->opening.back()) << "START's fade-out did not change the screen";
    }
    const Intro& shorter = a.opening.size() <= b.opening.size() ? a : b;
    const Intro& longer = a.opening.size() <= b.opening.size() ? b : a;
    const std::vector<std::string> longer_start(
        longer.opening.begin(), longer.opening.begin() + static_cast<std::ptrdiff_t>(shorter.opening.size()));
    EXPECT_EQ(shorter.opening, longer_start);
    EXPECT_EQ(a.last, b.last);
}

// A texture pack in the mods folder, on by default, is loaded with the game's
// first frames. In the game a player opens the window with Escape, walks the
// tab strip to the mods tab and, with Down, Right and Return, switches the
// pack off: the renderer clears it, and the mod list keeps it off.
TEST(GameRunMods, ATexturePackSwitchedOffInTheModsTabStopsItsPack) {
    ScratchDir work;
    ScratchDir data;
    const std::filesystem::path rom = install_cartridge(work);
    const std::filesystem::path folder = data / "VoskZarnmolded";
    std::filesystem::create_directories(folder / "mods");
    const std::string database = R"({"textures": [{"path": "tex/a.png", "hashes": {"lanth": "0123456789abcdef"}}]})";
    lanth_test::ZipWriter pack;
    pack.add({"lanth.json", lanth_test::Bytes(database.begin(), database.end()), 8});
    pack.add({"tex/a.png", lanth_test::patternBytes(64, 5)});
    write_bytes(folder / "mods" / "hd.ltz", pack.build());
    const std::filesystem::path log = work / "program.log";
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const pid_t pid = start_program(self, work.path(),
                                    {std::string(child_variable) + "=1", "XDG_DATA_HOME=" + data.path().string(),
                                     "QZV_AUTOBOOT=" + rom.string(), "SDL_AUDIODRIVER=dummy"},
                                    log);
    ASSERT_GT(pid, 0);
    const ProgramEnder ender{pid};
    const auto says = [&](const std::string& text) {
        return poll_until([&] { return read_text(log).find(text) != std::string::npos; }, 300);
    };
    std::vector<unsigned long> windows;
    ASSERT_TRUE(poll_until(
        [&] {
            windows = class_windows(window_class);
            return windows.size() == 1;
        },
        120))
        << tail_of(read_text(log));
    ASSERT_TRUE(says("[game-run] texture packs loaded: 1, resolving 1\n")) << tail_of(read_text(log));

    // Each key once what the one before did shows.
    const auto key_changes = [&](const std::string& key, int pixels) {
        const Shot before = screenshot(windows.front());
        type_keys(windows.front(), key);
        const bool changed = poll_until(
            [&] {
                const Shot now = screenshot(windows.front());
                return now.width == before.width && difference(before, now, 60, 60, 1220, 900) > pixels;
            },
            60);
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        return changed;
    };
    ASSERT_TRUE(key_changes("Escape", 100000)) << "no configuration window\n" << tail_of(read_text(log));
    for (int tab = 0; tab < 4; tab++) {
        EXPECT_TRUE(key_changes("Right", 200)) << "tab " << tab;
    }
    ASSERT_TRUE(key_changes("Return", 10000)) << "the mods tab was not entered";
    EXPECT_TRUE(key_changes("Down", 200)) << "no focus on the pack's row";
    EXPECT_TRUE(key_changes("Right", 200)) << "no focus on its switch";
    type_keys(windows.front(), "Return");
    EXPECT_TRUE(says("[game-run] texture packs cleared\n")) << tail_of(read_text(log));
    EXPECT_TRUE(poll_until(
        [&] {
            const std::string list = read_text(folder / "mods.json");
            return list.find("\"mod_order\"") != std::string::npos && list.find("\"hd\"") != std::string::npos &&
                   list.find("\"enabled_mods\": []") != std::string::npos;
        },
        60))
        << read_text(folder / "mods.json");
    const std::string text = read_text(log);
    EXPECT_EQ(text.rfind("[game-run] texture packs loaded"), text.find("[game-run] texture packs loaded"))
        << "loaded again after it was switched off";
}

// The inspector switch set: the first screen update opens the inspector over
// the program's window, and the game's frames go on under it.
TEST(GameRunInspector, TheInspectorSwitchOpensItOverTheRunningGame) {
    ScratchDir work;
    ScratchDir data;
    const std::filesystem::path rom = install_cartridge(work);
    const std::filesystem::path log = work / "program.log";
    const std::filesystem::path digests = work / "digests.txt";
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const pid_t pid = start_program(self, work.path(),
                                    {std::string(child_variable) + "=1", "XDG_DATA_HOME=" + data.path().string(),
                                     "QZV_AUTOBOOT=" + rom.string(), "SDL_AUDIODRIVER=dummy", "QZV_INSPECTOR=1",
                                     std::string(digests_variable) + "=" + digests.string()},
                                    log);
    ASSERT_GT(pid, 0);
    const ProgramEnder ender{pid};
    int raw = 0;
    bool ended = false;
    const auto running = [&] {
        ended = ended || waitpid(pid, &raw, WNOHANG) == pid;
        return !ended;
    };
    const std::string opened = "[qzv][inspector] auto-opened (developer mode forced)\n";
    ASSERT_TRUE(poll_until([&] { return !running() || read_text(log).find(opened) != std::string::npos; }, 300) &&
                running())
        << tail_of(read_text(log));
    const std::size_t at_open = read_digests(digests).size();
    EXPECT_TRUE(poll_until([&] { return !running() || read_digests(digests).size() >= at_open + 60; }, 300));
    EXPECT_TRUE(running()) << "the program ended with the inspector open\n" << tail_of(read_text(log));
    const std::string text = read_text(log);
    EXPECT_EQ(text.find(opened), text.rfind(opened)) << "opened once";
}

// A cartridge changed in one byte after its digest was taken: the ROM check
// refuses it with its message and nothing starts.
TEST(GameRunRefusal, ACartridgeChangedAfterItsDigestIsRefused) {
    ScratchDir work;
    ScratchDir data;
    copy_assets(work);
    game_cartridge::GameCartridge cart;
    std::vector<u8> changed = cart.image();
    changed[0x144AA0] ^= 0x01;
    const std::filesystem::path rom = work / "cartridge.z64";
    write_bytes(rom, changed);
    const std::filesystem::path log = work / "program.log";
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const pid_t pid =
        start_program(self, work.path(),
                      {std::string(child_variable) + "=1", "XDG_DATA_HOME=" + data.path().string(),
                       "QZV_AUTOBOOT=" + rom.string(), std::string(pad_variable) + "=" + (work / "start.pad").string()},
                      log);
    ASSERT_GT(pid, 0);
    int raw = 0;
    const bool ended = poll_until([&] { return waitpid(pid, &raw, WNOHANG) == pid; }, 60);
    if (!ended) {
        // A program waiting on a box of its own: its whole group goes.
        kill(-pid, SIGKILL);
        waitpid(pid, &raw, 0);
    }
    ASSERT_TRUE(ended) << tail_of(read_text(log));
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 1);
    const std::string text = read_text(log);
    EXPECT_NE(text.find("QZV_AUTOBOOT ROM validation failed (err=5) for " + rom.string() + "."), std::string::npos)
        << tail_of(text);
    EXPECT_EQ(text.find("[qzv] calling zarn::start"), std::string::npos) << "nothing starts";
    EXPECT_FALSE(std::filesystem::exists(data / "VoskZarnmolded" / "test.cartridge.z64")) << "nothing is stored";
}

} // namespace

int main(int argc, char** argv) {
    if (std::getenv(child_variable) != nullptr) {
        return game_cartridge::run_cartridge_program(argc, argv, std::getenv(pad_variable));
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
