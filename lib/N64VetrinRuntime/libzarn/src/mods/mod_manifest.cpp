/*
 * Turns the JSON text of a mod's manifest into a ModManifest and stops at the first key that
 * fails. parse_manifest checks that the text is one JSON object, then asks a ManifestReader for
 * one key after another; the reader's typed methods rest on find, which settles presence and type
 * in one place. Values go straight into the caller's manifest, so after an error it stays partly
 * filled and should be dropped. The error code travels as the return value, while a shared detail
 * string names the key or the text at fault.
 */
#include "zarn/mods/mod_manifest.hpp"

#include "mods/mod_json.hpp"

namespace zarn::mods {

namespace {

using nlohmann::json;

// Fixed ranges keep the answer independent of the locale, and bytes outside ASCII are refused.
bool is_ascii_letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Reads one key of the root; absent and required gives 15, the wrong type 8.
class ManifestReader {
public:
    // Both arguments are kept by reference, so the document and the detail string must outlive the
    // reader.
    ManifestReader(const json& document, std::string& detail_text) : root(document), detail(detail_text) {}

    // Hands the error back unchanged, so a caller can record the key and return in one statement.
    ModOpenError fail(ModOpenError error, const char* key) {
        detail = key;
        return error;
    }

    // Null with error set when the key fails; null with Good when it is absent and optional.
    const json* find(const char* key, bool required, bool (json::*is_type)() const noexcept, ModOpenError& error) {
        // Set before anything else, so callers may pass an uninitialised variable.
        error = ModOpenError::Good;
        const json* value = json_member(root, key);
        if (value == nullptr) {
            if (required) {
                error = fail(ModOpenError::ManifestFieldMissing, key);
            }
            return nullptr;
        }
        // The test is a pointer to a member such as &json::is_string. An optional key that is
        // present must still pass it: a number under "description" is an error, not an absent
        // value.
        if (!((*value).*is_type)()) {
            error = fail(ModOpenError::ManifestFieldTypeWrong, key);
            return nullptr;
        }
        return value;
    }

    // When an optional key is absent, out keeps its old value and the result is still Good.
    ModOpenError read_string(const char* key, bool required, std::string& out) {
        ModOpenError error;
        if (const json* value = find(key, required, &json::is_string, error)) {
            out = value->get<std::string>();
        }
        return error;
    }

    // An absent key leaves out alone, so the caller has to store the default before the call.
    ModOpenError read_bool(const char* key, bool& out) {
        ModOpenError error;
        if (const json* value = find(key, false, &json::is_boolean, error)) {
            out = value->get<bool>();
        }
        return error;
    }

    // A value that is no array and an array holding a non-string element end in the same error,
    // the first through find and the second through read_string_array.
    ModOpenError read_strings(const char* key, bool required, std::vector<std::string>& out) {
        ModOpenError error;
        const json* value = find(key, required, &json::is_array, error);
        if (value != nullptr && !read_string_array(*value, out)) {
            return fail(ModOpenError::ManifestFieldTypeWrong, key);
        }
        return error;
    }

    // A missing or mistyped key leaves the key name in detail; a string that does not parse leaves
    // the string itself there and returns the code the caller chose.
    ModOpenError read_version(const char* key, ModOpenError malformed, ProjectVersion& out) {
        std::string text;
        if (const ModOpenError error = read_string(key, true, text); error != ModOpenError::Good) {
            return error;
        }
        if (!ProjectVersion::from_string(text, out)) {
            detail = text;
            return malformed;
        }
        return ModOpenError::Good;
    }

    // Runs once for required and once for optional dependencies, and both runs append to the same
    // list.
    ModOpenError read_dependencies(const char* key, bool optional, ModManifest& manifest) {
        std::vector<std::string> texts;
        if (const ModOpenError error = read_strings(key, false, texts); error != ModOpenError::Good) {
            return error;
        }
        for (const std::string& text : texts) {
            ModDependency dependency;
            dependency.optional = optional;
            if (!parse_dependency_string(text, dependency)) {
                detail = text;
                return ModOpenError::DependencyStringInvalid;
            }
            // The size before push_back is the index the dependency is about to get, and the id
            // must be copied before the move below. try_emplace keeps the first index of a
            // repeated id: with "a" in both lists, entries 0 and 1 exist and the map gives 0, the
            // required one, since that list is read first.
            manifest.dependencies_by_id.try_emplace(dependency.id, manifest.dependencies.size());
            manifest.dependencies.push_back(std::move(dependency));
        }
        return ModOpenError::Good;
    }

