#include "zarnui/element.hpp"

#include <utility>

namespace zarnui {

Element::Element(ResourceId resource) : Style(resource) {}

bool Element::is_element() const { return true; }

void Element::set_id(std::string new_id) { id = std::move(new_id); }

} // namespace zarnui
