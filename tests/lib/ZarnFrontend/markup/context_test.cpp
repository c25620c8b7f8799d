// Contexts: documents in stacking order, size and pixel ratio, focus.
#include "markup_fixture.hpp"

#include <string>
#include <vector>

namespace {

using markup_test::FunctionListener;

// Adds a reading of the document stack to the shared fixture, whose context, document, system and
// keep() the tests below work on.
class Context : public markup_test::MarkupTest {
protected:
    // Reads the ids from index 0 upwards, so the rearmost document comes first and the front one
    // last. Ids are the only thing compared, so a test has to name its documents before the result
    // tells them apart.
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

    // Front means the end of the list: a moves from index 0 to index 2 and the other two close up.
    // The second call finds a already in front and must leave the order alone.
    document->PullToFront();
    EXPECT_EQ(stack(), (std::vector<std::string>{"b", "c", "a"}));
    document->PullToFront();
    EXPECT_EQ(stack(), (std::vector<std::string>{"b", "c", "a"}));
    c->PushToBack();
    EXPECT_EQ(stack(), (std::vector<std::string>{"c", "b", "a"}));

    // The lookup takes an id or an index. With three documents the valid indices are 0 to 2, so 3
    // is the first one past the end and gives null, as an unknown id does.
    EXPECT_EQ(context->GetDocument("b"), b);
    EXPECT_EQ(context->GetDocument("z"), nullptr);
    EXPECT_EQ(context->GetDocument(3), nullptr);
    EXPECT_EQ(b->GetTagName(), "body");

