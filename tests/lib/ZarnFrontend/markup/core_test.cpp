// Start-up, shutdown, contexts and plug-ins.
#include "markup_fixture.hpp"

#include <string>
#include <vector>

namespace {

using markup_test::NullRenderInterface;
using markup_test::RecordingSystemInterface;

// Notes every notification it receives.
class RecordingPlugin : public Rml::Plugin {
public:
    // The mask decides which notifications arrive: with EVT_DOCUMENT the log holds only loads and
    // unloads, with EVT_BASIC only the library's and the contexts' life.
    explicit RecordingPlugin(int in_classes = EVT_ALL) : classes(in_classes) {}
    int GetEventClasses() override { return classes; }
    void OnInitialise() override { log.push_back("initialise"); }
    void OnShutdown() override { log.push_back("shutdown"); }
    void OnContextCreate(Rml::Context* context) override { log.push_back("context " + context->GetName()); }
    void OnContextDestroy(Rml::Context* context) override { log.push_back("context gone " + context->GetName()); }
    // The id is read at the moment of loading. A document made by CreateDocument has none yet, so
    // its entry is "document " with nothing after the space.
    void OnDocumentLoad(Rml::ElementDocument* document) override {
        log.push_back("document " + document->GetId());
        loaded.push_back(document);
    }
    void OnDocumentUnload(Rml::ElementDocument* document) override { log.push_back("unload " + document->GetId()); }

    int classes;
    std::vector<std::string> log;
    // Kept for comparing addresses only; the plug-in does not own these documents.
    std::vector<Rml::ElementDocument*> loaded;
};

// Sets the interfaces but leaves Initialise to each test, so that the time before start-up can be
// tested too. The interfaces are members and so outlive the Shutdown in TearDown.
class Core : public ::testing::Test {
protected:
    void SetUp() override {
        Rml::SetSystemInterface(&system);
        Rml::SetRenderInterface(&render);
    }
    // Runs after tests that have already shut down as well, so a second Shutdown has to be
    // harmless.
    void TearDown() override { Rml::Shutdown(); }

    RecordingSystemInterface system;
    NullRenderInterface render;
};

TEST_F(Core, MakesContextsOnlyWhenItCan) {
    // Both interfaces are set at this point; the only thing lacking is Initialise.
    EXPECT_EQ(Rml::CreateContext("early", {10, 10}), nullptr);
    ASSERT_TRUE(Rml::Initialise());

    Rml::Context* main = Rml::CreateContext("main", {640, 480});
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->GetDimensions(), Rml::Vector2i(640, 480));
    EXPECT_EQ(main->GetRenderInterface(), &render);
    // Names are unique: the second "main" is refused and the first keeps its size.
    EXPECT_EQ(Rml::CreateContext("main", {1, 1}), nullptr);

    NullRenderInterface own;
    // A render interface passed here takes the place of the global one for this context. As own is
    // a local, the context is removed again before the test ends.
    Rml::Context* other = Rml::CreateContext("other", {1, 1}, &own);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->GetRenderInterface(), &own);
    EXPECT_EQ(Rml::GetNumContexts(), 2);
    EXPECT_EQ(Rml::GetContext("other"), other);
    EXPECT_EQ(Rml::GetContext(0), main);
    EXPECT_EQ(Rml::GetContext(2), nullptr);

    EXPECT_TRUE(Rml::RemoveContext("other"));
    EXPECT_FALSE(Rml::RemoveContext("other"));
    EXPECT_EQ(Rml::GetNumContexts(), 1);

    // With no global interface and none passed in, there is nothing to draw with, so creation
    // fails even though the library is running.
    Rml::SetRenderInterface(nullptr);
    EXPECT_EQ(Rml::CreateContext("no render interface", {1, 1}), nullptr);
}

