// Documents: showing and hiding, modality, focus on show, header, made elements.
#include "markup_fixture.hpp"

#include <string>

namespace {

using markup_test::FunctionListener;

class ElementDocument : public markup_test::MarkupTest {};

TEST_F(ElementDocument, StartsHiddenAndShowsAndHides) {
    EXPECT_FALSE(document->IsVisible());
    FunctionListener& shown = keep();
    FunctionListener& hidden = keep();
    document->AddEventListener(Rml::EventId::Show, &shown);
    document->AddEventListener(Rml::EventId::Hide, &hidden);
    document->Show();
    EXPECT_TRUE(document->IsVisible());
    document->Hide();
    EXPECT_FALSE(document->IsVisible());
    EXPECT_EQ(shown.heard, 1);
    EXPECT_EQ(hidden.heard, 1);
}

TEST_F(ElementDocument, FocusesOnShowAsAsked) {
    document->SetInnerRML(R"(<div><p id="first"/><p id="auto" autofocus/></div><p id="other"/>)");
    Rml::Element* autofocus = document->GetElementById("auto");
    Rml::Element* other = document->GetElementById("other");
    Rml::Element* root = context->GetRootElement();

    // None leaves focus where it was, on the root, although the document holds an autofocus
    // element. The next call finds the document already shown and still applies its focus flag.
    document->Show(Rml::ModalFlag::None, Rml::FocusFlag::None);
    EXPECT_EQ(context->GetFocusElement(), root);
    document->Show(Rml::ModalFlag::None, Rml::FocusFlag::Document);
    EXPECT_EQ(context->GetFocusElement(), document);
    document->Show(); // automatic: the autofocus element
    EXPECT_EQ(context->GetFocusElement(), autofocus);

    // Hiding takes focus away to the root, as no other document is shown, but the document
    // remembers its focused child. Keep brings that child back instead of going to the autofocus
    // element.
    other->Focus();
    document->Hide();
    EXPECT_EQ(context->GetFocusElement(), root);
    document->Show(Rml::ModalFlag::None, Rml::FocusFlag::Keep);
    EXPECT_EQ(context->GetFocusElement(), other);

    autofocus->RemoveAttribute("autofocus");
    // Automatic focus without an autofocus element falls back to the document itself, not to the
    // remembered child that Keep would have chosen.
    document->Show();
    EXPECT_EQ(context->GetFocusElement(), document);
}

TEST_F(ElementDocument, HidingMovesFocusToTheTopShownDocument) {
    Rml::ElementDocument* below = context->CreateDocument();
    Rml::ElementDocument* above = context->CreateDocument();
    Rml::ElementDocument* hidden = context->CreateDocument();
    below->SetInnerRML(R"(<p id="kept"/>)");
    below->Show();
    below->GetElementById("kept")->Focus();
    above->Show(Rml::ModalFlag::None, Rml::FocusFlag::Document);
    // Topmost in the stack but never shown, so hiding it must not disturb the focus held by above.
    hidden->Hide();
    EXPECT_EQ(context->GetFocusElement(), above);

    above->Hide();
    // The search skips hidden, which is higher in the stack but not visible. It then goes to the
    // element that below remembers, not merely to below.
    EXPECT_EQ(context->GetFocusElement(), below->GetElementById("kept"));
}

TEST_F(ElementDocument, AShownModalDocumentKeepsFocusInside) {
    document->SetInnerRML(R"(<p id="outside"/>)");
    document->Show();
    Rml::ElementDocument* modal = context->CreateDocument();
    modal->SetInnerRML(R"(<p id="inside"/>)");
    modal->Show(Rml::ModalFlag::Modal, Rml::FocusFlag::Auto);
    EXPECT_TRUE(modal->IsModal());
    // No element inside asks for autofocus, so the modal document itself takes the focus.
    EXPECT_EQ(context->GetFocusElement(), modal);

    // A refused focus request returns false, so callers can tell it from a move that went through.
    EXPECT_FALSE(document->GetElementById("outside")->Focus());
    EXPECT_TRUE(modal->GetElementById("inside")->Focus());

    // Keep leaves the modal flag as the earlier Show set it. It is the None further down that
    // clears it.
    modal->Show(Rml::ModalFlag::Keep, Rml::FocusFlag::None);
    EXPECT_TRUE(modal->IsModal());
    modal->Hide(); // a hidden modal document keeps nothing
    EXPECT_TRUE(document->GetElementById("outside")->Focus());
    modal->Show(Rml::ModalFlag::None, Rml::FocusFlag::None);
    EXPECT_FALSE(modal->IsModal());
}

TEST_F(ElementDocument, TakesItsSourceFromTheHeader) {
    EXPECT_EQ(document->GetSourceURL(), "");
    Rml::DocumentHeader header;
    header.source = "assets/";
    document->ProcessHeader(&header);
    EXPECT_EQ(document->GetSourceURL(), "assets/");
    // A null header is accepted and changes nothing; the source set before stays.
    document->ProcessHeader(nullptr);
    EXPECT_EQ(document->GetSourceURL(), "assets/");

    Rml::String joined;
    // The source ends in a slash and so serves as the directory that relative paths are joined to.
    system.JoinPath(joined, document->GetSourceURL(), "icons/Caret.svg");
    EXPECT_EQ(joined, "assets/icons/Caret.svg");
}

TEST_F(ElementDocument, MakesElementsAndTextNodes) {
    // A tag without any special meaning still gives a plain element. The returned pointer owns it,
    // and it has no parent until it is added to a tree.
    Rml::ElementPtr element = document->CreateElement("zarn-thing");
    ASSERT_TRUE(element);
    EXPECT_EQ(element->GetTagName(), "zarn-thing");
    EXPECT_EQ(element->GetParentNode(), nullptr);
    // The text is taken literally, so the "<" is kept and not read as the start of a tag.
    Rml::ElementPtr text = document->CreateTextNode("a < b");
    const Rml::ElementText* node = markup_test::as_text(text.get());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetText(), "a < b");
}

} // namespace
