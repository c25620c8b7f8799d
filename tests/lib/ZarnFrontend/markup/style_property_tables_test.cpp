// The property list, shorthands, inheritance and the parser registrations.
#include "style_fixture.hpp"

#include <map>
#include <string>
#include <vector>

namespace {

using Rml::PropertyId;
using Rml::Unit;
using Spec = Rml::StyleSheetSpecification;

// The dictionary as "name=value unit" lines, sorted by name.
std::map<std::string, std::string> expand(const char* name, const char* value) {
    Rml::PropertyDictionary dictionary;
    std::map<std::string, std::string> out;
    // A refused declaration becomes a map with the single key "rejected". No property has that
    // name, so tests can tell refusal from any expansion by comparing maps or counting that key.
    if (!Spec::ParsePropertyDeclaration(dictionary, name, value)) {
        out["rejected"] = "";
        return out;
    }
    for (const auto& [id, property] : dictionary.GetProperties()) {
        std::string text;
        switch (property.unit) {
        case Unit::PX: text = property.value.Get<std::string>() + "px"; break;
        case Unit::DP: text = property.value.Get<std::string>() + "dp"; break;
        case Unit::PERCENT: text = property.value.Get<std::string>() + "%"; break;
        case Unit::NUMBER: text = property.value.Get<std::string>(); break;
        // Keywords show as "k" and their index in the property's own keyword list, which keeps
        // them apart from plain numbers: auto as a margin is "k0", while a flex-grow of 0 is "0".
        case Unit::KEYWORD: text = "k" + property.value.Get<std::string>(); break;
        case Unit::COLOUR: {
            const Rml::Colourb c = property.Get<Rml::Colourb>();
            // The channels are written as whole numbers from 0 to 255, alpha included, so opaque
            // red reads "rgba255,0,0,255".
            text = "rgba" + std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue) + "," +
                   std::to_string(c.alpha);
            break;
        }
        // Any other unit gives a text that no expected value uses, so a property that comes back
        // in an unexpected unit fails the comparison.
        default: text = "?"; break;
        }
        // Keyed by name, so the order in which the dictionary hands out its properties does not
        // matter.
        out[Spec::GetPropertyName(id)] = text;
    }
    return out;
}

// The expected map must be complete: a property missing from the result fails the case, and so
// does one too many.
struct ShorthandCase {
    const char* name;
    const char* value;
    std::map<std::string, std::string> expected;
};

