/*
 * Keeps one selected index for a row of text options and passes changes on through callbacks. The
 * container holds the options and the selection, while an option holds just its own index and two
 * callback slots, one taking an index and one a flag for focus. Navigation settings made on the
 * container are passed to its options.
 */
#pragma once

// A row of text options of which one is the selected one; its input value is
// the selected index.

#include "zarnui/label.hpp"

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace zarnui {

class RadioOption : public Element {
public:
    RadioOption(ResourceId id, Element* parent, std::string_view text, std::uint32_t index);
    ~RadioOption() override;
    void process_event(const Event& event) override;
    std::string_view get_type_name() override;

    // One slot: a second call replaces the earlier callback, and an empty function clears it.
    void set_pressed_callback(std::function<void(std::uint32_t)> callback) { pressed_callback = std::move(callback); }
    void set_focus_callback(std::function<void(bool)> callback) { focus_callback = std::move(callback); }
    std::uint32_t get_index() const { return index; }

private:
    std::uint32_t index;
    std::function<void(std::uint32_t)> pressed_callback;
    std::function<void(bool)> focus_callback;
    Style hover_style{no_resource_id};
    Style checked_style{no_resource_id};
    Style focus_style{no_resource_id};
    Style disabled_style{no_resource_id};
};

class Radio : public Container {
public:
    Radio(ResourceId id, Element* parent);
    ~Radio() override;
    void set_nav_auto(NavDirection direction) override;
    void set_nav_none(NavDirection direction) override;
    void set_nav(NavDirection direction, const Element& target) override;
    void set_nav_manual(NavDirection direction, const std::string& target) override;
    void process_event(const Event& event) override;
    ElementValue get_input_value() override;
    void set_input_value(const ElementValue& value) override;
    std::string_view get_type_name() override;

    void add_option(std::string_view text);
    // Shows the option as selected; runs no callback.
    void set_selected_index(std::uint32_t index);
    void add_index_changed_callback(std::function<void(std::uint32_t)> callback);
    void set_focus_callback(std::function<void(bool)> callback) { focus_callback = std::move(callback); }
    void set_index_internal(std::uint32_t index, bool force, bool notify);

    std::uint32_t get_selected_index() const { return selected_index; }
    // Gives the live vector, not a copy, so a loop over it must not add options: growth can
    // invalidate its iterators.
    const std::vector<RadioOption*>& get_options() const { return options; }

private:
    // Runs a navigation setting on the options the direction reaches.
    template <typename Apply>
    void forward_nav(NavDirection direction, Apply&& apply);

    // Plain pointers: destroying the vector does not destroy the options.
    std::vector<RadioOption*> options;
    // Reads 0 even while there are no options, so check that the list is not empty before indexing
    // with it.
    std::uint32_t selected_index = 0;
    // A list, unlike the single focus slot below. The class has no method to remove an entry, so
    // whatever a callback captures must stay valid while the radio can still run it.
    std::vector<std::function<void(std::uint32_t)>> index_changed_callbacks;
    std::function<void(bool)> focus_callback;
};

} // namespace zarnui
