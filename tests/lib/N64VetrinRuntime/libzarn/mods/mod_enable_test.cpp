/*
 * Switches mods on and off, moves them in the order and checks what follows: the enabled and
 * auto-enabled flags, the calls to content type handlers, the texture pack actions and the config
 * saves. A mod the user switched on and one that is on because another needs it are separate
 * states, and a mod is active while either holds. Mods are added straight to the context by
 * add_mod. The last argument of enable_mod asks for a save, which is written later and not during
 * the call.
 */
#include "mod_context_fixture.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

namespace {

using zarn::mods::ModContentType;
using zarn::mods::ModContext;
using zarn::mods::ModContextTestAccess;
using zarn::test::add_mod;
using zarn::test::order_ids;
using zarn::test::take_pack_actions;
using Actions = std::vector<std::string>;

// Keeps those of the given ids that are auto-enabled, so a test compares the whole set at once and
// also notices a mod that should have been dropped.
std::set<std::string> auto_enabled(const ModContext& context, std::initializer_list<const char*> ids) {
    std::set<std::string> found;
    for (const char* id : ids) {
        if (context.is_mod_auto_enabled(id)) {
            found.insert(id);
        }
    }
    return found;
}

class ModEnableTest : public testing::Test {
protected:
    void SetUp() override {
        take_pack_actions();
        // Saves go nowhere: the list is never applied from a file.
        context.set_mods_config_path(dir / "mods.json");
    }

