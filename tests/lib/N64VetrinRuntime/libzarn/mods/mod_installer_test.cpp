/*
 * Runs the mod installer on files in a scratch folder and compares errors, pending items and
 * folder contents with exact expected lists. An install has two steps: install_mods stages each
 * accepted file in the mods folder under its final name plus ".new", then
 * finalize_mod_installation renames the staged files into place or cancel_mod_installation deletes
 * them. ModInstallerTest supplies the folders and the install() helper, and ModSwapTest writes
 * staged files by hand to test the second step alone. The mod context is shared by the tests, so
 * those that change it put it back before they end.
 */
#include "mod_install_fixture.hpp"
#include "scoped_mount.hpp"

#include "zarn/mods/mod_installer.hpp"
#include "zarn/mods/mods.hpp"
#include "zarn/core/version.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <random>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using zarn::mods::InstallResult;
using zarn::mods::PendingModInstall;
using zarn::test::bytes_of;
using zarn::test::files_under;
using zarn::test::manifest_bytes;
using zarn::test::manifest_json;
using zarn::test::package_bytes;
using zarn::test::zip_of;
using Entries = std::vector<lanth_test::ZipEntry>;

// The errors are compared as whole strings here and in the tables below, so a change of wording in
// the installer needs the same change in these expectations.
const char* const dll_message = "The provided mod(s) must be installed without extracting the ZIP file(s). Please "
                                "install the mod ZIP file(s) directly.";

// One pending item as text: file name, id, display name, version, library file
// names, whether it replaces something.
std::string describe(const PendingModInstall& item) {
    // Each library name is followed by a comma, so an item without libraries leaves an empty
    // field: "Cool.nzm|cool|Mod cool|1.0.0||new" against "A.nzm|a|Mod a|1.0.0|lib.dll,|replaces".
    // Only the file name of the path is kept, so the folder an item is staged in must be checked
    // through the folder listing.
    std::string text = item.mod_path.filename().string() + "|" + item.mod_id + "|" + item.display_name + "|" +
                       zarn::Version::to_string(item.version) + "|";
    for (const fs::path& library : item.additional_files) {
        text += library.filename().string() + ",";
    }
    return text + (item.replaces_existing ? "|replaces" : "|new");
}

// Keeps the order of result.pending, so a comparison with an expected list also checks the order
// in which mods were staged.
std::vector<std::string> describe(const InstallResult& result) {
    std::vector<std::string> items;
    for (const PendingModInstall& item : result.pending) {
        items.push_back(describe(item));
    }
    return items;
}

// The name of the marker entry is a parameter so that cases can vary its capitals or put the pack
// under the wrong extension. The texture entry is deflated, the marker is left at the default
// method.
lanth_test::Bytes pack_bytes(const std::string& marker) {
    return zip_of({{marker, bytes_of("{}")}, {"textures/a.dds", lanth_test::patternBytes(300, 3), 8}});
}

class ModInstallerTest : public zarn::test::ScratchDataFolder {
protected:
    // The base set-up comes first because in() is a path inside the folder the base class looks
    // after.
    void SetUp() override {
        ScratchDataFolder::SetUp();
        fs::create_directories(in());
    }
    void TearDown() override {
        // The context outlives the test, so the entry for the id "blocked" is overwritten with an
        // empty one; otherwise the block set by BlockedModsAreNotStaged would still be there for
        // later tests. The guard lives to the end of the function, so the base tear-down also runs
        // with the mutex held.
        std::lock_guard lock(zarn::mods::mod_mutex());
        zarn::mods::ModContextTestAccess::block(zarn::mods::mod_context(), "blocked", {});
        ScratchDataFolder::TearDown();
    }
    fs::path in() const { return dir / "in"; }
    // The mods folder and the folder of files handed over, both empty.
    void empty_folders() const {
        // Tests that loop over a table share one scratch folder, and each case compares the full
        // listing of the mods folder, so a file left by the case before would fail the next one.
        for (const fs::path& folder : {mods_folder(), in()}) {
            fs::remove_all(folder);
            fs::create_directories(folder);
        }
    }

    InstallResult install(const std::vector<fs::path>& paths) {
        InstallResult result;
        // An error is put in beforehand so that each test going through this helper also checks
        // that install_mods clears the result it is given. If it only appended, a case expecting
        // no errors would find this one.
        result.errors.push_back("left over from before");
        zarn::mods::install_mods(paths, result);
        return result;
    }
};

// One row of the staging table. The setup runs on two empty folders, and the expectations describe
// the state before anything is finalised, so accepted files still carry ".new".
struct StagingCase {
    const char* name;
    // Writes the inputs (and anything already in the mods folder); returns the paths handed over.
    std::function<std::vector<fs::path>(const fs::path& in, const fs::path& mods)> setup;
    // Listed in the order the installer reports them, since the test compares the whole vector.
    std::function<std::vector<std::string>(const fs::path& in)> errors;
    // Items in the text form of describe(), in staging order; empty when nothing was accepted.
    std::vector<std::string> pending;
    std::vector<std::string> mods_files; // after staging
};

// Stands in the errors column of the cases where staging must succeed without a message.
std::vector<std::string> none(const fs::path&) {
    return {};
}

