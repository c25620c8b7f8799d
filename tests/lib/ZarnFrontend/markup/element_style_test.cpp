// The cascade on elements: specificity and order, local properties, merged and
// combined sheets, inheritance, computed lengths, visibility and focus, and what
// a change restyles.
#include "style_fixture.hpp"

#include <cstdio>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using markup_test::keyword_of;
using markup_test::number_of;
using Rml::PropertyId;
using Rml::Unit;

const Rml::Colourb red(255, 0, 0, 255);
const Rml::Colourb blue(0, 0, 255, 255);
// Sheet text below uses the name green, which CSS defines as (0, 128, 0); the brighter (0, 255, 0)
// is lime and would not match the computed colour.
const Rml::Colourb green(0, 128, 0, 255);

// Records every change of its computed values.
class Recorder : public Rml::Element {
public:
    using Rml::Element::Element;
    // One entry per call, in call order. Nothing clears it by itself, so a test empties it between
    // steps to see what a single step caused.
    std::vector<Rml::PropertyIdSet> changes;

protected:
    // Only notes the set; the base class handler is not called.
    void OnPropertyChange(const Rml::PropertyIdSet& changed) override { changes.push_back(changed); }
};

// Runs each test on a shown document and ties the tag rec to Recorder, so that markup can create
// elements that log their restyling.
class ElementStyle : public markup_test::StyleTest {
protected:
    void SetUp() override {
        StyleTest::SetUp();
        // Must come before any markup with a rec tag is parsed, because the tag picks the class
        // when the element is created and recorder() relies on that class.
        Rml::Factory::RegisterElementInstancer("rec", &recorders);
        document->Show();
    }

    // The cast is unchecked, so the id must belong to a rec element.
    Recorder* recorder(const char* id) { return static_cast<Recorder*>(element(id)); }

    Rml::ElementInstancerGeneric<Recorder> recorders;
};

TEST_F(ElementStyle, OrdersRulesBySpecificityThenPlace) {
    document->SetInnerRML(R"(<p id="a" class="x y"/>)");
    // A later rule wins at equal specificity, whichever sheet it came from.
    auto first = sheet("p { color: red; }");
    auto second = sheet("p { color: blue; }");
    // Merging puts the rules of the second sheet after those of the first, so blue comes last and
    // wins. The reversed pair below swaps the order and must give red.
    first->MergeStyleSheetContainer(*second);
    document->SetStyleSheetContainer(first);
    EXPECT_EQ(computed("a").color, blue);
    auto reversed = sheet("p { color: blue; }");
    reversed->MergeStyleSheetContainer(*sheet("p { color: red; }"));
    document->SetStyleSheetContainer(reversed);
    EXPECT_EQ(computed("a").color, red);

    // An id beats two classes written after it; two classes beat one and a type.
    use_sheet("#a { color: red; } .x.y { color: blue; } .x { width: 1px; } p.y { width: 2px; } .x.y { width: 3px; }");
    EXPECT_EQ(computed("a").color, red);
    // Three rules compete: .x with 1px, p.y with 2px and .x.y with 3px. One class ranks below a
    // class with a type, which ranks below two classes.
    EXPECT_FLOAT_EQ(computed("a").width.value, 3.0f);
    const Rml::Property* colour = element("a")->GetLocalProperty(PropertyId::Color);
    const Rml::Property* width = element("a")->GetLocalProperty(PropertyId::Width);
    ASSERT_NE(colour, nullptr);
    ASSERT_NE(width, nullptr);
    // A property that came from a rule carries the specificity of that rule, so the colour from #a
    // ranks above the width from .x.y.
    EXPECT_GT(colour->specificity, width->specificity);

    // A thousand classes still do not make an id.
    std::string classes;
    // Repeating .x still matches the one element while every repeat adds to the specificity. If
    // the class count could carry over into the rank of an id, the colour would turn blue.
    for (int i = 0; i < 1500; i++) {
        classes += ".x";
    }
    use_sheet("#a { color: red; } " + classes + " { color: blue; }");
    EXPECT_EQ(computed("a").color, red);

    // A local property beats every rule.
    use_sheet("#a { color: red; } .x.y { color: blue; }");
    element("a")->SetProperty(PropertyId::Color, Rml::Property(green, Unit::COLOUR));
    EXPECT_EQ(computed("a").color, green);
    // Taking the local value away uncovers the rules again, and among them the id rule wins as
    // before.
    element("a")->RemoveProperty(PropertyId::Color);
    EXPECT_EQ(computed("a").color, red);
}

