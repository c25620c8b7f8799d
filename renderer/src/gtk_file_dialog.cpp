/*
 * Shows native GTK choosers for picking folders and files and hands the results back as paths. The
 * public pick methods differ only in the arguments they pass to one shared routine, which builds
 * the dialog, blocks until the user answers, copies the names out and destroys the dialog. An
 * empty path or vector means that nothing was chosen or that GTK could not start. The factory at
 * the end is the way in from outside, since the class is local to this source.
 */
#include "lanth/file_dialog.hpp"

#include "platform/com.hpp"

#include <gtk/gtk.h>

#include <cctype>

namespace Lanth {

namespace {

class GtkFileDialogProvider final : public FileDialogProvider {
public:
    void initialize() override {
        com = platform::start_com();
        // gtk_init_check reports failure, for instance with no display, where gtk_init would end
        // the process.
        ready = gtk_init_check(nullptr, nullptr) != FALSE;
    }

    void finish() override {
        if (com.must_stop) {
            platform::stop_com();
            com = {};
        }
    }

    std::filesystem::path pickFolder() override {
        return one(run(GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "Select Folder", "_Select", {}, false));
    }

    std::filesystem::path openFile(const std::vector<FileFilter>& filters) override {
        return one(run(GTK_FILE_CHOOSER_ACTION_OPEN, "Open File", "_Open", filters, false));
    }

    std::filesystem::path saveFile(const std::vector<FileFilter>& filters) override {
        return one(run(GTK_FILE_CHOOSER_ACTION_SAVE, "Save File", "_Save", filters, false));
    }

    std::vector<std::filesystem::path> openFiles(const std::vector<FileFilter>& filters) override {
        return run(GTK_FILE_CHOOSER_ACTION_OPEN, "Open Files", "_Open", filters, true);
    }

private:
    // Turns a cancelled dialog into an empty path, so callers test with empty() instead of
    // catching an error.
    static std::filesystem::path one(const std::vector<std::filesystem::path>& chosen) {
        return chosen.empty() ? std::filesystem::path() : chosen.front();
    }

    // Both cases of each extension, since the chooser's patterns are case-sensitive.
    static void addFilter(GtkFileChooser* chooser, const FileFilter& filter) {
        GtkFileFilter* gtkFilter = gtk_file_filter_new();
        gtk_file_filter_set_name(gtkFilter, filter.description.c_str());
        // Splits the comma-separated list: "dds,png" gives "dds" from 0 to 3, then "png" from 4 to
        // 7, and start becomes 8, past the size of 7, which ends the loop. Empty pieces, as from a
        // trailing comma, add no pattern.
        std::size_t start = 0;
        while (start <= filter.extensions.size()) {
            std::size_t end = filter.extensions.find(',', start);
            if (end == std::string::npos) {
                end = filter.extensions.size();
            }
            std::string extension = filter.extensions.substr(start, end - start);
            if (!extension.empty()) {
                std::string lower = extension;
                std::string upper = extension;
                for (char& c : lower) {
                    // The cast to unsigned char matters: tolower is undefined for negative values,
                    // which a plain char can hold.
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                }
                for (char& c : upper) {
                    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                }
                gtk_file_filter_add_pattern(gtkFilter, ("*." + lower).c_str());
                gtk_file_filter_add_pattern(gtkFilter, ("*." + upper).c_str());
            }
            start = end + 1;
        }
        // The chooser takes ownership of the filter here, so it is not released by hand.
        gtk_file_chooser_add_filter(chooser, gtkFilter);
    }

    std::vector<std::filesystem::path> run(GtkFileChooserAction action, const char* title, const char* acceptLabel,
                                           const std::vector<FileFilter>& filters, bool multiple) {
        // Initialization is tried here when it has not yet succeeded, so a pick can work without
        // an earlier initialize().
        if (!ready) {
            initialize();
        }
        if (!ready) {
            return {};
        }
        GtkWidget* dialog = gtk_file_chooser_dialog_new(title, nullptr, action, "_Cancel", GTK_RESPONSE_CANCEL,
                                                        acceptLabel, GTK_RESPONSE_ACCEPT, nullptr);
        auto* chooser = GTK_FILE_CHOOSER(dialog);
        if (action == GTK_FILE_CHOOSER_ACTION_SAVE) {
            gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
        }
        gtk_file_chooser_set_select_multiple(chooser, multiple ? TRUE : FALSE);
        for (const FileFilter& filter : filters) {
            addFilter(chooser, filter);
        }
        std::vector<std::filesystem::path> chosen;
        if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
            // Names the chooser cannot give as a local path are skipped.
            GSList* names = gtk_file_chooser_get_filenames(chooser);
            for (GSList* item = names; item != nullptr; item = item->next) {
                if (item->data != nullptr) {
                    chosen.emplace_back(static_cast<const char*>(item->data));
                }
            }
            // Both the list and its strings belong to the caller; the paths above hold their own
            // copies.
            g_slist_free_full(names, g_free);
        }
        // gtk_dialog_run leaves the dialog alive, so it must be destroyed whatever the answer was,
        // and only after the names are read.
        gtk_widget_destroy(dialog);
        // Let the dialog leave the screen before the caller goes on.
        while (gtk_events_pending() != FALSE) {
            gtk_main_iteration();
        }
        return chosen;
    }

    platform::ComStart com;
    bool ready = false;
};

} // namespace

std::unique_ptr<FileDialogProvider> createGtkFileDialogProvider() {
    return std::make_unique<GtkFileDialogProvider>();
}

} // namespace Lanth
