// The launcher inside the real UI on lavapipe: the host's builder and the
// default one, the ROM selection through the runtime's check with synthetic ROM
// images and a scripted file dialog, navigation, exit and the game mode menu
// over a stand-in of the mod queries.

#include "png_writer.hpp"
#include "prompt_fixture.hpp"
#include "scoped_mount.hpp"
#include "scratch_files.hpp"
#include "scripted_dialogs.hpp"

#include "zarn_host/startup.hpp"

#include "zarnui/config_pages.hpp"
#include "zarnui/config_pages_testing.hpp"
#include "zarnui/file_dialogs.hpp"
#include "zarnui/game_mode_menu.hpp"
#include "zarnui/launcher.hpp"
#include "zarnui/launcher_testing.hpp"
#include "zarnui/mod_menu.hpp"

#include "RmlUi/Core/ElementText.h"

#include "lanth/file_dialog.hpp"

#include "zarninput/controls_file.hpp"
#include "zarninput/profiles.hpp"

#include "platform/file_notices.hpp"
#include "zarn/mods/mods.hpp"
#include "zarn/core/rom.hpp"
#include "zarn/core/runtime.hpp"
#include "vetrin/callbacks.hpp"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace zarnui;
using prompt_test::boxes;

constexpr const char* game_id = "test.launcher";
constexpr const char* game_name = "LAUNCHER TEST";
// The header of the window's box for a refused ROM.
constexpr const char* refused_header = "The ROM could not be loaded";

// A big-endian image with the internal name at 0x20 and a filler that tells
// images apart.
std::vector<std::uint8_t> rom_image(const std::string& name, std::uint8_t filler) {
    std::vector<std::uint8_t> image(0x1000, filler);
    const std::uint8_t magic[4] = {0x80, 0x37, 0x12, 0x40};
    std::copy(magic, magic + 4, image.begin());
    std::fill(image.begin() + 0x20, image.begin() + 0x34, ' ');
    std::copy(name.begin(), name.end(), image.begin() + 0x20);
    return image;
}

// A small PNG for the logo and the thumbnails.
const std::vector<std::uint8_t>& png_image() {
    static const std::vector<std::uint8_t> bytes = [] {
        const std::vector<char> png = ui_test::encode_png(4, 2, std::vector<std::uint8_t>(4 * 2 * 4, 0xC0));
        return std::vector<std::uint8_t>(png.begin(), png.end());
    }();
    return bytes;
}

const std::vector<std::uint8_t>& good_rom() {
    static const std::vector<std::uint8_t> image = rom_image(game_name, 0x5A);
    return image;
}

zarn::GameDescriptor launcher_game(const char* id, bool enabled) {
    zarn::GameDescriptor game;
    game.rom_hash = zarn::rom_digest(good_rom());
    game.internal_name = game_name;
    game.display_name = "Launcher Test";
    game.game_id = id;
    game.mod_game_id = "launchertest";
    game.enabled = enabled;
    return game;
}

// Hands out the paths the test queued; an empty path is a cancelled dialog.
// The dialogs run on a thread of their own, so the queue has a lock, and a
// test may hold a dialog open until it lets it answer.
struct DialogScript {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::filesystem::path> answers;
    bool held = false;
    int shown = 0;
};

DialogScript& dialog_script() {
    static DialogScript script;
    return script;
}

void queue_dialog_answer(const std::filesystem::path& path) {
    std::lock_guard lock(dialog_script().mutex);
    dialog_script().answers.push_back(path);
}

bool dialog_answers_empty() {
    std::lock_guard lock(dialog_script().mutex);
    return dialog_script().answers.empty();
}

void hold_dialogs(bool held) {
    {
        std::lock_guard lock(dialog_script().mutex);
        dialog_script().held = held;
    }
    dialog_script().changed.notify_all();
}

std::filesystem::path next_dialog_answer() {
    DialogScript& script = dialog_script();
    std::unique_lock lock(script.mutex);
    script.shown++;
    script.changed.notify_all();
    script.changed.wait(lock, [&] { return !script.held; });
    if (script.answers.empty()) {
        ADD_FAILURE() << "a file dialog nobody expected";
        return {};
    }
    std::filesystem::path path = script.answers.front();
    script.answers.pop_front();
    return path;
}

// Mod queries with two enabled game-mode mods, one disabled one and one without
// a game mode, in that mod order.
struct FakeMods {
    static inline std::string latest;
    static std::size_t count(const std::string&, bool all) { return all ? 3 : 2; }
    static std::vector<zarn::mods::ModDetails> details(const std::string& mod_game_id) {
        EXPECT_EQ(mod_game_id, "launchertest");
        std::vector<zarn::mods::ModDetails> list(4);
        const char* ids[] = {"mode.one", "plain.mod", "mode.off", "mode.two"};
        const char* names[] = {"Mode One", "Plain", "Mode Off", "Mode Two"};
        const bool modes[] = {true, false, true, true};
        for (std::size_t i = 0; i < list.size(); i++) {
            list[i].mod_id = ids[i];
            list[i].display_name = names[i];
            list[i].custom_gamemode = modes[i];
        }
        return list;
    }
    static bool enabled(const std::string& id) { return id == "mode.one" || id == "plain.mod"; }
    static bool auto_enabled(const std::string& id) { return id == "mode.two"; }
    static std::vector<std::uint8_t> thumbnail(const std::string& id) {
        return id == "mode.one" ? png_image() : std::vector<std::uint8_t>{};
    }
    static std::string latest_mode() { return latest; }
};
const LauncherModQueries fake_mod_queries{&FakeMods::count,        &FakeMods::details,   &FakeMods::enabled,
                                          &FakeMods::auto_enabled, &FakeMods::thumbnail, &FakeMods::latest_mode};

