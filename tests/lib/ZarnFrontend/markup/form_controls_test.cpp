// Text fields and drop-down selects driven through the context's input calls.
#include "input_fixture.hpp"

#include "RmlUi/Core/Elements/ElementFormControlInput.h"
#include "RmlUi/Core/Elements/ElementFormControlSelect.h"
#include "RmlUi/Core/ElementText.h"

#include <string>
#include <vector>

namespace {

using markup_test::InputTest;
using namespace Rml::Input;

// Puts a single input with the id "f" on the page and keeps the value carried by each change
// event. Comparing the whole list shows both what was reported and how often.
class FieldTest : public InputTest {
protected:
    // The markup must contain an input with the id "f". The change listener is added after the
    // build, so a value given in the markup leaves no entry. The field is focused because typed
    // text and keys go to the focused element.
    Rml::ElementFormControlInput* field(const char* rml) {
        build("input { display: block; width: 200px; height: 30px; }", rml);
        auto* input = dynamic_cast<Rml::ElementFormControlInput*>(element("f"));
        EXPECT_NE(input, nullptr);
        input->AddEventListener("change", &keep([this](Rml::Event& event) {
                                    changes.push_back(event.GetParameter<Rml::String>("value", "?"));
                                }));
        input->Focus();
        return input;
    }
    std::vector<std::string> changes;
};

TEST_F(FieldTest, TypingAndBackspaceEditTheValueWithAChangePerEdit) {
    Rml::ElementFormControlInput* input = field(R"(<input id="f"/>)");
    type("abc");
    key(KI_BACK);
    EXPECT_EQ(input->GetValue(), "ab");
    EXPECT_EQ(input->GetAttribute<Rml::String>("value", ""), "ab");
    // Three typed characters and one erased make four events, each carrying the value after its
    // edit.
    EXPECT_EQ(changes, (std::vector<std::string>{"a", "ab", "abc", "ab"}));
    EXPECT_EQ(input->GetShownText(), "ab");
    // An input without a type attribute is treated as a text field and gets the class of that
    // name.
    EXPECT_TRUE(input->IsClassSet("text"));
}

TEST_F(FieldTest, CaretKeysMoveWhereTheNextEditLands) {
    Rml::ElementFormControlInput* input = field(R"(<input id="f" value="hello"/>)");
    const struct {
        KeyIdentifier key;
        const char* text; // typed after the key; "" for none
        const char* value;
    } steps[] = {
        {KI_HOME, "X", "Xhello"},   {KI_RIGHT, "Y", "XhYello"}, {KI_END, "Z", "XhYelloZ"}, {KI_LEFT, "", "XhYelloZ"},
        {KI_DELETE, "", "XhYello"}, {KI_HOME, "", "XhYello"},   {KI_DELETE, "", "hYello"}, {KI_BACK, "", "hYello"},
        {KI_END, "", "hYello"},     {KI_RIGHT, "!", "hYello!"},
    };
    for (const auto& step : steps) {
        key(step.key);
        type(step.text);
        EXPECT_EQ(input->GetValue(), step.value) << int(step.key) << step.text;
    }
    // Backspace at the start and Delete at the end change nothing and send nothing.
    EXPECT_EQ(changes.size(), 6u);
}

TEST_F(FieldTest, MultiByteCharactersMoveAndEraseWhole) {
    Rml::ElementFormControlInput* input = field(R"(<input id="f" type="password"/>)");
    type("a");
    context->ProcessTextInput("\xC3\xA9"); // é
    type("b");
    // Left steps over "b", so Backspace meets the two bytes of the accented letter. Both must go
    // at once; erasing a single byte would leave broken UTF-8 between "a" and "b".
    key(KI_LEFT);
    key(KI_BACK);
    EXPECT_EQ(input->GetValue(), "ab");
    // One star stands for each character.
    EXPECT_EQ(input->GetShownText(), "**");
    // Line feeds (Return's text) and other control characters stay out.
    context->ProcessTextInput("\n\t");
    EXPECT_EQ(input->GetValue(), "ab");
}

TEST_F(FieldTest, APasswordIsMaskedButReportsPlainText) {
    Rml::ElementFormControlInput* input = field(R"(<input id="f" type="password"/>)");
    EXPECT_TRUE(input->IsClassSet("password"));
    EXPECT_FALSE(input->IsClassSet("text"));
    type("pw1");
    EXPECT_EQ(input->GetShownText(), "***");
    EXPECT_EQ(changes.back(), "pw1");
    // It does not leave through the clipboard.
    host.clipboard = "before";
    // Everything is selected first, so the copy and the cut both have something to take. Neither
    // reaches the clipboard, and the refused cut does not erase the text either.
    key(KI_A, KM_CTRL);
    key(KI_C, KM_CTRL);
    key(KI_X, KM_CTRL);
    EXPECT_EQ(host.clipboard, "before");
    EXPECT_EQ(input->GetValue(), "pw1");
}

TEST_F(FieldTest, TheClipboardCopiesCutsAndPastes) {
    Rml::ElementFormControlInput* input = field(R"(<input id="f" value="one two" class="wide"/>)");
    EXPECT_TRUE(input->IsClassSet("text"));
    EXPECT_TRUE(input->IsClassSet("wide"));
    key(KI_HOME);
    // Three steps to the right with Shift held select "one", without the space after it.
    key(KI_RIGHT, KM_SHIFT);
    key(KI_RIGHT, KM_SHIFT);
    key(KI_RIGHT, KM_SHIFT);
    key(KI_C, KM_CTRL);
    EXPECT_EQ(host.clipboard, "one");
    // Copying does not edit the value and so sends no change.
    EXPECT_TRUE(changes.empty());
    key(KI_X, KM_CTRL);
    EXPECT_EQ(input->GetValue(), " two");
    key(KI_END);
    // The line feed is dropped on pasting and the rest goes in at the caret: " two" becomes " two
    // andthree".
    host.clipboard = " and\nthree";
    key(KI_V, KM_CTRL);
    EXPECT_EQ(input->GetValue(), " two andthree");
    // A cut and a paste are one change each, however many characters they move.
    EXPECT_EQ(changes, (std::vector<std::string>{" two", " two andthree"}));
    // Typing over a selection replaces it.
    key(KI_A, KM_CTRL);
    type("z");
    EXPECT_EQ(input->GetValue(), "z");
}

TEST_F(FieldTest, CodeSetsTheValueWithoutAChange) {
    Rml::ElementFormControlInput* input = field(R"(<input id="f"/>)");
    input->SetValue("set");
    // The "!" lands behind "set", so the caret stands at the end of the text that code has put in.
    type("!");
    EXPECT_EQ(input->GetValue(), "set!");
    EXPECT_EQ(changes, (std::vector<std::string>{"set!"}));
    // A disabled field takes no edits; keys pass on unconsumed.
    input->SetDisabled(true);
    type("x");
    // True means that nothing consumed the key. A field that takes edits would have used the
    // Backspace itself.
    EXPECT_TRUE(context->ProcessKeyDown(KI_BACK, 0));
    EXPECT_EQ(input->GetValue(), "set!");
}

TEST_F(FieldTest, APressPlacesTheCaretAndThePartShowsWhereItIs) {
    ASSERT_TRUE(Rml::LoadFontFace("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"));
    build(R"(input { display: block; width: 300px; height: 30px; padding-left: 10px;
                     font-family: "DejaVu Sans Mono"; font-size: 20px; line-height: 24px; color: #00ff00; })",
          R"(<input id="f" value="abcd"/>)");
    auto* input = dynamic_cast<Rml::ElementFormControlInput*>(element("f"));
    ASSERT_NE(input, nullptr);
    // Every glyph of the face advances 1233 of its 2048 units: 12.04 px at 20 px.
    const float advance = 20.0f * 1233.0f / 2048.0f;
    const float left = input->GetAbsoluteOffset(Rml::BoxArea::Content).x;
    // Passing true also counts the parts the control makes for itself; the caret is the last of
    // them.
    Rml::Element* caret = input->GetChild(input->GetNumChildren(true) - 1);
    ASSERT_EQ(caret->GetTagName(), "caret");
    EXPECT_FALSE(caret->IsVisible());
    // The press is 2.2 advances, about 26.5 px, into the text and so just past the boundary
    // between "b" and "c", which is caret index 2.
    click_at(static_cast<int>(left + 2.2f * advance), 15);
    EXPECT_EQ(input->GetCaretIndex(), 2);
    type("X");
    EXPECT_EQ(input->GetValue(), "abXcd");
    context->Update();
    ASSERT_TRUE(caret->IsVisible());
    // The typed "X" moved the caret on to index 3, three advances or about 36.1 px from the start
    // of the content.
    EXPECT_NEAR(caret->GetAbsoluteOffset().x, left + 3.0f * advance, 0.01f);
    // The caret takes its height from the line height of 24 px, not from the field's 30 px, and
    // its background from the text colour.
    EXPECT_EQ(caret->GetBox().GetSize().y, 24.0f);
    EXPECT_EQ(caret->GetComputedValues().background_color, (Rml::Colourb{0, 255, 0, 255}));
    // A press before the text puts it first; losing focus hides it.
    click_at(static_cast<int>(left) - 5, 15);
    EXPECT_EQ(input->GetCaretIndex(), 0);
    input->Blur();
    context->Update();
    EXPECT_FALSE(caret->IsVisible());
}

// The style fixes the sizes that the coordinates in the tests rely on: the select covers y 0 to
// 40, and the open box follows with options of 30 px each. The element "below" lies under the open
// box, so a test can tell which of the two a point hits.
class SelectTest : public InputTest {
protected:
    Rml::ElementFormControlSelect* make(const char* rml) {
        build(R"(
            select { display: block; position: relative; width: 200px; height: 40px; }
            selectvalue { display: block; height: 40px; }
            selectbox { width: 200px; }
            option { display: block; height: 30px; }
            #below { display: block; height: 200px; }
        )",
              rml);
        auto* select = dynamic_cast<Rml::ElementFormControlSelect*>(element("s"));
        EXPECT_NE(select, nullptr);
        select->AddEventListener("change", &keep([this](Rml::Event& event) {
                                     changes.push_back(event.GetParameter<Rml::String>("value", "?"));
                                 }));
        return select;
    }
    std::vector<std::string> changes;
};

