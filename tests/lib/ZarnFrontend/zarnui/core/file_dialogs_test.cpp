// The open dialogs over a provider the test puts in place of the desktop's: each
// runs on a thread of its own and answers through a UI task.

#include "zarnui/file_dialogs.hpp"
#include "zarnui/ui_update.hpp"
#include "zarnui/ui_update_testing.hpp"

#include "lanth/file_dialog.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

namespace fs = std::filesystem;

// Holds every dialog open until the test lets it close, and notes the thread
// it was shown on.
struct Gate {
    // Every later write to closing, asked and shown_on is made under this mutex, since the test's
    // thread and the dialog's thread share them.
    std::mutex mutex;
    std::condition_variable changed;
    // Starts true, so a test that never calls hold() gets dialogs that answer as soon as they are
    // shown.
    bool closing = true;
    int asked = 0;
    std::thread::id shown_on;

    // Call this before opening the dialog: a dialog shown while closing is still true would return
    // at once, and the test could not look at the open state.
    void hold() {
        std::lock_guard lock(mutex);
        closing = false;
    }
    void release() {
        {
            std::lock_guard lock(mutex);
            closing = true;
        }
        // Notified after the inner block has dropped the lock, so the woken dialog thread can take
        // the mutex straight away.
        changed.notify_all();
    }
    // Runs on the dialog's thread. It records the call, wakes wait_asked() and then blocks until
    // release(); the wait gives up the mutex while it sleeps, which is what lets the test's thread
    // in.
    void shown() {
        std::unique_lock lock(mutex);
        asked++;
        shown_on = std::this_thread::get_id();
        // One condition variable serves both directions, so each waiter tests its own predicate
        // and a wake-up meant for the other does no harm.
        changed.notify_all();
        changed.wait(lock, [&] { return closing; });
    }
    // The count is the total since the fixture was made, not since the last hold(): a second
    // dialog in the same test is awaited with 2. Gives false after 30 seconds. Once it gives true,
    // shown_on has been written as well, because both are set under the same lock.
    bool wait_asked(int count) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(30), [&] { return asked >= count; });
    }
};

class ScriptedProvider final : public Lanth::FileDialogProvider {
public:
    // The gate is borrowed, so it has to outlive any dialog thread still inside shown().
    ScriptedProvider(fs::path in_single, std::vector<fs::path> in_multiple, Gate* in_gate)
        : single(std::move(in_single)), multiple(std::move(in_multiple)), gate(in_gate) {}
    void initialize() override {}
    void finish() override {}
    fs::path pickFolder() override { return {}; }
    fs::path openFile(const std::vector<Lanth::FileFilter>& filters) override {
        // The dialogs are expected to ask for files of any kind, with no filter. This check runs
        // on the dialog's thread.
        EXPECT_TRUE(filters.empty());
        gate->shown();
        return single;
    }
    fs::path saveFile(const std::vector<Lanth::FileFilter>&) override { return {}; }
    std::vector<fs::path> openFiles(const std::vector<Lanth::FileFilter>& filters) override {
        EXPECT_TRUE(filters.empty());
        gate->shown();
        return multiple;
    }

private:
    fs::path single;
    std::vector<fs::path> multiple;
    Gate* gate;
};

