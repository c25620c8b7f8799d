/*
 * Builds a rounded button whose icon and text are both optional, with its measures worked out from
 * one size. The constructor shapes the box, adds the children that were asked for and applies the
 * style last. The colour methods paint the box and its hover and focus looks, and recolour the
 * icon if there is one.
 */
#include "zarnui/pill_button.hpp"

#include "zarnui/context.hpp"
#include "zarnui/label.hpp"
#include "zarnui/svg.hpp"

namespace zarnui {

PillButton::PillButton(ResourceId resource, Element* in_parent, const std::string& text, const std::string& icon_source,
                       ButtonStyle in_style, std::int32_t in_size)
    : StyledButton(resource, in_parent, in_size, ThemeColor::Text) {
    // Size 32 gets 6 dp on each side, 20 gets 2, and anything else gets 16.
    const float side = size == 32 ? 6.0f : size == 20 ? 2.0f : 16.0f;
    set_up_round_button(*this, looks);
    const float h = hold_height();
    set_min_width(h, Unit::Dp);
    set_width_auto();
    set_padding_left(side, Unit::Dp);
    set_padding_right(side, Unit::Dp);
    // Half the height as radius makes the ends round: a height of 32 gives 16.
    set_border_radius(h / 2.0f, Unit::Dp);
    add_focus_ring(h / 2.0f + 4.0f * border_width);

    const ContextId context = get_current_context();

    if (!icon_source.empty()) {
        icon = context.create_element<Svg>(this, icon_source);
        icon->set_height(size == 20 ? 16.0f : size == 72 ? 40.0f : size == 32 ? 12.0f : 32.0f, Unit::Dp);
        icon->set_image_color(ThemeColor::TextDim);
    }
    if (!text.empty()) {
        label = context.create_element<Label>(this, text, LabelStyle::Label2);
        if (icon != nullptr) {
            label->set_margin_left(8.0f, Unit::Dp);
        }
    }

    set_style(in_style);
}

PillButton::~PillButton() = default;

void PillButton::apply_style_colors(ThemeColor color, bool basic) {
    // A basic button has no visible border or fill at rest; the hover and focus looks below bring
    // them in.
    set_border_color(color, basic ? 0 : 204);
    set_background_color(color, basic ? 0 : 13);
    for (Style* look : {&looks.hover, &looks.focus}) {
        look->set_border_color(color, basic ? 77 : 255);
        look->set_background_color(color, 77);
    }
    looks.register_on(*this);
    apply_styles();
}

void PillButton::show_icon_color(ThemeColor color) {
    if (icon != nullptr) {
        icon->set_image_color(color);
    }
}

std::string_view PillButton::get_type_name() {
    return "PillButton";
}

} // namespace zarnui
