/*
 * Shows the installed mods of one game as a list that can be reordered, with a details panel, and
 * opens each mod's configuration in a shared modal. ModMenu holds the state: rows report focus,
 * clicks, drags and keys to it by index, and it writes changes to the mod system and fills the
 * views again. Rows stay where they are when the order changes; only their content moves.
 * Refreshes asked for from outside are noted and done at the menu's next Update. Work on another
 * context is bracketed by closing the caller's context and opening it again.
 */
#include "zarnui/mod_menu.hpp"
#include "zarnui/mod_menu_testing.hpp"

#include "zarnui/config_options_menu.hpp"
#include "zarnui/config_pages.hpp"
#include "zarnui/context.hpp"
#include "zarnui/file_dialogs.hpp"
#include "zarnui/prompt.hpp"
#include "zarnui/renderer_context.hpp"
#include "zarnui/theme.hpp"
#include "zarnui/ui_update.hpp"

#include "platform/file_notices.hpp"
#include "zarn/mods/mods.hpp"
#include "zarn/core/runtime.hpp"

#include "platform/folders.hpp"
#include "platform/threads.hpp"
#include "vetrin/time.hpp"

#include "RmlUi/Core/Event.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>
#include <utility>

namespace zarnui {

namespace {

// Returns a reference to the pointer, so the constructor, destructor and reset can assign it. It
// does not own the menu and is null while no mods page exists.
ModMenu*& menu_slot() {
    static ModMenu* menu = nullptr;
    return menu;
}

// The one modal every mod's configuration page opens in; made by the first
// menu, in a context of its own, and kept for the run.
Modal*& config_modal_slot() {
    static Modal* modal = nullptr;
    return modal;
}

// Key identifiers of the markup layer.
constexpr int key_up = 91;
constexpr int key_down = 93;

constexpr const char* empty_notice_header = "No mods are installed for this game.";
// assumed: the words that tell a player with no mods how to add one.
constexpr const char* empty_notice_text =
    "To add a mod, drop its .nzm file (or a texture pack's .ltz file) on this window, or choose Install Mods "
    "below and pick it. Open Mods Folder shows the folder the mods are kept in.";

// The list's share of the page's width, in percent; the details panel has the rest.
constexpr float list_share_percent = 50.0f;

// Dp per second a spacer opens or closes with.
constexpr float spacer_speed = 1000.0f;

} // namespace

// ModEntryView.

ModEntryView::ModEntryView(ResourceId resource, Element* in_parent)
    : Element(resource, in_parent, event_bit(EventType::Update), "div", false) {
    set_display(Display::Flex);
    set_flex_direction(FlexDirection::Row);
    set_width(100.0f, Unit::Percent);
    set_height_auto();
    set_padding(4.0f, Unit::Dp);
    set_border_left_width(2.0f, Unit::Dp);
    set_border_color(ThemeColor::WhiteA5);
    set_background_color(ThemeColor::WhiteA5);
    set_cursor(Cursor::Pointer);
    set_color(ThemeColor::Text);

    checked_style.set_border_color(ThemeColor::BorderSolid);
    checked_style.set_color(ThemeColor::White);
    checked_style.set_background_color(ThemeColor::WhiteA20);
    hover_style.set_border_color(ThemeColor::BorderHard);
    checked_hover_style.set_border_color(ThemeColor::Text);
    focus_style.set_border_color(ThemeColor::SecondaryA80);

    ContextId context = get_current_context();
    thumbnail = context.create_element<Image>(this, "");
    // The minimum sizes matter as much as the sizes: without them the flex row could squeeze the
    // picture when a name is long.
    for (auto setter : {&Style::set_width, &Style::set_height, &Style::set_min_width, &Style::set_min_height}) {
        (thumbnail->*setter)(120.0f, Unit::Dp);
    }
    thumbnail->set_background_color(ThemeColor::BGOverlay);

    body = context.create_element<Element>(this, 0u, "div", false);
    // Whatever room the row leaves it, however long its name: the name fits
    // itself to that.
    body->set_flex_grow(1.0f);
    body->set_flex_shrink(1.0f);
    body->set_flex_basis(0.0f, Unit::Px);
    body->set_min_width(0.0f, Unit::Px);
    body->set_margin_left(16.0f, Unit::Dp);
    body->set_padding_top(8.0f, Unit::Dp);
    body->set_padding_bottom(8.0f, Unit::Dp);
    // The same 120 dp as the thumbnail. With the overflow hidden a long description is cut off
    // instead of making its row taller than the others.
    body->set_max_height(120.0f, Unit::Dp);
    body->set_overflow_y(Overflow::Hidden);

    name_label = context.create_element<FittedLabel>(body, "", LabelStyle::Label2);
    description_label = context.create_element<Label>(body, "", LabelStyle::Body);
    description_label->set_margin_top(4.0f, Unit::Dp);
    description_label->set_color(ThemeColor::TextDim);

    add_style(&checked_style, "checked");
    add_style(&hover_style, "hover");
    add_style(&checked_hover_style, {"checked", "hover"});
    add_style(&focus_style, "focus");
    // Picked up by keys: the gap's drop colours, the focus border still pulsing over them.
    moving_style.set_background_color(ThemeColor::PrimaryL, 63);
    add_style(&moving_style, "moving");
}

ModEntryView::~ModEntryView() = default;

// Changes only the look; which row is picked up is kept in ModMenu's moving_index.
void ModEntryView::set_moving(bool moving) {
    set_style_enabled("moving", moving);
}

// Each pulse queues the next update, so this goes on while the "focus" style is on. The row that
// owns the view queues the first one.
void ModEntryView::process_event(const Event& event) {
    if (event.type == EventType::Update) {
        pulse_focus_style(*this, focus_style);
    }
}

std::string_view ModEntryView::get_type_name() {
    return "ModEntryView";
}

// Fills the view in place. move_mod relies on this to show a new order without rebuilding rows,
// and the dragged copy is filled the same way. A mod that is off is drawn at half opacity.
void ModEntryView::show_entry(const zarn::mods::ModDetails& entry, const std::string& source, bool shown_enabled) {
    name_label->set_text(entry.display_name);
    description_label->set_text(entry.short_description);
    thumbnail->set_src(source);
    set_opacity(shown_enabled ? 1.0f : 0.5f);
}

// ModEntryButton.

ModEntryButton::ModEntryButton(ResourceId resource, Element* in_parent, std::uint32_t in_index)
    : Element(resource, in_parent,
              event_bit(EventType::Click) | event_bit(EventType::Focus) | event_bit(EventType::Hover) |
                  event_bit(EventType::Drag) | event_bit(EventType::Navigate) | event_bit(EventType::MenuAction),
              "div", false),
      index(in_index) {
    // The button takes the input and the view inside it does the drawing. The index is the row's
    // place in the list, not the identity of a mod: after a move the same row shows another mod.
    set_drag(Drag::Drag);
    enable_focus();
    view = get_current_context().create_element<ModEntryView>(this);
}

ModEntryButton::~ModEntryButton() = default;

// Returns true when the key was used up, which also stops the event, so the focus does not move.
// On false the key goes on to ordinary navigation. Events in another phase than Target are left
// alone.
bool ModEntryButton::handle_navigation(Rml::Event& event) {
    if (!key_callback || event.GetPhase() != Rml::EventPhase::Target) {
        return false;
    }
    // A missing parameter reads as 0, which matches neither arrow and so ends as Other.
    const int key = event.GetParameter<int>("key_identifier", 0);
    const ModRowKey row_key = key == key_up ? ModRowKey::Up : key == key_down ? ModRowKey::Down : ModRowKey::Other;
    if (row_key == ModRowKey::Other || !key_callback(index, row_key)) {
        return false;
    }
    event.StopPropagation();
    return true;
}

void ModEntryButton::process_event(const Event& event) {
    switch (event.type) {
    case EventType::Focus: {
        const bool active = std::get<EventFocus>(event.variant).active;
        if (selected_callback) {
            selected_callback(index);
        }
        // The highlight belongs to the view, so the style is switched there, and the queued update
        // starts its pulse.
        view->set_style_enabled("focus", active);
        view->queue_update();
        if (active) {
            scroll_into_view(false);
        } else if (key_callback) {
            // Lets the menu put down a row that was picked up by keys when the focus leaves it.
            key_callback(index, ModRowKey::FocusLost);
        }
        break;
    }
    case EventType::Click:
        // A click lands on the row's innermost element, which takes the focus
        // in its place; the click itself bubbles up to the row.
        if (selected_callback) {
            selected_callback(index);
        }
        break;
    case EventType::Hover: view->set_style_enabled("hover", std::get<EventHover>(event.variant).active); break;
    case EventType::Drag:
        if (drag_callback) {
            drag_callback(index, std::get<EventDrag>(event.variant));
        }
        break;
    case EventType::MenuAction:
        // Accept goes to the menu, which picks the row up or puts it down; the other menu actions
        // are ignored here.
        if (key_callback && std::get<EventMenuAction>(event.variant).action == MenuAction::Accept) {
            key_callback(index, ModRowKey::Accept);
        }
        break;
    default: break;
    }
}

std::string_view ModEntryButton::get_type_name() {
    return "ModEntryButton";
}

// ModEntrySpacer.

ModEntrySpacer::ModEntrySpacer(ResourceId resource, Element* in_parent)
    : Element(resource, in_parent, 0u, "div", false) {
    // The border is there from the start, only transparent, so marking the drop target changes
    // colours and not the size of the gap.
    set_border_width(1.1f, Unit::Dp);
    set_border_color(ThemeColor::Transparent);
    apply_height();
}

ModEntrySpacer::~ModEntrySpacer() = default;

void ModEntrySpacer::apply_height() {
    set_height(current_height, Unit::Dp);
}

// Only sets the goal and asks for an update; process_event does the moving. A call during a
// running animation turns it towards the new height from wherever it stands.
void ModEntrySpacer::animate_to_height(float height) {
    target_height = height;
    // Stamped here so that the first step counts from this call. With an old stamp the idle time
    // would count as elapsed and the gap would jump.
    last_update_time = vetrin::time_since_start();
    if (std::abs(target_height - current_height) < 0.01f) {
        current_height = target_height;
        apply_height();
    } else {
        queue_update();
    }
}

// Sets the goal as well as the height, so an update still queued from an earlier animation finds
// no distance left and stops.
void ModEntrySpacer::set_height_now(float height) {
    current_height = height;
    target_height = height;
    apply_height();
}

void ModEntrySpacer::set_drop_target(bool value) {
    drop_target = value;
    if (value) {
        set_border_color(ThemeColor::PrimaryL);
        set_background_color(ThemeColor::PrimaryL, 63);
    } else {
        set_border_color(ThemeColor::Transparent);
        set_background_color(ThemeColor::Transparent);
    }
}

void ModEntrySpacer::process_event(const Event& event) {
    if (event.type != EventType::Update) {
        return;
    }
    const std::int64_t now = vetrin::time_since_start();
    // The clock counts nanoseconds, hence the division to seconds. The floor of 0 keeps step from
    // going negative, which std::clamp below does not allow, as its lower bound would exceed the
    // upper.
    const float elapsed = std::max(0.0f, static_cast<float>(static_cast<double>(now - last_update_time) / 1e9));
    last_update_time = now;
    const float step = spacer_speed * elapsed;
    // Moves by at most one step and does not overshoot. At 16 ms an update, step is 16 dp: from 0
    // towards 100 the height runs 16, 32 and so on to 96, and the seventh update adds just the
    // remaining 4.
    current_height += std::clamp(target_height - current_height, -step, step);
    apply_height();
    if (std::abs(target_height - current_height) < 0.01f) {
        current_height = target_height;
        apply_height();
    } else {
        // Asks for another update only while some distance is left, so a resting spacer costs
        // nothing.
        queue_update();
    }
}

std::string_view ModEntrySpacer::get_type_name() {
    return "ModEntrySpacer";
}

// ModDetailsPanel.

ModDetailsPanel::ModDetailsPanel(ResourceId resource, Element* in_parent)
    : Element(resource, in_parent, 0u, "div", false) {
    set_display(Display::Flex);
    set_flex_direction(FlexDirection::Column);
    // The room the list leaves, whatever the mod's texts: they wrap between
    // words, and a word wider than the panel between its characters.
    set_flex(1.0f, 1.0f);
    set_flex_basis(0.0f, Unit::Px);
    set_min_width(0.0f, Unit::Px);
    set_word_break(WordBreak::BreakWord);
    set_padding(16.0f, Unit::Dp);
    set_gap(8.0f, Unit::Dp);
    set_as_navigation_container(NavigationType::Vertical);

    ContextId context = get_current_context();
    thumbnail = context.create_element<Image>(this, "");
    thumbnail->set_width(240.0f, Unit::Dp);
    thumbnail->set_height(240.0f, Unit::Dp);
    thumbnail->set_background_color(ThemeColor::BGOverlay);
    title_label = context.create_element<Label>(this, "", LabelStyle::Header2);
    version_label = context.create_element<Label>(this, "", LabelStyle::Label3);
    authors_label = context.create_element<Label>(this, "", LabelStyle::Label3);
    description_label = context.create_element<Label>(this, "", LabelStyle::Body);

    Element* controls = context.create_element<Element>(this, 0u, "div", false);
    controls->set_display(Display::Flex);
    controls->set_flex_direction(FlexDirection::Row);
    controls->set_align_items(AlignItems::Center);
    controls->set_gap(16.0f, Unit::Dp);
    controls->set_as_navigation_container(NavigationType::Horizontal);
    // The panel does not know which mod it stands for; it hands the press to a handler, and the
    // menu applies it to the selected row.
    enable_toggle = context.create_element<Toggle>(controls, false);
    enable_toggle->add_checked_callback([this](bool checked) {
        // The handlers are set after construction, so both callbacks check for an empty one.
        if (enable_handler) {
            enable_handler(checked);
        }
    });
    configure_button = context.create_element<Button>(controls, "Configure", ButtonStyle::Secondary, 48);
    configure_button->add_pressed_callback([this] {
        if (configure_handler) {
            configure_handler();
        }
    });
    notice_label = context.create_element<Label>(this, "", LabelStyle::Annotation);
    notice_label->set_display(Display::None);
}

ModDetailsPanel::~ModDetailsPanel() = default;

std::string_view ModDetailsPanel::get_type_name() {
    return "ModDetailsPanel";
}

// Draws what the menu has worked out and decides nothing about the mod itself. The menu calls it
// again at its updates, so it has to cope with being given the same values.
void ModDetailsPanel::set_mod_details(const zarn::mods::ModDetails& in_details, const std::string& source, bool checked,
                                      bool toggle_enabled, bool notice_shown, bool configure_enabled,
                                      std::int32_t block_reason) {
    // Copied, because the menu replaces its own list of details on a refresh or a move.
    details = in_details;
    thumbnail->set_src(source);
    title_label->set_text(details.display_name);
    version_label->set_text(zarn::Version::to_string(details.version));
    std::string authors = "Authors:";
    // Two authors A and B give "Authors: A, B"; with none the line is just "Authors:".
    for (std::size_t i = 0; i < details.authors.size(); ++i) {
        authors += (i == 0 ? " " : ", ") + details.authors[i];
    }
    authors_label->set_text(authors);
    description_label->set_text(details.description);
    enable_toggle->set_checked(checked);
    enable_toggle->set_enabled(toggle_enabled);
    configure_button->set_enabled(configure_enabled);
    notice_label->set_display(notice_shown ? Display::Block : Display::None);
    if (notice_shown) {
        // A reason other than 0 gets its own message. With 0 the toggle is held because another
        // enabled mod needs this one.
        notice_label->set_text(block_reason != 0 ? zarn::mods::get_mod_block_message(block_reason)
                                                 : std::string("A currently enabled mod requires this mod"));
    }
}

// ModMenu.

ModMenu::ModMenu(ResourceId resource, Element* in_parent)
    : Element(resource, in_parent, event_bit(EventType::Update), "div", false), own_context(get_current_context()),
      game_id(get_current_mod_game_id()) {
    // The game id was read in the initialiser list and stays fixed for this page, so the current
    // mod game id has to be set before the page is made.
    set_display(Display::Flex);
    set_flex_direction(FlexDirection::Column);
    set_position(Position::Relative);
    set_width(100.0f, Unit::Percent);
    set_height(100.0f, Unit::Percent);
    // Down from the tab strip reaches the list, Right from a row the panel's
    // controls, Down from those the footer's buttons.
    set_as_navigation_container(NavigationType::Vertical);

    ContextId context = own_context;
    body = context.create_element<Element>(this, 0u, "div", false);
    body->set_display(Display::Flex);
    body->set_flex_direction(FlexDirection::Row);
    body->set_flex(1.0f, 1.0f);
    body->set_as_navigation_container(NavigationType::Horizontal);
    // The list and the panel keep their shares of the width whatever the
    // selected mod's texts are.
    list_container = context.create_element<Element>(body, 0u, "div", false);
    list_container->set_flex_grow(0.0f);
    list_container->set_flex_shrink(0.0f);
    list_container->set_flex_basis(list_share_percent, Unit::Percent);
    list_container->set_min_width(0.0f, Unit::Px);
    list_container->set_overflow_y(Overflow::Auto);
    list_container->set_as_navigation_container(NavigationType::Vertical);
    // Makes the list the place where focus lands first, rather than the footer's buttons.
    list_container->set_as_primary_focus(true);
    details_panel = context.create_element<ModDetailsPanel>(body);
    details_panel->set_mod_toggled_callback([this](bool on) { mod_toggled(on); });
    details_panel->set_mod_configure_pressed_callback([this] { mod_configure_requested(); });

    // Where the list would be: what the page is for, and how a mod gets there.
    empty_notice = context.create_element<Element>(this, 0u, "div", false);
    empty_notice->set_display(Display::None);
    empty_notice->set_flex_direction(FlexDirection::Column);
    empty_notice->set_flex(1.0f, 1.0f);
    empty_notice->set_align_items(AlignItems::Center);
    empty_notice->set_justify_content(JustifyContent::Center);
    empty_notice->set_gap(16.0f, Unit::Dp);
    empty_notice->set_padding(32.0f, Unit::Dp);
    empty_notice->set_text_align(TextAlign::Center);
    context.create_element<Label>(empty_notice, empty_notice_header, LabelStyle::Header3);
    Label* how = context.create_element<Label>(empty_notice, empty_notice_text, LabelStyle::Body);
    how->set_color(ThemeColor::TextDim);
    how->set_max_width(900.0f, Unit::Dp);

    Element* footer = context.create_element<Element>(this, 0u, "div", false);
    footer->set_display(Display::Flex);
    footer->set_flex_direction(FlexDirection::Row);
    footer->set_gap(16.0f, Unit::Dp);
    footer->set_padding(16.0f, Unit::Dp);
    footer->set_as_navigation_container(NavigationType::Horizontal);
    install_button = context.create_element<Button>(footer, "Install Mods", ButtonStyle::Primary, 48);
    install_button->add_pressed_callback([this] { open_install_dialog(); });
    refresh_button = context.create_element<Button>(footer, "Refresh", ButtonStyle::Secondary, 48);
    refresh_button->add_pressed_callback([this] { refresh_mods(true); });
    open_folder_button = context.create_element<Button>(footer, "Open Mods Folder", ButtonStyle::Secondary, 48);
    open_folder_button->add_pressed_callback([this] { open_mods_folder(); });

    // A child of the menu and not of the list, so the list's scrolling does not move it or clip
    // it. Its position is counted from the menu's top, which is why the drag code subtracts
    // menu_top.
    drag_view = context.create_element<ModEntryView>(this);
    drag_view->set_position(Position::Absolute);
    drag_view->set_display(Display::None);

    // The modal lives in a context of its own, made with the open one closed.
    if (config_modal_slot() == nullptr) {
        // The current context is closed for the creation and opened again, as the rest of the
        // constructor still makes changes in it.
        context.close();
        config_modal_slot() = create_modal(0);
        context.open();
    }
    config_modal = config_modal_slot();

    menu_slot() = this;
    // Comes last because it fills the list, the panel and the empty notice made above. It shows
    // the mods already known and does not scan the folder.
    refresh_mods(false);
}

ModMenu::~ModMenu() {
    // A newer menu may have registered itself before this one is destroyed; its entry must not be
    // wiped.
    if (menu_slot() == this) {
        menu_slot() = nullptr;
    }
    // The shared modal outlives the page: nothing of it may call back into this one.
    if (config_modal != nullptr && config_page != nullptr) {
        config_modal->set_on_close({});
    }
}

std::string_view ModMenu::get_type_name() {
    return "ModMenu";
}

// Queueing, showing and releasing a picture all use this name, so they have to agree on it. For a
// mod id "abc" it is "?/mods/abc/thumb".
std::string ModMenu::thumbnail_name(const zarn::mods::ModDetails& entry) {
    return "?/mods/" + entry.mod_id + "/thumb";
}

// A mod counts as on if the player enabled it or if it is enabled automatically.
bool ModMenu::shown_enabled(const std::string& mod_id) const {
    return zarn::mods::is_mod_enabled(mod_id) || zarn::mods::is_mod_auto_enabled(mod_id);
}

// Only notes the wish. The rebuild destroys every row, so it waits for the menu's next Update
// instead of happening inside the caller.
void ModMenu::request_refresh(bool rescan) {
    refresh_requested = true;
    rescan_requested = rescan;
    queue_update();
}

void ModMenu::process_event(const Event& event) {
    if (event.type != EventType::Update) {
        return;
    }
    if (refresh_requested) {
        // The flags are read and cleared before the refresh, so a request made while it runs
        // survives for the next Update.
        const bool rescan = rescan_requested;
        refresh_requested = false;
        rescan_requested = false;
        refresh_mods(rescan);
    } else if (selected_index >= 0) {
        // The game has started, say: the panel's toggle follows what may change now.
        mod_selected(selected_index);
    }
}

// Empties the shared modal of this menu's page. Without a page it does nothing, so it may be
// called at each rescan.
void ModMenu::close_config_page() {
    if (config_modal == nullptr || config_page == nullptr) {
        return;
    }
    if (config_modal->is_open()) {
        (void)config_modal->close();
    }
    // The body belongs to the modal's context, so the caller's one is closed for the clearing and
    // opened again after it.
    const ContextId caller = try_close_current_context();
    config_modal->context.open();
    config_modal->body->clear_children();
    config_modal->context.close();
    if (caller != ContextId::null()) {
        caller.open();
    }
    // Null marks that no page is left; the destructor looks at it to decide whether the modal
    // still has a handler of this menu.
    config_page = nullptr;
}

// The order matters: the configuration page goes before the scan, old pictures are released before
// new ones are queued under the same names, and the details are read after the scan.
void ModMenu::refresh_mods(bool rescan) {
    if (rescan) {
        // The page was built on the configuration of the present mod records, and a scan replaces
        // those.
        close_config_page();
    }
    for (const std::string& name : thumbnail_names) {
        release_image(name);
    }
    // The records are not scanned again while a game runs. The list is still rebuilt, from the
    // records as they are.
    if (rescan && !zarn::is_game_started()) {
        zarn::scan_mods();
    }
    details = zarn::mods::get_mod_details(game_id);
    create_mod_list();
}

// Rebuilds the list from details so that rows[i] shows details[i]; the index-based callbacks
// depend on that. Spacer i lies above row i, one more follows the last row, and a further one ends
// the list: 3 rows have 5 spacers, numbered 0 to 4.
void ModMenu::create_mod_list() {
    ContextId context = get_current_context();
    // Both indices are dropped before the rows are, as they would otherwise point into a list that
    // no longer exists.
    selected_index = -1;
    moving_index = -1;
    list_container->clear_children();
    rows.clear();
    spacers.clear();
    for (std::size_t i = 0; i < details.size(); ++i) {
        const zarn::mods::ModDetails& entry = details[i];
        const std::vector<std::uint8_t>& bytes = zarn::mods::get_mod_thumbnail(entry.mod_id);
        const std::string source = thumbnail_name(entry);
        // A mod without a picture queues nothing and leaves no name to release; its view still
        // gets the source name.
        if (!bytes.empty()) {
            queue_image_from_bytes(source, std::vector<char>(bytes.begin(), bytes.end()));
            thumbnail_names.insert(source);
        }
        spacers.push_back(context.create_element<ModEntrySpacer>(list_container));
        auto* row = context.create_element<ModEntryButton>(list_container, static_cast<std::uint32_t>(i));
        row->set_selected_callback([this](std::uint32_t index) { mod_selected(static_cast<std::int32_t>(index)); });
        row->set_drag_callback([this](std::uint32_t index, const EventDrag& drag) { mod_dragged(index, drag); });
        row->set_key_callback([this](std::uint32_t index, ModRowKey key) { return mod_key(index, key); });
        row->get_view()->show_entry(entry, source, shown_enabled(entry.mod_id));
        rows.push_back(row);
    }
    // The first of these two is the gap for dropping below the last row. The second, reached as
    // spacers.back(), is opened for the length of a drag only.
    spacers.push_back(context.create_element<ModEntrySpacer>(list_container));
    spacers.push_back(context.create_element<ModEntrySpacer>(list_container));
    // Only the size counts here; a drag fills in the positions when it starts.
    row_tops.resize(rows.size(), 0.0f);
    if (!rows.empty()) {
        body->set_display(Display::Flex);
        empty_notice->set_display(Display::None);
        // Selecting the first row fills the details panel, which would otherwise stay blank.
        mod_selected(0);
    } else {
        body->set_display(Display::None);
        empty_notice->set_display(Display::Flex);
    }
}

// Moves the selection and fills the panel. It also runs at updates with the unchanged index, to
// bring the panel up to date. An index outside the list ends with no selection.
void ModMenu::mod_selected(std::int32_t index) {
    if (selected_index >= 0 && static_cast<std::size_t>(selected_index) < rows.size()) {
        rows[selected_index]->get_view()->set_style_enabled("checked", false);
        // The selected row is the list's primary focus, so coming back to the list leads to it
        // again; the old row has to give that up.
        rows[selected_index]->set_as_primary_focus(false);
    }
    selected_index = index;
    if (index < 0 || static_cast<std::size_t>(index) >= details.size()) {
        selected_index = -1;
        return;
    }
    const zarn::mods::ModDetails& entry = details[index];
    const zarn::config::ConfigSchema& schema = zarn::mods::get_mod_config_schema(entry.mod_id);
    const bool auto_enabled = zarn::mods::is_mod_auto_enabled(entry.mod_id);
    const bool mod_enabled = zarn::mods::is_mod_enabled(entry.mod_id) || auto_enabled;
    // Held means that the player may not switch the mod: another mod needs it or its version is
    // blocked. The panel then shows the notice.
    const bool held = auto_enabled || zarn::mods::is_mod_version_blocked(entry.mod_id, entry.version);
    // A mod that cannot be toggled at run time has its toggle locked once a game has started. That
    // alone shows no notice, since held is still false.
    const bool usable = !held && (entry.runtime_toggleable || !zarn::is_game_started());
    details_panel->set_mod_details(entry, thumbnail_name(entry), mod_enabled, usable, held, !schema.options.empty(),
                                   zarn::mods::get_mod_block_reason(entry.mod_id));
    rows[index]->get_view()->set_style_enabled("checked", true);
    rows[index]->set_as_primary_focus(true);
}

void ModMenu::mod_toggled(bool on) {
    if (selected_index < 0) {
        return;
    }
    zarn::mods::enable_mod(details[selected_index].mod_id, on);
    // All rows are looked at again, not just the selected one, because switching one mod can
    // switch mods it needs on or off with it.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i]->get_view()->set_opacity(shown_enabled(details[i].mod_id) ? 1.0f : 0.5f);
    }
}

