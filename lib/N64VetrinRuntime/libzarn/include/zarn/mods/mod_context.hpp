#pragma once

// The whole state of the mod system in one object: the kinds of content and
// package a mod can be, the games that take mods, every opened mod, the user's
// enabled mods and mod order (kept in "mods.json" by a save thread), and what
// is loaded into the running game. The operations are not thread-safe by
// themselves: the program reaches the one instance only through the locked
// wrappers of zarn/mods.hpp. The context's own mutexes keep the save thread
// apart from the callers; the lock order is the wrappers' mod mutex, then
// mods_mutex, then config_mutex.

#include "zarn/config/config.hpp"
#include "zarn/core/game.hpp"
#include "zarn/mods/mod_code_handle.hpp"
#include "zarn/mods/mod_errors.hpp"
#include "zarn/mods/mod_manifest.hpp"
#include "zarn/core/runtime.hpp"
#include "zarn/sections.hpp"

#include "n64zarn/context.hpp"

#include <concurrentqueue/blockingconcurrentqueue.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

namespace N64Zarn {
class ArgumentShim;
} // namespace N64Zarn

namespace zarn::mods {

class ModContext;
class ModHandle;

using ModContentTypeId = std::size_t;

// A texture pack's marker: its database at the pack's root, the file the
// renderer names Lanth::ReplacementDatabaseFilename (the UI library, which
// sees both, holds them equal).
inline constexpr std::string_view texture_pack_database_file = "lanth.json";

// One kind of content, recognised by a marker file in the mod's root.
struct ModContentType {
    std::string content_filename;
    bool allow_runtime_toggle = false;
    std::function<void(ModContext&, ModHandle&)> on_enabled;
    std::function<void(ModContext&, ModHandle&)> on_disabled;
    std::function<void(ModContext&)> on_reordered;
    // The marker matches whatever the case of its letters (texture packs are
    // made by hand, and the installer reads their marker that way).
    bool marker_any_case = false;
};

// A file extension opened as a mod package.
struct ModContainerType {
    std::vector<ModContentTypeId> supported_content_types; // empty: every type
    bool requires_manifest = true;
};

// reason: 0 none, 1 integrated into the game, 2 this version causes issues,
// 3 the mod causes issues. A version of -1.-1.-1 without suffix means all.
struct ModBlockEntry {
    std::int32_t reason = 0;
    ProjectVersion version{-1, -1, -1, {}};
};

struct ModDetails {
    std::string mod_id;
    std::string display_name;
    std::string description;
    std::string short_description;
    ProjectVersion version;
    std::vector<std::string> authors;
    std::vector<Dependency> dependencies;
    bool runtime_toggleable = false;
    bool enabled_by_default = false;
    bool custom_gamemode = false;
};

// A hookable point of a game function: where the function is, and whether the
// hook runs at its entry or before its returns.
struct HookDefinition {
    std::uint32_t section_rom = 0;
    std::uint32_t function_vram = 0;
    bool at_return = false;
    bool operator==(const HookDefinition&) const = default;
};

// Function addresses are multiples of 4, so the flag takes the free low bit.
struct HookDefinitionHash {
    std::size_t operator()(const HookDefinition& hook) const noexcept {
        return static_cast<std::size_t>(((std::uint64_t{hook.section_rom} << 32) | hook.function_vram) |
                                        (hook.at_return ? 1u : 0u));
    }
};

// A hookable point with the hook slot that serves it.
struct HookRequest {
    HookDefinition definition;
    std::size_t slot = 0;
};

struct HookRegenerationPlan;

// Game functions the runtime itself replaced with its own patch functions:
// host entry to (patch section index, patch function index).
using BasePatchedFunctions = std::unordered_map<GuestFunction*, std::pair<std::size_t, std::size_t>>;

// The bytes at a host function's entry that an entry jump overwrites.
using EntryBytes = std::array<std::uint8_t, 16>;

struct PatchedFunction {
    EntryBytes saved{};
    std::string mod_id; // the mod whose function replaces it
};

// One entry of what loading mods reports.
struct ModLoadErrorDetails {
    std::string mod_id;
    ModLoadError error = ModLoadError::Good;
    std::string details;
};

struct ModOpenErrorDetails {
    std::filesystem::path mod_path;
    ModOpenError error = ModOpenError::Good;
    std::string error_param;
};

// Messages of the save thread; the alternative's index is its tag.
struct ModConfigQueueSaveMod {
    std::string mod_id;
};
struct ModConfigQueueSave {};
struct ModConfigQueueEnd {};
struct ModConfigSetLatestGamemode {};
using ModConfigQueueVariant =
    std::variant<ModConfigQueueSaveMod, ModConfigQueueSave, ModConfigQueueEnd, ModConfigSetLatestGamemode>;

// One opened mod. Movable, not copyable.
class ModHandle {
public:
    ModHandle(const ModContext& context, ModManifest&& manifest, const config::Config& config,
              std::vector<std::size_t>&& game_indices, std::vector<ModContentTypeId>&& content_types,
              std::vector<std::uint8_t>&& thumbnail);
    ModHandle(ModHandle&&) = default;
    ModHandle& operator=(ModHandle&&) = default;
    ModHandle(const ModHandle&) = delete;
    ModHandle& operator=(const ModHandle&) = delete;

