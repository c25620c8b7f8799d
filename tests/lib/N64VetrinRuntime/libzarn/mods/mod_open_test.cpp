#include "mod_install_fixture.hpp"

#include "zarn/mods/mod_context.hpp"
#include "zarn/core/version.hpp"

#include <gtest/gtest.h>

#include <random>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using zarn::config::ConfigValue;
using zarn::mods::ModContext;
using zarn::mods::ModContextTestAccess;
using zarn::mods::ModOpenError;
using zarn::test::bytes_of;
using zarn::test::manifest_bytes;
using zarn::test::manifest_json;
using zarn::test::package_bytes;

class ModOpenTest : public zarn::test::ScratchDataFolder {
protected:
    void SetUp() override {
        ScratchDataFolder::SetUp();
        context.register_game("game");
        context.register_game("second");
        context.set_mods_config_path(dir / "data" / "mods.json");
    }

    // A folder mod with these files besides its manifest.
    fs::path folder_mod(const std::string& name, const json& manifest,
                        const std::vector<std::pair<std::string, std::string>>& files = {}) {
        const fs::path root = dir / name;
        fs::create_directories(root);
        zarn::test::write_text(root / "mod.json", manifest.dump());
        for (const auto& [file, text] : files) {
            zarn::test::write_text(root / file, text);
        }
        return root;
    }

    ModOpenError open(const fs::path& path, std::string& detail) {
        return context.open_mod_path(path, detail, {}, true);
    }

    ModContext context;
};

std::vector<std::string> opened_ids(const ModContext& context) {
    std::vector<std::string> ids;
    for (std::size_t i = 0; i < context.mod_count(); i++) {
        ids.push_back(context.get_mod_id(i));
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

TEST_F(ModOpenTest, ScanOpensPackagesAndFoldersAndSkipsTheRest) {
    const fs::path mods = mods_folder();
    zarn::test::write_bytes(mods / "Cool.nzm", package_bytes("cool"));
    zarn::test::write_bytes(mods / "Cool.NZM", package_bytes("cool_caps"));
    zarn::test::write_text(mods / "notes.txt", "notes");
    zarn::test::write_text(mods / "README", "read me");
    zarn::test::write_bytes(mods / ".nzm", package_bytes("dot"));
    fs::create_directories(mods / "MyMod");
    zarn::test::write_text(mods / "MyMod" / "mod.json", manifest_json("mymod").dump());
    fs::create_directories(mods / "Empty");

    testing::internal::CaptureStdout();
    const std::vector<zarn::mods::ModOpenErrorDetails> failures = context.scan_mod_folder(mods);
    const std::string printed = testing::internal::GetCapturedStdout();
    for (const char* line :
         {"Opening mod Cool\n", "Skipping non-mod Cool.NZM\n", "Skipping non-mod notes.txt\n",
          "Skipping non-mod README\n", "Opening mod MyMod\n", "Opening mod Empty\n", "Skipping non-mod .nzm\n"}) {
        EXPECT_NE(printed.find(line), std::string::npos) << line << " in\n" << printed;
    }
    EXPECT_EQ(printed.find("Opening mod .nzm"), std::string::npos);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].mod_path, mods / "Empty");
    EXPECT_EQ(failures[0].error, ModOpenError::ManifestMissing);
    EXPECT_EQ(failures[0].error_param, "");
    EXPECT_EQ(opened_ids(context), (std::vector<std::string>{"cool", "mymod"}));
    EXPECT_EQ(context.mod_path_for_id("cool"), mods / "Cool.nzm");

    // A rescan is a full rebuild.
    fs::remove(mods / "Cool.nzm");
    testing::internal::CaptureStdout();
    context.scan_mod_folder(mods);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(opened_ids(context), std::vector<std::string>{"mymod"});
    EXPECT_FALSE(context.get_details_for_mod("cool").has_value());

    EXPECT_TRUE(context.scan_mod_folder(dir / "missing").empty());
    EXPECT_EQ(context.mod_count(), 0u);
}

