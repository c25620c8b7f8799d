/*
 * Checks how a Config turns its options into a JSON page file and back. A load looks for the page
 * file, falls back to its backup, sets unusable bytes aside under a .damaged name, and takes
 * defaults for members it cannot use. A save goes through a .temp file and keeps the previous page
 * as .bak, so a failed write leaves the old page readable. Mod pages wrap their values in a
 * storage member and live in a folder of their own. Most tests share one set of five options and a
 * scratch data folder, and watch the callbacks, queued updates and files that a load or save
 * leaves.
 */
#include "config_fixture.hpp"
#include "zarn/config/config.hpp"
#include "platform/file_notices.hpp"
#include "zarn/core/runtime.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#ifndef _WIN32
#include "interrupting_signals.hpp"
#endif

namespace config_storage_cases {
namespace {

namespace fs = std::filesystem;
using namespace zarn::config;
using nlohmann::json;
using zarn::test::ChangeCall;
using zarn::test::ChangeLog;
using zarn::test::read_text;
using zarn::test::write_text;

constexpr OptionChangeContext Load = OptionChangeContext::Load;
constexpr OptionChangeContext Commit = OptionChangeContext::Commit;

// Page files store the key text, while the Config holds the number, so Off in a file is value 2 in
// memory.
std::vector<EnumOptionEntry> window_modes() {
    return {{0, "Windowed"}, {1, "Fullscreen"}, {2, "Off"}};
}

// One option of each kind, with the defaults many tests below expect: Fullscreen (1), 1.5, 80,
// anon and true. The scale has one decimal and is written as a decimal number; volume has none and
// is written as an integer.
void declare_options(Config& config) {
    config.add_enum_option("wm_option", "Window Mode", "", window_modes(), 1);
    config.add_number_option("scale", "Scale", "", 0.0, 100.0, 0.5, 1, false, 1.5);
    config.add_percent_number_option("volume", "Volume", "", 80.0);
    config.add_option(ConfigOption{"name", "Name", "", false, ConfigOptionType::String, StringOptionData{"anon"}});
    config.add_bool_option("vsync", "VSync", "", true);
}

class ConfigStorage : public testing::Test {
protected:
    zarn::test::ScratchDataFolder data;

    // The parse throws on invalid text, so a broken page fails the test instead of comparing as
    // something else.
    json read_json(const fs::path& path) { return json::parse(read_text(path)); }
};

// Compares the exact text, since the layout is part of what is checked. The options are declared
// out of order on purpose: zeta comes first here and last in the file.
TEST_F(ConfigStorage, APageFileIsIndentedSortedByKeyAndWithoutTrailingNewline) {
    Config config("General", "general", false);
    config.add_bool_option("zeta", "", "", true);
    // With zero decimals 37.9 is cut to 37 and written without a decimal point. The same value in
    // the one-decimal option below stays 37.9.
    config.add_number_option("alpha", "", "", 0.0, 100.0, 1.0, 0, false, 37.9);
    config.add_number_option("mid", "", "", 0.0, 100.0, 0.1, 1, false, 37.9);
    config.add_enum_option("mode", "", "", window_modes(), 1);
    config.add_option(ConfigOption{"name", "", "", false, ConfigOptionType::String, StringOptionData{"x"}});

    ASSERT_TRUE(config.apply_and_save());
    EXPECT_EQ(read_text(data / "general.json"), "{\n"
                                                "    \"alpha\": 37,\n"
                                                "    \"mid\": 37.9,\n"
                                                "    \"mode\": \"Fullscreen\",\n"
                                                "    \"name\": \"x\",\n"
                                                "    \"zeta\": true\n"
                                                "}");
}

TEST_F(ConfigStorage, WholeNumbersAreTruncatedAndKeptInTheSigned32BitRange) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        std::int64_t stored;
    };
    // The fraction is dropped toward zero, so -37.9 gives -37, and anything past either end is
    // held at that end: 1e12 gives 2147483647. Infinities follow the same rule. NaN has no nearest
    // integer and is written as 0.
    const Case cases[] = {
        {37.9, 37},
        {-37.9, -37},
        {0.999, 0},
        {2147483647.0, 2147483647},
        {2147483647.9, 2147483647},
        {1e12, 2147483647},
        {inf, 2147483647},
        {-2147483648.0, -2147483648LL},
        {-2147483649.5, -2147483648LL},
        {-1e12, -2147483648LL},
        {-inf, -2147483648LL},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) {
        Config config("General", "general", false);
        config.add_percent_number_option("n", "", "", 0.0);
        // Setting a value applies no bounds, so even 1e12 reaches the conversion as it is.
        config.set_option_value("n", c.value);
        json member = config.values_to_json()["n"];
        // The kind matters as well as the value: a 37.0 in the file would compare equal to 37 and
        // hide a lost conversion.
        ASSERT_TRUE(member.is_number_integer()) << c.value;
        EXPECT_EQ(member.get<std::int64_t>(), c.stored) << c.value;
    }
}

