#pragma once

// The root of one document in a context. Documents are stacked in their context;
// a shown modal document keeps focus inside itself.

#include "RmlUi/Core/DocumentHeader.h"
#include "RmlUi/Core/Element.h"

namespace Rml {

enum class ModalFlag {
    None,  // not modal
    Modal, // modal
    Keep,  // as it was
};

enum class FocusFlag {
    None,     // focus stays where it is
    Document, // the document itself
    Keep,     // the element of the document that had focus last
    Auto,     // the first element with the "autofocus" attribute, else the document
};

class StyleSheet;
class StyleSheetContainer;

class ElementDocument : public Element {
public:
    explicit ElementDocument(const String& tag);
    ~ElementDocument() override;

    // Takes the header's source as the document's source URL and its style sheets
    // (inline ones and files, resolved against the source), in order, after the
    // rules the document has already.
    void ProcessHeader(const DocumentHeader* header);
    const String& GetSourceURL() const { return source_url; }

    const String& GetTitle() const { return title; }
    void SetTitle(const String& new_title) { title = new_title; }

    // Moves the document to the top (front) or the bottom of its context's stack.
    void PullToFront();
    void PushToBack();

    void Show(ModalFlag modal_flag = ModalFlag::None, FocusFlag focus_flag = FocusFlag::Auto);
    // Hides the document; focus inside it moves to the top-most other shown document.
    void Hide();
    // Unloads the document from its context.
    void Close();
    bool IsModal() const { return modal; }

    ElementPtr CreateElement(const String& name);
    ElementPtr CreateTextNode(const String& text);

    // The rules the document's elements match, compiled from the container now;
    // null for none. Every element of the document is styled again.
    void SetStyleSheetContainer(SharedPtr<StyleSheetContainer> style_sheet_container);
    const StyleSheetContainer* GetStyleSheetContainer() const { return style_sheet_container.get(); }
    const StyleSheet* GetStyleSheet() const { return style_sheet.get(); }

protected:
    // Keys nothing stopped: Tab and Shift+Tab walk the tab-index auto elements,
    // arrows follow the focused element's nav property, Return and keypad Enter
    // click the focused element.
    void ProcessDefaultAction(Event& event) override;

private:
    friend class ElementStyle;

    String source_url;
    String title;
    bool modal = false;
    SharedPtr<StyleSheetContainer> style_sheet_container;
    SharedPtr<const StyleSheet> style_sheet;
};

} // namespace Rml
