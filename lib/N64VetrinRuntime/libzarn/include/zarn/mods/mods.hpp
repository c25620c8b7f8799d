#pragma once

// The program's way into the mod system: each function takes the one mod mutex
// for the whole call and forwards to the process-wide mod context.

#include "zarn/mods/mod_context.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zarn {

// The data folder's "mods".
std::filesystem::path get_mods_folder();

// Opens every mod of the mods folder and applies "mods.json", all under the mod
// mutex; then prints the mods that could not be opened and keeps them for the UI.
void scan_mods();

// What the last scan could not open: one line per mod or pack, its file name,
// ": " and the reason. scan counts the scans, 0 before the first.
struct ModScanFailures {
    std::uint64_t scan = 0;
    std::vector<std::string> lines;
};
ModScanFailures get_mod_scan_failures();

} // namespace zarn

namespace zarn::mods {

// The process-wide mutex and context, made on first use and destroyed at exit.
std::mutex& mod_mutex();
ModContext& mod_context();

// Creates "mods" and "mod_config" in the data folder (a folder it cannot make
// is only logged) and tells the context where "mods.json" and "mod_config" are.
void init_mod_folders();

void reset_mods();
std::string get_mod_display_name(std::size_t mod_index);
// The dependency id and function name of one of a mod's imports.
std::pair<std::string, std::string> describe_import(std::size_t mod_index, std::size_t import_index);
std::filesystem::path get_mod_path(std::size_t mod_index);
std::int32_t is_dependency_met(std::size_t mod_index, const std::string& dependency_id);
// Saves the change.
void enable_mod(const std::string& mod_id, bool enabled);
bool is_mod_enabled(const std::string& mod_id);
bool is_mod_auto_enabled(const std::string& mod_id);
bool is_mod_version_blocked(const std::string& mod_id, const ProjectVersion& version);
std::int32_t get_mod_block_reason(const std::string& mod_id);
// No lock: the fixed text of a block reason.
std::string get_mod_block_message(std::int32_t reason);
const config::ConfigSchema& get_mod_config_schema(const std::string& mod_id);
config::Config* get_mod_config(const std::string& mod_id);
const std::vector<std::uint8_t>& get_mod_thumbnail(const std::string& mod_id);
config::ConfigValue get_mod_config_value(std::size_t mod_index, const std::string& option_id);
std::string get_latest_game_mode();
void set_latest_game_mode(const std::string& game_mode_id);
std::string mod_id_for_path(const std::filesystem::path& file_name);
std::filesystem::path mod_path_for_id(const std::string& mod_id);
std::size_t mod_index_for_id(const std::string& mod_id);
std::optional<ModDetails> get_details_for_mod(const std::string& mod_id);
std::vector<ModDetails> get_mod_details(const std::string& mod_game_id);
std::size_t count_mods(const std::string& mod_game_id, bool all);
ProjectVersion get_mod_version(std::size_t mod_index);
std::string get_mod_id(std::size_t mod_index);
void set_mod_index(const std::string& mod_game_id, const std::string& mod_id, std::size_t index);

} // namespace zarn::mods
