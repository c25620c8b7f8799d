/*
 * Keeps a settings page's options, their values and the changes waiting to be shown. A page that
 * requires confirmation writes edits to temp_values, and a commit copies them into values; other
 * pages write values at once. Each write goes the same way: change the map under mutex_, release
 * it, call the option's change callback, then let the dependency rules update other options. Ids
 * are resolved to positions in schema_.options, and callbacks, pending marks and queued updates
 * are all keyed by that position. Options should therefore be added before rules, callbacks or
 * values refer to them.
 */
#include "zarn/config/config.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace zarn::config {

namespace {

// The type field picks which payload is read, so the two must agree: std::get throws
// std::bad_variant_access when data holds another alternative. The empty value at the end is
// reached only for a type outside the four cases.
ConfigValue default_of(const ConfigOption& option) {
    switch (option.type) {
    case ConfigOptionType::Enum: return std::get<EnumOptionData>(option.data).default_value;
    case ConfigOptionType::Number: return std::get<NumberOptionData>(option.data).default_value;
    case ConfigOptionType::String: return std::get<StringOptionData>(option.data).default_value;
    case ConfigOptionType::Bool: return std::get<BoolOptionData>(option.data).default_value;
    }
    return {};
}

} // namespace

// NaN needs its own test because comparisons with it are false and it could pass through min and
// max. With a range of 0 to 100, 150 becomes 100 and -5 becomes 0. If min is above max the result
// is min, a case std::clamp does not define.
double clamp_to_range(const NumberOptionData& option, double value) {
    if (std::isnan(value)) {
        return option.min;
    }
    return std::max(option.min, std::min(value, option.max));
}

// Values are not checked against the range when they are set, so the clamp happens here on
// reading. An option that is not a number gives 0.0, an unknown id throws from get_option_by_id,
// and a stored value that is not a double becomes NaN and so the option's minimum.
double Config::get_number_in_range(std::string_view id) const {
    const auto* number = std::get_if<NumberOptionData>(&get_option_by_id(id).data);
    if (number == nullptr) {
        return 0.0;
    }
    const ConfigValue value = get_option_value(id);
    const double* stored = std::get_if<double>(&value);
    return clamp_to_range(*number, stored != nullptr ? *stored : std::nan(""));
}

Config::Config(std::string name, std::string id, bool requires_confirmation)
    : name_(std::move(name)), requires_confirmation_(requires_confirmation) {
    // Built before the next line moves id away; an id of "sound" gives "sound.json".
    state_.file_name = id + ".json";
    state_.id = std::move(id);
}

// Sets neither id nor file name; set_id supplies both later.
Config::Config() : name_("Mod Config"), is_mod_config_(true) {}

Config Config::init_mod_config() {
    return Config();
}

// The two callback aliases always refer to this object's own members, so the
// copies and moves are spelled out.
Config::Config(const Config& other)
    : load_callback(other.load_callback), save_callback(other.save_callback), name_(other.name_),
      requires_confirmation_(other.requires_confirmation_), is_mod_config_(other.is_mod_config_) {
    // Schema and state are copied under one lock, so the positions kept in the state match the
    // options copied with them. The mutex itself is not copied; each object locks its own.
    std::lock_guard lock(other.mutex_);
    schema_ = other.schema_;
    state_ = other.state_;
}

Config::Config(Config&& other) noexcept
    : load_callback(std::move(other.load_callback)), save_callback(std::move(other.save_callback)),
      name_(std::move(other.name_)), requires_confirmation_(other.requires_confirmation_),
      is_mod_config_(other.is_mod_config_) {
    std::lock_guard lock(other.mutex_);
    schema_ = std::move(other.schema_);
    state_ = std::move(other.state_);
}

Config& Config::operator=(const Config& other) {
    if (this != &other) {
        // Locks both objects with deadlock avoidance, so a = b on one thread and b = a on another
        // cannot block each other. The self-assignment test above is needed, since the same mutex
        // would otherwise be locked twice.
        std::scoped_lock lock(mutex_, other.mutex_);
        load_callback = other.load_callback;
        save_callback = other.save_callback;
        name_ = other.name_;
        requires_confirmation_ = other.requires_confirmation_;
        is_mod_config_ = other.is_mod_config_;
        schema_ = other.schema_;
        state_ = other.state_;
    }
    return *this;
}

