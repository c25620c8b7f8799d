// Rumble pulse trains through the kernel's motor state, the pause modes and
// the clearing calls.
#include "events_world.hpp"

#include "game/kernel/controllers.hpp"
#include "game/sound/events.hpp"

#include <string>

namespace events_test {
namespace {

namespace ev = game::sound_events;
namespace pads = game::controllers;

// A request is four bytes: the pulses left, with bit 0x80 set while the motor is on, the on
// length, the off length and the countdown of the current phase.
class Rumble : public SoundWorld {
protected:
    void post(u32 pad, u32 count, u32 on, u32 off) { m.call(func_80016638, {pad, count, on, off}); }
    std::vector<u8> request(u32 pad) const { return m.bytes_at(ev::rumble_requests + 4 * pad, 4); }
    void frame(u32 mode = 0) { m.call(func_800164BC, {mode}); }
    void boost(u32 pad) { m.put_u8(ev::rumble_boost_flags + pad, 1); }
    u8 motor(u32 pad) const { return m.u8_at(pads::motor_requests + pad); }

    // The motor of a pad frame by frame ('1' on, '0' off) until its train ends.
    std::string train(u32 pad, int frames = 64) {
        std::string out;
        // The mask leaves out the motor bit, so only the pulse count keeps the loop going. The
        // frame that uses up the last pulse is still recorded, which is why a finished train ends
        // in '0'.
        for (int i = 0; i < frames && (request(pad)[0] & 0x7F) != 0; i++) {
            frame();
            out += motor(pad) != 0 ? '1' : '0';
        }
        return out;
    }
    static int pulses(const std::string& t) {
        int n = 0;
        for (std::size_t i = 0; i < t.size(); i++) {
            // Counts the changes from off to on, with a '1' at the very start included: "11000110"
            // has 2 pulses.
            n += t[i] == '1' && (i == 0 || t[i - 1] == '0') ? 1 : 0;
        }
        return n;
    }
};

TEST_F(Rumble, RequestsAndTheirBoost) {
    struct Case {
        u32 count, on, off;
        bool boosted;
        std::vector<u8> request;
    };
    // A boost adds two pulses to a count of 0 or 1 and keeps the lengths. From 2 up it adds one
    // pulse and one frame to each length, so {2, 5, 6} becomes {3, 6, 7} and a length of 0xFF
    // wraps to 0. Arguments are cut to bytes first, and the count also loses bit 0x80.
    const Case cases[] = {
        {3, 2, 1, false, {3, 2, 1, 0}},
        {0x83, 2, 1, false, {3, 2, 1, 0}}, // the motor bit is never asked for
        {0, 5, 6, false, {0, 5, 6, 0}},
        {0, 5, 6, true, {2, 5, 6, 0}},
        {1, 5, 6, true, {3, 5, 6, 0}},
        {2, 5, 6, true, {3, 6, 7, 0}},
        {4, 0xFF, 6, true, {5, 0, 7, 0}},
        {0x81, 5, 6, true, {3, 5, 6, 0}},
        {0x105, 0x102, 0x103, false, {5, 2, 3, 0}},
    };
    for (const Case& c : cases) {
        m.put_u8(ev::rumble_boost_flags + 2, c.boosted ? 0x80 : 0);
        // Filled with junk so that the expected last byte of 0 proves the post resets the
        // countdown.
        m.put_u32(ev::rumble_requests + 8, 0x7F7F7F7F);
        post(2, c.count, c.on, c.off);
        EXPECT_EQ(request(2), c.request) << c.count << (c.boosted ? " boosted" : "");
    }
}

TEST_F(Rumble, TrainsSwitchTheMotorOnAndOff) {
    // On length 1 gives two frames on and off length 2 gives three off: 11, 000, 11. The second
    // switch-off uses up the last pulse, so the train ends after a single 0.
    post(1, 2, 1, 2);
    // The countdown starts at 0, so the first frame switches the motor on; a
    // phase lasts its frames and one more.
    EXPECT_EQ(train(1), "11000110");
    // The last switch-off still loaded the countdown with the off length, 2.
    EXPECT_EQ(request(1), (std::vector<u8>{0, 1, 2, 2}));
    frame();
    EXPECT_EQ(motor(1), 0u) << "an idle pad stays off";
    EXPECT_EQ(m.u8_at(pads::motor_counters + 1), 0xFFu) << "the kernel's stop";
}

TEST_F(Rumble, PulseCountsOfBoostedTrains) {
    struct Case {
        u32 count;
        bool boosted;
        int pulses;
        std::string train;
    };
    const Case cases[] = {
        {0, false, 0, ""},   {0, true, 2, "1010"},        {1, true, 3, "101010"},
        {1, false, 1, "10"}, {2, true, 3, "11001100110"}, // one more pulse, each phase a frame longer
    };
    for (const Case& c : cases) {
        m.put_u8(ev::rumble_boost_flags + 3, c.boosted ? 1 : 0);
        // With both lengths 0 each phase takes one frame, so an unboosted pulse reads "10".
        post(3, c.count, 0, 0);
        const std::string t = train(3);
        EXPECT_EQ(t, c.train) << c.count << (c.boosted ? " boosted" : "");
        EXPECT_EQ(pulses(t), c.pulses);
    }
}

TEST_F(Rumble, PadsRunTheirOwnTrainsAndANewRequestReplacesOne) {
    post(0, 1, 3, 0);
    post(3, 1, 0, 0);
    frame();
    EXPECT_EQ(motor(0), 1u);
    EXPECT_EQ(motor(3), 1u);
    EXPECT_EQ(motor(1), 0u);
    frame();
    EXPECT_EQ(motor(3), 0u) << "pad 3's one-frame pulse is over";
    EXPECT_EQ(motor(0), 1u);
    // Pad 0 is still in its four-frame pulse here. The post overwrites all four bytes, countdown
    // included, so the new train begins at the next frame.
    post(0, 2, 0, 0);
    EXPECT_EQ(request(0), (std::vector<u8>{2, 0, 0, 0})) << "motor bit cleared with the old train";
    EXPECT_EQ(train(0), "1010");
}

TEST_F(Rumble, PadsOutsideTheFourAreIgnored) {
    boost(0);
    // The windows reach past both ends of the tables, 16 bytes around the four request words, so a
    // write for pad -1 or pad 4 would show up.
    const auto requests = m.bytes_at(ev::rumble_requests - 16, 48);
    const auto flags = m.bytes_at(ev::rumble_boost_flags - 8, 16);
    for (u32 pad : {0xFFFFFFFFu, 4u, 0x7Fu, 0x80u}) {
        post(pad, 3, 4, 5);
        EXPECT_EQ(m.bytes_at(ev::rumble_requests - 16, 48), requests) << pad;
        EXPECT_EQ(m.bytes_at(ev::rumble_boost_flags - 8, 16), flags) << pad;
    }
    post(0x104, 3, 4, 5); // a signed byte: pad 4
    EXPECT_EQ(m.bytes_at(ev::rumble_requests - 16, 48), requests);
    post(0x103, 3, 4, 5); // pad 3
    EXPECT_EQ(request(3), (std::vector<u8>{3, 4, 5, 0}));
}

TEST_F(Rumble, APauseHoldsTheTrainsAndResetsTheKernelOnce) {
    post(2, 2, 3, 3);
    frame();
    const auto running = request(2);
    m.put_u8(pads::reinit_flags + 1, 0);
    frame(2);
    EXPECT_EQ(m.u8_at(pads::reinit_flags + 1), 1u) << "reset with mode 1";
    EXPECT_EQ(motor(2), 0u);
    EXPECT_EQ(static_cast<s16>(m.u16_at(ev::rumble_last_mode)), 2);
    // The same mode again: no second reset, and the train stands still.
    m.put_u8(pads::motor_requests + 2, 1);
    m.put_u8(pads::reinit_flags + 1, 0);
    frame(2);
    frame(2);
    EXPECT_EQ(motor(2), 1u);
    EXPECT_EQ(m.u8_at(pads::reinit_flags + 1), 0u);
    EXPECT_EQ(request(2), running);
    // Another nonzero mode resets again; after mode 0 the same mode does too.
    frame(0xFFFF);
    EXPECT_EQ(motor(2), 0u);
    EXPECT_EQ(static_cast<s16>(m.u16_at(ev::rumble_last_mode)), -1);
    // A frame with mode 0 replaces the remembered mode, which is what lets the next 0xFFFF count
    // as a change.
    frame();
    m.put_u8(pads::motor_requests + 2, 1);
    frame(0xFFFF);
    EXPECT_EQ(motor(2), 0u);
    EXPECT_EQ(m.u16_at(ev::rumble_last_mode), 0xFFFFu);
}

TEST_F(Rumble, TheFrameCallKeepsTheAmbientSoundGoing) {
    // A made-up handle. The first unpaused frame must clear this slot as it starts the ambient
    // sound.
    m.put_u32(ev::effect_handles + 4 * 7, 0x55);
    frame(3);
    EXPECT_EQ(m.u32_at(ev::ambient_handle), 0u) << "not while paused";
    frame();
    const u32 ambient = m.u32_at(ev::ambient_handle);
    ASSERT_NE(ambient, 0u);
    EXPECT_EQ(calls("play"), (std::vector<Args>{{51}}));
    EXPECT_EQ(m.u32_at(ev::effect_handles + 4 * 7), 0u);
    frame();
    EXPECT_EQ(calls("play").size(), 1u);
    // Once it is stopped, the next frame starts it again.
    m.call(func_80015DDC);
    frame();
    EXPECT_EQ(calls("play").size(), 2u);
    // Handles count upwards, so a real restart shows as a different handle.
    EXPECT_NE(m.u32_at(ev::ambient_handle), ambient);
}

TEST_F(Rumble, ClearingCalls) {
    // Five entries for four pads: the fifth is a guard that the clearing must not reach. Each
    // request holds 3 pulses with the motor bit set.
    for (u32 p = 0; p < 5; p++) {
        m.put_u32(ev::rumble_requests + 4 * p, 0x83020100u + p);
        m.put_u8(ev::slot_rumble_enabled + p, 1);
        m.put_u8(ev::rumble_boost_flags + p, 1);
        m.put_u8(pads::motor_requests + p, 1);
    }
    m.call(func_800163DC);
    for (u32 p = 0; p < 4; p++) {
        EXPECT_EQ(m.u32_at(ev::rumble_requests + 4 * p), 0u) << p;
        EXPECT_EQ(m.u8_at(ev::slot_rumble_enabled + p), 0u) << p;
        EXPECT_EQ(m.u8_at(ev::rumble_boost_flags + p), 0u) << p;
        EXPECT_EQ(motor(p), 1u) << "motors are left alone";
    }
    EXPECT_EQ(m.u32_at(ev::rumble_requests + 16), 0x83020104u) << "the word after the four";
    EXPECT_EQ(m.u8_at(ev::slot_rumble_enabled + 4), 1u);
    EXPECT_EQ(m.u8_at(ev::rumble_boost_flags + 4), 1u);

    // The requests and slot flags are filled again because the first call cleared them; the motors
    // are still 1 from the first loop. This second call also stops the motors.
    for (u32 p = 0; p < 4; p++) {
        m.put_u32(ev::rumble_requests + 4 * p, 0x83020100u + p);
        m.put_u8(ev::slot_rumble_enabled + p, 1);
    }
    m.call(func_80016444);
    for (u32 p = 0; p < 4; p++) {
        EXPECT_EQ(m.u32_at(ev::rumble_requests + 4 * p), 0u) << p;
        EXPECT_EQ(motor(p), 0u) << p;
        EXPECT_EQ(m.u8_at(pads::motor_counters + p), 0xFFu) << p;
        EXPECT_EQ(m.u8_at(ev::slot_rumble_enabled + p), 1u) << "slot flags stay";
    }
}

} // namespace
} // namespace events_test
