// The player assignment window inside the real UI on lavapipe, worked with the
// keyboard alone: every key goes through the input layer's event handling,
// which joins players and hands the rest to the UI, and the UI's frames route
// them to the window.
#include "zarnui/ui_update_testing.hpp"
#include "prompt_fixture.hpp"

#include "zarnui/config_controls.hpp"
#include "zarnui/pill_button.hpp"
#include "zarnui/player_card.hpp"

#include "zarninput/controls_file.hpp"
#include "zarninput/events.hpp"
#include "zarninput/input_layer.hpp"
#include "zarninput/player_assignment.hpp"
#include "zarninput/player_slots.hpp"
#include "zarninput/player_slots_testing.hpp"
#include "zarninput/ui_services.hpp"

namespace {

using namespace zarnui;
using prompt_test::UiEnvironment;

class AssignPlayersInUi : public ::testing::Test {
protected:
    void SetUp() override {
        prompt_test::boxes().clear();
        reset_ui_frame_state();
        zarninput::reset_input_layer();
        zarninput::set_single_player_mode(false);
        zarninput::set_player_count_range(1, 4);
        zarninput::load_controls("/nonexistent-zarn-assign/controls.json");
        zarninput::UiServices services{};
        services.is_context_capturing_input = &is_context_capturing_input;
        services.queue_event = &queue_event;
        services.close_assign_players_modal = &close_assign_players_modal;
        services.mark_bindings_changed = &ConfigPageControls::mark_bindings_changed;
        zarninput::set_ui_services(services);
        register_primary_font("InterVariable.ttf", "Inter Variable");
        init_hook(UiEnvironment::interface_.get(), UiEnvironment::device_.get());
        ASSERT_NE(get_ui_state(), nullptr);
        modal = get_assign_players_modal();
        ASSERT_NE(modal, nullptr);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override {
        shutdown_hook();
        zarninput::reset_input_layer();
        zarninput::set_ui_services({});
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        EXPECT_TRUE(prompt_test::boxes().empty()) << prompt_test::boxes().front();
    }
    static void frame() { prompt_test::run_ui_frame(); }
    // The main thread's turn at SDL's queue for what the UI thread put there:
    // the input layer's wake events (the window's own X events are left out, a
    // pointer that happens to move over it would switch the UI to the mouse).
    static void serve_events() {
        SDL_PumpEvents();
        SDL_Event event;
        const Uint32 wake = zarninput::wake_event_type();
        while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, wake, wake) == 1) {
            zarninput::handle_event(event);
        }
    }
    // A key pressed and let go, as SDL reports it to the input layer, then the
    // UI's frames.
    void key(SDL_Scancode scancode) {
        for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event event{};
            event.type = type;
            event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.key.keysym.scancode = scancode;
            event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
            zarninput::handle_event(event);
        }
        frame();
        frame();
        serve_events();
        frame();
    }
    Element* focused() const {
        const ContextId own = get_assign_players_context();
        own.open();
        Element* element = own.get_focused_element();
        own.close();
        return element;
    }
    // The focus look of a button: its focus state and its ring drawn.
    static bool shows_focus(Element* element) {
        if (element == nullptr || !element->is_style_enabled("focus")) {
            return false;
        }
        for (const Element* child : element->get_children()) {
            if (const_cast<Element*>(child)->get_type_name() == "FocusBorder") {
                return child->get_base()->GetComputedValues().border_top_color.alpha > 0;
            }
        }
        return false;
    }
    PillButton* pill_on(std::size_t card) const { return modal->get_player_cards()[card]->get_pill(); }

    AssignPlayersModal* modal = nullptr;
};

TEST_F(AssignPlayersInUi, TwoPlayersJoinAndConfirmWithTheKeyboardAlone) {
    zarninput::start_player_assignment();
    open_assign_players_modal();
    frame();
    frame();
    EXPECT_EQ(focused(), modal->get_focus_sink());

    // Any key but an arrow joins the keyboard; the sink keeps the focus.
    key(SDL_SCANCODE_SPACE);
    EXPECT_EQ(zarninput::get_pending_player_count(), 1u);
    EXPECT_EQ(focused(), modal->get_focus_sink());
    ASSERT_NE(pill_on(1), nullptr) << "the next card offers another keyboard player";

    // Right: Confirm, the answer wanted now; Left: Retry beside it; Right:
    // Confirm again; each with its focus look.
    key(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(focused(), modal->get_confirm_button());
    EXPECT_TRUE(shows_focus(modal->get_confirm_button()));
    key(SDL_SCANCODE_LEFT);
    EXPECT_EQ(focused(), modal->get_retry_button());
    EXPECT_TRUE(shows_focus(modal->get_retry_button()));
    key(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(focused(), modal->get_confirm_button());
    EXPECT_TRUE(shows_focus(modal->get_confirm_button()));
    EXPECT_EQ(zarninput::get_pending_player_count(), 1u) << "arrows join nobody";

    // Up reaches the pill above; Return on it adds one player, and the focus
    // moves on with the pill to the next card.
    key(SDL_SCANCODE_UP);
    ASSERT_EQ(focused(), pill_on(1));
    EXPECT_TRUE(shows_focus(pill_on(1)));
    key(SDL_SCANCODE_RETURN);
    EXPECT_EQ(zarninput::get_pending_player_count(), 2u);
    EXPECT_EQ(pill_on(1), nullptr);
    ASSERT_NE(pill_on(2), nullptr);
    EXPECT_EQ(focused(), pill_on(2));

    // Away from the pill, Return adds nobody.
    key(SDL_SCANCODE_DOWN);
    for (int i = 0; i < 3 && focused() != modal->get_confirm_button(); i++) {
        key(SDL_SCANCODE_RIGHT);
    }
    ASSERT_EQ(focused(), modal->get_confirm_button());
    EXPECT_TRUE(shows_focus(modal->get_confirm_button()));
    key(SDL_SCANCODE_RETURN);
    EXPECT_EQ(zarninput::get_assigned_player_count(), 2u);
    EXPECT_EQ(zarninput::get_player_slot_state(0, false), zarninput::InputDevice::Keyboard);
    EXPECT_EQ(zarninput::get_player_slot_state(1, false), zarninput::InputDevice::Keyboard);
    // The window closed at once, without waiting for another key.
    EXPECT_FALSE(modal->is_open());
    EXPECT_FALSE(is_context_shown(get_assign_players_context()));
}

} // namespace
