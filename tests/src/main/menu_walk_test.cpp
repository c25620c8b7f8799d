// The menus as a player walks them, in the whole program: the program's own
// start-up boots the synthetic cartridge with the automatic boot switch, under
// the virtual X server on lavapipe, and a virtual pad presses what the test
// asks for. This test binary is also that program: in the child it registers
// the cartridge and notes, with every display list on its way into the
// renderer, the menus' screen, the item the cursor is on and the audio
// thread's hook table. The test presses START on the intro, then walks the
// menus' screens with the D-pad, A and B and goes back to the first screen,
// and reads what the frames noted, the log and the program's end.
//
// The synthetic cartridge carries no data of the match overlay, so the walk
// stops short of a match; the game thread's loop test plays the attract match
// on the match world's data (tests/game/overlay_b/match/match_end_to_end_test.cpp).

#include "cartridge_program.hpp"
#include "display_list_wrap.hpp"
#include "game_cartridge.hpp"
#include "program_group.hpp"
#include "program_window.hpp"
#include "scratch_files.hpp"

#include "game/menu/frame/draw_words.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/menu_panel.hpp"
#include "game/sound/audio_manager.hpp"
#include "game/sound/audio_task_hooks.hpp"

#include "lanth/core/application.hpp"

#include "zarn/guest.hpp"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace menu_walk_cases {

using namespace zarn::test;
using u32 = std::uint32_t;

constexpr const char* child_variable = "ZARN_MENU_WALK_CHILD";
constexpr const char* pad_variable = "ZARN_MENU_WALK_PAD";
constexpr const char* frames_variable = "ZARN_MENU_WALK_FRAMES";
// Set: the cartridge's menu sounds call an address with no function.
constexpr const char* fault_variable = "ZARN_MENU_WALK_FAULT";
// The window is found by its class, the program file's name.
constexpr const char* window_class = "zarn_menu_walk_tests";

// The pad's button that is the game's B by the program's default bindings:
// the face button on the left, which SDL calls X (its B, on the right, is
// the game's C-down).
constexpr const char* game_b = "x";

// The address the faulty cartridge's menu sounds call: no function is there.
constexpr u32 no_function_address = 0x807FFFF0u;

// The game's own audio thread hooks: init, wait and submit.
constexpr std::array<u32, 3> audio_hooks = {0x80026C3Cu, 0x80026CA0u, 0x80026D00u};

} // namespace menu_walk_cases

// Every display list on its way into the renderer: whether the menus run (S7's
// display-list area word is set by its init), their screen and the cursor's
// item, and the audio thread's hook table (its address and its three words).
extern "C" void __wrap__ZN5Lanth11Application19processDisplayListsEPhjjb(Lanth::Application* self, std::uint8_t* rdram,
                                                                         std::uint32_t start, std::uint32_t end,
                                                                         bool hle) {
    static std::FILE* out = [] {
        const char* path = std::getenv(menu_walk_cases::frames_variable);
        return path != nullptr ? std::fopen(path, "w") : nullptr;
    }();
    if (out != nullptr && hle) {
        namespace hooks = game::audio_task_hooks;
        const bool menus = guest::read_u32(rdram, game::menu_draw::list_area) != 0;
        const std::uint16_t screen = guest::read_u16(rdram, game::menu::screen_id);
        const std::int16_t selected =
            screen < game::menu_panel::count
                ? guest::read_s16(rdram, game::menu_panel::at(screen) + game::menu_panel::selected)
                : -1;
        const std::uint32_t table = guest::read_u32(rdram, game::sound::audio_task_hooks);
        std::fprintf(out, "%d %u %d %08x %08x %08x %08x\n", menus ? 1 : 0, screen, selected, table,
                     guest::read_u32(rdram, table + hooks::init), guest::read_u32(rdram, table + hooks::wait),
                     guest::read_u32(rdram, table + hooks::submit));
        std::fflush(out);
    }
    __real__ZN5Lanth11Application19processDisplayListsEPhjjb(self, rdram, start, end, hle);
}

