// Element and listener instancers.
#include "markup_fixture.hpp"

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using markup_test::describe;
using markup_test::FunctionListener;

// A custom element that notes the attribute changes it is told of.
class ColorProbe : public Rml::Element {
public:
    // The generic instancer creates the element from its tag alone, so this signature is needed.
    // The attributes arrive afterwards through OnAttributeChange.
    explicit ColorProbe(const Rml::String& tag) : Rml::Element(tag) {}
    std::vector<std::string> changed;

protected:
    // The base call comes first so that the element handles the change as usual; after that only
    // the names are noted, in the order in which the map is walked.
    void OnAttributeChange(const Rml::ElementAttributes& attributes) override {
        Rml::Element::OnAttributeChange(attributes);
        for (const auto& [name, value] : attributes) {
            changed.push_back(name);
        }
    }
};

// Counts the calls and leaves the work to the generic instancer. Comparing made with released
// shows whether an element goes back to the instancer that made it.
class CountingColorInstancer : public Rml::ElementInstancerGeneric<ColorProbe> {
public:
    Rml::ElementPtr InstanceElement(Rml::Element* parent, const Rml::String& tag,
                                    const Rml::XMLAttributes& attributes) override {
        made++;
        return Rml::ElementInstancerGeneric<ColorProbe>::InstanceElement(parent, tag, attributes);
    }
    void ReleaseElement(Rml::Element* element) override {
        released++;
        Rml::ElementInstancerGeneric<ColorProbe>::ReleaseElement(element);
    }
    int made = 0;
    int released = 0;
};

// Makes one listener per value that starts with "play"; nothing for other values.
class Listeners : public Rml::EventListenerInstancer {
public:
    Rml::EventListener* InstanceEventListener(const Rml::String& value, Rml::Element* element) override {
        // Noted before the value is checked, so asked also lists the values that get no listener.
        asked.emplace_back(value, element);
        // Searching backwards from position 0 can match only at the very start: "play:now" gives
        // 0, "nothing" gives npos and is refused.
        if (value.rfind("play", 0) != 0) {
            return nullptr;
        }
        made.push_back(std::make_unique<FunctionListener>(
            [this, value](Rml::Event& event) { heard.push_back(value + " " + event.GetType()); }));
        // The caller gets a bare pointer and made keeps the ownership. Elements that carry these
        // listeners must therefore let go of them before this object is destroyed.
        return made.back().get();
    }
    std::vector<std::pair<std::string, Rml::Element*>> asked;
    std::vector<std::unique_ptr<FunctionListener>> made;
    std::vector<std::string> heard;
};

class Factory : public markup_test::MarkupTest {};

TEST_F(Factory, MakesRegisteredCustomElementsFromMarkupAndReleasesThemThroughTheirInstancer) {
    CountingColorInstancer colors;
    Rml::Factory::RegisterElementInstancer("zarn-color", &colors);
    Rml::Element* p = document->AppendChild(document->CreateElement("p"));
    p->SetInnerRML(R"(Press <zarn-color danger success="">A</zarn-color> to go)");

    ASSERT_EQ(colors.made, 1);
    // Child 0 is the text "Press ", so the custom element is child 1.
    auto* color = dynamic_cast<ColorProbe*>(p->GetChild(1));
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->GetTagName(), "zarn-color");
    EXPECT_EQ(color->GetInstancer(), &colors);
    EXPECT_EQ(color->changed, (std::vector<std::string>{"danger", "success"})); // in the markup's order
    // An attribute without a value and one with an empty value end up the same, as an empty
    // string.
    EXPECT_EQ(describe(p), R"("Press ",zarn-color{danger=,success=}["A"]," to go")");

    // The instancer is a local variable, so its element has to be released before the test ends; a
    // later release would go to an object that no longer exists.
    p->SetInnerRML("");
    EXPECT_EQ(colors.released, 1);
}

