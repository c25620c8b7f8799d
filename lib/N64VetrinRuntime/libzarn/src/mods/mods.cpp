/*
 * Gives the rest of the program one shared ModContext, guarded by one mutex, through free
 * functions that lock, forward a call and return its result. init_mod_folders makes the folders
 * and gives the context its configuration paths, and scan_mods then fills the context from the
 * mods folder. Mods that fail to open are turned into text lines and kept apart from the context
 * under a separate mutex, so they can be read without waiting for a scan.
 */
#include "zarn/mods/mods.hpp"

#include "platform/file_notices.hpp"
#include "zarn/mods/mod_errors.hpp"
#include "zarn/mods/mod_installer.hpp"
#include "zarn/core/rom.hpp"
#include "zarn/mods/texture_pack_actions.hpp"

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace zarn {

std::filesystem::path get_mods_folder() {
    return get_data_folder() / "mods";
}

namespace {

// The last scan's result together with the mutex that guards it. Both are reached through
// scan_failures(), which creates them on first use.
struct ScanFailures {
    std::mutex mutex;
    ModScanFailures last;
};

ScanFailures& scan_failures() {
    static ScanFailures failures;
    return failures;
}

// The reason a mod did not open, with its detail where there is one. The
// detail may quote its manifest (a game id, a mod id): it is made printable.
std::string open_failure_reason(const mods::ModOpenErrorDetails& failure) {
    std::string reason = mods::open_error_to_string(failure.error);
    if (!failure.error_param.empty()) {
        reason += " (" + printable_text(failure.error_param) + ")";
    }
    return reason;
}

} // namespace

// Opens the mods and applies the stored configuration as one step under the mod mutex, then
// reports failures after releasing it. The two mutexes are never held together here, so they need
// no order between them.
void scan_mods() {
    std::vector<mods::ModOpenErrorDetails> failures;
    {
        std::lock_guard lock(mods::mod_mutex());
        failures = mods::mod_context().scan_mod_folder(get_mods_folder());
        // Applied before the lock is let go, so nobody sees the mods without
        // the user's choices.
        mods::mod_context().load_mods_config();
    }
    std::vector<std::string> lines;
    for (const mods::ModOpenErrorDetails& failure : failures) {
        const std::string reason = open_failure_reason(failure);
        // The console gets the full path, while the kept lines carry just the file name.
        std::printf("Error opening mod %s: %s\n", shown_path(failure.mod_path).c_str(), reason.c_str());
        lines.push_back(shown_path(failure.mod_path.filename()) + ": " + reason);
    }
    std::fflush(stdout);
    ScanFailures& kept = scan_failures();
    std::lock_guard lock(kept.mutex);
    // The counter goes up on every scan, even one without failures, so a reader can tell a new
    // scan from an old one when the lines are the same. The lines are replaced, not added to.
    kept.last.scan++;
    kept.last.lines = std::move(lines);
}

// Returns a copy made under the lock, so the caller can go through it while another scan stores
// its results.
ModScanFailures get_mod_scan_failures() {
    ScanFailures& kept = scan_failures();
    std::lock_guard lock(kept.mutex);
    return kept.last;
}

} // namespace zarn

