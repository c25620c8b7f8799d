// The options page over a real configuration: committing or holding changes,
// the Apply footer, the description panel and the queued change notifications.
#include "scratch_files.hpp"
#include "widget_fixture.hpp"

#include "zarnui/button.hpp"
#include "zarnui/config_options_menu.hpp"
#include "zarnui/label.hpp"
#include "zarnui/radio.hpp"
#include "zarnui/slider.hpp"
#include "zarnui/toggle.hpp"

#include "zarn/config/config.hpp"
#include "zarn/core/rom.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace zarnui;
using zarn::config::ConfigValue;
using zarnui_test::computed;
using zarnui_test::text_of;

// Builds the options page over a real Config, drives it with clicks, focus, keys and direct
// events, and checks both the configuration and the elements that show it. Options have to be
// added before make(), because an option added later has no row on the page. A click on a row
// changes the configuration at once, while a change made on the configuration itself is queued and
// reaches the page on the next frame() or draw(). Files go to a scratch data folder, so a test can
// tell whether something was saved by looking for the page's JSON file.
class OptionsPage : public zarnui_test::WidgetTest {
protected:
    void SetUp() override {
        WidgetTestOn::SetUp();
        load_text_face();
        // The data folder is a global setting, so the earlier one is kept here and put back in
        // TearDown for the tests that follow.
        saved_folder = zarn::get_data_folder();
        zarn::set_data_folder(scratch.path());
    }
    void TearDown() override {
        WidgetTestOn::TearDown();
        zarn::set_data_folder(saved_folder);
    }
    // The order fixes the row indexes the tests use: 0 is debug, 1 is volume, 2 is mode. The mode
    // values 1 and 7 differ from their positions 0 and 1, so mixing up a value and an index shows.
    // The markup in the debug description tells the two description modes apart.
    static void add_options(zarn::config::Config& config) {
        config.add_bool_option("debug", "Debug", "Shows the <b>debug</b> overlay", false);
        config.add_percent_option("volume", "Volume", "How loud", 40);
        config.add_enum_option("mode", "Mode", "Which mode", {{1, "one", "One"}, {7, "seven", "Seven"}}, 1);
    }
    // Draws before returning, because click_element needs positions from a finished layout. The
    // page gets the configuration's address, so the configuration has to outlive it; the tests
    // pass members of the fixture.
    ConfigPageOptionsMenu* make(zarn::config::Config& config, bool markup = true) {
        ConfigPageOptionsMenu* page =
            context.create_element<ConfigPageOptionsMenu>(context.get_root_element(), &config, markup);
        draw();
        return page;
    }
    ConfigOptionElement* row(ConfigPageOptionsMenu* page, std::size_t i) { return page->get_rows().at(i); }
    // Works only for a page whose first row is a bool option, as add_options lays it out.
    Toggle* debug_toggle(ConfigPageOptionsMenu* page) {
        return dynamic_cast<ConfigOptionBool*>(row(page, 0))->get_toggle();
    }
    void click_element(const Element* element) {
        // Aims four pixels inside the top left corner. The position is cut to a whole number
        // first, so an element at 100.6 is clicked at 104. The draw() after it lets the tests read
        // the resulting styles directly.
        click_at(static_cast<int>(element->get_absolute_left()) + 4, static_cast<int>(element->get_absolute_top()) + 4);
        draw();
    }
    // The text under an element, and the tags of its element children.
    static std::string text_under(const Rml::Element* element) {
        std::string out = text_of(element);
        // Children are visited in order after the element itself, so the text comes out as it
        // reads on screen: "Louder <i>now</i>" gives "Louder " and then "now" from inside the i
        // element.
        for (int i = 0; i < element->GetNumChildren(); ++i) {
            out += text_under(element->GetChild(i));
        }
        return out;
    }
    static std::string description(const ConfigPageOptionsMenu* page) {
        return text_under(page->get_description_element()->get_base());
    }
    // Looks at direct children only; a tag nested deeper is not found.
    static bool has_child_tag(const Element* element, const std::string& tag) {
        const Rml::Element* base = element->get_base();
        for (int i = 0; i < base->GetNumChildren(); ++i) {
            if (base->GetChild(i)->GetTagName() == tag) {
                return true;
            }
        }
        return false;
    }

    zarn::test::ScratchDir scratch;
    std::filesystem::path saved_folder;
    // The last argument decides whether changes wait for confirmation: plain commits them at once,
    // confirming holds them until they are applied or reverted.
    zarn::config::Config plain{"Plain", "plain", false};
    zarn::config::Config confirming{"Confirming", "confirming", true};
};

