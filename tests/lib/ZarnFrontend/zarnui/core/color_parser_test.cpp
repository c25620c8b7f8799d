// The colour parser: its text forms, the theme names in any letter case, and its
// takeover of every colour property of the markup layer.
#include "ui_fixture.hpp"

#include "zarnui/color_parser.hpp"

#include "RmlUi/Core/ElementDocument.h"
#include "RmlUi/Core/Factory.h"
#include "RmlUi/Core/PropertyDictionary.h"
#include "RmlUi/Core/StyleSheetSpecification.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using zarnui::PropertyParserColorHack;
using zarnui_test::UiTest;

// Runs the parser directly, without registering it, and turns a refused text into nullopt. An
// accepted text must also have set the COLOUR unit.
std::optional<Rml::Colourb> parse(const std::string& text) {
    const PropertyParserColorHack parser;
    Rml::Property property;
    if (!parser.ParseValue(property, text, {})) {
        return std::nullopt;
    }
    EXPECT_EQ(property.unit, Rml::Unit::COLOUR) << text;
    return property.Get<Rml::Colourb>();
}

// The name is not owned: it points to a literal in theme_rows or into the static list inside
// all_theme_colours.
struct NamedColour {
    const char* name;
    Rml::Colourb rgba;
};

// The theme's rows as the theme table gives them; the alpha rows follow below.
const NamedColour theme_rows[] = {
    {"Background1", {2, 7, 18, 255}},
    {"Background2", {7, 15, 34, 255}},
    {"Background3", {18, 24, 38, 255}},
    {"BGOverlay", {182, 194, 221, 26}},
    {"ModalOverlay", {2, 7, 18, 229}},
    {"BGShadow", {0, 0, 0, 89}},
    {"BGShadow2", {2, 7, 18, 184}},
    {"Text", {242, 242, 242, 255}},
    {"TextActive", {245, 245, 245, 255}},
    {"TextDim", {204, 204, 204, 255}},
    {"TextInactive", {255, 255, 255, 153}},
    {"Primary", {29, 93, 226, 255}},
    {"PrimaryL", {167, 191, 241, 255}},
    {"PrimaryD", {0, 38, 117, 255}},
    {"Secondary", {247, 158, 8, 255}},
    {"SecondaryL", {255, 215, 148, 255}},
    {"SecondaryD", {224, 141, 0, 255}},
    {"Warning", {255, 254, 0, 255}},
    {"WarningL", {255, 254, 143, 255}},
    {"WarningD", {197, 163, 2, 255}},
    {"Danger", {255, 53, 31, 255}},
    {"DangerL", {255, 149, 138, 255}},
    {"DangerD", {163, 16, 0, 255}},
    {"Success", {40, 238, 32, 255}},
    {"SuccessL", {155, 247, 151, 255}},
    {"SuccessD", {18, 157, 12, 255}},
    {"Border", {255, 255, 255, 51}},
    {"BorderSoft", {255, 255, 255, 26}},
    {"BorderHard", {255, 255, 255, 77}},
    {"BorderSolid", {255, 255, 255, 153}},
    {"Elevated", {182, 194, 221, 26}},
    {"ElevatedSoft", {182, 194, 221, 13}},
    {"ElevatedBorder", {182, 194, 221, 204}},
    {"ElevatedBorderHard", {182, 194, 221, 255}},
    {"Transparent", {0, 0, 0, 0}},
    {"A", {51, 51, 255, 255}},
    {"AL", {178, 178, 255, 255}},
    {"AD", {32, 32, 172, 255}},
    {"White", {255, 255, 255, 255}},
    {"BW05", {13, 13, 13, 255}},
    {"BW10", {26, 26, 26, 255}},
    {"BW25", {64, 64, 64, 255}},
    {"BW50", {128, 128, 128, 255}},
    {"BW75", {191, 191, 191, 255}},
    {"BW90", {229, 229, 229, 255}},
    {"Player1", {0, 185, 253, 255}},
    {"Player2", {253, 76, 0, 255}},
    {"Player3", {253, 194, 0, 255}},
    {"Player4", {147, 253, 0, 255}},
    {"Player5", {0, 253, 164, 255}},
    {"Player6", {253, 0, 189, 255}},
    {"Player7", {140, 74, 255, 255}},
    {"Player8", {255, 186, 118, 255}},
};

// Each family's A5 .. A80 rows: its base colour at these alphas.
const char* const alpha_families[] = {"Text", "Primary", "Secondary", "Warning", "Danger", "Success", "A", "White"};
// Percentages of 255 rounded to nearest: 5% is 12.75 and gives 13, 30% is 76.5 and gives 77, 50%
// is 127.5 and gives 128. The rgba() text form cuts off instead, so 50% there is 127.
const std::pair<const char*, Rml::byte> alpha_suffixes[] = {
    {"A5", 13}, {"A20", 51}, {"A30", 77}, {"A50", 128}, {"A80", 204}};

