// The room-based reaction, the state-84 cycle with its own-move answer,
// direction choices and switch tests, and the move presses of states 84, 90
// and 94, run by the real control step frame by frame. The control step's
// own rule puts an actor in state 84 under handler 17 (unless it runs 18,
// 96, 97, 106 or 107) and one in state 94 under 19 (unless it runs 18): the
// cycle runs as 17, the move press as 18 and the short wait as 19.
#include "../../control_handler_scene.hpp"
#include "../../overlay_b_neighbours.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/computer/actor_control_record.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/control_context.hpp"
#include "game/sdk/pad_buttons.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace state_84_cycle_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace rec = game::actor_control_record;
namespace cc = game::control_context;

constexpr u16 room_index = 95, cycle_index = 17, press_index = 18, wait_index = 19;
// Eight u16 at the quarter table's address (the cycle indexes it by eighths
// too), and the corner buttons.
constexpr u16 direction_pad[8] = {0x0800, 0x0100, 0x0400, 0x0200, 0x0900, 0x0500, 0x0600, 0x0A00};
// These four values go directly behind the eight direction values: 0x8014E630 plus 8 times 2 bytes
// is 0x8014E640. Entries added to direction_pad would therefore run into the corner buttons.
constexpr u16 corner_pad[4] = {0x0810, 0x0120, 0x0440, 0x0280};
// Both constants are addresses in the test world, not option values. Tests for the option lock
// write options_0400 to both words.
constexpr u32 match_options = 0x8008DC00, settings = 0x8009EE18;
constexpr u32 options_0400 = 0x400;

// The base scene supplies the world w, the record addresses a (own actor), t (target) and c
// (control record), and the enter and step calls. Tests that use the fixture directly keep their
// memory between cases, so a loop must rewrite whatever a previous case changed. Tests that build
// a local HandlerScene start afresh but have none of the tables written in this constructor.
class Cycle : public ::testing::Test, public HandlerScene {
protected:
    Cycle() {
        for (u32 v = 0; v < 8; v++) {
            w.put_u16(0x8014E630 + 2 * v, direction_pad[v]);
        }
        for (u32 k = 0; k < 4; k++) {
            w.put_u16(0x8014E640 + 2 * k, corner_pad[k]);
        }
        // Reaction lists: variant 0 moves 300.. handlers 60.., variant 1
        // moves 310.. handlers 70...
        for (u32 e = 0; e < 7; e++) {
            // An entry is a pair of u16, the move first and its handler second, hence the stride
            // of four bytes. Seven entries take 28 bytes, so variant 1 starts exactly where
            // variant 0 ends, at 0x8014DC00. The distinct number ranges let a test read the chosen
            // variant and entry from the handler alone: 74 is variant 1, entry 4.
            w.put_u16(0x8014DBE4 + 4 * e, static_cast<u16>(300 + e));
            w.put_u16(0x8014DBE4 + 4 * e + 2, static_cast<u16>(60 + e));
            w.put_u16(0x8014DC00 + 4 * e, static_cast<u16>(310 + e));
            w.put_u16(0x8014DC00 + 4 * e + 2, static_cast<u16>(70 + e));
        }
        // Wait tables by profile byte +0x15 / 3.
        for (u32 k = 0; k < 6; k++) {
            // The first table holds the base of the wait and the second, directly behind it, the
            // spread. A profile byte of 7 gives k = 2, so base 50 and spread 6.
            w.put_u16(0x8014DC2C + 2 * k, static_cast<u16>(30 + 10 * k));
            w.put_u16(0x8014DC38 + 2 * k, static_cast<u16>(4 + k));
        }
        install(room_index, func_8010C9D0);
        install(cycle_index, func_8010DC10);
        install(press_index, func_8010EB94);
        install(wait_index, func_8010F9B4);
        set_skill(600);
    }
    // The sub-step is rewritten on every call, so leaving out the second argument resets it to 0.
    // Tests that watch the sub-step must pass it together with the state.
    void own_state(s16 state, s16 sub_step = 0) {
        w.put_u16(a + actor::state_id, static_cast<u16>(state));
        w.put_u16(a + actor::sub_step, static_cast<u16>(sub_step));
    }
    void abilities(u32 bits) { w.put_u32(a + actor::status_bits_b, bits); }
    void own_profile(u32 offset, u32 value) { w.put_u32(profile_at(0) + offset, value); }
    void target_profile(u32 offset, u32 value) { w.put_u32(profile_at(1) + offset, value); }
    // The whole byte is overwritten with 0x80. On the fixture the mark stays for the rest of the
    // test, so later cases must allow for moves flagged earlier.
    void flag_move(s16 m) { w.put_u8(cc::move_flag_byte(0, static_cast<u32>(m)), 0x80); }
    // The cycle at its choice: the wait spent.
    void at_choice() {
        // Step 1 with a countdown of 0 makes the very next step() choose. The kept buttons and the
        // stick byte are not cleared here, so a test that could mistake an old value for a new
        // choice clears them after this call.
        enter(cycle_index, 1);
        own_state(84);
        w.put_u16(c + rec::countdown, 0);
    }
    u16 kept_now() { return w.u16_at(c + rec::kept_buttons); }
    // The eighth toward actor x by the geometry.
    u32 eighth_to(u32 x) { return w.call(func_80139F68, {a + actor::base_position, x + actor::base_position}) & 7; }
    // The facing eighth of the actor (facing 0).
    u32 facing_eighth() { return w.call(func_80139F50, {w.u32_at(a + actor::facing)}) & 7; }
    // Runs an idle step so the context is published.
    void publish() {
        // Handler 120 is installed without a function, so the step does the control work but no
        // handler logic. The handler and step in force are saved first and entered again
        // afterwards, which lets a test call game functions directly and then carry on where it
        // was.
        install(120, nullptr);
        const u16 h = w.u16_at(c + rec::handler), k = w.u16_at(c + rec::handler_step);
        enter(120);
        step();
        enter(h, static_cast<s16>(k));
    }
};

// ---- The room-based reaction ----

TEST_F(Cycle, TheRoomReactionWaitsForSituationFiveWhileStanding) {
    struct Case {
        s16 own, target_state, situation;
        // frame() takes the handler, its step, two button words and the number of random values
        // drawn; what is left out is expected to be 0. A plain frame(h, s) therefore also asserts
        // that no button was given and nothing was drawn, which is how these tables tell a test
        // that failed from one that was not asked.
        HandlerFrame next;
    };
    const Case cases[] = {
        {1, 12, 0, frame(room_index, 0)}, {1, 4, 5, frame(room_index, 1)},  {1, 30, 0, frame(room_index, 1)},
        {1, 7, 6, frame(0, 0)},           {51, 7, 6, frame(room_index, 0)}, {2, 4, 5, frame(0, 0)},
    };
    for (const Case& k : cases) {
        enter(room_index);
        own_state(k.own);
        // Situation 5 is set up by its helper, and the target_state of that case then serves just
        // as a label in the message. In the other cases the target's state is written directly and
        // the situation column is not used.
        if (k.situation == 5) {
            target_situation(5);
        } else {
            w.put_u16(t + actor::state_id, static_cast<u16>(k.target_state));
        }
        EXPECT_EQ(step(), k.next) << k.own << " " << k.target_state;
    }
}

TEST_F(Cycle, RoomAheadGivesHandler109OnlyAboveLevelZero) {
    // The option word, the profile bit and the three limits together open the way to handler 109.
    // What is left to vary is the level and the draw: the chance is 450 and passes on equality, so
    // 450 gives the handler and 451 does not.
    w.put_u32(match_options, 0x100);
    own_profile(0x30, 0x080000);
    w.put_f64(0x80150F18, 500.0);
    w.put_f64(0x80150F20, 500.0);
    w.put_f64(0x80150F28, 100.0);
    struct Case {
        s16 level;
        std::vector<s16> draws;
        HandlerFrame next;
    };
    const Case cases[] = {
        {0, {0}, frame(room_index, 1)}, {1, {450}, frame(109, 0, 0, 0, 1)}, {2, {451}, frame(room_index, 1, 0, 0, 1)}};
    for (const Case& k : cases) {
        enter(room_index, 1);
        // At level 0 the expected draw count is 0 although a value of 0, which would pass, is on
        // offer. The level thus bars the handler before the chance, while the room is still
        // measured once.
        w.put_u16(c + rec::level, static_cast<u16>(k.level));
        EXPECT_EQ(step(k.draws), k.next) << k.level;
        EXPECT_EQ(eighth_calls(), 1u) << "the room is measured";
    }
    // Handler 109 among the five newest handlers: not asked.
    w.put_u16(cc::handler_history(0) + 2 * 4, 109);
    enter(room_index, 1);
    w.put_u16(c + rec::level, 1);
    EXPECT_EQ(step({0}), frame(room_index, 1));
    // Under the option lock instead of 0x20100.
    w.put_u16(cc::handler_history(0) + 2 * 4, 0);
    w.put_u32(match_options, options_0400);
    w.put_u32(settings, options_0400);
    enter(room_index, 1);
    EXPECT_EQ(step({0}), frame(109, 0, 0, 0, 1));
}

