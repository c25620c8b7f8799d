#pragma once

// The values of an element's style properties after the cascade: lengths in px
// (dp through the context's dp ratio), keywords as enumerations, inherited
// properties taken from the parent where nothing sets them. The initial values
// below are what an element gets where no rule, local property or parent gives one.

#include "RmlUi/Core/StyleTypes.h"
#include "RmlUi/Core/Types.h"

namespace Rml::Style {

struct ComputedValues {
    LengthPercentageAuto margin_top, margin_right, margin_bottom, margin_left;
    LengthPercentage padding_top, padding_right, padding_bottom, padding_left;
    float border_top_width = 0, border_right_width = 0, border_bottom_width = 0, border_left_width = 0;
    Colourb border_top_color{0, 0, 0, 255}, border_right_color{0, 0, 0, 255}, border_bottom_color{0, 0, 0, 255},
        border_left_color{0, 0, 0, 255};
    LengthPercentage border_top_left_radius, border_top_right_radius, border_bottom_right_radius,
        border_bottom_left_radius;

    Display display = Display::Inline;
    Position position = Position::Static;
    LengthPercentageAuto top{LengthPercentageAuto::Auto}, right{LengthPercentageAuto::Auto},
        bottom{LengthPercentageAuto::Auto}, left{LengthPercentageAuto::Auto};
    BoxSizing box_sizing = BoxSizing::ContentBox;
    LengthPercentageAuto width{LengthPercentageAuto::Auto};
    LengthPercentage min_width;
    LengthPercentageNone max_width;
    LengthPercentageAuto height{LengthPercentageAuto::Auto};
    LengthPercentage min_height;
    LengthPercentageNone max_height;
    LineHeight line_height{12.0f * 1.2f, true, 1.2f};
    Overflow overflow_x = Overflow::Visible, overflow_y = Overflow::Visible;
    Visibility visibility = Visibility::Visible;

    Colourb background_color{0, 0, 0, 0};
    Colourb color{255, 255, 255, 255};
    Colourb image_color{255, 255, 255, 255};
    float opacity = 1;

    String font_family;
    FontStyle font_style = FontStyle::Normal;
    FontWeight font_weight = FontWeight::Normal;
    float font_size = 12;
    float letter_spacing = 0;
    TextAlign text_align = TextAlign::Left;
    TextTransform text_transform = TextTransform::None;
    WhiteSpace white_space = WhiteSpace::Normal;
    WordBreak word_break = WordBreak::Normal;

    String cursor;
    Drag drag = Drag::None;
    TabIndex tab_index = TabIndex::None;
    Focus focus = Focus::Auto;
    PointerEvents pointer_events = PointerEvents::Auto;
    Nav nav_up, nav_right, nav_down, nav_left;
    TransformPtr transform; // null: none

    LengthPercentage row_gap, column_gap;
    AlignItems align_items = AlignItems::Stretch;
    LengthPercentageAuto flex_basis{LengthPercentageAuto::Auto};
    FlexDirection flex_direction = FlexDirection::Row;
    float flex_grow = 0;
    float flex_shrink = 1;
    JustifyContent justify_content = JustifyContent::FlexStart;
};

} // namespace Rml::Style
