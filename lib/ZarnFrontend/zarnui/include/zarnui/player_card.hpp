#pragma once

// One player slot of the multiplayer assignment: the device the player uses
// (keyboard, controller, none yet, or next to be assigned), and in the large
// form the player's input profile with a select to switch it and a button to
// edit it. Compact cards follow the pending assignment while it runs.

#include "zarnui/element.hpp"

#include <cstdint>
#include <functional>
#include <string_view>

namespace zarnui {

class Button;
class Label;
class PillButton;
class Select;
class Svg;

enum class PlayerIconState : std::uint32_t { Hidden = 0, Keyboard = 1, Controller = 2, Empty = 3, Next = 4 };

class PlayerCard : public Element {
public:
    PlayerCard(ResourceId id, Element* parent, std::uint32_t player_index, bool compact);
    ~PlayerCard() override;
    void process_event(const Event& event) override;
    std::string_view get_type_name() override;

    // Once a frame while the card is shown.
    void update();
    void update_icon();
    void add_multiplayer_pill();

    bool focus_edit_pending = false;
    std::function<void(std::int32_t, std::int32_t)> profile_changed_callback;
    std::function<void(std::int32_t)> edit_profile_callback;

    PlayerIconState get_icon_state() const { return icon_state; }
    Element* get_icon_box() const { return icon_box; }
    Svg* get_icon() const { return icon; }
    PillButton* get_pill() const { return pill; }
    Button* get_edit_button() const { return edit_button; }
    Select* get_select() const { return select; }
    // The full card's word on why its profile cannot be chosen or edited yet.
    Label* get_unassigned_note() const { return unassigned_note; }
    std::uint32_t get_player_index() const { return player_index; }

private:
    std::int32_t player() const { return static_cast<std::int32_t>(player_index); }
    // Which assignment the card reads.
    bool reads_pending() const;

    Element* icon_box = nullptr;
    Svg* icon = nullptr;
    Label* unassigned_note = nullptr;
    PillButton* pill = nullptr;
    Button* edit_button = nullptr;
    Select* select = nullptr;
    std::uint32_t player_index;
    bool compact;
    PlayerIconState icon_state = PlayerIconState::Hidden;
    bool was_next_player = false;
    bool scroll_instantly = false;
};

} // namespace zarnui
