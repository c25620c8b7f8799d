// The configuration window over real page files in a scratch data folder: the
// registries and their misuse texts, the general, graphics and sound pages as
// stored and loaded, the graphics page's notes, MSAA choices, refresh text and
// F11, the window's tabs with the apply-or-discard prompt, and the quit button.
#include "input_fixture.hpp"
#include "scratch_files.hpp"
#include "widget_fixture.hpp"

#include "zarnui/button.hpp"
#include "zarnui/config_option_rows.hpp"
#include "zarnui/config_options_menu.hpp"
#include "zarnui/config_pages.hpp"
#include "zarnui/config_pages_testing.hpp"
#include "zarnui/label.hpp"
#include "zarnui/prompt.hpp"
#include "zarnui/tab_set.hpp"

#include "vetrin/renderer_context.hpp"
#include "zarn/core/rom.hpp"
#include "zarn/core/runtime.hpp"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace zarnui;
using zarn::config::ConfigValue;
using zarnui_test::text_of;

// Takes the configuration pages through their life: created, loaded from their files by
// finalize(), shown in the tabbed window and saved. The order is fixed, create the pages, then
// finalize(), then init_modal(), then open the window, and a call out of order throws a
// runtime_error, whose text this helper returns. The pages, the window, the data folder and the
// renderer's settings are global, so the fixtures reset or restore them around each test. The
// window and the prompt have UI contexts of their own, and the tests close the fixture's context
// before using them and reopen it afterwards.
std::string runtime_error_text(const std::function<void()>& work) {
    try {
        work();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    // Distinct from an empty message, so a call that succeeds by mistake is visible in the failed
    // comparison. Exceptions of other types are not caught and fail the test themselves.
    return "(nothing thrown)";
}

bool ends_with(const std::string& text, const std::string& tail) {
    // The length is checked first, because the unsigned subtraction would wrap around for a text
    // shorter than the tail.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::string read_file(const std::filesystem::path& path) {
    // Binary mode keeps the bytes as they are, so two reads can be compared exactly. A file that
    // cannot be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Settings no page would send, so that a send is seen.
vetrin::renderer::GraphicsConfig sentinel_settings() {
    vetrin::renderer::GraphicsConfig s;
    // The pages send false by default, so this member changes on a send as well.
    s.developer_mode = true;
    s.res_option = s.wm_option = s.hr_option = s.api_option = s.ar_option = 77;
    s.msaa_option = s.rr_option = s.hpfb_option = s.ds_option = 77;
    s.rr_manual_value = -77;
    return s;
}

// Based on the input fixture, because the general page is also the configuration that the input
// layer reads.
class ConfigWindow : public zarnui_test::WidgetTestOn<zarninput::test::InputTest> {
protected:
    void SetUp() override {
        WidgetTestOn::SetUp();
        load_text_face();
        saved_folder = zarn::get_data_folder();
        zarn::set_data_folder(scratch.path());
        // Pages are registered globally, so each test starts by dropping what is there. This
        // happens after the data folder is switched, so from here on the pages work in the scratch
        // folder.
        config::reset_config_menus();
        // The prompt gets its own context, which is set up while the fixture's context is closed.
        context.close();
        init_prompt_context();
        context.open();
        // Set before a page exists, so anything else that a test reads back from the renderer was
        // sent by the pages.
        vetrin::renderer::set_graphics_config(sentinel_settings());
    }
    void TearDown() override {
        // Undoes SetUp from the inside out: first the pages and the window, then the widgets, and
        // last the data folder.
        config::reset_config_menus();
        WidgetTestOn::TearDown();
        zarn::set_data_folder(saved_folder);
    }
    // The host's pages in the host's order; the controls page has a tab of its own here.
    void create_pages() {
        // The order of creation is the order of the tabs: General is 0, Graphics 1, Controls 2 and
        // Sound 3. Tests that switch tabs by number depend on it.
        config::create_general_tab({.rumble = true, .gyro = false, .mouse = false}, "General");
        config::create_graphics_tab("Graphics");
        // A tab with nothing in it, whose callback answering true lets it be left without a
        // question.
        config::register_tab(
            "Controls", "controls", [](ContextId, Element*) {}, [](TabCloseContext) { return true; },
            [](TabCloseContext) {});
        config::create_sound_tab("Sound");
    }
    void load_pages() {
        create_pages();
        // The stored files are read here, so a test that wants particular contents has to write
        // them before this call.
        config::finalize();
    }
    TabbedModal* build_window() {
        // init_modal() is called with no context open. The pages must have been loaded already, or
        // it throws.
        context.close();
        config::init_modal();
        context.open();
        return config::get_config_modal();
    }
    // A frame of the window's context, with the fixture's own closed meanwhile.
    void window_frame() {
        context.close();
        const ContextId window = config::get_config_modal_context();
        window.open();
        // Applies the changes queued for the window's elements; the update of the main context
        // below then brings styles and layout up to date.
        window.process_updates();
        window.close();
        context.open();
        main->Update();
    }
    static void press(Element* button) {
        // A click handler may open contexts itself, for instance that of the prompt, so whichever
        // context is open is closed first. It is reopened only if there was one, since the call
        // gives null otherwise.
        const ContextId caller = try_close_current_context();
        button->handle_event(Event::click(1, 1));
        if (caller != ContextId::null()) {
            caller.open();
        }
    }
    std::string label_text(Label* label) {
        context.close();
        const ContextId prompt = get_prompt_elements().context;
        prompt.open();
        // Text set on a prompt label reaches the document when the prompt's context processes its
        // updates, so reading the label without this step could give the previous text.
        prompt.process_updates();
        prompt.close();
        context.open();
        main->Update();
        const Rml::Element* base = label->get_base();
        // A label without text has no child node, which counts as an empty string here.
        return base->GetNumChildren() > 0 ? text_of(base->GetChild(0)) : std::string();
    }
    // Looked up on each call and not kept, so that it also gives the right page after a reset and
    // a new load.
    static zarn::config::Config& graphics() { return config::get_config("graphics"); }
    // The queries for disabled state, notes and descriptions are made by index here. An unknown id
    // throws instead of giving a wrong index.
    static std::size_t index_of(zarn::config::Config& page, const char* id) {
        return page.schema().options_by_id.at(id);
    }
    nlohmann::json stored(const char* page) {
        // A missing file reads as empty text, which the parser rejects with an exception, so the
        // test fails instead of comparing against nothing.
        return nlohmann::json::parse(read_file(scratch / (std::string(page) + ".json")));
    }
    void store(const char* page, const nlohmann::json& document) {
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete before a following load reads it.
        std::ofstream(scratch / (std::string(page) + ".json")) << document.dump();
    }

    zarn::test::ScratchDir scratch;
    std::filesystem::path saved_folder;
};

TEST_F(ConfigWindow, MisuseIsReportedWithItsFixedText) {
    // These first calls run with no page created, so each one meets its own missing precondition.
    EXPECT_EQ(runtime_error_text([] { config::get_config("x"); }), "Could not find config with ID 'x'.");
    EXPECT_EQ(runtime_error_text([] { config::get_joystick_deadzone(); }),
              "General config has not been created yet. Call create_general_tab() first.");
    EXPECT_EQ(runtime_error_text([] { config::toggle_fullscreen(); }),
              "Graphics config has not been created yet. Call create_graphics_tab() first.");
    EXPECT_EQ(runtime_error_text([] { config::open_config_modal(); }), "Config modal has not been initialized.");
    EXPECT_EQ(runtime_error_text([] { config::select_config_modal_tab("general"); }),
              "No tab with ID 'general' has been added to the config modal.");
    // Creating the pages is not enough for the window: until finalize() has run, their values have
    // not been loaded.
    create_pages();
    context.close();
    EXPECT_EQ(runtime_error_text([] { config::init_modal(); }),
              "Configurations have not been loaded. Call zarnui::config::finalize() first.");
    context.open();
    config::finalize();
    // The first finalize() stored the defaults. With the file removed, a second one that did any
    // work before throwing would bring it back.
    std::filesystem::remove(scratch / "general.json");
    EXPECT_EQ(runtime_error_text([] { config::finalize(); }), "Configurations have already been loaded.");
    EXPECT_FALSE(std::filesystem::exists(scratch / "general.json")) << "a second finalize reloads nothing";
    build_window();
    context.close();
    EXPECT_EQ(runtime_error_text([] { config::init_modal(); }), "Config modal has already been initialized.");
    context.open();
}

TEST_F(ConfigWindow, AFreshStartStoresAndSendsTheDefaults) {
    load_pages();
    const vetrin::renderer::GraphicsConfig sent = vetrin::renderer::get_graphics_config();
    // developer, res, wm, hr, api, ar, msaa, rr, hpfb, rr manual, ds
    EXPECT_EQ(sent.developer_mode, false);
    // Compared as one list of 64-bit values, since the members mix signed and unsigned types; a
    // failure then prints all of them together. The 2 in first place is Auto resolution and the 60
    // near the end is the manual frame rate.
    EXPECT_EQ((std::vector<std::int64_t>{sent.res_option, sent.wm_option, sent.hr_option, sent.api_option,
                                         sent.ar_option, sent.msaa_option, sent.rr_option, sent.hpfb_option,
                                         sent.rr_manual_value, sent.ds_option}),
              (std::vector<std::int64_t>{2, 0, 1, 0, 1, 1, 0, 2, 60, 0}));

    const nlohmann::json file = stored("graphics");
    // The downsampling factor is stored as a number, while the resolution below is stored by the
    // key of its choice. The loading test covers what happens when a factor is stored as text.
    EXPECT_TRUE(file.at("ds_option").is_number()) << file.dump();
    EXPECT_EQ(file.at("ds_option"), 0);
    EXPECT_EQ(file.at("res_option"), "Auto");
    EXPECT_EQ(stored("sound").at("main_volume"), 100);

    EXPECT_EQ(config::get_rumble_strength(), 25.0);
    EXPECT_EQ(config::get_joystick_deadzone(), 5.0);
    EXPECT_TRUE(config::get_background_input_mode());
    EXPECT_FALSE(config::get_debug_mode());
    EXPECT_TRUE(config::has_rumble_strength_option());
    EXPECT_FALSE(config::has_mouse_sensitivity_option());
    EXPECT_EQ(config::get_config("sound").get_option_value("main_volume"), ConfigValue(100.0));
    EXPECT_EQ(zarninput::general_config(), &config::get_config("general")) << "the input layer reads this page";

    zarn::config::Config& g = graphics();
    // The default resolution is Auto, for which downsampling is not offered, so the option starts
    // out disabled with a note.
    EXPECT_TRUE(g.is_option_disabled(index_of(g, "ds_option")));
    EXPECT_EQ(g.get_option_disabled_reason(index_of(g, "ds_option")),
              "Downsampling is not available at auto resolution");
    EXPECT_TRUE(g.is_option_disabled(index_of(g, "rr_option")));
    EXPECT_TRUE(g.is_option_hidden(index_of(g, "rr_manual_value")));
    EXPECT_TRUE(g.is_option_hidden(index_of(g, "developer_mode")));

    // The General tab, active at start, shows its rows in page order.
    TabbedModal* window = build_window();
    config::open_config_modal();
    // The page inside the tab is built on the first frame after opening; before it, the body would
    // not hold the page yet.
    window_frame();
    auto* page = dynamic_cast<ConfigPageOptionsMenu*>(window->body->get_children().at(0));
    ASSERT_NE(page, nullptr);
    std::vector<std::string> shown;
    std::vector<std::string> all;
    for (ConfigOptionElement* row : page->get_rows()) {
        all.push_back(row->get_option_id());
        // The page makes a row for hidden options too, so both lists are kept: debug_mode is in
        // the list of all rows but not among the displayed ones.
        if (zarnui_test::computed(row).display != Rml::Style::Display::None) {
            shown.push_back(label_text(row->get_name_label()));
        }
    }
    EXPECT_EQ(
        all, (std::vector<std::string>{"debug_mode", "rumble_strength", "joystick_deadzone", "background_input_mode"}));
    EXPECT_EQ(shown, (std::vector<std::string>{"Rumble Strength", "Joystick Deadzone", "Background Input Mode"}));
}

TEST_F(ConfigWindow, TheDownsamplingNoteFollowsThePendingResolutionAndFactor) {
    load_pages();
    // The note multiplies the height of the resolution by the factor: resolution 0 is 240p, so
    // factor 4 gives 960p and factor 2 gives 480p. Resolution 1 is 480p, where factor 2 gives 960p
    // and factor 4 is written as 4K. Factor 0 has no note, and at Auto, resolution 2, the factor
    // does not matter.
    const struct {
        std::uint32_t resolution, factor;
        const char* note;
    } cases[] = {
        {0, 4, "Rendered in 960p and scaled to 240p"},
        {0, 2, "Rendered in 480p and scaled to 240p"},
        {1, 4, "Rendered in 4K and scaled to 480p"},
        {1, 2, "Rendered in 960p and scaled to 480p"},
        {0, 0, ""},
        {2, 4, "Downsampling is not available at auto resolution"},
    };
    zarn::config::Config& g = graphics();
    const std::size_t ds = index_of(g, "ds_option");
    for (const auto& c : cases) {
        // The note depends on two options, so a change of either one has to work it out again.
        // Setting the factor first also covers changing it while it is still disabled by Auto.
        for (bool resolution_first : {true, false}) {
            // Each run starts from the committed values, Auto and factor 0, so no note is left
            // over from the previous case.
            g.revert_pending();
            if (resolution_first) {
                g.set_option_value("res_option", c.resolution);
                g.set_option_value("ds_option", c.factor);
            } else {
                g.set_option_value("ds_option", c.factor);
                g.set_option_value("res_option", c.resolution);
            }
            EXPECT_EQ(g.get_option_disabled_reason(ds), c.note) << c.resolution << " " << c.factor;
            EXPECT_EQ(g.is_option_disabled(ds), c.resolution == 2);
        }
    }
    // The graphics page holds its edits until they are applied, so the renderer still has the
    // default of 2.
    EXPECT_EQ(vetrin::renderer::get_graphics_config().res_option, 2u) << "pending edits reach no renderer";
    g.revert_pending();
    // Reverting changes the resolution back without a call to set it, and the note has to follow
    // that as well.
    EXPECT_EQ(g.get_option_disabled_reason(ds), "Downsampling is not available at auto resolution");
}

TEST_F(ConfigWindow, StoredFilesLoadWithBadMembersAtTheirDefaults) {
    // Each document stores Original, which is 0 and not the default of 2, so a load that gave up
    // on the whole file because of one bad member would be noticed. The expected columns hold the
    // default wherever the stored member cannot be used: a manual rate of 5 becomes 60, while 90
    // is kept.
    const struct {
        const char* what;
        nlohmann::json document;
        std::uint32_t ds, rr;
        double manual;
    } cases[] = {
        {"factor as a key", {{"ds_option", "x"}, {"res_option", "Original"}}, 0, 0, 60},
        {"factor as a number", {{"ds_option", 4}, {"res_option", "Original"}}, 4, 0, 60},
        {"manual rate far past its range", {{"rr_manual_value", 1e12}, {"res_option", "Original"}}, 0, 0, 60},
        {"manual rate as a NaN is written", {{"rr_manual_value", nullptr}, {"res_option", "Original"}}, 0, 0, 60},
        {"manual rate below its range", {{"rr_manual_value", 5}, {"res_option", "Original"}}, 0, 0, 60},
        {"manual rate in range", {{"rr_manual_value", 90}, {"res_option", "Original"}}, 0, 0, 90},
        {"framerate stored as Manual", {{"rr_option", "Manual"}, {"res_option", "Original"}}, 0, 0, 60},
        {"framerate stored as Display", {{"rr_option", "Display"}, {"res_option", "Original"}}, 0, 0, 60},
    };
    for (const auto& c : cases) {
        // Pages load only once, so every case needs new ones, and its file has to be in place
        // before finalize().
        config::reset_config_menus();
        store("graphics", c.document);
        create_pages();
        EXPECT_NO_THROW(config::finalize()) << c.what;
        zarn::config::Config& g = graphics();
        EXPECT_EQ(g.get_option_value("ds_option"), ConfigValue(c.ds)) << c.what;
        // A stored Manual or Display is not taken over either: the frame rate option comes out as
        // 0.
        EXPECT_EQ(g.get_option_value("rr_option"), ConfigValue(c.rr)) << c.what;
        EXPECT_EQ(g.get_option_value("rr_manual_value"), ConfigValue(c.manual)) << c.what;
        EXPECT_EQ(g.get_option_value("res_option"), ConfigValue(std::uint32_t{0})) << c.what << ": the rest loads";
        // Holds for the file that stores Manual too, because the frame rate option falls back to
        // its default.
        EXPECT_TRUE(g.is_option_hidden(index_of(g, "rr_manual_value"))) << c.what;
        // The page keeps the rate as a floating-point number, while the renderer takes a whole
        // one.
        EXPECT_EQ(vetrin::renderer::get_graphics_config().rr_manual_value, static_cast<std::int32_t>(c.manual));
    }
    // A stored factor of 4 at Original resolution shows its note after the load.
    config::reset_config_menus();
    store("graphics", {{"ds_option", 4}, {"res_option", "Original"}});
    load_pages();
    // The note is worked out during loading and not only on later edits: 240 times 4 is 960.
    EXPECT_EQ(graphics().get_option_disabled_reason(index_of(graphics(), "ds_option")),
              "Rendered in 960p and scaled to 240p");
}

TEST_F(ConfigWindow, MsaaChoicesFollowWhatTheGpuSupports) {
    load_pages();
    // Without sample positions the whole option is disabled, and the level has no effect on its
    // choices. With them, level 1 allows 2X, level 2 or more allows 4X as well, and 0 or a
    // negative level allows neither.
    const struct {
        bool positions;
        std::int32_t level;
        bool option_disabled, x2_disabled, x4_disabled;
    } cases[] = {
        {false, 3, true, false, false}, {true, 0, false, true, true},   {true, -1, false, true, true},
        {true, 1, false, false, true},  {true, 2, false, false, false}, {true, 3, false, false, false},
    };
    for (const auto& c : cases) {
        // A new set of pages for each case, so that choices disabled by the previous case are not
        // carried over.
        config::reset_config_menus();
        load_pages();
        zarn::config::Config& g = graphics();
        const std::size_t msaa = index_of(g, "msaa_option");
        config::update_msaa_choices(c.positions, c.level);
        EXPECT_EQ(g.is_option_disabled(msaa), c.option_disabled) << c.positions << c.level;
        // Choice 0 is no MSAA, which stays available even when both other choices are disabled.
        EXPECT_EQ(g.is_enum_option_disabled(msaa, 0), false);
        EXPECT_EQ(g.is_enum_option_disabled(msaa, 1), c.x2_disabled) << c.positions << c.level;
        EXPECT_EQ(g.is_enum_option_disabled(msaa, 2), c.x4_disabled) << c.positions << c.level;
        EXPECT_EQ(g.get_option_disabled_reason(msaa),
                  c.positions ? "" : "Not available (missing sample positions support)");
        // Even where 2X, choice 1, has just been disabled, the stored choice is kept; this call
        // limits what can be picked and does not change the value.
        EXPECT_EQ(g.get_option_value("msaa_option"), ConfigValue(std::uint32_t{1})) << "the value stays";
    }
}

// The page offers the sample counts the device has and shows the one the
// renderer set its targets up with, whatever was stored.
TEST_F(ConfigWindow, MsaaShowsOnlyWhatTheDeviceOffersAndWhatTheRendererUses) {
    // The setup holds, in this order, whether sample positions are supported, whether two and four
    // samples are offered, and the sample count in use. The shown choice comes from that count
    // alone: 1 is choice 0, 2 is choice 1 and 4 is choice 2. So a stored 4X that the device lacks
    // is shown as 0.
    const struct {
        const char* what;
        const char* stored;
        config::MsaaSetup setup;
        bool option_disabled, x2_disabled, x4_disabled;
        std::uint32_t shown;
    } cases[] = {
        // A device with one and four samples and no sample positions, the stored 2X unused.
        {"no positions, 2X stored", "MSAA2X", {false, false, true, 1}, true, true, false, 0},
        {"no positions, 4X in use", "MSAA4X", {false, false, true, 4}, true, true, false, 2},
        {"4X stored, none offered", "MSAA4X", {true, false, false, 1}, false, true, true, 0},
        {"2X stored and in use", "MSAA2X", {true, true, true, 2}, false, false, false, 1},
        {"None stored, 4X only offered", "None", {true, false, true, 1}, false, true, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        config::reset_config_menus();
        store("graphics", {{"msaa_option", c.stored}});
        load_pages();
        zarn::config::Config& g = graphics();
        const std::size_t msaa = index_of(g, "msaa_option");
        // Unlike update_msaa_choices, this call also changes the option's value, which is why the
        // expected value differs from case to case.
        config::update_msaa_option(c.setup);
        EXPECT_EQ(g.is_option_disabled(msaa), c.option_disabled);
        EXPECT_FALSE(g.is_enum_option_disabled(msaa, 0));
        EXPECT_EQ(g.is_enum_option_disabled(msaa, 1), c.x2_disabled);
        EXPECT_EQ(g.is_enum_option_disabled(msaa, 2), c.x4_disabled);
        // The committed and the pending value have to change together. If only one did, the page
        // would count the difference as an edit and ask to apply something the user never chose.
        EXPECT_EQ(g.get_option_value("msaa_option"), ConfigValue(c.shown));
        EXPECT_EQ(g.get_temp_option_value("msaa_option"), ConfigValue(c.shown)) << "what the row shows";
        EXPECT_FALSE(g.has_pending_changes());
        EXPECT_EQ(vetrin::renderer::get_graphics_config().msaa_option, c.shown) << "the runtime holds it too";
    }
}

TEST_F(ConfigWindow, TheRefreshTextShowsTheDetectedRate) {
    load_pages();
    zarn::config::Config& g = graphics();
    for (const char* id : {"rr_option", "rr_manual_value"}) {
        // Before a rate has been reported, the text gives 60hz.
        EXPECT_TRUE(ends_with(g.get_option_description(index_of(g, id)), " 60hz</zarn-color>")) << id;
    }
    config::set_detected_refresh_rate(144);
    for (const char* id : {"rr_option", "rr_manual_value"}) {
        const std::string text = g.get_option_description(index_of(g, id));
        // The rate is part of the description of both frame rate options, so one report has to
        // renew both texts.
        EXPECT_TRUE(ends_with(text, "Detected display refresh rate: 144hz</zarn-color>")) << text;
    }
    // The largest unsigned 32-bit rate is printed in full and not as a negative number. The
    // position found has to equal the text's length minus that of the tail, which means the rate
    // stands right at the end.
    EXPECT_EQ(config::refresh_rate_description(4294967295u).find("4294967295hz"),
              config::refresh_rate_description(4294967295u).size() - std::string("4294967295hz</zarn-color>").size());
}

TEST_F(ConfigWindow, F11CommitsTheWindowModeAloneWithoutWritingTheFile) {
    load_pages();
    zarn::config::Config& g = graphics();
    // Left pending on purpose, to see whether toggling the window mode applies it along the way.
    g.set_option_value("res_option", std::uint32_t{0});
    const std::string before = read_file(scratch / "graphics.json");
    // Set after the load has sent its own settings, so the values read below must come from the
    // toggle. A resolution of 2 and a manual rate of 60 then show that the complete committed
    // settings were sent, not just the window mode.
    vetrin::renderer::set_graphics_config(sentinel_settings());

    config::toggle_fullscreen();
    EXPECT_EQ(g.get_option_value("wm_option"), ConfigValue(std::uint32_t{1}));
    EXPECT_EQ(g.get_option_value("res_option"), ConfigValue(std::uint32_t{2})) << "the other edit is not applied";
    EXPECT_EQ(g.get_temp_option_value("res_option"), ConfigValue(std::uint32_t{0})) << "and stays pending";
    EXPECT_TRUE(g.has_pending_changes());
    const vetrin::renderer::GraphicsConfig sent = vetrin::renderer::get_graphics_config();
    EXPECT_EQ(sent.wm_option, 1u);
    EXPECT_EQ(sent.res_option, 2u);
    EXPECT_EQ(sent.rr_manual_value, 60);
    EXPECT_EQ(read_file(scratch / "graphics.json"), before) << "no file written";

    // The second call goes back to windowed, and the renderer is told again.
    config::toggle_fullscreen();
    EXPECT_EQ(g.get_option_value("wm_option"), ConfigValue(std::uint32_t{0}));
    EXPECT_EQ(vetrin::renderer::get_graphics_config().wm_option, 0u);
}

// Adds loaded pages and a built, still closed window to the base fixture. Tests that need to write
// files before loading, or check the steps leading to the window, use the base directly.
class ConfigWindowTabs : public ConfigWindow {
protected:
    void SetUp() override {
        ConfigWindow::SetUp();
        load_pages();
        window = build_window();
    }
    // Checks the prompt as it is while the question is open, so it has to run before either button
    // is pressed. The focus starts on Discard.
    void expect_unapplied_prompt() {
        PromptElements prompt = get_prompt_elements();
        EXPECT_EQ(label_text(prompt.header_label), "Graphics options have unapplied changes.");
        EXPECT_EQ(label_text(prompt.content_label), "Would you like to apply or discard the changes?");
        EXPECT_EQ(label_text(prompt.confirm_button->get_label()), "Apply");
        EXPECT_EQ(label_text(prompt.cancel_button->get_label()), "Discard");
        EXPECT_EQ(prompt.confirm_button->get_style(), ButtonStyle::Success);
        EXPECT_EQ(prompt.cancel_button->get_style(), ButtonStyle::Danger);
        EXPECT_EQ(prompt.context.get_autofocus_element(), prompt.cancel_button);
    }
    // The prompt's label keeps its text after an answer. Clearing it beforehand makes sure that
    // text found later was set by a new question and is not left from an earlier one.
    void clear_prompt_header() {
        PromptElements prompt = get_prompt_elements();
        context.close();
        prompt.context.open();
        prompt.header_label->set_text("");
        prompt.context.close();
        context.open();
    }
    void on_graphics_with_pending_resolution() {
        // Chosen before opening, so the window opens on Graphics and the frame builds that page.
        // The resolution then goes from the committed 2 to a pending 0.
        config::select_config_modal_tab("graphics");
        config::open_config_modal();
        window_frame();
        graphics().set_option_value("res_option", std::uint32_t{0});
    }
    TabbedModal* window = nullptr;
};

TEST_F(ConfigWindowTabs, LeavingGraphicsWithPendingEditsAsksApplyOrDiscard) {
    // Four rounds: discarding and applying, each after a change of tab and after closing the
    // window. The state is put back at the end of each round, because the window and its pages are
    // shared by all four.
    for (bool apply : {false, true}) {
        for (bool close_it : {false, true}) {
            on_graphics_with_pending_resolution();
            clear_prompt_header();
            const std::filesystem::file_time_type written = std::filesystem::last_write_time(scratch / "graphics.json");
            if (close_it) {
                context.close();
                // The close is refused for now, because the question has to be answered first.
                EXPECT_FALSE(config::get_config_modal()->close());
                context.open();
            } else {
                context.close();
                window->context.open();
                // Asks for General, tab 0, which the pending edit holds back.
                window->get_tab_set()->set_active_tab(0, true);
                window->context.close();
                context.open();
            }
            EXPECT_EQ(window->get_current_tab(), 1) << "the tab stays";
            EXPECT_TRUE(window->is_open());
            expect_unapplied_prompt();

            PromptElements prompt = get_prompt_elements();
            press(apply ? prompt.confirm_button : prompt.cancel_button);
            EXPECT_FALSE(graphics().has_pending_changes());
            // Applying commits Original, 0; discarding leaves the earlier Auto, 2.
            EXPECT_EQ(graphics().get_option_value("res_option"), ConfigValue(std::uint32_t{apply ? 0u : 2u}));
            EXPECT_EQ(stored("graphics").at("res_option"), apply ? "Original" : "Auto");
            if (!apply) {
                // Discarding must not write at all, and comparing the contents alone would not
                // reveal that the same values were written again.
                EXPECT_EQ(std::filesystem::last_write_time(scratch / "graphics.json"), written);
            }
            EXPECT_EQ(window->is_open(), !close_it) << "a close completes after the answer";
            // Answering completes a close but not a change of tab: Graphics is still current, and
            // the tab would have to be chosen again.
            EXPECT_EQ(window->get_current_tab(), 1);
            // Back to the start for the next round.
            graphics().set_option_value("res_option", std::uint32_t{2});
            // Matters after a round that applied Original; after a discard the resolution is
            // already Auto.
            graphics().apply_and_save();
            // Only the rounds that changed tab leave the window open. With nothing pending, it can
            // now be closed without a question.
            if (window->is_open()) {
                context.close();
                window->context.open();
                window->close();
                window->context.close();
                context.open();
            }
        }
    }
}

TEST_F(ConfigWindowTabs, LeavingOrOpeningOnGeneralWritesItsFile) {
    // The first open builds the page on the next frame; the open after a close
    // leaves the tab that is current again.
    config::open_config_modal();
    window_frame();
    context.close();
    window->context.open();
    window->close();
    window->context.close();
    context.open();
    // Removed so that the file's return proves a write; the load had already stored it.
    std::filesystem::remove(scratch / "general.json");
    config::open_config_modal();
    EXPECT_TRUE(std::filesystem::exists(scratch / "general.json")) << "opening on General writes it";
    EXPECT_EQ(stored("general").at("joystick_deadzone"), 5);

    // The general page commits this at once, but the value reaches the file only when the tab is
    // left.
    config::get_config("general").set_option_value("joystick_deadzone", 12.0);
    // The graphics file is removed before that tab is entered, so the check further down covers
    // both entering and leaving it.
    std::filesystem::remove(scratch / "graphics.json");
    context.close();
    window->context.open();
    // From General to Graphics, which is the step that writes the 12.
    window->get_tab_set()->set_active_tab(1, true);
    window->context.close();
    context.open();
    EXPECT_EQ(window->get_current_tab(), 1);
    EXPECT_EQ(stored("general").at("joystick_deadzone"), 12);

    // Graphics with nothing pending writes nothing when left.
    context.close();
    window->context.open();
    // From Graphics to Sound, tab 3.
    window->get_tab_set()->set_active_tab(3, true);
    window->context.close();
    context.open();
    EXPECT_EQ(window->get_current_tab(), 3);
    EXPECT_FALSE(std::filesystem::exists(scratch / "graphics.json"));

    // "mods" has no tab: the active tab stays.
    config::select_config_modal_tab("mods");
    EXPECT_EQ(window->get_tab_set()->get_active_index(), 3);
    // A known id moves the active tab back to 0, which shows that the call before had no effect
    // because of its id.
    config::select_config_modal_tab("general");
    EXPECT_EQ(window->get_tab_set()->get_active_index(), 0);
}

// At the program's end what is in force reaches the files: a change made on the
// General page while the window stays open, and the window mode F11 set; an
// edit the Graphics page still asks to apply does not, nor is a page whose
// file holds its values written again.
TEST_F(ConfigWindowTabs, BeforeTheEndEveryPageInForceIsWrittenAndUnappliedEditsAreNot) {
    config::open_config_modal();
    window_frame();
    // Three changes of different standing: a committed value not yet written, a window mode
    // committed by the toggle, which writes no file, and a resolution that is still pending.
    config::get_config("general").set_option_value("joystick_deadzone", 12.0);
    config::toggle_fullscreen();
    graphics().set_option_value("res_option", std::uint32_t{0});
    ASSERT_EQ(stored("general").at("joystick_deadzone"), 5) << "written before the end";
    ASSERT_EQ(stored("graphics").at("wm_option"), "Windowed");
    const std::filesystem::file_time_type sound_written = std::filesystem::last_write_time(scratch / "sound.json");
    // Set back by an hour, so a new write would stand out even where file times are coarse.
    std::filesystem::last_write_time(scratch / "sound.json", sound_written - std::chrono::hours(1));

    context.close();
    // Called with no context open, like the other calls that work on the window.
    config::save_before_exit();
    context.open();
    EXPECT_EQ(stored("general").at("joystick_deadzone"), 12);
    // Both values are in the same file, so it has to be written from the committed values: the new
    // window mode goes in, while the pending resolution stays out.
    EXPECT_EQ(stored("graphics").at("wm_option"), "Fullscreen");
    EXPECT_EQ(stored("graphics").at("res_option"), "Auto") << "an unapplied edit was written";
    // Saving neither applies nor drops the edit.
    EXPECT_TRUE(graphics().has_pending_changes());
    EXPECT_EQ(std::filesystem::last_write_time(scratch / "sound.json"), sound_written - std::chrono::hours(1))
        << "a page as it stands on disk was written again";
}

// F11 while the Graphics page is open: its Window Mode row shows the new mode
// on the page's next update, and again when F11 switches back.
TEST_F(ConfigWindowTabs, F11WithTheGraphicsPageOpenShowsTheNewModeOnItsRow) {
    config::select_config_modal_tab("graphics");
    config::open_config_modal();
    window_frame();
    window_frame();
    auto* page = dynamic_cast<ConfigPageOptionsMenu*>(window->body->get_children().at(0));
    ASSERT_NE(page, nullptr);
    ConfigOptionEnum* mode = nullptr;
    // Looked for by id, so the test does not depend on the position of the row.
    for (ConfigOptionElement* row : page->get_rows()) {
        if (row->get_option_id() == "wm_option") {
            mode = dynamic_cast<ConfigOptionEnum*>(row);
        }
    }
    ASSERT_NE(mode, nullptr);
    ASSERT_EQ(mode->get_radio()->get_selected_index(), 0u) << "Windowed";
    for (const std::uint32_t shown : {1u, 0u}) {
        config::toggle_fullscreen();
        // The toggle changes the configuration and not the row, so the row shows the new mode once
        // the window's context has processed its updates.
        window_frame();
        EXPECT_EQ(mode->get_radio()->get_selected_index(), shown) << (shown == 1 ? "Fullscreen" : "Windowed");
    }
    // The toggle commits the mode directly, so the open page has nothing to apply afterwards.
    EXPECT_FALSE(graphics().has_pending_changes());
}

TEST_F(ConfigWindowTabs, TheHeaderHasTheQuitAndCloseButtons) {
    const std::vector<Element*>& buttons = window->header->right->get_children();
    ASSERT_EQ(buttons.size(), 2u);
    auto* quit = dynamic_cast<IconButton*>(buttons[0]);
    auto* close = dynamic_cast<IconButton*>(buttons[1]);
    ASSERT_NE(quit, nullptr);
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(quit->get_style(), ButtonStyle::Basic);
    EXPECT_EQ(close->get_style(), ButtonStyle::Basic);

    config::open_config_modal();
    EXPECT_TRUE(window->is_open());
    // General is the current tab and has nothing to ask, so the window closes at once.
    press(close);
    EXPECT_FALSE(window->is_open());

    // Quitting ends the process's runtime for good, so it runs in a child.
    EXPECT_EXIT(
        {
            clear_prompt_header();
            press(quit);
            const bool asked = !label_text(get_prompt_elements().header_label).empty();
            std::_Exit(zarn::exit_requested() && !asked ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    // With a game started, the quit button asks first. The child ends with 0 only if the question
    // appeared, no exit was requested before the answer, and one was requested after confirming.
    // The game is started inside the child too, so the parent process is left without one.
    EXPECT_EXIT(
        {
            zarn::start_game("game", "mode");
            clear_prompt_header();
            press(quit);
            const bool asked = label_text(get_prompt_elements().header_label) == "Are you sure you want to quit?";
            const bool quit_at_once = zarn::exit_requested();
            press(get_prompt_elements().confirm_button);
            std::_Exit(asked && !quit_at_once && zarn::exit_requested() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