// Adds to the fixed rows one row for each family and suffix; TextA20, for example, is Text's 242,
// 242, 242 with alpha 51. The static names back the returned pointers, so a second call
// invalidates the generated names of the first result.
std::vector<NamedColour> all_theme_colours() {
    std::vector<NamedColour> out(std::begin(theme_rows), std::end(theme_rows));
    static std::vector<std::string> names;
    names.clear();
    // Reserving all 8 * 5 = 40 entries matters: if the vector grew, its strings would move and the
    // c_str() pointers already stored could dangle.
    names.reserve(std::size(alpha_families) * std::size(alpha_suffixes));
    for (const char* family : alpha_families) {
        Rml::Colourb base{};
        for (const auto& row : theme_rows) {
            // Whole names are compared, so family A finds row A and not AL or AD.
            if (std::string(row.name) == family) {
                base = row.rgba;
            }
        }
        for (const auto& [suffix, alpha] : alpha_suffixes) {
            names.push_back(std::string(family) + suffix);
            // Only the alpha differs from the base row. The name is pushed first so that c_str()
            // points into the stored string, not into a temporary.
            out.push_back({names.back().c_str(), {base.red, base.green, base.blue, alpha}});
        }
    }
    return out;
}

std::string upper(std::string text) {
    for (char& c : text) {
        // Shifts ASCII letters only, whatever the locale; digits stay, so PrimaryA20 becomes
        // PRIMARYA20.
        c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return text;
}

// Short hex digits are doubled, so a becomes aa, 170. Channels are clamped to 0..255: 300 gives
// 255 and -5 gives 0. A plain alpha runs from 0 to 1, so 0.5 gives 127 and 7 is cut to 1, which
// gives 255. Numbers too large for their type end at the upper limit and nan at 0. Function names
// are case-sensitive although colour names are not.
TEST(ColorParser, TextForms) {
    const struct {
        const char* text;
        // nullopt marks a text that the parser has to refuse.
        std::optional<Rml::Colourb> rgba;
    } cases[] = {
        {"#abc", Rml::Colourb(170, 187, 204, 255)},
        {"#abcd", Rml::Colourb(170, 187, 204, 221)},
        {"#00ff0080", Rml::Colourb(0, 255, 0, 128)},
        {"#1A2b3C", Rml::Colourb(0x1A, 0x2B, 0x3C, 255)},
        {"#12345", std::nullopt},
        {"#", std::nullopt},
        {"#abg", std::nullopt},
        {"#123456789", std::nullopt},
        {"#abc ", std::nullopt}, // the markup layer's own parser would take it
        {"rgb(100%, 50%, 0%)", Rml::Colourb(255, 127, 0, 255)},
        {"rgba(10, 20, 30, 0.5)", Rml::Colourb(10, 20, 30, 127)},
        {"rgba(10, 20, 30, 50%)", Rml::Colourb(10, 20, 30, 127)},
        {"rgba(10, 20, 30, 7)", Rml::Colourb(10, 20, 30, 255)},
        {"rgba(10, 20, 30)", std::nullopt},
        {"rgb(10, 20, 30, 40)", std::nullopt},
        {"rgb(300, -5, 12)", Rml::Colourb(255, 0, 12, 255)},
        {"rgb(1, 2, 3", Rml::Colourb(1, 2, 3, 255)}, // no closing parenthesis: to the end
        {"rgb 1, 2, 3", std::nullopt},               // no parenthesis at all
        {"rgb(99999999999999999999, 1e400%, nan%)", Rml::Colourb(255, 255, 0, 255)},
        {"RGB(1, 2, 3)", std::nullopt},
        {"PRIMARYA20", Rml::Colourb(29, 93, 226, 51)},
        {"primaryA20", Rml::Colourb(29, 93, 226, 51)},
        {"primarya20", Rml::Colourb(29, 93, 226, 51)},
        {"Grey", Rml::Colourb(128, 128, 128, 255)},
        {"whitesmoke", Rml::Colourb(245, 245, 245, 255)},
        {"Orange", Rml::Colourb(255, 165, 0, 255)},
        {"transparent", Rml::Colourb(0, 0, 0, 0)},
        {"white", Rml::Colourb(255, 255, 255, 255)},
        {"primary a20", std::nullopt},
        {"crimson", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        // Comparing optionals catches both kinds of mistake: a refused text that should parse and
        // an accepted one that should not.
        EXPECT_EQ(parse(c.text), c.rgba) << c.text;
    }
}

TEST(ColorParser, EveryThemeNameInAnyLetterCase) {
    const std::vector<NamedColour> colours = all_theme_colours();
    // 53 fixed rows plus 40 alpha rows. A row added to the tables above changes this number.
    ASSERT_EQ(colours.size(), 93u);
    for (const auto& [name, rgba] : colours) {
        // A copy, because the loop below rewrites it in place while the original spelling is still
        // needed.
        std::string lower = name;
        for (char& c : lower) {
            c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        }
        EXPECT_EQ(parse(name), rgba) << name;
        EXPECT_EQ(parse(lower), rgba) << lower;
        EXPECT_EQ(parse(upper(name)), rgba) << upper(name);
    }
}

// Starts from a recognisable colour, so a parser that stored the first channels before noticing
// that others are missing would be caught.
TEST(ColorParser, AFailedParseLeavesThePropertyAlone) {
    const PropertyParserColorHack parser;
    Rml::Property property(Rml::Colourb(1, 2, 3, 4), Rml::Unit::COLOUR);
    EXPECT_FALSE(parser.ParseValue(property, "rgba(1, 2)", {}));
    EXPECT_EQ(property.Get<Rml::Colourb>(), Rml::Colourb(1, 2, 3, 4));
}

// Runs the parser inside a live UI layer, where style sheets, inline styles and calls from code
// reach it through RmlUi's own property parsing.
class ColorTakeover : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Registered before the document exists, so all styles these tests parse go through the
        // new parser.
        zarnui::register_color_parser();
        document = main->CreateDocument("body");
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use document
        // without checking it.
        ASSERT_NE(document, nullptr);
    }
    const Rml::Style::ComputedValues& computed(const char* id) {
        Rml::Element* element = document->GetElementById(id);
        // Prints the missing id before the pointer is used; ASSERT is not possible in a function
        // that returns a value.
        EXPECT_NE(element, nullptr) << id;
        return element->GetComputedValues();
    }
    // Not owned here: the context that created the document also releases it.
    Rml::ElementDocument* document = nullptr;
};

