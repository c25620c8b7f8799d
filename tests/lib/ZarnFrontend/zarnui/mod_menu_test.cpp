// The mods page in a headless context of its own over the process-wide mod
// context and a scratch mods folder of real zips.

#include "eventually.hpp"
#include "folder_opener.hpp"
#include "held_file.hpp"
#include "input_fixture.hpp"
#include "png_writer.hpp"
#include "scoped_env.hpp"
#include "scoped_mount.hpp"
#include "scratch_files.hpp"
#include "scripted_dialogs.hpp"
#include "widget_fixture.hpp"
#include "zip_writer.hpp"

#include "zarnui/config_options_menu.hpp"
#include "zarnui/config_pages.hpp"
#include "zarnui/config_pages_testing.hpp"
#include "zarnui/mod_menu.hpp"
#include "zarnui/prompt.hpp"
#include "zarnui/renderer_context.hpp"
#include "zarnui/tab_set.hpp"
#include "zarnui/toggle.hpp"
#include "zarnui/ui_update.hpp"
#include "zarnui/ui_update_testing.hpp"

#include "lanth/file_dialog.hpp"

#include "zarn/core/game.hpp"
#include "zarn/mods/mods.hpp"
#include "zarn/core/rom.hpp"
#include "zarn/core/runtime.hpp"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <atomic>
#include <chrono>
#include <string>
#include <functional>
#include <map>
#include <thread>
#include <utility>
#include <vector>

namespace mod_menu_test {
// Runs when the code under test calls zarn::mods::reset_mods, before the reset.
std::function<void()> at_reset;
} // namespace mod_menu_test

// The link hands every call of zarn::mods::reset_mods to this wrapper first, so
// a test sees the mods folder at the moment the install flow resets the mods.
extern "C" void __real__ZN4zarn4mods10reset_modsEv();
// The names are the mangled form of the function because the linker's wrapping works on symbols,
// and extern "C" keeps the compiler from mangling them a second time. A change to the signature or
// namespace of reset_mods changes its symbol, and these two names have to follow it.
extern "C" void __wrap__ZN4zarn4mods10reset_modsEv() {
    // Calling an empty std::function throws, so a reset in a test that sets no hook must skip the
    // call.
    if (mod_menu_test::at_reset) {
        mod_menu_test::at_reset();
    }
    // The real reset comes last, so the hook still finds the mods open and can read their records.
    __real__ZN4zarn4mods10reset_modsEv();
}

namespace mod_menu_test {

// Sets the hook for one test; the fixture's own reset runs unwatched.
class WatchResets {
public:
    // There is one slot for the hook in the whole process: a second watcher made while one is
    // alive replaces its hook, and the first of them to end leaves none.
    explicit WatchResets(std::function<void()> hook) { at_reset = std::move(hook); }
    // The hooks capture locals of the test by reference, so the slot must be empty before those
    // locals are gone. The fixture's TearDown calls reset_mods after the test body has ended and
    // would otherwise run a hook over dead variables.
    ~WatchResets() { at_reset = nullptr; }
    // A copy that ended early would clear the hook while the first watcher still counts on it.
    WatchResets(const WatchResets&) = delete;
    WatchResets& operator=(const WatchResets&) = delete;
};

// Every file of the folder by name with a hash of its bytes, short enough to read in a failure.
std::map<std::string, std::size_t> folder_files(const std::filesystem::path& folder) {
    std::map<std::string, std::size_t> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        // Subfolders are left out, so a folder created or removed does not show in a comparison of
        // two of these maps.
        if (entry.is_regular_file()) {
            // The hashes are compared only with others of the same run, which is as far as
            // std::hash promises equal results. The map sorts by name, so the order in which the
            // directory is read does not matter.
            files[entry.path().filename().string()] = std::hash<std::string>{}(zarn::test::read_text(entry.path()));
        }
    }
    return files;
}

} // namespace mod_menu_test

namespace {

using namespace zarnui;
using lanth_test::Bytes;

// The size and content are taken as they are, with no terminating null added.
Bytes bytes_of(const std::string& text) {
    return {text.begin(), text.end()};
}

// The game_id "game" has to match the mod_game_id the fixture registers, since the tests ask for
// the mods of that id. With no name given the display name is built from the id: "A" becomes "Mod
// A", the text many expectations look for.
nlohmann::json manifest(const std::string& id, const std::string& version = "1.0.0", const std::string& name = "") {
    return {{"game_id", "game"},  {"id", id},          {"display_name", name.empty() ? "Mod " + id : name},
            {"version", version}, {"authors", {"me"}}, {"minimum_zarn_version", "0.0.0"}};
}

// A 4 x 4 picture needs 4 * 4 pixels of 4 bytes, 64 bytes in all, every one 0x80.
Bytes thumbnail_png() {
    std::vector<std::uint8_t> rgba(4 * 4 * 4, 0x80);
    const std::vector<char> png = ui_test::encode_png(4, 4, rgba);
    return {png.begin(), png.end()};
}

// Builds a mod as a zip in memory, so that the caller decides whether it lands in the mods folder
// as installed or in the outside folder as something to drop.
Bytes package(const nlohmann::json& json, bool with_thumbnail = false) {
    lanth_test::ZipWriter writer;
    writer.add({"mod.json", bytes_of(json.dump()), 8});
    if (with_thumbnail) {
        writer.add({"thumb.png", thumbnail_png()});
    }
    return writer.build();
}

// Finds the files an install has staged and not yet moved or removed. The extension is what
// follows the last dot, so "same.nzm.new" counts and "same.nzm" does not. The order is the
// directory's, so callers look at the number of names or expect a single one.
std::vector<std::string> staged_files(const std::filesystem::path& folder) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".new") {
            found.push_back(entry.path().filename().string());
        }
    }
    return found;
}

class ModMenuTest : public zarnui_test::WidgetTestOn<zarninput::test::InputTest> {
protected:
    // The data folder is set before the mod folders are created, so they are made inside the
    // scratch folder and not in the one the process used before.
    void SetUp() override {
        WidgetTestOn::SetUp();
        load_text_face();
        saved_folder = zarn::get_data_folder();
        zarn::set_data_folder(scratch.path());
        zarn::GameDescriptor game;
        game.display_name = "Game";
        game.game_id = "mod_menu_game";
        game.mod_game_id = "game";
        zarn::register_game(game);
        zarn::mods::init_mod_folders();
        set_current_mod_game_id("game");
        reset_ui_frame_state();
        config::reset_config_menus();
        // The prompt sets up a context of its own, so the fixture's context is closed around that
        // call and opened again for the elements the tests create.
        context.close();
        init_prompt_context();
        context.open();
    }
    // The configuration menus go before the mods are reset, because the rows of an open mod page
    // point into the records that the reset destroys.
    void TearDown() override {
        reset_ui_frame_state();
        config::reset_config_menus();
        zarn::mods::reset_mods();
        {
            // The path of the mod configurations is shared with other threads' use of the mod
            // context, so it is changed under its mutex. The inner block lets go of the lock
            // before the rest of the teardown runs.
            std::lock_guard lock(zarn::mods::mod_mutex());
            zarn::mods::mod_context().set_mods_config_path({});
        }
        WidgetTestOn::TearDown();
        // Later tests in the same process get the data folder they would have had without this
        // one.
        zarn::set_data_folder(saved_folder);
    }