    ModDetails get_details() const;
    bool has_content(ModContentTypeId type) const;
    bool is_for_game(std::size_t game_index) const;

    // The mod's own exports first, then those of its native libraries.
    bool find_export(const std::string& name, GuestFunction*& func) const;
    // The event's global index (the local one plus the code's base event index).
    bool find_event(const std::string& name, std::size_t& event_index) const;
    // Loads "<name>.dll" from the folder that holds the mod and takes the
    // entry's exports from it.
    CodeModLoadError load_native_library(const NativeLibraryEntry& entry, std::string& detail);

    // Destroyed in reverse order: the native libraries go before the code
    // handle, and both before the manifest with its file handle.
    ModManifest manifest;
    config::Config config;
    std::unique_ptr<ModCodeHandle> code_handle;
    std::unique_ptr<N64Zarn::Context> code_context;
    std::vector<std::uint32_t> section_load_addresses;
    std::vector<ModContentTypeId> content_types; // registry order
    std::vector<std::uint8_t> thumbnail;
    std::unordered_map<std::string, std::size_t> exports_by_name;
    std::unordered_map<std::string, GuestFunction*> native_library_exports;
    std::unordered_map<std::string, std::size_t> events_by_name;
    std::vector<std::unique_ptr<DynamicLibrary>> native_libraries;
    std::vector<std::size_t> game_indices;
    bool runtime_toggleable = true;
};

inline constexpr std::size_t no_mod_index = static_cast<std::size_t>(-1);

// The ".bak" copy is read when the file is missing, unreadable or does not parse;
// one that does not parse is moved to "mods.json.damaged" and told, so that no
// write makes it the backup.
bool read_mods_config(const std::filesystem::path& path, std::string& game_mode,
                      std::unordered_set<std::string>& enabled, std::vector<std::string>& order);
// Through ".temp" and ".bak"; false with the previous file untouched.
bool write_mods_config(const std::filesystem::path& path, const std::string& game_mode,
                       const std::unordered_set<std::string>& enabled, const std::vector<std::string>& order);
// The text write_mods_config stores.
std::string mods_config_text(const std::string& game_mode, const std::unordered_set<std::string>& enabled,
                             const std::vector<std::string>& order);

// Compares major, minor and patch; the suffix is not compared.
int compare_versions(const ProjectVersion& a, const ProjectVersion& b);

class ModContext {
public:
    // Registers the content types ("mod_syms.bin" 0, "patch.bps" 1, the texture
    // pack's "lanth.json" 2) and the containers ("nzm", and "ltz" for packs),
    // then starts the save thread.
    ModContext();
    // Writes what the save thread still holds, then stops it.
    ~ModContext();
    ModContext(const ModContext&) = delete;
    ModContext& operator=(const ModContext&) = delete;

