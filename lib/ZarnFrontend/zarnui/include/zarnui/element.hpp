#pragma once

// A UI element as styles and navigation see it: a style with an id that other
// elements' navigation properties can name.

#include "zarnui/style.hpp"

#include <string>
#include <string_view>

namespace zarnui {

class Element : public Style {
public:
    explicit Element(ResourceId id);

    bool is_element() const override;

    void set_id(std::string new_id);
    const std::string& get_id() const { return id; }

private:
    std::string id;
};

} // namespace zarnui
