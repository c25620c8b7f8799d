// The player card over the real input layer, with SDL's virtual joysticks as
// controllers: icons by assignment, the profile choice, the add-keyboard pill,
// the join animation and the edit button's focus.
#include "input_fixture.hpp"
#include "widget_fixture.hpp"

#include "zarnui/button.hpp"
#include "zarnui/pill_button.hpp"
#include "zarnui/label.hpp"
#include "zarnui/player_card.hpp"
#include "zarnui/select.hpp"
#include "zarnui/svg.hpp"

#include "zarninput/controller_identity.hpp"
#include "zarninput/player_assignment.hpp"
#include "zarninput/player_slots.hpp"
#include "zarninput/profiles.hpp"

#include "RmlUi/Core/Elements/ElementFormControlSelect.h"
#include "RmlUi/Core/Transform.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace zarnui;
using zarnui_test::border_size;
using zarnui_test::computed;

// Drives player cards from real assignment and profile state and reads back their icons, options,
// transforms and focus. The tests change the input layer first, then have a card take the new
// state through update() or queue_update(), and run a frame before reading styles or positions.
// Full cards show the committed players, while compact ones follow a running assignment and fall
// back to the committed players when it ends. What the cards report through their callbacks
// collects in the fixture's changes and edits.
class PlayerCards : public zarnui_test::WidgetTestOn<zarninput::test::InputTest> {
protected:
    void SetUp() override {
        WidgetTestOn::SetUp();
        load_text_face();
    }
    // Each card sits in its own absolutely placed slot. Compact cards are 128 wide and stand 130
    // apart, so players 0, 1 and 2 start at 0, 130 and 260 and can be clicked separately. Full
    // cards all start at 0 and overlap, so a test that clicks should make only one of them.
    PlayerCard* make(std::uint32_t player, bool compact) {
        Element* slot = context.create_element<Element>(context.get_root_element(), 0u, "div", false);
        slot->set_position(Position::Absolute);
        slot->set_left(static_cast<float>(compact ? 130 * player : 0), Unit::Dp);
        slot->set_top(0, Unit::Dp);
        PlayerCard* card = context.create_element<PlayerCard>(slot, player, compact);
        card->profile_changed_callback = [this](std::int32_t p, std::int32_t profile) {
            changes.emplace_back(p, profile);
        };
        card->edit_profile_callback = [this](std::int32_t p) { edits.push_back(p); };
        frame();
        return card;
    }
    // The committed players: keyboards, then the pads by a press each.
    void commit_players(int keyboards, std::vector<zarninput::test::VirtualPad*> controllers = {}) {
        // Player indices follow the order of joining, so with two keyboards they are players 0 and
        // 1 and the first pad would be player 2. Nothing counts as a committed player until the
        // commit at the end.
        zarninput::start_player_assignment();
        for (int i = 0; i < keyboards; i++) {
            zarninput::add_keyboard_player();
        }
        for (zarninput::test::VirtualPad* pad : controllers) {
            // The press and its release go straight to the assignment handler, without passing
            // through SDL's event queue, so the pad has joined by the time the commit runs.
            zarninput::handle_assignment_event(
                zarninput::test::button_down(pad->instance_id(), SDL_CONTROLLER_BUTTON_A));
            zarninput::handle_assignment_event(zarninput::test::button_up(pad->instance_id(), SDL_CONTROLLER_BUTTON_A));
        }
        zarninput::commit_player_assignment();
    }
    // All cards update before the single frame, so they show the same state of the assignment when
    // a pill or the Next icon passes from one card to another.
    void update_all(const std::vector<PlayerCard*>& cards) {
        for (PlayerCard* card : cards) {
            card->update();
        }
        frame();
    }
    static std::vector<std::string> option_texts(const PlayerCard* card) {
        std::vector<std::string> out;
        for (const Option* option : card->get_select()->get_option_elements()) {
            out.push_back(option->get_option().text);
        }
        return out;
    }
    // Takes the horizontal factor of the first 2D scale in the computed transform. An element with
    // no transform, or with one that has no scale, counts as 1, so a settled icon reads the same
    // either way.
    static float scale_of(const Element* element) {
        if (const Rml::TransformPtr& transform = computed(element).transform) {
            for (const Rml::TransformPrimitive& p : transform->GetPrimitives()) {
                if (p.type == Rml::TransformPrimitive::SCALE2D) {
                    return p.scale_2d.values[0];
                }
            }
        }
        return 1.0f;
    }
    // Returns the bare number of the first 2D rotation without its unit, and 0 when there is none;
    // the tests expect degrees.
    static float rotation_of(const Element* element) {
        if (const Rml::TransformPtr& transform = computed(element).transform) {
            for (const Rml::TransformPrimitive& p : transform->GetPrimitives()) {
                if (p.type == Rml::TransformPrimitive::ROTATE2D) {
                    return p.rotate_2d.values[0].number;
                }
            }
        }
        return 0.0f;
    }
    static std::string source_of(const Element* element) {
        return element->get_base()->GetAttribute<Rml::String>("src", "");
    }
    std::vector<std::pair<std::int32_t, std::int32_t>> changes;
    std::vector<std::int32_t> edits;
    zarnui_test::InBuildFolder in_build_folder;
};

