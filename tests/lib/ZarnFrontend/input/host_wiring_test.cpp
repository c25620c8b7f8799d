// The input layer plugged into the host program's tables, read by the OS
// layer's controller emulation as the game's transfers read it.

#include "input_fixture.hpp"

#include "zarn_host/host_callbacks.hpp"

#include "guest_machine.hpp"
#include "vetrin/input.hpp"

#include <gtest/gtest.h>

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

} // namespace
