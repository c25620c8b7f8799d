/*
 * Checks the profile registry: how profiles are added and found, how their bindings are changed
 * and reset, and which profile each player uses. A profile is known by its index, while its key
 * decides whether an add makes a new one and whether a reset uses a keyboard player's own keys.
 * Tests start with two built-ins, the keyboard at 0 and the controller at 1, so the first added
 * profile is 2. Expected bindings come from the declared defaults or from the table of player
 * keys.
 */
#include "zarninput/profiles.hpp"

#include "zarninput/input_layer.hpp"

#include "input_fixture.hpp"
#include "keyboard_player_keys.hpp"
#include "window_keys.hpp"

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace zarninput;

// The file must not exist: loading then gives the built-in profiles, whatever controls are saved
// on the machine.
constexpr const char* missing_file = "/nonexistent-zarn-input/controls.json";

class Profiles : public testing::Test {
protected:
    void SetUp() override {
        reset_input_layer();
        load_controls(missing_file);
    }
    void TearDown() override { reset_input_layer(); }

    static InputMappings defaults_of(InputDevice device) { return test::default_profile_mappings(device); }

    // Commits the given number of keyboard players.
    static void commit_keyboard_players(int count) {
        // Goes through a whole assignment, because committing is what gives the players their
        // profiles. A count of 0 commits an empty list.
        start_player_assignment();
        for (int i = 0; i < count; i++) {
            add_keyboard_player();
        }
        commit_player_assignment();
    }
};

// The ids are SDL scancodes as plain numbers, the form in which a keyboard binding keeps its key.
constexpr InputField space{InputType::Keyboard, 44};
constexpr InputField key_x{InputType::Keyboard, 27};

TEST_F(Profiles, AFreshRegistryHoldsTheTwoBuiltInsAndPlayerOne) {
    ASSERT_EQ(get_profile_count(), 2);
    EXPECT_EQ(get_keyboard_sp_profile(), 0);
    EXPECT_EQ(get_controller_sp_profile(), 1);
    const InputProfile keyboard = get_profile(0);
    const InputProfile controller = get_profile(1);
    EXPECT_EQ(keyboard.key, "keyboard_sp");
    EXPECT_EQ(keyboard.name, "Keyboard (SP)");
    EXPECT_EQ(keyboard.device, InputDevice::Keyboard);
    EXPECT_FALSE(keyboard.custom);
    EXPECT_EQ(controller.key, "controller_sp");
    EXPECT_EQ(controller.name, "Controller (SP)");
    EXPECT_EQ(controller.device, InputDevice::Controller);
    EXPECT_EQ(keyboard.mappings, defaults_of(InputDevice::Keyboard));
    EXPECT_EQ(controller.mappings, defaults_of(InputDevice::Controller));
    EXPECT_EQ(get_player_profile(0, InputDevice::Controller), 1);
    EXPECT_EQ(get_player_profile(0, InputDevice::Keyboard), 0);
    // Player 127 is the last one the table holds; 128 is turned down in the player table test
    // below. Players without a choice answer -1 for both kinds.
    for (std::int32_t player : {1, 2, 64, 127}) {
        EXPECT_EQ(get_player_profile(player, InputDevice::Controller), -1);
        EXPECT_EQ(get_player_profile(player, InputDevice::Keyboard), -1);
    }
}

TEST_F(Profiles, AddingAKeyTwiceKeepsTheFirstProfileAndListsItOnce) {
    const std::int32_t first = add_profile("mine", "First", InputDevice::Keyboard, true);
    // The name and device differ from the first call's, so the checks below can tell that the
    // existing profile was returned untouched.
    const std::int32_t again = add_profile("mine", "Second", InputDevice::Controller, true);
    const std::int32_t plain = add_profile("plain", "Plain", InputDevice::Keyboard, false);
    const std::int32_t pad = add_profile("pad", "Pad", InputDevice::Controller, true);
    const std::int32_t nowhere = add_profile("", "Empty key", InputDevice::None, true);
    // The indexes prove that the repeated key took no place: 2 for the first, then 3, 4 and 5 for
    // the others.
    EXPECT_EQ(first, 2);
    EXPECT_EQ(again, first);
    EXPECT_EQ(plain, 3);
    EXPECT_EQ(nowhere, 5);
    EXPECT_EQ(get_profile_name(first), "First");
    EXPECT_EQ(get_profile(first).device, InputDevice::Keyboard);
    // Only profiles added as custom are listed, so the plain one is absent. The repeated add must
    // not list the first one twice or under its second device.
    EXPECT_EQ(get_custom_profiles(InputDevice::Keyboard), (std::vector<std::int32_t>{first}));
    EXPECT_EQ(get_custom_profiles(InputDevice::Controller), (std::vector<std::int32_t>{pad}));
    // The profile without a device was added as custom too, yet it is in no list. It can still be
    // found by its empty key.
    EXPECT_TRUE(get_custom_profiles(InputDevice::None).empty());
    EXPECT_EQ(find_profile(""), nowhere);
    EXPECT_EQ(find_profile("absent"), -1);
    // A new profile has no bindings.
    EXPECT_EQ(get_profile_mappings(plain), InputMappings{});
}