    std::filesystem::path mods() const { return scratch.path() / "mods"; }
    // The UI frame's drain of the posted work, with no context open as on the UI thread.
    void run_posted_ui_work() {
        // The fixture keeps its context open between calls, which the UI thread does not do when
        // it drains its tasks; the posted work opens the contexts it needs itself.
        context.close();
        run_ui_tasks();
        context.open();
    }
    // What a drop does in two halves on the UI thread: the files are staged inside drop_files, and
    // the window, the prompt and the listing follow in the tasks it posts.
    void drop_and_draw(const std::vector<std::filesystem::path>& paths) {
        drop_files(paths);
        run_posted_ui_work();
    }
    // The configuration window with two empty tabs and the mods page after
    // them, the second tab active.
    TabbedModal* build_config_window() {
        // The two tabs build nothing and let themselves be closed at once, so a switch to the mods
        // tab is never held up by them. They make the mods tab the third, index 2.
        for (const char* id : {"first", "second"}) {
            config::register_tab(
                id, id, [](ContextId, Element*) {}, [](TabCloseContext) { return true; }, [](TabCloseContext) {});
        }
        config::create_mods_tab("Mods");
        config::finalize();
        context.close();
        config::init_modal();
        context.open();
        // Starting on a tab other than the mods tab lets a test see that a drop changes the tab.
        config::select_config_modal_tab("second");
        return config::get_config_modal();
    }
    // Writes the file only: the mod is unknown to the mod context until the next scan.
    void add_mod(const std::string& file, const nlohmann::json& json, bool with_thumbnail = false) {
        zarn::test::write_bytes(mods() / file, package(json, with_thumbnail));
    }
    ModMenu* open_menu() {
        // The scan comes before the menu is created, so the menu's first frame already lists what
        // the test put in the folder.
        zarn::scan_mods();
        menu = context.create_element<ModMenu>(context.get_root_element());
        frame();
        return menu;
    }
    // Runs a frame first, so a text set just before is in the element tree when it is read. Only
    // the first child is read, which suits labels on one text node; a label without children gives
    // an empty string.
    std::string text(Element* label) {
        frame();
        const Rml::Element* base = label->get_base();
        return base->GetNumChildren() > 0 ? zarnui_test::text_of(base->GetChild(0)) : std::string();
    }
    // Reads a label of the prompt, which lives in a context of its own: the fixture's context is
    // closed, the prompt's updates are processed, and the fixture's context is opened again.
    // Without that step the label could still hold the text of before the last call.
    std::string prompt_text(Label* label) {
        context.close();
        const ContextId prompt = get_prompt_elements().context;
        prompt.open();
        prompt.process_updates();
        prompt.close();
        context.open();
        main->Update();
        // Line feeds arrive as <br/> between the text nodes.
        std::string joined;
        const Rml::Element* base = label->get_base();
        for (int i = 0; i < base->GetNumChildren(); ++i) {
            const Rml::Element* child = base->GetChild(i);
            // Each <br/> becomes "\n", so an expected text can be written as one string with line
            // feeds, as in "Same (1.0.0 -> 1.1.0)\nOld (1.0.0) -> New (1.1.0)".
            joined += child->GetTagName() == "br" ? std::string("\n") : zarnui_test::text_of(child);
        }
        return joined;
    }
    // Hands the click straight to the button, whatever its place on the screen, so no layout or
    // hit test is involved. It runs with no context open, and opens the caller's again if there
    // was one.
    void press(Element* button) {
        const ContextId caller = try_close_current_context();
        button->handle_event(Event::click(1, 1));
        if (caller != ContextId::null()) {
            caller.open();
        }
    }
    // Sends an event with the element's own context open, as the UI thread does.
    void send_in(ContextId owner, Element* element, const Event& event) {
        // Remembers which context was open, if any, so the helper works both from a test body and
        // from a place where none is.
        const ContextId caller = try_close_current_context();
        owner.open();
        element->handle_event(event);
        (void)try_close_current_context();
        if (caller != ContextId::null()) {
            caller.open();
        }
    }
    // A menu over one mod with a single switch, "loud", off, its page open.
    static nlohmann::json loud_manifest(const std::string& id, const std::string& version = "1.0.0") {
        // The braces around the single option are one level deeper than for an object: they make
        // "options" an array of one object. With one level less, the option's own fields would
        // take the place of the array.
        nlohmann::json json = manifest(id, version);
        json["config_schema"] = {
            {"options", {{{"id", "loud"}, {"name", "Loud"}, {"type", "Bool"}, {"default", false}}}}};
        return json;
    }
    // Adds the mod without opening a menu, for tests that add further mods before the scan.
    void json_with_schema_mod(const std::string& id) { add_mod(id + ".nzm", loud_manifest(id)); }
    // Relies on the mod being the selected one: in a folder with this mod alone the menu opens
    // with index 0 selected, and the request to configure acts on the selection.
    ModMenu* open_page_of(const std::string& id) {
        add_mod(id + ".nzm", loud_manifest(id));
        ModMenu* m = open_menu();
        m->mod_configure_requested();
        return m;
    }
    // Gives null when no page is open, when it has no rows, or when the first row is not a switch,
    // so callers assert on the result before using it.
    static ConfigOptionBool* loud_row(ModMenu* m) {
        ConfigPageOptionsMenu* page = m->get_config_page();
        return page == nullptr || page->get_rows().empty() ? nullptr
                                                           : dynamic_cast<ConfigOptionBool*>(page->get_rows()[0]);
    }
    // The action is sent to the modal itself, not to the focused element, so what Back does
    // depends on the focus the modal finds in its own context.
    void press_back(Modal* modal) { send_in(modal->context, modal, Event::menu_action(MenuAction::Back)); }
    // "id version" of every mod the menu lists, sorted.
    static std::vector<std::string> listed_versions(ModMenu* m) {
        // Reads the details the menu holds and not those of the mod context, so it shows whether
        // the menu has caught up with an install. Sorting makes the result independent of the load
        // order.
        std::vector<std::string> versions;
        for (const zarn::mods::ModDetails& d : m->get_details()) {
            versions.push_back(d.mod_id + " " + zarn::Version::to_string(d.version));
        }
        std::sort(versions.begin(), versions.end());
        return versions;
    }
    // The ids in load order as the mod context has them, which does not need a menu or a frame.
    std::vector<std::string> order() {
        std::vector<std::string> ids;
        for (const zarn::mods::ModDetails& d : zarn::mods::get_mod_details("game")) {
            ids.push_back(d.mod_id);
        }
        return ids;
    }
    // Looks at the element's own display value; an element inside a hidden parent still counts as
    // displayed here.
    static bool displayed(Element* element) {
        return zarnui_test::computed(element).display != Rml::Style::Display::None;
    }

    // The data folder of the test: it holds mods, mods.json and mod_config.
    zarn::test::ScratchDir scratch;
    // Where packages wait before they are dropped or chosen, kept apart from the mods folder so
    // that a scan does not find them there.
    zarn::test::ScratchDir outside;
    std::filesystem::path saved_folder;
    ModMenu* menu = nullptr;
};

TEST_F(ModMenuTest, TheListQueuesThumbnailsAndDimsDisabledMods) {
    add_mod("a.nzm", manifest("A"), true);
    add_mod("b.nzm", manifest("B"));
    // Written before the menu is opened, since the order and the enabled mods are read from it at
    // the scan.
    zarn::test::write_text(scratch.path() / "mods.json", R"({"enabled_mods": ["A"], "mod_order": ["A", "B"]})");
    ModMenu* m = open_menu();
    // The mod is switched off directly in the mod context, not through the menu, so the menu has
    // to be refreshed before its rows can show it.
    zarn::mods::enable_mod("B", false);
    m->refresh_mods(false);
    frame();
    ASSERT_EQ(m->get_rows().size(), 2u);
    EXPECT_EQ(m->get_spacers().size(), 4u);
    // Mod B's package has no thumbnail, so a name for it in the set would mean a picture was
    // queued that does not exist.
    EXPECT_EQ(m->get_thumbnail_names(), (std::set<std::string>{"?/mods/A/thumb"}));
    EXPECT_FLOAT_EQ(zarnui_test::computed(m->get_rows()[0]->get_view()).opacity, 1.0f);
    EXPECT_FLOAT_EQ(zarnui_test::computed(m->get_rows()[1]->get_view()).opacity, 0.5f);
    EXPECT_EQ(m->get_selected_index(), 0);
    EXPECT_TRUE(displayed(m->get_body()));
    EXPECT_FALSE(displayed(m->get_empty_notice()));
    EXPECT_EQ(text(m->get_details_panel()->get_title_label()), "Mod A");
}

// With an empty list the selection is -1. A handler that used it as an index would read outside
// the list, so mod_toggled has to turn back first.
TEST_F(ModMenuTest, WithoutModsTheBodyHidesAndTheToggleDoesNothing) {
    ModMenu* m = open_menu();
    EXPECT_TRUE(m->get_rows().empty());
    EXPECT_EQ(m->get_selected_index(), -1);
    EXPECT_FALSE(displayed(m->get_body()));
    EXPECT_TRUE(displayed(m->get_empty_notice()));
    EXPECT_NO_THROW(m->mod_toggled(true));
}

TEST_F(ModMenuTest, ThePanelWritesAuthorsAndTheRightNotice) {
    // The menu has no mods; its panel exists all the same and is filled by hand, which keeps the
    // list and its selection out of the test.
    ModMenu* m = open_menu();
    ModDetailsPanel* panel = m->get_details_panel();
    zarn::mods::ModDetails d;
    d.mod_id = "x";
    d.display_name = "X";
    d.authors = {"A", "B"};
    d.version = {1, 2, 3, {}};
    // The last argument picks the notice: with 0 the panel says that an enabled mod requires this
    // one, with 1 it shows the block message for 1.
    panel->set_mod_details(d, "", true, false, true, false, 0);
    EXPECT_EQ(text(panel->get_authors_label()), "Authors: A, B");
    EXPECT_EQ(text(panel->get_version_label()), "1.2.3");
    EXPECT_EQ(text(panel->get_notice_label()), "A currently enabled mod requires this mod");
    EXPECT_TRUE(displayed(panel->get_notice_label()));
    panel->set_mod_details(d, "", true, false, true, false, 1);
    EXPECT_EQ(text(panel->get_notice_label()), zarn::mods::get_mod_block_message(1));
    // Makes sure that the two notices differ; if they were equal, the check before would pass even
    // if the panel ignored the last argument.
    EXPECT_NE(zarn::mods::get_mod_block_message(1), "A currently enabled mod requires this mod");
    // Kept to show that hiding the notice leaves its text alone: the next call hides the label and
    // must not empty or rewrite it.
    const std::string kept = text(panel->get_notice_label());
    d.authors.clear();
    panel->set_mod_details(d, "", false, true, false, false, 0);
    EXPECT_FALSE(displayed(panel->get_notice_label()));
    EXPECT_EQ(text(panel->get_notice_label()), kept);
    // With no authors the label ends at the colon, without a space or a separator left over.
    EXPECT_EQ(text(panel->get_authors_label()), "Authors:");
}

