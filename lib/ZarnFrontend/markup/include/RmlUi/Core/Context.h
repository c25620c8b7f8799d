#pragma once

// One set of documents sharing a size, a density-independent pixel ratio, focus
// and input. Documents are kept in stacking order, bottom first.

#include "RmlUi/Core/Input.h"
#include "RmlUi/Core/Types.h"

#include <optional>
#include <vector>

namespace Rml {

class RenderInterface;
class ElementFormControlSelect;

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

    // Input. Buttons: 0 left, 1 right, 2 middle; modifiers are Input::KeyModifier
    // bits. Each answers true when the input went unconsumed: for the pointer,
    // when nothing of a document lies under it (and the wheel scrolled nothing),
    // for keys and text, when no element stopped the event.
    bool ProcessMouseMove(int x, int y, int key_modifier_state);
    bool ProcessMouseButtonDown(int button_index, int key_modifier_state);
    bool ProcessMouseButtonUp(int button_index, int key_modifier_state);
    // Positive deltas scroll down, in lines.
    bool ProcessMouseWheel(float wheel_delta, int key_modifier_state);
    bool ProcessMouseLeave();
    bool ProcessKeyDown(Input::KeyIdentifier key_identifier, int key_modifier_state);
    bool ProcessKeyUp(Input::KeyIdentifier key_identifier, int key_modifier_state);
    bool ProcessTextInput(const String& text);

    // The element under the pointer (null when none or the pointer left).
    Element* GetHoverElement() const { return hover; }
    // The topmost element at a point in the shown documents: hidden boxes,
    // clipped parts and elements with pointer-events none are passed through.
    Element* GetElementAtPoint(Vector2f point) const;
    // The pointer is over an element of a document.
    bool IsMouseInteracting() const;

private:
    friend class Element;
    friend class ElementDocument;
    friend class ElementFormControlSelect;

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

    // Pointer state.
    void UpdateHover(int key_modifier_state);
    void SendCursor();
    // Forgets and unmarks what of the pointer state lies inside element.
    void ForgetInput(Element* element);
    // Closes every open drop-down the element is not inside.
    void ClosePopupsWithout(const Element* element);
    Vector2i mouse_position;
    bool mouse_inside = false;
    Element* hover = nullptr;
    std::vector<Element*> hover_chain;  // hover and its ancestors, all :hover
    std::vector<Element*> active_chain; // what the left button went down on, all :active
    bool left_down = false;
    Vector2i press_position;
    Element* drag_candidate = nullptr; // the draggable box the left button went down on
    bool dragging = false;
    // A scroll bar's handle held by the left button.
    struct ScrollDrag {
        Element* box = nullptr;
        bool vertical = true;
        Vector2i start;
        float start_offset = 0;
    } scroll_drag;
    std::optional<String> cursor_sent;
    // Open drop-down boxes, drawn and hit over everything else of their documents.
    std::vector<ElementFormControlSelect*> popups;
};

} // namespace Rml
