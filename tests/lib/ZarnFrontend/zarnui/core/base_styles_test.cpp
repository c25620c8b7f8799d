// The base style sheet: its text, the asset file merged after it, and the
// plug-in that gives every later document the base rules.
#include "ui_fixture.hpp"

#include "zarnui/base_styles.hpp"
#include "zarnui/color_parser.hpp"
#include "zarnui/primary_font.hpp"

#include "RmlUi/Core/ElementDocument.h"
#include "RmlUi/Core/ElementInstancer.h"
#include "RmlUi/Core/Factory.h"
#include "RmlUi/Core/StyleSheetContainer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using zarnui_test::UiTest;

// TheBaseTextIs... joins this with a newline and the built-in rules. The family name in it comes
// from the register_primary_font call in SetUp, so the two must agree.
const char* const expected_body_rule = "body {\n"
                                       "  width: 100%;\n"
                                       "  height: 100%;\n"
                                       "  color: Text;\n"
                                       "  font-size: 20dp;\n"
                                       "  letter-spacing: 0dp;\n"
                                       "  line-height: 20dp;\n"
                                       "  font-style: normal;\n"
                                       "  font-weight: 400;\n"
                                       "  font-family: \"Inter Variable\";\n"
                                       "}\n";

// Rules in the table's order; blank lines between the groups.
const char* const expected_built_in_rules = R"(
*, *:before, *:after {
  box-sizing: border-box;
}

div, p, h1 { display: block; }
em { font-style: italic; }
strong { font-weight: bold; }
select { text-align: left; }
p { text-align: left; }

input.text,
input.password,
select,
textarea {
  height: auto;
}

input.radio {
  flex: 0;
  width: 0dp;
  nav-up: auto;
  nav-right: auto;
  nav-down: auto;
  nav-left: auto;
  tab-index: auto;
  focus: auto;
}

input.checkbox {
  width: 20dp;
  height: 20dp;
  nav-up: auto;
  nav-right: auto;
  nav-down: auto;
  nav-left: auto;
  tab-index: auto;
  focus: auto;
}

scrollbarvertical, scrollbarhorizontal {
  margin: 0;
  border: 0;
}
scrollbarvertical slidertrack, scrollbarhorizontal slidertrack {
  background: PrimaryL;
  opacity: 0.05;
}
scrollbarvertical sliderbar, scrollbarhorizontal sliderbar {
  border-radius: 5dp;
  background: PrimaryL;
  opacity: 0.1;
}

scrollbarvertical sliderbar:hover:not(:active), scrollbarhorizontal sliderbar:hover:not(:active) {
  opacity: 0.2;
}
scrollbarvertical sliderbar:active, scrollbarhorizontal sliderbar:active {
  opacity: 0.3;
}

scrollbarvertical sliderarrowdec, scrollbarvertical sliderarrowinc, scrollbarhorizontal sliderarrowdec, scrollbarhorizontal sliderarrowinc {
  width: 0;
  height: 0;
}

scrollbarvertical {
  width: 12dp;
}
scrollbarvertical slidertrack {
  width: 12dp;
}
scrollbarvertical sliderbar {
  width: 12dp;
}

scrollbarhorizontal {
  height: 12dp;
}
scrollbarhorizontal slidertrack {
  height: 12dp;
}
scrollbarhorizontal sliderbar {
  height: 12dp;
}
)";

// A block counts as one rule however many selectors its comma list has: 1 body rule plus the 21
// blocks above make 22. Adding or removing a block changes this number and the text length checked
// below.
constexpr int body_and_built_in_rules = 22;
// What PrimaryL and Text in the rules above must resolve to; both depend on the colour parser that
// SetUp registers.
constexpr Rml::Colourb primary_l{167, 191, 241, 255};
constexpr Rml::Colourb text_colour{242, 242, 242, 255};

// Keeps RmlUi's warnings and errors so that a test can assert that parsing a sheet raised none;
// other message types are dropped.
class RecordingSystem : public Rml::SystemInterface {
public:
    bool LogMessage(Rml::Log::Type type, const Rml::String& message) override {
        if (type == Rml::Log::LT_WARNING || type == Rml::Log::LT_ERROR) {
            problems.push_back(message);
        }
        // True tells RmlUi to carry on; false would ask it to break into the debugger.
        return true;
    }
    std::vector<std::string> problems;
};

// Documents that come with a sheet of their own.
class DocumentWithSheet : public Rml::ElementInstancer {
public:
    // The sheet is attached before the document is handed back, so it is already there when the
    // base rules are added. Its font size and width clash with base rules, while its opacity on
    // the bar does not; the test on sheet order relies on both.
    Rml::ElementPtr InstanceElement(Rml::Element*, const Rml::String& tag, const Rml::XMLAttributes&) override {
        Rml::ElementPtr made(new Rml::ElementDocument(tag));
        static_cast<Rml::ElementDocument*>(made.get())
            ->SetStyleSheetContainer(Rml::Factory::InstanceStyleSheetString(
                "body { font-size: 31dp; } scrollbarvertical { opacity: 0.4; width: 40dp; }"));
        return made;
    }
    // Elements go back to their instancer for release, so this delete pairs with the new in
    // InstanceElement.
    void ReleaseElement(Rml::Element* element) override { delete element; }
};

