#pragma once

// The "Controls" page of the configuration window: the two bindings of every
// game input of one input profile, and in multiplayer mode first one card per
// player; and the window shown while the input layer assigns players to
// devices. The input layer owns every binding, profile and assignment; these
// only read them and ask for changes.

#include "zarnui/config_page.hpp"
#include "zarnui/element.hpp"

#include "zarninput/game_inputs.hpp"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zarnui {

class BindingButton;
class Button;
class IconToggle;
class Label;
class PlayerCard;

struct GameInputContext {
    std::string name;
    std::string description;
    zarninput::GameInput input = zarninput::GameInput::COUNT;
    bool clearable = true;
};

struct InputCategory {
    std::string heading;
    std::vector<GameInputContext> inputs;
};

// Extra room below an element that scrolling it into view keeps visible.
class ScrollBuffer : public Element {
public:
    ScrollBuffer(ResourceId id, Element* parent, float extent);
    std::string_view get_type_name() override;
};

class GameInputRow : public Element {
public:
    GameInputRow(ResourceId id, Element* parent, const GameInputContext& context, std::function<void()> hover,
                 std::function<void(zarninput::GameInput, std::int32_t)> bind,
                 std::function<void(zarninput::GameInput, bool)> clear_or_reset);
    ~GameInputRow() override;
    void process_event(const Event& event) override;
    std::string_view get_type_name() override;

    void update_bindings(const std::vector<zarninput::InputField>& bindings);

    zarninput::GameInput get_input() const { return input; }
    const std::array<BindingButton*, 2>& get_binding_buttons() const { return binding_buttons; }
    Element* get_clear_or_reset_button() const { return clear_or_reset_button; }

private:
    zarninput::GameInput input;
    std::array<zarninput::InputField, 2> shown_bindings{};
    std::array<BindingButton*, 2> binding_buttons{};
    Element* clear_or_reset_button = nullptr;
    ScrollBuffer* scroll_buffer = nullptr;
    std::function<void()> hover_callback;
    Style highlight_style{no_resource_id};
};

class GameInputRowsWrapper : public Element {
public:
    GameInputRowsWrapper(ResourceId id, Element* parent, const std::string& heading, bool is_menu_category);
    std::string_view get_type_name() override;

    bool is_menu_category() const { return menu_category; }

private:
    bool menu_category;
};

class ConfigPageControls : public ConfigPage {
public:
    ConfigPageControls(ResourceId id, Element* parent);
    ~ConfigPageControls() override;
    bool handle_navigation(Rml::Event& event) override;
    void process_event(const Event& event) override;
    std::string_view get_type_name() override;

    // From the thread that handles input events: redraw on the next update.
    static void mark_bindings_changed();

    bool is_editing() const { return editing; }
    bool is_awaiting_scan() const { return awaiting_scan; }
    std::int32_t get_profile_index() const { return profile_index; }
    std::int32_t get_player_index() const { return player_index; }
    std::int32_t get_rendered_count() const { return rendered_count; }
    const std::vector<PlayerCard*>& get_player_cards() const { return player_cards; }
    const std::vector<GameInputRowsWrapper*>& get_wrappers() const { return wrappers; }
    const std::vector<GameInputRow*>& get_rows() const { return rows; }
    IconToggle* get_device_toggle() const { return device_toggle; }
    Element* get_description() const { return description; }
    Label* get_editing_label() const { return editing_label; }
    Button* get_go_back_button() const { return go_back_button; }
    Button* get_assign_players_button() const { return assign_players_button; }
    Button* get_reset_button() const { return reset_button; }

private:
    // From a profile's mappings back to the players' cards.
    void go_back();
    void render_header();
    void render_body();
    void render_body_players();
    void render_control_mappings();
    void render_footer();
    void update_mappings();
    void build_game_input_contexts();
    const GameInputContext* find_game_input_context(zarninput::GameInput input) const;
    zarninput::InputDevice device_kind() const;
    void select_single_player_profile();
    void rerender();

    std::int32_t rendered_count = 0;
    std::atomic<std::int32_t> change_count{0};
    std::int32_t player_index = 0;
    std::int32_t profile_index = -1;
    std::uint64_t player_count;
    bool multiplayer;
    bool editing;
    bool keyboard_selected = false;
    bool awaiting_scan = false;
    bool scanned_menu_input = false;
    bool focus_first_binding = false;
    bool refocus_player_card = false;
    InputCategory game_inputs;
    InputCategory menu_inputs;
    std::vector<PlayerCard*> player_cards;
    std::vector<GameInputRowsWrapper*> wrappers;
    std::vector<GameInputRow*> rows;
    IconToggle* device_toggle = nullptr;
    Element* description = nullptr;
    Label* editing_label = nullptr;
    std::string editing_text;
    Button* go_back_button = nullptr;
    Button* assign_players_button = nullptr;
    Button* reset_button = nullptr;
};

class AssignPlayersModal : public Element {
public:
    AssignPlayersModal(ResourceId id, Element* parent);
    ~AssignPlayersModal() override;
    void process_event(const Event& event) override;
    std::string_view get_type_name() override;

    void refresh_buttons();
    void render_player_cards();
    void update_focus_sink(bool hold);

    bool is_open() const { return open; }
    Element* get_cards_area() const { return cards_area; }
    Element* get_focus_sink() const { return focus_sink; }
    const std::vector<PlayerCard*>& get_player_cards() const { return player_cards; }
    Button* get_keep_button() const { return keep_button; }
    Button* get_retry_button() const { return retry_button; }
    Button* get_confirm_button() const { return confirm_button; }

private:
    friend void open_assign_players_modal();
    friend void close_assign_players_modal();
    // The focused pill was pressed and moves on: the focus follows it.
    void follow_pressed_pill(bool moved);
    // The card holding the add-keyboard pill; the number of cards when none does.
    std::size_t current_pill_card() const;

    // Asks the input layer to end the assignment, which closes the modal.
    void request_close(void (*end_assignment)());
    // Escape: the modal closes at every step, keeping the players who joined in
    // the assignment it ran (the committed ones when nobody did, or when it ran
    // none: then pending holds an earlier one's).
    void leave(bool ran_assignment);

    std::atomic<bool> open{false};
    bool pill_focus_pending = false;
    // An assignment ran while the modal was open; it ended, and the modal asked to close.
    bool saw_assigning = false;
    bool close_requested = false;
    Element* cards_area = nullptr;
    Element* focus_sink = nullptr;
    std::vector<PlayerCard*> player_cards;
    Button* keep_button = nullptr;
    Button* retry_button = nullptr;
    Button* confirm_button = nullptr;
};

void init_assign_players_context();
void open_assign_players_modal();
// From the thread that handles input events.
void close_assign_players_modal();
AssignPlayersModal* get_assign_players_modal();
ContextId get_assign_players_context();

} // namespace zarnui
