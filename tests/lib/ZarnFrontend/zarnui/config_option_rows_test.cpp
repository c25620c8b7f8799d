// Option rows over a real configuration: what each control shows, what a
// change reports, and how disabled, hidden and pending states reach the row.
#include "text_contrast.hpp"
#include "widget_fixture.hpp"

#include "zarnui/config_option_rows.hpp"
#include "zarnui/label.hpp"
#include "zarnui/radio.hpp"
#include "zarnui/slider.hpp"
#include "zarnui/text_input.hpp"
#include "zarnui/theme.hpp"
#include "zarnui/toggle.hpp"

#include "zarn/config/config.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace zarnui;
using zarn::config::ConfigValue;
using zarnui_test::computed;
using zarnui_test::text_of;

// Gives the text of the label's first child, or an empty string when the label has no child, so a
// test can compare a blank label with "" without reading a child that is not there.
std::string label_text(const Element* label) {
    return label->get_base()->GetNumChildren() > 0 ? text_of(label->get_base()->GetChild(0)) : std::string();
}

// Each test starts from the same six options and builds only the rows it needs. The row callbacks
// record into changes and focuses and do not write to the config, so a click or a keystroke shows
// up in changes while the stored value stays as it was.
class Rows : public zarnui_test::WidgetTest {
protected:
    void SetUp() override {
        WidgetTestOn::SetUp();
        load_text_face();
        // Entry values differ from their positions.
        config.add_enum_option("mode", "Mode", "", {{0, "a", "Zero"}, {2, "b", "Two"}, {4, "c", "Four"}}, 4);
        config.add_percent_option("volume", "Volume", "", 25);
        // The range is 0.5 to 3.0 and the value starts at 1.75, shown with two decimals.
        config.add_number_option("scale", "Scale", "", 0.5, 3.0, 0.25, 2, false, 1.75);
        config.add_option(zarn::config::ConfigOption{"name", "Name", "", false, zarn::config::ConfigOptionType::String,
                                                     zarn::config::StringOptionData{"Zed"}});
        // The order of the add calls fixes the indices: mode is 0, volume 1, scale 2, name 3,
        // debug 4 and secret 5. The hidden-row test asks for debug by its number, so a new option
        // belongs at the end.
        config.add_bool_option("debug", "", "", true);
        // The last argument makes the option hidden from the start.
        config.add_bool_option("secret", "Secret", "", false, true);
    }
    // Builds the row for an option already in the config. A value set before this call is what the
    // row first shows; after a later config change the tests call the row's own update method.
    template <typename Row>
    Row* make(std::string_view id) {
        // The row takes the option's index as well as its id. An id that is not in the schema
        // throws here, so a mistyped name fails the test at once.
        const std::size_t index = config.schema().options_by_id.at(std::string(id));
        Row* row = context.create_element<Row>(
            context.get_root_element(), std::string(id), index, &config,
            [this](const std::string& option, ConfigValue value) { changes.emplace_back(option, std::move(value)); },
            [this](const std::string& option) { focuses.push_back(option); });
        frame();
        return row;
    }

    zarn::config::Config config{"Test", "rows_test", false};
    std::vector<std::pair<std::string, ConfigValue>> changes;
    std::vector<std::string> focuses;
};

TEST_F(Rows, BuildingARowNeverReportsAChange) {
    auto* mode = make<ConfigOptionEnum>("mode");
    auto* volume = make<ConfigOptionNumber>("volume");
    auto* scale = make<ConfigOptionNumber>("scale");
    auto* name = make<ConfigOptionString>("name");
    auto* debug = make<ConfigOptionBool>("debug");
    draw();
    EXPECT_TRUE(changes.empty());
    // The selection is a position, not a value: the stored value 4 belongs to the third entry,
    // which is index 2.
    EXPECT_EQ(mode->get_radio()->get_selected_index(), 2u);
    EXPECT_EQ(volume->get_slider()->get_value(), 25.0);
    EXPECT_EQ(scale->get_slider()->get_value(), 1.75);
    EXPECT_EQ(name->get_text_input()->get_text(), "Zed");
    EXPECT_TRUE(debug->get_toggle()->is_checked());
}

