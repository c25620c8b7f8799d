/*
 * Checks how database entries are matched to the files of a pack and collected in a map from hash
 * to resolved file. The parameterised tests run once on a folder and once on a zip archive with
 * the same file names, so both kinds must behave alike. The fixture writes the pack to a scratch
 * directory, parses the JSON and lets `ReplacementMap::build` fill the map, which the tests then
 * inspect. Symbolic links and the text helpers have plain tests of their own.
 */
#include "lanth/textures/replacement_map.hpp"

#include "lanth/textures/file_system_directory.hpp"
#include "lanth/textures/file_system_zip.hpp"

#include "scratch_files.hpp"

#include <gtest/gtest.h>
#include <zip.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using Lanth::ReplacementDatabase;
using Lanth::ReplacementMap;
using Lanth::ReplacementOperation;
using Lanth::ReplacementResolvedMap;
using Lanth::ReplacementShift;
using zarn::test::ScratchDir;
using json = nlohmann::json;

enum class PackKind { Folder, Zip };

// Writes the archive through libzip, as a pack tool would.
void writeZip(const std::filesystem::path& path, const std::vector<std::string>& names) {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    // A fatal assertion returns only from this helper, which is why it returns void; the caller
    // carries on and has to notice the unusable archive itself.
    ASSERT_NE(archive, nullptr) << error;
    for (const std::string& name : names) {
        // The final 0 leaves ownership of the bytes with `names`. libzip does not copy them and
        // reads them only in `zip_close`, so the strings must stay alive and unchanged until then.
        zip_source_t* source = zip_source_buffer(archive, name.data(), name.size(), 0);
        ASSERT_NE(source, nullptr);
        // A successful add hands the source over to the archive. Only after a failure does it
        // still belong to this function, which then has to free it.
        if (zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(source);
            FAIL() << "cannot add " << name << ": " << zip_strerror(archive);
        }
    }
    // The archive is written to disk here, so errors from the earlier steps may surface only now.
    ASSERT_EQ(zip_close(archive), 0);
}

// GoogleTest creates a new fixture object for every test and parameter, so the scratch directory
// and the counter start afresh each time.
class ReplacementMapTest : public testing::TestWithParam<PackKind> {
protected:
    // Every file holds its own name.
    std::unique_ptr<Lanth::FileSystem> pack(const std::vector<std::string>& names) {
        // Some tests build several packs in the same scratch directory. The counter gives each its
        // own name, so files from an earlier case cannot satisfy a later one.
        const std::string name = "pack" + std::to_string(count++);
        if (GetParam() == PackKind::Zip) {
            const std::filesystem::path archive = scratch.path() / (name + ".ltz");
            writeZip(archive, names);
            return Lanth::FileSystemZip::create(archive, "");
        }
        const std::filesystem::path root = scratch.path() / name;
        std::filesystem::create_directories(root);
        for (const std::string& file : names) {
            // Names may contain folders, which have to exist before the file can be written. A zip
            // needs no such step, as its entry names carry the whole path.
            std::filesystem::create_directories((root / file).parent_path());
            zarn::test::write_text(root / file, file);
        }
        return std::make_unique<Lanth::FileSystemDirectory>(root);
    }

    // The file system lives only until this function returns, so the tests use the map after its
    // pack object is gone. A pack that cannot be opened records a failure and yields an empty map,
    // since a fatal assertion cannot be used in a function that returns a value.
    ReplacementResolvedMap build(const char* database, const std::vector<std::string>& names,
                                 Lanth::ReplacementPreloadSet* preloadSet = nullptr, std::uint32_t packIndex = 0) {
        const std::unique_ptr<Lanth::FileSystem> fileSystem = pack(names);
        EXPECT_NE(fileSystem, nullptr);
        ReplacementResolvedMap resolved;
        if (fileSystem != nullptr) {
            ReplacementMap::build(ReplacementDatabase::fromJson(json::parse(database)), *fileSystem, packIndex,
                                  resolved, preloadSet);
        }
        return resolved;
    }

    ScratchDir scratch;
    int count = 0;
};

