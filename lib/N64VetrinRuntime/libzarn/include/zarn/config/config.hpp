#pragma once

// The typed configuration model: a named, ordered set of options (enum, number,
// string, bool) with committed values, pending values for pages that want an
// explicit apply, change callbacks, rules that disable or hide options, and
// storage as one JSON file. Every settings page and every mod with options is
// one Config.
//
// A Config may be read from any thread: the input layer reads the general
// page's numbers on the VI, game and main threads while the UI thread changes
// them, and the renderer's thread disables graphics options while the UI thread
// drains the update queue. One mutex per Config guards its state; callbacks run
// with it released, so they may call back into the Config.

#include "platform/fnv1a.hpp"

#include <nlohmann/json.hpp>

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

namespace zarn::config {

// Alternatives in this order: empty, enum entry value, number, string, bool.
// Equal only with the same alternative and equal content, so the u32 2 never
// equals the number 2.0.
using ConfigValue = std::variant<std::monostate, std::uint32_t, double, std::string, bool>;

enum class ConfigOptionType : std::uint32_t {
    Enum = 1,
    Number = 2,
    String = 3,
    Bool = 4,
};

template <typename T>
concept EntryValue = std::integral<T> || std::is_enum_v<T>;

struct EnumOptionEntry {
    std::uint32_t value = 0; // what the option's value holds for this choice
    std::string key;         // what the file stores
    std::string name;        // the label

    EnumOptionEntry() = default;
    EnumOptionEntry(std::uint32_t entry_value, std::string entry_key)
        : value(entry_value), key(entry_key), name(std::move(entry_key)) {}
    EnumOptionEntry(std::uint32_t entry_value, std::string entry_key, std::string entry_name)
        : value(entry_value), key(std::move(entry_key)), name(std::move(entry_name)) {}
};

struct EnumOptionData {
    std::vector<EnumOptionEntry> options; // display order
    std::uint32_t default_value = 0;      // need not be one of the entries
};

// The model keeps what it is given or reads; what the menus show and the
// program uses is clamped to min/max (clamp_to_range), and the slider rounds to step.
struct NumberOptionData {
    double min = 0.0;
    double max = 0.0;
    double step = 0.0;
    std::int32_t precision = 0; // decimals; 0 stores whole numbers as JSON integers
    bool percent = false;
    double default_value = 0.0;
};

struct StringOptionData {
    std::string default_value;
};

struct BoolOptionData {
    bool default_value = false;
};

using ConfigOptionData = std::variant<EnumOptionData, NumberOptionData, StringOptionData, BoolOptionData>;

struct ConfigOption {
    std::string id;
    std::string name;
    std::string description;
    bool hidden = false; // never shown, whatever the rules say
    ConfigOptionType type = ConfigOptionType::Enum;
    ConfigOptionData data; // must be the alternative of type
};

// Rules "dependent is disabled (or hidden) while source holds one of these
// values". A dependent has one value list per table, shared by every source it
// is registered under.
struct OptionDependencies {
    std::unordered_map<std::size_t, std::unordered_set<std::size_t>> dependents_by_source;
    std::unordered_map<std::size_t, std::vector<ConfigValue>> values_by_dependent;

    void add(std::size_t dependent, std::size_t source, const std::vector<ConfigValue>& values);
    // For every dependent of source: whether the value makes its rule active.
    std::unordered_map<std::size_t, bool> evaluate(std::size_t source, const ConfigValue& value) const;
};

using OptionIndexMap = std::unordered_map<std::string, std::size_t, platform::Fnv1aHash, std::equal_to<>>;

struct ConfigSchema {
    std::vector<ConfigOption> options; // declaration order: the position is the index
    OptionIndexMap options_by_id;
    OptionDependencies disable_dependencies;
    OptionDependencies hidden_dependencies;
};

enum class OptionChangeContext : std::uint32_t {
    Load = 0,    // read from the file
    Pending = 1, // the pending value changed, or was reset by revert_pending
    Commit = 2,  // the committed value changed
};

// (new value, old value, context)
using OptionChangeCallback = std::function<void(ConfigValue, ConfigValue, OptionChangeContext)>;

// What an option row of the menus must refresh.
enum class OptionUpdateType : std::uint32_t {
    Disabled = 0,
    Hidden = 1,
    DisabledReason = 2,
    EnumDisabled = 3,
    Value = 4,
    Description = 5,
};

struct QueuedOptionUpdate {
    std::size_t option_index = 0;
    std::vector<OptionUpdateType> types; // in the order queued, repeats kept
};

// Sees the document read from a file (and may change it); false refuses it.
using LoadValidator = std::function<bool(nlohmann::json&)>;
using OptionJsonReader = std::function<ConfigValue(const nlohmann::json&)>;
using OptionJsonWriter = std::function<nlohmann::json(const ConfigValue&)>;

using ConfigValueMap = std::unordered_map<std::string, ConfigValue, platform::Fnv1aHash, std::equal_to<>>;

// A whole-number value as the file stores it: truncated toward zero, NaN as 0,
// values past the signed 32-bit range saturated.
std::int32_t truncate_to_i32(double value);

// A number within the option's range, NaN as the minimum: what the menus show
// and the program uses of a value stored outside it (a hand-edited file).
double clamp_to_range(const NumberOptionData& option, double value);

// True for a name that stays one file inside its folder: not empty, not "." or
// "..", without separators, drive colons or control characters.
bool is_plain_file_name(std::string_view name);

// Same length and equal bytes once ASCII letters are folded; other bytes as they are.
bool equal_ignoring_ascii_case(std::string_view a, std::string_view b);

class Config {
public:
    // A page: its file is id + ".json" in the data folder.
    Config(std::string name, std::string id, bool requires_confirmation);
    // A mod's configuration, named "Mod Config": id and version come later.
    Config();
    static Config init_mod_config();

