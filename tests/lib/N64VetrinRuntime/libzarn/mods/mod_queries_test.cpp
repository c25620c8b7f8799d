/*
 * Checks what a ModContext answers about dependencies, blocked versions, ids, configs and mod
 * details. Each test fills its own context through add_mod, and ModContextTestAccess sets state
 * such as loaded mods and block entries directly. Two numberings run through the tests: the index
 * a mod gets when it is added, and its position in the load order, which set_mod_index changes.
 * They agree until a mod is moved, so the last test reorders the mods to tell them apart.
 */
#include "mod_context_fixture.hpp"
#include "zarn/core/version.hpp"

#include <gtest/gtest.h>

namespace {

using zarn::ProjectVersion;
using zarn::mods::ModContext;
using zarn::mods::ModContextTestAccess;
using zarn::mods::no_mod_index;
using zarn::test::add_mod;

TEST(ModQueriesTest, DependencyStatus) {
    ModContext context;
    add_mod(context, {.id = "needs", .requires_ids = {"dep", "absent"}, .optional_ids = {"opt"}});
    add_mod(context, {.id = "dep", .version = {1, 2, 3, "-beta"}});
    add_mod(context, {.id = "other"});
    ModContextTestAccess::mark_loaded(context, "dep");
    ModContextTestAccess::mark_loaded(context, "other");
    // This reference points into the manifest held by the context, so each write to
    // dependency.version in the loop below changes what the next is_dependency_met call compares
    // against. One context can therefore serve the whole table.
    zarn::mods::Dependency& dependency = ModContextTestAccess::handle(context, 0).manifest.dependencies[0];
    ASSERT_EQ(dependency.id, "dep");
    struct Case {
        ProjectVersion required;
        std::int32_t result;
    };
    // The loaded dep is 1.2.3-beta. It meets 1.1.9 because minor 2 beats 1 before the patch
    // numbers count, and it gives 3 for 1.3.0 because 2 is below 3. A required plain 1.2.3 is met
    // too, so the "-beta" suffix does not rank the loaded mod lower.
    const Case cases[] = {
        {{1, 2, 3, {}}, 0}, {{1, 1, 9, {}}, 0}, {{1, 3, 0, {}}, 3}, {{1, 2, 4, "-beta"}, 3}, {{0, 0, 0, {}}, 0},
    };
    for (const Case& c : cases) {
        dependency.version = c.required;
        EXPECT_EQ(context.is_dependency_met(0, "dep"), c.result) << zarn::Version::to_string(c.required);
    }
    // Not declared although loaded; declared (also optional) but not loaded.
    EXPECT_EQ(context.is_dependency_met(0, "other"), 1);
    EXPECT_EQ(context.is_dependency_met(0, "absent"), 2);
    EXPECT_EQ(context.is_dependency_met(0, "opt"), 2);
}

TEST(ModQueriesTest, BlockList) {
    ModContext context;
    EXPECT_FALSE(context.is_mod_version_blocked("any", {1, 0, 0, {}}));
    EXPECT_EQ(context.get_mod_block_reason("any"), 0);
    // A block entry is a reason plus the highest blocked version. Three times -1 with no suffix
    // covers every version, but reason 0 switches the entry off, and a suffix as in "labelled"
    // stops the -1 values from acting as that wildcard.
    ModContextTestAccess::block(context, "m", {2, {1, 2, 3, {}}});
    ModContextTestAccess::block(context, "all", {3, {-1, -1, -1, {}}});
    ModContextTestAccess::block(context, "none", {0, {-1, -1, -1, {}}});
    ModContextTestAccess::block(context, "labelled", {1, {-1, -1, -1, "-x"}});
    struct Case {
        const char* id;
        ProjectVersion version;
        bool blocked;
    };
    // With the limit at 1.2.3, version 0.9.9 is blocked because the major number decides first,
    // and 1.2.4 is the first patch that passes. The "-rc" suffix does not lift 1.2.3 over the
    // limit.
    const Case cases[] = {
        {"m", {1, 2, 3, {}}, true},         {"m", {1, 2, 0, {}}, true},    {"m", {0, 9, 9, {}}, true},
        {"m", {1, 2, 3, "-rc"}, true},      {"m", {1, 2, 4, {}}, false},   {"m", {2, 0, 0, {}}, false},
        {"m", {1, 3, 0, {}}, false},        {"all", {99, 0, 0, {}}, true}, {"none", {0, 0, 0, {}}, false},
        {"labelled", {0, 0, 0, {}}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(context.is_mod_version_blocked(c.id, c.version), c.blocked)
            << c.id << " " << zarn::Version::to_string(c.version);
    }
    EXPECT_EQ(context.get_mod_block_reason("m"), 2);
    EXPECT_EQ(context.get_mod_block_reason("none"), 0);
}

TEST(ModQueriesTest, UnknownIdsGiveTheEmptyAnswers) {
    ModContext context;
    add_mod(context, {.id = "known"});
    EXPECT_FALSE(context.get_details_for_mod("x").has_value());
    EXPECT_EQ(context.get_mod_config("x"), nullptr);
    EXPECT_TRUE(context.get_mod_config_schema("x").options.empty());
    EXPECT_TRUE(context.get_mod_thumbnail("x").empty());
    EXPECT_EQ(context.mod_path_for_id("x"), std::filesystem::path());
    EXPECT_EQ(context.mod_id_for_path("x.nzm"), "");
    EXPECT_EQ(context.mod_index_for_id("x"), no_mod_index);
    // The only mod has index 0, so index 1 is out of range; the answer is then the variant's first
    // alternative instead of an exception.
    EXPECT_EQ(context.get_mod_config_value(1, "flag").index(), 0u);
    EXPECT_FALSE(context.is_mod_enabled("x"));
    EXPECT_FALSE(context.is_mod_auto_enabled("x"));

    EXPECT_EQ(context.get_mod_config_schema("known").options.size(), 1u);
    EXPECT_EQ(context.get_mod_config_value(0, "flag"), zarn::config::ConfigValue(false));
    // Setting the option through the pointer must show up in the query by index, so both reach the
    // same stored config. The default has to be read before this line.
    context.get_mod_config("known")->set_option_value("flag", true);
    EXPECT_EQ(context.get_mod_config_value(0, "flag"), zarn::config::ConfigValue(true));
    EXPECT_EQ(context.mod_id_for_path("known.nzm"), "known");
    EXPECT_EQ(context.mod_path_for_id("known"), std::filesystem::path("/mods/known.nzm"));
    EXPECT_EQ(context.get_mod_display_name(0), "Mod known");
    EXPECT_EQ(context.get_mod_id(0), "known");
    EXPECT_EQ(context.get_mod_version(0).major, 1);
}

TEST(ModQueriesTest, DetailsFollowTheOrderAndTheGame) {
    ModContext context;
    context.register_game("g");
    context.register_game("h");
    add_mod(
        context,
        {.id = "A", .requires_ids = {"C:2.0.0"}, .games = {0}, .enabled_by_default = true, .version = {3, 1, 4, "-x"}});
    add_mod(context, {.id = "B", .games = {1}});
    add_mod(context, {.id = "C", .games = {0, 1}, .custom_gamemode = true});
    context.set_mod_index("", "C", 0);
    const std::vector<zarn::mods::ModDetails> all = context.get_mod_details("");
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].mod_id, "C");
    EXPECT_EQ(all[1].mod_id, "A");
    EXPECT_EQ(all[2].mod_id, "B");
    EXPECT_TRUE(all[0].custom_gamemode);
    EXPECT_EQ(all[1].display_name, "Mod A");
    EXPECT_EQ(all[1].version.suffix, "-x");
    EXPECT_TRUE(all[1].enabled_by_default);
    ASSERT_EQ(all[1].dependencies.size(), 1u);
    EXPECT_EQ(all[1].dependencies[0].id, "C");
    EXPECT_EQ(all[1].dependencies[0].version.major, 2);
    EXPECT_TRUE(all[1].runtime_toggleable);
    const std::vector<zarn::mods::ModDetails> h = context.get_mod_details("h");
    ASSERT_EQ(h.size(), 2u);
    EXPECT_EQ(h[0].mod_id, "C");
    EXPECT_EQ(h[1].mod_id, "B");
    EXPECT_TRUE(context.get_mod_details("unknown").empty());
    // The argument here is the index from adding: C was added third (2) and now stands first (0).
    // The next call goes by id and returns the order position, so B gives 2 although it was added
    // second.
    EXPECT_EQ(context.get_mod_order_index(2), 0u);
    EXPECT_EQ(context.mod_index_for_id("B"), 2u);
}

} // namespace