TEST_F(OptionsPage, WithoutConfirmationThereIsNoFooterAndChangesCommitAtOnce) {
    add_options(plain);
    ConfigPageOptionsMenu* page = make(plain);
    EXPECT_EQ(page->get_apply_button(), nullptr);
    // The footer element exists on this page too and is merely not displayed.
    EXPECT_EQ(computed(page->footer).display, Rml::Style::Display::None);
    ASSERT_EQ(page->get_rows().size(), 3u);

    click_element(debug_toggle(page));
    EXPECT_EQ(plain.get_option_value("debug"), ConfigValue(true));
    EXPECT_FALSE(plain.has_pending_changes());
    // Apply does nothing here: nothing is saved.
    page->handle_event(Event::menu_action(MenuAction::Apply));
    // The file is named after the configuration's id, so a save would have created plain.json.
    EXPECT_FALSE(std::filesystem::exists(scratch.path() / "plain.json"));
}

TEST_F(OptionsPage, ApplyFollowsPendingChangesAndCommitsAndSaves) {
    add_options(confirming);
    ConfigPageOptionsMenu* page = make(confirming);
    Button* apply = page->get_apply_button();
    ASSERT_NE(apply, nullptr);
    EXPECT_NE(computed(page->footer).display, Rml::Style::Display::None);
    EXPECT_FALSE(apply->is_enabled());

    click_element(debug_toggle(page));
    EXPECT_TRUE(apply->is_enabled()) << "right after the change";
    EXPECT_EQ(confirming.get_option_value("debug"), ConfigValue(false));
    EXPECT_EQ(confirming.get_temp_option_value("debug"), ConfigValue(true));

    // Changes from elsewhere reach the button on the next update.
    confirming.revert_pending();
    // Nothing is pending any more, but the page has not heard of it: the button keeps its state
    // until the next frame processes the update.
    EXPECT_TRUE(apply->is_enabled());
    frame();
    EXPECT_FALSE(apply->is_enabled());
    confirming.set_option_value("volume", 70.0);
    frame();
    EXPECT_TRUE(apply->is_enabled());

    // One press commits the volume that was set from outside the page, turns the button off again
    // without a further frame, and writes the file.
    click_element(apply);
    EXPECT_FALSE(apply->is_enabled());
    EXPECT_EQ(confirming.get_option_value("volume"), ConfigValue(70.0));
    EXPECT_TRUE(std::filesystem::exists(scratch.path() / "confirming.json"));
}

TEST_F(OptionsPage, TheFKeyInsideThePageApplies) {
    add_options(confirming);
    ConfigPageOptionsMenu* page = make(confirming);
    click_element(debug_toggle(page));
    ASSERT_TRUE(confirming.has_pending_changes());
    // The key goes to the focused element, so the focus has to be inside the page for the page to
    // receive it.
    ASSERT_TRUE(debug_toggle(page)->focus());
    key(Rml::Input::KI_F);
    EXPECT_FALSE(confirming.has_pending_changes());
    EXPECT_EQ(confirming.get_option_value("debug"), ConfigValue(true));
    EXPECT_TRUE(std::filesystem::exists(scratch.path() / "confirming.json"));
    // Unlike the button press, the key is followed by a frame before the button's state is
    // checked.
    frame();
    EXPECT_FALSE(page->get_apply_button()->is_enabled());
}

TEST_F(OptionsPage, ARevertShowsTheCommittedValuesAgain) {
    add_options(confirming);
    ConfigPageOptionsMenu* page = make(confirming);
    confirming.set_option_value("volume", 90.0);
    confirming.set_option_value("mode", std::uint32_t{7});
    (void)confirming.take_queued_updates();
    // The queue was emptied just before, so this call finds nothing to apply and the slider stays
    // at the 40 it was built with.
    page->process_option_notifications();
    auto* volume = dynamic_cast<ConfigOptionNumber*>(row(page, 1));
    // Values set from elsewhere are not shown until a revert asks for it.
    EXPECT_EQ(volume->get_slider()->get_value(), 40.0);
    // Reads the pending value: 90 is set but not committed, and the committed volume is still 40.
    volume->update_from_config();
    ASSERT_EQ(volume->get_slider()->get_value(), 90.0);

    // Drops both pending edits. The frame then brings the rows back to the committed values, 40
    // for the volume and 1 for the mode, which is the choice at index 0.
    confirming.revert_pending();
    frame();
    EXPECT_EQ(volume->get_slider()->get_value(), 40.0);
    EXPECT_EQ(dynamic_cast<ConfigOptionEnum*>(row(page, 2))->get_radio()->get_selected_index(), 0u);
}