TEST_F(ColorTakeover, TheColorSlotServesTheNewParser) {
    // GetParser returns the base type, so the cast shows which class now sits in the slot.
    EXPECT_NE(dynamic_cast<PropertyParserColorHack*>(Rml::StyleSheetSpecification::GetParser("color")), nullptr);
    Rml::PropertyDictionary dictionary;
    EXPECT_TRUE(Rml::StyleSheetSpecification::ParsePropertyDeclaration(dictionary, "background-color", "dangera50"));
    // The same text is refused in TextForms; here the refusal has to come back through RmlUi as a
    // failed declaration.
    EXPECT_FALSE(Rml::StyleSheetSpecification::ParsePropertyDeclaration(dictionary, "color", "RGB(1, 2, 3)"));
}

TEST_F(ColorTakeover, SheetsAndInlineStylesParsedLaterFollowTheNewRules) {
    // Covers a shorthand, a function form and names in unusual letter case, all by way of a style
    // sheet.
    document->SetStyleSheetContainer(Rml::Factory::InstanceStyleSheetString(R"(
#sheet { background: primarya20; border: 1dp WARNING; image-color: successa80; color: rgb(100%, 50%, 0%); }
)"));
    document->SetInnerRML(R"(<div id="sheet"/>
<div id="inline" style="background-color: BW50; border-top-color: dangerl; image-color: TextDim; color: grey"/>)");
    const auto& sheet = computed("sheet");
    EXPECT_EQ(sheet.background_color, Rml::Colourb(29, 93, 226, 51));
    // The border shorthand carries one colour to all four sides; top and left are checked as
    // samples.
    EXPECT_EQ(sheet.border_top_color, Rml::Colourb(255, 254, 0, 255));
    EXPECT_EQ(sheet.border_left_color, Rml::Colourb(255, 254, 0, 255));
    // Success is 40, 238, 32 and the A80 suffix sets alpha 204.
    EXPECT_EQ(sheet.image_color, Rml::Colourb(40, 238, 32, 204));
    // 50% of 255 is 127.5 and is cut to 127, as in TextForms.
    EXPECT_EQ(sheet.color, Rml::Colourb(255, 127, 0, 255));

    const auto& inline_values = computed("inline");
    EXPECT_EQ(inline_values.background_color, parse("BW50"));
    EXPECT_EQ(inline_values.border_top_color, Rml::Colourb(255, 149, 138, 255));
    EXPECT_EQ(inline_values.image_color, Rml::Colourb(204, 204, 204, 255));
    EXPECT_EQ(inline_values.color, Rml::Colourb(128, 128, 128, 255));

    // Set from code by name as well.
    Rml::Element* element = document->GetElementById("inline");
    // SetProperty returns true when the text was accepted. The new value takes the place of the
    // grey set by the style attribute.
    EXPECT_TRUE(element->SetProperty("color", "PlAyEr1"));
    EXPECT_EQ(element->GetComputedValues().color, parse("Player1"));
}

} // namespace
