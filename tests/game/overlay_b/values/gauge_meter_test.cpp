// Each actor's gauge and meter and its trait bytes: the gauge change with its
// empty-gauge event and tick, the meter change, drift and timed states, the
// display's queries, the trait read and change and the dropping countdown.
#include "../overlay_b_neighbours.hpp"
#include "../overlay_b_world.hpp"
#include "../scripted_pool.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gauge_meter_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;

// The game's addresses these routines own or read.
constexpr u32 mode_options = 0x8008DC00;
constexpr u32 shared_event_bits = 0x8016EE60;
constexpr u32 event_bits_a = 0x8014E2E0;
constexpr u32 event_bits_b = 0x8014E2E4;
// From here to drop_frames, seven arrays lie 8 bytes apart, each holding one s16 for each of the
// four actors.
constexpr u32 tick_count = 0x80158A30;
constexpr u32 drift_timer = 0x80158A38;
constexpr u32 empty_timer = 0x80158A40;
constexpr u32 full_timer = 0x80158A48;
constexpr u32 hold_a_timer = 0x80158A50;
constexpr u32 hold_b_timer = 0x80158A58;
constexpr u32 drop_frames = 0x80158A60;
// One s16 per actor, holding the size of the last recorded gauge change without its sign.
constexpr u32 last_change = 0x8016F080;
constexpr u32 profile = data_at;

// An argument or result register is compared as an unsigned word, so a signed value is widened
// first: -3 becomes 0xFFFFFFFD. An s16 argument is promoted on the way in and keeps its sign.
u32 sx(s32 v) {
    return static_cast<u32>(v);
}

// Fixture with four actors in a simulated memory. The helpers write fields and timers straight
// into it, so a test can start from a state no sequence of calls has to reach first.
class Actors : public ::testing::Test {
protected:
    Actors() {
        for (u32 i = 0; i < 4; i++) {
            w.put_actor(i, 0.0f, 0.0f);
            // All four actors share one profile record, so bytes written at profile count for
            // whichever actor a test uses.
            w.put_u32(OverlayBWorld::actor(i) + actor::profile_record, profile);
        }
        // Event bits per actor 0 and 1: A and B distinct.
        w.put_halves(event_bits_a, {0x0010, 0x0020});
        // With different bits for each actor and each table, a result such as 0x0110 tells which
        // tables and which actor were used: 0x0010 from A and 0x0100 from B, both for actor 0.
        w.put_halves(event_bits_b, {0x0100, 0x0200});
    }
    u32 at(u32 i) const { return OverlayBWorld::actor(i); }
    s16 half(u32 address) const { return static_cast<s16>(w.u16_at(address)); }
    s16 timer(u32 array, u32 i) const { return half(array + 2 * i); }
    // Timers are s16 values 2 bytes apart, so actor 3's entry is at array + 6. Negative values can
    // be planted too.
    void set_timer(u32 array, u32 i, s16 v) { w.put_u16(array + 2 * i, static_cast<u16>(v)); }
    s16 gauge(u32 i) const { return half(at(i) + actor::gauge); }
    s16 meter(u32 i) const { return half(at(i) + actor::meter); }
    u8 flags(u32 i) const { return w.u8_at(at(i) + actor::meter_flags); }
    // Writes both fields with no clamping, which lets a test start with a negative gauge.
    void set_gauge(u32 i, s16 g, s16 top) {
        w.put_u16(at(i) + actor::gauge, static_cast<u16>(g));
        w.put_u16(at(i) + actor::gauge_max, static_cast<u16>(top));
    }
    // The mark byte is overwritten as a whole; leaving out f clears whatever marks an earlier case
    // left.
    void set_meter(u32 i, s16 m, u8 f = 0) {
        w.put_u16(at(i) + actor::meter, static_cast<u16>(m));
        w.put_u8(at(i) + actor::meter_flags, f);
    }
    void change_gauge(u32 i, s32 change, s16 mode) { w.call(func_8012A740, {at(i), sx(change), sx(mode)}); }
    void change_meter(u32 i, s32 change) { w.call(func_8012A9F4, {at(i), sx(change)}); }
    // The mode is the third argument and the partner actor the second. The tests use mode 0 to
    // reset, 1 to drift, 2 to count down, 3 to shorten, 4 to query and 5 to force empty.
    u32 timers(u32 i, s16 mode, u32 linked = 0) { return w.call(func_8012AA8C, {at(i), linked, sx(mode)}); }