TEST_F(Rows, ChoosingTheSecondEntryReportsItsValue) {
    auto* mode = make<ConfigOptionEnum>("mode");
    draw();
    // Index 1 is the entry with value 2, so a row that reported the position in place of the value
    // would fail below.
    const RadioOption* second = mode->get_radio()->get_options()[1];
    // The position comes from the layout, so the draw above has to run first. Three units in from
    // the corner lands inside the entry.
    click_at(static_cast<int>(second->get_absolute_left()) + 3, static_cast<int>(second->get_absolute_top()) + 3);
    draw();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].first, "mode");
    // The comparison covers the held type as well as the number, so the value must arrive as a
    // 32-bit unsigned integer.
    EXPECT_EQ(changes[0].second, ConfigValue(std::uint32_t{2}));
    EXPECT_FALSE(focuses.empty()) << "the click focused the group";
    EXPECT_EQ(focuses.back(), "mode");
}

TEST_F(Rows, AValueNoEntryHasSelectsNothing) {
    // The value 3 falls between the entries 2 and 4, so no entry matches it.
    config.set_option_value("mode", std::uint32_t{3});
    auto* mode = make<ConfigOptionEnum>("mode");
    EXPECT_EQ(mode->get_radio()->get_selected_index(), 3u) << "past the entries";
}

TEST_F(Rows, ADisabledEnumDisablesEveryEntryAndReenablingKeepsDisabledEntries) {
    auto* mode = make<ConfigOptionEnum>("mode");
    // The entry is named by its value, 4, which is position 2 in the checks below.
    config.set_enum_option_disabled("mode", 4, true);
    config.set_option_disabled("mode", true);
    mode->set_option_enabled();
    for (const RadioOption* option : mode->get_radio()->get_options()) {
        EXPECT_FALSE(option->is_enabled());
    }
    // Lifting the option's own disabled state leaves the entry's state alone: the first two
    // entries come back and the one with value 4 stays disabled.
    config.set_option_disabled("mode", false);
    mode->set_option_enabled();
    const auto& options = mode->get_radio()->get_options();
    EXPECT_TRUE(options[0]->is_enabled());
    EXPECT_TRUE(options[1]->is_enabled());
    EXPECT_FALSE(options[2]->is_enabled());
}

TEST_F(Rows, TheEnumRowShowsTheOptionsNote) {
    auto* mode = make<ConfigOptionEnum>("mode");
    EXPECT_EQ(label_text(mode->get_reason_label()), "");
    config.set_option_disabled_reason("mode", "Needs a restart");
    mode->update_disabled_reason();
    frame();
    EXPECT_EQ(label_text(mode->get_reason_label()), "Needs a restart");
}

// The note is read on the window's backgrounds, the darkest to the lightest.
TEST_F(Rows, TheNoteReadsOnTheWindowsBackgrounds) {
    auto* mode = make<ConfigOptionEnum>("mode");
    config.set_option_disabled_reason("mode", "Downsampling is not available at auto resolution");
    mode->update_disabled_reason();
    frame();
    const Rml::Colourb note = computed(mode->get_reason_label()).color;
    for (const ThemeColor background : {ThemeColor::Background1, ThemeColor::Background2, ThemeColor::Background3}) {
        EXPECT_GE(zarn::test::contrast_ratio(note, get_theme_color(background)), zarn::test::least_text_contrast)
            << get_theme_color_name(background);
    }
}