// A name in the mods folder reaches the terminal cleaned: a control byte or
// bytes that are not text are shown as '?'.
TEST_F(ModOpenTest, TheScanPrintsNamesWithoutTheirControlBytes) {
    const fs::path mods = mods_folder();
    fs::create_directories(mods / "Bell\aMod");
    zarn::test::write_text(mods / "Bell\aMod" / "mod.json", manifest_json("bell").dump());
    zarn::test::write_text(mods / "escape\x1b[2J\xff.txt", "notes");

    testing::internal::CaptureStdout();
    context.scan_mod_folder(mods);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("Opening mod Bell?Mod\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Skipping non-mod escape?[2J?.txt\n"), std::string::npos) << printed;
    for (const char raw : {'\a', '\x1b', '\xff'}) {
        EXPECT_EQ(printed.find(raw), std::string::npos) << static_cast<int>(raw);
    }
    EXPECT_EQ(opened_ids(context), std::vector<std::string>{"bell"});
}

TEST_F(ModOpenTest, DuplicatesAndModsForOtherGames) {
    std::string detail = "stale";
    ASSERT_EQ(open(folder_mod("A", manifest_json("dup")), detail), ModOpenError::Good);
    EXPECT_EQ(detail, "");
    EXPECT_EQ(open(folder_mod("B", manifest_json("dup")), detail), ModOpenError::DuplicateModFound);
    EXPECT_EQ(detail, "dup");

    EXPECT_EQ(open(folder_mod("C", manifest_json("other", "othergame")), detail), ModOpenError::ForDifferentGame);
    EXPECT_EQ(detail, "othergame");
    EXPECT_EQ(open(folder_mod("D", manifest_json("other")), detail), ModOpenError::DuplicateModFound);
    EXPECT_EQ(detail, "other");
    EXPECT_EQ(opened_ids(context), std::vector<std::string>{"dup"});

    // Games become indices in the list's order.
    json both = manifest_json("both");
    both["game_id"] = "second";
    ASSERT_EQ(open(folder_mod("E", both), detail), ModOpenError::Good) << detail;
    EXPECT_EQ(ModContextTestAccess::handle(context, 1).game_indices, std::vector<std::size_t>{1});
}

TEST_F(ModOpenTest, OpeningFailuresGiveTheirCodes) {
    zarn::test::write_text(dir / "junk.nzm", "not a zip at all");
    lanth_test::Bytes truncated = package_bytes("cut");
    truncated.resize(truncated.size() - 30);
    zarn::test::write_bytes(dir / "cut.nzm", truncated);
    std::mt19937 random(1234);
    lanth_test::Bytes noise(4096);
    for (std::uint8_t& byte : noise) {
        byte = static_cast<std::uint8_t>(random());
    }
    zarn::test::write_bytes(dir / "noise.nzm", noise);
    zarn::test::write_bytes(dir / "nomanifest.nzm", zarn::test::zip_of({{"other.txt", bytes_of("x")}}));
    zarn::test::write_bytes(dir / "badjson.nzm", zarn::test::zip_of({{"mod.json", bytes_of("{\"id\": ")}}));
    // A manifest whose directory entry claims far more than its stored bytes can
    // hold, and one whose data is cut short: the archive is damaged, the
    // manifest is not missing.
    lanth_test::ZipEntry lying{"mod.json", manifest_bytes(manifest_json("lying")), 8};
    lying.declaredUncompressedSize = 0xFFFFFF00u;
    zarn::test::write_bytes(dir / "lying.nzm", zarn::test::zip_of({lying}));
    lanth_test::ZipEntry cut_manifest{"mod.json", manifest_bytes(manifest_json("short")), 8};
    cut_manifest.declaredUncompressedSize = static_cast<std::uint32_t>(cut_manifest.contents.size() + 40);
    zarn::test::write_bytes(dir / "short.nzm", zarn::test::zip_of({cut_manifest}));
    fs::create_directories(dir / "plain_folder");

    const struct {
        const char* name;
        ModOpenError expected;
        const char* detail;
    } cases[] = {
        {"missing.nzm", ModOpenError::ModNotFound, ""},
        {"junk.nzm", ModOpenError::InvalidZipFile, ""},
        {"cut.nzm", ModOpenError::InvalidZipFile, ""},
        {"noise.nzm", ModOpenError::InvalidZipFile, ""},
        {"nomanifest.nzm", ModOpenError::ManifestMissing, ""},
        {"plain_folder", ModOpenError::ManifestMissing, ""},
        {"badjson.nzm", ModOpenError::ManifestParseFailed, nullptr},
        {"lying.nzm", ModOpenError::ReadFailed, "mod.json is damaged or unreadable"},
        {"short.nzm", ModOpenError::ReadFailed, "mod.json is damaged or unreadable"},
    };
    for (const auto& entry : cases) {
        std::string detail;
        EXPECT_EQ(open(dir / entry.name, detail), entry.expected) << entry.name;
        if (entry.detail != nullptr) {
            EXPECT_EQ(detail, entry.detail) << entry.name;
        }
    }
    EXPECT_EQ(context.mod_count(), 0u);
    // The files are left as they were.
    EXPECT_EQ(zarn::test::read_bytes(dir / "cut.nzm"), truncated);
}