// With neither page nor backup, the load saves the defaults and succeeds. It counts as a save and
// not as a load: the save callback runs once, the load callback and the change callbacks not at
// all.
TEST_F(ConfigStorage, FirstStartWritesTheDefaultsAndRunsNoChangeCallback) {
    Config config("Graphics", "graphics", true);
    declare_options(config);
    ChangeLog log;
    log.watch(config, {"wm_option", "scale", "volume", "name", "vsync"});
    int loads = 0;
    int saves = 0;
    config.load_callback = [&] { loads++; };
    config.save_callback = [&] { saves++; };
    config.set_option_disabled("vsync", true); // queued before the load, cleared by it

    ASSERT_TRUE(config.load());
    EXPECT_TRUE(config.is_loaded());
    EXPECT_TRUE(log.calls.empty());
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(config.get_queued_updates().empty());
    EXPECT_EQ(read_json(data / "graphics.json"),
              json::parse(R"({"wm_option": "Fullscreen", "scale": 1.5, "volume": 80, "name": "anon", "vsync": true})"));
}

TEST_F(ConfigStorage, ACorruptFileNextToAValidBackupLoadsTheBackup) {
    Config config("General", "general", false);
    declare_options(config);
    ChangeLog log;
    log.watch(config, {"wm_option", "volume"});
    int loads = 0;
    config.loaded_callback = [&] { loads++; };
    // The text breaks off before the value of volume, so it is not valid JSON. Its Windowed must
    // not leak into the result; the backup's Off must win.
    write_text(data / "general.json", R"({"wm_option": "Windowed", "volume": )");
    write_text(data / "general.json.bak", R"({"wm_option": "Off", "volume": 25})");

    ASSERT_TRUE(config.load());
    EXPECT_EQ(config.get_option_value("wm_option"), ConfigValue{std::uint32_t{2}});
    EXPECT_EQ(config.get_option_value("volume"), ConfigValue{25.0});
    // At a load the old value passed to a callback equals the new one. Volume reports 25 and 25,
    // not the earlier default of 80, so a callback can't use the pair to detect a change here.
    EXPECT_EQ(log.calls, (std::vector<ChangeCall>{{"wm_option", std::uint32_t{2}, std::uint32_t{2}, Load},
                                                  {"volume", 25.0, 25.0, Load}}));
    EXPECT_EQ(loads, 1);
    // The damaged bytes are kept aside for the user, where no save reaches
    // them, and the backup stays as it was.
    EXPECT_EQ(read_text(data / "general.json.damaged"), R"({"wm_option": "Windowed", "volume": )");
    // Falling back to the backup does not write a new page. The page file returns with the next
    // save.
    EXPECT_FALSE(fs::exists(data / "general.json"));
    EXPECT_EQ(read_text(data / "general.json.bak"), R"({"wm_option": "Off", "volume": 25})");
    config.set_option_value("volume", 26.0);
    // Saved twice because only the second save finds a page to turn into a backup. Neither step
    // may touch the damaged copy.
    ASSERT_TRUE(config.apply_and_save());
    ASSERT_TRUE(config.apply_and_save());
    EXPECT_EQ(read_text(data / "general.json.damaged"), R"({"wm_option": "Windowed", "volume": )");
}