    ModContentTypeId register_content_type(const ModContentType& type);
    bool register_container_type(const std::string& extension, const std::vector<ModContentTypeId>& types,
                                 bool requires_manifest);
    void register_game(const std::string& mod_game_id);
    void reset_mods();

    // Discovery and opening.
    std::vector<ModOpenErrorDetails> scan_mod_folder(const std::filesystem::path& folder);
    ModOpenError open_mod_path(const std::filesystem::path& path, std::string& detail,
                               const std::vector<ModContentTypeId>& supported_content_types, bool requires_manifest);
    ModOpenError open_mod(ModManifest& manifest, std::string& detail,
                          const std::vector<ModContentTypeId>& supported_content_types, bool requires_manifest);
    // A zip held in memory that must outlive the context; the scan opens it after
    // the mods folder unless a mod there already took its id.
    void register_builtin_mod(const std::string& mod_id, const std::uint8_t* data, std::size_t size);
    ModOpenError open_builtin_mod(const std::uint8_t* data, std::size_t size, std::string& detail,
                                  const std::vector<ModContentTypeId>& supported_content_types, bool requires_manifest);
    void add_opened_mod(ModManifest&& manifest, config::Config&& config, std::vector<std::size_t>&& game_indices,
                        std::vector<ModContentTypeId>&& content_types, std::vector<std::uint8_t>&& thumbnail);

    // The per-mod step of loading mods into the game.
    ModLoadError load_mod(ModHandle& mod, std::string& detail);
    static void on_code_mod_enabled(ModContext& context, ModHandle& mod);

    // Loading a mod's code (not in a build without the translator). Reads the
    // symbol and binary files, checks the relocations, places the sections in
    // guest memory from load_address on and relocates them; size is what they
    // took. detail names a damaged file or a relocation that cannot be carried
    // out, with the mod's id.
    CodeModLoadError load_mod_code_files(std::uint8_t* rdram, const SectionMap& section_map, ModHandle& mod,
                                         std::uint32_t load_address, bool hooks_available, std::uint32_t& size,
                                         std::string& detail);
    // Makes the mod's code handle, loads its native libraries and enters its
    // functions in the function lookup.
    CodeModLoadError create_code_handle(ModHandle& mod, std::uint32_t base_event_index, std::string& detail);
    // Binds the mod's imports, callbacks, hooks and section addresses.
    CodeModLoadError resolve_dependencies(ModHandle& mod, std::size_t mod_index,
                                          const BasePatchedFunctions& base_patched_functions, std::string& detail);
    static void add_load_error(std::vector<ModLoadErrorDetails>& errors, const std::string& mod_id, ModLoadError error,
                               const std::string& details);
    // The dependency id and function name of a mod's import.
    std::pair<std::string, std::string> describe_import(std::size_t mod_index, std::size_t import_index) const;

    // Loading the enabled mods of one game at its start: an empty list means
    // success, with bytes_used the guest memory the mods' code took from
    // code_address on. A failure undoes what the load changed.
    std::vector<ModLoadErrorDetails> load_mods(const GameDescriptor& game, const std::string& game_mode_id,
                                               std::uint8_t* rdram, std::uint32_t code_address,
                                               std::uint32_t& bytes_used);
    // Puts every rewritten game function entry back and empties the binding state.
    void unload_mods();
    // One entry per unmet required dependency of the mod.
    void check_dependencies(ModHandle& mod, std::vector<std::pair<ModLoadError, std::string>>& errors);

