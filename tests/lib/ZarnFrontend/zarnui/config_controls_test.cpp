// The controls page and the player assignment window over the real input
// layer: SDL virtual joysticks as controllers, the built-in profiles, and
// "controls.json" in a scratch data folder.
#include "assign_players_steps.hpp"
#include "input_fixture.hpp"
#include "keyboard_player_keys.hpp"
#include "scratch_files.hpp"
#include "widget_fixture.hpp"

#include "zarnui/binding_button.hpp"
#include "zarnui/button.hpp"
#include "zarnui/config_controls.hpp"
#include "zarnui/config_controls_testing.hpp"
#include "zarnui/config_page.hpp"
#include "zarnui/config_pages.hpp"
#include "zarnui/config_pages_testing.hpp"
#include "zarnui/modal.hpp"
#include "zarnui/player_card.hpp"
#include "zarnui/select.hpp"
#include "zarnui/prompt.hpp"
#include "zarnui/tab_set.hpp"
#include "zarnui/svg.hpp"
#include "zarnui/toggle.hpp"

#include "zarninput/binding_capture.hpp"
#include "zarninput/binding_capture_testing.hpp"
#include "zarninput/events.hpp"
#include "zarninput/player_assignment.hpp"
#include "zarninput/player_slots.hpp"
#include "zarninput/player_slots_testing.hpp"
#include "zarninput/profiles.hpp"

#include "zarn/core/rom.hpp"

#include "RmlUi/Core/ElementDocument.h"
#include "RmlUi/Core/Elements/ElementFormControlSelect.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>
#include <string>
#include <vector>

namespace {

using namespace zarnui;
using zarninput::GameInput;
using zarninput::InputDevice;
using zarninput::InputField;
using zarninput::InputType;
using zarnui_test::computed;

// Looks at the element's own display value, which is not inherited: a child of a hidden parent
// still counts as shown.
bool shown(const Element* element) {
    return computed(element).display != Rml::Style::Display::None;
}

// Runs the widget fixture on top of the input layer's fixture, so a test can change profiles and
// players in the input layer and read the result from the page. The test body runs with the
// fixture's context open; helpers that need another context close it first and open it again
// afterwards.
class ControlsTest : public zarnui_test::WidgetTestOn<zarninput::test::InputTest> {
protected:
    void SetUp() override {
        WidgetTestOn::SetUp();
        load_text_face();
    }
    ConfigPageControls* make_page() {
        // The page belongs to the root element; the pointer kept here is valid until the page is
        // removed or its context destroyed. Set the player mode before calling this, since the
        // page is built from it.
        page = context.create_element<ConfigPageControls>(context.get_root_element());
        frame();
        return page;
    }
    // The page's own per-frame update, as the UI core runs it.
    void page_frame() {
        // The update comes first, so that whatever the page rebuilds or refocuses in it is laid
        // out by the frame after it.
        page->handle_event(Event::update());
        frame();
    }
    // A press as the UI core hands it over: with the element's own context open.
    void press(Element* button, ContextId own = ContextId::null()) {
        // With no context given, or the fixture's own, the right context is already open and the
        // click can go straight in.
        if (own == ContextId::null() || own == context) {
            // The click is handed to the element directly, with no hit test, so its place in the
            // layout and the pointer's position play no part.
            button->handle_event(Event::click(1, 1));
            return;
        }
        context.close();
        own.open();
        button->handle_event(Event::click(1, 1));
        own.close();
        context.open();
    }
    void multiplayer(std::uint64_t players) {
        zarninput::set_single_player_mode(false);
        // The minimum of 1 means that a single committed player satisfies has_minimum_players(),
        // which decides how the assignment window opens.
        zarninput::set_player_count_range(1, players);
    }
    void join(zarninput::test::VirtualPad& pad) {
        // A press and its release, so that a second join() with the same pad is a new press and
        // not a button still held.
        zarninput::handle_assignment_event(zarninput::test::button_down(pad.instance_id(), SDL_CONTROLLER_BUTTON_A));
        zarninput::handle_assignment_event(zarninput::test::button_up(pad.instance_id(), SDL_CONTROLLER_BUTTON_A));
    }
    // Four players, the keyboard committed as player 1, and the page: player
    // 1's card's drop-down as a markup control.
    Rml::ElementFormControlSelect& page_with_keyboard_player() {
        // The players are committed before the page is made, so its first cards already show the
        // keyboard player and no re-render is needed.
        multiplayer(4);
        zarninput::start_player_assignment();
        zarninput::add_keyboard_player();
        zarninput::commit_player_assignment();
        make_page();
        // A cast to a reference throws when the element is of another type, so the test fails here
        // and not later through a null pointer.
        return dynamic_cast<Rml::ElementFormControlSelect&>(*page->get_player_cards()[0]->get_select()->get_base());
    }
    // Four players: a pad joins as player 1 and the keyboard as player 2, committed.
    void commit_pad_and_keyboard() {
        // The order of joining gives the player numbers: the pad gets index 0, the keyboard index
        // 1, and indices 2 and 3 stay without a device.
        multiplayer(4);
        zarninput::test::VirtualPad& pad = plug();
        zarninput::start_player_assignment();
        join(pad);
        zarninput::add_keyboard_player();
        zarninput::commit_player_assignment();
    }
    // Keeps the order of the rows on the page, so a comparison checks the order as well as the set
    // of inputs.
    static std::vector<GameInput> row_inputs(const ConfigPageControls* p) {
        std::vector<GameInput> out;
        for (const GameInputRow* row : p->get_rows()) {
            out.push_back(row->get_input());
        }
        return out;
    }

    ConfigPageControls* page = nullptr;
};

// Single-player mode.

TEST_F(ControlsTest, SinglePlayerShowsEveryInputWithoutHeaderAndTheDeviceToggle) {
    zarninput::set_single_player_mode(true);
    make_page();
    EXPECT_EQ(page->get_type_name(), "ConfigPageControls");
    EXPECT_FALSE(shown(page->header));
    ASSERT_TRUE(shown(page->footer));
    IconToggle* toggle = page->get_device_toggle();
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->get_parent(), page->footer->left);
    // Only the end of the path is searched for, so a folder in front of it does not matter; a
    // missing attribute reads as "" and fails the check.
    EXPECT_NE(toggle->get_unchecked_icon()->get_base()->GetAttribute<Rml::String>("src", "").find("icons/Cont.svg"),
              std::string::npos);
    EXPECT_NE(toggle->get_checked_icon()->get_base()->GetAttribute<Rml::String>("src", "").find("icons/Keyboard.svg"),
              std::string::npos);
    ASSERT_NE(page->get_reset_button(), nullptr);
    EXPECT_EQ(page->get_reset_button()->get_parent(), page->footer->right);

    // The order matters: it is the order of the rows on the page, and the 18 game inputs come
    // before the 6 menu inputs.
    std::vector<GameInput> expected;
    for (GameInput g : {GameInput::Y_AXIS_POS,
                        GameInput::Y_AXIS_NEG,
                        GameInput::X_AXIS_NEG,
                        GameInput::X_AXIS_POS,
                        GameInput::A,
                        GameInput::B,
                        GameInput::Z,
                        GameInput::L,
                        GameInput::R,
                        GameInput::START,
                        GameInput::C_UP,
                        GameInput::C_DOWN,
                        GameInput::C_LEFT,
                        GameInput::C_RIGHT,
                        GameInput::DPAD_UP,
                        GameInput::DPAD_DOWN,
                        GameInput::DPAD_LEFT,
                        GameInput::DPAD_RIGHT,
                        GameInput::TOGGLE_MENU,
                        GameInput::ACCEPT_MENU,
                        GameInput::BACK_MENU,
                        GameInput::APPLY_MENU,
                        GameInput::TAB_LEFT_MENU,
                        GameInput::TAB_RIGHT_MENU}) {
        expected.push_back(g);
    }
    EXPECT_EQ(row_inputs(page), expected);
    ASSERT_EQ(page->get_wrappers().size(), 2u);
    EXPECT_FALSE(page->get_wrappers()[0]->is_menu_category());
    EXPECT_TRUE(page->get_wrappers()[1]->is_menu_category());
    // The boundary between the two groups: row 17, DPAD_RIGHT, is the last game input and row 18,
    // TOGGLE_MENU, the first menu input.
    EXPECT_EQ(page->get_rows()[18]->get_parent(), page->get_wrappers()[1]);
    EXPECT_EQ(page->get_rows()[17]->get_parent(), page->get_wrappers()[0]);

