#pragma once

// The one UI context behind every modal question: a dimmed layer with a window
// of a header, a text and up to two buttons. Any thread may open or close it;
// the actions handed over run on the UI thread when a button is pressed.

#include "zarnui/button.hpp"
#include "zarnui/ids.hpp"

#include <functional>
#include <string>

namespace zarnui {

class Label;

// Built once by the UI load.
void init_prompt_context();

// What Escape does in a question: what its cancel button does, or, where
// neither answer is a way back (apply or discard), only close the box and
// leave things as they were.
enum class PromptEscape { CancelButton, CloseOnly };

void open_choice_prompt(const std::string& header, const std::string& content, const std::string& confirm_text,
                        const std::string& cancel_text, std::function<void()> confirm_action,
                        std::function<void()> cancel_action, ButtonStyle confirm_style, ButtonStyle cancel_style,
                        bool focus_on_cancel, PromptEscape escape = PromptEscape::CancelButton);
// One button on the cancel side, which shows the text, runs the action and
// takes focus; Escape presses it.
void open_info_prompt(const std::string& header, const std::string& content, const std::string& button_text,
                      std::function<void()> action, ButtonStyle button_style);
// No button; Escape leaves it, as the work it waits for closes it.
void open_notification(const std::string& header, const std::string& content);
// Runs the stored cancel action and hides the prompt, when it is shown.
void close_prompt();
// What Escape in the shown prompt does (above); nothing when none is shown.
void escape_prompt();

// What the prompt is made of, for its tests and callers that need its handles.
struct PromptElements {
    ContextId context;
    Label* header_label;
    Label* content_label;
    Element* button_row;
    Button* confirm_button;
    Button* cancel_button;
};
PromptElements get_prompt_elements();

} // namespace zarnui
