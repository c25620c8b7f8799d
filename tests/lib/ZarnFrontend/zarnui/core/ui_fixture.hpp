#pragma once

// A started markup layer with a context "main" in which UI contexts make their
// documents; every UI context is destroyed before the layer shuts down.

#include "markup_hosts.hpp"
#include "zarnui_standins.hpp"

#include "zarnui/context.hpp"
#include "zarnui/element.hpp"

#include "RmlUi/Core.h"
#include "RmlUi/Core/ElementText.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace zarnui_test {

inline std::string text_of(const Rml::Element* element) {
    const auto* text = dynamic_cast<const Rml::ElementText*>(element);
    return text != nullptr ? text->GetText() : std::string();
}

// An element that records its events and can run a function on each.
class Probe : public zarnui::Element {
public:
    Probe(zarnui::ResourceId resource, zarnui::Element* in_parent, std::uint32_t mask, std::string_view tag = "div",
          bool text = false)
        : Element(resource, in_parent, mask, tag, text) {}
    void process_event(const zarnui::Event& event) override {
        events.push_back(event);
        if (on_event) {
            on_event(event);
        }
    }
    bool handle_navigation(Rml::Event& event) override {
        return navigation_answer ? navigation_answer(event) : Element::handle_navigation(event);
    }
    int count(zarnui::EventType type) const {
        int n = 0;
        for (const auto& event : events) {
            n += event.type == type ? 1 : 0;
        }
        return n;
    }
    std::vector<zarnui::Event> events;
    std::function<void(const zarnui::Event&)> on_event;
    std::function<bool(Rml::Event&)> navigation_answer;
};

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        Rml::SetSystemInterface(&system);
        Rml::SetRenderInterface(&render);
        ASSERT_TRUE(Rml::Initialise());
        main = Rml::CreateContext("main", {1280, 720});
        ASSERT_NE(main, nullptr);
        set_document_context(main);
        boxed_messages().clear();
    }
    void TearDown() override {
        const zarnui::ContextId open = zarnui::try_close_current_context();
        (void)open;
        zarnui::destroy_all_contexts();
        set_document_context(nullptr);
        Rml::Shutdown();
    }

    // A new context, shown and open on this thread.
    zarnui::ContextId open_new_context() {
        const zarnui::ContextId id = zarnui::create_context();
        id.get_rml_document()->Show();
        id.open();
        return id;
    }

    markup_test::QuietSystemInterface system;
    markup_test::NullRenderInterface render;
    Rml::Context* main = nullptr;
};

} // namespace zarnui_test