    // Game functions hooked by mods, regenerated from the image with the hooks
    // and entered through jumps at their host entries.
    void apply_patches(std::vector<ModLoadErrorDetails>& errors, const std::vector<HookRequest>& hooks,
                       const SectionMap& section_map, const BasePatchedFunctions& base_patched_functions,
                       std::span<const std::uint8_t> image);
    // False when a function's words do not lie inside the image.
    static bool build_patch_symbols(N64Zarn::Context& context, const HookRegenerationPlan& plan,
                                    std::span<const std::uint8_t> image);
    // Null when the code cannot be made or its entries cannot be written; the
    // entries it wrote go into hooked (host entry to the bytes they held).
    std::unique_ptr<ModCodeHandle> regenerate_with_hooks(const HookRegenerationPlan& plan,
                                                         std::span<const std::uint8_t> image,
                                                         std::unordered_map<GuestFunction*, EntryBytes>& hooked);

    // "mods.json".
    void load_mods_config();

    // Enabling and order.
    void enable_mod(const std::string& mod_id, bool enabled, bool trigger_save);
    void set_mod_index(const std::string& mod_game_id, const std::string& mod_id, std::size_t index);
    std::size_t count_mods(const std::string& mod_game_id, bool all) const;
    std::string get_latest_game_mode() const;
    void set_latest_game_mode(const std::string& game_mode_id);

    // Queries.
    std::string get_mod_display_name(std::size_t mod_index) const;
    std::filesystem::path get_mod_path(std::size_t mod_index) const;
    std::string get_mod_id(std::size_t mod_index) const;
    ProjectVersion get_mod_version(std::size_t mod_index) const;
    // 0 met, 1 not a declared dependency, 2 declared but not loaded, 3 loaded
    // with a lower version than required.
    std::int32_t is_dependency_met(std::size_t mod_index, const std::string& dependency_id) const;
    bool is_mod_version_blocked(const std::string& mod_id, const ProjectVersion& version) const;
    std::int32_t get_mod_block_reason(const std::string& mod_id) const;
    bool is_mod_enabled(const std::string& mod_id) const;
    bool is_mod_auto_enabled(const std::string& mod_id) const;
    std::string mod_id_for_path(const std::filesystem::path& file_name) const;
    std::filesystem::path mod_path_for_id(const std::string& mod_id) const;
    std::size_t mod_index_for_id(const std::string& mod_id) const;
    std::size_t get_mod_order_index(std::size_t mod_index) const;
    std::optional<ModDetails> get_details_for_mod(const std::string& mod_id) const;
    std::vector<ModDetails> get_mod_details(const std::string& mod_game_id) const;
    const config::ConfigSchema& get_mod_config_schema(const std::string& mod_id) const;
    config::Config* get_mod_config(const std::string& mod_id);
    // Held by whoever writes a mod's configuration outside this class.
    std::mutex& get_config_mutex() const { return config_mutex; }
    const std::vector<std::uint8_t>& get_mod_thumbnail(const std::string& mod_id) const;
    config::ConfigValue get_mod_config_value(std::size_t mod_index, const std::string& option_id) const;
    void set_mods_config_path(const std::filesystem::path& path);
    void set_mod_config_directory(const std::filesystem::path& path);

    // Asks the save thread to write a mod's configuration file.
    void queue_save_mod(const std::string& mod_id);

    std::size_t mod_count() const { return opened_mods.size(); }
    const std::vector<ModContentType>& get_content_types() const { return content_types; }
    const std::map<std::string, ModContainerType>& get_container_types() const { return container_types; }
    const std::vector<std::size_t>& get_mod_order() const { return mod_order; }
    std::int64_t get_loaded_game_index() const { return loaded_game_index; }

    ModContentTypeId code_content_type_id = 0;
    ModContentTypeId rom_patch_content_type_id = 0;
    ModContentTypeId texture_pack_content_type_id = 0;

    // How long the save thread waits for quiet before it writes.
    static constexpr std::chrono::milliseconds save_quiet_period{1000};

private:
    friend struct ModContextTestAccess;

    using StringSet = std::unordered_set<std::string>;

