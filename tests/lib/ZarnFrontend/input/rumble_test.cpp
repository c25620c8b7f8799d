#include "zarninput/rumble.hpp"

#include "input_fixture.hpp"
#include "scratch_files.hpp"

#include "zarn/core/rom.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

using namespace zarninput;
using test::VirtualPad;
using Amounts = std::vector<std::uint16_t>;

class Rumble : public test::InputTest {
protected:
    // The motor state at each retrace, then the retrace.
    void run(const std::vector<bool>& motor) {
        for (bool on : motor) {
            set_rumble(0, on);
            apply_rumble();
        }
    }
};

// Amounts worked out by hand from the envelope (+0.17 a retrace while on, x0.92
// - 0.01 while off), its smoothstep and strength x 65535 / 100, in single precision.
TEST_F(Rumble, TheEnvelopeRisesInSixRetracesAndFallsInTwentySeven) {
    set_general("rumble_strength", 100);
    VirtualPad& pad = plug();
    std::vector<bool> motor(6, true);
    motor.insert(motor.end(), 28, false);
    run(motor);
    const Amounts expected{5037,  17575, 33750, 49697, 61553, 65535, 64038, 60340, 55370, 49778, 44009,
                           38360, 33020, 28099, 23653, 19699, 16231, 13226, 10650, 8466,  6633,  5111,
                           3862,  2850,  2043,  1410,  926,   566,   310,   141,   43,    2,     0};
    // SDL passes on only a change of the amount: the last retrace repeats 0.
    EXPECT_EQ(pad.rumbles, expected);
}

TEST_F(Rumble, AOneRetracePulseAtTheDefaultStrength) {
    VirtualPad& pad = plug();
    run({true, false, false, false});
    // 25 %: 65535 / 4 x (3 - 0.34) x 0.0289, then the decay.
    EXPECT_EQ(pad.rumbles, (Amounts{1259, 950, 700, 501}));
}

TEST_F(Rumble, StrengthZeroSendsNothingButZero) {
    set_general("rumble_strength", 0);
    VirtualPad& pad = plug();
    run({true, true, true});
    // Each retrace asks for 0, which SDL does not pass on again.
    EXPECT_TRUE(pad.rumbles.empty());
}

TEST_F(Rumble, TheStrengthIsClampedToItsRange) {
    set_general("rumble_strength", 400);
    VirtualPad& pad = plug();
    run(std::vector<bool>(6, true));
    EXPECT_EQ(pad.rumbles.back(), 65535);
    set_general("rumble_strength", -20);
    run({true});
    EXPECT_EQ(pad.rumbles.back(), 0);
}

// A page file whose strength lies past the double range: the page reads it as
// the largest double of its sign, and the rumble takes it at the end of its
// 0 to 100 range; the other options of the file keep their values.
TEST_F(Rumble, AStrengthPastTheDoubleRangeInThePageFileIsTakenAtTheEndOfItsRange) {
    zarn::test::ScratchDir dir;
    const std::filesystem::path previous = zarn::get_data_folder();
    zarn::set_data_folder(dir.path());
    zarn::test::write_text(dir / "general.json", R"({"rumble_strength": 1e400, "joystick_deadzone": 7})");
    const bool loaded = general.load();
    zarn::set_data_folder(previous);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(general.get_option_value("joystick_deadzone"), zarn::config::ConfigValue{7.0});
    VirtualPad& pad = plug();
    run(std::vector<bool>(6, true));
    EXPECT_EQ(pad.rumbles, (Amounts{5037, 17575, 33750, 49697, 61553, 65535}));

    zarn::test::write_text(dir / "general.json", R"({"rumble_strength": -1e400})");
    zarn::set_data_folder(dir.path());
    zarn::config::Config page{"General", "general", false};
    page.add_percent_option("rumble_strength", "Rumble Strength", "", 25);
    const bool reloaded = page.load();
    zarn::set_data_folder(previous);
    ASSERT_TRUE(reloaded);
    set_general_config(&page);
    run(std::vector<bool>(3, true));
    set_general_config(&general);
    EXPECT_EQ(pad.rumbles.back(), 0);
}

TEST_F(Rumble, APadWhoseRumbleFailsIsAskedOnce) {
    set_general("rumble_strength", 100);
    VirtualPad& failing = plug(0x0BAD, 0x0001, "No Motor", -1);
    VirtualPad& working = plug(0x0600, 0x0002, "Motor");
    // Single-player mode sends to every pad.
    set_single_player_mode(true);
    poll_keyboard();
    run({true, true, true});
    EXPECT_EQ(failing.rumbles, (Amounts{5037}));
    EXPECT_EQ(working.rumbles, (Amounts{5037, 17575, 33750}));

    // Plugged in again, it is tried again.
    failing.detach();
    pump();
    VirtualPad& again = plug(0x0BAD, 0x0001, "No Motor", -1);
    poll_keyboard();
    run({true});
    EXPECT_EQ(again.rumbles, (Amounts{49697}));
}

TEST_F(Rumble, WithoutTheOptionNoRumbleIsSent) {
    VirtualPad& pad = plug();
    zarn::config::Config bare{"General", "general", false};
    set_general_config(&bare);
    run({true, true});
    set_general_config(nullptr);
    run({true, true});
    EXPECT_TRUE(pad.rumbles.empty());
}

TEST_F(Rumble, ControllerNumbersOutsideTheTableAreIgnored) {
    set_general("rumble_strength", 100);
    VirtualPad& pad = plug();
    set_rumble(-1, true);
    set_rumble(128, true);
    set_rumble(1 << 30, true);
    apply_rumble();
    EXPECT_TRUE(pad.rumbles.empty());
}

TEST_F(Rumble, EachPlayersMotorDrivesOnlyItsOwnPad) {
    set_general("rumble_strength", 100);
    VirtualPad& first = plug();
    VirtualPad& second = plug(0x1111, 0x2222);
    set_rumble(1, true);
    apply_rumble();
    EXPECT_TRUE(first.rumbles.empty());
    EXPECT_EQ(second.rumbles, (Amounts{5037}));

    // In single-player mode only motor 0 counts, and it drives every pad.
    set_single_player_mode(true);
    poll_keyboard();
    set_rumble(1, true);
    run({true, true});
    EXPECT_EQ(first.rumbles, (Amounts{5037, 17575}));
    // Its first 5037 repeats the amount it had, which SDL does not pass on again.
    EXPECT_EQ(second.rumbles, (Amounts{5037, 17575}));
}

} // namespace