// A manifest that is valid JSON, padded with spaces to the length given.
lanth_test::Bytes padded_manifest(const std::string& id, std::uint64_t length) {
    lanth_test::Bytes bytes = manifest_bytes(manifest_json(id));
    bytes.resize(static_cast<std::size_t>(length), ' ');
    return bytes;
}

// A text file of a mod is read whole only up to the bound: past it the mod is
// refused with the reason, in a package and in a folder alike, and the one at
// the bound still opens.
TEST_F(ModOpenTest, AManifestPastTheTextBoundIsRefusedWithItsSize) {
    const std::uint64_t limit = zarn::mods::mod_text_file_size_limit;
    zarn::test::write_bytes(dir / "at.nzm", zarn::test::zip_of({{"mod.json", padded_manifest("at", limit), 8}}));
    zarn::test::write_bytes(dir / "past.nzm",
                            zarn::test::zip_of({{"mod.json", padded_manifest("past", limit + 1), 8}}));
    fs::create_directories(dir / "past_folder");
    zarn::test::write_bytes(dir / "past_folder" / "mod.json", padded_manifest("past_folder", limit + 1));
    const std::string reason = "mod.json holds " + std::to_string(limit + 1) + " bytes, more than the " +
                               std::to_string(limit) + " a mod's text file may";
    for (const char* name : {"past.nzm", "past_folder"}) {
        std::string detail;
        EXPECT_EQ(open(dir / name, detail), ModOpenError::ReadFailed) << name;
        EXPECT_EQ(detail, reason) << name;
    }
    std::string detail;
    EXPECT_EQ(open(dir / "at.nzm", detail), ModOpenError::Good) << detail;
    EXPECT_EQ(context.mod_count(), 1u);
}

