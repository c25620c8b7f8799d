// Event delivery: phases, stopping, parameters, and changes of the tree while
// an event is delivered.
#include "markup_fixture.hpp"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using markup_test::FunctionListener;

// The markup gives a chain of three elements, outer over inner over target, so an event sent to
// target has ancestors to pass on the way down and on the way back up. Listeners made by
// recorder() write into the one shared log, and tests compare that whole vector, which checks the
// order of calls as well as who was called.
class EventDispatch : public markup_test::MarkupTest {
protected:
    // The base part has to run first, because document is used right after it. The three pointers
    // are plain ones: once a test removes or replaces an element, the pointer to it must not be
    // used again.
    void SetUp() override {
        MarkupTest::SetUp();
        document->SetInnerRML(R"(<div id="outer"><div id="inner"><p id="target"/></div></div>)");
        outer = document->GetElementById("outer");
        inner = document->GetElementById("inner");
        target = document->GetElementById("target");
    }

    // A listener that writes "name:phase" into the log.
    FunctionListener& recorder(std::string name) {
        // The name is captured by value because the parameter is gone by the time an event
        // arrives.
        listeners.push_back(std::make_unique<FunctionListener>([this, name](Rml::Event& event) {
            // The phase's numeric value is the index: capture is 1, target 2 and bubble 4. Slot 3
            // belongs to no single phase and is there only to keep "bubble" at index 4.
            static const char* phases[] = {"none", "capture", "target", "", "bubble"};
            log.push_back(name + ":" + phases[static_cast<int>(event.GetPhase())]);
        }));
        // The reference stays valid when later calls make the vector grow, because the vector
        // moves the unique_ptrs and not the listeners they point to.
        return *listeners.back();
    }

    // An empty function is accepted as well: several tests pass {} and read only the counters
    // heard, attached and detached.
    FunctionListener& listener(std::function<void(Rml::Event&)> function) {
        listeners.push_back(std::make_unique<FunctionListener>(std::move(function)));
        return *listeners.back();
    }

    // Owns the listeners for the whole test. AddEventListener is handed a bare address, so a
    // listener has to stay alive for as long as it is registered.
    std::vector<std::unique_ptr<FunctionListener>> listeners;
    std::vector<std::string> log;
    Rml::Element* outer = nullptr;
    Rml::Element* inner = nullptr;
    Rml::Element* target = nullptr;
};

// Counts releases of "probe" elements, and notes them in a log.
class ProbeInstancer : public Rml::ElementInstancerGeneric<Rml::Element> {
public:
    // The id is read before the base call, because that call gives the element up and nothing may
    // touch it afterwards.
    void ReleaseElement(Rml::Element* element) override {
        if (log != nullptr) {
            log->push_back("released " + element->GetId());
        }
        Rml::ElementInstancerGeneric<Rml::Element>::ReleaseElement(element);
    }
    // Null means that releases are not noted. The vector belongs to the fixture, which connects it
    // in SetUp and disconnects it in TearDown.
    std::vector<std::string>* log = nullptr;
};

// The listeners are added in an order unlike that of delivery, so the expected log can only come
// from the path through the tree. Outer listens without the capture flag and document only with
// it, so each of them appears once, while root and inner appear on both ways.
TEST_F(EventDispatch, RunsCaptureThenTargetThenBubble) {
    Rml::Element* root = context->GetRootElement();
    root->AddEventListener(Rml::EventId::Click, &recorder("root"), true);
    document->AddEventListener(Rml::EventId::Click, &recorder("document"), true);
    outer->AddEventListener(Rml::EventId::Click, &recorder("outer"), false);
    inner->AddEventListener(Rml::EventId::Click, &recorder("inner"), true);
    inner->AddEventListener(Rml::EventId::Click, &recorder("inner"), false);
    // On the target itself the capture flag does not give a capture phase: both of its
    // registrations report the target phase, the capturing one first.
    target->AddEventListener(Rml::EventId::Click, &recorder("target capture"), true);
    target->AddEventListener(Rml::EventId::Click, &recorder("target"), false);
    root->AddEventListener(Rml::EventId::Click, &recorder("root"), false);
    // Registered for another kind of event, so the click must leave no entry from it.
    target->AddEventListener(Rml::EventId::Mousedown, &recorder("other kind"), false);

    // The result is true when no listener stopped the event; the stopping tests below expect
    // false.
    EXPECT_TRUE(target->DispatchEvent(Rml::EventId::Click, {}));
    const std::vector<std::string> expected = {
        "root:capture",  "document:capture", "inner:capture", "target capture:target",
        "target:target", "inner:bubble",     "outer:bubble",  "root:bubble",
    };
    EXPECT_EQ(log, expected);
}

