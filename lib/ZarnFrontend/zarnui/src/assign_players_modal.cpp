/*
 * Builds and runs the dialog in which players join with their devices. init_assign_players_context
 * makes a hidden modal in a context of its own, open_assign_players_modal shows it, and an update
 * that queues the next one then polls the input layer, refreshing cards, buttons and focus. The
 * buttons, the menu actions and a stop by Escape end the assignment through request_close, while
 * the hiding is done separately by close_assign_players_modal. The instance pointer and the
 * context identifier are shared between threads under one mutex, which is not recursive, so code
 * that holds it must not call the getters.
 */
#include "zarnui/config_controls.hpp"

#include "zarnui/button.hpp"
#include "zarnui/context.hpp"
#include "zarnui/label.hpp"
#include "zarnui/pill_button.hpp"
#include "zarnui/player_card.hpp"
#include "zarnui/ui_state.hpp"

#include "zarninput/player_assignment.hpp"
#include "zarninput/player_slots.hpp"

#include "RmlUi/Core/Event.h"

#include <mutex>

namespace zarnui {

namespace {

constexpr std::int32_t modal_button_size = 72;
constexpr float card_spacer_width = 128.0f;
constexpr std::uint64_t cards_per_row = 4;
// Twelve players fill three rows of four; the thirteenth would start a fourth row, and from there
// on the card area scrolls.
constexpr std::uint64_t scrolling_player_count = 13;

// Guards the pointer against the modal's destruction while the input thread
// closes it.
std::mutex& modal_mutex() {
    // A function-local static is built at the first call, and the language makes that safe when
    // two threads arrive together.
    static std::mutex mutex;
    return mutex;
}
// Set by the modal's constructor and cleared by its destructor; null means there is no modal to
// open or close.
AssignPlayersModal* modal_instance = nullptr;
ContextId modal_context = ContextId::null();

// The markup layer's identifiers of the Right and Down arrows.
constexpr int key_right = 92;
constexpr int key_down = 93;

// The invisible holder of the focus while players join. Once enough have
// joined, Right or Down from it goes to Confirm, the answer a player then
// wants, rather than to the Retry beside the sink that would start over.
class FocusSink : public Element {
public:
    FocusSink(ResourceId resource, Element* in_parent)
        : Element(resource, in_parent, event_bit(EventType::Navigate), "button", false) {}
    void set_confirm(Button* button) { confirm = button; }
    bool handle_navigation(Rml::Event& event) override {
        // A missing parameter gives 0, which matches neither arrow, and the mask compares the low
        // byte alone.
        const int key = event.GetParameter<int>("key_identifier", 0) & 0xFF;
        // The call to focus() stands last because it has an effect: it is reached only for a right
        // key with an enabled Confirm. If Confirm refuses the focus, the event is left unstopped.
        if (event.GetPhase() != Rml::EventPhase::Target || (key != key_right && key != key_down) ||
            confirm == nullptr || !confirm->is_enabled() || !confirm->focus()) {
            return false;
        }
        // Stopped once the focus has moved, so that the same key press is not also handled further
        // up and moved on from Confirm.
        event.StopPropagation();
        return true;
    }
    std::string_view get_type_name() override { return "FocusSink"; }

private:
    // Null until the modal's constructor has made Confirm, which comes later than the sink;
    // handle_navigation tests for that.
    Button* confirm = nullptr;
};

// Assigning and the pending list below the maximum: presses join players.
bool can_assign_more_players() {
    // With four players, three pending presses still leave room and give true; the fourth gives
    // false, and menu actions work again.
    return zarninput::is_assigning_players() && zarninput::get_pending_player_count() < zarninput::get_player_count();
}

} // namespace

// Takes the modal's lock for the read alone and gives null before the modal is built and after it
// is destroyed.
AssignPlayersModal* get_assign_players_modal() {
    std::lock_guard lock(modal_mutex());
    return modal_instance;
}

// Gives the null identifier until init_assign_players_context has stored the context.
ContextId get_assign_players_context() {
    std::lock_guard lock(modal_mutex());
    return modal_context;
}

// Needs an open context, since the children are created through the current one. The card area
// stays empty here, because the number of players is read when the cards are rendered.
AssignPlayersModal::AssignPlayersModal(ResourceId resource, Element* in_parent)
    : Element(resource, in_parent, event_bit(EventType::MenuAction) | event_bit(EventType::Update), "div", false) {
    const ContextId ui = get_current_context();
    set_display(Display::Flex);
    set_flex_direction(FlexDirection::Column);
    set_background_color(ThemeColor::Transparent);
    // The modal starts hidden; opening switches it to Block and closing back to None.
    set_display(Display::None);
    set_as_navigation_container(NavigationType::Auto);
    {
        std::lock_guard lock(modal_mutex());
        modal_instance = this;
    }

    // Made before the centring box, so that the dimming layer lies beneath the dialog.
    auto* backdrop = ui.create_element<Element>(this, 0u, "div", false);
    backdrop->set_background_color(ThemeColor::BGOverlay);
    backdrop->set_position(Position::Absolute);
    backdrop->set_inset(0.0f, Unit::Dp);

    auto* centring = ui.create_element<Element>(this, 0u, "div", false);
    centring->set_display(Display::Flex);
    centring->set_position(Position::Absolute);
    centring->set_inset(0.0f, Unit::Dp);
    centring->set_align_items(AlignItems::Center);
    centring->set_justify_content(JustifyContent::Center);

    auto* dialog = ui.create_element<Element>(centring, 0u, "div", false);
    dialog->set_display(Display::Flex);
    dialog->set_position(Position::Relative);
    dialog->set_flex(1.0f, 1.0f);
    // Full width up to the maximum below: the dialog shrinks with a narrow window and stops
    // growing at 700 dp.
    dialog->set_flex_basis(100.0f, Unit::Percent);
    dialog->set_flex_direction(FlexDirection::Column);
    dialog->set_width(100.0f, Unit::Percent);
    dialog->set_gap(20.0f, Unit::Dp);
    dialog->set_max_width(700.0f, Unit::Dp);
    dialog->set_height_auto();
    dialog->set_margin_auto();
    dialog->set_border_width(1.1f, Unit::Dp);
    dialog->set_border_radius(16.0f, Unit::Dp);
    dialog->set_border_color(ThemeColor::Border);
    // Opaque over the page behind, which the backdrop dims.
    dialog->set_background_color(ThemeColor::ModalOverlay, 255);

    auto* title = ui.create_element<Element>(dialog, 0u, "div", false);
    title->set_display(Display::Block);
    title->set_width(100.0f, Unit::Percent);
    title->set_height_auto();
    title->set_padding_top(16.0f, Unit::Dp);
    title->set_padding_left(20.0f, Unit::Dp);
    title->set_padding_right(20.0f, Unit::Dp);
    ui.create_element<Label>(title, "Assign Players", LabelStyle::Header3);

    cards_area = ui.create_element<Element>(dialog, 0u, "div", false);
    cards_area->set_width(100.0f, Unit::Percent);
    cards_area->set_padding_left(20.0f, Unit::Dp);
    cards_area->set_padding_right(20.0f, Unit::Dp);
    cards_area->set_padding_top(0.0f, Unit::Dp);
    cards_area->set_padding_bottom(0.0f, Unit::Dp);

    auto* bar = ui.create_element<Element>(dialog, 0u, "div", false);
    bar->set_display(Display::Flex);
    bar->set_position(Position::Relative);
    bar->set_flex_direction(FlexDirection::Row);
    bar->set_as_navigation_container(NavigationType::Horizontal);
    bar->set_align_items(AlignItems::Center);
    bar->set_justify_content(JustifyContent::SpaceBetween);
    bar->set_width(100.0f, Unit::Percent);
    bar->set_height_auto();
    bar->set_padding_top(0.0f, Unit::Dp);
    bar->set_padding_bottom(20.0f, Unit::Dp);
    bar->set_padding_left(20.0f, Unit::Dp);
    bar->set_padding_right(20.0f, Unit::Dp);
    // Makes one of the bar's two button groups. The bar's SpaceBetween pushes them apart: Keep on
    // the left, Retry and Confirm on the right.
    const auto group = [&](JustifyContent justify) {
        auto* box = ui.create_element<Container>(bar, FlexDirection::Row, justify, 0u);
        box->set_align_items(AlignItems::Center);
        box->set_width_auto();
        box->set_height_auto();
        box->set_flex_basis_auto();
        box->set_gap(12.0f, Unit::Dp);
        return box;
    };
    // The sink stands first in the button bar: from it, Right and Tab go on
    // to the buttons, not to the add-keyboard pill above them.
    auto* sink = ui.create_element<FocusSink>(bar);
    focus_sink = sink;
    // Out of the layout flow, without size and fully transparent, the sink takes no room in the
    // bar yet can still hold the focus.
    focus_sink->set_position(Position::Absolute);
    focus_sink->set_width(0.0f, Unit::Dp);
    focus_sink->set_height(0.0f, Unit::Dp);
    focus_sink->set_opacity(0.0f);
    focus_sink->enable_focus();

    Container* start = group(JustifyContent::FlexStart);
    Container* end = group(JustifyContent::FlexEnd);

    keep_button = ui.create_element<Button>(start, "Keep players", ButtonStyle::Tertiary, modal_button_size);
    keep_button->set_enabled(false);
    // Ends the assignment through finish_player_assignment, where Confirm goes through
    // commit_player_assignment.
    keep_button->add_pressed_callback([this] { request_close(&zarninput::finish_player_assignment); });

    retry_button = ui.create_element<Button>(end, "Retry", ButtonStyle::Warning, modal_button_size);
    retry_button->set_enabled(false);
    retry_button->add_pressed_callback([this] {
        // The sink must be enabled and focusable before it can take the focus, and it takes it
        // from Retry before refresh_buttons disables that button. The refresh follows the start
        // because it chooses the buttons by is_assigning_players().
        focus_sink->set_enabled(true);
        focus_sink->set_focusable(true);
        focus_sink->focus();
        zarninput::start_player_assignment();
        refresh_buttons();
    });

    confirm_button = ui.create_element<Button>(end, "Confirm", ButtonStyle::Primary, modal_button_size);
    confirm_button->set_enabled(false);
    // The sink was made first for its place in the focus order, so it learns of Confirm only now.
    sink->set_confirm(confirm_button);
    confirm_button->add_pressed_callback([this] { request_close(&zarninput::commit_player_assignment); });
}

AssignPlayersModal::~AssignPlayersModal() {
    std::lock_guard lock(modal_mutex());
    // Clears the pointer only if it still names this modal, so that destroying an older one does
    // not hide a newer one. Taking the lock also waits for a close in progress on the input
    // thread.
    if (modal_instance == this) {
        modal_instance = nullptr;
    }
}

std::string_view AssignPlayersModal::get_type_name() {
    return "AssignPlayersModal";
}

// Rebuilds the card area from the present player count. It runs at opening and again from an
// update when the count no longer matches the cards.
void AssignPlayersModal::render_player_cards() {
    const ContextId ui = get_current_context();
    cards_area->clear_children();
    // The list points at elements of the area just cleared, so both are emptied together.
    player_cards.clear();
    const std::uint64_t n = zarninput::get_player_count();
    const bool scrolling = n >= scrolling_player_count;
    cards_area->set_max_height(scrolling ? 528.0f : 1080.0f, Unit::Dp);
    cards_area->set_overflow_y(Overflow::Auto);
    cards_area->set_padding_top(scrolling ? 20.0f : 0.0f, Unit::Dp);
    cards_area->set_padding_bottom(scrolling ? 20.0f : 0.0f, Unit::Dp);
    cards_area->set_border_top_width(scrolling ? 1.1f : 0.0f, Unit::Dp);
    cards_area->set_border_bottom_width(scrolling ? 1.1f : 0.0f, Unit::Dp);
    cards_area->set_border_color(scrolling ? ThemeColor::Border : ThemeColor::Transparent);

    Element* row = nullptr;
    for (std::uint64_t i = 0; i < n; i++) {
        // Cards 0, 4, 8 and so on start a new row, and row then stays on the last one for the
        // spacers after the loop.
        if (i % cards_per_row == 0) {
            row = ui.create_element<Element>(cards_area, 0u, "div", false);
            row->set_display(Display::Flex);
            row->set_flex_direction(FlexDirection::Row);
            row->set_justify_content(JustifyContent::SpaceBetween);
            row->set_align_items(AlignItems::Center);
            row->set_width(100.0f, Unit::Percent);
            row->set_gap(12.0f, Unit::Dp);
            row->set_as_navigation_container(NavigationType::Horizontal);
        }
        auto* card = ui.create_element<PlayerCard>(row, static_cast<std::uint32_t>(i), true);
        player_cards.push_back(card);
        if (scrolling) {
            // The negative margin and the equal padding cancel out for the card's content, while
            // the card's box reaches 20 dp further up.
            card->set_margin_top(-20.0f, Unit::Dp);
            card->set_padding_top(20.0f, Unit::Dp);
            card->set_padding_bottom(20.0f, Unit::Dp);
        } else if (i + cards_per_row < n) {
            // Given to cards with another one directly below. With six players, cards 0 and 1 get
            // it, as 0 + 4 and 1 + 4 are below 6; cards 2 to 5 do not.
            card->set_padding_bottom(20.0f, Unit::Dp);
        }
    }
    // Fills a short last row so that SpaceBetween keeps its cards under the columns above. Six
    // players leave 6 % 4 = 2 cards there and get two spacers; eight need none. A single row has
    // no columns to match and is left as it is.
    if (n > cards_per_row && n % cards_per_row != 0) {
        for (std::uint64_t s = 0; s < cards_per_row - n % cards_per_row; s++) {
            auto* spacer = ui.create_element<Element>(row, 0u, "div", false);
            spacer->set_width(card_spacer_width, Unit::Dp);
        }
    }
}

// The flag is set before the assignment is ended, so that a later leave() does nothing. It stays
// set until the modal is opened again.
void AssignPlayersModal::request_close(void (*end_assignment)()) {
    close_requested = true;
    end_assignment();
}

// Closes without a button having been pressed. If an assignment ran and enough players are
// pending, their choice is committed; otherwise it ends as Keep does. A close already asked for
// stands, so that a second one cannot change its outcome.
void AssignPlayersModal::leave(bool ran_assignment) {
    if (close_requested) {
        return;
    }
    const bool joined = ran_assignment && zarninput::has_minimum_pending_players();
    request_close(joined ? &zarninput::commit_player_assignment : &zarninput::finish_player_assignment);
}

// Sets the buttons for one of two states. While assigning, Keep is hidden and Retry and Confirm
// are shown, with the updates deciding when they are enabled. Otherwise Confirm is hidden, and
// Keep stands beside the same retry button, now named Reassign.
void AssignPlayersModal::refresh_buttons() {
    if (zarninput::is_assigning_players()) {
        keep_button->set_display(Display::None);
        keep_button->set_enabled(false);
        retry_button->set_enabled(false);
        retry_button->set_text("Retry");
        confirm_button->set_display(Display::Flex);
    } else {
        keep_button->set_display(Display::Flex);
        keep_button->set_enabled(zarninput::has_minimum_players());
        retry_button->set_enabled(true);
        retry_button->set_text("Reassign");
        // Keep is enabled only with enough players already assigned; without them the focus goes
        // to Reassign, which was enabled just above.
        if (keep_button->is_enabled()) {
            keep_button->focus();
        } else {
            retry_button->focus();
        }
        confirm_button->set_display(Display::None);
    }
}

// With hold, the sink is made focusable if needed and takes the focus at this call. Without it,
// the sink is retired only after the focus has gone elsewhere, since disabling the focused element
// would leave the focus nowhere.
void AssignPlayersModal::update_focus_sink(bool hold) {
    if (hold) {
        if (!focus_sink->is_enabled()) {
            focus_sink->set_enabled(true);
            focus_sink->set_focusable(true);
        }
        focus_sink->focus();
    } else if (focus_sink->is_enabled() && get_current_context().get_focused_element() != focus_sink) {
        focus_sink->set_enabled(false);
        focus_sink->set_focusable(false);
    }
}

void AssignPlayersModal::process_event(const Event& event) {
    // Returning here without queueing an update ends the chain of updates of a closed modal;
    // opening it starts a new one.
    if (!open.load()) {
        return;
    }
    if (event.type == EventType::MenuAction) {
        // Presses are still joining players, so Toggle and Back must not close the dialog or move
        // the focus.
        if (can_assign_more_players()) {
            return;
        }
        const MenuAction action = std::get<EventMenuAction>(event.variant).action;
        if (action == MenuAction::Toggle) {
            leave(saw_assigning);
        } else if (action == MenuAction::Back) {
            // Back works in two steps: the first press moves the focus to Keep, and a second one,
            // with Keep focused, closes the dialog.
            if (get_current_context().get_focused_element() == keep_button) {
                request_close(&zarninput::finish_player_assignment);
            } else if (keep_button->is_enabled()) {
                // Hidden and disabled while assigning, it could not hold the focus.
                keep_button->focus();
            }
        }
        return;
    }
    if (event.type != EventType::Update) {
        return;
    }
    // The player count can change while the dialog is open, and the cards must match it before
    // their pills are looked up below.
    if (player_cards.empty() || player_cards.size() != zarninput::get_player_count()) {
        render_player_cards();
    }
    // Which card holds the pill tells whether it moved: a new pill may be made
    // where the old one was freed.
    const std::size_t pill_card = current_pill_card();
    // An index equal to the list's size means no pill, so the bound is tested before the card is
    // read. The focus is noted before the cards update, because an update may move the pill.
    const bool pill_was_focused = pill_card < player_cards.size() &&
                                  get_current_context().get_focused_element() == player_cards[pill_card]->get_pill();
    for (PlayerCard* card : player_cards) {
        card->update();
    }
    follow_pressed_pill(pill_was_focused && current_pill_card() != pill_card);
    if (zarninput::is_assigning_players()) {
        // Remembered for the Toggle action, whose leave() commits pending players only after an
        // assignment has run.
        saw_assigning = true;
        const bool ready = zarninput::has_minimum_pending_players();
        // Until enough players have joined, the sink holds the focus and both buttons are
        // disabled; from then on the focus may move to them.
        update_focus_sink(!ready);
        confirm_button->set_enabled(ready);
        retry_button->set_enabled(ready);
    } else {
        update_focus_sink(false);
        // Stopped by Escape, which the input layer takes while players join:
        // an assignment ran, even one this modal never saw running.
        if (zarninput::take_escape_stop()) {
            leave(true);
        }
    }
    // Asks for the next update, which keeps the dialog following the input layer while it is open.
    queue_update();
}

// Gives the index of the first card that has a pill, or the list's size when none has, a value
// callers must test before indexing.
std::size_t AssignPlayersModal::current_pill_card() const {
    for (std::size_t i = 0; i < player_cards.size(); i++) {
        if (player_cards[i]->get_pill() != nullptr) {
            return i;
        }
    }
    return player_cards.size();
}

void AssignPlayersModal::follow_pressed_pill(bool moved) {
    // The pill is made anew on the next card: it can take the focus once it has
    // been laid out, an update later. With no next card the focus goes to Confirm,
    // so that it is never lost for the focus repair to give to the first pill.
    if (pill_focus_pending) {
        // The earlier request is served before a new move is noted below, so a move seen in this
        // update gets its focus in the next one.
        pill_focus_pending = false;
        if (const std::size_t card = current_pill_card(); card < player_cards.size()) {
            player_cards[card]->get_pill()->focus();
        } else if (confirm_button->is_enabled()) {
            confirm_button->focus();
        }
    }
    if (moved) {
        pill_focus_pending = true;
    }
}

// Whichever context was open is closed for the work and reopened at the end; a null identifier
// means none was open.
void init_assign_players_context() {
    const ContextId context = create_context();
    const ContextId previous = try_close_current_context();
    context.open();
    context.create_element<AssignPlayersModal>(context.get_root_element());
    context.close();
    {
        // Locked only now: the modal's constructor takes the same mutex, and holding it across
        // create_element would deadlock.
        std::lock_guard lock(modal_mutex());
        modal_context = context;
    }
    if (previous != ContextId::null()) {
        previous.open();
    }
}

// Does nothing without a modal. It resets what the last use left behind, then redraws cards and
// buttons from the present state of the input layer.
void open_assign_players_modal() {
    AssignPlayersModal* modal = get_assign_players_modal();
    if (modal == nullptr) {
        return;
    }
    const ContextId context = get_assign_players_context();
    const ContextId previous = try_close_current_context();
    if (!is_context_shown(context)) {
        show_context(context);
    }
    context.open();
    // Must be true before the first update arrives, which would otherwise return at once and queue
    // no other.
    modal->open.store(true);
    modal->saw_assigning = false;
    modal->close_requested = false;
    modal->set_display(Display::Block);
    modal->render_player_cards();
    modal->refresh_buttons();
    modal->queue_update();
    context.close();
    if (previous != ContextId::null()) {
        previous.open();
    }
}

// The input thread's call: the element changes are made with the modal's
// context open, which holds its lock against the UI thread, and the modal's
// lock keeps it from being destroyed meanwhile.
void close_assign_players_modal() {
    // Held to the end of the function. The instance and context are read directly because the
    // getters would lock the same mutex again.
    std::lock_guard lock(modal_mutex());
    AssignPlayersModal* modal = modal_instance;
    if (modal == nullptr) {
        return;
    }
    const ContextId context = modal_context;
    if (is_context_shown(context)) {
        const ContextId previous = try_close_current_context();
        context.open();
        // The element is changed while its context is open; the context is closed again before it
        // is hidden.
        modal->set_display(Display::None);
        context.close();
        hide_context(context);
        if (previous != ContextId::null()) {
            previous.open();
        }
    }
    // Done even if the context was not shown, so that the updates stop in either case.
    modal->open.store(false);
}

} // namespace zarnui