TEST_F(Cycle, RoomBehindGivesHandler82ByItsChance) {
    own_profile(0x34, 0x80000);
    // Room behind: the band's far end beyond the edge of the side behind.
    constexpr u32 band_far = 0x801502B8;
    // A far end of 1000 makes sure there is room behind, so the cases below differ in their chance
    // alone.
    w.put_f64(band_far, 1000.0);
    struct Case {
        const char* name;
        s8 own_move;
        s16 id;
        bool flagged;
        s16 draw;
        u16 handler;
    };
    const Case cases[] = {
        {"200", 0, 0, false, 200, 82},
        {"201 fails", 0, 0, false, 201, room_index},
        {"flagged: 400", 0, 0, true, 400, 82},
        {"flagged: 401 fails", 0, 0, true, 401, room_index},
        {"its own move: 1000", 1, 278, false, 1000, 82},
        {"choosing another move: 200", 1, 277, false, 201, room_index},
    };
    // All three inputs are written again on each pass, including the flag byte's zero, because the
    // fixture's memory carries over. Without that, the flagged cases would leave the chance at 400
    // for the two after them.
    for (const Case& k : cases) {
        w.put_u8(cc::move_choice_flag(0), static_cast<u8>(k.own_move));
        w.put_u16(cc::profile_id(0), static_cast<u16>(k.id));
        w.put_u8(cc::move_flag_byte(0, 278), k.flagged ? 0x80 : 0x00);
        enter(room_index, 1);
        // The pairs bracket the chances: 200 passes and 201 fails unflagged, 400 passes and 401
        // fails when move 278 is flagged. In the last case the name gives the chance and 201 is
        // the draw, showing that choosing move 277 raises nothing.
        EXPECT_EQ(step({k.draw}).handler, k.handler) << k.name;
    }
    w.put_f64(band_far, 0.0);
    enter(room_index, 1);
    EXPECT_EQ(step({0}), frame(room_index, 1)) << "no room behind: no draw";
    EXPECT_EQ(calls_of("func_80103E5C").size(), 1u);
}

TEST_F(Cycle, TheTargetsSignalPicksFromAReactionList) {
    w.put_f64(0x80150F40, -1000.0); // room never below it: the short list
    w.put_u16(t + actor::move_style_bits, 0x0020);
    enter(room_index, 1);
    // The first value, 401, just fails the chance of 400 for flagged moves, and that value is
    // drawn even with no move flagged. The second picks the entry by remainder: 5 mod 3 = 2 gives
    // handler 62.
    EXPECT_EQ(step({401, 5}), frame(60 + 5 % 3, 0, 0, 0, 2)) << "variant 0, three entries";
    w.put_u16(t + actor::move_style_bits, 0x0060);
    enter(room_index, 1);
    EXPECT_EQ(step({401, 4}), frame(70 + 4 % 3, 0, 0, 0, 2)) << "variant 1";
    w.put_f64(0x80150F40, 1000.0);
    enter(room_index, 1);
    // The same draws now give 5 mod 7 = 5 and so handler 75, where the short list of variant 1
    // would have given 72.
    EXPECT_EQ(step({401, 5}), frame(75, 0, 0, 0, 2)) << "room below the limit: seven entries";
    // Flagged: the first flagged entry by chance(400).
    flag_move(314);
    // Two entries are flagged so that the order matters: 314 is entry 4 and 316 entry 6, and the
    // earlier one wins with handler 74. No second value is drawn, since the flagged entry settles
    // the choice.
    flag_move(316);
    enter(room_index, 1);
    EXPECT_EQ(step({400}), frame(74, 0, 0, 0, 1));
    // The profile's own move first.
    w.put_u8(cc::move_choice_flag(0), 1);
    w.put_u16(cc::profile_id(0), 312);
    enter(room_index, 1);
    // The actor's own move 312 is entry 2 and gives handler 72 without a draw, although 314 and
    // 316 are still flagged. The own move thus comes before both the flag chance and the random
    // pick.
    EXPECT_EQ(step(), frame(72, 0));
    // Not among the entries: on to the chances.
    w.put_u16(cc::profile_id(0), 399);
    enter(room_index, 1);
    // The two moves are still flagged, so 401 is needed to get past them; 3 mod 7 then gives
    // handler 73.
    EXPECT_EQ(step({401, 3}), frame(73, 0, 0, 0, 2));
}

TEST_F(Cycle, ARoomOfExactlyTheLimitTakesTheShortList) {
    w.put_f64(0x80150F30, 120.0);
    w.put_f64(0x80150F38, 130.0);
    w.put_u16(t + actor::move_style_bits, 0x0020);
    // The room behind, worked out here from the quarter toward the target.
    w.put_point(a + actor::position, 12.0f, 0.0f, -7.0f);
    // Both positions get the same point, so the expected room does not depend on which of them a
    // calculation reads.
    w.put_point(a + actor::base_position, 12.0f, 0.0f, -7.0f);
    // Halving the eighth gives a quarter 0..3, and the quarter selects both the edge and the axis
    // behind the actor. With x = 12 and z = -7 the room is 123, 142, 127 or 108 for quarters 0 to
    // 3.
    const s32 q = static_cast<s32>(eighth_to(t)) / 2;
    const double x = 12.0f, z = -7.0f;
    const float behind = static_cast<float>(q == 2 ? 120.0 - z : q == 3 ? 120.0 - x : q == 0 ? 130.0 + z : 130.0 + x);
    // The limit is set to exactly the room. The result is the short list, 5 mod 3 = 2 and handler
    // 62, so the comparison is a strict "below".
    w.put_f64(0x80150F40, behind);
    enter(room_index, 1);
    EXPECT_EQ(step({401, 5}), frame(62, 0, 0, 0, 2)) << "n = 3";
    // One double step above the room is far finer than a float can hold. That this already gives
    // seven entries, 5 mod 7 = 5 and handler 65, means the comparison is made in double; in float
    // the two values would be equal again.
    w.put_f64(0x80150F40, std::nextafter(static_cast<double>(behind), 1e9));
    enter(room_index, 1);
    EXPECT_EQ(step({401, 5}), frame(65, 0, 0, 0, 2)) << "n = 7";
}

TEST_F(Cycle, UnderTheOptionLockTheLongListGives101Or102) {
    w.put_u32(match_options, options_0400);
    w.put_u32(settings, options_0400);
    w.put_u16(t + actor::move_style_bits, 0x0020);
    w.put_f64(0x80150F40, 1000.0);
    enter(room_index, 1);
    // The first value passes the chance of 850 and the second decides between the two handlers,
    // with 500 still giving 101 and 501 giving 102.
    EXPECT_EQ(step({850, 500}), frame(101, 0, 0, 0, 2));
    enter(room_index, 1);
    EXPECT_EQ(step({850, 501}), frame(102, 0, 0, 0, 2));
    enter(room_index, 1);
    EXPECT_EQ(step({851, 401, 2}), frame(62, 0, 0, 0, 3)) << "850 fails: on to the list";
    // The short list: 850 drawn, n tested after it.
    w.put_f64(0x80150F40, -1000.0);
    enter(room_index, 1);
    // Here 850 passes its chance but the list is short, so the result is discarded and the
    // ordinary choice follows: 401 fails the flag chance and 4 mod 3 = 1 gives handler 61. The
    // draw count of 3 fixes this order; testing the length first would use up one value fewer and
    // shift later results.
    EXPECT_EQ(step({850, 401, 4}), frame(61, 0, 0, 0, 3));
}

TEST_F(Cycle, AWeakenedActorsReactionIsTwelve) {
    w.put_u16(t + actor::move_style_bits, 0x0020);
    w.put_u8(a + actor::meter_flags, 0x04);
    w.put_u8(cc::move_choice_flag(0), 1);
    w.put_u16(cc::profile_id(0), 102);
    enter(room_index, 1);
    // Two zeros are offered, which would pass a chance if one were asked. The expected count of 0
    // proves the reaction is settled before the random tests.
    EXPECT_EQ(step({0, 0}), frame(12, 0)) << "no draw";
    w.put_u8(cc::move_choice_flag(0), 0);
    // With the move choice flag off, profile bit 0x10 has the same effect as choosing move 102.
    // Once the bit is cleared below, the weakened actor reacts like another: 401 fails and 1 mod 3
    // = 1 gives handler 61.
    own_profile(0x38, 0x10);
    enter(room_index, 1);
    EXPECT_EQ(step({0, 0}), frame(12, 0));
    own_profile(0x38, 0x00);
    w.put_f64(0x80150F40, -1000.0);
    enter(room_index, 1);
    EXPECT_EQ(step({401, 1}), frame(61, 0, 0, 0, 2));
}