TEST_F(ConfigStorage, ADamagedFileWithoutBackupIsReportedKeptAndReplacedByTheDefaults) {
    Config config("General", "general", false);
    declare_options(config);
    write_text(data / "general.json", "{\"volume\": 40,\n\"vsync\": fals");
    testing::internal::CaptureStderr();
    ASSERT_TRUE(config.load());
    const std::string printed = testing::internal::GetCapturedStderr();
    // The volume of 40 stands before the break but is not salvaged. A file that does not parse
    // gives no values at all.
    EXPECT_EQ(config.get_option_value("volume"), ConfigValue{80.0});
    // One newline means the damage is reported in a single line, not once for each option.
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
    EXPECT_NE(printed.find((data / "general.json").string()), std::string::npos) << printed;
    EXPECT_NE(printed.find("line 2"), std::string::npos) << printed;
    EXPECT_EQ(read_text(data / "general.json.damaged"), "{\"volume\": 40,\n\"vsync\": fals");
    // The defaults written at the load are a file of their own, with no backup
    // made of the damaged one; later saves never touch it.
    EXPECT_EQ(read_json(data / "general.json")["volume"], 80);
    EXPECT_FALSE(fs::exists(data / "general.json.bak"));
    ASSERT_TRUE(config.apply_and_save());
    // The first save after the load backs up the page of defaults, so the backup holds 80 and not
    // the damaged text.
    EXPECT_EQ(read_json(data / "general.json.bak")["volume"], 80);
    EXPECT_EQ(read_text(data / "general.json.damaged"), "{\"volume\": 40,\n\"vsync\": fals");
}

// The largest double stands for a number past the double range: a whole-number
// option writes it back at the end of its signed 32-bit range, a decimal one as
// the largest double, and every other option of the file keeps its value.
TEST_F(ConfigStorage, ANumberBeyondTheDoubleRangeCostsNoOtherOption) {
    const double largest = std::numeric_limits<double>::max();
    // JSON allows 1e400, but a double ends near 1.8e308, and the plain nlohmann parse rejects such
    // a number with an out-of-range error. The loader must get past that, or one bad number would
    // cost the whole page.
    write_text(data / "general.json", R"({"wm_option": "Off", "scale": 1e400, "volume": -1e400, "name": "me",
                                          "vsync": false})");
    Config config("General", "general", false);
    declare_options(config);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(config.load());
    // Silence shows that the file is not treated as damaged; the last check confirms that no copy
    // was set aside.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(config.get_option_value("wm_option"), ConfigValue{std::uint32_t{2}});
    EXPECT_EQ(config.get_option_value("scale"), ConfigValue{largest});
    EXPECT_EQ(config.get_option_value("volume"), ConfigValue{-largest});
    EXPECT_EQ(config.get_option_value("name"), ConfigValue{std::string("me")});
    EXPECT_EQ(config.get_option_value("vsync"), ConfigValue{false});

    ASSERT_TRUE(config.apply_and_save());
    const json written = read_json(data / "general.json");
    // Volume is a whole-number option, so the negative largest double is held at the lower end of
    // the 32-bit range. Scale keeps decimals, and rounding to one decimal must not push it to
    // infinity, which JSON can't express.
    EXPECT_EQ(written["volume"], -2147483648LL);
    EXPECT_EQ(written["scale"].get<double>(), largest);
    EXPECT_FALSE(fs::exists(data / "general.json.damaged"));
}

TEST_F(ConfigStorage, AModFileWithANumberBeyondTheDoubleRangeLoadsTheRest) {
    fs::create_directories(data / "mod_config");
    // The same limits apply to numbers inside the storage member of a mod page. The lower-case key
    // windowed still finds the entry Windowed, value 0.
    write_text(data / "mod_config/m.json", R"({"mod_id": "m", "mod_version": "1.0.0",
        "storage": {"volume": 1e400, "scale": -1e999, "name": "kept", "wm_option": "windowed"}})");
    Config config = Config::init_mod_config();
    declare_options(config);
    config.set_id("m");
    ASSERT_TRUE(config.load());
    EXPECT_EQ(config.get_option_value("volume"), ConfigValue{std::numeric_limits<double>::max()});
    EXPECT_EQ(config.get_option_value("scale"), ConfigValue{-std::numeric_limits<double>::max()});
    EXPECT_EQ(config.get_option_value("name"), ConfigValue{std::string("kept")});
    EXPECT_EQ(config.get_option_value("wm_option"), ConfigValue{std::uint32_t{0}});
}