TEST_F(ElementStyle, CombinePutsTheDocumentRulesFirst) {
    document->SetInnerRML(R"(<p id="a"/>)");
    const auto base = sheet("p { color: blue; width: 5px; }");
    const auto own = sheet("p { color: red; height: 7px; }");
    // The receiver's rules go first and the argument's after them. Both selectors are p, so the
    // later blue from base beats red, while the height from own has no rival and stays.
    const auto combined = own->CombineStyleSheetContainer(*base);
    // Rules with the same selector are kept apart, hence 1 + 1 = 2.
    EXPECT_EQ(combined->GetNumRules(), 2);
    EXPECT_EQ(own->GetNumRules(), 1); // both stay as they were
    EXPECT_EQ(base->GetNumRules(), 1);
    document->SetStyleSheetContainer(combined);
    EXPECT_EQ(computed("a").color, blue);
    EXPECT_FLOAT_EQ(computed("a").width.value, 5.0f);
    EXPECT_FLOAT_EQ(computed("a").height.value, 7.0f);
    // The document hands back the same container object that it was given, not a copy.
    EXPECT_EQ(document->GetStyleSheetContainer(), combined.get());

    // A later change of a container reaches a document only when it is set again.
    combined->MergeStyleSheetContainer(*sheet("p { color: green; }"));
    // The container now ends with a green rule, yet the document goes on with the rules it took
    // when the container was set.
    EXPECT_EQ(computed("a").color, blue);
    document->SetStyleSheetContainer(combined);
    EXPECT_EQ(computed("a").color, green);
    // With no container there are no rules left, and since nothing was set on the element itself,
    // its local colour is gone too.
    document->SetStyleSheetContainer(nullptr);
    EXPECT_EQ(element("a")->GetLocalProperty(PropertyId::Color), nullptr);
}

TEST_F(ElementStyle, InheritsTextPropertiesButNotTheOthers) {
    document->SetInnerRML(R"(<div id="parent"><p id="child">text</p></div>)");
    use_sheet("#parent { color: red; background-color: blue; cursor: pointer; pointer-events: none; width: 10px; "
              "font-weight: bold; }");
    const Rml::Style::ComputedValues& child = computed("child");
    EXPECT_EQ(child.color, red);
    EXPECT_EQ(child.cursor, "pointer");
    EXPECT_EQ(child.pointer_events, Rml::Style::PointerEvents::None);
    EXPECT_EQ(child.font_weight, Rml::Style::FontWeight::Bold);
    // Background colour and width are not inherited, so the child has their initial values:
    // transparent here and auto below.
    EXPECT_EQ(child.background_color, Rml::Colourb(0, 0, 0, 0));
    EXPECT_EQ(child.width.type, Rml::Style::LengthPercentageAuto::Auto);
    // Nothing is set on the child or by its rules.
    EXPECT_EQ(element("child")->GetLocalProperty(PropertyId::Color), nullptr);
    // GetLocalProperty stops at the element and its rules, whereas GetProperty goes on to the
    // inherited value and then to the initial one. Red comes from the parent, and width ends at
    // the initial value.
    const Rml::Property* in_force = element("child")->GetProperty(PropertyId::Color);
    ASSERT_NE(in_force, nullptr);
    EXPECT_EQ(in_force->Get<Rml::Colourb>(), red);
    EXPECT_EQ(keyword_of(element("child")->GetProperty("width")), 0); // the initial auto
    // The text node takes the colour too.
    EXPECT_EQ(element("child")->GetChild(0)->GetComputedValues().color, red);
    EXPECT_EQ(element("child")->GetChild(0)->GetComputedValues().cursor, "pointer");
}

