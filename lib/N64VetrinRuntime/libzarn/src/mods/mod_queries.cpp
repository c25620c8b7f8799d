/*
 * Answers questions about the opened mods out of the lookup tables that ModContext keeps, without
 * changing those tables. Methods that take an index go straight to opened_mods, while those that
 * take an id go through a map or find_mod first and give an empty value, null or a shared fallback
 * for an unknown id. No method here takes the mod mutex; the free functions in mods.cpp hold it
 * around their calls. Option values have a further lock of their own.
 */
#include "zarn/mods/mod_context.hpp"

namespace zarn::mods {

// The index is not checked here, so it must be below opened_mods.size(); the path, id and version
// getters that take an index have the same precondition.
std::string ModContext::get_mod_display_name(std::size_t mod_index) const {
    return opened_mods[mod_index].manifest.display_name;
}

// Called from mod code that reached a missing dependency: indices out of range
// describe nothing rather than read past the tables.
std::pair<std::string, std::string> ModContext::describe_import(std::size_t mod_index, std::size_t import_index) const {
    if (mod_index >= opened_mods.size()) {
        return {};
    }
    const N64Zarn::Context& context = *opened_mods[mod_index].code_context;
    if (import_index >= context.imports.size()) {
        return {};
    }
    const N64Zarn::ImportEntry& import = context.imports[import_index];
    // A dependency index past the table leaves the first string empty but still reports the
    // import's name, so the caller has something to show.
    std::string dependency =
        import.dependency_index < context.dependencies.size() ? context.dependencies[import.dependency_index] : "";
    return {std::move(dependency), import.name};
}

std::filesystem::path ModContext::get_mod_path(std::size_t mod_index) const {
    return opened_mods[mod_index].manifest.mod_root_path;
}

std::string ModContext::get_mod_id(std::size_t mod_index) const {
    return opened_mods[mod_index].manifest.mod_id;
}

ProjectVersion ModContext::get_mod_version(std::size_t mod_index) const {
    return opened_mods[mod_index].manifest.version;
}

// Returns 0 when the dependency is met, 1 when the mod's manifest does not declare that id, 2 when
// it is declared but not among the loaded mods, and 3 when the loaded version compares below the
// required one. With 1.2.0 required, a loaded 1.2.0 gives 0 and a loaded 1.1.0 gives 3.
std::int32_t ModContext::is_dependency_met(std::size_t mod_index, const std::string& dependency_id) const {
    const ModManifest& manifest = opened_mods[mod_index].manifest;
    const auto declared = manifest.dependencies_by_id.find(dependency_id);
    if (declared == manifest.dependencies_by_id.end()) {
        return 1;
    }
    const auto loaded = loaded_mods_by_id.find(dependency_id);
    if (loaded == loaded_mods_by_id.end()) {
        return 2;
    }
    // The map holds a position in manifest.dependencies, which is where the required version is
    // kept.
    const ProjectVersion& required = manifest.dependencies[declared->second].version;
    return compare_versions(opened_mods[loaded->second].manifest.version, required) < 0 ? 3 : 0;
}

// A block covers the stored version and everything before it: with 1.2.0 stored, 1.2.0 is blocked
// and 1.2.1 is not. An entry whose reason is 0 counts as no block at all.
bool ModContext::is_mod_version_blocked(const std::string& mod_id, const ProjectVersion& version) const {
    const auto found = blocked_mods.find(mod_id);
    if (found == blocked_mods.end() || found->second.reason == 0) {
        return false;
    }
    const ProjectVersion& last = found->second.version;
    // All three numbers at -1 with no suffix mean the block has no upper version. This must be
    // tested before the comparison, which would otherwise take -1 as an ordinary, very low
    // version.
    if (last.major == -1 && last.minor == -1 && last.patch == -1 && last.suffix.empty()) {
        return true;
    }
    return compare_versions(version, last) <= 0;
}

std::int32_t ModContext::get_mod_block_reason(const std::string& mod_id) const {
    const auto found = blocked_mods.find(mod_id);
    return found == blocked_mods.end() ? 0 : found->second.reason;
}

bool ModContext::is_mod_enabled(const std::string& mod_id) const {
    return enabled_mods.contains(mod_id);
}

bool ModContext::is_mod_auto_enabled(const std::string& mod_id) const {
    return auto_enabled_mods.contains(mod_id);
}

// The path is looked up just as given, so it has to match the key stored in mod_paths; an unknown
// path gives an empty id.
std::string ModContext::mod_id_for_path(const std::filesystem::path& file_name) const {
    const auto found = mod_paths.find(file_name);
    return found == mod_paths.end() ? std::string() : opened_mods[found->second].manifest.mod_id;
}

std::filesystem::path ModContext::mod_path_for_id(const std::string& mod_id) const {
    const ModHandle* mod = find_mod(mod_id);
    return mod == nullptr ? std::filesystem::path() : mod->manifest.mod_root_path;
}

// The result is the mod's entry in mod_order_lookup, the same value get_mod_order_index gives, and
// not its index in opened_mods. Don't pass it to the getters that expect an opened_mods index. An
// unknown id, or a mod the lookup table does not reach yet, gives no_mod_index.
std::size_t ModContext::mod_index_for_id(const std::string& mod_id) const {
    const auto found = mod_ids.find(mod_id);
    if (found == mod_ids.end() || found->second >= mod_order_lookup.size()) {
        return no_mod_index;
    }
    return mod_order_lookup[found->second];
}

std::size_t ModContext::get_mod_order_index(std::size_t mod_index) const {
    return mod_order_lookup[mod_index];
}

std::optional<ModDetails> ModContext::get_details_for_mod(const std::string& mod_id) const {
    const ModHandle* mod = find_mod(mod_id);
    if (mod == nullptr) {
        return std::nullopt;
    }
    return mod->get_details();
}

// Lists mods in the sequence of mod_order, not the one they were opened in. An empty game id lists
// the mods of all games; an unknown one is tested as no_mod_index.
std::vector<ModDetails> ModContext::get_mod_details(const std::string& mod_game_id) const {
    const auto game = mod_game_ids.find(mod_game_id);
    const std::size_t game_index = game == mod_game_ids.end() ? no_mod_index : game->second;
    std::vector<ModDetails> details;
    for (const std::size_t index : mod_order) {
        const ModHandle& mod = opened_mods[index];
        if (mod_game_id.empty() || mod.is_for_game(game_index)) {
            details.push_back(mod.get_details());
        }
    }
    return details;
}

// Returns a reference, so an unknown id needs an object that outlives the call: empty_schema here,
// and empty_bytes for thumbnails.
const config::ConfigSchema& ModContext::get_mod_config_schema(const std::string& mod_id) const {
    const ModHandle* mod = find_mod(mod_id);
    return mod == nullptr ? empty_schema : mod->config.schema();
}

config::Config* ModContext::get_mod_config(const std::string& mod_id) {
    const auto found = mod_ids.find(mod_id);
    return found == mod_ids.end() ? nullptr : &opened_mods[found->second].config;
}

const std::vector<std::uint8_t>& ModContext::get_mod_thumbnail(const std::string& mod_id) const {
    const ModHandle* mod = find_mod(mod_id);
    return mod == nullptr ? empty_bytes : mod->thumbnail;
}

config::ConfigValue ModContext::get_mod_config_value(std::size_t mod_index, const std::string& option_id) const {
    if (mod_index >= opened_mods.size()) {
        return {};
    }
    // When reached through the free function, the mod mutex is already held, so the lock order is
    // mod mutex first, then config_mutex. Taking them the other way round elsewhere could
    // deadlock.
    std::lock_guard lock(config_mutex);
    return opened_mods[mod_index].config.get_option_value(option_id);
}

} // namespace zarn::mods
