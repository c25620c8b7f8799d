/*
 * Keeps the mod list and each mod's settings on disk in step with memory. At start the list file
 * is read, and the order and the enabled set are rebuilt from it; only then is the list marked as
 * settled. Later changes arrive as queue messages on a saving thread, which gathers them until
 * things are quiet and then writes them together. Shared state is copied under mods_mutex and
 * written to disk after the lock is released.
 */
#include "zarn/mods/mod_context.hpp"

#include "platform/backup_files.hpp"
#include "platform/file_notices.hpp"
#include "zarn/config/settings_file.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace zarn::mods {

namespace {

using nlohmann::json;

// A file that cannot be written keeps its old contents, and the player is told.
bool write_json_file(const std::filesystem::path& path, const std::string& text) {
    if (const std::error_code error = write_file_with_backup(path, text)) {
        tell_unwritten_change(path, text, error);
        return false;
    }
    return true;
}

} // namespace

// Returns false only when the file itself cannot be used. A member that is absent leaves its
// output as the caller set it, so the outputs should hold their defaults beforehand.
bool read_mods_config(const std::filesystem::path& path, std::string& game_mode,
                      std::unordered_set<std::string>& enabled, std::vector<std::string>& order) {
    json document;
    // A damaged list is kept aside as every settings file is, so that no write
    // makes it the backup; text after the first value is not examined. A list
    // is an object: any other value is damaged too, as a page's file would be.
    // assumed: "Mod list" names the file in what the player is told.
    if (!read_settings_file(path, document, TrailingText::Ignored, top_level_object_problem, "Mod list")) {
        return false;
    }
    if (const auto member = document.find("enabled_mods"); member != document.end()) {
        std::vector<std::string> ids;
        // Read into a separate list first, so that a malformed array enables nothing.
        if (read_string_array(*member, ids)) {
            enabled.insert(ids.begin(), ids.end());
        }
    }
    if (const auto member = document.find("mod_order"); member != document.end()) {
        read_string_array(*member, order);
    }
    if (const auto member = document.find("latest_game_mode"); member != document.end()) {
        // A value that is not a string resets the mode to empty, unlike an absent member, which
        // keeps the caller's value.
        game_mode = member->is_string() ? member->get<std::string>() : std::string();
    }
    return true;
}

std::string mods_config_text(const std::string& game_mode, const std::unordered_set<std::string>& enabled,
                             const std::vector<std::string>& order) {
    // Sorted, so the file does not change with the set's inner order.
    std::vector<std::string> enabled_ids(enabled.begin(), enabled.end());
    std::sort(enabled_ids.begin(), enabled_ids.end());
    json document = json::object();
    document["enabled_mods"] = enabled_ids;
    document["mod_order"] = order;
    document["latest_game_mode"] = game_mode;
    return document.dump(4);
}

bool write_mods_config(const std::filesystem::path& path, const std::string& game_mode,
                       const std::unordered_set<std::string>& enabled, const std::vector<std::string>& order) {
    return write_json_file(path, mods_config_text(game_mode, enabled, order));
}

