#pragma once

// A shown document laid out from markup and a sheet, with a host that keeps the
// cursors it was asked for and a clipboard, and a log of the events elements heard.

#include "style_fixture.hpp"

#include <string>
#include <vector>

namespace markup_test {

class HostSystemInterface : public RecordingSystemInterface {
public:
    void SetMouseCursor(const Rml::String& cursor_name) override { cursors.push_back(cursor_name); }
    void SetClipboardText(const Rml::String& text) override { clipboard = text; }
    void GetClipboardText(Rml::String& text) override { text = clipboard; }
    std::vector<Rml::String> cursors;
    Rml::String clipboard;
};

class InputTest : public StyleTest {
protected:
    void SetUp() override {
        StyleTest::SetUp();
        Rml::SetSystemInterface(&host);
    }

    void build(const std::string& rcss, const std::string& rml) {
        use_sheet(std::string(base_rules) + rcss);
        document->SetInnerRML(rml);
        document->Show();
        context->Update();
    }

    // Records "type:id" (the current element's id) for every event of these kinds
    // heard on element, in the phase it is heard.
    void log_events(Rml::Element* on, const std::vector<std::string>& types) {
        for (const std::string& type : types) {
            on->AddEventListener(type, &keep([this](Rml::Event& event) {
                                     const Rml::Element* current = event.GetCurrentElement();
                                     log.push_back(event.GetType() + ":" +
                                                   (current != nullptr ? current->GetId() : std::string()));
                                 }));
        }
    }

    void move(int x, int y) {
        context->ProcessMouseMove(x, y, 0);
        context->Update();
    }
    void press(int button = 0) { context->ProcessMouseButtonDown(button, 0); }
    void release(int button = 0) { context->ProcessMouseButtonUp(button, 0); }
    void click_at(int x, int y) {
        move(x, y);
        press();
        release();
        context->Update();
    }
    void key(Rml::Input::KeyIdentifier key_identifier, int modifiers = 0) {
        context->ProcessKeyDown(key_identifier, modifiers);
        context->ProcessKeyUp(key_identifier, modifiers);
        context->Update();
    }
    void type(const std::string& text) {
        for (const char c : text) {
            context->ProcessTextInput(std::string(1, c));
        }
        context->Update();
    }
    std::string focused_id() const { return context->GetFocusElement()->GetId(); }

    HostSystemInterface host;
    std::vector<std::string> log;
};

} // namespace markup_test
