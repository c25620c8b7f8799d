#pragma once

// The mods page, the configuration window's "Mods" tab: the mods of one game
// in load order as rows that a drag, or Return and the arrow keys (a pad's
// A and d-pad), reorder; the selected mod in a details panel with its enable
// toggle and configure button; and the controls that install chosen files,
// rescan and open the mods folder. The page exists while its tab is built;
// the update functions do nothing while none exists.

#include "zarnui/button.hpp"
#include "zarnui/element.hpp"
#include "zarnui/events.hpp"
#include "zarnui/ids.hpp"
#include "zarnui/label.hpp"
#include "zarnui/launcher.hpp"
#include "zarnui/modal.hpp"
#include "zarnui/style.hpp"
#include "zarnui/toggle.hpp"

#include "zarn/config/config.hpp"
#include "zarn/mods/mod_context.hpp"
#include "zarn/core/version.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace zarnui {

class ModEntryView : public Element {
public:
    ModEntryView(ResourceId id, Element* parent);
    ~ModEntryView() override;
    void process_event(const Event& event) override;
    std::string_view get_type_name() override;

    // Labels, thumbnail source and opacity of one list entry.
    void show_entry(const zarn::mods::ModDetails& details, const std::string& thumbnail, bool shown_enabled);
    // The row picked up to be moved by keys.
    void set_moving(bool moving);

    Image* get_thumbnail() const { return thumbnail; }
    FittedLabel* get_name_label() const { return name_label; }
    Label* get_description_label() const { return description_label; }

private:
    Image* thumbnail = nullptr;
    Element* body = nullptr;
    FittedLabel* name_label = nullptr;
    Label* description_label = nullptr;
    Style checked_style{no_resource_id};
    Style hover_style{no_resource_id};
    Style checked_hover_style{no_resource_id};
    Style focus_style{no_resource_id};
    Style moving_style{no_resource_id};
};

// What a row hands its owner: Return (or a pad's A), the vertical arrows, and
// the focus leaving it.
enum class ModRowKey { Accept, Up, Down, FocusLost, Other };

class ModEntryButton : public Element {
public:
    ModEntryButton(ResourceId id, Element* parent, std::uint32_t index);
    ~ModEntryButton() override;
    bool handle_navigation(Rml::Event& event) override;
    void process_event(const Event& event) override;
    std::string_view get_type_name() override;

    // True when the owner took the key; an arrow it took moves no focus.
    void set_key_callback(std::function<bool(std::uint32_t, ModRowKey)> callback) {
        key_callback = std::move(callback);
    }

    void set_selected_callback(std::function<void(std::uint32_t)> callback) { selected_callback = std::move(callback); }
    void set_drag_callback(std::function<void(std::uint32_t, const EventDrag&)> callback) {
        drag_callback = std::move(callback);
    }
    ModEntryView* get_view() const { return view; }
    std::uint32_t get_index() const { return index; }

private:
    std::uint32_t index;
    ModEntryView* view = nullptr;
    std::function<void(std::uint32_t)> selected_callback;
    std::function<void(std::uint32_t, const EventDrag&)> drag_callback;
    std::function<bool(std::uint32_t, ModRowKey)> key_callback;
};

// A gap before a row whose height animates toward a target at 1000 dp per
// second on the clock of vetrin::time_since_start.
class ModEntrySpacer : public Element {
public:
    ModEntrySpacer(ResourceId id, Element* parent);
    ~ModEntrySpacer() override;
    void process_event(const Event& event) override;
    std::string_view get_type_name() override;

    void animate_to_height(float height);
    void set_height_now(float height);
    void set_drop_target(bool drop_target);

    float get_current_height() const { return current_height; }
    float get_target_height() const { return target_height; }
    bool is_drop_target() const { return drop_target; }

private:
    void apply_height();

    float current_height = 0.0f;
    float target_height = 0.0f;
    bool drop_target = false;
    std::int64_t last_update_time = 0;
};

class ModDetailsPanel : public Element {
public:
    ModDetailsPanel(ResourceId id, Element* parent);
    ~ModDetailsPanel() override;
    std::string_view get_type_name() override;

    void set_mod_details(const zarn::mods::ModDetails& details, const std::string& thumbnail, bool checked,
                         bool toggle_enabled, bool notice_shown, bool configure_enabled, std::int32_t block_reason);
    void set_mod_toggled_callback(std::function<void(bool)> callback) { enable_handler = std::move(callback); }
    void set_mod_configure_pressed_callback(std::function<void()> callback) { configure_handler = std::move(callback); }

    const zarn::mods::ModDetails& get_details() const { return details; }
    Image* get_thumbnail() const { return thumbnail; }
    Label* get_title_label() const { return title_label; }
    Label* get_version_label() const { return version_label; }
    Label* get_authors_label() const { return authors_label; }
    Label* get_description_label() const { return description_label; }
    Label* get_notice_label() const { return notice_label; }
    Toggle* get_enable_toggle() const { return enable_toggle; }
    Button* get_configure_button() const { return configure_button; }

private:
    zarn::mods::ModDetails details;
    std::function<void(bool)> enable_handler;
    std::function<void()> configure_handler;
    Image* thumbnail = nullptr;
    Label* title_label = nullptr;
    Label* version_label = nullptr;
    Label* authors_label = nullptr;
    Label* description_label = nullptr;
    Toggle* enable_toggle = nullptr;
    Label* notice_label = nullptr;
    Button* configure_button = nullptr;
};