    // Reset instead of clear exactly on the first two menu inputs.
    for (const GameInputRow* row : page->get_rows()) {
        const bool resets = row->get_input() == GameInput::TOGGLE_MENU || row->get_input() == GameInput::ACCEPT_MENU;
        // The getter's type does not offer the icon, so the button is cast to IconButton; the
        // assertion stops the test before a null pointer is used.
        const auto* icon = dynamic_cast<const IconButton*>(row->get_clear_or_reset_button());
        ASSERT_NE(icon, nullptr);
        const std::string src = icon->get_icon()->get_base()->GetAttribute<Rml::String>("src", "");
        EXPECT_NE(src.find(resets ? "icons/Reset.svg" : "icons/Trash.svg"), std::string::npos)
            << zarninput::get_game_input_name(row->get_input());
    }
}

TEST_F(ControlsTest, TheDeviceToggleSwitchesProfilesAndHidesTheMenuInputsForTheKeyboard) {
    zarninput::set_single_player_mode(true);
    // Distinct bindings in the two profiles, so that a swap shows.
    const InputField pad_back{InputType::ControllerButton, 7};
    const InputField key_a{InputType::Keyboard, SDL_SCANCODE_J};
    // Stored before the page exists, so the first set of rows already shows them.
    zarninput::set_binding(zarninput::get_controller_sp_profile(), GameInput::BACK_MENU, 0, pad_back);
    zarninput::set_binding(zarninput::get_keyboard_sp_profile(), GameInput::A, 0, key_a);
    make_page();
    EXPECT_EQ(page->get_profile_index(), zarninput::get_controller_sp_profile());
    GameInputRowsWrapper* menu = page->get_wrappers()[1];
    EXPECT_TRUE(shown(menu));
    // Looks the row up again on each call, so no row pointer is kept across a switch of profile. A
    // missing row gives a readable text that matches no expected binding, instead of a crash.
    const auto button_text = [&](GameInput input, std::size_t slot) {
        for (const GameInputRow* row : page->get_rows()) {
            if (row->get_input() == input) {
                return row->get_binding_buttons()[slot]->get_binding();
            }
        }
        return std::string("(no row)");
    };
    EXPECT_EQ(button_text(GameInput::BACK_MENU, 0), zarninput::binding_to_string(pad_back));

    press(page->get_device_toggle());
    frame();
    EXPECT_EQ(page->get_profile_index(), zarninput::get_keyboard_sp_profile());
    // The menu group is hidden, not removed: the same wrapper pointer is used again after
    // switching back.
    EXPECT_FALSE(shown(menu));
    EXPECT_EQ(button_text(GameInput::A, 0), zarninput::binding_to_string(key_a));

    press(page->get_device_toggle());
    frame();
    EXPECT_TRUE(shown(menu));
    EXPECT_EQ(button_text(GameInput::BACK_MENU, 0), zarninput::binding_to_string(pad_back));
    // This test set no A binding in the controller profile, so the expected text is read from the
    // profile itself; it shows that key_a did not stay on the button.
    EXPECT_EQ(button_text(GameInput::A, 0), zarninput::binding_to_string(zarninput::get_binding(
                                                zarninput::get_controller_sp_profile(), GameInput::A, 0)));
}

// The list is taller than the page: walking it with the arrow keys keeps the
// focused row in view, down to the last row and back up to the first.
TEST_F(ControlsTest, ArrowKeysScrollTheFocusedRowIntoView) {
    zarninput::set_single_player_mode(true);
    make_page();
    const std::vector<GameInputRow*>& rows = page->get_rows();
    // The walk below depends on this number: 23 steps lead from row 0 to row 23.
    ASSERT_EQ(rows.size(), 24u);
    // Starts the walk on the first binding button of the first row, so Up and Down have a row to
    // leave from.
    rows.front()->get_binding_buttons()[0]->focus();
    frame();
    // The box that scrolls: the nearest ancestor of the rows that clips them.
    Rml::Element* list = rows.front()->get_base()->GetParentNode();
    // Stops at the first ancestor whose vertical overflow is not Visible. If none clips, the loop
    // runs off the top of the tree with null, which the assertion below catches.
    while (list != nullptr && list->GetComputedValues().overflow_y == Rml::Style::Overflow::Visible) {
        list = list->GetParentNode();
    }
    ASSERT_NE(list, nullptr);
    // Without a clear surplus of height the rows would be in view whether the list scrolls or not,
    // and the test would prove nothing.
    ASSERT_GT(list->GetScrollHeight(), list->GetClientHeight() + 64.0f) << "the rows fit: nothing to scroll";
    // The row's border box must lie inside the list's padding box, with half a pixel allowed for
    // rounding. With a view from 100 to 500, a row ending at 500.3 passes and one ending at 501
    // fails.
    const auto in_view = [&](const Rml::Element* element) {
        const float top = element->GetAbsoluteOffset(Rml::BoxArea::Border).y;
        const float bottom = top + element->GetBox().GetSize(Rml::BoxArea::Border).y;
        const float view_top = list->GetAbsoluteOffset(Rml::BoxArea::Padding).y;
        return top >= view_top - 0.5f && bottom <= view_top + list->GetClientHeight() + 0.5f;
    };
    // The focus sits on a button inside a row, so the search climbs from the focused element until
    // it meets a row. The result rows.size() means that the focus is in no row.
    const auto focused_row = [&]() -> std::size_t {
        for (std::size_t i = 0; i < rows.size(); i++) {
            for (const Rml::Element* at = focused(); at != nullptr; at = at->GetParentNode()) {
                if (at == rows[i]->get_base()) {
                    return i;
                }
            }
        }
        return rows.size();
    };
    // 23 steps down take the focus from row 0 to row 23, and 23 steps up bring it back to row 0.
    for (const auto& [direction, steps] : {std::pair{Rml::Input::KI_DOWN, 23}, std::pair{Rml::Input::KI_UP, 23}}) {
        for (int step = 0; step < steps; step++) {
            const std::size_t before = focused_row();
            key(direction);
            frame();
            const std::size_t now = focused_row();
            // Must stop the test, because rows[now] is read just below and rows.size() would be
            // out of range.
            ASSERT_LT(now, rows.size()) << "the focus left the rows";
            // Asks just for a change of row at each step; the direction is pinned by the check
            // after the loops, which wants row 0 again.
            EXPECT_NE(now, before) << "the key did not move the focus";
            EXPECT_TRUE(in_view(rows[now]->get_base()))
                << "row " << now << " is out of view, scrolled to " << list->GetScrollTop();
        }
    }
    EXPECT_EQ(focused_row(), 0u);
}

