/*
 * Exercises an options page from the outside: declaring options, reading and setting values,
 * holding changes as pending, and queuing row updates. Most cases build a fresh page, fill it
 * through declare_options and, where callbacks matter, attach a ChangeLog that records calls as
 * id, new value, old value and context. The flag given as the third constructor argument decides
 * the path of a set. With true the value waits as pending until a commit or revert, and with false
 * it is committed at once. Options are found by id or by their index in declaration order, so the
 * order in declare_options is part of what the cases expect.
 */
#include "config_fixture.hpp"
#include "zarn/config/config.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <variant>

namespace {

using namespace zarn::config;
using zarn::test::ChangeCall;
using zarn::test::ChangeLog;

// A set reports Pending on a page that needs confirmation and Commit on one that does not. Load
// appears here only where a notification is sent by hand.
constexpr OptionChangeContext Load = OptionChangeContext::Load;
constexpr OptionChangeContext Pending = OptionChangeContext::Pending;
constexpr OptionChangeContext Commit = OptionChangeContext::Commit;

// A page with one option of each kind.
void declare_options(Config& config) {
    // Declaration order gives the indexes used below: wm_option is 0, volume 1, name 2 and vsync
    // 3. Inserting or moving a line here breaks checks such as get_option(2) and the changed set
    // {1}.
    config.add_enum_option("wm_option", "Window Mode", "", {{0, "Windowed"}, {1, "Fullscreen"}}, 0);
    config.add_number_option("volume", "Volume", "", 0.0, 100.0, 1.0, 0, true, 80.0);
    config.add_option(ConfigOption{"name", "Name", "", false, ConfigOptionType::String, StringOptionData{"anon"}});
    config.add_bool_option("vsync", "VSync", "", true);
}

// Returns the exception text so that a case can compare the exact wording. An exception of another
// type is not caught here and fails the test that made the call.
std::string out_of_range_text(const std::function<void()>& call) {
    try {
        call();
    } catch (const std::out_of_range& error) {
        return error.what();
    }
    // A text no expectation uses, so a call that fails to throw shows up as a readable mismatch.
    return "(nothing thrown)";
}

// Values are compared as variants: first the alternative held, then the value inside it. Code that
// sets an enum option must therefore pass a std::uint32_t, since the same number as a double or
// bool counts as a different value.
TEST(ConfigValues, EqualityNeedsTheSameAlternative) {
    // NaN differs from itself even when both sides hold a double, so equality cannot show that a
    // stored NaN was kept.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        ConfigValue a;
        ConfigValue b;
        bool equal;
    };
    const Case cases[] = {
        {"u32 2 and f64 2.0", std::uint32_t{2}, 2.0, false},
        {"f64 2.0 and f64 2.0", 2.0, 2.0, true},
        {"two empty values", ConfigValue{}, ConfigValue{}, true},
        {"empty and u32 0", ConfigValue{}, std::uint32_t{0}, false},
        {"NaN and NaN", nan, nan, false},
        {"bool true and u32 1", true, std::uint32_t{1}, false},
        {"equal strings", std::string("a"), std::string("a"), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << c.name;
    }
}

TEST(ConfigOptions, MisuseThrowsTheFixedTexts) {
    Config config("General", "general", false);
    declare_options(config);
    config.add_bool_option("extra", "", "", false); // five options: index 5 is past the end

    EXPECT_EQ(out_of_range_text([&] { config.get_option(5); }), "Option index out of range: 5");
    EXPECT_EQ(out_of_range_text([&] { config.get_option_by_id("x"); }), "Option ID not found: x");
    EXPECT_EQ(out_of_range_text([&] { config.find_option("x"); }), "Option ID not found: x");
    EXPECT_EQ(out_of_range_text([&] { config.is_option_hidden(9); }), "Option index out of range: 9");

    // Operations that act on a declared option refuse other ids the same way.
    const std::pair<const char*, std::function<void()>> needs_declared[] = {
        {"add_option_change_callback", [&] { config.add_option_change_callback("x", {}); }},
        {"set_option_disabled", [&] { config.set_option_disabled("x", true); }},
        {"set_option_disabled_reason", [&] { config.set_option_disabled_reason("x", "why"); }},
        {"set_enum_option_disabled", [&] { config.set_enum_option_disabled("x", 1, true); }},
        {"set_option_description", [&] { config.set_option_description("x", "text"); }},
        {"add_disable_dependency source", [&] { config.add_disable_dependency("vsync", "x", {true}); }},
        {"add_hidden_dependency dependent", [&] { config.add_hidden_dependency("x", "vsync", {true}); }},
    };
    for (const auto& [name, call] : needs_declared) {
        // One expected text fits the whole table because x is the undeclared id in each row. The
        // two dependency rows put it once as the source and once as the dependent, so both ends
        // must be looked up.
        EXPECT_EQ(out_of_range_text(call), "Option ID not found: x") << name;
    }
    // A refused call must leave no row update behind, or the UI would be handed an update for an
    // option that does not exist.
    EXPECT_TRUE(config.get_queued_updates().empty());
}

// Value lookups are lenient where get_option_by_id throws: an unknown id reads as the empty value,
// which differs from 0, 0.0 and false.
TEST(ConfigOptions, LookupsOfUnknownIdsYieldTheEmptyValue) {
    Config config("Graphics", "graphics", true);
    declare_options(config);
    ChangeLog log;
    log.watch(config, {"wm_option", "volume", "name", "vsync"});

    EXPECT_FALSE(config.has_option("x"));
    EXPECT_EQ(config.get_option_value("x"), ConfigValue{});
    EXPECT_EQ(config.get_temp_option_value("x"), ConfigValue{});
    EXPECT_EQ(config.get_default_value("x"), ConfigValue{});
    // Setting and committing an unknown id are silently ignored. They neither create a value nor
    // mark the page as changed.
    config.set_option_value("x", 3.0);
    config.commit_option_value("x");
    EXPECT_EQ(config.get_option_value("x"), ConfigValue{});
    EXPECT_FALSE(config.has_pending_changes());
    EXPECT_TRUE(log.calls.empty());
}

TEST(ConfigOptions, EachKindStartsAtItsDefault) {
    Config config("General", "general", false);
    declare_options(config);
    // A type outside the four carries the empty value.
    config.add_option(ConfigOption{"odd", "", "", false, static_cast<ConfigOptionType>(7), BoolOptionData{true}});

    // The explicit std::uint32_t matters, because an enum default held as another alternative
    // would compare unequal.
    EXPECT_EQ(config.get_option_value("wm_option"), ConfigValue{std::uint32_t{0}});
    EXPECT_EQ(config.get_option_value("volume"), ConfigValue{80.0});
    EXPECT_EQ(config.get_option_value("name"), ConfigValue{std::string("anon")});
    EXPECT_EQ(config.get_option_value("vsync"), ConfigValue{true});
    EXPECT_EQ(config.get_option_value("odd"), ConfigValue{});
    EXPECT_TRUE(config.has_option("odd"));
    // The option of unknown type still takes a slot, so the count is the four declared ones plus
    // one.
    EXPECT_EQ(config.option_count(), 5u);
    EXPECT_EQ(config.get_option(2).id, "name");
    EXPECT_EQ(config.get_option_by_id("vsync").name, "VSync");
}

// The percent helpers take just a default and fill in the range 0 to 100, step 1 and precision 0.
// Both produce an ordinary Number option whose value is a double, so 25.0 means 25 percent, not a
// fraction.
TEST(ConfigOptions, PercentOptionIsWholePercentFromZeroToHundred) {
    Config config("General", "general", false);
    config.add_percent_number_option("rumble_strength", "Rumble Strength", "", 25.0);
    // The trailing true marks the option as hidden. It still has a readable value.
    config.add_percent_option("joystick_deadzone", "Joystick Deadzone", "", 5.0, true);

    const auto& rumble = std::get<NumberOptionData>(config.get_option_by_id("rumble_strength").data);
    EXPECT_EQ(rumble.min, 0.0);
    EXPECT_EQ(rumble.max, 100.0);
    EXPECT_EQ(rumble.step, 1.0);
    EXPECT_EQ(rumble.precision, 0);
    EXPECT_TRUE(rumble.percent);
    EXPECT_EQ(config.get_option_value("rumble_strength"), ConfigValue{25.0});
    EXPECT_EQ(config.get_option_by_id("rumble_strength").type, ConfigOptionType::Number);

    const ConfigOption& deadzone = config.get_option_by_id("joystick_deadzone");
    EXPECT_TRUE(deadzone.hidden);
    EXPECT_TRUE(std::get<NumberOptionData>(deadzone.data).percent);
    EXPECT_EQ(config.get_option_value("joystick_deadzone"), ConfigValue{5.0});
}

// Clamping happens on reading: get_number_in_range limits its result, while the stored value stays
// as it was set. A volume of -1e9 reads as 0.0 here but get_option_value still returns -1e9.
TEST(ConfigOptions, NumbersInRangeClampWhatIsStoredOutsideItAndKeepIt) {
    zarn::config::Config config("Test", "range_test", false);
    config.add_percent_option("volume", "Volume", "", 40);
    // A range that starts below zero and has a fractional step shows that the option's own limits
    // are used: 3.5 becomes 3.0 and -2.5 becomes -2.0. The value 0.3 passes through unchanged, so
    // reading does not round to the step of 0.25.
    config.add_number_option("scale", "Scale", "", -2.0, 3.0, 0.25, 2, false, 1.0);
    config.add_bool_option("flag", "Flag", "", true);
    struct Case {
        const char* id;
        ConfigValue stored;
        double used;
    };
    const Case cases[] = {
        {"volume", 40.0, 40.0},
        {"volume", 1.7976931348623157e308, 100.0},
        {"volume", -1e9, 0.0},
        {"volume", std::nan(""), 0.0},
        {"volume", std::string("loud"), 0.0},
        {"scale", 3.5, 3.0},
        {"scale", -2.5, -2.0},
        {"scale", 0.3, 0.3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        config.set_option_value(c.id, c.stored);
        EXPECT_EQ(config.get_number_in_range(c.id), c.used);
        // The string case holds no double, so get_if gives null and the check is skipped. NaN is
        // skipped too, because it would compare unequal to itself even when kept.
        if (const double* number = std::get_if<double>(&c.stored); number != nullptr && !std::isnan(*number)) {
            EXPECT_EQ(config.get_option_value(c.id), c.stored) << "the stored value stays";
        }
    }
    // A bool option reads as 0.0 although it holds true, so there is no conversion from bool to
    // number.
    EXPECT_EQ(config.get_number_in_range("flag"), 0.0);
    // An undeclared id throws here, unlike get_option_value, which returns the empty value.
    EXPECT_THROW(config.get_number_in_range("absent"), std::out_of_range);
    // clamp_to_range needs only the number data, not a page. With step 1.0 and precision 0, 12.5
    // still comes back as 12.5.
    const zarn::config::NumberOptionData percent{0.0, 100.0, 1.0, 0, true, 0.0};
    EXPECT_EQ(zarn::config::clamp_to_range(percent, 250.0), 100.0);
    EXPECT_EQ(zarn::config::clamp_to_range(percent, -0.5), 0.0);
    EXPECT_EQ(zarn::config::clamp_to_range(percent, 12.5), 12.5);
}

// With two arguments the key doubles as the displayed name. The third argument replaces the name
// and leaves the key alone.
TEST(ConfigOptions, EnumEntryFromValueAndKeyShowsTheKey) {
    EnumOptionEntry plain(3, "Fullscreen");
    EXPECT_EQ(plain.value, 3u);
    EXPECT_EQ(plain.key, "Fullscreen");
    EXPECT_EQ(plain.name, "Fullscreen");
    EnumOptionEntry labelled(4, "Borderless", "Borderless Window");
    EXPECT_EQ(labelled.key, "Borderless");
    EXPECT_EQ(labelled.name, "Borderless Window");
}

// The declared type decides which payload is read, so a Number option carrying bool data throws
// std::bad_variant_access. The failed add leaves neither an id nor a slot behind.
TEST(ConfigOptions, PayloadOfAnotherKindIsRefused) {
    Config config("General", "general", false);
    EXPECT_THROW(config.add_option(ConfigOption{"n", "", "", false, ConfigOptionType::Number, BoolOptionData{true}}),
                 std::bad_variant_access);
    EXPECT_FALSE(config.has_option("n"));
    EXPECT_EQ(config.option_count(), 0u);
}

TEST(ConfigOptions, ConstructionForms) {
    Config page("Graphics", "graphics", true);
    EXPECT_EQ(page.get_name(), "Graphics");
    EXPECT_EQ(page.get_id(), "graphics");
    EXPECT_EQ(page.get_file_name(), "graphics.json");
    EXPECT_TRUE(page.requires_confirmation());
    EXPECT_FALSE(page.is_mod_config());
    EXPECT_FALSE(page.is_loaded());

    // The loop copies each page because elements of an initializer list are const and the setters
    // below need an object they can change.
    for (Config mod : {Config(), Config::init_mod_config()}) {
        EXPECT_EQ(mod.get_name(), "Mod Config");
        EXPECT_TRUE(mod.is_mod_config());
        EXPECT_FALSE(mod.requires_confirmation());
        EXPECT_EQ(mod.get_id(), "");
        EXPECT_EQ(mod.get_mod_version(), "");
        mod.set_id("mymod");
        mod.set_mod_version("1.0.2");
        EXPECT_EQ(mod.get_id(), "mymod");
        // The file name follows the current id, so it reflects an id given after construction.
        EXPECT_EQ(mod.get_file_name(), "mymod.json");
        EXPECT_EQ(mod.get_mod_version(), "1.0.2");
    }
}

// Pending values start equal to the committed ones. Without that, a newly declared page would
// already count as changed.
TEST(ConfigOptions, ConfirmationKeepsTheDefaultAsPendingToo) {
    Config config("Graphics", "graphics", true);
    declare_options(config);
    EXPECT_EQ(config.get_temp_option_value("volume"), ConfigValue{80.0});
    EXPECT_EQ(config.get_temp_option_value("name"), ConfigValue{std::string("anon")});
    EXPECT_FALSE(config.has_pending_changes());
    EXPECT_TRUE(config.get_changed_options().empty());
}

// A repeated id adds a second slot but lookups by id go to the later option. The value is replaced
// as well, changing from the bool false to the double 40.0, so the count of slots can exceed the
// count of distinct ids.
TEST(ConfigOptions, ASecondOptionWithAnIdTakesItsPlace) {
    Config config("General", "general", false);
    config.add_bool_option("flag", "First", "", false);
    config.add_percent_number_option("flag", "Second", "", 40.0);
    EXPECT_EQ(config.option_count(), 2u);
    EXPECT_EQ(config.get_option_by_id("flag").name, "Second");
    EXPECT_EQ(config.get_option_value("flag"), ConfigValue{40.0});
}

TEST(ConfigCopies, ACopyWorksOnItsOwnAndRunsTheSameCallbacks) {
    Config source("General", "general", false);
    declare_options(source);
    ChangeLog log;
    log.watch(source, {"volume"});
    int loads = 0;
    source.load_callback = [&] { loads++; };

    Config copy = source;
    // The copied page brought the change callback with it, so this set is logged although the log
    // was attached to source. The values are separate, which is why source still reads 80.0.
    copy.set_option_value("volume", 30.0);
    EXPECT_EQ(source.get_option_value("volume"), ConfigValue{80.0});
    EXPECT_EQ(copy.get_option_value("volume"), ConfigValue{30.0});
    EXPECT_EQ(log.calls, (std::vector<ChangeCall>{{"volume", 30.0, 80.0, Commit}}));

    // The callback members of the copy are its own, under both names.
    copy.loaded_callback();
    EXPECT_EQ(loads, 1);
    // loaded_callback and load_callback are two names for one callback. If the copy's second name
    // still referred to source, this assignment would replace the callback of source, and the
    // checks that follow would fail.
    copy.loaded_callback = [] {};
    EXPECT_TRUE(source.load_callback);
    copy.load_callback();
    EXPECT_EQ(loads, 1);
    source.loaded_callback();
    EXPECT_EQ(loads, 2);

    Config assigned("Other", "other", true);
    // Assignment replaces the id, the confirmation flag and the values. The later set to 10.0
    // shows that the two pages share no value storage afterwards.
    assigned = copy;
    EXPECT_EQ(assigned.get_id(), "general");
    EXPECT_FALSE(assigned.requires_confirmation());
    EXPECT_EQ(assigned.get_option_value("volume"), ConfigValue{30.0});
    assigned.set_option_value("volume", 10.0);
    EXPECT_EQ(copy.get_option_value("volume"), ConfigValue{30.0});

    Config moved = std::move(assigned);
    EXPECT_EQ(moved.get_option_value("volume"), ConfigValue{10.0});
    int saves = 0;
    // Set under one name and run under the other, to show that the pair still belongs together
    // after a move.
    moved.saved_callback = [&] { saves++; };
    moved.save_callback();
    EXPECT_EQ(saves, 1);
}

TEST(ConfigPending, GraphicsPageChangesStayPendingUntilApplied) {
    Config config("Graphics", "graphics", true);
    declare_options(config);
    ChangeLog log;
    log.watch(config, {"wm_option"});

    config.set_option_value("wm_option", std::uint32_t{1});
    EXPECT_TRUE(config.has_pending_changes());
    EXPECT_EQ(config.get_option_value("wm_option"), ConfigValue{std::uint32_t{0}});
    EXPECT_EQ(config.get_temp_option_value("wm_option"), ConfigValue{std::uint32_t{1}});

    // Going back to the committed value clears the pending state, so a change is judged by
    // comparing pending with committed values, not by whether a set took place.
    config.set_option_value("wm_option", std::uint32_t{0});
    EXPECT_FALSE(config.has_pending_changes());
    // The old value in a Pending call is the previous pending value, not the committed one. The
    // second call therefore reports 1 as old, although 0 was committed throughout.
    EXPECT_EQ(log.calls, (std::vector<ChangeCall>{{"wm_option", std::uint32_t{1}, std::uint32_t{0}, Pending},
                                                  {"wm_option", std::uint32_t{0}, std::uint32_t{1}, Pending}}));
}

TEST(ConfigPending, RevertRestoresCommittedValuesAndQueuesEveryRow) {
    Config config("Graphics", "graphics", true);
    declare_options(config);
    ChangeLog log;
    log.watch(config, {"wm_option", "volume", "name", "vsync"});
    config.set_option_value("volume", 55.0);
    log.calls.clear();

    // The callback runs just for volume, the one value that changes back from 55.0 to 80.0. The
    // queue still gets a Value update for all four rows.
    config.revert_pending();
    EXPECT_EQ(log.calls, (std::vector<ChangeCall>{{"volume", 80.0, 55.0, Pending}}));
    EXPECT_FALSE(config.has_pending_changes());
    EXPECT_EQ(config.get_temp_option_value("volume"), ConfigValue{80.0});

    // Taking the updates hands them over and empties the queue in one call, in contrast to
    // get_queued_updates, which leaves them in place.
    std::vector<QueuedOptionUpdate> queued = config.take_queued_updates();
    ASSERT_EQ(queued.size(), 4u);
    for (std::size_t i = 0; i < queued.size(); i++) {
        EXPECT_EQ(queued[i].option_index, i);
        EXPECT_EQ(queued[i].types, std::vector<OptionUpdateType>{OptionUpdateType::Value});
    }
    EXPECT_TRUE(config.get_queued_updates().empty());

    // Without confirmation there is nothing to revert.
    Config general("General", "general", false);
    declare_options(general);
    general.set_option_value("volume", 55.0);
    general.revert_pending();
    EXPECT_EQ(general.get_option_value("volume"), ConfigValue{55.0});
    EXPECT_TRUE(general.get_queued_updates().empty());
}

TEST(ConfigPending, GeneralPageCommitsAtOnce) {
    Config config("General", "general", false);
    declare_options(config);
    ChangeLog log;
    log.watch(config, {"volume"});

    config.set_option_value("volume", 12.0);
    EXPECT_EQ(log.calls, (std::vector<ChangeCall>{{"volume", 12.0, 80.0, Commit}}));
    EXPECT_FALSE(config.has_pending_changes());
    EXPECT_EQ(config.get_option_value("volume"), ConfigValue{12.0});
    // No pending values are kept: the pending read gives the declared default.
    EXPECT_EQ(config.get_temp_option_value("volume"), ConfigValue{80.0});

    // The same value again runs nothing.
    config.set_option_value("volume", 12.0);
    EXPECT_EQ(log.calls.size(), 1u);
}

// An option holds one change callback. Adding another drops the first, so two parts of a program
// cannot both listen to the same option this way.
TEST(ConfigPending, ASecondCallbackReplacesTheFirst) {
    Config config("General", "general", false);
    declare_options(config);
    int first = 0;
    int second = 0;
    config.add_option_change_callback("vsync", [&](ConfigValue, ConfigValue, OptionChangeContext) { first++; });
    config.add_option_change_callback("vsync", [&](ConfigValue, ConfigValue, OptionChangeContext) { second++; });
    config.set_option_value("vsync", false);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

// The new value is stored before the callback runs, so the callback reads 3.0 and not 80.0. It may
// also set another option, which means a non-recursive lock must not be held around the call, or
// both accesses would deadlock.
TEST(ConfigPending, CallbacksMayUseTheConfig) {
    Config config("General", "general", false);
    declare_options(config);
    ConfigValue seen;
    config.add_option_change_callback("volume", [&](ConfigValue, ConfigValue, OptionChangeContext) {
        seen = config.get_option_value("volume");
        config.set_option_value("vsync", false);
    });
    config.set_option_value("volume", 3.0);
    EXPECT_EQ(seen, ConfigValue{3.0});
    EXPECT_EQ(config.get_option_value("vsync"), ConfigValue{false});
}

TEST(ConfigPending, CommitOptionValueAppliesOneOption) {
    Config config("Graphics", "graphics", true);
    declare_options(config);
    ChangeLog log;
    log.watch(config, {"wm_option", "volume"});
    config.set_option_value("wm_option", std::uint32_t{1});
    config.set_option_value("volume", 20.0);
    // Drops the Pending calls logged by the two sets, leaving the log to show the commit alone.
    log.calls.clear();

    config.commit_option_value("wm_option");
    // On commit the old value is the committed 0, not the pending 1, even though the pending value
    // does not change at this point.
    EXPECT_EQ(log.calls, (std::vector<ChangeCall>{{"wm_option", std::uint32_t{1}, std::uint32_t{0}, Commit}}));
    EXPECT_EQ(config.get_option_value("wm_option"), ConfigValue{std::uint32_t{1}});
    EXPECT_EQ(config.get_option_value("volume"), ConfigValue{80.0});
    // Index 1 is volume, whose pending 20.0 still differs from the committed 80.0. Committing
    // wm_option removed just its own index.
    EXPECT_EQ(config.get_changed_options(), (std::unordered_set<std::size_t>{1}));
    EXPECT_TRUE(config.has_pending_changes());

    // Committing an unchanged option runs no callback.
    config.commit_option_value("vsync");
    EXPECT_EQ(log.calls.size(), 1u);
}

// The arguments are the id, new value, old value and context. Equal values suppress Commit and
// Pending, but Load goes through, so listeners can apply a loaded value that matches the current
// one.
TEST(ConfigPending, NotifyRunsForLoadEvenWhenTheValuesAreEqual) {
    Config config("General", "general", false);
    declare_options(config);
    ChangeLog log;
    log.watch(config, {"vsync"});
    config.notify_option_change("vsync", true, true, Commit);
    config.notify_option_change("vsync", true, true, Pending);
    config.notify_option_change("vsync", true, true, Load);
    config.notify_option_change("vsync", false, true, Pending);
    EXPECT_EQ(log.calls, (std::vector<ChangeCall>{{"vsync", true, true, Load}, {"vsync", false, true, Pending}}));
}

// Updates are grouped by option, in the order in which options were first queued. Queuing 2, 0, 2,
// 2 gives two entries, for index 2 and then index 0.
TEST(ConfigPending, TheQueueKeepsOneEntryPerOptionInFirstQueuedOrder) {
    Config config("General", "general", false);
    declare_options(config);
    config.queue_change_notification(2, OptionUpdateType::Disabled);
    config.queue_change_notification(0, OptionUpdateType::Hidden);
    config.queue_change_notification(2, OptionUpdateType::Disabled);
    config.queue_change_notification(2, OptionUpdateType::Description);

    std::vector<QueuedOptionUpdate> queued = config.get_queued_updates();
    // Stops the test here if the size is wrong, because the lines below index both entries.
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[0].option_index, 2u);
    // Repeated types are kept, so Disabled appears twice. A consumer that counts updates relies on
    // this, since merging equal types would lose toggles made between two drains.
    EXPECT_EQ(queued[0].types, (std::vector<OptionUpdateType>{OptionUpdateType::Disabled, OptionUpdateType::Disabled,
                                                              OptionUpdateType::Description}));
    EXPECT_EQ(queued[1].option_index, 0u);
    EXPECT_EQ(queued[1].types, std::vector<OptionUpdateType>{OptionUpdateType::Hidden});
    config.clear_queued_updates();
    EXPECT_TRUE(config.get_queued_updates().empty());
}

} // namespace
