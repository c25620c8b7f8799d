/*
 * Checks how pads enter and leave the controller list, what the keyboard snapshot holds, and how a
 * controller identity gets its profile. Plugging and detaching take effect in two steps, first
 * when SDL's events are pumped and then at the next poll_keyboard(). Identities are told apart by
 * their hash, either directly or through a pending list that assign_pending_controllers() works
 * off.
 */
#include "zarninput/controllers.hpp"

#include "input_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace zarninput;
using test::VirtualPad;

class Controllers : public test::InputTest {};

// Compares only the pointer values and never uses the handle, so it can also be asked about a pad
// that has already been detached.
bool listed(SDL_GameController* controller) {
    const std::vector<SDL_GameController*> list = get_controller_list();
    return std::find(list.begin(), list.end(), controller) != list.end();
}

TEST_F(Controllers, UnknownInstancesHaveNoHandle) {
    EXPECT_EQ(get_controller_by_instance(12345), nullptr);
    remove_controller(12345);
    poll_keyboard();
    EXPECT_TRUE(get_controller_list().empty());
}

TEST_F(Controllers, ADetachedPadLeavesTheListAtTheNextPoll) {
    VirtualPad& first = plug();
    VirtualPad& second = plug(0x1111, 0x2222);
    // Kept from before the detach, because the list is searched for this same pointer afterwards.
    SDL_GameController* first_handle = first.handle();
    ASSERT_NE(first_handle, nullptr);
    ASSERT_NE(second.handle(), nullptr);
    poll_keyboard();
    EXPECT_TRUE(listed(first_handle));
    EXPECT_TRUE(listed(second.handle()));

    first.detach();
    pump();
    // The lookup by instance stops finding the pad as soon as the event is handled, while the list
    // keeps its handle until the poll. Code holding a list between two polls relies on this order.
    EXPECT_EQ(get_controller_by_instance(first.instance_id()), nullptr);
    EXPECT_TRUE(listed(first_handle)); // until the next poll
    poll_keyboard();
    EXPECT_FALSE(listed(first_handle));
    EXPECT_TRUE(listed(second.handle()));
}

TEST_F(Controllers, TheKeyboardSnapshotIsSdlsKeyArray) {
    // There is no key array before the first poll, so a reader must check for null.
    EXPECT_EQ(get_keyboard_state().keys, nullptr);
    test::HeldKeys keys({SDL_SCANCODE_SPACE}, KMOD_RALT);
    poll_keyboard();
    const KeyboardState state = get_keyboard_state();
    int length = 0;
    // The same pointer, not equal contents: the snapshot refers to SDL's own array.
    EXPECT_EQ(state.keys, SDL_GetKeyboardState(&length));
    EXPECT_EQ(state.length, length);
    EXPECT_EQ(state.keys[SDL_SCANCODE_SPACE], 1);
    EXPECT_EQ(state.modifiers, KMOD_RALT);
}

TEST_F(Controllers, AltReturn) {
    EXPECT_TRUE(is_alt_return(40, KMOD_LALT));
    // One Alt bit is enough, whatever other modifiers are held with it. Scancode 40 is Return.
    EXPECT_TRUE(is_alt_return(40, KMOD_RALT | KMOD_LSHIFT));
    EXPECT_FALSE(is_alt_return(40, 0));
    EXPECT_FALSE(is_alt_return(40, KMOD_LCTRL));
    EXPECT_FALSE(is_alt_return(41, KMOD_LALT));
}

TEST_F(Controllers, AnOwnProfileIsMadeOnceWithTheControllerDefaults) {
    ControllerGuid guid{0, "", 16, 255, 1, 0};
    guid.hash = controller_guid_hash(guid);
    const std::int32_t count = get_profile_count();
    const std::int32_t index = get_or_add_controller_profile(guid);
    EXPECT_EQ(index, count);
    const InputProfile profile = get_profile(index);
    EXPECT_EQ(profile.key, "SERIAL__VID_16_PID_255_VERSION_1_CRC16_0");
    EXPECT_EQ(profile.name, "Controller");
    EXPECT_EQ(profile.device, InputDevice::Controller);
    EXPECT_FALSE(profile.custom);
    EXPECT_EQ(profile.mappings, get_profile_mappings(get_controller_sp_profile()));

    // The cleared binding serves as a mark. Were the profile made anew or refilled by the second
    // call, A would have its default back.
    clear_bindings(index, GameInput::A);
    EXPECT_EQ(get_or_add_controller_profile(guid), index);
    EXPECT_EQ(get_binding(index, GameInput::A, 0), InputField{});
}

TEST_F(Controllers, PendingIdentitiesGetTheirProfilesOnce) {
    ControllerGuid a{0, "x", 1, 2, 3, 4};
    a.hash = controller_guid_hash(a);
    ControllerGuid a_again = a;
    // The serial changes after the hash was copied, so two different identities carry one hash and
    // must end up as a single entry.
    a_again.serial = "y";
    ControllerGuid b{0, "", 5, 6, 7, 8};
    b.hash = controller_guid_hash(b);
    add_pending_controller_guid(a);
    add_pending_controller_guid(a_again);
    add_pending_controller_guid(b);
    assign_pending_controllers();
    const std::vector<ControllerEntry> entries = get_controller_entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_GE(find_controller_entry(a), 0);
    EXPECT_GE(find_controller_entry(b), 0);
    // The later identity under one hash replaced the earlier.
    EXPECT_EQ(entries[static_cast<std::size_t>(find_controller_entry(a))].guid.serial, "y");
    EXPECT_GE(find_profile("SERIAL_y_VID_1_PID_2_VERSION_3_CRC16_4"), 0);
    // A second run adds nothing.
    assign_pending_controllers();
    EXPECT_EQ(get_controller_entries().size(), 2u);
}

} // namespace
