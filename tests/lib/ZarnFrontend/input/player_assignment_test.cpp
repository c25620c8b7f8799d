/*
 * Checks how devices become players: automatically when a pad is plugged in, or by presses while
 * an assignment runs. Events go straight to the assignment's handler, while plugging and
 * unplugging go through pump(). Presses fill a pending list; committing makes that list the
 * players and picks their profiles, while finishing drops it and keeps the earlier players. After
 * either one, the next event closes the modal.
 */
#include "zarninput/player_slots_testing.hpp"
#include "zarninput/player_assignment.hpp"

#include "input_fixture.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using namespace zarninput;
using test::ui_record;
using test::VirtualPad;

class PlayerAssignment : public test::InputTest {
protected:
    // Skips SDL's queue and poll_input(), so a test sees the assignment's handling of exactly this
    // event.
    void event(SDL_Event e) { handle_assignment_event(e); }
};

TEST_F(PlayerAssignment, NoAutoAssignmentInSinglePlayerModeOrWhileAssigning) {
    set_single_player_mode(true);
    // Declared outside the captured block because the same pad is used again below, once single
    // player mode is off.
    std::unique_ptr<VirtualPad> pad;
    EXPECT_THAT(test::captured_stdout([&] {
                    pad = std::make_unique<VirtualPad>();
                    pump();
                }),
                testing::Not(testing::HasSubstr("Auto-assigned")));
    set_single_player_mode(false);
    start_player_assignment();
    // Single player mode is off by now, so the running assignment alone must keep the pad from
    // being assigned. The empty output shows that it is refused without a message.
    EXPECT_EQ(test::captured_stdout([&] { auto_assign_controller(pad->handle()); }), "");
    EXPECT_EQ(get_assigned_player_count(), 0u);
    finish_player_assignment();
    // With neither the mode nor an assignment in the way, the null handle itself has to be turned
    // down.
    auto_assign_controller(nullptr);
    EXPECT_EQ(get_assigned_player_count(), 0u);
}

TEST_F(PlayerAssignment, PressesJoinOneSlotPerDevice) {
    VirtualPad& pad = plug();
    start_player_assignment();
    EXPECT_EQ(get_pending_player_count(), 0u);
    event(test::button_down(pad.instance_id(), SDL_CONTROLLER_BUTTON_A));
    const std::int64_t joined = get_player_slot(0, true).assign_time;
    // A second press, even of another button, renews the slot's time instead of taking a second
    // slot.
    event(test::button_down(pad.instance_id(), SDL_CONTROLLER_BUTTON_B));
    EXPECT_EQ(get_pending_player_count(), 1u);
    // Not a strict comparison, since both presses can fall on the same clock reading.
    EXPECT_GE(get_player_slot(0, true).assign_time, joined);
    // A controller that is not open is ignored.
    event(test::button_down(9999, SDL_CONTROLLER_BUTTON_A));
    EXPECT_EQ(get_pending_player_count(), 1u);

    // Arrow keys do nothing; W adds the keyboard player, Space refreshes it.
    event(test::key_down(SDL_SCANCODE_UP));
    EXPECT_EQ(get_pending_player_count(), 1u);
    event(test::key_down(SDL_SCANCODE_W));
    EXPECT_EQ(get_pending_player_count(), 2u);
    EXPECT_EQ(get_player_slot_state(1, true), InputDevice::Keyboard);
    const std::int64_t keyboard_joined = get_player_slot(1, true).assign_time;
    // Sent as a key repeat: it still finds the keyboard's slot and adds no player.
    event(test::key_down(SDL_SCANCODE_SPACE, 0, true));
    EXPECT_EQ(get_pending_player_count(), 2u);
    EXPECT_GE(get_player_slot(1, true).assign_time, keyboard_joined);
    // Other events do nothing.
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    event(motion);
    EXPECT_EQ(get_pending_player_count(), 2u);
}

TEST_F(PlayerAssignment, EscapeStopsTheAssignmentAndKeepsThePendingSlots) {
    start_player_assignment();
    event(test::key_down(SDL_SCANCODE_J));
    event(test::key_down(SDL_SCANCODE_ESCAPE));
    EXPECT_FALSE(is_assigning_players());
    // One player is pending, so slot 1 would be next if the assignment were still running.
    EXPECT_FALSE(is_next_player(1));
    EXPECT_EQ(get_pending_player_count(), 1u);
    // Not ended: the next event closes no modal.
    event(test::key_down(SDL_SCANCODE_J));
    EXPECT_EQ(ui_record().modal_closes, 0);
    EXPECT_EQ(get_pending_player_count(), 1u);
    // Starting again empties the pending players.
    start_player_assignment();
    EXPECT_EQ(get_pending_player_count(), 0u);
}