TEST_F(ControlsTest, ABindingPressScansAndTheEndOfTheScanShowsTheStoredBinding) {
    zarninput::set_single_player_mode(true);
    make_page();
    // Uses the enumerator's value as the row index, which works while the page lists the inputs in
    // the order of GameInput; the next assertion checks it for this row.
    GameInputRow* a_row = page->get_rows()[static_cast<std::size_t>(GameInput::A)];
    ASSERT_EQ(a_row->get_input(), GameInput::A);
    // Slot 1, the second button of the row, so that a scan that fell back to slot 0 would be
    // noticed.
    press(a_row->get_binding_buttons()[1]);
    EXPECT_TRUE(page->is_awaiting_scan());
    ASSERT_TRUE(zarninput::is_scanning_input());
    EXPECT_EQ(zarninput::get_scanning_player(), 0);
    EXPECT_EQ(zarninput::get_scanning_input(), GameInput::A);
    EXPECT_EQ(zarninput::get_scanning_slot(), 1);
    EXPECT_EQ(zarninput::get_scanning_device(), InputDevice::Controller);

    // Read before the scan ends, to show later that the neighbouring slot kept its binding.
    const InputField first = zarninput::get_binding(page->get_profile_index(), GameInput::A, 0);
    const InputField stored{InputType::ControllerButton, 9};
    // Ends the scan in the input layer, as a real button press would; the page is still waiting
    // until its next update notices.
    zarninput::finish_scanning_input(stored);
    page_frame();
    EXPECT_FALSE(page->is_awaiting_scan());
    EXPECT_EQ(zarninput::get_binding(page->get_profile_index(), GameInput::A, 1), stored);
    EXPECT_EQ(a_row->get_binding_buttons()[1]->get_binding(), zarninput::binding_to_string(stored));
    EXPECT_EQ(a_row->get_binding_buttons()[0]->get_binding(), zarninput::binding_to_string(first));
    // Both buttons have to leave the recording look, not just the one that was pressed.
    EXPECT_FALSE(a_row->get_binding_buttons()[0]->is_recording());
    EXPECT_FALSE(a_row->get_binding_buttons()[1]->is_recording());
}

TEST_F(ControlsTest, ClearEmptiesARowAndResetRestoresTheDeviceDefaults) {
    zarninput::set_single_player_mode(true);
    make_page();
    const std::int32_t profile = page->get_profile_index();
    GameInputRow* b_row = page->get_rows()[static_cast<std::size_t>(GameInput::B)];
    // On the B row this button clears. The empty field is stored and shown as "" straight after
    // the press, with no frame between.
    press(b_row->get_clear_or_reset_button());
    EXPECT_EQ(zarninput::get_binding(profile, GameInput::B, 0), InputField{});
    EXPECT_EQ(b_row->get_binding_buttons()[0]->get_binding(), "");

    GameInputRow* toggle_row = page->get_rows()[static_cast<std::size_t>(GameInput::TOGGLE_MENU)];
    // Cleared through the input layer first: a fresh profile may already hold its defaults, and
    // then a reset that did nothing would pass.
    zarninput::clear_bindings(profile, GameInput::TOGGLE_MENU);
    press(toggle_row->get_clear_or_reset_button());
    // The expected value comes from the input layer's default table, not from the profile, which
    // has been changed by now.
    const zarninput::InputMappings defaults = zarninput::test::default_profile_mappings(InputDevice::Controller);
    const std::size_t t = static_cast<std::size_t>(GameInput::TOGGLE_MENU);
    EXPECT_EQ(zarninput::get_binding(profile, GameInput::TOGGLE_MENU, 0), defaults[t][0]);
    EXPECT_EQ(toggle_row->get_binding_buttons()[0]->get_binding(), zarninput::binding_to_string(defaults[t][0]));
}

// Multiplayer mode.

struct CardLayout {
    std::uint64_t players;
    // Four cards to a row, rounded up: 6 players make 4 + 2, so two rows.
    std::size_t rows;
    // Fillers for a part-filled last row when there are several rows: 6 players leave 2 places
    // empty. A single row gets none, so 3 players have 0.
    std::size_t spacers;
};

class ControlsCardLayout : public ControlsTest, public testing::WithParamInterface<CardLayout> {};

TEST_P(ControlsCardLayout, CardsFillRowsOfFourAndSpacersKeepTheColumns) {
    const CardLayout layout = GetParam();
    // The range has to be set before the page is made, since the number of cards follows from its
    // upper end.
    multiplayer(layout.players);
    make_page();
    EXPECT_TRUE(shown(page->header));
    EXPECT_FALSE(shown(page->footer));
    EXPECT_FALSE(shown(page->body->right));
    ASSERT_NE(page->get_assign_players_button(), nullptr);
    EXPECT_EQ(page->get_player_cards().size(), layout.players);
    const std::vector<Element*>& rows = page->body->left->get_children();
    ASSERT_EQ(rows.size(), layout.rows);
    std::size_t spacers = 0;
    for (const Element* row : rows) {
        for (const Element* child : row->get_children()) {
            // Whatever in a row is not a PlayerCard counts as a spacer, so an unexpected element
            // would upset the count or the width check.
            if (dynamic_cast<const PlayerCard*>(child) == nullptr) {
                spacers++;
                EXPECT_EQ(computed(child).width.value, 256.0f);
            }
        }
    }
    EXPECT_EQ(spacers, layout.spacers);
    // The rows of inputs belong to editing one profile, so the view with the cards has none.
    EXPECT_TRUE(page->get_rows().empty());
}

// One and three players leave a single row short, four fill it exactly, six leave the second row
// half empty and eight fill both.
INSTANTIATE_TEST_SUITE_P(Players, ControlsCardLayout,
                         testing::Values(CardLayout{1, 1, 0}, CardLayout{3, 1, 0}, CardLayout{4, 1, 0},
                                         CardLayout{6, 2, 2}, CardLayout{8, 2, 0}));

TEST_F(ControlsTest, EditProfileOpensTheMappingsOfADevicePlayerOnly) {
    commit_pad_and_keyboard();
    make_page();
    ASSERT_EQ(page->get_player_cards().size(), 4u);

    // Player 2 has no device.
    page->get_player_cards()[2]->edit_profile_callback(2);
    // The callback's effect is looked for after an update, since the page changes its view there
    // and not inside the callback.
    page_frame();
    EXPECT_FALSE(page->is_editing());
    EXPECT_FALSE(page->get_player_cards().empty());

    // Players are counted from 0: index 1 is the keyboard that joined second in
    // commit_pad_and_keyboard().
    page->get_player_cards()[1]->edit_profile_callback(1);
    page_frame();
    ASSERT_TRUE(page->is_editing());
    EXPECT_EQ(page->get_player_index(), 1);
    // The profile depends on the player and on the device: this player's keyboard profile, not the
    // single-player one.
    EXPECT_EQ(page->get_profile_index(), zarninput::get_player_profile(1, InputDevice::Keyboard));
    ASSERT_NE(page->get_editing_label(), nullptr);
    EXPECT_EQ(page->get_rows().size(), 24u);
    EXPECT_FALSE(shown(page->get_wrappers()[1])) << "a keyboard player has no menu inputs";
    // The toggle belongs to single-player mode; here the player's own device decides which profile
    // is shown.
    EXPECT_EQ(page->get_device_toggle(), nullptr);
    EXPECT_TRUE(shown(page->get_go_back_button()));
    EXPECT_FALSE(shown(page->get_assign_players_button()));

    // Go back, then edit the controller player.
    press(page->get_go_back_button());
    page_frame();
    EXPECT_FALSE(page->is_editing());
    // The cards are fetched from the page again, because going back builds new ones and pointers
    // from before are stale.
    EXPECT_EQ(page->get_player_cards().size(), 4u);
    EXPECT_EQ(context.get_focused_element(), page->get_player_cards()[1]->get_edit_button())
        << "the card of the player edited is refocused";
    page->get_player_cards()[0]->edit_profile_callback(0);
    page_frame();
    // The same page now edits a controller player, so the menu group that was hidden for the
    // keyboard has to show again.
    EXPECT_TRUE(shown(page->get_wrappers()[1]));
    EXPECT_EQ(page->get_profile_index(), zarninput::get_player_profile(0, InputDevice::Controller));
}