namespace menu_walk_cases {

namespace {

// What one frame noted.
struct Frame {
    bool menus = false;
    u32 screen = 0;
    int selected = -1;
    u32 table = 0;
    std::array<u32, 3> hooks{};
};

std::vector<Frame> read_frames(const std::filesystem::path& path) {
    std::vector<Frame> frames;
    std::istringstream lines(read_text(path));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        Frame f;
        int menus = 0;
        words >> menus >> f.screen >> f.selected >> std::hex >> f.table >> f.hooks[0] >> f.hooks[1] >> f.hooks[2];
        if (words) {
            f.menus = menus != 0;
            frames.push_back(f);
        }
    }
    return frames;
}

// The end of a program's log, which says where it stopped.
std::string tail_of(const std::string& log) {
    constexpr std::size_t shown = 6000;
    return log.size() <= shown ? log : log.substr(log.size() - shown);
}

// The UI's assets beside the program, as an installed program has them.
void copy_assets(const ScratchDir& work) {
    std::filesystem::create_directories(work / "assets" / "promptfont");
    for (const char* asset : {"InterVariable.ttf", "NotoEmoji-Regular.ttf", "zarn.rcss", "promptfont/promptfont.ttf"}) {
        std::filesystem::copy_file(std::filesystem::path(ZARN_ASSETS_DIR) / asset, work / "assets" / asset);
    }
}

// The cartridge as this run's child registers it.
game_cartridge::GameCartridge& change_cartridge(game_cartridge::GameCartridge& cart, bool fault) {
    if (fault) {
        game_cartridge::put_menu_sound_fault(cart, no_function_address);
    }
    return cart;
}

// One run of the program on the synthetic cartridge, its pad driven by the test.
class WalkRun {
public:
    explicit WalkRun(bool fault) {
        copy_assets(work_);
        game_cartridge::GameCartridge cart;
        write_bytes(rom(), change_cartridge(cart, fault).image());
        std::vector<std::string> variables = {std::string(child_variable) + "=1",
                                              "XDG_DATA_HOME=" + data_.path().string(),
                                              "QZV_AUTOBOOT=" + rom().string(),
                                              std::string(pad_variable) + "=" + pad().string(),
                                              std::string(frames_variable) + "=" + frames_file().string(),
                                              "SDL_AUDIODRIVER=dummy"};
        if (fault) {
            variables.push_back(std::string(fault_variable) + "=1");
        }
        adopt_orphans();
        pid_ = start_program(std::filesystem::read_symlink("/proc/self/exe").string(), work_.path(), variables,
                             log_file());
    }
    ~WalkRun() {
        if (pid_ > 0 && !ended_) {
            end_group(pid_);
        }
    }

    pid_t pid() const { return pid_; }
    std::string log() const { return read_text(log_file()); }
    std::vector<Frame> frames() const { return read_frames(frames_file()); }
    // Where the last frame left the menus, for a failure's message.
    std::string last_frame() const {
        const std::vector<Frame> all = frames();
        if (all.empty()) {
            return "no frame";
        }
        return "after " + std::to_string(all.size()) + " frames: " + (all.back().menus ? "menus" : "no menus") +
               ", screen " + std::to_string(all.back().screen) + ", item " + std::to_string(all.back().selected);
    }

    unsigned long window() {
        std::vector<unsigned long> windows;
        poll_until(
            [&] {
                windows = class_windows(window_class);
                return windows.size() == 1 || !running();
            },
            120);
        return windows.size() == 1 ? windows.front() : 0;
    }

    bool running() {
        if (ended_) {
            return false;
        }
        int raw = 0;
        if (waitpid(pid_, &raw, WNOHANG) == pid_) {
            ended_ = true;
            status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        }
        return !ended_;
    }
    // The exit status once the program has ended by itself, else -1.
    int status() const { return status_; }

