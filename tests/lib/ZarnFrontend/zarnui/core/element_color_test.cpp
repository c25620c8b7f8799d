// The "zarn-color" element: words inside running text in one of five theme colours.
#include "ui_fixture.hpp"

#include "zarnui/color_parser.hpp"
#include "zarnui/element_color.hpp"

#include "RmlUi/Core/ElementDocument.h"
#include "reference_renderer.hpp"
#include "text_contrast.hpp"
#include "zarnui/theme.hpp"

#include <algorithm>

#include <gtest/gtest.h>

namespace {

using zarnui::ElementColor;
using zarnui_test::UiTest;

// The same colour as #102030 in the paragraph's style: 0x10 is 16, 0x20 is 32 and 0x30 is 48.
constexpr Rml::Colourb running_text{16, 32, 48, 255};
// The family's light shade, for text on the dark window.
constexpr Rml::Colourb primary{167, 191, 241, 255};
// The five expected shades are written out rather than read from the theme, so changing a theme
// colour fails these tests until the numbers are changed too.
constexpr Rml::Colourb secondary{247, 158, 8, 255};
constexpr Rml::Colourb warning{255, 254, 0, 255};
constexpr Rml::Colourb danger{255, 53, 31, 255};
constexpr Rml::Colourb success{40, 238, 32, 255};

// Gives each test an empty document in the main context, with the colour parser and the zarn-color
// tag registered. Tests fill it through word(), which replaces the whole content at each call.
class ColorElement : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Both registrations come before any markup is parsed: RmlUi picks an element's class from
        // its tag while parsing, so a tag registered later would already have become a plain
        // element.
        zarnui::register_color_parser();
        zarnui::register_element_color();
        document = main->CreateDocument("body");
        ASSERT_NE(document, nullptr);
    }
    // The colour element inside a paragraph of the given attributes.
    Rml::Element* word(const std::string& attributes) {
        // The attributes go into the tag as they are, so a bare name and name="value" both work.
        // Setting the markup throws out the earlier paragraph, so a pointer from an earlier call
        // must not be used after this one.
        document->SetInnerRML("<p id=\"para\" style=\"color: #102030\">Press <zarn-color id=\"word\" " + attributes +
                              ">start</zarn-color> to begin</p>");
        Rml::Element* element = document->GetElementById("word");
        // A function that returns a value can't use ASSERT, so this only records the failure and
        // callers check the pointer themselves.
        EXPECT_NE(element, nullptr);
        return element;
    }
    // Owned by the main context, so the fixture doesn't free it.
    Rml::ElementDocument* document = nullptr;
    // Outlives the layer's shutdown, so contexts drawing through it may be left to it.
    ui_test::ReferenceRenderer pixels{240, 60};
};

TEST_F(ColorElement, EachAttributeGivesItsThemeColourWhateverItsValue) {
    // The rows pin three rules: a value such as "no" or "false" doesn't switch the colour off,
    // names must match exactly and in lower case, and of two colour attributes the one written
    // last wins, so "primary danger" gives danger.
    const struct {
        const char* attributes;
        Rml::Colourb colour;
    } cases[] = {
        {"primary", primary},       {"secondary=\"no\"", secondary}, {"warning=\"\"", warning},
        {"danger=\"\"", danger},    {"danger=\"false\"", danger},    {"success=\"1\"", success},
        {"Primary", running_text},  {"DANGER=\"\"", running_text},   {"dangerous", running_text},
        {"primary danger", danger}, {"danger primary", primary},
    };
    for (const auto& c : cases) {
        Rml::Element* element = word(c.attributes);
        ASSERT_NE(element, nullptr);
        // Needed for the rows that expect the paragraph's colour: a plain element would inherit
        // that colour as well and pass without the tag being registered.
        EXPECT_NE(dynamic_cast<ElementColor*>(element), nullptr);
        EXPECT_EQ(element->GetComputedValues().color, c.colour) << c.attributes;
        EXPECT_EQ(element->GetComputedValues().display, Rml::Style::Display::Inline) << c.attributes;
        // The running text around it keeps its own colour.
        EXPECT_EQ(document->GetElementById("para")->GetComputedValues().color, running_text);
    }
}

