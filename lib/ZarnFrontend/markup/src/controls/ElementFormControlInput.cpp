/*
 * Edits one line of UTF-8 text held in the "value" attribute and draws it through two child parts,
 * a text node and a thin caret. Key, text and mouse events reach ProcessDefaultAction, which moves
 * the caret or builds a new value and hands it to Edit. Edit stores the value, sets the caret,
 * refreshes the shown text and then sends Change. The caret and anchor are byte offsets into the
 * value, not into the shown text, which differs for passwords; the selection lies between them.
 */
#include "RmlUi/Core/Elements/ElementFormControlInput.h"

#include "core/CoreState.hpp"
#include "font/FontDatabase.hpp"

#include "RmlUi/Core/Context.h"
#include "RmlUi/Core/ElementText.h"
#include "RmlUi/Core/Event.h"
#include "RmlUi/Core/Factory.h"
#include "RmlUi/Core/Input.h"
#include "RmlUi/Core/SystemInterface.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace Rml {

namespace {

// One of these stands for every character of a password. (Assumed: the
// glyph every face has.)
constexpr char password_mask = '*';

// True for the second and later bytes of a UTF-8 character, whose top two bits are 10. In "é" (C3
// A9) the test fails for C3 and holds for A9.
bool continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Steps back one byte, then over continuation bytes to the first byte of the character. In "aé" (3
// bytes) offset 3 goes to 2 and then 1; offset 0 stays 0.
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

// The mirror of previous_boundary: offset 1 in "aé" gives 3, and an offset at or past the end
// gives the text's size.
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
        // Compared as unsigned, bytes from 0x80 up pass the test below; as a signed char they
        // would be negative, and every non-ASCII character would be lost.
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
        // Keeps runs of spaces as typed, so that the drawn text agrees with the widths PlaceCaret
        // and CaretAt measure.
        made->SetProperty("white-space", "pre");
        shown = static_cast<ElementText*>(AppendChild(std::move(text), false));
    }
    caret_part = AppendChild(Factory::InstanceElement(this, "*", "caret", XMLAttributes()), false);
    if (caret_part != nullptr) {
        caret_part->SetProperty(PropertyId::Display, Property(static_cast<int>(Style::Display::None), Unit::KEYWORD));
        // A relative offset shifts only where the caret is drawn, so PlaceCaret can move it back
        // over the text without disturbing the layout.
        caret_part->SetProperty("position", "relative");
        caret_part->SetProperty("width", "1px");
        caret_part->SetProperty("pointer-events", "none");
    }
}

ElementFormControlInput::~ElementFormControlInput() = default;

// Goes through OnAttributeChange with editing unset, so the caret moves to the end of the new
// value. No Change event is sent from here, unlike in Edit.
void ElementFormControlInput::SetValue(const String& value) {
    SetAttribute("value", value);
}

// Gives the lower and the higher byte offset, whichever way the selection was made. Either pointer
// may be null.
void ElementFormControlInput::GetSelection(int* selection_start, int* selection_end) const {
    if (selection_start != nullptr) {
        *selection_start = static_cast<int>(std::min(anchor, caret));
    }
    if (selection_end != nullptr) {
        *selection_end = static_cast<int>(std::max(anchor, caret));
    }
}

// Negative offsets become 0 and those past the end become the value's size. The order is kept: (5,
// 2) in a value of 8 bytes puts the anchor at 5 and the caret at 2, and GetSelection then reports
// 2 and 5.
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
            // The class of the old type must go before type is overwritten, as its name is lost
            // afterwards.
            SetClass(type, false);
            type = new_type;
            refresh = true;
        } else if (name == "value" && !editing) {
            // A value set from outside drops the selection and puts the caret at the end. During
            // Edit the branch is skipped, because Edit places the caret itself.
            caret = anchor = GetValue().size();
            refresh = true;
        }
    }
    // The type stays a class whatever the class attribute says.
    SetClass(type, true);
    // Refreshing once after the loop means a type and a value changed together are both in place,
    // in whichever order they were visited.
    if (refresh) {
        Refresh();
    }
}