class LauncherTest : public prompt_test::Prompt {
protected:
    void SetUp() override {
        static const bool registered = [] {
            supported_games.push_back(launcher_game(game_id, true));
            zarn::register_game(supported_games.back());
            zarn::register_game(launcher_game("test.disabled", false));
            Lanth::FileDialog::setProvider(std::make_unique<zarn::test::ScriptedDialogs>(&next_dialog_answer));
            return true;
        }();
        (void)registered;
        zarn::set_data_folder(data.path());
        zarn::check_all_stored_roms();
        // The frame keeps the launcher hidden once the runtime says a game started.
        vetrin::set_runtime_hooks({&zarn::is_game_started, &zarn::exit_requested, nullptr});
        {
            std::lock_guard lock(dialog_script().mutex);
            dialog_script().answers.clear();
            dialog_script().shown = 0;
        }
        hold_dialogs(false);
        FakeMods::latest.clear();
        set_launcher_mod_queries(nullptr);
        set_launcher_init_callback(use_host_builder() ? LauncherCallback(&zarn_host::launcher_builder) : nullptr);
        zarn_host::set_launcher_logo(png_image());
        zarn::set_project_version(zarn_host::project_version());
        Prompt::SetUp();
        frame();
    }
    void TearDown() override {
        // A dialog still open answers, and its answer is taken, before the UI goes.
        hold_dialogs(false);
        for (int frames = 0; is_file_dialog_open() && frames < 10000; frames++) {
            frame();
        }
        frame();
        boxes().clear();
        set_launcher_mod_queries(nullptr);
        Prompt::TearDown();
    }
    virtual bool use_host_builder() const { return true; }

    LauncherMenu& menu() { return *get_launcher_menu(); }
    GameOptionsMenu& options() { return *menu().get_game_options_menu(); }
    std::vector<std::string> option_texts() {
        std::vector<std::string> texts;
        for (GameOption* option : options().get_options()) {
            texts.push_back(text_of(option->get_label()));
        }
        return texts;
    }
    static SDL_Point centre(const Element* element) {
        const Rml::Vector2f at = element->get_base()->GetAbsoluteOffset(Rml::BoxArea::Border);
        const Rml::Vector2f size = element->get_base()->GetBox().GetSize(Rml::BoxArea::Border);
        return {static_cast<int>(at.x + size.x / 2), static_cast<int>(at.y + size.y / 2)};
    }
    void click(const Element* element) {
        queue_click(centre(element));
        frame();
        frame();
    }
    // Frames until the chooser and the ROM check the last press started have
    // handed back their result; the number of frames drawn meanwhile.
    int finish_rom_check() {
        int frames = 0;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (options().is_checking_rom() && std::chrono::steady_clock::now() < end) {
            frame();
            frames++;
        }
        EXPECT_FALSE(options().is_checking_rom()) << "the check did not end";
        EXPECT_FALSE(is_file_dialog_open());
        return frames;
    }
    void choose_rom(const Element* option) {
        click(option);
        finish_rom_check();
    }
    // A key press and release as SDL stamps them: with the ticks of now
    // unless a stamp is given, then the frame.
    void key(SDL_Keycode code, SDL_Scancode scancode, Uint32 stamp = 0) {
        for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event event{};
            event.type = type;
            event.key.timestamp = stamp != 0 ? stamp : SDL_GetTicks();
            event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.key.keysym.sym = code;
            event.key.keysym.scancode = scancode;
            queue_event(event);
        }
        frame();
    }
    Element* focused() {
        const ContextId launcher = get_launcher_context();
        launcher.open();
        Element* element = launcher.get_focused_element();
        launcher.close();
        return element;
    }
    // Runs the work with the launcher context open, as builders have it.
    template <typename Work>
    void in_launcher(Work&& work) {
        const ContextId launcher = get_launcher_context();
        launcher.open();
        work();
        launcher.close();
        frame();
    }
    std::filesystem::path write_rom(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        const std::filesystem::path path = roms / name;
        zarn::test::write_bytes(path, bytes);
        return path;
    }

    zarn::test::ScratchDir data;
    zarn::test::ScratchDir roms;
};

class DefaultLauncherTest : public LauncherTest {
protected:
    bool use_host_builder() const override { return false; }
};

TEST_F(LauncherTest, HostBuilderPutsTheLogoInTheTitlesPlaceAndFiveOptions) {
    EXPECT_EQ(menu().get_title_area(), nullptr);
    // In the order the default options come in.
    EXPECT_EQ(option_texts(), (std::vector<std::string>{"Load ROM", "Controls", "Settings", "Mods", "Exit"}));
    EXPECT_EQ(text_of(menu().get_version_label()), "v0.1.0");
    EXPECT_EQ(get_current_mod_game_id(), "launchertest");

    const Element* logo = nullptr;
    for (const Element* child : menu().get_children()) {
        if (const_cast<Element*>(child)->get_type_name() == "ImageView") {
            logo = child;
        }
    }
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->get_base()->GetAttribute<Rml::String>("src", ""), "?/game/test.launcher/logo");
    // 520 x 215.36667 dp, centred on 25 % down and half across.
    const float dp = get_ui_state()->main_context->GetDensityIndependentPixelRatio();
    const Rml::Vector2f size = logo->get_base()->GetBox().GetSize(Rml::BoxArea::Border);
    EXPECT_NEAR(size.x, 520.0f * dp, 0.01f);
    EXPECT_NEAR(size.y, 215.36667f * dp, 0.01f);
    // Its layout box starts there; the drawing moves it back by half its size.
    const Rml::Vector2f corner = logo->get_base()->GetAbsoluteOffset(Rml::BoxArea::Border);
    EXPECT_NEAR(corner.x, prompt_test::UiEnvironment::width / 2.0f, 0.5f);
    EXPECT_NEAR(corner.y, prompt_test::UiEnvironment::height / 4.0f, 0.5f);
}