// The stored path `Textures\ABC.PNG` gets forward slashes and loses its known extension, leaving
// "Textures/ABC". Then ".dds" and ".png" are tried in that order, in lower case and with the rest
// of the path matched by exact case.
TEST_P(ReplacementMapTest, ExplicitPathsTryDdsThenPngInLowerCase) {
    const char* database = R"({"textures": [{"path": "Textures\\ABC.PNG", "hashes": {"lanth": "00000000000000a1"}}]})";
    struct Case {
        std::vector<std::string> files;
        const char* resolved; // null: nothing
    };
    // In the last row "ABC.PNG.png" would be found only if the new extension were added without
    // removing the old one.
    const Case cases[] = {
        {{"Textures/ABC.dds", "Textures/ABC.png"}, "Textures/ABC.dds"},
        {{"Textures/ABC.png"}, "Textures/ABC.png"},
        {{"Textures/ABC.PNG", "Textures/ABC.DDS"}, nullptr},
        {{"Textures/abc.png", "ABC.png"}, nullptr},
        {{"Textures/ABC.jpg", "Textures/ABC.PNG.png"}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.files.front());
        const ReplacementResolvedMap resolved = build(database, c.files, nullptr, 3);
        if (c.resolved == nullptr) {
            EXPECT_TRUE(resolved.empty());
            continue;
        }
        ASSERT_EQ(resolved.size(), 1u);
        const Lanth::ResolvedReplacement& entry = resolved.at(0xA1);
        EXPECT_EQ(entry.relativePath, c.resolved);
        EXPECT_EQ(entry.hash, 0xA1u);
        EXPECT_EQ(entry.fsIndex, 3u);
        EXPECT_EQ(entry.packIndex(), 3u);
        // The entry's own setting is kept beside the resolved one. Auto stays in `entryOperation`
        // while `operation` holds the default Stream, which lets the settings be resolved again
        // later.
        EXPECT_EQ(entry.entryOperation, ReplacementOperation::Auto);
        EXPECT_EQ(entry.operation, ReplacementOperation::Stream);
        EXPECT_EQ(entry.entryShift, ReplacementShift::Auto);
        EXPECT_EQ(entry.shift, ReplacementShift::Half);
    }
}

// An entry without a path is looked up by its hash text in a table made from the file names,
// whatever folder they lie in. "0123456789ABCDEF.alt.png" is lowercased and cut at its first dot,
// giving the key "0123456789abcdef".
TEST_P(ReplacementMapTest, LanthAutoPathsKeyOnTheLowercasedNameBeforeItsFirstDot) {
    const std::vector<std::string> files = {"deep/dir/0123456789ABCDEF.alt.png", "notes/0000000000000002.txt",
                                            "0000000000000003.jpg", "00000000000000ff.DDS"};
    const ReplacementResolvedMap resolved = build(R"({"textures": [
        {"hashes": {"lanth": "0123456789abcdef"}},
        {"hashes": {"lanth": "0000000000000002"}},
        {"hashes": {"lanth": "0000000000000003"}},
        {"hashes": {"lanth": "00000000000000ff"}, "operation": "stall", "shift": "none"}]})",
                                                  files);
    // The .txt and .jpg files are left out although their names match. The upper-case .DDS is
    // accepted here, unlike with explicit paths.
    ASSERT_EQ(resolved.size(), 2u);
    EXPECT_EQ(resolved.at(0x0123456789ABCDEFull).relativePath, "deep/dir/0123456789ABCDEF.alt.png");
    const Lanth::ResolvedReplacement& dds = resolved.at(0xFF);
    EXPECT_EQ(dds.relativePath, "00000000000000ff.DDS");
    EXPECT_EQ(dds.operation, ReplacementOperation::Stall);
    EXPECT_EQ(dds.shift, ReplacementShift::None);

    // The table's keys are lower case: an upper-case hash text finds nothing.
    EXPECT_TRUE(build(R"({"textures": [{"hashes": {"lanth": "0123456789ABCDEF"}}]})", files).empty());
}

TEST_P(ReplacementMapTest, RiceAutoPathsKeyBetweenTheFirstHashAndTheLastUnderscore) {
    // "GAME NAME#1A2B3C4D#0#2_all.png" gives the key "1a2b3c4d#0#2"; the later # signs belong to
    // it. In "x_y#z.png" the last underscore comes before the #, and "nohash_x.png" has no #, so
    // neither yields a key. Entry 7 would match "G#x_a.txt", but that is no texture file, and
    // entry 8 fails because its text is upper case.
    const ReplacementResolvedMap resolved =
        build(R"({
        "configuration": {"autoPath": "rice"},
        "textures": [
            {"hashes": {"rice": "1a2b3c4d#0#2"}},
            {"hashes": {"lanth": "5", "rice": ""}},
            {"hashes": {"lanth": "6", "rice": "y"}},
            {"hashes": {"lanth": "7", "rice": "x"}},
            {"hashes": {"lanth": "8", "rice": "1A2B3C4D#0#2"}}]})",
              {"sub/GAME NAME#1A2B3C4D#0#2_all.png", "a#_b.png", "x_y#z.png", "nohash_x.png", "G#x_a.txt"});
    ASSERT_EQ(resolved.size(), 2u);
    // An entry without a lanth text lands under hash 0.
    EXPECT_EQ(resolved.at(0).relativePath, "sub/GAME NAME#1A2B3C4D#0#2_all.png");
    EXPECT_EQ(resolved.at(5).relativePath, "a#_b.png");
}

