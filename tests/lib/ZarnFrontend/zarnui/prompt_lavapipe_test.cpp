// The shared prompt inside the real UI.
#include "prompt_fixture.hpp"

namespace {

using namespace zarnui;
using prompt_test::Prompt;
using prompt_test::UiEnvironment;

// The prompt exists before anything opens it, so its buttons and their parents can be checked
// while it is hidden.
TEST_F(Prompt, IsBuiltHiddenWithItsWindowAndTwoButtons) {
    EXPECT_FALSE(shown());
    EXPECT_EQ(prompt.confirm_button->get_parent(), prompt.button_row);
    EXPECT_EQ(prompt.cancel_button->get_parent(), prompt.button_row);
    EXPECT_EQ(prompt.button_row->get_nav_type(), NavigationType::Horizontal);
    EXPECT_EQ(prompt.confirm_button->get_style(), ButtonStyle::Success);
    EXPECT_EQ(prompt.cancel_button->get_style(), ButtonStyle::Danger);
    // The box's own body is opaque, whatever is behind; the layer under it
    // only dims that.
    frame();
    // Found by walking up from the header label, so this test depends on the nesting: the label's
    // parent is the box, and the first child two levels above the box is the dimming layer. A new
    // wrapper between them would make these checks read other elements.
    const Element* window = prompt.header_label->get_parent();
    EXPECT_EQ(window->get_base()->GetComputedValues().background_color.alpha, 255);
    const Element* backdrop = window->get_parent()->get_parent()->get_children().front();
    EXPECT_LT(backdrop->get_base()->GetComputedValues().background_color.alpha, 255);
    close_prompt(); // nothing shown: nothing happens
    EXPECT_FALSE(shown());
}

// The replaced choice is cancelled by the opening of the second, not by a press, and its cancel
// must not run again when the second is confirmed or closed.
TEST_F(Prompt, AChoiceOverAChoiceCancelsTheOldOneOnce) {
    std::vector<std::string> log;
    choice("First", log, "a");
    frame();
    EXPECT_TRUE(shown());
    EXPECT_EQ(text_of(prompt.header_label), "First");
    EXPECT_EQ(text_of(prompt.confirm_button->get_label()), "Yes");
    choice("Second", log, "b");
    frame();
    EXPECT_EQ(log, (std::vector<std::string>{"a cancel"}));
    EXPECT_EQ(text_of(prompt.header_label), "Second");
    press(prompt.confirm_button);
    EXPECT_EQ(log, (std::vector<std::string>{"a cancel", "b confirm"}));
    EXPECT_FALSE(shown());
    close_prompt();
    EXPECT_EQ(log.size(), 2u) << "a closed prompt runs nothing";
}

// A notification hides the button row and has no actions, so replacing it logs nothing. The choice
// must then bring both buttons back, and closing it unanswered counts as its cancel.
TEST_F(Prompt, AChoiceOverANotificationRunsNothing) {
    std::vector<std::string> log;
    open_notification("Installing", "Please wait");
    frame();
    EXPECT_TRUE(shown());
    EXPECT_FALSE(visible(prompt.button_row));
    choice("Done", log, "c");
    frame();
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(visible(prompt.confirm_button));
    EXPECT_TRUE(visible(prompt.cancel_button));
    close_prompt();
    EXPECT_EQ(log, (std::vector<std::string>{"c cancel"}));
    EXPECT_FALSE(shown());
}

TEST_F(Prompt, ConfirmPressedTwiceRunsOnce) {
    std::vector<std::string> log;
    choice("Quit?", log, "q");
    frame();
    press(prompt.confirm_button);
    // A second press that still reaches the button before the prompt is gone.
    {
        // The event is dispatched outside a frame, so the UI mutex is held for it. It goes
        // straight to the element and needs no hit on a visible button. The block ends the lock
        // before the next press().
        std::lock_guard lock(get_ui_mutex());
        prompt.confirm_button->get_base()->DispatchEvent(Rml::EventId::Click, {});
    }
    press(prompt.confirm_button);
    EXPECT_EQ(log, (std::vector<std::string>{"q confirm"}));
    EXPECT_FALSE(shown());
}

// The single button is cancel_button with its text and style replaced, so the action given to the
// prompt runs from there and confirm_button stays hidden.
TEST_F(Prompt, AnInfoPromptFocusesItsOnlyButton) {
    int ran = 0;
    open_info_prompt(
        "Error", "The file is damaged", "OK", [&] { ran++; }, ButtonStyle::Primary);
    frame();
    EXPECT_TRUE(shown());
    EXPECT_FALSE(visible(prompt.confirm_button));
    EXPECT_TRUE(visible(prompt.cancel_button));
    EXPECT_EQ(text_of(prompt.cancel_button->get_label()), "OK");
    EXPECT_EQ(prompt.cancel_button->get_style(), ButtonStyle::Primary);
    EXPECT_EQ(get_ui_state()->main_context->GetFocusElement(), prompt.cancel_button->get_base());
    press(prompt.cancel_button);
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(shown());
}

// Opened while the mouse is in use, a question shows the answer Return gives.
TEST_F(Prompt, WithTheMouseInUseTheFirstAnswerHasTheFocus) {
    set_mouse_input_mode();
    ASSERT_TRUE(get_ui_state()->mouse_active);
    // Both actions are empty here, and pressing a button must still close the prompt.
    open_choice_prompt("Are you sure?", "Content", "Quit", "Cancel", {}, {}, ButtonStyle::Danger, ButtonStyle::Tertiary,
                       true);
    frame();
    EXPECT_EQ(get_ui_state()->main_context->GetFocusElement(), prompt.cancel_button->get_base());
    EXPECT_TRUE(prompt.cancel_button->is_style_enabled("focus"));
    EXPECT_TRUE(get_ui_state()->mouse_active);
    press(prompt.cancel_button);
    EXPECT_FALSE(shown());
}

// The first prompt's confirm opens the second from inside the press. Closing the first must
// therefore not take down the second, and the first's cancel must not run when it is replaced, as
// it has already been answered.
TEST_F(Prompt, AnActionMayOpenAnotherPrompt) {
    std::vector<std::string> log;
    open_choice_prompt(
        "Install?", "A mod", "Install", "Cancel",
        [&] {
            open_info_prompt(
                "Installed", "Done", "OK", [&] { log.push_back("ok"); }, ButtonStyle::Success);
        },
        [&] { log.push_back("cancelled"); }, ButtonStyle::Success, ButtonStyle::Danger, true);
    frame();
    press(prompt.confirm_button);
    // The new prompt stays up with its own texts.
    EXPECT_TRUE(shown());
    frame();
    EXPECT_EQ(text_of(prompt.header_label), "Installed");
    EXPECT_TRUE(log.empty());
    // An info prompt's only button is cancel_button, so this press runs the "ok" action and not
    // the first prompt's "cancelled".
    press(prompt.cancel_button);
    EXPECT_EQ(log, (std::vector<std::string>{"ok"}));
    EXPECT_FALSE(shown());
}

// Opening a prompt while the caller has a context of its own open must leave that context current
// afterwards, so that the caller can go on and close it itself.
TEST_F(Prompt, OpensFromAThreadThatHoldsItsOwnContextOpen) {
    const ContextId mine = create_context();
    mine.open();
    std::vector<std::string> log;
    choice("Busy", log, "m");
    EXPECT_EQ(get_current_context(), mine) << "the caller's context is open again";
    mine.close();
    frame();
    EXPECT_TRUE(shown());
    close_prompt();
    EXPECT_EQ(log, (std::vector<std::string>{"m cancel"}));
}

} // namespace

// GoogleTest takes ownership of the environment, so it is not deleted here. Its set-up runs once
// before the first test and its tear-down after the last.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new prompt_test::UiEnvironment);
    return RUN_ALL_TESTS();
}