Config& Config::operator=(Config&& other) noexcept {
    if (this != &other) {
        std::scoped_lock lock(mutex_, other.mutex_);
        load_callback = std::move(other.load_callback);
        save_callback = std::move(other.save_callback);
        name_ = std::move(other.name_);
        requires_confirmation_ = other.requires_confirmation_;
        is_mod_config_ = other.is_mod_config_;
        schema_ = std::move(other.schema_);
        state_ = std::move(other.state_);
    }
    return *this;
}

// Changes id and file name under one lock, so that they stay a pair.
void Config::set_id(std::string id) {
    std::lock_guard lock(mutex_);
    state_.file_name = id + ".json";
    state_.id = std::move(id);
}

void Config::set_mod_version(std::string text) {
    std::lock_guard lock(mutex_);
    state_.mod_version = std::move(text);
}

std::string Config::get_id() const {
    std::lock_guard lock(mutex_);
    return state_.id;
}

std::string Config::get_file_name() const {
    std::lock_guard lock(mutex_);
    return state_.file_name;
}

std::string Config::get_mod_version() const {
    std::lock_guard lock(mutex_);
    return state_.mod_version;
}

bool Config::is_loaded() const {
    std::lock_guard lock(mutex_);
    return state_.loaded;
}

// Appends the option and gives it its default value. Adding an id again appends a second entry,
// resets the value and makes the id resolve to the new entry; the earlier one can then be reached
// only by index.
void Config::add_option(const ConfigOption& option) {
    // Reading the default first: a payload that does not match the type fails
    // before anything is added.
    ConfigValue value = default_of(option);
    std::lock_guard lock(mutex_);
    schema_.options.push_back(option);
    // Must follow the push_back: the third option added makes the size 3 and is stored under index
    // 2.
    schema_.options_by_id.insert_or_assign(option.id, schema_.options.size() - 1);
    // set_option_value ignores ids with no entry in the map it writes to, so a confirmation page
    // needs one here as well as in values.
    if (requires_confirmation_) {
        state_.temp_values.insert_or_assign(option.id, value);
    }
    state_.values.insert_or_assign(option.id, std::move(value));
}

void Config::add_enum_option(std::string id, std::string name, std::string description,
                             std::vector<EnumOptionEntry> options, std::uint32_t default_value, bool hidden) {
    add_option(ConfigOption{std::move(id), std::move(name), std::move(description), hidden, ConfigOptionType::Enum,
                            EnumOptionData{std::move(options), default_value}});
}

void Config::add_number_option(std::string id, std::string name, std::string description, double min, double max,
                               double step, std::int32_t precision, bool percent, double default_value, bool hidden) {
    add_option(ConfigOption{std::move(id), std::move(name), std::move(description), hidden, ConfigOptionType::Number,
                            NumberOptionData{min, max, step, precision, percent, default_value}});
}

// The stored number runs from 0 to 100 in whole steps, so a default of one half is passed as 50.0,
// not 0.5.
void Config::add_percent_number_option(std::string id, std::string name, std::string description, double default_value,
                                       bool hidden) {
    add_number_option(std::move(id), std::move(name), std::move(description), 0.0, 100.0, 1.0, 0, true, default_value,
                      hidden);
}

void Config::add_bool_option(std::string id, std::string name, std::string description, bool default_value,
                             bool hidden) {
    add_option(ConfigOption{std::move(id), std::move(name), std::move(description), hidden, ConfigOptionType::Bool,
                            BoolOptionData{default_value}});
}

// Takes no lock, because get_option_description calls it with mutex_ held. The reference points
// into the option list, so don't keep it across add_option.
const ConfigOption& Config::option_at(std::size_t index) const {
    if (index >= schema_.options.size()) {
        throw std::out_of_range("Option index out of range: " + std::to_string(index));
    }
    return schema_.options[index];
}

const ConfigOption& Config::get_option(std::size_t index) const {
    return option_at(index);
}