TEST_F(Cycle, TheRoomReactionStopsWhenTheActorIsBlocked) {
    // The target's signal is set as well, so a reaction would be due. State flag 0x0020 is still
    // answered first, with handler 0 and no draw.
    w.put_u16(a + actor::state_flags, 0x0020);
    w.put_u16(t + actor::move_style_bits, 0x0020);
    enter(room_index, 1);
    EXPECT_EQ(step({0, 0}), frame(0, 0));
}

// ---- The state-84 cycle ----

TEST_F(Cycle, TheWaitAgainstAWeakenedTargetIsEightToTwentyOne) {
    w.put_u8(t + actor::meter_flags, 0x04);
    // The values cover both ends of the range and the wrap: 0 gives 8, 13 gives 21, 14 is back at
    // 8, 27 gives 21 again, and 999 mod 14 = 5 gives 13.
    for (const s16 r : {0, 13, 14, 27, 999}) {
        enter(cycle_index);
        own_state(84);
        EXPECT_EQ(step({r}), frame(cycle_index, 1, 0, 0, 1)) << r;
        EXPECT_EQ(static_cast<s16>(w.u16_at(c + rec::countdown)), r % 14 + 8) << r;
    }
}

TEST_F(Cycle, TheWaitByTheProfilesByteOrTheShortChance) {
    w.put_u8(profile_at(0) + 0x15, 7); // k = 2: base 50, spread 6
    enter(cycle_index);
    own_state(84);
    // The stick byte and the kept buttons are filled with leftovers so that the checks below can
    // show step 0 clearing them. Without the clearing, an earlier choice could be applied after
    // the new wait.
    w.put_u8(c + rec::handler_byte, 80);
    w.put_u16(c + rec::kept_buttons, 0x1234);
    EXPECT_EQ(step({101, 17}), frame(cycle_index, 1, 0, 0, 2));
    // The wait is (r mod twice the spread) + base - spread, so it lies in 44..55 here. With 17: 5
    // + 50 - 6 = 49. The 101 before it fails the chance of 100 for the short wait.
    EXPECT_EQ(static_cast<s16>(w.u16_at(c + rec::countdown)), 17 % 12 + 50 - 6);
    EXPECT_EQ(w.u8_at(c + rec::handler_byte), 0u);
    EXPECT_EQ(kept_now(), 0u);
    enter(cycle_index);
    EXPECT_EQ(step({100, 17}), frame(cycle_index, 1, 0, 0, 2));
    // A draw of 100 passes and takes the short wait instead, with base 15 and spread 5: 7 + 15 - 5
    // = 17, within 10..19. The profile byte plays no part in it.
    EXPECT_EQ(static_cast<s16>(w.u16_at(c + rec::countdown)), 17 % 10 + 15 - 5);
    // A spread of 0: the remainder is 0 (no division), the countdown the base.
    w.put_u16(0x8014DC38 + 2 * 2, 0);
    enter(cycle_index);
    EXPECT_EQ(step({101, 17}), frame(cycle_index, 1, 0, 0, 2));
    EXPECT_EQ(static_cast<s16>(w.u16_at(c + rec::countdown)), 50);
}

TEST_F(Cycle, TheChoiceComesOnTheCallAfterTheCountdown) {
    abilities(0x005);
    own_profile(0x38, 0x2);
    enter(cycle_index, 1);
    own_state(84);
    w.put_u16(c + rec::countdown, 3);
    // The countdown is tested before it is lowered: three calls use up 3, 2 and 1 and stay in step
    // 1, and the fourth finds 0 and chooses. A value is offered on each call but none is drawn.
    for (int n = 0; n < 3; n++) {
        EXPECT_EQ(step({0}), frame(cycle_index, 1)) << n;
    }
    EXPECT_EQ(step({0}), frame(cycle_index, 3, game::pad_l, game::pad_l)) << "W 0x005, P38 & 3 = 2: L, no draw";
    enter(cycle_index, 1);
    own_state(1);
    EXPECT_EQ(step(), frame(0, 0)) << "out of state 84";
}

TEST_F(Cycle, AfterAnLPressTheCycleWaitsForTheSubStepToRiseAndFall) {
    abilities(0x005);
    own_profile(0x38, 0x2);
    at_choice();
    EXPECT_EQ(step(), frame(cycle_index, 3, game::pad_l, game::pad_l));
    // The threshold is a sub-step of 10. At 9 step 3 stays, at 10 it moves on to step 4, and step
    // 4 waits for the value to drop below 10 before the cycle starts over at step 0. Two steps are
    // needed because 9 means "not yet" before the rise and "done" after it.
    own_state(84, 9);
    EXPECT_EQ(step(), frame(cycle_index, 3));
    own_state(84, 10);
    EXPECT_EQ(step(), frame(cycle_index, 4));
    EXPECT_EQ(step(), frame(cycle_index, 4));
    own_state(84, 9);
    EXPECT_EQ(step(), frame(cycle_index, 0));
    EXPECT_EQ(step({101, 3}).step, 1) << "a new wait";
    // Steps 3 and 4 are entered separately to show that both give up with handler 0 once state 84
    // is left, whatever the sub-step.
    enter(cycle_index, 3);
    own_state(2);
    EXPECT_EQ(step(), frame(0, 0));
    enter(cycle_index, 4);
    EXPECT_EQ(step(), frame(0, 0));
}

TEST_F(Cycle, WithTheFirstAndThirdBitsTheChoiceIsLOrTheStickOrKeptButtons) {
    struct Case {
        const char* name;
        u32 w, p38, p30;
        // target_14 is written to the target's meter. A low value opens a choice of its own: at 9
        // a draw of 100 gives A and B, while at 12 the cases are settled by the ability and
        // profile bits without that draw.
        s16 target_14;
        std::vector<s16> draws;
        HandlerFrame next;
        // kept and stick are the stored choice. Step 2 applies them on a later call, so the frame
        // of the choosing call itself shows no buttons, unlike an L press, which appears at once.
        u16 kept;
        u8 stick;
    };
    const Case cases[] = {
        {"W 0x007, P38 0x8: L", 0x007, 0x8, 0, 50, {}, frame(cycle_index, 3, game::pad_l, game::pad_l), 0, 0},
        {"W 0x007, P38 1: stick", 0x007, 0x1, 0, 50, {}, frame(cycle_index, 2), 0, 80},
        {"W 0x007, P38 3, 200 passes: L",
         0x007,
         0x3,
         0,
         50,
         {200},
         frame(cycle_index, 3, game::pad_l, game::pad_l, 1),
         0,
         0},
        {"W 0x007, P38 3, 200 fails: stick", 0x007, 0x3, 0, 50, {201}, frame(cycle_index, 2, 0, 0, 1), 0, 80},
        {"W 0x087, P38 0x8: busy, stick", 0x087, 0x8, 0, 50, {}, frame(cycle_index, 2), 0, 80},
        {"W 0x005, P38 0, 200 passes: L",
         0x005,
         0x0,
         0,
         50,
         {200},
         frame(cycle_index, 3, game::pad_l, game::pad_l, 1),
         0,
         0},
        {"W 0x105, value 12: stick by 0x200", 0x105, 0x201, 0, 12, {}, frame(cycle_index, 2), 0, 80},
        {"W 0x105, value 12: handler 18", 0x105, 0x401, 0, 12, {}, frame(18, 0), 0, 0},
        {"W 0x105, P38 0: the 200 test first", 0x105, 0x200, 0, 12, {201}, frame(cycle_index, 2, 0, 0, 1), 0, 80},
        {"W 0x185: stick by 0x400", 0x185, 0x401, 0, 12, {}, frame(cycle_index, 2), 0, 80},
        {"W 0x105, value 9, 100 passes: A and B", 0x105, 0x1, 0, 9, {100}, frame(cycle_index, 2, 0, 0, 1), 0xC000, 0},
        {"W 0x205: A", 0x205, 0x1, 0, 50, {}, frame(cycle_index, 2), game::pad_a, 0},
        {"W 0x205 with 0x0800: stick", 0x205, 0x801, 0, 50, {}, frame(cycle_index, 2), 0, 80},
        {"W 0x405: A", 0x405, 0x1, 0, 50, {}, frame(cycle_index, 2), game::pad_a, 0},
        {"W 0x405 with 0x1000: stick", 0x405, 0x1001, 0, 50, {}, frame(cycle_index, 2), 0, 80},
        {"W 0x005, P38 1, P30 2, 700: B", 0x005, 0x1, 0x2, 50, {700}, frame(cycle_index, 2, 0, 0, 1), game::pad_b, 0},
        {"W 0x005, P38 1, 700 fails, stick", 0x005, 0x1, 0x2, 50, {701}, frame(cycle_index, 2, 0, 0, 1), 0, 80},
        {"W 0x085, P38 2: stick", 0x085, 0x2, 0, 50, {}, frame(cycle_index, 2), 0, 80},
        {"W 0x085, P38 1: handler 18", 0x085, 0x1, 0, 50, {}, frame(18, 0), 0, 0},
    };
    for (const Case& k : cases) {
        abilities(k.w);
        own_profile(0x38, k.p38);
        own_profile(0x30, k.p30);
        w.put_u16(t + actor::meter, static_cast<u16>(k.target_14));
        at_choice();
        // Both stores are cleared after at_choice so that a value left by the previous row cannot
        // pass for the present one.
        w.put_u8(c + rec::handler_byte, 0);
        w.put_u16(c + rec::kept_buttons, 0);
        EXPECT_EQ(step(k.draws), k.next) << k.name;
        // The stores are compared just for the rows that end in step 2, where they carry the
        // choice. Rows that press L or go to handler 18 are fully described by their frame.
        if (k.next.handler == cycle_index && k.next.step == 2) {
            EXPECT_EQ(kept_now(), k.kept) << k.name;
            EXPECT_EQ(w.u8_at(c + rec::handler_byte), k.stick) << k.name;
        }
    }
}

