// The program's start-up: the console switch, the automatic boot's ROM name and
// its failure, the log file for a process without streams, and a whole run of
// the program entry with a synthetic game booted from a byte-swapped ROM under
// the virtual X server and lavapipe; the input layer's slots for dropped files
// and the mod menu.

#include "scratch_files.hpp"
#include "window_keys.hpp"
#include "zip_writer.hpp"

#include "zarn_host/audio_output.hpp"
#include "zarn_host/startup.hpp"

#include "zarnui/config_pages.hpp"

#include "zarnui/launcher.hpp"
#include "zarnui/mod_menu.hpp"
#include "zarnui/ui_update.hpp"
#include "zarnui/ui_update_testing.hpp"

#include "zarninput/controls_file.hpp"
#include "zarninput/default_mappings.hpp"
#include "zarninput/input_layer.hpp"
#include "zarninput/profiles.hpp"
#include "zarninput/ui_services.hpp"

#include "zarn/core/game.hpp"
#include "zarn/mods/mods.hpp"

#include "zarn/core/rom.hpp"
#include "zarn/core/runtime.hpp"

#include <gtest/gtest.h>

#include <SDL.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// The boot test also relies on this id: it looks for the stored ROM as test.startup.z64.
constexpr const char* synthetic_id = "test.startup";
constexpr const char* synthetic_name = "STARTUP TEST";

// Big-endian, with the internal name at 0x20 and the boot copy's whole range.
std::vector<std::uint8_t> synthetic_rom() {
    // 0x1000 bytes of header and 0x100000 bytes behind it, which the loop below fills with a
    // pattern.
    std::vector<std::uint8_t> image(0x101000, 0);
    const std::uint8_t magic[4] = {0x80, 0x37, 0x12, 0x40};
    std::copy(magic, magic + 4, image.begin());
    const std::string name = synthetic_name;
    std::copy(name.begin(), name.end(), image.begin() + 0x20);
    // The product is cut to a byte: 0x1000 gives 0x00, then come 0x07 and 0x0E. Neighbours differ
    // by 7 modulo 256, so two bytes left in swapped order show up when the images are compared.
    for (std::size_t i = 0x1000; i < image.size(); i++) {
        image[i] = static_cast<std::uint8_t>(i * 7);
    }
    return image;
}

// The guest's whole code in most runs: a marker on stderr that the parent matches, then the
// request to quit, which lets the run come to its end and the child exit with a status.
void synthetic_entry(std::uint8_t*, guest_context*) {
    std::fputs("[test] synthetic entry ran\n", stderr);
    zarn::quit();
}

// What the audio output plays at, at the start and once the sound page changed.
void volume_entry(std::uint8_t*, guest_context*) {
    std::fprintf(stderr, "[test] volume at the start %g\n", zarn_host::get_main_volume());
    // The change goes through the config page and not through the audio output. The next line
    // reads the output straight away, so the new value has to arrive within this call.
    zarnui::config::get_config("sound").set_option_value("main_volume", 70.0);
    std::fprintf(stderr, "[test] volume after the change %g\n", zarn_host::get_main_volume());
    zarn::quit();
}

// A controller no mapping SDL ships names, and the mapping a test gives it.
constexpr const char* made_up_controller = "05000000e2e20000e2e2000001000000";
// The first field repeats the GUID above, since SDL files a mapping under it and the lookup asks
// for that GUID. The platform field matters too: SDL passes over a mapping meant for another
// platform.
constexpr const char* made_up_mapping =
    "05000000e2e20000e2e2000001000000,Made Up Pad,a:b0,b:b1,x:b2,y:b3,leftx:a0,lefty:a1,platform:Linux,";

// The mapping SDL has for the made-up controller, as the game's start sees it.
void mapping_entry(std::uint8_t*, guest_context*) {
    // SDL returns a string the caller must free, or null when it has no mapping for the GUID. Null
    // is printed as "none", because %s needs a string, and SDL_free accepts it.
    char* mapping = SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString(made_up_controller));
    std::fprintf(stderr, "[test] mapping: %s\n", mapping != nullptr ? mapping : "none");
    SDL_free(mapping);
    zarn::quit();
}