// The result tells whether the option is the one that controls the texture pack, not whether
// anything was switched. The caller stops at the first true.
bool ModMenu::apply_texture_pack_option(const zarn::config::ConfigOption& option,
                                        const zarn::config::ConfigValue& value) {
    if (!renderer::is_texture_pack_config_option(option, true)) {
        return false;
    }
    if (selected_index < 0) {
        return true;
    }
    const std::string& mod_id = details[selected_index].mod_id;
    // Stays empty when the value does not hold the type the option declares; then the pack is left
    // as it is.
    std::optional<bool> enable;
    if (option.type == zarn::config::ConfigOptionType::Bool) {
        if (const bool* flag = std::get_if<bool>(&value)) {
            enable = *flag;
        }
    } else if (option.type == zarn::config::ConfigOptionType::Enum) {
        if (const std::uint32_t* index = std::get_if<std::uint32_t>(&value)) {
            // For an enum the first choice means off: index 0 disables the pack, while 1 or 2
            // enables it.
            enable = *index != 0;
        }
    }
    if (enable.has_value()) {
        if (*enable) {
            renderer::enable_texture_pack(mod_id);
        } else {
            renderer::disable_texture_pack(mod_id);
        }
    }
    return true;
}

// Runs when the modal closes: saves the mod's options, gives the focus back to Configure and
// applies the texture pack option to the renderer.
void ModMenu::mod_config_closed() {
    if (selected_index < 0) {
        return;
    }
    // A copy of the id, so the lookup below does not depend on the details list.
    const std::string mod_id = details[selected_index].mod_id;
    // Looked up by id under the mod mutex: a rescan since the page opened has
    // replaced the mod records, and with them any configuration held before.
    std::vector<std::pair<zarn::config::ConfigOption, zarn::config::ConfigValue>> options;
    {
        std::lock_guard lock(zarn::mods::mod_mutex());
        zarn::config::Config* config = zarn::mods::mod_context().get_mod_config(mod_id);
        if (config == nullptr) {
            return;
        }
        // Taken after the mod mutex. Other code that needs both locks has to take them in this
        // order, or two threads could wait for each other.
        std::lock_guard config_lock(zarn::mods::mod_context().get_config_mutex());
        (void)config->apply_and_save();
        for (const zarn::config::ConfigOption& option : config->schema().options) {
            // Options and values are copied out so that the focus change and the renderer calls
            // below run after both locks are released.
            options.emplace_back(option, config->get_option_value(option.id));
        }
    }
    if (Button* configure = details_panel->get_configure_button()) {
        (void)configure->focus();
    }
    for (const auto& [option, value] : options) {
        if (apply_texture_pack_option(option, value)) {
            break;
        }
    }
}