// The listings in the last column are sorted by byte value, so capitals come before small letters,
// and paths are relative to the mods folder. A row must name files that were there before as well
// as staged ones.
const StagingCase staging_cases[] = {
    {"a package with a library is refused whole",
     [](const fs::path& in, const fs::path&) {
         zarn::test::write_bytes(in / "X.nzm", package_bytes("x"));
         // The package beside it is valid by itself, but one loose library refuses the whole
         // batch: a single error, no pending item and no X.nzm.new.
         zarn::test::write_text(in / "Y.dll", "MZ");
         return std::vector<fs::path>{in / "X.nzm", in / "Y.dll"};
     },
     [](const fs::path&) { return std::vector<std::string>{dll_message}; },
     {},
     {}},
    {"a folder is no zip",
     [](const fs::path& in, const fs::path&) {
         // Only the folder is made; missing.nzm is handed over without existing, so each path gets
         // its own reason and the first failure does not stop the second from being looked at.
         fs::create_directories(in / "Folder.nzm");
         return std::vector<fs::path>{in / "Folder.nzm", in / "missing.nzm"};
     },
     [](const fs::path&) {
         return std::vector<std::string>{"Folder.nzm is not a valid zip or mod: it is a folder.",
                                         "missing.nzm is not a valid zip or mod: it is not there."};
     },
     {},
     {}},
    {"a dropped package and a replaced one",
     [](const fs::path& in, const fs::path& mods) {
         zarn::test::write_bytes(in / "Cool.nzm", package_bytes("cool"));
         zarn::test::write_bytes(in / "Again.nzm", package_bytes("again"));
         // The content is not a zip on purpose: a file of the same name is enough to make an item
         // a replacement. No scan has opened Original.nzm in this case, so its id does not get
         // Cool.nzm refused, as it does in AnIdDroppedTwiceOrAlreadyInstalledIsRefused.
         zarn::test::write_text(mods / "Again.nzm", "old");
         // The id of an installed mod under another file name replaces nothing.
         zarn::test::write_bytes(mods / "Original.nzm", package_bytes("cool"));
         return std::vector<fs::path>{in / "Cool.nzm", in / "Again.nzm"};
     },
     none,
     {"Cool.nzm|cool|Mod cool|1.0.0||new", "Again.nzm|again|Mod again|1.0.0||replaces"},
     {"Again.nzm", "Again.nzm.new", "Cool.nzm.new", "Original.nzm"}},
    {"two packages and a library in a container",
     [](const fs::path& in, const fs::path& mods) {
         // The library is attached to the first package of the container, A.nzm, and not to B.nzm.
         // The readme is neither a package nor a library and is passed over without an error.
         zarn::test::write_zip(in / "c.zip", {{"A.nzm", package_bytes("a")},
                                              {"readme.txt", bytes_of("hi")},
                                              {"lib.dll", lanth_test::patternBytes(5000, 9), 8},
                                              {"B.nzm", package_bytes("b"), 8}});
         // A.nzm itself is new, but its item still reads "replaces", because the library it brings
         // would overwrite this one. The old library keeps its content beside lib.dll.new until
         // the install is finalised.
         zarn::test::write_text(mods / "lib.dll", "old library");
         return std::vector<fs::path>{in / "c.zip"};
     },
     none,
     {"A.nzm|a|Mod a|1.0.0|lib.dll,|replaces", "B.nzm|b|Mod b|1.0.0||new"},
     {"A.nzm.new", "B.nzm.new", "lib.dll", "lib.dll.new"}},
    {"a container with only a library",
     [](const fs::path& in, const fs::path&) {
         // A library needs a mod to belong to. Without one the container is refused, and no
         // lib.dll.new may stay behind.
         zarn::test::write_zip(in / "c.zip", {{"lib.dll", bytes_of("MZ")}});
         return std::vector<fs::path>{in / "c.zip"};
     },
     [](const fs::path&) { return std::vector<std::string>{"No mods found in c.zip."}; },
     {},
     {}},
    {"a leftover staged file of a dropped package is the installer's own and is replaced",
     [](const fs::path& in, const fs::path& mods) {
         zarn::test::write_bytes(in / "X.nzm", package_bytes("x"));
         // A staged leftover is not an installed mod: the item must still come out as new, since
         // no X.nzm exists.
         zarn::test::write_text(mods / "X.nzm.new", "left by an install that did not finish");
         return std::vector<fs::path>{in / "X.nzm"};
     },
     none,
     {"X.nzm|x|Mod x|1.0.0||new"},
     {"X.nzm.new"}},
    {"a leftover staged file of a container entry is overwritten",
     [](const fs::path& in, const fs::path& mods) {
         zarn::test::write_zip(in / "c.zip", {{"X.nzm", package_bytes("x")}});
         zarn::test::write_text(mods / "X.nzm.new", "someone's");
         return std::vector<fs::path>{in / "c.zip"};
     },
     none,
     {"X.nzm|x|Mod x|1.0.0||new"},
     {"X.nzm.new"}},
    {"texture packs dropped and in a container",
     [](const fs::path& in, const fs::path&) {
         // The marker is found whatever its capitals. A pack has no manifest, so its id and
         // display name are the file name without extension, and the expected version depends on
         // the way in: 0.0.0 when dropped, -1.-1.-1 from a container.
         zarn::test::write_bytes(in / "HD Pack.ltz", pack_bytes("LANTH.JSON"));
         zarn::test::write_zip(in / "packs.zip", {{"Inner.ltz", pack_bytes("Lanth.json")}});
         // A pack that also has a manifest is a mod.
         zarn::test::write_zip(in / "Both.ltz",
                               {{"lanth.json", bytes_of("{}")}, {"mod.json", manifest_bytes(manifest_json("both"))}});
         return std::vector<fs::path>{in / "HD Pack.ltz", in / "packs.zip", in / "Both.ltz"};
     },
     none,
     {"HD Pack.ltz|HD Pack|HD Pack|0.0.0||new", "Inner.ltz|Inner|Inner|-1.-1.-1||new",
      "Both.ltz|both|Mod both|1.0.0||new"},
     {"Both.ltz.new", "HD Pack.ltz.new", "Inner.ltz.new"}},
    {"packages that are not mods",
     [](const fs::path& in, const fs::path& mods) {
         // lanth.json makes a pack only under the .ltz extension; a .nzm file must hold mod.json.
         zarn::test::write_bytes(in / "Only.nzm", pack_bytes("lanth.json"));
         // The id is of the wrong type too, but the missing "game_id" is the reason reported,
         // which fixes the order of the manifest checks.
         zarn::test::write_zip(in / "Bad.nzm", {{"mod.json", bytes_of("{\"id\": 3}")}});
         // The expected listing is empty, so refusing Bad.nzm must also remove a staged file of
         // that name left from earlier.
         zarn::test::write_text(mods / "Bad.nzm.new", "stale");
         json hyphen = manifest_json("my-mod");
         zarn::test::write_zip(in / "Id.nzm", {{"mod.json", manifest_bytes(hyphen)}});
         zarn::test::write_zip(in / "Plain.ltz", {{"textures/a.dds", bytes_of("dds")}});
         json typed = manifest_json("typed");
         typed["display_name"] = 7;
         // The same kinds of failure inside a container, where the message names both the entry
         // and the container. An entry of zero bytes is reported like any other file that is no
         // zip archive. With no valid mod among them, the container still gives just these errors
         // and no "No mods found".
         zarn::test::write_zip(in / "c.zip", {{"Only.nzm", pack_bytes("lanth.json")},
                                              {"junk.ltz", bytes_of("no zip")},
                                              {"empty.nzm", {}},
                                              {"Type.nzm", zip_of({{"mod.json", manifest_bytes(typed)}})}});
         return std::vector<fs::path>{in / "Only.nzm", in / "Bad.nzm", in / "Id.nzm", in / "Plain.ltz", in / "c.zip"};
     },
     [](const fs::path&) {
         // Each with the reason the scan of the same package gives, in plain words.
         return std::vector<std::string>{
             "Only.nzm is not a mod: it holds no mod.json.",
             "Bad.nzm is not a mod: its mod.json has no \"game_id\".",
             "Id.nzm is not a mod: its id is not a name of letters, digits and \"_\" that starts with a letter or "
             "\"_\".",
             "Plain.ltz is not a mod: it holds neither mod.json nor lanth.json.",
             "Invalid mod (Only.nzm) in c.zip: it holds no mod.json.",
             "Invalid mod (junk.ltz) in c.zip: it is not a zip archive.",
             "Invalid mod (empty.nzm) in c.zip: it is not a zip archive.",
             "Invalid mod (Type.nzm) in c.zip: the \"display_name\" of its mod.json is of the wrong kind."};
     },
     {},
     {}},
    {"an extension in capitals makes a container",
     [](const fs::path& in, const fs::path&) {
         // Package extensions are matched with their case. "CAPS.NZM" is therefore opened as a
         // container, and since it holds only the parts of a mod and no package, nothing is found
         // in it.
         zarn::test::write_bytes(in / "CAPS.NZM", package_bytes("caps"));
         return std::vector<fs::path>{in / "CAPS.NZM"};
     },
     [](const fs::path&) { return std::vector<std::string>{"No mods found in CAPS.NZM."}; },
     {},
     {}},
    {"entries in folders",
     [](const fs::path& in, const fs::path& mods) {
         // An entry is staged in the same subfolder it has in the container, but the installer
         // does not create that folder: "have" exists and takes In.nzm.new, "lack" does not and
         // its entry is refused.
         fs::create_directories(mods / "have");
         zarn::test::write_zip(
             in / "c.zip",
             {{"have/In.nzm", package_bytes("in")}, {"lack/Out.nzm", package_bytes("out")}, {"have/", {}}});
         return std::vector<fs::path>{in / "c.zip"};
     },
     [](const fs::path&) {
         return std::vector<std::string>{"Unable to write lack/Out.nzm from c.zip to mod directory: the folder it "
                                         "belongs in is not in the mods folder."};
     },
     {"In.nzm|in|Mod in|1.0.0||new"},
     {"have/In.nzm.new"}},
    {"damaged entries",
     [](const fs::path& in, const fs::path&) {
         lanth_test::ZipEntry short_package{"Short.nzm", package_bytes("short"), 8};
         // Ten bytes more are declared than the data yields, so the extraction comes up short.
         short_package.declaredUncompressedSize = static_cast<std::uint32_t>(short_package.contents.size() + 10);
         lanth_test::ZipEntry bad_name{"Skew.nzm", package_bytes("skew")};
         bad_name.badLocalNameLength = true;
         lanth_test::ZipEntry long_library{"lib.dll", lanth_test::patternBytes(3000, 4), 93};
         // The opposite case, and with Zstandard: 3000 bytes of data against 2000 declared.
         // Neither direction may pass as a good copy.
         long_library.declaredUncompressedSize = 2000;
         // The intact entry comes last to show that three damaged ones before it do not stop the
         // container. Good.nzm has no library in its item because the damaged one was dropped.
         zarn::test::write_zip(in / "c.zip",
                               {short_package, bad_name, long_library, {"Good.nzm", package_bytes("good")}});
         return std::vector<fs::path>{in / "c.zip"};
     },
     [](const fs::path&) {
         return std::vector<std::string>{
             "Failed to install Short.nzm from c.zip to mod directory: it is damaged in c.zip.",
             "Failed to install Skew.nzm from c.zip to mod directory: it is damaged in c.zip.",
             "Failed to install lib.dll from c.zip to mod directory: it is damaged in c.zip."};
     },
     {"Good.nzm|good|Mod good|1.0.0||new"},
     {"Good.nzm.new"}},
};

