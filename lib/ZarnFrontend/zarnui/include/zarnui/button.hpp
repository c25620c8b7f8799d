#pragma once

// The basic pressable widgets, a text button and a round icon button in seven
// colour styles, and the colour every focus highlight pulses in.

#include "zarnui/element.hpp"

#include "RmlUi/Core/Types.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zarnui {

class Label;
class Svg;

enum class ButtonStyle : std::uint32_t {
    Primary = 0,
    Secondary = 1,
    Tertiary = 2,
    Success = 3,
    Warning = 4,
    Danger = 5,
    Basic = 6,
};

// The period every focus highlight pulses with, in milliseconds.
inline constexpr std::uint32_t focus_pulse_period_ms = 750;
// assumed: the steps the pulse takes from one colour to the other: its colour changes
// 2 x this many times a period (16 times a second at 750 ms), and a window
// whose only change is the pulse is drawn that often, not on every refresh of
// the display.
inline constexpr std::uint32_t pulse_steps_per_half_period = 6;

// How long the pulse runs after the player's last input (or the last move of
// the focus): then it rests at SecondaryL, the focus still shown, and a window
// at rest is not drawn again for it.
inline constexpr std::int64_t pulse_rest_after_ms = 10000;

// A triangle wave between SecondaryL (at the period's boundaries) and Secondary
// (at its middle) over the time since the runtime started, held at the start of
// each of its steps; SecondaryL once the pulse rests.
Rml::Colourb get_pulse_color(std::uint32_t period_ms);
// The player's input, or a move of the focus, now: the pulse runs again.
void note_ui_activity();
// No activity yet (a fresh UI, tests): the pulse runs from the clock's start.
void reset_ui_activity();
// Each channel a + t x (b - a), truncated and clamped to a byte.
Rml::Colourb lerp_color(Rml::Colourb a, Rml::Colourb b, float t);

// The four state looks of every button kind: "hover", "focus", "disabled", and
// "hover" with "disabled".
struct ButtonLooks {
    Style hover{no_resource_id};
    Style focus{no_resource_id};
    Style disabled{no_resource_id};
    Style hover_disabled{no_resource_id};
    bool registered = false;
    // Registers them on the element once; a restyle rewrites the same objects.
    void register_on(Element& element);
};

void run_pressed_callbacks(const std::vector<std::function<void()>>& callbacks);
// What enabling or disabling does to every pressable widget: the "disabled"
// state, the cursor and whether it takes focus.
void apply_enabled_look(Element& element, bool active);
// The settings the round icon button and the pill share: a centred flex box
// with a transparent border, dim text and the dim disabled looks.
void set_up_round_button(Element& element, ButtonLooks& looks);

// What the three button kinds share: the style and the colours it gives, the
// state looks and the callbacks a press runs.
class StyledButton : public Element {
public:
    // A click runs the callbacks while enabled; focus, hover and enabling
    // switch the state looks and recolour the icon (show_icon_color).
    void process_event(const Event& event) override;
    void add_pressed_callback(std::function<void()> callback);
    // For a style outside the enumeration only the style is kept.
    void set_style(ButtonStyle style);
    virtual void apply_style_colors(ThemeColor color, bool basic) = 0;

    ButtonStyle get_style() const { return style; }

protected:
    // The colour the Tertiary and Basic styles take.
    StyledButton(ResourceId id, Element* parent, std::int32_t size, ThemeColor neutral);
    // Holds the height at the size less both borders, and returns it.
    float hold_height();
    void add_focus_ring(float border_radius);
    virtual void show_icon_color(ThemeColor) {}

    ButtonStyle style = ButtonStyle::Primary;
    std::int32_t size;
    ThemeColor neutral;
    ButtonLooks looks;
    std::vector<std::function<void()>> pressed_callbacks;
};

class Button : public StyledButton {
public:
    // Size is the outer height in dp, both borders included.
    Button(ResourceId id, Element* parent, const std::string& text, ButtonStyle style, std::int32_t size);
    ~Button() override;
    std::string_view get_type_name() override;
    void set_text(std::string_view text) override;
    void apply_style_colors(ThemeColor color, bool basic) override;

    Label* get_label() const { return label; }

protected:
    Label* label = nullptr;
};

class IconButton : public StyledButton {
public:
    IconButton(ResourceId id, Element* parent, const std::string& source, ButtonStyle style, std::int32_t size);
    ~IconButton() override;
    std::string_view get_type_name() override;
    void apply_style_colors(ThemeColor color, bool basic) override;

    Svg* get_icon() const { return icon; }

protected:
    void show_icon_color(ThemeColor color) override;
    Svg* icon = nullptr;
};

// Shared by the buttons: the theme colour and basic flag of a style; false for a
// value outside the enumeration. Tertiary and Basic name the colour given for them.
bool button_style_color(ButtonStyle style, ThemeColor neutral, ThemeColor& color, bool& basic);

} // namespace zarnui