// A click on a row's name selects that row, as its focus does: the panel then
// shows its mod, and the panel's switch turns that mod off, not the first.
TEST_F(ModMenuTest, AClickOnARowsNameSelectsItAndTheSwitchActsOnIt) {
    for (const char* id : {"A", "B"}) {
        add_mod(std::string(id) + ".nzm", manifest(id));
    }
    zarn::test::write_text(scratch.path() / "mods.json", R"({"enabled_mods": ["A", "B"], "mod_order": ["A", "B"]})");
    ModMenu* m = open_menu();
    // The click below is aimed at a position on the screen, so the page must be laid out first.
    draw();
    ASSERT_EQ(m->get_selected_index(), 0);
    const Label* name = m->get_rows()[1]->get_view()->get_name_label();
    const Rml::Vector2f at = name->get_base()->GetAbsoluteOffset(Rml::BoxArea::Border);
    const Rml::Vector2f size = zarnui_test::border_size(name);
    // A name without width would put the click on its left edge and could make the test pass or
    // fail for the wrong reason.
    ASSERT_GT(size.x, 0.0f);
    click_at(static_cast<int>(at.x + size.x / 2), static_cast<int>(at.y + size.y / 2));
    frame();
    EXPECT_EQ(m->get_selected_index(), 1);
    EXPECT_EQ(text(m->get_details_panel()->get_title_label()), "Mod B");
    EXPECT_TRUE(m->get_rows()[1]->get_view()->is_style_enabled("checked"));
    EXPECT_FALSE(m->get_rows()[0]->get_view()->is_style_enabled("checked"));

    const Toggle* toggle = m->get_details_panel()->get_enable_toggle();
    // The switch's place is read after the selection has changed, since the panel now shows
    // another mod and its contents may be laid out differently.
    const Rml::Vector2f toggle_at = toggle->get_base()->GetAbsoluteOffset(Rml::BoxArea::Border);
    const Rml::Vector2f toggle_size = zarnui_test::border_size(toggle);
    click_at(static_cast<int>(toggle_at.x + toggle_size.x / 2), static_cast<int>(toggle_at.y + toggle_size.y / 2));
    frame();
    // The first mod staying enabled is the point of the test: a switch that acted on the row
    // selected at the start would turn A off.
    EXPECT_TRUE(zarn::mods::is_mod_enabled("A"));
    EXPECT_FALSE(zarn::mods::is_mod_enabled("B"));
}

// The spacer moves 1 px per millisecond of UI time towards its target, in steps taken once per
// frame.
TEST_F(ModMenuTest, ASpacerOpensAtItsSpeedAndSnapsWhenClose) {
    auto* spacer = context.create_element<ModEntrySpacer>(context.get_root_element());
    spacer->animate_to_height(128.0f);
    frame();
    EXPECT_FLOAT_EQ(spacer->get_current_height(), 0.0f) << "the first step has no elapsed time";
    // Seven steps of 16 ms make 112 ms and so 112 px. The next step covers exactly the 16 px that
    // are left and must end at 128 without overshooting.
    for (int i = 0; i < 7; ++i) {
        advance_ms(16);
        frame();
    }
    EXPECT_NEAR(spacer->get_current_height(), 112.0f, 0.01f);
    advance_ms(16);
    frame();
    EXPECT_FLOAT_EQ(spacer->get_current_height(), 128.0f);
    // Stopped: time moving on changes nothing further.
    advance_ms(100);
    frame();
    EXPECT_FLOAT_EQ(spacer->get_current_height(), 128.0f);

    // The distance is 0.005, below the limit for animating, so the new height holds before a frame
    // has run.
    spacer->animate_to_height(128.005f);
    EXPECT_FLOAT_EQ(spacer->get_current_height(), 128.005f) << "within 0.01 it snaps at once";
    // Closing goes at the same speed: 64 ms take 64 px off 128.005, which leaves 64.005.
    spacer->animate_to_height(0.0f);
    advance_ms(64);
    frame();
    EXPECT_NEAR(spacer->get_current_height(), 64.005f, 0.01f);
}

// Drives the drag through the menu's handler, with pointer heights worked out from the rows'
// places. The target is the index the row will have after the release, while the spacer that opens
// is the gap on the screen: above the target row when moving up, below it when moving down.
TEST_F(ModMenuTest, DraggingARowMovesItsGapAndReordersOnRelease) {
    for (const char* id : {"A", "B", "C", "D"}) {
        add_mod(std::string(id) + ".nzm", manifest(id));
    }
    zarn::test::write_text(scratch.path() / "mods.json", R"({"mod_order": ["A", "B", "C", "D"]})");
    ModMenu* m = open_menu();
    ASSERT_EQ(order(), (std::vector<std::string>{"A", "B", "C", "D"}));
    // The tops are taken before any gap opens; their differences are the distances the pointer has
    // to travel, whatever the height of a row is.
    std::vector<float> tops;
    for (ModEntryButton* row : m->get_rows()) {
        tops.push_back(row->get_offset_top());
    }
    ASSERT_LT(tops[0], tops[1]);
    ASSERT_LT(tops[2], tops[3]);
    // The start height of 500 is arbitrary, because only the distance from it counts. At the start
    // the row's target is its own index, and the gap above it is the one marked.
    m->mod_dragged(1, {0.0f, 500.0f, DragPhase::Start});
    EXPECT_EQ(m->get_drag_target(), 1u);
    EXPECT_TRUE(m->get_spacers()[1]->is_drop_target());
    // Moves row 1 down by the distance to row 3. Target 3 lies below the row's own place, so the
    // open gap is the one after row 3, spacer 4.
    m->mod_dragged(1, {0.0f, 500.0f + (tops[3] - tops[1]), DragPhase::Move});
    EXPECT_EQ(m->get_drag_target(), 3u);
    EXPECT_TRUE(m->get_spacers()[4]->is_drop_target());
    EXPECT_FLOAT_EQ(m->get_spacers()[4]->get_target_height(), 128.0f);
    EXPECT_FALSE(m->get_spacers()[1]->is_drop_target());
    // The list scrolled the new gap into view.
    const float scrolled = m->get_list_container()->get_scroll_top();
    // The list has scrolled under the pointer, and that scrolling counts as movement of the row.
    // Taking the scrolled distance off the pointer's height brings the row level with the first
    // one.
    m->mod_dragged(1, {0.0f, 500.0f + (tops[0] - tops[1]) - scrolled, DragPhase::Move});
    EXPECT_EQ(m->get_drag_target(), 0u);
    EXPECT_FALSE(m->get_spacers()[4]->is_drop_target());
    EXPECT_FLOAT_EQ(m->get_spacers()[4]->get_target_height(), 0.0f);
    EXPECT_TRUE(m->get_spacers()[0]->is_drop_target());
    // The scroll position is read again, since the list may have scrolled once more to show the
    // gap at the top.
    const float back = m->get_list_container()->get_scroll_top();
    m->mod_dragged(1, {0.0f, 500.0f + (tops[3] - tops[1]) - back, DragPhase::Move});
    EXPECT_EQ(m->get_drag_target(), 3u);
    // The release is at the height of the last move, so the target it acts on is the one just
    // checked.
    m->mod_dragged(1, {0.0f, 500.0f + (tops[3] - tops[1]) - back, DragPhase::End});
    // Taking B out of A, B, C, D leaves A, C, D, and putting it in at index 3 gives A, C, D, B.
    EXPECT_EQ(order(), (std::vector<std::string>{"A", "C", "D", "B"}));
    // The selection goes with the dragged mod to its new index and does not stay on the row that
    // was under it.
    EXPECT_EQ(m->get_selected_index(), 3);
    EXPECT_EQ(m->get_rows()[3]->get_view()->get_name_label()->get_full_text(), "Mod B");
    // The gap is gone at once on release; if it closed by its animation, the rows would stand
    // apart from their places for a while after the new order is shown.
    EXPECT_FLOAT_EQ(m->get_spacers().back()->get_current_height(), 0.0f);

    // In place: the order stays.
    m->mod_dragged(0, {0.0f, 10.0f, DragPhase::Start});
    // A release without movement leaves the order alone but still selects the row, as a plain
    // press on it does.
    m->mod_dragged(0, {0.0f, 10.0f, DragPhase::End});
    EXPECT_EQ(order(), (std::vector<std::string>{"A", "C", "D", "B"}));
    EXPECT_EQ(m->get_selected_index(), 0);
}

TEST_F(ModMenuTest, ARowDroppedInPlaceStillSavesTheOrder) {
    for (const char* id : {"A", "B"}) {
        add_mod(std::string(id) + ".nzm", manifest(id));
    }
    ModMenu* m = open_menu();
    // Past the save thread's quiet period: whatever the opening queued is written.
    std::this_thread::sleep_for(zarn::mods::ModContext::save_quiet_period + std::chrono::milliseconds(300));
    const std::filesystem::path list = scratch.path() / "mods.json";
    // With the file gone, its being there again can only come from a save that the drop caused.
    std::filesystem::remove(list);
    m->mod_dragged(1, {0.0f, 10.0f, DragPhase::Start});
    m->mod_dragged(1, {0.0f, 10.0f, DragPhase::End});
    EXPECT_EQ(order(), (std::vector<std::string>{"A", "B"}));
    // The file is written by the save thread some time after the release, so the test polls for it
    // and does not look once.
    EXPECT_TRUE(zarn::test::eventually([&] { return std::filesystem::exists(list); }));
}