// A keyboard-only player reaches the profile drop-down of a card with the
// arrows, its ring showing, and picks a profile with Return and the arrows:
// Down from "Assign players" lands on it, Return opens it, Down walks its
// entries, Return takes one and gives the focus back to the drop-down, whose
// next Down goes on to "Edit Profile".
TEST_F(ControlsTest, TheProfileDropDownIsReachedAndOperatedWithTheKeys) {
    Rml::ElementFormControlSelect& control = page_with_keyboard_player();
    const PlayerCard* card = page->get_player_cards()[0];
    Select* select = card->get_select();
    // The two profiles the drop-down offers here: the player's own at entry 0 and the
    // single-player keyboard profile at entry 1.
    const std::int32_t own = zarninput::get_or_add_keyboard_player_profile(0);
    const std::int32_t single = zarninput::get_keyboard_sp_profile();
    ASSERT_EQ(zarninput::get_player_profile(0, InputDevice::Keyboard), own);
    // A known starting point for the arrows; focus() reports whether the button took it.
    ASSERT_TRUE(page->get_assign_players_button()->focus());
    // The page gets its update after each key, so a rebuild caused by the key is finished before
    // the next one is sent.
    const auto press_key = [&](Rml::Input::KeyIdentifier k) {
        key(k);
        page_frame();
    };

    press_key(Rml::Input::KI_DOWN);
    ASSERT_EQ(focused(), select->get_base()) << "Down from Assign players passes the drop-down over";
    EXPECT_TRUE(select->get_wrapper()->is_style_enabled("focus")) << "its ring does not show";

    // Return opens it; Down reaches the single-player profile; Return takes it.
    press_key(Rml::Input::KI_RETURN);
    ASSERT_TRUE(control.IsSelectBoxVisible());
    press_key(Rml::Input::KI_DOWN);
    ASSERT_EQ(focused(), select->get_option_elements()[1]->get_base());
    // An entry carries the profile's index as decimal text, which is what the choice is turned
    // back into.
    EXPECT_EQ(select->get_option_elements()[1]->get_option().value, std::to_string(single));
    press_key(Rml::Input::KI_RETURN);
    EXPECT_FALSE(control.IsSelectBoxVisible());
    // Return writes the choice to the input layer at once; there is no separate step to apply it.
    EXPECT_EQ(zarninput::get_player_profile(0, InputDevice::Keyboard), single);
    EXPECT_EQ(focused(), select->get_base());
    EXPECT_TRUE(select->get_wrapper()->is_style_enabled("focus"));

    // And back: Return, Up, Return.
    press_key(Rml::Input::KI_RETURN);
    press_key(Rml::Input::KI_UP);
    // The box opens with the current choice focused, so one Up from the single-player profile
    // reaches the player's own entry.
    ASSERT_EQ(focused(), select->get_option_elements()[0]->get_base());
    press_key(Rml::Input::KI_RETURN);
    EXPECT_EQ(zarninput::get_player_profile(0, InputDevice::Keyboard), own);

    // Escape closes an open box without choosing; Down then goes on.
    press_key(Rml::Input::KI_RETURN);
    // Moves on to the other entry, so that an Escape that took the focused entry would change the
    // profile and be caught below.
    press_key(Rml::Input::KI_DOWN);
    press_key(Rml::Input::KI_ESCAPE);
    EXPECT_FALSE(control.IsSelectBoxVisible());
    EXPECT_EQ(focused(), select->get_base());
    EXPECT_EQ(zarninput::get_player_profile(0, InputDevice::Keyboard), own);
    press_key(Rml::Input::KI_DOWN);
    EXPECT_EQ(focused(), card->get_edit_button()->get_base());
}

// Up from "Edit Profile" reaches the closed drop-down itself, its ring shown,
// not an entry of its box out of sight; Return then opens it and chooses nothing.
TEST_F(ControlsTest, UpFromEditProfileReachesTheClosedDropDownNotItsEntries) {
    Rml::ElementFormControlSelect& control = page_with_keyboard_player();
    const PlayerCard* card = page->get_player_cards()[0];
    Select* select = card->get_select();
    // Remembered to show at the end that opening the box left the player's profile alone.
    const std::int32_t own = zarninput::get_player_profile(0, InputDevice::Keyboard);
    // Starts below the drop-down, since the case is about coming from that side while the box is
    // closed.
    ASSERT_TRUE(card->get_edit_button()->focus());
    page_frame();
    key(Rml::Input::KI_UP);
    page_frame();
    // Compared with the control itself: a focus on one of the hidden entries would fail here.
    EXPECT_EQ(focused(), select->get_base()) << "the focus went where nothing shows it";
    EXPECT_TRUE(select->get_wrapper()->is_style_enabled("focus"));
    key(Rml::Input::KI_RETURN);
    page_frame();
    EXPECT_TRUE(control.IsSelectBoxVisible()) << "Return did not open it";
    EXPECT_EQ(zarninput::get_player_profile(0, InputDevice::Keyboard), own) << "Return chose an entry";
}

// "Reset to defaults" on the page, after every binding of the shown profile was
// cleared: what it gives back, shown on the rows at once.
class ResetToDefaults : public ControlsTest {
protected:
    // Empties both slots of each input in the shown profile before the reset. Had the defaults
    // still been there, a reset without effect would look right.
    void clear_and_reset() {
        for (std::size_t i = 0; i < zarninput::game_input_count; i++) {
            zarninput::clear_bindings(page->get_profile_index(), static_cast<GameInput>(i));
        }
        press(page->get_reset_button());
    }
    // Checks two things for each slot: what the input layer has stored and what the button on the
    // row says. They can differ if the profile is reset but the rows are not refreshed.
    void expect_shown(const zarninput::InputMappings& expected) {
        for (const GameInputRow* row : page->get_rows()) {
            // The expected table is indexed by the input's value, not by the row's position on the
            // page.
            const std::size_t i = static_cast<std::size_t>(row->get_input());
            for (std::size_t slot = 0; slot < zarninput::bindings_per_input; slot++) {
                SCOPED_TRACE(zarninput::get_game_input_name(row->get_input()) + " slot " + std::to_string(slot));
                const InputField& field = expected[i][slot];
                EXPECT_EQ(zarninput::get_binding(page->get_profile_index(), row->get_input(), slot), field);
                // A slot with no binding shows an empty text, so binding_to_string() is not asked
                // about it.
                EXPECT_EQ(row->get_binding_buttons()[slot]->get_binding(),
                          field.input_type == InputType::None ? std::string() : zarninput::binding_to_string(field));
            }
        }
    }
};

TEST_F(ResetToDefaults, TheSinglePlayersKeyboardGetsTheKeyboardDefaults) {
    zarninput::set_single_player_mode(true);
    make_page();
    // The page starts on the controller profile in single-player mode; one press on the toggle
    // brings up the keyboard's.
    press(page->get_device_toggle());
    ASSERT_EQ(page->get_profile_index(), zarninput::get_keyboard_sp_profile());
    clear_and_reset();
    expect_shown(zarninput::test::default_profile_mappings(InputDevice::Keyboard));
}