// Fills the shared modal for the selected mod and opens it. Whatever an earlier mod left in the
// header and body is cleared first, and the handlers are set anew because another menu may have
// used the modal before.
void ModMenu::mod_configure_requested() {
    if (selected_index < 0 || config_modal == nullptr) {
        return;
    }
    const std::string mod_id = details[selected_index].mod_id;
    const ContextId caller = try_close_current_context();
    const ContextId modal_context = config_modal->context;
    modal_context.open();
    config_modal->set_on_close([this] { mod_config_closed(); });

    Container* left = config_modal->header->left;
    left->set_padding(16.0f, Unit::Dp);
    left->set_padding_left(20.0f, Unit::Dp);
    left->set_gap(24.0f, Unit::Dp);
    left->set_flex_grow(1.0f);
    left->set_flex_shrink(1.0f);
    left->set_flex_basis(100.0f, Unit::Percent);
    // Removes the Back button and title of the mod shown before.
    left->clear_children();
    config_back_button = modal_context.create_element<Button>(left, "Back", ButtonStyle::Secondary, 48);
    config_back_button->add_pressed_callback([this] { (void)config_modal->close(); });
    config_modal->set_menu_action(
        MenuAction::Back,
        [this] {
            // The focus is read with the modal's context open, whichever was.
            const ContextId open_before = try_close_current_context();
            config_modal->context.open();
            const bool back_focused = config_modal->context.get_focused_element() == config_back_button;
            config_modal->context.close();
            if (open_before != ContextId::null()) {
                open_before.open();
            }
            // Back takes two steps: the first press only moves the focus to the Back button, and a
            // press while it is there closes the modal. This keeps a single press inside an option
            // from leaving the page.
            if (back_focused) {
                (void)config_modal->close();
            } else {
                (void)config_back_button->focus();
            }
        },
        "");
    modal_context.create_element<Label>(left, details[selected_index].display_name, LabelStyle::Header3);

    config_modal->body->clear_children();
    config_page = modal_context.create_element<ConfigPageOptionsMenu>(config_modal->body,
                                                                      zarn::mods::get_mod_config(mod_id), false);
    // The game and the save thread read mod options under this lock.
    config_page->set_edit_lock(&zarn::mods::mod_context().get_config_mutex());
    // The filling is done; the modal's context is closed and the caller's opened again before the
    // modal itself is opened.
    modal_context.close();
    if (caller != ContextId::null()) {
        caller.open();
    }

    config_modal->open();
    (void)config_back_button->focus();
}