    OverlayBWorld w;
    ScriptedPool pool{w};
};

// ---- Gauge ----

TEST_F(Actors, AGaugeThatWrapsPastTheTopEndsEmptyAndFiresTheEvent) {
    // Option 0x100 lets an emptied gauge draw for its event. A draw of 500 still raises the A bits
    // and 501 does not, but the draw is used up either way.
    w.put_u32(mode_options, 0x100);
    const struct {
        s16 draw;
        u16 bits;
    } cases[] = {{500, 0x0010}, {501, 0}};
    for (const auto& c : cases) {
        // 30000 + 10000 is 40000, which as an s16 is -25536. The test for below zero therefore
        // catches it before the maximum of 32000 could.
        set_gauge(0, 30000, 32000);
        w.put_u16(shared_event_bits, 0);
        pool.script({c.draw});
        change_gauge(0, 10000, 1);
        EXPECT_EQ(gauge(0), 0) << "30000 + 10000 wraps below 0 and is not clamped to the maximum";
        EXPECT_EQ(w.u16_at(shared_event_bits), c.bits) << c.draw;
        EXPECT_EQ(pool.draws(), 1u) << c.draw;
    }
}

TEST_F(Actors, OnlyTheFirstTwoActorsFireTheEmptyGaugeEvent) {
    w.put_u32(mode_options, 0x100);
    const struct {
        u32 i;
        u16 bits;
        u32 draws;
    } cases[] = {{0, 0x0010, 1}, {1, 0x0020, 1}, {2, 0, 0}, {3, 0, 0}};
    for (const auto& c : cases) {
        set_gauge(c.i, 5, 255);
        w.put_u16(shared_event_bits, 0);
        // A draw of 0 would raise the event if one were taken, so the zero bits and zero draws of
        // actors 2 and 3 show that they are turned away before drawing.
        pool.script({0});
        change_gauge(c.i, -5, 0);
        EXPECT_EQ(gauge(c.i), 0);
        EXPECT_EQ(w.u16_at(shared_event_bits), c.bits) << c.i;
        EXPECT_EQ(pool.draws(), c.draws) << c.i;
    }
}

TEST_F(Actors, WithoutTheOptionAnEmptyGaugeDrawsNothing) {
    // 0x1000 alone is not enough: it alters how the event fires, while 0x100 is what turns the
    // event on.
    w.put_u32(mode_options, 0x1000);
    set_gauge(0, 5, 255);
    pool.script({0});
    // 5 - 9 goes below zero and stops at 0, so the gauge does become empty and just the missing
    // option keeps the event away.
    change_gauge(0, -9, 1);
    EXPECT_EQ(gauge(0), 0);
    EXPECT_EQ(w.u16_at(shared_event_bits), 0);
    EXPECT_EQ(pool.draws(), 0u);
}

// With 0x1000 added to 0x100 the B bits go up whatever the draw gives, and the draw decides just
// the A bits: 250 gives 0x0110, 251 gives 0x0100. The raised B bits then block that actor's later
// events.
TEST_F(Actors, TheSecondFormFiresOncePerActorThroughItsBBits) {
    w.put_u32(mode_options, 0x1100);
    const struct {
        s16 draw;
        u16 first;
    } cases[] = {{250, 0x0110}, {251, 0x0100}};
    for (const auto& c : cases) {
        w.put_u16(shared_event_bits, 0);
        set_gauge(0, 1, 255);
        pool.script({c.draw});
        change_gauge(0, -1, 1);
        EXPECT_EQ(w.u16_at(shared_event_bits), c.first) << c.draw;
        EXPECT_EQ(pool.draws(), 1u);
        // The gauge is refilled to 1 so that the same change empties it a second time; the shared
        // bits are left as they are, since they are what must stop the event.
        set_gauge(0, 1, 255);
        pool.script({0});
        change_gauge(0, -1, 1);
        EXPECT_EQ(w.u16_at(shared_event_bits), c.first) << "the B bits are up: no second event";
        EXPECT_EQ(pool.draws(), 0u) << "and no draw";
    }
    // Actor 1's own B bits are not actor 0's.
    w.put_u16(shared_event_bits, 0x0100);
    // Actor 1's B bits are 0x0200, so the 0x0100 already up does not block it. A draw of 0 adds
    // 0x0020 and 0x0200 and the word ends at 0x0320.
    set_gauge(1, 1, 255);
    pool.script({0});
    change_gauge(1, -1, 1);
    EXPECT_EQ(w.u16_at(shared_event_bits), 0x0100 | 0x0220);
    EXPECT_EQ(pool.draws(), 1u);
}

