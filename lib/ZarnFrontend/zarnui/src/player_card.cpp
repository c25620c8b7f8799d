/*
 * Shows one player's input assignment as a card, either compact or large, the large one also
 * offering a profile choice and an edit button. The constructor builds the elements once, and
 * update() then polls the zarninput state and restyles those same elements, so each of its
 * branches has to undo what another may have set. update_icon() picks the picture and records it
 * in icon_state, which update() reads for the rotation. The player's choices leave through two
 * optional callbacks; the card itself changes no profile.
 */
#include "zarnui/player_card.hpp"

#include "zarnui/button.hpp"
#include "zarnui/context.hpp"
#include "zarnui/label.hpp"
#include "zarnui/pill_button.hpp"
#include "zarnui/select.hpp"
#include "zarnui/svg.hpp"

#include "zarninput/controller_identity.hpp"
#include "zarninput/player_assignment.hpp"
#include "zarninput/player_slots.hpp"
#include "zarninput/profiles.hpp"

#include "vetrin/time.hpp"

#include <charconv>
#include <string>
#include <vector>

namespace zarnui {

namespace {

constexpr float large_card_size = 256.0f;
constexpr float compact_card_size = 128.0f;
constexpr float large_icon_size = 128.0f;
constexpr float compact_icon_size = 64.0f;
constexpr float card_gap = 8.0f;
constexpr float large_card_padding = 64.0f;
constexpr float icon_box_radius = 8.0f;
constexpr float compact_label_inset = 8.0f;
constexpr float profile_label_margin = 8.0f;
constexpr float pill_inset = 4.0f;
constexpr std::int32_t edit_button_size = 48;
constexpr std::int32_t pill_size = 32;
constexpr std::int32_t profile_option_data = 2;
constexpr float unassigned_note_padding = 16.0f;
// assumed: the words on a player's card while no device is assigned to the player.
constexpr const char* unassigned_text = "No device yet. Choose Assign players to give this player one.";

// The next player's spinner turns at half a turn per second.
constexpr double spinner_degrees_per_ms = 0.001 * 360.0 * 0.5;
// A newly assigned player's icon swells and brightens, settling within a quarter second.
constexpr double join_seconds = 0.25;
constexpr float join_scale = 0.15f;
// Added to icon_alpha this makes 255, full opacity, so the peak of the join effect stays within
// range.
constexpr int join_alpha = 55;
constexpr int icon_alpha = 200;
constexpr float next_scale = 1.1f;
constexpr int next_box_alpha = 51;

} // namespace

PlayerCard::PlayerCard(ResourceId resource, Element* in_parent, std::uint32_t in_player_index, bool in_compact)
    : Element(resource, in_parent, event_bit(EventType::Focus), "div", false), player_index(in_player_index),
      compact(in_compact) {
    const float card_size = compact ? compact_card_size : large_card_size;
    const float icon_size = compact ? compact_icon_size : large_icon_size;
    // player_index counts from zero while the shown number counts from one: index 0 reads "Player
    // 1", or "P1" on a compact card.
    const std::string number = std::to_string(player_index + 1);
    set_display(Display::Flex);
    set_flex_direction(FlexDirection::Column);
    set_align_items(AlignItems::FlexStart);
    set_justify_content(JustifyContent::FlexStart);
    set_width(card_size, Unit::Dp);
    set_height_auto();
    set_gap(card_gap, Unit::Dp);

    const ContextId context = get_current_context();
    if (!compact) {
        set_as_navigation_container(NavigationType::VerticalGrid);
        set_padding_top(large_card_padding, Unit::Dp);
        set_padding_bottom(large_card_padding, Unit::Dp);
        context.create_element<Label>(this, "Player " + number, LabelSize::Normal);
    }

    icon_box = context.create_element<Element>(this, 0u, "div", false);
    icon_box->set_display(Display::Flex);
    icon_box->set_position(Position::Relative);
    icon_box->set_flex_direction(FlexDirection::Column);
    icon_box->set_align_items(AlignItems::Center);
    icon_box->set_justify_content(JustifyContent::Center);
    icon_box->set_width(card_size, Unit::Dp);
    icon_box->set_height(card_size, Unit::Dp);
    icon_box->set_border_color(ThemeColor::BorderSoft);
    icon_box->set_border_width(border_width, Unit::Dp);
    icon_box->set_border_radius(icon_box_radius, Unit::Dp);
    icon_box->set_background_color(ThemeColor::Transparent);

    if (compact) {
        Label* short_name = context.create_element<Label>(icon_box, "P" + number, LabelSize::Small);
        short_name->set_position(Position::Absolute);
        short_name->set_top(compact_label_inset, Unit::Dp);
        short_name->set_left(compact_label_inset, Unit::Dp);
        short_name->set_color(ThemeColor::TextDim);
    }

    icon = context.create_element<Svg>(icon_box, "icons/RecordBorder.svg");
    icon->set_width(icon_size, Unit::Dp);
    icon->set_height(icon_size, Unit::Dp);
    icon->set_image_color(ThemeColor::TextDim);
    // Hidden until update_icon() has chosen a picture; a compact card gets there only with its
    // first update().
    icon->set_display(Display::None);

    // A compact card ends here, without a note, select or edit button, which is why later code
    // tests the note and the edit button for null.
    if (compact) {
        return;
    }
    // A player without a device has no profile to choose or edit yet: the
    // empty box says how that changes.
    unassigned_note = context.create_element<Label>(icon_box, unassigned_text, LabelSize::Small);
    unassigned_note->set_padding(unassigned_note_padding, Unit::Dp);
    unassigned_note->set_text_align(TextAlign::Center);
    unassigned_note->set_color(ThemeColor::TextDim);
    // Called once the note exists, so that note and icon agree from the start: exactly one of them
    // is displayed on a large card.
    update_icon();
    Label* profile_label = context.create_element<Label>(this, "Profile", LabelSize::Normal);
    profile_label->set_margin_top(profile_label_margin, Unit::Dp);

    const bool controller = zarninput::get_player_slot_state(player(), false) == zarninput::InputDevice::Controller;
    // A player without a device falls to the keyboard list too; the select is then filled but
    // disabled below.
    const zarninput::InputDevice kind =
        controller ? zarninput::InputDevice::Controller : zarninput::InputDevice::Keyboard;
    std::vector<SelectOption> options;
    const auto add = [&options](std::int32_t profile) {
        options.push_back(
            SelectOption{zarninput::get_profile_name(profile), std::to_string(profile), profile_option_data});
    };
    if (controller) {
        const std::int32_t own =
            zarninput::find_controller_profile(zarninput::get_player_slot(player(), false).controller);
        // -1 means this controller has no profile of its own, so the list starts with the
        // single-player one instead.
        if (own != -1) {
            add(own);
        }
        add(zarninput::get_controller_sp_profile());
    } else {
        add(zarninput::get_or_add_keyboard_player_profile(player()));
        add(zarninput::get_keyboard_sp_profile());
    }
    for (const std::int32_t profile : zarninput::get_profile_key(kind)) {
        add(profile);
    }
    const bool valid = zarninput::is_player_index_valid(player(), false);
    // Options are matched by text: the current profile number is written in the same decimal form
    // as the option values, so profile 3 selects the option whose value is "3".
    select = context.create_element<Select>(this, std::move(options),
                                            std::to_string(zarninput::get_player_profile(player(), kind)));
    select->set_width(100.0f, Unit::Percent);
    select->set_enabled(valid);
    select->add_change_callback([this](const SelectOption& option, std::int32_t) {
        std::int32_t profile = 0;
        const char* end = option.value.data() + option.value.size();
        // The whole value has to be read as a number: "12" gives 12, while "12x" stops at the x
        // and is ignored.
        if (std::from_chars(option.value.data(), end, profile).ptr != end) {
            return;
        }
        // Tested at the time of the change, so the owner may set the callback after construction
        // or leave it empty.
        if (profile_changed_callback) {
            profile_changed_callback(player(), profile);
        }
    });

    edit_button = context.create_element<Button>(this, "Edit Profile", ButtonStyle::Secondary, edit_button_size);
    edit_button->set_width(100.0f, Unit::Percent);
    edit_button->set_enabled(valid);
    edit_button->add_pressed_callback([this] {
        if (edit_profile_callback) {
            edit_profile_callback(player());
        }
    });
}

PlayerCard::~PlayerCard() = default;

// Only a compact card follows assignments still being made, and only while assigning is under way.
// A large card keeps to the settled ones, as its constructor does with the literal false.
bool PlayerCard::reads_pending() const {
    return compact && zarninput::is_assigning_players();
}

// Chooses between the device pictures for an assigned player, nothing on a large card without one,
// and a spinner or an empty circle on a compact card. Each path sets both icon_state and the
// display mode, since the previous call may have left either different.
void PlayerCard::update_icon() {
    const bool pending = reads_pending();
    if (unassigned_note != nullptr) {
        unassigned_note->set_display(zarninput::is_player_index_valid(player(), pending) ? Display::None
                                                                                         : Display::Block);
    }
    if (zarninput::is_player_index_valid(player(), pending)) {
        // Any valid slot that is not a controller is drawn as a keyboard.
        if (zarninput::get_player_slot_state(player(), pending) != zarninput::InputDevice::Controller) {
            icon_state = PlayerIconState::Keyboard;
            icon->set_src("icons/Keyboard.svg");
        } else {
            icon_state = PlayerIconState::Controller;
            icon->set_src("icons/Cont.svg");
        }
        icon->set_display(Display::Block);
    } else if (!compact) {
        icon_state = PlayerIconState::Hidden;
        icon->set_display(Display::None);
    } else {
        if (zarninput::is_next_player(player())) {
            icon_state = PlayerIconState::Next;
            icon->set_src("icons/RecordSpinner.svg");
        } else {
            icon_state = PlayerIconState::Empty;
            icon->set_src("icons/RecordBorder.svg");
        }
        icon->set_display(Display::Block);
    }
}

// update_icon() has to come first, because the rotation below depends on the icon_state it sets.
// The rest follows from whether this player is next and whether the slot is valid.
void PlayerCard::update() {
    update_icon();

    if (icon_state == PlayerIconState::Next) {
        // Nanoseconds become milliseconds, at 0.18 degrees each: 500 ms gives 90 degrees, a
        // quarter turn.
        const std::int64_t ms = vetrin::time_since_start() / 1000000;
        icon->set_rotation(static_cast<float>(static_cast<double>(ms) * spinner_degrees_per_ms));
    } else {
        // The spinner and the other pictures share one element, so without this a device icon
        // would stay tilted at the spinner's last angle.
        icon->set_rotation(0.0f);
    }

    const bool next = zarninput::is_next_player(player());
    if (next && zarninput::any_player_pending()) {
        add_multiplayer_pill();
    }
    // Scrolls only on the update in which the player becomes next. Scrolling on each one would
    // keep pulling the view back to this card.
    if (next && !was_next_player) {
        scroll_into_view(true);
    }
    // The pill goes only when the player stops being next, not when nobody is pending any more.
    // Clearing the pointer lets add_multiplayer_pill() make a new one on a later turn.
    if (!next && pill != nullptr) {
        icon_box->remove_child(pill->get_resource_id(), true);
        pill = nullptr;
    }
    was_next_player = next;

    // A valid slot takes precedence over being next, so the join effect is never hidden by the
    // highlight below.
    if (zarninput::is_player_index_valid(player(), reads_pending())) {
        icon_box->set_background_color(ThemeColor::PrimaryA20);
        const double t = static_cast<double>(zarninput::get_player_assign_time(player()) / 1000000) / 1000.0;
        float scale = 1.0f;
        int alpha = icon_alpha;
        if (t > 0.0 && t < join_seconds) {
            // g falls from 1 to 0 over the join time; the 4 is 1 / join_seconds, so the two must
            // change together. At 125 ms g is 0.5, giving a scale of 1.075 and an alpha of 200 +
            // 27 = 227, the fraction being cut off.
            const double g = 1.0 - 4.0 * t;
            scale = 1.0f + join_scale * static_cast<float>(g);
            alpha = icon_alpha + static_cast<int>(join_alpha * g);
        }
        icon->set_scale_2d(scale, scale);
        icon->set_image_color(ThemeColor::Text, alpha);
    } else if (next) {
        icon->set_scale_2d(next_scale, next_scale);
        icon_box->set_background_color(ThemeColor::PrimaryL, next_box_alpha);
        icon->set_image_color(ThemeColor::PrimaryL);
    } else {
        // Puts back the scale and both colours, which the other two branches change on the same
        // elements.
        icon->set_scale_2d(1.0f, 1.0f);
        icon_box->set_background_color(ThemeColor::Transparent);
        icon->set_image_color(ThemeColor::TextDim);
    }
}

// update() calls this on every pass while the conditions hold, so an existing pill makes it return
// at once.
void PlayerCard::add_multiplayer_pill() {
    if (pill != nullptr) {
        return;
    }
    pill = get_current_context().create_element<PillButton>(icon_box, "", "icons/PlusKeyboard.svg",
                                                            ButtonStyle::Tertiary, pill_size);
    // Captures nothing, so the action does not depend on this card; the new player shows up
    // through the polled state.
    pill->add_pressed_callback([] { zarninput::add_keyboard_player(); });
    pill->set_position(Position::Absolute);
    pill->set_right(pill_inset, Unit::Dp);
    pill->set_bottom(pill_inset, Unit::Dp);
    pill->debug_name = "AddMultiplayerPill";
}

void PlayerCard::process_event(const Event& event) {
    switch (event.type) {
    case EventType::Update:
        // The focus request waits for an Update event and is cleared before it is acted on, so it
        // is served once. On a compact card it is simply dropped.
        if (focus_edit_pending) {
            focus_edit_pending = false;
            if (edit_button != nullptr) {
                // Set before focus(), so that the Focus event it leads to finds the flag and
                // passes false to scroll_into_view().
                scroll_instantly = true;
                edit_button->focus();
            }
        }
        break;
    case EventType::Focus:
        // Losing focus does not scroll, and a compact card ignores focus altogether. The flag is
        // reset after one use, so later focus moves pass true again.
        if (!compact && std::get<EventFocus>(event.variant).active) {
            scroll_into_view(!scroll_instantly);
            scroll_instantly = false;
        }
        break;
    default: break;
    }
}

std::string_view PlayerCard::get_type_name() {
    return "PlayerCard";
}

} // namespace zarnui