// Turns a target row into the spacer that marks it. The dragged row is hidden, so going down the
// gap has to lie below the target. With row 1 dragged, target 0 gives spacer 0, target 1 gives 1
// and target 2 gives 3. The highest result is rows.size(), so the end spacer is not used as a gap.
std::uint32_t ModMenu::gap_index(std::uint32_t target, std::uint32_t dragged) const {
    return target > dragged ? target + 1 : target;
}

// Handles a drag from start to end. The order of the mods changes only at the end; until then a
// copy of the row follows the pointer and a gap shows where it would land.
void ModMenu::mod_dragged(std::uint32_t a, const EventDrag& drag) {
    if (a >= rows.size()) {
        return;
    }
    const float menu_top = get_absolute_top();
    switch (drag.phase) {
    case DragPhase::Start: {
        // Puts down a row picked up by keys, so that the two ways of moving do not mix.
        set_moving_index(-1);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // The tops are taken before the row is hidden and are not taken again during the drag.
            // Opening and closing gaps therefore do not shift the positions the pointer is
            // compared with.
            row_tops[i] = rows[i]->get_offset_top();
        }
        ModEntryButton* row = rows[a];
        // Measured while the row is still displayed; hidden, it would have no size or place to
        // read.
        const float width = row->get_client_width();
        const float height = row->get_client_height();
        const float left = row->get_absolute_left();
        const float top = row->get_absolute_top();
        row->set_display(Display::None);
        row->get_view()->set_style_enabled("focus", false);
        row->get_view()->queue_update();
        drag_view->set_display(Display::Flex);
        drag_view->show_entry(details[a], thumbnail_name(details[a]), shown_enabled(details[a].mod_id));
        drag_view->set_left(0.0f, Unit::Px);
        drag_view->set_top(top - menu_top, Unit::Px);
        drag_view->set_width(width, Unit::Px);
        drag_view->set_height(height, Unit::Px);
        drag_start_x = drag.x;
        drag_start_y = drag.y;
        drag_origin_left = left;
        drag_origin_top = top;
        drag_target = a;
        // Set at once, not animated, so the gap takes the hidden row's place in the same step.
        spacers[a]->set_height_now(mod_drag_gap_height);
        spacers[a]->set_drop_target(true);
        spacers.back()->set_height_now(mod_drag_gap_height);
        break;
    }
    case DragPhase::Move: {
        const float dy = drag.y - drag_start_y;
        drag_view->set_left(0.0f, Unit::Px);
        drag_view->set_top(drag_origin_top + dy - menu_top, Unit::Px);
        // The dragged row's top in the coordinates of the list's content. With the list scrolled
        // by 100, the row starting at 300, the menu's top at 200 and the pointer moved by 50, p is
        // 100 + 300 + 50 - 200 = 250.
        const float p = list_container->get_scroll_top() + drag_origin_top + dy - menu_top;
        std::uint32_t nearest = 0;
        if (!row_tops.empty()) {
            float distance = std::abs(p - row_tops[0]);
            // The tops grow down the list, so the search can stop at the first row that is not
            // nearer. For p = 250 and tops 0, 130 and 260 the distances are 250, 120 and 10, and
            // row 2 wins. At equal distance the upper row is kept.
            while (nearest + 1 < row_tops.size() && std::abs(p - row_tops[nearest + 1]) < distance) {
                ++nearest;
                distance = std::abs(p - row_tops[nearest]);
            }
        }
        // The gap is already in the right place; starting its animation again at each move would
        // be wasted.
        if (nearest == drag_target) {
            break;
        }
        // The old gap is looked up before drag_target changes, since gap_index works from it.
        ModEntrySpacer* old_gap = spacers[gap_index(drag_target, a)];
        old_gap->animate_to_height(0.0f);
        old_gap->set_drop_target(false);
        drag_target = nearest;
        ModEntrySpacer* new_gap = spacers[gap_index(drag_target, a)];
        new_gap->animate_to_height(mod_drag_gap_height);
        new_gap->scroll_into_view(true);
        new_gap->set_drop_target(true);
        break;
    }
    case DragPhase::End: {
        rows[a]->set_display(Display::Block);
        // The row gives up its marks before the move, because move_mod forgets the old selection
        // without clearing it and then marks the target.
        rows[a]->get_view()->set_style_enabled("checked", false);
        rows[a]->set_as_primary_focus(false);
        ModEntrySpacer* gap = spacers[gap_index(drag_target, a)];
        // Closed at once, as the row returns to the layout in the same step. Gaps left earlier in
        // the drag close by their own animation.
        gap->set_height_now(0.0f);
        gap->set_drop_target(false);
        drag_view->set_display(Display::None);
        move_mod(a, drag_target);
        if (drag_target + 1 == rows.size()) {
            // Scrolls to the end spacer while it still has its height; it is closed only after
            // this.
            spacers.back()->scroll_into_view(true);
        } else if (drag_target < rows.size()) {
            rows[drag_target]->scroll_into_view(true);
        }
        spacers.back()->set_height_now(0.0f);
        break;
    }
    default: break;
    }
}

