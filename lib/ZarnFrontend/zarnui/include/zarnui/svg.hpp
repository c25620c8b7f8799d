#pragma once

// An element showing an SVG file (icons).

#include "zarnui/element.hpp"

#include <string>
#include <string_view>

namespace zarnui {

class Svg : public Element {
public:
    Svg(ResourceId id, Element* parent, const std::string& source);
    ~Svg() override;
    std::string_view get_type_name() override;
};

} // namespace zarnui
