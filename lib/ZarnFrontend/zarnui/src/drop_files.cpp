#include "zarnui/mod_menu.hpp"

#include "zarnui/config_pages.hpp"
#include "zarnui/context.hpp"
#include "zarnui/prompt.hpp"
#include "zarnui/ui_update.hpp"

#include "platform/file_notices.hpp"
#include "zarn/mods/mod_installer.hpp"
#include "zarn/mods/mods.hpp"
#include "zarn/core/runtime.hpp"

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace zarnui {

namespace {

using Batch = std::shared_ptr<const zarn::mods::InstallResult>;

// One install at a time stages or moves files: a batch staging names that
// another one is moving in would swap half-written files into place.
std::mutex& install_mutex() {
    static std::mutex mutex;
    return mutex;
}

// The batch whose overwrite question is waiting for its answer. Exactly one
// of its Overwrite, its Cancel and the next install takes it, and only that
// one moves or deletes its files.
struct WaitingBatch {
    std::mutex mutex;
    Batch batch;
};

WaitingBatch& waiting_batch() {
    static WaitingBatch waiting;
    return waiting;
}

void set_waiting(Batch batch) {
    std::lock_guard lock(waiting_batch().mutex);
    waiting_batch().batch = std::move(batch);
}

// The waiting batch when it is this one (any, for null); null when another
// taker was first.
Batch take_waiting(const zarn::mods::InstallResult* only) {
    std::lock_guard lock(waiting_batch().mutex);
    Batch& batch = waiting_batch().batch;
    if (batch == nullptr || (only != nullptr && batch.get() != only)) {
        return nullptr;
    }
    return std::exchange(batch, nullptr);
}

void cancel(const zarn::mods::InstallResult& result) {
    std::vector<std::string> ignored;
    zarn::mods::cancel_mod_installation(result, ignored);
}

// After every install the mods folder is scanned again even when no menu
// exists: the overwrite has reset the mods, and a save would otherwise write
// empty lists.
void refresh_after_install() {
    const ContextId caller = try_close_current_context();
    if (get_mod_menu() != nullptr) {
        update_mod_list(true);
    } else if (!zarn::is_game_started()) {
        zarn::scan_mods();
    }
    if (caller != ContextId::null()) {
        caller.open();
    }
}

void show_mod_menu() {
    // Without a configuration window there is nothing to show; the install goes on.
    try {
        config::select_config_modal_tab("mods");
        hide_all_contexts();
        config::open_config_modal();
    } catch (const std::runtime_error&) {
    }
}

// "a", "a and b", "a, b and c".
std::string listed(const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    }
    return text;
}

std::vector<std::string> file_names(const std::vector<std::filesystem::path>& paths) {
    std::vector<std::string> names;
    for (const std::filesystem::path& path : paths) {
        names.push_back(zarn::shown_path(path.filename()));
    }
    return names;
}

std::vector<std::filesystem::path> mod_paths(const zarn::mods::InstallResult& result) {
    std::vector<std::filesystem::path> paths;
    for (const zarn::mods::PendingModInstall& item : result.pending) {
        paths.push_back(item.mod_path);
    }
    return paths;
}

// Each refusal apart from the next, as the damaged-files box sets files apart,
// then what became of the drop. assumed: the words of the last paragraph.
std::string error_box_text(const std::vector<std::string>& lines, const std::string& outcome) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n\n";
    }
    return text + outcome;
}

// A refused file cancels the whole drop: the packages that were fine are not
// installed either, and the box says so.
std::string refused_outcome(const std::vector<std::string>& fine) {
    if (fine.empty()) {
        return "Nothing was installed.";
    }
    return "Nothing was installed, not even " + listed(fine) +
           ": nothing of a drop is installed while one of its files is refused.";
}

// What a finalising whose renames failed did install; empty when all went in.
std::string finalize_outcome(const zarn::mods::InstallResult& result, const std::vector<std::string>& messages,
                             const std::vector<std::filesystem::path>& not_installed) {
    if (messages.empty()) {
        return {};
    }
    std::vector<std::filesystem::path> installed;
    for (const std::filesystem::path& path : mod_paths(result)) {
        if (std::find(not_installed.begin(), not_installed.end(), path) == not_installed.end()) {
            installed.push_back(path);
        }
    }
    const std::string went_in =
        installed.empty() ? "Nothing was installed." : "Installed: " + listed(file_names(installed)) + ".";
    return error_box_text(messages, went_in + "\nNot installed: " + listed(file_names(not_installed)) +
                                        " (where it replaced a file, that file stays as it was).");
}

void open_error_box(const std::string& text) {
    open_info_prompt("Error Installing Mods", text, "OK", {}, ButtonStyle::Tertiary);
}

// Moves the batch's files in; the box to show when some did not go in.
std::string finalize(const zarn::mods::InstallResult& result) {
    std::vector<std::string> messages;
    std::vector<std::filesystem::path> not_installed;
    zarn::mods::finalize_mod_installation(result, messages, &not_installed);
    return finalize_outcome(result, messages, not_installed);
}