// The words are read on the window's backgrounds, the darkest to the lightest.
TEST_F(ColorElement, EveryColourReadsOnTheWindowsBackgrounds) {
    // Five colours on three backgrounds give fifteen pairs. The colour is taken from the element
    // and not from the constants above, so the shade in real use is the one measured.
    for (const char* attribute : {"primary", "secondary", "warning", "danger", "success"}) {
        Rml::Element* element = word(attribute);
        ASSERT_NE(element, nullptr);
        for (const zarnui::ThemeColor background :
             {zarnui::ThemeColor::Background1, zarnui::ThemeColor::Background2, zarnui::ThemeColor::Background3}) {
            EXPECT_GE(
                zarn::test::contrast_ratio(element->GetComputedValues().color, zarnui::get_theme_color(background)),
                zarn::test::least_text_contrast)
                << attribute << " on " << zarnui::get_theme_color_name(background);
        }
    }
}

TEST_F(ColorElement, AnAttributeSetLaterRecoloursTheWord) {
    Rml::Element* element = word("primary");
    ASSERT_NE(element, nullptr);
    // The primary attribute is still there; the one set last decides. No Update comes in between,
    // so the new colour has to show in the computed values at once.
    element->SetAttribute("success", Rml::String("yes"));
    EXPECT_EQ(element->GetComputedValues().color, success);
    element->SetAttribute("title", Rml::String("tip")); // not one of the five
    EXPECT_EQ(element->GetComputedValues().color, success);
    EXPECT_EQ(element->GetParentNode()->GetId(), "para"); // the passing wrapper leaves it in place
}

TEST_F(ColorElement, NewElementsAreInlineBeforeAnyAttribute) {
    // Built directly, without a parser or a document, so the inline display can only come from the
    // constructor.
    ElementColor element("zarn-color");
    const Rml::Property* display = element.GetLocalProperty(Rml::PropertyId::Display);
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(element.GetComputedValues().display, Rml::Style::Display::Inline);
    // With no colour of its own the element inherits its parent's, which is why unknown attribute
    // names leave the word in the running text's colour.
    EXPECT_EQ(element.GetLocalProperty(Rml::PropertyId::Color), nullptr);
}

} // namespace

namespace {

// Drawn: the word's ink is in the danger colour, the running text's in its own.
TEST_F(ColorElement, TheWordIsDrawnInItsColourAndTheTextAroundInTheParagraphs) {
    // Needs this font file on the machine; without it the test stops here rather than counting
    // pixels of text that was never drawn.
    ASSERT_TRUE(Rml::LoadFontFace("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    // The size has to match the pixel buffer's 240 by 60.
    Rml::Context* drawn = Rml::CreateContext("drawn", {240, 60}, pixels.GetAdaptedInterface());
    ASSERT_NE(drawn, nullptr);
    Rml::ElementDocument* page = drawn->CreateDocument("body");
    ASSERT_NE(page, nullptr);
    page->SetInnerRML(R"(<p style="color: #102030; font-family: 'DejaVu Sans'; font-size: 40px;">)"
                      R"(lll <zarn-color danger>lll</zarn-color></p>)");
    // A new document is hidden until shown, and Update has to do the layout before Render can draw
    // it.
    page->Show();
    drawn->Update();
    drawn->Render();
    // The start values lie outside the image on either side, so the first pixel found replaces
    // them. With no pixels at all they would satisfy the order check at the end, which is why both
    // counts are checked first.
    int running = 0, word = 0, last_running_x = -1, first_word_x = 1 << 20;
    for (int y = 0; y < pixels.Height(); y++) {
        for (int x = 0; x < pixels.Width(); x++) {
            const ui_test::Rgba p = pixels.Pixel(x, y);
            // Edges of the letters are blended and only partly opaque; just the fully covered
            // pixels carry the exact text colour.
            if (p.a != 255) {
                continue;
            }
            if (p == ui_test::Rgba{16, 32, 48, 255}) {
                running++;
                last_running_x = std::max(last_running_x, x);
            } else {
                // Any other opaque pixel must be the danger colour, so a third colour anywhere
                // fails with its position.
                EXPECT_EQ(p, (ui_test::Rgba{255, 53, 31, 255})) << x << "," << y;
                word++;
                first_word_x = std::min(first_word_x, x);
            }
        }
    }
    EXPECT_GT(running, 20);
    EXPECT_GT(word, 20);
    EXPECT_LT(last_running_x, first_word_x);
}

} // namespace