const char* const three_options = R"(<select id="s"><option value="a">Alpha</option><option value="b">Beta</option>
                                     <option value="c">Gamma</option></select><div id="below"/>)";

TEST_F(SelectTest, OptionsMoveIntoTheBoxAndPartsComeFirst) {
    Rml::ElementFormControlSelect* select = make(three_options);
    // The plain count leaves out the control's own parts and the options now live in the box, so
    // it is 0. GetChild does count the parts, which is why they can be reached by index.
    EXPECT_EQ(select->GetNumChildren(), 0);
    ASSERT_EQ(select->GetNumChildren(true), 3);
    EXPECT_EQ(select->GetChild(0)->GetTagName(), "selectvalue");
    EXPECT_EQ(select->GetChild(1)->GetTagName(), "selectarrow");
    EXPECT_EQ(select->GetChild(2)->GetTagName(), "selectbox");
    EXPECT_EQ(select->GetNumOptions(), 3);
    EXPECT_EQ(select->GetOption(1)->GetAttribute<Rml::String>("value", ""), "b");
    // Without a value in the markup no option is chosen, not even the first.
    EXPECT_EQ(select->GetSelection(), -1);
    EXPECT_FALSE(select->GetSelectBox()->IsVisible());
}

TEST_F(SelectTest, AClickOpensAndPickingAnOptionChoosesAndCloses) {
    Rml::ElementFormControlSelect* select = make(three_options);
    Rml::Element* value = select->GetChild(0);
    click_at(20, 20);
    EXPECT_TRUE(select->IsSelectBoxVisible());
    EXPECT_TRUE(value->IsPseudoClassSet("checked"));
    // The element "below" comes later in the document and would otherwise cover the box where the
    // two overlap.
    EXPECT_TRUE(select->GetSelectBox()->IsDrawnOnTop());
    // The open box lies over #below: its second option at 40 + 30..60.
    click_at(20, 85);
    // The event carries the option's value attribute, not the text "Beta" that is shown.
    EXPECT_EQ(changes, (std::vector<std::string>{"b"}));
    EXPECT_FALSE(select->IsSelectBoxVisible());
    EXPECT_FALSE(value->IsPseudoClassSet("checked"));
    EXPECT_EQ(select->GetValue(), "b");
    EXPECT_EQ(select->GetSelection(), 1);
    ASSERT_EQ(value->GetNumChildren(), 1);
    EXPECT_EQ(markup_test::as_text(value->GetChild(0))->GetText(), "Beta");
    // Closed again, the same point is #below's.
    EXPECT_EQ(context->GetElementAtPoint({20, 85})->GetId(), "below");
}

