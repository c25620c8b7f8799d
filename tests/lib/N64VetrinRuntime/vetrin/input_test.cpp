/*
 * Checks how host input becomes controller data: stick positions fitted to an octagon, reads of
 * four controllers, and the poll and rumble calls passed on to the host. The controller test sets
 * the host's answers through host_input() and reads the recorded calls back from the same object.
 */
#include "vetrin/input.hpp"

#include "../libzarn/core/serial_fixture.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

using zarn::test::host_input;

TEST(StickGate, MapsDeflectionsOntoTheOctagon) {
    struct Case {
        float x, y;
        int gate_x, gate_y;
    };
    // Along an axis the result is 82 times the deflection, capped at 82: 0.5 gives 41 and 2.0
    // gives 82. A full diagonal reaches 69 on both axes, and a NaN in x centres y as well.
    const Case cases[] = {
        {1.0f, 0.0f, 82, 0}, {0.7071f, 0.7071f, 69, 69},     {0.5f, 0.0f, 41, 0},
        {2.0f, 0.0f, 82, 0}, {0.0f, -1.0f, 0, -82},          {-1.0f, 0.0f, -82, 0},
        {0.0f, 0.0f, 0, 0},  {-0.7071f, -0.7071f, -69, -69}, {NAN, 0.5f, 0, 0},
    };
    for (const Case& c : cases) {
        const vetrin::StickPosition p = vetrin::map_stick_to_gate(c.x, c.y);
        EXPECT_EQ(p.x, c.gate_x) << c.x << "," << c.y;
        EXPECT_EQ(p.y, c.gate_y) << c.x << "," << c.y;
    }
}

using ControllerInput = zarn::test::SerialConsole;

TEST_F(ControllerInput, ReadsFillOnlyTheControllersThatAnswer) {
    start_controllers();
    host_input().present = {true, false, true, true};
    host_input().buttons = {0x1000, 0x2000, 0x0001, 0x0000};
    host_input().stick[2] = {0.5f, 0.0f};
    std::array<vetrin::ControllerReadRecord, 4> records{};
    // A marker in the absent controller's record: a read without an answer must set the error and
    // leave the buttons as they were.
    records[1].buttons = 0xBEEF;
    vetrin::get_input(records);
    EXPECT_EQ(records[0].buttons, 0x1000);
    EXPECT_EQ(records[0].error, 0);
    EXPECT_EQ(records[1].error, vetrin::controller_no_response);
    EXPECT_EQ(records[1].buttons, 0xBEEF);
    EXPECT_EQ(records[2].stick_x, 41);
    EXPECT_EQ(records[3].error, 0);

    // Without a get_input callback no controller answers.
    vetrin::InputCallbacks callbacks = zarn::test::test_input_callbacks();
    callbacks.get_input = nullptr;
    vetrin::set_input_callbacks(&callbacks);
    records = {};
    vetrin::get_input(records);
    for (const auto& record : records) {
        EXPECT_EQ(record.error, vetrin::controller_no_response);
    }
    vetrin::poll_input();
    vetrin::set_rumble(1, true);
    EXPECT_EQ(host_input().polls, 1);
    EXPECT_EQ(host_input().rumble, (std::vector<std::pair<int, bool>>{{1, true}}));
}

} // namespace
