/*
 * Registers made-up games and checks what the registry hands back: lookup by id, order of
 * registration, and the choice of a current game. The registry and the current game are shared by
 * the tests of one process, so each test uses ids of its own and the current game is cleared
 * before it is examined.
 */
#include "zarn/core/game.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace {

zarn::GameDescriptor make_game(const std::string& id, const std::string& name) {
    zarn::GameDescriptor game;
    game.game_id = id;
    game.display_name = name;
    game.internal_name = "TEST GAME";
    game.save_type = zarn::SaveType::Sram;
    // The 32-bit address 0x80000400, sign-extended to 64 bits.
    game.entry_vram = static_cast<std::int64_t>(0xFFFFFFFF80000400ull);
    return game;
}

TEST(GameRegistry, FirstRegistrationOfAnIdIsKept) {
    std::vector<std::uint8_t> thumbnail{1, 2, 3};
    zarn::GameDescriptor game = make_game("test.registry.first", "First");
    game.thumbnail = thumbnail;
    EXPECT_TRUE(zarn::register_game(game));
    // A repeated id still reports success, although its descriptor is dropped.
    EXPECT_TRUE(zarn::register_game(make_game("test.registry.first", "Second")));
    // The registry keeps its own copy of the thumbnail.
    thumbnail.assign({9, 9, 9});

    const zarn::GameDescriptor* found = zarn::find_game("test.registry.first");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->display_name, "First");
    EXPECT_EQ(std::vector<std::uint8_t>(found->thumbnail.begin(), found->thumbnail.end()),
              (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(zarn::find_game("test.registry.absent"), nullptr);
}

TEST(GameRegistry, IdsComeInRegistrationOrder) {
    zarn::register_game(make_game("test.order.b", "B"));
    zarn::register_game(make_game("test.order.a", "A"));
    std::vector<std::string> ids = zarn::registered_game_ids();
    auto b = std::find(ids.begin(), ids.end(), "test.order.b");
    auto a = std::find(ids.begin(), ids.end(), "test.order.a");
    ASSERT_NE(a, ids.end());
    // B was registered first, so a list sorted by id would fail. Just the relative order is
    // compared, since other tests' games may be in the list too.
    EXPECT_LT(b, a);
}

TEST(GameRegistry, CurrentGameIsSetAndCleared) {
    zarn::register_game(make_game("test.current", "Current"));
    zarn::clear_current_game();
    // With no game chosen, asking for the id throws, while current_game() answers with a null
    // pointer.
    EXPECT_THROW(zarn::get_current_game_id(), std::bad_optional_access);
    EXPECT_EQ(zarn::current_game(), nullptr);
    zarn::set_current_game("test.current", "mode");
    EXPECT_EQ(zarn::get_current_game_id(), "test.current");
    EXPECT_EQ(zarn::get_current_game_mode_id(), "mode");
    ASSERT_NE(zarn::current_game(), nullptr);
    EXPECT_EQ(zarn::current_game()->display_name, "Current");
    zarn::clear_current_game();
    EXPECT_THROW(zarn::get_current_game_id(), std::bad_optional_access);
}

TEST(GameRegistryDeathTest, EmptyDisplayNameEndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The call ends the process, so it runs in a child whose exit code and standard error are
    // checked.
    EXPECT_EXIT(zarn::register_game(make_game("test.noname", "")), testing::ExitedWithCode(1),
                "Game display name was not set.\n"
                "Exiting with exit status '1'. Function register_game, at file "
                "lib/N64VetrinRuntime/libzarn/src/zarn:78");
}

} // namespace
