// Markup text from outside (mods' texts reach Element::SetInnerRML) builds a
// document; then clicks, presses and focus changes go to its elements, whose
// event attributes may name listeners that change the tree while the event is
// on its way: remove their element or its parent, replace content, stop the
// event, move focus, hide the document, send a nested event.
#include "fuzz_seeds.hpp"

#include "RmlUi/Core.h"
#include "markup_hosts.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// A custom element that reacts to its attributes, as the UI's colour element does.
class Tinted : public Rml::Element {
public:
    explicit Tinted(const Rml::String& tag) : Rml::Element(tag) {}

protected:
    void OnAttributeChange(const Rml::ElementAttributes& changed) override {
        Rml::Element::OnAttributeChange(changed);
        for (const auto& [name, value] : changed) {
            if (name == "primary" || name == "danger") {
                SetProperty(Rml::PropertyId::Display, Rml::Property(2, Rml::Unit::KEYWORD));
            }
        }
    }
};

int nested_depth = 0;

class Action : public Rml::EventListener {
public:
    explicit Action(std::string in_name) : name(std::move(in_name)) {}

    void ProcessEvent(Rml::Event& event) override {
        Rml::Element* element = event.GetCurrentElement();
        Rml::Element* parent = element->GetParentNode();
        if (name == "remove-self") {
            if (parent != nullptr) {
                parent->RemoveChild(element);
            }
        } else if (name == "remove-parent") {
            if (parent != nullptr && parent->GetParentNode() != nullptr) {
                parent->GetParentNode()->RemoveChild(parent);
            }
        } else if (name == "clear-parent") {
            if (parent != nullptr) {
                parent->SetInnerRML("");
            }
        } else if (name == "replace-document") {
            if (Rml::ElementDocument* document = element->GetOwnerDocument()) {
                document->SetInnerRML(R"(<p id="fresh" onclick="remove-self">new</p>)");
            }
        } else if (name == "stop") {
            event.StopPropagation();
        } else if (name == "stop-now") {
            event.StopImmediatePropagation();
        } else if (name == "focus") {
            element->Focus();
        } else if (name == "blur") {
            element->Blur();
        } else if (name == "hide") {
            if (Rml::ElementDocument* document = element->GetOwnerDocument()) {
                document->Hide();
            }
        } else if (name == "nested") {
            if (nested_depth < 4 && parent != nullptr) {
                nested_depth++;
                parent->DispatchEvent(Rml::EventId::Mousedown, {{"button", 0}});
                nested_depth--;
            }
        }
    }

private:
    std::string name;
};

// One listener per known action name, kept for the whole run.
class Actions : public Rml::EventListenerInstancer {
public:
    Actions() {
        for (const char* name : {"remove-self", "remove-parent", "clear-parent", "replace-document", "stop", "stop-now",
                                 "focus", "blur", "hide", "nested"}) {
            actions.push_back(new Action(name));
            names.push_back(name);
        }
    }
    Rml::EventListener* InstanceEventListener(const Rml::String& value, Rml::Element*) override {
        for (std::size_t i = 0; i < names.size(); i++) {
            if (names[i] == value) {
                return actions[i];
            }
        }
        return nullptr;
    }

private:
    std::vector<std::string> names;
    std::vector<Rml::EventListener*> actions; // live as long as the process
};

Rml::Context* start() {
    static auto* system = new markup_test::QuietSystemInterface();
    static auto* drawing = new markup_test::NullRenderInterface();
    static Actions* actions = new Actions();
    static auto* tinted = new Rml::ElementInstancerGeneric<Tinted>();
    Rml::SetSystemInterface(system);
    Rml::SetRenderInterface(drawing);
    Rml::Initialise();
    Rml::Factory::RegisterEventListenerInstancer(actions);
    Rml::Factory::RegisterElementInstancer("zarn-color", tinted);
    return Rml::CreateContext("main", {1280, 720});
}

// The element at place index of the document in tree order (non-DOM children
// included), counting around when the document is smaller.
Rml::Element* element_at(Rml::Element* root, std::size_t index) {
    std::vector<Rml::Element*> order;
    std::vector<Rml::Element*> pending{root};
    while (!pending.empty() && order.size() < 100000) {
        Rml::Element* element = pending.back();
        pending.pop_back();
        order.push_back(element);
        for (int i = element->GetNumChildren(true) - 1; i >= 0; i--) {
            pending.push_back(element->GetChild(i));
        }
    }
    return order[index % order.size()];
}

std::string nested(int depth, bool closed) {
    std::string rml;
    for (int i = 0; i < depth; i++) {
        rml += "<div>";
    }
    rml += "deep";
    for (int i = 0; closed && i < depth; i++) {
        rml += "</div>";
    }
    return rml;
}

zarn::fuzz::Seeds seeds() {
    return {
        "a&lt;b<br/>",
        R"(<div id="window" class="modal big"><p>Press <zarn-color primary>A</zarn-color> &amp; go</p><br/></div>)",
        R"(<div onclick="stop"><p onclick="remove-self" autofocus>x</p><p onmousedown="remove-parent">y</p></div>)",
        R"(<div><div onclick="clear-parent"><span onclick="replace-document">z</span></div></div>)",
        R"(<p onclick="focus" onfocus="blur" onblur="hide">f</p><p onclick="nested" onmousedown="remove-self">n</p>)",
        R"(<p onblur="focus"onfocus="blur">)", // listeners that hand focus back and forth
        R"(<ul><li onclick="stop-now">1<li>2</ul></span><div><b>unclosed)",
        "&#65;&#x1F600;&#xD800;&#0;&#99999999999;&bogus;&nbsp;&",
        "<!-- comment --><![CDATA[<raw>&amp;]]><?pi?><!DOCTYPE x>text<!-- open",
        "<input disabled value=a/b.png/><img src='x' alt=\"q&quot;\"/><body><p/></body>",
        "\xFF\xFE\xC3<div title=\"\xE2\x82\">\xF0\x9F</div>",
        "<div <span>x</span>< div><p = / a=1 =>t</p",
        nested(10000, true),
        nested(10000, false),
    };
}

} // namespace

ZARN_FUZZ_SEEDS(seeds)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Rml::Context* context = start();
    const std::string rml(reinterpret_cast<const char*>(data), size);

    Rml::ElementDocument* document = context->CreateDocument();
    document->Show();
    document->SetInnerRML(rml);
    // A few events, each to an element chosen by the input's bytes.
    for (std::size_t i = 0; i < 8 && i < size; i++) {
        Rml::Element* target = element_at(document, data[i] * 31u + i);
        switch (data[size - 1 - i] % 4) {
        case 0: target->DispatchEvent(Rml::EventId::Click, {{"button", 0}, {"mouse_x", 1.5f}}); break;
        case 1: target->DispatchEvent(Rml::EventId::Mousedown, {{"button", static_cast<int>(data[i])}}); break;
        case 2: target->Focus(); break;
        default: target->DispatchEvent(Rml::EventId::Keydown, {{"key_identifier", 92}}); break;
        }
        if (context->GetNumDocuments() == 0 || context->GetDocument(0) != document) {
            break; // the document went
        }
    }
    context->UnloadDocument(document);
    return 0;
}
