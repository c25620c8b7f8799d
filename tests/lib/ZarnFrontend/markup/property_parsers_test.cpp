// Value parsers: lengths, numbers, keywords, strings, colours, transforms and
// font weights, read through the properties that use them.
#include "markup_fixture.hpp"

#include <string>

namespace {

using Rml::PropertyId;
using Rml::Unit;

// Feeds property text to the declaration parser and compares the stored unit, variant type and
// value with tables of expected results. All tests but the last go through parse, which hands back
// this struct: ok tells whether the text was accepted, and property holds a parsed value only
// after that. Each call fills a dictionary of its own, so no case depends on an earlier one and no
// context has to be started. The last test calls the list splitter directly.
struct Parsed {
    bool ok = false;
    Rml::Property property;
};

// Declares the value into a local dictionary by property name, then reads it back by the id of
// that name.
Parsed parse(const char* name, const char* value) {
    Rml::PropertyDictionary dictionary;
    Parsed result;
    result.ok = Rml::StyleSheetSpecification::ParsePropertyDeclaration(dictionary, name, value);
    if (result.ok) {
        const Rml::PropertyId id = Rml::StyleSheetSpecification::GetPropertyId(name);
        // If nothing is stored under the name's own id, ok stays true and property stays default
        // constructed. A check of ok alone would miss that, so the tests look at the unit or the
        // value too.
        if (const Rml::Property* property = dictionary.GetProperty(id)) {
            // Copied, because the dictionary ends with this call.
            result.property = *property;
        }
    }
    return result;
}

// In refused rows number and unit are fillers (0 and UNKNOWN) that no check reads.
struct NumberCase {
    const char* property;
    const char* value;
    bool ok;
    float number;
    Unit unit;
};

// A number without a unit depends on the property: "7" is 7 px for width, while "2" for flex-grow
// and "1.5" for line-height stay plain numbers. Percentages keep their written size, so "150%" is
// 150 and not 1.5. The whole text has to fit: "10 px" and "1e" are refused, not cut down to 10 or
// 1.
TEST(PropertyParsers, ReadNumbersAndLengthsWithTheUnitsEachPropertyTakes) {
    const NumberCase cases[] = {
        {"width", "20dp", true, 20.0f, Unit::DP},
        {"width", "12.5px", true, 12.5f, Unit::PX},
        {"width", "50%", true, 50.0f, Unit::PERCENT},
        {"width", "7", true, 7.0f, Unit::PX},       // a plain number is px
        {"width", "-3.5PX", true, -3.5f, Unit::PX}, // units in any case
        {"width", ".5dp", true, 0.5f, Unit::DP},
        {"width", "1e2px", true, 100.0f, Unit::PX},
        {"width", "+4px", true, 4.0f, Unit::PX},
        {"width", "10em", false, 0, Unit::UNKNOWN}, // unit not taken
        {"width", "10 px", false, 0, Unit::UNKNOWN},
        {"width", "px", false, 0, Unit::UNKNOWN},
        {"width", "nan", false, 0, Unit::UNKNOWN},
        {"width", "inf", false, 0, Unit::UNKNOWN},
        {"width", "1e99px", false, 0, Unit::UNKNOWN}, // beyond a float
        {"width", "1e", false, 0, Unit::UNKNOWN},
        {"border-top-width", "2dp", true, 2.0f, Unit::DP},
        {"border-top-width", "10%", false, 0, Unit::UNKNOWN}, // no percentages for borders
        {"letter-spacing", "3.96dp", true, 3.96f, Unit::DP},
        {"opacity", "0.25", true, 0.25f, Unit::NUMBER},
        {"opacity", "0.25px", false, 0, Unit::UNKNOWN},
        {"flex-grow", "2", true, 2.0f, Unit::NUMBER},
        {"line-height", "1.5", true, 1.5f, Unit::NUMBER}, // stays a number
        {"line-height", "20dp", true, 20.0f, Unit::DP},
        {"line-height", "150%", true, 150.0f, Unit::PERCENT},
        {"font-size", "36dp", true, 36.0f, Unit::DP},
        {"row-gap", "8%", true, 8.0f, Unit::PERCENT},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(std::string(c.property) + ": " + c.value);
        const Parsed parsed = parse(c.property, c.value);
        // A mismatch here ends the whole test, so later rows do not run; the trace names the row
        // at fault.
        ASSERT_EQ(parsed.ok, c.ok);
        if (c.ok) {
            EXPECT_EQ(parsed.property.unit, c.unit);
            // Checked apart from the number, so that a whole value such as 7 stored as an INT
            // fails.
            EXPECT_EQ(parsed.property.value.GetType(), Rml::Variant::FLOAT); // as the style setters store them
            EXPECT_FLOAT_EQ(parsed.property.Get<float>(), c.number);
        }
    }
}

// A word's place in keywords is its expected value, so reordering a list changes what the test
// demands.
struct KeywordCase {
    const char* property;
    const char* keywords; // space separated, in index order
};

// The n-th word of a list, counted from 0, must parse to n: for position, "absolute" gives 2. The
// display list is two literals joined by the compiler, and the space that ends the first keeps
// "table-row" and "table-row-group" apart.
TEST(PropertyParsers, NumberKeywordsByTheirPlaceInEachList) {
    // The lists the UI's style setters index.
    const KeywordCase cases[] = {
        {"position", "static relative absolute fixed"},
        {"display", "none block inline inline-block flow-root flex inline-flex table inline-table table-row "
                    "table-row-group table-column table-column-group table-cell"},
        {"justify-content", "flex-start flex-end center space-between space-around space-evenly"},
        {"align-items", "flex-start flex-end center baseline stretch"},
        {"flex-direction", "row row-reverse column column-reverse"},
        {"overflow-x", "visible hidden auto scroll"},
        {"overflow-y", "visible hidden auto scroll"},
        {"font-style", "normal italic"},
        {"text-align", "left right center justify"},
        {"white-space", "normal pre nowrap pre-wrap pre-line"},
        {"text-transform", "none capitalize uppercase lowercase"},
        {"drag", "none drag drag-drop block clone"},
        {"tab-index", "none auto"},
        {"focus", "none auto"},
        {"pointer-events", "none auto"},
        {"nav-up", "none auto horizontal vertical"},
        {"nav-left", "none auto horizontal vertical"},
        {"box-sizing", "content-box border-box"},
        {"visibility", "visible hidden"},
        {"width", "auto"},
        {"flex-basis", "auto"},
        {"margin-left", "auto"},
        {"max-height", "none"},
    };
    for (const KeywordCase& c : cases) {
        std::string words = c.keywords;
        int index = 0;
        std::size_t start = 0;
        // For "none auto": start 0 and end 4 give "none" with index 0. Then start is 5, no space
        // follows, end becomes 9 and gives "auto" with index 1. Start is then 10, past the size of
        // 9, and the loop ends.
        while (start < words.size()) {
            std::size_t end = words.find(' ', start);
            if (end == std::string::npos) {
                end = words.size();
            }
            // Words must be parted by exactly one space; two in a row would give an empty keyword
            // here.
            const std::string keyword = words.substr(start, end - start);
            SCOPED_TRACE(std::string(c.property) + ": " + keyword);
            const Parsed parsed = parse(c.property, keyword.c_str());
            ASSERT_TRUE(parsed.ok);
            EXPECT_EQ(parsed.property.unit, Unit::KEYWORD);
            EXPECT_EQ(parsed.property.value.GetType(), Rml::Variant::INT);
            EXPECT_EQ(parsed.property.Get<int>(), index);
            index++;
            start = end + 1;
        }
    }
    // Keywords match in any letter case; flex is 5 counting from none as 0.
    EXPECT_EQ(parse("display", "FLEX").property.Get<int>(), 5);
    // A word outside the list is refused and does not fall back to a default index.
    EXPECT_FALSE(parse("display", "grid").ok);
    EXPECT_FALSE(parse("position", "sticky").ok);
}

// Unlike the keywords above, the stored value is the weight itself and not a place in a list:
// "bold" gives 700, the same as the text "700" would mean.
TEST(PropertyParsers, KeepFontWeightAsTheNumber) {
    const std::pair<const char*, int> weights[] = {{"normal", 400}, {"bold", 700}, {"BOLD", 700},
                                                   {"600", 600},    {"1", 1},      {"1000", 1000}};
    for (const auto& [text, weight] : weights) {
        SCOPED_TRACE(text);
        const Parsed parsed = parse("font-weight", text);
        ASSERT_TRUE(parsed.ok);
        EXPECT_EQ(parsed.property.unit, Unit::KEYWORD); // as set_font_weight stores it
        EXPECT_EQ(parsed.property.Get<int>(), weight);
    }
    // 0 and 1001 lie just outside the accepted ends 1 and 1000; a fraction is refused, not
    // rounded.
    for (const char* bad : {"0", "1001", "550.5", "heavy"}) {
        EXPECT_FALSE(parse("font-weight", bad).ok) << bad;
    }
}

// Quotes are taken off when they enclose the text; one in the middle, as in a"b, is an ordinary
// character.
TEST(PropertyParsers, TakeStringsWithOrWithoutQuotes) {
    const std::pair<const char*, const char*> strings[] = {
        {"\"Inter\"", "Inter"}, {"'Noto Emoji'", "Noto Emoji"}, {"promptfont", "promptfont"}, {"a\"b", "a\"b"}};
    for (const auto& [text, expected] : strings) {
        const Parsed parsed = parse("font-family", text);
        ASSERT_TRUE(parsed.ok) << text;
        EXPECT_EQ(parsed.property.unit, Unit::STRING);
        EXPECT_EQ(parsed.property.Get<std::string>(), expected);
    }
    // An opening quote needs its closing one, and a single quote character cannot serve as both.
    EXPECT_FALSE(parse("font-family", "\"Inter").ok);
    EXPECT_FALSE(parse("font-family", "'").ok);
    // Navigation: the keywords first, then a target id.
    const Parsed target = parse("nav-down", "#button-7");
    ASSERT_TRUE(target.ok);
    // The unit tells a target id from the keywords, which parse to KEYWORD; the # stays part of
    // the string.
    EXPECT_EQ(target.property.unit, Unit::STRING);
    EXPECT_EQ(target.property.Get<std::string>(), "#button-7");
    EXPECT_EQ(parse("cursor", "pointer").property.Get<std::string>(), "pointer");
}

// In refused rows colour is empty and is not compared.
struct ColourCase {
    const char* text;
    bool ok;
    Rml::Colourb colour;
};

// Short hex digits are doubled: "#abc" is aa, bb, cc, so 170, 187, 204. Fractions are cut off, not
// rounded: 50% of 255 is 127.5 and gives 127, and so does an alpha of 0.5. Channels are clamped,
// 300 to 255 and -5 to 0. Colour names match in any letter case, but the function name does not:
// "RGB(" is refused.
TEST(PropertyParsers, ReadColoursInHexRgbAndByName) {
    const ColourCase cases[] = {
        {"#abc", true, {170, 187, 204, 255}},
        {"#abcd", true, {170, 187, 204, 221}},
        {"#00ff0080", true, {0, 255, 0, 128}},
        {"#1D5DE2", true, {29, 93, 226, 255}},
        {"#12345", false, {}},
        {"#12g", false, {}},
        {"#", false, {}},
        {"rgb(100%, 50%, 0%)", true, {255, 127, 0, 255}},
        {"rgba(10, 20, 30, 0.5)", true, {10, 20, 30, 127}},
        {"rgba(10,20,30,50%)", true, {10, 20, 30, 127}},
        {"rgb(300, -5, 12)", true, {255, 0, 12, 255}},
        {"rgba(10, 20, 30)", false, {}},
        {"rgb(10, 20, 30, 40)", false, {}},
        {"RGB(10, 20, 30)", false, {}},
        {"rgb(10, 20, 30", false, {}},
        {"rgb(a, 20, 30)", false, {}},
        {"Grey", true, {128, 128, 128, 255}},
        {"whitesmoke", true, {245, 245, 245, 255}},
        {"transparent", true, {0, 0, 0, 0}},
        {"primarya20", false, {}}, // theme names are the UI's
    };
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(c.text);
        const Parsed parsed = parse("background-color", c.text);
        ASSERT_EQ(parsed.ok, c.ok);
        if (c.ok) {
            EXPECT_EQ(parsed.property.unit, Unit::COLOUR);
            EXPECT_EQ(parsed.property.Get<Rml::Colourb>(), c.colour);
        }
    }
}