TEST_F(Profiles, BindingSlotsAndInputsOutOfRange) {
    // A profile has two binding slots per input, 0 and 1. Slot 2 reads as empty and writing it
    // does nothing, whereas an input out of range throws.
    set_binding(0, GameInput::B, 1, key_x);
    EXPECT_EQ(get_binding(0, GameInput::B, 1), key_x);
    EXPECT_EQ(get_binding(0, GameInput::B, 2), InputField{});
    set_binding(0, GameInput::B, 2, space);
    // Index 5 is B's place in the mappings. Its slot 1 keeps the key, so the write to slot 2 did
    // not spill over.
    EXPECT_EQ(get_profile_mappings(0)[5][1], key_x);

    const InputMappings before = get_profile_mappings(0);
    // The plus sign turns each lambda into a plain function pointer, which gives the four one
    // common type to loop over.
    for (auto call : {+[] { get_binding(0, GameInput::COUNT, 0); },
                      +[] {
                          set_binding(0, static_cast<GameInput>(-1), 0, InputField{InputType::Keyboard, 4});
                      },
                      +[] { clear_bindings(0, GameInput::COUNT); },
                      +[] { reset_bindings_to_default(0, InputDevice::Keyboard, GameInput::COUNT); }}) {
        try {
            call();
            ADD_FAILURE() << "no exception";
        } catch (const std::out_of_range& error) {
            // The exact text is part of the check, which is why the exception is caught by hand
            // and not with a macro that looks only at its type.
            EXPECT_STREQ(error.what(), "invalid array<T, N> subscript");
        }
    }
    // The index is checked before anything is written, so the calls that threw left the profile as
    // it was.
    EXPECT_EQ(get_profile_mappings(0), before);
}

TEST_F(Profiles, ResettingOneInputUsesOnlyTheFirstTwoDefaults) {
    const std::int32_t p = add_profile("p", "P", InputDevice::Controller, false);
    // Fills slot 1 first, because a new profile's slot is empty anyway and the reset would have
    // nothing to prove.
    set_binding(p, GameInput::A, 1, key_x);
    // A has one controller default: slot 1 is emptied.
    reset_bindings_to_default(p, InputDevice::Controller, GameInput::A);
    EXPECT_EQ(get_binding(p, GameInput::A, 0), (InputField{InputType::ControllerButton, 0}));
    EXPECT_EQ(get_binding(p, GameInput::A, 1), InputField{});
    reset_bindings_to_default(p, InputDevice::Controller, GameInput::C_UP);
    EXPECT_EQ(get_binding(p, GameInput::C_UP, 0), (InputField{InputType::ControllerAxis, -4}));
    EXPECT_EQ(get_binding(p, GameInput::C_UP, 1), (InputField{InputType::ControllerButton, 8}));
    // A device kind without defaults empties both.
    reset_bindings_to_default(p, InputDevice::None, GameInput::C_UP);
    // Index 10 is C_UP, which had two bindings from the reset just before, so both were really
    // removed.
    EXPECT_EQ(get_profile_mappings(p)[10], (std::array<InputField, 2>{}));

    clear_bindings(0, GameInput::START);
    EXPECT_EQ(get_profile_mappings(0)[9], (std::array<InputField, 2>{}));
}