    // Each member maps a library name to an array of export names. The name is taken as it stands
    // here; load_native_library checks its form before using it.
    ModOpenError read_native_libraries(std::vector<NativeLibraryEntry>& out) {
        constexpr const char* key = "native_libraries";
        ModOpenError error;
        const json* value = find(key, false, &json::is_object, error);
        if (value == nullptr) {
            return error;
        }
        // The library keeps object members in ascending order of their names.
        for (const auto& [name, exports] : value->items()) {
            NativeLibraryEntry entry;
            entry.name = name;
            if (!read_string_array(exports, entry.exports)) {
                return fail(ModOpenError::ManifestFieldTypeWrong, key);
            }
            out.push_back(std::move(entry));
        }
        return ModOpenError::Good;
    }

private:
    const json& root;
    std::string& detail;
};

} // namespace

// A value that is no array leaves out untouched, a non-string element empties it, and full success
// replaces its former contents.
bool read_string_array(const nlohmann::json& value, std::vector<std::string>& out) {
    if (!value.is_array()) {
        return false;
    }
    std::vector<std::string> strings;
    strings.reserve(value.size());
    for (const json& element : value) {
        if (!element.is_string()) {
            out.clear();
            return false;
        }
        strings.push_back(element.get<std::string>());
    }
    out = std::move(strings);
    return true;
}

// Accepts the two special ids, or a letter or underscore followed by letters, digits and
// underscores: "my_mod2" passes, "2fast" and "my-mod" do not.
bool is_valid_dependency_id(std::string_view id) {
    if (id == "*" || id == ".") {
        return true;
    }
    if (id.empty() || !(is_ascii_letter(id.front()) || id.front() == '_')) {
        return false;
    }
    for (const char c : id.substr(1)) {
        if (!(is_ascii_letter(c) || (c >= '0' && c <= '9') || c == '_')) {
            return false;
        }
    }
    return true;
}

bool parse_dependency_string(const std::string& text, ModDependency& out) {
    if (text.empty()) {
        return false;
    }
    const std::size_t colon = text.find(':');
    // Without a colon, find gives npos and substr takes the whole text. "base:1.2.0" gives the id
    // "base" and the version text "1.2.0"; ":1.2.0" gives an empty id, which is refused.
    const std::string id = text.substr(0, colon);
    if (!is_valid_dependency_id(id)) {
        return false;
    }
    ProjectVersion version;
    if (colon != std::string::npos && !ProjectVersion::from_string(std::string_view(text).substr(colon + 1), version)) {
        return false;
    }
    // Written after both parts have passed, so a failure leaves out as it was. Without a colon the
    // version is a default-constructed one, and the optional flag set by the caller is not
    // touched.
    out.id = id;
    out.version = std::move(version);
    return true;
}

ModOpenError parse_manifest(ModManifest& manifest, const std::vector<std::uint8_t>& bytes, std::string& detail,
                            config::Config* config) {
    // The two false arguments turn off exceptions, so malformed text yields a discarded value, and
    // refuse comments in the JSON.
    const json root = json::parse(bytes.begin(), bytes.end(), nullptr, false, false);
    if (root.is_discarded()) {
        return ModOpenError::ManifestParseFailed;
    }
    if (!root.is_object()) {
        return ModOpenError::ManifestSchemaInvalid;
    }
    ManifestReader reader(root, detail);

    std::string game_id;
    if (const ModOpenError error = reader.read_string("game_id", true, game_id); error != ModOpenError::Good) {
        return error;
    }
    manifest.mod_game_ids.push_back(std::move(game_id));

    if (const ModOpenError error = reader.read_string("id", true, manifest.mod_id); error != ModOpenError::Good) {
        return error;
    }
    // The id names the mod's files ("mod_config/<id>.json", "saves/<id>/"): it must
    // stay one plain name, and "*" and "." stand for the runtime and the mod itself.
    // A string of another form is a value the format does not allow, not a wrong type.
    if (!is_valid_dependency_id(manifest.mod_id) || manifest.mod_id == "*" || manifest.mod_id == ".") {
        return reader.fail(ModOpenError::ManifestSchemaInvalid, "id");
    }

    // From here each step runs while error is still Good, so the first failing key decides both
    // the code and the detail.
    ModOpenError error = reader.read_string("display_name", true, manifest.display_name);
    if (error == ModOpenError::Good) {
        error = reader.read_string("description", false, manifest.description);
    }
    if (error == ModOpenError::Good) {
        error = reader.read_string("short_description", false, manifest.short_description);
    }
    if (error == ModOpenError::Good) {
        error = reader.read_version("version", ModOpenError::VersionStringInvalid, manifest.version);
    }
    if (error == ModOpenError::Good) {
        error = reader.read_strings("authors", true, manifest.authors);
    }
    if (error == ModOpenError::Good) {
        error = reader.read_version("minimum_zarn_version", ModOpenError::MinimumVersionStringInvalid,
                                    manifest.minimum_zarn_version);
    }
    if (error == ModOpenError::Good) {
        manifest.enabled_by_default = true;
        error = reader.read_bool("enabled_by_default", manifest.enabled_by_default);
    }
    if (error == ModOpenError::Good) {
        manifest.custom_gamemode = false;
        error = reader.read_bool("custom_gamemode", manifest.custom_gamemode);
    }
    if (error == ModOpenError::Good) {
        error = reader.read_dependencies("dependencies", false, manifest);
    }
    if (error == ModOpenError::Good) {
        error = reader.read_dependencies("optional_dependencies", true, manifest);
    }
    if (error == ModOpenError::Good) {
        error = reader.read_native_libraries(manifest.native_libraries);
    }
    if (error != ModOpenError::Good) {
        return error;
    }
    if (const json* schema = json_member(root, "config_schema")) {
        if (!schema->is_object()) {
            return reader.fail(ModOpenError::ManifestFieldTypeWrong, "config_schema");
        }
        return parse_config_schema(*schema, config, detail);
    }
    return ModOpenError::Good;
}

} // namespace zarn::mods