TEST_F(ElementStyle, ComputesLengthsInPixelsThroughTheDpRatio) {
    document->SetInnerRML(R"(<div id="box"><p id="text"/></div>)");
    use_sheet("#box { width: 20dp; height: 50%; margin-left: auto; padding-top: 4px; border-top-width: 2dp; "
              "font-size: 20dp; line-height: 1.5; letter-spacing: 2dp; }"
              "#text { font-size: 150%; }");
    // The ratio starts at 1, so 20dp is 20 pixels.
    EXPECT_FLOAT_EQ(computed("box").width.value, 20.0f);
    EXPECT_EQ(computed("box").width.type, Rml::Style::LengthPercentageAuto::Length);
    EXPECT_EQ(computed("box").height.type, Rml::Style::LengthPercentageAuto::Percentage);
    EXPECT_FLOAT_EQ(computed("box").height.value, 50.0f);
    EXPECT_EQ(computed("box").margin_left.type, Rml::Style::LengthPercentageAuto::Auto);
    // The plain number 1.5 is multiplied by the font size: 1.5 * 20 = 30.
    EXPECT_FLOAT_EQ(computed("box").line_height.value, 30.0f);
    // A percentage font size refers to the parent's: 150% of 20 is 30. The inherited 1.5 then
    // gives 1.5 * 30 = 45 for the line height.
    EXPECT_FLOAT_EQ(computed("text").font_size, 30.0f);
    EXPECT_FLOAT_EQ(computed("text").line_height.value, 45.0f); // the number follows the font size

    // Halving the ratio halves all that was given in dp: width 20 to 10, border 2 to 1, font size
    // 20 to 10. The child follows through its percentage, 150% of 10 being 15.
    context->SetDensityIndependentPixelRatio(0.5f);
    // Read at once, before any update.
    EXPECT_FLOAT_EQ(element("box")->GetComputedValues().width.value, 10.0f);
    const Rml::Style::ComputedValues& box = computed("box");
    EXPECT_FLOAT_EQ(box.border_top_width, 1.0f);
    EXPECT_FLOAT_EQ(box.padding_top.value, 4.0f); // px stay
    EXPECT_FLOAT_EQ(box.font_size, 10.0f);
    EXPECT_FLOAT_EQ(box.letter_spacing, 1.0f);
    EXPECT_FLOAT_EQ(computed("text").font_size, 15.0f);
    // The rule's value itself stays in dp.
    EXPECT_FLOAT_EQ(number_of(element("box")->GetLocalProperty(PropertyId::Width)), 20.0f);
    EXPECT_EQ(element("box")->GetLocalProperty(PropertyId::Width)->unit, Unit::DP);
}

TEST_F(ElementStyle, FixesPercentLineHeightsWhereTheyAreGiven) {
    document->SetInnerRML(R"(<div id="outer"><p id="inner"/></div>)");
    use_sheet("#outer { font-size: 20px; line-height: 200%; } #inner { font-size: 10px; }");
    // 200% of the 20px font size is 40px, and that length is what the child inherits. Had the
    // factor been inherited as with a plain number, the inner element would get 2 * 10 = 20.
    EXPECT_FLOAT_EQ(computed("outer").line_height.value, 40.0f);
    EXPECT_FLOAT_EQ(computed("inner").line_height.value, 40.0f);
    EXPECT_FALSE(computed("inner").line_height.is_number);
}

