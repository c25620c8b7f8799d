/*
 * Drives real GTK file choosers without a person, by answering each dialog from a timer. A test
 * fills in an Answer, arms the timer with expect() and then calls a FileDialog function, which
 * blocks until the dialog is answered. Meanwhile actOnDialog runs on the GTK main loop, notes what
 * the dialog shows, makes the choice and sends the response. The Answer is shared by pointer
 * between the test and the timer, so it must outlive the dialog call, and the timer must be armed
 * before that call.
 */
#include "lanth/file_dialog.hpp"

#include "gtk_chooser.hpp"
#include "scratch_files.hpp"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>
#include <vector>

namespace {

using zarn::test::ScratchDir;
using zarn::test::write_text;

// What the "user" does with the next dialog that appears.
struct Answer {
    enum class Action { Choose, Cancel } action = Action::Cancel;
    std::filesystem::path folder;
    std::string fileName; // for open and save
    // When set, the folder itself is the choice and fileName is not used.
    bool choosesFolder = false;
    // Seen in the dialog.
    bool flagWhileOpen = false;
    // Also marks the first visit to the dialog: while it is empty, the choice has not been made
    // yet.
    std::vector<std::string> filterNames;
    GtkFileChooserAction kind = GTK_FILE_CHOOSER_ACTION_OPEN;
    bool answered = false;
    // Counts timer calls, about 10 ms apart, and serves as the clock for both time limits.
    int ticks = 0;
};

// Polls for the dialog, then picks or cancels; the choice lands asynchronously,
// so it answers only once the chooser reports it.
gboolean actOnDialog(gpointer data) {
    auto* answer = static_cast<Answer*>(data);
    answer->ticks++;
    GtkWidget* dialog = zarn::test::visible_file_chooser();
    if (dialog == nullptr) {
        // No dialog is up yet. After 500 ticks, about five seconds, the timer gives up and removes
        // itself.
        return answer->ticks < 500 ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
    }
    auto* chooser = GTK_FILE_CHOOSER(dialog);
    if (answer->ticks < 1000 && answer->filterNames.empty() && !answer->answered) {
        answer->flagWhileOpen = Lanth::FileDialog::isOpen;
        answer->kind = gtk_file_chooser_get_action(chooser);
        GSList* filters = gtk_file_chooser_list_filters(chooser);
        for (GSList* f = filters; f != nullptr; f = f->next) {
            answer->filterNames.emplace_back(gtk_file_filter_get_name(GTK_FILE_FILTER(f->data)));
        }
        // Frees only the list nodes; the filters still belong to the chooser.
        g_slist_free(filters);
        // The end marker keeps the list from being empty when the dialog has no filters. Without
        // it this block would run again on each tick and restart the selection.
        answer->filterNames.emplace_back("-");
        if (answer->action == Answer::Action::Cancel) {
            gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
            answer->answered = true;
            return G_SOURCE_REMOVE;
        }
        // A file to be saved need not exist yet, so its folder and name are set separately and not
        // selected as an existing file.
        if (answer->kind == GTK_FILE_CHOOSER_ACTION_SAVE) {
            gtk_file_chooser_set_current_folder(chooser, answer->folder.c_str());
            gtk_file_chooser_set_current_name(chooser, answer->fileName.c_str());
        } else if (answer->choosesFolder) {
            gtk_file_chooser_set_filename(chooser, answer->folder.c_str());
        } else {
            gtk_file_chooser_set_filename(chooser, (answer->folder / answer->fileName).c_str());
        }
        return G_SOURCE_CONTINUE;
    }
    // The chooser may first report its current folder while the selection is
    // still being applied: wait for the path the user "picked".
    const std::filesystem::path wanted = answer->choosesFolder ? answer->folder : answer->folder / answer->fileName;
    gchar* chosen = gtk_file_chooser_get_filename(chooser);
    // The null check comes first because the chooser returns null while nothing is selected, and a
    // path cannot be built from that.
    const bool ready = chosen != nullptr && std::filesystem::path(chosen) == wanted;
    g_free(chosen);
    // After 1000 ticks the dialog is cancelled, so the blocked call returns an empty path and the
    // test fails on its comparison rather than hanging.
    if (ready || answer->ticks > 1000) {
        gtk_dialog_response(GTK_DIALOG(dialog), ready ? GTK_RESPONSE_ACCEPT : GTK_RESPONSE_CANCEL);
        answer->answered = true;
        return G_SOURCE_REMOVE;
    }
    return G_SOURCE_CONTINUE;
}

class GtkFileDialogTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        Lanth::FileDialog::setProvider(nullptr);
        Lanth::FileDialog::initialize();
    }

    void expect(Answer& answer) { g_timeout_add(10, &actOnDialog, &answer); }

    ScratchDir dir;
};

TEST_F(GtkFileDialogTest, OpenReturnsTheChosenFileWithTheFilters) {
    // The file must exist before the dialog opens, because the chooser selects an existing file in
    // this mode.
    write_text(dir / "pack.ltz", "x");
    Answer answer;
    answer.action = Answer::Action::Choose;
    answer.folder = dir.path();
    answer.fileName = "pack.ltz";
    expect(answer);
    const std::filesystem::path chosen =
        Lanth::FileDialog::getOpenFilename({{"Texture packs", "ltz,zip"}, {"Images", "png"}});
    EXPECT_TRUE(answer.answered);
    EXPECT_EQ(chosen, dir / "pack.ltz");
    EXPECT_TRUE(answer.flagWhileOpen);
    // The flag was true inside the dialog and must drop again once the call has returned.
    EXPECT_FALSE(Lanth::FileDialog::isOpen);
    EXPECT_EQ(answer.kind, GTK_FILE_CHOOSER_ACTION_OPEN);
    EXPECT_EQ(answer.filterNames, (std::vector<std::string>{"Texture packs", "Images", "-"}));
}

TEST_F(GtkFileDialogTest, CancelledDialogsReturnNothing) {
    Answer answer;
    // A default Answer cancels, so no folder or name has to be given.
    expect(answer);
    EXPECT_TRUE(Lanth::FileDialog::getOpenFilename({}).empty());
    EXPECT_TRUE(answer.answered);
    Answer folder;
    expect(folder);
    EXPECT_TRUE(Lanth::FileDialog::getDirectoryPath().empty());
    EXPECT_EQ(folder.kind, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER);
}

TEST_F(GtkFileDialogTest, SaveAndFolderDialogs) {
    Answer save;
    save.action = Answer::Action::Choose;
    save.folder = dir.path();
    save.fileName = "new.json";
    expect(save);
    EXPECT_EQ(Lanth::FileDialog::getSaveFilename({{"JSON", "json"}}), dir / "new.json");
    EXPECT_EQ(save.kind, GTK_FILE_CHOOSER_ACTION_SAVE);

    std::filesystem::create_directory(dir / "packs");
    Answer folder;
    folder.action = Answer::Action::Choose;
    // Without this the wanted path would be the folder joined with an empty name. That adds a
    // trailing separator and compares unequal to what the chooser reports.
    folder.choosesFolder = true;
    folder.folder = dir / "packs";
    expect(folder);
    EXPECT_EQ(Lanth::FileDialog::getDirectoryPath(), dir / "packs");
}

} // namespace
