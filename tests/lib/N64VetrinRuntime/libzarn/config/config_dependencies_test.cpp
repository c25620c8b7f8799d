/*
 * Checks how one option's value hides or disables others, first on a bare rule table and then
 * through a whole Config. Changing or loading a source evaluates its rules; a dependent whose
 * state flips gets an update in a queue that the tests read or take. Pages built with true as the
 * last constructor argument keep changes pending, and there the rules judge the pending value.
 * Options are named by id when they are set and by declaration index when they are queried, so the
 * order of declaration matters throughout.
 */
#include "config_fixture.hpp"
#include "zarn/config/config.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace zarn::config;
using zarn::test::read_text;
using zarn::test::write_text;

using Types = std::vector<OptionUpdateType>;

// ConfigValue equality compares the kind held before the value, so a rule for the u32 2 does not
// match the number 2.0, nor does true match the u32 1. A rule is active when the source equals one
// of its listed values, which makes an empty list inactive for every source value.
TEST(OptionDependencies, ARuleMatchesOnlyEqualValuesOfTheSameKind) {
    struct Case {
        const char* name;
        std::vector<ConfigValue> rule;
        ConfigValue source;
        bool active;
    };
    const Case cases[] = {
        {"number rule, number source", {2.0}, 2.0, true},
        {"u32 rule, number source", {std::uint32_t{2}}, 2.0, false},
        {"one of two entry values", {std::uint32_t{0}, std::uint32_t{1}}, std::uint32_t{1}, true},
        {"entry value not listed", {std::uint32_t{0}, std::uint32_t{1}}, std::uint32_t{2}, false},
        {"empty list", {}, std::uint32_t{0}, false},
        {"bool rule, u32 source", {true}, std::uint32_t{1}, false},
        {"string", {std::string("a"), std::string("b")}, std::string("b"), true},
    };
    for (const Case& c : cases) {
        OptionDependencies rules;
        rules.add(5, 1, c.rule);
        // The arguments of add are dependent, source and values. Evaluating source 1 reports
        // dependent 5 even when its rule is inactive, as false, so the result has one entry in
        // each case; callers need that entry to undo a state.
        auto result = rules.evaluate(1, c.source);
        ASSERT_EQ(result.size(), 1u) << c.name;
        EXPECT_EQ(result.at(5), c.active) << c.name;
    }

    // A source that no rule names gives an empty result rather than an error.
    OptionDependencies rules;
    EXPECT_TRUE(rules.evaluate(0, std::uint32_t{0}).empty());
}

TEST(OptionDependencies, DeclaringADependentAgainReplacesItsValues) {
    OptionDependencies rules;
    // The second add swaps the value list {1} for {2} but keeps the link from source 0, so
    // dependent 3 is still evaluated for both sources.
    rules.add(3, 0, {std::uint32_t{1}});
    rules.add(3, 1, {std::uint32_t{2}});
    // Both sources now judge dependent 3 by the second list.
    EXPECT_FALSE(rules.evaluate(0, std::uint32_t{1}).at(3));
    EXPECT_TRUE(rules.evaluate(0, std::uint32_t{2}).at(3));
    EXPECT_TRUE(rules.evaluate(1, std::uint32_t{2}).at(3));
}

// Source "mode" (enum 0..2), dependents "detail" and "extra".
void declare_rule_options(Config& config) {
    // Declaration order fixes the indices used below: mode is 0, detail is 1, extra is 2. The last
    // argument makes Low, value 0, the starting mode.
    config.add_enum_option("mode", "Mode", "", {{0, "Low"}, {1, "Mid"}, {2, "High"}}, 0);
    config.add_bool_option("detail", "Detail", "", false);
    config.add_bool_option("extra", "Extra", "", false);
}

// Loading reads and writes page files, so tests that load take this fixture and never touch the
// real data folder.
class ConfigRules : public testing::Test {
protected:
    zarn::test::ScratchDataFolder data;
};

TEST_F(ConfigRules, AHideRuleFollowsTheStoredAndTheChangedSource) {
    Config config("General", "general", false);
    declare_rule_options(config);
    config.add_hidden_dependency("detail", "mode", {std::uint32_t{0}, std::uint32_t{1}});
    write_text(data / "general.json", R"({"mode": "High"})");

    ASSERT_TRUE(config.load());
    // The stored High is value 2, which the rule does not list, so detail stays visible and the
    // load leaves nothing queued.
    EXPECT_FALSE(config.is_option_hidden(1));
    EXPECT_TRUE(config.get_queued_updates().empty());

    config.set_option_value("mode", std::uint32_t{0});
    EXPECT_TRUE(config.is_option_hidden(1));
    // Taking the updates also empties the queue, so the check after the next change sees only what
    // that change adds.
    std::vector<QueuedOptionUpdate> queued = config.take_queued_updates();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].option_index, 1u);
    EXPECT_EQ(queued[0].types, Types{OptionUpdateType::Hidden});

    // Mid is listed just as Low is. The hidden state does not flip, and only a flip queues an
    // update.
    config.set_option_value("mode", std::uint32_t{1});
    EXPECT_TRUE(config.is_option_hidden(1));
    EXPECT_TRUE(config.get_queued_updates().empty());
}