class FileDialogsTest : public ::testing::Test {
protected:
    void SetUp() override { zarnui::reset_ui_frame_state(); }
    void use(fs::path single, std::vector<fs::path> multiple) {
        // The provider gets a pointer to the fixture's gate, so hold() and release() act on
        // whichever provider is in place.
        Lanth::FileDialog::setProvider(
            std::make_unique<ScriptedProvider>(std::move(single), std::move(multiple), &gate));
    }
    // The order matters. A test stopped by a failed ASSERT may leave its dialog held, so the gate
    // opens first; then the dialog's thread gets time to leave the provider and the gate before
    // the provider is replaced and the fixture destroyed.
    void TearDown() override {
        gate.release();
        wait_closed();
        zarnui::reset_ui_frame_state();
        Lanth::FileDialog::setProvider(nullptr);
    }
    // Polls without running UI tasks: a dialog counts as closed before its callback has run. That
    // is why answer() drains the tasks afterwards.
    static bool wait_closed() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (zarnui::is_file_dialog_open() && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Asks once more instead of reporting the timeout, so a dialog that closes right at the
        // deadline still counts as closed.
        return !zarnui::is_file_dialog_open();
    }
    // The frames' task drain, until the dialog has answered.
    static void answer() {
        // A failed ASSERT leaves only this function: the drain is skipped, but the calling test
        // goes on to its own checks.
        ASSERT_TRUE(wait_closed());
        zarnui::run_ui_tasks();
    }
    static SDL_Event key(Uint32 stamp) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.timestamp = stamp;
        event.key.keysym.scancode = SDL_SCANCODE_DOWN;
        return event;
    }
    Gate gate;
};

TEST_F(FileDialogsTest, SingleFileChosenOrCancelled) {
    struct Case {
        fs::path chosen;
        bool success;
    };
    // Kept outside the loop because the gate's count runs on through both cases: the first waits
    // for 1, the second for 2.
    int asked = 0;
    for (const Case& c : {Case{"/roms/game.z64", true}, Case{"", false}}) {
        use(c.chosen, {});
        int calls = 0;
        std::thread::id caller;
        gate.hold();
        // The callback writes to locals of this loop pass, so its answer has to be drained before
        // the pass ends.
        zarnui::open_file_dialog([&](bool success, const fs::path& path) {
            calls++;
            caller = std::this_thread::get_id();
            EXPECT_EQ(success, c.success);
            EXPECT_EQ(path, c.chosen);
        });
        // Back at once, the chooser still open on its own thread.
        ASSERT_TRUE(gate.wait_asked(++asked));
        EXPECT_TRUE(zarnui::is_file_dialog_open());
        EXPECT_NE(gate.shown_on, std::this_thread::get_id());
        zarnui::run_ui_tasks();
        EXPECT_EQ(calls, 0) << "no answer while it is open";
        gate.release();
        answer();
        EXPECT_EQ(calls, 1) << c.chosen;
        // On the thread that runs the UI's tasks.
        EXPECT_EQ(caller, std::this_thread::get_id());
        // A second drain shows that the answer is delivered once and not queued again.
        zarnui::run_ui_tasks();
        EXPECT_EQ(calls, 1);
    }
}

TEST_F(FileDialogsTest, SeveralFilesKeepTheirOrderAndCancelGivesAnEmptyList) {
    // Deliberately out of alphabetical order, so that any sorting on the way would show.
    const std::vector<fs::path> mods{"/mods/b.nrm", "/mods/a.nrm", "/mods/c.nrm"};
    for (const std::vector<fs::path>& chosen : {mods, std::vector<fs::path>{}}) {
        use("", chosen);
        int calls = 0;
        zarnui::open_file_dialog_multiple([&](bool success, const std::vector<fs::path>& paths) {
            calls++;
            EXPECT_EQ(success, !chosen.empty());
            EXPECT_EQ(paths, chosen);
        });
        answer();
        EXPECT_EQ(calls, 1);
    }
}

TEST_F(FileDialogsTest, OneDialogAtATime) {
    use("/roms/game.z64", {});
    gate.hold();
    int first = 0;
    int second = 0;
    // The unexpected outcome adds 100 and the expected one adds 1, so a total of 1 means exactly
    // one call of the right kind; a success followed by a cancel would give 101. The second dialog
    // counts the other way round.
    zarnui::open_file_dialog([&](bool success, const fs::path&) { first += success ? 1 : 100; });
    ASSERT_TRUE(gate.wait_asked(1));
    zarnui::open_file_dialog([&](bool success, const fs::path& path) {
        second += success ? 100 : 1;
        EXPECT_TRUE(path.empty());
    });
    zarnui::run_ui_tasks();
    EXPECT_EQ(second, 1) << "refused at once, as a cancel";
    EXPECT_EQ(first, 0);
    gate.release();
    answer();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(gate.asked, 1) << "the chooser was shown once";
}