TEST_F(LauncherTest, RemovingTheTitleTwiceRemovesItOnce) {
    in_launcher([&] {
        menu().remove_default_title();
        menu().remove_default_title();
    });
    EXPECT_EQ(menu().get_title_area(), nullptr);
}

TEST_F(DefaultLauncherTest, DefaultBuilderKeepsTheTitleAndAddsFiveOptions) {
    ASSERT_NE(menu().get_title_area(), nullptr);
    EXPECT_EQ(option_texts(), (std::vector<std::string>{"Load ROM", "Controls", "Settings", "Mods", "Exit"}));
}

// Each refused ROM is told in the window's own box: the result's own text
// first, then the file and why it was refused (what it holds, what it is, or
// the system's reason), and the option stays a load option.
TEST_F(LauncherTest, RomChecksShowTheirTextTheFileAndWhyAndKeepTheLoadOption) {
    // A data folder under a plain file cannot take the stored copy.
    const std::filesystem::path blocked = roms / "blocked";
    zarn::test::write_text(blocked, "a file");
    std::vector<std::uint8_t> other_version = good_rom();
    other_version[0x800] ^= 0xFF;
    const std::filesystem::path zeros = write_rom("zeros.z64", {});
    std::filesystem::resize_file(zeros, 64u << 20);
    const std::filesystem::path folder = roms / "folder.z64";
    std::filesystem::create_directory(folder);
    const std::string not_a_rom = "This is not a valid ROM file.";
    struct Case {
        const char* name;
        const char* game;
        std::filesystem::path rom;
        std::filesystem::path data_folder;
        std::string text;
        std::string why;
    };
    const Case cases[] = {
        {"missing", game_id, roms / "absent.z64", data.path(), "Failed to open ROM file.",
         "cannot be opened: " + std::make_error_code(std::errc::no_such_file_or_directory).message()},
        {"a text file", game_id, write_rom("notes.txt", {'h', 'e', 'l', 'l', 'o', '\n'}), data.path(), not_a_rom,
         "starts with the bytes 68 65 6C 6C, where a ROM starts with 80 37 12 40 or those bytes swapped"},
        {"64 MiB of zeros", game_id, zeros, data.path(), not_a_rom,
         "starts with the bytes 00 00 00 00, where a ROM starts with 80 37 12 40 or those bytes swapped"},
        {"a folder", game_id, folder, data.path(), "Failed to open ROM file.", "is a folder, not a file"},
        {"other game", game_id, write_rom("other.z64", rom_image("SOMETHING ELSE", 0x11)), data.path(),
         "This ROM is not the correct game.",
         "is named \"SOMETHING ELSE\" in its header, where this game's ROM is named \"LAUNCHER TEST\""},
        {"disabled game", "test.disabled", write_rom("disabled.z64", other_version), data.path(),
         "This game isn't supported yet.", "is a ROM of a game this build does not enable"},
        {"other version", game_id, write_rom("version.z64", other_version), data.path(),
         "This ROM is the correct game, but the wrong version.\n"
         "This project requires the NTSC-U N64 version of the game.",
         "has this game's name in its header, but its contents are not those of the supported version"},
        {"unknown game", "nobody.game", write_rom("unknown.z64", good_rom()), data.path(),
         "An unknown error has occurred.", "was not checked: no game \"nobody.game\" is registered"},
        {"store failed", game_id, write_rom("store.z64", good_rom()), blocked / "data",
         std::string(zarn::rom_check_result_text(zarn::RomCheckResult::StoreFailed)),
         "is the right ROM, but its copy \"" + (blocked / "data" / "test.launcher.z64").string() +
             "\" could not be written (" + std::make_error_code(std::errc::not_a_directory).message() + ")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zarn::set_data_folder(c.data_folder);
        in_launcher([&] {
            menu()
                .init_game_options_menu(c.game, "launchertest", "Launcher Test", {}, GameOptionsMenuLayout::Center)
                ->add_start_game_or_load_rom_option("Load ROM", "Start Game");
        });
        queue_dialog_answer(c.rom);
        choose_rom(options().get_start_option());
        EXPECT_TRUE(dialog_answers_empty());
        EXPECT_EQ(shown_box(),
                  std::pair(std::string(refused_header), c.text + "\n\"" + c.rom.string() + "\" " + c.why + "."));
        EXPECT_TRUE(boxes().empty()) << "a box of the desktop's, which may not show";
        EXPECT_EQ(text_of(options().get_start_option()->get_label()), "Load ROM");
        EXPECT_FALSE(options().is_rom_valid());
        press(prompt.cancel_button);
        EXPECT_FALSE(shown());
    }
}

TEST_F(LauncherTest, CancelShowsNothingAndAGoodRomTurnsTheOptionIntoStart) {
    queue_dialog_answer({});
    choose_rom(options().get_start_option());
    EXPECT_TRUE(dialog_answers_empty());
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(text_of(options().get_start_option()->get_label()), "Load ROM");

    // Byte-swapped: the stored copy is the big-endian image.
    std::vector<std::uint8_t> swapped = good_rom();
    for (std::size_t i = 0; i + 1 < swapped.size(); i += 2) {
        std::swap(swapped[i], swapped[i + 1]);
    }
    queue_dialog_answer(write_rom("good.v64", swapped));
    choose_rom(options().get_start_option());
    EXPECT_TRUE(boxes().empty());
    EXPECT_TRUE(options().is_rom_valid());
    EXPECT_EQ(text_of(options().get_start_option()->get_label()), "Start Game");
    EXPECT_EQ(zarn::test::read_bytes(zarn::stored_rom_path(game_id)), good_rom());
}

TEST_F(LauncherTest, TheCheckOfALargeFileLeavesTheWindowDrawingAndTheOptionBusy) {
    // 200 MB that are no ROM: read and hashed whole before the answer.
    const std::filesystem::path large = roms / "large.z64";
    {
        std::ofstream out(large, std::ios::binary);
        const std::vector<char> block(1 << 20, 0x5A);
        for (int i = 0; i < 200; i++) {
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
        }
    }
    queue_dialog_answer(large);
    GameOption* start = options().get_start_option();
    queue_click(centre(start));
    frame();
    // The press came back at once: the option is busy and ignores presses,
    // and frames keep coming while the chooser answers and the file is read.
    EXPECT_TRUE(options().is_checking_rom());
    EXPECT_TRUE(start->is_busy());
    EXPECT_TRUE(start->is_style_enabled("busy"));
    for (int frames = 0; !dialog_answers_empty() && frames < 10000; frames++) {
        frame();
    }
    ASSERT_TRUE(dialog_answers_empty());
    while (is_file_dialog_open()) {
        frame();
    }
    click(start);
    const int frames = finish_rom_check();
    EXPECT_GE(frames, 2);
    EXPECT_EQ(dialog_script().shown, 1) << "a press while busy asked again";
    EXPECT_EQ(shown_box().second, "This is not a valid ROM file.\n\"" + large.string() +
                                      "\" starts with the bytes 5A 5A 5A 5A, where a ROM starts with 80 37 "
                                      "12 40 or those bytes swapped.");
    EXPECT_FALSE(start->is_busy());
    EXPECT_FALSE(start->is_style_enabled("busy"));
    EXPECT_EQ(text_of(start->get_label()), "Load ROM");
}

TEST_F(LauncherTest, WhileTheChooserIsOpenFramesGoOnAndKeysTypedIntoItNeverReachTheLauncher) {
    hold_dialogs(true);
    queue_dialog_answer({});
    GameOption* start = options().get_start_option();
    ASSERT_EQ(focused(), start);
    key(SDLK_RETURN, SDL_SCANCODE_RETURN);
    {
        std::unique_lock lock(dialog_script().mutex);
        ASSERT_TRUE(dialog_script().changed.wait_for(lock, std::chrono::seconds(30),
                                                     [] { return dialog_script().shown == 1; }));
    }
    EXPECT_TRUE(is_file_dialog_open());
    // The UI's frames go on, and what is typed meanwhile is the chooser's: a
    // Down, Down, Return would otherwise open the settings.
    for (const auto& [code, scancode] :
         {std::pair{SDLK_DOWN, SDL_SCANCODE_DOWN}, std::pair{SDLK_DOWN, SDL_SCANCODE_DOWN},
          std::pair{SDLK_RETURN, SDL_SCANCODE_RETURN}}) {
        key(code, scancode);
        frame();
    }
    EXPECT_TRUE(is_file_dialog_open());
    EXPECT_TRUE(start->is_busy());
    const Uint32 while_open = SDL_GetTicks();
    hold_dialogs(false);
    finish_rom_check();
    // Keys stamped while it was open, handed over after it closed, are its too.
    key(SDLK_DOWN, SDL_SCANCODE_DOWN, while_open);
    frame();
    EXPECT_EQ(focused(), start);
    EXPECT_FALSE(is_context_shown(config::get_config_modal_context()));
    EXPECT_EQ(dialog_script().shown, 1) << "no second chooser";
    // Afterwards keys work as before.
    key(SDLK_DOWN, SDL_SCANCODE_DOWN);
    EXPECT_EQ(focused(), options().get_options()[1]);
}

// A mod folder without a manifest and a texture pack that is no zip in the data
// folder's "mods"; gone, and scanned away, when it ends, so that the last scan
// of a test leaves nothing to tell the next one.
class BrokenMods {
public:
    explicit BrokenMods(const std::filesystem::path& data) : mods(data / "mods") {
        std::filesystem::create_directories(mods / "NoManifest");
        zarn::test::write_text(mods / "broken.ltz", "not a zip");
    }
    ~BrokenMods() {
        std::filesystem::remove_all(mods);
        scan();
    }
    BrokenMods(const BrokenMods&) = delete;
    BrokenMods& operator=(const BrokenMods&) = delete;
    // A scan of the mods folder; what it printed.
    static std::string scan() {
        testing::internal::CaptureStdout();
        zarn::scan_mods();
        return testing::internal::GetCapturedStdout();
    }

    const std::filesystem::path mods;
};

TEST_F(LauncherTest, ModsThatDoNotOpenAreToldOnceInABoxOverTheLauncher) {
    BrokenMods broken(data.path());
    const std::filesystem::path& mods = broken.mods;
    const std::string printed = BrokenMods::scan();
    EXPECT_NE(printed.find("Error opening mod"), std::string::npos) << printed;
    frame();
    ASSERT_TRUE(shown()) << "no box over the launcher";
    EXPECT_EQ(text_of(prompt.header_label), "Some mods could not be opened");
    // Line feeds arrive as breaks between the text nodes.
    std::string content;
    for (int i = 0; i < prompt.content_label->get_base()->GetNumChildren(); i++) {
        if (const auto* text = dynamic_cast<const Rml::ElementText*>(prompt.content_label->get_base()->GetChild(i))) {
            content += (content.empty() ? "" : "\n") + text->GetText();
        }
    }
    EXPECT_NE(content.find("NoManifest: Mod is missing a mod.json"), std::string::npos) << content;
    EXPECT_NE(content.find("broken.ltz: "), std::string::npos) << content;
    EXPECT_EQ(content.find("()"), std::string::npos) << content;
    EXPECT_EQ(content.find(mods.string()), std::string::npos) << "file names, not paths: " << content;
    // Its one button has the focus: Return closes it.
    key(SDLK_RETURN, SDL_SCANCODE_RETURN);
    frame();
    EXPECT_FALSE(shown());
    frame();
    frame();
    EXPECT_FALSE(shown()) << "told once";
    EXPECT_EQ(focused(), options().get_start_option());
    // A scan that finds them again tells them again.
    BrokenMods::scan();
    frame();
    EXPECT_TRUE(shown());
    key(SDLK_RETURN, SDL_SCANCODE_RETURN);
}

// The pages the UI's frame reads, and the window: General and Sound, or every
// page the program has, in its order.
struct WindowPages {
    explicit WindowPages(bool every_page) {
        config::reset_config_menus();
        config::create_general_tab({.rumble = true, .gyro = false, .mouse = false}, "General");
        if (every_page) {
            config::create_graphics_tab("Graphics");
            config::create_controls_tab("Controls");
        }
        config::create_sound_tab("Sound");
        if (every_page) {
            config::create_mods_tab("Mods");
        }
        config::finalize();
        config::init_modal();
    }
    ~WindowPages() {
        hide_all_contexts();
        config::reset_config_menus();
    }
    WindowPages(const WindowPages&) = delete;
    WindowPages& operator=(const WindowPages&) = delete;
};

// A scan while the configuration window is open, the launcher hidden under it
// (mods dropped on the window there): the box shows over the window, and once
// it is closed the window is still the one shown.
TEST_F(LauncherTest, ModsThatDoNotOpenAreToldInABoxOverTheConfigurationWindow) {
    const WindowPages pages(false);
    hide_all_contexts();
    config::open_config_modal();
    frame();
    ASSERT_TRUE(is_context_shown(config::get_config_modal_context()));
    ASSERT_FALSE(is_context_shown(get_launcher_context()));
    ASSERT_FALSE(shown());

    BrokenMods broken(data.path());
    BrokenMods::scan();
    frame();
    ASSERT_TRUE(shown()) << "no box over the configuration window";
    EXPECT_EQ(text_of(prompt.header_label), "Some mods could not be opened");
    key(SDLK_RETURN, SDL_SCANCODE_RETURN);
    frame();
    EXPECT_FALSE(shown());
    EXPECT_TRUE(is_context_shown(config::get_config_modal_context()));
    EXPECT_FALSE(is_context_shown(get_launcher_context()));
}

// "Mods", reached with the keys, opens the configuration window on its fifth
// tab, the mods page, which lists the launcher's game's mods.
TEST_F(LauncherTest, TheModsOptionOpensTheWindowOnTheModsTab) {
    const WindowPages pages(true);
    std::vector<std::string> tabs;
    for (const TabContext& tab : config::get_config_modal()->get_tabs()) {
        tabs.push_back(tab.name + "=" + tab.id);
    }
    EXPECT_EQ(tabs, (std::vector<std::string>{"General=general", "Graphics=graphics", "Controls=controls",
                                              "Sound=sound", "Mods=mods"}));
    for (int i = 0; i < 3; i++) {
        key(SDLK_DOWN, SDL_SCANCODE_DOWN);
    }
    ASSERT_EQ(focused(), options().get_options()[3]);
    key(SDLK_RETURN, SDL_SCANCODE_RETURN);
    frame();
    frame();
    const TabbedModal* window = config::get_config_modal();
    EXPECT_TRUE(is_context_shown(config::get_config_modal_context()));
    EXPECT_FALSE(is_context_shown(get_launcher_context()));
    ASSERT_GE(window->get_current_tab(), 0);
    EXPECT_EQ(window->get_tabs()[static_cast<std::size_t>(window->get_current_tab())].id, "mods");
    ASSERT_NE(get_mod_menu(), nullptr) << "the tab's page was not built";
    EXPECT_EQ(get_mod_menu()->get_game_id(), "launchertest");
}

TEST_F(LauncherTest, NavigationWrapsBothWays) {
    const std::vector<GameOption*>& list = options().get_options();
    in_launcher([&] { list.front()->focus(); });
    key(SDLK_UP, SDL_SCANCODE_UP);
    EXPECT_EQ(focused(), list.back());
    key(SDLK_DOWN, SDL_SCANCODE_DOWN);
    EXPECT_EQ(focused(), list.front());
    key(SDLK_DOWN, SDL_SCANCODE_DOWN);
    EXPECT_EQ(focused(), list[1]);
}

TEST_F(LauncherTest, BackFromAWindowItOpenedTheLauncherFocusesTheOptionThatOpenedIt) {
    const std::vector<GameOption*>& list = options().get_options();
    EXPECT_EQ(focused(), options().get_start_option()) << "shown first, the start option";
    key(SDLK_DOWN, SDL_SCANCODE_DOWN);
    key(SDLK_DOWN, SDL_SCANCODE_DOWN);
    ASSERT_EQ(focused(), list[2]);
    // What the settings option does before it opens the window: every context hidden.
    hide_all_contexts();
    EXPECT_FALSE(is_context_shown(get_launcher_context()));
    // The next frame shows it again, no other context being shown.
    frame();
    ASSERT_TRUE(is_context_shown(get_launcher_context()));
    EXPECT_EQ(focused(), list[2]);
}

TEST_F(LauncherTest, ASecondOptionsMenuDestroysTheFirst) {
    GameOptionsMenu* first = &options();
    const ResourceId first_id = first->get_resource_id();
    const std::size_t first_children = first->get_base()->GetParentNode()->GetNumChildren();
    in_launcher([&] {
        menu().init_game_options_menu(game_id, "launchertest", "Launcher Test", {}, GameOptionsMenuLayout::Left);
    });
    // A new menu: the allocator may well put it where the first one was.
    EXPECT_NE(options().get_resource_id(), first_id);
    EXPECT_EQ(options().get_base()->GetParentNode()->GetNumChildren(), first_children);
    get_launcher_context().open();
    bool reachable = true;
    for (const Element* child : options().get_parent()->get_children()) {
        reachable = reachable && child->get_resource_id() != first_id;
    }
    get_launcher_context().close();
    EXPECT_TRUE(reachable);
}

// ---- The player's own files ----

// The pages the host has, over a data folder of the test's: the window opened
// and closed the way a user does.
class PlayerFilesTest : public LauncherTest {
protected:
    void SetUp() override {
        LauncherTest::SetUp();
        while (zarn::take_file_notice()) {
        }
    }
    void TearDown() override {
        close_window();
        hide_all_contexts();
        config::reset_config_menus();
        while (zarn::take_file_notice()) {
        }
        LauncherTest::TearDown();
    }
    void load_pages(const std::filesystem::path& folder) {
        zarn::set_data_folder(folder);
        config::reset_config_menus();
        config::create_general_tab({.rumble = true, .gyro = false, .mouse = false}, "General");
        config::create_graphics_tab("Graphics");
        config::create_controls_tab("Controls");
        config::create_sound_tab("Sound");
        config::finalize();
        config::init_modal();
        pages_loaded = true;
    }
    void open_window(const std::string& tab) {
        config::select_config_modal_tab(tab);
        config::open_config_modal();
        frame();
        frame();
    }
    // Through the window's close button, as a user does.
    void close_window() {
        if (!pages_loaded || !is_context_shown(config::get_config_modal_context())) {
            return;
        }
        const std::vector<Element*>& buttons = config::get_config_modal()->header->right->get_children();
        ASSERT_EQ(buttons.size(), 2u);
        click(buttons[1]);
        frame();
    }
    // Frames until the box shows, for up to the time given (a write of the
    // mod list waits for a second of quiet first).
    bool box_within(std::chrono::seconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!shown() && std::chrono::steady_clock::now() < end) {
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return shown();
    }
    // The box's header and lines; its button closes it, and it does not come back.
    std::pair<std::string, std::string> read_and_close_box() {
        std::pair<std::string, std::string> texts{text_of(prompt.header_label), lines_of(prompt.content_label)};
        press(prompt.cancel_button);
        for (int i = 0; i < 5; i++) {
            frame();
        }
        EXPECT_FALSE(shown()) << "told more than once: " << text_of(prompt.header_label) << "\n"
                              << lines_of(prompt.content_label);
        return texts;
    }

    bool pages_loaded = false;
};

// A valid mod of the launcher's game, in a folder of its own.
void write_mod(const std::filesystem::path& mods, const std::string& id) {
    std::filesystem::create_directories(mods / id);
    zarn::test::write_text(mods / id / "mod.json",
                           R"({"game_id": "launchertest", "id": ")" + id +
                               R"(", "version": "1.0.0", "authors": ["A"], "minimum_zarn_version": "0.0.0",)"
                               R"( "display_name": "Stored"})");
}