// Return on a row picks it up (drawn so), the vertical arrows then move its mod
// through the load order with the focus going along, an end keeps the key, and
// Return again, or the focus leaving, puts it down; arrows then move only the focus.
TEST_F(ModMenuTest, KeysPickARowUpMoveItsModAndPutItDown) {
    for (const char* id : {"A", "B", "C"}) {
        add_mod(std::string(id) + ".nzm", manifest(id));
    }
    zarn::test::write_text(scratch.path() / "mods.json", R"({"mod_order": ["A", "B", "C"]})");
    ModMenu* m = open_menu();
    const std::vector<ModEntryButton*>& rows = m->get_rows();
    ASSERT_EQ(rows.size(), 3u);
    // Gives the position of the focused row, or -1 when the focus is on something that is not a
    // row.
    const auto focused_row = [&]() -> int {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (focused() == rows[i]->get_base()) {
                return static_cast<int>(i);
            }
        }
        return -1;
    };
    // Looks at the row at a position, not at a fixed mod, so after a move the style must be on the
    // new position and off the old one.
    const auto moving_drawn = [&](std::size_t i) { return rows[i]->get_view()->is_style_enabled("moving"); };
    ASSERT_TRUE(rows[0]->focus());
    frame();
    // The first Return picks the row up. Row 0 holds mod A, which is followed through the rest of
    // the test.
    key(Rml::Input::KI_RETURN);
    EXPECT_EQ(m->get_moving_index(), 0);
    EXPECT_TRUE(moving_drawn(0));
    // A goes from index 0 to 1, which makes B, A, C. The focus, the moving index, the selection
    // and the panel all have to go along, or the next key would move another mod.
    key(Rml::Input::KI_DOWN);
    EXPECT_EQ(order(), (std::vector<std::string>{"B", "A", "C"}));
    EXPECT_EQ(focused_row(), 1);
    EXPECT_EQ(m->get_moving_index(), 1);
    EXPECT_TRUE(moving_drawn(1));
    EXPECT_FALSE(moving_drawn(0));
    EXPECT_EQ(m->get_selected_index(), 1);
    EXPECT_EQ(text(m->get_details_panel()->get_title_label()), "Mod A");
    // The first Down brings A to the last place, B, C, A. The second has nowhere to go and must
    // leave both the order and the focus as they are, not pass the focus on to the footer.
    key(Rml::Input::KI_DOWN);
    key(Rml::Input::KI_DOWN);
    EXPECT_EQ(order(), (std::vector<std::string>{"B", "C", "A"}));
    EXPECT_EQ(focused_row(), 2) << "the last row keeps the key";
    key(Rml::Input::KI_UP);
    EXPECT_EQ(order(), (std::vector<std::string>{"B", "A", "C"}));
    EXPECT_EQ(rows[1]->get_view()->get_name_label()->get_full_text(), "Mod A");
    // The second Return puts the row down: the moving index goes back to -1 and the style is taken
    // off.
    key(Rml::Input::KI_RETURN);
    EXPECT_EQ(m->get_moving_index(), -1);
    EXPECT_FALSE(moving_drawn(1));
    key(Rml::Input::KI_UP);
    EXPECT_EQ(order(), (std::vector<std::string>{"B", "A", "C"})) << "put down, Up only moves the focus";
    EXPECT_EQ(focused_row(), 0);

    // Up at the top keeps the key too; the focus leaving for the panel puts the row down.
    key(Rml::Input::KI_RETURN);
    key(Rml::Input::KI_UP);
    EXPECT_EQ(order(), (std::vector<std::string>{"B", "A", "C"}));
    EXPECT_EQ(focused_row(), 0);
    // No key puts the row down here. The loss of the focus alone has to do it, or arrows pressed
    // after coming back to the list would reorder it.
    ASSERT_TRUE(m->get_details_panel()->get_enable_toggle()->focus());
    EXPECT_EQ(m->get_moving_index(), -1);
    EXPECT_FALSE(moving_drawn(0));
    // Every move reached the list's file.
    EXPECT_TRUE(zarn::test::eventually([&] {
        std::ifstream in(scratch.path() / "mods.json");
        std::stringstream seen;
        seen << in.rdbuf();
        // The poll may come before the file exists or while it is being written. Parsing without
        // exceptions then gives a discarded value, which is not an object, and the poll goes on.
        const nlohmann::json list = nlohmann::json::parse(seen.str(), nullptr, false);
        return list.is_object() && list.value("mod_order", nlohmann::json()) == nlohmann::json({"B", "A", "C"});
    }));
}

// From a row the arrows reach every control of the page: Right the panel's
// toggle and its configure button, Down the footer's three buttons, Left and Up
// back to the selected row.
TEST_F(ModMenuTest, TheArrowsReachEveryControlOfThePage) {
    // Mod A has an option so that its page can be configured and the configure button can take the
    // focus; B has none.
    json_with_schema_mod("A");
    add_mod("b.nzm", manifest("B"));
    ModMenu* m = open_menu();
    ASSERT_EQ(m->get_rows().size(), 2u);
    ModDetailsPanel* panel = m->get_details_panel();
    ASSERT_TRUE(m->get_rows()[1]->focus());
    frame();
    ASSERT_EQ(m->get_selected_index(), 1);
    // Focusing row 1 has selected it, so the selection and the focus are both brought back to mod
    // A before the keys are tried.
    m->mod_selected(0);
    ASSERT_TRUE(m->get_rows()[0]->focus());
    frame();
    const auto on = [&](Element* element) { return focused() == element->get_base(); };
    key(Rml::Input::KI_RIGHT);
    EXPECT_TRUE(on(panel->get_enable_toggle()));
    key(Rml::Input::KI_RIGHT);
    EXPECT_TRUE(on(panel->get_configure_button()));
    std::vector<Rml::Element*> footer;
    // Which footer button Down reaches depends on the layout, so the test does not name it. It
    // collects what the focus visits from there.
    key(Rml::Input::KI_DOWN);
    footer.push_back(focused());
    // Four steps to each side are more than the three buttons need, so both ends are reached from
    // any starting button. A focus that left the footer on the way would add a fourth element to
    // the list and fail the comparison.
    for (int i = 0; i < 4; ++i) {
        key(Rml::Input::KI_LEFT);
        if (std::find(footer.begin(), footer.end(), focused()) == footer.end()) {
            footer.push_back(focused());
        }
    }
    for (int i = 0; i < 4; ++i) {
        key(Rml::Input::KI_RIGHT);
        if (std::find(footer.begin(), footer.end(), focused()) == footer.end()) {
            footer.push_back(focused());
        }
    }
    std::vector<Rml::Element*> buttons;
    for (Button* button : {m->get_install_button(), m->get_refresh_button(), m->get_open_folder_button()}) {
        buttons.push_back(button->get_base());
    }
    // Both lists are sorted because the order of the visits does not matter, only that the same
    // elements are in them.
    std::sort(footer.begin(), footer.end());
    std::sort(buttons.begin(), buttons.end());
    EXPECT_EQ(footer, buttons);
    key(Rml::Input::KI_UP);
    const Rml::Element* up = focused();
    // What lies above a footer button depends on the layout, so a row or one of the panel's two
    // controls will do; anything else means that the focus was lost.
    EXPECT_TRUE(up == m->get_rows()[0]->get_base() || up == m->get_rows()[1]->get_base() ||
                up == panel->get_enable_toggle()->get_base() || up == panel->get_configure_button()->get_base())
        << "Up from the footer left the page's controls";
    // Starts again from the panel, so the way back to the list is checked on its own and not as a
    // result of the keys before.
    ASSERT_TRUE(panel->get_enable_toggle()->focus());
    frame();
    key(Rml::Input::KI_LEFT);
    ASSERT_GE(m->get_selected_index(), 0);
    EXPECT_TRUE(on(m->get_rows()[static_cast<std::size_t>(m->get_selected_index())]))
        << "Left from the panel goes back to the selected row";
}

// Every page the tab builds uses the one configuration modal.
TEST_F(ModMenuTest, EveryMenuOpensPagesInTheOneModal) {
    ModMenu* first = open_menu();
    Modal* modal = first->get_config_modal();
    ASSERT_NE(modal, nullptr);
    // As the window drops the page when another tab is entered.
    context.get_root_element()->clear_children();
    // The page that get_mod_menu names has been destroyed with the children of the root, so a
    // pointer kept here would dangle.
    EXPECT_EQ(get_mod_menu(), nullptr);
    ModMenu* second = context.create_element<ModMenu>(context.get_root_element());
    // The modal outlives the pages: the second menu has to take over the one that is there and not
    // create another beside it.
    EXPECT_EQ(second->get_config_modal(), modal);
    EXPECT_EQ(get_mod_menu(), second);
}

TEST_F(ModMenuTest, AGoodAndABrokenFileInstallNothing) {
    // The good file is first in the drop, so it has been dealt with when the broken one is found
    // and has to be taken back.
    zarn::test::write_bytes(outside.path() / "good.nzm", package(manifest("G")));
    zarn::test::write_text(outside.path() / "broken.nzm", "not a zip");
    drop_and_draw({outside.path() / "good.nzm", outside.path() / "broken.nzm"});
    const PromptElements prompt = get_prompt_elements();
    EXPECT_EQ(prompt_text(prompt.header_label), "Error Installing Mods");
    EXPECT_NE(prompt_text(prompt.content_label).find("broken.nzm"), std::string::npos);
    EXPECT_TRUE(staged_files(mods()).empty());
    EXPECT_FALSE(std::filesystem::exists(mods() / "good.nzm"));
}

TEST_F(ModMenuTest, ANewPackageInstallsUnaskedAndIsScanned) {
    // No menu is opened in this test, so the scan that follows the install cannot come from a
    // refresh of the list.
    zarn::test::write_bytes(outside.path() / "new.nzm", package(manifest("N")));
    drop_and_draw({outside.path() / "new.nzm"});
    EXPECT_TRUE(std::filesystem::exists(mods() / "new.nzm"));
    EXPECT_TRUE(staged_files(mods()).empty());
    EXPECT_EQ(order(), (std::vector<std::string>{"N"})) << "scanned although no menu exists";
}