// Focus still travels down through the capture phase, so document hears it, but there is no way
// back up. Outer, which listens for the bubble phase only, therefore adds nothing.
TEST_F(EventDispatch, EventsThatDoNotBubbleStopAtTheTarget) {
    document->AddEventListener(Rml::EventId::Focus, &recorder("document"), true);
    outer->AddEventListener(Rml::EventId::Focus, &recorder("outer"), false);
    target->AddEventListener(Rml::EventId::Focus, &recorder("target"), false);
    target->DispatchEvent(Rml::EventId::Focus, {});
    EXPECT_EQ(log, (std::vector<std::string>{"document:capture", "target:target"}));
}

// Stopping propagation takes effect between elements, not between listeners. The second listener
// on target still runs, inner does not, and DispatchEvent reports the stop by returning false.
TEST_F(EventDispatch, StopPropagationEndsItAfterTheCurrentElement) {
    target->AddEventListener(Rml::EventId::Click, &listener([](Rml::Event& e) { e.StopPropagation(); }));
    target->AddEventListener(Rml::EventId::Click, &recorder("target, second"));
    inner->AddEventListener(Rml::EventId::Click, &recorder("inner"));
    EXPECT_FALSE(target->DispatchEvent(Rml::EventId::Click, {}));
    EXPECT_EQ(log, (std::vector<std::string>{"target, second:target"}));

    // Stopped in the capture phase, the target never hears it.
    log.clear();
    outer->AddEventListener(Rml::EventId::Keydown, &listener([](Rml::Event& e) { e.StopPropagation(); }), true);
    target->AddEventListener(Rml::EventId::Keydown, &recorder("target"));
    EXPECT_FALSE(target->DispatchEvent(Rml::EventId::Keydown, {}));
    EXPECT_TRUE(log.empty());
}

// The immediate form also cuts off listeners on the same element. The recorder is added after the
// stopping listener, so it is next in line and must stay silent.
TEST_F(EventDispatch, StopImmediatePropagationSkipsTheRestOfTheElement) {
    target->AddEventListener(Rml::EventId::Click, &listener([](Rml::Event& e) { e.StopImmediatePropagation(); }));
    target->AddEventListener(Rml::EventId::Click, &recorder("target, second"));
    target->DispatchEvent(Rml::EventId::Click, {});
    EXPECT_TRUE(log.empty());
}

// Change is a kind that is not interruptible: the call to StopPropagation is accepted but has no
// effect. Outer still hears the event in the bubble phase and DispatchEvent returns true.
TEST_F(EventDispatch, KindsThatCannotBeStoppedGoOn) {
    target->AddEventListener(Rml::EventId::Change, &listener([](Rml::Event& e) {
                                 EXPECT_FALSE(e.IsInterruptible());
                                 e.StopPropagation();
                             }));
    outer->AddEventListener(Rml::EventId::Change, &recorder("outer"));
    EXPECT_TRUE(target->DispatchEvent(Rml::EventId::Change, {{"value", "b"}}));
    EXPECT_EQ(log, (std::vector<std::string>{"outer:bubble"}));
}