TEST_F(SelectTest, EscapeAndOutsidePressesCloseWithoutChoosing) {
    Rml::ElementFormControlSelect* select = make(three_options);
    click_at(20, 20);
    ASSERT_TRUE(select->IsSelectBoxVisible());
    context->ProcessKeyDown(KI_ESCAPE, 0);
    EXPECT_FALSE(select->IsSelectBoxVisible());
    click_at(20, 20);
    ASSERT_TRUE(select->IsSelectBoxVisible());
    // The select and the element under it end at y 240, so this press lies outside both the
    // control and its open box.
    click_at(400, 400);
    EXPECT_FALSE(select->IsSelectBoxVisible());
    // A click on the select itself closes it again.
    click_at(20, 20);
    click_at(20, 20);
    EXPECT_FALSE(select->IsSelectBoxVisible());
    // The box was closed in three ways, and none of them counts as a choice: no change is sent and
    // the selection stays at -1.
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(select->GetSelection(), -1);
}

TEST_F(SelectTest, KeysOpenWalkAndChoose) {
    Rml::ElementFormControlSelect* select = make(three_options);
    select->Focus();
    key(KI_RETURN);
    ASSERT_TRUE(select->IsSelectBoxVisible());
    // The focus itself walks through the options, and three steps down from the select end at
    // index 2. One step up leads to index 1, whose value "b" is the one Return chooses.
    key(KI_DOWN);
    key(KI_DOWN);
    key(KI_DOWN);
    EXPECT_EQ(context->GetFocusElement(), select->GetOption(2));
    key(KI_UP);
    key(KI_RETURN);
    EXPECT_EQ(changes, (std::vector<std::string>{"b"}));
    EXPECT_FALSE(select->IsSelectBoxVisible());
    // Choosing gives the focus back to the select, so that the next key reaches the control again.
    EXPECT_EQ(context->GetFocusElement(), select);
}