// Player 2 on the keyboard gets the keys of their own docs/controls.md lists, and
// the menu keys every player shares.
TEST_F(ResetToDefaults, AKeyboardPlayersOwnProfileGetsThatPlayersKeys) {
    commit_pad_and_keyboard();
    make_page();
    // Index 1 is the keyboard player, whose profile is a different one from the single-player
    // keyboard profile.
    page->get_player_cards()[1]->edit_profile_callback(1);
    page_frame();
    ASSERT_TRUE(page->is_editing());
    ASSERT_EQ(page->get_profile_index(), zarninput::find_keyboard_player_profile(1));
    clear_and_reset();
    zarninput::InputMappings own = zarninput::test::default_profile_mappings(InputDevice::Keyboard);
    // Starts from the general keyboard defaults and replaces the first moving_inputs entries with
    // the keys of player index 1, each with an empty second slot. The entries after them keep the
    // shared defaults.
    for (std::size_t i = 0; i < zarninput::test::moving_inputs; i++) {
        own[i] = {InputField{InputType::Keyboard, zarninput::test::keyboard_player_keys[1][i]}, InputField{}};
    }
    expect_shown(own);
}

TEST_F(ControlsTest, MarkBindingsChangedReRendersOnceAndOnlyWhenAPageExists) {
    ConfigPageControls::mark_bindings_changed(); // no page: nothing to reach
    multiplayer(4);
    make_page();
    // Building the page does not count as a render; the counter is for the renders that marks
    // cause.
    EXPECT_EQ(page->get_rendered_count(), 0);
    // Kept for comparing addresses only: after the next update this card is gone and must not be
    // used.
    PlayerCard* before = page->get_player_cards()[0];
    ConfigPageControls::mark_bindings_changed();
    page_frame();
    EXPECT_EQ(page->get_rendered_count(), 1);
    EXPECT_NE(page->get_player_cards()[0], before) << "the cards were built again";
    // Fetched anew after the rebuild, as the reference for the frame in which nothing must happen.
    PlayerCard* after = page->get_player_cards()[0];
    page_frame();
    EXPECT_EQ(page->get_player_cards()[0], after) << "one change, one render";
    EXPECT_EQ(current_controls_page(), page);
    // Removing the page destroys it and withdraws it as the current page, so the mark that follows
    // finds none, as at the start of the test.
    context.get_root_element()->remove_child(page->get_resource_id(), true);
    EXPECT_EQ(current_controls_page(), nullptr);
    ConfigPageControls::mark_bindings_changed();
}

// The player assignment window.

class AssignPlayersTest : public ControlsTest {
protected:
    // The window is created in a context of its own, so the fixture's is closed for the call and
    // opened again after it. Showing the document here lets its elements have styles and focus
    // before a test opens the modal.
    void SetUp() override {
        ControlsTest::SetUp();
        context.close();
        init_assign_players_context();
        context.open();
        modal = get_assign_players_modal();
        ASSERT_NE(modal, nullptr);
        get_assign_players_context().get_rml_document()->Show();
    }
    // The base class tears the contexts down first; only then can the check see that the modal
    // went with them.
    void TearDown() override {
        ControlsTest::TearDown();
        EXPECT_EQ(get_assign_players_modal(), nullptr) << "the modal went with its context";
    }
    // Opening works in the modal's own context, so the fixture's has to be closed meanwhile.
    void open_modal() {
        context.close();
        open_assign_players_modal();
        context.open();
    }
    // The modal's frame in its own context.
    void modal_frame() {
        context.close();
        const ContextId own = get_assign_players_context();
        own.open();
        // The order follows a real frame: the modal handles its update, its context processes what
        // that queued, and RmlUi then updates styles and layout.
        modal->handle_event(Event::update());
        own.process_updates();
        own.close();
        context.open();
        main->Update();
    }
    // Delivers one event and no update, so work the modal leaves for its next frame stays undone
    // until modal_frame() is called.
    void modal_event(const Event& event) {
        context.close();
        const ContextId own = get_assign_players_context();
        own.open();
        modal->handle_event(event);
        own.close();
        context.open();
    }
    // The focused element is asked for while the modal's context is open; the pointer is then used
    // for comparison after the fixture's context is back.
    Element* modal_focus() {
        context.close();
        const ContextId own = get_assign_players_context();
        own.open();
        Element* focused = own.get_focused_element();
        own.close();
        context.open();
        return focused;
    }

    // Owned by its context, not by the fixture: it dangles once that context is destroyed.
    AssignPlayersModal* modal = nullptr;
};

TEST_F(AssignPlayersTest, OpeningOrClosingWithoutTheModalDoesNothing) {
    // The modal dies with its context two lines below, so the pointer is dropped first.
    modal = nullptr;
    context.close();
    destroy_all_contexts();
    EXPECT_EQ(get_assign_players_modal(), nullptr);
    open_assign_players_modal();
    close_assign_players_modal();
    // The fixture's context was destroyed along with the others; a new one takes its place so that
    // the teardown finds an open context.
    context = create_context();
    context.open();
}

TEST_F(AssignPlayersTest, FourPlayersJoinByAPressAndConfirmCommits) {
    multiplayer(4);
    zarninput::test::VirtualPad& pad = plug();
    zarninput::test::VirtualPad& other = plug(0x2222, 0x3333, "Other Pad");
    // Nobody committed: the pads were auto-assigned when plugged.
    zarninput::start_player_assignment();
    // Committing with nobody joined replaces the automatic assignment by an empty one.
    zarninput::commit_player_assignment();
    // The next event serves that commit's close request.
    zarninput::handle_assignment_event(zarninput::test::button_up(pad.instance_id(), SDL_CONTROLLER_BUTTON_A));
    // The precondition for the joining layout: with enough players committed the modal would open
    // with Keep instead.
    ASSERT_FALSE(zarninput::has_minimum_players());
    zarninput::start_player_assignment(); // as the controls page does
    open_modal();
    EXPECT_TRUE(modal->is_open());
    EXPECT_TRUE(zarninput::is_assigning_players());
    EXPECT_EQ(modal->get_player_cards().size(), 4u);
    // Nobody has joined, so there is nothing to start over, to confirm or to keep.
    EXPECT_FALSE(modal->get_retry_button()->is_enabled());
    EXPECT_FALSE(modal->get_confirm_button()->is_enabled());
    EXPECT_FALSE(modal->get_keep_button()->is_enabled());
    modal_frame();
    // The focus rests on an invisible element, so the button a pad joins with does not also press
    // a button of the modal.
    EXPECT_EQ(modal_focus(), modal->get_focus_sink());

    join(pad);
    modal_frame();
    // The player is pending, not yet assigned: the count of assigned players changes with Confirm.
    EXPECT_EQ(zarninput::get_pending_player_count(), 1u);
    EXPECT_EQ(modal->get_player_cards()[0]->get_icon_state(), PlayerIconState::Controller);
    EXPECT_TRUE(modal->get_confirm_button()->is_enabled());
    EXPECT_TRUE(modal->get_retry_button()->is_enabled());
    EXPECT_EQ(modal_focus(), modal->get_focus_sink()) << "the sink keeps the focus";

    join(pad);
    modal_frame();
    EXPECT_EQ(zarninput::get_pending_player_count(), 1u) << "a second press on a joined pad adds nobody";

    // Players can still join: Back changes nothing.
    modal_event(Event::menu_action(MenuAction::Back));
    EXPECT_EQ(modal_focus(), modal->get_focus_sink());
    EXPECT_TRUE(zarninput::is_assigning_players());

    join(other);
    modal_frame();
    EXPECT_EQ(zarninput::get_pending_player_count(), 2u);

    // The button lives in the modal's context, so press() has to switch to it for the click.
    press(modal->get_confirm_button(), get_assign_players_context());
    EXPECT_FALSE(zarninput::is_assigning_players());
    EXPECT_EQ(zarninput::get_assigned_player_count(), 2u);
    // The slots are filled in the order of joining, so the two pads have indices 0 and 1.
    EXPECT_EQ(zarninput::get_player_slot_state(0, false), InputDevice::Controller);
    EXPECT_EQ(zarninput::get_player_slot_state(1, false), InputDevice::Controller);
    close_assign_players_modal(); // as the input layer does when it serves the close request
    EXPECT_FALSE(modal->is_open());
    // Four cards at this point; the new upper limit of 2 below would change that if the closed
    // modal still handled its update.
    const std::size_t cards = modal->get_player_cards().size();
    zarninput::set_player_count_range(1, 2);
    modal_frame();
    EXPECT_EQ(modal->get_player_cards().size(), cards) << "a closed modal handles no updates";
}