// Describes the synthetic game to the program entry. The digest is computed from the big-endian
// image instead of being written down, so a change to synthetic_rom() carries over to it and the
// ROM check still accepts the file.
zarn_host::GameProgram synthetic_program() {
    zarn_host::GameProgram program{};
    zarn::GameDescriptor& game = program.descriptor;
    game.rom_hash = zarn::rom_digest(synthetic_rom());
    game.internal_name = synthetic_name;
    game.display_name = "Startup Test";
    game.game_id = synthetic_id;
    game.save_type = zarn::SaveType::Sram;
    // The 32-bit address 0x80000400 sign-extended to 64 bits, hence the upper half of ones.
    game.entry_vram = static_cast<std::int64_t>(0xFFFFFFFF80000400ull);
    game.entry_func = synthetic_entry;
    return program;
}

std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return zarn::test::read_all(in);
}

TEST(Startup, OnlyTheExactConsoleSwitchAfterTheProgramNameCounts) {
    struct Case {
        std::vector<const char*> args;
        bool console;
    };
    // The near misses are one longer and one shorter than the switch, which rules out a prefix
    // match in either direction. The last case puts the switch in the program name's place, where
    // it does not count.
    const Case cases[] = {
        {{"VoskZarnmolded"}, false},
        {{"VoskZarnmolded", "--show-console"}, true},
        {{"VoskZarnmolded", "-x", "rom.z64", "--show-console"}, true},
        {{"VoskZarnmolded", "--show-console=1"}, false},
        {{"VoskZarnmolded", "--show-consol"}, false},
        {{"--show-console"}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zarn_host::wants_console(static_cast<int>(c.args.size()), c.args.data()), c.console) << c.args.back();
    }
}

TEST(Startup, TheAutomaticBootReadsTheDefaultRomForAnEmptyValueOrOne) {
    struct Case {
        const char* value;
        const char* path;
    };
    // "11" begins like "1" but is a file name, so the value is compared whole. "0" does not turn
    // the boot off either: it names a ROM called 0.
    const Case cases[] = {{"", "vosk.z64"}, {"1", "vosk.z64"}, {"11", "11"}, {"0", "0"}, {"roms/a.z64", "roms/a.z64"}};
    for (const Case& c : cases) {
        EXPECT_EQ(zarn_host::autoboot_rom_path(c.value), std::filesystem::path(c.path)) << c.value;
    }
}

TEST(Startup, TheVersionIsZeroOneZero) {
    const zarn::ProjectVersion& version = zarn_host::project_version();
    EXPECT_EQ(version.major, 0);
    EXPECT_EQ(version.minor, 1);
    EXPECT_EQ(version.patch, 0);
    EXPECT_EQ(version.suffix, "");
}

// The keyboard players' table of docs/controls.md: one row per game input, by
// its name on the controls page, and in each player's column the key, named as
// SDL names it.
struct DocumentedRow {
    std::string input;
    std::vector<std::string> keys;
};