// The rule is the reverse of the database's own lookup, where the later duplicate wins. Here the
// first entry that finds a file takes the hash: "missing" has no file and is passed over, "one" is
// taken and "two" comes too late.
TEST_P(ReplacementMapTest, TheFirstEntryAndEntriesAlreadyInTheMapWin) {
    const std::unique_ptr<Lanth::FileSystem> fileSystem = pack({"one.png", "two.png", "three.png"});
    ASSERT_NE(fileSystem, nullptr);
    const ReplacementDatabase database = ReplacementDatabase::fromJson(json::parse(R"({"textures": [
        {"path": "missing", "hashes": {"lanth": "10"}},
        {"path": "one", "hashes": {"lanth": "10"}},
        {"path": "two", "hashes": {"lanth": "10"}},
        {"path": "three", "hashes": {"lanth": "20"}}]})"));
    ReplacementResolvedMap resolved;
    Lanth::ResolvedReplacement earlier;
    earlier.relativePath = "kept.png";
    earlier.fsIndex = 9;
    // Stands for a result from a pack built earlier into the same map. Since existing hashes are
    // kept, the order of the `build` calls decides which pack has priority.
    resolved[0x20] = earlier;
    ReplacementMap::build(database, *fileSystem, 1, resolved);
    ASSERT_EQ(resolved.size(), 2u);
    EXPECT_EQ(resolved.at(0x10).relativePath, "one.png");
    EXPECT_EQ(resolved.at(0x20).relativePath, "kept.png");
    EXPECT_EQ(resolved.at(0x20).fsIndex, 9u);
    // The database itself still finds the later entry.
    EXPECT_EQ(database.getReplacement(0x10).path, "two");
}

TEST_P(ReplacementMapTest, PreloadEntriesJoinThePreloadSetAndDefaultsResolveAgain) {
    const std::vector<std::string> files = {"a.png", "b.png", "ui/c.png", "d.png"};
    const char* text = R"({
        "configuration": {"configurationVersion": 3, "defaultOperation": "preload"},
        "operationFilters": [{"wildcard": "ui/*", "operation": "stall"}],
        "shiftFilters": [{"wildcard": "ui/*", "shift": "none"}],
        "textures": [
            {"path": "a", "hashes": {"lanth": "a"}},
            {"path": "b", "hashes": {"lanth": "b"}, "operation": "stream", "shift": "half"},
            {"path": "ui/c", "hashes": {"lanth": "c"}},
            {"path": "d", "hashes": {"lanth": "d"}, "operation": "preload"}]})";
    Lanth::ReplacementPreloadSet preload;
    ReplacementResolvedMap resolved = build(text, files, &preload);
    // Membership follows the resolved operation, not the entry's own. "a" is Auto and gets the
    // Preload default, and "d" asks for it; "ui/c" is turned to Stall by its filter and "b" names
    // Stream.
    EXPECT_EQ(preload, (Lanth::ReplacementPreloadSet{"a.png", "d.png"}));
    // The preload set is optional: passing none still resolves all four entries.
    EXPECT_EQ(build(text, files).size(), 4u);

    ReplacementDatabase database = ReplacementDatabase::fromJson(json::parse(text));
    database.configuration.defaultOperation = ReplacementOperation::Stall;
    database.configuration.defaultShift = ReplacementShift::None;
    database.shiftFilters.clear();
    // Works again from the value each entry was stored with. "a" moves to the new default Stall,
    // while "b" and "d" keep the operations they name.
    database.resolveOperations(resolved);
    EXPECT_EQ(resolved.at(0xA).operation, ReplacementOperation::Stall);
    EXPECT_EQ(resolved.at(0xB).operation, ReplacementOperation::Stream);
    EXPECT_EQ(resolved.at(0xC).operation, ReplacementOperation::Stall);
    EXPECT_EQ(resolved.at(0xD).operation, ReplacementOperation::Preload);
    // Shifts stay until they are resolved themselves.
    EXPECT_EQ(resolved.at(0xA).shift, ReplacementShift::Half);
    EXPECT_EQ(resolved.at(0xC).shift, ReplacementShift::None);
    // Only now do the changed default and the cleared filters reach the shifts: "a" goes from Half
    // to None, and "b" keeps the Half it names.
    database.resolveShifts(resolved);
    EXPECT_EQ(resolved.at(0xA).shift, ReplacementShift::None);
    EXPECT_EQ(resolved.at(0xB).shift, ReplacementShift::Half);
    EXPECT_EQ(resolved.at(0xB).databaseShift(), ReplacementShift::Half);
    EXPECT_EQ(resolved.at(0xC).databaseOperation(), ReplacementOperation::Auto);
}