TEST_F(Rows, TheNoteSitsUnderTheChoicesAcrossTheRow) {
    auto* mode = make<ConfigOptionEnum>("mode");
    config.set_option_disabled_reason("mode", "Downsampling is not available at auto resolution");
    mode->update_disabled_reason();
    draw();
    const Rml::Element* row = mode->get_base();
    const Rml::Element* note = mode->get_reason_label()->get_base();
    const Rml::Element* radios = mode->get_radio()->get_base();
    // The row is measured by its content box and the note by its border box, so the row's padding
    // does not count in the comparisons of edges and width.
    const Rml::Vector2f row_at = row->GetAbsoluteOffset(Rml::BoxArea::Content);
    const Rml::Vector2f row_size = row->GetBox().GetSize(Rml::BoxArea::Content);
    const Rml::Vector2f note_at = note->GetAbsoluteOffset(Rml::BoxArea::Border);
    const Rml::Vector2f note_size = note->GetBox().GetSize(Rml::BoxArea::Border);
    const Rml::Vector2f radios_at = radios->GetAbsoluteOffset(Rml::BoxArea::Border);
    const Rml::Vector2f radios_size = radios->GetBox().GetSize(Rml::BoxArea::Border);
    // A note with no height could meet the position checks below without showing anything, so the
    // test stops here in that case.
    ASSERT_GT(note_size.y, 0.0f);
    EXPECT_GE(note_at.y, radios_at.y + radios_size.y) << "below the choices";
    EXPECT_NEAR(note_at.x, row_at.x, 0.5f);
    EXPECT_NEAR(note_size.x, row_size.x, 0.5f) << "as wide as the row";
    EXPECT_LE(note_at.y + note_size.y, row_at.y + row_size.y + 0.5f) << "inside the row";
    // Without a note nothing takes room under the choices.
    config.set_option_disabled_reason("mode", "");
    mode->update_disabled_reason();
    draw();
    // Only the row's height is read again. Its top and the choices' box are the ones measured
    // while the note was shown, so this also relies on the choices keeping their place when the
    // note goes.
    EXPECT_NEAR(row_at.y + row->GetBox().GetSize(Rml::BoxArea::Content).y, radios_at.y + radios_size.y, 0.5f);
}

// The disabled state goes to the slider alone; the row and its name label stay enabled.
TEST_F(Rows, ADisabledNumberDisablesTheSliderOnly) {
    auto* volume = make<ConfigOptionNumber>("volume");
    config.set_option_disabled("volume", true);
    volume->set_option_enabled();
    EXPECT_FALSE(volume->get_slider()->is_enabled());
    EXPECT_TRUE(volume->get_name_label()->is_enabled());
    EXPECT_TRUE(volume->is_enabled());
}

TEST_F(Rows, SlidersShowPercentOrDecimals) {
    auto* volume = make<ConfigOptionNumber>("volume");
    auto* scale = make<ConfigOptionNumber>("scale");
    draw();
    EXPECT_EQ(label_text(volume->get_slider()->get_value_label()), "25%");
    EXPECT_EQ(label_text(scale->get_slider()->get_value_label()), "1.75");
}

TEST_F(Rows, AValueStoredPastTheRangeShowsItsNearestEndAndStaysStored) {
    struct Case {
        const char* id;
        double stored;
        const char* shown;
    };
    // The largest double is what a hand-edited number past the double range reads as.
    const Case cases[] = {{"volume", 1.7976931348623157e308, "100%"},
                          {"volume", -5.0, "0%"},
                          {"volume", std::nan(""), "0%"},
                          {"scale", 40.0, "3.00"},
                          {"scale", -1.0, "0.50"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + std::to_string(c.stored));
        // Stored before the row exists, so the row is built from the out-of-range value. For
        // example, 40.0 for scale shows as 3.00, the upper end, while the config still holds 40.0.
        config.set_option_value(c.id, c.stored);
        auto* row = make<ConfigOptionNumber>(c.id);
        draw();
        EXPECT_EQ(label_text(row->get_slider()->get_value_label()), c.shown);
        EXPECT_TRUE(changes.empty()) << "showing it changes nothing";
        const ConfigValue kept = config.get_option_value(c.id);
        ASSERT_TRUE(std::holds_alternative<double>(kept));
        // NaN is not equal to itself, so it needs its own check.
        if (std::isnan(c.stored)) {
            EXPECT_TRUE(std::isnan(std::get<double>(kept)));
        } else {
            EXPECT_EQ(std::get<double>(kept), c.stored);
        }
        // The same ids come up again in later cases, so each row is removed before the next is
        // made.
        context.get_root_element()->remove_child(row->get_resource_id(), true);
    }
}

