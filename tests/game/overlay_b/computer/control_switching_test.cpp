// Handler switches of the current control record: what a switch restarts and
// keeps, the switch only to another handler, the run-again request, the
// parameter, and the weighted choice by one draw.
#include "../control_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/computer/actor_control_record.hpp"
#include "game/overlay_b/actor_record.hpp"

#include <gtest/gtest.h>

namespace control_switching_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace rec = game::actor_control_record;

constexpr u32 table_at = data_at;

// Record 2 is the published one, so the tests hand the switch functions no actor or record. Actor
// 3 stands in state 77 while the record still holds 5, which makes it visible whether a switch
// took the target's state afresh.
class ControlSwitching : public ::testing::Test {
protected:
    ControlSwitching() {
        w.publish(2);
        w.put_u16(OverlayBWorld::actor(3) + actor::state_id, 77); // the target's state
        mid_way();
    }
    // A handler mid-way, with everything a switch must keep or reset.
    void mid_way() {
        w.put_u16(c + rec::handler, 12);
        w.put_u16(c + rec::handler_step, 4);
        w.put_u16(c + rec::step_counter, 9);
        w.put_u16(c + rec::switch_target_state, 5);
        // The lowest digit 7 has bits 0, 1 and 2 set. A switch clears bits 0 and 1 and must leave
        // bit 2, so 0xA5A7 becomes 0xA5A4.
        w.put_u16(c + rec::control_flags, 0xA5A7);
        w.put_u16(c + rec::countdown, 33);
        w.put_u16(c + rec::kept_buttons, 0x8001);
        w.put_u8(c + rec::handler_byte, 0x5C);
        w.put_u16(c + rec::buttons_held, 0x4000);
        w.put_u16(c + rec::handler_parameter, 6);
        // With 0x0100 already there, the run-again request has to add its bit and not overwrite
        // the half: the result is 0x0101.
        w.put_u16(a + actor::frame_flags, 0x0100);
    }
    // Filled by position in seen(), before and switched(), so a new field needs the same place in
    // all three. The defaulted comparison covers all the fields, and a stray write to a kept one
    // fails the case.
    struct Seen {
        u16 handler, step, counter, target_state, flags, countdown, kept, byte, held, parameter, frame_flags;
        bool operator==(const Seen&) const = default;
    };
    Seen seen() {
        return {w.u16_at(c + rec::handler),       w.u16_at(c + rec::handler_step),
                w.u16_at(c + rec::step_counter),  w.u16_at(c + rec::switch_target_state),
                w.u16_at(c + rec::control_flags), w.u16_at(c + rec::countdown),
                w.u16_at(c + rec::kept_buttons),  w.u8_at(c + rec::handler_byte),
                w.u16_at(c + rec::buttons_held),  w.u16_at(c + rec::handler_parameter),
                w.u16_at(a + actor::frame_flags)};
    }
    // Must repeat the values mid_way() writes, in the order of the fields; a refused switch is
    // compared with it.
    static constexpr Seen before{12, 4, 9, 5, 0xA5A7, 33, 0x8001, 0x5C, 0x4000, 6, 0x0100};
    // What a switch to handler h leaves.
    static constexpr Seen switched(u16 h, u16 parameter = 6, u16 frame_flags = 0x0100, u16 flags = 0xA5A4) {
        return {h, 0, 0, 77, flags, 33, 0x8001, 0x5C, 0x4000, parameter, frame_flags};
    }

    ControlWorld w;
    const u32 c = ControlWorld::record(2);
    const u32 a = OverlayBWorld::actor(2);
};

TEST_F(ControlSwitching, SwitchesRestartOrKeepTheHandler) {
    const struct {
        const char* name;
        zarn::GuestFunction* func;
        std::initializer_list<u32> args;
        Seen after;
    } cases[] = {
        {"switch", func_8010AB14, {40}, switched(40)},
        {"switch to the running handler restarts it", func_8010AB14, {12}, switched(12)},
        {"only the low half", func_8010AB14, {0x70029}, switched(41)},
        {"switch and run again", func_8010AB48, {40}, switched(40, 6, 0x0101)},
        {"switch to another", func_8010AB90, {40}, switched(40)},
        {"no switch to the running handler", func_8010AB90, {12}, before},
        {"halves compared signed", func_8010AB90, {0xFFFF000C}, before},
        {"switch with a parameter", func_8010AC8C, {40, 0x1FFFE}, switched(40, 0xFFFE)},
        {"parameter to the running handler", func_8010AC8C, {12, 3}, switched(12, 3)},
    };
    // The cases share one world, so mid_way() undoes the previous switch first. Arguments count by
    // their low half: 0x70029 gives 0x29, handler 41, and 0xFFFF000C gives 12, the running
    // handler, so that call changes nothing.
    for (const auto& k : cases) {
        mid_way();
        w.call(k.func, k.args);
        EXPECT_EQ(seen(), k.after) << k.name;
    }
    EXPECT_EQ(w.reg(guest::sp), zarn::test::GuestMachine::stack_top);
}

