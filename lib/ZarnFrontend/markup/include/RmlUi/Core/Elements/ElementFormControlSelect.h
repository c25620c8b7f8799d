#pragma once

// A drop-down choice (<select>). It makes three non-DOM parts: "selectvalue"
// (shows the chosen option's text, also after that text changes; :checked
// while the box is open), "selectarrow" and "selectbox" (the options, which
// move into it from the select's DOM children). A click on the select opens and closes the box; a
// click on an option, or Return on it, chooses it, closes the box and sends
// change with "value". Escape or a press outside closes the box. The open box
// is drawn and hit over the rest of its document.

#include "RmlUi/Core/Elements/ElementFormControl.h"

namespace Rml {

class ElementFormControlSelect : public ElementFormControl {
public:
    explicit ElementFormControlSelect(const String& tag);
    ~ElementFormControlSelect() override;

    // Chooses the first option with this value; none when no option has it.
    void SetValue(const String& value) override;

    // The chosen option's index, -1 for none; choosing by code sends no change.
    int GetSelection() const;
    void SetSelection(int selection);
    int GetNumOptions() const;
    Element* GetOption(int index) const;

    bool IsSelectBoxVisible() const { return open; }
    void ShowSelectBox();
    void HideSelectBox();

    Element* GetSelectBox() const { return box; }

protected:
    void OnAttributeChange(const ElementAttributes& changed_attributes) override;
    void ProcessDefaultAction(Event& event) override;
    void OnChildAdd(Element* child) override;
    // The chosen option's content changed: the shown value follows it.
    void OnDescendantChange(Element* changed) override;

private:
    friend class SelectBox;

    void Choose(Element* option, bool by_user);
    void OnOptionRemove(Element* option);
    // The option that element lies in, if element lies in the box.
    Element* OptionOf(Element* element) const;
    void ShowValue();

    Element* value_part = nullptr;
    Element* arrow_part = nullptr;
    Element* box = nullptr;
    Element* selected = nullptr;
    bool open = false;
    bool setting_value = false;
};

} // namespace Rml
