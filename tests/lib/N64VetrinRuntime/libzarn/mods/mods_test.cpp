/*
 * Exercises the global mod functions, which work on one shared ModContext guarded by mod_mutex(),
 * against real folders and a real mods.json. The fixture points the data folder at a scratch
 * directory, and each test starts with scan_mods, which reads the mods and applies the saved list.
 * From there the tests check scan failures, saving, waiting on the mutex, and that a second thread
 * never sees a partly applied scan. Where both locks are needed, mod_mutex() is taken before the
 * context's own mutex.
 */
#include "eventually.hpp"
#include "mod_context_fixture.hpp"
#include "scratch_files.hpp"
#include "zarn/core/game.hpp"
#include "zarn/mods/mods.hpp"
#include "zarn/core/rom.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

// The game_id here must equal the mod_game_id registered in SetUp, since detail_ids asks for the
// mods of "game".
std::string manifest(const std::string& id) {
    return R"({"game_id": "game", "id": ")" + id + R"(", "display_name": "Mod )" + id +
           R"(", "authors": ["me"], "version": "1.0.0", "minimum_zarn_version": "0.0.0"})";
}

std::vector<std::string> detail_ids() {
    std::vector<std::string> ids;
    for (const zarn::mods::ModDetails& details : zarn::mods::get_mod_details("game")) {
        ids.push_back(details.mod_id);
    }
    return ids;
}

// Puts three mods A, B and C on disk beside a list that leaves B out. The game, the data folder
// and the context are process-wide, so TearDown has to detach the context from this folder before
// the next test.
class ModsApiTest : public testing::Test {
protected:
    void SetUp() override {
        saved_folder = zarn::get_data_folder();
        // The data folder must be switched before init_mod_folders, which creates its folders
        // there; the other order would touch the folder that was set before.
        zarn::set_data_folder(dir.path());
        zarn::GameDescriptor game;
        game.display_name = "Game";
        game.game_id = "mods_api_game";
        game.mod_game_id = "game";
        zarn::register_game(game);
        zarn::mods::init_mod_folders();
        for (const char* id : {"A", "B", "C"}) {
            std::filesystem::create_directories(dir / "mods" / id);
            zarn::test::write_text(dir / "mods" / id / "mod.json", manifest(id));
        }
        // C is listed but not enabled, A is both, and B is unknown to the list. After a scan the
        // order is B, C, A with A and B enabled, which the tests below rely on.
        zarn::test::write_text(dir / "mods.json", R"({"enabled_mods": ["A"], "mod_order": ["C", "A"]})");
    }
    void TearDown() override {
        // A save still waiting must not land in the next test's folder.
        {
            std::lock_guard lock(zarn::mods::mod_mutex());
            zarn::mods::ModContext& context = zarn::mods::mod_context();
            context.set_mods_config_path({});
            std::lock_guard inner(zarn::mods::ModContextTestAccess::mods_mutex(context));
            // The saving test installs a callback that refers to its local counter. It has to be
            // removed here, because that counter is gone once the test body returns.
            zarn::mods::ModContextTestAccess::on_mods_config_written(context, {});
        }
        zarn::set_data_folder(saved_folder);
    }

    zarn::test::ScratchDir dir;
    std::filesystem::path saved_folder;
};

TEST_F(ModsApiTest, FoldersAreMadeAndTheScanAppliesTheList) {
    EXPECT_TRUE(std::filesystem::is_directory(dir / "mods"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "mod_config"));
    // Adds two entries that must fail in different ways: a folder without a mod.json and an
    // archive that is not a zip. The three good mods must still load.
    std::filesystem::create_directories(dir / "mods" / "Broken");
    zarn::test::write_text(dir / "mods" / "pack.ltz", "not a zip");
    // The scan counter lives as long as the process and other tests raise it too, so only the
    // difference of one can be checked.
    const std::uint64_t scans = zarn::get_mod_scan_failures().scan;
    testing::internal::CaptureStdout();
    zarn::scan_mods();
    const std::string printed = testing::internal::GetCapturedStdout();
    // No empty brackets where the failure has no detail.
    EXPECT_NE(printed.find("Error opening mod " + (dir / "mods" / "Broken").string() + ": Mod is missing a mod.json\n"),
              std::string::npos)
        << printed;
    // Kept for the UI, by file name.
    const zarn::ModScanFailures failures = zarn::get_mod_scan_failures();
    EXPECT_EQ(failures.scan, scans + 1);
    std::vector<std::string> lines = failures.lines;
    // Directory iteration has no fixed order, so the lines are sorted; "Broken" comes first
    // because capitals sort before lower case.
    std::sort(lines.begin(), lines.end());
    ASSERT_EQ(lines.size(), 2u) << printed;
    EXPECT_EQ(lines[0], "Broken: Mod is missing a mod.json");
    // Comparing rfind at position 0 with 0 is a starts-with test. The rest of the line is left
    // open apart from the empty brackets ruled out next.
    EXPECT_EQ(lines[1].rfind("pack.ltz: ", 0), 0u) << lines[1];
    EXPECT_EQ(lines[1].find("()"), std::string::npos) << lines[1];
    EXPECT_EQ(printed.find("()"), std::string::npos) << printed;
    EXPECT_EQ(detail_ids(), (std::vector<std::string>{"B", "C", "A"}));
    EXPECT_TRUE(zarn::mods::is_mod_enabled("A"));
    // Enabled by default and new to the list; listed and not enabled.
    EXPECT_TRUE(zarn::mods::is_mod_enabled("B"));
    EXPECT_FALSE(zarn::mods::is_mod_enabled("C"));
    // This is the position in B, C, A, so A is at 2 although it comes first by name.
    EXPECT_EQ(zarn::mods::mod_index_for_id("A"), 2u);
    EXPECT_EQ(zarn::mods::mod_id_for_path("C"), "C");
    EXPECT_EQ(zarn::mods::mod_path_for_id("C"), dir / "mods" / "C");
    EXPECT_EQ(zarn::get_mods_folder(), dir / "mods");
}