TEST_F(ElementStyle, FallsBackWhereAValueCannotBeUsed) {
    document->SetInnerRML(R"(<p id="a"/>)");
    use_sheet("#a { width: 8px; opacity: 0.5; }");
    Rml::Element* a = element("a");
    // A unit the property does not take leaves the rule's value in force.
    a->SetProperty(PropertyId::Width, Rml::Property(5.0f, Unit::UNKNOWN));
    // NaN has a valid unit but is no usable number, and 99 in the next line is no keyword of
    // display. Both are passed over like the wrong unit above.
    a->SetProperty(PropertyId::Opacity, Rml::Property(std::numeric_limits<float>::quiet_NaN(), Unit::NUMBER));
    a->SetProperty(PropertyId::Display, Rml::Property(99, Unit::KEYWORD));
    EXPECT_FLOAT_EQ(computed("a").width.value, 8.0f);
    EXPECT_FLOAT_EQ(computed("a").opacity, 0.5f);
    // No rule sets display here, so the fallback goes one step further, to the initial inline.
    EXPECT_EQ(computed("a").display, Rml::Style::Display::Inline);
    // GetLocalProperty still reports what was set.
    EXPECT_EQ(a->GetLocalProperty(PropertyId::Width)->unit, Unit::UNKNOWN);
    // Font families from code come without a unit.
    a->SetProperty(PropertyId::FontFamily, Rml::Property(Rml::String("Inter"), Unit::UNKNOWN));
    EXPECT_EQ(computed("a").font_family, "Inter");
    // Out-of-range numbers are held to their range.
    a->SetProperty(PropertyId::Opacity, Rml::Property(3.0f, Unit::NUMBER));
    // Opacity 3 is held to 1 and flex-grow -2 to 0. Unlike the unusable values above, these do not
    // fall back to the rule.
    a->SetProperty(PropertyId::FlexGrow, Rml::Property(-2.0f, Unit::NUMBER));
    EXPECT_FLOAT_EQ(computed("a").opacity, 1.0f);
    EXPECT_FLOAT_EQ(computed("a").flex_grow, 0.0f);
    // NumDefinedIds marks the end of the ids and names no property, so the call is refused.
    EXPECT_FALSE(a->SetProperty(PropertyId::NumDefinedIds, Rml::Property(1.0f, Unit::PX)));
}

TEST_F(ElementStyle, SetsPropertiesFromTextAndTheStyleAttribute) {
    document->SetInnerRML(R"(<p id="a" style="color: red; margin: 1px 2px; bogus: 1"/>)");
    Rml::Element* a = element("a");
    // One colour plus the four sides of the margin shorthand make five. The unknown bogus is
    // dropped and accounts for the single warning below.
    EXPECT_EQ(a->GetLocalStyleProperties().size(), 5u);
    EXPECT_EQ(computed("a").color, red);
    // With two values the first is for top and bottom and the second for left and right.
    EXPECT_FLOAT_EQ(computed("a").margin_right.value, 2.0f);
    EXPECT_EQ(warnings(), 1u);

    // A shorthand set by name reaches all four sides; one of them is checked.
    EXPECT_TRUE(a->SetProperty("border-width", "3dp"));
    EXPECT_FLOAT_EQ(computed("a").border_left_width, 3.0f);
    // A value that does not parse returns false and leaves the earlier 3dp in place, as the width
    // check below shows.
    EXPECT_FALSE(a->SetProperty("border-width", "thick"));
    EXPECT_FALSE(a->SetProperty("no-such-property", "1"));
    EXPECT_FLOAT_EQ(computed("a").border_left_width, 3.0f);
    // Removing a shorthand removes each side it stands for, so three calls clear all nine stored
    // properties.
    a->RemoveProperty("margin");
    a->RemoveProperty("border-width");
    a->RemoveProperty("color");
    EXPECT_TRUE(a->GetLocalStyleProperties().empty());
}

TEST_F(ElementStyle, IsVisibleFromItsOwnDisplayAndVisibility) {
    document->SetInnerRML(R"(<div id="outer" class="hidden"><p id="inner"/><p id="shown"/></div>)");
    use_sheet(".hidden { visibility: hidden; } .gone { display: none; } #shown { visibility: visible; }");
    EXPECT_FALSE(element("outer")->IsVisible());
    EXPECT_FALSE(element("inner")->IsVisible()); // visibility passes down
    // The inherited hidden gives way to the element's own rule, so a child can be visible inside a
    // hidden parent.
    EXPECT_TRUE(element("shown")->IsVisible());
    element("outer")->SetClassNames("gone");
    EXPECT_FALSE(element("outer")->IsVisible());
    // Display is not inherited: the inner element's own display is still inline, so the plain call
    // says true. Passing true also asks the ancestors and meets the display of none.
    EXPECT_TRUE(element("inner")->IsVisible());
    EXPECT_FALSE(element("inner")->IsVisible(true));
    // A hidden document hides what does not make itself visible again.
    element("outer")->SetClassNames("");
    // Hiding the document works like an inherited visibility: inner takes it over, while shown has
    // its own rule against it.
    document->Hide();
    EXPECT_FALSE(element("inner")->IsVisible());
    EXPECT_TRUE(element("shown")->IsVisible());
    document->Show();
    EXPECT_TRUE(element("inner")->IsVisible(true));
}