TEST(StyleSheetSpecification, SpreadsShorthandsOverTheirProperties) {
    // Box shorthands go round from the top: one value fills all sides, two are top/bottom and
    // right/left, and with three the left side takes the second value, so "1px 2dp 3%" gives left
    // 2dp. A fifth value is refused. In flex, parts not given take values that differ from the
    // initial ones: "10dp" gives grow 1, shrink 1, while "initial" gives grow 0. An alpha of 0.5
    // is 127.5 of 255 and is cut down to 127.
    const ShorthandCase cases[] = {
        {"margin",
         "0",
         {{"margin-top", "0px"}, {"margin-right", "0px"}, {"margin-bottom", "0px"}, {"margin-left", "0px"}}},
        {"margin",
         "1px auto",
         {{"margin-top", "1px"}, {"margin-right", "k0"}, {"margin-bottom", "1px"}, {"margin-left", "k0"}}},
        {"padding",
         "1px 2dp 3%",
         {{"padding-top", "1px"}, {"padding-right", "2dp"}, {"padding-bottom", "3%"}, {"padding-left", "2dp"}}},
        {"padding",
         "1px 2px 3px 4px",
         {{"padding-top", "1px"}, {"padding-right", "2px"}, {"padding-bottom", "3px"}, {"padding-left", "4px"}}},
        {"padding", "1px 2px 3px 4px 5px", {{"rejected", ""}}},
        {"padding", "1px auto", {{"rejected", ""}}}, // padding takes no auto
        {"border-width",
         "1px 2px",
         {{"border-top-width", "1px"},
          {"border-right-width", "2px"},
          {"border-bottom-width", "1px"},
          {"border-left-width", "2px"}}},
        {"border-color",
         "red #00f",
         {{"border-top-color", "rgba255,0,0,255"},
          {"border-right-color", "rgba0,0,255,255"},
          {"border-bottom-color", "rgba255,0,0,255"},
          {"border-left-color", "rgba0,0,255,255"}}},
        {"border-radius",
         "1px 2px 3px 4px",
         {{"border-top-left-radius", "1px"},
          {"border-top-right-radius", "2px"},
          {"border-bottom-right-radius", "3px"},
          {"border-bottom-left-radius", "4px"}}},
        {"border-radius",
         "5dp",
         {{"border-top-left-radius", "5dp"},
          {"border-top-right-radius", "5dp"},
          {"border-bottom-right-radius", "5dp"},
          {"border-bottom-left-radius", "5dp"}}},
        // The border's colour or width not given goes back to its initial value.
        {"border",
         "rgba(1, 2, 3, 1) 2dp",
         {{"border-top-width", "2dp"},
          {"border-right-width", "2dp"},
          {"border-bottom-width", "2dp"},
          {"border-left-width", "2dp"},
          {"border-top-color", "rgba1,2,3,255"},
          {"border-right-color", "rgba1,2,3,255"},
          {"border-bottom-color", "rgba1,2,3,255"},
          {"border-left-color", "rgba1,2,3,255"}}},
        {"border",
         "0",
         {{"border-top-width", "0px"},
          {"border-right-width", "0px"},
          {"border-bottom-width", "0px"},
          {"border-left-width", "0px"},
          {"border-top-color", "rgba0,0,0,255"},
          {"border-right-color", "rgba0,0,0,255"},
          {"border-bottom-color", "rgba0,0,0,255"},
          {"border-left-color", "rgba0,0,0,255"}}},
        {"border", "1px 2px", {{"rejected", ""}}},
        {"background", "rgba(10, 20, 30, 0.5)", {{"background-color", "rgba10,20,30,127"}}},
        {"background", "red blue", {{"rejected", ""}}},
        {"flex", "0", {{"flex-grow", "0"}, {"flex-shrink", "1"}, {"flex-basis", "0px"}}},
        {"flex", "none", {{"flex-grow", "0"}, {"flex-shrink", "0"}, {"flex-basis", "k0"}}},
        {"flex", "auto", {{"flex-grow", "1"}, {"flex-shrink", "1"}, {"flex-basis", "k0"}}},
        {"flex", "initial", {{"flex-grow", "0"}, {"flex-shrink", "1"}, {"flex-basis", "k0"}}},
        {"flex", "2 3", {{"flex-grow", "2"}, {"flex-shrink", "3"}, {"flex-basis", "0px"}}},
        {"flex", "2 30%", {{"flex-grow", "2"}, {"flex-shrink", "1"}, {"flex-basis", "30%"}}},
        {"flex", "1 0 auto", {{"flex-grow", "1"}, {"flex-shrink", "0"}, {"flex-basis", "k0"}}},
        {"flex", "10dp", {{"flex-grow", "1"}, {"flex-shrink", "1"}, {"flex-basis", "10dp"}}},
        {"flex", "1 2 3 4", {{"rejected", ""}}},
        {"gap", "4dp", {{"row-gap", "4dp"}, {"column-gap", "4dp"}}},
        {"gap", "4dp 8px", {{"row-gap", "4dp"}, {"column-gap", "8px"}}},
        {"overflow", "hidden", {{"overflow-x", "k1"}, {"overflow-y", "k1"}}},
        {"overflow", "visible scroll", {{"overflow-x", "k0"}, {"overflow-y", "k3"}}},
        {"overflow", "sideways", {{"rejected", ""}}},
    };
    for (const ShorthandCase& c : cases) {
        // Adds the declaration to any failure below, since all cases share one comparison.
        SCOPED_TRACE(std::string(c.name) + ": " + c.value);
        EXPECT_EQ(expand(c.name, c.value), c.expected);
    }
}

