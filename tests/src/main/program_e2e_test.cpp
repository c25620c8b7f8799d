// The whole program under the virtual X server on lavapipe: this test binary
// runs the program entry with a synthetic game and a scripted file dialog in a
// child process, and drives its window with xdotool the way a user would: the
// launcher shows, Return on "Load ROM" with a ROM of the wrong version brings
// the error box, a good ROM turns the option into "Start Game", and Return
// starts the game, whose entry ends the program.

#include "program_window.hpp"
#include "scratch_files.hpp"
#include "scripted_dialogs.hpp"

#include "zarn_host/game_images.hpp"
#include "zarn_host/startup.hpp"

#include "lanth/file_dialog.hpp"

#include "zarn/rom.hpp"
#include "zarn/runtime.hpp"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace zarn::test;

constexpr const char* child_variable = "ZARN_E2E_PROGRAM";
constexpr const char* dialog_variable = "ZARN_E2E_DIALOG";
constexpr const char* window_title = "ULMO Brisagorinth Kolt: Zarnmolded";
constexpr const char* game_name = "E2E TEST";

std::vector<std::uint8_t> rom(std::uint8_t filler) {
    std::vector<std::uint8_t> image(0x101000, filler);
    const std::uint8_t magic[4] = {0x80, 0x37, 0x12, 0x40};
    std::copy(magic, magic + 4, image.begin());
    const std::string name = game_name;
    std::copy(name.begin(), name.end(), image.begin() + 0x20);
    return image;
}

void game_entry(std::uint8_t*, guest_context*) {
    std::fputs("[e2e] game entry ran\n", stderr);
    zarn::quit();
}

// The dialogs' answers: the paths listed in the variable, one a line, then none.
std::filesystem::path next_dialog_answer() {
    static std::vector<std::string> answers = [] {
        std::vector<std::string> lines;
        std::istringstream text(std::getenv(dialog_variable) != nullptr ? std::getenv(dialog_variable) : "");
        for (std::string line; std::getline(text, line);) {
            lines.push_back(line);
        }
        return lines;
    }();
    if (answers.empty()) {
        return {};
    }
    std::filesystem::path path = answers.front();
    answers.erase(answers.begin());
    return path;
}

int run_child(int argc, char** argv) {
    Lanth::FileDialog::setProvider(std::make_unique<ScriptedDialogs>(&next_dialog_answer));
    zarn_host::GameProgram program{};
    zarn::GameDescriptor& game = program.descriptor;
    game.rom_hash = zarn::rom_digest(rom(0x33));
    game.internal_name = game_name;
    game.display_name = "E2E Test";
    game.game_id = "test.e2e";
    game.save_type = zarn::SaveType::Sram;
    game.thumbnail = zarn_host::thumbnail_image();
    game.entry_vram = static_cast<std::int64_t>(0xFFFFFFFF80000400ull);
    game.entry_func = game_entry;
    program.logo = zarn_host::logo_image();
    return zarn_host::run_program(argc, argv, program);
}

void press_return(unsigned long window) {
    // Sent to the window itself, so that other programs on the display taking the
    // input focus do not matter.
    run_command("xdotool key --window " + std::to_string(window) + " Return 2>/dev/null");
}

std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return zarn::test::read_all(in);
}

