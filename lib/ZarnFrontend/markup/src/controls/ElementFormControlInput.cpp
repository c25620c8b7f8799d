#include "RmlUi/Core/Elements/ElementFormControlInput.h"

#include "core/CoreState.hpp"

#include "RmlUi/Core/ElementText.h"
#include "RmlUi/Core/Event.h"
#include "RmlUi/Core/Factory.h"
#include "RmlUi/Core/Input.h"
#include "RmlUi/Core/SystemInterface.h"

#include <algorithm>

namespace Rml {

namespace {

// One of these stands for every character of a password. (Assumed: the
// glyph every face has.)
constexpr char password_mask = '*';

bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::size_t previous_boundary(const String& text, std::size_t at) {
    if (at == 0) {
        return 0;
    }
    at--;
    while (at > 0 && continuation(text[at])) {
        at--;
    }
    return at;
}

std::size_t next_boundary(const String& text, std::size_t at) {
    if (at >= text.size()) {
        return text.size();
    }
    at++;
    while (at < text.size() && continuation(text[at])) {
        at++;
    }
    return at;
}

// A one-line field takes no control characters (line feeds, tabs, ...).
String printable(const String& text) {
    String kept;
    kept.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7F) {
            kept += c;
        }
    }
    return kept;
}

} // namespace

ElementFormControlInput::ElementFormControlInput(const String& in_tag) : ElementFormControl(in_tag) {
    SetClass(type, true);
    ElementPtr text = Factory::InstanceElement(this, "#text", "#text", XMLAttributes());
    if (auto* made = dynamic_cast<ElementText*>(text.get())) {
        made->SetProperty("white-space", "pre");
        shown = static_cast<ElementText*>(AppendChild(std::move(text), false));
    }
}

ElementFormControlInput::~ElementFormControlInput() = default;

void ElementFormControlInput::SetValue(const String& value) { SetAttribute("value", value); }

void ElementFormControlInput::GetSelection(int* selection_start, int* selection_end) const {
    if (selection_start != nullptr) {
        *selection_start = static_cast<int>(std::min(anchor, caret));
    }
    if (selection_end != nullptr) {
        *selection_end = static_cast<int>(std::max(anchor, caret));
    }
}

void ElementFormControlInput::SetSelectionRange(int selection_start, int selection_end) {
    const std::size_t size = GetValue().size();
    anchor = std::min(static_cast<std::size_t>(std::max(selection_start, 0)), size);
    caret = std::min(static_cast<std::size_t>(std::max(selection_end, 0)), size);
}

const String& ElementFormControlInput::GetShownText() const {
    return shown != nullptr ? shown->GetText() : type;
}

void ElementFormControlInput::OnAttributeChange(const ElementAttributes& changed_attributes) {
    ElementFormControl::OnAttributeChange(changed_attributes);
    bool refresh = false;
    for (const auto& [name, value] : changed_attributes) {
        if (name == "type") {
            String new_type = value.Get<String>();
            if (new_type.empty()) {
                new_type = "text";
            }
            SetClass(type, false);
            type = new_type;
            refresh = true;
        } else if (name == "value" && !editing) {
            caret = anchor = GetValue().size();
            refresh = true;
        }
    }
    // The type stays a class whatever the class attribute says.
    SetClass(type, true);
    if (refresh) {
        Refresh();
    }
}

void ElementFormControlInput::Refresh() {
    if (shown == nullptr) {
        return;
    }
    const String value = GetValue();
    String text;
    if (type == "password") {
        for (const char c : value) {
            if (!continuation(c)) {
                text += password_mask;
            }
        }
    } else if (type == "text") {
        text = value;
    }
    shown->SetText(text);
}

void ElementFormControlInput::Edit(const String& edited, std::size_t caret_after) {
    editing = true;
    SetAttribute("value", edited);
    editing = false;
    caret = anchor = std::min(caret_after, edited.size());
    Refresh();
    DispatchEvent(EventId::Change, Dictionary{{"value", edited}, {"linebreak", false}});
}