// A drop opens the window on the mods tab, whose page lists what was installed,
// whether the page was built before the drop or is built after it.
TEST_F(ModMenuTest, ADropShowsTheModsTabWithTheNewRows) {
    TabbedModal* window = build_config_window();
    // One frame of the configuration window, which has a context of its own. The fixture's context
    // is closed meanwhile and the document is updated at the end, so the names can be read.
    const auto window_frame = [&] {
        context.close();
        const ContextId own = config::get_config_modal_context();
        own.open();
        own.process_updates();
        own.close();
        context.open();
        main->Update();
    };
    // Asks for the current page on each call, since the page may be built or replaced between two
    // calls; without a page the list is empty.
    const auto listed = [&] {
        std::vector<std::string> names;
        if (ModMenu* page = get_mod_menu()) {
            for (ModEntryButton* row : page->get_rows()) {
                names.push_back(row->get_view()->get_name_label()->get_full_text());
            }
        }
        return names;
    };
    zarn::test::write_bytes(outside.path() / "first.nzm", package(manifest("F")));
    drop_and_draw({outside.path() / "first.nzm"});
    window_frame();
    EXPECT_TRUE(window->is_open());
    // The tab is checked by its id, which does not depend on how many tabs stand before it.
    EXPECT_EQ(window->get_tabs()[static_cast<std::size_t>(window->get_current_tab())].id, "mods");
    ASSERT_NE(get_mod_menu(), nullptr) << "the tab builds the page";
    EXPECT_EQ(listed(), std::vector<std::string>{"Mod F"});

    // The page is there already: the drop refreshes it.
    zarn::test::write_bytes(outside.path() / "second.nzm", package(manifest("S")));
    drop_and_draw({outside.path() / "second.nzm"});
    window_frame();
    window_frame();
    EXPECT_EQ(listed(), (std::vector<std::string>{"Mod F", "Mod S"}));
}

TEST_F(ModMenuTest, ADropFromAnotherThreadLeavesTheWindowToTheUiFrame) {
    TabbedModal* window = build_config_window();
    ASSERT_FALSE(window->is_open());
    zarn::test::write_bytes(outside.path() / "good.nzm", package(manifest("G")));
    zarn::test::write_text(outside.path() / "broken.nzm", "not a zip");
    // Between frames: no context open on the UI thread.
    context.close();
    // The thread is joined at once, so the dropping is over before the test looks, and nothing
    // runs at the same time as the checks.
    std::thread main_thread([&] { drop_files({outside.path() / "good.nzm", outside.path() / "broken.nzm"}); });
    main_thread.join();
    context.open();
    // Staged and cancelled on the dropping thread; the window and the prompt untouched.
    EXPECT_TRUE(staged_files(mods()).empty());
    EXPECT_FALSE(window->is_open());
    const PromptElements prompt = get_prompt_elements();
    // An empty header shows that the error has only been posted and waits for the UI thread to
    // show it.
    EXPECT_EQ(prompt_text(prompt.header_label), "");

    // The posted work now runs on the test's thread, which stands for the UI thread, and brings
    // the window, the tab and the error together.
    run_posted_ui_work();
    EXPECT_TRUE(window->is_open());
    EXPECT_EQ(window->get_tab_set()->get_active_index(), 2) << "the drop shows the mods tab";
    EXPECT_EQ(prompt_text(prompt.header_label), "Error Installing Mods");
    EXPECT_NE(prompt_text(prompt.content_label).find("broken.nzm"), std::string::npos);
}

TEST_F(ModMenuTest, ADropWhileTheGameRunsDoesNothing) {
    TabbedModal* window = build_config_window();
    zarn::test::write_bytes(outside.path() / "new.nzm", package(manifest("N")));
    // Starting a game changes state of the whole process, so it happens in a child. A failed
    // expectation there would not reach this process, so the child tells its result by its exit
    // status, one number for each check.
    const int status = zarn::test::run_in_child([&] {
        zarn::start_game("mod_menu_game", "base");
        drop_and_draw({outside.path() / "new.nzm"});
        if (window->is_open()) {
            return 1;
        }
        if (prompt_text(get_prompt_elements().header_label) != "") {
            return 2;
        }
        // The same kind of package installs without a question when no game runs, so its absence
        // here comes from the running game. Both the final file and a staged one are looked for.
        if (std::filesystem::exists(mods() / "new.nzm") || !staged_files(mods()).empty()) {
            return 3;
        }
        return 0;
    });
    EXPECT_EQ(status, 0) << "1: the window opened, 2: a prompt was shown, 3: a file was staged or installed";
}

// Covers a drop in which three files replace something and one does not: the question lists the
// three, but the answer decides about all four.
TEST_F(ModMenuTest, ReplacingAsksWithTheVersionsAndCancelDropsTheBatch) {
    add_mod("same.nzm", manifest("S", "1.0.0", "Same"));
    add_mod("old.nzm", manifest("O", "1.0.0", "Old"));
    ModMenu* m = open_menu();
    // Never opened as a mod.
    zarn::test::write_text(mods() / "stray.nzm", "x");
    zarn::test::write_bytes(outside.path() / "same.nzm", package(manifest("S", "1.1.0", "Same")));
    zarn::test::write_bytes(outside.path() / "old.nzm", package(manifest("O", "1.1.0", "New")));
    zarn::test::write_bytes(outside.path() / "stray.nzm", package(manifest("T", "1.1.0", "Stray")));
    // This one clashes with nothing and is missing from the question's text. It is still held back
    // with the batch, so cancelling must not leave it installed.
    zarn::test::write_bytes(outside.path() / "fresh.nzm", package(manifest("F")));
    const std::vector<std::filesystem::path> drop{outside.path() / "same.nzm", outside.path() / "old.nzm",
                                                  outside.path() / "stray.nzm", outside.path() / "fresh.nzm"};
    drop_and_draw(drop);
    const PromptElements prompt = get_prompt_elements();
    EXPECT_EQ(prompt_text(prompt.header_label), "Overwrite Mods?");
    // A mod that keeps its name is written once with both versions, and one that changes it with
    // both names. The stray file was put there after the scan, so no mod is known for it and it
    // shows as "?" with version 0.0.0.
    EXPECT_EQ(prompt_text(prompt.content_label),
              "Same (1.0.0 -> 1.1.0)\nOld (1.0.0) -> New (1.1.0)\n? (0.0.0) -> Stray (1.1.0)");
    EXPECT_EQ(staged_files(mods()).size(), 4u);
    press(prompt.cancel_button);
    EXPECT_TRUE(staged_files(mods()).empty());
    EXPECT_FALSE(std::filesystem::exists(mods() / "fresh.nzm"));
    // The list still has the two mods it opened with: cancelling adds and removes nothing.
    EXPECT_EQ(m->get_rows().size(), 2u);

    // The same files are dropped again after the cancel, which shows that nothing of the first
    // batch is in the way of the second.
    drop_and_draw(drop);
    press(get_prompt_elements().confirm_button);
    EXPECT_TRUE(staged_files(mods()).empty());
    // The open menu takes up the installed mods in a later frame, so its list is read after one.
    frame();
    EXPECT_EQ(listed_versions(m), (std::vector<std::string>{"F 1.0.0", "O 1.1.0", "S 1.1.0", "T 1.1.0"}));
}

// An overwrite has three steps in a fixed order: the mods are forgotten, the files are moved, and
// the folder is scanned again. The hook stops time at the end of the first moment that matters,
// just before the reset, and compares the folder with how it looked before the answer.
TEST_F(ModMenuTest, OverwriteForgetsTheModsBeforeAnyFileMoves) {
    add_mod("same.nzm", manifest("S", "1.0.0", "Same"));
    add_mod("lib.nzm", manifest("L", "1.0.0", "Lib"));
    zarn::test::write_text(mods() / "helper.dll", "old helper");
    ModMenu* m = open_menu();
    zarn::test::write_bytes(outside.path() / "same.nzm", package(manifest("S", "1.1.0", "Same")));
    zarn::test::write_bytes(outside.path() / "fresh.nzm", package(manifest("F")));
    // A container whose library replaces one already installed.
    lanth_test::ZipWriter container;
    // A zip that holds a package and a library is taken apart, so its contents are staged as files
    // of their own and the zip itself is not.
    container.add({"lib.nzm", package(manifest("L", "1.1.0", "Lib"))});
    container.add({"helper.dll", bytes_of("new helper")});
    zarn::test::write_bytes(outside.path() / "pack.zip", container.build());
    drop_and_draw({outside.path() / "same.nzm", outside.path() / "pack.zip", outside.path() / "fresh.nzm"});
    ASSERT_EQ(prompt_text(get_prompt_elements().header_label), "Overwrite Mods?");
    // Four staged files: same.nzm, lib.nzm, helper.dll and fresh.nzm.
    ASSERT_EQ(staged_files(mods()).size(), 4u);

    // Taken while the question is open, so it includes the staged files along with the installed
    // ones.
    const auto before = mod_menu_test::folder_files(mods());
    const std::vector<std::string> opened = order();
    int resets = 0;
    // The hook stores what it sees and the checks come after it, so that the folder and the order
    // are those of the moment of the reset and not what the install left behind.
    std::map<std::string, std::size_t> at_reset;
    std::vector<std::string> opened_at_reset;
    {
        mod_menu_test::WatchResets watch([&] {
            ++resets;
            at_reset = mod_menu_test::folder_files(mods());
            opened_at_reset = order();
        });
        // The whole overwrite runs inside this call, so the watcher can end with the block.
        press(get_prompt_elements().confirm_button);
    }
    ASSERT_EQ(resets, 1);
    // Nothing staged was moved in and nothing installed was replaced or backed up yet.
    EXPECT_EQ(at_reset, before);
    // The mods were still listed when the hook ran, so the hook did run before the reset and not
    // after it.
    EXPECT_EQ(opened_at_reset, opened);

    EXPECT_TRUE(staged_files(mods()).empty());
    EXPECT_EQ(zarn::test::read_text(mods() / "helper.dll"), "new helper");
    // The replaced library is not left behind as a backup once the new one is in place.
    EXPECT_FALSE(std::filesystem::exists(mods() / "helper.dll.old"));
    frame();
    EXPECT_EQ(listed_versions(m), (std::vector<std::string>{"F 1.0.0", "L 1.1.0", "S 1.1.0"}));
}