// Reads the table by shape. A line that begins and ends with a bar is cut at its bars, and it
// becomes a row if it has five cells: the input and four players' keys. If the file can't be
// opened the loop ends at once, and the empty result fails the caller's check on the number of
// rows.
std::vector<DocumentedRow> documented_keys() {
    std::ifstream in(std::filesystem::path(ZARN_SOURCE_DIR) / "docs" / "controls.md");
    std::vector<DocumentedRow> rows;
    // Strips spaces, then one pair of backticks, so " `W` " becomes "W". A cell of spaces alone
    // ends up empty: the first erase takes it all, and the second starts at npos + 1, which is 0.
    // The size check keeps a single backtick from counting as both ends of a pair.
    const auto trimmed = [](std::string cell) {
        cell.erase(0, cell.find_first_not_of(' '));
        cell.erase(cell.find_last_not_of(' ') + 1);
        if (cell.size() >= 2 && cell.front() == '`' && cell.back() == '`') {
            cell = cell.substr(1, cell.size() - 2);
        }
        return cell;
    };
    for (std::string line; std::getline(in, line);) {
        if (line.size() < 2 || line.front() != '|' || line.back() != '|') {
            continue;
        }
        std::vector<std::string> cells;
        // Starts behind the leading bar, so no empty cell comes first. A cell is stored when the
        // bar that closes it is found: six bars make five cells.
        std::size_t at = 1;
        for (std::size_t bar = line.find('|', at); bar != std::string::npos; bar = line.find('|', at)) {
            cells.push_back(trimmed(line.substr(at, bar - at)));
            at = bar + 1;
        }
        // Leaves out the heading and the dashed line under it, which have five cells as well.
        // Tables of another width drop out by their cell count.
        if (cells.size() == 5 && cells[0] != "Game input" && cells[0].find("---") == std::string::npos) {
            rows.push_back({cells[0], {cells.begin() + 1, cells.end()}});
        }
    }
    return rows;
}

