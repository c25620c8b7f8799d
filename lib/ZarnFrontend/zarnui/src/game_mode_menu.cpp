/*
 * Builds a full-screen menu that offers the base game and the active mods with a custom game mode,
 * then starts the game with the one chosen. Opening it through show_for_game only records the game
 * and marks the list for rebuilding; the next Update event fills the list, and later ones scroll
 * to the selection. A click on an option goes through its callback to choose, then
 * start_game_mode, while Back, Toggle and the footer button just close. Thumbnails are queued
 * under generated source names, which the menu remembers so that it can release them on rebuild,
 * close and destruction.
 */
#include "zarnui/game_mode_menu.hpp"

#include "zarnui/button.hpp"
#include "zarnui/context.hpp"

#include "zarn/core/runtime.hpp"

#include <utility>

namespace zarnui {

namespace {

// Update is in neither mask although both process_event methods handle it; those handlers depend
// on the queue_update calls made here.
constexpr std::uint32_t menu_events = event_bit(EventType::MenuAction);
constexpr std::uint32_t option_events =
    event_bit(EventType::Click) | event_bit(EventType::Focus) | event_bit(EventType::Hover);

// The separate game and mods prefixes keep equal ids apart: "x" gives "?/game/x/thumb" here and
// "?/mods/x/thumb" below. The string is at once the image's key for queueing and releasing and the
// source of the Image element, so both uses must build it the same way.
std::string game_thumbnail_source(const std::string& game_id) {
    return "?/game/" + game_id + "/thumb";
}
std::string mod_thumbnail_source(const std::string& mod_id) {
    return "?/mods/" + mod_id + "/thumb";
}

} // namespace

// GameModeOption.

GameModeOption::GameModeOption(ResourceId resource, Element* in_parent, std::function<void(const std::string&)> chosen,
                               const std::string& in_game_mode_id, const std::string& name,
                               const std::string& thumbnail_source)
    : Element(resource, in_parent, option_events, "div", false), game_mode_id(in_game_mode_id),
      chosen_callback(std::move(chosen)) {
    set_display(Display::Flex);
    set_flex_direction(FlexDirection::Row);
    set_width(100.0f, Unit::Percent);
    // 136 is the 120 dp thumbnail plus the 8 dp padding above and below; change the three
    // together.
    set_height(136.0f, Unit::Dp);
    set_padding(8.0f, Unit::Dp);
    set_border_left_width(2.0f, Unit::Dp);
    set_border_color(ThemeColor::Transparent);
    set_background_color(ThemeColor::Transparent);
    set_cursor(Cursor::Pointer);
    set_color(ThemeColor::Text);
    set_focusable(true);
    set_tab_index_auto();
    hover_style.set_background_color(ThemeColor::Elevated);
    focus_style.set_color(ThemeColor::SecondaryA80);

    const ContextId context = get_current_context();
    thumbnail = context.create_element<Image>(this, thumbnail_source);
    thumbnail->set_width(120.0f, Unit::Dp);
    thumbnail->set_height(120.0f, Unit::Dp);
    // The minimums stop the flex row from shrinking the thumbnail when a long name wants the room.
    thumbnail->set_min_width(120.0f, Unit::Dp);
    thumbnail->set_min_height(120.0f, Unit::Dp);

    text_column = context.create_element<Element>(this, 0u, "div", false);
    text_column->set_display(Display::Flex);
    text_column->set_flex_direction(FlexDirection::Column);
    text_column->set_justify_content(JustifyContent::Center);
    text_column->set_align_items(AlignItems::FlexStart);
    text_column->set_width_auto();
    text_column->set_margin_left(16.0f, Unit::Dp);
    text_column->set_padding_top(8.0f, Unit::Dp);
    text_column->set_padding_bottom(8.0f, Unit::Dp);
    text_column->set_height(120.0f, Unit::Dp);
    text_column->set_max_height(120.0f, Unit::Dp);
    // A name that wraps past the 120 dp of the column is clipped instead of growing the row.
    text_column->set_overflow_y(Overflow::Hidden);
    name_label = context.create_element<Label>(text_column, name, LabelStyle::Header2);

    // The styles are registered by address under the names that process_event switches, so a
    // renamed style has to change in both places.
    add_style(&hover_style, "hover");
    add_style(&focus_style, "focus");
}

GameModeOption::~GameModeOption() = default;

void GameModeOption::process_event(const Event& event) {
    switch (event.type) {
    case EventType::Click:
        // The callback gets a reference to this option's own id, so the receiver must copy it if
        // it needs it longer than the option lives.
        if (chosen_callback) {
            chosen_callback(game_mode_id);
        }
        break;
    case EventType::Focus:
        set_style_enabled("focus", std::get<EventFocus>(event.variant).active);
        // The first focus after set_first_focus(true) passes false and later ones pass true, so
        // the focus given while the list is built scrolls differently from the user's own moves.
        scroll_into_view(!first_focus);
        first_focus = false;
        queue_update();
        break;
    case EventType::Hover: set_style_enabled("hover", std::get<EventHover>(event.variant).active); break;
    // The update queued on focus arrives here and drives the focus colour.
    case EventType::Update: pulse_focus_style(*this, focus_style); break;
    default: break;
    }
}

std::string_view GameModeOption::get_type_name() {
    return "GameModeOption";
}

// GameModeMenu.

GameModeMenu::GameModeMenu(ResourceId resource, Element* in_parent)
    : Element(resource, in_parent, menu_events, "div", false) {
    set_display(Display::Flex);
    set_align_items(AlignItems::Center);
    set_justify_content(JustifyContent::Center);
    set_position(Position::Absolute);
    set_left(0.0f, Unit::Dp);
    set_top(0.0f, Unit::Dp);
    set_height(100.0f, Unit::Percent);
    set_width(100.0f, Unit::Percent);
    set_background_color(ThemeColor::ModalOverlay);

    const ContextId context = get_current_context();
    content = context.create_element<Element>(this, 0u, "div", false);
    content->set_position(Position::Relative);
    content->set_height_auto();
    content->set_width(100.0f, Unit::Percent);
    content->set_max_width(1376.0f, Unit::Dp);
    content->set_as_navigation_container(NavigationType::Vertical);

    auto* header = context.create_element<Element>(content, 0u, "div", false);
    header->set_display(Display::Flex);
    header->set_align_items(AlignItems::Center);
    header->set_justify_content(JustifyContent::Center);
    header->set_height(112.0f, Unit::Dp);
    header->set_width(100.0f, Unit::Percent);
    header->set_gap(16.0f, Unit::Dp);
    context.create_element<Label>(header, "Select Game Mode", LabelStyle::Header3);

    auto* body = context.create_element<Element>(content, 0u, "div", false);
    body->set_position(Position::Relative);
    body->set_height_auto();
    // Longer lists scroll inside the body while header and footer stay put. At the 136 dp row
    // height, four options take 544 dp and fit; a fifth makes 680 dp and scrolls.
    body->set_max_height(612.0f, Unit::Dp);
    body->set_width(100.0f, Unit::Percent);
    body->set_overflow_y(Overflow::Scroll);

    option_list = context.create_element<Element>(body, 0u, "div", false);
    option_list->set_position(Position::Relative);
    option_list->set_height_auto();
    option_list->set_width(100.0f, Unit::Percent);
    option_list->set_as_navigation_container(NavigationType::Vertical);

    auto* footer = context.create_element<Element>(content, 0u, "div", false);
    footer->set_display(Display::Flex);
    footer->set_justify_content(JustifyContent::SpaceBetween);
    footer->set_align_items(AlignItems::Center);
    footer->set_height(112.0f, Unit::Dp);
    footer->set_width(100.0f, Unit::Percent);
    footer->set_as_navigation_container(NavigationType::Horizontal);

    auto* footer_start = context.create_element<Element>(footer, 0u, "div", false);
    footer_start->set_flex_grow(1.0f);
    footer_start->set_flex_shrink(1.0f);
    footer_start->set_flex_basis_auto();
    footer_start->set_display(Display::Flex);
    footer_start->set_flex_direction(FlexDirection::Row);
    footer_start->set_justify_content(JustifyContent::FlexStart);
    footer_start->set_align_items(AlignItems::Center);

    auto* back = context.create_element<Button>(footer_start, "Go back", ButtonStyle::Basic, 48);
    back->set_width_auto();
    back->set_white_space(WhiteSpace::Nowrap);
    // Capturing this is sound because the button is a descendant of the menu.
    back->add_pressed_callback([this] { close(); });
    go_back = back;
}

// Covers a menu destroyed while still open; after close the set is already empty and this does
// nothing.
GameModeMenu::~GameModeMenu() {
    release_loaded_images();
}

std::string_view GameModeMenu::get_type_name() {
    return "GameModeMenu";
}

// Clearing the names afterwards makes repeated calls harmless, so close, make_options and the
// destructor can each call it without checking.
void GameModeMenu::release_loaded_images() {
    for (const std::string& name : loaded_images) {
        release_image(name);
    }
    loaded_images.clear();
}

void GameModeMenu::show_for_game(const std::string& in_game_id, const std::string& in_display_name,
                                 std::span<const std::uint8_t> in_thumbnail) {
    game_id = in_game_id;
    display_name = in_display_name;
    thumbnail = in_thumbnail;
    show();
    // options holds raw pointers to the children of option_list, so the two are emptied together,
    // before any Update could walk stale pointers.
    option_list->clear_children();
    options.clear();
    // The list is not built here but on the next Update, so until then the menu is shown with no
    // options.
    rebuild_pending = true;
    queue_update();
}

// Expects option_list and options to be empty, as show_for_game leaves them; it only appends, so
// calling it twice would double the entries.
void GameModeMenu::make_options() {
    release_loaded_images();
    selected_game_mode_id.clear();
    const LauncherModQueries& mods = launcher_mod_queries();
    const std::string remembered = mods.get_latest_game_mode();
    const ContextId context = get_current_context();
    // Each option gets its own copy of this callback.
    const auto chosen = [this](const std::string& mode_id) { choose(mode_id); };

    const std::string base_source = game_thumbnail_source(game_id);
    // Bytes are queued under the source name before the element that uses the name is created.
    // Without bytes nothing is queued or recorded for release, but the option is still made with
    // that source.
    if (!thumbnail.empty()) {
        queue_image_from_bytes(base_source, std::vector<char>(thumbnail.begin(), thumbnail.end()));
        loaded_images.insert(base_source);
    }
    GameModeOption* base_option =
        context.create_element<GameModeOption>(option_list, chosen, "", display_name, base_source);
    options.push_back(base_option);

    bool found = false;
    for (const zarn::mods::ModDetails& details : mods.get_mod_details(get_current_mod_game_id())) {
        // A mod needs a custom game mode and must be enabled, by the user or automatically. A
        // remembered mode whose mod was since disabled is therefore skipped here, and the base
        // option gets the focus.
        if (!details.custom_gamemode ||
            !(mods.is_mod_enabled(details.mod_id) || mods.is_mod_auto_enabled(details.mod_id))) {
            continue;
        }
        const std::vector<std::uint8_t> bytes = mods.get_mod_thumbnail(details.mod_id);
        const std::string source = mod_thumbnail_source(details.mod_id);
        if (!bytes.empty()) {
            queue_image_from_bytes(source, std::vector<char>(bytes.begin(), bytes.end()));
            loaded_images.insert(source);
        }
        GameModeOption* entry =
            context.create_element<GameModeOption>(option_list, chosen, details.mod_id, details.display_name, source);
        options.push_back(entry);
        if (!remembered.empty() && details.mod_id == remembered) {
            // Must precede focus(), because the Focus handler reads the flag and then clears it.
            entry->set_first_focus(true);
            entry->focus();
            found = true;
        }
    }
    if (!found) {
        base_option->set_first_focus(true);
        base_option->focus();
    } else {
        // Set only when the remembered mode is really in the list, so a stale id is never kept as
        // the selection.
        selected_game_mode_id = remembered;
    }
}

void GameModeMenu::process_event(const Event& event) {
    switch (event.type) {
    case EventType::Update:
        if (rebuild_pending) {
            make_options();
            rebuild_pending = false;
            // Delays the scroll by two more updates, which gives the new options time to be laid
            // out. The Update that builds the list sets 2, the next one lowers it to 1 and queues
            // another, and the third reaches 0 and scrolls.
            scroll_countdown = 2;
            queue_update();
        } else if (scroll_countdown > 0) {
            scroll_countdown--;
            if (scroll_countdown == 0) {
                for (GameModeOption* option : options) {
                    if (option->get_game_mode_id() == selected_game_mode_id) {
                        option->scroll_into_view(false);
                        break;
                    }
                }
            } else {
                queue_update();
            }
        }
        break;
    case EventType::MenuAction: {
        const MenuAction action = std::get<EventMenuAction>(event.variant).action;
        if (action == MenuAction::Back || action == MenuAction::Toggle) {
            close();
        }
        break;
    }
    default: break;
    }
}

// Leaves the options in place, so it can run inside an option's own click callback. If the
// launcher or its options menu does not exist, the menu is just hidden and nothing takes the
// focus.
void GameModeMenu::close() {
    hide();
    release_loaded_images();
    LauncherMenu* launcher = get_launcher_menu();
    GameOptionsMenu* menu = launcher != nullptr ? launcher->get_game_options_menu() : nullptr;
    if (menu != nullptr) {
        menu->show();
        if (GameOption* start = menu->get_start_option()) {
            start->focus();
        }
    }
}

void GameModeMenu::choose(const std::string& game_mode_id) {
    // Copies the id, which is a reference into the clicked option.
    selected_game_mode_id = game_mode_id;
    start_game_mode();
}

void GameModeMenu::start_game_mode() {
    // Closing shows the game options menu again, so hide_all_contexts has to come last to clear it
    // from the screen once the game is started.
    close();
    zarn::start_game(game_id, selected_game_mode_id);
    hide_all_contexts();
}

} // namespace zarnui