TEST_F(Cycle, StepTwoAppliesTheChoiceWhileStateEightyFourLasts) {
    enter(cycle_index, 2);
    own_state(84);
    w.put_u8(c + rec::handler_byte, 80);
    w.put_u16(c + rec::kept_buttons, 0x4004);
    HandlerFrame f = frame(cycle_index, 2, 0x4004, 0x4004);
    // The stick is not among the arguments of frame(), so it is set on the expected frame by hand.
    // The frame is checked twice because step 2 repeats the stored choice on each call instead of
    // using it up.
    f.stick_y = 80;
    EXPECT_EQ(step(), f);
    EXPECT_EQ(step(), f);
    w.put_u8(c + rec::handler_byte, 0);
    w.put_u16(c + rec::kept_buttons, 0);
    EXPECT_EQ(step(), frame(cycle_index, 2)) << "nothing visible";
    // States 17 and 19 do not end the step, even though the actor has left state 84.
    for (const s16 state : {17, 19}) {
        own_state(state);
        EXPECT_EQ(step(), frame(cycle_index, 2)) << state;
    }
    // State 90 hands over to the short wait, handler 19, at its step 0. An unrelated state such as
    // 1 gives handler 0 instead.
    own_state(90);
    EXPECT_EQ(step(), frame(19, 0));
    enter(cycle_index, 2);
    own_state(1);
    EXPECT_EQ(step(), frame(0, 0));
    // No action belongs to step 5: the handler stays where it is and presses nothing.
    enter(cycle_index, 5);
    own_state(84);
    EXPECT_EQ(step(), frame(cycle_index, 5));
}

TEST_F(Cycle, WithoutBothBitsTheChancesAndHandlers) {
    struct Case {
        const char* name;
        u32 w, tp30, p30;
        // The values are taken in order, so each list spells out the path. {101, 101, 50} fails
        // the first L chance of 100, fails the second, then passes the 50 for C down. For W 0x104
        // a third value is offered but the count stays 2: a chance of 0 is refused without a draw.
        std::vector<s16> draws;
        HandlerFrame next;
        u16 kept;
    };
    const Case cases[] = {
        {"W 0, 100 passes: L", 0x000, 0, 0, {100}, frame(cycle_index, 3, game::pad_l, game::pad_l, 1), 0},
        {"W 0 to H: W lacks 0x004, 18", 0x000, 0, 0, {101}, frame(18, 0, 0, 0, 1), 0},
        {"W 0x004 to H, P30 2, 700 passes: B", 0x004, 0, 0x2, {101, 700}, frame(cycle_index, 2, 0, 0, 2), game::pad_b},
        {"W 0x004 to H, 700 fails: 18", 0x004, 0, 0x2, {101, 701}, frame(18, 0, 0, 0, 2), 0},
        {"W 0x100, 100 passes: L with handler 0", 0x100, 0, 0, {101, 100}, frame(0, 0, game::pad_l, game::pad_l, 2), 0},
        {"W 0x100, both fail, TP30 clear: 18", 0x100, 0, 0, {101, 101}, frame(18, 0, 0, 0, 2), 0},
        {"W 0x100, TP30, 50 passes: C down",
         0x100,
         0x1000,
         0,
         {101, 101, 50},
         frame(cycle_index, 2, 0, 0, 3),
         game::pad_c_down},
        {"W 0x104, TP30: 50 of 0, 18", 0x104, 0x1000, 0, {101, 101, 0}, frame(18, 0, 0, 0, 2), 0},
        {"W 0x180: 18", 0x180, 0x1000, 0, {101}, frame(18, 0, 0, 0, 1), 0},
        {"W 0x200, 300 passes: C down", 0x200, 0, 0, {0, 300}, frame(cycle_index, 2, 0, 0, 2), game::pad_c_down},
        {"W 0x204, 150 fails: A", 0x204, 0, 0, {0, 151}, frame(cycle_index, 2, 0, 0, 2), game::pad_a},
    };
    for (const Case& k : cases) {
        abilities(k.w);
        target_profile(0x30, k.tp30);
        own_profile(0x30, k.p30);
        at_choice();
        w.put_u16(c + rec::kept_buttons, 0);
        EXPECT_EQ(step(k.draws), k.next) << k.name;
        if (k.next.step == 2) {
            EXPECT_EQ(kept_now(), k.kept) << k.name;
        }
    }
    // A flagged move of 178, 179 or 204 raises the L chance to 300.
    for (const s16 m : {178, 179, 204}) {
        // A new scene for each move keeps the flag of one from helping the next. The draws show
        // which test is raised: 101 still fails the first L chance of 100, and 300 then passes the
        // second, which without a flag fails at 101.
        HandlerScene x;
        x.install(cycle_index, func_8010DC10);
        x.w.put_u32(x.a + actor::status_bits_b, 0x100);
        x.w.put_u8(cc::move_flag_byte(0, static_cast<u32>(m)), 0x80);
        x.enter(cycle_index, 1);
        x.w.put_u16(x.a + actor::state_id, 84);
        EXPECT_EQ(x.step({101, 300}), frame(0, 0, game::pad_l, game::pad_l, 2)) << m;
    }
}

TEST_F(Cycle, AgainstAnAnsweringTargetTheDirectionChoicesAndSwitchTests) {
    target_profile(0x30, 0x1000);
    // Facing's candidates: none, 5, 3; the quarter candidates 1, 0, none.
    publish();
    // The facing eighth is asked from the game's own function, so the candidate rows written below
    // are the ones the cycle will read.
    const u32 face = facing_eighth();
    // There are three candidate bytes for each facing eighth, and 0xFF means none. The quarter
    // table at 0x8014DCD4 takes 8 times 3 = 24 bytes and ends where the eighth table at 0x8014DCEC
    // begins.
    w.put_u8(0x8014DCEC + 3 * face, 0xFF);
    w.put_u8(0x8014DCEC + 3 * face + 1, 5);
    w.put_u8(0x8014DCEC + 3 * face + 2, 3);
    w.put_u8(0x8014DCD4 + 3 * face, 1);
    w.put_u8(0x8014DCD4 + 3 * face + 1, 0);
    w.put_u8(0x8014DCD4 + 3 * face + 2, 0xFF);
    // These limits make the first quarter candidate, 1, roomier than the second, 0: 80 against 40.
    // The quarter row below therefore expects direction_pad[1].
    w.put_f64(0x80150F90, 80.0);
    w.put_f64(0x80150FA0, 40.0);
    struct Case {
        const char* name;
        u32 w, options;
        std::vector<s16> draws;
        HandlerFrame next;
        u16 kept;
    };
    const Case cases[] = {
        {"G: 75 passes, the first eighth candidate set",
         0x000,
         0,
         {101, 75},
         frame(cycle_index, 2, 0, 0, 2),
         u16(direction_pad[5] | game::pad_c_down)},
        {"F: C right under 0x20000", 0x000, 0x20000, {101, 76, 500}, frame(cycle_index, 2, 0, 0, 3), game::pad_c_right},
        {"F: 250, the roomier quarter",
         0x000,
         0x20000,
         {101, 76, 501, 250},
         frame(cycle_index, 2, 0, 0, 4),
         u16(direction_pad[1] | game::pad_c_down)},
        {"F to H: 18", 0x000, 0, {101, 76, 251}, frame(18, 0, 0, 0, 3), 0},
        {"W 0x080: E, 106 barred, 107's 150 fails: 18", 0x080, 0, {101, 151}, frame(18, 0, 0, 0, 2), 0},
    };
    for (const Case& k : cases) {
        abilities(k.w);
        // Option 0x20000 puts the C right test, with its chance of 500, between the 75 and the
        // 250. With it the quarter choice needs four values, {101, 76, 501, 250}; without it the
        // third value already belongs to the 250.
        w.put_u32(match_options, k.options);
        at_choice();
        w.put_u16(c + rec::kept_buttons, 0);
        EXPECT_EQ(step(k.draws), k.next) << k.name;
        if (k.next.step == 2) {
            EXPECT_EQ(kept_now(), k.kept) << k.name;
        }
    }
}