// With the program's declared keyboard defaults (the stick on I, K, J, L),
// the four keyboard players' profiles hold the keys docs/controls.md lists,
// as they are made and after a reset. Each key shows as a cap of its own; no
// key that moves the stick or presses a button is two players'; and players
// 2 to 4 have none that the window or the menus act on.
TEST(Startup, TheDeclaredKeyboardDefaultsLeaveEveryKeyboardPlayerKeysOfTheirOwn) {
    zarninput::reset_input_layer();
    zarn_host::declare_default_bindings();
    // A path with no file behind it, so that no saved bindings mix with the defaults under test.
    zarninput::load_controls("/nonexistent-zarn-startup/controls.json");
    std::vector<zarninput::InputMappings> players;
    for (int player = 0; player < 4; player++) {
        const std::int32_t profile = zarninput::get_or_add_keyboard_player_profile(player);
        // A copy taken before the reset, which works on the same profile. Comparing the two shows
        // that a new profile and a reset one hold the same keys.
        const zarninput::InputMappings made = zarninput::get_profile_mappings(profile);
        zarninput::reset_profile_to_defaults(profile, zarninput::InputDevice::Keyboard);
        players.push_back(zarninput::get_profile_mappings(profile));
        EXPECT_EQ(made, players.back()) << "player " << player + 1 << " starts with other keys than a reset gives";
    }
    using zarninput::GameInput;
    const std::pair<GameInput, SDL_Scancode> declared[] = {
        {GameInput::Y_AXIS_POS, SDL_SCANCODE_I}, {GameInput::Y_AXIS_NEG, SDL_SCANCODE_K},
        {GameInput::X_AXIS_NEG, SDL_SCANCODE_J}, {GameInput::X_AXIS_POS, SDL_SCANCODE_L},
        {GameInput::DPAD_UP, SDL_SCANCODE_W},    {GameInput::DPAD_DOWN, SDL_SCANCODE_S},
        {GameInput::DPAD_LEFT, SDL_SCANCODE_A},  {GameInput::DPAD_RIGHT, SDL_SCANCODE_D},
    };
    for (const auto& [input, key] : declared) {
        EXPECT_EQ(players[0][static_cast<std::size_t>(input)][0],
                  (zarninput::InputField{zarninput::InputType::Keyboard, key}))
            << static_cast<int>(input);
    }

    // The documented table, row by row; every game input has one row.
    const std::vector<DocumentedRow> rows = documented_keys();
    ASSERT_EQ(rows.size(), zarninput::game_input_count) << "docs/controls.md";
    // The number of rows alone proves too little, as a doubled input could hide a missing one.
    // Counting per input, and then the inputs that have exactly one row, rules that out.
    std::vector<int> rows_of(zarninput::game_input_count, 0);
    for (const DocumentedRow& row : rows) {
        SCOPED_TRACE(row.input);
        std::size_t input = 0;
        // Looks the row's name up among the game inputs. An unknown name leaves the index at
        // game_input_count, one past the end, so the assertion below must come before it is used.
        while (input < zarninput::game_input_count &&
               zarninput::get_game_input_name(static_cast<GameInput>(input)) != row.input) {
            input++;
        }
        ASSERT_LT(input, zarninput::game_input_count) << "no such game input";
        rows_of[input]++;
        for (int player = 0; player < 4; player++) {
            // SDL gives SDL_SCANCODE_UNKNOWN for a name it doesn't know, so a misspelt key in the
            // document is reported as such and not just as a mismatch.
            const SDL_Scancode documented = SDL_GetScancodeFromName(row.keys[static_cast<std::size_t>(player)].c_str());
            EXPECT_NE(documented, SDL_SCANCODE_UNKNOWN) << row.keys[static_cast<std::size_t>(player)];
            EXPECT_EQ(players[player][input][0], (zarninput::InputField{zarninput::InputType::Keyboard, documented}))
                << "player " << player + 1 << ": the code has "
                << SDL_GetScancodeName(static_cast<SDL_Scancode>(players[player][input][0].input_id));
            // The second slot has to be empty: the document lists one key per player and input,
            // and another binding here would go unmentioned.
            EXPECT_EQ(players[player][input][1], zarninput::InputField{}) << "player " << player + 1;
        }
    }
    EXPECT_EQ(std::count(rows_of.begin(), rows_of.end(), 1), static_cast<long>(zarninput::game_input_count));

    const std::vector<std::int32_t> window_keys = zarn::test::window_keys();
    // Rests on the order of GameInput: the inputs numbered 0 to 17 are held to the rules on
    // unshared keys, while those from 18 on need only a keyboard key with a readable cap. An input
    // inserted among the first 18 shifts this border.
    constexpr std::size_t moving_inputs = 18;
    std::set<std::string> caps;
    for (int a = 0; a < 4; a++) {
        for (std::size_t i = 0; i < zarninput::game_input_count; i++) {
            SCOPED_TRACE(testing::Message() << "player " << a + 1 << " input " << i);
            const zarninput::InputField key = players[a][i][0];
            ASSERT_EQ(key.input_type, zarninput::InputType::Keyboard);
            const std::string shown = zarninput::binding_to_string(key);
            EXPECT_NE(shown, "UNKNOWN");
            EXPECT_FALSE(shown.empty());
            if (i >= moving_inputs) {
                continue;
            }
            // A key of its own, shown as no other key is.
            caps.insert(shown);
            // Compares the key with those of all four players, its own player included, and skips
            // just the binding itself. A key used twice by one player fails as well.
            for (int b = 0; b < 4; b++) {
                for (std::size_t j = 0; j < moving_inputs; j++) {
                    if (a != b || i != j) {
                        EXPECT_NE(players[b][j][0], key) << "player " << b + 1 << " input " << j;
                    }
                }
            }
            // Player 1 is exempt and may share keys with the window or the menus.
            if (a > 0) {
                EXPECT_EQ(std::count(window_keys.begin(), window_keys.end(), key.input_id), 0);
            }
        }
    }
    // 4 times 18 is 72 caps. The loops above compare scancodes, so two different keys shown under
    // one name would pass them, but they leave the set smaller than 72.
    EXPECT_EQ(caps.size(), 4 * moving_inputs) << "two keys show alike";
    zarninput::reset_input_layer();
}

