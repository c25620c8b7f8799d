/*
 * Opens the mods of a folder and those built into the program, and collects an error entry for
 * each one that fails instead of stopping. Folder entries pass through open_mod_path and built-in
 * data through open_builtin_mod; these pick a file handle, and both end in open_mod, which reads
 * the manifest, claims the id, matches the games, finds the content types and hands the result to
 * add_opened_mod. Container types, content types and game ids are looked up during the scan, so
 * they must be registered before it.
 */
#include "zarn/mods/mod_context.hpp"

#include "platform/file_notices.hpp"
#include "zarn/core/version.hpp"

#include "mods/mod_json.hpp"

#include <algorithm>
#include <cstdio>
#include <system_error>

namespace zarn::mods {

namespace {

// Applies the user's stored values when the file names this mod and holds an
// object of values.
bool parse_mod_config_storage(const std::string& mod_id, config::Config& config) {
    // The callback holds its own copy of the id. It tests is_string before get, which would throw
    // on a value of another type.
    return config.load([id = mod_id](nlohmann::json& document) {
        const nlohmann::json* stored_id = json_member(document, "mod_id");
        const nlohmann::json* storage = json_member(document, "storage");
        return stored_id != nullptr && storage != nullptr && stored_id->is_string() &&
               stored_id->get<std::string>() == id && storage->is_object();
    });
}

// A content type is recognised by the presence of its marker file; the type itself says whether
// letter case matters.
bool has_marker(ModFileHandle& handle, const ModContentType& type) {
    return type.marker_any_case ? handle.file_exists_any_case(type.content_filename)
                                : handle.file_exists(type.content_filename);
}

} // namespace

// Starts by resetting the mods, so a second scan does not add to the first.
std::vector<ModOpenErrorDetails> ModContext::scan_mod_folder(const std::filesystem::path& folder) {
    reset_mods();
    std::vector<ModOpenErrorDetails> failures;
    // Entries are met in name order whatever order the file system lists them in, so the opened
    // mods (and the load order of mods the list file does not name) are the same on every disk.
    std::vector<std::filesystem::path> entries;
    std::error_code error;
    // With an error code instead of exceptions, a folder that cannot be listed gives an empty
    // list, and the scan goes on to the built-in mods. An error midway keeps the entries met so
    // far.
    std::filesystem::directory_iterator it(folder, error);
    for (const std::filesystem::directory_iterator end; !error && it != end; it.increment(error)) {
        entries.push_back(it->path());
    }
    std::sort(entries.begin(), entries.end());
    for (const std::filesystem::path& path : entries) {
        std::error_code status_error;
        const std::filesystem::file_status status = std::filesystem::status(path, status_error);
        // An entry whose status cannot be read is passed over and does not appear among the
        // failures.
        if (status_error) {
            continue;
        }
        const std::filesystem::path stem = path.stem();
        const std::string extension = path.extension().string();
        // Left empty for a folder, which makes open_mod try each registered content type; a folder
        // also always needs a manifest. For a file, the container registered for its extension
        // sets both.
        std::vector<ModContentTypeId> supported;
        bool requires_manifest = true;
        bool candidate = false;
        if (std::filesystem::is_regular_file(status)) {
            if (const auto container = container_types.find(extension); container != container_types.end()) {
                supported = container->second.supported_content_types;
                requires_manifest = container->second.requires_manifest;
                candidate = true;
            }
        } else if (std::filesystem::is_directory(status)) {
            candidate = true;
        }
        if (!candidate) {
            std::printf("Skipping non-mod %s\n", printable_text(stem.string() + extension).c_str());
            continue;
        }
        std::printf("Opening mod %s\n", printable_text(stem.string()).c_str());
        std::string detail;
        const ModOpenError result = open_mod_path(path, detail, supported, requires_manifest);
        if (result != ModOpenError::Good) {
            failures.push_back({path, result, detail});
        }
    }
    for (const BuiltinMod& builtin : builtin_mods) {
        // Built-in mods come after the folder, so a mod already opened under the same id takes the
        // place of the built-in one.
        if (mod_ids.count(builtin.mod_id) != 0) {
            continue;
        }
        std::string detail;
        const ModOpenError result = open_builtin_mod(builtin.data, builtin.size, detail, {}, true);
        if (result != ModOpenError::Good) {
            // A built-in mod has no path, so its id stands in the path's position.
            failures.push_back({builtin.mod_id, result, detail});
        }
    }
    std::fflush(stdout);
    return failures;
}

// The pointer is stored, not the bytes: the data must stay valid for later scans. Registering
// opens nothing until the next scan_mod_folder.
void ModContext::register_builtin_mod(const std::string& mod_id, const std::uint8_t* data, std::size_t size) {
    builtin_mods.push_back({mod_id, data, size});
}

ModOpenError ModContext::open_mod_path(const std::filesystem::path& path, std::string& detail,
                                       const std::vector<ModContentTypeId>& supported_content_types,
                                       bool requires_manifest) {
    ModManifest manifest;
    manifest.mod_root_path = path;
    detail.clear();
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (error || !std::filesystem::exists(status)) {
        return ModOpenError::ModNotFound;
    }
    ModOpenError result = ModOpenError::Good;
    if (std::filesystem::is_regular_file(status)) {
#if ZARN_HAS_ZIP
        // The handle's constructor reports through result, which is checked below before the
        // handle is used. A build without zip support refuses every regular file but still opens
        // folders.
        manifest.file_handle = std::make_unique<ZipModFileHandle>(path, result);
#else
        result = ModOpenError::InvalidZipFile;
#endif
    } else if (std::filesystem::is_directory(status)) {
        manifest.file_handle = std::make_unique<LooseModFileHandle>(path, result);
    } else {
        return ModOpenError::NotFileOrFolder;
    }
    if (result != ModOpenError::Good) {
        return result;
    }
    return open_mod(manifest, detail, supported_content_types, requires_manifest);
}

ModOpenError ModContext::open_builtin_mod(const std::uint8_t* data, std::size_t size, std::string& detail,
                                          const std::vector<ModContentTypeId>& supported_content_types,
                                          bool requires_manifest) {
    // mod_root_path stays empty, and load_native_library relies on that to refuse libraries for a
    // built-in mod.
    ModManifest manifest;
    detail.clear();
#if ZARN_HAS_ZIP
    ModOpenError result = ModOpenError::Good;
    manifest.file_handle = std::make_unique<ZipModFileHandle>(data, size, result);
    if (result != ModOpenError::Good) {
        // Whatever the handle reported, the caller sees one code for unusable built-in data.
        return ModOpenError::InvalidZipFile;
    }
    return open_mod(manifest, detail, supported_content_types, requires_manifest);
#else
    (void)data;
    (void)size;
    (void)supported_content_types;
    (void)requires_manifest;
    return ModOpenError::InvalidZipFile;
#endif
}

ModOpenError ModContext::open_mod(ModManifest& manifest, std::string& detail,
                                  const std::vector<ModContentTypeId>& supported_content_types,
                                  bool requires_manifest) {
    // Created before the manifest is read, because parse_manifest passes it on to take the config
    // schema.
    config::Config config = config::Config::init_mod_config();
    ModFileRead manifest_read = ModFileRead::Absent;
    std::uint64_t manifest_size = 0;
    const std::vector<std::uint8_t> manifest_bytes =
        manifest.file_handle->read_text_file("mod.json", manifest_read, manifest_size);
    // A damaged manifest is not a missing one: the package itself is broken.
    if (manifest_read == ModFileRead::Damaged) {
        detail = damaged_file_text("mod.json");
        return ModOpenError::ReadFailed;
    }
    if (manifest_read == ModFileRead::TooLarge) {
        detail = too_large_file_text("mod.json", manifest_size);
        return ModOpenError::ReadFailed;
    }
    if (manifest_read == ModFileRead::Read) {
        if (const ModOpenError error = parse_manifest(manifest, manifest_bytes, detail, &config);
            error != ModOpenError::Good) {
            return error;
        }
    } else if (requires_manifest) {
        return ModOpenError::ManifestMissing;
    } else {
        std::vector<std::pair<std::size_t, std::string>> games;
        for (const auto& [id, index] : mod_game_ids) {
            games.emplace_back(index, id);
        }
        // Pairs sort by index first, so the ids come out in index order whatever order the map
        // yields: b with 1 and a with 0 become a, b. A mod without a manifest is thus listed for
        // every registered game.
        std::sort(games.begin(), games.end());
        for (auto& game : games) {
            manifest.mod_game_ids.push_back(std::move(game.second));
        }
        // With no manifest the file name supplies the id: "mods/pack.zip" gives "pack".
        manifest.mod_id = manifest.mod_root_path.stem().string();
        manifest.display_name = manifest.mod_id;
        manifest.authors = {"Unknown"};
        manifest.version = ProjectVersion{0, 0, 0, {}};
        manifest.minimum_zarn_version = ProjectVersion{0, 0, 0, {}};
        manifest.enabled_by_default = true;
    }

    // One insert both tests and claims the id. The claim stays when a later check fails, so
    // another package with this id is still reported as a duplicate.
    if (!opened_mod_ids.insert(manifest.mod_id).second) {
        detail = manifest.mod_id;
        return ModOpenError::DuplicateModFound;
    }
    std::vector<std::size_t> game_indices;
    // Each listed game must be registered; one unknown id refuses the whole mod.
    for (const std::string& game : manifest.mod_game_ids) {
        const auto found = mod_game_ids.find(game);
        if (found == mod_game_ids.end()) {
            detail = game;
            return ModOpenError::ForDifferentGame;
        }
        game_indices.push_back(found->second);
    }
    std::vector<ModContentTypeId> found_types;
    if (supported_content_types.empty()) {
        for (ModContentTypeId type = 0; type < content_types.size(); type++) {
            if (has_marker(*manifest.file_handle, content_types[type])) {
                found_types.push_back(type);
            }
        }
    } else {
        for (const ModContentTypeId type : supported_content_types) {
            // An id beyond the registered types is skipped before it can index the vector. Finding
            // no content type at all is not an error.
            if (type < content_types.size() && has_marker(*manifest.file_handle, content_types[type])) {
                found_types.push_back(type);
            }
        }
    }
    config.set_id(manifest.mod_id);
    config.set_mod_version(Version::to_string(manifest.version));
    // Runs after parse_manifest has handled the schema and the id is set. The result is ignored: a
    // mod without usable stored values still opens.
    parse_mod_config_storage(manifest.mod_id, config);

    bool exists = false;
    std::vector<std::uint8_t> thumbnail = manifest.file_handle->read_file("thumb.dds", exists);
    if (!exists) {
        // The PNG is read when there is no DDS file; a mod with neither still opens.
        thumbnail = manifest.file_handle->read_file("thumb.png", exists);
    }
    // Takes the manifest and its file handle by move, so nothing after this call may use them.
    add_opened_mod(std::move(manifest), std::move(config), std::move(game_indices), std::move(found_types),
                   std::move(thumbnail));
    return ModOpenError::Good;
}

} // namespace zarn::mods
