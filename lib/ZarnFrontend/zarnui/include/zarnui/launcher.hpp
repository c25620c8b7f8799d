#pragma once

// The launcher: a full-window context with the program's name (or the host's
// logo), its version and a column of game options (start or load a ROM,
// controls, settings, mods, exit); the game mode menu it opens when enabled
// mods offer game modes; the plain image element; the host's list of games.

#include "zarnui/element.hpp"
#include "zarnui/ids.hpp"
#include "zarnui/label.hpp"
#include "zarnui/style.hpp"

#include "zarn/core/game.hpp"
#include "zarn/mods/mod_context.hpp"
#include "zarn/core/rom.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace zarnui {

class GameModeMenu;

// The host's games in registration order; the default builder takes the first.
// Lives for the whole run.
extern std::vector<zarn::GameDescriptor> supported_games;

// Encoded image bytes for the UI renderer under a source name, from any thread;
// release_image forgets them again (images already drawn keep their texture).
void queue_image_from_bytes(const std::string& name, const std::vector<char>& bytes);
void release_image(const std::string& name);

// The game whose mods the launcher and the mod menu show.
void set_current_mod_game_id(const std::string& mod_game_id);
std::string get_current_mod_game_id();

// What the launcher asks of the mod system; the process-wide mod context unless
// a test puts its own in place.
struct LauncherModQueries {
    std::size_t (*count_mods)(const std::string& mod_game_id, bool include_disabled);
    std::vector<zarn::mods::ModDetails> (*get_mod_details)(const std::string& mod_game_id);
    bool (*is_mod_enabled)(const std::string& mod_id);
    bool (*is_mod_auto_enabled)(const std::string& mod_id);
    std::vector<std::uint8_t> (*get_mod_thumbnail)(const std::string& mod_id);
    std::string (*get_latest_game_mode)();
};
const LauncherModQueries& launcher_mod_queries();

// An image whose source is a file path or the name queued bytes were given.
class Image : public Element {
public:
    Image(ResourceId id, Element* parent, const std::string& source);
    ~Image() override;
    std::string_view get_type_name() override;
};

// While the element's "focus" state is on: its focus style takes the
// pulse colour, its styles are applied again and another update is queued.
void pulse_focus_style(Element& element, Style& focus_style);

enum class GameOptionsMenuLayout : std::uint32_t { Left = 0, Center = 1, Right = 2 };

class GameOption : public Element {
public:
    GameOption(ResourceId id, Element* parent, const std::string& text, std::function<void()> pressed,
               GameOptionsMenuLayout layout);
    ~GameOption() override;
    void process_event(const Event& event) override;
    std::string_view get_type_name() override;

    void set_text(std::string_view text) override;
    void set_pressed_callback(std::function<void()> callback);
    const std::string& get_text() const { return text; }
    Label* get_label() const { return label; }
    // While busy the option looks dimmed, keeps its focus and ignores presses.
    void set_busy(bool busy);
    bool is_busy() const { return busy; }

private:
    std::string text;
    std::function<void()> pressed_callback;
    Label* label = nullptr;
    bool busy = false;
    Style hover_style{no_resource_id};
    Style focus_style{no_resource_id};
    Style disabled_style{no_resource_id};
    Style hover_disabled_style{no_resource_id};
    Style busy_style{no_resource_id};
};

class GameOptionsMenu : public Element {
public:
    GameOptionsMenu(ResourceId id, Element* parent, const std::string& game_id, const std::string& mod_game_id,
                    const std::string& display_name, std::span<const std::uint8_t> thumbnail,
                    GameOptionsMenuLayout layout);
    ~GameOptionsMenu() override;
    std::string_view get_type_name() override;

    GameOption* add_option(const std::string& text, std::function<void()> pressed);
    GameOption* add_start_game_or_load_rom_option(const std::string& load_text, const std::string& start_text);
    GameOption* add_setup_controls_option(const std::string& text);
    GameOption* add_settings_option(const std::string& text);
    GameOption* add_mods_option(const std::string& text);
    GameOption* add_exit_option(const std::string& text);
    void add_default_options();
    // The file dialog, then the runtime's check; false on cancel or failure. Both
    // run on threads of their own while the window keeps drawing, the start
    // option busy meanwhile; the callback runs on the UI thread.
    void select_rom(const std::function<void(bool)>& callback);
    bool is_checking_rom() const { return checking_rom; }

    const std::vector<GameOption*>& get_options() const { return options; }
    GameOption* get_start_option() const { return start_option; }
    bool is_rom_valid() const { return rom_valid; }

private:
    GameOption* add_config_option(const std::string& text, const char* tab);
    void set_checking_rom(bool checking);
    void finish_rom_check(bool success, const std::function<void(bool)>& callback);

    std::vector<GameOption*> options;
    GameOption* start_option = nullptr;
    bool checking_rom = false;
    std::string game_id;
    std::string mod_game_id;
    std::string display_name;
    std::span<const std::uint8_t> thumbnail;
    bool rom_valid = false;
    GameOptionsMenuLayout layout;
};

class LauncherMenu : public Element {
public:
    LauncherMenu(ResourceId id, Element* parent, ContextId launcher_context);
    ~LauncherMenu() override;
    std::string_view get_type_name() override;

    GameOptionsMenu* init_game_options_menu(const std::string& game_id, const std::string& mod_game_id,
                                            const std::string& display_name, std::span<const std::uint8_t> thumbnail,
                                            GameOptionsMenuLayout layout);
    // Destroys the current game options menu, if any.
    void remove_game_options_menu();
    void remove_default_title();
    void open_game_mode_menu(const std::string& game_id, const std::string& display_name,
                             std::span<const std::uint8_t> thumbnail);

    GameOptionsMenu* get_game_options_menu() const { return game_options_menu; }
    GameModeMenu* get_game_mode_menu() const { return game_mode_menu; }
    Element* get_title_area() const { return title_area; }
    Label* get_version_label() const { return version_label; }

private:
    Element* background = nullptr;
    Element* options_area = nullptr;
    Label* version_label = nullptr;
    Element* title_area = nullptr;
    GameOptionsMenu* game_options_menu = nullptr;
    GameModeMenu* game_mode_menu = nullptr;
};

using LauncherCallback = std::function<void(LauncherMenu& menu)>;

void set_launcher_init_callback(LauncherCallback callback);
void init_launcher_menu();
void update_launcher_menu();
ContextId get_launcher_context();
LauncherMenu* get_launcher_menu();
void build_default_launcher_menu(LauncherMenu& menu);

namespace config {
// Selects the configuration window's tab ("general", "controls", "mods", ...).
void select_config_modal_tab(const std::string& id);
} // namespace config

} // namespace zarnui