// Moves the mod in the stored order, reads the list again and fills the existing rows with it. The
// rows are not rebuilt, so their pointers, callbacks and indices stay valid in the middle of a
// drag or key press.
void ModMenu::move_mod(std::uint32_t a, std::uint32_t target) {
    zarn::mods::set_mod_index(game_id, details[a].mod_id, target);
    details = zarn::mods::get_mod_details(game_id);
    for (std::size_t i = 0; i < rows.size() && i < details.size(); ++i) {
        rows[i]->get_view()->show_entry(details[i], thumbnail_name(details[i]), shown_enabled(details[i].mod_id));
    }
    // The selection that was drawn on the moved row now belongs to the target.
    selected_index = -1;
    mod_selected(static_cast<std::int32_t>(target));
}

// Keeps at most one row picked up: the old one is cleared before the new one is marked, and -1
// leaves none.
void ModMenu::set_moving_index(std::int32_t index) {
    if (moving_index >= 0 && static_cast<std::size_t>(moving_index) < rows.size()) {
        rows[moving_index]->get_view()->set_moving(false);
    }
    moving_index = index;
    if (index >= 0 && static_cast<std::size_t>(index) < rows.size()) {
        rows[index]->get_view()->set_moving(true);
    }
}

// Returns true when the key is used up and false when it should do its usual work. Up and Down are
// used only for the row that is picked up; on another row they move the focus.
bool ModMenu::mod_key(std::uint32_t a, ModRowKey key) {
    if (a >= rows.size() || a >= details.size()) {
        return false;
    }
    const auto index = static_cast<std::int32_t>(a);
    if (key == ModRowKey::Accept) {
        // Accept on the row that is up puts it down; on another row it picks that one up instead.
        set_moving_index(moving_index == index ? -1 : index);
        return true;
    }
    if (key == ModRowKey::FocusLost) {
        // The focus went elsewhere (the panel, the pointer): the row is put down.
        if (moving_index == index) {
            set_moving_index(-1);
        }
        return true;
    }
    if (moving_index != index || (key != ModRowKey::Up && key != ModRowKey::Down)) {
        return false;
    }
    // At either end the key is kept, so the focus stays on the row that is up.
    if ((key == ModRowKey::Up && a == 0) || (key == ModRowKey::Down && a + 1 == rows.size())) {
        return true;
    }
    const std::uint32_t target = key == ModRowKey::Up ? a - 1 : a + 1;
    // The row that is up moves with its mod before the focus follows it there.
    set_moving_index(static_cast<std::int32_t>(target));
    move_mod(a, target);
    // The row left behind then reports FocusLost, which must not end the move. If row 2 is up and
    // goes to 1, moving_index is already 1, so the report from row 2 matches nothing.
    if (rows[target]->focus()) {
        rows[target]->scroll_into_view(false);
    }
    return true;
}

