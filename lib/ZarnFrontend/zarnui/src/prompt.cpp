#include "zarnui/prompt.hpp"

#include "zarnui/context.hpp"
#include "zarnui/label.hpp"
#include "zarnui/ui_state.hpp"

#include <mutex>
#include <optional>
#include <utility>

namespace zarnui {

namespace {

struct PromptState {
    ContextId context = ContextId::null();
    Label* header_label = nullptr;
    Label* content_label = nullptr;
    Element* button_row = nullptr;
    Button* confirm_button = nullptr;
    Button* cancel_button = nullptr;
    // Guards only the two actions; never held while a context is opened, the UI
    // lock is taken or an action runs, so an action may open another prompt.
    std::mutex lock;
    std::function<void()> confirm_action;
    std::function<void()> cancel_action;
    // What Escape does in the prompt shown now; a notification takes none.
    std::optional<PromptEscape> escape;
};

PromptState& prompt() {
    static PromptState state;
    return state;
}

std::function<void()> take_action(std::function<void()>& slot) {
    std::lock_guard guard(prompt().lock);
    return std::exchange(slot, {});
}

// Closes the caller's open context for its lifetime, reopening it at the end.
class CallerContext {
public:
    CallerContext() : reopen(try_close_current_context()) {}
    ~CallerContext() {
        if (reopen != ContextId::null()) {
            reopen.open();
        }
    }
    CallerContext(const CallerContext&) = delete;
    CallerContext& operator=(const CallerContext&) = delete;

private:
    ContextId reopen;
};

// Takes the action out and hides the prompt in one hold of the UI lock (taken
// with no context open), so that a press on the UI thread and a close from
// another thread never both run an action of one prompt. The prompt goes before
// the action runs, so that an action which opens another prompt leaves that one
// shown; a second press before the prompt has gone finds the action empty.
// The other answer goes with the box: one prompt's two actions never both run.
void take_down_and_run(std::function<void()>& slot, bool only_when_shown) {
    PromptState& p = prompt();
    std::function<void()> action;
    std::function<void()> dropped;
    {
        CallerContext caller;
        std::lock_guard ui_lock(get_ui_mutex());
        const bool shown = is_context_shown(p.context);
        if (only_when_shown && !shown) {
            return;
        }
        action = take_action(slot);
        dropped = take_action(&slot == &p.confirm_action ? p.cancel_action : p.confirm_action);
        if (shown) {
            hide_context(prompt().context);
        }
    }
    if (action) {
        action();
    }
}

// The box's own body: Escape (the Toggle action of a key that bubbles up from
// the focused answer) takes the box's way out.
class PromptWindow : public Element {
public:
    PromptWindow(ResourceId resource, Element* in_parent)
        : Element(resource, in_parent, event_bit(EventType::MenuAction), "div", false) {}
    void process_event(const Event& event) override {
        if (event.type == EventType::MenuAction &&
            std::get<EventMenuAction>(event.variant).action == MenuAction::Toggle) {
            escape_prompt();
        }
    }
    std::string_view get_type_name() override { return "PromptWindow"; }
};

enum class Buttons { Both, CancelOnly, None };

void open_prompt(const std::string& header, const std::string& content, const std::string& confirm_text,
                 const std::string& cancel_text, std::function<void()> confirm_action,
                 std::function<void()> cancel_action, ButtonStyle confirm_style, ButtonStyle cancel_style,
                 bool focus_on_cancel, Buttons buttons, std::optional<PromptEscape> escape) {
    PromptState& p = prompt();
    if (p.context == ContextId::null()) {
        return;
    }
    std::function<void()> previous_cancel;
    bool shown;
    {
        CallerContext caller;
        p.context.open();
        p.header_label->set_text(header);
        p.content_label->set_text(content);
        p.confirm_button->set_text(confirm_text);
        p.cancel_button->set_text(cancel_text);
        const Display row = buttons == Buttons::None ? Display::None : Display::Flex;
        p.button_row->set_display(row);
        p.confirm_button->set_display(buttons == Buttons::Both ? Display::Flex : Display::None);
        p.cancel_button->set_display(buttons == Buttons::None ? Display::None : Display::Flex);
        p.confirm_button->set_style(confirm_style);
        p.cancel_button->set_style(cancel_style);
        p.context.close();
        p.context.set_autofocus_element(focus_on_cancel ? static_cast<Element*>(p.cancel_button)
                                                        : static_cast<Element*>(p.confirm_button));
        // The answers and whether the box is up are read in one hold of the UI
        // lock: a press between them would take this prompt's answer and see the
        // box shown again with the other one still in it.
        std::lock_guard ui_lock(get_ui_mutex());
        {
            std::lock_guard guard(p.lock);
            previous_cancel = std::exchange(p.cancel_action, std::move(cancel_action));
            p.confirm_action = std::move(confirm_action);
            p.escape = escape;
        }
        shown = is_context_shown(p.context);
        if (!shown) {
            show_context_focused(p.context);
        }
    }
    // A prompt that replaces an open one counts as a cancel of the old one; it
    // runs with the caller's context as it was.
    if (shown && previous_cancel) {
        previous_cancel();
    }
}

} // namespace

void init_prompt_context() {
    PromptState& p = prompt();
    const ContextId context = create_context();
    context.open();
    Element* root = context.get_root_element();

    auto* overlay = context.create_element<Element>(root, 0u, "div", false);
    overlay->set_display(Display::Flex);
    overlay->set_flex_direction(FlexDirection::Column);
    overlay->set_background_color(ThemeColor::Transparent);

    auto* backdrop = context.create_element<Element>(overlay, 0u, "div", false);
    backdrop->set_background_color(ThemeColor::BGOverlay);
    backdrop->set_position(Position::Absolute);
    backdrop->set_top(0, Unit::Dp);
    backdrop->set_right(0, Unit::Dp);
    backdrop->set_bottom(0, Unit::Dp);
    backdrop->set_left(0, Unit::Dp);

    auto* centring = context.create_element<Element>(overlay, 0u, "div", false);
    centring->set_display(Display::Flex);
    centring->set_position(Position::Absolute);
    centring->set_top(0, Unit::Dp);
    centring->set_right(0, Unit::Dp);
    centring->set_bottom(0, Unit::Dp);
    centring->set_left(0, Unit::Dp);
    centring->set_align_items(AlignItems::Center);
    centring->set_justify_content(JustifyContent::Center);

    auto* window = context.create_element<PromptWindow>(centring);
    window->set_display(Display::Flex);
    window->set_position(Position::Relative);
    window->set_flex_grow(1.0f);
    window->set_flex_shrink(1.0f);
    window->set_flex_basis(100.0f, Unit::Percent);
    window->set_flex_direction(FlexDirection::Column);
    window->set_width(100.0f, Unit::Percent);
    window->set_max_width(700.0f, Unit::Dp);
    window->set_height_auto();
    window->set_margin_auto();
    window->set_border_width(border_width, Unit::Dp);
    window->set_border_radius(16.0f, Unit::Dp);
    window->set_border_color(ThemeColor::WhiteA20);
    // Opaque: the box's text stands on its own colour, whatever is behind; the
    // backdrop dims that.
    window->set_background_color(ThemeColor::ModalOverlay, 255);
    // A path or a name longer than a line is broken at the window's edge
    // instead of running past it.
    window->set_word_break(WordBreak::BreakWord);

    p.header_label = context.create_element<Label>(window, "", LabelSize::ExtraLarge);
    p.header_label->set_margin(24.0f, Unit::Dp);
    p.content_label = context.create_element<Label>(window, "", LabelSize::Normal);
    p.content_label->set_margin(24.0f, Unit::Dp);
    p.content_label->set_margin_top(0.0f, Unit::Dp);

    p.button_row = context.create_element<Element>(window, 0u, "div", false);
    p.button_row->set_display(Display::Flex);
    p.button_row->set_flex_direction(FlexDirection::Row);
    p.button_row->set_as_navigation_container(NavigationType::Horizontal);
    p.button_row->set_justify_content(JustifyContent::SpaceBetween);
    p.button_row->set_align_items(AlignItems::Center);
    p.button_row->set_padding(24.0f, Unit::Dp);
    p.button_row->set_border_top_width(border_width, Unit::Dp);
    p.button_row->set_border_top_color(ThemeColor::BorderSoft);

    p.confirm_button = context.create_element<Button>(p.button_row, "", ButtonStyle::Success, 72);
    p.confirm_button->set_min_width(185.0f, Unit::Dp);
    p.confirm_button->add_pressed_callback([] { take_down_and_run(prompt().confirm_action, false); });
    p.cancel_button = context.create_element<Button>(p.button_row, "", ButtonStyle::Danger, 72);
    p.cancel_button->set_min_width(185.0f, Unit::Dp);
    p.cancel_button->add_pressed_callback([] { take_down_and_run(prompt().cancel_action, false); });

    context.close();
    {
        // A UI loaded again starts without the actions of the one before.
        std::lock_guard guard(p.lock);
        p.confirm_action = {};
        p.cancel_action = {};
    }
    p.context = context;
}

void open_choice_prompt(const std::string& header, const std::string& content, const std::string& confirm_text,
                        const std::string& cancel_text, std::function<void()> confirm_action,
                        std::function<void()> cancel_action, ButtonStyle confirm_style, ButtonStyle cancel_style,
                        bool focus_on_cancel, PromptEscape escape) {
    open_prompt(header, content, confirm_text, cancel_text, std::move(confirm_action), std::move(cancel_action),
                confirm_style, cancel_style, focus_on_cancel, Buttons::Both, escape);
}

void open_info_prompt(const std::string& header, const std::string& content, const std::string& button_text,
                      std::function<void()> action, ButtonStyle button_style) {
    open_prompt(header, content, "", button_text, {}, std::move(action), ButtonStyle::Success, button_style, true,
                Buttons::CancelOnly, PromptEscape::CancelButton);
}

void open_notification(const std::string& header, const std::string& content) {
    open_prompt(header, content, "", "", {}, {}, ButtonStyle::Success, ButtonStyle::Danger, false, Buttons::None,
                std::nullopt);
}

void close_prompt() {
    PromptState& p = prompt();
    if (p.context != ContextId::null()) {
        take_down_and_run(p.cancel_action, true);
    }
}

void escape_prompt() {
    PromptState& p = prompt();
    if (p.context == ContextId::null()) {
        return;
    }
    std::function<void()> action;
    std::function<void()> dropped_confirm;
    std::function<void()> dropped_cancel;
    {
        CallerContext caller;
        std::lock_guard ui_lock(get_ui_mutex());
        if (!is_context_shown(p.context)) {
            return;
        }
        std::optional<PromptEscape> escape;
        {
            std::lock_guard guard(p.lock);
            escape = p.escape;
        }
        if (!escape) {
            return;
        }
        if (*escape == PromptEscape::CancelButton) {
            action = take_action(p.cancel_action);
        } else {
            // Neither answer: both go with the box.
            dropped_confirm = take_action(p.confirm_action);
            dropped_cancel = take_action(p.cancel_action);
        }
        hide_context(p.context);
    }
    if (action) {
        action();
    }
}

PromptElements get_prompt_elements() {
    PromptState& p = prompt();
    return {p.context, p.header_label, p.content_label, p.button_row, p.confirm_button, p.cancel_button};
}

} // namespace zarnui
