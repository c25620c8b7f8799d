#include "zarnui/mod_menu.hpp"

#include "zarnui/config_pages.hpp"
#include "zarnui/context.hpp"
#include "zarnui/prompt.hpp"
#include "zarnui/ui_update.hpp"

#include "zarn/mods/mod_installer.hpp"
#include "zarn/mods/mods.hpp"
#include "zarn/core/runtime.hpp"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace zarnui {

namespace {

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
    zarn::mods::InstallResult result;
    zarn::mods::install_mods(paths, result);

    if (!result.errors.empty()) {
        std::string text;
        for (std::size_t i = 0; i < result.errors.size(); ++i) {
            text += (i == 0 ? "" : "\n") + result.errors[i];
        }
        std::vector<std::string> ignored;
        zarn::mods::cancel_mod_installation(result, ignored);
        post_ui_task([text] {
            close_prompt();
            open_info_prompt("Error Installing Mods", text, "OK", {}, ButtonStyle::Tertiary);
        });
        return;
    }

    std::vector<ModOverwriteEntry> entries;
    for (const zarn::mods::PendingModInstall& item : result.pending) {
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
        std::vector<std::string> messages;
        zarn::mods::finalize_mod_installation(result, messages);
        if (!post_ui_task([] {
                close_prompt();
                refresh_after_install();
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
        text += (i == 0 ? "" : "\n") + overwrite_line(entries[i]);
    }
    const bool asked = post_ui_task([result, text] {
        close_prompt();
        open_choice_prompt(
            "Overwrite Mods?", text, "Overwrite", "Cancel",
            [result] {
                if (ModMenu* menu = get_mod_menu()) {
                    menu->close_config_page();
                }
                zarn::mods::reset_mods();
                std::vector<std::string> messages;
                zarn::mods::finalize_mod_installation(result, messages);
                refresh_after_install();
            },
            [result] {
                std::vector<std::string> ignored;
                zarn::mods::cancel_mod_installation(result, ignored);
            },
            ButtonStyle::Success, ButtonStyle::Danger, true);
    });
    if (!asked) {
        // The question can no longer be asked: the batch is dropped, as a Cancel would.
        std::vector<std::string> ignored;
        zarn::mods::cancel_mod_installation(result, ignored);
    }
}

} // namespace zarnui
