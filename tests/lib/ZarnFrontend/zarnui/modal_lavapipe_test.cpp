// A tabbed modal with an options page inside the real UI on lavapipe under the
// validation layer: shown and hidden as a context, its footer following the
// last input's device within a frame while open, a refused close keeping it up.
#include "zarnui/ui_update_testing.hpp"
#include "prompt_fixture.hpp"

#include "zarnui/config_options_menu.hpp"
#include "zarnui/modal.hpp"

#include "zarninput/controls_file.hpp"
#include "zarninput/input_layer.hpp"
#include "zarninput/player_assignment.hpp"

#include "zarn/config/config.hpp"

namespace {

using namespace zarnui;
using prompt_test::UiEnvironment;

// Drives one tabbed modal through the same update hook a host renderer calls, so queued events and
// page building take effect when frame() runs. SetUp brings up the UI state first, then makes the
// modal and adds its tab while the modal's context is open. The single test is one long sequence
// of opening, pad input, key input, a refused close and an accepted one, and each step relies on
// the state the step before it left.
class ModalInUi : public ::testing::Test {
protected:
    void SetUp() override {
        prompt_test::boxes().clear();
        reset_ui_frame_state();
        zarninput::reset_input_layer();
        zarninput::set_single_player_mode(true);
        zarninput::load_controls("/nonexistent-zarn-modal/controls.json");
        register_primary_font("InterVariable.ttf", "Inter Variable");
        init_hook(UiEnvironment::interface_.get(), UiEnvironment::device_.get());
        ASSERT_NE(get_ui_state(), nullptr);
        config.add_bool_option("debug", "Debug", "Shows the overlay", false);
        config.add_percent_option("volume", "Volume", "How loud", 40);
        modal = create_tabbed_modal(0);
        // Adding the tab works on the modal's own context, so that context is opened around it and
        // closed again afterwards; in_modal repeats the pairing for later calls.
        modal->context.open();
        modal->add_tab(
            "General", "general",
            [this](ContextId context, Element* parent) {
                // Runs during an update and not inside add_tab, so page stays null until a frame
                // has passed after opening. The page is handed the address of config, which is a
                // fixture member and so outlives TearDown.
                page = context.create_element<ConfigPageOptionsMenu>(parent, &config, true);
            },
            [this](TabCloseContext) { return allow_close; }, {});
        modal->context.close();
    }
    void TearDown() override {
        shutdown_hook();
        zarninput::reset_input_layer();
        // The streamed front() is evaluated only if the expectation fails, so it is not called on
        // an empty list.
        EXPECT_TRUE(prompt_test::boxes().empty()) << prompt_test::boxes().front();
    }
    void frame() {
        ui_test::Frame target(*UiEnvironment::device_, UiEnvironment::width, UiEnvironment::height);
        target.begin();
        update_hook(target.list.get(), target.framebuffer.get());
        target.finish();
    }
    // Runs with the modal's context open, as callers from outside do.
    template <typename Work>
    auto in_modal(Work&& work) {
        modal->context.open();
        // The destructor closes the context after the result of work() has been made, and also
        // when work() throws. It also lets one template serve lambdas that return nothing, such as
        // the one that opens the modal.
        struct Closer {
            ContextId id;
            ~Closer() { id.close(); }
        } closer{modal->context};
        return work();
    }
    static void queue_pad_button() {
        SDL_Event event{};
        event.type = SDL_CONTROLLERBUTTONDOWN;
        event.cbutton.button = SDL_CONTROLLER_BUTTON_MISC1;
        event.cbutton.state = SDL_PRESSED;
        queue_event(event);
        event.type = SDL_CONTROLLERBUTTONUP;
        event.cbutton.state = SDL_RELEASED;
        queue_event(event);
    }
    static void queue_key() {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.scancode = SDL_SCANCODE_Z;
        event.key.keysym.sym = SDLK_z;
        event.key.state = SDL_PRESSED;
        queue_event(event);
        event.type = SDL_KEYUP;
        event.key.state = SDL_RELEASED;
        queue_event(event);
    }

    zarn::config::Config config{"General", "modal_ui_general", false};
    TabbedModal* modal = nullptr;
    ConfigPageOptionsMenu* page = nullptr;
    // The close callback reads this through the fixture each time it is asked, so the test can
    // refuse one close and allow the next without adding the tab again.
    bool allow_close = true;
};

TEST_F(ModalInUi, OpensShowsItsPageAndFollowsTheInputDevice) {
    in_modal([&] { modal->open(); });
    EXPECT_TRUE(is_context_shown(modal->context));
    frame();
    frame();
    ASSERT_NE(page, nullptr) << "built on the first update";
    // One row for each option added in SetUp, the bool and the percentage.
    EXPECT_EQ(page->get_rows().size(), 2u);
    // The window's own body is opaque over the dimming overlay.
    const Element* window = modal->header->get_parent();
    EXPECT_EQ(window->get_base()->GetComputedValues().background_color.alpha, 255);
    EXPECT_LT(modal->get_overlay()->get_base()->GetComputedValues().background_color.alpha, 255);
    // Device 1 is the keyboard and 0 a controller, so the footer starts out with keyboard prompts.
    EXPECT_EQ(modal->get_prompt_device(), 1);

    queue_pad_button();
    frame();
    EXPECT_TRUE(get_input_mode());
    EXPECT_EQ(modal->get_prompt_device(), 0) << "re-rendered within the frame";
    EXPECT_EQ(modal->get_prompt_profile(), zarninput::get_controller_sp_profile());
    EXPECT_FALSE(modal->get_prompt_footer()->get_children().empty());

    queue_key();
    frame();
    EXPECT_EQ(modal->get_prompt_device(), 1);

    allow_close = false;
    EXPECT_FALSE(in_modal([&] { return modal->close(); }));
    frame();
    EXPECT_TRUE(is_context_shown(modal->context));
    allow_close = true;
    EXPECT_TRUE(in_modal([&] { return modal->close(); }));
    frame();
    EXPECT_FALSE(is_context_shown(modal->context));
    EXPECT_EQ(modal->get_base()->GetComputedValues().display, Rml::Style::Display::None);

    // Closed, a device change renders nothing.
    queue_pad_button();
    frame();
    EXPECT_EQ(modal->get_prompt_device(), 1);
}

} // namespace

// The environment has to be registered before RUN_ALL_TESTS, and GoogleTest takes ownership of it,
// so it is not deleted here.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new prompt_test::UiEnvironment);
    return RUN_ALL_TESTS();
}