TEST_F(Cycle, TheEighthChoiceAvoidsWhereOtherActorsOfALayerStand) {
    target_profile(0x30, 0x1000);
    const u32 x2 = OverlayBWorld::actor(2), x3 = OverlayBWorld::actor(3);
    w.put_point(x2 + actor::base_position, 100.0f, 0.0f, 0.0f);
    w.put_point(x3 + actor::base_position, 0.0f, 0.0f, -100.0f);
    const u32 b0 = eighth_to(x2), b1 = eighth_to(x3);
    // The two actors must lie in different eighths. Otherwise blocking one direction would block
    // the other too, and the second row could not fall through to b1.
    ASSERT_NE(b0, b1);
    publish();
    const u32 face = facing_eighth();
    struct Case {
        const char* name;
        u16 layers2, layers3;
        // A candidate of -1 is stored as the byte 0xFF and skipped. A direction counts as blocked
        // when an actor stands there and shares a layer bit with the own actor.
        s8 candidates[3];
        std::vector<s16> draws;
        u32 direction;
    };
    const Case cases[] = {
        {"nothing blocked: the first set", 0x0000, 0x0000, {-1, static_cast<s8>(b0), 4}, {101, 0}, b0},
        {"actor 2 on the layer: the next",
         0x0008,
         0x0000,
         {static_cast<s8>(b0), -1, static_cast<s8>(b1)},
         {101, 0},
         b1},
        {"all blocked: 2 x (r mod 4)", 0x0008, 0x0010, {static_cast<s8>(b0), static_cast<s8>(b1), -1}, {101, 0, 7}, 6},
    };
    for (const Case& k : cases) {
        // The own actor is on both layers, 0x0008 and 0x0010, so the rows decide who blocks by the
        // other actors' bits alone. In the last row both do: the third value is drawn and gives 2
        // x (7 mod 4) = 6, an even eighth.
        w.put_u16(a + actor::state_flags, 0x0018);
        w.put_u16(x2 + actor::state_flags, k.layers2);
        w.put_u16(x3 + actor::state_flags, k.layers3);
        for (u32 j = 0; j < 3; j++) {
            w.put_u8(0x8014DCEC + 3 * face + j, static_cast<u8>(k.candidates[j]));
        }
        abilities(0x000);
        at_choice();
        step(k.draws);
        EXPECT_EQ(kept_now(), direction_pad[k.direction] | game::pad_c_down) << k.name;
    }
}

TEST_F(Cycle, TheQuarterChoiceWeighsTheRoomToTheEdge) {
    target_profile(0x30, 0x1000);
    w.put_u32(match_options, 0);
    publish();
    const u32 face = facing_eighth();
    const u32 x2 = OverlayBWorld::actor(2);
    w.put_point(x2 + actor::base_position, 0.0f, 0.0f, 100.0f);
    w.put_u16(x2 + actor::state_flags, 0x0008);
    w.put_u16(OverlayBWorld::actor(3) + actor::state_flags, 0);
    const u32 b0 = eighth_to(x2);
    ASSERT_EQ(b0 % 2, 0u) << "straight ahead along an axis";
    struct Case {
        const char* name;
        s8 q0, q1;
        u8 q2;
        // In these rows la is the room of the first candidate and lb that of the second, since the
        // actor stands at the centre. On equal room the second candidate wins, so the first needs
        // strictly more.
        double la, lb;
        u16 own_layers;
        std::vector<s16> draws;
        u32 quarter;
    };
    // The actor at the centre: rooms are the limits themselves.
    const s8 blocked = static_cast<s8>(b0 / 2);
    // The two free quarters are counted on from the one where actor 2 stands, modulo 4, so they
    // differ from it and from each other whatever numbering the geometry yields.
    const s8 free0 = static_cast<s8>((b0 / 2 + 1) % 4), free1 = static_cast<s8>((b0 / 2 + 2) % 4);
    const Case cases[] = {
        {"rA largest: q0", free0, free1, 0xFF, 80.0, 40.0, 0, {101, 76, 250}, static_cast<u32>(free0)},
        {"rA = rB: q1", free0, free1, 0xFF, 40.0, 40.0, 0, {101, 76, 250}, static_cast<u32>(free1)},
        {"q0 blocked: q1", blocked, free1, 0xFF, 80.0, 40.0, 0x0008, {101, 76, 250}, static_cast<u32>(free1)},
        {"no room: q2", free0, free1, 3, -5.0, -3.0, 0, {101, 76, 250}, 3},
        {"no room, no q2: random", free0, free1, 0xFF, -5.0, -3.0, 0, {101, 76, 250, 6}, 2},
        {"q0 outside 0..3 counts no room", 5, free1, 0xFF, 900.0, 10.0, 0, {101, 76, 250}, static_cast<u32>(free1)},
    };
    for (const Case& k : cases) {
        w.put_u8(0x8014DCD4 + 3 * face, static_cast<u8>(k.q0));
        w.put_u8(0x8014DCD4 + 3 * face + 1, static_cast<u8>(k.q1));
        w.put_u8(0x8014DCD4 + 3 * face + 2, k.q2);
        // Both limits of a pair get the same value, so the expected room does not depend on which
        // side the candidate quarter faces.
        for (const u32 limit : {0x80150F90u, 0x80150F98u}) {
            w.put_f64(limit, k.la);
        }
        for (const u32 limit : {0x80150FA0u, 0x80150FA8u}) {
            w.put_f64(limit, k.lb);
        }
        // Actor 2 stays on layer 0x0008 throughout. The own layers decide whether it blocks, and
        // they are 0 in the rows that test room alone.
        w.put_u16(a + actor::state_flags, k.own_layers);
        abilities(0x000);
        at_choice();
        step(k.draws);
        // A quarter indexes the table directly and is not doubled to an eighth. For the random
        // case 6 mod 4 = 2, so the expected entry is direction_pad[2].
        EXPECT_EQ(kept_now(), direction_pad[k.quarter] | game::pad_c_down) << k.name;
    }
}

TEST_F(Cycle, TheRuleSwitchesNinetySixAndNinetySeven) {
    target_profile(0x30, 0x1000);
    for (u32 k = 0; k < 8; k++) {
        w.put_u16(0x8014DD2C + 2 * k, static_cast<u16>(100 + 10 * k));
        w.put_u16(0x8014DD38 + 2 * k, static_cast<u16>(201 + 10 * k));
    }
    w.put_u8(profile_at(0) + 0x26, 2);
    w.put_f64(0x80150FB0, 50.0);
    struct Case {
        const char* name;
        u16 pair;
        u8 own_role;
        s8 own_move;
        u32 settings;
        std::vector<s16> draws;
        u16 handler;
        // The number of values taken is checked beside the handler because several paths end in
        // 18. With rule pair 0x0010, 121 fails its own chance and 251 the later 250, three values
        // in all; with setting 0x04 the first chance is not drawn and the count is 2.
        u32 taken;
    };
    // W 0x004: chance(100) fails first, then the switch tests.
    const Case cases[] = {
        {"0x0010, no rule pair: 1000", 0x0010, 0, 0, 0, {101, 1000}, 96, 2},
        {"0x0010, rule pair: the trait's 120", 0x0010, 0x08, 0, 0, {101, 120}, 96, 2},
        {"0x0010, rule pair, 121 fails", 0x0010, 0x08, 0, 0, {101, 121, 251}, 18, 3},
        {"0x0010, rule pair, raised: 270", 0x0010, 0x08, 0, 0x100, {101, 270}, 96, 2},
        {"0x0010, rule pair, quick match: 0", 0x0010, 0x08, 0, 0x04, {101, 251}, 18, 2},
        {"0x1000, rule pair: the trait's 221", 0x1000, 0x08, 0, 0, {101, 221}, 97, 2},
        {"0x1000, rule pair, raised: 110", 0x1000, 0x08, 0, 0x100, {101, 110}, 97, 2},
        {"0x1000, rule pair, choosing its move", 0x1000, 0x08, 1, 0, {101, 999}, 97, 2},
        {"0x1000 without the pair", 0x1000, 0x00, 0, 0, {101, 251}, 18, 2},
    };
    for (const Case& k : cases) {
        // The cases run in a scene of their own, so tables, trait byte, limit and target profile
        // have to be written again into x; what the fixture holds does not reach it.
        HandlerScene x;
        x.install(cycle_index, func_8010DC10);
        for (u32 j = 0; j < 8; j++) {
            // The two tables are 12 bytes apart, so entries 6 and 7 of the first fall on entries 0
            // and 1 of the second. The trait byte is 2, which reads untouched entries, 120 and
            // 221; for a trait of 0 or 1 the second table would hold 160 or 170 here.
            x.w.put_u16(0x8014DD2C + 2 * j, static_cast<u16>(100 + 10 * j));
            x.w.put_u16(0x8014DD38 + 2 * j, static_cast<u16>(201 + 10 * j));
        }
        x.w.put_u8(profile_at(0) + 0x26, 2);
        x.w.put_f64(0x80150FB0, 50.0);
        x.w.put_u32(profile_at(1) + 0x30, 0x1000);
        x.w.put_u32(x.a + actor::status_bits_b, 0x004);
        x.posture(k.pair);
        x.w.put_u8(x.a + actor::actor_flags, static_cast<u8>(x.w.u8_at(x.a + actor::actor_flags) | k.own_role));
        x.w.put_u8(cc::move_choice_flag(0), static_cast<u8>(k.own_move));
        x.w.put_u16(cc::profile_id(0), 1);
        x.w.put_u32(settings, k.settings);
        x.enter(cycle_index, 1);
        x.w.put_u16(x.a + actor::state_id, 84);
        const HandlerFrame f = x.step(k.draws);
        EXPECT_EQ(f.handler, k.handler) << k.name;
        EXPECT_EQ(f.draws, k.taken) << k.name;
    }
}

