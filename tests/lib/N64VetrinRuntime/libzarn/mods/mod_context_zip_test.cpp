/*
 * Builds small zip files in a scratch folder, has a mod context scan them and checks that two open
 * as texture packs while the third is reported as a failure. The recorded pack actions are read
 * through take_pack_actions, which hands over only what came in since the last call. Each
 * comparison therefore covers just the steps before it.
 */
#include "mod_context_fixture.hpp"
#include "zip_writer.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using zarn::mods::ModContext;
using zarn::mods::ModContextTestAccess;
using zarn::mods::ModOpenError;

lanth_test::Bytes bytes_of(const std::string& text) {
    return {text.begin(), text.end()};
}

void write_pack(const std::filesystem::path& path, const std::string& marker) {
    lanth_test::ZipWriter writer;
    writer.add({marker, bytes_of("{}")});
    writer.add({"textures/a.dds", bytes_of("dds"), 8});
    zarn::test::write_bytes(path, writer.build());
}

TEST(ModContextPackTest, InstalledPacksOpenAsManifestLessModsAndAreShownOnce) {
    zarn::test::take_pack_actions();
    zarn::test::ScratchDir dir;
    const std::filesystem::path mods = dir / "mods";
    std::filesystem::create_directories(mods);
    // The marker is in capitals here and in lower case in the other pack; both have to be
    // recognised.
    write_pack(mods / "HD Faces.ltz", "LANTH.JSON");
    // A package of this kind carries packs only: a code marker is not looked for.
    lanth_test::ZipWriter other;
    other.add({"lanth.json", bytes_of("{}")});
    other.add({"mod_syms.bin", bytes_of("x")});
    zarn::test::write_bytes(mods / "Sharp.ltz", other.build());
    zarn::test::write_text(mods / "broken.ltz", "not a zip");

    ModContext context;
    context.register_game("game");
    context.set_mods_config_path(dir / "mods.json");
    testing::internal::CaptureStdout();
    const std::vector<zarn::mods::ModOpenErrorDetails> failures = context.scan_mod_folder(mods);
    testing::internal::GetCapturedStdout();
    // The unreadable file costs one failure and does not stop the scan: the other two still open.
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].error, ModOpenError::InvalidZipFile);
    ASSERT_EQ(context.mod_count(), 2u);

    // Without a manifest the file name less its extension serves as id and display name, and the
    // other fields take defaults.
    const std::optional<zarn::mods::ModDetails> faces = context.get_details_for_mod("HD Faces");
    ASSERT_TRUE(faces.has_value());
    EXPECT_EQ(faces->display_name, "HD Faces");
    EXPECT_EQ(faces->authors, std::vector<std::string>{"Unknown"});
    EXPECT_EQ(faces->version.major, 0);
    EXPECT_TRUE(faces->enabled_by_default);
    EXPECT_TRUE(faces->runtime_toggleable);
    const std::size_t sharp = context.mod_id_for_path("Sharp.ltz") == "Sharp" ? 1 : 0;
    EXPECT_EQ(ModContextTestAccess::handle(context, sharp).content_types,
              std::vector<std::size_t>{context.texture_pack_content_type_id});

    // Default-enabled and new to the list: both shown, each once.
    context.load_mods_config();
    // Sorted, so that the check holds whichever pack is shown first.
    std::vector<std::string> actions = zarn::test::take_pack_actions();
    std::sort(actions.begin(), actions.end());
    EXPECT_EQ(actions, (std::vector<std::string>{"+HD Faces", "+Sharp"}));
    context.enable_mod("Sharp", false, true);
    EXPECT_EQ(zarn::test::take_pack_actions(), std::vector<std::string>{"-Sharp"});
}

} // namespace