TEST_F(EventDispatch, ParametersAreTypedWithDefaultsForMissingOnes) {
    // The -1 in the number fields differs from the fallbacks used below (3 and 0), so a field that
    // was left unset cannot pass for a fallback.
    struct Seen {
        int button = -1;
        float x = -1, y = -1;
        int key = -1;
        std::string value;
        Rml::Element* target = nullptr;
        Rml::Element* current = nullptr;
        std::string type;
    };
    std::vector<Seen> seen;
    // The listener sits on outer and the events go to target, so GetTargetElement and
    // GetCurrentElement must give different elements. It is registered by name while the events
    // are sent by id.
    outer->AddEventListener("mousedown", &listener([&](Rml::Event& e) {
                                seen.push_back(
                                    {e.GetParameter<int>("button", 3), e.GetParameter<float>("mouse_x", 0.0f),
                                     e.GetParameter<float>("mouse_y", 0.0f), e.GetParameter<int>("key_identifier", 0),
                                     e.GetParameter<std::string>("value", "none"), e.GetTargetElement(),
                                     e.GetCurrentElement(), e.GetType()});
                            }));
    // mouse_y is passed as an int and read as a float, which gives 7.0.
    target->DispatchEvent(Rml::EventId::Mousedown, {{"button", 1}, {"mouse_x", 12.5f}, {"mouse_y", 7}});
    target->DispatchEvent(Rml::EventId::Mousedown, {});
    // A string that holds a number is converted on reading: "2" comes out as the int 2.
    target->DispatchEvent(Rml::EventId::Mousedown, {{"button", "2"}, {"key_identifier", 92}, {"value", "on"}});
    // Neither "left" nor a colour can be read as a number. Both reads then give the fallback, 3
    // and 0, just as if the parameter were absent.
    target->DispatchEvent(Rml::EventId::Mousedown, {{"button", "left"}, {"mouse_x", Rml::Colourb()}});

    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].button, 1);
    EXPECT_FLOAT_EQ(seen[0].x, 12.5f);
    EXPECT_FLOAT_EQ(seen[0].y, 7.0f);
    EXPECT_EQ(seen[0].target, target);
    EXPECT_EQ(seen[0].current, outer);
    EXPECT_EQ(seen[0].type, "mousedown");
    EXPECT_EQ(seen[1].button, 3);
    EXPECT_FLOAT_EQ(seen[1].x, 0.0f);
    EXPECT_EQ(seen[1].key, 0);
    EXPECT_EQ(seen[1].value, "none");
    EXPECT_EQ(seen[2].button, 2);
    EXPECT_EQ(seen[2].key, 92);
    EXPECT_EQ(seen[2].value, "on");
    EXPECT_EQ(seen[3].button, 3); // not a number
    EXPECT_FLOAT_EQ(seen[3].x, 0.0f);
}

// For each pair one listener is added by id and one by name, then the event is sent once each way.
// If the name and the id were different kinds, each listener would hear only its own dispatch and
// count 1 instead of 2.
TEST_F(EventDispatch, NamesAndIdsNameTheSameKinds) {
    const std::pair<const char*, Rml::EventId> kinds[] = {
        {"mousedown", Rml::EventId::Mousedown}, {"mouseup", Rml::EventId::Mouseup},
        {"click", Rml::EventId::Click},         {"mouseover", Rml::EventId::Mouseover},
        {"mouseout", Rml::EventId::Mouseout},   {"focus", Rml::EventId::Focus},
        {"blur", Rml::EventId::Blur},           {"keydown", Rml::EventId::Keydown},
        {"keyup", Rml::EventId::Keyup},         {"textinput", Rml::EventId::Textinput},
        {"drag", Rml::EventId::Drag},           {"dragstart", Rml::EventId::Dragstart},
        {"dragend", Rml::EventId::Dragend},     {"change", Rml::EventId::Change},
        {"show", Rml::EventId::Show},           {"hide", Rml::EventId::Hide},
        {"mousemove", Rml::EventId::Mousemove}, {"scroll", Rml::EventId::Scroll},
        {"resize", Rml::EventId::Resize},       {"unload", Rml::EventId::Unload},
    };
    for (const auto& [name, id] : kinds) {
        // New listeners are made for each pair, so a count never includes events of an earlier
        // round.
        FunctionListener& by_id = listener({});
        FunctionListener& by_name = listener({});
        target->AddEventListener(id, &by_id);
        target->AddEventListener(name, &by_name);
        target->DispatchEvent(name, {});
        target->DispatchEvent(id, {});
        EXPECT_EQ(by_id.heard, 2) << name;
        EXPECT_EQ(by_name.heard, 2) << name;
    }
    // A name known to nobody gets a kind of its own, which bubbles.
    FunctionListener& custom = listener({});
    // The listener is on outer while the event goes to target, so hearing it at all shows that the
    // new kind bubbles. The count stays at 1 because "zarn-other" is another kind and not one
    // shared by all unknown names.
    outer->AddEventListener("zarn-custom", &custom);
    target->DispatchEvent("zarn-custom", {});
    target->DispatchEvent("zarn-other", {});
    EXPECT_EQ(custom.heard, 1);
}

// A registration is identified by event kind, listener and capture flag together. The second call
// repeats all three and is ignored, while the third differs in the flag and counts, so three calls
// give two attachments.
TEST_F(EventDispatch, AddsAListenerOnceAndTellsItOfAttachAndDetach) {
    FunctionListener& once = listener({});
    target->AddEventListener(Rml::EventId::Click, &once);
    target->AddEventListener(Rml::EventId::Click, &once);
    target->AddEventListener(Rml::EventId::Click, &once, true);
    EXPECT_EQ(once.attached, 2);
    target->DispatchEvent(Rml::EventId::Click, {});
    EXPECT_EQ(once.heard, 2); // once per registration: capture and bubble flags differ

    // Removal has to name the same capture flag. This takes away the capturing registration only,
    // so detached rises to 1 and the other one remains.
    target->RemoveEventListener(Rml::EventId::Click, &once, true);
    EXPECT_EQ(once.detached, 1);
    // The pointer that RemoveChild returns is not kept, so the element is destroyed here and
    // target must not be used after this line.
    inner->RemoveChild(target); // released: the remaining registration lets go
    EXPECT_EQ(once.detached, 2);
}