// Throws for an unknown id. Setup calls such as add_option_change_callback rely on this to fail
// before they change anything, while the value setters and getters look the id up themselves and
// tolerate a missing one.
std::size_t Config::index_of(std::string_view id) const {
    auto found = schema_.options_by_id.find(id);
    if (found == schema_.options_by_id.end()) {
        throw std::out_of_range("Option ID not found: " + std::string(id));
    }
    return found->second;
}

const ConfigOption& Config::get_option_by_id(std::string_view id) const {
    return schema_.options[index_of(id)];
}

bool Config::has_option(std::string_view id) const {
    return schema_.options_by_id.contains(id);
}

std::string Config::get_option_description(std::size_t index) const {
    std::lock_guard lock(mutex_);
    return option_at(index).description;
}

// Must not lock: value_in calls it while its own caller holds mutex_. An unknown id gives a
// default-constructed value instead of an exception.
ConfigValue Config::get_default_value(std::string_view id) const {
    auto found = schema_.options_by_id.find(id);
    if (found == schema_.options_by_id.end()) {
        return {};
    }
    return default_of(schema_.options[found->second]);
}

// The caller holds mutex_. An option with no entry in the map reads as its default, so a getter
// never has to add one.
ConfigValue Config::value_in(const ConfigValueMap& map, std::string_view id) const {
    auto found = map.find(id);
    if (found == map.end()) {
        return get_default_value(id);
    }
    return found->second;
}

ConfigValue Config::get_option_value(std::string_view id) const {
    std::lock_guard lock(mutex_);
    return value_in(state_.values, id);
}

// add_option fills temp_values only on pages that require confirmation; elsewhere an option
// without an entry there reads as its default, not as its current value.
ConfigValue Config::get_temp_option_value(std::string_view id) const {
    std::lock_guard lock(mutex_);
    return value_in(state_.temp_values, id);
}

// One callback per option: a second registration replaces the first.
void Config::add_option_change_callback(std::string_view id, OptionChangeCallback callback) {
    std::size_t index = index_of(id);
    std::lock_guard lock(mutex_);
    state_.change_callbacks.insert_or_assign(index, std::move(callback));
}

void Config::notify_option_change(std::string_view id, const ConfigValue& new_value, const ConfigValue& old_value,
                                  OptionChangeContext context) {
    // Equal values are dropped except on Load, where the callback also hears about a value that
    // matches the old one.
    if (context != OptionChangeContext::Load && new_value == old_value) {
        return;
    }
    auto found = schema_.options_by_id.find(id);
    if (found == schema_.options_by_id.end()) {
        return;
    }
    OptionChangeCallback callback;
    {
        std::lock_guard lock(mutex_);
        auto entry = state_.change_callbacks.find(found->second);
        if (entry == state_.change_callbacks.end() || !entry->second) {
            return;
        }
        // Copied under the lock, so the call below stays valid even if the callback replaces its
        // own registration.
        callback = entry->second;
    }
    // Unlocked: the callback may read or change this Config.
    callback(new_value, old_value, context);
}

// The caller holds mutex_. The pending mark comes from comparing the two maps, not from counting
// edits: with 5 committed, an edit to 7 adds the option to changed_options and an edit back to 5
// removes it.
void Config::track_pending_locked(std::string_view id) {
    auto found = schema_.options_by_id.find(id);
    if (found == schema_.options_by_id.end()) {
        return;
    }
    if (value_in(state_.temp_values, id) != value_in(state_.values, id)) {
        state_.changed_options.insert(found->second);
    } else {
        state_.changed_options.erase(found->second);
    }
}

void Config::track_pending_change(std::string_view id) {
    std::lock_guard lock(mutex_);
    track_pending_locked(id);
}

// Stores the value as given, without checking its type or range, and ignores an id that has no
// entry. No Value update is queued here, unlike in revert_pending.
void Config::set_option_value(std::string_view id, ConfigValue value) {
    ConfigValue old_value;
    {
        std::lock_guard lock(mutex_);
        ConfigValueMap& target = requires_confirmation_ ? state_.temp_values : state_.values;
        auto found = target.find(id);
        if (found == target.end()) {
            return;
        }
        // Copies value instead of moving it, since the notification below still needs it.
        old_value = std::exchange(found->second, value);
        if (requires_confirmation_) {
            track_pending_locked(id);
        }
    }
    // The lock is released by now because this call and update_option_dependents both take it. The
    // callback runs first; the rules then read the stored value again, so they see a change the
    // callback made to it.
    notify_option_change(id, value, old_value,
                         requires_confirmation_ ? OptionChangeContext::Pending : OptionChangeContext::Commit);
    auto index = schema_.options_by_id.find(id);
    if (index != schema_.options_by_id.end()) {
        update_option_dependents(index->second);
    }
}