// The keyboard joined, the first arrow of the player who wants to go on takes
// the focus from the invisible sink to Confirm (Right or Down), not to the
// Retry beside it that would start over; before anyone joined it moves nothing there.
TEST_F(AssignPlayersTest, AfterAJoinTheFirstArrowFromTheSinkGoesToConfirm) {
    multiplayer(4);
    // Each arrow gets an assignment of its own, started and closed within the round, so the second
    // does not begin with a player already joined.
    for (const Rml::Input::KeyIdentifier arrow : {Rml::Input::KI_RIGHT, Rml::Input::KI_DOWN}) {
        SCOPED_TRACE(arrow == Rml::Input::KI_RIGHT ? "Right" : "Down");
        zarninput::start_player_assignment();
        open_modal();
        modal_frame();
        ASSERT_EQ(modal_focus(), modal->get_focus_sink());
        key(arrow);
        modal_frame();
        EXPECT_NE(modal_focus(), modal->get_confirm_button()) << "to a Confirm that cannot be pressed yet";

        // The space key joins the keyboard as the first pending player, which enables Confirm.
        zarninput::handle_assignment_event(zarninput::test::key_down(SDL_SCANCODE_SPACE));
        modal_frame();
        ASSERT_EQ(zarninput::get_pending_player_count(), 1u);
        ASSERT_TRUE(modal->get_confirm_button()->is_enabled());
        // The join by itself must not move the focus; otherwise the arrow's effect could not be
        // told from it.
        ASSERT_EQ(modal_focus(), modal->get_focus_sink());
        key(arrow);
        modal_frame();
        EXPECT_EQ(modal_focus(), modal->get_confirm_button());
        // Kept as they were, the close request served by the next event.
        zarninput::finish_player_assignment();
        zarninput::handle_assignment_event(zarninput::test::key_down(SDL_SCANCODE_A));
        // Closed by hand, because this test has not connected the input layer's close service to
        // the modal.
        close_assign_players_modal();
    }
}

TEST_F(AssignPlayersTest, KeptLayoutFocusesKeepPlayersAndBackEndsIt) {
    multiplayer(4);
    zarninput::start_player_assignment();
    zarninput::add_keyboard_player();
    zarninput::commit_player_assignment();
    // One committed player meets the minimum of 1, and that makes the modal open in its keeping
    // layout without starting an assignment.
    ASSERT_TRUE(zarninput::has_minimum_players());
    open_modal();
    EXPECT_FALSE(zarninput::is_assigning_players());
    EXPECT_TRUE(shown(modal->get_keep_button()));
    EXPECT_TRUE(modal->get_keep_button()->is_enabled());
    EXPECT_FALSE(shown(modal->get_confirm_button()));
    EXPECT_TRUE(modal->get_retry_button()->is_enabled());
    // Holds right after opening, with no frame between: Keep is focused so that one press goes on
    // with the players as they are.
    EXPECT_EQ(modal_focus(), modal->get_keep_button());
    modal_event(Event::menu_action(MenuAction::Back));
    EXPECT_EQ(zarninput::get_assigned_player_count(), 1u) << "the committed players stay";

    // Reassign starts afresh in the assigning layout.
    press(modal->get_retry_button(), get_assign_players_context());
    EXPECT_TRUE(zarninput::is_assigning_players());
    // The committed keyboard is not carried over into the new assignment; it has to join again.
    EXPECT_EQ(zarninput::get_pending_player_count(), 0u);
    EXPECT_FALSE(shown(modal->get_keep_button()));
    EXPECT_TRUE(shown(modal->get_confirm_button()));
    // Retry is off again until somebody joins, the same as in an assignment opened afresh.
    EXPECT_FALSE(modal->get_retry_button()->is_enabled());
}

// Escape at each step of an assignment closes the modal: the players who
// joined in it are kept, and when nobody joined the committed players stay as
// they were.
TEST_F(AssignPlayersTest, EscapeAtEveryStepClosesTheModalKeepingWhoJoined) {
    zarninput::UiServices services = zarninput::test::recording_ui_services();
    // Serving a close request now closes the real modal, while the other services go on recording.
    // The last line of the test puts the plain recording set back.
    services.close_assign_players_modal = &close_assign_players_modal;
    zarninput::set_ui_services(services);
    using Moved = zarn::test::AssignFocus;
    // The steps come from a shared table made for two players; each round sets up its own
    // committed players, so the steps do not depend on one another.
    const std::vector<zarn::test::AssignStep> steps = zarn::test::assign_players_steps(2);
    multiplayer(2);
    zarninput::test::VirtualPad& first = plug();
    zarninput::test::VirtualPad& second = plug(0x2222, 0x3333, "Other Pad");
    for (const zarn::test::AssignStep& step : steps) {
        SCOPED_TRACE(step.name);
        // The committed players the step starts from.
        zarninput::start_player_assignment();
        // Leaves one committed player or none. With none, the modal opens already assigning; with
        // one, it opens offering to keep.
        if (step.committed_keyboard) {
            zarninput::add_keyboard_player();
        }
        zarninput::commit_player_assignment();
        // Uses up the close request of the commit above; left pending, it would close the modal at
        // the first join.
        zarninput::handle_assignment_event(zarninput::test::button_up(first.instance_id(), SDL_CONTROLLER_BUTTON_A));
        // The number to find again if nobody joins before Escape.
        const std::uint64_t committed = zarninput::get_assigned_player_count();
        // As the controls page opens it.
        if (!zarninput::has_minimum_players()) {
            zarninput::start_player_assignment();
        }
        open_modal();
        modal_frame();
        if (step.reassign) {
            press(modal->get_retry_button(), get_assign_players_context());
            modal_frame();
        }
        // Two pads are plugged, so a step may let at most two of them join.
        zarninput::test::VirtualPad* joining[] = {&first, &second};
        for (int i = 0; i < step.pads_joining; i++) {
            join(*joining[i]);
            modal_frame();
        }
        if (step.keyboard_joins) {
            zarninput::handle_assignment_event(zarninput::test::key_down(SDL_SCANCODE_SPACE));
            modal_frame();
        }
        if (step.focus != Moved::Nowhere) {
            // Focus is set inside the modal's context, hence the switch before and after it.
            context.close();
            get_assign_players_context().open();
            Button* target = step.focus == Moved::Confirm ? modal->get_confirm_button() : modal->get_retry_button();
            ASSERT_TRUE(target->is_enabled());
            target->focus();
            get_assign_players_context().close();
            context.open();
        }

        // Escape through the event handler: a running assignment is the input
        // layer's to stop, and the key then reaches no UI (were it queued too,
        // the UI would take it once the modal had gone and close the window
        // below); otherwise it reaches the UI, as the Toggle action.
        const bool running = zarninput::is_assigning_players();
        // Emptied so that whatever is in the queue afterwards came from this Escape.
        zarninput::test::ui_record().queued.clear();
        SDL_Event escape = zarninput::test::key_down(SDL_SCANCODE_ESCAPE);
        zarninput::handle_event(escape);
        const bool reached_ui = !zarninput::test::ui_record().queued.empty();
        // One side takes the key, not both: a running assignment keeps it in the input layer,
        // otherwise it is queued for the UI.
        EXPECT_EQ(reached_ui, !running);
        if (reached_ui) {
            // The recording services merely store what is queued, so the test passes the action on
            // to the modal itself.
            modal_event(Event::menu_action(MenuAction::Toggle));
        }
        modal_frame();
        modal_frame();
        EXPECT_FALSE(zarninput::is_assigning_players());
        // The input layer serves the close at its next event.
        zarninput::handle_assignment_event(zarninput::test::button_up(first.instance_id(), SDL_CONTROLLER_BUTTON_A));
        EXPECT_FALSE(modal->is_open()) << "Escape left it open";
        // The keyboard counts as one more player: one pad and the keyboard make 2.
        const int joined = step.pads_joining + (step.keyboard_joins ? 1 : 0);
        if (joined == 0) {
            EXPECT_EQ(zarninput::get_assigned_player_count(), committed) << "the committed players stay";
        } else {
            EXPECT_EQ(zarninput::get_assigned_player_count(), static_cast<std::uint64_t>(joined))
                << "the players who joined are kept";
            for (int i = 0; i < step.pads_joining; i++) {
                EXPECT_EQ(zarninput::get_player_slot_state(i, false), InputDevice::Controller) << "player " << i + 1;
            }
            if (step.keyboard_joins) {
                // The keyboard joins after the pads, so its index equals their number: with one
                // pad it is player index 1.
                EXPECT_EQ(zarninput::get_player_slot_state(step.pads_joining, false), InputDevice::Keyboard);
            }
        }
    }
    zarninput::set_ui_services(zarninput::test::recording_ui_services());
}