TEST_F(Core, TellsDocumentPluginsOfDocumentsMadeAfterTheyRegistered) {
    ASSERT_TRUE(Rml::Initialise());
    Rml::Context* main = Rml::CreateContext("main", {100, 100});
    Rml::ElementDocument* before = main->CreateDocument();

    RecordingPlugin documents(Rml::Plugin::EVT_DOCUMENT);
    Rml::RegisterPlugin(&documents);
    Rml::RegisterPlugin(&documents); // once
    Rml::ElementDocument* first = main->CreateDocument();
    Rml::ElementDocument* second = main->CreateDocument();
    // Two entries, not four: the second registration had no effect. The document made before
    // registration is not reported afterwards either.
    EXPECT_EQ(documents.loaded, (std::vector<Rml::ElementDocument*>{first, second}));
    EXPECT_NE(before, nullptr);

    second->SetId("second");
    main->UnloadDocument(second);
    // The plug-in is a local, so it must be unregistered before the scope ends; otherwise the
    // Shutdown in TearDown would call a destroyed object. The document created next must leave no
    // trace in the log.
    Rml::UnregisterPlugin(&documents);
    main->CreateDocument();
    EXPECT_EQ(documents.log, (std::vector<std::string>{"document ", "document ", "unload second"}));
}

TEST_F(Core, TellsBasicPluginsOfTheLifeCycle) {
    RecordingPlugin early(Rml::Plugin::EVT_BASIC);
    Rml::RegisterPlugin(&early);
    ASSERT_TRUE(Rml::Initialise());
    RecordingPlugin late;
    // Registered after Initialise, yet its log also begins with "initialise": a late plug-in is
    // told on registration.
    Rml::RegisterPlugin(&late);

    Rml::Context* main = Rml::CreateContext("main", {100, 100});
    Rml::ElementDocument* document = main->CreateDocument();
    document->SetId("doc");
    Rml::Shutdown();

    // Shutdown works from the inside out: documents are unloaded, then their context goes, and
    // "shutdown" comes last.
    EXPECT_EQ(early.log, (std::vector<std::string>{"initialise", "context main", "context gone main", "shutdown"}));
    EXPECT_EQ(late.log, (std::vector<std::string>{"initialise", "context main", "document ", "unload doc",
                                                  "context gone main", "shutdown"}));
    // Shutdown forgets the plug-ins.
    ASSERT_TRUE(Rml::Initialise());
    // Still the four entries from before, so the second start did not reach the plug-in.
    EXPECT_EQ(early.log.size(), 4u);
}

TEST_F(Core, ShutdownReleasesEveryDocumentAndForgetsTheInterfaces) {
    ASSERT_TRUE(Rml::Initialise());
    Rml::Context* main = Rml::CreateContext("main", {100, 100});
    // Counts calls in heard and detachments in detached. It is a local, so Shutdown has to let go
    // of it inside the test body.
    markup_test::FunctionListener heard;
    Rml::ElementDocument* document = main->CreateDocument();
    document->SetInnerRML("<div><p/></div>");
    document->GetChild(0)->GetChild(0)->AddEventListener(Rml::EventId::Click, &heard);
    document->AddEventListener(Rml::EventId::Unload, &heard);

    Rml::Shutdown();
    EXPECT_EQ(heard.heard, 1); // the unload event
    // One for each AddEventListener call, on the inner p and on the document. The click listener
    // was never called but must be detached all the same.
    EXPECT_EQ(heard.detached, 2);
    EXPECT_EQ(Rml::GetNumContexts(), 0);
    EXPECT_EQ(Rml::GetSystemInterface(), nullptr);
    EXPECT_EQ(Rml::GetRenderInterface(), nullptr);
}

TEST_F(Core, LogsThroughTheSystemInterface) {
    // Works without Initialise: setting the system interface is enough for messages to get
    // through.
    Rml::Log::Message(Rml::Log::LT_ERROR, "value %d", 42);
    ASSERT_EQ(system.messages.size(), 1u);
    EXPECT_EQ(system.messages[0].first, Rml::Log::LT_ERROR);
    EXPECT_EQ(system.messages[0].second, "value 42");

    const std::string long_text(5000, 'x');
    Rml::Log::Message(Rml::Log::LT_INFO, "%s", long_text.c_str());
    // A text of 5000 characters arrives cut to 1023, neither dropped nor split over several
    // messages.
    EXPECT_EQ(system.messages.back().second.size(), 1023u);
}

} // namespace