// Here no menu takes up the change in a later frame, so no frame is run between the answer and the
// check.
TEST_F(ModMenuTest, WithoutAMenuOverwriteRescansAfterTheMoves) {
    add_mod("same.nzm", manifest("S", "1.0.0", "Same"));
    zarn::scan_mods();
    zarn::test::write_bytes(outside.path() / "same.nzm", package(manifest("S", "1.1.0", "Same")));
    drop_and_draw({outside.path() / "same.nzm"});
    press(get_prompt_elements().confirm_button);
    // Without a menu the rescan runs at once, so it reads what the moves left.
    const std::vector<zarn::mods::ModDetails> details = zarn::mods::get_mod_details("game");
    ASSERT_EQ(details.size(), 1u);
    EXPECT_EQ(zarn::Version::to_string(details[0].version), "1.1.0");
}

TEST_F(ModMenuTest, OnlyOverwriteResetsTheMods) {
    add_mod("same.nzm", manifest("S", "1.0.0", "Same"));
    ModMenu* m = open_menu();
    zarn::test::write_bytes(outside.path() / "same.nzm", package(manifest("S", "1.1.0", "Same")));
    zarn::test::write_bytes(outside.path() / "fresh.nzm", package(manifest("F")));
    int resets = 0;
    // Declared after the counter it captures, so it ends first and the hook never outlives the
    // counter.
    mod_menu_test::WatchResets watch([&] { ++resets; });

    drop_and_draw({outside.path() / "fresh.nzm"});
    frame();
    // The count is set back to 0 as it is read, so each part of the test counts its own resets.
    EXPECT_EQ(std::exchange(resets, 0), 0) << "an install that asks nothing";
    // The new mod is listed although nothing was reset: a plain install only adds to what is open.
    EXPECT_EQ(m->get_details().size(), 2u);

    drop_and_draw({outside.path() / "same.nzm"});
    press(get_prompt_elements().cancel_button);
    EXPECT_EQ(std::exchange(resets, 0), 0) << "cancel";

    drop_and_draw({outside.path() / "same.nzm"});
    // A single reset is expected; the rescan after the moves must not cause another.
    press(get_prompt_elements().confirm_button);
    EXPECT_EQ(resets, 1) << "overwrite";
}

TEST_F(ModMenuTest, OverwriteClosesAndSavesTheOpenModPageBeforeTheReset) {
    ModMenu* m = open_page_of("R");
    ConfigOptionBool* loud = loud_row(m);
    ASSERT_NE(loud, nullptr);
    // Turns the option on, so there is a change on the page that would be lost if it were not
    // saved.
    send_in(m->get_config_modal()->context, loud->get_toggle(), Event::click(1, 1));
    ASSERT_TRUE(m->get_config_modal()->is_open());

    zarn::test::write_bytes(outside.path() / "R.nzm", package(loud_manifest("R", "1.1.0")));
    drop_and_draw({outside.path() / "R.nzm"});
    ASSERT_EQ(prompt_text(get_prompt_elements().header_label), "Overwrite Mods?");

    // These are filled in by the hook, because after the overwrite the page would be gone and the
    // file written in any case, whatever the order had been.
    bool page_gone = false;
    bool modal_closed = false;
    std::string saved;
    {
        // The page's rows point into the records the reset destroys.
        mod_menu_test::WatchResets watch([&] {
            page_gone = m->get_config_page() == nullptr;
            modal_closed = !m->get_config_modal()->is_open();
            const std::filesystem::path file = scratch.path() / "mod_config" / "R.json";
            // A missing file gives an empty string, which the check after the overwrite reports as
            // a page that was not saved.
            saved = std::filesystem::exists(file) ? zarn::test::read_text(file) : std::string();
        });
        press(get_prompt_elements().confirm_button);
    }
    EXPECT_TRUE(page_gone);
    EXPECT_TRUE(modal_closed);
    ASSERT_FALSE(saved.empty()) << "the page was saved before the reset";
    // Parsing and dumping again removes the file's own spacing, so the option can be looked for as
    // "loud":true whatever the layout of the file.
    EXPECT_NE(nlohmann::json::parse(saved).dump().find("\"loud\":true"), std::string::npos) << saved;
}

// Applies what is queued to fresh sets in which pack P is enabled. The queue is empty afterwards,
// so each call shows only what was sent since the one before. P is missing from the result when a
// disable was sent.
renderer::TexturePackSets drained() {
    renderer::TexturePackSets sets;
    sets.enabled_texture_packs.insert("P");
    (void)renderer::drain_texture_pack_queue(sets);
    return sets;
}

TEST_F(ModMenuTest, TheTexturePackSwitchSendsTheSecondaryEnableOrDisable) {
    (void)drained();
    // The option that switches the texture pack is found by its id, so a second switch with
    // another id stands beside it to show that it is left alone.
    nlohmann::json json = manifest("P");
    json["config_schema"] = {
        {"options",
         {{{"id", "other"}, {"name", "Other"}, {"type", "Bool"}, {"default", false}},
          {{"id", "zarn_texture_pack_enabled"}, {"name", "HD"}, {"type", "Bool"}, {"default", true}}}}};
    add_mod("p.nzm", json);
    ModMenu* m = open_menu();
    ASSERT_EQ(m->get_selected_index(), 0);
    (void)drained();

    zarn::config::ConfigOption plain;
    plain.id = "other";
    plain.type = zarn::config::ConfigOptionType::Bool;
    // The result says whether the option was the pack's switch; false lets the caller treat it as
    // an ordinary one.
    EXPECT_FALSE(m->apply_texture_pack_option(plain, zarn::config::ConfigValue{false}));
    EXPECT_EQ(drained().active_ids(), (std::vector<std::string>{"P"})) << "no other option sends anything";

    zarn::config::ConfigOption pack;
    pack.id = "zarn_texture_pack_enabled";
    pack.type = zarn::config::ConfigOptionType::Bool;
    EXPECT_TRUE(m->apply_texture_pack_option(pack, zarn::config::ConfigValue{false}));
    EXPECT_TRUE(drained().active_ids().empty());
    EXPECT_TRUE(m->apply_texture_pack_option(pack, zarn::config::ConfigValue{true}));
    // The sets start with the pack's secondary switch off, so P can only become active through an
    // enable that was sent. With drained() P would be active even if nothing had been queued.
    renderer::TexturePackSets sets;
    sets.enabled_texture_packs.insert("P");
    sets.disabled_secondary_texture_packs.insert("P");
    (void)renderer::drain_texture_pack_queue(sets);
    EXPECT_EQ(sets.active_ids(), (std::vector<std::string>{"P"}));

    // Closing the page saves the configuration and sends the stored switch.
    m->mod_config_closed();
    EXPECT_TRUE(std::filesystem::exists(scratch.path() / "mod_config" / "P.json"));
    // Again starts from switched off, so the check proves that closing sends the switch and does
    // not merely leave it as it was.
    renderer::TexturePackSets closed;
    closed.enabled_texture_packs.insert("P");
    closed.disabled_secondary_texture_packs.insert("P");
    (void)renderer::drain_texture_pack_queue(closed);
    EXPECT_EQ(closed.active_ids(), (std::vector<std::string>{"P"}));
}

TEST_F(ModMenuTest, ConfigureOpensTheModsPageAndBackClosesAndSavesIt) {
    // Two switches with opposite defaults, so the page has two rows and the saved file can be told
    // from one that holds nothing but defaults.
    nlohmann::json json = manifest("Q", "1.0.0", "Quiet Mod");
    json["config_schema"] = {{"options",
                              {{{"id", "loud"}, {"name", "Loud"}, {"type", "Bool"}, {"default", false}},
                               {{"id", "still"}, {"name", "Still"}, {"type", "Bool"}, {"default", true}}}}};
    add_mod("q.nzm", json);
    ModMenu* m = open_menu();
    ASSERT_EQ(m->get_selected_index(), 0);
    Modal* modal = m->get_config_modal();
    ASSERT_NE(modal, nullptr);
    EXPECT_FALSE(modal->is_open());

    press(m->get_details_panel()->get_configure_button());
    ASSERT_TRUE(modal->is_open());
    ASSERT_NE(m->get_config_back_button(), nullptr);
    // The header's left area holds exactly the Back button and the mod's name.
    const ContextId caller = try_close_current_context();
    // The modal's new header has to be processed in the modal's own context before its elements
    // can be counted.
    modal->context.open();
    modal->context.process_updates();
    modal->context.close();
    caller.open();
    const Rml::Element* left = modal->header->left->get_base();
    ASSERT_EQ(left->GetNumChildren(), 2);
    // Child 0 is the Back button and child 1 the label, whose own first child is the text node.
    EXPECT_EQ(zarnui_test::text_of(left->GetChild(1)->GetChild(0)), "Quiet Mod");
    ConfigPageOptionsMenu* page = m->get_config_page();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->get_rows().size(), 2u);
    // Hides the fixture's function of the same name, which asks about the fixture's document. The
    // focus looked for here is that of the modal's context, which must be open to be asked.
    const auto focused = [&] {
        const ContextId reopen = try_close_current_context();
        modal->context.open();
        Element* element = modal->context.get_focused_element();
        modal->context.close();
        reopen.open();
        return element;
    };
    EXPECT_EQ(focused(), m->get_config_back_button());

    // The page edits the mod's own configuration.
    auto* loud = dynamic_cast<ConfigOptionBool*>(page->get_rows()[0]);
    ASSERT_NE(loud, nullptr);
    send_in(modal->context, loud->get_toggle(), Event::click(1, 1));
    // The mod is the first one in the mod context, hence index 0. The value is read from there and
    // not from the row, so it shows that the click reached the mod's configuration.
    EXPECT_EQ(zarn::mods::get_mod_config_value(0, "loud"), zarn::config::ConfigValue{true});

    // Back elsewhere focuses the Back button; on it, closes the page.
    send_in(modal->context, loud->get_toggle(), Event::focus(true));
    (void)loud->get_toggle()->focus();
    // Without this the first Back could find the focus already on the Back button, and would close
    // the page at once.
    ASSERT_NE(focused(), m->get_config_back_button());
    // The first Back moves the focus and keeps the page open; the second, with the focus on the
    // Back button, closes it.
    press_back(modal);
    EXPECT_TRUE(modal->is_open());
    EXPECT_EQ(focused(), m->get_config_back_button());
    press_back(modal);
    EXPECT_FALSE(modal->is_open());

    // Closing ran the close step: saved, focus back on the configure button.
    const std::filesystem::path saved = scratch.path() / "mod_config" / "Q.json";
    ASSERT_TRUE(std::filesystem::exists(saved));
    std::ifstream in(saved);
    const nlohmann::json written = nlohmann::json::parse(in);
    EXPECT_EQ(written.dump().find("\"loud\":true") != std::string::npos, true) << written.dump();
    // The fixture's own context is asked here: the focus is back on the page under the modal, on
    // the button that opened it.
    EXPECT_EQ(context.get_focused_element(), m->get_details_panel()->get_configure_button());
}

