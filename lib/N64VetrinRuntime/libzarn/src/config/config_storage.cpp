/*
 * Turns a Config's option values into a JSON document and back, and keeps that document in one
 * file under the data folder. Saving runs from values_to_json through to_json to save; loading
 * takes the file or its backup, converts it option by option, updates the dependents and marks the
 * state loaded. A page file holds the options at its top level, while a mod file wraps them in
 * "storage" beside its id and versions. state_ is touched under mutex_, but readers, writers, the
 * validator and the callbacks run with that lock released.
 */
#include "platform/backup_files.hpp"
#include "zarn/config/config.hpp"
#include "platform/file_notices.hpp"
#include "zarn/core/rom.hpp"
#include "zarn/core/runtime.hpp"
#include "zarn/config/settings_file.hpp"
#include "zarn/core/version.hpp"

#include <cmath>
#include <fstream>
#include <limits>
#include <optional>

namespace zarn::config {

// Folds A to Z only, whatever the locale; other bytes, such as those of UTF-8 letters, must match
// exactly.
bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i < a.size(); i++) {
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

namespace {

using nlohmann::json;

// The member as the file stores it; null leaves the member out.
json default_value_to_json(const ConfigOption& option, const ConfigValue& value) {
    switch (option.type) {
    case ConfigOptionType::Enum: {
        std::uint32_t stored = std::get<std::uint32_t>(value);
        // An enum is stored by its key, so the file does not depend on the numbers behind the
        // entries.
        for (const EnumOptionEntry& entry : std::get<EnumOptionData>(option.data).options) {
            if (entry.value == stored) {
                return entry.key;
            }
        }
        // No entry has this number. With the member left out, the next load gives the option its
        // default, unless a reader is set for it.
        return nullptr;
    }
    case ConfigOptionType::Number: {
        double number = std::get<double>(value);
        // Precision 0 means whole numbers: 2.9 is written as the integer 2, which loading accepts
        // as a number again.
        if (std::get<NumberOptionData>(option.data).precision == 0) {
            return truncate_to_i32(number);
        }
        return number;
    }
    case ConfigOptionType::String: return std::get<std::string>(value);
    case ConfigOptionType::Bool: return std::get<bool>(value);
    }
    return nullptr;
}

} // namespace

// Casting a double outside the int32 range is undefined, so the ends are clamped first: 3e9 gives
// 2147483647 and -2.7 gives -2. NaN needs its own test because it compares false with both limits
// and would reach the cast.
std::int32_t truncate_to_i32(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (value <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(value);
}

bool is_plain_file_name(std::string_view name) {
    if (name.empty() || name == "." || name == "..") {
        return false;
    }
    for (char c : name) {
        // Where char is signed, bytes from 0x80 up are negative and would pass for control
        // characters; the cast keeps UTF-8 names valid.
        auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || c == ':' || byte < 0x20 || byte == 0x7F) {
            return false;
        }
    }
    return true;
}

// The subfolder keeps a mod's file apart from a page's file of the same name.
std::filesystem::path Config::get_config_folder(bool is_mod_config) {
    std::filesystem::path folder = get_data_folder();
    return is_mod_config ? folder / "mod_config" : folder;
}

// An empty path means the id was refused: save then writes nothing, and load returns false before
// touching any value.
std::filesystem::path Config::get_config_path() const {
    std::lock_guard lock(mutex_);
    // The id becomes a file name: "../x" or "a/b" would leave the folder.
    if (!is_plain_file_name(state_.id)) {
        return {};
    }
    return get_config_folder(is_mod_config_) / state_.file_name;
}

// Hooks run unlocked, so they may read the Config themselves.
json Config::values_to_json() const {
    // Filled in schema order, so values[i] belongs to schema_.options[i] in the second loop. The
    // schema must therefore stay the same between the two.
    std::vector<ConfigValue> values;
    decltype(state_.json_writers) writers;
    {
        std::lock_guard lock(mutex_);
        values.reserve(schema_.options.size());
        for (const ConfigOption& option : schema_.options) {
            values.push_back(value_in(state_.values, option.id));
        }
        writers = state_.json_writers;
    }
    json object = json::object();
    for (std::size_t i = 0; i < values.size(); i++) {
        const ConfigOption& option = schema_.options[i];
        json member;
        auto writer = writers.find(option.id);
        if (writer != writers.end()) {
            member = writer->second(values[i]);
        } else {
            member = default_value_to_json(option, values[i]);
            // Only the built-in conversion drops a null; a null from a writer is stored as it is.
            if (member.is_null()) {
                continue;
            }
        }
        object[option.id] = std::move(member);
    }
    return object;
}

json Config::to_json() const {
    if (!is_mod_config_) {
        return values_to_json();
    }
    // Taken before the lock below, since values_to_json locks mutex_ itself and calls the writers.
    json storage = values_to_json();
    std::lock_guard lock(mutex_);
    return json{
        {"mod_id", state_.id},
        {"mod_version", state_.mod_version},
        {"zarn_version", Version::to_string(get_project_version())},
        {"storage", std::move(storage)},
    };
}

bool Config::save(const json& document) {
    bool saved = false;
    std::filesystem::path path = get_config_path();
    if (!path.empty()) {
        // Text that is not UTF-8 (a string value set by a mod) is replaced
        // rather than failing the save half way.
        std::string text = document.dump(4, ' ', false, json::error_handler_t::replace);
        // Also fails when the text did not fully reach the disk; the player
        // is told which file kept its old contents, and why.
        if (const std::error_code error = write_file_with_backup(path, text)) {
            tell_unwritten_change(path, text, error);
        } else {
            saved = true;
        }
    }
    // Runs whether or not the file was written; only the return value tells the caller which it
    // was.
    if (save_callback) {
        save_callback();
    }
    return saved;
}

bool Config::apply_and_save() {
    if (requires_confirmation_) {
        // Pending options are committed before to_json takes its snapshot, because that reads
        // state_.values and not the pending copies.
        for (const ConfigOption& option : schema_.options) {
            commit_option(option);
        }
        std::lock_guard lock(mutex_);
        state_.changed_options.clear();
    }
    return save(to_json());
}

void Config::set_option_json_reader(std::string_view id, OptionJsonReader reader) {
    std::lock_guard lock(mutex_);
    // Replaces an earlier reader for the same id. load looks it up anew for each option, so it
    // counts from the next load on.
    state_.json_readers.insert_or_assign(std::string(id), std::move(reader));
}

void Config::set_option_json_writer(std::string_view id, OptionJsonWriter writer) {
    std::lock_guard lock(mutex_);
    state_.json_writers.insert_or_assign(std::string(id), std::move(writer));
}

// A member of another JSON kind than the option's gives its default.
ConfigValue Config::value_from_json(const ConfigOption& option, const json& member,
                                    const OptionJsonReader* reader) const {
    // A reader gets the raw member, or null when the file has none, and its result is used as it
    // stands.
    if (reader != nullptr) {
        return (*reader)(member);
    }
    switch (option.type) {
    case ConfigOptionType::Enum:
        if (member.is_string()) {
            const std::string& key = member.get_ref<const std::string&>();
            for (const EnumOptionEntry& entry : std::get<EnumOptionData>(option.data).options) {
                // Case is ignored when reading, though saving writes the entry's own spelling. The
                // first match wins, and an unknown key falls through to the default.
                if (equal_ignoring_ascii_case(entry.key, key)) {
                    return entry.value;
                }
            }
        }
        break;
    case ConfigOptionType::Number:
        if (member.is_number()) {
            return member.get<double>();
        }
        break;
    case ConfigOptionType::String:
        if (member.is_string()) {
            return member.get<std::string>();
        }
        break;
    case ConfigOptionType::Bool:
        if (member.is_boolean()) {
            return member.get<bool>();
        }
        break;
    default: return {};
    }
    return get_default_value(option.id);
}

// A page file is an object; a mod file an object whose "storage", when
// present, is one too. Anything else is treated like a file that cannot be
// read, so the backup gets its turn.
std::optional<std::string> Config::document_shape_problem(const json& document) const {
    if (std::optional<std::string> problem = top_level_object_problem(document)) {
        return problem;
    }
    if (is_mod_config_) {
        auto storage = document.find("storage");
        if (storage != document.end() && !storage->is_object()) {
            return std::string("its \"storage\" member is not an object");
        }
    }
    return std::nullopt;
}

bool Config::read_document(const std::filesystem::path& path, json& document) const {
    // Refused makes text after the closing brace a parse failure, which sends the read on to the
    // backup. The result is false only when neither file is usable, and document is then left
    // unchanged.
    return read_settings_file(path, document, TrailingText::Refused,
                              [this](const json& parsed) { return document_shape_problem(parsed); });
}

bool Config::load(const LoadValidator& validator) {
    std::filesystem::path path = get_config_path();
    if (path.empty()) {
        return false;
    }
    json document;
    if (!read_document(path, document)) {
        // Neither the file nor its backup: the defaults stay, and a page writes
        // them out.
        revert_pending();
        // A mod's file is not created here; its defaults stay in memory until something saves
        // them.
        if (!is_mod_config_) {
            apply_and_save();
        }
        update_all_dependents();
        std::lock_guard lock(mutex_);
        state_.queued_updates.clear();
        state_.loaded = true;
        return true;
    }
    // The validator sees the whole document, before "storage" is lifted out, so it can judge a
    // mod's id and versions. A refusal leaves the values and the loaded flag as they were.
    if (validator && !validator(document)) {
        return false;
    }
    if (is_mod_config_) {
        // Lifts the mod's options to the top so that the loop below serves both kinds of file.
        // Without "storage" the object is empty and the options are read as absent.
        json storage = document.contains("storage") ? std::move(document["storage"]) : json::object();
        document = storage.is_object() ? std::move(storage) : json::object();
    }
    // Stands in for a missing member: the built-in conversion turns null into the default. Being
    // static, it can be passed by reference like a real member.
    static const json absent = nullptr;
    for (const ConfigOption& option : schema_.options) {
        auto member = document.find(option.id);
        OptionJsonReader reader;
        {
            std::lock_guard lock(mutex_);
            auto found = state_.json_readers.find(option.id);
            if (found != state_.json_readers.end()) {
                reader = found->second;
            }
        }
        ConfigValue value =
            value_from_json(option, member == document.end() ? absent : *member, reader ? &reader : nullptr);
        {
            std::lock_guard lock(mutex_);
            state_.values.insert_or_assign(option.id, value);
            // The pending copy starts equal to the loaded value, so a load leaves no difference
            // waiting for confirmation.
            if (requires_confirmation_) {
                state_.temp_values.insert_or_assign(option.id, value);
            }
        }
        // Old and new value are the same here; the Load context is what sets this apart from an
        // edit.
        notify_option_change(option.id, value, value, OptionChangeContext::Load);
    }
    update_all_dependents();
    {
        std::lock_guard lock(mutex_);
        // Cleared last, so that updates queued while loading are dropped and not run afterwards.
        state_.queued_updates.clear();
        state_.loaded = true;
    }
    if (load_callback) {
        load_callback();
    }
    return true;
}

} // namespace zarn::config
