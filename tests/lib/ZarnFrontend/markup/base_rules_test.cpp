// The UI's base rules, read with a colour parser that knows its theme names.
#include "style_fixture.hpp"

namespace {

using markup_test::keyword_of;
using Rml::PropertyId;

// Knows the theme colour the base rules use and hands everything else on.
class ThemeColourParser : public Rml::PropertyParser {
public:
    // The pointer is borrowed, not owned: the parser passed in must outlive this one.
    explicit ThemeColourParser(Rml::PropertyParser* in_fallback) : fallback(in_fallback) {}
    // The name is matched in lower case, so "PrimaryL" counts too. Value and unit are set
    // together, because a Variant without the COLOUR unit would not mark the property as a colour.
    bool ParseValue(Rml::Property& property, const Rml::String& value,
                    const Rml::ParameterMap& parameters) const override {
        if (Rml::StringUtilities::ToLower(value) == "primaryl") {
            property.value = Rml::Variant(Rml::Colourb(167, 191, 241, 255));
            property.unit = Rml::Unit::COLOUR;
            return true;
        }
        return fallback->ParseValue(property, value, parameters);
    }
    Rml::PropertyParser* fallback;
};

// Loads the base rules over a scrollbar and two inputs. The tests then read the styles that result
// on "bar", "track", "knob", "radio" and "box".
class BaseRules : public markup_test::StyleTest {
protected:
    void SetUp() override {
        StyleTest::SetUp();
        // Must come before use_sheet, since the sheet's colour values are parsed while it loads.
        // The specification gets a raw pointer to a member of this fixture.
        Rml::StyleSheetSpecification::RegisterParser("color", &theme);
        document->SetInnerRML(R"(
<scrollbarvertical id="bar"><slidertrack id="track"/><sliderbar id="knob"/></scrollbarvertical>
<input id="radio" class="radio"/><input id="box" class="checkbox"/>)");
        // Drops what was logged while the markup was built, so that the warning count reflects the
        // sheet alone.
        system.messages.clear();
        use_sheet(markup_test::base_rules);
    }

    // The fallback is looked up when the fixture object is built, ahead of SetUp registering this
    // parser under the same name. Looked up afterwards, it would be this parser itself, and
    // ParseValue would call itself without end.
    ThemeColourParser theme{Rml::StyleSheetSpecification::GetParser("color")};
};

TEST_F(BaseRules, ParseWithoutAProblem) {
    EXPECT_EQ(warnings(), 0u);
    // Adding or removing a base rule changes this number.
    EXPECT_EQ(document->GetStyleSheetContainer()->GetNumRules(), 22);
    // The colour equals the one ThemeColourParser hands out, so the theme name reached it.
    EXPECT_EQ(computed("knob").background_color, Rml::Colourb(167, 191, 241, 255));
    EXPECT_FLOAT_EQ(computed("knob").border_top_left_radius.value, 5.0f);
    EXPECT_EQ(computed("knob").box_sizing, Rml::Style::BoxSizing::BorderBox);
    EXPECT_FLOAT_EQ(computed("knob").width.value, 12.0f);
    EXPECT_FLOAT_EQ(computed("track").opacity, 0.05f);
    EXPECT_FLOAT_EQ(computed("bar").border_left_width, 0.0f);
    EXPECT_EQ(computed("bar").font_family, "Inter"); // from the body rule
    EXPECT_FLOAT_EQ(computed("bar").font_size, 20.0f);
}

TEST_F(BaseRules, GiveTheSliderbarItsHoverAndActiveOpacity) {
    Rml::Element* knob = element("knob");
    struct Case {
        bool hover;
        bool active;
        float opacity;
    };
    // The cases run in order on one element, so each also tests the change from the state before
    // it. Active gives 0.3 with or without hover, and the last case repeats the first to show that
    // the opacity comes back once both classes are cleared.
    const Case cases[] = {
        {false, false, 0.1f}, {true, false, 0.2f}, {true, true, 0.3f}, {false, true, 0.3f}, {false, false, 0.1f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "hover " << c.hover << ", active " << c.active);
        knob->SetPseudoClass("hover", c.hover);
        knob->SetPseudoClass("active", c.active);
        EXPECT_FLOAT_EQ(computed("knob").opacity, c.opacity);
        // The local property shows that a rule on the knob itself sets the opacity, not a default.
        EXPECT_FLOAT_EQ(markup_test::number_of(knob->GetLocalProperty(PropertyId::Opacity)), c.opacity);
    }
}

TEST_F(BaseRules, GiveRadioInputsTheirFlexAndNavigation) {
    const Rml::Style::ComputedValues& radio = computed("radio");
    EXPECT_FLOAT_EQ(radio.flex_grow, 0.0f);
    EXPECT_FLOAT_EQ(radio.flex_shrink, 1.0f);
    // The type is checked beside the value, since the number alone does not tell a length of 0
    // from auto.
    EXPECT_EQ(radio.flex_basis.type, Rml::Style::LengthPercentageAuto::Length);
    EXPECT_FLOAT_EQ(radio.flex_basis.value, 0.0f);
    EXPECT_EQ(radio.nav_up.type, Rml::Style::Nav::Auto);
    EXPECT_EQ(radio.nav_left.type, Rml::Style::Nav::Auto);
    EXPECT_EQ(radio.tab_index, Rml::Style::TabIndex::Auto);
    EXPECT_FLOAT_EQ(radio.width.value, 0.0f);
    // The keyword is stored as a number; 1 is the same auto that the computed nav_up shows above.
    EXPECT_EQ(keyword_of(element("radio")->GetLocalProperty(PropertyId::NavUp)), 1);
    EXPECT_FLOAT_EQ(markup_test::number_of(element("radio")->GetLocalProperty(PropertyId::FlexGrow)), 0.0f);
    EXPECT_FLOAT_EQ(computed("box").height.value, 20.0f);
    // A null local property means that no rule sets flex-grow here, so the radio's flex rule does
    // not reach the checkbox.
    EXPECT_EQ(element("box")->GetLocalProperty(PropertyId::FlexGrow), nullptr);
}

} // namespace