TEST_F(PlayerCards, AKeyboardPlayerListsItsOwnTheSinglePlayerAndTheOtherProfiles) {
    const std::int32_t custom_a =
        zarninput::add_profile("kb_custom_a", "Custom A", zarninput::InputDevice::Keyboard, true);
    const std::int32_t custom_b =
        zarninput::add_profile("kb_custom_b", "Custom B", zarninput::InputDevice::Keyboard, true);
    commit_players(2);
    PlayerCard* card = make(1, false);
    // The player needs a profile of its own here, since the expected list starts with it; a
    // negative result means none was found.
    const std::int32_t own = zarninput::find_keyboard_player_profile(1);
    ASSERT_GE(own, 0);
    std::vector<std::string> expected = {zarninput::get_profile_name(own),
                                         zarninput::get_profile_name(zarninput::get_keyboard_sp_profile())};
    // The order matters: own profile, single-player profile, then the keyboard list, in which
    // added profiles come last in the order they were added. That makes at least four entries, and
    // it is why the last option clicked below is Custom B.
    for (const std::int32_t profile : zarninput::get_profile_key(zarninput::InputDevice::Keyboard)) {
        expected.push_back(zarninput::get_profile_name(profile));
    }
    EXPECT_EQ(option_texts(card), expected);
    ASSERT_GE(expected.size(), 4u);
    EXPECT_EQ(expected[expected.size() - 2], "Custom A");
    EXPECT_EQ(expected.back(), "Custom B");
    EXPECT_EQ(card->get_select()->get_option_elements()[0]->get_option().value, std::to_string(own));
    EXPECT_EQ(card->get_select()->get_option_elements()[0]->get_option().data, 2);
    EXPECT_EQ(card->get_icon_state(), PlayerIconState::Keyboard);
    EXPECT_EQ(source_of(card->get_icon()), "icons/Keyboard.svg");
    EXPECT_TRUE(card->get_select()->is_enabled());
    EXPECT_TRUE(card->get_edit_button()->is_enabled());
    EXPECT_EQ(card->get_type_name(), "PlayerCard");

    // Choosing an entry reports the card's player and the profile.
    Select* select = card->get_select();
    // The first click opens the list, and the frame after it lays the options out, so the last
    // option's position can be read for the second click.
    click_at(static_cast<int>(select->get_absolute_left()) + 6, static_cast<int>(select->get_absolute_top()) + 24);
    frame();
    const Option* last = select->get_option_elements().back();
    click_at(static_cast<int>(last->get_absolute_left()) + 6, static_cast<int>(last->get_absolute_top()) + 5);
    EXPECT_EQ(changes, (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, custom_b}}));
    (void)custom_a;
    // The edit button reports the player.
    Button* edit = card->get_edit_button();
    frame();
    click_at(static_cast<int>(edit->get_absolute_left()) + 10, static_cast<int>(edit->get_absolute_top()) + 10);
    EXPECT_EQ(edits, (std::vector<std::int32_t>{1}));
}

