/*
 * Checks how ModContext registers types and games, counts mods, decides on runtime toggling,
 * compares versions and opens mods from disk. Most tests add mods in memory and use
 * ModContextTestAccess for state that a game start would set; the ModOpeningTest cases write real
 * files to a scratch folder. Content types appear as bare indices (0 code, 1 ROM patch, 2 texture
 * pack), which the first test pins down. The runtime version is shared by the whole process, so
 * the test that changes it puts it back.
 */
#include "mod_context_fixture.hpp"
#include "zarn/core/runtime.hpp"

#include <gtest/gtest.h>

namespace {

using zarn::mods::ModContext;
using zarn::mods::ModContextTestAccess;
using zarn::mods::ModLoadError;
using zarn::test::add_mod;

// The order of the built-in types is part of what is checked, because an id is a position in this
// list. Putting a new type in front of these would change the meaning of the indices used in the
// other tests.
TEST(ModContextTest, FreshContextRegistersItsContentAndContainerTypes) {
    ModContext context;
    const auto& types = context.get_content_types();
    ASSERT_EQ(types.size(), 3u);
    EXPECT_EQ(types[0].content_filename, "mod_syms.bin");
    EXPECT_FALSE(types[0].allow_runtime_toggle);
    EXPECT_TRUE(static_cast<bool>(types[0].on_enabled));
    EXPECT_EQ(types[1].content_filename, "patch.bps");
    EXPECT_FALSE(types[1].allow_runtime_toggle);
    EXPECT_FALSE(static_cast<bool>(types[1].on_enabled));
    EXPECT_EQ(types[2].content_filename, "lanth.json");
    EXPECT_TRUE(types[2].allow_runtime_toggle);
    EXPECT_TRUE(types[2].marker_any_case);
    EXPECT_FALSE(static_cast<bool>(types[2].on_reordered));
    EXPECT_EQ(context.code_content_type_id, 0u);
    EXPECT_EQ(context.rom_patch_content_type_id, 1u);
    EXPECT_EQ(context.texture_pack_content_type_id, 2u);

    const auto& containers = context.get_container_types();
    ASSERT_EQ(containers.size(), 2u);
    // An .nzm container lists no content types and needs a manifest, while an .ltz is tied to
    // texture packs and can do without one.
    EXPECT_TRUE(containers.at(".nzm").supported_content_types.empty());
    EXPECT_TRUE(containers.at(".nzm").requires_manifest);
    EXPECT_EQ(containers.at(".ltz").supported_content_types, std::vector<std::size_t>{2});
    EXPECT_FALSE(containers.at(".ltz").requires_manifest);
    EXPECT_EQ(context.mod_count(), 0u);
    // -1 means that no game is loaded; 0 would be the first registered game.
    EXPECT_EQ(context.get_loaded_game_index(), -1);
}

// The refusals have different reasons: "nzm" is already registered, "a.b" has a dot in it, and the
// list {0, 3} names type 3 when only 0 to 2 exist.
TEST(ModContextTest, ContainerRegistrationRefusals) {
    ModContext context;
    EXPECT_FALSE(context.register_container_type("nzm", {}, false));
    EXPECT_FALSE(context.register_container_type("a.b", {}, true));
    EXPECT_FALSE(context.register_container_type("zip", {0, 3}, true));
    // The refused call passed false for this flag, so true shows that the existing entry was left
    // alone.
    EXPECT_TRUE(context.get_container_types().at(".nzm").requires_manifest);
    EXPECT_FALSE(context.get_container_types().contains(".zip"));
    EXPECT_TRUE(context.register_container_type("zip", {1, 2}, false));
    // The leading dot is added by the context, so an empty extension is accepted and stored as
    // ".".
    EXPECT_TRUE(context.register_container_type("", {}, true));
    EXPECT_TRUE(context.get_container_types().contains("."));
}

TEST(ModContextTest, GamesCountInRegistrationOrderAndResetKeepsThem) {
    ModContext context;
    context.register_game("A");
    context.register_game("B");
    // Registering "A" again takes no new index: "A" stays 0 and "B" stays 1, which the counts
    // below confirm.
    context.register_game("A");
    add_mod(context, {.id = "a", .games = {0}, .custom_gamemode = true});
    add_mod(context, {.id = "b", .games = {1}, .custom_gamemode = true});
    EXPECT_EQ(context.count_mods("A", true), 1u);
    EXPECT_EQ(context.count_mods("B", true), 1u);
    context.set_latest_game_mode("mode");

    // Resetting drops the mods and their order but keeps the registered games and the latest game
    // mode. The mod added afterwards with game index 1 therefore still counts for "B".
    context.reset_mods();
    EXPECT_EQ(context.mod_count(), 0u);
    EXPECT_TRUE(context.get_mod_order().empty());
    EXPECT_EQ(context.get_latest_game_mode(), "mode");
    add_mod(context, {.id = "b", .games = {1}, .custom_gamemode = true});
    EXPECT_EQ(context.count_mods("B", true), 1u);
    EXPECT_EQ(context.count_mods("A", true), 0u);
}

// A mod can be toggled at runtime only if all its content types allow it. "plain" has no content
// and so qualifies, while "code_pack" is held back by type 0 although type 2 would allow it.
TEST(ModContextTest, RuntimeToggleFollowsTheContentTypes) {
    ModContext context;
    add_mod(context, {.id = "patch", .content = {1}});
    add_mod(context, {.id = "plain"});
    add_mod(context, {.id = "pack", .content = {2}});
    add_mod(context, {.id = "code_pack", .content = {0, 2}});
    EXPECT_FALSE(context.get_details_for_mod("patch")->runtime_toggleable);
    EXPECT_TRUE(context.get_details_for_mod("plain")->runtime_toggleable);
    EXPECT_TRUE(context.get_details_for_mod("pack")->runtime_toggleable);
    EXPECT_FALSE(context.get_details_for_mod("code_pack")->runtime_toggleable);
}

// The suffix is left out of the comparison but kept in the message. Runtime 1.2.3 satisfies a
// minimum of 1.2.3-beta, while 1.1.9 against 1.2.0-rc1 fails with the detail "1.2.0-rc1".
TEST(ModContextTest, LoadModChecksTheMinimumVersionWithoutItsSuffix) {
    const zarn::ProjectVersion saved = zarn::get_project_version();
    struct Case {
        zarn::ProjectVersion runtime;
        zarn::ProjectVersion minimum;
        ModLoadError result;
        std::string detail;
    };
    const Case cases[] = {
        {{1, 2, 3, {}}, {1, 2, 3, {}}, ModLoadError::Good, ""},
        {{1, 2, 2, {}}, {1, 2, 3, {}}, ModLoadError::NewerVersionRequired, "1.2.3"},
        {{1, 2, 3, {}}, {1, 2, 3, "-beta"}, ModLoadError::Good, ""},
        {{1, 1, 9, {}}, {1, 2, 0, "-rc1"}, ModLoadError::NewerVersionRequired, "1.2.0-rc1"},
        {{2, 0, 0, {}}, {1, 9, 9, {}}, ModLoadError::Good, ""},
    };
    for (const Case& c : cases) {
        ModContext context;
        zarn::set_project_version(c.runtime);
        zarn::mods::ModManifest manifest;
        manifest.mod_id = "v";
        manifest.minimum_zarn_version = c.minimum;
        // Content type 0 makes load_mod call the code handler, whose record shows whether the load
        // got past the version check.
        context.add_opened_mod(std::move(manifest), zarn::config::Config::init_mod_config(), {}, {0}, {});
        // The code handler ignores a mod that is not marked as loaded, so without this line the
        // Good cases would record nothing.
        ModContextTestAccess::mark_loaded(context, "v");
        zarn::mods::ModHandle& mod = ModContextTestAccess::handle(context, 0);
        // A leftover address from an earlier load. The check below expects it to be cleared even
        // when the version is refused.
        mod.section_load_addresses = {0x81000000u};
        std::string detail;
        EXPECT_EQ(context.load_mod(mod, detail), c.result) << c.detail;
        EXPECT_EQ(detail, c.detail);
        EXPECT_TRUE(mod.section_load_addresses.empty());
        // The code type's handler records the mod only when the load went on.
        const std::vector<std::size_t> expected_code_mods =
            c.result == ModLoadError::Good ? std::vector<std::size_t>{0} : std::vector<std::size_t>{};
        EXPECT_EQ(ModContextTestAccess::loaded_code_mods(context), expected_code_mods);
    }
    // The loop uses EXPECT and not ASSERT, so a mismatch does not return early and leave a changed
    // version to later tests.
    zarn::set_project_version(saved);
}

// The mod is opened but never marked as loaded, and the handler is called directly, so only its
// own check can keep the mod out of the list.
TEST(ModContextTest, CodeHandlerIgnoresAModThatIsNotLoaded) {
    ModContext context;
    add_mod(context, {.id = "code", .content = {0}});
    ModContext::on_code_mod_enabled(context, ModContextTestAccess::handle(context, 0));
    EXPECT_TRUE(ModContextTestAccess::loaded_code_mods(context).empty());
}

// Opening (the folder scan proper is tested with the installer).
class ModOpeningTest : public testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so every test has its own ScratchDir.
    zarn::test::ScratchDir dir;
};