TEST_F(ConfigStorage, AModFileOfTheWrongShapeIsKeptAside) {
    fs::create_directories(data / "mod_config");
    // Valid JSON, but storage holds an array where an object is needed. The page is handled like a
    // damaged one: reported, copied aside, and replaced in memory by the defaults.
    write_text(data / "mod_config/m.json", R"({"mod_id": "m", "storage": [1]})");
    Config config = Config::init_mod_config();
    declare_options(config);
    config.set_id("m");
    testing::internal::CaptureStderr();
    ASSERT_TRUE(config.load());
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("\"storage\" member is not an object"), std::string::npos) << printed;
    EXPECT_EQ(read_text(data / "mod_config/m.json.damaged"), R"({"mod_id": "m", "storage": [1]})");
    EXPECT_EQ(config.get_option_value("volume"), ConfigValue{80.0});
}

TEST_F(ConfigStorage, ADocumentThatIsNotAnObjectCountsAsUnreadable) {
    // The first four texts are valid JSON and the last is empty. None has members to read, so each
    // must lead to the backup and its volume of 30.
    for (const char* text : {"[1, 2]", "17", "null", "\"text\"", ""}) {
        Config config("General", "general", false);
        declare_options(config);
        // Both files are written again in each round, so no round depends on what the previous
        // load left behind.
        write_text(data / "general.json", text);
        write_text(data / "general.json.bak", R"({"volume": 30})");
        ASSERT_TRUE(config.load()) << text;
        EXPECT_EQ(config.get_option_value("volume"), ConfigValue{30.0}) << text;
    }
}

TEST_F(ConfigStorage, AHandEditedFileKeepsDefaultsOnlyForItsBadMembers) {
    Config config("General", "general", false);
    declare_options(config);
    config.add_enum_option("case", "", "", window_modes(), 0);
    config.add_enum_option("unknown_key", "", "", window_modes(), 1);
    // The parser keeps negative integers, unsigned integers and decimals as separate kinds. With
    // volume's 40.25, these two options make sure that a number option accepts all three.
    config.add_number_option("as_integer", "", "", 0, 10, 1, 0, false, 3.0);
    config.add_number_option("as_unsigned", "", "", 0, 10, 1, 0, false, 3.0);
    config.add_bool_option("missing", "", "", true);
    // Each member is judged alone: a wrong kind or an unknown key costs only that option, and the
    // load still succeeds. The largest unsigned 64-bit number has no exact double, so it is read
    // as the nearest one, 2 to the power of 64, as is the literal it is compared with.
    write_text(data / "general.json", R"({
        "wm_option": 1,
        "scale": "5",
        "volume": 40.25,
        "name": false,
        "vsync": 1,
        "case": "oFF",
        "unknown_key": "Borderless",
        "as_integer": -7,
        "as_unsigned": 18446744073709551615,
        "not_an_option": 3
    })");

    ASSERT_TRUE(config.load());
    const std::pair<const char*, ConfigValue> expected[] = {
        {"wm_option", std::uint32_t{1}},   // a number where a key belongs: default
        {"scale", 1.5},                    // a string: default
        {"volume", 40.25},                 // read as it stands, not rounded
        {"name", std::string("anon")},     // a bool: default
        {"vsync", true},                   // a number: default
        {"case", std::uint32_t{2}},        // keys match whatever the case of their letters
        {"unknown_key", std::uint32_t{1}}, // no such key: default
        {"as_integer", -7.0},              // the bounds are the slider's business
        {"as_unsigned", 18446744073709551615.0},
        {"missing", true},
    };
    for (const auto& [id, value] : expected) {
        EXPECT_EQ(config.get_option_value(id), value) << id;
    }

    // Members of no option are gone after the next save.
    config.set_option_value("vsync", false);
    // A save builds the document from the declared options and does not merge it into the old
    // file.
    ASSERT_TRUE(config.apply_and_save());
    EXPECT_FALSE(read_json(data / "general.json").contains("not_an_option"));
}

TEST_F(ConfigStorage, AnEnumValueWithoutAnEntryIsLeftOutAndReadsBackAsTheDefault) {
    Config config("General", "general", false);
    declare_options(config);
    // Setting an enum does not check that an entry exists. Value 9 has no key to write, so the
    // save leaves the member out and still succeeds; a later load finds it missing and uses the
    // default, 1.
    config.set_option_value("wm_option", std::uint32_t{9});
    ASSERT_TRUE(config.apply_and_save());
    EXPECT_FALSE(read_json(data / "general.json").contains("wm_option"));

    Config again("General", "general", false);
    declare_options(again);
    ASSERT_TRUE(again.load());
    EXPECT_EQ(again.get_option_value("wm_option"), ConfigValue{std::uint32_t{1}});
}