TEST(StyleSheetSpecification, KnowsTheUsedPropertiesByNameInAnyCase) {
    EXPECT_EQ(Spec::GetPropertyId("border-top-left-radius"), PropertyId::BorderTopLeftRadius);
    EXPECT_EQ(Spec::GetPropertyId("Background-Color"), PropertyId::BackgroundColor);
    // The property list has no z-index, so the name leads to Invalid just as a made-up one would.
    EXPECT_EQ(Spec::GetPropertyId("z-index"), PropertyId::Invalid);
    EXPECT_EQ(Spec::GetPropertyId("margin"), PropertyId::Invalid); // a shorthand
    // Shorthands have ids of their own, found by a separate lookup that ignores letter case too.
    EXPECT_EQ(Spec::GetShorthandId("MARGIN"), Rml::ShorthandId::Margin);
    EXPECT_EQ(Spec::GetPropertyName(PropertyId::NavLeft), "nav-left");
    EXPECT_EQ(Spec::GetPropertyName(PropertyId::Invalid), "");
    EXPECT_EQ(Spec::GetProperty(PropertyId::Invalid), nullptr);
    // NumDefinedIds marks the end of the list and is not a property, so asking for its definition
    // gives null.
    EXPECT_EQ(Spec::GetProperty(PropertyId::NumDefinedIds), nullptr);
    // With at most 256 here, the highest real id is at most 255 and fits in one byte. A longer
    // property list would break this limit.
    EXPECT_LE(static_cast<int>(PropertyId::NumDefinedIds), 256);

    // Every id up to the end of the list has a definition whose name leads back to it.
    for (int i = 1; i < static_cast<int>(PropertyId::NumDefinedIds); i++) {
        const auto id = static_cast<PropertyId>(i);
        const Rml::PropertyDefinition* definition = Spec::GetProperty(id);
        // Must stop the test on null, because the next lines follow the pointer.
        ASSERT_NE(definition, nullptr) << i;
        EXPECT_EQ(definition->GetId(), id);
        // Name and id have to lead to each other; a definition registered under the wrong id, or a
        // name used twice, would show up here.
        EXPECT_EQ(Spec::GetPropertyId(definition->GetName()), id) << definition->GetName();
        // Each property needs a parsed default. A default text that its own parsers could not read
        // would leave the unit unknown.
        EXPECT_NE(definition->GetDefaultValue()->unit, Unit::UNKNOWN) << definition->GetName();
    }

    Rml::PropertyDictionary dictionary;
    EXPECT_FALSE(Spec::ParsePropertyDeclaration(dictionary, "z-index", "1"));
    // A value of blanks alone counts as no value and is refused.
    EXPECT_FALSE(Spec::ParsePropertyDeclaration(dictionary, "width", "  "));
    // Neither refused declaration may leave anything behind in the dictionary.
    EXPECT_EQ(dictionary.GetNumProperties(), 0);
}

TEST(StyleSheetSpecification, InheritsTheTextPropertiesCursorPointerEventsAndVisibility) {
    // Vectors compare element by element, so this list has to stand in the order in which ToList
    // gives the ids. Making another property inherited, or changing that order, means changing it
    // here too.
    const std::vector<PropertyId> inherited = {
        PropertyId::LineHeight, PropertyId::Visibility,    PropertyId::Color,      PropertyId::FontFamily,
        PropertyId::FontStyle,  PropertyId::FontWeight,    PropertyId::FontSize,   PropertyId::LetterSpacing,
        PropertyId::TextAlign,  PropertyId::TextTransform, PropertyId::WhiteSpace, PropertyId::WordBreak,
        PropertyId::Cursor,     PropertyId::PointerEvents};
    EXPECT_EQ(Spec::GetRegisteredInheritedProperties().ToList(), inherited);
}

// Knows one name of its own and leaves everything else to the parser it replaced.
class NamedColourParser : public Rml::PropertyParser {
public:
    // Keeps a plain pointer and does not own it: the fallback has to live for as long as this
    // parser is in use.
    explicit NamedColourParser(Rml::PropertyParser* in_fallback) : fallback(in_fallback) {}
    bool ParseValue(Rml::Property& property, const Rml::String& value,
                    const Rml::ParameterMap& parameters) const override {
        // The comparison is exact, letter case included. Any other value goes to the fallback.
        if (value == "testcolour") {
            // Value and unit are set together, since readers of the property, expand among them,
            // choose by the unit how to read the value.
            property.value = Rml::Variant(Rml::Colourb(1, 2, 3, 4));
            property.unit = Unit::COLOUR;
            return true;
        }
        // The fallback's answer is passed on unchanged, so what it refuses stays refused.
        return fallback->ParseValue(property, value, parameters);
    }
    Rml::PropertyParser* fallback;
};

