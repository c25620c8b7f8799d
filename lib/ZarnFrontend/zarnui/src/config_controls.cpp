/*
 * Builds the controls page, which shows either a grid of player cards (multiplayer) or the input
 * mappings of one profile. The editing flag picks the view, and single-player starts in the
 * mappings. Button callbacks change the page's state and then either refresh the rows through
 * update_mappings or raise change_count, which makes the next Update event rebuild header, body
 * and footer. Binding an input starts a scan that the Update handler polls until it ends. The page
 * registers itself in a mutex-guarded pointer so that free and static functions can reach it.
 */
#include "zarnui/config_controls.hpp"
#include "zarnui/config_controls_testing.hpp"

#include "zarnui/binding_button.hpp"
#include "zarnui/button.hpp"
#include "zarnui/config_pages.hpp"
#include "zarnui/context.hpp"
#include "zarnui/label.hpp"
#include "zarnui/player_card.hpp"
#include "zarnui/toggle.hpp"

#include "zarninput/binding_capture.hpp"
#include "zarninput/controls_file.hpp"
#include "zarninput/player_assignment.hpp"
#include "zarninput/player_slots.hpp"
#include "zarninput/profiles.hpp"

#include "zarn/core/rom.hpp"

#include "RmlUi/Core/Event.h"

#include <mutex>