// Gives each test a live UI layer, a log recorder and a folder of its own for style files.
class BaseStyles : public UiTest {
protected:
    void SetUp() override {
        // The text is built once per process: every test registers the same family first.
        zarnui::register_primary_font("InterVariable.ttf", "Inter Variable");
        UiTest::SetUp();
        // RmlUi keeps a plain pointer here, so the recorder is a fixture member and is still alive
        // while TearDown runs.
        Rml::SetSystemInterface(&recording);
        // The base rules use theme names such as PrimaryL, so the parser has to be in place before
        // a test loads them.
        zarnui::register_color_parser();
        // Process id plus test name keeps tests that run in parallel from writing to the same
        // zarn.rcss.
        folder =
            std::filesystem::path(testing::TempDir()) / ("zarn_base_styles_" + std::to_string(::getpid()) + "_" +
                                                         testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        UiTest::TearDown();
        // With an error_code, remove_all reports a failed clean-up here instead of throwing out of
        // TearDown.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    // Each call overwrites the same file. The temporary stream is destroyed at the end of its
    // statement, so the text is flushed and closed before the path is returned.
    std::filesystem::path write_rcss(const std::string& text) {
        const std::filesystem::path path = folder / "zarn.rcss";
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // A new document with a scroll bar, its knob and a colour probe.
    Rml::ElementDocument* new_document(const Rml::String& instancer = "body") {
        // The argument names the instancer: "body" by default, "sheeted" for DocumentWithSheet.
        Rml::ElementDocument* document = main->CreateDocument(instancer);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and this
        // function has to return one.
        EXPECT_NE(document, nullptr);
        if (document != nullptr) {
            document->SetInnerRML(
                R"(<div id="window"><scrollbarvertical id="bar"><sliderbar id="knob"/></scrollbarvertical></div>)");
        }
        return document;
    }
    // The id must exist in the document; new_document supplies "window", "bar" and "knob".
    static const Rml::Style::ComputedValues& computed(Rml::ElementDocument* document, const char* id) {
        return document->GetElementById(id)->GetComputedValues();
    }

    RecordingSystem recording;
    DocumentWithSheet sheeted; // outlives the layer's shutdown in TearDown
    std::filesystem::path folder;
};

TEST_F(BaseStyles, TheBaseTextIsTheBodyRuleANewlineAndTheBuiltInRules) {
    // Guards the expected text itself: a stray edit to the raw string stops the test here, before
    // the comparison.
    ASSERT_EQ(std::string(expected_built_in_rules).size(), 1523u);
    // The body rule ends in a newline, one more is added and the raw string starts with another,
    // so two blank lines separate the body rule from the next.
    EXPECT_EQ(zarnui::get_base_styles(), std::string(expected_body_rule) + "\n" + expected_built_in_rules);
    EXPECT_EQ(&zarnui::get_base_styles(), &zarnui::get_base_styles()); // built once
}

TEST_F(BaseStyles, ADocumentMadeAfterLoadingHasExactlyTheBaseRules) {
    zarnui::load_base_styles(write_rcss(""));
    // An unknown property or colour name in the base text would show up as a logged problem.
    EXPECT_TRUE(recording.problems.empty());
    Rml::ElementDocument* document = new_document();
    ASSERT_NE(document->GetStyleSheetContainer(), nullptr);
    EXPECT_EQ(document->GetStyleSheetContainer()->GetNumRules(), body_and_built_in_rules);
    // The body rule (the document itself) with its theme colour name and family.
    const auto& body = document->GetComputedValues();
    // Text resolves through the theme table, not through a stock colour name.
    EXPECT_EQ(body.color, text_colour);
    EXPECT_EQ(body.font_family, "Inter Variable");
    EXPECT_FLOAT_EQ(body.font_size, 20.0f);
    EXPECT_EQ(body.font_style, Rml::Style::FontStyle::Normal);
    // The knob's opacity of 0.1 is a property of its own, so the background keeps its alpha of
    // 255.
    EXPECT_EQ(computed(document, "knob").background_color, primary_l);
    EXPECT_FLOAT_EQ(computed(document, "knob").width.value, 12.0f);
    EXPECT_FLOAT_EQ(computed(document, "bar").width.value, 12.0f);
}

TEST_F(BaseStyles, TheDocumentsOwnSheetComesFirst) {
    zarnui::load_base_styles(write_rcss(""));
    Rml::Factory::RegisterElementInstancer("sheeted", &sheeted);
    Rml::ElementDocument* document = new_document("sheeted");
    // The document's two rules are kept and the 22 base rules are added, 24 in all.
    EXPECT_EQ(document->GetStyleSheetContainer()->GetNumRules(), 2 + body_and_built_in_rules);
    // Both sheets use the plain selector body, so specificity is equal and the later rule wins: 20
    // replaces 31. In the same way 12 replaces the width of 40 below.
    EXPECT_FLOAT_EQ(document->GetComputedValues().font_size, 20.0f); // the base body rule comes later
    EXPECT_FLOAT_EQ(computed(document, "bar").width.value, 12.0f);
    // The base sheet sets opacity on the track and the knob but not on the bar itself, so nothing
    // competes with 0.4.
    EXPECT_FLOAT_EQ(computed(document, "bar").opacity, 0.4f); // the document's own rule stays
}

TEST_F(BaseStyles, ADocumentMadeBeforeLoadingKeepsNone) {
    Rml::ElementDocument* before = new_document();
    zarnui::load_base_styles(write_rcss(""));
    // Loading does not reach back: a document gets the base sheet when it is created, so
    // load_base_styles has to run first.
    EXPECT_EQ(before->GetStyleSheetContainer(), nullptr);
    EXPECT_NE(new_document()->GetStyleSheetContainer(), nullptr);
}

TEST_F(BaseStyles, TheFilesRulesFollowTheBuiltIns) {
    zarnui::load_base_styles(write_rcss("scrollbarvertical { width: 30dp; }\nbody { font-size: 16dp; }\n"));
    Rml::ElementDocument* document = new_document();
    // 22 base rules plus the 2 in the file. With equal selectors the file's later rules win, so 30
    // replaces 12 and 16 replaces 20.
    EXPECT_EQ(document->GetStyleSheetContainer()->GetNumRules(), body_and_built_in_rules + 2);
    EXPECT_FLOAT_EQ(computed(document, "bar").width.value, 30.0f);
    EXPECT_FLOAT_EQ(document->GetComputedValues().font_size, 16.0f);
    // The file styles the bar but not its knob, so the built-in knob width remains.
    EXPECT_FLOAT_EQ(computed(document, "knob").width.value, 12.0f);

    // Loading again replaces the sheet: later documents get the new file's rules only.
    zarnui::load_base_styles(write_rcss("scrollbarvertical { width: 25dp; }"));
    EXPECT_FLOAT_EQ(computed(new_document(), "bar").width.value, 25.0f);
    // Back to 20 from 16: the first file's body rule is gone, not merely overridden.
    EXPECT_FLOAT_EQ(new_document()->GetComputedValues().font_size, 20.0f);
}

TEST_F(BaseStyles, AMissingOrUnreadableFileIsReportedOnceAndTheBuiltInsStay) {
    // The second path exists but is a directory, so it passes an existence check and still cannot
    // be read as a file.
    const std::filesystem::path cases[] = {folder / "missing.rcss", folder};
    for (const auto& path : cases) {
        // gtest allows one stderr capture at a time, so each pass ends its capture before the next
        // begins.
        testing::internal::CaptureStderr();
        zarnui::load_base_styles(path);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(path.string()), std::string::npos) << err;
        // First and last position are equal when the path occurs once. They would also be equal if
        // it were absent, which the line before rules out.
        EXPECT_EQ(err.find(path.string()), err.rfind(path.string())) << "reported once: " << err;
        Rml::ElementDocument* document = new_document();
        ASSERT_NE(document->GetStyleSheetContainer(), nullptr);
        // Still 22 on the second pass, so a repeated load does not stack another copy of the
        // built-ins.
        EXPECT_EQ(document->GetStyleSheetContainer()->GetNumRules(), body_and_built_in_rules);
        EXPECT_EQ(computed(document, "knob").background_color, primary_l);
    }
}

TEST_F(BaseStyles, TheAssetSheetLightsScrollBarsUnderThePointerOnlyInMouseMode) {
    zarnui::load_base_styles(std::filesystem::path(ZARN_ASSETS_DIR) / "zarn.rcss");
    // The streamed front() is evaluated when the check fails, and then the list has an entry.
    EXPECT_TRUE(recording.problems.empty()) << recording.problems.front();
    Rml::ElementDocument* document = new_document();
    // More than 22 rather than an exact count, so the asset file can gain rules without breaking
    // this test.
    EXPECT_GT(document->GetStyleSheetContainer()->GetNumRules(), body_and_built_in_rules);
    Rml::Element* knob = document->GetElementById("knob");
    knob->SetPseudoClass("hover", true);
    // The built-in hover rule alone would give 0.2; with the asset sheet loaded, hover has no
    // effect until the window carries mouse-active.
    EXPECT_FLOAT_EQ(knob->GetComputedValues().opacity, 0.1f);
    document->GetElementById("window")->SetAttribute("mouse-active", true);
    EXPECT_FLOAT_EQ(knob->GetComputedValues().opacity, 0.2f);
    document->GetElementById("window")->RemoveAttribute("mouse-active");
    EXPECT_FLOAT_EQ(knob->GetComputedValues().opacity, 0.1f);
    knob->SetPseudoClass("active", true);
    // Hover is still set and mouse-active is gone, yet pressing gives 0.3: the active state does
    // not depend on mouse mode.
    EXPECT_FLOAT_EQ(knob->GetComputedValues().opacity, 0.3f);
}

} // namespace
