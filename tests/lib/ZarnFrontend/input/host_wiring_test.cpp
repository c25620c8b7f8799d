// The input layer plugged into the host program's tables, read by the OS
// layer's controller emulation as the game's transfers read it.

#include "zarninput/player_slots_testing.hpp"
#include "input_fixture.hpp"

#include "zarn_host/host_callbacks.hpp"

#include "guest_machine.hpp"
#include "vetrin/input.hpp"
#include "vetrin/input_testing.hpp"
#include "zarn/core/controllers.hpp"
#include "zarn/guest.hpp"
#include "zarninput/player_assignment.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

using namespace zarninput;

class HostWiring : public test::InputTest {
protected:
    void SetUp() override {
        test::InputTest::SetUp();
        zarn_host::FrontendHooks hooks{};
        hooks.poll_input = &poll_input;
        hooks.poll_keyboard = &poll_keyboard;
        hooks.get_input = &get_input;
        hooks.set_rumble = &set_rumble;
        hooks.apply_rumble = &apply_rumble;
        zarn_host::set_frontend_hooks(hooks);
        tables = zarn_host::make_host_callbacks();
        vetrin::reset_input_state();
        vetrin::set_input_callbacks(&tables.input);
    }
    void TearDown() override {
        vetrin::reset_input_state();
        zarn_host::set_frontend_hooks({});
        test::InputTest::TearDown();
    }

    std::array<vetrin::ControllerReadRecord, 4> transfer() {
        std::array<vetrin::ControllerReadRecord, 4> records{};
        vetrin::poll_input();
        vetrin::get_input(records);
        return records;
    }

    zarn::test::GuestMachine machine;
    zarn_host::HostCallbacks tables{};
};

TEST_F(HostWiring, TheGamesReadGetsKeysAndPadsThroughTheHostTables) {
    std::uint8_t present = 0;
    vetrin::get_connected_device_info(machine.rdram(), 0, &present, 0x80100000u);
    test::VirtualPad& pad = plug();
    pad.press(SDL_CONTROLLER_BUTTON_START);
    test::HeldKeys keys({SDL_SCANCODE_SPACE, SDL_SCANCODE_D});
    const auto records = transfer();
    EXPECT_EQ(records[0].error, 0);
    EXPECT_EQ(records[0].buttons, 0x9000);
    EXPECT_EQ(records[0].stick_x, 82); // full right through the console's gate
    EXPECT_EQ(records[0].stick_y, 0);
    // The other players have neither profiles nor pads, but they answer.
    EXPECT_EQ(records[1].error, 0);
    EXPECT_EQ(records[1].buttons, 0);
}

TEST_F(HostWiring, TheMotorWriteRumblesAtTheNextRetrace) {
    set_general("rumble_strength", 100);
    test::VirtualPad& pad = plug();
    poll_keyboard();
    vetrin::set_rumble(0, true);
    ASSERT_NE(tables.events.vi_callback, nullptr);
    tables.events.vi_callback();
    EXPECT_EQ(pad.rumbles, (std::vector<std::uint16_t>{5037}));
}

// Four pads joined as four players in another order than they were plugged
// in: the game's motor write on a player's port rumbles that player's pad alone.
TEST_F(HostWiring, EachPlayersRumbleReachesThatPlayersPadOnly) {
    set_general("rumble_strength", 100);
    std::array<test::VirtualPad*, 4> pads_by_plug{};
    for (std::uint16_t i = 0; i < 4; i++) {
        pads_by_plug[i] = &plug(0x2000, static_cast<std::uint16_t>(0x3000 + i));
    }
    const std::array<test::VirtualPad*, 4> players{pads_by_plug[2], pads_by_plug[0], pads_by_plug[3], pads_by_plug[1]};
    start_player_assignment();
    for (test::VirtualPad* pad : players) {
        handle_assignment_event(test::button_down(pad->instance_id(), SDL_CONTROLLER_BUTTON_A));
    }
    commit_player_assignment();
    ASSERT_EQ(get_assigned_player_count(), 4u);
    std::uint8_t present = 0;
    vetrin::get_connected_device_info(machine.rdram(), 0, &present, 0x80100000u);
    ASSERT_EQ(present, 0x0F);

    constexpr std::uint32_t block = 0x80090250;
    // The motor frame of one port as the game's SDK packs it: a skip byte per
    // port before it, then a pak write of 32 bytes to the motor register.
    auto motor = [&](std::size_t port, bool on) {
        std::vector<std::uint8_t> bytes(port, 0x00);
        bytes.insert(bytes.end(), {0xFF, 0x23, 0x01, 0x03, 0xC0, 0x1B});
        bytes.resize(bytes.size() + 32, on ? 0x01 : 0x00);
        bytes.insert(bytes.end(), {0x00, 0xFE});
        bytes.resize(64, 0x00);
        machine.put_bytes(block, bytes);
        machine.set_reg(guest::a0, 1);
        machine.set_reg(guest::a1, block);
        zarn::pif_ram_access(machine.rdram(), machine.ctx());
    };
    for (std::size_t player = 0; player < 4; player++) {
        for (test::VirtualPad* pad : pads_by_plug) {
            pad->rumbles.clear();
        }
        motor(player, true);
        tables.events.vi_callback();
        motor(player, false);
        for (std::size_t other = 0; other < 4; other++) {
            // 65535 x the smoothstep of 0.17, as the rumble output works it out.
            const std::vector<std::uint16_t> expected =
                other == player ? std::vector<std::uint16_t>{5037} : std::vector<std::uint16_t>{};
            EXPECT_EQ(players[other]->rumbles, expected) << "player " << player << ", pad of player " << other;
        }
        // Let the envelope fall back to rest before the next player.
        for (int retrace = 0; retrace < 40; retrace++) {
            tables.events.vi_callback();
        }
    }
}

} // namespace
