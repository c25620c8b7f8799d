#include "RmlUi/Core/ElementDocument.h"

#include "CoreState.hpp"
#include "style/ElementStyle.hpp"
#include "style/StyleSheet.hpp"

#include "RmlUi/Core/Context.h"
#include "RmlUi/Core/Log.h"
#include "RmlUi/Core/StreamMemory.h"
#include "RmlUi/Core/StyleSheetContainer.h"
#include "RmlUi/Core/SystemInterface.h"
#include "RmlUi/Core/ElementText.h"
#include "RmlUi/Core/Factory.h"
#include "RmlUi/Core/StyleTypes.h"

#include <fstream>
#include <vector>

namespace Rml {

namespace {

Property visibilityProperty(Style::Visibility value) {
    return Property(static_cast<int>(value), Unit::KEYWORD);
}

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
    SetProperty(PropertyId::Visibility, visibilityProperty(Style::Visibility::Hidden));
}

ElementDocument::~ElementDocument() = default;

void ElementDocument::ProcessHeader(const DocumentHeader* header) {
    if (header == nullptr) {
        return;
    }
    source_url = header->source;
    if (header->rcss.empty()) {
        return;
    }
    auto sheets = std::make_shared<StyleSheetContainer>();
    for (const DocumentHeader::Resource& resource : header->rcss) {
        String text;
        String url = resource.path;
        if (resource.is_inline) {
            text = resource.content;
            if (url.empty()) {
                url = source_url;
            }
        } else {
            core::System().JoinPath(url, source_url, resource.path);
            std::ifstream file(url, std::ios::binary | std::ios::ate);
            const std::streamoff size = file ? static_cast<std::streamoff>(file.tellg()) : -1;
            if (size >= 0) {
                text.resize(static_cast<std::size_t>(size));
                file.seekg(0);
                file.read(text.data(), size);
            }
            if (size < 0 || !file) {
                Log::Message(Log::LT_ERROR, "Cannot read the style sheet '%s'.", url.c_str());
                continue;
            }
        }
        StreamMemory stream(reinterpret_cast<const byte*>(text.data()), text.size());
        stream.SetSourceURL(url);
        sheets->LoadStyleSheetContainer(&stream, resource.is_inline ? resource.line : 1);
    }
    SetStyleSheetContainer(style_sheet_container ? style_sheet_container->CombineStyleSheetContainer(*sheets) : sheets);
}

void ElementDocument::SetStyleSheetContainer(SharedPtr<StyleSheetContainer> style_sheet_container_in) {
    style_sheet_container = std::move(style_sheet_container_in);
    style_sheet = style_sheet_container ? style_sheet_container->GetCompiledStyleSheet() : nullptr;
    ElementStyle::MarkSubtreeDefinition(*this);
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
    SetProperty(PropertyId::Visibility, visibilityProperty(Style::Visibility::Visible));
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
    SetProperty(PropertyId::Visibility, visibilityProperty(Style::Visibility::Hidden));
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
