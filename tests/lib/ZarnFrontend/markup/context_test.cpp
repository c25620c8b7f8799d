// Contexts: documents in stacking order, size and pixel ratio, focus.
#include "markup_fixture.hpp"

#include <string>
#include <vector>

namespace {

using markup_test::FunctionListener;

class Context : public markup_test::MarkupTest {
protected:
    std::vector<std::string> stack() const {
        std::vector<std::string> ids;
        for (int i = 0; i < context->GetNumDocuments(); i++) {
            ids.push_back(context->GetDocument(i)->GetId());
        }
        return ids;
    }
};

TEST_F(Context, KeepsDocumentsInStackingOrder) {
    document->SetId("a");
    Rml::ElementDocument* b = context->CreateDocument();
    b->SetId("b");
    Rml::ElementDocument* c = context->CreateDocument("body");
    c->SetId("c");
    EXPECT_EQ(stack(), (std::vector<std::string>{"a", "b", "c"}));

    document->PullToFront();
    EXPECT_EQ(stack(), (std::vector<std::string>{"b", "c", "a"}));
    document->PullToFront();
    EXPECT_EQ(stack(), (std::vector<std::string>{"b", "c", "a"}));
    c->PushToBack();
    EXPECT_EQ(stack(), (std::vector<std::string>{"c", "b", "a"}));

    EXPECT_EQ(context->GetDocument("b"), b);
    EXPECT_EQ(context->GetDocument("z"), nullptr);
    EXPECT_EQ(context->GetDocument(3), nullptr);
    EXPECT_EQ(b->GetTagName(), "body");

    b->Close();
    EXPECT_EQ(stack(), (std::vector<std::string>{"c", "a"}));
    context->UnloadAllDocuments();
    EXPECT_EQ(context->GetNumDocuments(), 0);
}

TEST_F(Context, MakesDocumentsOnlyThroughDocumentInstancers) {
    EXPECT_EQ(context->CreateDocument("div"), nullptr);
    EXPECT_EQ(context->GetNumDocuments(), 1);
}

TEST_F(Context, KeepsItsSizeAndPixelRatio) {
    EXPECT_EQ(context->GetName(), "main");
    EXPECT_EQ(context->GetDimensions(), Rml::Vector2i(1280, 720));
    EXPECT_FLOAT_EQ(context->GetDensityIndependentPixelRatio(), 1.0f);
    context->SetDimensions({1920, 1080});
    context->SetDensityIndependentPixelRatio(720 / 1080.0f);
    EXPECT_EQ(context->GetDimensions(), Rml::Vector2i(1920, 1080));
    EXPECT_FLOAT_EQ(context->GetDensityIndependentPixelRatio(), 720 / 1080.0f);
    EXPECT_TRUE(context->Update());
    EXPECT_TRUE(context->Render());
}

TEST_F(Context, MovesFocusWithBlurAndFocusEvents) {
    document->SetInnerRML(R"(<div id="a"/><div id="b"><p id="c"/></div>)");
    Rml::Element* a = document->GetElementById("a");
    Rml::Element* c = document->GetElementById("c");
    EXPECT_EQ(context->GetFocusElement(), context->GetRootElement());

    std::vector<std::string> log;
    FunctionListener& note = keep([&](Rml::Event& e) {
        log.push_back(e.GetType() + " " + e.GetTargetElement()->GetId() +
                      (e.GetParameter<bool>("focus_visible", false) ? " visible" : ""));
    });
    for (Rml::Element* e : {a, c}) {
        e->AddEventListener(Rml::EventId::Focus, &note);
        e->AddEventListener(Rml::EventId::Blur, &note);
    }

    EXPECT_TRUE(a->Focus());
    EXPECT_TRUE(a->IsPseudoClassSet("focus"));
    EXPECT_TRUE(c->Focus(true));
    EXPECT_FALSE(a->IsPseudoClassSet("focus"));
    EXPECT_TRUE(c->IsPseudoClassSet("focus"));
    EXPECT_TRUE(c->IsPseudoClassSet("focus-visible"));
    EXPECT_TRUE(c->Focus()); // already focused: no events
    EXPECT_EQ(context->GetFocusElement(), c);
    EXPECT_EQ(log, (std::vector<std::string>{"focus a", "blur a", "focus c visible"}));

    // The chain of focused children leads from the document to c.
    EXPECT_EQ(document->GetFocusedElement(), c->GetParentNode());
    EXPECT_EQ(document->GetFocusLeafNode(), c);
}

TEST_F(Context, BlurGivesFocusToTheParent) {
    document->SetInnerRML(R"(<div id="b"><p id="c"/></div><p id="d"/>)");
    Rml::Element* b = document->GetElementById("b");
    Rml::Element* c = document->GetElementById("c");
    Rml::Element* d = document->GetElementById("d");
    c->Focus();
    c->Blur();
    EXPECT_EQ(context->GetFocusElement(), b);
    EXPECT_FALSE(c->IsPseudoClassSet("focus"));

    // Blurring an element that only remembers focus forgets it.
    d->Focus();
    EXPECT_EQ(b->GetFocusedElement(), c);
    c->Blur();
    EXPECT_EQ(b->GetFocusedElement(), nullptr);
    EXPECT_EQ(context->GetFocusElement(), d);
}

TEST_F(Context, FocusInsideARemovedElementGoesToItsParent) {
    document->SetInnerRML(R"(<div id="b"><div id="c"><p id="d"/></div></div>)");
    Rml::Element* b = document->GetElementById("b");
    Rml::Element* d = document->GetElementById("d");
    d->Focus();
    b->SetInnerRML("");
    EXPECT_EQ(context->GetFocusElement(), b);
    EXPECT_EQ(b->GetFocusedElement(), nullptr);
    EXPECT_EQ(document->GetFocusLeafNode(), b);

    context->UnloadDocument(document);
    EXPECT_EQ(context->GetFocusElement(), context->GetRootElement());
}

TEST_F(Context, FocusChangesMadeByABlurListenerWin) {
    document->SetInnerRML(R"(<p id="a"/><p id="b"/><p id="c"/>)");
    Rml::Element* a = document->GetElementById("a");
    Rml::Element* b = document->GetElementById("b");
    Rml::Element* c = document->GetElementById("c");
    a->Focus();
    FunctionListener& redirect = keep([&](Rml::Event&) { c->Focus(); });
    a->AddEventListener(Rml::EventId::Blur, &redirect);
    FunctionListener& b_focus = keep();
    b->AddEventListener(Rml::EventId::Focus, &b_focus);
    EXPECT_TRUE(b->Focus());
    EXPECT_EQ(context->GetFocusElement(), c);
    EXPECT_EQ(b_focus.heard, 0);
    EXPECT_FALSE(b->IsPseudoClassSet("focus"));
}

} // namespace