// On a full disk each change that cannot be stored leaves its file as it was
// and is told once, in a box over the window, naming the file and why.
TEST_F(PlayerFilesTest, OnAFullDiskAChangeKeepsTheOldFileAndIsToldOnceInTheWindow) {
    const std::filesystem::path folder = data / "full";
    std::string why_not;
    const std::unique_ptr<zarn::test::ScopedMount> disk =
        zarn::test::ScopedMount::small_tmpfs(folder, 64 << 10, why_not);
    if (disk == nullptr) {
        GTEST_SKIP() << "no tmpfs can be mounted for the full disk: " << why_not;
    }
    load_pages(folder);
    zarn::mods::init_mod_folders();
    ASSERT_TRUE(zarninput::save_controls(folder / zarninput::controls_file_name));
    write_mod(folder / "mods", "stored_mod");
    zarn::test::write_text(folder / "mods.json", R"({"enabled_mods": [], "mod_order": ["stored_mod"]})");
    BrokenMods::scan();
    frame();
    ASSERT_FALSE(shown()) << text_of(prompt.header_label);
    ASSERT_TRUE(std::filesystem::exists(folder / "general.json"));

    // Each change is taken back afterwards, so that the next case's write has
    // only its own change to lose.
    struct Case {
        const char* name;
        const char* file;
        std::function<void()> change;
        std::function<void()> undo;
    };
    const zarninput::InputField binding = zarninput::get_binding(0, zarninput::GameInput::A, 1);
    const Case cases[] = {
        {"a setting in the window", "general.json",
         [&] {
             open_window("general");
             config::get_config("general").set_option_value("joystick_deadzone", 12.0);
             close_window();
         },
         [] { config::get_config("general").set_option_value("joystick_deadzone", 5.0); }},
        {"a binding on the controls page", "controls.json",
         [&] {
             open_window("controls");
             zarninput::set_binding(0, zarninput::GameInput::A, 1, {zarninput::InputType::Keyboard, 69});
             close_window();
         },
         [&] { zarninput::set_binding(0, zarninput::GameInput::A, 1, binding); }},
        {"a mod switched on in the mod list", "mods.json", [] { zarn::mods::enable_mod("stored_mod", true); }, [] {}},
    };
    std::map<std::string, std::vector<std::uint8_t>> before;
    for (const Case& c : cases) {
        before[c.file] = zarn::test::read_bytes(folder / c.file);
    }
    zarn::test::fill_file_system(folder);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        ASSERT_TRUE(box_within(std::chrono::seconds(10))) << "no box";
        const auto [header, text] = read_and_close_box();
        EXPECT_EQ(header, "Some changes could not be saved");
        EXPECT_EQ(text.find('\n'), std::string::npos) << "one message: " << text;
        EXPECT_NE(text.find("\"" + (folder / c.file).string() + "\""), std::string::npos) << text;
        EXPECT_NE(text.find("No space left on device"), std::string::npos) << text;
        EXPECT_EQ(zarn::test::read_bytes(folder / c.file), before[c.file]) << "the old file changed";
        EXPECT_FALSE(std::filesystem::exists(folder / (std::string(c.file) + ".temp")));
        c.undo();
    }
    std::filesystem::remove(folder / "filler");
    std::filesystem::remove_all(folder / "mods");
    BrokenMods::scan();
    // Later tests' mod lists go nowhere, as before.
    std::lock_guard lock(zarn::mods::mod_mutex());
    zarn::mods::mod_context().set_mods_config_path({});
}

