/*
 * Turns options off or hides them according to the values of other options. A rule links a
 * dependent option to a source option and a list of values; when the source changes,
 * update_option_dependents evaluates its rules and adds or removes the dependents in the disabled
 * and hidden sets. Real changes are queued for whoever shows the page. The direct setters write to
 * the same state and queue, all under mutex_.
 */
#include "zarn/config/config.hpp"

#include <algorithm>

namespace zarn::config {

// The value list is kept per dependent, so adding a rule for the same dependent again replaces its
// list.
void OptionDependencies::add(std::size_t dependent, std::size_t source, const std::vector<ConfigValue>& values) {
    dependents_by_source[source].insert(dependent);
    values_by_dependent[dependent] = values;
}

// Returns the inactive dependents too, so that the caller can undo a rule that no longer holds. If
// option 3 depends on option 0 with values 1 and 2, a source value of 2 gives 3 as true and 0
// gives 3 as false. The match is exact in type as well: the number 1.0 does not equal the enum
// value 1.
std::unordered_map<std::size_t, bool> OptionDependencies::evaluate(std::size_t source, const ConfigValue& value) const {
    std::unordered_map<std::size_t, bool> result;
    auto dependents = dependents_by_source.find(source);
    if (dependents == dependents_by_source.end()) {
        return result;
    }
    for (std::size_t dependent : dependents->second) {
        bool active = false;
        auto values = values_by_dependent.find(dependent);
        if (values != values_by_dependent.end()) {
            active = std::find(values->second.begin(), values->second.end(), value) != values->second.end();
        }
        result.emplace(dependent, active);
    }
    return result;
}

namespace {

// True when the index's membership changed.
bool set_member(std::unordered_set<std::size_t>& set, std::size_t index, bool member) {
    // insert reports false for an index already present and erase returns 0 for one that is
    // absent, so repeating a state queues nothing.
    return member ? set.insert(index).second : set.erase(index) != 0;
}

} // namespace

// Both options must exist, or index_of throws before anything is stored. The rule is only recorded
// here; it takes effect when update_option_dependents next runs for the source.
void Config::add_disable_dependency(std::string_view dependent_id, std::string_view source_id,
                                    const std::vector<ConfigValue>& values) {
    std::size_t dependent = index_of(dependent_id);
    std::size_t source = index_of(source_id);
    std::lock_guard lock(mutex_);
    schema_.disable_dependencies.add(dependent, source, values);
}

void Config::add_hidden_dependency(std::string_view dependent_id, std::string_view source_id,
                                   const std::vector<ConfigValue>& values) {
    std::size_t dependent = index_of(dependent_id);
    std::size_t source = index_of(source_id);
    std::lock_guard lock(mutex_);
    schema_.hidden_dependencies.add(dependent, source, values);
}

// Rules follow the pending values where the page keeps them.
ConfigValue Config::source_value(std::size_t index) const {
    const std::string& id = schema_.options[index].id;
    return value_in(requires_confirmation_ ? state_.temp_values : state_.values, id);
}

// Does not cascade: a rule looks only at the source's value, and disabling or hiding a dependent
// leaves that dependent's value alone. A source index past the end is ignored.
void Config::update_option_dependents(std::size_t source_index) {
    std::lock_guard lock(mutex_);
    if (source_index >= schema_.options.size()) {
        return;
    }
    ConfigValue value = source_value(source_index);
    for (auto [dependent, active] : schema_.disable_dependencies.evaluate(source_index, value)) {
        if (set_member(state_.disabled_options, dependent, active)) {
            queue_locked(dependent, OptionUpdateType::Disabled);
        }
    }
    for (auto [dependent, active] : schema_.hidden_dependencies.evaluate(source_index, value)) {
        // An option hidden by its own definition stays hidden whatever a rule says, so it is
        // neither tracked nor queued.
        if (dependent >= schema_.options.size() || schema_.options[dependent].hidden) {
            continue;
        }
        if (set_member(state_.hidden_options, dependent, active)) {
            queue_locked(dependent, OptionUpdateType::Hidden);
        }
    }
}

// Takes no lock around the loop, because each call locks mutex_ itself.
void Config::update_all_dependents() {
    for (std::size_t i = 0; i < schema_.options.size(); i++) {
        update_option_dependents(i);
    }
}

// Shares disabled_options with the rules, so a later rule evaluation for the same option can
// overwrite what is set here.
void Config::set_option_disabled(std::string_view id, bool disabled) {
    std::size_t index = index_of(id);
    std::lock_guard lock(mutex_);
    if (set_member(state_.disabled_options, index, disabled)) {
        queue_locked(index, OptionUpdateType::Disabled);
    }
}

// Stores only the text and does not disable the option. The update is queued even if the text is
// the same.
void Config::set_option_disabled_reason(std::string_view id, std::string text) {
    std::size_t index = index_of(id);
    std::lock_guard lock(mutex_);
    state_.disabled_reasons.insert_or_assign(index, std::move(text));
    queue_locked(index, OptionUpdateType::DisabledReason);
}

// Entries are identified by their value, not by their place in the list. An update is queued on
// every call, even if nothing changed.
void Config::set_enum_option_disabled(std::string_view id, std::uint32_t entry_value, bool disabled) {
    std::size_t index = index_of(id);
    std::lock_guard lock(mutex_);
    std::unordered_set<std::uint32_t>& values = state_.disabled_enum_values[index];
    if (disabled) {
        values.insert(entry_value);
    } else {
        values.erase(entry_value);
    }
    queue_locked(index, OptionUpdateType::EnumDisabled);
}

void Config::set_option_description(std::string_view id, std::string text) {
    std::size_t index = index_of(id);
    std::lock_guard lock(mutex_);
    schema_.options[index].description = std::move(text);
    queue_locked(index, OptionUpdateType::Description);
}

bool Config::is_option_disabled(std::size_t index) const {
    std::lock_guard lock(mutex_);
    return state_.disabled_options.contains(index);
}

// An index out of range throws here, while is_option_disabled just returns false for one.
bool Config::is_option_hidden(std::size_t index) const {
    const ConfigOption& option = option_at(index);
    std::lock_guard lock(mutex_);
    return option.hidden || state_.hidden_options.contains(index);
}

bool Config::is_enum_option_disabled(std::size_t index, std::uint32_t entry_value) const {
    std::lock_guard lock(mutex_);
    auto found = state_.disabled_enum_values.find(index);
    return found != state_.disabled_enum_values.end() && found->second.contains(entry_value);
}

// Translates a place in the list to the entry's value: with entries valued 10 and 20, position 1
// asks about 20. A position past the end or an option that is not an enum gives false.
bool Config::is_enum_entry_disabled(std::size_t index, std::size_t entry_position) const {
    const auto* data = std::get_if<EnumOptionData>(&option_at(index).data);
    if (data == nullptr || entry_position >= data->options.size()) {
        return false;
    }
    return is_enum_option_disabled(index, data->options[entry_position].value);
}

// Empty when no reason was set; a text may also be present while the option is enabled.
std::string Config::get_option_disabled_reason(std::size_t index) const {
    std::lock_guard lock(mutex_);
    auto found = state_.disabled_reasons.find(index);
    return found == state_.disabled_reasons.end() ? std::string() : found->second;
}

} // namespace zarn::config