TEST_F(ControlSwitching, ASwitchReportsTheFlagsItLeaves) {
    EXPECT_EQ(w.call(func_8010AB14, {3}), 0xA5A4u);
    // Only the published record changes.
    for (const u32 i : {0u, 1u, 3u}) {
        EXPECT_EQ(w.u16_at(ControlWorld::record(i) + rec::handler), 0u) << i;
    }
}

TEST_F(ControlSwitching, AWeightedTableChoosesByOneDraw) {
    // Entries are three halves: threshold, handler, flags to add. The first entry whose threshold
    // is not below the draw wins, so 299 takes handler 5 and 300 takes handler 6; 0xFFFF is -1 and
    // takes whatever is left.
    w.put_halves(table_at, {299, 5, 0x0100, 599, 6, 0x0000, 0xFFFF, 7, 0x8000});
    const struct {
        s16 draw;
        u16 handler, flags;
    } cases[] = {
        {0, 5, 0xA5A4 | 0x0100}, {299, 5, 0xA5A4 | 0x0100}, {300, 6, 0xA5A4},
        {599, 6, 0xA5A4},        {600, 7, 0xA5A4 | 0x8000}, {999, 7, 0xA5A4 | 0x8000},
    };
    for (const auto& k : cases) {
        // Flags and step are set back before each draw, so the clearing is seen anew and not
        // inherited from the case before.
        w.put_u16(c + rec::control_flags, 0xA5A7);
        w.put_u16(c + rec::handler_step, 4);
        w.pool().script({k.draw});
        w.call(func_8010ABE0, {table_at});
        EXPECT_EQ(w.pool().draws(), 1u) << k.draw;
        EXPECT_EQ(w.u16_at(c + rec::handler), k.handler) << k.draw;
        EXPECT_EQ(w.u16_at(c + rec::control_flags), k.flags) << k.draw;
        EXPECT_EQ(w.u16_at(c + rec::handler_step), 0u) << k.draw;
        EXPECT_EQ(w.u16_at(c + rec::switch_target_state), 77u) << k.draw;
    }
}

TEST_F(ControlSwitching, ATerminatorOnlyTableStillDraws) {
    w.put_halves(table_at, {0xFFFF, 9, 0x0003});
    w.pool().script({0});
    w.call(func_8010ABE0, {table_at});
    EXPECT_EQ(w.pool().draws(), 1u);
    EXPECT_EQ(w.u16_at(c + rec::handler), 9u);
    // The entry's own bits 0 and 1 go in after the switch cleared them.
    EXPECT_EQ(w.u16_at(c + rec::control_flags), 0xA5A7u);
}

TEST_F(ControlSwitching, ATableWithoutTerminatorEndsOnItsLastAllowedEntry) {
    // Sixty-four entries of thresholds 0..63 and then more, none -1.
    for (u32 n = 0; n < 80; n++) {
        // An entry takes 6 bytes. The handlers differ by entry, so a walk one entry too long would
        // show as 164 instead of 163.
        w.put_halves(table_at + 6 * n, {static_cast<u16>(n), static_cast<u16>(100 + n), 0});
    }
    // 900 lies above the thresholds 0 to 79, so no entry can match and the walk has to end at its
    // limit.
    w.pool().script({900});
    w.call(func_8010ABE0, {table_at});
    EXPECT_EQ(w.u16_at(c + rec::handler), 163u) << "entry 63 is the last one read";
    // The last entry that lies in guest memory ends the walk there as well.
    const u32 end = 0x80000000u + 0x20000000u;
    // Two entries of 6 bytes fill the last 12 bytes below 0xA0000000. The draw of 500 passes both
    // thresholds, 10 and 20, so the second entry is taken because nothing readable follows it.
    const u32 near_end = end - 12;
    w.put_halves(near_end, {10, 50, 0, 20, 51, 0});
    w.pool().script({500});
    w.call(func_8010ABE0, {near_end});
    EXPECT_EQ(w.u16_at(c + rec::handler), 51u);
}

} // namespace
} // namespace control_switching_cases