// A settings file that is damaged is told in a box over the launcher that
// names it and the copy kept of it, which holds the damaged bytes unchanged;
// none of those bytes reaches the box.
TEST_F(PlayerFilesTest, ADamagedSettingsFileIsToldInABoxNamingItAndItsKeptCopy) {
    const std::string damaged = "{\"rumble\x1b[31m\xff\xfe: [";
    for (const char* file : {"general.json", "graphics.json", "controls.json"}) {
        SCOPED_TRACE(file);
        zarn::test::ScratchDir folder;
        zarn::test::write_text(folder / file, damaged);
        load_pages(folder.path());
        ASSERT_TRUE(box_within(std::chrono::seconds(10))) << "no box";
        const auto [header, text] = read_and_close_box();
        EXPECT_EQ(header, "Some of your files could not be read");
        const std::filesystem::path kept = folder / (std::string(file) + ".damaged");
        EXPECT_NE(text.find("\"" + (folder / file).string() + "\""), std::string::npos) << text;
        EXPECT_NE(text.find("kept as \"" + kept.string() + "\""), std::string::npos) << text;
        EXPECT_NE(text.find("the defaults are used instead"), std::string::npos) << text;
        EXPECT_EQ(text.find_first_of("\x1b\xff\xfe"), std::string::npos) << text;
        EXPECT_EQ(zarn::test::read_text(kept), damaged);
        config::reset_config_menus();
        pages_loaded = false;
    }
}

