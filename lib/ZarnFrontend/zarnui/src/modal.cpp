/*
 * Builds modal windows from nested elements and runs them, with a plain kind and a kind whose body
 * shows one page per tab. Input reaches a modal as a MenuAction event, which looks up and runs the
 * callback registered for that action; the same table feeds the footer that names the actions and
 * their bindings. Tab changes go through a gate where the current tab can refuse, and the page
 * itself is built later, on an Update event. The creation functions open a new context before
 * constructing, because the constructors take their elements from the current context.
 */
#include "zarnui/modal.hpp"

#include "zarnui/context.hpp"
#include "zarnui/label.hpp"
#include "zarnui/tab_set.hpp"
#include "zarnui/ui_state.hpp"
#include "zarnui/ui_update.hpp"

#include "zarninput/game_inputs.hpp"
#include "zarninput/player_slots.hpp"
#include "zarninput/profiles.hpp"

#include <array>
#include <cstring>
#include <utility>

namespace zarnui {

namespace {

// Matches footer_height: the wrapper keeps 64 dp free below the window, and the footer, 64 dp high
// at the bottom of the overlay, fits in that strip. Raising the footer height alone would make it
// overlap the window.
constexpr float wrapper_padding = 64.0f;
constexpr float window_max_width = 1920.0f;
constexpr float window_radius = 16.0f;
constexpr float header_side_padding = 8.0f;
constexpr float footer_side_padding = 64.0f;
constexpr float footer_max_width = 2048.0f;
constexpr float footer_height = 64.0f;
constexpr float footer_gap = 32.0f;
constexpr float prompt_gap = 4.0f;
constexpr std::uint16_t binding_font_weight = 400;

// The order the footer names the actions in.
constexpr std::array<MenuAction, 6> prompt_order = {MenuAction::Accept,  MenuAction::Back,     MenuAction::Toggle,
                                                    MenuAction::TabLeft, MenuAction::TabRight, MenuAction::Apply};

struct PromptSource {
    // Single-player mode gives 0 for the controller and 1 for the keyboard. The value 2 means no
    // device and leaves the footer without prompts.
    std::int32_t device;
    // Holds -1 together with device 2. That value never reaches get_binding, because
    // render_menu_prompts returns first.
    std::int32_t profile;
};

// Whose bindings the footer shows: the last input's built-in profile in
// single-player mode, else player 0's device and profile.
PromptSource choose_prompt_source() {
    if (zarninput::is_single_player_mode()) {
        if (get_input_mode()) {
            return {0, zarninput::get_controller_sp_profile()};
        }
        return {1, zarninput::get_keyboard_sp_profile()};
    }
    const zarninput::InputDevice state = zarninput::get_player_slot_state(0, false);
    if (state == zarninput::InputDevice::None) {
        return {2, -1};
    }
    return {static_cast<std::int32_t>(state), zarninput::get_player_profile(0, state)};
}

// Zero insets on an absolutely positioned element stretch it to its containing block, so no width
// or height is needed.
void fill_inset(Element& element) {
    element.set_position(Position::Absolute);
    element.set_inset(0.0f, Unit::Px);
}

} // namespace

// FNV-1a over the bytes of the action's 32-bit value. The XOR has to come before the
// multiplication; swapping the two gives a different hash. The result depends on byte order and is
// cut down where size_t is 32 bits, so it suits an in-memory table and not stored data.
std::size_t MenuActionHash::operator()(MenuAction action) const noexcept {
    const auto value = static_cast<std::uint32_t>(action);
    unsigned char bytes[sizeof(value)];
    std::memcpy(bytes, &value, sizeof(value));
    std::uint64_t hash = 14695981039346656037ull;
    for (const unsigned char byte : bytes) {
        hash ^= byte;
        hash *= 1099511628211ull;
    }
    return static_cast<std::size_t>(hash);
}

ModalOverlay::ModalOverlay(ResourceId resource, Element* in_parent)
    : Element(resource, in_parent,
              event_bit(EventType::Click) | event_bit(EventType::Focus) | event_bit(EventType::Hover) |
                  event_bit(EventType::Enable),
              "div", false) {
    set_display(Display::Block);
    fill_inset(*this);
    set_background_color(ThemeColor::BGOverlay);
}

std::string_view ModalOverlay::get_type_name() {
    return "ModalOverlay";
}

Modal::Modal(ResourceId resource, Element* in_parent, ContextId in_context, ModalType type)
    : Element(resource, in_parent, event_bit(EventType::MenuAction), "div", false), modal_type(type),
      context(in_context) {
    // A new modal starts hidden; open() switches it to Block.
    set_display(Display::None);
    fill_inset(*this);

    const ContextId current = get_current_context();
    // The overlay has to exist before the set_menu_action call at the end of this constructor,
    // because that call renders the footer as a child of the overlay.
    overlay = current.create_element<ModalOverlay>(this);

    Element* wrapper = current.create_element<Element>(overlay, 0u, "div", false);
    wrapper->set_display(Display::Flex);
    fill_inset(*wrapper);
    wrapper->set_padding(wrapper_padding, Unit::Dp);
    wrapper->set_align_items(AlignItems::Center);
    wrapper->set_justify_content(JustifyContent::Center);

    window = current.create_element<Element>(wrapper, 0u, "div", false);
    window->set_display(Display::Flex);
    window->set_position(Position::Relative);
    window->set_flex(1.0f, 1.0f);
    window->set_flex_basis(100.0f, Unit::Percent);
    window->set_flex_direction(FlexDirection::Column);
    window->set_width(100.0f, Unit::Percent);
    window->set_max_width(window_max_width, Unit::Dp);
    window->set_height(100.0f, Unit::Percent);
    // With the 1920 dp width limit, the auto margins centre the window on wider screens.
    window->set_margin_auto();
    window->set_border_width(border_width, Unit::Dp);
    window->set_border_color(ThemeColor::Border);
    window->set_border_radius(window_radius, Unit::Dp);
    // Opaque: a page's text stands on its own colour, whatever is behind; the
    // overlay dims that.
    window->set_background_color(ThemeColor::ModalOverlay, 255);
    window->set_as_navigation_container(NavigationType::Vertical);
    window->set_nav_wrapping(true);

    header = current.create_element<ConfigHeaderFooter>(window, true);
    header->set_padding_top(0.0f, Unit::Dp);
    header->set_padding_bottom(0.0f, Unit::Dp);
    header->set_padding_left(header_side_padding, Unit::Dp);
    header->set_padding_right(header_side_padding, Unit::Dp);
    // Same radius as the window, so the header's upper corners follow the window's rounded edge.
    header->set_border_top_left_radius(window_radius, Unit::Dp);
    header->set_border_top_right_radius(window_radius, Unit::Dp);

    body = current.create_element<Element>(window, 0u, "div", false);
    body->set_display(Display::Flex);
    body->set_position(Position::Relative);
    body->set_flex_grow(1.0f);
    body->set_flex_shrink(1.0f);
    body->set_flex_basis_auto();
    body->set_flex_direction(FlexDirection::Row);
    body->set_width(100.0f, Unit::Percent);

    // Through the virtual slot, so a tabbed modal's own close runs.
    set_menu_action(
        MenuAction::Toggle, [this] { (void)this->close(); }, "Close");
}

Modal::~Modal() = default;

std::string_view Modal::get_type_name() {
    return "Modal";
}

// A context that is already shown is not shown a second time, but the flag and the display mode
// are set either way.
void Modal::open() {
    if (!is_context_shown(context)) {
        show_context(context);
    }
    open_flag = true;
    set_display(Display::Block);
}

bool Modal::close() {
    if (is_context_shown(context)) {
        set_display(Display::None);
        hide_context(context);
    }
    // Runs even when the context was already hidden, so on_close is called on every call of this
    // base version. The flag is cleared first, so the callback sees the modal as closed.
    open_flag = false;
    if (on_close) {
        on_close();
    }
    return true;
}

void Modal::set_menu_action(MenuAction action, std::function<void()> callback, std::string label) {
    // Creates the entry or overwrites the earlier one, so an action has one callback at most. An
    // empty label keeps the action working but leaves it out of the footer, and an empty callback
    // does the reverse.
    MenuActionEntry& entry = menu_actions[action];
    entry.action = std::move(callback);
    entry.label = std::move(label);
    render_menu_prompts();
}

// Rebuilds the prompts from menu_actions. The footer element is created on the first call and
// reused afterwards, with just its children replaced. Prompts follow prompt_order, not
// registration order: a tabbed modal registers Close before Back, yet the footer names Back first.
void Modal::render_menu_prompts() {
    const ContextId current = get_current_context();
    if (prompt_footer != nullptr) {
        prompt_footer->clear_children();
    } else {
        prompt_footer = current.create_element<Element>(overlay, 0u, "div", false);
        prompt_footer->set_position(Position::Absolute);
        prompt_footer->set_bottom(0.0f, Unit::Px);
        prompt_footer->set_margin_left_auto();
        prompt_footer->set_margin_right_auto();
        prompt_footer->set_padding_left(footer_side_padding, Unit::Dp);
        prompt_footer->set_padding_right(footer_side_padding, Unit::Dp);
        prompt_footer->set_width(100.0f, Unit::Percent);
        prompt_footer->set_max_width(footer_max_width, Unit::Dp);
        prompt_footer->set_height(footer_height, Unit::Dp);
        prompt_footer->set_display(Display::Flex);
        prompt_footer->set_justify_content(JustifyContent::FlexStart);
        prompt_footer->set_align_items(AlignItems::Center);
        prompt_footer->set_gap(footer_gap, Unit::Dp);
    }

    const PromptSource source = choose_prompt_source();
    // Stored before the early return below. Otherwise, with no device, the Update check would keep
    // finding a difference and render again on every update.
    prompt_device = source.device;
    prompt_profile = source.profile;
    if (source.device == 2) {
        return;
    }

    for (const MenuAction action : prompt_order) {
        const auto found = menu_actions.find(action);
        if (found == menu_actions.end() || found->second.label.empty()) {
            continue;
        }
        const std::uint32_t input = get_menu_action_input(action);
        // An input number outside the game inputs has no bindings to look up, so the action gets
        // no prompt.
        if (input >= zarninput::game_input_count) {
            continue;
        }
        std::vector<zarninput::InputField> shown;
        for (std::size_t slot = 0; slot < zarninput::bindings_per_input; ++slot) {
            const zarninput::InputField binding =
                zarninput::get_binding(source.profile, static_cast<zarninput::GameInput>(input), slot);
            if (binding.input_type == zarninput::InputType::None) {
                continue;
            }
            // Special keyboard codes are not drawn. If an action has no other binding, the list
            // stays empty and its label is dropped too, so no label appears without a glyph.
            if (binding.input_type == zarninput::InputType::Keyboard && is_special_binding_code(binding.input_id)) {
                continue;
            }
            shown.push_back(binding);
        }
        if (shown.empty()) {
            continue;
        }
        Element* prompt = current.create_element<Element>(prompt_footer, 0u, "span", false);
        prompt->set_display(Display::Flex);
        prompt->set_flex_direction(FlexDirection::Row);
        prompt->set_align_items(AlignItems::Center);
        prompt->set_gap(prompt_gap, Unit::Dp);
        prompt->set_color(ThemeColor::TextA80);
        current.create_element<Label>(prompt, found->second.label + ":", LabelStyle::Label3);
        for (const zarninput::InputField& binding : shown) {
            Label* glyph =
                current.create_element<Label>(prompt, zarninput::binding_to_string(binding), LabelStyle::Label3);
            glyph->set_font_family("promptfont");
            glyph->set_font_style(FontStyle::Normal);
            glyph->set_font_weight(binding_font_weight);
        }
    }
}

void Modal::process_event(const Event& event) {
    switch (event.type) {
    case EventType::MenuAction: {
        const auto found = menu_actions.find(std::get<EventMenuAction>(event.variant).action);
        if (found != menu_actions.end() && found->second.action) {
            // A copy: the action may replace its own entry.
            const std::function<void()> action = found->second.action;
            action();
        }
        break;
    }
    // Polls for a change of device or profile, so that the footer follows the player from keyboard
    // to controller without a notification. Each Update queues the next, also while the modal is
    // closed, which lets the check resume after it is opened again.
    case EventType::Update:
        if (open_flag) {
            const PromptSource source = choose_prompt_source();
            if (source.device != prompt_device || source.profile != prompt_profile) {
                render_menu_prompts();
            }
        }
        queue_update();
        break;
    default: break;
    }
}

TabbedModal::TabbedModal(ResourceId resource, Element* in_parent, ContextId in_context, ModalType type)
    : Modal(resource, in_parent, in_context, type) {
    // The base constructor has already registered Toggle, so these entries add to it. Back moves
    // focus to the active tab and does not close the modal.
    set_menu_action(
        MenuAction::Back,
        [this] {
            if (tab_set != nullptr) {
                tab_set->focus_active_tab();
            }
        },
        "Back");
    set_menu_action(
        MenuAction::TabLeft, [this] { step_tab(-1); }, "Previous Tab");
    set_menu_action(
        MenuAction::TabRight, [this] { step_tab(1); }, "Next Tab");
}

std::string_view TabbedModal::get_type_name() {
    return "TabbedModal";
}

bool TabbedModal::is_tab_index(std::int32_t index) const {
    return index >= 0 && static_cast<std::size_t>(index) < tabs.size();
}

// Adds the tab to the vector and to the tab set in the same call. The rest of the class uses one
// index for both, so the two must grow together and in the same order.
void TabbedModal::add_tab(std::string name, std::string tab_id, std::function<void(ContextId, Element*)> builder,
                          std::function<bool(TabCloseContext)> can_close,
                          std::function<void(TabCloseContext)> close_handler) {
    TabContext& tab = tabs.emplace_back();
    tab.name = std::move(name);
    tab.id = std::move(tab_id);
    tab.page_builder = std::move(builder);
    tab.can_close = std::move(can_close);
    tab.on_close = std::move(close_handler);
    (void)initialize_tab(tab);
}

std::int32_t TabbedModal::initialize_tab(TabContext& tab) {
    if (tab_set == nullptr) {
        // With tabs in its left part, the header drops the side padding that the base constructor
        // gave it. This and the tab set's creation happen once, at the first tab.
        header->set_padding_left(0.0f, Unit::Dp);
        tab_set = get_current_context().create_element<TabSet>(header->left);
        tab_set->set_tab_changed_callback([this](std::int32_t index) { leave_current_tab(index); });
    }
    return tab_set->add_tab(tab.name);
}

// Decides whether a move from current_tab to n goes through. Moving from tab 1 to tab 2, tab 1 is
// asked through can_close, then its on_close runs while current_tab is still 1 and its page is
// still in the body. After that current_tab becomes 2, and the next Update replaces the page.
void TabbedModal::leave_current_tab(std::int32_t n) {
    if (is_tab_index(current_tab)) {
        // Copies: a callback may add tabs and move the vector.
        const TabContext tab = tabs[static_cast<std::size_t>(current_tab)];
        if (tab.can_close && !tab.can_close(TabCloseContext::SwitchingTab)) {
            // On a refusal the tab set has to be put back on the old tab, or its highlight would
            // differ from the page shown. current_tab is left as it was.
            tab_set->set_active_tab(current_tab, false);
            return;
        }
        if (tab.on_close) {
            tab.on_close(TabCloseContext::SwitchingTab);
        }
    }
    current_tab = n;
}

void TabbedModal::step_tab(std::int32_t direction) {
    if (tabs.empty() || tab_set == nullptr) {
        return;
    }
    const std::int32_t n = tab_set->next_enabled_tab(tab_set->get_active_index(), direction);
    tab_set->set_active_tab(n, true);
    // A refused switch leaves current_tab on the old index, so the comparison fails and focus is
    // not moved.
    if (current_tab == n) {
        tab_set->focus_active_tab();
    }
}

void TabbedModal::set_active_tab(std::int32_t index) {
    if (tab_set != nullptr) {
        tab_set->set_active_tab(index, true);
    }
}

// Returns the first match, so a later tab with a duplicate id cannot be reached this way. Gives -1
// for an unknown id or when there is no tab set yet.
std::int32_t TabbedModal::find_tab(std::string_view tab_id) const {
    if (tab_set == nullptr) {
        return -1;
    }
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        if (tabs[i].id == tab_id) {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

void TabbedModal::select_tab_by_id(std::string_view tab_id) {
    const std::int32_t index = find_tab(tab_id);
    if (index >= 0) {
        set_active_tab(index);
    }
}

void TabbedModal::set_tab_enabled(std::string_view tab_id, bool on) {
    const std::int32_t index = find_tab(tab_id);
    if (index >= 0) {
        // No null check is needed here: find_tab returns an index of 0 or more just when tab_set
        // exists.
        tab_set->set_tab_enabled(index, on);
    }
}

void TabbedModal::process_event(const Event& event) {
    if (event.type == EventType::Update) {
        // Building waits for an Update, so several switches before it cost one build, for the last
        // tab chosen. Choosing the tab already built keeps its elements. An index outside the tabs
        // empties the body and builds nothing.
        if (built_tab != current_tab) {
            body->clear_children();
            if (is_tab_index(current_tab)) {
                // A copy, because the builder may add tabs and so move the vector that holds it.
                const auto builder = tabs[static_cast<std::size_t>(current_tab)].page_builder;
                if (builder) {
                    builder(context, body);
                }
            }
            built_tab = current_tab;
        }
        queue_update();
    }
    // The base handles menu actions and the footer check, so every event is passed on.
    Modal::process_event(event);
}

void TabbedModal::open() {
    // The base goes first so that the modal is displayed before focus is moved into it. The tab
    // set's active index is then taken over as current_tab, for the next Update to build.
    Modal::open();
    if (tab_set != nullptr) {
        tab_set->focus_active_tab();
        leave_current_tab(tab_set->get_active_index());
    }
}

bool TabbedModal::close() {
    if (is_tab_index(current_tab)) {
        const TabContext tab = tabs[static_cast<std::size_t>(current_tab)];
        // A refusal returns false before anything is hidden, so the modal stays open. Otherwise
        // the tab's on_close runs ahead of the modal's own.
        if (tab.can_close && !tab.can_close(TabCloseContext::ModalClosing)) {
            return false;
        }
        if (tab.on_close) {
            tab.on_close(TabCloseContext::ModalClosing);
        }
    }
    return Modal::close();
}

namespace {

template <typename ModalKind>
ModalKind* create_modal_in_own_context(ModalType type) {
    const ContextId context = create_context();
    // The context must be open while the modal is constructed, since the constructor calls
    // get_current_context, and is closed again once the element exists. The modal comes back
    // hidden, so the caller still has to call open().
    context.open();
    ModalKind* modal = context.create_element<ModalKind>(context.get_root_element(), context, type);
    context.close();
    return modal;
}

} // namespace

TabbedModal* create_tabbed_modal(ModalType type) {
    return create_modal_in_own_context<TabbedModal>(type);
}

Modal* create_modal(ModalType type) {
    return create_modal_in_own_context<Modal>(type);
}

} // namespace zarnui