TEST_F(ModsApiTest, EnablingThroughTheWrapperIsSaved) {
    testing::internal::CaptureStdout();
    zarn::scan_mods();
    testing::internal::GetCapturedStdout();
    // Atomic because the counter may be raised by the code that writes the file while this thread
    // polls it in eventually().
    std::atomic<int> writes = 0;
    {
        std::lock_guard lock(zarn::mods::mod_mutex());
        zarn::mods::ModContext& context = zarn::mods::mod_context();
        std::lock_guard inner(zarn::mods::ModContextTestAccess::mods_mutex(context));
        zarn::mods::ModContextTestAccess::on_mods_config_written(context, [&](auto) { writes++; });
    }
    // The mods.json from SetUp enables only A and does not know B. The saved file must name B as
    // enabled and put it first, and the whole text is compared, so key order and indentation count
    // as well.
    zarn::mods::enable_mod("B", true);
    zarn::mods::set_mod_index("game", "B", 0);
    // Reading while the file is swapped in would make the swap fail on Windows.
    ASSERT_TRUE(zarn::test::eventually([&] { return writes.load() == 1; }));
    EXPECT_EQ(zarn::test::read_text(dir / "mods.json"), "{\n"
                                                        "    \"enabled_mods\": [\n"
                                                        "        \"A\",\n"
                                                        "        \"B\"\n"
                                                        "    ],\n"
                                                        "    \"latest_game_mode\": \"\",\n"
                                                        "    \"mod_order\": [\n"
                                                        "        \"B\",\n"
                                                        "        \"C\",\n"
                                                        "        \"A\"\n"
                                                        "    ]\n"
                                                        "}");
}

TEST_F(ModsApiTest, WrappersWaitForTheModMutex) {
    testing::internal::CaptureStdout();
    zarn::scan_mods();
    testing::internal::GetCapturedStdout();
    struct Call {
        const char* name;
        std::function<void()> run;
    };
    const Call calls[] = {
        {"enable_mod", [] { zarn::mods::enable_mod("B", true); }},
        {"get_mod_details", [] { detail_ids(); }},
        {"scan_mods", [] { zarn::scan_mods(); }},
        {"is_mod_enabled", [] { zarn::mods::is_mod_enabled("B"); }},
    };
    // Each call runs on its own thread while this thread holds the mutex. If the wrapper takes the
    // lock, done stays false through the 100 ms wait and turns true once the lock is released.
    for (const Call& call : calls) {
        std::atomic<bool> done = false;
        // Declared outside the block so that the join comes after the lock is released. Joining
        // while still holding the mutex would wait forever on a wrapper that needs it.
        std::thread caller;
        {
            std::lock_guard lock(zarn::mods::mod_mutex());
            caller = std::thread([&] {
                call.run();
                done = true;
            });
            std::this_thread::sleep_for(100ms);
            EXPECT_FALSE(done.load()) << call.name << " ran while another call held the mod mutex";
        }
        caller.join();
        EXPECT_TRUE(done.load()) << call.name;
    }
    testing::internal::CaptureStdout();
    zarn::scan_mods();
    testing::internal::GetCapturedStdout();
}

// Rescans on one thread while another keeps reading. Each scan must end in the same state, so any
// other answer means a read slipped in between steps. The two reads in the watcher lock
// separately, which is harmless: a full scan between them leaves the same order and enabled mods.
TEST_F(ModsApiTest, NoCallSeesAScanHalfDone) {
    testing::internal::CaptureStdout();
    zarn::scan_mods();
    std::atomic<bool> stop = false;
    std::atomic<int> looks = 0;
    std::atomic<int> bad = 0;
    std::thread watcher([&] {
        while (!stop.load()) {
            // Between the scan and the applied list, the order would be the
            // opening order and nothing would be enabled.
            if (detail_ids() != std::vector<std::string>{"B", "C", "A"} || !zarn::mods::is_mod_enabled("A")) {
                // Counted instead of asserted on the spot, so the main thread can report the total
                // once the watcher has ended.
                bad++;
            }
            looks++;
        }
    });
    // Goes on while either count is short, so there are at least 300 scans and 300 looks even if
    // the watcher starts late.
    for (int i = 0; i < 300 || looks.load() < 300; i++) {
        zarn::scan_mods();
    }
    stop = true;
    // The watcher uses stop, looks and bad by reference, so it must end before they go out of
    // scope.
    watcher.join();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(bad.load(), 0) << "of " << looks.load();
}

TEST(ModBlockMessageTest, Texts) {
    struct Case {
        std::int32_t reason;
        const char* text;
    };
    // Codes 1 to 3 have their own text. Zero, a code above the range such as 7 and a negative one
    // all fall back to the unknown reason.
    const Case cases[] = {
        {0, "Reason is unknown"},
        {1, "This mod has already been integrated into the game"},
        {2, "This version of the mod is known to cause issues. Please update it"},
        {3, "This mod is known to cause issues. Please uninstall it"},
        {7, "Reason is unknown"},
        {-1, "Reason is unknown"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zarn::mods::get_mod_block_message(c.reason), c.text) << c.reason;
    }
}

} // namespace