TEST_F(ModInstallerTest, StagingTable) {
    // A row goes through in a fixed order: empty the folders, write the inputs, stage, then
    // compare. The trace adds the name of the row to a failure, since the rows share the same
    // assertions.
    for (const StagingCase& entry : staging_cases) {
        SCOPED_TRACE(entry.name);
        empty_folders();
        const std::vector<fs::path> paths = entry.setup(in(), mods_folder());
        const InstallResult result = install(paths);
        EXPECT_EQ(result.errors, entry.errors(in()));
        EXPECT_EQ(describe(result), entry.pending);
        EXPECT_EQ(files_under(mods_folder()), entry.mods_files);
        for (const PendingModInstall& item : result.pending) {
            // The path from the mods folder to the item must not start with "..", so an item that
            // points outside fails here even if its file name looks right.
            EXPECT_EQ(item.mod_path.lexically_relative(mods_folder()).begin()->string().find(".."), std::string::npos)
                << item.mod_path;
        }
    }
}

TEST_F(ModInstallerTest, StagedFilesHoldTheBytesOfTheirSource) {
    const lanth_test::Bytes dropped = package_bytes("dropped");
    // Dropped packages are copied while container entries are extracted, so both ways are compared
    // byte for byte.
    zarn::test::write_bytes(in() / "Dropped.nzm", dropped);
    // Larger than one chunk of the extraction, in each method.
    const lanth_test::Bytes big_library = lanth_test::patternBytes(300000, 5);
    lanth_test::Bytes big_package = zip_of(
        {{"mod.json", manifest_bytes(manifest_json("big"))}, {"payload.bin", lanth_test::patternBytes(200000, 6)}});
    // Method 93 is Zstandard and 8 is deflate. A chunk lost, repeated or written at the wrong
    // offset would show in the comparison of the 300000 byte library or of the package with its
    // 200000 byte payload.
    zarn::test::write_zip(in() / "c.zip", {{"Big.nzm", big_package, 93}, {"big.dll", big_library, 8}});
    const InstallResult result = install({in() / "Dropped.nzm", in() / "c.zip"});
    // The text after << is built only when the assertion fails, so errors[0] is never read from an
    // empty list. The same holds for errors.at(0) and messages.at(0) in later tests.
    ASSERT_TRUE(result.errors.empty()) << result.errors[0];
    EXPECT_EQ(zarn::test::read_bytes(mods_folder() / "Dropped.nzm.new"), dropped);
    EXPECT_EQ(zarn::test::read_bytes(mods_folder() / "Big.nzm.new"), big_package);
    EXPECT_EQ(zarn::test::read_bytes(mods_folder() / "big.dll.new"), big_library);
}

