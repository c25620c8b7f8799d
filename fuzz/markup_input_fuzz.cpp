// Pointer, wheel, key and text input from random bytes on a document with text
// fields, drop-down selects, scroll boxes and draggable boxes, some of whose
// listeners remove their element, clear the document or hide it on the way.
#include "fuzz_seeds.hpp"

#include "RmlUi/Core.h"
#include "RmlUi/Core/Elements/ElementFormControlSelect.h"
#include "markup_hosts.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Keeps the clipboard in memory, so copy and paste keys work without a real one. The host lives
// for the whole run, so copied text carries over to later inputs.
class Host : public markup_test::QuietSystemInterface {
public:
    void SetClipboardText(const Rml::String& text) override { clipboard = text; }
    void GetClipboardText(Rml::String& text) override { text = clipboard; }
    Rml::String clipboard = "pasted";
};

class Action : public Rml::EventListener {
public:
    explicit Action(std::string in_name) : name(std::move(in_name)) {}
    void ProcessEvent(Rml::Event& event) override {
        Rml::Element* element = event.GetCurrentElement();
        Rml::ElementDocument* document = element->GetOwnerDocument();
        // The parent is null when the element is already detached. RemoveChild hands back
        // ownership, which is dropped here, so the element must not be used after this line.
        if (name == "remove-self" && element->GetParentNode() != nullptr) {
            element->GetParentNode()->RemoveChild(element);
        } else if (name == "clear" && document != nullptr) {
            // Replaces the whole content, including the element whose event is being handled.
            document->SetInnerRML("<input id='late'/>");
        } else if (name == "hide" && document != nullptr) {
            document->Hide();
        }
    }

private:
    std::string name;
};

class Actions : public Rml::EventListenerInstancer {
public:
    // Hands out the same three listeners for every attribute, so this object must outlive all
    // documents. Any other value gets null, which means no listener.
    Rml::EventListener* InstanceEventListener(const Rml::String& value, Rml::Element*) override {
        for (Action* action : {&remove_self, &clear, &hide}) {
            if (value == (action == &remove_self ? "remove-self" : action == &clear ? "clear" : "hide")) {
                return action;
            }
        }
        return nullptr;
    }
    Action remove_self{"remove-self"}, clear{"clear"}, hide{"hide"};
};

// RmlUi brings no default style sheet, so display, sizes and focus order must be given here for
// the elements to take up space and be reached by pointer and keys.
const char* const rules = R"(
body { width: 100%; height: 100%; line-height: 10px; }
div, p, select, input, option, selectvalue { display: block; }
input { width: 200px; height: 24px; tab-index: auto; nav-down: auto; nav-up: #name; }
select { position: relative; width: 200px; height: 30px; tab-index: auto; nav-right: auto; }
option { height: 20px; }
.scroll { width: 300px; height: 100px; overflow: auto; }
.tall { height: 400px; width: 500px; }
.drag { width: 50px; height: 50px; drag: drag; transform: rotate(30deg); }
.none { pointer-events: none; }
scrollbarvertical { width: 10px; }
scrollbarhorizontal { height: 10px; }
)";

// The listener values must match the names in Actions, and the id "s" is the one case 7 looks up.
const char* const page = R"(
<input id="name" value="abc"/><input type="password" onchange="hide"/>
<select id="s" value="b"><option value="a">A</option><option value="b">B</option><option value="c" disabled>C</option></select>
<select onchange="clear"><option value="x">X</option></select>
<div class="scroll"><div class="tall"><div class="scroll"><div class="tall"/></div></div></div>
<div class="drag" ondragstart="remove-self"><p class="none">t</p></div>
<div class="drag" onclick="remove-self"/><p onmouseover="remove-self">over</p>
)";

