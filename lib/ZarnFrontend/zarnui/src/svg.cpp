/*
 * An element with the svg tag that shows its source and handles no events.
 */
#include "zarnui/svg.hpp"

namespace zarnui {

Svg::Svg(ResourceId resource, Element* in_parent, const std::string& source)
    : Element(resource, in_parent, 0, "svg", false) {
    set_src(source);
}

Svg::~Svg() = default;

std::string_view Svg::get_type_name() {
    return "Svg";
}

} // namespace zarnui