    // Waits for the frames to reach a count, while the program runs.
    bool frames_reach(std::size_t count, int seconds = 120) {
        return poll_until([&] { return !running() || frames().size() >= count; }, seconds) && running();
    }

    // A tap as a player makes it: the buttons held for a couple of frames,
    // fewer than the menus' auto-repeat waits for (it repeats a button held
    // for five frames), then let go for some more, so the game reads one
    // new press.
    bool press(const std::string& buttons) {
        const std::filesystem::path next = work_ / "pad.next";
        write_text(next, buttons);
        std::filesystem::rename(next, pad());
        const bool held = frames_reach(frames().size() + held_frames);
        std::filesystem::remove(pad());
        return frames_reach(frames().size() + released_frames) && held;
    }

    // Waits until the menus show the screen with the cursor on the item, and
    // have stayed there for a while (the slide between two screens is over).
    bool settles_on(u32 screen, int selected) {
        std::size_t since = 0;
        return poll_until(
                   [&] {
                       if (!running()) {
                           return true;
                       }
                       const std::vector<Frame> all = frames();
                       if (all.empty() || !all.back().menus || all.back().screen != screen ||
                           all.back().selected != selected) {
                           since = 0;
                           return false;
                       }
                       if (since == 0) {
                           since = all.size();
                       }
                       return all.size() >= since + settle_frames;
                   },
                   120) &&
               running();
    }

    // Waits for the program to end by itself, closing with Return any box it
    // shows meanwhile (SDL shows one only where the X server has core fonts).
    bool ends_closing_boxes(unsigned long main_window, int seconds) {
        return poll_until(
            [&] {
                for (const unsigned long box : group_windows(pid_)) {
                    if (box != main_window) {
                        type_keys(box, "Return");
                    }
                }
                return !running();
            },
            seconds);
    }

private:
    static constexpr std::size_t held_frames = 2;
    static constexpr std::size_t released_frames = 6;
    static constexpr std::size_t settle_frames = 30;

    std::filesystem::path rom() const { return work_ / "cartridge.z64"; }
    std::filesystem::path pad() const { return work_ / "walk.pad"; }
    std::filesystem::path frames_file() const { return work_ / "frames.txt"; }
    std::filesystem::path log_file() const { return work_ / "program.log"; }

