#include "platform/folders.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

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