// The program's keyboard defaults differ from the input layer's built-in ones
// in the D-pad and the stick alone: those eight inputs get other keys, every
// other input keeps its built-in key.
TEST(Startup, TheDeclaredKeyboardDefaultsReplaceTheDPadAndStickKeysAlone) {
    // Collects the defaults by value, so a table already taken outlasts the resets and
    // declarations that follow.
    const auto keyboard_table = [] {
        std::vector<zarninput::InputFieldList> table;
        for (std::size_t input = 0; input < zarninput::game_input_count; input++) {
            table.push_back(zarninput::get_default_mapping(zarninput::InputDevice::Keyboard,
                                                           static_cast<zarninput::GameInput>(input)));
        }
        return table;
    };
    zarninput::reset_input_layer();
    const std::vector<zarninput::InputFieldList> built_in = keyboard_table();
    // Both tables start from a fresh reset, so the declaration is the one thing that sets them
    // apart. The last reset keeps the declared keys from reaching later tests.
    zarninput::reset_input_layer();
    zarn_host::declare_default_bindings();
    const std::vector<zarninput::InputFieldList> declared = keyboard_table();
    zarninput::reset_input_layer();

    using zarninput::GameInput;
    const std::set<GameInput> replaced = {
        GameInput::DPAD_UP,    GameInput::DPAD_DOWN,  GameInput::DPAD_LEFT,  GameInput::DPAD_RIGHT,
        GameInput::Y_AXIS_POS, GameInput::Y_AXIS_NEG, GameInput::X_AXIS_NEG, GameInput::X_AXIS_POS,
    };
    for (std::size_t input = 0; input < zarninput::game_input_count; input++) {
        const GameInput game_input = static_cast<GameInput>(input);
        SCOPED_TRACE(zarninput::get_game_input_name(game_input));
        if (replaced.contains(game_input)) {
            EXPECT_NE(declared[input], built_in[input]);
            // A single field means the declared key took the built-in key's place and was not
            // added beside it.
            EXPECT_EQ(declared[input].size(), 1u);
        } else {
            EXPECT_EQ(declared[input], built_in[input]);
        }
    }
}

TEST(Startup, DroppedFilesReachTheInstallerAndTheModMenuRefreshIsPlugged) {
    zarn::test::ScratchDir scratch;
    // The data folder is state of the whole process. It is kept here and put back at the end, as
    // the scratch folder goes away with the test.
    const std::filesystem::path saved_folder = zarn::get_data_folder();
    zarn::set_data_folder(scratch.path());
    zarn::GameDescriptor game;
    game.display_name = "Drop Game";
    game.game_id = "startup_drop_game";
    // The same "drop" is set as the menu's current game and named in the manifest below, which
    // ties the package to this game.
    game.mod_game_id = "drop";
    zarn::register_game(game);
    zarn::mods::init_mod_folders();
    zarnui::set_current_mod_game_id("drop");

    zarn_host::plug_in_frontend();
    const zarninput::UiServices& services = zarninput::ui_services();
    EXPECT_EQ(services.update_mod_menu, &zarnui::update_mod_menu);
    // Asserted, not just expected, because the slot is called further down and a null one would
    // crash the test.
    ASSERT_NE(services.drop_files, nullptr);

    // A package whose name is not ASCII, as the input layer hands it over.
    const std::string manifest = R"({"game_id": "drop", "id": "dropped", "display_name": "Dropped",
        "version": "1.0.0", "authors": ["me"], "minimum_zarn_version": "0.0.0"})";
    lanth_test::ZipWriter writer;
    writer.add({"mod.json", lanth_test::Bytes(manifest.begin(), manifest.end()), 8});
    const std::filesystem::path outside = scratch.path() / "outside";
    std::filesystem::create_directories(outside);
    zarn::test::write_bytes(outside / "caf\xC3\xA9.nzm", writer.build());
    // The file name is stored as UTF-8, where C3 A9 is one accented letter, and handed over as
    // UTF-16. The installed file must bear the same bytes again, so the name has to survive the
    // conversion both ways.
    services.drop_files({(outside / "caf\xC3\xA9.nzm").u16string()});
    EXPECT_TRUE(std::filesystem::exists(zarn::get_mods_folder() / "caf\xC3\xA9.nzm"));

    zarnui::reset_ui_frame_state();
    zarn::mods::reset_mods();
    {
        // The mod context is changed with its mutex held. The braces release the lock before the
        // data folder is switched back.
        std::lock_guard lock(zarn::mods::mod_mutex());
        zarn::mods::mod_context().set_mods_config_path({});
    }
    zarn::set_data_folder(saved_folder);
}

