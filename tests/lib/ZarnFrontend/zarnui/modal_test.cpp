// The modal frame and the tabbed modal over the real input layer: the prompt
// footer from the bindings in force, menu actions, tab switching with its
// callbacks and the lazily built pages.
#include "input_fixture.hpp"
#include "widget_fixture.hpp"

#include "zarnui/label.hpp"
#include "zarnui/modal.hpp"
#include "zarnui/tab_set.hpp"

#include "zarninput/player_assignment.hpp"
#include "zarninput/player_slots.hpp"
#include "zarninput/profiles.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace zarnui;
using zarnui_test::text_of;
using Prompts = std::vector<std::vector<std::string>>;

// Checks a modal's prompt footer, its menu actions and its tab switching against real bindings and
// player slots. The base fixture makes a modal in its own context and flattens the footer into
// lists of strings, so a whole footer compares in one expectation. The derived one adds three tabs
// whose callbacks write to a log that the tests clear and compare step by step. Open state,
// current tab and close callbacks change at once, while label texts and pages arrive with a frame,
// so the place of each frame() call matters.
zarninput::InputField scancode_binding(std::int32_t scancode) {
    return {zarninput::InputType::Keyboard, scancode};
}

// Glyphs of the prompt font, as the input layer's table names them.
const std::string escape_glyph = "\u242F";
const std::string backspace_glyph = "\u242D";
const std::string q_glyph = "\uFF31";
const std::string e_glyph = "\uFF25";
const std::string pad_button_2_glyph = "\u21A4";
const std::string pad_button_4_glyph = "\u21FA";
const std::string pad_button_9_glyph = "\u2198";
const std::string pad_button_10_glyph = "\u2199";

class Modals : public zarnui_test::WidgetTestOn<zarninput::test::InputTest> {
protected:
    void SetUp() override {
        WidgetTestOn::SetUp();
        load_text_face();
        // Single-player mode makes the footer read the single-player profiles. Tests of the player
        // slots switch it off again before they make their modal.
        zarninput::set_single_player_mode(true);
    }
    // A tabbed modal in a context of its own, which stays open for the test.
    TabbedModal* make_modal() {
        // Closes the context the fixture had open before switching to the modal's, which then
        // stays open so that tabs and pages can be added without further opening.
        context.close();
        TabbedModal* modal = create_tabbed_modal(0);
        context = modal->context;
        context.open();
        // Shows the document only. The modal itself stays closed until a test calls open(), which
        // lets tests run frames over a closed modal.
        context.get_rml_document()->Show();
        frame();
        return modal;
    }
    static std::string label_text(const Element* label) {
        // A label has no text child until the frame's text pass has run, so one read too early
        // gives an empty string and not a failure.
        return label->get_base()->GetNumChildren() > 0 ? text_of(label->get_base()->GetChild(0)) : std::string();
    }
    static Prompts prompts(const Modal* modal) {
        // One inner list for each prompt in footer order, holding the name and then the glyph, as
        // in {"Close:", escape_glyph}.
        Prompts out;
        for (const Element* span : modal->get_prompt_footer()->get_children()) {
            std::vector<std::string>& texts = out.emplace_back();
            for (const Element* label : span->get_children()) {
                texts.push_back(label_text(label));
            }
        }
        return out;
    }
    static void bind_keyboard_menu_keys() {
        const std::int32_t profile = zarninput::get_keyboard_sp_profile();
        // Back has its ordinary key, 42 for Backspace, in slot 0 and F15, 106, in slot 1. Next Tab
        // is the other way round: its E, 8, goes in slot 1 while slot 0 keeps its default. The
        // footer therefore has to pass over a synthesised key in either slot to find the one worth
        // showing.
        zarninput::set_binding(profile, zarninput::GameInput::BACK_MENU, 0, scancode_binding(42));
        zarninput::set_binding(profile, zarninput::GameInput::BACK_MENU, 1, scancode_binding(106));
        zarninput::set_binding(profile, zarninput::GameInput::TAB_LEFT_MENU, 0, scancode_binding(20));
        zarninput::set_binding(profile, zarninput::GameInput::TAB_RIGHT_MENU, 1, scancode_binding(8));
    }
};