void ModMenu::open_install_dialog() {
    // The callback captures nothing of the menu, so the page may be gone by the time the player
    // answers. A cancelled chooser does nothing.
    open_file_dialog_multiple([](bool success, const std::vector<std::filesystem::path>& paths) {
        if (!success) {
            return;
        }
        // The chooser's answer comes on the UI thread; staging a large package
        // takes seconds, so it runs on a thread of its own behind the notice,
        // as a drop does on the main thread.
        platform::start_thread([paths] {
            // The thread has a copy of the paths and is detached: nothing waits for it.
            platform::set_current_thread_name("Mod Install");
            drop_files(paths);
        }).detach();
    });
}

// The callback holds a copy of the folder and no pointer to the menu, so a late failure can still
// be told after the page has closed.
void ModMenu::open_mods_folder() {
    const std::filesystem::path folder = zarn::get_mods_folder();
    platform::open_folder(folder, [folder](const std::string& why) {
        // assumed: the box's header and words; the folder on a line of its own
        // so the player can find it by hand.
        const std::string text = "The mods folder could not be opened: " + why + ".\n\nIt is here, to open by hand:\n" +
                                 zarn::shown_path(folder);
        // Posted as a UI task, because opening the prompt is work for the UI thread.
        post_ui_task([text] { open_info_prompt("Mods Folder Not Opened", text, "OK", {}, ButtonStyle::Tertiary); });
    });
}

