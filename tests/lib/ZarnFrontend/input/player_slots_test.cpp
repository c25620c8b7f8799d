/*
 * Checks the slot tables without SDL devices: players are appended by direct calls, and the
 * pending and the committed list are read back through the same functions with a flag. The state
 * is global, so the fixture resets it before and after each test. Counts, limits and times are
 * checked at their edges.
 */
#include "zarninput/player_slots.hpp"
#include "zarninput/player_slots_testing.hpp"

#include "zarninput/input_layer.hpp"

#include "vetrin/time.hpp"

#include <gtest/gtest.h>

namespace {

using namespace zarninput;

class PlayerSlots : public testing::Test {
protected:
    void SetUp() override { reset_input_layer(); }
    void TearDown() override { reset_input_layer(); }
};

TEST_F(PlayerSlots, StartState) {
    EXPECT_FALSE(is_single_player_mode());
    EXPECT_EQ(get_player_count(), 4u);
    EXPECT_EQ(get_assigned_player_count(), 0u);
    // The minimum is not reached, yet needs_more_players() below is false too: it asks for players
    // only while an assignment runs.
    EXPECT_FALSE(has_minimum_players());
    EXPECT_FALSE(is_assigning_players());
    EXPECT_FALSE(needs_more_players());
    EXPECT_FALSE(has_pending_keyboard_player());
}

TEST_F(PlayerSlots, IndexesOutsideTheSlotsInUse) {
    start_player_assignment();
    add_keyboard_player();
    // The flag picks the list: true reads the pending players, false the committed ones. With one
    // pending player, index 0 is valid only in the first.
    EXPECT_TRUE(is_player_index_valid(0, true));
    EXPECT_FALSE(is_player_index_valid(1, true));
    EXPECT_FALSE(is_player_index_valid(0, false));
    EXPECT_FALSE(is_player_index_valid(-1, true));
    EXPECT_EQ(get_player_slot_state(0, true), InputDevice::Keyboard);
    EXPECT_EQ(get_player_slot_state(1, true), InputDevice::None);
    EXPECT_EQ(get_player_slot_state(200, true), InputDevice::None);
    EXPECT_EQ(get_player_slot_state(0, false), InputDevice::None);
    // A slot not in use answers 0, the same as an index far outside.
    EXPECT_EQ(get_player_assign_time(1), 0);
    EXPECT_EQ(get_player_assign_time(128), 0);
    EXPECT_GE(get_player_assign_time(0), 0);
    EXPECT_EQ(get_player_slot(500, true).is_keyboard, 0);
}

TEST_F(PlayerSlots, TheAssignTimeCountsFromTheLastPress) {
    start_player_assignment();
    // The clock is read on both sides of the join, so the stored time must lie between. With a
    // join at 102 after a first reading of 100, a query at 110 gives 8, within the 10 since that
    // reading.
    const std::int64_t before = vetrin::time_since_start();
    add_keyboard_player();
    const std::int64_t after = vetrin::time_since_start();
    const PlayerSlot slot = get_player_slot(0, true);
    EXPECT_GE(slot.assign_time, before);
    EXPECT_LE(slot.assign_time, after);
    const std::int64_t since = get_player_assign_time(0);
    EXPECT_LE(since, vetrin::time_since_start() - before);
}

TEST_F(PlayerSlots, NeedingMorePlayersUntilTheMinimumJoined) {
    set_player_count_range(2, 4);
    start_player_assignment();
    EXPECT_TRUE(needs_more_players());
    EXPECT_TRUE(is_next_player(0));
    add_keyboard_player();
    EXPECT_TRUE(needs_more_players());
    EXPECT_TRUE(is_next_player(1));
    EXPECT_FALSE(is_next_player(0));
    EXPECT_TRUE(has_pending_keyboard_player());
    // Direct calls append a player each time, unlike key presses, which share one keyboard slot.
    // That is how two keyboard players reach the minimum of 2.
    add_keyboard_player();
    EXPECT_FALSE(needs_more_players());
    EXPECT_TRUE(has_minimum_pending_players());
    // The two pending players do not count as committed until the commit below.
    EXPECT_FALSE(has_minimum_players());
    commit_player_assignment();
    EXPECT_TRUE(has_minimum_players());
    EXPECT_FALSE(is_next_player(2));
}

TEST_F(PlayerSlots, SinglePlayerModeHasOnePlayerWhateverTheRange) {
    set_player_count_range(2, 3);
    EXPECT_EQ(get_player_count(), 3u);
    // The mode overrides the range without a new range being set: 3 players become 1, below the
    // minimum of 2.
    set_single_player_mode(true);
    EXPECT_EQ(get_player_count(), 1u);
}

TEST_F(PlayerSlots, AppendsStopAtTheTable) {
    start_player_assignment();
    // Five more than the table holds; the surplus calls must be dropped without writing past its
    // end.
    for (std::size_t i = 0; i < player_slot_count + 5; i++) {
        add_keyboard_player();
    }
    EXPECT_EQ(get_pending_player_count(), player_slot_count);
}

} // namespace