TEST_F(ModInstallerTest, EntryNamesStayInsideTheModsFolder) {
    // Covers steps to the parent folder, absolute paths, backslashes and drive letters.
    // "sub/../../e3.nzm" starts harmlessly and leaves the folder only once its steps are worked
    // out, and "../lib.dll" takes the path for libraries instead of packages.
    const std::vector<std::string> hostile = {"../e.nzm",   "../../e2.nzm", "/tmp/abs.nzm", "sub/../../e3.nzm",
                                              "..\\e4.nzm", "sub\\e5.nzm",  "C:e6.nzm",     "C:/e7.nzm",
                                              "\\root.nzm", "../lib.dll"};
    Entries entries;
    for (const std::string& name : hostile) {
        // The contents are a valid package, so the name alone can be what keeps an entry out.
        entries.push_back({name, package_bytes("evil")});
    }
    entries.push_back({"Fine.nzm", package_bytes("fine")});
    zarn::test::write_zip(in() / "c.zip", entries);
    // Taken after c.zip is written and over the whole scratch folder, not just the mods folder, so
    // that a file written one or two levels up would show as a difference.
    const std::vector<std::string> outside_before = files_under(dir.path());
    const InstallResult result = install({in() / "c.zip"});
    // Such entries are passed over silently; they give no error and do not stop Fine.nzm.
    EXPECT_TRUE(result.errors.empty());
    EXPECT_EQ(describe(result), std::vector<std::string>{"Fine.nzm|fine|Mod fine|1.0.0||new"});
    std::vector<std::string> expected = outside_before;
    expected.push_back("data/mods/Fine.nzm.new");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(files_under(dir.path()), expected);
    // The listing covers only the scratch folder, so the target of the absolute name is looked up
    // separately.
    EXPECT_FALSE(fs::exists("/tmp/abs.nzm.new"));
}

TEST_F(ModInstallerTest, BlockedModsAreNotStaged) {
    {
        // The inner scope releases the mutex before install() runs.
        std::lock_guard lock(zarn::mods::mod_mutex());
        zarn::mods::ModContextTestAccess::block(zarn::mods::mod_context(), "blocked", {3, {-1, -1, -1, {}}});
    }
    // The block goes by the id in the manifest, not by the file name: B.nzm and Inner.nzm are both
    // refused for the id "blocked", while Ok.nzm from the same container is staged.
    zarn::test::write_bytes(in() / "B.nzm", package_bytes("blocked"));
    zarn::test::write_zip(in() / "c.zip", {{"Inner.nzm", package_bytes("blocked")}, {"Ok.nzm", package_bytes("ok")}});
    const InstallResult result = install({in() / "B.nzm", in() / "c.zip"});
    const std::string reason = "This mod is known to cause issues. Please uninstall it";
    EXPECT_EQ(result.errors, (std::vector<std::string>{"Ignoring B.nzm for installation. " + reason,
                                                       "Ignoring Inner.nzm for installation. " + reason}));
    EXPECT_EQ(describe(result), std::vector<std::string>{"Ok.nzm|ok|Mod ok|1.0.0||new"});
    EXPECT_EQ(files_under(mods_folder()), std::vector<std::string>{"Ok.nzm.new"});
}

