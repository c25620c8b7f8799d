/*
 * Shows one config page as a scrolling list of option rows, with the focused option's description
 * beside it and, on pages that need confirmation, an Apply button below. Edits made in a row come
 * back through the change handler and are written to the Config under the edit lock. Changes made
 * elsewhere arrive in the Config's queue, which is emptied on each Update event and passed to the
 * matching rows. The rows and handlers refer to this page and its Config, so the Config must
 * outlive the page.
 */
#include "zarnui/config_options_menu.hpp"

#include "zarnui/button.hpp"
#include "zarnui/context.hpp"

#include <cstdio>
#include <utility>

namespace zarnui {

namespace {

constexpr float list_padding = 16.0f;
constexpr float description_line_height = 28.0f;
constexpr float description_padding = 8.0f;
constexpr std::int32_t apply_button_size = 72;

} // namespace

// The rows are built before the description element exists, which is why the focus handler tests
// that pointer. The footer comes last and only on pages that need confirmation; elsewhere
// apply_button stays null.
ConfigPageOptionsMenu::ConfigPageOptionsMenu(ResourceId resource, Element* in_parent, zarn::config::Config* in_config,
                                             bool markup)
    : ConfigPage(resource, in_parent,
                 event_bit(EventType::Hover) | event_bit(EventType::Update) | event_bit(EventType::MenuAction)),
      config(in_config), descriptions_are_markup(markup) {
    set_as_navigation_container(NavigationType::Vertical);
    render_config_options();

    description_element = get_current_context().create_element<Element>(body->right, 0u, "p", true);
    description_element->set_typography(LabelStyle::Body);
    description_element->set_line_height(description_line_height, Unit::Dp);
    description_element->set_padding(description_padding, Unit::Dp);
    show_description("");

    if (config->requires_confirmation()) {
        render_confirmation_footer();
    }
}

ConfigPageOptionsMenu::~ConfigPageOptionsMenu() = default;

std::string_view ConfigPageOptionsMenu::get_type_name() {
    return "ConfigPageOptionsMenu";
}

// Pages whose descriptions contain tags for line breaks or bold text need the markup flag. Without
// it the text goes through the plain setter.
void ConfigPageOptionsMenu::show_description(const std::string& text) {
    if (descriptions_are_markup) {
        description_element->set_text_unescaped(text);
    } else {
        description_element->set_text(text);
    }
}

// Runs on every Update event, so the state is compared first and the button is touched only when
// it really changes. Does nothing on pages without a footer.
void ConfigPageOptionsMenu::sync_apply_button() {
    if (apply_button != nullptr) {
        const bool pending = config->has_pending_changes();
        if (apply_button->is_enabled() != pending) {
            apply_button->set_enabled(pending);
        }
    }
}

void ConfigPageOptionsMenu::render_config_options() {
    const ContextId context = get_current_context();
    Element* left = body->left;
    left->clear_children();
    left->set_padding(0.0f, Unit::Dp);
    left->set_display(Display::Block);
    left->set_position(Position::Relative);
    left->set_height(100.0f, Unit::Percent);

    option_list = context.create_element<Element>(left, 0u, "div", false);
    option_list->set_display(Display::Block);
    option_list->set_width(100.0f, Unit::Percent);
    // Equal minimum and maximum heights pin the list to the panel, so a long page scrolls inside
    // it and does not stretch the layout.
    option_list->set_min_height(100.0f, Unit::Percent);
    option_list->set_max_height(100.0f, Unit::Percent);
    option_list->set_padding(list_padding, Unit::Dp);
    option_list->set_overflow_y(Overflow::Auto);
    option_list->set_as_navigation_container(NavigationType::Vertical);

    // The vector holds plain pointers to elements owned by the tree. They went away with
    // clear_children above, so the list must be emptied before anything walks it again.
    rows.clear();
    focus_handler = [this](const std::string& option_id) {
        if (description_element == nullptr) {
            return;
        }
        // Remembered so that a description rewritten later can be shown at once if it belongs to
        // this option.
        current_description_option = option_id;
        const auto found = config->schema().options_by_id.find(option_id);
        if (found != config->schema().options_by_id.end()) {
            show_description(config->get_option_description(found->second));
        }
    };
    // The inner scope releases the edit lock before the button is refreshed, so the lock covers
    // the write alone. On pages without confirmation there is no button to refresh.
    change_handler = [this](const std::string& option_id, zarn::config::ConfigValue value) {
        {
            const auto lock = lock_for_edit();
            config->set_option_value(option_id, std::move(value));
        }
        if (config->requires_confirmation()) {
            sync_apply_button();
        }
    };

    // Ids and kinds only: the descriptions may be rewritten from another thread.
    const std::size_t count = config->option_count();
    for (std::size_t i = 0; i < count; ++i) {
        const zarn::config::ConfigOption& option = config->get_option(i);
        // The four row types take the same arguments, so one generic lambda builds them. Row
        // cannot be deduced from a call, hence the explicit template operator() below.
        const auto make = [&]<typename Row>() -> ConfigOptionElement* {
            return context.create_element<Row>(option_list, option.id, i, config, change_handler, focus_handler);
        };
        ConfigOptionElement* row = nullptr;
        switch (option.type) {
        case zarn::config::ConfigOptionType::Enum: row = make.template operator()<ConfigOptionEnum>(); break;
        case zarn::config::ConfigOptionType::Number: row = make.template operator()<ConfigOptionNumber>(); break;
        case zarn::config::ConfigOptionType::String: row = make.template operator()<ConfigOptionString>(); break;
        case zarn::config::ConfigOptionType::Bool: row = make.template operator()<ConfigOptionBool>(); break;
        }
        // An option of an unknown type gets no row. The position in rows can therefore differ from
        // the option index, and later lookups go by id.
        if (row == nullptr) {
            continue;
        }
        // Needed for text and toggle rows, whose constructors do not set the enabled state.
        row->set_option_enabled();
        row->update_visibility();
        rows.push_back(row);
    }
}

void ConfigPageOptionsMenu::render_confirmation_footer() {
    ConfigHeaderFooter* bar = add_footer();
    bar->set_as_navigation_container(NavigationType::Horizontal);
    apply_button =
        get_current_context().create_element<Button>(bar->right, "Apply", ButtonStyle::Secondary, apply_button_size);
    // Starts off because nothing has been edited yet; sync_apply_button turns it on once the
    // Config reports pending changes.
    apply_button->set_enabled(false);
    apply_button->set_as_primary_focus(true);
    apply_button->add_pressed_callback([this] {
        {
            const auto lock = lock_for_edit();
            config->apply_and_save();
        }
        // Asks the Config again and does not assume false, so the button stays on if something is
        // still pending after the save.
        apply_button->set_enabled(config->has_pending_changes());
    });
}

void ConfigPageOptionsMenu::process_event(const Event& event) {
    switch (event.type) {
    case EventType::MenuAction:
        // The menu action saves the same way as the button. The button's state is not touched
        // here; the next Update event brings it into line. Pages without confirmation ignore the
        // action.
        if (std::get<EventMenuAction>(event.variant).action == MenuAction::Apply && config->requires_confirmation()) {
            const auto lock = lock_for_edit();
            config->apply_and_save();
        }
        break;
    case EventType::Update:
        sync_apply_button();
        process_option_notifications();
        break;
    // The description is cleared when the pointer leaves the page; hover gained needs nothing
    // here, as the rows report it themselves.
    case EventType::Hover:
        if (!std::get<EventHover>(event.variant).active && description_element != nullptr) {
            show_description("");
        }
        break;
    default: break;
    }
}

void ConfigPageOptionsMenu::process_option_notifications() {
    // Asks for the next update before any work is done, so the queue is polled again even when
    // this round finds it empty.
    queue_update();
    // Taken and emptied in one step: an entry queued meanwhile on another thread
    // stays for the next frame.
    const std::vector<zarn::config::QueuedOptionUpdate> updates = config->take_queued_updates();
    for (const zarn::config::QueuedOptionUpdate& update : updates) {
        // Checked before get_option is called, so an index beyond the last option is skipped.
        if (update.option_index >= config->option_count()) {
            continue;
        }
        const std::string& option_id = config->get_option(update.option_index).id;
        ConfigOptionElement* row = nullptr;
        for (ConfigOptionElement* candidate : rows) {
            if (candidate->get_option_id() == option_id) {
                row = candidate;
                break;
            }
        }
        if (row == nullptr) {
            std::printf("Failed to update conf option: '%s'\n", option_id.c_str());
            continue;
        }
        // One entry can carry several kinds of change for the same option, and each is handled in
        // turn. The rows read the current state from the Config, so repeated entries do no more
        // than refresh the row again.
        for (const zarn::config::OptionUpdateType type : update.types) {
            switch (type) {
            case zarn::config::OptionUpdateType::Disabled: row->set_option_enabled(); break;
            case zarn::config::OptionUpdateType::Hidden: row->update_visibility(); break;
            case zarn::config::OptionUpdateType::DisabledReason:
                // Only enum rows have a note label. For other rows the cast gives null and the
                // change is passed over.
                if (auto* enum_row = dynamic_cast<ConfigOptionEnum*>(row)) {
                    enum_row->update_disabled_reason();
                }
                break;
            case zarn::config::OptionUpdateType::EnumDisabled:
                if (auto* enum_row = dynamic_cast<ConfigOptionEnum*>(row)) {
                    enum_row->set_option_enabled();
                }
                break;
            // This is how a window mode switched with F11 reaches the radio while the page is
            // open.
            case zarn::config::OptionUpdateType::Value: row->update_from_config(); break;
            case zarn::config::OptionUpdateType::Description:
                // Only the description on display has to be replaced. For the other options the
                // new text is fetched when they next gain focus.
                if (description_element != nullptr && current_description_option == option_id) {
                    show_description(config->get_option_description(update.option_index));
                }
                break;
            default: break;
            }
        }
    }
}

} // namespace zarnui
