#include "mod_context_fixture.hpp"
#include "zarn/core/rom.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using zarn::mods::ModContext;
using zarn::mods::ModContextTestAccess;
using zarn::test::add_mod;
using zarn::test::order_ids;

class ModsConfigTest : public testing::Test {
protected:
    void SetUp() override { zarn::test::take_pack_actions(); }

    std::filesystem::path file() const { return dir / "mods.json"; }

    struct Stored {
        std::unordered_set<std::string> enabled;
        std::vector<std::string> order;
        std::string mode;
    };
    // What "mods.json" holds now.
    Stored stored() const {
        Stored list;
        EXPECT_TRUE(zarn::mods::read_mods_config(file(), list.mode, list.enabled, list.order));
        return list;
    }
    void write_file(const std::string& text) const { zarn::test::write_text(file(), text); }

    zarn::test::ScratchDir dir;
};

TEST_F(ModsConfigTest, OrderPutsUnlistedModsFirstThenTheFileOrder) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        {"unknown id dropped", R"({"mod_order": ["C", "X", "A"]})", {"B", "D", "C", "A"}},
        {"last repetition wins", R"({"mod_order": ["C", "B", "C", "A"]})", {"D", "B", "C", "A"}},
        {"array", R"(["A", "B"])", {"A", "B", "C", "D"}},
        {"bad order is empty", R"({"mod_order": ["C", 1]})", {"A", "B", "C", "D"}},
    };
    for (const Case& c : cases) {
        ModContext context;
        for (const char* id : {"A", "B", "C", "D"}) {
            add_mod(context, {.id = id});
        }
        write_file(c.text);
        context.set_mods_config_path(file());
        context.load_mods_config();
        EXPECT_EQ(order_ids(context), c.order) << c.name;
        for (std::size_t position = 0; position < c.order.size(); position++) {
            EXPECT_EQ(context.mod_index_for_id(c.order[position]), position) << c.name;
        }
    }
}

TEST_F(ModsConfigTest, EnabledModsAndDefaults) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> enabled; // of A (listed, default), B (default), C, D
    };
    const Case cases[] = {
        // Default-enabled and unlisted comes on; listed without being enabled stays off.
        {"listed", R"({"enabled_mods": ["C"], "mod_order": ["A", "C"]})", {"B", "C"}},
        {"number among the ids", R"({"enabled_mods": ["C", 2, "D"], "mod_order": ["A"]})", {"B"}},
        {"not an array", R"({"enabled_mods": "C", "mod_order": ["A"]})", {"B"}},
        {"empty file", "", {"A", "B"}},
        {"array", R"(["C"])", {"A", "B"}},
    };
    for (const Case& c : cases) {
        ModContext context;
        add_mod(context, {.id = "A", .enabled_by_default = true});
        add_mod(context, {.id = "B", .enabled_by_default = true});
        add_mod(context, {.id = "C"});
        add_mod(context, {.id = "D"});
        write_file(c.text);
        context.set_mods_config_path(file());
        context.load_mods_config();
        std::vector<std::string> enabled;
        for (const char* id : {"A", "B", "C", "D"}) {
            if (context.is_mod_enabled(id)) {
                enabled.push_back(id);
            }
        }
        EXPECT_EQ(enabled, c.enabled) << c.name;
    }
}

TEST_F(ModsConfigTest, GameModeMember) {
    struct Case {
        std::string text;
        std::string mode;
    };
    const Case cases[] = {
        {R"({"latest_game_mode": "hard"})", "hard"},
        {R"({"latest_game_mode": 3})", ""},
        {R"({"mod_order": []})", "kept"},
        {R"(["x"])", "kept"},
    };
    for (const Case& c : cases) {
        ModContext context;
        context.set_latest_game_mode("kept");
        write_file(c.text);
        context.set_mods_config_path(file());
        context.load_mods_config();
        EXPECT_EQ(context.get_latest_game_mode(), c.mode) << c.text;
    }
}