TEST_F(ModInstallerTest, MalformedInputGivesAnErrorEachAndLosesNothing) {
    // A fixed seed gives the same noise on every run, so a failure can be repeated.
    std::mt19937 random(77);
    lanth_test::Bytes noise(8192);
    for (std::uint8_t& byte : noise) {
        byte = static_cast<std::uint8_t>(random());
    }
    zarn::test::write_bytes(in() / "noise.nzm", noise);
    lanth_test::Bytes cut = zip_of({{"A.nzm", package_bytes("a")}});
    // The directory of a zip archive stands at its end, so cutting the file in half removes it
    // although the first bytes still look like a zip.
    cut.resize(cut.size() / 2);
    zarn::test::write_bytes(in() / "cut.zip", cut);
    zarn::test::write_bytes(mods_folder() / "Kept.nzm", package_bytes("kept"));
    // Includes the two inputs and the installed Kept.nzm, so the later comparison shows both that
    // nothing was staged and that nothing handed over was deleted.
    const std::vector<std::string> before = files_under(dir.path());
    const InstallResult result = install({in() / "noise.nzm", in() / "cut.zip"});
    EXPECT_EQ(result.errors, (std::vector<std::string>{"noise.nzm is not a valid zip or mod: it is not a zip archive.",
                                                       "cut.zip is not a valid zip or mod: it is not a zip archive."}));
    EXPECT_TRUE(result.pending.empty());
    EXPECT_EQ(files_under(dir.path()), before);
    EXPECT_EQ(zarn::test::read_bytes(in() / "noise.nzm"), noise);
}

// One id names one mod: a second package with an id the batch or an installed
// mod in another file already has is refused at staging, with the scan's
// reason, and nothing of it stays staged; an installed file the batch replaces
// no longer holds its id.
TEST_F(ModInstallerTest, AnIdDroppedTwiceOrAlreadyInstalledIsRefused) {
    zarn::GameDescriptor game;
    game.display_name = "Game";
    game.game_id = "installer_game";
    game.mod_game_id = "game";
    zarn::register_game(game);
    // File name and id are set apart because the rule depends on both: the same id under the same
    // file name is a replacement, under another file name it is a conflict.
    struct Package {
        const char* file;
        const char* id;
    };
    struct Case {
        const char* name;
        std::vector<Package> installed; // opened by a scan before the drop
        std::vector<Package> dropped;
        std::vector<std::string> errors;
        std::vector<std::string> pending;
        std::vector<std::string> mods_files; // after staging
    };
    // Shared by the first case and the container check at the end, since the message is the same
    // whether Second.nzm is dropped alone or comes out of c.zip.
    const std::string twice = "Ignoring Second.nzm for installation: First.nzm, given with it, has its id \"twin\" "
                              "too, and one id names one mod.";
    // In the last case Cool.nzm comes before the package that replaces Original.nzm, yet it is
    // accepted. The check must therefore look at the file names of the whole batch, not just at
    // what has been staged so far, to know that Original.nzm is about to give up the id "cool".
    const Case cases[] = {
        {"dropped twice",
         {},
         {{"First.nzm", "twin"}, {"Second.nzm", "twin"}},
         {twice},
         {"First.nzm|twin|Mod twin|1.0.0||new"},
         {"First.nzm.new"}},
        {"installed in another file",
         {{"Original.nzm", "cool"}},
         {{"Cool.nzm", "cool"}},
         {"Ignoring Cool.nzm for installation: the installed Original.nzm has its id \"cool\" too, and one id names "
          "one mod."},
         {},
         {"Original.nzm"}},
        {"the same file again replaces it",
         {{"Cool.nzm", "cool"}},
         {{"Cool.nzm", "cool"}},
         {},
         {"Cool.nzm|cool|Mod cool|1.0.0||replaces"},
         {"Cool.nzm", "Cool.nzm.new"}},
        {"the installed file replaced by another mod",
         {{"Original.nzm", "cool"}},
         {{"Cool.nzm", "cool"}, {"Original.nzm", "other"}},
         {},
         {"Cool.nzm|cool|Mod cool|1.0.0||new", "Original.nzm|other|Mod other|1.0.0||replaces"},
         {"Cool.nzm.new", "Original.nzm", "Original.nzm.new"}},
    };
    // The scan may print to standard output; capturing it keeps the test log readable.
    const auto scan = [] {
        testing::internal::CaptureStdout();
        zarn::scan_mods();
        (void)testing::internal::GetCapturedStdout();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        empty_folders();
        for (const Package& package : c.installed) {
            zarn::test::write_bytes(mods_folder() / package.file, package_bytes(package.id));
        }
        std::vector<fs::path> paths;
        for (const Package& package : c.dropped) {
            zarn::test::write_bytes(in() / package.file, package_bytes(package.id));
            paths.push_back(in() / package.file);
        }
        // Must stand between writing the installed files and installing: the conflict check goes
        // by the mods a scan has opened. The dropped packages are in the other folder and do not
        // count as installed.
        scan();
        const InstallResult result = install(paths);
        EXPECT_EQ(result.errors, c.errors);
        EXPECT_EQ(describe(result), c.pending);
        EXPECT_EQ(files_under(mods_folder()), c.mods_files);
    }

    // The second of a container, with the library that came with it.
    empty_folders();
    // The scan of the emptied folder makes the installer forget the Original.nzm of the last case.
    scan();
    zarn::test::write_bytes(in() / "First.nzm", package_bytes("twin"));
    // With Second.nzm refused, its library has no mod left to belong to, so lib.dll.new must go as
    // well. The only error is the one about the id.
    zarn::test::write_zip(in() / "c.zip", {{"Second.nzm", package_bytes("twin")}, {"lib.dll", bytes_of("MZ")}});
    const InstallResult result = install({in() / "First.nzm", in() / "c.zip"});
    EXPECT_EQ(result.errors, std::vector<std::string>{twice});
    EXPECT_EQ(describe(result), std::vector<std::string>{"First.nzm|twin|Mod twin|1.0.0||new"});
    EXPECT_EQ(files_under(mods_folder()), std::vector<std::string>{"First.nzm.new"});
    // Emptying and scanning once more leaves no mod of this test open in the shared context.
    empty_folders();
    zarn::scan_mods();
}

