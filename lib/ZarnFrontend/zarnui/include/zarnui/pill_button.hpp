#pragma once

// A compact button with fully rounded ends, an optional icon and an optional
// text, sized by its outer height.

#include "zarnui/button.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace zarnui {

class PillButton : public StyledButton {
public:
    // Either string may be empty.
    PillButton(ResourceId id, Element* parent, const std::string& text, const std::string& icon_source,
               ButtonStyle style, std::int32_t size);
    ~PillButton() override;
    std::string_view get_type_name() override;
    void apply_style_colors(ThemeColor color, bool basic) override;

    Svg* get_icon() const { return icon; }
    Label* get_label() const { return label; }

protected:
    void show_icon_color(ThemeColor color) override;
    Svg* icon = nullptr;
    Label* label = nullptr;
};

} // namespace zarnui
