#include "platform/backup_files.hpp"

#include "scratch_files.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace fs = std::filesystem;
using zarn::test::read_text;
using zarn::test::write_text;

class BackupFiles : public testing::Test {
protected:
    zarn::test::ScratchDir dir;
    fs::path target = dir / "settings.json";
    fs::path bak = dir / "settings.json.bak";
    fs::path temp = dir / "settings.json.temp";

    bool save(const std::string& text) {
        std::ofstream out = zarn::open_output_file_with_backup(target, std::ios::binary);
        out << text;
        return zarn::finalize_output_file_with_backup(target, out);
    }
};

TEST_F(BackupFiles, EverySaveReplacesTheOlderBackup) {
    write_text(target, "first");
    write_text(bak, "older backup");
    ASSERT_TRUE(save("second"));
    EXPECT_EQ(read_text(bak), "first");
    ASSERT_TRUE(save("third"));
    EXPECT_EQ(read_text(target), "third");
    EXPECT_EQ(read_text(bak), "second");
    EXPECT_FALSE(fs::exists(temp));
}

TEST_F(BackupFiles, FinalizeKeepsTheOldFileAsBackup) {
    write_text(target, "old contents");
    ASSERT_TRUE(save("new contents"));
    EXPECT_EQ(read_text(target), "new contents");
    EXPECT_EQ(read_text(bak), "old contents");
    EXPECT_FALSE(fs::exists(temp));

    // The first save of a file leaves no backup.
    fs::path fresh = dir / "fresh.bin";
    std::ofstream out = zarn::open_output_file_with_backup(fresh);
    out << "first";
    ASSERT_TRUE(zarn::finalize_output_file_with_backup(fresh, out));
    EXPECT_EQ(read_text(fresh), "first");
    EXPECT_FALSE(fs::exists(dir / "fresh.bin.bak"));
    EXPECT_FALSE(fs::exists(dir / "fresh.bin.temp"));
}

TEST_F(BackupFiles, ReadersFallBackToTheBackupOnlyWhenTheFileCannotBeOpened) {
    struct Case {
        const char* name;
        const char* file;   // null: absent
        const char* backup; // null: absent
        const char* read;   // by open_input_file; null: fails
        const char* read_backup;
    };
    const Case cases[] = {
        {"both", "main", "backup", "main", "backup"},          {"file missing", nullptr, "backup", "backup", "backup"},
        {"empty file still wins", "", "backup", "", "backup"}, {"only the file", "main", nullptr, "main", nullptr},
        {"neither", nullptr, nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(target);
        fs::remove(bak);
        if (c.file) {
            write_text(target, c.file);
        }
        if (c.backup) {
            write_text(bak, c.backup);
        }
        auto check = [](std::ifstream in, const char* expected) {
            ASSERT_EQ(in.is_open(), expected != nullptr);
            if (expected) {
                EXPECT_EQ(zarn::test::read_all(in), expected);
            }
        };
        check(zarn::open_input_file(target, std::ios::binary), c.read);
        check(zarn::open_input_file_with_backup(target, std::ios::binary), c.read_backup);
    }
}

#ifndef _WIN32 // a full disk is simulated with a file-size limit
TEST_F(BackupFiles, WriteThatRunsOutOfDiskKeepsThePreviousFile) {
    write_text(target, "previous save");
    // The child may write at most 4 KiB, as on a nearly full disk.
    int status = zarn::test::run_in_child([&] {
        zarn::test::limit_file_size(4096);
        return save(std::string(64 * 1024, 'x')) ? 0 : 3;
    });
    EXPECT_EQ(status, 3) << "a truncated write was reported as saved";
    EXPECT_EQ(read_text(target), "previous save");
    EXPECT_FALSE(fs::exists(temp));
    EXPECT_FALSE(fs::exists(bak));
}
#endif

TEST_F(BackupFiles, FailedOpenOrBackupCopyLeavesTheTarget) {
    // A target whose folder is a regular file cannot be written at all.
    write_text(dir / "not-a-folder", "");
    fs::path unreachable = dir / "not-a-folder" / "settings.json";
    std::ofstream out = zarn::open_output_file_with_backup(unreachable);
    EXPECT_FALSE(out.is_open());
    out << "lost";
    EXPECT_FALSE(zarn::finalize_output_file_with_backup(unreachable, out));

    // The backup cannot be made: the new contents are not swapped in.
    write_text(target, "kept");
    fs::create_directory(bak);
    EXPECT_FALSE(save("replacement"));
    EXPECT_EQ(read_text(target), "kept");
    EXPECT_FALSE(fs::exists(temp));
}

TEST_F(BackupFiles, WriteFileReplacingSwapsInWholeFilesOnly) {
    const std::vector<std::uint8_t> first{1, 2, 3};
    ASSERT_TRUE(zarn::write_file_replacing(target, first));
    EXPECT_EQ(zarn::test::read_bytes(target), first);
    EXPECT_FALSE(fs::exists(bak));

#ifndef _WIN32
    int status = zarn::test::run_in_child([&] {
        zarn::test::limit_file_size(1024);
        return zarn::write_file_replacing(target, std::vector<std::uint8_t>(8192, 7)) ? 0 : 3;
    });
    EXPECT_EQ(status, 3);
    EXPECT_EQ(zarn::test::read_bytes(target), first);
    EXPECT_FALSE(fs::exists(temp));
#endif
}

} // namespace