// Must finish before the list can be saved, because write_pending waits for the settled mark set
// at the end. That mark is set even when there is no path or the file cannot be read.
void ModContext::load_mods_config() {
    std::unordered_set<std::string> file_enabled;
    std::vector<std::string> file_order;
    std::string game_mode;
    std::filesystem::path path;
    {
        std::lock_guard lock(mods_mutex);
        game_mode = latest_game_mode;
        path = mods_config_path;
    }
    if (!path.empty()) {
        read_mods_config(path, game_mode, file_enabled, file_order);
    }

    std::vector<bool> listed;
    {
        std::lock_guard lock(mods_mutex);
        latest_game_mode = game_mode;
        const std::size_t count = opened_mods.size();
        std::vector<std::size_t> keys(count);
        listed.assign(count, false);
        // A mod's key starts as its index, which is below count.
        for (std::size_t i = 0; i < count; i++) {
            keys[i] = i;
        }
        for (std::size_t position = 0; position < file_order.size(); position++) {
            const auto found = mod_ids.find(file_order[position]);
            if (found != mod_ids.end()) {
                // Listed mods sort after all unlisted ones. With mods A, B, C and a file order of
                // C, A, the keys are 4, 1 and 3, so the result is B, C, A. If an id is listed
                // twice, the later position counts.
                keys[found->second] = count + position;
                listed[found->second] = true;
            }
        }
        mod_order.resize(count);
        for (std::size_t i = 0; i < count; i++) {
            mod_order[i] = i;
        }
        std::sort(mod_order.begin(), mod_order.end(),
                  [&keys](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
        rebuild_order_lookup();
    }

    for (std::size_t i = 0; i < listed.size(); i++) {
        std::string id;
        bool enable = false;
        {
            std::lock_guard lock(mods_mutex);
            const ModHandle& mod = opened_mods[i];
            id = mod.manifest.mod_id;
            // The default applies only to a mod the file's order does not mention. One that is
            // listed there but not among the enabled mods was known and off, so it stays off.
            enable = file_enabled.contains(id) || (mod.manifest.enabled_by_default && !listed[i]);
        }
        if (enable) {
            // Called with mods_mutex released; the id was copied out for this.
            enable_mod(id, true, false);
        }
    }

    {
        std::lock_guard lock(mods_mutex);
        mod_list_settled = true;
    }
    // Wakes a saving thread that is waiting in write_pending for the list to settle.
    mod_list_settled_changed.notify_all();
}

void ModContext::set_mods_config_path(const std::filesystem::path& path) {
    std::lock_guard lock(mods_mutex);
    mods_config_path = path;
}

void ModContext::set_mod_config_directory(const std::filesystem::path& path) {
    std::lock_guard lock(mods_mutex);
    mod_config_directory = path;
}

// Writes what was gathered and clears both arguments, so a failed write is not tried again until a
// new change arrives.
void ModContext::write_pending(StringSet& pending_mods, bool& write_mods_json) {
    if (!pending_mods.empty()) {
        std::vector<std::pair<std::filesystem::path, std::string>> snapshots;
        {
            std::lock_guard lock(mods_mutex);
            for (const std::string& id : pending_mods) {
                const auto found = mod_ids.find(id);
                // A mod that is no longer known is skipped.
                if (found == mod_ids.end()) {
                    continue;
                }
                // Taken while mods_mutex is held; code that needs both locks has to keep this
                // order, or two threads could block each other.
                std::lock_guard config_lock(config_mutex);
                const config::Config& config = opened_mods[found->second].config;
                snapshots.emplace_back(config.get_config_path(), config.to_json().dump(4));
            }
        }
        for (const auto& [path, text] : snapshots) {
            if (!path.empty()) {
                std::error_code ignored;
                // The error is ignored because a directory that could not be made shows up as a
                // failed write on the next line.
                std::filesystem::create_directories(path.parent_path(), ignored);
                write_json_file(path, text);
            }
        }
        pending_mods.clear();
    }
    if (write_mods_json) {
        write_mods_json = false;
        std::unordered_set<std::string> enabled;
        std::vector<std::string> order;
        std::string game_mode;
        std::filesystem::path path;
        {
            std::unique_lock lock(mods_mutex);
            // Saving before load_mods_config has finished would replace the file with a half-built
            // list. The stopping flag ends the wait at shutdown; if the list never settled,
            // nothing is written and the file stays as it was.
            mod_list_settled_changed.wait(lock, [this] { return mod_list_settled || stopping; });
            if (!mod_list_settled || mods_config_path.empty()) {
                return;
            }
            enabled = enabled_mods;
            order.reserve(mod_order.size());
            for (const std::size_t index : mod_order) {
                order.push_back(opened_mods[index].manifest.mod_id);
            }
            game_mode = latest_game_mode;
            path = mods_config_path;
        }
        // Taken before the write, so the callback can tell which changes came too late to be in
        // the file.
        const std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
        write_mods_config(path, game_mode, enabled, order);
        std::lock_guard lock(mods_mutex);
        if (mods_config_written) {
            mods_config_written(started);
        }
    }
}

// Blocks until a first message arrives, then keeps collecting until a full quiet period passes
// without another. The set and the flag merge repeats, so many changes to one mod cause one write.
void ModContext::config_save_thread() {
    StringSet pending_mods;
    bool write_mods_json = false;
    bool end = false;
    // True for the end message.
    auto handle = [&](ModConfigQueueVariant& message) {
        // The number is the alternative's position in the variant: 0 names a mod to save, 2 ends
        // the thread, and the other asks for the mod list. Reordering the variant's types would
        // change these meanings.
        switch (message.index()) {
        case 0: pending_mods.insert(std::get<ModConfigQueueSaveMod>(message).mod_id); return false;
        case 2: return true;
        default: write_mods_json = true; return false;
        }
    };
    ModConfigQueueVariant message;
    while (!end) {
        mod_config_queue.wait_dequeue(message);
        end = handle(message);
        // The queue's timed wait may return a little early: keep the deadline here, so a
        // write always follows a full quiet period after the last message.
        std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
        while (!end) {
            const auto left = save_quiet_period - (std::chrono::steady_clock::now() - last);
            if (left <= std::chrono::steady_clock::duration::zero()) {
                break;
            }
            // Rounded up, since 400 ns left would otherwise become a wait of 0 and the loop would
            // spin until the deadline.
            if (mod_config_queue.wait_dequeue_timed(message, std::chrono::ceil<std::chrono::microseconds>(left))) {
                end = handle(message);
                // Each message restarts the quiet period, so a steady stream of changes postpones
                // the write.
                last = std::chrono::steady_clock::now();
            }
        }
        // Also at the end: a change made just before the program closes is kept.
        write_pending(pending_mods, write_mods_json);
    }
}

} // namespace zarn::mods