    const ModHandle* find_mod(const std::string& mod_id) const;
    bool is_loaded() const { return loaded_game_index != -1; }
    void rebuild_order_lookup();
    void queue_message(ModConfigQueueVariant message);
    // Walks the dependencies of start into auto_set; ids newly inserted go to added.
    void collect_dependencies(const std::string& start, StringSet& auto_set, std::vector<std::string>* added) const;
    void run_enabled_handlers(ModHandle& mod);
    void run_disabled_handlers(ModHandle& mod);
    // Tells the renderer when a texture pack's active state (enabled by the user
    // or as a dependency) changed.
    void send_texture_pack_change(const std::string& mod_id, bool was_active, bool now_active) const;
    bool is_active(const std::string& mod_id) const;
    void config_save_thread();
    // The last binding step: the mod's replacements take over game functions.
    CodeModLoadError replace_functions(ModHandle& mod, const BasePatchedFunctions& base_patched_functions,
                                       std::string& detail);
    // Writes back the saved entries of replaced functions.
    void restore_replaced_functions();
    // Writes back the entries of hooked functions, then frees the code they jumped to.
    void release_regenerated_code();
    void write_pending(StringSet& pending_mods, bool& write_mods_json);

    std::vector<ModContentType> content_types;
    std::map<std::string, ModContainerType> container_types;
    std::unordered_map<std::string, std::size_t> mod_game_ids;
    struct BuiltinMod {
        std::string mod_id;
        const std::uint8_t* data = nullptr;
        std::size_t size = 0;
    };
    std::vector<BuiltinMod> builtin_mods;
    std::vector<ModHandle> opened_mods;
    std::unordered_map<std::string, std::size_t> mod_ids;
    std::map<std::filesystem::path, std::size_t> mod_paths;
    std::vector<std::size_t> mod_order;
    std::vector<std::size_t> mod_order_lookup;
    mutable std::mutex mods_mutex;
    StringSet opened_mod_ids;
    StringSet enabled_mods;
    StringSet auto_enabled_mods;
    std::unordered_map<std::string, ModBlockEntry> blocked_mods;
    std::unordered_map<std::string, std::size_t> loaded_mods_by_id;
    // The save thread takes no copy while the opened mods are being rebuilt (from
    // a reset until "mods.json" is applied again): it would record empty lists.
    bool mod_list_settled = false;
    bool stopping = false;
    std::condition_variable mod_list_settled_changed;
    moodycamel::BlockingConcurrentQueue<ModConfigQueueVariant> mod_config_queue{192};
    std::filesystem::path mods_config_path;
    std::filesystem::path mod_config_directory;
    mutable std::mutex config_mutex;
    std::vector<std::size_t> loaded_code_mods;
    std::unordered_map<HookDefinition, std::size_t, HookDefinitionHash> hook_slots;
    std::vector<bool> processed_hook_slots;
    // Shared pointers take their deleter where a shim is made, so a build
    // without the translator (which makes none) needs none.
    std::vector<std::shared_ptr<N64Zarn::ArgumentShim>> argument_shims;
    config::ConfigSchema empty_schema;
    std::vector<std::uint8_t> empty_bytes;
    std::uint64_t event_count = 0;
    std::int64_t loaded_game_index = -1;
    std::unordered_map<GuestFunction*, PatchedFunction> patched_functions;
    // Entries of hooked game and patch functions with the bytes they held: put
    // back before the regenerated code they jump to is freed.
    std::unordered_map<GuestFunction*, EntryBytes> hooked_game_functions;
    std::unordered_map<GuestFunction*, EntryBytes> hooked_patch_functions;
    std::unique_ptr<ModCodeHandle> regenerated_code_handle;
    std::unique_ptr<ModCodeHandle> regenerated_patch_code_handle;
    std::string latest_game_mode;
    // Called by the save thread once it wrote "mods.json", with the moment it began.
    std::function<void(std::chrono::steady_clock::time_point)> mods_config_written;
    std::thread mod_config_thread;
};

} // namespace zarn::mods
