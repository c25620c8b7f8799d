/*
 * Checks reading a mod from a plain folder on disk. The fixture builds a new mod folder with one
 * more file just outside it. The tests open a handle, look at the error its constructor stored,
 * then read or probe by relative name. Results come back through out parameters, which several
 * tests preset to a value the call has to overwrite.
 */
#include "scratch_files.hpp"
#include "zarn/mods/mod_file_handle.hpp"

#include <gtest/gtest.h>

namespace mod_file_handle_cases {
namespace {

using zarn::mods::LooseModFileHandle;
using zarn::mods::ModOpenError;
using Bytes = std::vector<std::uint8_t>;

Bytes bytes_of(const std::string& text) {
    return {text.begin(), text.end()};
}

class LooseModFileHandleTest : public testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(mod / "sub" / "deeper");
        zarn::test::write_text(mod / "mod.json", "{\"id\": 1}");
        // The length is passed because the contents start with a zero byte, where a bare literal
        // would already end.
        zarn::test::write_text(mod / "sub" / "deeper" / "code.bin", std::string("\0\x01\x02", 3));
        zarn::test::write_bytes(mod / "empty.bin", {});
        // Really exists beside the mod folder, so a name that climbed out would find contents
        // instead of failing by luck.
        zarn::test::write_text(dir / "secret.txt", "outside");
    }

    zarn::test::ScratchDir dir;
    // Built from dir, so it must stay declared after it.
    std::filesystem::path mod = dir / "my_mod";
};

TEST_F(LooseModFileHandleTest, ConstructionResults) {
    // Starts as a value none of these cases expects, so Good has to come from the constructor.
    ModOpenError error = ModOpenError::DuplicateModFound;
    LooseModFileHandle folder(mod, error);
    EXPECT_EQ(error, ModOpenError::Good);
    LooseModFileHandle file(mod / "mod.json", error);
    EXPECT_EQ(error, ModOpenError::NotFileOrFolder);
    LooseModFileHandle missing(dir / "nothing_here", error);
    EXPECT_EQ(error, ModOpenError::ReadFailed);
}

TEST_F(LooseModFileHandleTest, ReadsFilesByRelativeName) {
    ModOpenError error;
    LooseModFileHandle handle(mod, error);
    ASSERT_EQ(error, ModOpenError::Good);
    bool exists = false;
    EXPECT_EQ(handle.read_file("mod.json", exists), bytes_of("{\"id\": 1}"));
    EXPECT_TRUE(exists);
    EXPECT_EQ(handle.read_file("sub/deeper/code.bin", exists), (Bytes{0, 1, 2}));
    EXPECT_TRUE(exists);
    EXPECT_TRUE(handle.read_file("empty.bin", exists).empty());
    EXPECT_TRUE(exists);
    EXPECT_TRUE(handle.file_exists("sub/deeper/code.bin"));
    EXPECT_TRUE(handle.file_exists("empty.bin"));
}

TEST_F(LooseModFileHandleTest, ATextFileIsReadUpToTheBoundAndRefusedPastIt) {
    const std::uint64_t limit = zarn::mods::mod_text_file_size_limit;
    zarn::test::write_text(mod / "at.json", std::string(limit, ' '));
    zarn::test::write_text(mod / "past.json", std::string(limit + 1, ' '));
    ModOpenError error;
    LooseModFileHandle handle(mod, error);
    ASSERT_EQ(error, ModOpenError::Good);
    zarn::mods::ModFileRead read = zarn::mods::ModFileRead::Absent;
    std::uint64_t size = 0;
    // The bound is inclusive: limit bytes are returned, while limit + 1 gives an empty result and
    // leaves the real length in size.
    EXPECT_EQ(handle.read_text_file("at.json", read, size).size(), limit);
    EXPECT_EQ(read, zarn::mods::ModFileRead::Read);
    EXPECT_TRUE(handle.read_text_file("past.json", read, size).empty());
    EXPECT_EQ(read, zarn::mods::ModFileRead::TooLarge);
    EXPECT_EQ(size, limit + 1);
    // Other files are read whole whatever their size.
    EXPECT_EQ(handle.read_file("past.json", read).size(), limit + 1);
    EXPECT_EQ(read, zarn::mods::ModFileRead::Read);
}

TEST_F(LooseModFileHandleTest, AbsentFoldersAndNamesOutsideTheModReadAsAbsent) {
    ModOpenError error;
    LooseModFileHandle handle(mod, error);
    ASSERT_EQ(error, ModOpenError::Good);
    const std::string absolute = (dir / "secret.txt").string();
    // Covers a missing file, folders, climbing out with either slash, a drive prefix, and an
    // absolute path, which std::filesystem would let replace the mod folder in a plain join.
    for (const std::string& name :
         {std::string("missing.json"), std::string("sub"), std::string("sub/deeper"), std::string("../secret.txt"),
          std::string("sub/../../secret.txt"), std::string("..\\secret.txt"), absolute, std::string(""),
          std::string("C:secret.txt")}) {
        bool exists = true;
        EXPECT_TRUE(handle.read_file(name, exists).empty()) << name;
        EXPECT_FALSE(exists) << name;
        EXPECT_FALSE(handle.file_exists(name)) << name;
    }
}

} // namespace
} // namespace mod_file_handle_cases
