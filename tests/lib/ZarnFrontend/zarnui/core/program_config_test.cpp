// Program name and id, the data folder (portable or per user) and asset paths.

#include "zarnui/program_config.hpp"

#include "scoped_env.hpp"
#include "scratch_files.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <functional>
#include <vector>

namespace {

namespace fs = std::filesystem;
using zarn::test::ScopedEnv;
using zarn::test::ScratchDir;
using zarn::test::write_text;

// Runs in a scratch working folder and puts the old one back.
class WorkingFolder {
public:
    // The old folder is read in the initialiser, before the body changes it. Declare this after
    // the ScratchDir it enters: locals are destroyed in reverse order, so the process leaves the
    // scratch folder before that object goes.
    explicit WorkingFolder(const fs::path& folder) : old(fs::current_path()) { fs::current_path(folder); }
    ~WorkingFolder() { fs::current_path(old); }

private:
    fs::path old;
};

// Returns the message so that tests can compare it word for word. Only std::runtime_error and
// types derived from it are caught; any other exception passes through and fails the test.
std::string thrown_text(const std::function<void()>& body) {
    try {
        body();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "(nothing thrown)";
}

class ProgramConfigTest : public ::testing::Test {
protected:
    // Name and id are shared by the whole process, and an empty string puts them back to unset, so
    // nothing carries over into the next test.
    void TearDown() override {
        zarnui::programconfig::set_program_name("");
        zarnui::programconfig::set_program_id("");
    }
};

TEST_F(ProgramConfigTest, UnsetNameAndIdThrowTheirTexts) {
    zarnui::programconfig::set_program_name("");
    zarnui::programconfig::set_program_id("");
    EXPECT_EQ(thrown_text([] { zarnui::programconfig::get_program_name(); }),
              "Program name has not been set. Run zarnui::programconfig::set_program_name(...) first.");
    EXPECT_EQ(thrown_text([] { zarnui::programconfig::get_program_id(); }),
              "Program ID has not been set. Run zarnui::programconfig::set_program_id(...) first.");
    zarnui::programconfig::set_program_name("Vosk Zarnmolded");
    zarnui::programconfig::set_program_id("VoskZarnmolded");
    EXPECT_EQ(zarnui::programconfig::get_program_name(), "Vosk Zarnmolded");
    EXPECT_EQ(zarnui::programconfig::get_program_id(), "VoskZarnmolded");
}

TEST_F(ProgramConfigTest, DataFolderIsPerUserUnlessPortable) {
    ScratchDir work;
    ScratchDir data;
    WorkingFolder in(work.path());
    zarnui::programconfig::set_program_id("VoskZarnmolded");
    {
        // With XDG_DATA_HOME set, the folder is the id directly beneath it. The path is only
        // computed, as the existence check shows.
        ScopedEnv xdg("XDG_DATA_HOME", data.path().c_str());
        EXPECT_EQ(zarnui::get_app_folder_path(), data.path() / "VoskZarnmolded");
        EXPECT_FALSE(fs::exists(data.path() / "VoskZarnmolded")); // not created
    }
    {
        // Without XDG_DATA_HOME the folder is derived from HOME, with .local/share in between.
        ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        ScopedEnv home("HOME", "/home/someone");
        EXPECT_EQ(zarnui::get_app_folder_path(), fs::path("/home/someone/.local/share/VoskZarnmolded"));
    }
    // Portable: the working folder itself, whatever the id.
    write_text(work / "portable.txt", "");
    // The id is changed so that it would show up in the path if the portable case still used it.
    zarnui::programconfig::set_program_id("Other");
    // Compared with current_path() and not with the scratch path, since the system may spell the
    // same folder differently when links are involved.
    EXPECT_EQ(zarnui::get_app_folder_path(), fs::current_path());
    EXPECT_TRUE(zarnui::get_app_folder_path().is_absolute());
}

TEST_F(ProgramConfigTest, PerUserFolderNeedsTheId) {
    ScratchDir work;
    WorkingFolder in(work.path());
    ScopedEnv xdg("XDG_DATA_HOME", "/data");
    zarnui::programconfig::set_program_id("");
    // A data folder is known here, so the missing id alone is the reason for the exception.
    EXPECT_THROW(zarnui::get_app_folder_path(), std::runtime_error);
    // No folder named by the system: an empty path.
    ScopedEnv no_xdg("XDG_DATA_HOME", nullptr);
    ScopedEnv no_home("HOME", nullptr);
    zarnui::programconfig::set_program_id("VoskZarnmolded");
    // The result is wholly empty, not the bare id, which as a relative path would point into the
    // working folder.
    EXPECT_EQ(zarnui::get_app_folder_path(), fs::path());
}

TEST_F(ProgramConfigTest, ExistenceTestErrorIsThrownNotTakenAsPerUser) {
    ScratchDir work;
    WorkingFolder in(work.path());
    zarnui::programconfig::set_program_id("VoskZarnmolded");
    // A link to itself: the test fails with "too many links", not "not found".
    fs::create_symlink("portable.txt", work / "portable.txt");
    // filesystem_error is itself a runtime_error, so naming the narrower type tells this failure
    // apart from the one for a missing id. The id is set for the same reason.
    EXPECT_THROW(zarnui::get_app_folder_path(), fs::filesystem_error);
}

TEST(AssetPath, IsTheAssetsFolderRelativeToTheWorkingFolder) {
    ScratchDir work;
    WorkingFolder in(work.path());
    // The folder has to exist here: without it the lookup would go on to the one beside the
    // program.
    fs::create_directory(work / "assets");
    EXPECT_EQ(zarnui::get_program_path(), fs::path());
    EXPECT_EQ(zarnui::get_asset_path("zarn.rcss"), fs::path("assets") / "zarn.rcss");
    EXPECT_EQ(zarnui::get_asset_path("promptfont/promptfont.ttf"),
              fs::path("assets") / "promptfont" / "promptfont.ttf");
    EXPECT_TRUE(zarnui::get_asset_path("zarn.rcss").is_relative());
    // The folder itself, as a folder: names inside documents resolve beneath it.
    EXPECT_EQ(zarnui::get_asset_path("").parent_path(), fs::path("assets"));
    EXPECT_EQ(zarnui::get_asset_path("").filename(), fs::path());
}

// The folder beside this test program stands for the one beside the program.
class BesideTheProgram {
public:
    BesideTheProgram() : folder(fs::read_symlink("/proc/self/exe").parent_path() / "assets") {
        // create_directory gives false when the folder is already there, so made records whether
        // this object created it.
        made = fs::create_directory(folder);
    }
    ~BesideTheProgram() {
        // Removes only a folder this object made. One that stood beside the program before the
        // test is kept with its contents.
        if (made) {
            fs::remove_all(folder);
        }
    }
    // A copy would carry the same made flag and delete the folder a second time, or too early.
    BesideTheProgram(const BesideTheProgram&) = delete;
    BesideTheProgram& operator=(const BesideTheProgram&) = delete;

    const fs::path folder;

private:
    bool made = false;
};

TEST(AssetPath, WithoutAWorkingFolderCopyTheFolderBesideTheProgramServes) {
    ScratchDir work;
    WorkingFolder in(work.path());
    const fs::path beside = fs::read_symlink("/proc/self/exe").parent_path() / "assets";
    // The list names the places in the order they are tried, whether or not they exist: neither
    // has been created by this test yet.
    EXPECT_EQ(zarnui::get_asset_folders_tried(), (std::vector<fs::path>{fs::path("assets"), beside}));
    {
        BesideTheProgram installed;
        EXPECT_EQ(zarnui::find_assets_folder(), beside);
        EXPECT_EQ(zarnui::get_asset_path("icons/X.svg"), beside / "icons" / "X.svg");
        // The fallback is built from the program's own location, so it is absolute, unlike paths
        // in the working folder's assets.
        EXPECT_TRUE(zarnui::get_asset_path("zarn.rcss").is_absolute());
        // The working folder's own still wins once it has one.
        fs::create_directory(work / "assets");
        EXPECT_EQ(zarnui::find_assets_folder(), fs::path("assets"));
        EXPECT_EQ(zarnui::get_asset_path("zarn.rcss"), fs::path("assets") / "zarn.rcss");
        // Removed again so that the check after this block finds no copy in the working folder
        // either.
        fs::remove(work / "assets");
    }
    // An assets folder that was beside the program from the start survives the block above, and
    // then the case with neither folder cannot be tested.
    if (!fs::exists(beside)) {
        // Neither: nothing is found, and the relative name is what is tried.
        EXPECT_EQ(zarnui::find_assets_folder(), fs::path());
        EXPECT_EQ(zarnui::get_asset_path("zarn.rcss"), fs::path("assets") / "zarn.rcss");
    }
}

TEST(AssetPath, StartedInTheProgramsFolderItIsNamedOnce) {
    const fs::path program_folder = fs::read_symlink("/proc/self/exe").parent_path();
    {
        WorkingFolder in(program_folder);
        // Both places are the same folder here, so only the relative name is listed and nothing is
        // tried twice.
        EXPECT_EQ(zarnui::get_asset_folders_tried(), std::vector<fs::path>{fs::path("assets")});
        EXPECT_EQ(zarnui::get_program_file_candidates("zarncontrollerdb.txt"),
                  std::vector<fs::path>{fs::path("zarncontrollerdb.txt")});
    }
    // Through a link to it, too.
    ScratchDir work;
    fs::create_directory_symlink(program_folder, work / "link");
    WorkingFolder in(work / "link");
    // Entering through the link must not make the same folder count as a second place.
    EXPECT_EQ(zarnui::get_asset_folders_tried().size(), 1u);
}

TEST(ProgramFile, TheWorkingFoldersCopyWinsThenTheOneBesideTheProgramAndNoneIsEmpty) {
    ScratchDir work;
    WorkingFolder in(work.path());
    const fs::path beside = fs::read_symlink("/proc/self/exe").parent_path() / "zarn-program-file-test.txt";
    // This file lies in the program's real folder and not in the scratch one, so a copy left by an
    // interrupted run has to go first.
    fs::remove(beside);
    EXPECT_EQ(zarnui::get_program_file_candidates("zarn-program-file-test.txt"),
              (std::vector<fs::path>{fs::path("zarn-program-file-test.txt"), beside}));
    // The candidates are names to try; when none of them exists the result is an empty path.
    EXPECT_EQ(zarnui::find_program_file("zarn-program-file-test.txt"), fs::path());
    zarn::test::write_text(beside, "beside");
    EXPECT_EQ(zarnui::find_program_file("zarn-program-file-test.txt"), beside);
    zarn::test::write_text(work / "zarn-program-file-test.txt", "here");
    // Both copies exist now, and the working folder's wins under its relative name.
    EXPECT_EQ(zarnui::find_program_file("zarn-program-file-test.txt"), fs::path("zarn-program-file-test.txt"));
    // Cleans up the program's folder and also clears the fallback, so the last check has only the
    // directory to find.
    fs::remove(beside);
    // A folder of that name is no file.
    fs::remove(work / "zarn-program-file-test.txt");
    fs::create_directory(work / "zarn-program-file-test.txt");
    // Existing under the right name is not enough: a directory is passed over, and with no other
    // candidate left the result is empty.
    EXPECT_EQ(zarnui::find_program_file("zarn-program-file-test.txt"), fs::path());
}

} // namespace
