#include "platform/folders.hpp"

#include "eventually.hpp"
#include "folder_opener.hpp"
#include "scoped_env.hpp"
#include "scratch_files.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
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
        // A relative home is ignored as a relative data home is: "-h" would
        // follow the working folder, and read as an option.
        {nullptr, "-h", ""},
        {"relative/data", "home/u", ""},
        {nullptr, "", ""},
    };
    for (const Case& c : cases) {
        ScopedEnv data_home("XDG_DATA_HOME", c.data_home);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(platform::local_app_data_folder(), std::filesystem::path(c.expected))
            << (c.data_home ? c.data_home : "(unset)") << " / " << (c.home ? c.home : "(unset)");
    }
}

// The opener is started and not waited for; it is given the folder as one
// absolute argument, so a folder named "-h" never reads as an option. One
// that is missing fails at once, on the caller's thread; one that ends with a
// failure is told from the thread that waited for it, with its status.
TEST(OpenFolder, StartsTheOpenerWithoutWaitingAndTellsWhyItFailed) {
    zarn::test::ScratchDir dir;
    const std::filesystem::path bin = dir / "bin";
    const std::filesystem::path record = dir / "record";
    const std::filesystem::path release = dir / "release";
    struct Case {
        const char* name;
        const char* ending; // the opener's last line; null for no opener
        std::string failure;
    };
    const Case cases[] = {
        {"it opens", "exit 0", ""},
        {"it finds no file manager", "exit 3", "xdg-open found no file manager to open it with"},
        {"it fails", "exit 4", "xdg-open could not open it (it ended with status 4)"},
        {"it is killed", "kill -9 $$", "xdg-open was stopped before it opened it"},
        {"there is none", nullptr, "no program to open folders with (xdg-open) is installed"},
    };
    const std::filesystem::path working = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zarn::test::clear_folder_opener(bin, record, release);
        if (c.ending != nullptr) {
            zarn::test::write_folder_opener(bin, record, release, c.ending);
        }
        zarn::test::ScopedEnv path("PATH", bin.c_str());
        struct Told {
            std::mutex mutex;
            bool told = false;
            std::string why;
        };
        const auto told = std::make_shared<Told>();
        platform::open_folder("-h/.local/share", [told](const std::string& why) {
            std::lock_guard lock(told->mutex);
            told->told = true;
            told->why = why;
        });
        const auto why = [&]() -> std::optional<std::string> {
            std::lock_guard lock(told->mutex);
            return told->told ? std::optional(told->why) : std::nullopt;
        };
        if (c.ending == nullptr) {
            EXPECT_EQ(why(), c.failure) << "told before the call returned";
            continue;
        }
        ASSERT_TRUE(zarn::test::eventually([&] { return std::filesystem::exists(record); }));
        EXPECT_EQ(zarn::test::read_text(record), "1\n" + (dir.path() / "-h/.local/share").string() + "\n");
        EXPECT_EQ(why(), std::nullopt) << "nothing is told while the opener runs";
        zarn::test::write_text(release, "");
        if (!c.failure.empty()) {
            ASSERT_TRUE(zarn::test::eventually([&] { return why().has_value(); }));
            EXPECT_EQ(why(), c.failure);
        }
    }
    std::filesystem::current_path(working);
}

} // namespace
