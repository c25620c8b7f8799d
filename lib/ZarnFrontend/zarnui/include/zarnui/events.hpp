#pragma once

// Element events: what an element asked to hear, turned from markup events (and
// from enabled-state changes and the per-frame update pass) into one record.

#include "zarnui/style.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <variant>

namespace zarnui {

enum class EventType : std::int32_t {
    None = 0,
    Click = 1,
    Focus = 2,
    Hover = 3,
    Enable = 4,
    Drag = 5,
    Text = 6,
    Update = 7,
    Navigate = 8,
    MouseButton = 9,
    MenuAction = 10,
};

constexpr std::uint32_t event_bit(EventType type) {
    return 1u << static_cast<std::uint32_t>(type);
}

enum class DragPhase : std::uint32_t { None = 0, Start = 1, Move = 2, End = 3 };
enum class MouseButton : std::uint32_t { Left = 0, Right = 1, Middle = 2 };

enum class MenuAction : std::uint32_t {
    None = 0,
    Accept = 1,
    Apply = 2,
    Back = 3,
    Toggle = 4,
    TabLeft = 5,
    TabRight = 6
};

struct EventClick {
    float x, y;
};
struct EventFocus {
    bool active;
};
struct EventHover {
    bool active;
};
struct EventEnable {
    bool active;
};
struct EventDrag {
    float x, y;
    DragPhase phase;
};
struct EventText {
    std::string text;
};
struct EventNavigate {
    NavDirection direction;
};
struct EventMouseButton {
    float x, y;
    MouseButton button;
    bool pressed;
};
struct EventMenuAction {
    MenuAction action;
};
struct EventUpdate {};

using EventPayload = std::variant<EventClick, EventFocus, EventHover, EventEnable, EventDrag, EventText, EventNavigate,
                                  EventMouseButton, EventMenuAction, EventUpdate>;

struct Event {
    EventType type;
    EventPayload variant;

    static Event click(float x, float y) { return {EventType::Click, EventClick{x, y}}; }
    static Event focus(bool active) { return {EventType::Focus, EventFocus{active}}; }
    static Event hover(bool active) { return {EventType::Hover, EventHover{active}}; }
    static Event enable(bool active) { return {EventType::Enable, EventEnable{active}}; }
    static Event drag(float x, float y, DragPhase phase) { return {EventType::Drag, EventDrag{x, y, phase}}; }
    static Event text(std::string text) { return {EventType::Text, EventText{std::move(text)}}; }
    static Event update() { return {EventType::Update, EventUpdate{}}; }
    static Event navigate(NavDirection direction) { return {EventType::Navigate, EventNavigate{direction}}; }
    static Event mouse_button(float x, float y, MouseButton button, bool pressed) {
        return {EventType::MouseButton, EventMouseButton{x, y, button, pressed}};
    }
    static Event menu_action(MenuAction action) { return {EventType::MenuAction, EventMenuAction{action}}; }
};

struct MenuActionMapping {
    MenuAction action;
    int key;             // markup key identifier
    std::uint32_t input; // game input of the menu binding
    std::uint32_t sdl_key;
};

extern const std::array<MenuActionMapping, 6> menu_action_table;

// The action of a markup key identifier, None when no row has it.
MenuAction get_menu_action_for_key(int key);
// The game input of an action, 24 (the number of game inputs) when no row has it.
std::uint32_t get_menu_action_input(MenuAction action);

} // namespace zarnui
