/*
 * Pairs a menu element with option elements, each carrying one game mode id and a callback that
 * takes such an id. show_for_game receives the game's id, name and thumbnail; make_options and
 * start_game_mode take no arguments, so what they work on has to come from the menu's own fields.
 */
#pragma once

// The overlay in the launcher that lists the base game and the enabled mods
// that bring a game mode of their own; choosing one starts the game in it.

#include "zarnui/element.hpp"
#include "zarnui/label.hpp"
#include "zarnui/launcher.hpp"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

namespace zarnui {

class GameModeOption : public Element {
public:
    GameModeOption(ResourceId id, Element* parent, std::function<void(const std::string&)> chosen,
                   const std::string& game_mode_id, const std::string& name, const std::string& thumbnail_source);
    ~GameModeOption() override;
    void process_event(const Event& event) override;
    std::string_view get_type_name() override;

    // Refers to the option's own string, so copy the id if it must outlast the option.
    const std::string& get_game_mode_id() const { return game_mode_id; }
    void set_first_focus(bool value) { first_focus = value; }
    Label* get_name_label() const { return name_label; }

private:
    std::string game_mode_id;
    std::function<void(const std::string&)> chosen_callback;
    Image* thumbnail = nullptr;
    Element* text_column = nullptr;
    Label* name_label = nullptr;
    // Held by value outside any context; live ids have bit 31 clear, so 0xFFFFFFFF can never match
    // one.
    Style hover_style{no_resource_id};
    Style focus_style{no_resource_id};
    bool first_focus = false;
};

class GameModeMenu : public Element {
public:
    GameModeMenu(ResourceId id, Element* parent);
    ~GameModeMenu() override;
    void process_event(const Event& event) override;
    std::string_view get_type_name() override;

    void show_for_game(const std::string& game_id, const std::string& display_name,
                       std::span<const std::uint8_t> thumbnail);
    void make_options();
    void close();
    void start_game_mode();

    const std::vector<GameModeOption*>& get_options() const { return options; }
    const std::string& get_selected_game_mode_id() const { return selected_game_mode_id; }
    const std::unordered_set<std::string>& get_loaded_images() const { return loaded_images; }
    Element* get_go_back_button() const { return go_back; }

private:
    void release_loaded_images();
    void choose(const std::string& game_mode_id);

    Element* content = nullptr;
    Element* option_list = nullptr;
    Element* go_back = nullptr;
    // Plain pointers that own nothing: an entry dangles once its element is destroyed.
    std::vector<GameModeOption*> options;
    bool rebuild_pending = false;
    std::int32_t scroll_countdown = 0;
    std::string game_id;
    std::string display_name;
    // A view, not a copy: the caller's bytes must stay alive and unmoved while it is read.
    std::span<const std::uint8_t> thumbnail;
    std::string selected_game_mode_id;
    // As a set, it holds a name added twice only once.
    std::unordered_set<std::string> loaded_images;
};

} // namespace zarnui