// The first listener takes "late" off the element being served and off an ancestor that is still
// to come. Delivery therefore has to notice removals as it goes: a list of listeners fixed at the
// start would still call "late" twice. Inner lies between the two and must not be skipped because
// of the changes around it.
TEST_F(EventDispatch, ListenersRemovedMeanwhileAreNotCalled) {
    FunctionListener& late = recorder("late");
    target->AddEventListener(Rml::EventId::Click, &listener([&](Rml::Event&) {
                                 target->RemoveEventListener(Rml::EventId::Click, &late);
                                 outer->RemoveEventListener(Rml::EventId::Click, &late);
                             }));
    target->AddEventListener(Rml::EventId::Click, &late);
    outer->AddEventListener(Rml::EventId::Click, &late);
    inner->AddEventListener(Rml::EventId::Click, &recorder("inner"));
    target->DispatchEvent(Rml::EventId::Click, {});
    EXPECT_EQ(log, (std::vector<std::string>{"inner:bubble"}));
}

// Builds the same chain out of probe elements, whose releases go into the same log as the
// listeners' entries. One vector then shows whether an element was released during delivery or
// after it.
class ReleaseDuringDispatch : public EventDispatch {
protected:
    void SetUp() override {
        EventDispatch::SetUp();
        probes.log = &log;
        // The instancer must be known before the markup is parsed; otherwise the probe tags would
        // become plain elements whose release nobody notes.
        Rml::Factory::RegisterElementInstancer("probe", &probes);
        document->SetInnerRML(R"(<probe id="outer"><probe id="inner"><probe id="target"/></probe></probe>)");
        // The base SetUp set these pointers to elements that the new markup has just replaced, so
        // all three are looked up again.
        outer = document->GetElementById("outer");
        inner = document->GetElementById("inner");
        target = document->GetElementById("target");
    }
    void TearDown() override {
        // The log is disconnected first, so a probe released during the rest of the teardown is
        // not noted.
        probes.log = nullptr;
        EventDispatch::TearDown();
    }
    // A member and not a local of SetUp, because the factory was given its address and probes are
    // released through it until the test ends.
    ProbeInstancer probes;
};

// Target is taken out of the tree by its own listener while that listener is running. The dispatch
// has to keep the element alive until it returns, since both the listener and the event still
// refer to it.
TEST_F(ReleaseDuringDispatch, AListenerMayDropItsOwnElement) {
    target->AddEventListener(Rml::EventId::Click, &listener([&](Rml::Event& e) {
                                 log.push_back("dropping");
                                 inner->RemoveChild(target);
                                 EXPECT_EQ(e.GetTargetElement()->GetId(), "target"); // still alive
                                 log.push_back("dropped");
                             }));
    // Added behind the dropping listener on the same element. It is skipped because the element
    // has left the tree, although nobody removed the listener itself.
    FunctionListener& after = recorder("after, same element");
    target->AddEventListener(Rml::EventId::Click, &after);
    inner->AddEventListener(Rml::EventId::Click, &recorder("inner"));

    target->DispatchEvent(Rml::EventId::Click, {});
    log.push_back("dispatch returned");
    // The element left the tree: nothing more of it hears the event, its
    // ancestors still do, and it is released when delivery is over.
    const std::vector<std::string> expected = {"dropping", "dropped", "inner:bubble", "released target",
                                               "dispatch returned"};
    EXPECT_EQ(log, expected);
    // The listener was never called, but it is still told of its detachment when the element that
    // carried it is released.
    EXPECT_EQ(after.detached, 1);
    EXPECT_EQ(inner->GetNumChildren(), 0);
}

