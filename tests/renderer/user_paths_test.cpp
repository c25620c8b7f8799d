#include "lanth/user_paths.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets an environment variable for one scope and puts the old value back.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name(name) {
        if (const char* old = std::getenv(name)) {
            previous = old;
        }
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedVariable() {
        if (previous) {
            setenv(name, previous->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }

private:
    const char* name;
    std::optional<std::string> previous;
};

TEST(UserPaths, EmptyUntilAFolderIsSet) {
    Lanth::UserPaths paths;
    EXPECT_TRUE(paths.isEmpty());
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
        ScopedVariable dataHome("XDG_DATA_HOME", "/tmp/lanth-data-home");
        EXPECT_EQ(Lanth::UserPaths::detectDataPath("lanth"), std::filesystem::path("/tmp/lanth-data-home/lanth"));
    }
    {
        ScopedVariable dataHome("XDG_DATA_HOME", nullptr);
        ScopedVariable home("HOME", "/home/someone");
        EXPECT_EQ(Lanth::UserPaths::detectDataPath("lanth"),
                  std::filesystem::path("/home/someone/.local/share/lanth"));
    }
    {
        ScopedVariable dataHome("XDG_DATA_HOME", nullptr);
        ScopedVariable home("HOME", nullptr);
        EXPECT_TRUE(Lanth::UserPaths::detectDataPath("lanth").empty()) << "no folder to be had";
    }
}

} // namespace
