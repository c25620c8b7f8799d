#include "RmlUi/Core/ElementDocument.h"

#include "RmlUi/Core/Context.h"
#include "RmlUi/Core/ElementText.h"
#include "RmlUi/Core/Factory.h"
#include "RmlUi/Core/StyleTypes.h"

#include <vector>

namespace Rml {

namespace {

Property visibility(Style::Visibility value) { return Property(static_cast<int>(value), Unit::KEYWORD); }

// The first element below root, in tree order, with the attribute.
Element* find_with_attribute(Element* root, const String& attribute) {
    std::vector<Element*> pending;
    for (int i = root->GetNumChildren() - 1; i >= 0; i--) {
        pending.push_back(root->GetChild(i));
    }
    while (!pending.empty()) {
        Element* element = pending.back();
        pending.pop_back();
        if (element->HasAttribute(attribute)) {
            return element;
        }
        for (int i = element->GetNumChildren() - 1; i >= 0; i--) {
            pending.push_back(element->GetChild(i));
        }
    }
    return nullptr;
}

} // namespace

ElementDocument::ElementDocument(const String& in_tag) : Element(in_tag) {
    is_document_ = true;
    // Documents start hidden; Show reveals them.
    SetProperty(PropertyId::Visibility, visibility(Style::Visibility::Hidden));
}

ElementDocument::~ElementDocument() = default;

void ElementDocument::ProcessHeader(const DocumentHeader* header) {
    if (header != nullptr) {
        source_url = header->source;
    }
}

void ElementDocument::PullToFront() {
    if (Context* owner = GetContext()) {
        owner->PullDocumentToFront(this);
    }
}

void ElementDocument::PushToBack() {
    if (Context* owner = GetContext()) {
        owner->PushDocumentToBack(this);
    }
}

void ElementDocument::Show(ModalFlag modal_flag, FocusFlag focus_flag) {
    if (modal_flag != ModalFlag::Keep) {
        modal = modal_flag == ModalFlag::Modal;
    }
    SetProperty(PropertyId::Visibility, visibility(Style::Visibility::Visible));
    DispatchEvent(EventId::Show, Dictionary());
    switch (focus_flag) {
    case FocusFlag::None: break;
    case FocusFlag::Document: Focus(); break;
    case FocusFlag::Keep: GetFocusLeafNode()->Focus(); break;
    case FocusFlag::Auto: {
        Element* autofocus = find_with_attribute(this, "autofocus");
        if (autofocus == nullptr || !autofocus->Focus()) {
            Focus();
        }
        break;
    }
    }
}

void ElementDocument::Hide() {
    SetProperty(PropertyId::Visibility, visibility(Style::Visibility::Hidden));
    DispatchEvent(EventId::Hide, Dictionary());
    if (Context* owner = GetContext()) {
        owner->UnfocusDocument(this);
    }
}

void ElementDocument::Close() {
    if (Context* owner = GetContext()) {
        owner->UnloadDocument(this);
    }
}

ElementPtr ElementDocument::CreateElement(const String& name) {
    return Factory::InstanceElement(nullptr, name, name, XMLAttributes());
}

ElementPtr ElementDocument::CreateTextNode(const String& text) {
    ElementPtr element = Factory::InstanceElement(nullptr, "#text", "#text", XMLAttributes());
    auto* text_element = dynamic_cast<ElementText*>(element.get());
    if (text_element == nullptr) {
        return nullptr;
    }
    text_element->SetText(text);
    return element;
}

} // namespace Rml