TEST_F(FileDialogsTest, InputTypedWhileTheChooserIsOpenIsTheChoosersAndWindowEventsAreNot) {
    use("/roms/game.z64", {});
    // SDL_GetTicks counts milliseconds, so the 5 ms sleeps keep the three stamps before, during
    // and after clearly apart from the opening and closing.
    const Uint32 before = SDL_GetTicks();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    gate.hold();
    zarnui::open_file_dialog([](bool, const fs::path&) {});
    ASSERT_TRUE(gate.wait_asked(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const Uint32 during = SDL_GetTicks();
    SDL_Event window{};
    window.type = SDL_WINDOWEVENT;
    window.window.timestamp = during;
    EXPECT_TRUE(zarnui::is_file_dialog_input(key(during)));
    EXPECT_TRUE(zarnui::is_file_dialog_input(key(before))) << "still open: nothing reaches the UI";
    EXPECT_FALSE(zarnui::is_file_dialog_input(window));
    gate.release();
    answer();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const Uint32 after = SDL_GetTicks();
    // Stamped while it was open, handed over after it closed: still the chooser's.
    EXPECT_TRUE(zarnui::is_file_dialog_input(key(during)));
    // Once the dialog is closed the stamp decides: before lies ahead of the opening and after lies
    // behind the closing, so neither is the chooser's.
    EXPECT_FALSE(zarnui::is_file_dialog_input(key(before)));
    EXPECT_FALSE(zarnui::is_file_dialog_input(key(after)));
    for (const Uint32 type : {SDL_KEYUP, SDL_TEXTINPUT, SDL_MOUSEBUTTONDOWN, SDL_MOUSEMOTION, SDL_MOUSEWHEEL,
                              SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLERAXISMOTION}) {
        SDL_Event event{};
        event.type = type;
        // SDL_Event is a union whose members all begin with type and timestamp, so the common view
        // sets the stamp for each of these kinds.
        event.common.timestamp = during;
        EXPECT_TRUE(zarnui::is_file_dialog_input(event)) << type;
    }
}

// A provider with no multiple choice of its own offers its single one.
class SingleOnlyProvider final : public Lanth::FileDialogProvider {
public:
    explicit SingleOnlyProvider(fs::path in_chosen) : chosen(std::move(in_chosen)) {}
    void initialize() override {}
    void finish() override {}
    fs::path pickFolder() override { return {}; }
    // openFiles is left to the base class, which is expected to call this and turn one path into a
    // list of one, and an empty path into an empty list.
    fs::path openFile(const std::vector<Lanth::FileFilter>&) override { return chosen; }
    fs::path saveFile(const std::vector<Lanth::FileFilter>&) override { return {}; }

private:
    fs::path chosen;
};

TEST_F(FileDialogsTest, ProviderWithoutMultipleChoiceGivesItsOneFile) {
    for (const fs::path& chosen : {fs::path("/mods/one.nrm"), fs::path()}) {
        Lanth::FileDialog::setProvider(std::make_unique<SingleOnlyProvider>(chosen));
        // Both starting values are wrong on purpose, so a callback that never ran fails both
        // checks below.
        std::vector<fs::path> got{"sentinel"};
        bool ok = chosen.empty(); // the opposite of what must come
        zarnui::open_file_dialog_multiple([&](bool success, const std::vector<fs::path>& paths) {
            ok = success;
            got = paths;
        });
        answer();
        EXPECT_EQ(ok, !chosen.empty());
        EXPECT_EQ(got, chosen.empty() ? std::vector<fs::path>{} : std::vector<fs::path>{chosen});
    }
}

} // namespace