TEST_F(ModMenuTest, ThePageWritesTheModsOptionsUnderTheConfigLock) {
    ModMenu* m = open_page_of("L");
    ConfigOptionBool* loud = loud_row(m);
    ASSERT_NE(loud, nullptr);

    // Another thread holds the lock a while; the write can end only after it let go.
    std::mutex& config_lock = zarn::mods::mod_context().get_config_mutex();
    std::atomic<bool> holding{false};
    std::atomic<bool> released{false};
    // The flag "released" is set while the lock is still held, so whoever gets the lock after this
    // thread is sure to find it true.
    std::thread holder([&] {
        std::lock_guard lock(config_lock);
        holding = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        released = true;
    });
    // The click must not come before the other thread has the lock, or it would go through without
    // waiting and fail the check for no reason.
    while (!holding) {
        std::this_thread::yield();
    }
    // Blocks until the holder lets go, about 150 ms, and comes back when the option is written.
    send_in(m->get_config_modal()->context, loud->get_toggle(), Event::click(1, 1));
    // An expectation and not an assertion: leaving the test here would destroy the thread before
    // it is joined, which ends the program.
    EXPECT_TRUE(released.load()) << "the option was written while another thread held the lock";
    holder.join();
    EXPECT_EQ(zarn::mods::get_mod_config_value(0, "loud"), zarn::config::ConfigValue{true});
}

TEST_F(ModMenuTest, ARescanClosesTheOpenPageFirstAndSavesIt) {
    ModMenu* m = open_page_of("R");
    ConfigOptionBool* loud = loud_row(m);
    ASSERT_NE(loud, nullptr);
    // A change made on the page and not yet saved, which the rescan must not lose.
    send_in(m->get_config_modal()->context, loud->get_toggle(), Event::click(1, 1));

    // The rescan replaces the records the page's rows point into.
    m->refresh_mods(true);
    EXPECT_EQ(m->get_config_page(), nullptr);
    EXPECT_FALSE(m->get_config_modal()->is_open());
    // The rows themselves are gone from the modal's body; rows that were only hidden would still
    // point into the old records.
    EXPECT_EQ(m->get_config_modal()->body->get_base()->GetNumChildren(), 0);
    std::ifstream in(scratch.path() / "mod_config" / "R.json");
    ASSERT_TRUE(in.good());
    EXPECT_NE(nlohmann::json::parse(in).dump().find("\"loud\":true"), std::string::npos);
    // The reopened page shows the stored value from the new records.
    m->mod_configure_requested();
    // Uses at(), so an empty page ends the test with an exception and does not read past the end.
    auto* again = dynamic_cast<ConfigOptionBool*>(m->get_config_page()->get_rows().at(0));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(zarn::mods::get_mod_config_value(0, "loud"), zarn::config::ConfigValue{true});
}

// The mods folder is empty, so there is no mod whose page could be shown, and the request must end
// before it looks one up.
TEST_F(ModMenuTest, ConfigureWithoutAnySelectedModDoesNothing) {
    ModMenu* m = open_menu();
    ASSERT_EQ(m->get_selected_index(), -1);
    m->mod_configure_requested();
    EXPECT_FALSE(m->get_config_modal()->is_open());
    EXPECT_EQ(m->get_config_page(), nullptr);
}

// "Open Mods Folder" starts the opener and never waits for it: the call is
// back while a slow opener still runs, which is given the folder's absolute
// path as its one argument. An opener that is missing or fails is told in a
// box that names the folder, so the player can open it by hand.
TEST_F(ModMenuTest, OpenModsFolderNeverWaitsAndTellsAFailureNamingTheFolder) {
    // PATH is set to this folder alone, so the opener found is the test's own or none, never the
    // one installed on the machine.
    const std::filesystem::path bin = outside.path() / "bin";
    const std::filesystem::path record = outside.path() / "record.txt";
    const std::filesystem::path release = outside.path() / "release";
    const std::filesystem::path ended = outside.path() / "ended";
    const std::string mods_folder = zarn::get_mods_folder().string();
    // The last part of each failure's text. The folder is the one the opener would have been
    // given, so the player sees the same path.
    const std::string by_hand = ".\n\nIt is here, to open by hand:\n" + mods_folder;
    struct Case {
        const char* name;
        int exit_status; // of the opener; -1 for none there
        std::string box; // empty: none
    };
    const Case cases[] = {
        {"a slow opener that opens it", 0, ""},
        {"an opener that fails", 4,
         "The mods folder could not be opened: xdg-open could not open it (it ended with status 4)" + by_hand},
        {"an opener without a file manager", 3,
         "The mods folder could not be opened: xdg-open found no file manager to open it with" + by_hand},
        {"no opener", -1,
         "The mods folder could not be opened: no program to open folders with (xdg-open) is installed" + by_hand},
    };
    ModMenu* m = open_menu();
    const PromptElements prompt = get_prompt_elements();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the opener, its record and the release file of the case before; a release file
        // left over would let the next opener end without waiting.
        zarn::test::clear_folder_opener(bin, record, release);
        std::filesystem::remove(ended);
        if (c.exit_status >= 0) {
            // The commands run after the opener has been released: it creates the file "ended" and
            // then exits with the status of the case.
            zarn::test::write_folder_opener(bin, record, release,
                                            ": > '" + ended.string() + "'\nexit " + std::to_string(c.exit_status));
        }
        zarn::test::ScopedEnv env("PATH", bin.c_str());
        m->open_mods_folder();
        if (c.exit_status >= 0) {
            // Back here while the opener waits: it has its argument and has not ended.
            ASSERT_TRUE(zarn::test::eventually([&] { return std::filesystem::exists(record); }));
            // The opener writes down the number of its arguments and then the arguments, so "1"
            // also shows that a folder name is not split in two.
            EXPECT_EQ(zarn::test::read_text(record), "1\n" + mods_folder + "\n");
            zarn::test::write_text(release, "");
        }
        // Drains the posted work on each call, because the result arrives from another thread and
        // the box appears only once its task has run.
        const auto box_shown = [&] {
            run_posted_ui_work();
            return prompt_text(prompt.header_label) == "Mods Folder Not Opened";
        };
        if (c.box.empty()) {
            // Its end is waited for on a thread of its own, and nothing is told:
            // no box comes for a while after it ended.
            ASSERT_TRUE(zarn::test::eventually([&] { return std::filesystem::exists(ended); }));
            // That a box does not come can only be seen by waiting: for 500 ms the posted work is
            // run every 10 ms or so, and a box in that time fails the case.
            const auto quiet_until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
            while (std::chrono::steady_clock::now() < quiet_until) {
                ASSERT_FALSE(box_shown());
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            continue;
        }
        ASSERT_TRUE(zarn::test::eventually(box_shown));
        EXPECT_EQ(prompt_text(prompt.content_label), c.box);
        // Emptied for the next case.
        open_notification("", "");
        close_prompt();
    }
}