TEST_F(Actors, AGaugeChangeIsClampedToTheMaximum) {
    set_gauge(1, 100, 120);
    // 100 + 50 would be 150 and is cut to 120. The next change starts from the stored 120, so -20
    // gives 100 and not 130.
    change_gauge(1, 50, 1);
    EXPECT_EQ(gauge(1), 120);
    change_gauge(1, -20, 1);
    EXPECT_EQ(gauge(1), 100);
}

// Mode 0 applies the change and records it, mode 2 records it without moving the gauge, and the
// other modes tried apply it without a record. A recorded loss also raises mark 0x20 and loads the
// dropping countdown with 30.
TEST_F(Actors, TheModesRecordTheChangeAsThePartSays) {
    const struct {
        s16 mode;
        s32 change;
        s16 gauge_after;
        // Recorded changes are sizes without a sign, so a planted -1 cannot be mistaken for one.
        s16 recorded; // -1: untouched
        bool mark;
    } cases[] = {
        {0, -30, 70, 30, true},
        {0, 25, 125, 25, false},
        {1, -30, 70, -1, false},
        {1, 25, 125, -1, false},
        {2, -30, 100, 30, true},
        {2, 40, 100, 40, false},
        {3, -30, 70, -1, false},
        {-1, -30, 70, -1, false},
        // The low 16 bits of the change are what is recorded.
        {2, 0x10000 - 30, 100, 30, true},
    };
    // In the last case 0x10000 - 30 is 0xFFE2 in its low half, which reads as -30, so it counts as
    // a loss of 30 and raises the mark.
    for (const auto& c : cases) {
        set_gauge(2, 100, 200);
        set_meter(2, 50, 0);
        set_timer(last_change, 2, -1);
        // 7 differs from the 30 a recorded loss loads, so both a reload and an untouched countdown
        // can be seen.
        set_timer(drop_frames, 2, 7);
        change_gauge(2, c.change, c.mode);
        EXPECT_EQ(gauge(2), c.gauge_after) << c.mode << " " << c.change;
        EXPECT_EQ(timer(last_change, 2), c.recorded) << c.mode << " " << c.change;
        EXPECT_EQ(flags(2), c.mark ? 0x20 : 0) << c.mode << " " << c.change;
        EXPECT_EQ(timer(drop_frames, 2), c.mark ? 30 : 7) << c.mode << " " << c.change;
    }
}

TEST_F(Actors, ModeTwoLeavesAnEmptyGaugeAloneAndFiresNothing) {
    w.put_u32(mode_options, 0x100);
    set_gauge(0, 0, 255);
    pool.script({0});
    // The gauge is 0 before and after, and the option is on. The event belongs to applying a
    // change, so a mode that just records must not fire it.
    change_gauge(0, -12, 2);
    EXPECT_EQ(gauge(0), 0);
    EXPECT_EQ(w.u16_at(shared_event_bits), 0);
    EXPECT_EQ(pool.draws(), 0u);
    EXPECT_EQ(timer(last_change, 0), 12);
}

TEST_F(Actors, TheTickAddsTheProfileAmountEvery60thOr90thCall) {
    // Byte 3 is the amount for the 60-call period and byte 4 the amount for the 90-call period.
    // Different values show that the period and the amount are chosen together.
    w.put_bytes(profile, {0, 0, 0, 5, 7});
    const struct {
        // Bit 0x02 picks the long period. 0xFD has every other bit set and still gets 60 calls and
        // 5, so no other bit matters.
        u8 options;
        int calls;
        s16 amount;
    } cases[] = {{0x00, 60, 5}, {0x02, 90, 7}, {0xFD, 60, 5}};
    for (const auto& c : cases) {
        set_gauge(3, 100, 255);
        w.put_u8(at(3) + actor::contact_options, c.options);
        // Mode 0 clears the count left by the previous case; without it the call numbers below
        // would be off.
        w.call(func_8012A92C, {at(3), 0});
        // Starting at 1 makes this one call short of a full period: 59 calls leave the count at
        // 59, and the 60th adds the amount and returns the count to 0.
        for (int n = 1; n < c.calls; n++) {
            w.call(func_8012A92C, {at(3), 1});
        }
        EXPECT_EQ(gauge(3), 100) << "call " << c.calls - 1;
        EXPECT_EQ(timer(tick_count, 3), c.calls - 1);
        w.call(func_8012A92C, {at(3), 1});
        EXPECT_EQ(gauge(3), 100 + c.amount) << "call " << c.calls;
        EXPECT_EQ(timer(tick_count, 3), 0);
        EXPECT_EQ(timer(last_change, 3), 0) << "the tick's change is not recorded";
    }
    set_timer(tick_count, 3, 12);
    w.call(func_8012A92C, {at(3), 2});
    // 0xFFFF is -1 as a halfword, so a negative mode is tried here next to an unknown positive
    // one.
    w.call(func_8012A92C, {at(3), 0xFFFF});
    EXPECT_EQ(timer(tick_count, 3), 12) << "other modes do nothing";
    w.call(func_8012A92C, {at(3), 0x10000});
    EXPECT_EQ(timer(tick_count, 3), 0) << "the mode's low half";
}