TEST_F(Cycle, TheValueMarginOfTheSpecialTests) {
    w.put_u16(a + actor::meter, 100);
    w.put_u16(t + actor::meter, 40);
    w.put_u16(t + actor::gauge, 20);
    // func_8010F930 gets just a mode, no actor addresses, so the meters have to be reached through
    // the published context. The step is repeated after the values change below.
    publish();
    // The sum is (own meter / 2 + 200 - (target meter / 4 + gauge)) / 2, here (50 + 200 - 30) / 2
    // = 110. Mode 2 comes out 50 higher, at 160.
    EXPECT_EQ(static_cast<s16>(w.call(func_8010F930, {1})), 110);
    EXPECT_EQ(static_cast<s16>(w.call(func_8010F930, {2})), 160);
    // Odd values make each division show its rounding: 7 / 2 = 3, 99 / 4 = 24, and -71 / 2 = -35,
    // where rounding down would give -36. The cast to s16 is needed to read the negative result.
    w.put_u16(a + actor::meter, 7);
    w.put_u16(t + actor::meter, 99);
    w.put_u16(t + actor::gauge, 250);
    publish();
    // (3 + 200 - (24 + 250)) / 2 = -35 (truncating).
    EXPECT_EQ(static_cast<s16>(w.call(func_8010F930, {1})), -35);
}

TEST_F(Cycle, TheSpecialHandlersWantAReadyActorAndAMargin) {
    target_profile(0x30, 0x1000);
    struct Case {
        const char* name;
        u32 options;
        u16 own_layers;
        u16 ready_layers;
        // own_14 and target_10 go to the own meter and the target's gauge and set the margin. With
        // an own meter of 0, a gauge of 40 gives (200 - 40) / 2 = 80, which is not enough for
        // handler 106, and 38 gives 81, which is. Mode 2 lifts the 80 to 130 for handler 107.
        s16 own_14, target_10;
        u32 ready_profile;
        std::vector<s16> draws;
        u16 handler;
        // The count separates "not allowed" from "failed its chance", since both can end in
        // handler 18. A count of 1 means that just the L chance was drawn and neither special
        // handler was asked.
        u32 taken;
    };
    // W 0x080: chance(100), then E. Own value 14 of 100 against 0 and 0:
    // margin 150 in mode 1, 200 in mode 2.
    const Case cases[] = {
        {"option 0x400, nobody ready: 0 without a draw", 0x400, 0x0008, 0x0000, 100, 0, 0, {101}, 18, 1},
        {"option 0x400, actor 2 ready: 106", 0x400, 0x0008, 0x0008, 100, 0, 0, {101, 150}, 106, 2},
        {"106 fails its 150, 107 has no fitting partner", 0x400, 0x0008, 0x0008, 100, 0, 0, {101, 151}, 18, 2},
        {"107 with a fitting partner", 0x400, 0x0008, 0x0008, 100, 0, 0x100000, {101, 151, 150}, 107, 3},
        {"neither layer: nobody fits 107", 0x10000, 0x0000, 0x0008, 100, 0, 0x300000, {101}, 18, 1},
        {"margin 80: no 106; 107's margin 130", 0, 0x0008, 0x0000, 0, 40, 0, {101, 0}, 107, 2},
        {"margin 81: 106", 0, 0x0008, 0x0000, 0, 38, 0, {101, 150}, 106, 2},
        {"solo rules: neither", 0x100, 0x0008, 0x0008, 100, 0, 0x100000, {101}, 18, 1},
    };
    for (const Case& k : cases) {
        HandlerScene x;
        x.install(cycle_index, func_8010DC10);
        x.w.put_u32(profile_at(1) + 0x30, 0x1000);
        x.w.put_u32(x.a + actor::status_bits_b, 0x080);
        x.w.put_u32(match_options, k.options);
        x.w.put_u16(x.a + actor::state_flags, k.own_layers);
        x.w.put_u16(x.a + actor::meter, static_cast<u16>(k.own_14));
        x.w.put_u16(x.t + actor::meter, 0);
        x.w.put_u16(x.t + actor::gauge, static_cast<u16>(k.target_10));
        const u32 x2 = OverlayBWorld::actor(2);
        x.w.put_u16(x2 + actor::state_flags, k.ready_layers);
        // Actor 3 is taken off the layers, so actor 2 is the sole candidate for the ready partner
        // and its profile word decides about handler 107.
        x.w.put_u16(OverlayBWorld::actor(3) + actor::state_flags, 0);
        x.w.put_u32(profile_at(2) + 0x34, k.ready_profile);
        x.enter(cycle_index, 1);
        x.w.put_u16(x.a + actor::state_id, 84);
        const HandlerFrame f = x.step(k.draws);
        EXPECT_EQ(f.handler, k.handler) << k.name;
        EXPECT_EQ(f.draws, k.taken) << k.name;
    }
}

// ---- The own-move answer ----

TEST_F(Cycle, TheOwnMoveAnswer) {
    struct Case {
        const char* name;
        u16 class_value;
        u32 w;
        u8 condition;
        s16 id;
        // Nearly all the answers here follow from the class value, abilities and move id without a
        // draw. The corner button is the exception: 6 mod 4 = 2 picks corner_pad[2].
        std::vector<s16> draws;
        HandlerFrame next;
        u16 kept;
        u8 stick;
    };
    // Control flags with 0x0010 throughout; the target answers (TP30 0x1000).
    const Case cases[] = {
        {"C 0x0018, W 0x005: L", 0x0018, 0x005, 0x04, 0, {}, frame(cycle_index, 3, game::pad_l, game::pad_l), 0, 0},
        {"C 0x0018, W 0x085, id 81: stick", 0x0018, 0x085, 0x04, 81, {}, frame(cycle_index, 2), 0, 80},
        {"C 0x0018, W 0x087, id 82: stick", 0x0018, 0x087, 0x04, 82, {}, frame(cycle_index, 2), 0, 80},
        {"C 0x0018, W 0x085, id 83: A and B", 0x0018, 0x085, 0x04, 83, {}, frame(cycle_index, 2), 0xC000, 0},
        {"C 0x0008, W 0x005, id 70: stick", 0x0008, 0x005, 0x04, 70, {}, frame(cycle_index, 2), 0, 80},
        {"C 0x0008, W 0x007, id 71: stick", 0x0008, 0x007, 0x04, 71, {}, frame(cycle_index, 2), 0, 80},
        {"C 0x0008, W 0x005, id 72: A and B", 0x0008, 0x005, 0x04, 72, {}, frame(cycle_index, 2), 0xC000, 0},
        {"C 0x1000, W 0x001: a corner button",
         0x1000,
         0x001,
         0x00,
         0,
         {6},
         frame(cycle_index, 2, 0, 0, 1),
         u16(corner_pad[2] | game::pad_c_down),
         0},
        {"C 0x1000, W 0x100: 18", 0x1000, 0x100, 0x00, 0, {}, frame(18, 0), 0, 0},
        {"C 0x1008, W 0x105, id 129: A and B", 0x1008, 0x105, 0x04, 129, {}, frame(cycle_index, 2), 0xC000, 0},
        {"C 0x1008, W 0x185, id 138: stick", 0x1008, 0x185, 0x04, 138, {}, frame(cycle_index, 2), 0, 80},
        {"C 0x0010, W 0x001: L", 0x0010, 0x001, 0x00, 0, {}, frame(cycle_index, 3, game::pad_l, game::pad_l), 0, 0},
        {"C 0x0010, W 0x081: 18", 0x0010, 0x081, 0x00, 0, {}, frame(18, 0), 0, 0},
        {"C 0x2000, W 0x005: 18", 0x2000, 0x005, 0x00, 0, {}, frame(18, 0), 0, 0},
        {"C 0x0800, W 0x001: the roomier quarter",
         0x0800,
         0x001,
         0x00,
         0,
         {},
         frame(cycle_index, 2),
         u16(direction_pad[2] | game::pad_c_down),
         0},
    };
    for (const Case& k : cases) {
        HandlerScene x;
        // The new scene lacks the constructor's tables, so the direction and corner buttons are
        // written again. Without them the rows for class values 0x1000 and 0x0800 would find no
        // button to add to C down.
        x.install(cycle_index, func_8010DC10);
        for (u32 v = 0; v < 8; v++) {
            x.w.put_u16(0x8014E630 + 2 * v, direction_pad[v]);
        }
        for (u32 j = 0; j < 4; j++) {
            x.w.put_u16(0x8014E640 + 2 * j, corner_pad[j]);
        }
        x.w.put_u32(profile_at(1) + 0x30, 0x1000);
        x.posture(0x0010);
        x.w.put_u8(cc::move_choice_flag(0), 1);
        x.w.put_u16(cc::profile_id(0), static_cast<u16>(k.id));
        x.w.put_u16(x.c + rec::class_value, k.class_value);
        x.w.put_u32(x.a + actor::status_bits_b, k.w);
        x.w.put_u8(x.a + actor::meter_flags, k.condition);
        // Quarter candidates for the direction keep: 2 roomier than 3, the
        // actor at the centre.
        const u32 face = x.w.call(func_80139F50, {x.w.u32_at(x.a + actor::facing)}) & 7;
        x.w.put_u8(0x8014DCD4 + 3 * face, 2);
        x.w.put_u8(0x8014DCD4 + 3 * face + 1, 3);
        x.w.put_u8(0x8014DCD4 + 3 * face + 2, 0xFF);
        for (const u32 limit : {0x80150F90u, 0x80150F98u}) {
            x.w.put_f64(limit, 80.0);
        }
        for (const u32 limit : {0x80150FA0u, 0x80150FA8u}) {
            x.w.put_f64(limit, 40.0);
        }
        x.enter(cycle_index, 1);
        x.w.put_u16(x.a + actor::state_id, 84);
        x.w.put_u16(x.c + rec::countdown, 0);
        EXPECT_EQ(x.step(k.draws), k.next) << k.name;
        if (k.next.handler == cycle_index && k.next.step == 2) {
            EXPECT_EQ(x.w.u16_at(x.c + rec::kept_buttons), k.kept) << k.name;
            EXPECT_EQ(x.w.u8_at(x.c + rec::handler_byte), k.stick) << k.name;
        }
    }
}

