// Named state styles layered over an element's own values.
#include "ui_fixture.hpp"

#include "zarnui/context.hpp"

#include "RmlUi/Core/Element.h"
#include "RmlUi/Core/ElementDocument.h"
#include "RmlUi/Core/Factory.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace zarnui;
using zarnui_test::UiTest;

// Counts what re-application writes to the markup element.
class Recording : public Element {
public:
    Recording(ResourceId resource, Element* in_parent) : Element(resource, in_parent, 0u, "div", false) {}
    std::vector<Rml::PropertyId> writes;

protected:
    // Notes the id first and then forwards, so the element still changes and the computed values
    // can be checked in the same test.
    void write_applied_property(Rml::PropertyId property_id, const Rml::Property& property) override {
        writes.push_back(property_id);
        Element::write_applied_property(property_id, property);
    }
};

constexpr Rml::Colourb red{200, 10, 20, 255};
constexpr Rml::Colourb green{15, 190, 25, 255};
constexpr Rml::Colourb blue{30, 40, 210, 255};

class StyleStates : public UiTest {
protected:
    // The base fixture has to be set up before a context is opened, and the element needs the
    // context's root as its parent.
    void SetUp() override {
        UiTest::SetUp();
        context = open_new_context();
        element = context.create_element<Recording>(context.get_root_element());
    }
    const Rml::Style::ComputedValues& computed() const { return element->get_base()->GetComputedValues(); }

    ContextId context;
    Recording* element = nullptr;
    // The tests pass these styles to add_style by address. A property changed after that call
    // still takes part in the next application, as the change of the hover width in
    // ReapplyingWritesOnlyWhatChanged shows.
    Style hover{no_resource_id};
    Style focus{no_resource_id};
    Style both{no_resource_id};
};

// A pending count is the number of a style's names that are still off, listed in the order the
// styles were added. A style is active at 0, so one with an empty name list is active from the
// start.
TEST_F(StyleStates, PendingCountsFollowTheStatesOfEveryName) {
    element->add_style(&both, {"hover", "focus"});
    element->add_style(&hover, "hover");
    element->add_style(&focus, {});
    EXPECT_EQ(element->get_style_pending_counts(), (std::vector<std::uint32_t>{2, 1, 0}));

    element->set_style_enabled("hover", true);
    EXPECT_EQ(element->get_style_pending_counts(), (std::vector<std::uint32_t>{1, 0, 0}));
    element->set_style_enabled("hover", true); // already on: counted once
    EXPECT_EQ(element->get_style_pending_counts(), (std::vector<std::uint32_t>{1, 0, 0}));
    element->set_style_enabled("focus", true);
    EXPECT_EQ(element->get_style_pending_counts(), (std::vector<std::uint32_t>{0, 0, 0}));
    // Switching off twice raises the counts only once. A second increase would leave the style
    // pending even after the state came back on.
    element->set_style_enabled("hover", false);
    element->set_style_enabled("hover", false);
    EXPECT_EQ(element->get_style_pending_counts(), (std::vector<std::uint32_t>{1, 1, 0}));

    EXPECT_TRUE(element->is_style_enabled("focus"));
    EXPECT_FALSE(element->is_style_enabled("hover"));
    EXPECT_FALSE(element->is_style_enabled("never used"));
    element->set_style_enabled("never used", false); // off already: nothing at all
    EXPECT_FALSE(element->is_style_enabled("never used"));
}

TEST_F(StyleStates, AStyleOfTwoNamesIsActiveOnlyWhileBothAreOn) {
    element->set_background_color(red);
    both.set_background_color(green);
    element->add_style(&both, {"hover", "focus"});
    // One of two names leaves the pending count at 1, so the element's own red still shows.
    element->set_style_enabled("hover", true);
    EXPECT_EQ(computed().background_color, red);
    element->set_style_enabled("focus", true);
    EXPECT_EQ(computed().background_color, green);
    element->set_style_enabled("hover", false);
    EXPECT_EQ(computed().background_color, red);
}