namespace zarnui {

namespace {

using zarninput::GameInput;
using zarninput::InputDevice;
using zarninput::InputField;

// Text buttons of the page's bars, as on the other pages.
constexpr std::int32_t bar_button_size = 72;
constexpr std::int32_t row_icon_button_size = 56;
constexpr float row_scroll_extent = 16.0f;
constexpr float player_spacer_width = 256.0f;
// The markup layer's identifier of Escape (the Toggle action's key).
constexpr int key_escape = 81;

// Guards current_page. The lock isn't recursive, so code holding it must not call
// current_controls_page or mark_bindings_changed.
std::mutex& page_mutex() {
    static std::mutex mutex;
    return mutex;
}
ConfigPageControls* current_page = nullptr;

} // namespace

ConfigPageControls* current_controls_page() {
    std::lock_guard lock(page_mutex());
    return current_page;
}

// ScrollBuffer.

ScrollBuffer::ScrollBuffer(ResourceId resource, Element* in_parent, float extent)
    : Element(resource, in_parent, 0u, "div", false) {
    // The extent above and below the row, so a row reached from either side
    // shows whole with a margin; across it stays within the row, so the list
    // never scrolls sideways.
    set_position(Position::Absolute);
    set_left(0.0f, Unit::Dp);
    set_top(-extent, Unit::Dp);
    set_bottom(-extent, Unit::Dp);
    set_width(100.0f, Unit::Percent);
    // The buffer lies over the whole row and is created last, so without this it would take the
    // pointer from the buttons beneath it.
    set_pointer_events(PointerEvents::None);
}

std::string_view ScrollBuffer::get_type_name() {
    return "ScrollBuffer";
}

// GameInputRow.

GameInputRow::GameInputRow(ResourceId resource, Element* in_parent, const GameInputContext& context,
                           std::function<void()> hover, std::function<void(GameInput, std::int32_t)> bind,
                           std::function<void(GameInput, bool)> clear_or_reset)
    : Element(resource, in_parent, event_bit(EventType::Focus) | event_bit(EventType::Hover), "div", false),
      input(context.input), hover_callback(std::move(hover)) {
    const ContextId ui = get_current_context();
    set_display(Display::Flex);
    // Makes the row the containing block of the absolutely positioned scroll buffer, whose offsets
    // would otherwise be measured from some outer element.
    set_position(Position::Relative);
    set_flex_direction(FlexDirection::Row);
    set_align_items(AlignItems::Center);
    set_justify_content(JustifyContent::SpaceBetween);
    set_width(100.0f, Unit::Percent);
    set_height(64.0f, Unit::Dp);
    set_padding_top(4.0f, Unit::Dp);
    set_padding_right(16.0f, Unit::Dp);
    set_padding_bottom(4.0f, Unit::Dp);
    set_padding_left(20.0f, Unit::Dp);
    set_border_radius(8.0f, Unit::Dp);
    set_background_color(ThemeColor::Transparent);
    highlight_style.set_background_color(ThemeColor::ElevatedSoft);
    // The style is handed over by address, so it is a member and lives as long as the row. Focus
    // and hover both switch it by this name.
    add_style(&highlight_style, "cont_opt_active");

    auto* name = ui.create_element<Label>(this, context.name, LabelStyle::Label2);
    // The bases of 300% here and 400% for the box below are both wider than the row, so both
    // shrink in proportion to their basis and end up roughly 3 to 4 in width.
    name->set_flex_grow(2.0f);
    name->set_flex_shrink(1.0f);
    name->set_flex_basis(300.0f, Unit::Percent);
    name->set_height_auto();

    auto* box = ui.create_element<Element>(this, 0u, "div", false);
    box->set_display(Display::Flex);
    box->set_position(Position::Relative);
    box->set_flex_grow(2.0f);
    box->set_flex_shrink(1.0f);
    box->set_flex_basis(400.0f, Unit::Percent);
    box->set_flex_direction(FlexDirection::Row);
    box->set_align_items(AlignItems::Center);
    box->set_justify_content(JustifyContent::SpaceBetween);
    box->set_width(100.0f, Unit::Percent);
    box->set_height(56.0f, Unit::Dp);
    box->set_padding_right(12.0f, Unit::Dp);
    box->set_padding_left(4.0f, Unit::Dp);
    box->set_gap(4.0f, Unit::Dp);
    for (std::int32_t k = 0; k < 2; k++) {
        auto* button = ui.create_element<BindingButton>(box, std::string());
        // The input is copied into a local so that the callback holds the value itself and needs
        // neither the row nor the context it was built from.
        const GameInput row_input = input;
        button->add_pressed_callback([bind, row_input, k] { bind(row_input, k); });
        // The focus lands on the row's buttons, never on the row: their focus
        // is the row's, which keeps the row and its margin in view.
        button->add_focus_callback([this](bool gained) { handle_event(Event::focus(gained)); });
        binding_buttons[static_cast<std::size_t>(k)] = button;
    }
    binding_buttons[0]->set_as_primary_focus(true);

    // One icon slot serves two actions. A clearable input gets the trash button and passes false;
    // any other input gets the reset button and passes true, so it can be put back to its default
    // but not emptied from here.
    const GameInput row_input = input;
    IconButton* icon;
    if (context.clearable) {
        icon = ui.create_element<IconButton>(this, "icons/Trash.svg", ButtonStyle::Danger, row_icon_button_size);
        icon->add_pressed_callback([clear_or_reset, row_input] { clear_or_reset(row_input, false); });
    } else {
        icon = ui.create_element<IconButton>(this, "icons/Reset.svg", ButtonStyle::Warning, row_icon_button_size);
        icon->add_pressed_callback([clear_or_reset, row_input] { clear_or_reset(row_input, true); });
    }
    clear_or_reset_button = icon;

    // Matches the empty text the buttons were created with. A binding equal to a default
    // InputField therefore counts as already shown, and update_bindings leaves its button's text
    // alone.
    shown_bindings = {};
    scroll_buffer = ui.create_element<ScrollBuffer>(this, row_scroll_extent);
}

GameInputRow::~GameInputRow() = default;

std::string_view GameInputRow::get_type_name() {
    return "GameInputRow";
}

// Focus events come from the binding buttons, which forward theirs here, while hover events are
// the row's own. Gaining either one calls hover_callback, which the page uses to show the input's
// description.
void GameInputRow::process_event(const Event& event) {
    if (event.type == EventType::Focus) {
        const bool active = std::get<EventFocus>(event.variant).active;
        set_style_enabled("cont_opt_active", active);
        if (active && hover_callback) {
            hover_callback();
        }
        // Scrolls to the buffer and not to the row, because the buffer reaches 16dp further at the
        // top and at the bottom.
        scroll_buffer->scroll_into_view(false);
    } else if (event.type == EventType::Hover) {
        const bool active = std::get<EventHover>(event.variant).active;
        set_style_enabled("cont_opt_active", active);
        if (active && hover_callback) {
            hover_callback();
        }
    }
}

void GameInputRow::update_bindings(const std::vector<InputField>& bindings) {
    for (std::size_t i = 0; i < binding_buttons.size() && i < bindings.size(); i++) {
        // Done before the comparison, so a button leaves its recording state even when the scan
        // ended with the binding it already had.
        binding_buttons[i]->set_recording(false);
        const InputField& field = bindings[i];
        // Type and id together identify a binding. The text is made and set again only if one of
        // them differs from what the button shows.
        if (field.input_type != shown_bindings[i].input_type || field.input_id != shown_bindings[i].input_id) {
            binding_buttons[i]->set_binding(zarninput::binding_to_string(field));
            shown_bindings[i] = field;
        }
    }
}

// GameInputRowsWrapper.

GameInputRowsWrapper::GameInputRowsWrapper(ResourceId resource, Element* in_parent, const std::string& heading,
                                           bool is_menu_category)
    : Element(resource, in_parent, 0u, "div", false), menu_category(is_menu_category) {
    set_display(Display::Block);
    // An empty heading means no label at all, which is how the group of game inputs appears
    // without a title.
    if (!heading.empty()) {
        auto* label = get_current_context().create_element<Label>(this, heading, LabelStyle::Label3);
        label->set_margin_top(24.0f, Unit::Dp);
        label->set_margin_left(20.0f, Unit::Dp);
        label->set_margin_bottom(8.0f, Unit::Dp);
        label->set_color(ThemeColor::PrimaryL);
    }
}

std::string_view GameInputRowsWrapper::get_type_name() {
    return "GameInputRowsWrapper";
}

// ConfigPageControls.

ConfigPageControls::ConfigPageControls(ResourceId resource, Element* in_parent)
    : ConfigPage(resource, in_parent, event_bit(EventType::Update) | event_bit(EventType::Navigate)),
      player_count(zarninput::is_single_player_mode() ? 1 : zarninput::get_player_count()),
      multiplayer(!zarninput::is_single_player_mode()), editing(!multiplayer) {
    {
        // The newest page takes over the pointer. The inner scope frees the lock before rendering
        // starts, so a call during rendering that needs the same mutex can't lock it twice.
        std::lock_guard lock(page_mutex());
        current_page = this;
    }
    set_as_navigation_container(NavigationType::Vertical);
    render_header();
    render_body();
    render_footer();
}

ConfigPageControls::~ConfigPageControls() {
    std::lock_guard lock(page_mutex());
    // A newer page may have registered before this one is destroyed; if so, the pointer belongs to
    // that page and must stay.
    if (current_page == this) {
        current_page = nullptr;
    }
}

std::string_view ConfigPageControls::get_type_name() {
    return "ConfigPageControls";
}

// Only raises the counter; the page rebuilds itself in its next Update. The lock is held
// throughout, so the page's destructor can't get past its own lock in between. With no page open
// nothing needs doing, as a new page reads the bindings when it is built.
void ConfigPageControls::mark_bindings_changed() {
    std::lock_guard lock(page_mutex());
    if (current_page != nullptr) {
        current_page->change_count.fetch_add(1);
    }
}

// In single-player the footer's toggle decides the device. In multiplayer it is the device held by
// the slot of player_index, so that index must be set before the mappings are shown. Callbacks ask
// again at each press because the answer can change without the rows being rebuilt.
InputDevice ConfigPageControls::device_kind() const {
    if (!multiplayer) {
        return keyboard_selected ? InputDevice::Keyboard : InputDevice::Controller;
    }
    return zarninput::get_player_slot_state(player_index, false);
}

// Keyboard and controller have separate single-player profiles, so this must run again whenever
// keyboard_selected changes.
void ConfigPageControls::select_single_player_profile() {
    profile_index = keyboard_selected ? zarninput::get_keyboard_sp_profile() : zarninput::get_controller_sp_profile();
}

void ConfigPageControls::rerender() {
    render_header();
    render_body();
    render_footer();
}

// Only the low byte of the key identifier is compared: 0x151 & 0xFF is 0x51, or 81, and counts as
// Escape too. A missing parameter reads as 0 and never matches. In single-player, or on the cards,
// the event is left to others.
bool ConfigPageControls::handle_navigation(Rml::Event& event) {
    // Escape from a profile's mappings goes back one level, to the players'
    // cards, and no further: the window stays open.
    if (!multiplayer || !editing || (event.GetParameter<int>("key_identifier", 0) & 0xFF) != key_escape) {
        return false;
    }
    go_back();
    event.StopPropagation();
    return true;
}

// Doesn't rebuild on the spot, since it can be called from a button or a navigation event of this
// very page. The raised counter leaves that to the next Update, and refocus_player_card tells that
// render to return the focus to the card the user came from.
void ConfigPageControls::go_back() {
    editing = false;
    refocus_player_card = true;
    change_count.fetch_add(1);
}

void ConfigPageControls::process_event(const Event& event) {
    if (event.type != EventType::Update) {
        return;
    }
    // The scan has no callback here, so its end is noticed by polling. The rows are then read
    // afresh, whether or not the binding changed, and a menu input also refreshes the window's
    // prompts, which could otherwise name the old binding.
    if (awaiting_scan && !zarninput::is_scanning_input()) {
        awaiting_scan = false;
        update_mappings();
        if (scanned_menu_input) {
            if (TabbedModal* window = config::get_config_modal()) {
                window->render_menu_prompts();
            }
        }
    }
    const std::int32_t changes = change_count.load();
    if (changes != rendered_count) {
        // Stored before rendering, so a change made while rendering still differs from it and
        // causes another pass. Several changes between two Updates cost one rebuild: if the
        // counter goes from 3 to 5, the page renders once and stores 5.
        rendered_count = changes;
        rerender();
    }
    // Each Update asks for the next one; without this the polling of the scan and the counter
    // would stop.
    queue_update();
}

// The multiplayer header keeps its label and buttons between renders and shows or hides them by
// view, creating each the first time it is needed. Single-player has no other view to switch to,
// so it has no header.
void ConfigPageControls::render_header() {
    if (!multiplayer) {
        remove_header();
        return;
    }
    const ContextId ui = get_current_context();
    ConfigHeaderFooter* bar = add_header();
    bar->set_as_navigation_container(NavigationType::Horizontal);
    if (editing) {
        const std::string text = "Editing: " + zarninput::get_profile_name(profile_index);
        if (editing_label == nullptr) {
            editing_label = ui.create_element<Label>(bar->left, text, LabelStyle::Header3);
            editing_text = text;
        } else if (text != editing_text) {
            editing_label->set_text(text);
            editing_text = text;
        }
        editing_label->set_display(Display::Block);
        if (go_back_button == nullptr) {
            go_back_button = ui.create_element<Button>(bar->right, "Go back", ButtonStyle::Tertiary, bar_button_size);
            go_back_button->add_pressed_callback([this] { go_back(); });
            go_back_button->set_as_primary_focus(true);
        }
        go_back_button->set_display(Display::Flex);
        if (assign_players_button != nullptr) {
            assign_players_button->set_display(Display::None);
        }
    } else {
        if (editing_label != nullptr) {
            editing_label->set_display(Display::None);
        }
        if (assign_players_button == nullptr) {
            assign_players_button =
                ui.create_element<Button>(bar->right, "Assign players", ButtonStyle::Primary, bar_button_size);
            assign_players_button->add_pressed_callback([] {
                // Assignment starts right away only if there are too few players; the dialog opens
                // in either case.
                if (!zarninput::has_minimum_players()) {
                    zarninput::start_player_assignment();
                }
                open_assign_players_modal();
            });
            assign_players_button->set_as_primary_focus(true);
        }
        if (go_back_button != nullptr) {
            go_back_button->set_display(Display::None);
        }
        assign_players_button->set_display(Display::Flex);
    }
}

void ConfigPageControls::render_body() {
    if (multiplayer && !editing) {
        body->right->set_display(Display::None);
        // These point at elements of the mappings view, which render_body_players is about to
        // clear, so they are dropped first. The hover callback tests description for null for the
        // same reason.
        description = nullptr;
        rows.clear();
        wrappers.clear();
        render_body_players();
        return;
    }
    body->right->set_display(Display::Flex);
    body->set_as_navigation_container(NavigationType::Horizontal);
    player_cards.clear();
    // Runs before the right side is cleared. Should focusing a binding in there reach the hover
    // callback, description is still either null or the existing paragraph, not one already
    // removed.
    render_control_mappings();
    body->right->clear_children();
    description = get_current_context().create_element<Element>(body->right, 0u, "p", true);
    description->set_text("");
}

// Lays the cards out in rows of four. Everything on the left is recreated at each call, so
// player_cards is emptied with it and ends up with the card of player i at index i.
void ConfigPageControls::render_body_players() {
    const ContextId ui = get_current_context();
    body->set_as_navigation_container(NavigationType::Horizontal);
    body->set_max_height(100.0f, Unit::Percent);
    Element* left = body->left;
    left->clear_children();
    player_cards.clear();
    left->set_display(Display::Block);
    left->set_padding_top(0.0f, Unit::Dp);
    left->set_padding_right(64.0f, Unit::Dp);
    left->set_padding_bottom(0.0f, Unit::Dp);
    left->set_padding_left(64.0f, Unit::Dp);
    left->set_as_navigation_container(NavigationType::VerticalGrid);
    left->set_position(Position::Relative);
    left->set_height_auto();
    left->set_max_height(100.0f, Unit::Percent);
    left->set_overflow_y(Overflow::Auto);

    const std::uint64_t n = player_count;
    Element* last_row = nullptr;
    for (std::uint64_t c = 0; c < n; c += 4) {
        auto* row = ui.create_element<Element>(left, 0u, "div", false);
        row->set_as_navigation_container(NavigationType::HorizontalGrid);
        row->set_display(Display::Flex);
        row->set_flex_direction(FlexDirection::Row);
        row->set_justify_content(JustifyContent::Center);
        row->set_align_items(AlignItems::Center);
        row->set_width(100.0f, Unit::Percent);
        row->set_height_auto();
        row->set_gap(64.0f, Unit::Dp);
        // Cancels the height of a 64dp gap by pulling the next row up; the last row has nothing
        // after it and gets its margin back below.
        row->set_margin_bottom(-64.0f, Unit::Dp);
        last_row = row;
        for (std::uint64_t e = c; e < c + 4; e++) {
            // Up to four players fill a single centred row with no spacers: with 3 players the
            // loop stops at e = 3. From five on, each row is padded to four places so the columns
            // line up: with 6 players the second row holds cards 4 and 5 and two spacers.
            if (n < 5 && e >= n) {
                break;
            }
            if (e < n) {
                auto* card = ui.create_element<PlayerCard>(row, static_cast<std::uint32_t>(e), false);
                player_cards.push_back(card);
                card->profile_changed_callback = [](std::int32_t player, std::int32_t profile) {
                    // A profile is set for a player and a device together, so a slot without a
                    // device ignores the change.
                    const InputDevice state = zarninput::get_player_slot_state(player, false);
                    if (state != InputDevice::None) {
                        zarninput::set_player_profile(player, profile, state);
                    }
                };
                card->edit_profile_callback = [this](std::int32_t player) {
                    const InputDevice state = zarninput::get_player_slot_state(player, false);
                    if (state == InputDevice::None) {
                        return;
                    }
                    // Player and profile are set before the counter is raised, because the coming
                    // render reads both. The rebuild must wait for that Update: it destroys the
                    // card whose callback is running here.
                    player_index = player;
                    profile_index = zarninput::get_player_profile(player, state);
                    editing = true;
                    focus_first_binding = true;
                    change_count.fetch_add(1);
                };
                if (e == 0) {
                    card->set_as_primary_focus(true);
                }
            } else {
                auto* spacer = ui.create_element<Element>(row, 0u, "div", false);
                spacer->set_width(player_spacer_width, Unit::Dp);
            }
        }
    }
    if (last_row != nullptr) {
        last_row->set_margin_bottom(0.0f, Unit::Dp);
    }
    if (refocus_player_card) {
        // Cleared even when the index matches no card, so that a later render doesn't move the
        // focus unexpectedly.
        refocus_player_card = false;
        if (player_index >= 0 && static_cast<std::size_t>(player_index) < player_cards.size()) {
            PlayerCard* card = player_cards[static_cast<std::size_t>(player_index)];
            // The card is only marked and asked to update, so the focusing is left to it and
            // doesn't happen in the middle of this render.
            card->focus_edit_pending = true;
            card->queue_update();
        }
    }
}

void ConfigPageControls::render_control_mappings() {
    const ContextId ui = get_current_context();
    Element* left = body->left;
    left->clear_children();
    left->set_display(Display::Block);
    left->set_padding(0.0f, Unit::Dp);
    left->set_as_navigation_container(NavigationType::Vertical);
    left->set_position(Position::Relative);
    left->set_height(100.0f, Unit::Percent);
    left->set_max_height(100.0f, Unit::Percent);
    left->set_overflow_y(Overflow::Auto);

    auto* scroll = ui.create_element<Element>(left, 0u, "div", false);
    scroll->set_display(Display::Block);
    scroll->set_width(100.0f, Unit::Percent);
    scroll->set_max_height(100.0f, Unit::Percent);
    scroll->set_overflow_y(Overflow::Scroll);
    scroll->set_as_navigation_container(NavigationType::VerticalGrid);
    scroll->set_padding_left(8.0f, Unit::Dp);
    scroll->set_padding_right(8.0f, Unit::Dp);

    // These rows went with the children cleared above, so the pointers are dropped before new ones
    // are collected.
    rows.clear();
    build_game_input_contexts();
    if (!multiplayer) {
        select_single_player_profile();
    }

    wrappers.clear();
    for (const InputCategory* category : {&game_inputs, &menu_inputs}) {
        if (category->inputs.empty()) {
            continue;
        }
        // Told by address, not by heading: the wrapper needs to know it holds menu inputs so that
        // update_mappings can hide it for the keyboard.
        const bool is_menu = category == &menu_inputs;
        auto* wrapper = ui.create_element<GameInputRowsWrapper>(scroll, category->heading, is_menu);
        wrappers.push_back(wrapper);
        for (const GameInputContext& context : category->inputs) {
            const GameInput input = context.input;
            auto* row = ui.create_element<GameInputRow>(
                wrapper, context,
                [this, input] {
                    if (description != nullptr) {
                        // Looked up by input at the time of the hover, since the context lists are
                        // rebuilt on each render and a pointer kept from here could go stale.
                        const GameInputContext* found = find_game_input_context(input);
                        description->set_text(found != nullptr ? found->description : std::string());
                    }
                },
                [this](GameInput bound, std::int32_t slot) {
                    // Only starts the scan. The result is picked up by process_event, which needs
                    // both flags: one to know a scan is being waited for, the other to know
                    // whether the menu prompts depend on it.
                    zarninput::start_scanning_input(player_index, bound, slot, device_kind());
                    awaiting_scan = true;
                    scanned_menu_input = zarninput::is_menu_input(bound);
                },
                [this](GameInput target, bool reset) {
                    if (reset) {
                        zarninput::reset_bindings_to_default(profile_index, device_kind(), target);
                    } else {
                        zarninput::clear_bindings(profile_index, target);
                    }
                    // Clearing and resetting take effect at once, with no scan to wait for, so the
                    // rows are refreshed directly.
                    update_mappings();
                });
            row->set_as_navigation_container(NavigationType::HorizontalGrid);
            rows.push_back(row);
        }
    }

    update_mappings();

    // Comes last because the row and its buttons must exist and be filled in. The request is
    // dropped even if there are no rows, so it can't fire on some later render.
    if (focus_first_binding) {
        if (!rows.empty() && rows.front()->get_binding_buttons()[0] != nullptr) {
            rows.front()->get_binding_buttons()[0]->focus();
        }
        focus_first_binding = false;
    }
}

void ConfigPageControls::render_footer() {
    if (multiplayer && !editing) {
        remove_footer();
        // Both pointers refer to children of the footer just removed.
        device_toggle = nullptr;
        reset_button = nullptr;
        return;
    }
    const ContextId ui = get_current_context();
    ConfigHeaderFooter* bar = add_footer();
    bar->set_as_navigation_container(NavigationType::Horizontal);
    bar->left->clear_children();
    device_toggle = nullptr;
    if (!multiplayer) {
        device_toggle = ui.create_element<IconToggle>(bar->left, "icons/Cont.svg", "icons/Keyboard.svg", true);
        // Set before the callback is added, so showing the initial state can't trigger a refresh.
        device_toggle->set_checked(keyboard_selected);
        device_toggle->add_checked_callback([this](bool checked) {
            keyboard_selected = checked;
            // The rows stay as they are and only their contents change: update_mappings picks the
            // other device's profile, shows or hides the menu group and reloads the bindings.
            update_mappings();
        });
    }
    bar->right->clear_children();
    reset_button = ui.create_element<Button>(bar->right, "Reset to defaults", ButtonStyle::Warning, bar_button_size);
    reset_button->add_pressed_callback([this] {
        zarninput::reset_profile_to_defaults(profile_index, device_kind());
        update_mappings();
    });
}

// Brings the existing rows in line with the current profile and device without rebuilding them. On
// the cards view it returns early, so a scan that ends after the user has gone back changes
// nothing.
void ConfigPageControls::update_mappings() {
    if (!multiplayer) {
        player_index = 0;
        select_single_player_profile();
    } else if (!editing) {
        return;
    }
    const bool keyboard = device_kind() == InputDevice::Keyboard;
    GameInputRowsWrapper* first_shown = nullptr;
    GameInputRowsWrapper* last_shown = nullptr;
    for (GameInputRowsWrapper* wrapper : wrappers) {
        // Margins are reset on all groups first because the first and last visible one can change
        // with the device. With a controller the game group gets the 8dp on top and the menu group
        // the 8dp below; with the keyboard the game group gets both.
        wrapper->set_margin_top(0.0f, Unit::Dp);
        wrapper->set_margin_bottom(0.0f, Unit::Dp);
        const bool shown = !(wrapper->is_menu_category() && keyboard);
        wrapper->set_display(shown ? Display::Block : Display::None);
        if (shown) {
            if (first_shown == nullptr) {
                first_shown = wrapper;
            }
            last_shown = wrapper;
        }
    }
    // last_shown is set whenever first_shown is, so one test covers both.
    if (first_shown != nullptr) {
        first_shown->set_margin_top(8.0f, Unit::Dp);
        last_shown->set_margin_bottom(8.0f, Unit::Dp);
    }
    // Hidden menu rows are updated as well. The two bindings are slots 0 and 1, in the order of
    // the row's buttons.
    for (GameInputRow* row : rows) {
        const GameInput input = row->get_input();
        row->update_bindings(
            {zarninput::get_binding(profile_index, input, 0), zarninput::get_binding(profile_index, input, 1)});
    }
}

// Splits the inputs into the two groups while keeping their numeric order within each. Both lists
// are replaced, so pointers from find_game_input_context don't outlive a call to this.
void ConfigPageControls::build_game_input_contexts() {
    game_inputs = InputCategory{};
    menu_inputs = InputCategory{"Menu Inputs", {}};
    for (std::size_t i = 0; i < zarninput::game_input_count; i++) {
        const auto input = static_cast<GameInput>(i);
        GameInputContext context{zarninput::get_game_input_name(input), zarninput::get_game_input_description(input),
                                 input, zarninput::is_input_clearable(input)};
        (zarninput::is_menu_input(input) ? menu_inputs : game_inputs).inputs.push_back(std::move(context));
    }
}

// Returns null for an input in neither group. The pointer leads into the page's own lists.
const GameInputContext* ConfigPageControls::find_game_input_context(GameInput input) const {
    for (const InputCategory* category : {&game_inputs, &menu_inputs}) {
        for (const GameInputContext& context : category->inputs) {
            if (context.input == input) {
                return &context;
            }
        }
    }
    return nullptr;
}

namespace config {

// Edits change the live profiles as they are made; the file is written when the tab closes,
// whatever the close context says.
void create_controls_tab(const std::string& name) {
    register_tab(
        name, "controls",
        [](ContextId context, Element* parent) { context.create_element<ConfigPageControls>(parent); }, nullptr,
        [](TabCloseContext) { zarninput::save_controls(zarn::get_data_folder() / zarninput::controls_file_name); });
}

} // namespace config

} // namespace zarnui