// Every refusal of a drop is told in the box with the file, the cause in plain
// words and what was and was not installed; nothing is left staged or
// installed. What a package's manifest and name hold is shown printable.
TEST_F(ModMenuTest, EveryRefusalNamesTheFileTheCauseAndWhatWasNotInstalled) {
    const std::string all_or_nothing = ": nothing of a drop is installed while one of its files is refused.";
    // Writes the file again on each call, so every case starts with a good package in its place.
    const auto good = [this] {
        zarn::test::write_bytes(outside.path() / "good.nzm", package(manifest("G")));
        return outside.path() / "good.nzm";
    };
    // 248 letters and ".nzm" make 252 characters, which fits into the usual limit of 255 for a
    // file name. With the ".new" of staging it is 256, one too many, so the writing fails and not
    // the name in the zip.
    const std::string long_name = std::string(248, 'L') + ".nzm";
    enum class Disk { Free, Full, ReadOnly };
    struct Case {
        const char* name;
        Disk disk;
        // A function and not a list, so the packages are written when the case runs and a case
        // that is skipped writes none.
        std::function<std::vector<std::filesystem::path>()> drop;
        std::string box;
    };
    const Case cases[] = {
        {"a full disk", Disk::Full, [&] { return std::vector{good()}; },
         "Unable to install good.nzm to mod directory: the disk is full.\n\nNothing was installed."},
        {"a read-only folder", Disk::ReadOnly, [&] { return std::vector{good()}; },
         "Unable to install good.nzm to mod directory: the mods folder is on a read-only disk.\n\nNothing was "
         "installed."},
        {"a long entry name", Disk::Free,
         [&] {
             // The name stands only inside the zip, so the test itself never has to create a file
             // with it; the zip's own name is short.
             lanth_test::ZipWriter container;
             container.add({long_name, package(manifest("L"))});
             zarn::test::write_bytes(outside.path() / "long.zip", container.build());
             return std::vector{outside.path() / "long.zip", good()};
         },
         "Unable to write " + long_name + " from long.zip to mod directory: its name is too long.\n\nNothing was " +
             "installed, not even good.nzm" + all_or_nothing},
        {"control bytes", Disk::Free,
         [&] {
             // The escape byte in the dependency and the bell byte in the file name must both come
             // out as "?" in the box, while the printable "[1m" after the escape stays.
             nlohmann::json json = manifest("C");
             json["dependencies"] = {"no\x1b[1mdep"};
             zarn::test::write_bytes(outside.path() / "ctl\x07.nzm", package(json));
             return std::vector{outside.path() / "ctl\x07.nzm"};
         },
         "ctl?.nzm is not a mod: it needs the mod \"no?[1mdep\", which is neither an id nor an id and a version "
         "(id:1.2.0).\n\nNothing was installed."},
        {"a duplicate id", Disk::Free,
         [&] {
             // Both packages are good by themselves and have different file names; they clash
             // through their id alone. The second one given is refused and the first is named as
             // the reason.
             zarn::test::write_bytes(outside.path() / "dup_a.nzm", package(manifest("dup", "1.0.0", "A")));
             zarn::test::write_bytes(outside.path() / "dup_b.nzm", package(manifest("dup", "1.0.0", "B")));
             return std::vector{outside.path() / "dup_a.nzm", outside.path() / "dup_b.nzm"};
         },
         "Ignoring dup_b.nzm for installation: dup_a.nzm, given with it, has its id \"dup\" too, and one id names one "
         "mod.\n\nNothing was installed, not even dup_a.nzm" +
             all_or_nothing},
    };
    const PromptElements prompt = get_prompt_elements();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared inside the loop, so the mount lasts for one case and the next one finds the
        // plain folder again.
        std::unique_ptr<zarn::test::ScopedMount> mount;
        std::string why_not;
        if (c.disk == Disk::Full) {
            // 64 << 10 is 65536 bytes, a disk small enough to be filled quickly in the next step.
            mount = zarn::test::ScopedMount::small_tmpfs(mods(), 64 << 10, why_not);
        } else if (c.disk == Disk::ReadOnly) {
            mount = zarn::test::ScopedMount::read_only(mods(), why_not);
        }
        // Mounting needs rights that not every machine gives. The case is then passed over with a
        // message, and the others still run, which a skip of the whole test would prevent.
        if (c.disk != Disk::Free && mount == nullptr) {
            std::cout << "skipped: " << why_not << "\n";
            continue;
        }
        if (c.disk == Disk::Full) {
            zarn::test::fill_file_system(mods());
        }
        // Taken after the mount and the filling, since the mount covers the folder and the filler
        // is a file in it. The comparison after the drop then shows nothing but what the drop
        // itself left.
        const auto before = mod_menu_test::folder_files(mods());
        drop_and_draw(c.drop());
        EXPECT_EQ(prompt_text(prompt.header_label), "Error Installing Mods");
        EXPECT_EQ(prompt_text(prompt.content_label), c.box);
        EXPECT_EQ(mod_menu_test::folder_files(mods()), before);
        close_prompt();
    }
}

// A question left unanswered bars nothing: the next drop of the same package
// drops the waiting batch (nothing of it is installed) and asks again, and
// Overwrite then installs it.
TEST_F(ModMenuTest, AnUnansweredOverwriteGivesWayToTheNextInstallOfTheSamePackage) {
    add_mod("same.nzm", manifest("S", "1.0.0", "Same"));
    ModMenu* m = open_menu();
    zarn::test::write_bytes(outside.path() / "same.nzm", package(manifest("S", "1.1.0", "Same")));
    zarn::test::write_bytes(outside.path() / "fresh.nzm", package(manifest("F")));
    const PromptElements prompt = get_prompt_elements();
    // The first batch has two files, of which only same.nzm needs the question; both wait for the
    // answer.
    drop_and_draw({outside.path() / "same.nzm", outside.path() / "fresh.nzm"});
    ASSERT_EQ(prompt_text(prompt.header_label), "Overwrite Mods?");
    drop_and_draw({outside.path() / "same.nzm"});
    ASSERT_EQ(prompt_text(prompt.header_label), "Overwrite Mods?");
    EXPECT_EQ(prompt_text(prompt.content_label), "Same (1.0.0 -> 1.1.0)");
    // Only the second drop's file is staged: fresh.nzm.new went with the first batch, although the
    // second drop does not hold that file.
    EXPECT_EQ(staged_files(mods()), std::vector<std::string>{"same.nzm.new"}) << "the first batch was dropped";
    press(prompt.confirm_button);
    EXPECT_TRUE(staged_files(mods()).empty());
    // Overwrite acts on the batch it was asked about and does not bring back the one that was
    // dropped.
    EXPECT_FALSE(std::filesystem::exists(mods() / "fresh.nzm"));
    frame();
    EXPECT_EQ(listed_versions(m), std::vector<std::string>{"S 1.1.0"});
}

// A file that cannot be put in place after Overwrite is told, with what did go
// in and what did not.
TEST_F(ModMenuTest, ASwapThatFailsIsToldWithWhatWasAndWasNotInstalled) {
    // A folder with something in it stands where the package goes.
    std::filesystem::create_directories(mods() / "X.nzm" / "inside");
    ModMenu* m = open_menu();
    zarn::test::write_bytes(outside.path() / "X.nzm", package(manifest("X")));
    zarn::test::write_bytes(outside.path() / "fine.nzm", package(manifest("F")));
    const PromptElements prompt = get_prompt_elements();
    drop_and_draw({outside.path() / "X.nzm", outside.path() / "fine.nzm"});
    // The folder counts as something that stands in the package's place, so the question is asked
    // even though no mod is installed there.
    ASSERT_EQ(prompt_text(prompt.header_label), "Overwrite Mods?");
    // Goes on past the file that fails: fine.nzm is installed, and the box names both outcomes.
    press(prompt.confirm_button);
    EXPECT_EQ(prompt_text(prompt.header_label), "Error Installing Mods");
    EXPECT_EQ(prompt_text(prompt.content_label),
              "Unable to rename X.nzm: a folder stands where it belongs.\n\nInstalled: fine.nzm.\nNot installed: X.nzm "
              "(where it replaced a file, that file stays as it was).");
    EXPECT_TRUE(staged_files(mods()).empty());
    // The folder and what is in it are left as they were, neither emptied nor moved aside.
    EXPECT_TRUE(std::filesystem::is_directory(mods() / "X.nzm" / "inside"));
    frame();
    EXPECT_EQ(listed_versions(m), std::vector<std::string>{"F 1.0.0"});
}

// The chooser's packages are staged off the UI thread, behind the notice a
// drop shows: while the chosen package is held by another program (its open
// waits), the UI's frames run and show the notice; once it is let go the
// package is installed and listed.
TEST_F(ModMenuTest, TheChoosersPackagesStageOffTheUiThreadBehindTheNotice) {
    ModMenu* m = open_menu();
    const std::filesystem::path chosen = outside.path() / "chosen.nzm";
    zarn::test::write_bytes(chosen, package(manifest("C")));
    std::string why_not;
    // While the file is held, opening it blocks, so the staging stands still at a known point and
    // the notice can be looked for without a race.
    zarn::test::HeldFile held(chosen, why_not);
    if (!held.held()) {
        GTEST_SKIP() << why_not;
    }
    // The scripted provider answers with the chosen path and shows no dialog. It captures the path
    // by value, because it is called later than this line.
    Lanth::FileDialog::setProvider(std::make_unique<zarn::test::ScriptedDialogs>([chosen] { return chosen; }));
    const PromptElements prompt = get_prompt_elements();
    m->open_install_dialog();
    const auto notice_shown = [&] {
        run_posted_ui_work();
        return prompt_text(prompt.header_label) == "Installing Mods";
    };
    EXPECT_TRUE(zarn::test::eventually(notice_shown));
    EXPECT_EQ(prompt_text(prompt.content_label), "Please Wait");
    // The notice is up and the file is still held, so nothing can be in the mods folder yet.
    EXPECT_FALSE(std::filesystem::exists(mods() / "chosen.nzm"));
    held.release();
    // The listing follows the install thread's last posted task, which comes
    // after the file is in place: wait for it too.
    EXPECT_TRUE(zarn::test::eventually([&] {
        run_posted_ui_work();
        frame();
        // Three conditions together: the package is in place, nothing is left staged, and the menu
        // has listed it. Each of them may come true in a different round of the poll.
        return std::filesystem::exists(mods() / "chosen.nzm") && staged_files(mods()).empty() &&
               listed_versions(m) == std::vector<std::string>{"C 1.0.0"};
    }));
    // Looked at once more outside the poll, so a failure prints the list as it was and not just
    // that the wait ran out.
    EXPECT_EQ(listed_versions(m), std::vector<std::string>{"C 1.0.0"});
    // The provider is process-wide; taking it away keeps later tests from getting this one's
    // answer.
    Lanth::FileDialog::setProvider(nullptr);
}

} // namespace
