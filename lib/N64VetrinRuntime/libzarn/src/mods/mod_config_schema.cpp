/*
 * Turns the "options" array of a mod's config schema from JSON into typed options on a Config, and
 * reports the first problem as a ModOpenError with the offending key in detail.
 * parse_config_schema makes two passes: parse_config_option checks and adds each option, then
 * parse_option_dependencies attaches the conditions that disable or hide one option by the value
 * of another. The second pass relies on the first, both for the ids it looks up and for the enum
 * entries it matches names against. With a null Config only the first pass runs, as a check that
 * stores nothing.
 */
#include "zarn/mods/mod_manifest.hpp"

#include "mods/mod_json.hpp"

#include <unordered_map>

namespace zarn::mods {

namespace {

using config::ConfigOption;
using config::ConfigOptionType;
using config::ConfigValue;
using nlohmann::json;

// Built on the first call and shared after that. The lookup is exact, so "enum" names no type,
// although enum entry names are compared without regard to case.
const std::unordered_map<std::string, ConfigOptionType>& option_type_names() {
    static const std::unordered_map<std::string, ConfigOptionType> names = {
        {"Enum", ConfigOptionType::Enum},
        {"Number", ConfigOptionType::Number},
        {"String", ConfigOptionType::String},
        {"Bool", ConfigOptionType::Bool},
    };
    return names;
}

// A string member that must be there: 9 when absent, 10 when of another type.
ModOpenError required_string(const json& option, const char* key, std::string& out, std::string& detail) {
    const json* value = json_member(option, key);
    if (value == nullptr || !value->is_string()) {
        detail = key;
        return value == nullptr ? ModOpenError::ConfigSchemaFieldMissing : ModOpenError::ConfigSchemaFieldTypeWrong;
    }
    out = value->get<std::string>();
    return ModOpenError::Good;
}

// An optional member: absent leaves out as it is; another type than is_type gives 10.
template <typename Read>
ModOpenError optional_member(const json& option, const char* key, bool (json::*is_type)() const noexcept,
                             std::string& detail, Read read) {
    const json* value = json_member(option, key);
    if (value == nullptr) {
        return ModOpenError::Good;
    }
    // read runs only behind this test, so the get inside it never meets a type it would throw on.
    if (!((*value).*is_type)()) {
        detail = key;
        return ModOpenError::ConfigSchemaFieldTypeWrong;
    }
    read(*value);
    return ModOpenError::Good;
}

// Entries must be read before the default, because the default is a name that is looked up among
// them. Without "options" the list stays as it came, and a default that names none of its entries
// is refused.
ModOpenError read_enum(const json& option, config::EnumOptionData& data, std::string& detail) {
    if (const json* options = json_member(option, "options")) {
        std::vector<std::string> strings;
        if (!read_string_array(*options, strings)) {
            detail = "options";
            return ModOpenError::ConfigSchemaFieldTypeWrong;
        }
        for (std::string& text : strings) {
            // Compares with the entries stored so far, so ["On", "ON"] fails at the second string.
            for (const config::EnumOptionEntry& entry : data.options) {
                if (config::equal_ignoring_ascii_case(entry.key, text)) {
                    detail = "options";
                    return ModOpenError::DuplicateEnumStringsFound;
                }
            }
            // The value is the entry's position, taken before it is appended: ["Low", "High"]
            // gives Low 0 and High 1. Reordering the strings in a schema therefore changes the
            // number behind each name.
            const auto value = static_cast<std::uint32_t>(data.options.size());
            data.options.emplace_back(value, std::move(text));
        }
    }
    const json* default_name = json_member(option, "default");
    if (default_name == nullptr) {
        return ModOpenError::Good;
    }
    // Set ahead of the checks so that both failures below report this key; the success path clears
    // it again.
    detail = "default";
    if (!default_name->is_string()) {
        return ModOpenError::ConfigSchemaFieldTypeWrong;
    }
    const std::string& name = default_name->get_ref<const std::string&>();
    for (const config::EnumOptionEntry& entry : data.options) {
        if (config::equal_ignoring_ascii_case(entry.key, name)) {
            data.default_value = entry.value;
            detail.clear();
            return ModOpenError::Good;
        }
    }
    return ModOpenError::ConfigSchemaDefaultInvalid;
}

// Each member is read only while the ones before it were good, so detail names the first bad one.
// Absent members keep the values that data was constructed with.
ModOpenError read_number(const json& option, config::NumberOptionData& data, std::string& detail) {
    // The inner lambda refers to the data field that out is bound to, not to the parameter itself,
    // so it stays valid after as_double has returned.
    const auto as_double = [](double& out) { return [&out](const json& value) { out = value.get<double>(); }; };
    ModOpenError error = optional_member(option, "min", &json::is_number, detail, as_double(data.min));
    if (error == ModOpenError::Good) {
        error = optional_member(option, "max", &json::is_number, detail, as_double(data.max));
    }
    if (error == ModOpenError::Good) {
        error = optional_member(option, "step", &json::is_number, detail, as_double(data.step));
    }
    if (error == ModOpenError::Good) {
        // The low 32 bits of the integer, whatever its sign.
        error = optional_member(option, "precision", &json::is_number_integer, detail, [&data](const json& value) {
            // For example -1 passes through 0xFFFFFFFFFFFFFFFF and 0xFFFFFFFF and comes out as -1,
            // while 4294967298 is cut to 2. A value such as 2.0 never gets here, since the JSON
            // library does not count it as an integer.
            data.precision = static_cast<std::int32_t>(static_cast<std::uint32_t>(value.get<std::uint64_t>()));
        });
    }
    if (error == ModOpenError::Good) {
        error = optional_member(option, "percent", &json::is_boolean, detail,
                                [&data](const json& value) { data.percent = value.get<bool>(); });
    }
    if (error == ModOpenError::Good) {
        error = optional_member(option, "default", &json::is_number, detail, as_double(data.default_value));
    }
    return error;
}

} // namespace

// Fills a local option and hands it over only when all its members were good, so a failing option
// never reaches config. Conditions are not looked at here; they need the whole list of options.
ModOpenError parse_config_option(const nlohmann::json& option, config::Config* config, std::string& detail) {
    ConfigOption parsed;
    ModOpenError error = required_string(option, "id", parsed.id, detail);
    if (error == ModOpenError::Good) {
        error = required_string(option, "name", parsed.name, detail);
    }
    if (error == ModOpenError::Good) {
        error = optional_member(option, "description", &json::is_string, detail,
                                [&parsed](const json& value) { parsed.description = value.get<std::string>(); });
    }
    std::string type_name;
    if (error == ModOpenError::Good) {
        error = required_string(option, "type", type_name, detail);
    }
    if (error != ModOpenError::Good) {
        return error;
    }
    const auto type = option_type_names().find(type_name);
    if (type == option_type_names().end()) {
        detail = "type";
        return ModOpenError::ConfigSchemaFieldTypeWrong;
    }
    parsed.type = type->second;
    switch (parsed.type) {
    case ConfigOptionType::Enum:
        // emplace makes data hold the alternative that belongs to parsed.type.
        // parse_condition_values relies on that pairing when it asks an Enum option for its
        // EnumOptionData.
        error = read_enum(option, parsed.data.emplace<config::EnumOptionData>(), detail);
        break;
    case ConfigOptionType::Number:
        error = read_number(option, parsed.data.emplace<config::NumberOptionData>(), detail);
        break;
    case ConfigOptionType::String: {
        auto& data = parsed.data.emplace<config::StringOptionData>();
        error = optional_member(option, "default", &json::is_string, detail,
                                [&data](const json& value) { data.default_value = value.get<std::string>(); });
        break;
    }
    case ConfigOptionType::Bool: {
        auto& data = parsed.data.emplace<config::BoolOptionData>();
        error = optional_member(option, "default", &json::is_boolean, detail,
                                [&data](const json& value) { data.default_value = value.get<bool>(); });
        break;
    }
    }
    if (error != ModOpenError::Good) {
        return error;
    }
    if (config != nullptr) {
        config->add_option(parsed);
    }
    return ModOpenError::Good;
}

// Translates "matches" into values of the source option's own type. An empty result means the
// condition is unusable: a Bool source needs a single boolean, an Enum source an array of names,
// and Number or String sources give nothing at all.
std::vector<config::ConfigValue> parse_condition_values(const nlohmann::json& matches,
                                                        const config::ConfigOption& source) {
    std::vector<ConfigValue> values;
    if (source.type == ConfigOptionType::Bool) {
        if (matches.is_boolean()) {
            values.emplace_back(std::in_place_type<bool>, matches.get<bool>());
        }
    } else if (source.type == ConfigOptionType::Enum && matches.is_array()) {
        const auto* data = std::get_if<config::EnumOptionData>(&source.data);
        for (const json& name : matches) {
            // With entries Low and High, the list ["high", "Ultra", "Low"] yields just the value
            // 1: "Ultra" is unknown, so "Low" is not reached. An element that is not a string
            // stops the list in the same way.
            const config::EnumOptionEntry* found = nullptr;
            if (data != nullptr && name.is_string()) {
                for (const config::EnumOptionEntry& entry : data->options) {
                    if (config::equal_ignoring_ascii_case(entry.key, name.get_ref<const std::string&>())) {
                        found = &entry;
                        break;
                    }
                }
            }
            // The first name that matches no entry ends the list.
            if (found == nullptr) {
                break;
            }
            values.emplace_back(std::in_place_type<std::uint32_t>, found->value);
        }
    }
    return values;
}

// An absent condition is fine and returns true; false means it is there but malformed, names an
// unknown source option or has no usable values. Nothing is added to config unless every check has
// passed.
bool parse_option_condition(const nlohmann::json& option, const std::string& key, config::Config& config,
                            const std::string& option_id) {
    const json* condition = json_member(option, key.c_str());
    if (condition == nullptr) {
        return true;
    }
    if (!condition->is_object()) {
        return false;
    }
    const json* source_id = json_member(*condition, "id");
    if (source_id == nullptr || !source_id->is_string()) {
        return false;
    }
    const config::ConfigSchema& schema = config.schema();
    // Finds options declared later in the array too, because all of them were added before
    // conditions are parsed.
    const auto source = schema.options_by_id.find(source_id->get_ref<const std::string&>());
    if (source == schema.options_by_id.end()) {
        return false;
    }
    const json* matches = json_member(*condition, "matches");
    if (matches == nullptr) {
        return false;
    }
    const std::vector<ConfigValue> values = parse_condition_values(*matches, schema.options[source->second]);
    if (values.empty()) {
        return false;
    }
    // Any key other than "disabled_from" is recorded as a hiding condition, so a third kind of
    // condition needs its own branch here.
    if (key == "disabled_from") {
        config.add_disable_dependency(option_id, source->first, values);
    } else {
        config.add_hidden_dependency(option_id, source->first, values);
    }
    return true;
}

// The two error codes tell the caller which condition failed. "disabled_from" is handled first, so
// its dependency is already in config when "hidden_from" turns out bad.
ModOpenError parse_option_dependencies(const nlohmann::json& option, config::Config& config) {
    // at and get would throw on a missing or non-string id; parse_config_option has already
    // refused such an option.
    const std::string option_id = option.at("id").get<std::string>();
    if (!parse_option_condition(option, "disabled_from", config, option_id)) {
        return ModOpenError::DisableOptionDependencyInvalid;
    }
    if (!parse_option_condition(option, "hidden_from", config, option_id)) {
        return ModOpenError::HiddenOptionDependencyInvalid;
    }
    return ModOpenError::Good;
}

// On an error the options added before the bad one stay in config, so a caller should not treat it
// as complete unless the result is Good.
ModOpenError parse_config_schema(const nlohmann::json& schema, config::Config* config, std::string& detail) {
    const json* options = json_member(schema, "options");
    if (options == nullptr) {
        detail = "options";
        return ModOpenError::ConfigSchemaFieldMissing;
    }
    if (!options->is_array()) {
        detail = "options";
        return ModOpenError::ManifestFieldTypeWrong;
    }
    for (const json& option : *options) {
        if (const ModOpenError error = parse_config_option(option, config, detail); error != ModOpenError::Good) {
            return error;
        }
    }
    // Conditions are resolved against the options held by config, so without one they are not
    // checked.
    if (config == nullptr) {
        return ModOpenError::Good;
    }
    // A separate pass lets the first option depend on the last. Merged into the loop above, such a
    // forward reference would find no source and fail.
    for (const json& option : *options) {
        const ModOpenError error = parse_option_dependencies(option, *config);
        if (error == ModOpenError::DisableOptionDependencyInvalid) {
            detail = "disabled_from";
            return error;
        }
        if (error == ModOpenError::HiddenOptionDependencyInvalid) {
            detail = "hidden_from";
            return error;
        }
    }
    return ModOpenError::Good;
}

} // namespace zarn::mods