TEST_F(PlayerAssignment, CommittingSelectsEachPlayersProfile) {
    VirtualPad& first = plug();
    // Other vendor and product ids than the first pad's, so that the two can be told apart by
    // profile below.
    VirtualPad& second = plug(0x1111, 0x2222);
    const std::int32_t first_profile = find_controller_profile(first.handle());
    const std::int32_t second_profile = find_controller_profile(second.handle());
    start_player_assignment();
    // The pads join in the reverse of the order they were plugged in, with the keyboard between
    // them: second pad slot 0, keyboard slot 1, first pad slot 2. The numbers can then only come
    // from the order of the presses.
    event(test::button_down(second.instance_id(), SDL_CONTROLLER_BUTTON_A));
    event(test::key_down(SDL_SCANCODE_SPACE));
    event(test::button_down(first.instance_id(), SDL_CONTROLLER_BUTTON_A));
    commit_player_assignment();
    EXPECT_FALSE(is_assigning_players());
    EXPECT_EQ(get_assigned_player_count(), 3u);
    EXPECT_EQ(get_player_slot(0, false).controller, second.handle());
    EXPECT_EQ(get_player_slot_state(1, false), InputDevice::Keyboard);
    EXPECT_EQ(get_player_profile(0, InputDevice::Controller), second_profile);
    EXPECT_EQ(get_player_profile(2, InputDevice::Controller), first_profile);
    EXPECT_EQ(get_player_profile(1, InputDevice::Keyboard), find_keyboard_player_profile(1));
    // Without this the check above would also pass if no profile existed, as both sides would be
    // -1.
    EXPECT_GE(find_keyboard_player_profile(1), 0);

    // The next event closes the modal and redraws the controls page, once.
    event(test::key_down(SDL_SCANCODE_A));
    EXPECT_EQ(ui_record().modal_closes, 1);
    EXPECT_EQ(ui_record().bindings_changed, 1);
    event(test::key_down(SDL_SCANCODE_A));
    EXPECT_EQ(ui_record().modal_closes, 1);
}

TEST_F(PlayerAssignment, KeepingPlayersLeavesTheCommittedOnes) {
    VirtualPad& pad = plug();
    start_player_assignment();
    // The pad already holds committed slot 0 from being plugged in. This keyboard player is only
    // pending, and finishing without a commit discards it.
    event(test::key_down(SDL_SCANCODE_SPACE));
    finish_player_assignment();
    EXPECT_EQ(get_player_slot(0, false).controller, pad.handle());
    EXPECT_EQ(get_assigned_player_count(), 1u);
    event(test::key_down(SDL_SCANCODE_SPACE));
    EXPECT_EQ(ui_record().modal_closes, 1);
}

TEST_F(PlayerAssignment, APlayerWhosePadWasUnpluggedDuringTheAssignmentGetsAKeyboardProfile) {
    VirtualPad& pad = plug();
    start_player_assignment();
    event(test::button_down(pad.instance_id(), SDL_CONTROLLER_BUTTON_A));
    pad.detach();
    pump();
    // The pending slot stays after the unplugging but no longer has a device, so the commit has no
    // pad to choose a profile by.
    EXPECT_EQ(get_player_slot_state(0, true), InputDevice::None);
    commit_player_assignment();
    EXPECT_EQ(get_player_profile(0, InputDevice::Keyboard), find_keyboard_player_profile(0));
    // Rules out that both sides above were -1, which would mean that no profile was made.
    EXPECT_GE(find_keyboard_player_profile(0), 0);
}

TEST_F(PlayerAssignment, UnpluggingKeepsThePlayersNumbers) {
    VirtualPad& first = plug();
    VirtualPad& second = plug(0x1111, 0x2222);
    first.detach();
    pump();
    // The count still includes the emptied slot 0. Closing the gap would turn the second player
    // into the first in the middle of a game.
    EXPECT_EQ(get_assigned_player_count(), 2u);
    EXPECT_EQ(get_player_slot_state(0, false), InputDevice::None);
    EXPECT_EQ(get_player_slot(1, false).controller, second.handle());
    // A null handle matches no player, so it must leave the remaining pad where it is.
    unassign_controller(nullptr);
    EXPECT_EQ(get_player_slot(1, false).controller, second.handle());
}

} // namespace