// Reassign and then Escape before the modal's next frame: the assignment it
// stopped was never seen running by the modal, which still leaves, the
// committed players as they were.
TEST_F(AssignPlayersTest, EscapeRightAfterReassignClosesTheModal) {
    zarninput::UiServices services = zarninput::test::recording_ui_services();
    // Needed for the closing at the end: without the real function the served request would be
    // recorded and the modal would stay open.
    services.close_assign_players_modal = &close_assign_players_modal;
    zarninput::set_ui_services(services);
    multiplayer(4);
    zarninput::start_player_assignment();
    zarninput::add_keyboard_player();
    zarninput::commit_player_assignment();
    // No pad is plugged here; the release is just an event at which the input layer serves the
    // commit's pending close request, before the modal opens.
    zarninput::handle_assignment_event(zarninput::test::button_up(0, SDL_CONTROLLER_BUTTON_A));
    open_modal();
    // No modal_frame() follows on purpose: the modal gets no update between the start of this
    // assignment and its end by Escape.
    press(modal->get_retry_button(), get_assign_players_context());
    ASSERT_TRUE(zarninput::is_assigning_players());
    SDL_Event escape = zarninput::test::key_down(SDL_SCANCODE_ESCAPE);
    zarninput::handle_event(escape);
    // The modal's first update since Reassign; here it has to find that the assignment is over and
    // ask to be closed.
    modal_frame();
    zarninput::handle_assignment_event(zarninput::test::button_up(0, SDL_CONTROLLER_BUTTON_A));
    EXPECT_FALSE(modal->is_open()) << "Escape left it open";
    // Nobody joined the stopped assignment, so the keyboard committed before it is still the one
    // player.
    EXPECT_EQ(zarninput::get_assigned_player_count(), 1u);
    EXPECT_EQ(zarninput::get_player_slot_state(0, false), InputDevice::Keyboard);
    zarninput::set_ui_services(zarninput::test::recording_ui_services());
}

TEST_F(AssignPlayersTest, ServingTheCloseRequestClosesTheModalAndReRendersThePageOnce) {
    zarninput::UiServices services = zarninput::test::recording_ui_services();
    services.close_assign_players_modal = &close_assign_players_modal;
    // Connects the input layer's notice of a change to the page, so that the commit shows up there
    // as a render.
    services.mark_bindings_changed = &ConfigPageControls::mark_bindings_changed;
    zarninput::set_ui_services(services);
    multiplayer(4);
    make_page();
    // Goes through the page's own button, which starts the assignment and opens the modal, instead
    // of calling both from the test.
    press(page->get_assign_players_button());
    EXPECT_TRUE(modal->is_open());
    EXPECT_TRUE(zarninput::is_assigning_players()) << "nobody was committed, so a fresh assignment started";
    zarninput::add_keyboard_player();
    modal_frame();
    press(modal->get_confirm_button(), get_assign_players_context());
    EXPECT_TRUE(modal->is_open()) << "the buttons only request the close";

    // The input layer's next event serves it, from its own thread.
    std::thread input(
        [] { zarninput::handle_assignment_event(zarninput::test::button_up(0, SDL_CONTROLLER_BUTTON_A)); });
    // Waiting for the thread makes its effects visible here, so the modal and the page can be read
    // without a lock.
    input.join();
    EXPECT_FALSE(modal->is_open());
    page_frame();
    // Whatever marks the commit and the close caused before this update are served by one render.
    EXPECT_EQ(page->get_rendered_count(), 1);
    page_frame();
    // A second update without a new mark must leave the count as it is.
    EXPECT_EQ(page->get_rendered_count(), 1);
    EXPECT_EQ(page->get_player_cards()[0]->get_icon_state(), PlayerIconState::Keyboard);
    zarninput::set_ui_services(zarninput::test::recording_ui_services());
}

// The expected looks of the cards area for a number of players: spacers in the last row, the
// greatest height, and the width of the lines above and below that appear when the area scrolls.
struct ModalLayout {
    std::uint64_t players;
    std::size_t spacers;
    float max_height;
    float border;
};

class AssignPlayersLayout : public AssignPlayersTest, public testing::WithParamInterface<ModalLayout> {};

TEST_P(AssignPlayersLayout, CardsAreaRowsSpacersAndScrolling) {
    const ModalLayout layout = GetParam();
    multiplayer(layout.players);
    open_modal();
    modal_frame();
    Element* area = modal->get_cards_area();
    // With 13 players the limit drops from 1080 to 528, so the four rows have to scroll.
    EXPECT_EQ(computed(area).max_height.value, layout.max_height);
    EXPECT_EQ(computed(area).border_top_width, layout.border);
    EXPECT_EQ(computed(area).border_bottom_width, layout.border);
    ASSERT_EQ(modal->get_player_cards().size(), layout.players);
    std::size_t spacers = 0;
    for (const Element* row : area->get_children()) {
        for (const Element* child : row->get_children()) {
            if (dynamic_cast<const PlayerCard*>(child) == nullptr) {
                spacers++;
                // Half the width of the spacers on the controls page, which are 256.
                EXPECT_EQ(computed(child).width.value, 128.0f);
            }
        }
    }
    EXPECT_EQ(spacers, layout.spacers);
    for (std::size_t i = 0; i < layout.players; i++) {
        const PlayerCard* card = modal->get_player_cards()[i];
        // Below 13 players a card gets the 20 of padding only if another card lies four places on,
        // that is, below it. With 6 players these are cards 0 and 1, since 1 + 4 < 6 but 2 + 4 is
        // not; with 4 players there are none. From 13 on, each card has it.
        const float expected = layout.players >= 13 ? 20.0f : (i + 4 < layout.players ? 20.0f : 0.0f);
        EXPECT_EQ(computed(card).padding_bottom.value, expected) << "card " << i;
        if (layout.players >= 13) {
            // In the scrolling layout the negative top margin matches the padding of 20 at the
            // bottom.
            EXPECT_EQ(computed(card).margin_top.value, -20.0f);
        }
    }
}

