#pragma once

// A horizontal strip of named tabs, one of them active and marked by a bar
// under its name. A disabled tab is hidden.

#include "zarnui/element.hpp"

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace zarnui {

class Label;

class Tab : public Element {
public:
    Tab(ResourceId id, Element* parent, std::int32_t index, std::string_view name,
        std::function<void(std::int32_t)> pressed_callback);
    ~Tab() override;
    void process_event(const Event& event) override;
    std::string_view get_type_name() override;

    // The selected flag, primary-focus mark, "checked" state and indicator.
    void set_selected(bool value);

    std::int32_t get_index() const { return index; }
    bool is_selected() const { return selected; }
    bool is_tab_enabled() const { return tab_enabled; }
    void set_tab_enabled_flag(bool value) { tab_enabled = value; }
    Label* get_label() const { return label; }
    Element* get_indicator() const { return indicator; }

private:
    std::int32_t index;
    bool selected = false;
    std::function<void(std::int32_t)> pressed_callback;
    Label* label = nullptr;
    Element* indicator = nullptr;
    bool tab_enabled = true;
    Style hover_style{no_resource_id};
    Style checked_style{no_resource_id};
    Style focus_style{no_resource_id};
    Style disabled_style{no_resource_id};
};

class TabSet : public Element {
public:
    TabSet(ResourceId id, Element* parent);
    ~TabSet() override;
    std::string_view get_type_name() override;

    std::int32_t add_tab(std::string_view name);
    void set_active_tab(std::int32_t index, bool notify);
    void focus_active_tab();
    // The next enabled tab from index in direction (+1 or -1), wrapping; -1 when none.
    std::int32_t next_enabled_tab(std::int32_t index, std::int32_t direction) const;
    void set_tab_enabled(std::int32_t index, bool enable);
    void set_tab_changed_callback(std::function<void(std::int32_t)> callback) { tab_changed = std::move(callback); }

    std::int32_t get_active_index() const { return active_index; }
    const std::vector<Tab*>& get_tabs() const { return tabs; }

private:
    std::int32_t tab_count() const { return static_cast<std::int32_t>(tabs.size()); }

    std::vector<Tab*> tabs;
    std::function<void(std::int32_t)> tab_changed;
    std::int32_t active_index = -1;
};

} // namespace zarnui
