#pragma once

// An on/off switch whose knob slides between its two rest positions at a fixed
// speed, and a variant that shows an icon under each rest position.

#include "zarnui/element.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zarnui {

class PseudoBorder;
class FocusBorder;
class Svg;

struct ToggleColors {
    ThemeColor border;
    ThemeColor hover_background;
    ThemeColor knob;
    ThemeColor disabled_knob;
};

// The knob's speed in dp per second.
inline constexpr float toggle_knob_speed = 740.0f;

class Toggle : public Element {
public:
    Toggle(ResourceId id, Element* parent, bool large);
    ~Toggle() override;
    void process_event(const Event& event) override;
    std::string_view get_type_name() override;

    virtual ToggleColors unchecked_colors();
    virtual ToggleColors checked_colors();
    virtual void set_checked_state(bool checked, bool animate, bool force, bool notify);

    // Moves the knob at once and runs no callback.
    void set_checked(bool value);
    void add_checked_callback(std::function<void(bool)> callback);
    void apply_colors(bool checked);

    bool is_checked() const { return checked; }
    float get_knob_position() const { return knob_position; }
    // The knob's rest position for a state.
    float rest_position(bool checked_state) const;
    Element* get_knob() const { return knob; }
    PseudoBorder* get_pseudo_border() const { return pseudo_border; }
    FocusBorder* get_focus_border() const { return focus_border; }

protected:
    // One part's state styles: the toggle itself, its pseudo border or its knob.
    struct PartStyles {
        Style hover{no_resource_id};
        Style focus{no_resource_id};
        Style disabled{no_resource_id};
        Style checked{no_resource_id};
        Style checked_hover{no_resource_id};
        Style checked_focus{no_resource_id};
        Style checked_disabled{no_resource_id};
    };
    void set_part_states(std::string_view state, bool enable);

    Element* knob = nullptr;
    PseudoBorder* pseudo_border = nullptr;
    FocusBorder* focus_border = nullptr;
    float knob_position = 0.0f;
    std::int64_t last_update_time = 0;
    std::vector<std::function<void(bool)>> checked_callbacks;
    PartStyles toggle_styles;
    PartStyles border_styles;
    PartStyles knob_styles;
    bool checked = false;
    bool large;
};

class IconToggle : public Toggle {
public:
    IconToggle(ResourceId id, Element* parent, const std::string& unchecked_source, const std::string& checked_source,
               bool large);
    ToggleColors unchecked_colors() override;
    void set_checked_state(bool checked, bool animate, bool force, bool notify) override;
    std::string_view get_type_name() override;

    Svg* get_unchecked_icon() const { return unchecked_icon; }
    Svg* get_checked_icon() const { return checked_icon; }

private:
    void apply_icon_opacities();

    Svg* unchecked_icon = nullptr;
    Svg* checked_icon = nullptr;
};

} // namespace zarnui