TEST_F(Actors, TheGaugeReadGivesTheMaximumWhileAHeldStateIsOn) {
    // A gauge of -3 and a maximum of 210 cannot be confused, and the negative one also shows that
    // the result is sign-extended.
    set_gauge(1, -3, 210);
    // 0xF3 is every mark except 0x04 and 0x08, the two that replace the gauge with its maximum.
    for (const u8 f : {u8{0x00}, u8{0x01}, u8{0x02}, u8{0xF3}}) {
        set_meter(1, 50, f);
        EXPECT_EQ(w.call(func_8012A71C, {at(1)}), sx(-3)) << int{f};
    }
    for (const u8 f : {u8{0x04}, u8{0x08}, u8{0x0C}}) {
        set_meter(1, 50, f);
        EXPECT_EQ(w.call(func_8012A71C, {at(1)}), 210u) << int{f};
    }
}

// ---- Meter ----

TEST_F(Actors, AMeterChangeIsRefusedWhileAStateHoldsIt) {
    // Marks 0x01, 0x04 and 0x08 refuse a change, while 0x10 and 0x20 let it through. Mark 0x02
    // refuses it too, unless state flag 0x0080 is set; that flag does not help 0x01.
    const struct {
        u8 flags;
        u16 state_flags;
        bool refused;
    } cases[] = {{0x01, 0, true},      {0x04, 0, true},       {0x08, 0, true},  {0x02, 0, true},
                 {0x01, 0x0080, true}, {0x02, 0x0080, false}, {0x10, 0, false}, {0x20, 0, false}};
    for (const auto& c : cases) {
        set_meter(0, 100, c.flags);
        w.put_u16(at(0) + actor::state_flags, c.state_flags);
        change_meter(0, -10);
        EXPECT_EQ(meter(0), c.refused ? 100 : 90) << int{c.flags} << " " << c.state_flags;
        EXPECT_EQ(flags(0), c.flags) << "a full meter going down keeps its mark until the countdown sees it";
    }
}

// Reaching 100 raises mark 0x02 and reaching 0 raises 0x01. With actor flag 0x01 the top is 99
// instead, so 90 + 30 stops there without the full mark.
TEST_F(Actors, AMeterChangeMarksItsEnds) {
    const struct {
        s16 meter;
        s32 change;
        u8 actor_flags;
        s16 after;
        u8 flags;
    } cases[] = {
        {90, 10, 0, 100, 0x02},
        {90, 30, 0, 100, 0x02},
        {90, 30, 0x01, 99, 0x00},
        {90, 9, 0, 99, 0x00},
        {10, -10, 0, 0, 0x01},
        {10, -40, 0x01, 0, 0x01},
        {10, -9, 0, 1, 0x00},
        // The sum is cut to 16 bits first.
        {50, 0x10000, 0, 50, 0x00},
        {50, 0x7FCE, 0, 0, 0x01},
    };
    // In the last case 50 + 0x7FCE is 32768, which wraps to -32768. It ends at 0 with the empty
    // mark, although the change was upward.
    for (const auto& c : cases) {
        set_meter(2, c.meter);
        w.put_u8(at(2) + actor::actor_flags, c.actor_flags);
        change_meter(2, c.change);
        EXPECT_EQ(meter(2), c.after) << c.meter << " + " << c.change;
        EXPECT_EQ(flags(2), c.flags) << c.meter << " + " << c.change;
    }
}

