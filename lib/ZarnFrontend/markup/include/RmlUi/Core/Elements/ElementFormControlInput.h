#pragma once

// A one-line text field (<input>, type "text" or "password"; the type is also a
// class, so sheets write input.text). The "value" attribute follows every edit,
// and every edit sends change with "value". A password field shows one mask
// character per character and is not copied or cut to the clipboard.
//
// Keys: Backspace, Delete, Left, Right, Home, End (Shift extends the selection),
// Ctrl+A selects everything, Ctrl+C, Ctrl+X and Ctrl+V use the system clipboard.
// A press places the caret at the nearest character boundary. While the field
// has focus its caret shows as a non-DOM "caret" part one pixel wide in the
// text colour.

#include "RmlUi/Core/Elements/ElementFormControl.h"

namespace Rml {

class ElementText;

class ElementFormControlInput : public ElementFormControl {
public:
    explicit ElementFormControlInput(const String& tag);
    ~ElementFormControlInput() override;

    void SetValue(const String& value) override;

    // The caret and the other end of the selection, as byte offsets into the value.
    int GetCaretIndex() const { return static_cast<int>(caret); }
    void GetSelection(int* selection_start, int* selection_end) const;
    void SetSelectionRange(int selection_start, int selection_end);

    // What the field shows: the value, or its mask for a password.
    const String& GetShownText() const;

protected:
    void OnAttributeChange(const ElementAttributes& changed_attributes) override;
    void ProcessDefaultAction(Event& event) override;

private:
    bool IsPassword() const { return type == "password"; }
    // The value becomes edited; the caret lands at caret_after.
    void Edit(const String& edited, std::size_t caret_after);
    // Replaces the selection by text (the edit of typing and pasting).
    void Insert(const String& text);
    void EraseSelection();
    bool HasSelection() const { return anchor != caret; }
    void MoveCaret(std::size_t to, bool extend);
    void Refresh();
    // Shows, places and sizes the caret part (hidden while the field has no focus).
    void PlaceCaret();
    // The value's character boundary nearest to x px from the content box's left.
    std::size_t CaretAt(float x) const;
    bool Editable() const { return type == "text" || type == "password"; }
    bool HandleKey(int key, int modifiers);

    String type = "text";
    std::size_t caret = 0;
    std::size_t anchor = 0;
    ElementText* shown = nullptr;  // non-DOM child
    Element* caret_part = nullptr; // non-DOM child after the text
    bool editing = false;
};

} // namespace Rml