// The program entry in a child process: its own working folder and data folder,
// named after the test so that the re-run child finds the same ones.
class ProgramRun : public testing::Test {
protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        root = std::filesystem::path(testing::TempDir()) / ("zarn-startup-" + name);
        // A "threadsafe" death test starts the test program anew, so the child passes through here
        // too and rebuilds the folders before its run. In a test with several exits, the files
        // left for the parent therefore come from the last child.
        std::filesystem::remove_all(root);
        work = root / "work";
        data = root / "data";
        std::filesystem::create_directories(work);
        std::filesystem::create_directories(data);
        // The UI's assets in the working folder, as beside an installed
        // program: without them the program stops at its missing-assets box.
        std::filesystem::create_directories(work / "assets" / "promptfont");
        // Copying throws if an asset is missing at its source, so the test fails here and not
        // later inside the child.
        for (const char* asset :
             {"InterVariable.ttf", "NotoEmoji-Regular.ttf", "zarn.rcss", "promptfont/promptfont.ttf"}) {
            std::filesystem::copy_file(std::filesystem::path(ZARN_ASSETS_DIR) / asset, work / "assets" / asset);
        }
    }
    // Runs in the parent alone, since the child leaves through _Exit in run(). That is why the log
    // and the stored ROM are still there for the checks after an exit. The error code keeps a
    // failed removal from throwing.
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    // Belongs inside EXPECT_EXIT: it changes the working folder, the environment and perhaps the
    // streams of its process, and then ends it. The exit status is what run_program returned,
    // unless the program has already exited by itself.
    [[noreturn]] void run(const char* autoboot, bool close_streams, zarn::GuestFunction* entry = synthetic_entry) {
        if (chdir(work.c_str()) != 0) {
            // A status that no test here expects, so a failed change of folder can't pass for the
            // program's own 0 or 1.
            std::_Exit(90);
        }
        setenv("XDG_DATA_HOME", data.c_str(), 1);
        if (autoboot != nullptr) {
            setenv("QZV_AUTOBOOT", autoboot, 1);
        } else {
            // A null value stands for no variable at all, so one inherited from the caller's
            // environment has to be removed.
            unsetenv("QZV_AUTOBOOT");
        }
        // Closes the descriptors themselves before the program starts. The parent then has no
        // output to match, which is why the test that asks for this passes an empty pattern and
        // reads the log file.
        if (close_streams) {
            close(STDOUT_FILENO);
            close(STDERR_FILENO);
        }
        const char* argv[] = {"VoskZarnmolded"};
        zarn_host::GameProgram program = synthetic_program();
        // Only the entry is exchanged. The digest covers the ROM image, so the same file boots
        // with any of the entry functions.
        program.descriptor.entry_func = entry;
        std::_Exit(zarn_host::run_program(1, argv, program));
    }
    std::filesystem::path log_file() const { return data / "VoskZarnmolded" / "VoskZarnmolded.log"; }

    std::filesystem::path root;
    std::filesystem::path work;
    std::filesystem::path data;
};