TEST_F(Actors, TheDriftStepsTowardTheMiddleEvery120Calls) {
    // Steps are +3 at 30 and below, +2 from 31 up to the middle and -1 above it. 49 therefore
    // overshoots to 51 and comes back to 50, where it rests.
    const struct {
        s16 from;
        std::vector<s16> steps;
    } cases[] = {{49, {51, 50, 50}}, {30, {33, 35, 37}}, {31, {33, 35}}, {50, {50}},
                 {53, {52, 51, 50}}, {0, {3}},           {100, {99}}};
    for (const auto& c : cases) {
        set_meter(1, c.from);
        // The reset loads the drift timer with 120, so each step below needs exactly 120 drift
        // calls, the last of them made apart from the loop.
        timers(1, 0);
        for (const s16 expected : c.steps) {
            for (int n = 1; n < 120; n++) {
                timers(1, 1, at(0));
            }
            const s16 before = meter(1);
            timers(1, 1, at(0));
            EXPECT_EQ(meter(1), expected) << c.from << ": from " << before;
            EXPECT_EQ(timer(drift_timer, 1), 120);
        }
    }
}

// State flag 0x20 on the actor alone turns the step into -8 with a floor of 1: 10 gives 2, while 8
// and 5 both give 1. The floor keeps drift from emptying the meter. If the partner has the flag
// too, 40 takes its usual +2.
TEST_F(Actors, AnEngagedActorDriftsDownByEightUnlessItsPartnerIsEngagedToo) {
    const struct {
        s16 from;
        u16 own, linked;
        s16 after;
    } cases[] = {{40, 0x20, 0, 32}, {8, 0x20, 0, 1},      {5, 0x20, 0, 1},  {9, 0x20, 0, 1},
                 {10, 0x20, 0, 2},  {40, 0x20, 0x20, 42}, {40, 0, 0x20, 42}};
    for (const auto& c : cases) {
        set_meter(3, c.from);
        w.put_u16(at(3) + actor::state_flags, c.own);
        w.put_u16(at(1) + actor::state_flags, c.linked);
        // One frame left makes the very next call step, which saves 119 calls for each case.
        set_timer(drift_timer, 3, 1);
        timers(3, 1, at(1));
        EXPECT_EQ(meter(3), c.after) << c.from << " " << c.own << " " << c.linked;
    }
}

TEST_F(Actors, TheDriftWaitsOnThePlaneAndStopsInAnyState) {
    // The reset comes first so that the timers hold known values before single ones are
    // overwritten.
    timers(0, 0);
    set_meter(0, 20);
    w.put_u16(at(0) + actor::state_flags, 0x0080);
    // With 1 left, a drift timer that counted would expire in this call and move the meter from
    // 20, so both unchanged values show that it waited.
    set_timer(drift_timer, 0, 1);
    // 3 is neither 0 nor the full 300, so a reload and an untouched timer look different.
    set_timer(empty_timer, 0, 3);
    timers(0, 1, at(1));
    EXPECT_EQ(meter(0), 20);
    EXPECT_EQ(timer(drift_timer, 0), 1) << "on the plane the drift timer holds";
    EXPECT_EQ(timer(empty_timer, 0), 300) << "the state timers are reloaded still";
    for (const u8 f : {u8{0x01}, u8{0x02}, u8{0x04}, u8{0x08}}) {
        // The plane flag is cleared here, so the marks alone must stop the drift. Unlike the
        // plane, they stop the reload of the state timers as well.
        w.put_u16(at(0) + actor::state_flags, 0);
        set_meter(0, 20, f);
        set_timer(empty_timer, 0, 3);
        timers(0, 1, at(1));
        EXPECT_EQ(meter(0), 20) << int{f};
        EXPECT_EQ(timer(drift_timer, 0), 1) << int{f};
        EXPECT_EQ(timer(empty_timer, 0), 3) << int{f} << ": nothing reloaded";
    }
}

TEST_F(Actors, ResetFillsEveryTimer) {
    for (const u32 t : {drift_timer, empty_timer, full_timer, hold_a_timer, hold_b_timer}) {
        // -4 is a value a reset has to overwrite, not merely leave in place.
        set_timer(t, 2, -4);
    }
    EXPECT_EQ(timers(2, 0), 0u);
    EXPECT_EQ(timer(drift_timer, 2), 120);
    EXPECT_EQ(timer(empty_timer, 2), 300);
    EXPECT_EQ(timer(full_timer, 2), 600);
    EXPECT_EQ(timer(hold_a_timer, 2), 600);
    EXPECT_EQ(timer(hold_b_timer, 2), 300);
    EXPECT_EQ(timer(drift_timer, 1), 0) << "only the actor's own";
}