TEST_F(Modals, TheKeyboardFooterNamesTheBoundActionsInTheirFixedOrder) {
    bind_keyboard_menu_keys();
    TabbedModal* modal = make_modal();
    EXPECT_EQ(
        prompts(modal),
        (Prompts{
            {"Back:", backspace_glyph}, {"Close:", escape_glyph}, {"Previous Tab:", q_glyph}, {"Next Tab:", e_glyph}}));
    EXPECT_EQ(modal->get_prompt_device(), 1);
    EXPECT_EQ(modal->get_prompt_profile(), zarninput::get_keyboard_sp_profile());
    // Child 0 of the footer is the Back prompt; within it child 1 is the glyph and child 0 the
    // name. The two need different fonts, since the glyph's code point is meant for the prompt
    // font.
    const Element* glyph = modal->get_prompt_footer()->get_children()[0]->get_children()[1];
    EXPECT_EQ(zarnui_test::computed(glyph).font_family, "promptfont");
    EXPECT_EQ(zarnui_test::computed(glyph).font_weight, Rml::Style::FontWeight::Normal);
    const Element* name = modal->get_prompt_footer()->get_children()[0]->get_children()[0];
    EXPECT_EQ(zarnui_test::computed(name).font_weight, Rml::Style::FontWeight::Bold);
}

TEST_F(Modals, BindingsOfTheSynthesisedMenuKeysShowNoPrompt) {
    // The defaults bind Back and the tab steps to F15 to F17 only.
    TabbedModal* modal = make_modal();
    // Close remains because its default includes Escape, a key the player can really press.
    EXPECT_EQ(prompts(modal), (Prompts{{"Close:", escape_glyph}}));
}

TEST_F(Modals, AnEmptyFirstPlayerSlotInMultiplayerGivesAnEmptyFooter) {
    bind_keyboard_menu_keys();
    zarninput::set_single_player_mode(false);
    TabbedModal* modal = make_modal();
    EXPECT_TRUE(modal->get_prompt_footer()->get_children().empty());
    // Device 2 and profile -1 stand for a slot with no player. The keyboard bindings made above do
    // not matter, because no device has been assigned to look them up for.
    EXPECT_EQ(modal->get_prompt_device(), 2);
    EXPECT_EQ(modal->get_prompt_profile(), -1);
}

TEST_F(Modals, TheFooterFollowsTheFirstPlayersDeviceOnlyWhileOpen) {
    zarninput::set_single_player_mode(false);
    // Slots change through a whole round of start, join and commit. This one gives the first slot
    // to the keyboard, so the footer has something to change from.
    zarninput::start_player_assignment();
    zarninput::add_keyboard_player();
    zarninput::commit_player_assignment();
    TabbedModal* modal = make_modal();
    ASSERT_EQ(prompts(modal), (Prompts{{"Close:", escape_glyph}}));

    zarninput::test::VirtualPad& pad = plug();
    zarninput::start_player_assignment();
    // In the second round the pad joins by pressing and releasing a button, and takes the first
    // slot from the keyboard.
    zarninput::handle_assignment_event(zarninput::test::button_down(pad.instance_id(), SDL_CONTROLLER_BUTTON_A));
    zarninput::handle_assignment_event(zarninput::test::button_up(pad.instance_id(), SDL_CONTROLLER_BUTTON_A));
    zarninput::commit_player_assignment();
    // Makes sure the slot really changed, or the unchanged footer below would prove nothing.
    ASSERT_EQ(zarninput::get_player_slot_state(0, false), zarninput::InputDevice::Controller);

    frame();
    frame();
    EXPECT_EQ(prompts(modal), (Prompts{{"Close:", escape_glyph}})) << "closed: nothing is rendered again";

    // Opening lets the footer catch up with the device change it missed while closed, within one
    // frame.
    modal->open();
    frame();
    // The controller defaults bind every menu action to a pad button.
    EXPECT_EQ(prompts(modal), (Prompts{{"Back:", pad_button_2_glyph},
                                       {"Close:", pad_button_4_glyph},
                                       {"Previous Tab:", pad_button_9_glyph},
                                       {"Next Tab:", pad_button_10_glyph}}));
    EXPECT_EQ(modal->get_prompt_device(), 0);
}