TEST_F(ConfigStorage, SavingTwiceKeepsThePreviousFileAsBackup) {
    Config config("General", "general", false);
    declare_options(config);
    ASSERT_TRUE(config.apply_and_save());
    std::string first = read_text(data / "general.json");
    config.set_option_value("volume", 10.0);
    ASSERT_TRUE(config.apply_and_save());
    // The backup is the earlier page byte for byte, and the .temp file is gone once the new page
    // is in place.
    EXPECT_EQ(read_text(data / "general.json.bak"), first);
    EXPECT_EQ(read_json(data / "general.json")["volume"], 10);
    EXPECT_FALSE(fs::exists(data / "general.json.temp"));
}

TEST_F(ConfigStorage, ApplyCallsBackOnlyForChangedOptions) {
    Config config("Graphics", "graphics", true);
    declare_options(config);
    ASSERT_TRUE(config.load());
    ChangeLog log;
    // Watched only after the load, so the log does not hold the callbacks of the load itself.
    log.watch(config, {"wm_option", "scale", "volume", "name", "vsync"});
    int saves = 0;
    config.saved_callback = [&] { saves++; };
    config.set_option_value("scale", 2.5);
    // Drops whatever the pending change may have logged, which leaves the callbacks of the apply
    // alone to be compared.
    log.calls.clear();

    ASSERT_TRUE(config.apply_and_save());
    // Only scale differs between pending and committed, so the other four watched options stay
    // silent. The pair is new value 2.5, then old value 1.5.
    EXPECT_EQ(log.calls, (std::vector<ChangeCall>{{"scale", 2.5, 1.5, Commit}}));
    EXPECT_FALSE(config.has_pending_changes());
    EXPECT_EQ(config.get_option_value("scale"), ConfigValue{2.5});
    EXPECT_EQ(read_json(data / "graphics.json")["scale"], 2.5);
    EXPECT_EQ(saves, 1);
}

TEST_F(ConfigStorage, AfterALoadPendingValuesEqualCommittedOnes) {
    write_text(data / "graphics.json", R"({"volume": 33, "name": "kim"})");
    Config config("Graphics", "graphics", true);
    declare_options(config);
    ASSERT_TRUE(config.load());
    // A load fills the pending copy too. Left at the defaults, it would show 80 against a
    // committed 33, a change that the user never made.
    EXPECT_EQ(config.get_temp_option_value("volume"), ConfigValue{33.0});
    EXPECT_EQ(config.get_temp_option_value("name"), ConfigValue{std::string("kim")});
    EXPECT_FALSE(config.has_pending_changes());
}

TEST_F(ConfigStorage, AValidatorThatRefusesChangesNothing) {
    write_text(data / "general.json", R"({"volume": 33})");
    Config config("General", "general", false);
    declare_options(config);
    // This page needs no confirmation, so 5 counts as committed at once. It differs from both the
    // default 80 and the stored 33, which tells a refused load from either of them.
    config.set_option_value("volume", 5.0);
    config.set_option_disabled("vsync", true);
    int loads = 0;
    config.load_callback = [&] { loads++; };

    EXPECT_FALSE(config.load([](json&) { return false; }));
    EXPECT_EQ(config.get_option_value("volume"), ConfigValue{5.0});
    EXPECT_FALSE(config.is_loaded());
    // A load that goes through clears the queue. After a refusal the update for vsync has to
    // survive, or a menu would miss it.
    EXPECT_EQ(config.get_queued_updates().size(), 1u);
    EXPECT_EQ(loads, 0);

    // A validator may mend the document it accepts.
    EXPECT_TRUE(config.load([](json& document) {
        // The validator runs on the parsed document before the options read it, so 44 replaces the
        // file's 33.
        document["volume"] = 44;
        return true;
    }));
    EXPECT_EQ(config.get_option_value("volume"), ConfigValue{44.0});
    EXPECT_EQ(loads, 1);
}