// Ending a state sets the meter: 40 after the empty state, 70 after the full one and 60 after a
// held one. With 0x0C the B timer runs instead of the A timer, and both marks go together; 0x10
// and 0x20 survive.
TEST_F(Actors, EachStateEndsWhenItsTimerRunsOutWithTheOthersHeldFull) {
    const struct {
        u8 flags;
        s16 meter;
        u32 counting;
        int frames;
        s16 after;
        u8 flags_after;
    } cases[] = {
        {0x01, 0, empty_timer, 300, 40, 0x00},   {0x02, 100, full_timer, 600, 70, 0x00},
        {0x04, 80, hold_a_timer, 600, 60, 0x00}, {0x0C, 80, hold_b_timer, 300, 60, 0x00},
        {0x34, 80, hold_a_timer, 600, 60, 0x30},
    };
    const struct {
        u32 t;
        s16 full;
    } all[] = {{empty_timer, 300}, {full_timer, 600}, {hold_a_timer, 600}, {hold_b_timer, 300}};
    for (const auto& c : cases) {
        timers(1, 0);
        set_meter(1, c.meter, c.flags);
        for (int n = 1; n < c.frames; n++) {
            for (const auto& t : all) {
                // The idle timers are spoiled before every call, so finding them full afterwards
                // proves that each call reloads them.
                if (t.t != c.counting) {
                    set_timer(t.t, 1, 2);
                }
            }
            timers(1, 2);
            for (const auto& t : all) {
                if (t.t != c.counting) {
                    ASSERT_EQ(timer(t.t, 1), t.full) << int{c.flags} << " frame " << n;
                }
            }
        }
        EXPECT_EQ(flags(1), c.flags) << "one frame left";
        EXPECT_EQ(timer(c.counting, 1), 1);
        timers(1, 2);
        EXPECT_EQ(meter(1), c.after) << int{c.flags};
        EXPECT_EQ(flags(1), c.flags_after) << int{c.flags};
    }
}

// A full mark on a meter of 99 is dropped in the first countdown call. The timer still loses its
// frame, and the meter keeps 99 because the 70 is set just when the time runs out.
TEST_F(Actors, TheFullStateEndsAtOnceBelow100) {
    timers(0, 0);
    set_meter(0, 99, 0x02);
    timers(0, 2);
    EXPECT_EQ(flags(0), 0);
    EXPECT_EQ(meter(0), 99);
    EXPECT_EQ(timer(full_timer, 0), 599);
}

// Mode 3 takes 60 off the timer of a running state and does nothing else. A timer at 60 reaches 0
// there, and the meter and marks change in the next mode 2 call.
TEST_F(Actors, ShorteningExpiresOnTheNextCountdown) {
    const struct {
        u8 flags;
        u32 t;
        s16 after;
    } cases[] = {{0x02, full_timer, 70}, {0x04, hold_a_timer, 60}, {0x0C, hold_b_timer, 60}};
    for (const auto& c : cases) {
        timers(2, 0);
        set_meter(2, 100, c.flags);
        set_timer(c.t, 2, 60);
        EXPECT_EQ(timers(2, 3), 0u);
        EXPECT_EQ(timer(c.t, 2), 0);
        EXPECT_EQ(flags(2), c.flags) << "no expiry in the shortening";
        EXPECT_EQ(meter(2), 100);
        timers(2, 2);
        EXPECT_EQ(meter(2), c.after) << int{c.flags};
        EXPECT_EQ(flags(2), 0) << int{c.flags};
    }
    timers(2, 0);
    // 0x06 has the full state and held state A on together, and both lose 60 from 600. Timer B
    // keeps its 300 because mark 0x08 is off.
    set_meter(2, 100, 0x06);
    timers(2, 3);
    EXPECT_EQ(timer(full_timer, 2), 540);
    EXPECT_EQ(timer(hold_a_timer, 2), 540);
    EXPECT_EQ(timer(hold_b_timer, 2), 300);
}