// A package whose manifest cannot be read is damaged, not "not a mod", dropped
// alone or inside a container; nothing of it is staged.
TEST_F(ModInstallerTest, ADamagedManifestIsCalledDamaged) {
    lanth_test::ZipEntry lying{"mod.json", manifest_bytes(manifest_json("lying")), 8};
    // The manifest is a short text but declares 4294967040 bytes, close to the 32-bit limit, so
    // reading it must fail without trusting that number for the size of the data.
    lying.declaredUncompressedSize = 0xFFFFFF00u;
    const lanth_test::Bytes damaged = zip_of({lying, {"mod_syms.bin", lanth_test::patternBytes(64, 7)}});
    zarn::test::write_bytes(in() / "Lying.nzm", damaged);
    // The same damaged bytes are used alone and inside a container, so only the form of the
    // message may differ. Good.nzm beside them must still be staged.
    zarn::test::write_bytes(in() / "Box.zip", zip_of({{"Inner.nzm", damaged}, {"Good.nzm", package_bytes("good")}}));
    const InstallResult result = install({in() / "Lying.nzm", in() / "Box.zip"});
    EXPECT_EQ(result.errors,
              (std::vector<std::string>{"Lying.nzm is damaged: its mod.json cannot be read.",
                                        "Inner.nzm in Box.zip is damaged: its mod.json cannot be read."}));
    EXPECT_EQ(describe(result), (std::vector<std::string>{"Good.nzm|good|Mod good|1.0.0||new"}));
    EXPECT_FALSE(fs::exists(mods_folder() / "Lying.nzm.new"));
    EXPECT_FALSE(fs::exists(mods_folder() / "Inner.nzm.new"));
}

