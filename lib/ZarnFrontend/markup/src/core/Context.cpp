/*
 * Keeps a tree of documents under one root element, moves the focus among their elements, and
 * passes the tree on to style, layout and drawing. The order of the root's children is the
 * stacking order, last on top: the modal search, the moves to front and back and the choice of the
 * next focus all read it. Focus is held in two forms, the focus pointer here and the focus_ links
 * from each ancestor down to the focused element, and OnFocusChange sets both. Loading, unloading
 * and focus changes call out to plug-ins or listeners that may change the tree, so results are
 * looked up again afterwards.
 */
#include "RmlUi/Core/Context.h"

#include "CoreState.hpp"
#include "ElementUtilities.hpp"
#include "EventDispatcher.hpp"
#include "layout/LayoutEngine.hpp"
#include "render/ElementRenderer.hpp"
#include "style/ElementStyle.hpp"

#include "RmlUi/Core/ElementDocument.h"
#include "RmlUi/Core/Factory.h"
#include "RmlUi/Core/Log.h"

namespace Rml {

namespace {

// Blur and focus listeners may move focus on, but two that keep handing it back
// and forth (one focuses what the other blurs) would recurse without end.
constexpr int max_nested_focus_changes = 32;

} // namespace

Context::Context(const String& in_name, RenderInterface* in_render_interface)
    : name(in_name), render_interface(in_render_interface) {
    root = Factory::InstanceElement(nullptr, "*", "#root", XMLAttributes());
    // Element::GetContext climbs to the topmost element and reads this pointer, so the root alone
    // needs it for the whole tree.
    root->context_ = this;
    focus = root.get();
}

Context::~Context() {
    // Documents go while the root still leads to this context, so their unload events and focus
    // handling work as usual; only then is the link cut.
    UnloadAllDocuments();
    root->context_ = nullptr;
    focus = nullptr;
    root.reset();
}

void Context::SetDimensions(Vector2i new_dimensions) {
    if (new_dimensions == dimensions) {
        return;
    }
    dimensions = new_dimensions;
    LayoutEngine::MarkDirty(*root);
}

void Context::SetDensityIndependentPixelRatio(float ratio) {
    if (ratio == density_independent_pixel_ratio) {
        return;
    }
    density_independent_pixel_ratio = ratio;
    // Any element below may have lengths that depend on the ratio, so computed values are marked
    // for the whole tree, not just for the root.
    ElementStyle::MarkSubtreeComputed(*root);
}

bool Context::Update() {
    // Styles come first, so that layout works with the values of this update.
    ElementStyle::Update(*root);
    LayoutEngine::Update(*this);
    return true;
}

bool Context::Render() {
    render::RenderContext(*this);
    return true;
}

ElementDocument* Context::CreateDocument(const String& instancer_name) {
    ElementPtr element = Factory::InstanceElement(nullptr, instancer_name, "body", XMLAttributes());
    if (!element || !element->is_document_) {
        Log::Message(Log::LT_ERROR, "The instancer '%s' makes no document.", instancer_name.c_str());
        return nullptr;
    }
    // The raw pointer is taken before the move empties the owning one.
    auto* document = static_cast<ElementDocument*>(element.get());
    root->AppendChild(std::move(element));
    core::NotifyDocumentLoad(document);
    // A plug-in may have unloaded it again.
    return root->IndexOfChild(document) >= 0 ? document : nullptr;
}

void Context::UnloadDocument(ElementDocument* document) {
    if (document == nullptr || root->IndexOfChild(document) < 0) {
        return;
    }
    // Unload listeners and plug-ins may remove the document themselves; the hold keeps it alive
    // for the calls that follow, and RemoveChild then simply finds nothing.
    EventDispatcher::HoldReleases hold;
    document->DispatchEvent(EventId::Unload, Dictionary());
    core::NotifyDocumentUnload(document);
    root->RemoveChild(document);
}

void Context::UnloadAllDocuments() {
    // The count is read anew each round, so documents added by unload listeners go too. A child
    // that is no document gets no unload event, just the removal.
    while (root->GetNumChildren() > 0) {
        Element* last = root->GetLastChild();
        if (last->is_document_) {
            UnloadDocument(static_cast<ElementDocument*>(last));
        }
        root->RemoveChild(last);
    }
}

int Context::GetNumDocuments() const {
    return root->GetNumChildren();
}

ElementDocument* Context::GetDocument(int index) const {
    // Negative indices are left to GetChild, which answers null. The upper check is needed here
    // because GetChild would also reach non-DOM children.
    Element* child = index < root->GetNumChildren() ? root->GetChild(index) : nullptr;
    return child != nullptr && child->is_document_ ? static_cast<ElementDocument*>(child) : nullptr;
}

ElementDocument* Context::GetDocument(const String& id) const {
    for (int i = 0; i < root->GetNumChildren(); i++) {
        ElementDocument* document = GetDocument(i);
        if (document != nullptr && document->GetId() == id) {
            return document;
        }
    }
    return nullptr;
}

// Searches from the top of the stack down, so with two visible modal documents the upper one
// counts.
ElementDocument* Context::TopModalDocument() const {
    for (int i = root->GetNumChildren() - 1; i >= 0; i--) {
        ElementDocument* document = GetDocument(i);
        if (document != nullptr && document->IsModal() && document->IsVisible()) {
            return document;
        }
    }
    return nullptr;
}

// Returns false when the move is refused: no element, another context, a modal document in the
// way, or too many nested moves. The forced flag skips only the modal test. True means the request
// was carried out, even if a blur listener has since moved focus elsewhere.
bool Context::OnFocusChange(Element* new_focus, bool focus_visible, bool forced) {
    if (new_focus == nullptr || new_focus->GetContext() != this) {
        return false;
    }
    if (!forced) {
        if (const ElementDocument* modal = TopModalDocument(); modal != nullptr && !core::IsInside(new_focus, modal)) {
            return false;
        }
    }
    // Listeners of blur and focus may drop either element; both stay alive until the end.
    EventDispatcher::HoldReleases hold;
    Element* old_focus = focus;
    if (old_focus == new_focus) {
        if (focus_visible) {
            new_focus->SetPseudoClass("focus-visible", true);
        }
        return true;
    }
    // Only changes made from inside another change are counted, and the count covers the whole
    // outermost change, not the depth. Nested moves 1 to 32 pass, the 33rd logs the warning and
    // raises the count to 33, and later ones are refused silently.
    if (focus_change_depth > 0) {
        if (nested_focus_changes >= max_nested_focus_changes) {
            if (nested_focus_changes == max_nested_focus_changes) {
                nested_focus_changes++; // said once per outermost change
                Log::Message(Log::LT_WARNING, "Focus listeners keep moving focus; their further moves are ignored.");
            }
            return false;
        }
        nested_focus_changes++;
    }
    // Restores the depth on every return below, and clears the count once the outermost change
    // ends.
    struct Depth {
        Context& context;
        explicit Depth(Context& in_context) : context(in_context) { context.focus_change_depth++; }
        ~Depth() {
            if (--context.focus_change_depth == 0) {
                context.nested_focus_changes = 0;
            }
        }
        Depth(const Depth&) = delete;
        Depth& operator=(const Depth&) = delete;
    } depth(*this);
    // The pointer and the ancestors' links are set before any event goes out, so a blur listener
    // that asks for the focus already sees the new element.
    focus = new_focus;
    for (Element* walk = new_focus; walk->parent_ != nullptr; walk = walk->parent_) {
        walk->parent_->focus_ = walk;
    }
    // An open drop-down the focus leaves closes: its entries are no longer
    // what the keys act on.
    ClosePopupsWithout(new_focus);
    if (old_focus != nullptr) {
        old_focus->SetPseudoClass("focus", false);
        old_focus->SetPseudoClass("focus-visible", false);
        old_focus->DispatchEvent(EventId::Blur, Dictionary());
    }
    if (focus != new_focus) {
        return true; // a blur listener moved focus on
    }
    new_focus->SetPseudoClass("focus", true);
    if (focus_visible) {
        new_focus->SetPseudoClass("focus-visible", true);
    }
    new_focus->DispatchEvent(EventId::Focus, Dictionary{{"focus_visible", focus_visible}});
    return true;
}

// Runs while the element is still in the tree, so that focus inside it can pass to its parent. No
// blur or focus event is sent for this.
void Context::OnElementDetach(Element* element) {
    ForgetInput(element);
    if (focus == nullptr || !core::IsInside(focus, element)) {
        return;
    }
    focus->SetPseudoClass("focus", false);
    focus->SetPseudoClass("focus-visible", false);
    focus = element->parent_ != nullptr ? element->parent_ : root.get();
}

void Context::PullDocumentToFront(ElementDocument* document) {
    const int index = root->IndexOfChild(document);
    const int last = root->DomChildCount() - 1;
    if (index < 0 || index >= last) {
        return;
    }
    // Moves the owning pointer within the list instead of detaching the document, so focus and
    // styles stay untouched. With A, B, C and A pulled, last is 2: erasing leaves B, C and
    // inserting at 2 gives B, C, A, still ahead of any non-DOM children.
    ElementPtr moving = std::move(root->children_[static_cast<std::size_t>(index)]);
    root->children_.erase(root->children_.begin() + index);
    root->children_.insert(root->children_.begin() + last, std::move(moving));
}

void Context::PushDocumentToBack(ElementDocument* document) {
    const int index = root->IndexOfChild(document);
    if (index <= 0 || index >= root->DomChildCount()) {
        return;
    }
    ElementPtr moving = std::move(root->children_[static_cast<std::size_t>(index)]);
    root->children_.erase(root->children_.begin() + index);
    root->children_.insert(root->children_.begin(), std::move(moving));
}

void Context::UnfocusDocument(ElementDocument* document) {
    if (focus == nullptr || !core::IsInside(focus, document)) {
        return;
    }
    // Focus goes to the topmost other visible document, at the element its focus_ links lead to,
    // and to the root when there is none. The moves are forced, so a modal document cannot hold
    // them up.
    for (int i = root->GetNumChildren() - 1; i >= 0; i--) {
        ElementDocument* other = GetDocument(i);
        if (other != nullptr && other != document && other->IsVisible()) {
            OnFocusChange(other->GetFocusLeafNode(), false, true);
            return;
        }
    }
    OnFocusChange(root.get(), false, true);
}

} // namespace Rml