// Copies one option's value from one map over the other and tells its callback.
void Config::copy_value(const ConfigOption& option, bool to_committed, OptionChangeContext context) {
    ConfigValue old_value;
    ConfigValue new_value;
    {
        std::lock_guard lock(mutex_);
        ConfigValueMap& target = to_committed ? state_.values : state_.temp_values;
        const ConfigValueMap& source = to_committed ? state_.temp_values : state_.values;
        // Both values are read before the write, so the callback gets the true old value even when
        // the target had no entry and its default stood in.
        old_value = value_in(target, option.id);
        new_value = value_in(source, option.id);
        target.insert_or_assign(option.id, new_value);
    }
    notify_option_change(option.id, new_value, old_value, context);
}

void Config::commit_option(const ConfigOption& option) {
    copy_value(option, true, OptionChangeContext::Commit);
}

void Config::commit_option_value(std::string_view id) {
    auto found = schema_.options_by_id.find(id);
    if (found == schema_.options_by_id.end()) {
        return;
    }
    commit_option(schema_.options[found->second]);
    // The mark is removed after the commit, so the option still counts as pending while its
    // callback runs.
    std::lock_guard lock(mutex_);
    state_.changed_options.erase(found->second);
}

// Puts the committed values back into temp_values. With 1 committed and 3 pending, the callback
// gets 1 as the new value and 3 as the old one; options that were not changed cause no call.
void Config::revert_pending() {
    if (!requires_confirmation_) {
        return;
    }
    {
        std::lock_guard lock(mutex_);
        // Cleared first, so the first callback already finds no pending changes.
        state_.changed_options.clear();
    }
    // Callbacks run inside this loop and must not add options, which would invalidate the walk.
    for (const ConfigOption& option : schema_.options) {
        copy_value(option, false, OptionChangeContext::Pending);
    }
    {
        std::lock_guard lock(mutex_);
        // Every option is queued, changed or not.
        for (std::size_t i = 0; i < schema_.options.size(); i++) {
            queue_locked(i, OptionUpdateType::Value);
        }
    }
    // Has to come after the copies, because the rules read temp_values on these pages.
    update_all_dependents();
}

bool Config::has_pending_changes() const {
    std::lock_guard lock(mutex_);
    return !state_.changed_options.empty();
}

std::unordered_set<std::size_t> Config::get_changed_options() const {
    std::lock_guard lock(mutex_);
    return state_.changed_options;
}

// The caller holds mutex_. Keeps one entry per option in order of first change: Value for option
// 2, Hidden for 5, then Disabled for 2 gives option 2 with Value and Disabled, followed by option
// 5 with Hidden. A type queued twice is listed twice.
void Config::queue_locked(std::size_t option_index, OptionUpdateType type) {
    for (QueuedOptionUpdate& update : state_.queued_updates) {
        if (update.option_index == option_index) {
            update.types.push_back(type);
            return;
        }
    }
    state_.queued_updates.push_back(QueuedOptionUpdate{option_index, {type}});
}

void Config::queue_change_notification(std::size_t option_index, OptionUpdateType type) {
    std::lock_guard lock(mutex_);
    queue_locked(option_index, type);
}

std::vector<QueuedOptionUpdate> Config::get_queued_updates() const {
    std::lock_guard lock(mutex_);
    return state_.queued_updates;
}

void Config::clear_queued_updates() {
    std::lock_guard lock(mutex_);
    state_.queued_updates.clear();
}

// Reads and empties the queue under one lock. With get_queued_updates followed by
// clear_queued_updates, an update queued between the two calls would be lost.
std::vector<QueuedOptionUpdate> Config::take_queued_updates() {
    std::lock_guard lock(mutex_);
    return std::exchange(state_.queued_updates, {});
}

} // namespace zarn::config
