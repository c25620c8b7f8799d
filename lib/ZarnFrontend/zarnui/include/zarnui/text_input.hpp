#pragma once

// A one-line text field, optionally a password field that masks what it shows
// and still reports the text in full.

#include "zarnui/element.hpp"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zarnui {

class TextInput : public Element {
public:
    TextInput(ResourceId id, Element* parent, bool text_visible);
    ~TextInput() override;
    void process_event(const Event& event) override;
    std::string_view get_type_name() override;
    // Shows and stores the text; runs no callback.
    void set_text(std::string_view text) override;

    void add_text_changed_callback(std::function<void(const std::string&)> callback);
    void set_focus_callback(std::function<void(bool)> callback) { focus_callback = std::move(callback); }
    const std::string& get_text() const { return text; }

private:
    std::string text;
    std::vector<std::function<void(const std::string&)>> text_changed_callbacks;
    std::function<void(bool)> focus_callback;
    Style focus_style{no_resource_id};
};

} // namespace zarnui