// Two damaged files whose paths are 200 characters long: the box names each
// on a line of its own, with the reason in plain words on the line below and
// the parser's words after it, an empty line between the two files, and every
// line of it, the paths broken where they meet the edge, inside the box.
TEST_F(PlayerFilesTest, TwoDamagedFilesWithLongPathsFitInTheBoxEachOnItsOwnLine) {
    const std::filesystem::path folder = data / std::string(100, 'a') / std::string(100, 'b');
    std::filesystem::create_directories(folder);
    const char* const files[] = {"general.json", "graphics.json"};
    for (const char* file : files) {
        ASSERT_GE((folder / file).string().size(), 200u);
        zarn::test::write_text(folder / file, "{\"volume\": [1, 2");
    }
    load_pages(folder);
    ASSERT_TRUE(box_within(std::chrono::seconds(10))) << "no box";
    frame();
    EXPECT_EQ(text_of(prompt.header_label), "Some of your files could not be read");

    // The entries: a text between breaks for each line the box gives them.
    const Rml::Element* content = prompt.content_label->get_base();
    std::vector<const Rml::ElementText*> texts;
    for (int i = 0; i < content->GetNumChildren(); i++) {
        if (const auto* text = dynamic_cast<const Rml::ElementText*>(content->GetChild(i))) {
            texts.push_back(text);
        }
    }
    ASSERT_EQ(texts.size(), 4u) << lines_of(prompt.content_label);
    for (std::size_t f = 0; f < 2; f++) {
        SCOPED_TRACE(files[f]);
        const std::filesystem::path path = folder / files[f];
        EXPECT_EQ(texts[2 * f]->GetText(), "Settings file \"" + path.string() + "\" cannot be read.");
        const std::string reason = texts[2 * f + 1]->GetText();
        EXPECT_EQ(reason.rfind("Not a settings file: it ends early (parse error at line 1, column ", 0), 0u) << reason;
        EXPECT_NE(reason.find("syntax error while parsing array - unexpected end of input; expected ']'"),
                  std::string::npos)
            << reason;
        EXPECT_NE(reason.find("It is kept as \"" + path.string() + ".damaged\"; the defaults are used instead."),
                  std::string::npos)
            << reason;
    }

    // Every line inside the window's border, and the two files apart.
    const Rml::Element* window = content->GetParentNode();
    const float window_left = window->GetAbsoluteOffset(Rml::BoxArea::Border).x;
    const float window_right = window_left + window->GetBox().GetSize(Rml::BoxArea::Border).x;
    float line_height = 0.0f;
    for (const Rml::ElementText* text : texts) {
        ASSERT_FALSE(text->GetLines().empty());
        for (const Rml::ElementText::Line& line : text->GetLines()) {
            const float left = text->GetAbsoluteLeft() + line.position.x;
            EXPECT_GE(left, window_left) << line.text;
            EXPECT_LE(left + line.width, window_right) << line.text;
        }
        if (text->GetLines().size() > 1) {
            line_height = text->GetLines()[1].position.y - text->GetLines()[0].position.y;
        }
    }
    ASSERT_GT(line_height, 0.0f) << "no path was broken";
    const float first_end = texts[1]->GetAbsoluteTop() + texts[1]->GetLines().back().position.y;
    const float second_start = texts[2]->GetAbsoluteTop() + texts[2]->GetLines().front().position.y;
    EXPECT_GE(second_start - first_end, 1.5f * line_height) << "no empty line between the two files";
    read_and_close_box();
}

