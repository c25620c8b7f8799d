/*
 * Checks that setting a data folder derives the settings and ImGui file paths from it, and that
 * the default folder is found through the environment.
 */
#include "lanth/user_paths.hpp"

#include "scoped_env.hpp"

#include <gtest/gtest.h>

namespace {

using zarn::test::ScopedEnv;

TEST(UserPaths, EmptyUntilAFolderIsSet) {
    Lanth::UserPaths paths;
    EXPECT_TRUE(paths.isEmpty());
    // An empty path on a fresh object must not produce bare file names such as "lanth.json" in the
    // derived paths.
    paths.setDataPath("");
    EXPECT_TRUE(paths.isEmpty());
    EXPECT_TRUE(paths.settingsPath.empty());
    EXPECT_TRUE(paths.imguiPath.empty());

    paths.setDataPath("/data/lanth");
    EXPECT_FALSE(paths.isEmpty());
    EXPECT_EQ(paths.dataPath, std::filesystem::path("/data/lanth"));
    EXPECT_EQ(paths.settingsPath, std::filesystem::path("/data/lanth/lanth.json"));
    EXPECT_EQ(paths.imguiPath, std::filesystem::path("/data/lanth/lanth-imgui.ini"));
    paths.setDataPath("");
    EXPECT_EQ(paths.dataPath, std::filesystem::path("/data/lanth")) << "an empty path changes nothing";
}

TEST(UserPaths, DataFolderIsTheUsersLocalApplicationData) {
    {
        // Each case keeps its overrides in a block of its own, so they are destroyed before the
        // next case begins. HOME is left alone here because XDG_DATA_HOME takes precedence.
        ScopedEnv dataHome("XDG_DATA_HOME", "/tmp/lanth-data-home");
        EXPECT_EQ(Lanth::UserPaths::detectDataPath("lanth"), std::filesystem::path("/tmp/lanth-data-home/lanth"));
    }
    {
        ScopedEnv dataHome("XDG_DATA_HOME", nullptr);
        ScopedEnv home("HOME", "/home/someone");
        EXPECT_EQ(Lanth::UserPaths::detectDataPath("lanth"), std::filesystem::path("/home/someone/.local/share/lanth"));
    }
    {
        ScopedEnv dataHome("XDG_DATA_HOME", nullptr);
        ScopedEnv home("HOME", nullptr);
        EXPECT_TRUE(Lanth::UserPaths::detectDataPath("lanth").empty()) << "no folder to be had";
    }
}

} // namespace
