#include "platform/file_notices.hpp"

#include "scratch_files.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <system_error>
#include <vector>

namespace file_notices_cases {
namespace {

namespace fs = std::filesystem;
using zarn::FileNotice;
using zarn::FileNoticeKind;

// Every notice waiting, in the order they come.
std::vector<FileNotice> take_all() {
    std::vector<FileNotice> all;
    while (std::optional<FileNotice> notice = zarn::take_file_notice()) {
        all.push_back(std::move(*notice));
    }
    return all;
}

class FileNotices : public testing::Test {
protected:
    void SetUp() override { take_all(); }
    void TearDown() override { take_all(); }

    // What telling wrote to standard error.
    template <typename Tell>
    std::string logged(Tell tell) {
        std::fflush(stderr);
        testing::internal::CaptureStderr();
        tell();
        std::fflush(stderr);
        return testing::internal::GetCapturedStderr();
    }

    zarn::test::ScratchDir dir;
};

// Two damaged files in one box: each entry starts with the file's own line,
// the reason on the line below, and an empty line sets the two apart; the log
// has each on one line.
TEST_F(FileNotices, EachDamagedFileHasItsOwnLineAndItsReasonBelowIt) {
    const fs::path general = dir / "general.json";
    const fs::path controls = dir / "controls.json";
    const std::string log = logged([&] {
        zarn::tell_damaged_file("Settings file", general, "not a settings file: it ends early", dir / "g.damaged", "",
                                "; the defaults are used instead");
        zarn::tell_damaged_file("Settings file", controls, "it cannot be opened: Permission denied", {}, "",
                                "; its backup is used instead");
    });
    const std::string first_heading = "Settings file \"" + general.string() + "\" cannot be read.";
    const std::string first_detail = "Not a settings file: it ends early. It is kept as \"" +
                                     (dir / "g.damaged").string() + "\"; the defaults are used instead.";
    const std::string second_heading = "Settings file \"" + controls.string() + "\" cannot be read.";
    const std::string second_detail = "It cannot be opened: Permission denied; its backup is used instead.";
    EXPECT_EQ(log, first_heading + " " + first_detail + "\n" + second_heading + " " + second_detail + "\n");

    const std::vector<FileNotice> notices = take_all();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].kind, FileNoticeKind::Damaged);
    EXPECT_EQ(notices[0].header, "Some of your files could not be read");
    EXPECT_EQ(notices[0].text, first_heading + "\n" + first_detail + "\n\n" + second_heading + "\n" + second_detail);
}

// A file whose new contents could not be stored is told as the failed write
// left it: an old file that is still whole, no file yet, or a folder where the
// file belongs (whose system reason says nothing to a player).
TEST_F(FileNotices, AnUnwrittenFileIsToldAsTheWriteLeftIt) {
    const fs::path old_file = dir / "general.json";
    zarn::test::write_text(old_file, "{}");
    const fs::path new_file = dir / "graphics.json";
    const fs::path folder = dir / "sound.json";
    fs::create_directory(folder);
    const std::error_code full = std::make_error_code(std::errc::no_space_on_device);
    const std::error_code invalid = std::make_error_code(std::errc::invalid_argument);
    struct Case {
        fs::path file;
        std::error_code reason;
        std::string line;
    };
    const Case cases[] = {
        {old_file, full,
         "\"" + old_file.string() + "\" could not be saved (" + full.message() + "); the file on disk is as it was."},
        {new_file, full,
         "\"" + new_file.string() + "\" could not be saved (" + full.message() +
             "); there is no copy of it on disk yet."},
        {folder, invalid, "\"" + folder.string() + "\" could not be saved: a folder stands where the file belongs."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        EXPECT_EQ(logged([&] { zarn::tell_unwritten_file(c.file, c.reason); }), c.line + "\n");
        const std::vector<FileNotice> notices = take_all();
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0].header, "Some changes could not be saved");
        EXPECT_EQ(notices[0].text, c.line);
    }
    EXPECT_EQ(zarn::test::read_text(old_file), "{}");
    EXPECT_FALSE(fs::exists(new_file));
}

// One fault told from two places waits once; a line with bytes that print
// nothing is shown with them replaced.
TEST_F(FileNotices, ALineToldTwiceWaitsOnceAndPrintsNoControlBytes) {
    logged([] {
        zarn::tell_player(FileNoticeKind::Damaged, "The mod list \"a\x1b[31m\" could not be read.");
        zarn::tell_player(FileNoticeKind::Damaged, "The mod list \"a\x1b[31m\" could not be read.");
    });
    const std::vector<FileNotice> notices = take_all();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].text, "The mod list \"a?[31m\" could not be read.");
}

} // namespace
} // namespace file_notices_cases