// Mark 0x08 picks timer B; without it timer A is returned, even when no held state is on.
TEST_F(Actors, TheQueryGivesTheHeldStatesFramesLeft) {
    set_timer(hold_a_timer, 3, 417);
    set_timer(hold_b_timer, 3, -2);
    set_meter(3, 50, 0x04);
    EXPECT_EQ(timers(3, 4), 417u);
    set_meter(3, 50, 0x08);
    EXPECT_EQ(timers(3, 4), sx(-2)) << "sign-extended";
    set_meter(3, 50, 0x00);
    EXPECT_EQ(timers(3, 4), 417u);
}

// Mode 5 skips the usual change path: it sets the meter to 0, adds 0x01 beside the 0x10 already
// there and starts the empty timer from its full 300.
TEST_F(Actors, ForcingEmptyStartsTheEmptiedState) {
    set_meter(1, 66, 0x10);
    set_timer(empty_timer, 1, 3);
    EXPECT_EQ(timers(1, 5), 0u);
    EXPECT_EQ(meter(1), 0);
    EXPECT_EQ(flags(1), 0x11);
    EXPECT_EQ(timer(empty_timer, 1), 300);
}

TEST_F(Actors, ModesOutsideTheTableDoNothing) {
    // 6 is the first mode past the last used one, and -1 and -32768 check that a negative mode is
    // not taken as an index.
    for (const s32 mode : {6, -1, 0x7FFF, -32768}) {
        set_meter(0, 66, 0x02);
        for (const u32 t : {drift_timer, empty_timer, full_timer, hold_a_timer, hold_b_timer}) {
            set_timer(t, 0, 5);
        }
        const std::vector<u8> before = w.bytes_at(at(0), actor::size);
        // 0x38 bytes are seven arrays of four s16, from the tick counts through the drop frames,
        // so a write to another actor's timer would show up too.
        const std::vector<u8> timers_before = w.bytes_at(tick_count, 0x38);
        // A planted value in v0 makes sure that the 0 is returned on purpose and is not just what
        // the register held.
        w.set_reg(guest::v0, 0x1234);
        EXPECT_EQ(w.call(func_8012AA8C, {at(0), at(1), sx(mode)}), 0u) << mode;
        EXPECT_EQ(w.bytes_at(at(0), actor::size), before) << mode;
        EXPECT_EQ(w.bytes_at(tick_count, 0x38), timers_before) << mode;
    }
}

// ---- What the display shows ----

TEST_F(Actors, TheDisplayShowsTheMeterWithinItsMarks) {
    const u32 shown = scratch_at;
    const u32 time = scratch_at + 2;
    set_timer(hold_a_timer, 2, 333);
    set_timer(hold_b_timer, 2, 111);
    const struct {
        s16 meter;
        u8 flags;
        s16 shown, time;
        u32 v0;
    } cases[] = {
        {0, 0x00, 1, 0, 0},      {0, 0x01, 0, 0, 0},   {-5, 0x00, 1, 0, 0},      {100, 0x02, 99, 0, 0},
        {120, 0x00, 99, 0, 0},   {57, 0x10, 57, 0, 1}, {100, 0x04, 100, 333, 0}, {20, 0x14, 100, 333, 1},
        {30, 0x0C, 100, 111, 0}, {30, 0x08, 30, 0, 0},
    };
    for (const auto& c : cases) {
        set_meter(2, c.meter, c.flags);
        // This fills both output halves, so an expected time of 0 has to be written by the call.
        w.put_u32(shown, 0xAAAAAAAA);
        // 0xFFFFFF02 must be taken as actor 2, so just the low byte of the actor number counts.
        EXPECT_EQ(w.call(func_8012AEF4, {0xFFFFFF02, shown, time}), c.v0) << c.meter << " " << int{c.flags};
        EXPECT_EQ(half(shown), c.shown) << c.meter << " " << int{c.flags};
        EXPECT_EQ(half(time), c.time) << c.meter << " " << int{c.flags};
    }
}

TEST_F(Actors, TheDisplayReadsTheFullAndHeldBMarks) {
    const struct {
        u8 flags;
        u32 full, held_b;
    } cases[] = {{0x00, 0, 0}, {0x02, 1, 0}, {0x08, 0, 1}, {0xFF, 1, 1}, {0xF5, 0, 0}};
    for (const auto& c : cases) {
        set_meter(1, 50, c.flags);
        // 0x101 names actor 1 by its low byte, as in the display call above.
        EXPECT_EQ(w.call(func_8012B008, {0x101}), c.full) << int{c.flags};
        EXPECT_EQ(w.call(func_8012B044, {0x101}), c.held_b) << int{c.flags};
    }
}

