/*
 * Checks a pack made of a plain folder against a small tree built on disk for each test. The
 * fixture writes three files under a root and one beside it, and the tests walk, query, read and
 * canonicalise names through the FileSystem interface. Names are relative to the root and use
 * forward slashes. The last test calls the static path check directly and needs no disk.
 */
#include "lanth/textures/file_system_directory.hpp"

#include "scratch_files.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

using zarn::test::ScratchDir;
using zarn::test::write_text;

// Walks with the iterator's equality, as callers do. A set makes the comparison independent of
// directory order, but it also hides a name listed twice.
std::set<std::string> listing(Lanth::FileSystem& fileSystem) {
    std::set<std::string> names;
    for (Lanth::FileSystemIterator it = fileSystem.begin(); !(it == fileSystem.end()); ++it) {
        // Dereferencing twice must not advance the walk or consume the name.
        EXPECT_EQ(*it, *it) << "the cached name stays";
        names.insert(*it);
    }
    return names;
}

class FileSystemDirectoryTest : public testing::Test {
protected:
    // Runs after the members are built, so fileSystem was given a root that did not exist yet;
    // construction must not look at the disk.
    void SetUp() override {
        std::filesystem::create_directories(root / "sub" / "deeper");
        std::filesystem::create_directories(root / "empty");
        write_text(root / "a.png", "0123456789");
        write_text(root / "sub" / "b.png", "bee");
        write_text(root / "sub" / "deeper" / "c.json", "{}");
        // Sits next to the root, not in it, so that a path which climbs out would find a real
        // file.
        write_text(dir / "outside.png", "secret");
    }

    // Members initialise in this order: root needs dir, and fileSystem needs root.
    ScratchDir dir;
    std::filesystem::path root = dir / "pack";
    Lanth::FileSystemDirectory fileSystem{root};
};

TEST_F(FileSystemDirectoryTest, ListsEveryFileWithSlashes) {
    EXPECT_EQ(listing(fileSystem), (std::set<std::string>{"a.png", "sub/b.png", "sub/deeper/c.json"}));
    // A new file shows at the next walk.
    write_text(root / "empty" / "late.png", "x");
    EXPECT_EQ(listing(fileSystem).count("empty/late.png"), 1u);
}

TEST_F(FileSystemDirectoryTest, FoldersWithoutFilesListNothing) {
    std::filesystem::create_directories(dir / "only-folders" / "x" / "y");
    Lanth::FileSystemDirectory folders(dir / "only-folders");
    // The walk has to pass through nested folders without stopping on one, so begin already equals
    // end.
    EXPECT_TRUE(folders.begin() == folders.end());
}

TEST_F(FileSystemDirectoryTest, ReadsAndQueries) {
    EXPECT_EQ(fileSystem.getSize("a.png"), 10u);
    EXPECT_EQ(fileSystem.getSize("missing.png"), 0u);
    EXPECT_EQ(fileSystem.getSize("sub"), 0u) << "a folder has no size";
    EXPECT_TRUE(fileSystem.exists("sub/b.png"));
    // A folder exists although its size is 0, so a size of 0 alone does not tell a folder from a
    // missing or empty file.
    EXPECT_TRUE(fileSystem.exists("sub"));
    EXPECT_FALSE(fileSystem.exists(""));
    EXPECT_FALSE(fileSystem.exists("missing.png"));

    std::string buffer(10, '\0');
    EXPECT_TRUE(fileSystem.load("a.png", reinterpret_cast<std::uint8_t*>(buffer.data()), buffer.size()));
    EXPECT_EQ(buffer, "0123456789");
    std::string shorter(9, '\0');
    EXPECT_TRUE(fileSystem.load("a.png", reinterpret_cast<std::uint8_t*>(shorter.data()), shorter.size()))
        << "reads the first bytes";
    EXPECT_EQ(shorter, "012345678");
    std::string longer(12, '-');
    EXPECT_TRUE(fileSystem.load("sub/b.png", reinterpret_cast<std::uint8_t*>(longer.data()), longer.size()));
    // Only the three bytes of the file are compared; what the other nine hold after the read is
    // left open.
    EXPECT_EQ(longer.substr(0, 3), "bee");
    EXPECT_FALSE(fileSystem.load("missing.png", reinterpret_cast<std::uint8_t*>(buffer.data()), buffer.size()));
}

TEST_F(FileSystemDirectoryTest, CanonicalNames) {
    EXPECT_EQ(fileSystem.makeCanonical("sub/b.png"), "sub/b.png");
    EXPECT_EQ(fileSystem.makeCanonical("./sub//deeper/c.json"), "sub/deeper/c.json");
    EXPECT_EQ(fileSystem.makeCanonical("missing.png"), "");
    std::filesystem::create_symlink(root / "sub" / "b.png", root / "link.png");
    EXPECT_EQ(fileSystem.makeCanonical("link.png"), "sub/b.png") << "links resolved";
}

TEST_F(FileSystemDirectoryTest, PathsOutsideTheRootAreRefused) {
    // Without this file the refusals below would also pass for a name that is merely missing.
    ASSERT_TRUE(std::filesystem::exists(root / ".." / "outside.png"));
    const std::string absolute = (dir / "outside.png").string();
    for (const std::string& name : {std::string("../outside.png"), absolute, std::string("sub/../../outside.png"),
                                    std::string("..\\outside.png")}) {
        SCOPED_TRACE(name);
        std::string buffer(6, '\0');
        EXPECT_FALSE(fileSystem.load(name, reinterpret_cast<std::uint8_t*>(buffer.data()), buffer.size()));
        EXPECT_EQ(buffer, std::string(6, '\0'));
        EXPECT_EQ(fileSystem.getSize(name), 0u);
        EXPECT_FALSE(fileSystem.exists(name));
        EXPECT_EQ(fileSystem.makeCanonical(name), "");
    }
}

TEST_F(FileSystemDirectoryTest, AWalkOfAMissingFolderThrows) {
    // Construction succeeds on a missing folder; the error comes from begin.
    Lanth::FileSystemDirectory missing(dir / "no-such-pack");
    EXPECT_THROW(missing.begin(), std::filesystem::filesystem_error);
}

TEST(FileSystemPaths, InsideThePack) {
    // Two dots climb only as a whole path component, so "..a", "a.." and "..x" are ordinary names.
    for (const char* inside : {"a.png", "sub/b.png", "..a", "a..", "sub/..x/y", "./a", "a/./b"}) {
        EXPECT_TRUE(Lanth::FileSystem::isInsidePath(inside)) << inside;
    }
    // "a/.." stays within the pack but names the root itself, and is refused like the empty name.
    // Backslashes separate components too, and a drive prefix is refused even without a slash
    // after it.
    for (const char* outside : {"", "..", "../a", "a/../../b", "a/..", "/a", "\\a", "a\\..\\..\\b", "C:a", "C:\\a"}) {
        EXPECT_FALSE(Lanth::FileSystem::isInsidePath(outside)) << outside;
    }
}

} // namespace