TEST_F(ConfigStorage, AModFileCarriesTheModAndProgramVersions) {
    // The project version is shared by the whole process, so it is saved here and put back for the
    // other tests.
    zarn::ProjectVersion kept = zarn::get_project_version();
    zarn::set_project_version({1, 2, 3, "-dev"});
    fs::create_directories(data / "mod_config");
    Config config = Config::init_mod_config();
    declare_options(config);
    config.set_id("mymod");
    config.set_mod_version("0.4.1");
    config.set_option_value("volume", 12.0);

    bool saved = config.apply_and_save();
    // Restored before the result is asserted, because a failed ASSERT leaves the test at once and
    // would leave the changed version behind.
    zarn::set_project_version(kept);
    ASSERT_TRUE(saved);
    EXPECT_EQ(Config::get_config_folder(true), data.path() / "mod_config");
    // The version parts are joined with dots and the suffix follows directly, giving 1.2.3-dev.
    // Option values sit under storage, where an option's id can't clash with the header members.
    EXPECT_EQ(read_json(data / "mod_config/mymod.json"), json::parse(R"({
        "mod_id": "mymod",
        "mod_version": "0.4.1",
        "zarn_version": "1.2.3-dev",
        "storage": {"wm_option": "Fullscreen", "scale": 1.5, "volume": 12, "name": "anon", "vsync": true}
    })"));
    EXPECT_FALSE(fs::exists(data / "mymod.json"));

    Config reread = Config::init_mod_config();
    declare_options(reread);
    reread.set_id("mymod");
    ASSERT_TRUE(reread.load());
    // A second Config reads the file back, which shows that the load looks for the values under
    // storage, where the save put them.
    EXPECT_EQ(reread.get_option_value("volume"), ConfigValue{12.0});
}

TEST_F(ConfigStorage, AModFileWithoutStorageLoadsTheDefaults) {
    fs::create_directories(data / "mod_config");
    // The volume of 3 stands beside the header members and not inside storage, so it is ignored.
    write_text(data / "mod_config/m.json", R"({"mod_id": "m", "mod_version": "1.0.0", "volume": 3})");
    Config config = Config::init_mod_config();
    declare_options(config);
    config.set_id("m");
    ChangeLog log;
    log.watch(config, {"volume"});
    ASSERT_TRUE(config.load());
    EXPECT_EQ(config.get_option_value("volume"), ConfigValue{80.0});
    // A mod page that exists counts as loaded even when it supplies no values. The callback
    // therefore runs with the default as both values, unlike at a first start without a file.
    EXPECT_EQ(log.calls, (std::vector<ChangeCall>{{"volume", 80.0, 80.0, Load}}));
}

TEST_F(ConfigStorage, AMissingModFileCreatesNoFile) {
    fs::create_directories(data / "mod_config");
    Config config = Config::init_mod_config();
    declare_options(config);
    config.set_id("fresh");
    int saves = 0;
    config.save_callback = [&] { saves++; };
    // An ordinary page writes its defaults when its file is missing; a mod page succeeds, counts
    // as loaded and writes nothing.
    ASSERT_TRUE(config.load());
    EXPECT_TRUE(config.is_loaded());
    EXPECT_TRUE(fs::is_empty(data / "mod_config"));
    EXPECT_EQ(saves, 0);
}

TEST_F(ConfigStorage, ModIdsThatAreNotOnePlainFileNameAreRefused) {
    fs::create_directories(data / "mod_config");
    // The id becomes a file name, so separators of either kind, empty and dot names, control
    // characters and the colon, which has a meaning of its own in Windows paths, are refused on
    // every platform.
    for (const char* id : {"../escape", "a/b", "a\\b", "", ".", "..", "c:x", "tab\tname"}) {
        Config config = Config::init_mod_config();
        declare_options(config);
        config.set_id(id);
        // An empty path is how a refused id shows itself; the save and the load below then return
        // false.
        EXPECT_TRUE(config.get_config_path().empty()) << id;
        EXPECT_FALSE(config.save(config.to_json())) << id;
        EXPECT_FALSE(config.load()) << id;
        EXPECT_FALSE(config.is_loaded()) << id;
    }
    EXPECT_TRUE(fs::is_empty(data / "mod_config"));
    // This is where ../escape would land, one level above the mod folder. The loop after it makes
    // sure that nothing else appeared in the data folder either.
    EXPECT_FALSE(fs::exists(data / "escape.json"));
    for (const fs::directory_entry& entry : fs::directory_iterator(data.path())) {
        EXPECT_EQ(entry.path().filename(), "mod_config");
    }

    Config plain = Config::init_mod_config();
    // Dots and hyphens within a name are allowed. The part after the dot must not be taken for an
    // extension, so the file is my-mod.v2.json.
    plain.set_id("my-mod.v2");
    EXPECT_TRUE(plain.save(plain.to_json()));
    EXPECT_TRUE(fs::exists(data / "mod_config/my-mod.v2.json"));
}