TEST_F(ElementStyle, TakesFocusOnlyWhereFocusIsNotNone) {
    document->SetInnerRML(R"(<p id="plain"/><p id="locked" class="locked"/>)");
    use_sheet(".locked { focus: none; }");
    // A refused Focus returns false and does not make the element the focused one.
    EXPECT_FALSE(element("locked")->Focus());
    EXPECT_NE(context->GetFocusElement(), element("locked"));
    EXPECT_TRUE(element("plain")->Focus());
    // Dropping the class takes the rule's focus value away, and the next Focus call already sees
    // that without a context update in between.
    element("locked")->SetClass("locked", false);
    EXPECT_TRUE(element("locked")->Focus());
    EXPECT_EQ(context->GetFocusElement(), element("locked"));
}

TEST_F(ElementStyle, RestylesOnlyWhatAChangeTouches) {
    std::string rml;
    // Ten rows with one cell inside each give twenty recorders, enough to show both that a child
    // is reached and that the other rows are left alone.
    for (int i = 0; i < 10; i++) {
        const std::string n = std::to_string(i);
        rml += "<rec id=\"row" + n + "\"><rec id=\"cell" + n + "\"/></rec>";
    }
    document->SetInnerRML(rml);
    use_sheet("rec:hover { opacity: 0.5; } .lit rec { width: 3px; } rec { height: 2dp; }");
    // Settles the first styling, so that later steps record only their own effect.
    context->Update();
    std::vector<Recorder*> all;
    for (int i = 0; i < 10; i++) {
        all.push_back(recorder(("row" + std::to_string(i)).c_str()));
        all.push_back(recorder(("cell" + std::to_string(i)).c_str()));
    }
    // Lists the ids of the recorders that heard something since the last reset, in the order of
    // all: each row comes directly before its cell, which the expected lists rely on.
    const auto heard = [&]() {
        std::vector<std::string> ids;
        for (Recorder* r : all) {
            if (!r->changes.empty()) {
                ids.push_back(r->GetId());
            }
        }
        return ids;
    };
    const auto reset = [&]() {
        for (Recorder* r : all) {
            r->changes.clear();
        }
    };
    ASSERT_EQ(heard().size(), all.size()); // the first update set everyone's height
    reset();

    // Hover: tested where a selector ends only, so only the element itself.
    recorder("row3")->SetPseudoClass("hover", true);
    context->Update();
    // Opacity is not inherited, so the cell inside row3 hears nothing.
    EXPECT_EQ(heard(), std::vector<std::string>{"row3"});
    ASSERT_EQ(recorder("row3")->changes.size(), 1u);
    EXPECT_EQ(recorder("row3")->changes[0].ToList(), std::vector<PropertyId>{PropertyId::Opacity});
    reset();

    // A pseudo-class no rule tests changes nothing.
    recorder("row4")->SetPseudoClass("focus-visible", true);
    context->Update();
    EXPECT_TRUE(heard().empty());

    // A class tested further left: the subtree.
    recorder("row5")->SetClass("lit", true);
    context->Update();
    // The rule .lit rec needs a lit ancestor. Only cell5 has one; row5 carries the class itself
    // and does not match.
    EXPECT_EQ(heard(), std::vector<std::string>{"cell5"});
    reset();

    // An inherited property passes to the children; another does not.
    recorder("row6")->SetProperty(PropertyId::Color, Rml::Property(red, Unit::COLOUR));
    context->Update();
    // The cell's computed colour changes along with the row's although nothing was set on the
    // cell.
    EXPECT_EQ(heard(), (std::vector<std::string>{"row6", "cell6"}));
    reset();
    recorder("row7")->SetProperty(PropertyId::BackgroundColor, Rml::Property(red, Unit::COLOUR));
    context->Update();
    EXPECT_EQ(heard(), std::vector<std::string>{"row7"});
    reset();

    // Setting the value an element already has changes nothing.
    recorder("row7")->SetProperty(PropertyId::BackgroundColor, Rml::Property(red, Unit::COLOUR));
    context->Update();
    EXPECT_TRUE(heard().empty());

    // The dp ratio reaches every element, each hearing only its dp length.
    context->SetDensityIndependentPixelRatio(2.0f);
    context->Update();
    // At ratio 2 the height of 2dp goes from 2 to 4 pixels on all twenty. The 3px width of cell5
    // stays, so height is the only property in every report.
    EXPECT_EQ(heard().size(), all.size());
    for (Recorder* r : all) {
        ASSERT_EQ(r->changes.size(), 1u);
        EXPECT_EQ(r->changes[0].ToList(), std::vector<PropertyId>{PropertyId::Height});
    }
}