TEST_F(Modals, RebindingAnActionReplacesItsLabelAndActionAtOnce) {
    TabbedModal* modal = make_modal();
    modal->open();
    int left = 0;
    modal->set_menu_action(
        MenuAction::Toggle, [&] { ++left; }, "Leave");
    // Only the Toggle prompt is there, since the other actions have just their synthesised default
    // keys.
    ASSERT_EQ(modal->get_prompt_footer()->get_children().size(), 1u) << "rebuilt at once";
    frame(); // the labels' texts land in the frame's text pass
    EXPECT_EQ(prompts(modal), (Prompts{{"Leave:", escape_glyph}}));
    modal->handle_event(Event::menu_action(MenuAction::Toggle));
    EXPECT_EQ(left, 1);
    EXPECT_TRUE(modal->is_open()) << "the old action, close, is gone";

    // An empty label keeps the action and drops the prompt.
    modal->set_menu_action(
        MenuAction::Toggle, [&] { left += 10; }, "");
    EXPECT_TRUE(prompts(modal).empty());
    // The first callback added 1 and this one adds 10, so 11 means each ran once. Had the replaced
    // callback run again as well, the count would be 12.
    modal->handle_event(Event::menu_action(MenuAction::Toggle));
    EXPECT_EQ(left, 11);
}

TEST_F(Modals, TheToggleActionClosesAndRunsTheOnCloseCallback) {
    TabbedModal* modal = make_modal();
    int closes = 0;
    modal->set_on_close([&] { ++closes; });
    modal->open();
    EXPECT_TRUE(modal->is_open());
    EXPECT_EQ(zarnui_test::computed(modal).display, Rml::Style::Display::Block);
    modal->handle_event(Event::menu_action(MenuAction::Toggle));
    EXPECT_FALSE(modal->is_open());
    EXPECT_EQ(closes, 1);
    // Closing a closed modal still runs it.
    EXPECT_TRUE(modal->close());
    EXPECT_EQ(closes, 2);
}

// Three tabs with recording callbacks; the third shares the first's id.
class Tabs : public Modals {
protected:
    // asked logs each request to leave a tab, closed logs each tab actually left, and both keep
    // the reason given. A refused request shows up in asked alone.
    struct Record {
        std::vector<std::pair<int, TabCloseContext>> asked;
        std::vector<std::pair<int, TabCloseContext>> closed;
        std::vector<int> built;
        // Read whenever a tab is asked. Assigning a fresh Record sets all three back to true, so a
        // test has to clear the log first and set its refusals afterwards.
        bool allow[3] = {true, true, true};
    };
    void SetUp() override {
        Modals::SetUp();
        modal = make_modal();
        const char* ids[] = {"general", "graphics", "general"};
        const char* names[] = {"General", "Graphics", "Other"};
        for (int i = 0; i < 3; ++i) {
            // The callbacks capture i by value because they run long after the loop has ended, and
            // reach the log through the fixture, so replacing record does not leave them writing
            // to an old one.
            modal->add_tab(
                names[i], ids[i],
                [this, i](ContextId page_context, Element* parent) {
                    EXPECT_EQ(page_context, modal->context);
                    EXPECT_EQ(parent, modal->body);
                    record.built.push_back(i);
                    page_context.create_element<Label>(parent, names_of[i], LabelStyle::Body);
                },
                [this, i](TabCloseContext why) {
                    record.asked.emplace_back(i, why);
                    return record.allow[i];
                },
                [this, i](TabCloseContext why) { record.closed.emplace_back(i, why); });
        }
        // The modal is still closed here, so this frame builds no page and the log starts out
        // empty.
        frame();
    }
    // Gives a braced list a type that EXPECT_EQ can compare, and its parentheses keep the commas
    // from splitting the macro's arguments.
    std::vector<std::pair<int, TabCloseContext>> pairs(std::initializer_list<std::pair<int, TabCloseContext>> list) {
        return list;
    }
    static constexpr const char* names_of[] = {"page 0", "page 1", "page 2"};
    TabbedModal* modal = nullptr;
    Record record;
};