TEST_F(OptionsPage, TheDescriptionFollowsFocusAndOnlyItsOwnOptionsChanges) {
    add_options(plain);
    ConfigPageOptionsMenu* page = make(plain);
    // No row has been focused or hovered yet, so there is no option to describe.
    EXPECT_EQ(description(page), "");
    ASSERT_TRUE(dynamic_cast<ConfigOptionNumber*>(row(page, 1))->get_slider()->focus());
    frame();
    EXPECT_EQ(page->get_current_description_option(), "volume");
    EXPECT_EQ(description(page), "How loud");

    // An update for an option other than the described one must leave the panel alone, or text
    // would change under the reader.
    plain.set_option_description("debug", "Other text");
    frame();
    EXPECT_EQ(description(page), "How loud");
    plain.set_option_description("volume", "Louder <i>now</i>");
    frame();
    EXPECT_EQ(description(page), "Louder now");
    EXPECT_TRUE(has_child_tag(page->get_description_element(), "i")) << "markup kept";

    // The pointer leaving the page clears the text and keeps the option.
    page->handle_event(Event::hover(false));
    frame();
    EXPECT_EQ(description(page), "");
    EXPECT_EQ(page->get_current_description_option(), "volume");
}

// With markup off, the same description that would create a b element shows its tags as plain
// characters.
TEST_F(OptionsPage, PlainDescriptionsAreEscaped) {
    add_options(plain);
    ConfigPageOptionsMenu* page = make(plain, false);
    ASSERT_TRUE(debug_toggle(page)->focus());
    frame();
    row(page, 0)->handle_event(Event::hover(true));
    frame();
    EXPECT_EQ(description(page), "Shows the <b>debug</b> overlay");
    EXPECT_FALSE(has_child_tag(page->get_description_element(), "b"));
}

TEST_F(OptionsPage, AHiddenOptionLeavesAndReturnsInPlace) {
    add_options(plain);
    // Volume is hidden while debug has one of the listed values, here true. Debug starts as false,
    // so the row is visible at first and the first click hides it.
    plain.add_hidden_dependency("volume", "debug", std::vector<ConfigValue>{true});
    ConfigPageOptionsMenu* page = make(plain);
    // Both lists are copied, so that the comparison at the end is against the state before the
    // clicks and not against the live lists.
    const std::vector<ConfigOptionElement*> rows_before = page->get_rows();
    const std::vector<Element*> children_before = page->get_option_list()->get_children();
    ASSERT_NE(computed(row(page, 1)).display, Rml::Style::Display::None);

    click_element(debug_toggle(page));
    draw();
    EXPECT_EQ(computed(row(page, 1)).display, Rml::Style::Display::None);
    // A hidden row is also disabled, and has to be enabled again when it returns.
    EXPECT_FALSE(row(page, 1)->is_enabled());

    click_element(debug_toggle(page));
    draw();
    EXPECT_NE(computed(row(page, 1)).display, Rml::Style::Display::None);
    EXPECT_TRUE(row(page, 1)->is_enabled());
    // Equal pointers in equal order show that the row was hidden and shown again, not removed and
    // rebuilt at another place.
    EXPECT_EQ(page->get_rows(), rows_before);
    EXPECT_EQ(page->get_option_list()->get_children(), children_before);
}

TEST_F(OptionsPage, DisabledAndReasonNotificationsReachTheRows) {
    add_options(plain);
    ConfigPageOptionsMenu* page = make(plain);
    auto* mode = dynamic_cast<ConfigOptionEnum*>(row(page, 2));
    plain.set_option_disabled("volume", true);
    // The choice is named by its value 7, which is the second radio option, index 1.
    plain.set_enum_option_disabled("mode", 7, true);
    plain.set_option_disabled_reason("mode", "Not here");
    draw();
    EXPECT_FALSE(dynamic_cast<ConfigOptionNumber*>(row(page, 1))->get_slider()->is_enabled());
    EXPECT_TRUE(mode->get_radio()->get_options()[0]->is_enabled());
    EXPECT_FALSE(mode->get_radio()->get_options()[1]->is_enabled());
    EXPECT_EQ(text_under(mode->get_reason_label()->get_base()), "Not here");
}

TEST_F(OptionsPage, ANotificationWithoutARowIsReportedAndTheQueueStillEmpties) {
    add_options(plain);
    ConfigPageOptionsMenu* page = make(plain);
    plain.add_bool_option("x", "Late", "", false);
    // This entry is queued ahead of the one for volume, so a page that gave up at the first
    // failure would leave volume enabled and the queue filled.
    plain.set_option_disabled("x", true);
    plain.set_option_disabled("volume", true);
    // The capture has to surround the frame, since the queued entries are handled, and the message
    // printed, there.
    testing::internal::CaptureStdout();
    frame();
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, "Failed to update conf option: 'x'\n");
    EXPECT_TRUE(plain.get_queued_updates().empty());
    EXPECT_FALSE(dynamic_cast<ConfigOptionNumber*>(row(page, 1))->get_slider()->is_enabled())
        << "the entries after it are still applied";
}

} // namespace