// Rebuilds the shown text from the value, then the caret, whose place is measured on that text. A
// type other than "password" or "text" shows nothing.
void ElementFormControlInput::Refresh() {
    if (shown == nullptr) {
        return;
    }
    const String value = GetValue();
    String text;
    if (type == "password") {
        for (const char c : value) {
            // Only first bytes add a mask, so "aé", 3 bytes long, shows as two masks.
            if (!continuation(c)) {
                text += password_mask;
            }
        }
    } else if (type == "text") {
        text = value;
    }
    shown->SetText(text);
    PlaceCaret();
}

void ElementFormControlInput::PlaceCaret() {
    if (caret_part == nullptr) {
        return;
    }
    const Context* context = GetContext();
    // The caret shows only in an editable field that holds its context's focus; otherwise the part
    // is taken out of the layout.
    if (!Editable() || context == nullptr || context->GetFocusElement() != this) {
        caret_part->SetProperty(PropertyId::Display, Property(static_cast<int>(Style::Display::None), Unit::KEYWORD));
        return;
    }
    // The part follows the whole text; it moves back over what lies after the caret.
    const Style::ComputedValues& v = GetComputedValues();
    const font::Font font = font::Resolve(v.font_family, v.font_style, v.font_weight, v.font_size);
    const String& text = GetShownText();
    const String value = GetValue();
    // For plain text the value and the shown text share offsets. For a password the characters
    // before the caret are counted instead: with "éa" and the caret at byte 2, shown_at is 1.
    std::size_t shown_at = std::min(caret, text.size());
    if (IsPassword()) {
        shown_at = 0;
        for (std::size_t i = 0; i < std::min(caret, value.size()); i++) {
            shown_at += continuation(value[i]) ? 0 : 1;
        }
    }
    // The width of the text behind the caret is how far the part must move left. With the caret at
    // the end it is 0; if the rest measures 14 px, left becomes -14 px.
    const float after = font::MeasureString(font, std::string_view(text).substr(shown_at), v.letter_spacing);
    caret_part->SetProperty(PropertyId::Display,
                            Property(static_cast<int>(Style::Display::InlineBlock), Unit::KEYWORD));
    caret_part->SetProperty(PropertyId::Left, Property(-after, Unit::PX));
    caret_part->SetProperty(PropertyId::Height, Property(v.line_height.value, Unit::PX));
    caret_part->SetProperty(PropertyId::BackgroundColor, Property(v.color, Unit::COLOUR));
}

// Turns a distance from the content box's left edge into the byte offset of the nearest character
// boundary in the value.
std::size_t ElementFormControlInput::CaretAt(float x) const {
    const Style::ComputedValues& v = GetComputedValues();
    const font::Font font = font::Resolve(v.font_family, v.font_style, v.font_weight, v.font_size);
    const String& text = GetShownText();
    const String value = GetValue();
    // Boundaries walk the shown text and the value side by side (one mask
    // character per character of a password).
    std::size_t best_value = 0, shown_at = 0, value_at = 0;
    float best = std::fabs(x);
    while (shown_at < text.size() && value_at < value.size()) {
        shown_at = next_boundary(text, shown_at);
        value_at = next_boundary(value, value_at);
        const float distance =
            std::fabs(font::MeasureString(font, std::string_view(text).substr(0, shown_at), v.letter_spacing) - x);
        // On a tie the earlier boundary stays. With boundaries at 0, 8 and 16 px, x = 11 gives
        // distances 11, 3 and 5 and picks the one at 8; so does x = 12, where 8 and 16 are equally
        // far.
        if (distance < best) {
            best = distance;
            best_value = value_at;
        }
    }
    return best_value;
}