TEST_F(ConfigRules, OnAConfirmedPageRulesFollowThePendingValue) {
    Config config("Graphics", "graphics", true);
    declare_rule_options(config);
    config.add_hidden_dependency("detail", "mode", {std::uint32_t{0}, std::uint32_t{1}});
    config.add_disable_dependency("extra", "mode", std::uint32_t{1});
    write_text(data / "graphics.json", R"({"mode": "High"})");
    ASSERT_TRUE(config.load());

    // The page needs confirmation, so Mid is only pending. Both rules list value 1 and act at
    // once, while the committed value read below is still the stored 2.
    config.set_option_value("mode", std::uint32_t{1});
    EXPECT_TRUE(config.is_option_hidden(1));
    EXPECT_TRUE(config.is_option_disabled(2));
    EXPECT_EQ(config.get_option_value("mode"), ConfigValue{std::uint32_t{2}});

    // Reverting puts the pending mode back to 2 and runs the rules again, which shows and enables
    // both dependents.
    config.revert_pending();
    EXPECT_FALSE(config.is_option_hidden(1));
    EXPECT_FALSE(config.is_option_disabled(2));
    std::vector<QueuedOptionUpdate> queued = config.take_queued_updates();
    // Entries in the order first queued: the change queued the disable rule's
    // update before the hide rule's; the revert adds Value for every row and
    // then the rules' updates again.
    ASSERT_EQ(queued.size(), 3u);
    // Each option has one entry that collects its types in order, repeats included. For extra they
    // are Disabled from the change, Value from the revert, then Disabled from the rule switching
    // off.
    EXPECT_EQ(queued[0].option_index, 2u);
    EXPECT_EQ(queued[0].types,
              (Types{OptionUpdateType::Disabled, OptionUpdateType::Value, OptionUpdateType::Disabled}));
    EXPECT_EQ(queued[1].option_index, 1u);
    EXPECT_EQ(queued[1].types, (Types{OptionUpdateType::Hidden, OptionUpdateType::Value, OptionUpdateType::Hidden}));
    // The mode row comes last because setting its value queued nothing for the row itself; only
    // the revert did.
    EXPECT_EQ(queued[2].option_index, 0u);
    EXPECT_EQ(queued[2].types, Types{OptionUpdateType::Value});
}

TEST_F(ConfigRules, AnOptionHiddenByItsRecordIgnoresItsRules) {
    Config config("General", "general", false);
    declare_rule_options(config);
    // The final true hides the option in its own record. That wins over any rule.
    config.add_bool_option("secret", "Secret", "", false, true);
    config.add_hidden_dependency("secret", "mode", {std::uint32_t{1}});
    ASSERT_TRUE(config.load());
    // Starts the queue empty, so the last check covers only the two changes of mode.
    config.take_queued_updates();

    EXPECT_TRUE(config.is_option_hidden(3));
    config.set_option_value("mode", std::uint32_t{1});
    // Going from Mid to High turns the rule from active to inactive, which would show an ordinary
    // option. This one stays hidden, and neither change queues an update.
    config.set_option_value("mode", std::uint32_t{2});
    EXPECT_TRUE(config.is_option_hidden(3));
    EXPECT_TRUE(config.get_queued_updates().empty());
}

TEST_F(ConfigRules, RulesAndDirectControlShareTheDisabledState) {
    Config config("General", "general", false);
    declare_rule_options(config);
    config.add_disable_dependency("extra", "mode", {std::uint32_t{2}});
    ASSERT_TRUE(config.load());

    // Direct control and rules write one shared flag, so the latest write wins: a manual disable
    // lasts only until the source's rules are next evaluated.
    config.set_option_disabled("extra", true);
    EXPECT_TRUE(config.is_option_disabled(2));
    // The rule is inactive for "Mid": its evaluation enables the option again.
    config.set_option_value("mode", std::uint32_t{1});
    EXPECT_FALSE(config.is_option_disabled(2));
    std::vector<QueuedOptionUpdate> queued = config.take_queued_updates();
    ASSERT_EQ(queued.size(), 1u);
    // The first Disabled comes from the direct call, the second from the rule clearing the flag.
    EXPECT_EQ(queued[0].types, (Types{OptionUpdateType::Disabled, OptionUpdateType::Disabled}));
}