// Primitives keep the order they are written in, which matters because transforms do not commute.
// The bare 0 in translate becomes 0 px, and the single argument of scale fills both axes, which is
// why values[1] is the one checked.
TEST(PropertyParsers, ReadTransformsAsPrimitiveLists) {
    const Parsed parsed = parse("transform", "translate(0, -50%) scale(2) rotate(0.5rad)");
    ASSERT_TRUE(parsed.ok);
    ASSERT_EQ(parsed.property.unit, Unit::TRANSFORM);
    const Rml::TransformPtr transform = parsed.property.Get<Rml::TransformPtr>();
    ASSERT_NE(transform, nullptr);
    ASSERT_EQ(transform->GetNumPrimitives(), 3);
    const Rml::TransformPrimitive& translate = transform->GetPrimitive(0);
    // The type is asserted before the member that belongs to it is read.
    ASSERT_EQ(translate.type, Rml::TransformPrimitive::TRANSLATE2D);
    EXPECT_EQ(translate.translate_2d.values[0], (Rml::Transforms::NumericValue{0.0f, Unit::PX}));
    EXPECT_EQ(translate.translate_2d.values[1], (Rml::Transforms::NumericValue{-50.0f, Unit::PERCENT}));
    ASSERT_EQ(transform->GetPrimitive(1).type, Rml::TransformPrimitive::SCALE2D);
    EXPECT_EQ(transform->GetPrimitive(1).scale_2d.values[1], 2.0f);
    ASSERT_EQ(transform->GetPrimitive(2).type, Rml::TransformPrimitive::ROTATE2D);
    EXPECT_EQ(transform->GetPrimitive(2).rotate_2d.values[0], (Rml::Transforms::NumericValue{0.5f, Unit::RAD}));

    // "none" is accepted and stored as a null pointer, so code that reads a transform has to
    // expect null; ok is what tells it from a refused text.
    const Parsed none = parse("transform", "none");
    ASSERT_TRUE(none.ok);
    EXPECT_EQ(none.property.Get<Rml::TransformPtr>(), nullptr);
    // One bad part refuses the whole declaration: a missing bracket, an unknown function, a wrong
    // unit, a word for a number, an argument too many, or text after the last function.
    for (const char* bad : {"translate(1px", "skew(10deg)", "rotate(10px)", "scale(a)", "translate(1px, 2px, 3px)",
                            "translate(1px) garbage"}) {
        EXPECT_FALSE(parse("transform", bad).ok) << bad;
    }
}

// The comma inside quotes does not split, and the quotes stay on the item. Nothing between two
// commas still makes an item, an empty one, so later items keep their places.
TEST(StringUtilities, ExpandStringSplitsOutsideQuotesAndTrims) {
    Rml::StringList items;
    Rml::StringUtilities::ExpandString(items, " a , 'b, c' ,, d ", ',');
    EXPECT_EQ(items, (Rml::StringList{"a", "'b, c'", "", "d"}));
    // Emptied so that earlier items cannot decide the next check: blank text gives no item at all.
    items.clear();
    Rml::StringUtilities::ExpandString(items, "   ", ',');
    EXPECT_TRUE(items.empty());
}

} // namespace
