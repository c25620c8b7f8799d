// Elements: tree, attributes, classes, pseudo-classes, local properties.
#include "markup_fixture.hpp"

#include <string>
#include <vector>

namespace {

using markup_test::describe;

// Has the same name as the library's class, which therefore has to be written as Rml::Element
// throughout these tests.
class Element : public markup_test::MarkupTest {
protected:
    // The caller owns the result until it is moved into a tree; an ElementPtr that is dropped
    // destroys its element.
    Rml::ElementPtr make(const char* tag) { return document->CreateElement(tag); }
};

// Records what OnAttributeChange reports.
class AttributeProbe : public Rml::Element {
public:
    using Rml::Element::Element;
    // One inner list for each call, with the pairs in the order in which the call delivered them.
    std::vector<std::vector<std::pair<std::string, Rml::Variant>>> reports;

protected:
    void OnAttributeChange(const Rml::ElementAttributes& changed) override {
        // The base class handles the change first, so a probe behaves like an ordinary element.
        Rml::Element::OnAttributeChange(changed);
        // Copies the pairs, because the reference is good only during the call.
        reports.emplace_back(changed.begin(), changed.end());
    }
};

TEST_F(Element, KeepsDomChildrenBeforeTheOthers) {
    Rml::Element* parent = document->AppendChild(make("div"));
    // The false makes this a child outside the DOM. It is added first on purpose, yet has to end
    // up behind all DOM children.
    Rml::Element* part = parent->AppendChild(make("part"), false);
    Rml::Element* a = parent->AppendChild(make("a"));
    Rml::Element* c = parent->AppendChild(make("c"));
    Rml::Element* b = parent->InsertBefore(make("b"), c);
    parent->InsertBefore(make("d"), part); // not a DOM child: appended

    // Step by step: a and c are appended, b goes in before c, and d lands at the end of the DOM
    // children since part is no place to insert at. The list leaves part out.
    EXPECT_EQ(describe(parent), "a,b,c,d");
    EXPECT_EQ(parent->GetNumChildren(), 4);
    EXPECT_EQ(parent->GetNumChildren(true), 5);
    // Index 4 is past the DOM count of 4 but still reaches the non-DOM child, which is stored
    // after d. Index 5 and negative ones give null.
    EXPECT_EQ(parent->GetChild(4), part);
    EXPECT_EQ(parent->GetFirstChild(), a);
    // The last child is the last DOM child, not part.
    EXPECT_EQ(parent->GetLastChild()->GetTagName(), "d");
    EXPECT_EQ(b->GetPreviousSibling(), a);
    EXPECT_EQ(b->GetNextSibling(), c);
    EXPECT_EQ(a->GetPreviousSibling(), nullptr);
    EXPECT_EQ(parent->GetChild(5), nullptr);
    EXPECT_EQ(parent->GetChild(-1), nullptr);
    EXPECT_EQ(b->GetParentNode(), parent);
}

TEST_F(Element, RemovesAndReplacesChildren) {
    Rml::Element* parent = document->AppendChild(make("div"));
    Rml::Element* a = parent->AppendChild(make("a"));
    Rml::Element* b = parent->AppendChild(make("b"));

    // Ownership passes to the caller. The raw pointer a stays usable below only because removed
    // keeps the element alive.
    Rml::ElementPtr removed = parent->RemoveChild(a);
    ASSERT_EQ(removed.get(), a);
    EXPECT_EQ(a->GetParentNode(), nullptr);
    EXPECT_EQ(a->GetContext(), nullptr);
    // Asking for an element that is not a child gives null and changes nothing.
    EXPECT_EQ(parent->RemoveChild(a), nullptr); // no longer a child

    // The new child is moved in and the old one comes back to the caller, which is why b can still
    // be compared afterwards.
    Rml::ElementPtr replaced = parent->ReplaceChild(std::move(removed), b);
    EXPECT_EQ(replaced.get(), b);
    EXPECT_EQ(describe(parent), "a");

    Rml::Element* stranger = document->AppendChild(make("x"));
    // The stranger is a child of the document, not of parent, so there is nothing to replace or
    // return.
    EXPECT_EQ(parent->ReplaceChild(make("y"), stranger), nullptr); // appended instead
    EXPECT_EQ(describe(parent), "a,y");
}

TEST_F(Element, FindsTheFirstElementWithAnIdInTreeOrder) {
    Rml::Element* root = document->AppendChild(make("div"));
    // The span with n=1 lies deeper but comes first in a depth-first walk. A search level by level
    // would find n=2 first.
    root->SetInnerRML(R"(<p><span id="x" n="1"/></p><span id="x" n="2"/><b id="y"/>)");
    EXPECT_EQ(root->GetElementById("x")->GetAttribute<int>("n", 0), 1);
    EXPECT_EQ(document->GetElementById("y")->GetTagName(), "b");
    EXPECT_EQ(root->GetElementById("z"), nullptr);
    EXPECT_EQ(root->GetElementById(""), nullptr);
    root->SetId("self");
    // The search includes the element it starts from.
    EXPECT_EQ(root->GetElementById("self"), root);

    Rml::ElementList spans;
    document->GetElementsByTagName(spans, "span");
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_EQ(spans[0]->GetAttribute<int>("n", 0), 1);
}

TEST_F(Element, ReportsEveryAttributeChange) {
    // Created directly because make() goes by tag and would not give a probe. That also makes the
    // downcast in the next line valid.
    Rml::ElementPtr owned(new AttributeProbe("probe"));
    auto* probe = static_cast<AttributeProbe*>(document->AppendChild(std::move(owned)));

    probe->SetAttribute("value", 5);
    probe->SetAttributes(Rml::ElementAttributes{{"b", "2"}, {"a", "1"}});
    probe->RemoveAttribute("value");
    probe->RemoveAttribute("never-set");

    // Four calls but three reports: removing an attribute that was never set reports nothing.
    ASSERT_EQ(probe->reports.size(), 3u);
    EXPECT_EQ(probe->reports[0].at(0).first, "value");
    EXPECT_EQ(probe->reports[0].at(0).second, Rml::Variant(5));
    ASSERT_EQ(probe->reports[1].size(), 2u); // one report, in the given order
    EXPECT_EQ(probe->reports[1][0].first, "b");
    EXPECT_EQ(probe->reports[1][1].first, "a");
    EXPECT_EQ(probe->reports[2].at(0).first, "value");
    // A removal is reported under the attribute's name with a variant of type NONE, which tells it
    // apart from a new value.
    EXPECT_EQ(probe->reports[2][0].second.GetType(), Rml::Variant::NONE);

    EXPECT_FALSE(probe->HasAttribute("value"));
    EXPECT_EQ(probe->GetAttribute<std::string>("a", ""), "1");
    // The typed getter returns the given default for a missing attribute, while the untyped one
    // below returns null.
    EXPECT_EQ(probe->GetAttribute<int>("missing", -7), -7);
    EXPECT_EQ(probe->GetAttribute("missing"), nullptr);
    // Of value, b and a, the first was removed again.
    EXPECT_EQ(probe->GetNumAttributes(), 2);
}

TEST_F(Element, TakesIdAndClassesFromAttributes) {
    Rml::Element* e = document->AppendChild(make("div"));
    e->SetAttribute("id", "panel");
    EXPECT_EQ(e->GetId(), "panel");
    e->RemoveAttribute("id");
    EXPECT_EQ(e->GetId(), "");

    // Spaces separate names in any number, and a repeated name counts once, at its first place:
    // the result is big red.
    e->SetClassNames("  big  red big ");
    EXPECT_TRUE(e->IsClassSet("big"));
    EXPECT_TRUE(e->IsClassSet("red"));
    EXPECT_EQ(e->GetClassNames(), "big red");
    e->SetClass("red", false);
    // A new class goes to the end, so after red is taken out the order is big, wide.
    e->SetClass("wide", true);
    EXPECT_EQ(e->GetClassNames(), "big wide");
    // Clears the classes set through SetClassNames and SetClass as well, since they and the
    // attribute describe the same list.
    e->RemoveAttribute("class");
    EXPECT_EQ(e->GetClassNames(), "");
}

TEST_F(Element, SetsAndClearsPseudoClasses) {
    Rml::Element* e = document->AppendChild(make("div"));
    e->SetPseudoClass("checked", true);
    e->SetPseudoClass("hover", true);
    // Setting a pseudo-class twice has no further effect, so the count below is 2 and one removal
    // is enough.
    e->SetPseudoClass("checked", true);
    EXPECT_TRUE(e->IsPseudoClassSet("checked"));
    EXPECT_TRUE(e->ArePseudoClassesSet({"checked", "hover"}));
    EXPECT_EQ(e->GetActivePseudoClasses().size(), 2u);
    e->SetPseudoClass("checked", false);
    EXPECT_FALSE(e->IsPseudoClassSet("checked"));
    // All the named pseudo-classes must be set; hover alone does not do.
    EXPECT_FALSE(e->ArePseudoClassesSet({"checked", "hover"}));
}

TEST_F(Element, KeepsLocalProperties) {
    Rml::Element* e = document->AppendChild(make("div"));
    EXPECT_EQ(e->GetLocalProperty(Rml::PropertyId::Display), nullptr);
    EXPECT_TRUE(e->SetProperty(Rml::PropertyId::Display, Rml::Property(5, Rml::Unit::KEYWORD)));
    // Replaces the value from the line above instead of adding a second entry, so the size below
    // is 1.
    EXPECT_TRUE(e->SetProperty(Rml::PropertyId::Display, Rml::Property(2, Rml::Unit::KEYWORD)));
    const Rml::Property* display = e->GetLocalProperty(Rml::PropertyId::Display);
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->Get<int>(), 2);
    EXPECT_EQ(display->unit, Rml::Unit::KEYWORD);
    // No rule supplied this value, and -1 lies below any count of selector parts.
    EXPECT_EQ(display->specificity, -1);
    EXPECT_EQ(e->GetLocalStyleProperties().size(), 1u);