TEST_F(ElementStyle, InitialValuesAgreeWithThePropertyDefinitions) {
    // Setting every property to its definition's initial value changes no computed value.
    Recorder loose("rec");
    // Starts at 1 to pass over the invalid id. The definition is dereferenced unchecked, so each
    // id below NumDefinedIds must have one.
    for (int i = 1; i < static_cast<int>(PropertyId::NumDefinedIds); i++) {
        const auto id = static_cast<PropertyId>(i);
        loose.SetProperty(id, *Rml::StyleSheetSpecification::GetProperty(id)->GetDefaultValue());
    }
    // The element is in no context, so no context update reaches it. This read brings its values
    // up to date before the recorded changes are examined.
    loose.GetComputedValues();
    for (const Rml::PropertyIdSet& changed : loose.changes) {
        for (const PropertyId id : changed.ToList()) {
            // Names every property whose computed default differs from its definition, rather than
            // stopping at the first.
            ADD_FAILURE() << Rml::StyleSheetSpecification::GetPropertyName(id);
        }
    }
    // What nothing sets is the initial value.
    EXPECT_EQ(keyword_of(loose.GetProperty(PropertyId::Display)), 2); // inline
    EXPECT_EQ(loose.GetProperty(PropertyId::Invalid), nullptr);
}

TEST_F(ElementStyle, TakesStyleSheetsFromTheDocumentHeader) {
    document->SetInnerRML(R"(<p id="a"/>)");
    use_sheet("p { color: red; width: 1px; }");
    // The process id keeps test runs that share a temporary directory from writing to the same
    // file.
    const std::string path = ::testing::TempDir() + "header_sheet_" + std::to_string(::getpid()) + ".rcss";
    {
        // The inner scope closes the stream, so the text is on disk before the header is
        // processed.
        std::ofstream file(path, std::ios::binary);
        file << "p { height: 9px; }";
    }
    Rml::DocumentHeader header;
    // Gives the directory against which the sheet names below are resolved; page.rml itself is
    // never written.
    header.source = ::testing::TempDir() + "page.rml";
    header.rcss.push_back({"", "p { color: blue; }", true, 3});
    // Only the bare file name is passed, so the sheet is found only if it is looked up next to the
    // header's source.
    header.rcss.push_back({path.substr(path.find_last_of('/') + 1), "", false, 0});
    header.rcss.push_back({"missing.rcss", "", false, 0});
    document->ProcessHeader(&header);
    // The file can go now, as its rules have been read. The height check below still finds them.
    std::remove(path.c_str());
    EXPECT_EQ(computed("a").color, blue);             // after the rules the document had
    EXPECT_FLOAT_EQ(computed("a").width.value, 1.0f); // which stay
    EXPECT_FLOAT_EQ(computed("a").height.value, 9.0f);
    // A sheet that cannot be opened is logged as an error and does not keep the other two from
    // applying.
    EXPECT_EQ(system.messages.back().first, Rml::Log::LT_ERROR); // the missing file
}

TEST_F(ElementStyle, LeavesTextNodesOutOfMatching) {
    document->SetInnerRML(R"(<p id="a">words</p>)");
    use_sheet("* { width: 5px; }");
    const Rml::Element* text = element("a")->GetChild(0);
    ASSERT_NE(markup_test::as_text(text), nullptr);
    // A rule's value would show up as a local property, so null means that * did not match the
    // text node. The paragraph below proves that the rule works.
    EXPECT_EQ(text->GetLocalProperty(PropertyId::Width), nullptr);
    EXPECT_NE(element("a")->GetLocalProperty(PropertyId::Width), nullptr);
}

} // namespace