TEST_F(Rows, AHiddenRowIsPresentUndisplayedAndDisabledUntilShown) {
    auto* secret = make<ConfigOptionBool>("secret");
    draw();
    EXPECT_EQ(computed(secret).display, Rml::Style::Display::None);
    // Nothing has disabled this option in the config; being hidden is enough to disable its row.
    EXPECT_FALSE(secret->is_enabled());
    // Hides debug while secret holds true. Setting secret to true below therefore hides debug, and
    // setting it back to false lets it show again.
    config.add_hidden_dependency("debug", "secret", std::vector<ConfigValue>{true});
    config.set_option_value("secret", true);
    EXPECT_TRUE(config.is_option_hidden(4));
    auto* debug = make<ConfigOptionBool>("debug");
    EXPECT_FALSE(debug->is_enabled());
    config.set_option_value("secret", false);
    // The row was built while hidden, and this call makes it take up the new state.
    debug->update_visibility();
    draw();
    EXPECT_EQ(computed(debug).display, Rml::Style::Display::Flex);
    EXPECT_TRUE(debug->is_enabled());
    EXPECT_TRUE(debug->get_toggle()->is_enabled());
}

TEST_F(Rows, AnEmptyNameGivesAnEmptyLabelAndNoTopPadding) {
    auto* debug = make<ConfigOptionBool>("debug");
    auto* volume = make<ConfigOptionNumber>("volume");
    draw();
    EXPECT_EQ(label_text(debug->get_name_label()), "");
    EXPECT_EQ(zarnui_test::padding_edge(debug, Rml::BoxEdge::Top), 0.0f);
    // The named row is the contrast: it keeps 12 units of top padding where the unnamed one has
    // none.
    EXPECT_EQ(zarnui_test::padding_edge(volume, Rml::BoxEdge::Top), 12.0f);
    EXPECT_EQ(label_text(volume->get_name_label()), "Volume");
}

TEST_F(Rows, ControlChangesReportTheTypedValue) {
    auto* name = make<ConfigOptionString>("name");
    auto* debug = make<ConfigOptionBool>("debug");
    draw();
    ASSERT_TRUE(name->get_text_input()->focus());
    // The typed character goes to the focused input and lands after the existing text, turning
    // "Zed" into "Zed!".
    type("!");
    draw();
    const auto& toggle_base = *debug->get_toggle();
    click_at(static_cast<int>(toggle_base.get_absolute_left()) + 4,
             static_cast<int>(toggle_base.get_absolute_top()) + 4);
    draw();
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0], (std::pair<std::string, ConfigValue>{"name", std::string("Zed!")}));
    // The debug option starts as true, so a single click reports false.
    EXPECT_EQ(changes[1], (std::pair<std::string, ConfigValue>{"debug", false}));
    EXPECT_EQ(focuses.front(), "name");
}

class PendingRows : public Rows {
protected:
    // With true as the last argument a set value stays pending and can be reverted, which the
    // revert test relies on.
    zarn::config::Config confirming{"Test", "rows_pending_test", true};
};

TEST_F(PendingRows, RowsShowThePendingValueAndTheCommittedOneAfterARevert) {
    confirming.add_percent_option("volume", "Volume", "", 25);
    confirming.set_option_value("volume", 60.0);
    // Built by hand because make() ties rows to the other config. The index is 0 as volume is the
    // only option here.
    auto* row = context.create_element<ConfigOptionNumber>(
        context.get_root_element(), std::string("volume"), std::size_t{0}, &confirming,
        [](const std::string&, ConfigValue) {}, [](const std::string&) {});
    EXPECT_EQ(row->get_slider()->get_value(), 60.0);
    confirming.revert_pending();
    // After the revert the slider is brought back from the pending 60 to the committed 25 by this
    // call.
    row->update_from_config();
    EXPECT_EQ(row->get_slider()->get_value(), 25.0);
}

} // namespace