    Config(const Config& other);
    Config(Config&& other) noexcept;
    Config& operator=(const Config& other);
    Config& operator=(Config&& other) noexcept;
    ~Config() = default;

    void set_id(std::string id);
    void set_mod_version(std::string text);

    const std::string& get_name() const { return name_; }
    std::string get_id() const;
    std::string get_file_name() const;
    std::string get_mod_version() const;
    bool requires_confirmation() const { return requires_confirmation_; }
    bool is_mod_config() const { return is_mod_config_; }
    bool is_loaded() const;

    // Declaring options, all before the load. Each option starts at its default.
    void add_option(const ConfigOption& option);
    void add_enum_option(std::string id, std::string name, std::string description,
                         std::vector<EnumOptionEntry> options, std::uint32_t default_value, bool hidden = false);
    void add_number_option(std::string id, std::string name, std::string description, double min, double max,
                           double step, std::int32_t precision, bool percent, double default_value,
                           bool hidden = false);
    // 0 to 100 in steps of 1, whole numbers, shown as a percentage.
    void add_percent_number_option(std::string id, std::string name, std::string description, double default_value,
                                   bool hidden = false);
    void add_percent_option(std::string id, std::string name, std::string description, double default_value,
                            bool hidden = false) {
        add_percent_number_option(std::move(id), std::move(name), std::move(description), default_value, hidden);
    }
    void add_bool_option(std::string id, std::string name, std::string description, bool default_value,
                         bool hidden = false);

    // The declaration. Rows and mod manifests read it; the options never change
    // after the load apart from descriptions (see get_option_description).
    ConfigSchema& schema() { return schema_; }
    const ConfigSchema& schema() const { return schema_; }
    std::size_t option_count() const { return schema_.options.size(); }
    // Throw std::out_of_range "Option index out of range: N" and
    // "Option ID not found: ID".
    const ConfigOption& get_option(std::size_t index) const;
    const ConfigOption& get_option_by_id(std::string_view id) const;
    const ConfigOption& find_option(std::string_view id) const { return get_option_by_id(id); }
    bool has_option(std::string_view id) const;
    // The description as it stands now, safe while another thread replaces it.
    std::string get_option_description(std::size_t index) const;

    // Empty for an id that names no option.
    ConfigValue get_default_value(std::string_view id) const;
    // Committed value; the default when none is stored.
    ConfigValue get_option_value(std::string_view id) const;
    // Pending value; only kept with requires_confirmation, otherwise the default.
    ConfigValue get_temp_option_value(std::string_view id) const;
    // A number option's committed value within its range (clamp_to_range), the
    // minimum for a value that is no number; 0 for an option that is no number.
    // Throws as get_option_by_id for an unknown id.
    double get_number_in_range(std::string_view id) const;

    // Changing values.
    void add_option_change_callback(std::string_view id, OptionChangeCallback callback);
    // Into the pending values with requires_confirmation, else committed. An id
    // without a value is ignored. The value is stored as given, unchecked.
    void set_option_value(std::string_view id, ConfigValue value);
    void commit_option(const ConfigOption& option);
    void commit_option_value(std::string_view id);
    void revert_pending();
    bool has_pending_changes() const;
    void notify_option_change(std::string_view id, const ConfigValue& new_value, const ConfigValue& old_value,
                              OptionChangeContext context);
    void track_pending_change(std::string_view id);

    // The queue through which the menus learn which rows to refresh.
    void queue_change_notification(std::size_t option_index, OptionUpdateType type);
    std::vector<QueuedOptionUpdate> get_queued_updates() const;
    void clear_queued_updates();
    // Empties the queue and returns what it held, in one step, so nothing queued
    // from another thread in between is lost.
    std::vector<QueuedOptionUpdate> take_queued_updates();
    std::unordered_set<std::size_t> get_changed_options() const;