TEST(Program, LauncherLoadsARomAndStartsTheGame) {
    zarn::test::ScratchDir work;
    zarn::test::ScratchDir data;
    std::filesystem::create_directories(work / "assets" / "promptfont");
    for (const char* asset : {"InterVariable.ttf", "NotoEmoji-Regular.ttf", "zarn.rcss", "promptfont/promptfont.ttf"}) {
        std::filesystem::copy_file(std::filesystem::path(ZARN_ASSETS_DIR) / asset, work / "assets" / asset);
    }
    std::vector<std::uint8_t> other_version = rom(0x33);
    other_version[0x5000] ^= 0xFF;
    zarn::test::write_bytes(work / "other.z64", other_version);
    zarn::test::write_bytes(work / "good.z64", rom(0x33));

    const std::filesystem::path log = work / "program.log";
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string dialog = std::string(dialog_variable) + "=" + (work / "other.z64").string() + "\n" +
                               (work / "good.z64").string();
    const std::string data_home = "XDG_DATA_HOME=" + data.path().string();
    const std::string child = std::string(child_variable) + "=1";
    const pid_t pid = start_program(self, work.path(), {dialog, data_home, child}, log);
    ASSERT_GT(pid, 0);
    // The program never outlives the test, whatever fails on the way.
    struct Reaper {
        pid_t pid;
        bool done = false;
        int finish(int seconds) {
            int status = 0;
            const bool ended = poll_until([&] { return waitpid(pid, &status, WNOHANG) == pid; }, seconds);
            if (!ended) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
            }
            done = true;
            return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        ~Reaper() {
            if (!done) {
                finish(0);
            }
        }
    } reaper{pid};

    // The 1280 x 960 window with the launcher: the logo above, the options below.
    ASSERT_TRUE(poll_until([] { return program_windows(window_title).size() == 1; }, 30)) << read_text(log);
    const unsigned long window = program_windows(window_title).front();
    Shot first;
    ASSERT_TRUE(poll_until(
        [&] {
            first = screenshot(window);
            return first.width == 1280 && first.height == 960 &&
                   lit_pixels(first, 400, 460, 880, 500, first.at(4, 4)) > 200;
        },
        30))
        << read_text(log);
    const std::uint32_t background = first.at(4, 4);
    EXPECT_GT(lit_pixels(first, 420, 140, 860, 340, background), 5000) << "no logo";
    EXPECT_EQ(lit_pixels(first, 0, 0, 1280, 100, background), 0);

    // The first key puts the UI into keyboard mode with "Load ROM" focused; Return
    // on it asks the dialog, which answers with the ROM of another version. The
    // error box is closed with Return when the display can show one (SDL needs
    // the X server's core fonts for it); the box's text reaches the log after it.
    press_return(window);
    ASSERT_TRUE(poll_until([&] { return difference(first, screenshot(window), 320, 440, 960, 510) > 1000; }, 20))
        << "no focus on the start option";
    press_return(window);
    if (poll_until([] { return program_windows(window_title).size() == 2; }, 5)) {
        for (const unsigned long box : program_windows(window_title)) {
            if (box != window) {
                press_return(box);
            }
        }
        EXPECT_TRUE(poll_until([] { return program_windows(window_title).size() == 1; }, 20));
    }
    EXPECT_TRUE(poll_until(
        [&] {
            return read_text(log).find("[ERROR] This ROM is the correct game, but the wrong version.\n"
                                       "This project requires the NTSC-U N64 version of the game.\n") !=
                   std::string::npos;
        },
        10))
        << read_text(log);

    // Return again: the good ROM is stored and the option changes its text.
    press_return(window);
    const std::filesystem::path stored = data / "VoskZarnmolded" / "test.e2e.z64";
    EXPECT_TRUE(poll_until([&] { return std::filesystem::exists(stored); }, 20));
    Shot second;
    EXPECT_TRUE(poll_until(
        [&] {
            second = screenshot(window);
            return second.width == first.width && difference(first, second, 400, 440, 880, 520) > 100;
        },
        20));
    EXPECT_TRUE(program_windows(window_title).size() == 1);

    // Return on "Start Game": the game's entry runs and ends the program.
    press_return(window);
    EXPECT_EQ(reaper.finish(20), 0) << read_text(log);
    const std::string text = read_text(log);
    EXPECT_NE(text.find("[e2e] game entry ran"), std::string::npos) << text;
    EXPECT_NE(text.find("[qzv] zarn::start returned"), std::string::npos) << text;
}

} // namespace

int main(int argc, char** argv) {
    if (std::getenv(child_variable) != nullptr) {
        return run_child(argc, argv);
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
