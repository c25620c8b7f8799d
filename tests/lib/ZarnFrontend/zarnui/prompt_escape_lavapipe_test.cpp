// Escape in each of the shared boxes, opened the way the program opens them,
// inside the real UI: the key arrives as SDL hands it to the UI and takes the
// box's way out (its Cancel, its one button, or, where both answers act, only
// the box), and a box that waits for work stays.
#include "mods_ui_fixture.hpp"

#include "zarnui/mod_menu.hpp"

#include "zarn/config/config.hpp"
#include "platform/file_notices.hpp"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace prompt_escape_lavapipe_test {

using namespace zarnui;

class EscapeInBoxes : public prompt_test::PromptWithMods {
protected:
    EscapeInBoxes() : PromptWithMods("escape") {}
    void SetUp() override {
        PromptWithMods::SetUp();
        config::create_general_tab({.rumble = false, .gyro = false, .mouse = false}, "General");
        zarn::config::Config& page = config::create_config_tab("Graphics", "escape_graphics", true);
        page.add_bool_option("sharp", "Sharp", "Sharper", false);
        config::finalize();
        while (zarn::take_file_notice()) {
        }
        // The UI's load builds the window over the loaded page.
        open_ui();
        frame();
    }
    // Escape pressed and let go, as SDL reports it, then the frame that routes it.
    void escape() {
        for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event event{};
            event.type = type;
            event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.key.keysym.sym = SDLK_ESCAPE;
            event.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
            queue_event(event);
        }
        frame();
    }
    // Frames until the box with the header shows (the drops' boxes come from
    // tasks posted by the install).
    bool box_with(const std::string& header) {
        for (int i = 0; i < 200; i++) {
            frame();
            if (shown() && text_of(prompt.header_label) == header) {
                return true;
            }
        }
        return false;
    }
    static zarn::config::Config& graphics() { return config::get_config("escape_graphics"); }

    zarn::test::ScratchDir outside;
};

struct Case {
    const char* name;
    // Opens the box; its header.
    std::function<std::string(EscapeInBoxes&)> open;
    // Whether Escape closes it.
    bool closes;
    // What is to hold after the Escape; empty when nothing but the box.
    std::function<void(EscapeInBoxes&)> check;
};

TEST_F(EscapeInBoxes, EscapeTakesEachSharedBoxsWayOut) {
    const std::filesystem::path mods = zarn::get_mods_folder();
    const std::filesystem::path from = outside.path();
    const Case cases[] = {
        {"the quit question: Cancel, the program runs on",
         [](EscapeInBoxes&) {
             open_quit_game_prompt();
             return std::string("Are you sure you want to quit?");
         },
         true, [](EscapeInBoxes&) { EXPECT_FALSE(zarn::exit_requested()); }},
        {"unapplied changes: neither Apply nor Discard, the window and the change stay",
         [](EscapeInBoxes&) {
             TabbedModal* window = config::get_config_modal();
             window->context.open();
             config::select_config_modal_tab("escape_graphics");
             window->open();
             graphics().set_option_value("sharp", true);
             EXPECT_FALSE(window->close());
             window->context.close();
             return std::string("Graphics options have unapplied changes.");
         },
         true,
         [](EscapeInBoxes&) {
             EXPECT_TRUE(graphics().has_pending_changes()) << "discarded";
             EXPECT_EQ(graphics().get_option_value("sharp"), zarn::config::ConfigValue(false)) << "applied";
             EXPECT_TRUE(is_context_shown(config::get_config_modal_context()));
             graphics().revert_pending();
             TabbedModal* window = config::get_config_modal();
             window->context.open();
             EXPECT_TRUE(window->close());
             window->context.close();
         }},
        {"a damaged file's report: its OK",
         [](EscapeInBoxes&) {
             zarn::tell_player(zarn::FileNoticeKind::Damaged, "A file could not be read.");
             return std::string("Some of your files could not be read");
         },
         true,
         {}},
        {"a failed install: its OK, nothing installed",
         [from](EscapeInBoxes&) {
             zarn::test::write_text(from / "notes.nzm", "no zip");
             drop_files({from / "notes.nzm"});
             return std::string("Error Installing Mods");
         },
         true, [mods](EscapeInBoxes&) { EXPECT_FALSE(std::filesystem::exists(mods / "notes.nzm")); }},
        {"the overwrite question: Cancel, the installed package kept",
         [mods, from](EscapeInBoxes&) {
             zarn::test::write_bytes(mods / "same.nzm", prompt_test::mod_package("escape", "same", "same", "1.0.0"));
             zarn::scan_mods();
             zarn::test::write_bytes(from / "same.nzm", prompt_test::mod_package("escape", "same", "same", "2.0.0"));
             drop_files({from / "same.nzm"});
             return std::string("Overwrite Mods?");
         },
         true,
         [mods](EscapeInBoxes&) {
             EXPECT_EQ(zarn::test::read_bytes(mods / "same.nzm"), prompt_test::mod_package("escape", "same", "same"));
             EXPECT_FALSE(std::filesystem::exists(mods / "same.nzm.new")) << "the staged copy is left";
         }},
        {"an install's wait: it waits on",
         [](EscapeInBoxes&) {
             open_notification("Installing Mods", "Please Wait");
             return std::string("Installing Mods");
         },
         false, [](EscapeInBoxes&) { close_prompt(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string header = c.open(*this);
        ASSERT_TRUE(box_with(header)) << "no box " << header;
        escape();
        EXPECT_EQ(shown(), !c.closes);
        frame();
        EXPECT_EQ(shown(), !c.closes) << "it came back";
        if (c.check) {
            c.check(*this);
        }
        frame();
        ASSERT_FALSE(shown());
    }
}

} // namespace prompt_escape_lavapipe_test