    // Rules, declared after the options and before the load.
    void add_disable_dependency(std::string_view dependent_id, std::string_view source_id,
                                const std::vector<ConfigValue>& values);
    void add_hidden_dependency(std::string_view dependent_id, std::string_view source_id,
                               const std::vector<ConfigValue>& values);
    // The same with enum entry values (integers or an enumeration of them).
    template <EntryValue... Rest>
    void add_disable_dependency(std::string_view dependent_id, std::string_view source_id, std::uint32_t value,
                                Rest... rest) {
        add_disable_dependency(dependent_id, source_id, entry_values(value, rest...));
    }
    template <EntryValue... Rest>
    void add_hidden_dependency(std::string_view dependent_id, std::string_view source_id, std::uint32_t value,
                               Rest... rest) {
        add_hidden_dependency(dependent_id, source_id, entry_values(value, rest...));
    }
    void update_option_dependents(std::size_t source_index);

    // Direct control; the ids must name declared options.
    void set_option_disabled(std::string_view id, bool disabled);
    void set_option_disabled_reason(std::string_view id, std::string text);
    void set_enum_option_disabled(std::string_view id, std::uint32_t entry_value, bool disabled);
    void set_option_description(std::string_view id, std::string text);

    bool is_option_disabled(std::size_t index) const;
    // The record's own flag or a rule.
    bool is_option_hidden(std::size_t index) const;
    bool is_enum_option_disabled(std::size_t index, std::uint32_t entry_value) const;
    // By the entry's position in the option's list; false past its end.
    bool is_enum_entry_disabled(std::size_t index, std::size_t entry_position) const;
    std::string get_option_disabled_reason(std::size_t index) const;

    // Storage.
    // The data folder for a page, its "mod_config" folder for a mod.
    static std::filesystem::path get_config_folder(bool is_mod_config);
    // Empty when the id cannot name a file of its own.
    std::filesystem::path get_config_path() const;
    nlohmann::json values_to_json() const;
    // A mod's file wraps the values with the mod's id and version and the
    // program's version; a page's file is the values themselves.
    nlohmann::json to_json() const;
    // Through ".temp" and ".bak". False, with the previous file untouched, when
    // any part of the write fails.
    bool save(const nlohmann::json& document);
    // From the file, else its ".bak" copy, else the defaults (saved for a page).
    // False only when the validator refuses the document or the id cannot name
    // a file; nothing has changed then.
    bool load(const LoadValidator& validator = {});
    bool apply_and_save();
    void set_option_json_reader(std::string_view id, OptionJsonReader reader);
    void set_option_json_writer(std::string_view id, OptionJsonWriter writer);

    // Run after values were read from a file, and after every save.
    std::function<void()> load_callback;
    std::function<void()> save_callback;
    // The same two members under the names the menus use.
    std::function<void()>& loaded_callback = load_callback;
    std::function<void()>& saved_callback = save_callback;

private:
    // Everything the mutex guards (the option list itself is fixed after the
    // load; only descriptions change).
    struct State {
        std::string id;
        std::string file_name;
        std::string mod_version;
        bool loaded = false;
        std::unordered_set<std::size_t> changed_options;
        ConfigValueMap values;
        ConfigValueMap temp_values;
        std::unordered_map<std::size_t, OptionChangeCallback> change_callbacks;
        std::vector<QueuedOptionUpdate> queued_updates;
        std::unordered_set<std::size_t> disabled_options;
        std::unordered_set<std::size_t> hidden_options;
        std::unordered_map<std::size_t, std::string> disabled_reasons;
        std::unordered_map<std::size_t, std::unordered_set<std::uint32_t>> disabled_enum_values;
        std::unordered_map<std::string, OptionJsonReader, platform::Fnv1aHash, std::equal_to<>> json_readers;
        std::unordered_map<std::string, OptionJsonWriter, platform::Fnv1aHash, std::equal_to<>> json_writers;
    };

    template <typename... Values>
    static std::vector<ConfigValue> entry_values(Values... values) {
        return {ConfigValue(static_cast<std::uint32_t>(values))...};
    }

    std::size_t index_of(std::string_view id) const; // throws for an unknown id
    const ConfigOption& option_at(std::size_t index) const;
    ConfigValue value_in(const ConfigValueMap& map, std::string_view id) const; // lock held
    ConfigValue source_value(std::size_t index) const;                          // lock held
    void queue_locked(std::size_t option_index, OptionUpdateType type);
    void track_pending_locked(std::string_view id);
    void copy_value(const ConfigOption& option, bool to_committed, OptionChangeContext context);
    void update_all_dependents();
    ConfigValue value_from_json(const ConfigOption& option, const nlohmann::json& member,
                                const OptionJsonReader* reader) const;
    bool read_document(const std::filesystem::path& path, nlohmann::json& document) const;
    // Why a read document is no file of this configuration, or nothing.
    std::optional<std::string> document_shape_problem(const nlohmann::json& document) const;

    std::string name_;
    bool requires_confirmation_ = false;
    bool is_mod_config_ = false;
    ConfigSchema schema_;
    State state_;
    mutable std::mutex mutex_;
};

} // namespace zarn::config
