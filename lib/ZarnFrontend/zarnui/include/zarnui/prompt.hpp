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

void open_choice_prompt(const std::string& header, const std::string& content, const std::string& confirm_text,
                        const std::string& cancel_text, std::function<void()> confirm_action,
                        std::function<void()> cancel_action, ButtonStyle confirm_style, ButtonStyle cancel_style,
                        bool focus_on_cancel);
// One button on the cancel side, which shows the text, runs the action and takes focus.
void open_info_prompt(const std::string& header, const std::string& content, const std::string& button_text,
                      std::function<void()> action, ButtonStyle button_style);
// No button.
void open_notification(const std::string& header, const std::string& content);
// Runs the stored cancel action and hides the prompt, when it is shown.
void close_prompt();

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
