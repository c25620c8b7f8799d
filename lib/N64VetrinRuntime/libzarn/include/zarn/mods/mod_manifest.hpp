#pragma once

// A mod's "mod.json": who the mod is, which game it is for, its version, the
// lowest project version it runs on, the mods it depends on, the native
// libraries it binds to and, in "config_schema", the options its user may set.

#include "zarn/config/config.hpp"
#include "zarn/mods/mod_errors.hpp"
#include "zarn/mods/mod_file_handle.hpp"
#include "zarn/core/runtime.hpp"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace zarn::mods {

struct ModDependency {
    std::string id;
    ProjectVersion version; // the lowest acceptable version of that mod
    bool optional = false;
};
using Dependency = ModDependency;

struct NativeLibraryEntry {
    std::string name;
    std::vector<std::string> exports;
};

struct ModManifest {
    std::filesystem::path mod_root_path; // empty for a built-in mod
    std::unique_ptr<ModFileHandle> file_handle;
    std::vector<std::string> mod_game_ids;
    std::string mod_id;
    std::string display_name;
    std::string description;
    std::string short_description;
    std::vector<std::string> authors;
    // Required ones first, then optional ones, each in file order; the index keeps
    // an id's first position.
    std::vector<ModDependency> dependencies;
    std::unordered_map<std::string, std::size_t> dependencies_by_id;
    ProjectVersion minimum_zarn_version{-1, -1, -1, {}};
    ProjectVersion version{-1, -1, -1, {}};
    bool enabled_by_default = false;
    bool custom_gamemode = false;
    std::vector<NativeLibraryEntry> native_libraries; // ascending by name
};

// Reads "mod.json" into a fresh manifest whose path and handle are set; with a
// config, the mod's options and their conditions go into it as well. detail
// names the key or text at fault. On a failure the manifest and the config may
// be partly filled: the caller throws both away.
ModOpenError parse_manifest(ModManifest& manifest, const std::vector<std::uint8_t>& bytes, std::string& detail,
                            config::Config* config);

// "id" or "id:version"; on success writes id and version and leaves optional.
bool parse_dependency_string(const std::string& text, ModDependency& out);

// An id as dependencies name mods: "*", ".", or a letter or "_" followed by
// letters, digits and "_".
bool is_valid_dependency_id(std::string_view id);

// An array of strings becomes the list (true); an array holding anything else
// empties it (false); any other value leaves it (false).
bool read_string_array(const nlohmann::json& value, std::vector<std::string>& out);

// The "config_schema" pass: checks every option and, with a config, adds it
// there and registers its conditions.
ModOpenError parse_config_schema(const nlohmann::json& schema, config::Config* config, std::string& detail);
ModOpenError parse_config_option(const nlohmann::json& option, config::Config* config, std::string& detail);
ModOpenError parse_option_dependencies(const nlohmann::json& option, config::Config& config);
bool parse_option_condition(const nlohmann::json& option, const std::string& key, config::Config& config,
                            const std::string& option_id);
std::vector<config::ConfigValue> parse_condition_values(const nlohmann::json& matches,
                                                        const config::ConfigOption& source);

} // namespace zarn::mods