void ElementFormControlInput::EraseSelection() {
    const std::size_t from = std::min(anchor, caret), to = std::max(anchor, caret);
    String value = GetValue();
    value.erase(from, to - from);
    Edit(value, from);
}

void ElementFormControlInput::Insert(const String& text) {
    const String kept = printable(text);
    if (kept.empty() && !HasSelection()) {
        return;
    }
    String value = GetValue();
    const std::size_t from = std::min(std::min(anchor, caret), value.size());
    const std::size_t to = std::min(std::max(anchor, caret), value.size());
    value.replace(from, to - from, kept);
    Edit(value, from + kept.size());
}

void ElementFormControlInput::MoveCaret(std::size_t to, bool extend) {
    caret = to;
    if (!extend) {
        anchor = caret;
    }
}

bool ElementFormControlInput::HandleKey(int key, int modifiers) {
    const bool ctrl = (modifiers & Input::KM_CTRL) != 0;
    const bool shift = (modifiers & Input::KM_SHIFT) != 0;
    const String value = GetValue();
    caret = std::min(caret, value.size());
    anchor = std::min(anchor, value.size());
    const std::size_t low = std::min(anchor, caret), high = std::max(anchor, caret);
    switch (key) {
    case Input::KI_BACK:
        if (HasSelection()) {
            EraseSelection();
        } else if (caret > 0) {
            const std::size_t from = previous_boundary(value, caret);
            Edit(String(value).erase(from, caret - from), from);
        }
        return true;
    case Input::KI_DELETE:
        if (HasSelection()) {
            EraseSelection();
        } else if (caret < value.size()) {
            const std::size_t to = next_boundary(value, caret);
            Edit(String(value).erase(caret, to - caret), caret);
        }
        return true;
    case Input::KI_LEFT:
        MoveCaret(HasSelection() && !shift ? low : previous_boundary(value, caret), shift);
        return true;
    case Input::KI_RIGHT:
        MoveCaret(HasSelection() && !shift ? high : next_boundary(value, caret), shift);
        return true;
    case Input::KI_HOME:
        MoveCaret(0, shift);
        return true;
    case Input::KI_END:
        MoveCaret(value.size(), shift);
        return true;
    default:
        break;
    }
    if (!ctrl) {
        return false;
    }
    switch (key) {
    case Input::KI_A:
        anchor = 0;
        caret = value.size();
        return true;
    case Input::KI_C:
    case Input::KI_X:
        // A password never leaves the field.
        if (HasSelection() && !IsPassword()) {
            core::System().SetClipboardText(value.substr(low, high - low));
            if (key == Input::KI_X) {
                EraseSelection();
            }
        }
        return true;
    case Input::KI_V: {
        String pasted;
        core::System().GetClipboardText(pasted);
        Insert(pasted);
        return true;
    }
    default:
        return false;
    }
}

void ElementFormControlInput::ProcessDefaultAction(Event& event) {
    ElementFormControl::ProcessDefaultAction(event);
    const bool editable = type == "text" || type == "password";
    if (event.GetTargetElement() != this || !editable || IsDisabled()) {
        return;
    }
    switch (event.GetId()) {
    case EventId::Keydown: {
        const int key = event.GetParameter<int>("key_identifier", 0);
        int modifiers = 0;
        if (event.GetParameter<int>("ctrl_key", 0) != 0) {
            modifiers |= Input::KM_CTRL;
        }
        if (event.GetParameter<int>("shift_key", 0) != 0) {
            modifiers |= Input::KM_SHIFT;
        }
        if (HandleKey(key, modifiers)) {
            event.StopPropagation();
        }
        break;
    }
    case EventId::Textinput:
        Insert(event.GetParameter<String>("text", String()));
        event.StopPropagation();
        break;
    case EventId::Focus:
        caret = anchor = GetValue().size();
        core::System().ActivateKeyboard(GetAbsoluteOffset(BoxArea::Content), GetComputedValues().line_height.value);
        break;
    case EventId::Blur:
        anchor = caret;
        core::System().DeactivateKeyboard();
        break;
    default:
        break;
    }
}

} // namespace Rml
