#pragma once

// One set of documents sharing a size, a density-independent pixel ratio, focus
// and input. Documents are kept in stacking order, bottom first.

#include "RmlUi/Core/Types.h"

namespace Rml {

class RenderInterface;

class Context : public NonCopyMoveable {
public:
    Context(const String& name, RenderInterface* render_interface);
    virtual ~Context();

    const String& GetName() const { return name; }

    void SetDimensions(Vector2i new_dimensions);
    Vector2i GetDimensions() const { return dimensions; }
    // Pixels per dp; lengths in dp are computed again when it changes.
    void SetDensityIndependentPixelRatio(float ratio);
    float GetDensityIndependentPixelRatio() const { return density_independent_pixel_ratio; }

    // Brings the styles of everything a change touched up to date.
    bool Update();
    bool Render();

    // A new, empty document made by the element instancer of the name and placed
    // on top of the stack; the document plug-ins hear of it. Null when the
    // instancer makes no document.
    ElementDocument* CreateDocument(const String& instancer_name = "body");
    void UnloadDocument(ElementDocument* document);
    void UnloadAllDocuments();

    int GetNumDocuments() const;
    // By place in the stack, bottom first; null past the end.
    ElementDocument* GetDocument(int index) const;
    ElementDocument* GetDocument(const String& id) const;

    // The element that has focus; the root element when no document has it.
    Element* GetFocusElement() const { return focus; }
    Element* GetRootElement() const { return root.get(); }
    RenderInterface* GetRenderInterface() const { return render_interface; }

private:
    friend class Element;
    friend class ElementDocument;

    // Moves focus; false when a shown modal document keeps it (forced skips that
    // check), or when blur and focus listeners have already moved focus
    // max_nested_focus_changes times during the change that started them.
    bool OnFocusChange(Element* new_focus, bool focus_visible, bool forced);
    // element leaves the tree: focus inside it goes to its parent.
    void OnElementDetach(Element* element);
    void PullDocumentToFront(ElementDocument* document);
    void PushDocumentToBack(ElementDocument* document);
    // Focus inside document moves to the top-most other shown document, else the root.
    void UnfocusDocument(ElementDocument* document);
    ElementDocument* TopModalDocument() const;

    String name;
    Vector2i dimensions;
    float density_independent_pixel_ratio = 1.0f;
    RenderInterface* render_interface = nullptr;
    ElementPtr root;
    Element* focus = nullptr;
    // Focus changes under way (a listener's change runs inside the one that
    // sent the event), and how many listeners made inside the outermost one.
    int focus_change_depth = 0;
    int nested_focus_changes = 0;
};

} // namespace Rml
