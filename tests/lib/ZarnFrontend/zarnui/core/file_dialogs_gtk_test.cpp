// The open dialogs as the desktop's file chooser shows them, under the virtual
// X server: a helper process finds the dialog of this process and types into
// it as a user would. The chooser runs on a thread of its own; its answer
// comes as a UI task, which the test runs as the UI's frames would.

#include "zarnui/file_dialogs.hpp"
#include "zarnui/ui_update.hpp"

#include "lanth/file_dialog.hpp"

#include "gtk_chooser.hpp"
#include "scratch_files.hpp"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using zarn::test::ScratchDir;
using zarn::test::write_text;

// Runs xdotool, one command after the other, each with an argument vector:
// the first waits for this process's dialog and gives it the keyboard, the
// others type into it as a user would.
class Typist {
public:
    explicit Typist(std::vector<std::vector<std::string>> steps) {
        steps.insert(steps.begin(), {"search", "--sync", "--onlyvisible", "--all", "--pid", std::to_string(getpid()),
                                     "--name", "Open", "windowfocus", "--sync", "%1", "sleep", "0.3"});
        helper = std::thread([this, steps] {
            for (const std::vector<std::string>& step : steps) {
                status = run(step);
                if (status != 0) {
                    return;
                }
            }
        });
    }
    // 0 when every command found what it needed.
    int wait() {
        if (helper.joinable()) {
            helper.join();
        }
        return status;
    }
    ~Typist() { wait(); }

private:
    static int run(const std::vector<std::string>& args) {
        static char program[] = ZARN_XDOTOOL;
        std::vector<std::string> copies = args;
        std::vector<char*> argv{program};
        for (std::string& arg : copies) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        pid_t pid = 0;
        if (posix_spawn(&pid, ZARN_XDOTOOL, nullptr, nullptr, argv.data(), environ) != 0) {
            return -1;
        }
        int child_status = 0;
        waitpid(pid, &child_status, 0);
        return WIFEXITED(child_status) ? WEXITSTATUS(child_status) : -1;
    }

    std::thread helper;
    int status = -1;
};

std::vector<std::string> key(const char* name) {
    return {"key", "--clearmodifiers", "--delay", "50", name};
}

std::vector<std::vector<std::string>> type_path(const fs::path& path) {
    return {key("ctrl+l"), {"sleep", "0.3"}, {"type", "--delay", "20", path.string()}, {"sleep", "0.3"}, key("Return")};
}

class GtkDialogsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Lanth::FileDialog::setProvider(nullptr);
        Lanth::FileDialog::initialize();
    }
    // The UI frames' task drain until the chooser has answered, for up to a minute.
    static void await_answer() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (zarnui::is_file_dialog_open() && std::chrono::steady_clock::now() < end) {
            zarnui::run_ui_tasks();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        zarnui::run_ui_tasks();
    }
    ScratchDir dir;
};

// What a dialog answered. Shared with the callback, so that an answer coming
// after its test gave up waiting lands here and not in a finished test's frame.
template <typename Chosen>
struct Answer {
    int calls = 0;
    bool success = false;
    Chosen chosen;
    std::thread::id thread;
};

template <typename Chosen>
auto recorder(const std::shared_ptr<Answer<Chosen>>& answer) {
    return [answer](bool ok, const Chosen& chosen) {
        answer->calls++;
        answer->success = ok;
        answer->chosen = chosen;
        answer->thread = std::this_thread::get_id();
    };
}

TEST_F(GtkDialogsTest, EscapeCancels) {
    Typist typist({key("Escape")});
    auto answer = std::make_shared<Answer<fs::path>>();
    answer->success = true;
    answer->chosen = "sentinel";
    zarnui::open_file_dialog(recorder(answer));
    EXPECT_EQ(typist.wait(), 0);
    await_answer();
    EXPECT_EQ(answer->calls, 1);
    EXPECT_FALSE(answer->success);
    EXPECT_EQ(answer->chosen, fs::path());
}

TEST_F(GtkDialogsTest, TypedPathIsChosenAndTheCallbackRunsOnTheUiThread) {
    write_text(dir / "game.z64", "rom");
    Typist typist(type_path(dir / "game.z64"));
    auto answer = std::make_shared<Answer<fs::path>>();
    zarnui::open_file_dialog(recorder(answer));
    EXPECT_EQ(answer->calls, 0) << "the call returns while the chooser is open";
    EXPECT_EQ(typist.wait(), 0);
    await_answer();
    EXPECT_EQ(answer->calls, 1);
    EXPECT_TRUE(answer->success);
    EXPECT_EQ(answer->chosen, dir / "game.z64");
    EXPECT_EQ(answer->thread, std::this_thread::get_id());
}

// Selects the two files of a folder in the open chooser, then accepts once both show as chosen.
struct TwoFiles {
    fs::path folder;
    int ticks = 0;
    bool selected = false;
};

gboolean choose_two(gpointer data) {
    auto* state = static_cast<TwoFiles*>(data);
    state->ticks++;
    GtkWidget* dialog = zarn::test::visible_file_chooser();
    if (dialog == nullptr) {
        return state->ticks < 1000 ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
    }
    auto* chooser = GTK_FILE_CHOOSER(dialog);
    if (!state->selected) {
        gtk_file_chooser_set_current_folder(chooser, state->folder.c_str());
        state->selected = true;
    }
    // The folder loads asynchronously: select until both files are chosen.
    gtk_file_chooser_select_all(chooser);
    GSList* names = gtk_file_chooser_get_filenames(chooser);
    const guint count = g_slist_length(names);
    g_slist_free_full(names, g_free);
    if (count == 2 || state->ticks > 1000) {
        gtk_dialog_response(GTK_DIALOG(dialog), count == 2 ? GTK_RESPONSE_ACCEPT : GTK_RESPONSE_CANCEL);
        return G_SOURCE_REMOVE;
    }
    return G_SOURCE_CONTINUE;
}

TEST_F(GtkDialogsTest, TwoFilesComeInTheDialogsOrder) {
    write_text(dir / "b-second.nrm", "b");
    write_text(dir / "a-first.nrm", "a");
    TwoFiles state{dir.path()};
    g_timeout_add(10, &choose_two, &state);
    auto answer = std::make_shared<Answer<std::vector<fs::path>>>();
    zarnui::open_file_dialog_multiple(recorder(answer));
    await_answer();
    EXPECT_EQ(answer->calls, 1);
    EXPECT_TRUE(answer->success);
    EXPECT_EQ(answer->chosen, (std::vector<fs::path>{dir / "a-first.nrm", dir / "b-second.nrm"}));
}

TEST_F(GtkDialogsTest, EscapeCancelsTheMultipleDialogWithAnEmptyList) {
    Typist typist({key("Escape")});
    auto answer = std::make_shared<Answer<std::vector<fs::path>>>();
    answer->success = true;
    answer->chosen = {"sentinel"};
    zarnui::open_file_dialog_multiple(recorder(answer));
    EXPECT_EQ(typist.wait(), 0);
    await_answer();
    EXPECT_EQ(answer->calls, 1);
    EXPECT_FALSE(answer->success);
    EXPECT_TRUE(answer->chosen.empty());
}

} // namespace