TEST_F(Factory, ChoosesInstancersByTag) {
    Rml::ElementPtr plain = Rml::Factory::InstanceElement(nullptr, "unknown-tag", "unknown-tag", {{"a", "1"}});
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->GetTagName(), "unknown-tag");
    EXPECT_EQ(plain->GetAttribute<int>("a", 0), 1);
    // typeid compares the exact type. A cast to Element would also succeed for every derived class
    // and prove nothing.
    EXPECT_EQ(typeid(*plain), typeid(Rml::Element));

    Rml::ElementPtr text = Rml::Factory::InstanceElement(nullptr, "#text", "#text", {});
    EXPECT_NE(dynamic_cast<Rml::ElementText*>(text.get()), nullptr);
    Rml::ElementPtr body = Rml::Factory::InstanceElement(nullptr, "body", "body", {});
    EXPECT_NE(dynamic_cast<Rml::ElementDocument*>(body.get()), nullptr);

    // Text of white space alone counts as success but adds no child. A null parent, in contrast,
    // is reported as failure.
    EXPECT_TRUE(Rml::Factory::InstanceElementText(document, " \n "));
    EXPECT_EQ(document->GetNumChildren(), 0);
    EXPECT_FALSE(Rml::Factory::InstanceElementText(nullptr, "x"));
}

TEST_F(Factory, ForgetsRegistrationsAtShutdown) {
    CountingColorInstancer colors;
    Listeners listeners;
    Rml::Factory::RegisterElementInstancer("zarn-color", &colors);
    Rml::Factory::RegisterEventListenerInstancer(&listeners);
    // Both instancers are still alive here, so only the shutdown can make the factory forget them.
    // After this line the test uses neither document nor context.
    Rml::Shutdown();
    ASSERT_TRUE(Rml::Initialise());
    // The attribute would reach the listener instancer if that were still registered, so this one
    // element checks both registrations.
    Rml::ElementPtr element = Rml::Factory::InstanceElement(nullptr, "zarn-color", "zarn-color", {{"onclick", "play"}});
    EXPECT_EQ(dynamic_cast<ColorProbe*>(element.get()), nullptr);
    EXPECT_EQ(colors.made, 0);
    EXPECT_TRUE(listeners.asked.empty());
}

TEST_F(Factory, AsksTheListenerInstancerForEventAttributes) {
    Listeners listeners;
    Rml::Factory::RegisterEventListenerInstancer(&listeners);
    Rml::Element* div = document->AppendChild(document->CreateElement("div"));
    div->SetInnerRML(R"(<button onclick="play:now" onmouseover="nothing" onfocus=""/>)");
    Rml::Element* button = div->GetChild(0);

    ASSERT_EQ(listeners.asked.size(), 2u); // an empty value asks nothing
    EXPECT_EQ(listeners.asked[0].first, "play:now");
    EXPECT_EQ(listeners.asked[0].second, button);
    EXPECT_EQ(listeners.asked[1].first, "nothing");

    // Only the click finds a listener: "nothing" was refused with a null pointer, so the mouseover
    // event passes without an entry.
    button->DispatchEvent(Rml::EventId::Click, {});
    button->DispatchEvent(Rml::EventId::Mouseover, {});
    EXPECT_EQ(listeners.heard, (std::vector<std::string>{"play:now click"}));

    // A new value replaces the listener; removing the attribute removes it.
    button->SetAttribute("onclick", "play:later");
    button->DispatchEvent(Rml::EventId::Click, {});
    button->RemoveAttribute("onclick");
    button->DispatchEvent(Rml::EventId::Click, {});
    EXPECT_EQ(listeners.heard, (std::vector<std::string>{"play:now click", "play:later click"}));
    // The first listener was detached by the new value and the second by the removal of the
    // attribute, each exactly once.
    EXPECT_EQ(listeners.made[0]->detached, 1);
    EXPECT_EQ(listeners.made[1]->detached, 1);

    // Custom kinds work as well; no instancer means no listener.
    button->SetAttribute("onzarn-ping", "play:ping");
    button->DispatchEvent("zarn-ping", {});
    Rml::Factory::RegisterEventListenerInstancer(nullptr);
    button->SetAttribute("onkeydown", "play:key");
    button->DispatchEvent(Rml::EventId::Keydown, {});
    // The keydown would have added a later entry, so finding the ping still last shows that no
    // listener was made for it.
    EXPECT_EQ(listeners.heard.back(), "play:ping zarn-ping");
    div->SetInnerRML(""); // before the listeners go
}

} // namespace
