// The debugger's life on a context.
#include "RmlUi/Debugger.h"

#include "markup_fixture.hpp"

namespace {

class Debugger : public markup_test::MarkupTest {
protected:
    // The debugger is reached through free functions, so its state would carry over into the next
    // test. It is shut down first, while the context it may be attached to still exists.
    void TearDown() override {
        Rml::Debugger::Shutdown();
        MarkupTest::TearDown();
    }
};

TEST_F(Debugger, IsShownOnlyWhenInitialisedOnAContext) {
    Rml::Debugger::SetVisible(true);
    EXPECT_FALSE(Rml::Debugger::IsVisible());
    EXPECT_FALSE(Rml::Debugger::Initialise(nullptr));
    ASSERT_TRUE(Rml::Debugger::Initialise(context));
    // A second Initialise is refused while the debugger is running, even for the same context.
    EXPECT_FALSE(Rml::Debugger::Initialise(context));
    EXPECT_FALSE(Rml::Debugger::IsVisible());
    Rml::Debugger::SetVisible(!Rml::Debugger::IsVisible());
    EXPECT_TRUE(Rml::Debugger::IsVisible());
    Rml::Debugger::SetVisible(false);
    EXPECT_FALSE(Rml::Debugger::IsVisible());
}

TEST_F(Debugger, GoesWithItsContextAndAtShutdown) {
    ASSERT_TRUE(Rml::Debugger::Initialise(context));
    Rml::Debugger::SetVisible(true);
    ASSERT_TRUE(Rml::RemoveContext("main"));
    EXPECT_FALSE(Rml::Debugger::IsVisible());
    Rml::Debugger::SetVisible(true);
    EXPECT_FALSE(Rml::Debugger::IsVisible());

    Rml::Context* other = Rml::CreateContext("other", {10, 10});
    // Losing its context hid the debugger but did not end it, so a new context is enough and
    // Initialise is not called again.
    EXPECT_TRUE(Rml::Debugger::SetContext(other));
    Rml::Debugger::SetVisible(true);
    EXPECT_TRUE(Rml::Debugger::IsVisible());

    Rml::Shutdown();
    EXPECT_FALSE(Rml::Debugger::IsVisible());
    // Shutdown has forgotten both interfaces, so they are set again before the restart. The
    // debugger ended with the library too, which is why its Initialise succeeds below.
    Rml::SetSystemInterface(&system);
    Rml::SetRenderInterface(&render);
    ASSERT_TRUE(Rml::Initialise());
    EXPECT_TRUE(Rml::Debugger::Initialise(Rml::CreateContext("again", {1, 1})));
}

} // namespace