TEST_F(ConfigStorage, AFailedWriteReturnsFalseAndLeavesTheOldFile) {
    Config config("General", "general", false);
    declare_options(config);
    ASSERT_TRUE(config.apply_and_save());
    const std::string old_text = read_text(data / "general.json");
    int saves = 0;
    config.save_callback = [&] { saves++; };
    config.set_option_value("volume", 1.0);

    // The temporary file cannot be created.
    fs::create_directory(data / "general.json.temp");
    EXPECT_FALSE(config.apply_and_save());
    // New text goes to the temporary file first, so a failure there leaves the page with its old
    // bytes.
    EXPECT_EQ(read_text(data / "general.json"), old_text);
    // The save callback runs even though the write failed, so it can't be taken as proof that the
    // page is on disk.
    EXPECT_EQ(saves, 1);
    // The committed value stays applied in memory.
    EXPECT_EQ(config.get_option_value("volume"), ConfigValue{1.0});
    // The first obstacle must go, since the second one needs the same name.
    fs::remove(data / "general.json.temp");

#ifndef _WIN32
    // The temporary file opens but its bytes never reach the disk.
    fs::create_symlink("/dev/full", data / "general.json.temp");
    // Writes to /dev/full fail with a disk-full error although opening it works, so the save has
    // to check its writes and not just the open.
    EXPECT_FALSE(config.apply_and_save());
    EXPECT_EQ(read_text(data / "general.json"), old_text);
    // Looks at the link itself. A plain exists would follow it to /dev/full and find that present
    // even after the link was removed. The failed save has to clear its temporary name away.
    EXPECT_FALSE(fs::exists(fs::symlink_status(data / "general.json.temp")));
    EXPECT_EQ(saves, 2);
#endif
}