// Null while no mods page exists, so callers have to check.
ModMenu* get_mod_menu() {
    return menu_slot();
}

namespace {

// Runs the step with the menu's context open, and the caller's context, if
// another one, closed around it.
template <typename Step>
void in_menu_context(Step step) {
    ModMenu* menu = menu_slot();
    // Without a mods page there is nothing to bring up to date; a page made later reads the
    // current state itself.
    if (menu == nullptr) {
        return;
    }
    const ContextId caller = try_close_current_context();
    const ContextId context = menu->get_context();
    context.open();
    step(*menu);
    context.close();
    if (caller != ContextId::null()) {
        caller.open();
    }
}

} // namespace

// Asks for a rebuild and returns before it is done; the menu carries it out at its next Update.
// With rescan true the folder is scanned too, unless a game has started.
void update_mod_list(bool rescan) {
    in_menu_context([rescan](ModMenu& menu) { menu.request_refresh(rescan); });
}

void update_mod_menu() {
    // The lighter call: with no refresh pending, the Update only brings the details panel of the
    // selected mod up to date and leaves the rows alone.
    in_menu_context([](ModMenu& menu) { menu.queue_update(); });
}

// The tab makes a new ModMenu in the context and parent it is given. It agrees to each request to
// close and needs no work afterwards, as the menu's destructor clears what points to it.
void config::create_mods_tab(const std::string& name) {
    register_tab(
        name, "mods", [](ContextId context, Element* parent) { context.create_element<ModMenu>(parent); },
        [](TabCloseContext) { return true; }, [](TabCloseContext) {});
}

// Forgets the menu and the modal but destroys neither. With the slot empty the next ModMenu makes
// a new modal; a menu that still exists keeps using the pointer it has stored.
void reset_mod_menu() {
    menu_slot() = nullptr;
    config_modal_slot() = nullptr;
}

} // namespace zarnui
