// The open dialogs over a provider the test puts in place of the desktop's.

#include "zarnui/file_dialogs.hpp"

#include "lanth/file_dialog.hpp"

#include <gtest/gtest.h>

#include <thread>

namespace {

namespace fs = std::filesystem;

class ScriptedProvider final : public Lanth::FileDialogProvider {
public:
    ScriptedProvider(fs::path in_single, std::vector<fs::path> in_multiple, int* in_asked)
        : single(std::move(in_single)), multiple(std::move(in_multiple)), asked(in_asked) {}
    void initialize() override {}
    void finish() override {}
    fs::path pickFolder() override { return {}; }
    fs::path openFile(const std::vector<Lanth::FileFilter>& filters) override {
        (*asked)++;
        EXPECT_TRUE(filters.empty());
        return single;
    }
    fs::path saveFile(const std::vector<Lanth::FileFilter>&) override { return {}; }
    std::vector<fs::path> openFiles(const std::vector<Lanth::FileFilter>& filters) override {
        (*asked)++;
        EXPECT_TRUE(filters.empty());
        return multiple;
    }

private:
    fs::path single;
    std::vector<fs::path> multiple;
    int* asked;
};

class FileDialogsTest : public ::testing::Test {
protected:
    void use(fs::path single, std::vector<fs::path> multiple) {
        Lanth::FileDialog::setProvider(std::make_unique<ScriptedProvider>(std::move(single), std::move(multiple), &asked));
    }
    void TearDown() override { Lanth::FileDialog::setProvider(nullptr); }
    int asked = 0;
};

TEST_F(FileDialogsTest, SingleFileChosenOrCancelled) {
    struct Case {
        fs::path chosen;
        bool success;
    };
    for (const Case& c : {Case{"/roms/game.z64", true}, Case{"", false}}) {
        use(c.chosen, {});
        int calls = 0;
        std::thread::id caller;
        zarnui::open_file_dialog([&](bool success, const fs::path& path) {
            calls++;
            caller = std::this_thread::get_id();
            EXPECT_EQ(success, c.success);
            EXPECT_EQ(path, c.chosen);
        });
        EXPECT_EQ(calls, 1) << c.chosen; // before returning
        EXPECT_EQ(caller, std::this_thread::get_id());
    }
    EXPECT_EQ(asked, 2);
}

TEST_F(FileDialogsTest, SeveralFilesKeepTheirOrderAndCancelGivesAnEmptyList) {
    const std::vector<fs::path> mods{"/mods/b.nrm", "/mods/a.nrm", "/mods/c.nrm"};
    for (const std::vector<fs::path>& chosen : {mods, std::vector<fs::path>{}}) {
        use("", chosen);
        int calls = 0;
        zarnui::open_file_dialog_multiple([&](bool success, const std::vector<fs::path>& paths) {
            calls++;
            EXPECT_EQ(success, !chosen.empty());
            EXPECT_EQ(paths, chosen);
        });
        EXPECT_EQ(calls, 1);
    }
}

// A provider with no multiple choice of its own offers its single one.
class SingleOnlyProvider final : public Lanth::FileDialogProvider {
public:
    explicit SingleOnlyProvider(fs::path in_chosen) : chosen(std::move(in_chosen)) {}
    void initialize() override {}
    void finish() override {}
    fs::path pickFolder() override { return {}; }
    fs::path openFile(const std::vector<Lanth::FileFilter>&) override { return chosen; }
    fs::path saveFile(const std::vector<Lanth::FileFilter>&) override { return {}; }

private:
    fs::path chosen;
};

TEST_F(FileDialogsTest, ProviderWithoutMultipleChoiceGivesItsOneFile) {
    for (const fs::path& chosen : {fs::path("/mods/one.nrm"), fs::path()}) {
        Lanth::FileDialog::setProvider(std::make_unique<SingleOnlyProvider>(chosen));
        std::vector<fs::path> got{"sentinel"};
        bool ok = chosen.empty(); // the opposite of what must come
        zarnui::open_file_dialog_multiple([&](bool success, const std::vector<fs::path>& paths) {
            ok = success;
            got = paths;
        });
        EXPECT_EQ(ok, !chosen.empty());
        EXPECT_EQ(got, chosen.empty() ? std::vector<fs::path>{} : std::vector<fs::path>{chosen});
    }
}

} // namespace
