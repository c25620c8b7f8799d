/*
 * Turns style-sheet text into a container through a memory stream, puts it on the fixture's
 * document and reads back what the elements got. A test usually sets its markup, calls use_sheet,
 * then looks either at an element's local properties or at its computed values. Computed values
 * need a context update first, which the helper for them does itself. Parser complaints are read
 * from the system's message list, which keeps growing until a test clears it. Two free functions
 * turn a property pointer, which may be null, into a plain number for comparison.
 */
#pragma once

// A started markup layer with helpers for style tests: a document built from
// markup with a style sheet from text, and the UI's base rules as a sheet.

#include "markup_fixture.hpp"

#include <string>

namespace markup_test {

// The UI's built-in base rules after its body rule, as the UI writes them.
inline const char* const base_rules = R"(body {
  width: 100%;
  height: 100%;
  color: white;
  font-size: 20dp;
  letter-spacing: 0dp;
  line-height: 20dp;
  font-style: normal;
  font-weight: 400;
  font-family: "Inter";
}

*, *:before, *:after {
  box-sizing: border-box;
}

div, p, h1 { display: block; }
em { font-style: italic; }
strong { font-weight: bold; }
select { text-align: left; }
p { text-align: left; }

input.text,
input.password,
select,
textarea {
  height: auto;
}

input.radio {
  flex: 0;
  width: 0dp;
  nav-up: auto;
  nav-right: auto;
  nav-down: auto;
  nav-left: auto;
  tab-index: auto;
  focus: auto;
}

input.checkbox {
  width: 20dp;
  height: 20dp;
  nav-up: auto;
  nav-right: auto;
  nav-down: auto;
  nav-left: auto;
  tab-index: auto;
  focus: auto;
}

scrollbarvertical, scrollbarhorizontal {
  margin: 0;
  border: 0;
}

scrollbarvertical slidertrack, scrollbarhorizontal slidertrack {
  background: PrimaryL;
  opacity: 0.05;
}

scrollbarvertical sliderbar, scrollbarhorizontal sliderbar {
  border-radius: 5dp;
  background: PrimaryL;
  opacity: 0.1;
}

scrollbarvertical sliderbar:hover:not(:active), scrollbarhorizontal sliderbar:hover:not(:active) {
  opacity: 0.2;
}

scrollbarvertical sliderbar:active, scrollbarhorizontal sliderbar:active {
  opacity: 0.3;
}

scrollbarvertical sliderarrowdec, scrollbarvertical sliderarrowinc, scrollbarhorizontal sliderarrowdec, scrollbarhorizontal sliderarrowinc {
  width: 0;
  height: 0;
}

scrollbarvertical {
  width: 12dp;
}

scrollbarvertical slidertrack {
  width: 12dp;
}

scrollbarvertical sliderbar {
  width: 12dp;
}

scrollbarhorizontal {
  height: 12dp;
}

scrollbarhorizontal slidertrack {
  height: 12dp;
}

scrollbarhorizontal sliderbar {
  height: 12dp;
}
)";

class StyleTest : public MarkupTest {
protected:
    void use_sheet(const std::string& rcss) { document->SetStyleSheetContainer(sheet(rcss)); }

    // Takes the text by pointer and size. The URL is the name that the parser's messages give as
    // their source, so tests of messages pass their own.
    static Rml::SharedPtr<Rml::StyleSheetContainer> sheet(const std::string& rcss, const char* url = "test.rcss") {
        Rml::StreamMemory stream(reinterpret_cast<const Rml::byte*>(rcss.data()), rcss.size());
        stream.SetSourceURL(url);
        return Rml::Factory::InstanceStyleSheetStream(&stream);
    }

    // An unknown id is recorded as a failure, but the test runs on and null is returned. Callers
    // use the result directly, so the id must be in the document.
    Rml::Element* element(const char* id) {
        Rml::Element* found = document->GetElementById(id);
        EXPECT_NE(found, nullptr) << id;
        return found;
    }

    // Computed values after the context's update.
    const Rml::Style::ComputedValues& computed(const char* id) {
        // Without this update the values could still be those from before the last sheet or
        // property change.
        context->Update();
        return element(id)->GetComputedValues();
    }

    // Counts over all messages still in the list, so clear the list first to count for one sheet
    // alone.
    std::size_t warnings() const {
        std::size_t count = 0;
        for (const auto& [type, message] : system.messages) {
            count += type == Rml::Log::LT_WARNING ? 1 : 0;
        }
        return count;
    }
};

// A missing property gives -1, so a comparison fails with a readable number and no null is
// followed. The unit is not looked at: 2px and 2dp both give 2.
inline float number_of(const Rml::Property* property) {
    return property != nullptr ? property->Get<float>() : -1.0f;
}

// Gives -1 for a missing property and also for one that holds a length, number or colour, so that
// such a value is not mistaken for a keyword's index.
inline int keyword_of(const Rml::Property* property) {
    return property != nullptr && property->unit == Rml::Unit::KEYWORD ? property->Get<int>() : -1;
}

} // namespace markup_test