TEST_F(PlayerCards, AControllerPlayerShowsThePadAndItsProfiles) {
    zarninput::test::VirtualPad& pad = plug();
    commit_players(0, {&pad});
    ASSERT_TRUE(zarninput::is_player_index_valid(0, false));
    PlayerCard* card = make(0, false);
    EXPECT_EQ(card->get_icon_state(), PlayerIconState::Controller);
    EXPECT_EQ(source_of(card->get_icon()), "icons/Cont.svg");
    std::vector<std::string> expected;
    const std::int32_t own = zarninput::find_controller_profile(zarninput::get_player_slot(0, false).controller);
    // With no profile of its own (-1) the controller's list starts directly with the single-player
    // one, so the expected list leaves that entry out as well.
    if (own != -1) {
        expected.push_back(zarninput::get_profile_name(own));
    }
    expected.push_back(zarninput::get_profile_name(zarninput::get_controller_sp_profile()));
    for (const std::int32_t profile : zarninput::get_profile_key(zarninput::InputDevice::Controller)) {
        expected.push_back(zarninput::get_profile_name(profile));
    }
    EXPECT_EQ(option_texts(card), expected);
    // The player's profile for the kind is the chosen entry.
    const std::string used = std::to_string(zarninput::get_player_profile(0, zarninput::InputDevice::Controller));
    const std::int32_t index = card->get_select()->get_selected_index();
    // A negative index means nothing is selected; cast to size_t it would become a huge subscript,
    // so the test stops here first.
    ASSERT_GE(index, 0);
    EXPECT_EQ(card->get_select()->get_option_elements()[static_cast<std::size_t>(index)]->get_option().value, used);
}

// A player without a device shows no icon, cannot choose or edit a profile,
// and its box says why and what gives it one; a player with one shows no such note.
TEST_F(PlayerCards, AnUncommittedPlayerShowsNoIconAndCannotChoose) {
    // Only player 0 gets a device, which leaves player 2 as the one without and player 0 for the
    // comparison further down.
    commit_players(1);
    PlayerCard* card = make(2, false);
    EXPECT_EQ(card->get_icon_state(), PlayerIconState::Hidden);
    EXPECT_EQ(computed(card->get_icon()).display, Rml::Style::Display::None);
    EXPECT_FALSE(card->get_select()->is_enabled());
    EXPECT_FALSE(card->get_edit_button()->is_enabled());
    ASSERT_NE(card->get_unassigned_note(), nullptr);
    EXPECT_NE(computed(card->get_unassigned_note()).display, Rml::Style::Display::None);
    const Rml::Element* note = card->get_unassigned_note()->get_base();
    ASSERT_EQ(note->GetNumChildren(), 1);
    EXPECT_NE(zarnui_test::text_of(note->GetChild(0)).find("Assign players"), std::string::npos);
    EXPECT_EQ(computed(make(0, false)->get_unassigned_note()).display, Rml::Style::Display::None)
        << "a player with a device";
    // The hidden state has to survive a later update as well, not only the card's construction.
    card->update();
    frame();
    EXPECT_EQ(card->get_icon_state(), PlayerIconState::Hidden);
    EXPECT_EQ(computed(card->get_icon_box()).background_color.alpha, 0);
    EXPECT_NEAR(border_size(card).x, 256, 1e-3);
    EXPECT_NEAR(border_size(card->get_icon_box()).y, 256, 1e-3);
}