// The interfaces are set before Initialise, which needs them, and the listener instancer is
// registered before any page is parsed, or its event attributes would do nothing. RmlUi keeps
// plain pointers to these objects, hence the statics.
Rml::Context* start() {
    static auto* host = new Host();
    static auto* drawing = new markup_test::NullRenderInterface();
    static auto* actions = new Actions();
    Rml::SetSystemInterface(host);
    Rml::SetRenderInterface(drawing);
    Rml::Initialise();
    Rml::Factory::RegisterEventListenerInstancer(actions);
    return Rml::CreateContext("main", {1280, 720});
}

// Lengths are given because the bytes include zeros. The first seed starts with a move: 0x10, 0x10
// goes to x 96, y 48.
zarn::fuzz::Seeds seeds() {
    return {
        std::string("\x00\x10\x10\x01\x00\x02\x00\x00\x30\x30", 10),
        std::string("\x00\x05\x08\x01\x00\x02\x00\x00\x05\x40\x01\x00\x02\x00", 14),
        std::string("\x05\x45\x00\x06\x41\x42\x43\x05\x45\x01\x05\x21\x01", 13),
        std::string("\x00\x20\x20\x03\x05\x03\xFB\x08\x05\x46\x02\x05\x5A\x00", 14),
        std::string("\x00\x02\x0C\x01\x00\x00\x10\x0C\x00\x20\x0C\x02\x00\x09", 14),
    };
}

} // namespace

ZARN_FUZZ_SEEDS(seeds)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Rml::Context* context = start();
    // Parsed once and shared by all documents; it has to follow start(), which initialises the
    // library.
    static Rml::SharedPtr<Rml::StyleSheetContainer> sheet = Rml::Factory::InstanceStyleSheetString(rules);
    Rml::ElementDocument* document = context->CreateDocument();
    document->SetStyleSheetContainer(sheet);
    document->SetInnerRML(page);
    document->Show();
    // Lays the page out, so that the first pointer event already finds boxes to hit.
    context->Update();
    std::size_t at = 0;
    const auto next = [&]() -> std::uint8_t { return at < size ? data[at++] : 0; };
    while (at < size) {
        switch (next() % 10) {
        case 0: {
            // Reaches 1530 by 765, a little outside the 1280 by 720 context, so the pointer also
            // leaves it.
            const int x = next() * 6, y = next() * 3;
            context->ProcessMouseMove(x, y, 0);
            break;
        }
        case 1: context->ProcessMouseButtonDown(next() % 4, next() % 64); break;
        case 2: context->ProcessMouseButtonUp(next() % 4, next() % 64); break;
        // Read as signed so the wheel turns both ways: 0xFB is -5.
        case 3: context->ProcessMouseWheel(static_cast<float>(static_cast<std::int8_t>(next())), 0); break;
        case 4: context->ProcessMouseLeave(); break;
        case 5: {
            // Any byte is passed on, also values that name no key.
            const auto key = static_cast<Rml::Input::KeyIdentifier>(next());
            const int modifiers = next() % 64;
            context->ProcessKeyDown(key, modifiers);
            context->ProcessKeyUp(key, modifiers);
            break;
        }
        case 6: {
            std::string text;
            for (std::uint8_t n = next() % 5; n > 0; n--) {
                // Up to four raw bytes, which may be zero or broken UTF-8.
                text += static_cast<char>(next());
            }
            context->ProcessTextInput(text);
            break;
        }
        case 7:
            // Looked up each time, since the "clear" listener may have removed the select; the
            // cast of a null pointer is null and the step is skipped.
            if (auto* select = dynamic_cast<Rml::ElementFormControlSelect*>(document->GetElementById("s"))) {
                // Gives "a" to "d": "c" is a disabled option and "d" matches none.
                select->SetValue(std::string(1, static_cast<char>('a' + next() % 4)));
            }
            break;
        // Brings the document back after a "hide" listener, so later input still has a target.
        case 8: document->Show(); break;
        default: context->Update(); break;
        }
    }
    // Lets changes made by the last calls take effect before the document goes.
    context->Update();
    context->UnloadDocument(document);
    return 0;
}