// What an install ended midway left never bars the next install of the same
// package: the staged file of an overwrite question left unanswered (the
// program closed on it), or half of one (killed during the copy), is the
// installer's own and is replaced, dropped alone or inside a container.
TEST_F(ModInstallerTest, AnInstallThatDidNotFinishNeverBarsTheNextOne) {
    const lanth_test::Bytes package = package_bytes("x");
    struct Case {
        const char* name;
        bool in_container;
        // Brings the mods folder into the state the interrupted install leaves; it gets the path
        // that is installed again afterwards.
        std::function<void(const fs::path& dropped)> leave;
    };
    const Case cases[] = {
        {"an overwrite left unanswered", false,
         [this](const fs::path& dropped) {
             zarn::test::write_text(mods_folder() / "X.nzm", "installed before");
             // A real install that is never finalised or cancelled, which leaves the old X.nzm and
             // the staged X.nzm.new side by side.
             const InstallResult unanswered = install({dropped});
             // A failed ASSERT inside a lambda returns only from the lambda, so the rest of the
             // case would still run.
             ASSERT_TRUE(unanswered.errors.empty()) << unanswered.errors[0];
             ASSERT_TRUE(unanswered.pending.at(0).replaces_existing);
         }},
        {"a kill during the copy", false,
         [this, &package](const fs::path&) {
             // Cut at half, the staged file is no valid package, so the next install cannot get by
             // with keeping it.
             const lanth_test::Bytes half(package.begin(), package.begin() + static_cast<long>(package.size() / 2));
             zarn::test::write_bytes(mods_folder() / "X.nzm.new", half);
         }},
        {"a kill during the copy of a container's entry", true,
         [this](const fs::path&) { zarn::test::write_text(mods_folder() / "X.nzm.new", "PK"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        empty_folders();
        zarn::test::write_bytes(in() / "X.nzm", package);
        // Both forms of the input are written for each case, and in_container picks the one handed
        // over.
        zarn::test::write_zip(in() / "c.zip", {{"X.nzm", package, 8}});
        const fs::path dropped = in() / (c.in_container ? "c.zip" : "X.nzm");
        c.leave(dropped);
        const InstallResult next = install({dropped});
        EXPECT_TRUE(next.errors.empty()) << next.errors.at(0);
        ASSERT_EQ(next.pending.size(), 1u);
        // Checked before finalising, to show that the leftover was replaced during staging and was
        // neither kept nor appended to.
        EXPECT_EQ(zarn::test::read_bytes(mods_folder() / "X.nzm.new"), package);
        std::vector<std::string> messages;
        zarn::mods::finalize_mod_installation(next, messages);
        EXPECT_TRUE(messages.empty()) << messages.at(0);
        // Only the final name may remain: no ".new" and no backup, even in the case where an older
        // X.nzm was installed.
        EXPECT_EQ(files_under(mods_folder()), std::vector<std::string>{"X.nzm"});
        EXPECT_EQ(zarn::test::read_bytes(mods_folder() / "X.nzm"), package);
    }
}

// A package copied to a full disk is refused with the cause and leaves no
// staged file behind, so that once there is room the same package installs. A
// container's entry larger than the room left is refused before any of it is
// written, with what it needs.
TEST_F(ModInstallerTest, AFullDiskIsToldAndLeavesNothingThatBarsTheNextInstall) {
    std::string why_not;
    // The mods folder becomes a file system of 64 KiB. The pointer must live for the whole test
    // body, and as a local it is gone before TearDown deletes the folders.
    const std::unique_ptr<zarn::test::ScopedMount> disk =
        zarn::test::ScopedMount::small_tmpfs(mods_folder(), 64 << 10, why_not);
    if (disk == nullptr) {
        // Mounting needs rights that not every machine gives, so the test is skipped there instead
        // of failing.
        GTEST_SKIP() << "no small file system can be mounted for the mods folder here: " << why_not;
    }
    // With a payload of 16 KiB the package fits on the empty 64 KiB disk but not on the filled
    // one, so the same file can show both the refusal and the later success.
    const lanth_test::Bytes package = zip_of(
        {{"mod.json", manifest_bytes(manifest_json("x")), 8}, {"payload.bin", lanth_test::patternBytes(16 << 10, 3)}});
    zarn::test::write_bytes(in() / "X.nzm", package);
    const std::size_t big = 1 << 20;
    // A megabyte of zeros deflates to very little. The container is small, and only the unpacked
    // size of 1048576 bytes is too large for the disk.
    zarn::test::write_zip(in() / "c.zip", {{"Big.nzm", lanth_test::Bytes(big, 0), 8}});

    zarn::test::fill_file_system(mods_folder());
    InstallResult result = install({in() / "X.nzm"});
    EXPECT_EQ(result.errors, std::vector<std::string>{"Unable to install X.nzm to mod directory: the disk is full."});
    EXPECT_TRUE(result.pending.empty());
    // The filler must be the only file left; a partly copied X.nzm.new would show here.
    EXPECT_EQ(files_under(mods_folder()), std::vector<std::string>{"filler"});

    fs::remove(mods_folder() / "filler");
    // Measured after the filler is gone and right before the install, because the expected message
    // quotes the exact number of free bytes.
    const std::uintmax_t free = fs::space(mods_folder()).available;
    // Guards the premise of the next step: if the entry did fit, the error below would be missing
    // for the wrong reason.
    ASSERT_LT(free, big);
    result = install({in() / "c.zip"});
    EXPECT_EQ(result.errors,
              std::vector<std::string>{"Unable to write Big.nzm from c.zip to mod directory: there is no room for it "
                                       "on the disk (it needs " +
                                       std::to_string(big) + " bytes, " + std::to_string(free) + " are free)."});
    EXPECT_TRUE(files_under(mods_folder()).empty());

    // The same package as at first, now with room, goes through staging and finalising, which
    // shows that the two refusals left nothing in its way.
    result = install({in() / "X.nzm"});
    EXPECT_TRUE(result.errors.empty()) << result.errors.at(0);
    std::vector<std::string> messages;
    zarn::mods::finalize_mod_installation(result, messages);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(zarn::test::read_bytes(mods_folder() / "X.nzm"), package);
}

// What each moment of an install ended by a kill leaves, put right at start:
// the mod is there afterwards, old or new, never neither, and nothing staged
// is left. A name that is not the installer's is left alone.
TEST_F(ModInstallerTest, AtStartAnUnfinishedInstallLeavesTheOldOrTheNewModNeverNone) {
    using Files = std::map<std::string, std::string>;
    // Maps from relative path to content. The content is needed because "X.nzm" alone does not
    // tell the old mod from the new one.
    struct Case {
        const char* name;
        Files before;
        Files after;
    };
    // A ".new" file is deleted, and a ".old" file is renamed back only if the plain name is
    // missing, otherwise deleted too. So {X.nzm.old, X.nzm.new} becomes X.nzm with the text "old",
    // while {X.nzm, X.nzm.old} keeps "new". This applies to packages, packs and libraries, also in
    // subfolders; other extensions and a folder that happens to end in ".nzm.new" stay untouched.
    const Case cases[] = {
        {"killed before its one rename", {{"X.nzm", "old"}, {"X.nzm.new", "new"}}, {{"X.nzm", "old"}}},
        {"killed after it", {{"X.nzm", "new"}}, {{"X.nzm", "new"}}},
        {"an older build killed between its two renames",
         {{"X.nzm.old", "old"}, {"X.nzm.new", "new"}},
         {{"X.nzm", "old"}}},
        {"an older build killed before it deleted the old file",
         {{"X.nzm", "new"}, {"X.nzm.old", "old"}},
         {{"X.nzm", "new"}}},
        {"a library and a texture pack",
         {{"lib.dll.old", "old library"}, {"P.ltz.new", "half a pack"}},
         {{"lib.dll", "old library"}}},
        {"in a folder of the mods folder", {{"have/In.nzm.new", "half"}}, {}},
        {"names that are not the installer's",
         {{"notes.txt.new", "mine"}, {"readme.old", "mine too"}, {"Folder.nzm.new/file", "a folder's"}},
         {{"notes.txt.new", "mine"}, {"readme.old", "mine too"}, {"Folder.nzm.new/file", "a folder's"}}},
    };
    const auto files = [&] {
        Files found;
        for (const std::string& file : files_under(mods_folder())) {
            found[file] = zarn::test::read_text(mods_folder() / file);
        }
        return found;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        empty_folders();
        for (const auto& [file, text] : c.before) {
            // Names such as "have/In.nzm.new" need their folder before the file can be written.
            fs::create_directories((mods_folder() / file).parent_path());
            zarn::test::write_text(mods_folder() / file, text);
        }
        testing::internal::CaptureStdout();
        zarn::mods::recover_unfinished_installs(mods_folder());
        (void)testing::internal::GetCapturedStdout();
        EXPECT_EQ(files(), c.after);
    }
}

// Skips install_mods and builds pending items directly, so the swap is tested with plain text
// files that staging would refuse.
class ModSwapTest : public ModInstallerTest {
protected:
    // The file is written with ".new" added, but mod_path holds the final name without it;
    // finalising works out the staged name from that. The other members keep their defaults.
    PendingModInstall staged(const std::string& file, const std::string& text) {
        zarn::test::write_text(mods_folder() / (file + ".new"), text);
        PendingModInstall item;
        item.mod_path = mods_folder() / file;
        return item;
    }
};

TEST_F(ModSwapTest, FinalisingSwapsEveryStagedFileIn) {
    InstallResult result;
    result.pending.push_back(staged("New.nzm", "new mod"));
    result.pending.push_back(staged("Old.nzm", "newer mod"));
    zarn::test::write_text(mods_folder() / "Old.nzm", "older mod");
    // A backup from an earlier run must neither block the swap nor survive it: the listing below
    // has no Old.nzm.old.
    zarn::test::write_text(mods_folder() / "Old.nzm.old", "stale backup");
    // The returned item is dropped because a library is not a pending mod of its own; it is
    // finalised through additional_files of the item that brings it.
    staged("lib.dll", "library");
    result.pending[1].additional_files.push_back(mods_folder() / "lib.dll");
    // Filled beforehand to check that finalising clears the list.
    std::vector<std::string> messages{"left over"};
    zarn::mods::finalize_mod_installation(result, messages);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(files_under(mods_folder()), (std::vector<std::string>{"New.nzm", "Old.nzm", "lib.dll"}));
    EXPECT_EQ(zarn::test::read_text(mods_folder() / "New.nzm"), "new mod");
    EXPECT_EQ(zarn::test::read_text(mods_folder() / "Old.nzm"), "newer mod");
    EXPECT_EQ(zarn::test::read_text(mods_folder() / "lib.dll"), "library");
}

TEST_F(ModSwapTest, FailedSwapsKeepTheOldFile) {
    // A folder with something in it stands where the file goes: the staged
    // copy goes, the folder stays.
    fs::create_directories(mods_folder() / "X.nzm" / "inside");
    staged("X.nzm", "new");
    std::vector<std::string> messages;
    // Called directly for a single file. The failed swap must not leave X.nzm.new behind, since
    // nothing would finalise it any more.
    zarn::mods::finalize_install(messages, mods_folder() / "X.nzm");
    EXPECT_EQ(messages, std::vector<std::string>{"Unable to rename X.nzm: a folder stands where it belongs."});
    EXPECT_TRUE(fs::is_directory(mods_folder() / "X.nzm" / "inside"));
    EXPECT_FALSE(fs::exists(mods_folder() / "X.nzm.new"));

    // Nothing staged: the old file stays as it was, under its own name.
    zarn::test::write_text(mods_folder() / "Y.nzm", "old y");
    zarn::mods::finalize_install(messages, mods_folder() / "Y.nzm");
    EXPECT_EQ(messages.back(), "Unable to rename Y.nzm: the copy made for it is gone.");
    EXPECT_EQ(zarn::test::read_text(mods_folder() / "Y.nzm"), "old y");
    // The folder X.nzm is still there but holds no file, so it does not appear in the listing.
    EXPECT_EQ(files_under(mods_folder()), std::vector<std::string>{"Y.nzm"});
}

TEST_F(ModSwapTest, CancellingDeletesEveryStagedFile) {
    // Two mods and two libraries give four staged files, so cancelling has to go through the
    // additional files as well as the mods.
    zarn::test::write_zip(in() / "c.zip", {{"A.nzm", package_bytes("a")},
                                           {"B.ltz", pack_bytes("lanth.json")},
                                           {"a.dll", bytes_of("MZ")},
                                           {"b.dll", bytes_of("MZ2")}});
    zarn::test::write_text(mods_folder() / "A.nzm", "installed");
    InstallResult result = install({in() / "c.zip"});
    // Asserted before cancelling; without it an install that staged nothing would let the test
    // pass.
    ASSERT_EQ(files_under(mods_folder()),
              (std::vector<std::string>{"A.nzm", "A.nzm.new", "B.ltz.new", "a.dll.new", "b.dll.new"}));
    std::vector<std::string> messages{"left over"};
    zarn::mods::cancel_mod_installation(result, messages);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(files_under(mods_folder()), std::vector<std::string>{"A.nzm"});
    // The mod that was going to be replaced keeps its content, as staging never touched it.
    EXPECT_EQ(zarn::test::read_text(mods_folder() / "A.nzm"), "installed");
    // Twice is harmless.
    zarn::mods::cancel_mod_installation(result, messages);
    // The staged files were already gone at the second call, and a missing file is not reported as
    // an error.
    EXPECT_TRUE(messages.empty());
}

TEST(ModInstallerHelpers, DllExtensionIsExact) {
    // Only the last part of the path counts, and the match is exact in case. A name that is just
    // ".dll" has no extension in std::filesystem, and "a.dll/" ends in an empty file name.
    const struct {
        const char* path;
        bool dll;
    } cases[] = {{"a.dll", true},      {"dir.x/b.dll", true}, {"a.DLL", false}, {".dll", false},
                 {"a.dll.txt", false}, {"adll", false},       {"a.dll/", false}};
    for (const auto& entry : cases) {
        EXPECT_EQ(zarn::mods::has_dll_extension(entry.path), entry.dll) << entry.path;
    }
}

TEST(ModInstallerHelpers, StreamCallbackWritesAtTheOffset) {
    zarn::test::ScratchDir dir;
    {
        // The stream is closed at the end of this scope, so what it buffered is on disk before the
        // file is read back.
        std::ofstream out(dir / "f", std::ios::binary | std::ios::trunc);
        EXPECT_EQ(zarn::mods::write_to_stream_callback(out, 0, "abcdef", 6), 6u);
        // Overwrites "cd" of "abcdef" in place, which gives "abXYef".
        EXPECT_EQ(zarn::mods::write_to_stream_callback(out, 2, "XY", 2), 2u);
        // Offset 8 is past the end at 6, so the bytes at 6 and 7 become a gap that reads as zeros.
        EXPECT_EQ(zarn::mods::write_to_stream_callback(out, 8, "Z", 1), 1u);
    }
    // The length of 9 is given explicitly because the text holds zero bytes and would otherwise
    // end after "abXYef".
    EXPECT_EQ(zarn::test::read_text(dir / "f"), std::string("abXYef\0\0Z", 9));
    std::ofstream closed;
    // The stream was never opened, so nothing can be written. The result of 0, less than the 3
    // bytes asked for, is how the caller learns of the failure.
    EXPECT_EQ(zarn::mods::write_to_stream_callback(closed, 0, "abc", 3), 0u);
}

} // namespace
