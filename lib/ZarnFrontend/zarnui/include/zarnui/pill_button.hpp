#pragma once

// A compact button with fully rounded ends, an optional icon and an optional
// text, sized by its outer height.

#include "zarnui/button.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zarnui {

class PillButton : public Element {
public:
    // Either string may be empty.
    PillButton(ResourceId id, Element* parent, const std::string& text, const std::string& icon_source,
               ButtonStyle style, std::int32_t size);
    ~PillButton() override;
    void process_event(const Event& event) override;
    std::string_view get_type_name() override;

    void add_pressed_callback(std::function<void()> callback);
    void set_style(ButtonStyle style);
    void apply_style_colors(ThemeColor color, bool basic);

    Svg* get_icon() const { return icon; }
    Label* get_label() const { return label; }

protected:
    ButtonStyle style = ButtonStyle::Primary;
    std::int32_t size;
    ButtonLooks looks;
    std::vector<std::function<void()>> pressed_callbacks;
    Svg* icon = nullptr;
    Label* label = nullptr;
};

} // namespace zarnui