constexpr auto within = TabCloseContext::SwitchingTab;
constexpr auto closing = TabCloseContext::ModalClosing;

TEST_F(Tabs, APageIsBuiltOnTheNextUpdateAndNotAgainAfterCloseAndOpen) {
    // The strip's active tab and the modal's current tab are separate: adding the first tab
    // activates it in the strip, but it becomes current only when the modal enters it on opening.
    EXPECT_EQ(modal->get_current_tab(), -1);
    EXPECT_EQ(modal->get_tab_set()->get_active_index(), 0) << "the first tab is active from its adding";
    modal->open();
    EXPECT_EQ(modal->get_current_tab(), 0);
    EXPECT_TRUE(record.built.empty()) << "nothing is built before the update";
    frame();
    EXPECT_EQ(record.built, std::vector<int>{0});
    EXPECT_EQ(modal->get_built_tab(), 0);
    ASSERT_EQ(modal->body->get_children().size(), 1u);

    // Closing leaves the built page in place, so reopening on the same tab finds it there and the
    // log still holds the single 0.
    EXPECT_TRUE(modal->close());
    modal->open();
    frame();
    frame();
    EXPECT_EQ(record.built, std::vector<int>{0});

    modal->set_active_tab(1);
    frame();
    EXPECT_EQ(record.built, (std::vector<int>{0, 1}));
    ASSERT_EQ(modal->body->get_children().size(), 1u) << "the old page is destroyed";
    EXPECT_EQ(label_text(modal->body->get_children()[0]), "page 1");
}

TEST_F(Tabs, OpeningAsksAndLeavesTheActiveTabEvenWhenItIsCurrent) {
    modal->open();
    EXPECT_TRUE(record.asked.empty()) << "no tab was entered before";
    ASSERT_EQ(modal->get_current_tab(), 0);
    // The modal is already open on tab 0, so this second open first asks and leaves that tab, with
    // the reason for a switch, and then enters it again.
    modal->open();
    EXPECT_EQ(record.asked, pairs({{0, within}}));
    EXPECT_EQ(record.closed, pairs({{0, within}}));
    EXPECT_EQ(modal->get_current_tab(), 0);
    EXPECT_EQ(modal->get_tab_set()->get_active_index(), 0);

    // Selecting the active tab again runs nothing; the next open does.
    record = Record{};
    modal->select_tab_by_id("general");
    EXPECT_TRUE(record.asked.empty());
    EXPECT_TRUE(record.closed.empty());
    modal->open();
    EXPECT_EQ(record.asked, pairs({{0, within}}));
    EXPECT_EQ(record.closed, pairs({{0, within}}));
}

TEST_F(Tabs, ARefusingTabKeepsTheStripAndTheFocusOnTabRight) {
    modal->open();
    frame();
    modal->get_tab_set()->focus_active_tab();
    // Remembered so that the refused step can be shown to leave the focus on the very same
    // element.
    Rml::Element* before = focused();
    ASSERT_NE(before, nullptr);
    record = Record{};
    record.allow[0] = false;

    // The refusal has to come before anything moves: the tab is asked, but no close is logged and
    // the strip, the selection and the focus stay on tab 0.
    modal->handle_event(Event::menu_action(MenuAction::TabRight));
    EXPECT_EQ(record.asked, pairs({{0, within}}));
    EXPECT_TRUE(record.closed.empty());
    EXPECT_EQ(modal->get_current_tab(), 0);
    EXPECT_EQ(modal->get_tab_set()->get_active_index(), 0);
    EXPECT_TRUE(modal->get_tab_set()->get_tabs()[0]->is_selected());
    EXPECT_FALSE(modal->get_tab_set()->get_tabs()[1]->is_selected());
    EXPECT_EQ(focused(), before);

    // Allowed, the step moves on and focuses the new tab; TabLeft wraps back.
    record.allow[0] = true;
    modal->handle_event(Event::menu_action(MenuAction::TabRight));
    EXPECT_EQ(modal->get_current_tab(), 1);
    EXPECT_EQ(focused(), modal->get_tab_set()->get_tabs()[1]->get_base());
    // From tab 1 the first step goes to 0, and the second wraps round to 2, the last of the three.
    modal->handle_event(Event::menu_action(MenuAction::TabLeft));
    modal->handle_event(Event::menu_action(MenuAction::TabLeft));
    EXPECT_EQ(modal->get_current_tab(), 2);
}

