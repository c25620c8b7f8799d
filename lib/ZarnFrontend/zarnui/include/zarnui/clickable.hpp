#pragma once

// A plain box that turns pointer input into callbacks with the pointer position:
// clicks, left-button presses and, when draggable, drags.

#include "zarnui/element.hpp"

#include <functional>
#include <string_view>
#include <vector>

namespace zarnui {

class Clickable : public Element {
public:
    Clickable(ResourceId id, Element* parent, bool draggable);
    ~Clickable() override;
    void process_event(const Event& event) override;
    std::string_view get_type_name() override;

    void add_pressed_callback(std::function<void(float, float)> callback);
    void add_drag_callback(std::function<void(float, float, DragPhase)> callback);

protected:
    std::vector<std::function<void(float, float)>> click_callbacks;
    std::vector<std::function<void(float, float)>> pressed_callbacks;
    std::vector<std::function<void(float, float, DragPhase)>> drag_callbacks;
};

} // namespace zarnui