TEST_F(SelectTest, SetValueChoosesTheMatchingOptionOrNone) {
    Rml::ElementFormControlSelect* select =
        make(R"(<select id="s" value="c"><option value="a">Alpha</option><option value="c">Gamma</option></select>)");
    // The value in the markup names the second option, so it has to be matched once the options
    // are there.
    EXPECT_EQ(select->GetSelection(), 1);
    EXPECT_TRUE(select->GetOption(1)->IsPseudoClassSet("checked"));
    select->SetValue("a");
    EXPECT_EQ(select->GetSelection(), 0);
    EXPECT_FALSE(select->GetOption(1)->IsPseudoClassSet("checked"));
    // A value that fits no option clears the choice: GetValue gives an empty string and the shown
    // text goes as well. The "a" chosen before is not kept.
    select->SetValue("zzz");
    EXPECT_EQ(select->GetSelection(), -1);
    EXPECT_EQ(select->GetValue(), "");
    EXPECT_EQ(select->GetChild(0)->GetNumChildren(), 0);
    EXPECT_TRUE(changes.empty());
    // The chosen option going away leaves none chosen.
    select->SetValue("c");
    Rml::Element* chosen = select->GetOption(1);
    // The options were moved into the box, so the option's parent is not the select and has to be
    // asked for.
    chosen->GetParentNode()->RemoveChild(chosen);
    EXPECT_EQ(select->GetSelection(), -1);
    EXPECT_EQ(select->GetNumOptions(), 1);
}

TEST_F(SelectTest, TheShownValueFollowsTheChosenOptionsText) {
    Rml::ElementFormControlSelect* select = make(
        R"(<select id="s" value="b"><option value="a">Alpha</option><option value="b"><div id="t">Beta</div></option></select>)");
    // Joins the text nodes directly under the value part; children of any other kind are skipped.
    // An empty string means that nothing is shown.
    const auto shown = [&] {
        const Rml::Element* value = select->GetChild(0);
        std::string text;
        for (int i = 0; i < value->GetNumChildren(); i++) {
            if (const auto* node = dynamic_cast<const Rml::ElementText*>(value->GetChild(i))) {
                text += node->GetText();
            }
        }
        return text;
    };
    EXPECT_EQ(shown(), "Beta");
    // Text deeper inside the chosen option, replaced and emptied.
    Rml::Element* inner = select->GetOption(1)->GetChild(0);
    ASSERT_NE(inner, nullptr);
    // The text lies in a div inside the option, so the control has to notice changes further down
    // than its direct children. The empty step in between must not break the link, since the text
    // set after it is shown again.
    inner->SetInnerRML("Bravo");
    EXPECT_EQ(shown(), "Bravo");
    inner->SetInnerRML("");
    EXPECT_EQ(shown(), "");
    inner->SetInnerRML("Beta 2");
    EXPECT_EQ(shown(), "Beta 2");
    // Another option's text is not shown.
    select->GetOption(0)->SetInnerRML("Apple");
    EXPECT_EQ(shown(), "Beta 2");
    // Changing the text of an option is not a choice: the selection stays where it was and no
    // change is sent.
    EXPECT_EQ(select->GetSelection(), 1);
    EXPECT_TRUE(changes.empty());
}

TEST_F(SelectTest, AnOpenBoxRemovedWithItsDocumentIsForgotten) {
    make(three_options);
    click_at(20, 20);
    // The box is still open when its select is destroyed, so the context must not keep a pointer
    // to it.
    document->SetInnerRML("");
    // The second option was at this point while the box was open. With the box gone, the move and
    // the press must find only the document.
    move(20, 85);
    press();
    release();
    EXPECT_EQ(context->GetHoverElement(), document);
}

} // namespace
