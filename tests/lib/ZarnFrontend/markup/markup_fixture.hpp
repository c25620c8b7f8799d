#pragma once

// A started markup layer for one test: a quiet system interface that keeps the
// log, a render interface that draws nothing, a context "main" and one document.

#include "RmlUi/Core.h"
#include "markup_hosts.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace markup_test {

class RecordingSystemInterface : public Rml::SystemInterface {
public:
    bool LogMessage(Rml::Log::Type type, const Rml::String& message) override {
        messages.emplace_back(type, message);
        return true;
    }
    std::vector<std::pair<Rml::Log::Type, Rml::String>> messages;
};

// Runs a function for every event it hears.
class FunctionListener : public Rml::EventListener {
public:
    explicit FunctionListener(std::function<void(Rml::Event&)> in_function = {}) : function(std::move(in_function)) {}
    void ProcessEvent(Rml::Event& event) override {
        heard++;
        if (function) {
            function(event);
        }
    }
    void OnAttach(Rml::Element*) override { attached++; }
    void OnDetach(Rml::Element*) override { detached++; }

    std::function<void(Rml::Event&)> function;
    int heard = 0;
    int attached = 0;
    int detached = 0;
};

class MarkupTest : public ::testing::Test {
protected:
    void SetUp() override {
        Rml::SetSystemInterface(&system);
        Rml::SetRenderInterface(&render);
        ASSERT_TRUE(Rml::Initialise());
        context = Rml::CreateContext("main", {1280, 720});
        ASSERT_NE(context, nullptr);
        document = context->CreateDocument();
        ASSERT_NE(document, nullptr);
    }
    void TearDown() override { Rml::Shutdown(); }

    // A listener that lives until the layer has shut down (listeners must outlive
    // the elements that hold them).
    FunctionListener& keep(std::function<void(Rml::Event&)> function = {}) {
        kept.push_back(std::make_unique<FunctionListener>(std::move(function)));
        return *kept.back();
    }

    std::vector<std::unique_ptr<FunctionListener>> kept;
    RecordingSystemInterface system;
    NullRenderInterface render;
    Rml::Context* context = nullptr;
    Rml::ElementDocument* document = nullptr;
};

inline const Rml::ElementText* as_text(const Rml::Element* element) {
    // Text nodes are made by the text instancer only, so their exact type is known.
    if (element == nullptr || typeid(*element) != typeid(Rml::ElementText)) {
        return nullptr;
    }
    return static_cast<const Rml::ElementText*>(element);
}

// The DOM children of an element as text: a text node as its text in double
// quotes, an element as its tag, then {name=value,...} for its attributes and
// [...] for its children, siblings separated by commas.
inline std::string describe(const Rml::Element* element) {
    std::string out;
    for (int i = 0; i < element->GetNumChildren(); i++) {
        const Rml::Element* child = element->GetChild(i);
        if (child == nullptr) {
            break;
        }
        if (i > 0) {
            out += ',';
        }
        if (const Rml::ElementText* text = as_text(child)) {
            out += '"' + text->GetText() + '"';
            continue;
        }
        out += child->GetTagName();
        if (child->GetNumAttributes() > 0) {
            out += '{';
            bool first = true;
            for (const auto& [name, value] : child->GetAttributes()) {
                out += (first ? "" : ",") + name + "=" + value.Get<std::string>();
                first = false;
            }
            out += '}';
        }
        if (child->GetNumChildren() > 0) {
            out += '[' + describe(child) + ']';
        }
    }
    return out;
}

} // namespace markup_test