    // Declared before the context and so destroyed after it: the folder for saves outlives the
    // context that writes to it.
    zarn::test::ScratchDir dir;
    ModContext context;
};

TEST_F(ModEnableTest, DependenciesAreEnabledAndDroppedWithTheirUsers) {
    add_mod(context, {.id = "A", .requires_ids = {"B"}});
    add_mod(context, {.id = "B", .requires_ids = {"C"}});
    add_mod(context, {.id = "C"});
    add_mod(context, {.id = "D", .requires_ids = {"C", "missing"}, .optional_ids = {"B"}});

    context.enable_mod("A", true, false);
    EXPECT_EQ(auto_enabled(context, {"A", "B", "C", "D"}), (std::set<std::string>{"B", "C"}));
    // This reports the user's own choice only, so a mod pulled in by another reads as false here.
    EXPECT_FALSE(context.is_mod_enabled("B"));
    context.enable_mod("A", false, false);
    EXPECT_EQ(auto_enabled(context, {"A", "B", "C", "D"}), std::set<std::string>{});

    // An optional dependency is never enabled; one not installed still counts.
    context.enable_mod("D", true, false);
    EXPECT_EQ(auto_enabled(context, {"A", "B", "C", "D"}), std::set<std::string>{"C"});
    EXPECT_TRUE(context.is_mod_auto_enabled("missing"));
    context.enable_mod("A", true, false);
    context.enable_mod("A", false, false);
    // D still needs C.
    EXPECT_EQ(auto_enabled(context, {"A", "B", "C", "D"}), std::set<std::string>{"C"});
}

TEST_F(ModEnableTest, DependencyCycleEnds) {
    add_mod(context, {.id = "A", .requires_ids = {"B"}});
    add_mod(context, {.id = "B", .requires_ids = {"A"}});
    // The walk goes from A to B and back to A, so A ends up auto-enabled on top of the user's
    // choice. It has to stop at a mod it has already marked, or it would never return.
    context.enable_mod("A", true, false);
    EXPECT_EQ(auto_enabled(context, {"A", "B"}), (std::set<std::string>{"A", "B"}));
    // Now A and B are needed only by each other, and that must not keep the pair on.
    context.enable_mod("A", false, false);
    EXPECT_EQ(auto_enabled(context, {"A", "B"}), std::set<std::string>{});
}

TEST_F(ModEnableTest, LoadedModsChangeOnlyWhenToggleableAndForTheLoadedGame) {
    context.register_game("game");
    context.register_game("other");
    // Content type 0 cannot be switched while a game is loaded; the next mod has no content and so
    // nothing that forbids it.
    add_mod(context, {.id = "code", .content = {0}, .games = {0}});
    add_mod(context, {.id = "plain", .games = {0}});
    add_mod(context, {.id = "foreign", .games = {1}});
    std::atomic<int> writes = 0;
    ModContextTestAccess::on_mods_config_written(context, [&](auto) { writes++; });
    context.load_mods_config();
    // Done before a game is loaded, when this mod may still be switched.
    context.enable_mod("code", true, false);
    ModContextTestAccess::set_loaded_game(context, 0);

    context.enable_mod("code", false, true);
    // The loaded game has index 0 and this mod lists only game 1, so the call is refused.
    context.enable_mod("foreign", true, true);
    EXPECT_TRUE(context.is_mod_enabled("code"));
    EXPECT_FALSE(context.is_mod_enabled("foreign"));
    // A save comes some time after the change that asks for it, so a count of zero proves
    // something only after a wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(1300));
    EXPECT_EQ(writes.load(), 0);
    context.enable_mod("plain", true, true);
    EXPECT_TRUE(context.is_mod_enabled("plain"));
    EXPECT_TRUE(zarn::test::eventually([&] { return writes.load() == 1; }));
    ModContextTestAccess::set_loaded_game(context, -1);
}

TEST_F(ModEnableTest, HandlersRunOnlyWhileModsAreLoaded) {
    ModContext& c = context;
    std::vector<std::string> calls;
    // A context of its own would register the type first; this one adds it to
    // the registry the way the constructor does.
    const std::size_t type = c.register_content_type(
        {"marker", true, [&](ModContext&, zarn::mods::ModHandle& mod) { calls.push_back("+" + mod.manifest.mod_id); },
         [&](ModContext&, zarn::mods::ModHandle& mod) { calls.push_back("-" + mod.manifest.mod_id); },
         [&](ModContext&) { calls.push_back("order"); }});
    add_mod(c, {.id = "A", .requires_ids = {"B"}, .content = {type}, .games = {0}});
    add_mod(c, {.id = "B", .content = {type}, .games = {0}});
    c.register_game("game");
    c.enable_mod("A", true, false);
    c.enable_mod("A", false, false);
    EXPECT_TRUE(calls.empty());
    ModContextTestAccess::set_loaded_game(c, 0);
    c.enable_mod("A", true, false);
    // The mod itself comes first and its dependency second, both when switching on and when
    // switching off.
    EXPECT_EQ(calls, (Actions{"+A", "+B"}));
    c.enable_mod("A", true, false);
    EXPECT_EQ(calls.size(), 2u);
    c.enable_mod("A", false, false);
    EXPECT_EQ(calls, (Actions{"+A", "+B", "-A", "-B"}));
    // Both mods are off by now, yet the order callback still runs: it does not depend on a mod of
    // the type being active.
    c.set_mod_index("", "B", 0);
    EXPECT_EQ(calls.back(), "order");
    ModContextTestAccess::set_loaded_game(c, -1);
}

TEST_F(ModEnableTest, BlockedModsNeitherChangeNorAreEnabledAsDependencies) {
    add_mod(context, {.id = "A", .requires_ids = {"B:1.0.0"}});
    add_mod(context, {.id = "B", .version = {1, 0, 0, {}}});
    add_mod(context, {.id = "C", .version = {2, 0, 0, {}}});
    ModContextTestAccess::block(context, "B", {2, {1, 2, 3, {}}});
    ModContextTestAccess::block(context, "C", {3, {-1, -1, -1, {}}});
    context.enable_mod("C", true, false);
    EXPECT_FALSE(context.is_mod_enabled("C"));
    // The installed B has just the version A asks for, so the block alone keeps it from being
    // auto-enabled. A is switched on all the same.
    context.enable_mod("A", true, false);
    EXPECT_TRUE(context.is_mod_enabled("A"));
    EXPECT_FALSE(context.is_mod_auto_enabled("B"));
}

TEST_F(ModEnableTest, SetModIndexMovesAmongTheModsOfOneGame) {
    context.register_game("g");
    context.register_game("h");
    add_mod(context, {.id = "A", .games = {0}});
    add_mod(context, {.id = "x", .games = {1}});
    add_mod(context, {.id = "B", .games = {0}});
    add_mod(context, {.id = "y", .games = {1}});
    add_mod(context, {.id = "C", .games = {0}});
    // The cases run in turn on one context, so each expected order is the starting point of the
    // next. The index counts only mods of the named game, and all mods if the name is empty.
    struct Case {
        const char* game;
        const char* mod;
        std::size_t index;
        std::vector<std::string> order;
    };
    // The results are those of taking the mod out and putting it before the mod of that game now
    // at the index. With A x B y C, moving B to 1 leaves A x y C; C is number 1 of its game there,
    // so the order becomes A x y B C. An index past the last one, such as 7, means the end of the
    // whole list.
    const Case cases[] = {
        {"g", "C", 0, {"C", "A", "x", "B", "y"}},
        {"g", "C", 7, {"A", "x", "B", "y", "C"}},
        // In place: the order stays.
        {"g", "C", 2, {"A", "x", "B", "y", "C"}},
        {"g", "B", 1, {"A", "x", "y", "B", "C"}},
        {"g", "A", 1, {"x", "y", "B", "A", "C"}},
        {"", "C", 1, {"x", "C", "y", "B", "A"}},
        // No mod counts for an unknown game: the mod goes last.
        {"unknown", "A", 0, {"x", "C", "y", "B", "A"}},
        {"g", "nobody", 0, {"x", "C", "y", "B", "A"}},
    };
    for (const Case& c : cases) {
        context.set_mod_index(c.game, c.mod, c.index);
        EXPECT_EQ(order_ids(context), c.order) << c.game << " " << c.mod << " " << c.index;
        // The lookup from id to position must follow each move for the mods that were shifted too,
        // not just for the one moved.
        for (std::size_t position = 0; position < c.order.size(); position++) {
            EXPECT_EQ(context.mod_index_for_id(c.order[position]), position);
        }
    }
}

TEST_F(ModEnableTest, CountModsCountsGameModesOfAGame) {
    context.register_game("g");
    context.register_game("h");
    add_mod(context, {.id = "A", .games = {0}, .custom_gamemode = true});
    add_mod(context, {.id = "B", .games = {0}, .custom_gamemode = true});
    add_mod(context, {.id = "C", .games = {1}, .custom_gamemode = true});
    add_mod(context, {.id = "D", .requires_ids = {"B"}, .games = {0}});
    // With true, modes count whether on or off; with false, only active ones do.
    EXPECT_EQ(context.count_mods("g", true), 2u);
    EXPECT_EQ(context.count_mods("g", false), 0u);
    // D is no game mode and is not counted, but it pulls in B, and being auto-enabled is enough:
    // the count goes from 0 to 1.
    context.enable_mod("D", true, false);
    EXPECT_EQ(context.count_mods("g", false), 1u);
    EXPECT_EQ(context.count_mods("", true), 3u);
    EXPECT_EQ(context.count_mods("nothing", true), 0u);
}

TEST_F(ModEnableTest, TexturePacksGetOneActionPerChangeOfTheirActiveState) {
    const std::size_t pack = context.texture_pack_content_type_id;
    add_mod(context, {.id = "user", .requires_ids = {"P"}});
    add_mod(context, {.id = "P", .content = {pack}});
    add_mod(context, {.id = "Q", .content = {pack}});
    add_mod(context, {.id = "plain"});

    context.enable_mod("Q", true, true);
    EXPECT_EQ(take_pack_actions(), Actions{"+Q"});
    context.enable_mod("Q", true, true);
    EXPECT_EQ(take_pack_actions(), Actions{});
    context.enable_mod("user", true, true);
    EXPECT_EQ(take_pack_actions(), Actions{"+P"});
    // Enabled by the user as well: already shown.
    context.enable_mod("P", true, true);
    EXPECT_EQ(take_pack_actions(), Actions{});
    // The user's switch goes off but the mod that requires P is still on, so P stays active. Its
    // pack is hidden only when that mod goes off as well.
    context.enable_mod("P", false, true);
    EXPECT_EQ(take_pack_actions(), Actions{});
    context.enable_mod("user", false, true);
    EXPECT_EQ(take_pack_actions(), Actions{"-P"});
    // Neither a mod without a pack nor a move in the order changes which packs are active, even
    // with an index past the four mods.
    context.enable_mod("plain", true, true);
    context.set_mod_index("", "Q", 0);
    context.set_mod_index("", "Q", 9);
    context.set_mod_index("", "Q", 3);
    EXPECT_EQ(take_pack_actions(), Actions{});
    context.enable_mod("Q", false, true);
    EXPECT_EQ(take_pack_actions(), Actions{"-Q"});

    // At start-up, from the list; and a rescan first hides what was shown.
    zarn::test::write_text(dir / "mods.json", R"({"enabled_mods": ["Q"], "mod_order": ["P", "Q"]})");
    context.load_mods_config();
    EXPECT_EQ(take_pack_actions(), Actions{"+Q"});
    context.reset_mods();
    EXPECT_EQ(take_pack_actions(), Actions{"-Q"});
}

TEST_F(ModEnableTest, SavesAreQueuedUnlessTheChangeIsRefused) {
    std::atomic<int> writes = 0;
    ModContextTestAccess::on_mods_config_written(context, [&](auto) { writes++; });
    add_mod(context, {.id = "A"});
    context.load_mods_config();
    // Both calls are refused for an id that is not installed, and a refused call must not queue a
    // save even when asked to.
    context.enable_mod("nobody", true, true);
    context.set_mod_index("", "nobody", 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1300));
    EXPECT_EQ(writes.load(), 0);
    // Disabling a mod that is off changes nothing but still saves.
    context.enable_mod("A", false, true);
    ASSERT_TRUE(zarn::test::eventually([&] { return writes.load() == 1; }));
}

} // namespace