TEST(ConfigDirectControl, EachOperationQueuesWhatTheMenusRefresh) {
    Config config("Graphics", "graphics", true);
    declare_rule_options(config);

    config.set_option_disabled("detail", false); // already enabled: nothing
    EXPECT_TRUE(config.get_queued_updates().empty());
    config.set_option_disabled("detail", true);
    config.set_option_disabled("detail", true); // unchanged: nothing
    EXPECT_TRUE(config.is_option_disabled(1));

    EXPECT_EQ(config.get_option_disabled_reason(1), "");
    config.set_option_disabled_reason("detail", "Not supported by your GPU");
    config.set_option_disabled_reason("detail", "Not supported by your GPU"); // queued again
    EXPECT_EQ(config.get_option_disabled_reason(1), "Not supported by your GPU");

    config.set_option_description("extra", "New text");
    EXPECT_EQ(config.get_option(2).description, "New text");
    EXPECT_EQ(config.get_option_description(2), "New text");

    std::vector<QueuedOptionUpdate> queued = config.take_queued_updates();
    // Six setter calls leave two entries, one for each option touched, in the order in which the
    // options were first queued.
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[0].option_index, 1u);
    EXPECT_EQ(queued[0].types,
              (Types{OptionUpdateType::Disabled, OptionUpdateType::DisabledReason, OptionUpdateType::DisabledReason}));
    EXPECT_EQ(queued[1].option_index, 2u);
    EXPECT_EQ(queued[1].types, Types{OptionUpdateType::Description});
}

TEST(ConfigDirectControl, EnumEntriesAreDisabledOneByOne) {
    Config config("Graphics", "graphics", true);
    declare_rule_options(config);

    // Here the second argument is the entry's value, while is_enum_entry_disabled takes its
    // position. In this enum both numbers agree, so a mix-up of the two would not show.
    EXPECT_FALSE(config.is_enum_option_disabled(0, 2));
    config.set_enum_option_disabled("mode", 2, true);
    EXPECT_TRUE(config.is_enum_option_disabled(0, 2));
    EXPECT_FALSE(config.is_enum_option_disabled(0, 1));
    EXPECT_FALSE(config.is_enum_option_disabled(0, 0));
    // By position: "High" is the third entry.
    EXPECT_TRUE(config.is_enum_entry_disabled(0, 2));
    EXPECT_FALSE(config.is_enum_entry_disabled(0, 0));
    // A position past the last entry reads as not disabled instead of failing.
    EXPECT_FALSE(config.is_enum_entry_disabled(0, 7));
    EXPECT_FALSE(config.is_enum_entry_disabled(1, 0)); // not an enum

    config.set_enum_option_disabled("mode", 2, false);
    config.set_enum_option_disabled("mode", 2, false); // queued every time
    EXPECT_FALSE(config.is_enum_option_disabled(0, 2));
    std::vector<QueuedOptionUpdate> queued = config.take_queued_updates();
    ASSERT_EQ(queued.size(), 1u);
    // One disabling call and two enabling ones each add a type, even though the last call changes
    // nothing.
    EXPECT_EQ(queued[0].types,
              (Types{OptionUpdateType::EnumDisabled, OptionUpdateType::EnumDisabled, OptionUpdateType::EnumDisabled}));
}

TEST(ConfigDirectControl, EntryValueFormsOfTheRules) {
    Config config("General", "general", false);
    declare_rule_options(config);
    config.add_option(ConfigOption{"level", "", "", false, ConfigOptionType::Number, NumberOptionData{}});
    // Plain unsigned arguments can stand in for a value list. They are stored as u32 values, as
    // the schema check below shows for 0 and 2.
    config.add_disable_dependency("detail", "mode", 0u, 2u);
    config.add_hidden_dependency("extra", "level", 2u);

    EXPECT_EQ(config.schema().disable_dependencies.values_by_dependent.at(1),
              (std::vector<ConfigValue>{std::uint32_t{0}, std::uint32_t{2}}));
    // Evaluates the rules of mode for its current value without changing it. That value is 0,
    // which is listed, so detail becomes disabled.
    config.update_option_dependents(0);
    EXPECT_TRUE(config.is_option_disabled(1));
    config.set_option_value("mode", std::uint32_t{1});
    EXPECT_FALSE(config.is_option_disabled(1));
    config.set_option_value("mode", std::uint32_t{2});
    EXPECT_TRUE(config.is_option_disabled(1));

    // The entry value 2 never matches the number 2.0.
    config.set_option_value("level", 2.0);
    EXPECT_FALSE(config.is_option_hidden(2));
}

TEST(ConfigDirectControl, RulesAddedThroughTheSchemaWork) {
    Config config = Config::init_mod_config();
    declare_rule_options(config);
    // The schema's table takes indices instead of ids, dependent first: extra is 2 and mode is 0.
    // A rule added this way is followed by later changes like one declared by id.
    config.schema().hidden_dependencies.add(2, 0, {std::uint32_t{1}});
    config.set_option_value("mode", std::uint32_t{1});
    EXPECT_TRUE(config.is_option_hidden(2));
}

} // namespace
