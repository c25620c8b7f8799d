/*
 * Turns tag names, text and style sheet sources into objects by way of whichever instancer is
 * responsible. A tag goes through GetElementInstancer, and the instancer found there makes the
 * element, which is given that instancer and its attributes before the caller gets it. Text takes
 * the same path under the name "#text" after translation and is attached to its parent here,
 * whereas InstanceElement leaves attaching to its caller. The lookups share one process-wide
 * registry of borrowed pointers, so registrations have to be in place before the documents that
 * need them are built.
 */
#include "RmlUi/Core/Factory.h"

#include "CoreState.hpp"

#include "RmlUi/Core/Element.h"
#include "RmlUi/Core/ElementDocument.h"
#include "RmlUi/Core/ElementInstancer.h"
#include "RmlUi/Core/ElementText.h"
#include "RmlUi/Core/Elements/ElementFormControlInput.h"
#include "RmlUi/Core/Elements/ElementFormControlSelect.h"
#include "RmlUi/Core/EventListenerInstancer.h"
#include "RmlUi/Core/StreamMemory.h"
#include "RmlUi/Core/StyleSheetContainer.h"
#include "RmlUi/Core/SystemInterface.h"

#include <unordered_map>

namespace Rml {

namespace {

// Registrations are made at start-up, then only read (from any thread that
// builds documents).
struct Registry {
    // Raw pointers that nothing here deletes: a registered instancer must stay alive at least
    // until it is replaced, removed or dropped by Reset.
    std::unordered_map<String, ElementInstancer*> element_instancers;
    EventListenerInstancer* listener_instancer = nullptr;
};

// Never destroyed: elements may be released during static teardown.
Registry& registry() {
    static Registry* instance = new Registry();
    return *instance;
}

// Like the other built-in instancers, made on first request and then kept for the life of the
// process, so the pointer given to an element does not go stale.
ElementInstancerElement& plain_instancer() {
    static ElementInstancerElement* instance = new ElementInstancerElement();
    return *instance;
}

ElementInstancerText& text_instancer() {
    static ElementInstancerText* instance = new ElementInstancerText();
    return *instance;
}

ElementInstancerGeneric<ElementDocument>& document_instancer() {
    static auto* instance = new ElementInstancerGeneric<ElementDocument>();
    return *instance;
}

ElementInstancerGeneric<ElementFormControlInput>& input_instancer() {
    static auto* instance = new ElementInstancerGeneric<ElementFormControlInput>();
    return *instance;
}

ElementInstancerGeneric<ElementFormControlSelect>& select_instancer() {
    static auto* instance = new ElementInstancerGeneric<ElementFormControlSelect>();
    return *instance;
}

// Empty text counts as white space too.
bool only_white_space(const String& text) {
    for (const char c : text) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f') {
            return false;
        }
    }
    return true;
}

} // namespace

ElementInstancer::ElementInstancer() = default;
ElementInstancer::~ElementInstancer() = default;

ElementPtr ElementInstancerElement::InstanceElement(Element*, const String& tag, const XMLAttributes&) {
    return ElementPtr(new Element(tag));
}
void ElementInstancerElement::ReleaseElement(Element* element) {
    delete element;
}

ElementPtr ElementInstancerText::InstanceElement(Element*, const String& tag, const XMLAttributes&) {
    return ElementPtr(new ElementText(tag));
}
void ElementInstancerText::ReleaseElement(Element* element) {
    delete element;
}

// A second registration under a name replaces the first. Null drops it, after which the built-in
// choice for that name applies again.
void Factory::RegisterElementInstancer(const String& name, ElementInstancer* instancer) {
    if (instancer == nullptr) {
        registry().element_instancers.erase(name);
    } else {
        registry().element_instancers[name] = instancer;
    }
}

// Explicit registrations win over the built-in tags, and "*" is asked only after both. With just
// "*" registered, "div" goes to it while "input" still gets the built-in control.
ElementInstancer* Factory::GetElementInstancer(const String& tag) {
    const auto& instancers = registry().element_instancers;
    if (const auto found = instancers.find(tag); found != instancers.end()) {
        return found->second;
    }
    if (tag == "#text") {
        return &text_instancer();
    }
    if (tag == "body") {
        return &document_instancer();
    }
    if (tag == "input") {
        return &input_instancer();
    }
    if (tag == "select") {
        return &select_instancer();
    }
    if (const auto found = instancers.find("*"); found != instancers.end()) {
        return found->second;
    }
    return &plain_instancer();
}

// The instancer is picked by instancer_name alone; tag is merely passed on to it, so the two may
// differ. Null when the instancer makes nothing.
ElementPtr Factory::InstanceElement(Element* parent, const String& instancer_name, const String& tag,
                                    const XMLAttributes& attributes) {
    ElementInstancer* instancer = GetElementInstancer(instancer_name);
    ElementPtr element = instancer->InstanceElement(parent, tag, attributes);
    if (!element) {
        return nullptr;
    }
    element->SetInstancer(instancer);
    element->SetAttributes(attributes);
    return element;
}

// White space counts as success although no element is made for it; false means that the text
// could not be placed.
bool Factory::InstanceElementText(Element* parent, const String& text) {
    if (parent == nullptr) {
        return false;
    }
    String translated;
    core::System().TranslateString(translated, text);
    if (only_white_space(translated)) {
        return true;
    }
    ElementPtr element = InstanceElement(parent, "#text", "#text", XMLAttributes());
    // A registered "#text" instancer may return some other element type. The cast catches that
    // before SetText, and the element is let go along with its ElementPtr.
    auto* text_element = dynamic_cast<ElementText*>(element.get());
    if (text_element == nullptr) {
        return false;
    }
    text_element->SetText(translated);
    parent->AppendChild(std::move(element));
    return true;
}

void Factory::RegisterEventListenerInstancer(EventListenerInstancer* instancer) {
    registry().listener_instancer = instancer;
}

// Null when no listener instancer is registered.
EventListener* Factory::InstanceEventListener(const String& value, Element* element) {
    EventListenerInstancer* instancer = registry().listener_instancer;
    return instancer != nullptr ? instancer->InstanceEventListener(value, element) : nullptr;
}

SharedPtr<StyleSheetContainer> Factory::InstanceStyleSheetStream(Stream* stream) {
    if (stream == nullptr) {
        return nullptr;
    }
    auto container = std::make_shared<StyleSheetContainer>();
    container->LoadStyleSheetContainer(stream);
    return container;
}

// The stream lives only for this call, so the container has to be filled completely before
// InstanceStyleSheetStream returns.
SharedPtr<StyleSheetContainer> Factory::InstanceStyleSheetString(const String& string) {
    StreamMemory stream(reinterpret_cast<const byte*>(string.data()), string.size());
    return InstanceStyleSheetStream(&stream);
}

// Forgets the registrations without deleting the instancers; the built-in ones remain available.
void Factory::Reset() {
    registry().element_instancers.clear();
    registry().listener_instancer = nullptr;
}

} // namespace Rml
