// Which elements a selector matches.
#include "style_fixture.hpp"

#include <set>
#include <string>
#include <vector>

namespace {

using Rml::PropertyId;

struct SelectorCase {
    const char* selector;
    std::set<std::string> matched; // ids of the elements that match
};

// Gives each test the same tree, in which every element has an id, so a selector's result can be
// written as a set of ids.
class StyleSelector : public markup_test::StyleTest {
protected:
    void SetUp() override {
        // The base has to run first, as it provides the document that the markup goes into.
        StyleTest::SetUp();
        document->SetInnerRML(R"(
<div id="top" class="panel main" data-kind="menu">
  <ul id="list" class="items">
    <li id="one" class="item first" selected="yes"><span id="one-label" class="label"/></li>
    <li id="two" class="item"><p id="two-text"><span id="deep" class="label"/></p></li>
  </ul>
</div>
<span id="outside" class="label"/>
<div id="g" class="a"><div id="gb1" class="b"><div id="gb2" class="b"><span id="gs"/></div></div></div>
)");
    }

    // Ids of the elements that take the rule's property.
    std::set<std::string> matched(const std::string& selector) {
        // The new sheet takes the place of the previous one, and the markup sets no width itself.
        // A local width on an element therefore means that this selector matched it.
        use_sheet(selector + " { width: 1px; }");
        std::set<std::string> ids;
        // Walks the whole tree from the document down with its own stack. The order of visits does
        // not matter, since the ids go into a set.
        std::vector<Rml::Element*> pending{document};
        while (!pending.empty()) {
            Rml::Element* e = pending.back();
            pending.pop_back();
            // An element without an id cannot be named in the result and is passed over, though
            // its children are still visited.
            if (!e->GetId().empty() && e->GetLocalProperty(PropertyId::Width) != nullptr) {
                ids.insert(e->GetId());
            }
            // Passing true counts children outside the normal document tree as well, so a match on
            // one of those would show if it had an id.
            for (int i = 0; i < e->GetNumChildren(true); i++) {
                pending.push_back(e->GetChild(i));
            }
        }
        return ids;
    }
};

TEST_F(StyleSelector, MatchesTypesClassesIdsAttributesAndCombinators) {
    // For ".a > .b span" the nearest .b above gs is gb2, whose parent is gb1 and not .a; the
    // matcher has to go back and try gb1, whose parent g fits. ".a > .b > span" gives nothing,
    // since the span's parent is fixed as gb2 and there is no other to try. Selectors the parser
    // does not support, such as ":nth-child(2)", match nothing and must not fall back to their
    // plain part, here every li.
    const SelectorCase cases[] = {
        {"span", {"one-label", "deep", "outside", "gs"}},
        {"*", {"top", "list", "one", "one-label", "two", "two-text", "deep", "outside", "g", "gb1", "gb2", "gs"}},
        {".label", {"one-label", "deep", "outside"}},
        {"#two", {"two"}},
        {"li.item.first", {"one"}},
        {".item.missing", {}},
        {"[selected]", {"one"}},
        {"[selected=yes]", {"one"}},
        {"[ selected = \"yes\" ]", {"one"}},
        {"[selected=no]", {}},
        {"[data-kind=menu] span", {"one-label", "deep"}},
        {"ul > li", {"one", "two"}},
        {"div  >  ul", {"list"}},
        {"ul > span", {}},
        {"li > span", {"one-label"}},
        {"li span", {"one-label", "deep"}},
        {".panel > ul > li > p > span", {"deep"}},
        {".panel li > p span", {"deep"}},
        {"div li > span", {"one-label"}},
        {"ul li p > span", {"deep"}},
        {"ul > li span.label", {"one-label", "deep"}},
        // The chain .a > .b cannot sit at the nearest .b: the next one up fits.
        {".a > .b span", {"gs"}},
        {".a > .b > .b > span", {"gs"}},
        {".a > .b > span", {}},
        {"li:not(.first)", {"two"}},
        {"span:not(#deep):not(#outside):not([id=gs])", {"one-label"}},
        {"li :not(span)", {"two-text"}},
        {"DIV", {}}, // names keep their letter case
        {"#one-label#deep", {}},
        {"span::before", {}},
        {"*:before", {}},
        {"li:nth-child(2)", {}},
        {"li:hover", {}},
        {"#outside, #two-text", {"outside", "two-text"}},
    };
    for (const SelectorCase& c : cases) {
        SCOPED_TRACE(c.selector);
        EXPECT_EQ(matched(c.selector), c.matched);
    }
}

TEST_F(StyleSelector, FollowsPseudoClassesAsTheyChange) {
    use_sheet(R"(
li:hover { width: 1px; }
li:hover:not(:active) span { height: 2px; }
li:checked > span { height: 3px; }
)");
    Rml::Element* one = element("one");
    Rml::Element* label = element("one-label");
    // The only update in this test. Later changes are seen by GetLocalProperty straight away,
    // without another one.
    context->Update();
    EXPECT_EQ(one->GetLocalProperty(PropertyId::Width), nullptr);
    EXPECT_EQ(label->GetLocalProperty(PropertyId::Height), nullptr);

    one->SetPseudoClass("hover", true);
    EXPECT_FLOAT_EQ(markup_test::number_of(one->GetLocalProperty(PropertyId::Width)), 1.0f);
    // The rule is about the li but styles the span in it, so a pseudo-class change has to reach
    // the descendants as well as the element itself.
    EXPECT_FLOAT_EQ(markup_test::number_of(label->GetLocalProperty(PropertyId::Height)), 2.0f);
    EXPECT_EQ(element("deep")->GetLocalProperty(PropertyId::Height), nullptr);

    one->SetPseudoClass("active", true);
    // With active on, the :not(:active) part fails, and the 2px goes although hover is still set.
    EXPECT_EQ(label->GetLocalProperty(PropertyId::Height), nullptr);
    one->SetPseudoClass("checked", true);
    // Hover and active are both still on, so the 2px rule stays out and the 3px comes from the
    // checked rule alone.
    EXPECT_FLOAT_EQ(markup_test::number_of(label->GetLocalProperty(PropertyId::Height)), 3.0f);

    one->SetPseudoClass("hover", false);
    one->SetPseudoClass("active", false);
    one->SetPseudoClass("checked", false);
    EXPECT_EQ(one->GetLocalProperty(PropertyId::Width), nullptr);
    EXPECT_EQ(label->GetLocalProperty(PropertyId::Height), nullptr);
}

TEST_F(StyleSelector, FollowsClassesIdsAndAttributesAsTheyChange) {
    use_sheet(R"(
.on span { width: 1px; }
#picked { width: 2px; }
[open] > span { height: 3px; }
)");
    Rml::Element* two = element("two");
    Rml::Element* deep = element("deep");
    EXPECT_EQ(deep->GetLocalProperty(PropertyId::Width), nullptr);
    two->SetClass("on", true);
    EXPECT_FLOAT_EQ(markup_test::number_of(deep->GetLocalProperty(PropertyId::Width)), 1.0f);
    // Replaces the whole class list, so "on" goes without being named.
    two->SetClassNames("item");
    EXPECT_EQ(deep->GetLocalProperty(PropertyId::Width), nullptr);
    // Setting the class attribute has to have the same effect on matching as SetClass.
    two->SetAttribute("class", "item on");
    EXPECT_FLOAT_EQ(markup_test::number_of(deep->GetLocalProperty(PropertyId::Width)), 1.0f);

    deep->SetId("picked");
    // Both width rules match now. The id selector is more specific than ".on span", so 2px wins;
    // when the id goes back, the 1px returns.
    EXPECT_FLOAT_EQ(markup_test::number_of(deep->GetLocalProperty(PropertyId::Width)), 2.0f);
    deep->SetId("deep");
    EXPECT_FLOAT_EQ(markup_test::number_of(deep->GetLocalProperty(PropertyId::Width)), 1.0f);

    // Here the attribute changes on the parent while the rule styles the child.
    element("two-text")->SetAttribute("open", true);
    EXPECT_FLOAT_EQ(markup_test::number_of(deep->GetLocalProperty(PropertyId::Height)), 3.0f);
    element("two-text")->RemoveAttribute("open");
    EXPECT_EQ(deep->GetLocalProperty(PropertyId::Height), nullptr);

    // Moving an element under another parent matches it where it now is.
    Rml::ElementPtr moved = element("two-text")->GetParentNode()->RemoveChild(element("two-text"));
    ASSERT_TRUE(moved);
    // The class "on" is still set on two, but deep is no longer below it, so the width has to go
    // at once.
    EXPECT_EQ(deep->GetLocalProperty(PropertyId::Width), nullptr);
    element("one")->AppendChild(std::move(moved));
    // Its new ancestor, one, does not have the class yet.
    EXPECT_EQ(deep->GetLocalProperty(PropertyId::Width), nullptr);
    element("one")->SetClass("on", true);
    EXPECT_FLOAT_EQ(markup_test::number_of(deep->GetLocalProperty(PropertyId::Width)), 1.0f);
}

} // namespace