// A page that cannot be stored is told as its file stands: at the first start
// there is no file yet, and a folder where the file belongs is said to be one.
TEST_F(ConfigStorage, AnUnstoredPageIsToldAsItsFileStands) {
    // Notices wait in a queue outside any Config, so those left by earlier tests are taken out
    // first.
    while (zarn::take_file_notice()) {
    }
    const fs::path file = data / "general.json";
    // Each case has a step that puts an obstacle in the way of the save and the words its notice
    // must then contain.
    struct Case {
        const char* name;
        std::function<void()> block;
        std::string said;
    };
    const Case cases[] = {
        {"no file yet", [&] { fs::create_directory(data / "general.json.temp"); },
         "; there is no copy of it on disk yet."},
        {"a folder in its place", [&] { fs::create_directory(file); }, ": a folder stands where the file belongs."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.block();
        Config config("General", "general", false);
        declare_options(config);
        config.set_option_value("volume", 1.0);
        EXPECT_FALSE(config.apply_and_save());
        std::string saved;
        while (std::optional<zarn::FileNotice> notice = zarn::take_file_notice()) {
            // Notices of other kinds may come as well; only those about an unwritten file are
            // joined and checked.
            if (notice->kind == zarn::FileNoticeKind::NotWritten) {
                saved += notice->text;
            }
        }
        EXPECT_NE(saved.find("\"" + file.string() + "\" could not be saved"), std::string::npos) << saved;
        EXPECT_NE(saved.find(c.said), std::string::npos) << saved;
        // No earlier page exists in either case, so a claim that the file on disk is unchanged
        // would be false.
        EXPECT_EQ(saved.find("the file on disk is as it was"), std::string::npos) << saved;
        // Both possible obstacles are removed, whichever the case created, so the next one starts
        // without them.
        fs::remove_all(data / "general.json.temp");
        fs::remove_all(file);
    }
}

#ifndef _WIN32
// A signal handled without a restart (a timer's, a profiler's, a fuzzer's
// watchdog) may cut any system call of a save short. That is no fault of the
// files: every save still succeeds, and the page and its backup read back.
TEST_F(ConfigStorage, SavesSucceedWhileSignalsInterruptTheSavingThread) {
    Config config("General", "general", false);
    declare_options(config);
    // Saved once up front, so that every save in the loop has an earlier page to turn into a
    // backup.
    ASSERT_TRUE(config.apply_and_save());

    constexpr int saves = 100;
    int failed = 0;
    {
        // Declared inside a block of its own, so it is destroyed before the files are read and
        // checked.
        const zarn::test::InterruptingSignals signals;
        for (int i = 1; i <= saves; i++) {
            config.set_option_value("volume", static_cast<double>(i));
            failed += config.apply_and_save() ? 0 : 1;
        }
    }

    EXPECT_EQ(failed, 0);
    EXPECT_EQ(read_json(data / "general.json")["volume"], saves);
    // The backup has to be exactly one save behind, 99 against 100. A backup step that was cut
    // short and skipped would leave an older number.
    EXPECT_EQ(read_json(data / "general.json.bak")["volume"], saves - 1);
    EXPECT_FALSE(fs::exists(data / "general.json.temp"));
    // The backup is also made through a temporary name, and neither name may remain.
    EXPECT_FALSE(fs::exists(data / "general.json.bak.temp"));
}
#endif

TEST_F(ConfigStorage, ReaderAndWriterHooksReplaceTheConversion) {
    Config config("General", "general", false);
    declare_options(config);
    std::vector<json> seen;
    // The reader receives the raw JSON member and its result becomes the option's value, so a text
    // can stand for a bool.
    config.set_option_json_reader("vsync", [&](const json& member) {
        seen.push_back(member);
        return ConfigValue{member.is_string() && member.get<std::string>() == "yes"};
    });
    config.set_option_json_writer("vsync",
                                  [](const ConfigValue& value) { return json(std::get<bool>(value) ? "yes" : "no"); });
    config.set_option_json_writer("scale", [&](const ConfigValue&) {
        // A hook may read the Config itself.
        return json(std::get<double>(config.get_option_value("volume")));
    });

    write_text(data / "general.json", R"({"vsync": "yes", "volume": 9})");
    ASSERT_TRUE(config.load());
    EXPECT_EQ(config.get_option_value("vsync"), ConfigValue{true});
    config.set_option_value("vsync", false);
    json written = config.values_to_json();
    EXPECT_EQ(written["vsync"], "no");
    // The writer's result goes into the document as it is. Scale shows volume's 9 in place of its
    // own value.
    EXPECT_EQ(written["scale"], 9.0);

    // A missing member reaches the reader as null.
    write_text(data / "general.json", R"({})");
    ASSERT_TRUE(config.load());
    // The reader is called for a missing member too, with null, and its answer counts: vsync
    // becomes false here although its default is true. A reader therefore has to handle null.
    EXPECT_EQ(seen, (std::vector<json>{"yes", nullptr}));
    EXPECT_EQ(config.get_option_value("vsync"), ConfigValue{false});

    // A writer stored empty fails the save.
    config.set_option_json_writer("name", {});
    EXPECT_THROW(config.to_json(), std::bad_function_call);
}

TEST_F(ConfigStorage, AValueOfAnotherKindFailsTheWrite) {
    Config config("General", "general", false);
    declare_options(config);
    // Setting a value does not check its kind, so the bool option now holds a number. The mismatch
    // surfaces only when the values are written, as an exception and not as a false result.
    config.set_option_value("vsync", 1.0);
    EXPECT_THROW(config.values_to_json(), std::bad_variant_access);
}

TEST_F(ConfigStorage, StringsThatAreNotUtf8AreSavedReplaced) {
    Config config("General", "general", false);
    declare_options(config);
    // The byte FF never occurs in UTF-8. The literal is split because b is a hex digit and would
    // otherwise be read as part of the escape.
    config.set_option_value("name", std::string("a\xFF"
                                                "b"));
    ASSERT_TRUE(config.apply_and_save());
    // The bad byte becomes U+FFFD, which is EF BF BD in UTF-8, and the letters around it survive.
    // By default nlohmann's dump throws on such a string, so the save has to ask for replacement.
    EXPECT_EQ(read_json(data / "general.json")["name"], "a\xEF\xBF\xBD"
                                                        "b");
}

} // namespace
} // namespace config_storage_cases