// Uses the style fixture because the test needs a document and a running library that it can shut
// down and start again. The class adds nothing but a suite name.
class ColourParserTakeover : public markup_test::StyleTest {};

TEST_F(ColourParserTakeover, GovernsLaterParsesOfEveryColourProperty) {
    // Parsed while the built-in parser is still in place, so "testcolour" is an unknown value here
    // and only the red survives.
    const auto before = sheet("#early { color: red; background-color: testcolour; }");
    Rml::PropertyParser* built_in = Spec::GetParser("color");
    ASSERT_NE(built_in, nullptr);
    NamedColourParser replacement(built_in);
    // The library now holds a pointer to a local object, so the registration has to end before
    // this test returns. The Shutdown call further down does that.
    ASSERT_TRUE(Spec::RegisterParser("color", &replacement));
    EXPECT_EQ(Spec::GetParser("color"), &replacement);

    const Rml::Colourb test_colour(1, 2, 3, 4);
    for (int i = 1; i < static_cast<int>(PropertyId::NumDefinedIds); i++) {
        const Rml::PropertyDefinition* definition = Spec::GetProperty(static_cast<PropertyId>(i));
        // Picks colour properties by the unit of their default, so a colour property added later
        // is covered without a change here.
        if (definition->GetDefaultValue()->unit != Unit::COLOUR) {
            continue;
        }
        SCOPED_TRACE(definition->GetName());
        Rml::Property parsed;
        // Asks each definition directly, with no shorthand or sheet between, so a definition that
        // still went to the former parser would fail by name.
        ASSERT_TRUE(definition->ParseValue(parsed, "testcolour"));
        EXPECT_EQ(parsed.Get<Rml::Colourb>(), test_colour);
    }
    // Through the shorthands, in a sheet and set from code.
    for (const char* shorthand : {"background", "border-color", "border"}) {
        // Only acceptance is checked here. That the colour arrives is seen below, on the computed
        // border and image colours.
        EXPECT_EQ(expand(shorthand, "testcolour").count("rejected"), 0u) << shorthand;
    }
    document->SetInnerRML(R"(<p id="early"/><p id="late"/><p id="code"/>)");
    auto late = sheet("#late { border: 1px testcolour; image-color: testcolour; }");
    // Adds the rules of the early sheet to the late one, so that rules parsed before and after the
    // takeover apply to the same document.
    late->MergeStyleSheetContainer(*before);
    document->SetStyleSheetContainer(late);
    // Properties set from code are parsed at this moment, so they go through the replacement as
    // well.
    ASSERT_TRUE(element("code")->SetProperty("color", "testcolour"));
    // The colour came in as the second part of "border: 1px testcolour", so this also shows it
    // spread to a single side.
    EXPECT_EQ(computed("late").border_left_color, test_colour);
    EXPECT_EQ(computed("late").image_color, test_colour);
    EXPECT_EQ(computed("code").color, test_colour);
    // Rules parsed before keep what they were: the unknown name was dropped then.
    EXPECT_EQ(computed("early").color, Rml::Colourb(255, 0, 0, 255));
    // Registering the new parser does not read old sheets again: the dropped declaration stays
    // dropped, even though its value would be accepted now.
    EXPECT_EQ(element("early")->GetLocalProperty(PropertyId::BackgroundColor), nullptr);
    // The built-in parser still reads what the replacement hands on.
    EXPECT_EQ(expand("color", "#010203")["color"], "rgba1,2,3,255");

    Rml::Shutdown();
    // Shutdown ends the takeover. The same built-in object is found again, and the name that only
    // the replacement knew is refused.
    EXPECT_EQ(Spec::GetParser("color"), built_in);
    EXPECT_EQ(expand("color", "testcolour").count("rejected"), 1u);
    ASSERT_TRUE(Rml::Initialise()); // for the fixture's shutdown
}

TEST(StyleSheetSpecification, RefusesANullParser) {
    // A refused registration leaves the parser in place, so colours can still be parsed after it.
    EXPECT_FALSE(Spec::RegisterParser("color", nullptr));
    EXPECT_NE(Spec::GetParser("color"), nullptr);
    EXPECT_EQ(Spec::GetParser("no such parser"), nullptr);
}

} // namespace