// Covers parent steps, an absolute path, a drive prefix and a leading backslash. "sub/../../x"
// goes one level down and two up, so it ends outside although it starts inside.
TEST_P(ReplacementMapTest, PathsLeavingThePackResolveNothing) {
    // The target really exists next to the pack, so the parent paths must be refused for where
    // they lead and not because nothing is there.
    zarn::test::write_text(scratch.path() / "x.png", "outside");
    const std::string absolute = (scratch.path() / "x").generic_string();
    const json database = {{"textures",
                            {{{"path", "../x.png"}, {"hashes", {{"lanth", "1"}}}},
                             {{"path", "..\\x"}, {"hashes", {{"lanth", "2"}}}},
                             {{"path", "sub/../../x"}, {"hashes", {{"lanth", "3"}}}},
                             {{"path", absolute}, {"hashes", {{"lanth", "4"}}}},
                             {{"path", "C:x.png"}, {"hashes", {{"lanth", "5"}}}},
                             {{"path", "\\x.png"}, {"hashes", {{"lanth", "6"}}}},
                             {{"path", "sub/inside"}, {"hashes", {{"lanth", "7"}}}}}}};
    // "C:x.png" is a real file in the pack, so entry 5 has to be turned down for the form of its
    // path. "sub/inside.png" is the control that shows ordinary subfolders still resolve.
    const std::unique_ptr<Lanth::FileSystem> fileSystem = pack({"sub/inside.png", "C:x.png"});
    ASSERT_NE(fileSystem, nullptr);
    ReplacementResolvedMap resolved;
    ReplacementMap::build(ReplacementDatabase::fromJson(database), *fileSystem, 0, resolved);
    ASSERT_EQ(resolved.size(), 1u);
    EXPECT_EQ(resolved.at(7).relativePath, "sub/inside.png");
}

INSTANTIATE_TEST_SUITE_P(Packs, ReplacementMapTest, testing::Values(PackKind::Folder, PackKind::Zip),
                         [](const testing::TestParamInfo<PackKind>& packInfo) {
                             // The returned text becomes part of the test name, so it must be
                             // unique for each parameter and free of spaces and punctuation.
                             return packInfo.param == PackKind::Folder ? "Folder" : "Zip";
                         });

// Runs on a folder only, because it depends on a symbolic link in the real file system.
TEST(ReplacementMapLinkTest, AFolderLinkLeadingOutOfThePackResolvesNothing) {
    ScratchDir scratch;
    const std::filesystem::path root = scratch.path() / "pack";
    std::filesystem::create_directories(root);
    zarn::test::write_text(scratch.path() / "00000000000000aa.png", "outside");
    // The link lies inside the pack under a well-formed name, and only its target is outside. A
    // check of the path text alone would let it through.
    std::filesystem::create_symlink(scratch.path() / "00000000000000aa.png", root / "00000000000000aa.png");
    Lanth::FileSystemDirectory fileSystem(root);
    ReplacementResolvedMap resolved;
    // The first entry reaches the link through the table of file names, the second through an
    // explicit path, so both ways have to refuse it.
    ReplacementMap::build(ReplacementDatabase::fromJson(json::parse(R"({"textures": [
        {"hashes": {"lanth": "00000000000000aa"}},
        {"path": "00000000000000aa", "hashes": {"lanth": "bb"}}]})")),
                          fileSystem, 0, resolved);
    EXPECT_TRUE(resolved.empty());
}

TEST(ReplacementMapTextTest, RemoveKnownExtensionAndHashToString) {
    struct Case {
        const char* path;
        const char* stripped;
    };
    // Only one extension is removed, in any letter case: "a.png.dds" becomes "a.png". The dot is
    // required, so "png" stays whole while ".png" leaves nothing.
    const Case cases[] = {
        {"a/B.PNG", "a/B"}, {"a/b.Dds", "a/b"}, {"a.png.dds", "a.png"}, {"a.jpg", "a.jpg"},
        {".png", ""},       {"png", "png"},     {"a.pn", "a.pn"},       {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReplacementMap::removeKnownExtension(c.path), c.stripped) << c.path;
    }
    // The text is padded to 16 lower-case digits, the same form the lanth file name keys above
    // use, so 0xA1 needs its 14 leading zeros.
    EXPECT_EQ(Lanth::hashToString(0), "0000000000000000");
    EXPECT_EQ(Lanth::hashToString(0xFFFFFFFFFFFFFFFFull), "ffffffffffffffff");
    EXPECT_EQ(Lanth::hashToString(0x0123456789ABCDEFull), "0123456789abcdef");
    EXPECT_EQ(Lanth::hashToString(0xA1), "00000000000000a1");
}

} // namespace