// The question's answers, each run on the UI thread. An install staging
// meanwhile owns the batch by then (it cancels it before it stages), so an
// answer that finds the installer busy leaves it to that install.
void answer_overwrite(const Batch& batch) {
    std::unique_lock lock(install_mutex(), std::try_to_lock);
    if (!lock.owns_lock()) {
        return;
    }
    const Batch taken = take_waiting(batch.get());
    if (taken == nullptr) {
        return;
    }
    if (ModMenu* menu = get_mod_menu()) {
        menu->close_config_page();
    }
    zarn::mods::reset_mods();
    const std::string failures = finalize(*taken);
    refresh_after_install();
    if (!failures.empty()) {
        open_error_box(failures);
    }
}

void answer_cancel(const Batch& batch) {
    std::unique_lock lock(install_mutex(), std::try_to_lock);
    if (!lock.owns_lock()) {
        return;
    }
    if (const Batch taken = take_waiting(batch.get())) {
        cancel(*taken);
    }
}

} // namespace

std::string overwrite_line(const ModOverwriteEntry& entry) {
    if (entry.old_display_name != entry.new_display_name) {
        return entry.old_display_name + " (" + zarn::Version::to_string(entry.old_version) + ") -> " +
               entry.new_display_name + " (" + zarn::Version::to_string(entry.new_version) + ")";
    }
    return entry.old_display_name + " (" + zarn::Version::to_string(entry.old_version) + " -> " +
           zarn::Version::to_string(entry.new_version) + ")";
}

void drop_files(const std::vector<std::filesystem::path>& paths) {
    if (zarn::is_game_started()) {
        return;
    }
    std::unique_lock lock(install_mutex());
    // A question still waiting is answered Cancel now: this batch may stage the
    // same names, and its notice takes the question's place anyway.
    if (const Batch waiting = take_waiting(nullptr)) {
        cancel(*waiting);
    }
    // The window belongs to the UI thread: its steps and every prompt of the
    // flow go there in order, so the window steps never hide a prompt shown
    // after them. Only the staging and the file moves stay on this thread.
    if (!post_ui_task([] {
            show_mod_menu();
            open_notification("Installing Mods", "Please Wait");
        })) {
        // No UI to show anything in: nothing is staged.
        return;
    }
    auto result = std::make_shared<zarn::mods::InstallResult>();
    zarn::mods::install_mods(paths, *result);

    if (!result->errors.empty()) {
        const std::string text = error_box_text(result->errors, refused_outcome(file_names(mod_paths(*result))));
        cancel(*result);
        post_ui_task([text] {
            close_prompt();
            open_error_box(text);
        });
        return;
    }

    std::vector<ModOverwriteEntry> entries;
    for (const zarn::mods::PendingModInstall& item : result->pending) {
        if (!item.replaces_existing) {
            continue;
        }
        ModOverwriteEntry entry{"?", item.display_name, zarn::ProjectVersion{0, 0, 0, {}}, item.version};
        const std::string id = zarn::mods::mod_id_for_path(item.mod_path.filename());
        if (!id.empty()) {
            if (std::optional<zarn::mods::ModDetails> installed = zarn::mods::get_details_for_mod(id)) {
                entry.old_display_name = installed->display_name;
                entry.old_version = installed->version;
            }
        }
        entries.push_back(std::move(entry));
    }

    if (entries.empty()) {
        const std::string failures = finalize(*result);
        if (!post_ui_task([failures] {
                close_prompt();
                refresh_after_install();
                if (!failures.empty()) {
                    open_error_box(failures);
                }
            })) {
            // The UI went down meanwhile: no menu is left to refresh.
            if (!zarn::is_game_started()) {
                zarn::scan_mods();
            }
        }
        return;
    }

    std::string text;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Names and version labels come from the packages' manifests.
        text += (i == 0 ? "" : "\n") + zarn::printable_text(overwrite_line(entries[i]));
    }
    // The actions hold the batch, so no later one can take its place in memory.
    const Batch batch = std::move(result);
    set_waiting(batch);
    // Let go before the question shows, so that its answer never finds this
    // install still holding the installer.
    lock.unlock();
    const bool asked = post_ui_task([batch, text] {
        close_prompt();
        open_choice_prompt(
            "Overwrite Mods?", text, "Overwrite", "Cancel", [batch] { answer_overwrite(batch); },
            [batch] { answer_cancel(batch); }, ButtonStyle::Success, ButtonStyle::Danger, true);
    });
    if (!asked) {
        // The question can no longer be asked: the batch is dropped, as a Cancel would.
        std::lock_guard relock(install_mutex());
        if (const Batch taken = take_waiting(batch.get())) {
            cancel(*taken);
        }
    }
}

} // namespace zarnui
