/*
 * Shows one chosen option and opens a box with all of them. Options added to the select are moved
 * into the box, and the chosen one is kept as a plain pointer beside the "value" attribute. Choose
 * keeps that pointer, the "checked" pseudo-class, the attribute and the shown text in step,
 * whether the choice comes from code, an attribute, or a click or key. While the box is open, the
 * select is listed in its context's popups.
 */
#include "RmlUi/Core/Elements/ElementFormControlSelect.h"

#include "core/ElementUtilities.hpp"

#include "RmlUi/Core/Context.h"
#include "RmlUi/Core/ElementText.h"
#include "RmlUi/Core/Event.h"
#include "RmlUi/Core/Factory.h"
#include "RmlUi/Core/Input.h"
#include "RmlUi/Core/StyleTypes.h"

#include <algorithm>
#include <vector>

namespace Rml {

// The box of options; it tells its select when an option leaves.
class SelectBox final : public Element {
public:
    explicit SelectBox(ElementFormControlSelect& in_owner) : Element("selectbox"), owner(in_owner) {}

protected:
    // Lets the select drop its pointer to a chosen option before that option is gone.
    void OnChildRemove(Element* child) override { owner.OnOptionRemove(child); }

private:
    ElementFormControlSelect& owner;
};

namespace {

Property keyword(Style::Display display) {
    return Property(static_cast<int>(display), Unit::KEYWORD);
}

// The text an option shows: every text node inside it, in order.
String text_of(Element& element) {
    String text;
    std::vector<Element*> pending{&element};
    while (!pending.empty()) {
        Element* walk = pending.back();
        pending.pop_back();
        if (const auto* node = dynamic_cast<const ElementText*>(walk)) {
            text += node->GetText();
        }
        // Children are pushed last to first, so the first is popped next and the text comes out in
        // document order: for children A and B the stack takes B, then A, and A is read first.
        for (int i = walk->GetNumChildren() - 1; i >= 0; i--) {
            pending.push_back(walk->GetChild(i));
        }
    }
    return text;
}

} // namespace

ElementFormControlSelect::ElementFormControlSelect(const String& in_tag) : ElementFormControl(in_tag) {
    value_part = AppendChild(Factory::InstanceElement(this, "*", "selectvalue", XMLAttributes()), false);
    arrow_part = AppendChild(Factory::InstanceElement(this, "*", "selectarrow", XMLAttributes()), false);
    // Made directly because the box needs a reference to its select; ElementReleaser deletes an
    // element that no instancer made.
    box = AppendChild(ElementPtr(new SelectBox(*this)), false);
    box->SetProperty(PropertyId::Display, keyword(Style::Display::None));
    // Under the select, out of the flow.
    box->SetProperty("position", "absolute");
    box->SetProperty("top", "100%");
    box->SetProperty("left", "0px");
}

ElementFormControlSelect::~ElementFormControlSelect() = default;

// Moves an option added directly under the select into the box; other children stay where they
// are. Once moved, the option's parent is the box, so the parent test keeps it from being moved
// again.
void ElementFormControlSelect::OnChildAdd(Element* child) {
    ElementFormControl::OnChildAdd(child);
    if (box == nullptr || child->GetParentNode() != this || child->GetTagName() != "option") {
        return;
    }
    ElementPtr option = RemoveChild(child);
    if (!option) {
        return;
    }
    box->AppendChild(std::move(option));
    const String value = GetValue();
    // The first option that is marked "selected" or matches a value set earlier is chosen, without
    // a Change event. An empty value matches nothing here, or an option without a "value"
    // attribute would be chosen at once.
    if (selected == nullptr && (child->HasAttribute("selected") ||
                                (!value.empty() && child->GetAttribute<String>("value", String()) == value))) {
        Choose(child, false);
    }
}

void ElementFormControlSelect::OnDescendantChange(Element* changed) {
    ElementFormControl::OnDescendantChange(changed);
    // An option's text may arrive or change after it was chosen, so the shown copy is made again.
    // Changes in other options do not matter to it.
    if (selected != nullptr && core::IsInside(changed, selected)) {
        ShowValue();
    }
}

void ElementFormControlSelect::OnOptionRemove(Element* option) {
    if (option == selected) {
        // The option must still be alive here, as Choose takes the "checked" pseudo-class off it.
        // The select's value becomes empty.
        Choose(nullptr, false);
    }
}

void ElementFormControlSelect::OnAttributeChange(const ElementAttributes& changed_attributes) {
    ElementFormControl::OnAttributeChange(changed_attributes);
    const auto found = changed_attributes.find("value");
    // Choose writes the attribute itself with setting_value set; without that test the write would
    // come back here and search for an option again.
    if (found == changed_attributes.end() || setting_value || box == nullptr) {
        return;
    }
    // A value no option has yet may still come with options added later.
    const String value = found->second.Get<String>();
    for (int i = 0; i < GetNumOptions(); i++) {
        if (GetOption(i)->GetAttribute<String>("value", String()) == value) {
            Choose(GetOption(i), false);
            return;
        }
    }
    // Only the choice is cleared. The attribute keeps the unmatched value, which OnChildAdd
    // compares with options added later.
    if (selected != nullptr) {
        selected->SetPseudoClass("checked", false);
        selected = nullptr;
    }
    ShowValue();
}

// Chooses the first option with this value. Without a match the choice is cleared and the
// attribute emptied, so the value is not kept for later options as it is when the attribute is set
// directly.
void ElementFormControlSelect::SetValue(const String& value) {
    for (int i = 0; i < GetNumOptions(); i++) {
        if (GetOption(i)->GetAttribute<String>("value", String()) == value) {
            Choose(GetOption(i), false);
            return;
        }
    }
    Choose(nullptr, false);
}

int ElementFormControlSelect::GetSelection() const {
    for (int i = 0; i < GetNumOptions(); i++) {
        if (GetOption(i) == selected) {
            return i;
        }
    }
    return -1;
}

// An index without an option gives null from GetOption, which clears the choice; -1 does so,
// matching what GetSelection returns for no choice.
void ElementFormControlSelect::SetSelection(int selection) {
    Choose(GetOption(selection), false);
}

int ElementFormControlSelect::GetNumOptions() const {
    return box != nullptr ? box->GetNumChildren() : 0;
}

Element* ElementFormControlSelect::GetOption(int index) const {
    return box != nullptr && index >= 0 ? box->GetChild(index) : nullptr;
}

// Makes option the chosen one, or clears the choice for null. Only a choice by the user closes the
// box and sends Change, even when the same option is picked again.
void ElementFormControlSelect::Choose(Element* option, bool by_user) {
    if (selected != nullptr) {
        // The old option is unmarked before the new one is marked, so choosing the same option
        // twice leaves it checked.
        selected->SetPseudoClass("checked", false);
    }
    selected = option;
    if (selected != nullptr) {
        selected->SetPseudoClass("checked", true);
    }
    const String value = selected != nullptr ? selected->GetAttribute<String>("value", String()) : String();
    setting_value = true;
    SetAttribute("value", value);
    setting_value = false;
    ShowValue();
    if (by_user) {
        // Looked up before the box is hidden, since hiding it may take the focus away from an
        // option. Focus then returns to the select so that keys keep reaching it.
        const bool focus_in_box = GetContext() != nullptr && core::IsInside(GetContext()->GetFocusElement(), box);
        HideSelectBox();
        if (focus_in_box) {
            Focus();
        }
        DispatchEvent(EventId::Change, Dictionary{{"value", value}});
    }
}

void ElementFormControlSelect::ShowValue() {
    if (value_part == nullptr) {
        return;
    }
    // The old text goes first, so with nothing chosen the part stays empty.
    value_part->SetInnerRML(String());
    if (selected != nullptr) {
        Factory::InstanceElementText(value_part, text_of(*selected));
    }
}

// Climbs from the element to the direct child of the box that holds it, so a click on text inside
// an option finds the option. Null for the select itself and for elements outside the box.
Element* ElementFormControlSelect::OptionOf(Element* element) const {
    for (Element* walk = element; walk != nullptr && walk != this; walk = walk->GetParentNode()) {
        if (walk->GetParentNode() == box) {
            return walk;
        }
    }
    return nullptr;
}

void ElementFormControlSelect::ShowSelectBox() {
    // The open flag also keeps the select from being listed twice in the context's popups.
    if (open || box == nullptr) {
        return;
    }
    open = true;
    box->SetProperty(PropertyId::Display, keyword(Style::Display::Block));
    box->on_top_ = true;
    value_part->SetPseudoClass("checked", true);
    if (Context* context = GetContext()) {
        context->popups.push_back(this);
    }
}

void ElementFormControlSelect::HideSelectBox() {
    if (!open) {
        return;
    }
    open = false;
    box->SetProperty(PropertyId::Display, keyword(Style::Display::None));
    box->on_top_ = false;
    value_part->SetPseudoClass("checked", false);
    if (Context* context = GetContext()) {
        auto& popups = context->popups;
        popups.erase(std::remove(popups.begin(), popups.end(), this), popups.end());
    }
}

void ElementFormControlSelect::ProcessDefaultAction(Event& event) {
    ElementFormControl::ProcessDefaultAction(event);
    if (IsDisabled()) {
        return;
    }
    Element* target = event.GetTargetElement();
    if (event.GetId() == EventId::Click) {
        if (Element* option = OptionOf(target)) {
            if (!option->HasAttribute("disabled")) {
                Choose(option, true);
            }
        } else if (!core::IsInside(target, box)) {
            open ? HideSelectBox() : ShowSelectBox();
        }
        return;
    }
    if (event.GetId() != EventId::Keydown || !open) {
        return;
    }
    const int key = event.GetParameter<int>("key_identifier", 0);
    switch (key) {
    case Input::KI_ESCAPE: {
        const bool focus_in_box = GetContext() != nullptr && core::IsInside(GetContext()->GetFocusElement(), box);
        HideSelectBox();
        if (focus_in_box) {
            Focus();
        }
        event.StopPropagation();
        break;
    }
    case Input::KI_UP:
    case Input::KI_DOWN: {
        // Focus walks the options that take it.
        const int step = key == Input::KI_UP ? -1 : 1;
        const Element* current = OptionOf(target);
        // The search starts at the option holding the event's target, or at the chosen one when
        // the target is in no option; -1 means neither exists.
        int index = -1;
        for (int i = 0; i < GetNumOptions(); i++) {
            if (GetOption(i) == (current != nullptr ? current : selected)) {
                index = i;
            }
        }
        // Down from -1 begins at option 0. Up from -1 must begin past the end: with 3 options i
        // starts at 3 and steps to 2, the last. Options that are disabled or refuse focus are
        // skipped, and the walk stops at either end without wrapping.
        for (int i = index < 0 && step < 0 ? GetNumOptions() : index;;) {
            i += step;
            Element* option = GetOption(i);
            if (option == nullptr) {
                break;
            }
            if (!option->HasAttribute("disabled") && option->Focus(true)) {
                break;
            }
        }
        event.StopPropagation();
        break;
    }
    case Input::KI_RETURN:
    case Input::KI_NUMPADENTER:
        // Return on an option chooses it; on a disabled one the box stays open. With the target in
        // no option, the box closes and the choice stays as it was.
        if (Element* option = OptionOf(target)) {
            if (!option->HasAttribute("disabled")) {
                Choose(option, true);
            }
        } else {
            HideSelectBox();
        }
        event.StopPropagation();
        break;
    default: break;
    }
}

} // namespace Rml