TEST_F(ProgramRun, WithoutStreamsEverythingGoesToTheLogAndABadRomEndsBeforeAnyWindow) {
    // The automatic boot's value "1" leads to this default name. The file exists but holds no ROM,
    // which gives err=2, where an absent file gives err=1.
    zarn::test::write_text(work / "vosk.z64", "not a rom at all");
    EXPECT_EXIT(run("1", true), testing::ExitedWithCode(1), "");
    const std::string log = read_text(log_file());
    EXPECT_NE(log.find("[qzv] main start\n"), std::string::npos) << log;
    EXPECT_NE(log.find("QZV_AUTOBOOT ROM validation failed (err=2) for vosk.z64.\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Exiting with exit status '1'. Function exit_error, at file src/main/main:182"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("create_window"), std::string::npos) << log;
}

TEST_F(ProgramRun, TheAutomaticBootNamesItsRomInTheFailure) {
    zarn::test::write_text(work / "11", "eleven");
    struct Case {
        const char* value;
        const char* message;
    };
    // The work folder has no vosk.z64, so the empty value ends in err=1, while the file named 11
    // is there with the wrong content and ends in err=2. The parentheses are escaped because the
    // messages are regular expressions.
    const Case cases[] = {
        {"", "QZV_AUTOBOOT ROM validation failed \\(err=1\\) for vosk.z64."},
        {"11", "QZV_AUTOBOOT ROM validation failed \\(err=2\\) for 11."},
    };
    for (const Case& c : cases) {
        EXPECT_EXIT(run(c.value, false), testing::ExitedWithCode(1), c.message) << c.value;
    }
}

TEST_F(ProgramRun, WithStreamsNoLogIsMade) {
    // The ROM is missing on purpose: the run ends early, yet after its first message, which must
    // show up on stderr and leave no log file behind.
    EXPECT_EXIT(run("missing.z64", false), testing::ExitedWithCode(1), "\\[qzv\\] main start");
    EXPECT_FALSE(std::filesystem::exists(log_file()));
}

TEST_F(ProgramRun, AByteSwappedRomBootsTheGameAndTheProgramEndsWithZero) {
    std::vector<std::uint8_t> swapped = synthetic_rom();
    // Exchanges the two bytes of each 16-bit unit, so the header's 80 37 12 40 becomes 37 80 40
    // 12.
    for (std::size_t i = 0; i + 1 < swapped.size(); i += 2) {
        std::swap(swapped[i], swapped[i + 1]);
    }
    zarn::test::write_bytes(work / "game.v64", swapped);
    EXPECT_EXIT(run("game.v64", false), testing::ExitedWithCode(0),
                "\\[test\\] synthetic entry ran(.|\n)*\\[qzv\\] zarn::start returned");
    // The stored copy is named after the game id and is back in big-endian order, whatever order
    // the given file had.
    EXPECT_EQ(zarn::test::read_bytes(data / "VoskZarnmolded" / "test.startup.z64"), synthetic_rom());
}

// The controller mappings file is read where the program's files are found,
// the working folder first; without one nothing is said about it.
TEST_F(ProgramRun, TheControllerMappingsFileIsReadWhereFoundAndItsAbsenceIsNoError) {
    zarn::test::write_bytes(work / "game.z64", synthetic_rom());
    EXPECT_EXIT(run("game.z64", false, mapping_entry), testing::ExitedWithCode(0), "\\[test\\] mapping: none\n");
    // Written between the two runs. The first child exits before it gets here. The second one
    // skips the first exit check when it repeats the test, so it writes the file and then starts
    // with it in place.
    zarn::test::write_text(work / zarn_host::controller_database_name, std::string(made_up_mapping) + "\n");
    EXPECT_EXIT(run("game.z64", false, mapping_entry), testing::ExitedWithCode(0),
                "\\[test\\] mapping: 05000000e2e20000e2e2000001000000,Made Up Pad,");
}

TEST_F(ProgramRun, TheAudioOutputPlaysAtTheSoundPagesMainVolume) {
    zarn::test::write_bytes(work / "game.z64", synthetic_rom());
    std::filesystem::create_directories(data / "VoskZarnmolded");
    // Has to exist before the program starts, since the first value printed comes from it: 30 from
    // this file, then 70 once the entry function has changed the option.
    zarn::test::write_text(data / "VoskZarnmolded" / "sound.json", "{\"main_volume\": 30}");
    EXPECT_EXIT(run("game.z64", false, volume_entry), testing::ExitedWithCode(0),
                "\\[test\\] volume at the start 30\n\\[test\\] volume after the change 70\n");
}

} // namespace