using LauncherDeathTest = LauncherTest;

TEST_F(LauncherDeathTest, ExitQuitsAtOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            click(options().get_options().back());
            std::_Exit(zarn::exit_requested() && boxes().empty() ? 0 : 3);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(LauncherDeathTest, StartWithAStoredRomStartsTheBaseGameAndHidesTheLauncher) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            zarn::test::write_bytes(zarn::stored_rom_path(game_id), good_rom());
            zarn::check_all_stored_roms();
            in_launcher([&] {
                menu()
                    .init_game_options_menu(game_id, "launchertest", "Launcher Test", {}, GameOptionsMenuLayout::Center)
                    ->add_start_game_or_load_rom_option("Load ROM", "Start Game");
            });
            const bool reads_start = text_of(options().get_start_option()->get_label()) == "Start Game";
            click(options().get_start_option());
            const bool started = zarn::is_game_started() && zarn::get_current_game_id() == game_id &&
                                 zarn::get_current_game_mode_id().empty();
            const bool hidden = !is_context_shown(get_launcher_context());
            std::fprintf(stderr, "reads start %d started %d hidden %d\n", reads_start, started, hidden);
            std::_Exit(reads_start && started && hidden ? 0 : 3);
        },
        testing::ExitedWithCode(0), "");
}

