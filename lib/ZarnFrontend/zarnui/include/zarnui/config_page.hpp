#pragma once

// The frame the configuration pages share: an optional header bar, a body of
// two equal columns and an optional footer bar.

#include "zarnui/label.hpp"

#include <cstdint>
#include <string_view>

namespace zarnui {

// A header or footer bar with a left and a right group.
class ConfigHeaderFooter : public Element {
public:
    ConfigHeaderFooter(ResourceId id, Element* parent, bool header);
    ~ConfigHeaderFooter() override;
    std::string_view get_type_name() override;

    Container* left = nullptr;
    Container* right = nullptr;
};

class ConfigBody : public Element {
public:
    ConfigBody(ResourceId id, Element* parent);
    ~ConfigBody() override;
    std::string_view get_type_name() override;

    Element* left = nullptr;
    Element* right = nullptr;
};

class ConfigPage : public Element {
public:
    ConfigPage(ResourceId id, Element* parent, std::uint32_t event_mask);
    ~ConfigPage() override;
    std::string_view get_type_name() override;

    ConfigHeaderFooter* add_header();
    void remove_header();
    ConfigHeaderFooter* add_footer();
    void remove_footer();

    ConfigHeaderFooter* header = nullptr;
    ConfigBody* body = nullptr;
    ConfigHeaderFooter* footer = nullptr;
};

} // namespace zarnui