TEST_F(ModOpenTest, ContentTypesAndThumbnails) {
    std::string detail;
    ASSERT_EQ(open(folder_mod("Syms", manifest_json("syms"), {{"mod_syms.bin", "s"}, {"thumb.png", "PNG"}}), detail),
              ModOpenError::Good);
    ASSERT_EQ(open(folder_mod("Both", manifest_json("both"),
                              {{"patch.bps", "p"}, {"mod_syms.bin", "s"}, {"thumb.dds", "DDS"}, {"thumb.png", "PNG"}}),
                   detail),
              ModOpenError::Good);
    ASSERT_EQ(open(folder_mod("None", manifest_json("none")), detail), ModOpenError::Good);
    EXPECT_EQ(ModContextTestAccess::handle(context, 0).content_types, std::vector<std::size_t>{0});
    EXPECT_EQ(ModContextTestAccess::handle(context, 1).content_types, (std::vector<std::size_t>{0, 1}));
    EXPECT_TRUE(ModContextTestAccess::handle(context, 2).content_types.empty());
    EXPECT_EQ(context.get_mod_thumbnail("syms"), bytes_of("PNG"));
    EXPECT_EQ(context.get_mod_thumbnail("both"), bytes_of("DDS"));
    EXPECT_TRUE(context.get_mod_thumbnail("none").empty());

    // A package type limited to some content looks for nothing else.
    zarn::test::write_bytes(dir / "limited.nzm",
                            zarn::test::zip_of({{"mod.json", manifest_bytes(manifest_json("limited"))},
                                                {"mod_syms.bin", bytes_of("s")},
                                                {"patch.bps", bytes_of("p")}}));
    ASSERT_EQ(context.open_mod_path(dir / "limited.nzm", detail, {1}, true), ModOpenError::Good);
    EXPECT_EQ(ModContextTestAccess::handle(context, 3).content_types, std::vector<std::size_t>{1});
}

TEST_F(ModOpenTest, StoredConfigurationIsReadOnlyWhenItNamesTheMod) {
    json manifest = manifest_json("cfg");
    manifest["version"] = "1.2.3-beta";
    manifest["config_schema"] = {
        {"options", json::array({
                        {{"id", "flag"}, {"name", "Flag"}, {"type", "Bool"}},
                        {{"id", "speed"}, {"name", "Speed"}, {"type", "Number"}, {"max", 100}, {"default", 4}},
                        {{"id", "label"}, {"name", "Label"}, {"type", "String"}, {"default", "hi"}},
                    })}};
    const fs::path mod = folder_mod("Cfg", manifest);
    const fs::path stored = mod_config_folder() / "cfg.json";
    const struct {
        const char* name;
        json file;
        ConfigValue flag;
        ConfigValue speed;
        ConfigValue label;
    } cases[] = {
        {"names the mod",
         {{"mod_id", "cfg"}, {"storage", {{"flag", true}, {"speed", 9}, {"label", "yo"}}}},
         true,
         9.0,
         std::string("yo")},
        {"another mod's file",
         {{"mod_id", "other"}, {"storage", {{"flag", true}, {"speed", 9}}}},
         false,
         4.0,
         std::string("hi")},
        {"id of another case", {{"mod_id", "CFG"}, {"storage", {{"speed", 9}}}}, false, 4.0, std::string("hi")},
        {"storage not an object", {{"mod_id", "cfg"}, {"storage", json::array({1})}}, false, 4.0, std::string("hi")},
        {"bool stored as a number",
         {{"mod_id", "cfg"}, {"storage", {{"flag", 1}, {"speed", 7}, {"nope", 1}}}},
         false,
         7.0,
         std::string("hi")},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        zarn::test::write_text(stored, entry.file.dump());
        testing::internal::CaptureStdout();
        context.scan_mod_folder(mods_folder()); // forgets what was opened
        testing::internal::GetCapturedStdout();
        std::string detail;
        ASSERT_EQ(open(mod, detail), ModOpenError::Good) << detail;
        zarn::config::Config* config = context.get_mod_config("cfg");
        ASSERT_NE(config, nullptr);
        EXPECT_EQ(config->get_id(), "cfg");
        EXPECT_EQ(config->get_mod_version(), "1.2.3-beta");
        EXPECT_EQ(config->get_option_value("flag"), entry.flag);
        EXPECT_EQ(config->get_option_value("speed"), entry.speed);
        EXPECT_EQ(config->get_option_value("label"), entry.label);
    }
    // No stored file: the defaults.
    fs::remove(stored);
    context.reset_mods();
    std::string detail;
    ASSERT_EQ(open(mod, detail), ModOpenError::Good);
    EXPECT_EQ(context.get_mod_config("cfg")->get_option_value("speed"), ConfigValue(4.0));
    EXPECT_FALSE(fs::exists(stored));
}