void ElementFormControlInput::Edit(const String& edited, std::size_t caret_after) {
    // While the flag is set, OnAttributeChange neither moves the caret to the end nor refreshes,
    // which leaves both to the lines below.
    editing = true;
    SetAttribute("value", edited);
    editing = false;
    caret = anchor = std::min(caret_after, edited.size());
    Refresh();
    // Sent last, so that listeners find the value, the caret and the shown text already up to
    // date.
    DispatchEvent(EventId::Change, Dictionary{{"value", edited}, {"linebreak", false}});
}

// Expects offsets inside the value, which HandleKey ensures by clamping first: string::erase
// throws for a start past the end.
void ElementFormControlInput::EraseSelection() {
    const std::size_t from = std::min(anchor, caret), to = std::max(anchor, caret);
    String value = GetValue();
    value.erase(from, to - from);
    Edit(value, from);
}

// Replaces the selection, or inserts at the caret without one. In "abcd" with 1 to 3 selected, "X"
// gives "aXd" and the caret at 2. The offsets are clamped here because typed text does not pass
// through HandleKey.
void ElementFormControlInput::Insert(const String& text) {
    const String kept = printable(text);
    // Text with nothing printable still counts as a replacement when there is a selection, and so
    // erases it.
    if (kept.empty() && !HasSelection()) {
        return;
    }
    String value = GetValue();
    const std::size_t from = std::min(std::min(anchor, caret), value.size());
    const std::size_t to = std::min(std::max(anchor, caret), value.size());
    value.replace(from, to - from, kept);
    Edit(value, from + kept.size());
}

// With extend the anchor stays and the selection grows or shrinks; without it the anchor follows
// and the selection ends.
void ElementFormControlInput::MoveCaret(std::size_t to, bool extend) {
    caret = to;
    if (!extend) {
        anchor = caret;
    }
    PlaceCaret();
}

// Returns true for a key the field uses, even when nothing changes, such as backspace at the
// start. The caller then stops the event; false lets it travel on.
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
            // Removes a whole character, not a byte: with the caret behind "é", both of its bytes
            // go.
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
        // Without shift, an arrow key first collapses a selection to its edge: with 2 to 5
        // selected, left goes to 2 and right to 5.
        MoveCaret(HasSelection() && !shift ? low : previous_boundary(value, caret), shift);
        return true;
    case Input::KI_RIGHT: MoveCaret(HasSelection() && !shift ? high : next_boundary(value, caret), shift); return true;
    case Input::KI_HOME: MoveCaret(0, shift); return true;
    case Input::KI_END: MoveCaret(value.size(), shift); return true;
    default: break;
    }
    if (!ctrl) {
        return false;
    }
    switch (key) {
    case Input::KI_A:
        anchor = 0;
        // Extending keeps the anchor just set to 0, so the whole value is selected.
        MoveCaret(value.size(), true);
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
    default: return false;
    }
}

void ElementFormControlInput::ProcessDefaultAction(Event& event) {
    ElementFormControl::ProcessDefaultAction(event);
    // Events from child elements are left alone, as is everything while the field is disabled or
    // not editable.
    if (event.GetTargetElement() != this || !Editable() || IsDisabled()) {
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
    case EventId::Mousedown:
        if (event.GetParameter<int>("button", -1) == 0) {
            // The mouse position is made relative to the content box, the origin CaretAt measures
            // from. The click also ends a selection.
            MoveCaret(CaretAt(event.GetParameter<float>("mouse_x", 0.0f) - GetAbsoluteOffset(BoxArea::Content).x),
                      false);
        }
        break;
    case EventId::Focus:
        caret = anchor = GetValue().size();
        PlaceCaret();
        core::System().ActivateKeyboard(GetAbsoluteOffset(BoxArea::Content), GetComputedValues().line_height.value);
        break;
    case EventId::Blur:
        // Leaving the field drops the selection but keeps the caret's offset; PlaceCaret hides the
        // part once the context's focus is elsewhere.
        anchor = caret;
        PlaceCaret();
        core::System().DeactivateKeyboard();
        break;
    default: break;
    }
}

} // namespace Rml