TEST_F(PlayerCards, CompactCardsFollowTheAssignmentWithTheSpinnerAndThePill) {
    std::vector<PlayerCard*> cards;
    for (std::uint32_t i = 0; i < 3; i++) {
        cards.push_back(make(i, true));
    }
    zarninput::start_player_assignment();
    update_all(cards);
    EXPECT_EQ(cards[0]->get_icon_state(), PlayerIconState::Next);
    EXPECT_EQ(source_of(cards[0]->get_icon()), "icons/RecordSpinner.svg");
    EXPECT_EQ(cards[1]->get_icon_state(), PlayerIconState::Empty);
    EXPECT_EQ(source_of(cards[1]->get_icon()), "icons/RecordBorder.svg");
    // The pill waits for a first pending keyboard player, so the Next card alone does not bring it
    // up.
    EXPECT_EQ(cards[0]->get_pill(), nullptr) << "no keyboard player pending yet";
    EXPECT_FLOAT_EQ(scale_of(cards[0]->get_icon()), 1.1f);
    EXPECT_EQ(computed(cards[0]->get_icon_box()).background_color.alpha, 51);
    EXPECT_EQ(computed(cards[1]->get_icon()).image_color, get_theme_color(ThemeColor::TextDim));
    EXPECT_NEAR(border_size(cards[0]).x, 128, 1e-3);
    EXPECT_NEAR(border_size(cards[0]->get_icon()).x, 64, 1e-3);

    // The spinner turns half a turn a second, unwrapped.
    set_time_ms(2500.7);
    update_all(cards);
    EXPECT_FLOAT_EQ(rotation_of(cards[0]->get_icon()), 450.0f);
    EXPECT_FLOAT_EQ(rotation_of(cards[1]->get_icon()), 0.0f);

    zarninput::add_keyboard_player();
    update_all(cards);
    EXPECT_EQ(cards[0]->get_icon_state(), PlayerIconState::Keyboard);
    EXPECT_FLOAT_EQ(rotation_of(cards[0]->get_icon()), 0.0f);
    EXPECT_EQ(cards[1]->get_icon_state(), PlayerIconState::Next);
    ASSERT_NE(cards[1]->get_pill(), nullptr);
    EXPECT_EQ(cards[1]->get_pill()->debug_name, "AddMultiplayerPill");
    EXPECT_EQ(cards[0]->get_pill(), nullptr);
    EXPECT_EQ(cards[2]->get_pill(), nullptr);
    // A second update keeps the one pill.
    PillButton* pill = cards[1]->get_pill();
    update_all(cards);
    EXPECT_EQ(cards[1]->get_pill(), pill);

    // Pressing it adds a keyboard player; the pill moves on.
    const PillButton* p = cards[1]->get_pill();
    click_at(static_cast<int>(p->get_absolute_left()) + 5, static_cast<int>(p->get_absolute_top()) + 5);
    EXPECT_EQ(zarninput::get_pending_player_count(), 2u);
    // The card of player 1 gives up its pill in this update, so pill and p must not be used from
    // here on. The child count below shows that the pill was removed and not merely hidden.
    update_all(cards);
    EXPECT_EQ(cards[1]->get_icon_state(), PlayerIconState::Keyboard);
    EXPECT_EQ(cards[1]->get_pill(), nullptr);
    EXPECT_EQ(cards[1]->get_icon_box()->get_children().size(), 2u) << "the short name and the icon";
    ASSERT_NE(cards[2]->get_pill(), nullptr);
    EXPECT_EQ(cards[2]->get_icon_state(), PlayerIconState::Next);

    // Once the assignment ends, compact cards read the committed players.
    zarninput::finish_player_assignment();
    update_all(cards);
    EXPECT_EQ(cards[0]->get_icon_state(), PlayerIconState::Empty);
    EXPECT_EQ(cards[2]->get_pill(), nullptr);
}

TEST_F(PlayerCards, ANewPlayersIconSwellsAndSettlesWithinAQuarterSecond) {
    PlayerCard* card = make(0, true);
    zarninput::start_player_assignment();
    // The clock is set before the player joins because the swelling is timed from the join; the
    // cases below count from this 1000.
    set_time_ms(1000);
    zarninput::add_keyboard_player();
    // The scale peaks at 1.12 after 50 ms and falls evenly to 1 at 250 ms: at 100 ms a quarter of
    // the fall is done, so 1.12 - 0.03 = 1.09. The alpha goes the same way from 244 to 200, giving
    // 233 there. The 100.9 row must match the 100 row, as fractions of a millisecond are dropped.
    // The rows are not in time order, so the look has to depend on the elapsed time alone and not
    // on the previous frame.
    const struct {
        double after_ms;
        float scale;
        int alpha;
    } cases[] = {{0, 1.0f, 200},   {100, 1.09f, 233}, {50, 1.12f, 244},   {249, 1.0006f, 200},
                 {250, 1.0f, 200}, {400, 1.0f, 200},  {100.9, 1.09f, 233}};
    for (const auto& c : cases) {
        set_time_ms(1000 + c.after_ms);
        card->update();
        frame();
        EXPECT_NEAR(scale_of(card->get_icon()), c.scale, 1e-4) << c.after_ms;
        EXPECT_EQ(computed(card->get_icon()).image_color.alpha, c.alpha) << c.after_ms;
    }
    EXPECT_EQ(computed(card->get_icon_box()).background_color, get_theme_color(ThemeColor::PrimaryA20));
}

TEST_F(PlayerCards, FocusEditPendingFocusesEditProfile) {
    commit_players(1);
    PlayerCard* card = make(0, false);
    // Setting the flag does nothing by itself: the queued update, run within the frame, moves the
    // focus and clears it.
    card->focus_edit_pending = true;
    card->queue_update();
    frame();
    EXPECT_FALSE(card->focus_edit_pending);
    EXPECT_EQ(focused(), card->get_edit_button()->get_base());
    // A compact card has no edit button: the flag just clears.
    PlayerCard* compact = make(1, true);
    compact->focus_edit_pending = true;
    compact->queue_update();
    frame();
    EXPECT_FALSE(compact->focus_edit_pending);
    // The focus is still on the full card's button, so the compact card cleared its flag without
    // taking the focus away.
    EXPECT_EQ(focused(), card->get_edit_button()->get_base());
}

} // namespace