TEST_F(StyleStates, AStyleAddedWhileItsStateIsOnWaitsForTheNextApplication) {
    element->set_background_color(red);
    element->set_style_enabled("hover", true);
    hover.set_background_color(green);
    element->add_style(&hover, "hover");
    // The count already takes the enabled state into account, giving 0 at once, but add_style
    // itself writes nothing to the element.
    EXPECT_EQ(element->get_style_pending_counts(), (std::vector<std::uint32_t>{0}));
    EXPECT_EQ(computed().background_color, red);
    element->apply_styles();
    EXPECT_EQ(computed().background_color, green);

    // The same through the next switch of any state.
    focus.set_color(blue);
    element->add_style(&focus, {});
    EXPECT_NE(computed().color, blue);
    // No style uses the name "other". The switch still applies everything that is active,
    // including the style without names.
    element->set_style_enabled("other", true);
    EXPECT_EQ(computed().color, blue);
}

TEST_F(StyleStates, OfTwoStylesUnderOneNameTheLaterWins) {
    element->set_color(red);
    hover.set_color(green);
    hover.set_opacity(0.5f);
    focus.set_color(blue);
    element->add_style(&hover, "hover");
    // Precedence goes by the order of the add_style calls and is settled for each property: this
    // style overrides the colour, while the opacity of the earlier one remains.
    element->add_style(&focus, "hover");
    element->set_style_enabled("hover", true);
    EXPECT_EQ(computed().color, blue);
    EXPECT_FLOAT_EQ(computed().opacity, 0.5f); // both follow the name
    // The element's own set is untouched by the styles.
    EXPECT_EQ(element->get_properties().at(Rml::PropertyId::Color).Get<Rml::Colourb>(), red);
    EXPECT_EQ(element->get_properties().count(Rml::PropertyId::Opacity), 0u);
}

TEST_F(StyleStates, SwitchingOffLeavesWhatOnlyTheStyleSet) {
    element->set_color(red);
    hover.set_color(green);
    hover.set_background_color(blue); // the element never sets a background
    element->add_style(&hover, "hover");
    element->set_style_enabled("hover", true);
    // Switching off writes the element's own values back but removes nothing. Red returns because
    // the element has a colour of its own; the background has nothing to replace it and stays
    // blue.
    element->set_style_enabled("hover", false);
    EXPECT_EQ(computed().color, red);
    EXPECT_EQ(computed().background_color, blue);
}

TEST_F(StyleStates, ReapplyingWritesOnlyWhatChanged) {
    // The element's own set holds display and box sizing from its construction.
    element->set_color(red);
    element->set_opacity(0.75f);
    hover.set_color(green);
    hover.set_width(10.0f, Unit::Dp);
    element->add_style(&hover, "hover");

    // Drops what the setup may have recorded, so that the list holds only the writes of the step
    // under test.
    element->writes.clear();
    element->apply_styles(); // everything matches already
    EXPECT_TRUE(element->writes.empty());

    element->set_style_enabled("hover", true);
    // Width comes before Color although the colour was set first, because properties are visited
    // in id order. The opacity of 0.75 already matches and is not written.
    EXPECT_EQ(element->writes, (std::vector<Rml::PropertyId>{Rml::PropertyId::Width, Rml::PropertyId::Color}));

    element->writes.clear();
    element->set_style_enabled("hover", false); // the own colour goes back; the width stays as it is
    EXPECT_EQ(element->writes, (std::vector<Rml::PropertyId>{Rml::PropertyId::Color}));

    element->writes.clear();
    // The element still carries 10 dp from the first switch, so without this change of unit the
    // width would be skipped. The comparison therefore has to cover the unit as well as the
    // number.
    hover.set_width(10.0f, Unit::Px); // same value, other unit
    element->set_style_enabled("hover", true);
    EXPECT_EQ(element->writes, (std::vector<Rml::PropertyId>{Rml::PropertyId::Width, Rml::PropertyId::Color}));
}

TEST_F(StyleStates, AValueFromAStyleSheetRuleCountsAsPresent) {
    Rml::ElementDocument* document = context.get_rml_document();
    // The rule matches the "div" tag that Recording passes to its base, so the element gets an
    // opacity of 0.5 without a property of its own.
    document->SetStyleSheetContainer(Rml::Factory::InstanceStyleSheetString("div { opacity: 0.5; }"));
    hover.set_opacity(0.5f);
    element->add_style(&hover, "hover");
    element->writes.clear();
    element->set_style_enabled("hover", true);
    // The value to apply is compared with what the element resolves to, rules included, so an
    // equal value causes no write.
    EXPECT_TRUE(element->writes.empty());
}

} // namespace