    ScratchDir work_;
    ScratchDir data_;
    pid_t pid_ = -1;
    bool ended_ = false;
    int status_ = -1;
};

// The intro's frames before START is pressed.
constexpr std::size_t intro_frames = 120;

// A player's walk: START leaves the intro for the first screen, whose item's
// A leads to the walk screen; there right and left move the cursor between
// its two items, A on the first leads on to a screen of its own and B back,
// right and A on the second to another one, and B twice back to the first
// screen. Every A, B and move plays the menus' sounds. The program
// runs on with the audio thread's hooks as the game set them, and quits
// through its prompt.
TEST(MenuWalk, APlayerWalksTheScreensWithTheDPadAAndBAndComesBack) {
    namespace cart = game_cartridge;
    WalkRun run(false);
    ASSERT_GT(run.pid(), 0);
    const unsigned long window = run.window();
    ASSERT_NE(window, 0u) << tail_of(run.log());
    ASSERT_TRUE(run.frames_reach(intro_frames, 300)) << tail_of(run.log());
    ASSERT_TRUE(run.press("start")) << tail_of(run.log());
    ASSERT_TRUE(run.settles_on(0, 0)) << "the first screen, " << run.last_frame() << "\n" << tail_of(run.log());

    const struct Step {
        const char* buttons;
        u32 screen;
        int selected;
    } walk[] = {
        {"a", cart::walk_screen, 0},     {"dpright", cart::walk_screen, 1}, {"dpleft", cart::walk_screen, 0},
        {"a", cart::walk_screens[0], 0}, {game_b, cart::walk_screen, 0},    {"dpright", cart::walk_screen, 1},
        {"a", cart::walk_screens[1], 0}, {game_b, cart::walk_screen, 1},    {game_b, 0, 0},
    };
    for (const Step& step : walk) {
        SCOPED_TRACE(std::string(step.buttons) + " to screen " + std::to_string(step.screen));
        ASSERT_TRUE(run.press(step.buttons)) << tail_of(run.log());
        ASSERT_TRUE(run.settles_on(step.screen, step.selected)) << run.last_frame() << "\n" << tail_of(run.log());
    }

    // The audio thread's hooks stayed the game's own in every frame.
    const std::vector<Frame> frames = run.frames();
    ASSERT_FALSE(frames.empty());
    const u32 table = frames.front().table;
    EXPECT_NE(table, 0u);
    for (std::size_t n = 0; n < frames.size(); n++) {
        EXPECT_EQ(frames[n].table, table) << "frame " << n;
        EXPECT_EQ(frames[n].hooks, audio_hooks) << "frame " << n;
        if (frames[n].table != table || frames[n].hooks != audio_hooks) {
            break;
        }
    }
    const std::string log = run.log();
    EXPECT_EQ(log.find("Failed to find function"), std::string::npos) << tail_of(log);
    EXPECT_NE(log.find("[cartridge] A down"), std::string::npos);
    EXPECT_NE(log.find("[cartridge] X down"), std::string::npos);

    ASSERT_TRUE(quit_running_game(window)) << tail_of(run.log());
    EXPECT_TRUE(poll_until([&] { return !run.running(); }, 60));
    EXPECT_EQ(run.status(), 0) << tail_of(run.log());
}

// A cartridge whose menu sounds call an address with no function: the first
// A in the menus makes the sound driver call it. The program says so before
// it ends, in the log (the address and the caller) and in its box, and ends
// with status 1.
TEST(MenuWalkFault, ACallToAnAddressWithNoFunctionIsToldBeforeTheProgramEnds) {
    WalkRun run(true);
    ASSERT_GT(run.pid(), 0);
    const unsigned long window = run.window();
    ASSERT_NE(window, 0u) << tail_of(run.log());
    ASSERT_TRUE(run.frames_reach(intro_frames, 300)) << tail_of(run.log());
    ASSERT_TRUE(run.press("start")) << tail_of(run.log());
    ASSERT_TRUE(run.settles_on(0, 0)) << tail_of(run.log());
    run.press("a");
    ASSERT_TRUE(run.ends_closing_boxes(window, 120)) << tail_of(run.log());
    EXPECT_EQ(run.status(), 1);
    const std::string log = run.log();
    char address[16];
    std::snprintf(address, sizeof address, "0x%08X", no_function_address);
    const std::string said = std::string("Failed to find function at ") + address + ", called from run_command at ";
    const std::size_t at = log.find(said);
    ASSERT_NE(at, std::string::npos) << tail_of(log);
    EXPECT_NE(log.find("driver_common.hpp:", at), std::string::npos) << log.substr(at, 300);
    // The box's text, which the program writes again once the box has gone.
    EXPECT_NE(log.find(std::string("[ERROR] The game called guest address ") + address +
                       ", where there is no function (from run_command at "),
              std::string::npos)
        << tail_of(log);
    EXPECT_EQ(log.find("std::terminate"), std::string::npos) << tail_of(log);
}

} // namespace

} // namespace menu_walk_cases

int main(int argc, char** argv) {
    if (std::getenv(menu_walk_cases::child_variable) != nullptr) {
        const bool fault = std::getenv(menu_walk_cases::fault_variable) != nullptr;
        return game_cartridge::run_cartridge_program(
            argc, argv, std::getenv(menu_walk_cases::pad_variable),
            [fault](game_cartridge::GameCartridge& cart) { menu_walk_cases::change_cartridge(cart, fault); });
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