TEST_F(Profiles, ClearingButtonsKeepsTheStickDirections) {
    clear_button_bindings(0);
    const InputMappings m = get_profile_mappings(0);
    const InputMappings defaults = defaults_of(InputDevice::Keyboard);
    for (std::size_t i = 0; i < game_input_count; i++) {
        // The first four inputs are the stick's directions and keep both slots; from index 4 on,
        // both must be empty.
        EXPECT_EQ(m[i], (i < 4 ? defaults[i] : std::array<InputField, 2>{})) << i;
    }
}

using test::keyboard_player_keys;
using test::moving_inputs;

// Keyboard player n's own profile as it starts and resets (n from 1 to 3):
// its own keys for the stick and the buttons, the keyboard defaults' menu keys.
InputMappings own_profile(int player) {
    // Starting from the keyboard defaults leaves the inputs from moving_inputs on with their
    // default keys. The loop replaces those before it and empties their second slot, so no default
    // key is left there to clash with another player's.
    InputMappings m = test::default_profile_mappings(InputDevice::Keyboard);
    for (std::size_t i = 0; i < moving_inputs; i++) {
        m[i] = {InputField{InputType::Keyboard, keyboard_player_keys[player][i]}, InputField{}};
    }
    return m;
}

TEST_F(Profiles, KeyboardPlayerProfilesAreNamedAndFilledOnce) {
    EXPECT_EQ(get_keyboard_player_profile_key(0), "keyboard_mp_player_0");
    // Keys count players from 0 but the names shown count from 1.
    EXPECT_EQ(get_keyboard_player_profile_name(0), "Keyboard (Player 1)");
    EXPECT_EQ(find_keyboard_player_profile(0), -1);

    // Makes the single player's profile differ from the defaults, so the comparison below shows
    // that the current bindings are copied and not the default lists.
    set_binding(0, GameInput::A, 1, key_x);
    const std::int32_t first = get_or_add_keyboard_player_profile(0);
    const InputProfile profile = get_profile(first);
    EXPECT_EQ(profile.key, "keyboard_mp_player_0");
    EXPECT_EQ(profile.name, "Keyboard (Player 1)");
    EXPECT_EQ(profile.device, InputDevice::Keyboard);
    EXPECT_FALSE(profile.custom);
    // Every binding of the single player's keyboard, the stick's included.
    EXPECT_EQ(profile.mappings, get_profile_mappings(0));
    EXPECT_EQ(profile.mappings[0][0], (InputField{InputType::Keyboard, SDL_SCANCODE_W}));
    // Asked again: the same profile, not copied again.
    set_binding(0, GameInput::B, 0, space);
    EXPECT_EQ(get_or_add_keyboard_player_profile(0), first);
    // A second copy would have brought the new B binding along. Asking again must not overwrite
    // what a player may have changed since.
    EXPECT_NE(get_binding(first, GameInput::B, 0), space);

    for (int player = 1; player <= 3; player++) {
        SCOPED_TRACE(player);
        const std::int32_t own = get_or_add_keyboard_player_profile(player);
        EXPECT_EQ(get_profile(own).key, "keyboard_mp_player_" + std::to_string(player));
        EXPECT_EQ(get_profile_name(own), "Keyboard (Player " + std::to_string(player + 1) + ")");
        EXPECT_EQ(get_profile_mappings(own), own_profile(player));
    }
    // Beyond the four players of the program nobody has keys to spare.
    EXPECT_EQ(get_profile_mappings(get_or_add_keyboard_player_profile(4)), InputMappings{});
    // These profiles belong to players, so they do not turn up among the custom ones.
    EXPECT_TRUE(get_custom_profiles(InputDevice::Keyboard).empty());
}

TEST_F(Profiles, NoKeyOfOneKeyboardPlayerMovesOrPressesForAnother) {
    std::vector<InputMappings> players;
    for (int player = 0; player < 4; player++) {
        players.push_back(get_profile_mappings(get_or_add_keyboard_player_profile(player)));
    }
    const std::vector<std::int32_t> window_keys = zarn::test::window_keys();
    for (int a = 0; a < 4; a++) {
        for (std::size_t i = 0; i < moving_inputs; i++) {
            const InputField key = players[a][i][0];
            // The id can be compared with scancodes only if the binding is a keyboard one, so the
            // test stops here otherwise.
            ASSERT_EQ(key.input_type, InputType::Keyboard) << "player " << a + 1 << " input " << i;
            // With the second slot empty, comparing first slots alone covers the keys of both.
            EXPECT_EQ(players[a][i][1], InputField{}) << "player " << a + 1 << " input " << i;
            for (int b = 0; b < 4; b++) {
                for (std::size_t j = 0; j < moving_inputs; j++) {
                    // Leaves out just the comparison of a key with itself. Pairs within one player
                    // are still compared, so two inputs on the same key fail too.
                    if (a != b || i != j) {
                        EXPECT_NE(players[b][j][0], key)
                            << "players " << a + 1 << " and " << b + 1 << ", inputs " << i << " and " << j;
                    }
                }
            }
            // The first player is left out because that profile is a copy of the single player's
            // keyboard bindings, not a set of keys picked for sharing.
            if (a > 0) {
                EXPECT_EQ(std::count(window_keys.begin(), window_keys.end(), key.input_id), 0)
                    << "player " << a + 1 << " input " << i;
            }
        }
    }
}