    // The closed document is expected to leave the stack at once, with no Update in between.
    b->Close();
    EXPECT_EQ(stack(), (std::vector<std::string>{"c", "a"}));
    context->UnloadAllDocuments();
    EXPECT_EQ(context->GetNumDocuments(), 0);
}

TEST_F(Context, MakesDocumentsOnlyThroughDocumentInstancers) {
    // The tag name picks the instancer, and the one for div makes no document. The refusal must
    // leave the count at 1, the fixture's own document.
    EXPECT_EQ(context->CreateDocument("div"), nullptr);
    EXPECT_EQ(context->GetNumDocuments(), 1);
}

TEST_F(Context, KeepsItsSizeAndPixelRatio) {
    EXPECT_EQ(context->GetName(), "main");
    EXPECT_EQ(context->GetDimensions(), Rml::Vector2i(1280, 720));
    EXPECT_FLOAT_EQ(context->GetDensityIndependentPixelRatio(), 1.0f);
    context->SetDimensions({1920, 1080});
    // The float literal matters: 720 / 1080 in integers would be 0, while this gives about 0.667.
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
    // While no element has been focused, the context's root element holds the focus, so the result
    // is not null.
    EXPECT_EQ(context->GetFocusElement(), context->GetRootElement());

    std::vector<std::string> log;
    // One listener serves both elements and both event types, so the log keeps the order between
    // them. An entry reads type, target id and, if the event carries a true focus_visible, the
    // word visible; a missing parameter counts as false.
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
    // Moving from a to c logs the blur of a before the focus of c. Only Focus(true) marks its
    // event visible, and the repeated c->Focus() adds no fourth entry.
    EXPECT_EQ(log, (std::vector<std::string>{"focus a", "blur a", "focus c visible"}));

    // The chain of focused children leads from the document to c.
    EXPECT_EQ(document->GetFocusedElement(), c->GetParentNode());
    // The leaf is found by following the remembered child at each level: document to b, then b to
    // c.
    EXPECT_EQ(document->GetFocusLeafNode(), c);
}

TEST_F(Context, BlurGivesFocusToTheParent) {
    document->SetInnerRML(R"(<div id="b"><p id="c"/></div><p id="d"/>)");
    Rml::Element* b = document->GetElementById("b");
    Rml::Element* c = document->GetElementById("c");
    Rml::Element* d = document->GetElementById("d");
    c->Focus();
    // Blur on the focused element does not leave focus nowhere: it climbs one level, from c to b.
    c->Blur();
    EXPECT_EQ(context->GetFocusElement(), b);
    EXPECT_FALSE(c->IsPseudoClassSet("focus"));

    // Blurring an element that only remembers focus forgets it.
    d->Focus();
    // The first Blur moved focus up to b but left b's memory of c in place. The second comes while
    // d has focus, so it only clears that memory and d keeps the focus.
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
    // Emptying b removes c and with it the focused d. Focus has to land on b, the nearest element
    // that stays, and b must drop its remembered child, which would otherwise refer to a removed
    // element.
    b->SetInnerRML("");
    EXPECT_EQ(context->GetFocusElement(), b);
    EXPECT_EQ(b->GetFocusedElement(), nullptr);
    EXPECT_EQ(document->GetFocusLeafNode(), b);

    // The same rule one level up: when the whole document goes, focus falls back to the context's
    // root element.
    context->UnloadDocument(document);
    EXPECT_EQ(context->GetFocusElement(), context->GetRootElement());
}

TEST_F(Context, FocusChangesMadeByABlurListenerWin) {
    document->SetInnerRML(R"(<p id="a"/><p id="b"/><p id="c"/>)");
    Rml::Element* a = document->GetElementById("a");
    Rml::Element* b = document->GetElementById("b");
    Rml::Element* c = document->GetElementById("c");
    a->Focus();
    // This runs inside b->Focus(), when a is told of its blur. The nested move to c completes
    // first, and the outer move must then notice that it has been overtaken.
    FunctionListener& redirect = keep([&](Rml::Event&) { c->Focus(); });
    a->AddEventListener(Rml::EventId::Blur, &redirect);
    FunctionListener& b_focus = keep();
    b->AddEventListener(Rml::EventId::Focus, &b_focus);
    // The call still returns true although b ends up without focus. It gets neither a focus event
    // nor the pseudo-class, so the return value alone does not prove that the element holds focus.
    EXPECT_TRUE(b->Focus());
    EXPECT_EQ(context->GetFocusElement(), c);
    EXPECT_EQ(b_focus.heard, 0);
    EXPECT_FALSE(b->IsPseudoClassSet("focus"));
}

// Each element's focus listener hands focus to the next: every move arrives.
TEST_F(Context, FocusListenersMayHandFocusOnAlongAChain) {
    // Each move starts inside the listener of the one before, so the calls nest 20 deep. That has
    // to stay below the point where runaway focus changes are cut off, which the empty message
    // list at the end confirms.
    constexpr int count = 20;
    std::string rml;
    for (int i = 0; i < count; i++) {
        rml += "<p id=\"p" + std::to_string(i) + "\"/>";
    }
    document->SetInnerRML(rml);
    std::vector<Rml::Element*> chain;
    for (int i = 0; i < count; i++) {
        chain.push_back(document->GetElementById("p" + std::to_string(i)));
    }
    // Pointers to the listeners are stored while more are being added, so those that keep()
    // returns must stay at their addresses.
    std::vector<FunctionListener*> focused;
    std::vector<FunctionListener*> blurred;
    for (int i = 0; i < count; i++) {
        // The last element gets null, which ends the chain instead of running past the vector.
        Rml::Element* next = i + 1 < count ? chain[static_cast<std::size_t>(i + 1)] : nullptr;
        focused.push_back(&keep([next](Rml::Event&) {
            if (next != nullptr) {
                next->Focus();
            }
        }));
        blurred.push_back(&keep());
        chain[static_cast<std::size_t>(i)]->AddEventListener(Rml::EventId::Focus, focused.back());
        chain[static_cast<std::size_t>(i)]->AddEventListener(Rml::EventId::Blur, blurred.back());
    }
    EXPECT_TRUE(chain[0]->Focus());
    EXPECT_EQ(context->GetFocusElement(), chain.back());
    for (int i = 0; i < count; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(focused[static_cast<std::size_t>(i)]->heard, 1);
        // Every element but the last loses focus once: i = 18 gives 19 < 20 and expects 1, i = 19
        // gives 20 < 20, which is false, and expects 0.
        EXPECT_EQ(blurred[static_cast<std::size_t>(i)]->heard, i + 1 < count ? 1 : 0);
        EXPECT_EQ(chain[static_cast<std::size_t>(i)]->IsPseudoClassSet("focus"), i + 1 == count);
    }
    EXPECT_TRUE(system.messages.empty());
}

// Found by fuzzing: <p onblur="focus" onfocus="blur"> focused p, whose listeners
// then handed focus back and forth until the stack ran out.
TEST_F(Context, ListenersThatKeepMovingFocusAreCutOff) {
    document->SetInnerRML(R"(<p id="p"/><p id="q"/>)");
    Rml::Element* p = document->GetElementById("p");
    Rml::Element* q = document->GetElementById("q");
    // Together the two listeners form a loop: focusing p blurs it, which moves focus to its
    // parent, and the blur event focuses p again.
    FunctionListener& refocus = keep([p](Rml::Event&) { p->Focus(); });
    FunctionListener& unfocus = keep([p](Rml::Event&) { p->Blur(); });
    p->AddEventListener(Rml::EventId::Blur, &refocus);
    p->AddEventListener(Rml::EventId::Focus, &unfocus);

    for (int round = 0; round < 2; round++) {
        SCOPED_TRACE(round);
        system.messages.clear();
        refocus.heard = 0;
        unfocus.heard = 0;
        // From the document's focus to p, and from q to p.
        if (round == 1) {
            // After the first round p may still hold focus. Moving to q would then blur p and
            // start the loop early, so the blur listener is taken off for the move and put back
            // before the measured call.
            p->RemoveEventListener(Rml::EventId::Blur, &refocus);
            q->Focus();
            p->AddEventListener(Rml::EventId::Blur, &refocus);
            system.messages.clear();
        }
        p->Focus();
        // The loop ran a while and then stopped, said once; focus is where the
        // last move that went through put it, and only there.
        EXPECT_GT(unfocus.heard, 2);
        // The lower bound shows that the loop really ran, the upper one that it was cut off well
        // before the stack was at risk.
        EXPECT_LE(refocus.heard + unfocus.heard, 100);
        ASSERT_EQ(system.messages.size(), 1u);
        EXPECT_EQ(system.messages[0].first, Rml::Log::LT_WARNING);
        Rml::Element* focus = context->GetFocusElement();
        // The cut-off may fall after a focus or after a blur, so either p or its parent, the
        // document, is accepted. The checks below then require pseudo-class and focus chain to
        // agree with whichever it was.
        ASSERT_TRUE(focus == p || focus == document);
        EXPECT_EQ(p->IsPseudoClassSet("focus"), focus == p);
        EXPECT_FALSE(q->IsPseudoClassSet("focus"));
        EXPECT_EQ(document->GetFocusLeafNode(), focus);
    }

    // Once the listeners are gone, focus moves as before.
    p->RemoveEventListener(Rml::EventId::Blur, &refocus);
    p->RemoveEventListener(Rml::EventId::Focus, &unfocus);
    // An ordinary move must work again, so whatever stopped the loop may not outlast it.
    EXPECT_TRUE(q->Focus());
    EXPECT_EQ(context->GetFocusElement(), q);
    EXPECT_TRUE(q->IsPseudoClassSet("focus"));
    EXPECT_FALSE(p->IsPseudoClassSet("focus"));
}

} // namespace
