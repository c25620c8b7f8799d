// Typed values and their conversions; named values in their order.
#include "RmlUi/Core/Dictionary.h"
#include "RmlUi/Core/Variant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace {

// Checks how Rml::Variant converts through Get, whose argument is the value returned when no
// conversion exists, and how Rml::Dictionary orders its entries. The tests share nothing and build
// their values in place. They keep three outcomes apart: a converted value, the given default, and
// a number clamped to the limits of the target type.
TEST(Variant, ConvertsBetweenNumbersAndText) {
    EXPECT_EQ(Rml::Variant(7).Get<float>(), 7.0f);
    EXPECT_EQ(Rml::Variant(2.9f).Get<int>(), 2);
    EXPECT_EQ(Rml::Variant(-2.9).Get<int>(), -2);
    EXPECT_EQ(Rml::Variant(true).Get<int>(), 1);
    // The default is the opposite of the expected value, so a failed conversion could not pass
    // here.
    EXPECT_EQ(Rml::Variant(0).Get<bool>(true), false);
    EXPECT_EQ(Rml::Variant(" 42 ").Get<int>(), 42);
    EXPECT_EQ(Rml::Variant("+3").Get<int>(), 3);
    EXPECT_EQ(Rml::Variant("12.75").Get<int>(), 12);
    EXPECT_FLOAT_EQ(Rml::Variant("0.5").Get<float>(), 0.5f);
    EXPECT_EQ(Rml::Variant("true").Get<bool>(), true);
    EXPECT_EQ(Rml::Variant(5).Get<std::string>(), "5");
    EXPECT_EQ(Rml::Variant(0.5f).Get<std::string>(), "0.5");
    EXPECT_EQ(Rml::Variant(false).Get<std::string>(), "false");
    EXPECT_EQ(Rml::Variant(std::string("text")).Get<std::string>(), "text");
}

TEST(Variant, GivesTheDefaultForWhatCannotBeConverted) {
    EXPECT_EQ(Rml::Variant().Get<int>(9), 9);
    EXPECT_EQ(Rml::Variant().GetType(), Rml::Variant::NONE);
    EXPECT_EQ(Rml::Variant("left").Get<int>(3), 3);
    // The whole text has to be a number: the leading 12 is not taken from 12px.
    EXPECT_EQ(Rml::Variant("12px").Get<float>(1.5f), 1.5f);
    EXPECT_EQ(Rml::Variant("nan").Get<float>(1.0f), 1.0f);
    EXPECT_EQ(Rml::Variant("").Get<int>(4), 4);
    EXPECT_EQ(Rml::Variant(Rml::Colourb(1, 2, 3)).Get<int>(-1), -1);
    EXPECT_EQ(Rml::Variant(std::nan("")).Get<int>(6), 6);
    EXPECT_EQ(Rml::Variant(Rml::Vector2f(1, 2)).Get<std::string>("none"), "none");
    EXPECT_EQ(Rml::Variant(Rml::Colourb(1, 2, 3, 4)).Get<Rml::Colourb>(), Rml::Colourb(1, 2, 3, 4));
}

TEST(Variant, SaturatesNumbersOutsideTheTargetRange) {
    // Clamped, not wrapped: a plain cast of 300 to eight bits would give 44, and one of -1 would
    // give 255.
    EXPECT_EQ(Rml::Variant(300).Get<std::uint8_t>(), 255);
    EXPECT_EQ(Rml::Variant(-1).Get<std::uint8_t>(), 0);
    EXPECT_EQ(Rml::Variant(1e30).Get<int>(), std::numeric_limits<int>::max());
    EXPECT_EQ(Rml::Variant(-1e30f).Get<int>(), std::numeric_limits<int>::min());
    // Twenty digits exceed 64 bits, yet this counts as a number out of range, not as text without
    // a number.
    EXPECT_EQ(Rml::Variant("99999999999999999999").Get<std::int64_t>(), std::numeric_limits<std::int64_t>::max());
}

TEST(Dictionary, KeepsTheOrderValuesWereFirstAdded) {
    Rml::Dictionary values{{"b", 1}, {"a", 2}};
    values["c"] = 3;
    values["b"] = 4; // replaced in place
    // emplace leaves an existing entry alone, so a stays 2 and the 5 does not show up in the order
    // below.
    EXPECT_FALSE(values.emplace("a", 5).second);
    std::string order;
    for (const auto& [name, value] : values) {
        order += name + std::to_string(value.Get<int>());
    }
    EXPECT_EQ(order, "b4a2c3");
    EXPECT_EQ(values.erase("a"), 1u);
    EXPECT_EQ(values.erase("a"), 0u);
    EXPECT_EQ(values.count("b"), 1u);
    EXPECT_EQ(values.find("a"), values.end());
    EXPECT_EQ(values.size(), 2u);
}

} // namespace
