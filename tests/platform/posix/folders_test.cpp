#include "platform/folders.hpp"

#include "scoped_env.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

using zarn::test::ScopedEnv;

TEST(LocalAppDataFolder, FollowsXdgDataHomeThenHome) {
    struct Case {
        const char* data_home;
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"/srv/data", "/home/u", "/srv/data"},
        {nullptr, "/home/u", "/home/u/.local/share"},
        {"relative/data", "/home/u", "/home/u/.local/share"},
        {"", "/home/u", "/home/u/.local/share"},
        {nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        ScopedEnv data_home("XDG_DATA_HOME", c.data_home);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(platform::local_app_data_folder(), std::filesystem::path(c.expected))
            << (c.data_home ? c.data_home : "(unset)") << " / " << (c.home ? c.home : "(unset)");
    }
}

} // namespace
