#include "zarnui/label.hpp"

#include "zarnui/button.hpp"
#include "zarnui/context.hpp"

namespace zarnui {

namespace {

constexpr LabelStyle size_rows[] = {LabelStyle::Annotation, LabelStyle::Body, LabelStyle::Label2, LabelStyle::Header3};

} // namespace

Label::Label(ResourceId resource, Element* in_parent, LabelSize size) : Element(resource, in_parent, 0, "div", true) {
    const auto index = static_cast<std::uint32_t>(size);
    if (index < std::size(size_rows)) {
        set_typography(size_rows[index]);
    }
}

Label::Label(ResourceId resource, Element* in_parent, std::string_view text, LabelSize size)
    : Label(resource, in_parent, size) {
    set_text(text);
}

Label::Label(ResourceId resource, Element* in_parent, std::string_view text, LabelStyle style)
    : Element(resource, in_parent, 0, "div", true) {
    set_typography(style);
    set_text(text);
}

std::string_view Label::get_type_name() {
    return "Label";
}

Container::Container(ResourceId resource, Element* in_parent, FlexDirection direction, JustifyContent justify,
                     std::uint32_t mask)
    : Element(resource, in_parent, mask, "div", false) {
    set_display(Display::Flex);
    set_flex_direction(direction);
    set_justify_content(justify);
}

std::string_view Container::get_type_name() {
    return "Container";
}

PseudoBorder::PseudoBorder(ResourceId resource, Element* in_parent, bool inside, float width, float gap)
    : Element(resource, in_parent, 0, "div", false) {
    if (!(width > 0.0f)) {
        width = border_width;
    }
    set_border_width(width, Unit::Dp);
    set_position(Position::Absolute);
    set_pointer_events(PointerEvents::None);
    const float inset = inside ? width : -(width + gap);
    set_top(inset, Unit::Dp);
    set_left(inset, Unit::Dp);
    set_right(inset, Unit::Dp);
    set_bottom(inset, Unit::Dp);
}

std::string_view PseudoBorder::get_type_name() {
    return "PseudoBorder";
}

FocusBorder::FocusBorder(ResourceId resource, Element* in_parent, bool wide)
    : PseudoBorder(resource, in_parent, false, 2.0f * border_width, (wide ? 2.0f : 1.0f) * 2.0f * border_width) {
    set_border_color(ThemeColor::PrimaryL, 0);
}

void FocusBorder::process_event(const Event& event) {
    if (event.type != EventType::Update) {
        return;
    }
    if (parent != nullptr && parent->is_style_enabled("focus")) {
        set_border_color(get_pulse_color(focus_pulse_period_ms));
        queue_update();
    } else {
        set_border_color(ThemeColor::PrimaryL, 0);
    }
}

std::string_view FocusBorder::get_type_name() {
    return "FocusBorder";
}

} // namespace zarnui