TEST_F(ModsConfigTest, CorruptFileReadsItsBackupAndIsKeptAsideNeverAsTheBackup) {
    const std::string good_backup = R"({"enabled_mods": ["B"], "mod_order": ["B", "A"]})";
    zarn::test::write_text(dir / "mods.json.bak", good_backup);
    std::unordered_set<std::string> enabled;
    std::vector<std::string> order;
    std::string mode;
    // Text after the first value is not read.
    write_file(R"({"enabled_mods": ["A"], "mod_order": ["A", "B"]} trailing)");
    ASSERT_TRUE(zarn::mods::read_mods_config(file(), mode, enabled, order));
    EXPECT_EQ(order, (std::vector<std::string>{"A", "B"}));

    const std::string broken = R"({"enabled_mods": ["A"], "mod_order": ["A", "B")";
    write_file(broken);
    enabled.clear();
    order.clear();
    testing::internal::CaptureStderr();
    ASSERT_TRUE(zarn::mods::read_mods_config(file(), mode, enabled, order));
    const std::string message = testing::internal::GetCapturedStderr();
    const std::filesystem::path kept = dir / "mods.json.damaged";
    EXPECT_NE(message.find("Mod list \"" + file().string() + "\" cannot be read. Not a settings file: it ends early"),
              std::string::npos)
        << message;
    EXPECT_NE(message.find("It is kept as \"" + kept.string() + "\""), std::string::npos) << message;
    EXPECT_NE(message.find("its backup is used instead"), std::string::npos) << message;
    EXPECT_EQ(enabled, (std::unordered_set<std::string>{"B"}));
    EXPECT_EQ(order, (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(zarn::test::read_text(kept), broken);
    EXPECT_FALSE(std::filesystem::exists(file()));

    // However many writes follow, the backup never holds the damaged bytes: the
    // first keeps the good backup, each later one the list written before it.
    std::string previous;
    for (const char* id : {"B", "A", "C"}) {
        enabled = {id};
        ASSERT_TRUE(zarn::mods::write_mods_config(file(), mode, enabled, order)) << id;
        const std::string backup = zarn::test::read_text(dir / "mods.json.bak");
        EXPECT_NE(backup, broken) << id;
        EXPECT_EQ(backup, previous.empty() ? good_backup : previous) << id;
        previous = zarn::test::read_text(file());
    }
    EXPECT_EQ(zarn::test::read_text(kept), broken);

    // Neither readable: nothing changes, and both are kept aside.
    write_file("{");
    zarn::test::write_text(dir / "mods.json.bak", "");
    enabled = {"keep"};
    order = {"keep"};
    mode = "keep";
    testing::internal::CaptureStderr();
    EXPECT_FALSE(zarn::mods::read_mods_config(file(), mode, enabled, order));
    const std::string unreadable = testing::internal::GetCapturedStderr();
    EXPECT_NE(unreadable.find("Mod list \"" + file().string() + "\" cannot be read"), std::string::npos) << unreadable;
    EXPECT_EQ(unreadable.find("backup is used"), std::string::npos) << "no backup read: " << unreadable;
    EXPECT_NE(unreadable.find("the defaults are used instead"), std::string::npos) << unreadable;
    EXPECT_EQ(enabled, (std::unordered_set<std::string>{"keep"}));
    EXPECT_EQ(order, (std::vector<std::string>{"keep"}));
    EXPECT_EQ(mode, "keep");
    EXPECT_EQ(zarn::test::read_text(dir / "mods.json.damaged.2"), "{");
    EXPECT_EQ(zarn::test::read_text(dir / "mods.json.bak.damaged"), "");
}

// A list that is JSON but no object (deeply nested arrays, a number) is as
// damaged as one that is no JSON: kept aside and told, its backup read, and
// never overwritten by the next write.
TEST_F(ModsConfigTest, AListThatIsNoObjectIsKeptAsideAndTold) {
    const std::string nested = std::string(100000, '[') + std::string(100000, ']');
    for (const std::string& text : {nested, std::string("42")}) {
        SCOPED_TRACE(text.substr(0, 8));
        std::filesystem::remove(dir / "mods.json.damaged");
        zarn::test::write_text(dir / "mods.json.bak", R"({"enabled_mods": ["B"], "mod_order": ["B"]})");
        write_file(text);
        std::unordered_set<std::string> enabled;
        std::vector<std::string> order;
        std::string mode;
        testing::internal::CaptureStderr();
        EXPECT_TRUE(zarn::mods::read_mods_config(file(), mode, enabled, order));
        const std::string message = testing::internal::GetCapturedStderr();
        EXPECT_NE(message.find("Mod list \"" + file().string() +
                               "\" cannot be read. Not a settings file: its top level is not an object"),
                  std::string::npos)
            << message;
        EXPECT_NE(message.find("its backup is used instead"), std::string::npos) << message;
        EXPECT_EQ(order, std::vector<std::string>{"B"});
        EXPECT_EQ(zarn::test::read_text(dir / "mods.json.damaged"), text);
        ASSERT_TRUE(zarn::mods::write_mods_config(file(), mode, enabled, order));
        EXPECT_EQ(zarn::test::read_text(dir / "mods.json.damaged"), text);
    }
}

TEST_F(ModsConfigTest, ABrokenFileWithoutABackupClaimsNoBackup) {
    write_file("{\"enabled_mods\": [");
    std::unordered_set<std::string> enabled;
    std::vector<std::string> order;
    std::string mode;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(zarn::mods::read_mods_config(file(), mode, enabled, order));
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(std::filesystem::exists(dir / "mods.json.bak"));
    EXPECT_NE(message.find(file().string()), std::string::npos) << message;
    EXPECT_EQ(message.find("backup is used"), std::string::npos) << message;
    EXPECT_NE(message.find("the defaults are used instead"), std::string::npos) << message;
    EXPECT_EQ(zarn::test::read_text(dir / "mods.json.damaged"), "{\"enabled_mods\": [");
}

// Through the context as the program runs it: the list read from the backup,
// every toggle written by the save thread, and not one write that makes the
// damaged text the backup.
TEST_F(ModsConfigTest, TheSaveThreadNeverWritesTheDamagedListOverItsBackup) {
    const std::string good_backup = R"({"enabled_mods": ["B"], "mod_order": ["B", "A"]})";
    const std::string broken = "{\"enabled_mods\": [\"A\"";
    write_file(broken);
    zarn::test::write_text(dir / "mods.json.bak", good_backup);
    std::mutex mutex;
    std::size_t writes = 0;
    ModContext context;
    for (const char* id : {"A", "B"}) {
        add_mod(context, {.id = id});
    }
    context.set_mods_config_path(file());
    ModContextTestAccess::on_mods_config_written(context, [&](Clock::time_point) {
        std::lock_guard lock(mutex);
        writes++;
    });
    context.load_mods_config();
    EXPECT_EQ(order_ids(context), (std::vector<std::string>{"B", "A"}));
    EXPECT_TRUE(context.is_mod_enabled("B"));
    for (std::size_t n = 1; n <= 3; n++) {
        context.enable_mod("A", n % 2 == 1, true);
        ASSERT_TRUE(zarn::test::eventually([&] {
            std::lock_guard lock(mutex);
            return writes >= n;
        }));
        EXPECT_NE(zarn::test::read_text(dir / "mods.json.bak"), broken) << n;
        EXPECT_EQ(stored().enabled.contains("A"), n % 2 == 1) << n;
    }
    EXPECT_EQ(zarn::test::read_text(dir / "mods.json.damaged"), broken);
}

TEST_F(ModsConfigTest, MissingFileWithoutBackupReadsNothing) {
    std::unordered_set<std::string> enabled;
    std::vector<std::string> order;
    std::string mode;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(zarn::mods::read_mods_config(file(), mode, enabled, order));
    // Nothing to report for a file that is simply not there yet.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(ModsConfigTest, WrittenTextAndFiles) {
    write_file("old contents");
    ASSERT_TRUE(zarn::mods::write_mods_config(file(), "", {"A"}, {"A", "B"}));
    EXPECT_EQ(zarn::test::read_text(file()), "{\n"
                                             "    \"enabled_mods\": [\n"
                                             "        \"A\"\n"
                                             "    ],\n"
                                             "    \"latest_game_mode\": \"\",\n"
                                             "    \"mod_order\": [\n"
                                             "        \"A\",\n"
                                             "        \"B\"\n"
                                             "    ]\n"
                                             "}");
    EXPECT_EQ(zarn::test::read_text(dir / "mods.json.bak"), "old contents");
    EXPECT_FALSE(std::filesystem::exists(dir / "mods.json.temp"));
    // A folder in the way: false, and nothing of the old state is touched.
    EXPECT_FALSE(zarn::mods::write_mods_config(dir / "missing" / "mods.json", "", {}, {}));
    EXPECT_EQ(zarn::test::read_text(dir / "mods.json.bak"), "old contents");
}

// The save thread.
class ModsConfigSavingTest : public ModsConfigTest {
protected:
    void SetUp() override {
        ModsConfigTest::SetUp();
        for (const char* id : {"A", "B", "C"}) {
            add_mod(context, {.id = id});
        }
        context.set_mods_config_path(file());
        ModContextTestAccess::on_mods_config_written(context, [this](Clock::time_point moment) {
            std::lock_guard lock(mutex);
            writes.push_back(moment);
        });
        context.load_mods_config();
    }

    std::vector<Clock::time_point> taken_writes() {
        std::lock_guard lock(mutex);
        return writes;
    }

    static double seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

    std::mutex mutex;
    std::vector<Clock::time_point> writes;
    ModContext context;
};

TEST_F(ModsConfigSavingTest, BurstOfTogglesIsOneWriteAfterASecondOfQuiet) {
    context.enable_mod("A", true, true);
    std::this_thread::sleep_for(250ms);
    context.enable_mod("B", true, true);
    std::this_thread::sleep_for(250ms);
    // Stamped before the call: the saver may take the message before the call returns.
    const Clock::time_point last = Clock::now();
    context.enable_mod("C", true, true);
    ASSERT_TRUE(zarn::test::eventually([&] { return !taken_writes().empty(); }));
    std::this_thread::sleep_for(1500ms);
    const std::vector<Clock::time_point> seen = taken_writes();
    ASSERT_EQ(seen.size(), 1u);
    const double after = seconds(seen[0] - last);
    EXPECT_GE(after, 1.0);
    EXPECT_LE(after, 3.0); // a second of quiet, not more than a busy machine adds
    const Stored list = stored();
    EXPECT_EQ(list.enabled, (std::unordered_set<std::string>{"A", "B", "C"}));
    EXPECT_EQ(list.order, (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(ModsConfigSavingTest, AMessageEvery900MillisecondsPostponesTheWrite) {
    const Clock::time_point start = Clock::now();
    std::vector<Clock::time_point> sent;
    for (int i = 0; i < 4; i++) {
        std::this_thread::sleep_until(start + i * 900ms);
        // Stamped before the call: the saver may take the message before the call returns.
        sent.push_back(Clock::now());
        context.set_mod_index("", "A", static_cast<std::size_t>(i % 3));
    }
    ASSERT_TRUE(zarn::test::eventually([&] { return !taken_writes().empty(); }));
    std::this_thread::sleep_for(1200ms);
    const std::vector<Clock::time_point> seen = taken_writes();
    // Every write comes a full second after the message before it.
    for (const Clock::time_point write : seen) {
        Clock::time_point before{};
        for (const Clock::time_point message : sent) {
            if (message <= write) {
                before = message;
            }
        }
        EXPECT_GE(seconds(write - before), 1.0);
    }
    bool gaps_held = true;
    for (std::size_t i = 1; i < sent.size(); i++) {
        gaps_held = gaps_held && seconds(sent[i] - sent[i - 1]) < 0.98;
    }
    if (gaps_held) {
        // Only a late sender could have let a quiet second pass in between.
        EXPECT_EQ(seen.size(), 1u);
        EXPECT_GE(seconds(seen[0] - sent.back()), 1.0);
    }
}

TEST_F(ModsConfigSavingTest, DestroyingTheContextRightAfterAChangeStillWritesIt) {
    {
        ModContext quick;
        add_mod(quick, {.id = "Q"});
        quick.set_mods_config_path(file());
        quick.load_mods_config();
        quick.enable_mod("Q", true, true);
    }
    const Stored list = stored();
    EXPECT_EQ(list.enabled, (std::unordered_set<std::string>{"Q"}));
    EXPECT_EQ(list.order, (std::vector<std::string>{"Q"}));
}

TEST_F(ModsConfigSavingTest, ASaveWhileTheModsAreRebuiltWaitsForTheList) {
    write_file(R"({"enabled_mods": ["B"], "mod_order": ["C", "B", "A"]})");
    context.load_mods_config();
    context.enable_mod("A", true, true);
    context.reset_mods();
    std::this_thread::sleep_for(1500ms);
    EXPECT_TRUE(taken_writes().empty());
    EXPECT_EQ(zarn::test::read_text(file()), R"({"enabled_mods": ["B"], "mod_order": ["C", "B", "A"]})");
    for (const char* id : {"A", "B", "C"}) {
        add_mod(context, {.id = id});
    }
    context.load_mods_config();
    ASSERT_TRUE(zarn::test::eventually([&] { return !taken_writes().empty(); }));
    const Stored list = stored();
    EXPECT_EQ(list.enabled, (std::unordered_set<std::string>{"B"}));
    EXPECT_EQ(list.order, (std::vector<std::string>{"C", "B", "A"}));
}

TEST_F(ModsConfigSavingTest, GameModeAndModConfigurationsAreSaved) {
    const std::filesystem::path saved_folder = zarn::get_data_folder();
    zarn::set_data_folder(dir.path());
    context.get_mod_config("B")->set_option_value("flag", true);
    context.queue_save_mod("B");
    context.queue_save_mod("nobody");
    context.set_latest_game_mode("hard");
    ASSERT_TRUE(zarn::test::eventually([&] { return !taken_writes().empty(); }));
    const Stored list = stored();
    EXPECT_EQ(list.mode, "hard");
    const nlohmann::json stored = nlohmann::json::parse(zarn::test::read_text(dir / "mod_config" / "B.json"));
    EXPECT_EQ(stored["mod_id"], "B");
    EXPECT_EQ(stored["storage"]["flag"], true);
    EXPECT_FALSE(std::filesystem::exists(dir / "mod_config" / "nobody.json"));
    zarn::set_data_folder(saved_folder);
}

} // namespace