TEST_F(ModOpenTest, ManifestLessPackOpensUnderItsFileName) {
    zarn::test::write_bytes(dir / "HD Faces.v2.ltz",
                            zarn::test::zip_of({{"LANTH.JSON", bytes_of("{}")}, {"thumb.png", bytes_of("T")}}));
    fs::create_directories(dir / "again");
    fs::copy_file(dir / "HD Faces.v2.ltz", dir / "again" / "HD Faces.v2.ltz");
    std::string detail;
    const std::vector<std::size_t> pack_only{context.texture_pack_content_type_id};
    ASSERT_EQ(context.open_mod_path(dir / "HD Faces.v2.ltz", detail, pack_only, false), ModOpenError::Good) << detail;
    const std::optional<zarn::mods::ModDetails> details = context.get_details_for_mod("HD Faces.v2");
    ASSERT_TRUE(details.has_value());
    EXPECT_EQ(details->display_name, "HD Faces.v2");
    EXPECT_EQ(details->authors, std::vector<std::string>{"Unknown"});
    EXPECT_EQ(zarn::Version::to_string(details->version), "0.0.0");
    EXPECT_TRUE(details->description.empty());
    EXPECT_TRUE(details->enabled_by_default);
    EXPECT_FALSE(details->custom_gamemode);
    EXPECT_EQ(ModContextTestAccess::handle(context, 0).game_indices, (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(ModContextTestAccess::handle(context, 0).content_types, pack_only);
    EXPECT_EQ(context.get_mod_thumbnail("HD Faces.v2"), bytes_of("T"));

    EXPECT_EQ(context.open_mod_path(dir / "again" / "HD Faces.v2.ltz", detail, pack_only, false),
              ModOpenError::DuplicateModFound);
    EXPECT_EQ(detail, "HD Faces.v2");
    // Where a manifest is required the same file is refused.
    context.reset_mods();
    EXPECT_EQ(context.open_mod_path(dir / "HD Faces.v2.ltz", detail, pack_only, true), ModOpenError::ManifestMissing);
}

TEST_F(ModOpenTest, BuiltinModsOpenFromMemoryAfterTheFolder) {
    const lanth_test::Bytes shadowed = package_bytes("shared");
    const lanth_test::Bytes own =
        zarn::test::zip_of({{"mod.json", manifest_bytes(manifest_json("builtin"))}, {"thumb.dds", bytes_of("D")}});
    const lanth_test::Bytes broken = bytes_of("no zip here");
    std::string detail;
    EXPECT_EQ(context.open_builtin_mod(broken.data(), broken.size(), detail, {}, true), ModOpenError::InvalidZipFile);

    context.register_builtin_mod("shared", shadowed.data(), shadowed.size());
    context.register_builtin_mod("builtin", own.data(), own.size());
    context.register_builtin_mod("broken", broken.data(), broken.size());
    fs::create_directories(mods_folder() / "Shared");
    json folder_manifest = manifest_json("shared");
    folder_manifest["display_name"] = "From the folder";
    zarn::test::write_text(mods_folder() / "Shared" / "mod.json", folder_manifest.dump());

    for (int scan = 0; scan < 2; scan++) {
        testing::internal::CaptureStdout();
        const std::vector<zarn::mods::ModOpenErrorDetails> failures = context.scan_mod_folder(mods_folder());
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_EQ(failures[0].mod_path, fs::path("broken"));
        EXPECT_EQ(failures[0].error, ModOpenError::InvalidZipFile);
        EXPECT_EQ(opened_ids(context), (std::vector<std::string>{"builtin", "shared"}));
        EXPECT_EQ(context.get_details_for_mod("shared")->display_name, "From the folder");
        EXPECT_EQ(context.get_mod_thumbnail("builtin"), bytes_of("D"));
        EXPECT_TRUE(context.mod_path_for_id("builtin").empty());
    }
}

} // namespace
