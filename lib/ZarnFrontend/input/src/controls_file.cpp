/*
 * Loads and saves the controls as JSON: a version, the profiles with their bindings, and the
 * profile of each known controller. Loading first creates the two built-in single-player profiles,
 * then fills profiles from the file, then ties controllers to them by profile key, so that order
 * matters. A malformed element is skipped or replaced by defaults instead of failing the whole
 * load. Saving writes the registries back in the versioned form.
 */
#include "zarninput/controls_file.hpp"

#include "zarninput/default_mappings.hpp"
#include "zarninput/profiles.hpp"

#include "platform/backup_files.hpp"
#include "platform/file_notices.hpp"
#include "zarn/config/settings_file.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <optional>
#include <set>
#include <sstream>
#include <string>

namespace zarninput {

namespace {

using nlohmann::json;

// Uses the device's general defaults for any profile, without the special case
// reset_profile_to_defaults has for a keyboard player's own profile.
void reset_all_to_defaults(std::int32_t profile, InputDevice device) {
    for (std::size_t i = 0; i < game_input_count; i++) {
        reset_bindings_to_default(profile, device, static_cast<GameInput>(i));
    }
}

// A whole number in [low, high]: fractions truncated toward zero, values past
// the range saturated.
std::optional<std::int64_t> whole_number(const json& value, std::int64_t low, std::int64_t high) {
    // Unsigned comes first because the JSON library also counts unsigned numbers as integers, and
    // reading one above the signed 64-bit maximum as signed would wrap.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        return number > static_cast<std::uint64_t>(high) ? high : static_cast<std::int64_t>(number);
    }
    if (value.is_number_integer()) {
        return std::clamp(value.get<std::int64_t>(), low, high);
    }
    if (value.is_number_float()) {
        const double number = value.get<double>();
        // NaN passes through a clamp unchanged and cannot be converted to an integer, so it is
        // caught first. Other values are clamped before the cast: -2.7 gives -2, and 5e9 with a
        // 32-bit maximum gives 2147483647.
        if (std::isnan(number)) {
            return 0;
        }
        return static_cast<std::int64_t>(
            std::clamp(std::trunc(number), static_cast<double>(low), static_cast<double>(high)));
    }
    // Strings, booleans, null and containers are not numbers here.
    return std::nullopt;
}

// The writer stores a type as the unsigned 32-bit value it is; a negative
// number from a hand-edited file stands for its two's complement.
std::optional<InputType> input_type_number(const json& value) {
    const std::optional<std::int64_t> number =
        whole_number(value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::uint32_t>::max());
    // Going through unsigned 32 bits turns -1 into 4294967295, while a written 4294967295 stays
    // itself.
    return number ? std::optional<InputType>(static_cast<InputType>(static_cast<std::uint32_t>(*number)))
                  : std::nullopt;
}

std::optional<std::int32_t> input_id_number(const json& value) {
    // Ids accept true and false as 1 and 0; a boolean input_type is refused.
    if (value.is_boolean()) {
        return value.get<bool>() ? 1 : 0;
    }
    const std::optional<std::int64_t> number =
        whole_number(value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
    return number ? std::optional<std::int32_t>(static_cast<std::int32_t>(*number)) : std::nullopt;
}

// A binding object; nothing for one of another shape.
std::optional<InputField> read_binding(const json& value) {
    // Both members are tested first because operator[] on a const JSON object requires the key to
    // exist.
    if (!value.is_object() || !value.contains("input_type") || !value.contains("input_id")) {
        return std::nullopt;
    }
    const std::optional<InputType> type = input_type_number(value["input_type"]);
    const std::optional<std::int32_t> id = input_id_number(value["input_id"]);
    if (!type || !id) {
        return std::nullopt;
    }
    // The type is not compared with the known ones; reading a binding skips a type it does not
    // know.
    return InputField{*type, *id};
}

// A member of the given kind, the fallback when absent; nothing when present
// with another type.
std::optional<std::string> string_member(const json& object, const char* name) {
    if (!object.contains(name)) {
        return std::string();
    }
    const json& value = object[name];
    return value.is_string() ? std::optional<std::string>(value.get<std::string>()) : std::nullopt;
}

std::optional<bool> bool_member(const json& object, const char* name) {
    if (!object.contains(name)) {
        return false;
    }
    const json& value = object[name];
    return value.is_boolean() ? std::optional<bool>(value.get<bool>()) : std::nullopt;
}

// One element of "profiles"; the index of the profile it fills, or -1 when skipped.
std::int32_t read_profile(const json& element) {
    if (!element.is_object()) {
        return -1;
    }
    const std::optional<std::string> key = string_member(element, "key");
    const std::optional<std::string> name = string_member(element, "name");
    const std::optional<bool> custom = bool_member(element, "custom");
    const InputDevice device = element.contains("device") ? from_json_device(element["device"]) : InputDevice::None;
    // An absent key or name arrives as an empty string and is refused like one of a wrong type,
    // while an absent "custom" counts as false. The device is None just when the member is absent,
    // since from_json_device maps any other value to Controller.
    if (!key || !name || !custom || key->empty() || name->empty() || device == InputDevice::None) {
        return -1;
    }
    // For a key already registered, such as a built-in profile, the registered name, device and
    // custom flag stay, but the mappings below are still written into it.
    const std::int32_t index = add_profile(*key, *name, device, *custom);
    if (!load_profile_mappings(element, index, device, "mappings")) {
        reset_all_to_defaults(index, device);
    }
    return index;
}

void read_controller(const json& element) {
    if (!element.is_object() || !element.contains("guid") || !element["guid"].is_object() ||
        !element.contains("profile") || !element["profile"].is_string()) {
        return;
    }
    // The file names profiles by key, because an index depends on the order of registration. An
    // entry whose key is not registered is dropped.
    const std::int32_t profile = find_profile(element["profile"].get<std::string>());
    if (profile < 0) {
        return;
    }
    try {
        assign_controller_profile(from_json_controller_guid(element["guid"]), profile);
    } catch (const json::exception&) {
        // An identity that lacks a member or holds another type: the entry is dropped.
    }
}

} // namespace

// The type is written as its unsigned number, the form input_type_number reads back.
json to_json_input_field(const InputField& field) {
    return json{{"input_type", static_cast<std::uint32_t>(field.input_type)}, {"input_id", field.input_id}};
}

// Everything but Keyboard is written as "Controller", None included.
json to_json_device(InputDevice device) {
    return device == InputDevice::Keyboard ? "Keyboard" : "Controller";
}

InputDevice from_json_device(const json& value) {
    return value.is_string() && value.get<std::string>() == "Keyboard" ? InputDevice::Keyboard
                                                                       : InputDevice::Controller;
}

// The hash is left out; reading computes it again from the four numbers.
json to_json_controller_guid(const ControllerGuid& guid) {
    return json{{"serial", guid.serial},
                {"vendor", guid.vendor},
                {"product", guid.product},
                {"version", guid.version},
                {"crc16", guid.crc16}};
}

// Throws a json::exception for an absent member, a wrong type or a number out of range, so a
// caller has to catch it, as read_controller does.
ControllerGuid from_json_controller_guid(const json& value) {
    ControllerGuid guid;
    guid.serial = value.at("serial").get<std::string>();
    // A fraction inside the range is cut toward zero as the field's type
    // does; a number outside it names no pad this layer could report.
    auto number = [&](const char* name) {
        const json& member = value.at(name);
        if (!member.is_number()) {
            throw json::type_error::create(302, std::string("type must be number, but is ") + member.type_name(),
                                           &member);
        }
        std::optional<std::uint32_t> field;
        // Unlike binding numbers, these are not saturated or wrapped: -1 and 4294967296 are
        // refused, while 1118.9 is cut to 1118.
        if (member.is_number_unsigned()) {
            const auto n = member.get<std::uint64_t>();
            field = n <= std::numeric_limits<std::uint32_t>::max() ? std::optional<std::uint32_t>(n) : std::nullopt;
        } else if (member.is_number_integer()) {
            const auto n = member.get<std::int64_t>();
            field = n >= 0 && n <= std::numeric_limits<std::uint32_t>::max() ? std::optional<std::uint32_t>(n)
                                                                             : std::nullopt;
        } else {
            const auto n = member.get<double>();
            // The upper bound is 2 to the 32nd, exclusive, so 4294967295.5 still fits after the
            // cut.
            field = n >= 0.0 && n < 4294967296.0 ? std::optional<std::uint32_t>(static_cast<std::uint32_t>(n))
                                                 : std::nullopt;
        }
        if (!field) {
            throw json::out_of_range::create(406, std::string("\"") + name + "\" is outside the 32-bit range", &member);
        }
        return *field;
    };
    guid.vendor = number("vendor");
    guid.product = number("product");
    guid.version = number("version");
    guid.crc16 = number("crc16");
    // Computed last, as it depends on the four numbers above.
    guid.hash = controller_guid_hash(guid);
    return guid;
}

// Gives false, with nothing written, when the member is absent; the caller then applies defaults.
// Once the member exists the result is true whatever it holds, and inputs without a list of their
// own get the device's defaults.
bool load_profile_mappings(const json& object, std::int32_t profile, InputDevice device, const std::string& member) {
    if (!object.is_object() || !object.contains(member)) {
        return false;
    }
    const json& mappings = object[member];
    for (std::size_t i = 0; i < game_input_count; i++) {
        const auto input = static_cast<GameInput>(i);
        const std::string& name = get_game_input_enum_name(input);
        if (mappings.is_object() && mappings.contains(name) && mappings[name].is_array()) {
            const json& list = mappings[name];
            // A list, even an empty one, rules out the defaults for its input. Slots past its end
            // or with an unreadable binding keep what they held, and entries after the second are
            // ignored.
            for (std::size_t slot = 0; slot < bindings_per_input && slot < list.size(); slot++) {
                if (const std::optional<InputField> field = read_binding(list[slot])) {
                    set_binding(profile, input, slot, *field);
                }
            }
            continue;
        }
        const InputFieldList& defaults = get_default_mapping(device, input);
        for (std::size_t slot = 0; slot < bindings_per_input && slot < defaults.size(); slot++) {
            set_binding(profile, input, slot, defaults[slot]);
        }
    }
    return true;
}

// Callers learn just whether parsing worked; the error text is dropped.
bool parse_json_stream(std::istream& stream, json& document) {
    std::string error;
    return zarn::parse_settings_stream(stream, document, zarn::TrailingText::Ignored, error);
}

bool read_controls_file(const std::filesystem::path& path, json& document) {
    return zarn::read_settings_file(path, document, zarn::TrailingText::Ignored);
}

bool write_controls_file(const std::filesystem::path& path, const json& document) {
    // Text that is not UTF-8 (a controller's serial) is written with replacement characters.
    const std::string text = document.dump(4, ' ', false, json::error_handler_t::replace);
    // The old file stays when the new one cannot be stored, and the player is told.
    if (const std::error_code error = zarn::write_file_with_backup(path, text)) {
        // The unsaved text goes along with the notice, so this must run while it is still at hand.
        zarn::tell_unwritten_change(path, text, error);
        return false;
    }
    return true;
}

// The result does not tell whether bindings were loaded: a versioned file without a "profiles" or
// "controllers" array gives false, yet the profiles read so far stay in place.
bool load_controls(const std::filesystem::path& path) {
    // Registered before the file is read, so both exist even without one. On a repeated load
    // add_profile returns the same indexes.
    const std::int32_t keyboard_sp = add_profile("keyboard_sp", "Keyboard (SP)", InputDevice::Keyboard, false);
    const std::int32_t controller_sp = add_profile("controller_sp", "Controller (SP)", InputDevice::Controller, false);
    set_builtin_profiles(keyboard_sp, controller_sp);
    reset_player_profiles(keyboard_sp, controller_sp);

    json document;
    if (!read_controls_file(path, document)) {
        reset_all_to_defaults(keyboard_sp, InputDevice::Keyboard);
        reset_all_to_defaults(controller_sp, InputDevice::Controller);
        return false;
    }

    // Without a version the document holds just the two built-in mappings, under "keyboard" and
    // "controller". A document that is not an object also comes here; both loads refuse it, and
    // both profiles get defaults.
    if (!document.is_object() || !document.contains("version")) {
        if (!load_profile_mappings(document, keyboard_sp, InputDevice::Keyboard, "keyboard")) {
            reset_all_to_defaults(keyboard_sp, InputDevice::Keyboard);
        }
        if (!load_profile_mappings(document, controller_sp, InputDevice::Controller, "controller")) {
            reset_all_to_defaults(controller_sp, InputDevice::Controller);
        }
        return true;
    }

    // A built-in profile the file does not fill gets its defaults.
    std::set<std::int32_t> filled;
    const bool has_profiles = document.contains("profiles") && document["profiles"].is_array();
    if (has_profiles) {
        for (const json& element : document["profiles"]) {
            // A skipped element adds -1, which equals neither built-in index.
            filled.insert(read_profile(element));
        }
    }
    if (!filled.contains(keyboard_sp)) {
        reset_all_to_defaults(keyboard_sp, InputDevice::Keyboard);
    }
    if (!filled.contains(controller_sp)) {
        reset_all_to_defaults(controller_sp, InputDevice::Controller);
    }
    // Controllers refer to profiles by key, so without a list of profiles they are not read
    // either.
    if (!has_profiles || !document.contains("controllers") || !document["controllers"].is_array()) {
        return false;
    }
    for (const json& element : document["controllers"]) {
        read_controller(element);
    }
    return true;
}

bool save_controls(const std::filesystem::path& path) {
    json profiles = json::array();
    // Profiles are never removed, so every index below this count stays valid during the loop; one
    // added meanwhile is not written.
    const std::int32_t count = get_profile_count();
    for (std::int32_t index = 0; index < count; index++) {
        const InputProfile profile = get_profile(index);
        json mappings = json::object();
        for (std::size_t i = 0; i < game_input_count; i++) {
            // Both slots are written even when empty, so a binding the player cleared comes back
            // empty instead of as a default.
            mappings[get_game_input_enum_name(static_cast<GameInput>(i))] =
                json::array({to_json_input_field(profile.mappings[i][0]), to_json_input_field(profile.mappings[i][1])});
        }
        profiles.push_back(json{{"key", profile.key},
                                {"name", profile.name},
                                {"device", to_json_device(profile.device)},
                                {"custom", profile.custom},
                                {"mappings", std::move(mappings)}});
    }
    json controllers = json::array();
    for (const ControllerEntry& entry : get_controller_entries()) {
        // The index is stored as the profile's key, which read_controller looks up again on
        // loading. An index that names no profile is written as an empty key.
        controllers.push_back(
            json{{"guid", to_json_controller_guid(entry.guid)}, {"profile", get_profile(entry.profile).key}});
    }
    const json document{
        {"version", controls_file_version}, {"profiles", std::move(profiles)}, {"controllers", std::move(controllers)}};
    return write_controls_file(path, document);
}

} // namespace zarninput