// Removing outer also cuts off inner, which still has its parent but no longer belongs to the
// document. Inner must stay silent although it lies on the event's path, while document, still in
// the tree, hears the event.
TEST_F(ReleaseDuringDispatch, AListenerMayDropAnAncestor) {
    target->AddEventListener(Rml::EventId::Click, &listener([&](Rml::Event&) {
                                 log.push_back("dropping outer");
                                 document->RemoveChild(outer);
                             }));
    inner->AddEventListener(Rml::EventId::Click, &recorder("inner"));
    document->AddEventListener(Rml::EventId::Click, &recorder("document"));

    target->DispatchEvent(Rml::EventId::Click, {});
    log.push_back("dispatch returned");
    // Two entries from listeners, three releases and the closing marker make 6. This is an ASSERT
    // because the indexes and iterators below would run past the end of a shorter log.
    ASSERT_EQ(log.size(), 6u);
    EXPECT_EQ(log[0], "dropping outer");
    EXPECT_EQ(log[1], "document:bubble");
    // The whole subtree goes after delivery, in whatever order its elements go.
    std::vector<std::string> released(log.begin() + 2, log.begin() + 5);
    std::sort(released.begin(), released.end());
    EXPECT_EQ(released, (std::vector<std::string>{"released inner", "released outer", "released target"}));
    EXPECT_EQ(log[5], "dispatch returned");
}

// The inner dispatch removes target while the outer dispatch is still running target's listener.
// If the end of any dispatch released what was removed, "released target" would come before
// "nested returned" and the running listener would lose its element. Release has to wait for the
// outermost dispatch.
TEST_F(ReleaseDuringDispatch, ANestedDispatchReleasesNothingEarly) {
    target->AddEventListener(Rml::EventId::Click, &listener([&](Rml::Event&) {
                                 inner->DispatchEvent(Rml::EventId::Mousedown, {});
                                 log.push_back("nested returned");
                             }));
    inner->AddEventListener(Rml::EventId::Mousedown, &listener([&](Rml::Event&) { inner->SetInnerRML(""); }));
    target->DispatchEvent(Rml::EventId::Click, {});
    EXPECT_EQ(log, (std::vector<std::string>{"nested returned", "released target"}));
}

TEST_F(ReleaseDuringDispatch, ReplacingTheDocumentContentFromAListenerIsSafe) {
    target->AddEventListener(Rml::EventId::Click, &listener([&](Rml::Event& e) {
                                 document->SetInnerRML(R"(<probe id="fresh"/>)");
                                 // The current element is target, which the line above has removed
                                 // from the document. Writing an attribute touches the element
                                 // itself, so it must still exist at this point.
                                 e.GetCurrentElement()->SetAttribute("seen", true);
                             }));
    outer->AddEventListener(Rml::EventId::Click, &recorder("outer"));
    target->DispatchEvent(Rml::EventId::Click, {});
    // The old probes are gone by now and outer, inner and target point to nothing valid, so the
    // checks go through document only.
    ASSERT_NE(document->GetElementById("fresh"), nullptr);
    EXPECT_EQ(log.size(), 3u); // the three old probes released, the old outer heard nothing
}

// Records default actions.
class DefaultProbe : public Rml::Element {
public:
    using Rml::Element::Element;
    std::vector<std::string> actions;

protected:
    void ProcessDefaultAction(Rml::Event& event) override {
        // Every phase other than target is written as ":bubble", so a default action run in the
        // capture phase would show up here as an extra bubble entry.
        actions.push_back(event.GetType() + (event.GetPhase() == Rml::EventPhase::Target ? ":target" : ":bubble"));
    }
};

TEST_F(EventDispatch, RunsDefaultActionsUnlessStopped) {
    // The tree takes ownership of the new element, and AppendChild returns a plain Element
    // pointer. The cast back is valid because the object was made as a DefaultProbe on this very
    // line.
    auto* parent = static_cast<DefaultProbe*>(document->AppendChild(Rml::ElementPtr(new DefaultProbe("parent"))));
    auto* child = static_cast<DefaultProbe*>(parent->AppendChild(Rml::ElementPtr(new DefaultProbe("child"))));
    child->DispatchEvent(Rml::EventId::Click, {});
    // The vectors below hold just the click's entries, so a default action for this event would
    // make both comparisons fail.
    child->DispatchEvent(Rml::EventId::Mousemove, {}); // no default action
    EXPECT_EQ(child->actions, (std::vector<std::string>{"click:target"}));
    EXPECT_EQ(parent->actions, (std::vector<std::string>{"click:bubble"}));

    // The stop comes from a listener on child itself. Both counts stay at 1, so it holds back the
    // default action of the target as well as that of its parent.
    child->AddEventListener(Rml::EventId::Keydown, &listener([](Rml::Event& e) { e.StopPropagation(); }));
    child->DispatchEvent(Rml::EventId::Keydown, {});
    EXPECT_EQ(child->actions.size(), 1u);
    EXPECT_EQ(parent->actions.size(), 1u);
}

} // namespace