TEST_F(Cycle, TheOwnMoveAnswerLeavesEverythingWhenItDoesNotAnswer) {
    // Each pair: with the move choice flag and without it the frames agree.
    struct Case {
        const char* name;
        u16 class_value;
        u32 w;
        u8 condition;
        bool flags;
        std::vector<s16> draws;
    };
    const Case cases[] = {
        {"W 0x200", 0x0018, 0x200, 0x04, true, {0, 300}},
        {"without control flag 0x0010", 0x0018, 0x005, 0x04, false, {200}},
        {"C 0x0008 with W 0x185", 0x0008, 0x185, 0x04, true, {}},
        {"C 0x0008 not weakened", 0x0008, 0x005, 0x00, true, {200}},
        {"C 0 with W 0x081", 0x0000, 0x081, 0x00, true, {101}},
    };
    for (const Case& k : cases) {
        HandlerFrame frames[2];
        u16 kept[2];
        // The same situation is run twice in separate scenes that differ in the move choice flag
        // alone. Any difference in the results would then come from the own-move answer.
        for (const int own_move : {0, 1}) {
            HandlerScene x;
            x.install(cycle_index, func_8010DC10);
            x.w.put_u32(profile_at(1) + 0x30, 0x1000);
            x.w.put_u32(profile_at(0) + 0x38, 0x400);
            // The row without control flag 0x0010 leaves the posture untouched, which is what
            // keeps the answer from applying there.
            if (k.flags) {
                x.posture(0x0010);
            }
            x.w.put_u8(cc::move_choice_flag(0), static_cast<u8>(own_move));
            x.w.put_u16(cc::profile_id(0), 83);
            x.w.put_u16(x.c + rec::class_value, k.class_value);
            x.w.put_u32(x.a + actor::status_bits_b, k.w);
            x.w.put_u8(x.a + actor::meter_flags, k.condition);
            x.enter(cycle_index, 1);
            x.w.put_u16(x.a + actor::state_id, 84);
            x.w.put_u16(x.c + rec::countdown, 0);
            frames[own_move] = x.step(k.draws);
            kept[own_move] = x.w.u16_at(x.c + rec::kept_buttons);
        }
        // The frames are compared with each other, not with a fixed result, and include the number
        // of values drawn. An answer that drew a value and then declined would therefore show up.
        // The kept buttons need their own comparison because a choice stored for step 2 is not
        // part of the frame.
        EXPECT_EQ(frames[1], frames[0]) << k.name;
        EXPECT_EQ(kept[1], kept[0]) << k.name;
    }
}

// ---- The move presses ----

TEST_F(Cycle, TheMovePressTakesTheListOfTheStateAndAbilities) {
    // The entry counts fill the space between the addresses exactly: eight entries of 4 bytes from
    // 0x8014DC54 reach 0x8014DC74, where the list at index 3 begins. One entry too many would
    // overwrite a neighbour. The index follows the cases below, not the address order.
    struct List {
        u32 address, entries;
    };
    const List lists[9] = {{0x8014DC44, 4}, {0x8014DC54, 8}, {0x8014DC84, 8}, {0x8014DC74, 4}, {0x8014DCA4, 4},
                           {0x8014DCB4, 2}, {0x8014DCBC, 2}, {0x8014DCC4, 2}, {0x8014DCCC, 2}};
    const struct {
        s16 state;
        u32 w;
        u32 list;
    } cases[] = {{90, 0x185, 0}, {94, 0x000, 0}, {84, 0x000, 1}, {84, 0x004, 2}, {84, 0x080, 3},
                 {84, 0x084, 4}, {84, 0x100, 5}, {84, 0x104, 6}, {84, 0x180, 7}, {84, 0x185, 8}};
    for (const auto& k : cases) {
        HandlerScene x;
        x.install(press_index, func_8010EB94);
        for (u32 l = 0; l < 9; l++) {
            for (u32 e = 0; e < lists[l].entries; e++) {
                x.w.put_u16(lists[l].address + 4 * e, static_cast<u16>(400 + e));
                // The button value encodes where it came from, the list in the high byte and the
                // entry in the low one. 0x207 is list 1, entry 7, so a wrong list or a wrong
                // length shows in a single number.
                x.w.put_u16(lists[l].address + 4 * e + 2, static_cast<u16>(0x100 * (l + 1) + e));
            }
        }
        x.w.put_u32(x.a + actor::status_bits_b, k.w);
        x.w.put_u16(x.a + actor::state_id, static_cast<u16>(k.state));
        x.enter(press_index);
        // 999 fails the flag chance and 7 picks the entry: 7 mod 8 = 7, 7 mod 4 = 3 and 7 mod 2 =
        // 1. The call that chooses does not press yet; the buttons appear on the next one.
        EXPECT_EQ(x.step({999, 7}), frame(press_index, 1, 0, 0, 2)) << k.state << " " << k.w;
        const u16 expected = static_cast<u16>(0x100 * (k.list + 1) + 7 % lists[k.list].entries);
        EXPECT_EQ(x.w.u16_at(x.c + rec::kept_buttons), expected) << k.state << " " << k.w;
        EXPECT_EQ(x.step(), frame(press_index, 1, 0, expected)) << "pressed while the state lasts";
        x.w.put_u16(x.a + actor::state_id, 1);
        EXPECT_EQ(x.step(), frame(0, 0));
    }
}

TEST_F(Cycle, TheMovePressListChoice) {
    for (u32 e = 0; e < 4; e++) {
        w.put_u16(0x8014DC44 + 4 * e, static_cast<u16>(400 + e));
        w.put_u16(0x8014DC44 + 4 * e + 2, static_cast<u16>(0x10 + e));
    }
    own_state(90);
    // Choosing its own move, none listed: one random value, no 300 test.
    w.put_u8(cc::move_choice_flag(0), 1);
    w.put_u16(cc::profile_id(0), 499);
    enter(press_index);
    // The single value is the random pick, 3 mod 4 = 3 and so 0x13. An actor that chooses its own
    // move but does not find it skips the flag chance, unlike the five-move list of the short
    // wait.
    EXPECT_EQ(step({3}), frame(press_index, 1, 0, 0, 1));
    EXPECT_EQ(kept_now(), 0x13u);
    w.put_u16(cc::profile_id(0), 402);
    enter(press_index);
    // Move 402 is listed, so it is taken outright as 0x12 and the offered 3 is not drawn.
    EXPECT_EQ(step({3}), frame(press_index, 1));
    EXPECT_EQ(kept_now(), 0x12u);
    // A flagged move by chance(300).
    w.put_u8(cc::move_choice_flag(0), 0);
    // Move 401 is flagged after the move choice flag is cleared, since with that flag set the
    // chance of 300 would not be asked. 300 still passes, and entry 1 gives 0x11.
    flag_move(401);
    enter(press_index);
    EXPECT_EQ(step({300}), frame(press_index, 1, 0, 0, 1));
    EXPECT_EQ(kept_now(), 0x11u);
    enter(press_index);
    // The state is tested before the choice: outside the handled states nothing is drawn and the
    // handler drops to 0.
    own_state(3);
    EXPECT_EQ(step({0}), frame(0, 0));
}