    EXPECT_FALSE(e->SetProperty(Rml::PropertyId::Invalid, Rml::Property(1.0f, Rml::Unit::PX)));
    e->RemoveProperty(Rml::PropertyId::Display);
    // Visibility was never set here, and removing it is simply without effect.
    e->RemoveProperty(Rml::PropertyId::Visibility);
    EXPECT_TRUE(e->GetLocalStyleProperties().empty());
}

TEST_F(Element, IsHiddenByItsOwnDisplayOrVisibility) {
    Rml::Element* outer = document->AppendChild(make("div"));
    Rml::Element* inner = outer->AppendChild(make("div"));
    // Keyword properties hold a plain int, so the scoped enum values have to be cast; the generic
    // parameter serves both Display and Visibility.
    const auto keyword = [](auto value) { return Rml::Property(static_cast<int>(value), Rml::Unit::KEYWORD); };

    document->Show();
    EXPECT_TRUE(inner->IsVisible(true));
    outer->SetProperty(Rml::PropertyId::Display, keyword(Rml::Style::Display::None));
    // Without the argument only the element's own state counts, so a parent with display none goes
    // unnoticed until true is passed.
    EXPECT_TRUE(inner->IsVisible());
    EXPECT_FALSE(inner->IsVisible(true));
    EXPECT_FALSE(outer->IsVisible());

    outer->SetProperty(Rml::PropertyId::Display, keyword(Rml::Style::Display::Flex));
    inner->SetProperty(Rml::PropertyId::Visibility, keyword(Rml::Style::Visibility::Hidden));
    EXPECT_FALSE(inner->IsVisible());
    inner->SetProperty(Rml::PropertyId::Visibility, keyword(Rml::Style::Visibility::Visible));
    EXPECT_TRUE(inner->IsVisible(true));
}

TEST_F(Element, KnowsItsContextAndOwnerDocument) {
    Rml::ElementPtr detached = make("div");
    Rml::Element* child = detached->AppendChild(make("span"));
    EXPECT_EQ(child->GetContext(), nullptr);
    EXPECT_EQ(child->GetOwnerDocument(), nullptr);

    document->AppendChild(std::move(detached));
    // Attaching a subtree gives the context and the document to its descendants too, not only to
    // the element that was appended.
    EXPECT_EQ(child->GetContext(), context);
    EXPECT_EQ(child->GetOwnerDocument(), document);
    EXPECT_EQ(document->GetOwnerDocument(), document);
    // The root element lies above the documents and so belongs to none.
    EXPECT_EQ(context->GetRootElement()->GetOwnerDocument(), nullptr);

    // A document outside every context.
    Rml::ElementDocument loose("");
    EXPECT_EQ(loose.GetContext(), nullptr);
    EXPECT_EQ(loose.GetOwnerDocument(), &loose);
    // There is no context that could hold the focus, so the call fails and returns false.
    EXPECT_FALSE(loose.Focus());
}

} // namespace