namespace zarn::mods {

namespace {

// Locks the mod mutex around one call into the context.
template <typename Operation>
decltype(auto) locked(Operation&& operation) {
    std::lock_guard lock(mod_mutex());
    return operation(mod_context());
}

} // namespace

// A function-local static is created on first use, so other static objects can lock it during
// startup whatever the initialisation order.
std::mutex& mod_mutex() {
    static std::mutex mutex;
    return mutex;
}

// Does not lock by itself: code that calls this directly must hold mod_mutex(), as scan_mods does.
ModContext& mod_context() {
    // The pack queue is made first, so it outlives the context at exit.
    static auto& pack_queue = zarnui::renderer::texture_pack_action_queue();
    static const std::unique_ptr<ModContext> context = std::make_unique<ModContext>();
    (void)pack_queue;
    return *context;
}

void init_mod_folders() {
    const std::filesystem::path data = get_data_folder();
    // Folders that cannot be made (a read-only data folder, which the player is
    // told of) leave no mods to open and no configurations to store.
    for (const char* name : {"mods", "mod_config"}) {
        // The error_code overload reports failure instead of throwing, so one folder that cannot
        // be made does not stop the other. A folder that already exists is not an error.
        std::error_code error;
        std::filesystem::create_directories(data / name, error);
        if (error) {
            std::fprintf(stderr, "[qzv] cannot make the folder %s: %s\n", shown_path(data / name).c_str(),
                         error.message().c_str());
        }
    }
    // Runs before the context is touched and without the mod mutex.
    recover_unfinished_installs(data / "mods");
    locked([&](ModContext& context) {
        context.set_mods_config_path(data / "mods.json");
        context.set_mod_config_directory(data / "mod_config");
    });
}

void reset_mods() {
    locked([](ModContext& context) { context.reset_mods(); });
}

// The string is returned by value and so is complete before the lock is released; a later scan or
// reset cannot change what the caller holds. The index must be valid, as the context does not
// check it.
std::string get_mod_display_name(std::size_t mod_index) {
    return locked([&](ModContext& context) { return context.get_mod_display_name(mod_index); });
}

std::pair<std::string, std::string> describe_import(std::size_t mod_index, std::size_t import_index) {
    return locked([&](ModContext& context) { return context.describe_import(mod_index, import_index); });
}

std::filesystem::path get_mod_path(std::size_t mod_index) {
    return locked([&](ModContext& context) { return context.get_mod_path(mod_index); });
}

// Passes on the context's code, where 0 means met; testing the result as a bool would turn the
// answer round.
std::int32_t is_dependency_met(std::size_t mod_index, const std::string& dependency_id) {
    return locked([&](ModContext& context) { return context.is_dependency_met(mod_index, dependency_id); });
}

void enable_mod(const std::string& mod_id, bool enabled) {
    locked([&](ModContext& context) { context.enable_mod(mod_id, enabled, true); });
}

bool is_mod_enabled(const std::string& mod_id) {
    return locked([&](ModContext& context) { return context.is_mod_enabled(mod_id); });
}

bool is_mod_auto_enabled(const std::string& mod_id) {
    return locked([&](ModContext& context) { return context.is_mod_auto_enabled(mod_id); });
}

bool is_mod_version_blocked(const std::string& mod_id, const ProjectVersion& version) {
    return locked([&](ModContext& context) { return context.is_mod_version_blocked(mod_id, version); });
}

std::int32_t get_mod_block_reason(const std::string& mod_id) {
    return locked([&](ModContext& context) { return context.get_mod_block_reason(mod_id); });
}

// Needs no lock, since it reads no shared state. Any code other than 1 to 3 gets the default text,
// including the 0 that get_mod_block_reason returns for a mod without an entry.
std::string get_mod_block_message(std::int32_t reason) {
    switch (reason) {
    case 1: return "This mod has already been integrated into the game";
    case 2: return "This version of the mod is known to cause issues. Please update it";
    case 3: return "This mod is known to cause issues. Please uninstall it";
    default: return "Reason is unknown";
    }
}

const config::ConfigSchema& get_mod_config_schema(const std::string& mod_id) {
    // The lambda must spell out its reference return type. Without it, the lambda would return a
    // copy, and this function would return a reference to a temporary that is already gone. The
    // thumbnail getter needs the same.
    return locked(
        [&](ModContext& context) -> const config::ConfigSchema& { return context.get_mod_config_schema(mod_id); });
}

// Null for an unknown id. Otherwise it points at the context's own Config and not at a copy, so
// changes made through it reach the mod.
config::Config* get_mod_config(const std::string& mod_id) {
    return locked([&](ModContext& context) { return context.get_mod_config(mod_id); });
}

const std::vector<std::uint8_t>& get_mod_thumbnail(const std::string& mod_id) {
    return locked(
        [&](ModContext& context) -> const std::vector<std::uint8_t>& { return context.get_mod_thumbnail(mod_id); });
}

config::ConfigValue get_mod_config_value(std::size_t mod_index, const std::string& option_id) {
    return locked([&](ModContext& context) { return context.get_mod_config_value(mod_index, option_id); });
}

std::string get_latest_game_mode() {
    return locked([](ModContext& context) { return context.get_latest_game_mode(); });
}

void set_latest_game_mode(const std::string& game_mode_id) {
    locked([&](ModContext& context) { context.set_latest_game_mode(game_mode_id); });
}

std::string mod_id_for_path(const std::filesystem::path& file_name) {
    return locked([&](ModContext& context) { return context.mod_id_for_path(file_name); });
}

std::filesystem::path mod_path_for_id(const std::string& mod_id) {
    return locked([&](ModContext& context) { return context.mod_path_for_id(mod_id); });
}

// Gives a place in the mod order, or no_mod_index, and not the index that get_mod_id and
// get_mod_version expect.
std::size_t mod_index_for_id(const std::string& mod_id) {
    return locked([&](ModContext& context) { return context.mod_index_for_id(mod_id); });
}

std::optional<ModDetails> get_details_for_mod(const std::string& mod_id) {
    return locked([&](ModContext& context) { return context.get_details_for_mod(mod_id); });
}

// An empty game id returns the mods of all games, in mod order.
std::vector<ModDetails> get_mod_details(const std::string& mod_game_id) {
    return locked([&](ModContext& context) { return context.get_mod_details(mod_game_id); });
}

std::size_t count_mods(const std::string& mod_game_id, bool all) {
    return locked([&](ModContext& context) { return context.count_mods(mod_game_id, all); });
}

ProjectVersion get_mod_version(std::size_t mod_index) {
    return locked([&](ModContext& context) { return context.get_mod_version(mod_index); });
}

std::string get_mod_id(std::size_t mod_index) {
    return locked([&](ModContext& context) { return context.get_mod_id(mod_index); });
}

void set_mod_index(const std::string& mod_game_id, const std::string& mod_id, std::size_t index) {
    locked([&](ModContext& context) { context.set_mod_index(mod_game_id, mod_id, index); });
}

} // namespace zarn::mods