// Four players fill one row, 6 make 4 + 2 with 2 spacers, and 13 make 4 + 4 + 4 + 1 with 3 spacers
// and the scrolling looks.
INSTANTIATE_TEST_SUITE_P(Players, AssignPlayersLayout,
                         testing::Values(ModalLayout{4, 0, 1080.0f, 0.0f}, ModalLayout{6, 2, 1080.0f, 0.0f},
                                         ModalLayout{13, 3, 528.0f, 1.1f}));

// The page inside the configuration window, with "controls.json" in a scratch
// data folder.

class ControlsInWindow : public ControlsTest {
protected:
    // The data folder is switched before the window is built, so that files the pages load or save
    // are those in the scratch folder. The prompt's context is created with the fixture's closed,
    // and the player mode is set before the pages are made from it.
    void SetUp() override {
        ControlsTest::SetUp();
        // The folder is a setting of the whole program, so it is kept here for TearDown() to put
        // back.
        saved_folder = zarn::get_data_folder();
        zarn::set_data_folder(scratch.path());
        config::reset_config_menus();
        context.close();
        init_prompt_context();
        context.open();
        zarninput::set_single_player_mode(true);
        build_window();
    }
    // The host's pages, loaded, and the window over them.
    void build_window() {
        // The order of these calls gives the tab indices the tests use: General is 0, Graphics 1,
        // Controls 2 and Sound 3. finalize() comes after the last tab and before the window is
        // made over them.
        config::create_general_tab({.rumble = true, .gyro = false, .mouse = false}, "General");
        config::create_graphics_tab("Graphics");
        config::create_controls_tab("Controls");
        config::create_sound_tab("Sound");
        config::finalize();
        context.close();
        config::init_modal();
        context.open();
        window = config::get_config_modal();
    }
    // The menus go first, while the contexts still exist. The folder is put back last, so anything
    // saved during the teardown still lands in the scratch folder.
    void TearDown() override {
        config::reset_config_menus();
        ControlsTest::TearDown();
        zarn::set_data_folder(saved_folder);
    }
    // Here the page gets its update through the window's context, as in the program, not by a
    // direct call as in page_frame().
    void window_frame() {
        context.close();
        window->context.open();
        window->context.process_updates();
        window->context.close();
        context.open();
        main->Update();
    }
    // Runs the given work with the window's context open in place of the fixture's. Calls that
    // touch the page or the tabs go through it, since their elements belong to that context.
    void in_window(auto&& work) {
        context.close();
        window->context.open();
        work();
        window->context.close();
        context.open();
    }
    // The tab is chosen before the window opens, so the controls page is the first one shown;
    // current_controls_page() is read after the frames that build it.
    void show_controls() {
        config::select_config_modal_tab("controls");
        config::open_config_modal();
        window_frame();
        window_frame();
    }

    // As a member it outlives TearDown(), so the data folder no longer points to it when it is
    // destroyed.
    zarn::test::ScratchDir scratch;
    std::filesystem::path saved_folder;
    TabbedModal* window = nullptr;
};

TEST_F(ControlsInWindow, LeavingTheTabMidScanWritesTheFileAndTheNextPageIsNotWaiting) {
    // Removed first, so that finding the file later proves that leaving the tab wrote it.
    std::filesystem::remove(scratch / "controls.json");
    show_controls();
    ConfigPageControls* shown_page = current_controls_page();
    ASSERT_NE(shown_page, nullptr);
    EXPECT_EQ(shown_page->get_rows().size(), 24u);
    // Row 4 is the A input, after the four directions of the stick.
    in_window([&] { shown_page->get_rows()[4]->get_binding_buttons()[0]->handle_event(Event::click(1, 1)); });
    ASSERT_TRUE(shown_page->is_awaiting_scan());

    // Index 0 is the General tab; switching there takes the controls page away while its scan is
    // still waiting.
    in_window([&] { window->get_tab_set()->set_active_tab(0, true); });
    window_frame();
    EXPECT_EQ(current_controls_page(), nullptr) << "leaving the tab destroys the page";
    EXPECT_TRUE(std::filesystem::exists(scratch / "controls.json")) << "leaving the tab writes the file";

    // Makes sure the input layer is not scanning when the next page is made, so the check below is
    // about the page's own state.
    zarninput::stop_scanning_input();
    in_window([&] { window->get_tab_set()->set_active_tab(2, true); });
    window_frame();
    // The page is looked up again: shown_page was destroyed with its tab.
    ConfigPageControls* next = current_controls_page();
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(next->is_awaiting_scan());
}

// Escape on a profile's mappings ("Editing: ...") goes back one level, to the
// players' cards with the edited player's card in focus, and keeps the window
// open; Escape there closes the window.
TEST_F(ControlsInWindow, EscapeOnAProfilesMappingsGoesBackOneLevel) {
    // The window again, over a committed pad and keyboard.
    config::reset_config_menus();
    // Changes to multiplayer and commits the players before the window is rebuilt, because SetUp()
    // had built it for a single player.
    commit_pad_and_keyboard();
    build_window();
    show_controls();
    ConfigPageControls* shown_page = current_controls_page();
    ASSERT_NE(shown_page, nullptr);
    // The callback rebuilds elements of the window, so it needs the window's context open.
    in_window([&] { shown_page->get_player_cards()[1]->edit_profile_callback(1); });
    window_frame();
    window_frame();
    ASSERT_TRUE(shown_page->is_editing());
    // The Escape below starts from a focused binding button, the place a player would be in after
    // opening the mappings.
    ASSERT_EQ(focused(), shown_page->get_rows().front()->get_binding_buttons()[0]->get_base());

    key(Rml::Input::KI_ESCAPE);
    window_frame();
    window_frame();
    EXPECT_FALSE(shown_page->is_editing());
    EXPECT_TRUE(window->is_open()) << "Escape closed the whole window";
    ASSERT_EQ(shown_page->get_player_cards().size(), 4u);
    // Focus returns to the card of the player who was edited, index 1, not to the first card.
    EXPECT_EQ(focused(), shown_page->get_player_cards()[1]->get_edit_button()->get_base());

    // From the cards there is no level left to go back to, so the same key now closes the window.
    key(Rml::Input::KI_ESCAPE);
    window_frame();
    EXPECT_FALSE(window->is_open());
}

TEST_F(ControlsInWindow, AScannedMenuInputIsStoredAndShownAfterTheScan) {
    show_controls();
    ConfigPageControls* shown_page = current_controls_page();
    ASSERT_NE(shown_page, nullptr);
    // BACK_MENU lies in the menu group, so this covers a row beyond the 18 game inputs, again
    // found by the enumerator's value.
    GameInputRow* back = shown_page->get_rows()[static_cast<std::size_t>(GameInput::BACK_MENU)];
    in_window([&] { back->get_binding_buttons()[1]->handle_event(Event::click(1, 1)); });
    ASSERT_TRUE(zarninput::is_scanning_input());
    const InputField stored{InputType::ControllerButton, 11};
    zarninput::finish_scanning_input(stored);
    // One frame of the window is enough for the page to notice that the scan ended and to refresh
    // the button.
    window_frame();
    EXPECT_FALSE(shown_page->is_awaiting_scan());
    EXPECT_EQ(back->get_binding_buttons()[1]->get_binding(), zarninput::binding_to_string(stored));
}

} // namespace