TEST_F(Profiles, AKeyboardPlayersOwnProfileResetsToThatPlayersKeys) {
    commit_keyboard_players(2);
    const std::int32_t first = find_keyboard_player_profile(0);
    const std::int32_t second = find_keyboard_player_profile(1);
    // A missing profile would be -1, which must not be used as an index in the calls below.
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    for (const std::int32_t profile : {first, second}) {
        // Takes away a stick direction as well as the buttons, since clearing the buttons alone
        // would not show whether the reset restores the stick.
        clear_bindings(profile, GameInput::Y_AXIS_POS);
        clear_button_bindings(profile);
    }
    reset_profile_to_defaults(second, InputDevice::Keyboard);
    EXPECT_EQ(get_profile_mappings(second), own_profile(1));
    // The first keyboard player's keys are the declared keyboard defaults.
    reset_profile_to_defaults(first, InputDevice::Keyboard);
    EXPECT_EQ(get_profile_mappings(first), defaults_of(InputDevice::Keyboard));
    // The built-in keyboard profile is no player's own: it gets the defaults.
    clear_button_bindings(0);
    reset_profile_to_defaults(0, InputDevice::Keyboard);
    EXPECT_EQ(get_profile_mappings(0), defaults_of(InputDevice::Keyboard));
}

TEST_F(Profiles, WhoeverIsCommittedTheSecondPlayersProfileResetsToItsKeys) {
    const std::int32_t second = get_or_add_keyboard_player_profile(1);
    // Runs the same reset with the second player absent, with only the first committed, and with
    // both present. The result must follow from the profile itself and not from who is playing.
    for (const int committed : {0, 1, 2}) {
        SCOPED_TRACE(committed);
        commit_keyboard_players(committed);
        clear_button_bindings(second);
        reset_profile_to_defaults(second, InputDevice::Keyboard);
        EXPECT_EQ(get_profile_mappings(second), own_profile(1));
    }
    // The device passed in picks the defaults. A player's own keys apply only to a keyboard reset,
    // so even this keyboard profile takes the controller's lists.
    reset_profile_to_defaults(second, InputDevice::Controller);
    EXPECT_EQ(get_profile_mappings(second), defaults_of(InputDevice::Controller));
    // A custom keyboard profile whose key only looks like a player's gets the defaults.
    const std::int32_t lookalike = add_profile("keyboard_mp_player_01", "Mine", InputDevice::Keyboard, true);
    reset_profile_to_defaults(lookalike, InputDevice::Keyboard);
    EXPECT_EQ(get_profile_mappings(lookalike), defaults_of(InputDevice::Keyboard));
}

TEST_F(Profiles, PlayerTableByDeviceKind) {
    set_player_profile(3, 1, InputDevice::Controller);
    set_player_profile(3, 0, InputDevice::Keyboard);
    // The table has a place for a controller and one for a keyboard. Setting a profile for no
    // device is ignored, so reading it back gives -1 and not 7, and the other two keep their
    // values.
    set_player_profile(3, 7, InputDevice::None);
    EXPECT_EQ(get_player_profile(3, InputDevice::Controller), 1);
    EXPECT_EQ(get_player_profile(3, InputDevice::Keyboard), 0);
    EXPECT_EQ(get_player_profile(3, InputDevice::None), -1);
    // Players outside the table have none and take none.
    set_player_profile(128, 1, InputDevice::Controller);
    EXPECT_EQ(get_player_profile(128, InputDevice::Controller), -1);
    EXPECT_EQ(get_player_profile(-1, InputDevice::Keyboard), -1);
}

} // namespace