// Aux bit 0x02 is cleared when actor flag 0x02 is set and the maximum is 247 or less; aux bit 0x01
// is kept. A maximum of -5 passes, so the comparison is signed.
TEST_F(Actors, TheFadingMarkEndsOnceTheMaximumIsDownTo247) {
    const struct {
        u8 actor_flags, aux;
        s16 top;
        u8 aux_after;
    } cases[] = {{0x02, 0x03, 247, 0x01},
                 {0x02, 0x03, 248, 0x03},
                 {0x02, 0x02, -5, 0x00},
                 {0x00, 0x02, 100, 0x02},
                 {0x02, 0x01, 100, 0x01}};
    for (const auto& c : cases) {
        w.put_u8(at(0) + actor::actor_flags, c.actor_flags);
        w.put_u8(at(0) + actor::aux_flags, c.aux);
        w.put_u16(at(0) + actor::gauge_max, static_cast<u16>(c.top));
        w.call(func_8012B390, {at(0)});
        EXPECT_EQ(w.u8_at(at(0) + actor::aux_flags), c.aux_after) << int{c.actor_flags} << " " << c.top;
    }
}

// ---- Traits and the dropping countdown ----

TEST_F(Actors, TraitsAreReadAsSignedOrAsFiftyWhileHeld) {
    // 0xFD is -3 as a signed byte and has to come back as 0xFFFFFFFD, not as 253.
    w.put_bytes(at(1) + actor::attributes, {10, 0xFD, 99, 0, 77});
    const struct {
        u8 flags;
        std::vector<u32> values;
    } cases[] = {{0x00, {10, sx(-3), 99, 0, 77}},
                 {0xF3, {10, sx(-3), 99, 0, 77}},
                 {0x04, {50, 50, 50, 50, 50}},
                 {0x08, {50, 50, 50, 50, 50}}};
    for (const auto& c : cases) {
        set_meter(1, 50, c.flags);
        for (u32 n = 0; n < 5; n++) {
            EXPECT_EQ(w.call(func_8012A650, {at(1), n}), c.values[n]) << int{c.flags} << " trait " << n;
        }
    }
    set_meter(1, 50, 0);
    EXPECT_EQ(w.call(func_8012A650, {at(1), 0x10002}), 99u) << "the trait number's low half";
}

// A sum that is negative as a signed byte is stored as 0. 100 + 27 is 127 and fits, but 100 + 50
// is 150, which reads as -106 and becomes 0. 0xF0 is -16, so adding 20 gives 4.
TEST_F(Actors, ATraitChangeNeverLeavesANegativeByte) {
    const struct {
        u8 from;
        s32 delta;
        u8 after;
    } cases[] = {{10, -15, 0}, {10, -10, 0}, {10, 5, 15}, {10, -3, 7}, {100, 50, 0}, {100, 27, 127}, {0xF0, 20, 4}};
    for (const auto& c : cases) {
        w.put_u8(at(2) + actor::attributes + 3, c.from);
        // The next trait holds a known value, so a store wider than one byte would be noticed.
        w.put_u8(at(2) + actor::attributes + 4, 0x5A);
        w.call(func_8012A678, {at(2), 3, sx(c.delta)});
        EXPECT_EQ(w.u8_at(at(2) + actor::attributes + 3), c.after) << int{c.from} << " + " << c.delta;
        EXPECT_EQ(w.u8_at(at(2) + actor::attributes + 4), 0x5A);
    }
}

// The count is tested before it is lowered, so a count of 1 still raises the mark while falling to
// 0, and a following call clears it. A negative count is treated as finished and set to 0.
TEST_F(Actors, TheDroppingMarkStaysWhileTheCountdownLasts) {
    const struct {
        s16 count;
        u8 flags;
        s16 after;
        u8 flags_after;
    } cases[] = {{0, 0x20, 0, 0x00}, {1, 0x00, 0, 0x20}, {30, 0x01, 29, 0x21}, {-4, 0x25, 0, 0x05}, {0, 0x00, 0, 0x00}};
    for (const auto& c : cases) {
        set_meter(3, 50, c.flags);
        set_timer(drop_frames, 3, c.count);
        w.call(func_8012A6BC, {at(3)});
        EXPECT_EQ(timer(drop_frames, 3), c.after) << c.count;
        EXPECT_EQ(flags(3), c.flags_after) << c.count;
    }
}

} // namespace
} // namespace gauge_meter_cases