// ---- Game mode menu ----

class GameModeMenuTest : public LauncherTest {
protected:
    void SetUp() override {
        LauncherTest::SetUp();
        set_launcher_mod_queries(&fake_mod_queries);
    }
    GameModeMenu& open(const std::string& latest) {
        FakeMods::latest = latest;
        in_launcher([&] { menu().open_game_mode_menu(game_id, "Launcher Test", png_image()); });
        frame();
        return *menu().get_game_mode_menu();
    }
    static std::vector<std::string> entries(const GameModeMenu& modes) {
        std::vector<std::string> list;
        for (const GameModeOption* option : modes.get_options()) {
            list.push_back(option->get_game_mode_id() + "=" + text_of(option->get_name_label()));
        }
        return list;
    }
};

TEST_F(GameModeMenuTest, StartWithGameModeModsOpensTheMenuInsteadOfStarting) {
    zarn::test::write_bytes(zarn::stored_rom_path(game_id), good_rom());
    zarn::check_all_stored_roms();
    in_launcher([&] {
        menu()
            .init_game_options_menu(game_id, "launchertest", "Launcher Test", {}, GameOptionsMenuLayout::Center)
            ->add_start_game_or_load_rom_option("Load ROM", "Start Game");
    });
    click(options().get_start_option());
    EXPECT_FALSE(zarn::is_game_started());
    ASSERT_NE(menu().get_game_mode_menu(), nullptr);
    EXPECT_TRUE(menu().get_game_mode_menu()->get_base()->IsVisible());
    EXPECT_FALSE(options().get_base()->IsVisible());
}

TEST_F(GameModeMenuTest, ListsTheBaseGameThenTheEnabledGameModeMods) {
    GameModeMenu& modes = open("");
    EXPECT_EQ(entries(modes), (std::vector<std::string>{"=Launcher Test", "mode.one=Mode One", "mode.two=Mode Two"}));
    EXPECT_EQ(focused(), modes.get_options().front());
    EXPECT_EQ(modes.get_selected_game_mode_id(), "");
    EXPECT_EQ(modes.get_loaded_images(),
              (std::unordered_set<std::string>{"?/game/test.launcher/thumb", "?/mods/mode.one/thumb"}));
}

TEST_F(GameModeMenuTest, TheRememberedModeHasFocusAndAGoneOneFallsBackToTheBase) {
    struct Case {
        const char* latest;
        std::size_t focused;
        const char* selected;
    };
    const Case cases[] = {{"mode.two", 2, "mode.two"}, {"mode.off", 0, ""}, {"gone.mod", 0, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.latest);
        GameModeMenu& modes = open(c.latest);
        EXPECT_EQ(focused(), modes.get_options()[c.focused]);
        EXPECT_EQ(modes.get_selected_game_mode_id(), c.selected);
    }
}

TEST_F(GameModeMenuTest, ReopeningLeavesNoEntryOfTheFirstOpening) {
    open("");
    GameModeMenu& modes = open("mode.one");
    EXPECT_EQ(modes.get_options().size(), 3u);
    get_launcher_context().open();
    std::size_t entries_in_document = 0;
    for (const Element* child : modes.get_options().front()->get_parent()->get_children()) {
        entries_in_document += const_cast<Element*>(child)->get_type_name() == "GameModeOption" ? 1 : 0;
    }
    get_launcher_context().close();
    EXPECT_EQ(entries_in_document, 3u);
    EXPECT_EQ(modes.get_options().front()->get_parent()->get_base()->GetNumChildren(), 3);
}

TEST_F(GameModeMenuTest, BackAndGoBackReturnToTheStartOption) {
    GameModeMenu& modes = open("");
    in_launcher([&] { modes.get_go_back_button()->focus(); });
    key(SDLK_RETURN, SDL_SCANCODE_RETURN);
    EXPECT_FALSE(modes.get_base()->IsVisible());
    EXPECT_TRUE(options().get_base()->IsVisible());
    EXPECT_EQ(focused(), options().get_start_option()) << (focused() ? focused()->get_type_name() : "none");
    EXPECT_TRUE(modes.get_loaded_images().empty());

    for (const MenuAction action : {MenuAction::Back, MenuAction::Toggle}) {
        open("");
        in_launcher([&] { modes.handle_event(Event::menu_action(action)); });
        EXPECT_FALSE(modes.get_base()->IsVisible());
        EXPECT_EQ(focused(), options().get_start_option());
    }
    open("");
    in_launcher([&] { modes.handle_event(Event::menu_action(MenuAction::Accept)); });
    EXPECT_TRUE(modes.get_base()->IsVisible());
}

using GameModeMenuDeathTest = GameModeMenuTest;

TEST_F(GameModeMenuDeathTest, ChoosingAModStartsTheGameInItsMode) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            GameModeMenu& modes = open("");
            click(modes.get_options()[2]);
            const bool started = zarn::is_game_started() && zarn::get_current_game_mode_id() == "mode.two";
            const bool hidden = !is_context_shown(get_launcher_context());
            std::fprintf(stderr, "started %d hidden %d\n", started, hidden);
            std::_Exit(started && hidden ? 0 : 3);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new prompt_test::UiEnvironment);
    return RUN_ALL_TESTS();
}