TEST_F(Tabs, ARefusedCloseKeepsTheModalOpenAndSkipsItsOnClose) {
    int modal_closes = 0;
    modal->set_on_close([&] { ++modal_closes; });
    modal->set_active_tab(1);
    modal->open();
    // Cleared after opening, so the comparisons below see only what closing adds.
    record = Record{};
    record.allow[1] = false;

    EXPECT_FALSE(modal->close());
    EXPECT_TRUE(modal->is_open());
    EXPECT_EQ(zarnui_test::computed(modal).display, Rml::Style::Display::Block);
    // The current tab is asked with the reason for closing the modal. Its refusal stops the close
    // before either the tab's or the modal's own callback runs.
    EXPECT_EQ(record.asked, pairs({{1, closing}}));
    EXPECT_TRUE(record.closed.empty());
    EXPECT_EQ(modal_closes, 0);
    // The Toggle action ignores the refusal.
    modal->handle_event(Event::menu_action(MenuAction::Toggle));
    EXPECT_TRUE(modal->is_open());

    record.allow[1] = true;
    EXPECT_TRUE(modal->close());
    EXPECT_FALSE(modal->is_open());
    EXPECT_EQ(record.closed, pairs({{1, closing}}));
    EXPECT_EQ(modal_closes, 1);
    EXPECT_EQ(modal->get_current_tab(), 1) << "the next open starts from it";
}

TEST_F(Tabs, DuplicateIdsActOnTheFirstTab) {
    modal->set_active_tab(1);
    // Tabs 0 and 2 both have this id and tab 1 is current, so landing on 0 shows that the lookup
    // takes the first match and not the last.
    modal->select_tab_by_id("general");
    EXPECT_EQ(modal->get_current_tab(), 0);
    modal->set_tab_enabled("general", false);
    EXPECT_FALSE(modal->get_tab_set()->get_tabs()[0]->is_tab_enabled());
    EXPECT_TRUE(modal->get_tab_set()->get_tabs()[2]->is_tab_enabled());
    // An id no tab has does nothing.
    modal->select_tab_by_id("mods");
    modal->set_tab_enabled("mods", false);
    EXPECT_TRUE(modal->get_tab_set()->get_tabs()[1]->is_tab_enabled());
}

TEST_F(Tabs, AClickOnTheOverlayClosesNothing) {
    modal->open();
    draw();
    // A point near the corner, over the overlay and outside the window.
    click_at(4, 4);
    draw();
    EXPECT_TRUE(modal->is_open());
    EXPECT_TRUE(record.closed.empty());
}

TEST_F(Tabs, TheEscapeKeyInsideTheModalCloses) {
    modal->open();
    frame();
    // A key event goes to the focused element and bubbles up from there, so the focus has to be
    // inside the modal for it to see Escape.
    modal->get_tab_set()->focus_active_tab();
    key(Rml::Input::KI_ESCAPE);
    EXPECT_FALSE(modal->is_open());
    // Escape takes the same path as an ordinary close, so tab 0 is left with the closing reason.
    EXPECT_EQ(record.closed.back(), (std::pair<int, TabCloseContext>{0, closing}));
}

} // namespace
