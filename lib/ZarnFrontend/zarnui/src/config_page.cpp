/*
 * Builds a configuration page as a column of a header bar, a body with two side-by-side columns
 * and a footer bar. ConfigPage creates all three in its constructor with both bars hidden; its add
 * and remove methods then only switch the display, so a bar keeps its contents while it is hidden.
 * The left and right elements of a bar or of the body are the places for content. The rounded
 * bottom corners belong to the page while the footer is hidden and to the footer while it shows.
 */
#include "zarnui/config_page.hpp"

#include "zarnui/context.hpp"

namespace zarnui {

namespace {

constexpr float bar_padding = 20.0f;
constexpr float group_gap = 8.0f;
constexpr float column_padding = 16.0f;
constexpr float page_radius = 16.0f;

// Creates one end of a bar. The group is as large as its contents, so the bar's own layout decides
// where it stands, while justify only orders the items inside it. It is created in the current
// context, which must therefore be open when a bar is built.
Container* make_group(Element* bar, JustifyContent justify) {
    Container* group = get_current_context().create_element<Container>(bar, FlexDirection::Row, justify, 0u);
    group->set_align_items(AlignItems::Center);
    group->set_width_auto();
    group->set_height_auto();
    group->set_flex_basis_auto();
    group->set_gap(group_gap, Unit::Dp);
    group->set_as_navigation_container(NavigationType::Horizontal);
    return group;
}

void set_bottom_radii(Element& element, float radius) {
    element.set_border_bottom_left_radius(radius, Unit::Dp);
    element.set_border_bottom_right_radius(radius, Unit::Dp);
}

} // namespace

ConfigHeaderFooter::ConfigHeaderFooter(ResourceId resource, Element* in_parent, bool header)
    : Element(resource, in_parent, 0u, "div", false) {
    set_display(Display::Flex);
    set_position(Position::Relative);
    set_flex_direction(FlexDirection::Row);
    set_align_items(AlignItems::Center);
    // The bar gets exactly two children, so this pushes the left group to one edge and the right
    // group to the other.
    set_justify_content(JustifyContent::SpaceBetween);
    set_width(100.0f, Unit::Percent);
    set_height_auto();
    set_as_navigation_container(NavigationType::Horizontal);
    set_padding_top(bar_padding, Unit::Dp);
    set_padding_bottom(bar_padding, Unit::Dp);
    set_padding_left(bar_padding, Unit::Dp);
    set_padding_right(bar_padding, Unit::Dp);
    set_background_color(ThemeColor::BGShadow);
    // The border line goes on the side that faces the body: below a header, above a footer. The
    // footer also rounds its lower corners, as it forms the bottom edge of the page when shown.
    if (header) {
        set_border_bottom_width(border_width, Unit::Dp);
        set_border_bottom_color(ThemeColor::BorderSoft);
    } else {
        set_border_top_width(border_width, Unit::Dp);
        set_border_top_color(ThemeColor::BorderSoft);
        set_bottom_radii(*this, page_radius);
    }
    left = make_group(this, JustifyContent::FlexStart);
    right = make_group(this, JustifyContent::FlexEnd);
}

ConfigHeaderFooter::~ConfigHeaderFooter() = default;

std::string_view ConfigHeaderFooter::get_type_name() {
    return "ConfigHeaderFooter";
}

ConfigBody::ConfigBody(ResourceId resource, Element* in_parent) : Element(resource, in_parent, 0u, "div", false) {
    set_display(Display::Flex);
    set_position(Position::Relative);
    set_flex_grow(1.0f);
    set_flex_shrink(1.0f);
    set_flex_basis_auto();
    set_flex_direction(FlexDirection::Row);
    set_width(100.0f, Unit::Percent);
    const ContextId context = get_current_context();
    // Both columns ask for the full width and shrink at the same rate, so they end up equal: in a
    // body 1000 wide, two columns of 1000 each give up 500, as long as their contents fit. Left is
    // created first and so comes first in the row.
    for (Element** column : {&left, &right}) {
        *column = context.create_element<Element>(this, 0u, "div", false);
        (*column)->set_flex_grow(1.0f);
        (*column)->set_flex_shrink(1.0f);
        (*column)->set_flex_basis(100.0f, Unit::Percent);
        (*column)->set_width_auto();
        (*column)->set_height_auto();
        (*column)->set_padding(column_padding, Unit::Dp);
    }
}

ConfigBody::~ConfigBody() = default;

std::string_view ConfigBody::get_type_name() {
    return "ConfigBody";
}

ConfigPage::ConfigPage(ResourceId resource, Element* in_parent, std::uint32_t mask)
    : Element(resource, in_parent, mask, "div", false) {
    set_display(Display::Flex);
    set_position(Position::Relative);
    set_flex_grow(1.0f);
    set_flex_shrink(1.0f);
    set_flex_basis(100.0f, Unit::Percent);
    set_flex_direction(FlexDirection::Column);
    set_justify_content(JustifyContent::SpaceBetween);
    set_width(100.0f, Unit::Percent);
    set_height(100.0f, Unit::Percent);
    const ContextId context = get_current_context();
    // The order of creation is the order on screen, from top to bottom. A bar with no display
    // takes up no room, which leaves the full height to the body.
    header = context.create_element<ConfigHeaderFooter>(this, true);
    header->set_display(Display::None);
    body = context.create_element<ConfigBody>(this);
    set_bottom_radii(*this, page_radius);
    footer = context.create_element<ConfigHeaderFooter>(this, false);
    footer->set_display(Display::None);
}

ConfigPage::~ConfigPage() = default;

std::string_view ConfigPage::get_type_name() {
    return "ConfigPage";
}

// May be called again at any time: it returns the same bar, along with whatever was already put in
// it.
ConfigHeaderFooter* ConfigPage::add_header() {
    header->set_display(Display::Flex);
    return header;
}

void ConfigPage::remove_header() {
    header->set_display(Display::None);
}

ConfigHeaderFooter* ConfigPage::add_footer() {
    footer->set_display(Display::Flex);
    // The visible footer has rounded corners of its own, so the page gives up its rounding until
    // remove_footer restores it.
    set_bottom_radii(*this, 0.0f);
    return footer;
}

void ConfigPage::remove_footer() {
    footer->set_display(Display::None);
    set_bottom_radii(*this, page_radius);
}

} // namespace zarnui
