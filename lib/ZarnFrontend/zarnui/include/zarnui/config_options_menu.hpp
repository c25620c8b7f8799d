#pragma once

// The page that lists a configuration's options as rows beside a panel with the
// description of the option the user is on, with an "Apply" footer when the
// configuration's changes wait for confirmation. It follows the configuration's
// queued change notifications once per frame.

#include "zarnui/config_option_rows.hpp"
#include "zarnui/config_page.hpp"

#include "zarn/config/config.hpp"

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace zarnui {

class Button;

class ConfigPageOptionsMenu : public ConfigPage {
public:
    ConfigPageOptionsMenu(ResourceId id, Element* parent, zarn::config::Config* config, bool descriptions_are_markup);
    ~ConfigPageOptionsMenu() override;
    void process_event(const Event& event) override;
    std::string_view get_type_name() override;

    void process_option_notifications();
    // Writes to the configuration then hold this lock, for one that other
    // threads read under it.
    void set_edit_lock(std::mutex* lock) { edit_lock = lock; }

    const std::vector<ConfigOptionElement*>& get_rows() const { return rows; }
    Element* get_description_element() const { return description_element; }
    const std::string& get_current_description_option() const { return current_description_option; }
    Button* get_apply_button() const { return apply_button; }
    Element* get_option_list() const { return option_list; }

private:
    void render_config_options();
    void render_confirmation_footer();
    void show_description(const std::string& text);
    void sync_apply_button();

    // Null when nobody else reads the configuration under a lock.
    std::unique_lock<std::mutex> lock_for_edit() const {
        return edit_lock != nullptr ? std::unique_lock(*edit_lock) : std::unique_lock<std::mutex>();
    }

    zarn::config::Config* config;
    std::mutex* edit_lock = nullptr;
    bool descriptions_are_markup;
    std::vector<ConfigOptionElement*> rows;
    Element* description_element = nullptr;
    std::string current_description_option;
    Button* apply_button = nullptr;
    OptionFocusHandler focus_handler;
    OptionChangeHandler change_handler;
    Element* option_list = nullptr;
};

} // namespace zarnui