// Height of an open gap while a row is dragged, in dp.
inline constexpr float mod_drag_gap_height = 128.0f;

class ConfigPageOptionsMenu;

class ModMenu : public Element {
public:
    ModMenu(ResourceId id, Element* parent);
    ~ModMenu() override;
    void process_event(const Event& event) override;
    std::string_view get_type_name() override;

    void refresh_mods(bool rescan);
    void create_mod_list();
    void mod_selected(std::int32_t index);
    static std::string thumbnail_name(const zarn::mods::ModDetails& details);
    void mod_dragged(std::uint32_t index, const EventDrag& drag);
    // Return on a row picks it up or puts it down; while it is up, Up and Down
    // move its mod one place in the load order, the focus going with it.
    bool mod_key(std::uint32_t index, ModRowKey key);
    void mod_toggled(bool enabled);
    // True when the option was the texture-pack switch; its value then enables
    // or disables the selected mod's pack as a secondary one.
    bool apply_texture_pack_option(const zarn::config::ConfigOption& option, const zarn::config::ConfigValue& value);
    // The configuration page closed: the selected mod's configuration, looked
    // up again by id, is applied and saved, then its texture-pack switch sent.
    void mod_config_closed();
    // Opens the selected mod's configuration page in the shared modal.
    void mod_configure_requested();
    // Before the mod records are replaced: the open page is closed (and so
    // saved) and dropped, since its rows point into the old records.
    void close_config_page();
    void open_install_dialog();
    void open_mods_folder();

    const std::string& get_game_id() const { return game_id; }
    const std::vector<zarn::mods::ModDetails>& get_details() const { return details; }
    std::int32_t get_selected_index() const { return selected_index; }
    Element* get_body() const { return body; }
    Element* get_empty_notice() const { return empty_notice; }
    const std::vector<ModEntryButton*>& get_rows() const { return rows; }
    const std::vector<ModEntrySpacer*>& get_spacers() const { return spacers; }
    ModDetailsPanel* get_details_panel() const { return details_panel; }
    Element* get_list_container() const { return list_container; }
    Button* get_install_button() const { return install_button; }
    Button* get_refresh_button() const { return refresh_button; }
    Button* get_open_folder_button() const { return open_folder_button; }
    ModEntryView* get_drag_view() const { return drag_view; }
    std::uint32_t get_drag_target() const { return drag_target; }
    // The row picked up by keys, -1 for none.
    std::int32_t get_moving_index() const { return moving_index; }
    const std::set<std::string>& get_thumbnail_names() const { return thumbnail_names; }
    ContextId get_context() const { return own_context; }
    Modal* get_config_modal() const { return config_modal; }
    Button* get_config_back_button() const { return config_back_button; }
    ConfigPageOptionsMenu* get_config_page() const { return config_page; }

    // From zarnui::update_mod_list.
    void request_refresh(bool rescan);

private:
    bool shown_enabled(const std::string& mod_id) const;
    std::uint32_t gap_index(std::uint32_t target, std::uint32_t dragged) const;
    // Moves row a's mod to place target among the game's mods and shows every
    // row's entry again (the rows stay), the target selected.
    void move_mod(std::uint32_t a, std::uint32_t target);
    void set_moving_index(std::int32_t index);

    ContextId own_context;
    std::string game_id;
    std::vector<zarn::mods::ModDetails> details;
    std::int32_t selected_index = -1;
    Element* body = nullptr;
    Element* empty_notice = nullptr;
    Element* list_container = nullptr;
    std::vector<ModEntryButton*> rows;
    std::vector<ModEntrySpacer*> spacers;
    std::vector<float> row_tops;
    ModDetailsPanel* details_panel = nullptr;
    Button* install_button = nullptr;
    Button* refresh_button = nullptr;
    Button* open_folder_button = nullptr;
    ModEntryView* drag_view = nullptr;
    float drag_start_x = 0.0f;
    float drag_start_y = 0.0f;
    float drag_origin_left = 0.0f;
    float drag_origin_top = 0.0f;
    std::uint32_t drag_target = 0;
    std::int32_t moving_index = -1;
    std::set<std::string> thumbnail_names;
    bool refresh_requested = false;
    bool rescan_requested = false;
    Modal* config_modal = nullptr;
    Button* config_back_button = nullptr;
    ConfigPageOptionsMenu* config_page = nullptr;
};

// The one menu, or null.
ModMenu* get_mod_menu();
void update_mod_list(bool rescan);
void update_mod_menu();

namespace config {

// Registers the page as the configuration window's tab "mods" with the name
// given, after the pages registered before it.
void create_mods_tab(const std::string& name);

} // namespace config

struct ModOverwriteEntry {
    std::string old_display_name;
    std::string new_display_name;
    zarn::ProjectVersion old_version;
    zarn::ProjectVersion new_version;
};

// One line of the overwrite question.
std::string overwrite_line(const ModOverwriteEntry& entry);

// Installs dropped or chosen files on the caller's thread; the window steps
// and the prompts, everything the user learns, run on the UI thread's next
// frames (post_ui_task). Without a UI to post to, nothing is staged.
void drop_files(const std::vector<std::filesystem::path>& paths);

} // namespace zarnui