TEST_F(Cycle, TheShortWaitIsThreeToSixCalls) {
    own_state(90);
    for (const s16 r : {3, 0, 6, 1}) {
        enter(wait_index);
        EXPECT_EQ(step({r}), frame(wait_index, 1, 0, 0, 1)) << r;
        // Only the low two bits of the value count: 3 gives 6, 0 gives 3, 6 gives 2 + 3 = 5, and 1
        // gives 4.
        EXPECT_EQ(w.u16_at(c + rec::countdown), static_cast<u16>((r & 3) + 3)) << r;
    }
    enter(wait_index, 1);
    // State 92 lets the wait go on, while state 1 ends it with handler 0. No value is drawn in
    // either case.
    own_state(92);
    EXPECT_EQ(step({0}), frame(wait_index, 1));
    own_state(1);
    EXPECT_EQ(step({0}), frame(0, 0));
}

TEST_F(Cycle, TheShortWaitsAnswerWithTheFirstAbilityBit) {
    for (u32 k = 0; k < 4; k++) {
        // The table is read downwards from its address: frame 0 has 500, frame 1 has 400, 2 bytes
        // lower, then 300 and 200. The step frames of the actor choose the entry.
        w.put_u16(0x8014DD2C - 2 * k, static_cast<u16>(500 - 100 * k));
    }
    struct Case {
        const char* name;
        s16 step_frames;
        s8 own_move;
        s16 id;
        s16 target_14;
        u32 p38;
        // The first value must lie strictly below the entry for the frame, so at frame 2 a 300
        // against 300 fails. The other chances pass on equality, as 100 does for A and B. After
        // that failure 999 misses the flag chance and 3 mod 5 = 3 gives the buttons 0x0404.
        std::vector<s16> draws;
        HandlerFrame next;
        s8 stick;
    };
    const Case cases[] = {
        {"t 0, below 500, id 70: stick", 0, 1, 70, 50, 0, {499}, frame(wait_index, 1, 0, 0, 1), 80},
        {"t 1, below 400, id 72: A and B", 1, 1, 72, 50, 0, {399}, frame(wait_index, 1, 0, 0xC000, 1), 0},
        {"t 1, below 400, id 71: 18", 1, 1, 71, 50, 0, {399}, frame(18, 0, 0, 0, 1), 0},
        {"t 0, weak target, 100: A and B", 0, 0, 0, 9, 0, {0, 100}, frame(wait_index, 1, 0, 0xC000, 2), 0},
        {"t 0, P38 0x01: stick", 0, 0, 0, 50, 1, {0}, frame(wait_index, 1, 0, 0, 1), 80},
        {"t 0, nothing: 18", 0, 0, 0, 50, 0, {0}, frame(18, 0, 0, 0, 1), 0},
        {"t 2, 300 not below: B with a move",
         2,
         0,
         0,
         50,
         0,
         {300, 999, 3},
         frame(wait_index, 1, 0x0404, game::pad_b, 3),
         0},
    };
    for (const Case& k : cases) {
        HandlerScene x;
        x.install(wait_index, func_8010F9B4);
        for (u32 j = 0; j < 4; j++) {
            x.w.put_u16(0x8014DD2C - 2 * j, static_cast<u16>(500 - 100 * j));
        }
        for (u32 e = 0; e < 5; e++) {
            x.w.put_u16(0x8014DD04 + 4 * e, static_cast<u16>(450 + e));
            x.w.put_u16(0x8014DD04 + 4 * e + 2, static_cast<u16>(0x0401 + e));
        }
        x.w.put_u32(x.a + actor::status_bits_b, 0x001);
        x.w.put_u16(x.a + actor::state_id, 90);
        x.w.put_u16(x.a + actor::step_frames, static_cast<u16>(k.step_frames));
        x.w.put_u8(cc::move_choice_flag(0), static_cast<u8>(k.own_move));
        x.w.put_u16(cc::profile_id(0), static_cast<u16>(k.id));
        x.w.put_u16(x.t + actor::meter, static_cast<u16>(k.target_14));
        x.w.put_u32(profile_at(0) + 0x38, k.p38);
        x.enter(wait_index, 1);
        // The countdown is set to 0 so that the answer comes on this one call instead of after the
        // wait.
        x.w.put_u16(x.c + rec::countdown, 0);
        HandlerFrame expected = k.next;
        // The stick is passed separately because frame() has no argument for it. Here it is given
        // in the same call as the decision, whereas the cycle stores it and applies it in its step
        // 2.
        expected.stick_y = k.stick;
        EXPECT_EQ(x.step(k.draws), expected) << k.name;
    }
}

TEST_F(Cycle, TheShortWaitsAnswerWithoutItByTheTargetsGlide) {
    struct Case {
        const char* name;
        // The glide frames scale the chance: 1 gives 0, 2 gives half the skill and 3 the full
        // skill. When it passes, handler 18 follows; otherwise one of the five moves is pressed
        // with B. At glide 1 nothing is drawn for the chance, so 999 already belongs to the flag
        // test and 2 mod 5 = 2 gives 0x0403.
        s16 glide;
        std::vector<s16> draws;
        HandlerFrame next;
    };
    // Skill 600; the target in state 91, gliding.
    const Case cases[] = {
        {"glide 1: chance 0, no draw, B with a move", 1, {999, 2}, frame(wait_index, 1, 0x0403, game::pad_b, 2)},
        {"glide 2: half the skill, 300", 2, {300}, frame(18, 0, 0, 0, 1)},
        {"glide 2: 301 fails", 2, {301, 999, 4}, frame(wait_index, 1, 0x0405, game::pad_b, 3)},
        {"glide 3: the skill, 600", 3, {600}, frame(18, 0, 0, 0, 1)},
    };
    for (const Case& k : cases) {
        HandlerScene x;
        x.install(wait_index, func_8010F9B4);
        for (u32 e = 0; e < 5; e++) {
            x.w.put_u16(0x8014DD04 + 4 * e, static_cast<u16>(450 + e));
            x.w.put_u16(0x8014DD04 + 4 * e + 2, static_cast<u16>(0x0401 + e));
        }
        x.set_skill(600);
        // The ability word is not written in this scene, so bit 0x001 is clear and the answer goes
        // by the target's glide.
        x.w.put_u16(x.a + actor::state_id, 94);
        x.w.put_u16(x.t + actor::state_id, 91);
        x.w.put_u16(x.t + actor::glide_frames, static_cast<u16>(k.glide));
        x.enter(wait_index, 1);
        x.w.put_u16(x.c + rec::countdown, 0);
        EXPECT_EQ(x.step(k.draws), k.next) << k.name;
    }
}

TEST_F(Cycle, TheFiveMovesByTheProfileAFlagOrChance) {
    for (u32 e = 0; e < 5; e++) {
        w.put_u16(0x8014DD04 + 4 * e, static_cast<u16>(450 + e));
        w.put_u16(0x8014DD04 + 4 * e + 2, static_cast<u16>(0x0401 + e));
    }
    own_state(90);
    w.put_u16(t + actor::state_id, 91);
    // One glide frame makes the skill chance 0 without a draw. All values in the rows below
    // therefore belong to the choice among the five moves.
    w.put_u16(t + actor::glide_frames, 1);
    struct Case {
        const char* name;
        s8 own_move;
        s16 id;
        // In this list the actor's own move has to pass a chance of 300 first, where the move
        // press takes it without a draw. A pass with an unlisted move still costs that value, and
        // the flag test then draws its own. After two failures 9 mod 5 = 4 gives 0x0405.
        std::vector<s16> draws;
        u16 held;
        u32 taken;
    };
    const Case cases[] = {
        {"its own move", 1, 453, {300}, 0x0404, 1},
        {"its own move not listed: the flag test next", 1, 499, {300, 300}, 0x0403, 2},
        {"the first 300 fails: the flag test", 1, 453, {301, 300}, 0x0403, 2},
        {"not choosing: the flag test only", 0, 453, {300}, 0x0403, 1},
        {"both fail: at random", 1, 453, {301, 301, 9}, 0x0405, 3},
    };
    for (const Case& k : cases) {
        flag_move(452);
        w.put_u8(cc::move_choice_flag(0), static_cast<u8>(k.own_move));
        w.put_u16(cc::profile_id(0), static_cast<u16>(k.id));
        enter(wait_index, 1);
        w.put_u16(c + rec::countdown, 0);
        EXPECT_EQ(step(k.draws), frame(wait_index, 1, k.held, game::pad_b, k.taken)) << k.name;
    }
}

} // namespace
} // namespace state_84_cycle_cases