TEST_F(ModOpeningTest, TexturePackMarkerMatchesInAnyCase) {
    ModContext context;
    context.register_game("game");
    std::filesystem::create_directories(dir / "Pack");
    // The game_id has to match the game registered above, and the minimum version 0.0.0 is met by
    // any runtime.
    auto manifest = [](const char* id) {
        return std::string(R"({"game_id": "game", "id": ")") + id +
               R"(", "display_name": "D", "authors": ["me"], "version": "1.0.0", "minimum_zarn_version": "0.0.0"})";
    };
    zarn::test::write_text(dir / "Pack" / "mod.json", manifest("pack"));
    zarn::test::write_text(dir / "Pack" / "LANTH.JSON", "{}");
    std::filesystem::create_directories(dir / "Code");
    zarn::test::write_text(dir / "Code" / "mod.json", manifest("code"));
    zarn::test::write_text(dir / "Code" / "MOD_SYMS.BIN", "x");
    std::string detail;
    // The mods are opened in this order because the checks below reach them as handles 0 and 1.
    // ASSERT stops the test before a handle that does not exist is used.
    ASSERT_EQ(context.open_mod_path(dir / "Pack", detail, {}, true), zarn::mods::ModOpenError::Good) << detail;
    ASSERT_EQ(context.open_mod_path(dir / "Code", detail, {}, true), zarn::mods::ModOpenError::Good) << detail;
    EXPECT_EQ(ModContextTestAccess::handle(context, 0).content_types, std::vector<std::size_t>{2});
    // Other markers keep their exact case (where the file system tells cases apart).
    if (!std::filesystem::exists(dir / "Code" / "mod_syms.bin")) {
        EXPECT_TRUE(ModContextTestAccess::handle(context, 1).content_types.empty());
    }
    // Lookup by path takes the folder's name alone, while lookup by id returns the full path.
    EXPECT_EQ(context.mod_id_for_path("Pack"), "pack");
    EXPECT_EQ(context.mod_path_for_id("code"), dir / "Code");
}

// The empty "Folder" is taken for a mod and fails for lack of a manifest. "notes.txt" is passed
// over without an error, as .txt is not a registered container type.
TEST_F(ModOpeningTest, ScanListsFailuresAndAMissingFolderGivesNothing) {
    ModContext context;
    context.register_game("game");
    const std::filesystem::path mods = dir / "mods";
    std::filesystem::create_directories(mods / "Folder");
    zarn::test::write_text(mods / "notes.txt", "hello");
    std::vector<zarn::mods::ModOpenErrorDetails> failures = context.scan_mod_folder(mods);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].error, zarn::mods::ModOpenError::ManifestMissing);
    EXPECT_EQ(failures[0].mod_path, mods / "Folder");
    // A folder that does not exist gives an empty list of failures and does not throw.
    EXPECT_TRUE(context.scan_mod_folder(dir / "missing").empty());
}

} // namespace
