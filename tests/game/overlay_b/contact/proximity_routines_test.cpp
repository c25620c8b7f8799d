// The proximity sweep, the meter-band chance and the facing-side note.
#include "../overlay_b_neighbours.hpp"
#include "../overlay_b_world.hpp"
#include "../scripted_pool.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/contact/contact.hpp"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace proximity_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace contact = game::contact;

// Checks three guest routines over four actors: a sweep that pushes nearby standing actors into
// another state, a chance looked up by meter band, and a note of the facing side kept in the
// motion flags. The fixture's helpers write the inputs, call the routine by address and return
// what it left behind. Random draws come from the scripted pool, which also counts them, so a test
// can tell a lost draw from no draw at all.
constexpr u16 standing = 0x0010;
constexpr s16 pushed = 123;

// The actors stand 40 apart along z, so before a test moves them only actor 1 lies within the
// sweep's reach of actor 0.
class Proximity : public ::testing::Test {
protected:
    Proximity() {
        for (u32 i = 0; i < 4; i++) {
            w.put_actor(i, 0.0f, 40.0f * static_cast<float>(i), 0);
            w.put_u16(actor::at(i) + actor::state_flags, standing);
            w.put_u16(actor::at(i) + actor::state_id, 30);
            w.put_u8(actor::at(i) + actor::leader_index, actor::no_link);
        }
        neighbours() = Neighbours{};
    }
    s16 state(u32 i) const { return static_cast<s16>(w.u16_at(actor::at(i) + actor::state_id)); }
    void sweep(u32 mask, u32 status) { w.call_address(0x8012E9DC, {actor::at(0), mask, status}); }
    // Writes bands of 4 bytes each, a bound and then its chance, in the order given; the cases
    // list the bounds rising.
    void bands(const std::vector<std::pair<s16, s16>>& entries) {
        u32 at = contact::meter_band_table;
        for (const auto& [bound, chance] : entries) {
            w.put_u16(at, static_cast<u16>(bound));
            w.put_u16(at + 2, static_cast<u16>(chance));
            at += 4;
        }
        // The end mark. The chance of 1000 beside it would let a draw of 0 pass if the mark were
        // ever taken for a band.
        w.put_u16(at, 0xFFFF);
        w.put_u16(at + 2, 1000);
    }
    s32 band_chance(s16 meter, u8 meter_flags) {
        w.put_u16(actor::at(0) + actor::meter, static_cast<u16>(meter));
        w.put_u8(actor::at(0) + actor::meter_flags, meter_flags);
        // Only the low byte of the returned word counts, read as signed.
        return static_cast<s8>(w.call_address(0x8012F87C, {actor::at(0)}));
    }
    u16 side(s32 facing) {
        w.put_point(actor::at(1) + actor::base_position, 0.0f, 0.0f, 100.0f);
        w.put_u32(actor::at(0) + actor::facing, static_cast<u32>(facing));
        // Starts with both side bits and an unrelated bit set, so a case shows that stale side
        // bits are cleared and that 0x8000 is kept.
        w.put_u16(actor::at(0) + actor::motion_flags, 0x8006);
        w.call_address(0x8012F930, {actor::at(0), actor::at(1)});
        return w.u16_at(actor::at(0) + actor::motion_flags);
    }

    OverlayBWorld w;
    ScriptedPool pool{w};
};

// A distance of 66.0 is still pushed and 66.5 is not, on either side of actor 0. A pushed actor
// gets the given status 0x400 joined with 0x20000, and the sweeping actor's index 0 as its leader.
TEST_F(Proximity, TheSweepPushesOnlyOtherStandingActorsInPlayWithinReach) {
    // Actor 1 40.0 away, 2 exactly 66.0 away, 3 66.5 away.
    w.put_point(actor::at(2) + actor::base_position, 0.0f, 0.0f, 66.0f);
    w.put_point(actor::at(3) + actor::base_position, 0.0f, 0.0f, -66.5f);
    sweep(0, 0x400);
    EXPECT_EQ(state(0), 30) << "never the actor itself";
    EXPECT_EQ(state(1), pushed);
    EXPECT_EQ(state(2), pushed) << "exactly at the reach";
    EXPECT_EQ(state(3), 30);
    for (const u32 i : {1u, 2u}) {
        EXPECT_EQ(w.u32_at(actor::at(i) + actor::status_bits), 0x20400u) << i;
        EXPECT_EQ(w.u8_at(actor::at(i) + actor::leader_index), 0u) << i;
    }
    EXPECT_EQ(w.u8_at(actor::at(3) + actor::leader_index), actor::no_link);
}

// An actor is skipped when its state flags share a bit with the mask: 0x0110 against 0x0100 is
// skipped, against 0x0200 it is pushed. A pad index of 0xFFFF puts an actor out of play.
TEST_F(Proximity, TheSweepSkipsActorsOutOfPlayNotStandingOrMasked) {
    const struct {
        const char* what;
        bool out;
        u16 flags;
        u32 mask;
        bool pushed;
    } cases[] = {
        {"standing", false, standing, 0, true},
        {"out of play", true, standing, 0, false},
        {"not standing", false, 0x0008, 0, false},
        {"masked", false, standing | 0x0100, 0x0100, false},
        {"mask on another bit", false, standing | 0x0100, 0x0200, true},
    };
    for (const auto& c : cases) {
        // A pushed case leaves state 123 behind, which would make the next case look pushed as
        // well.
        w.put_u16(actor::at(1) + actor::state_id, 30);
        w.put_u16(actor::at(1) + actor::pad_index, c.out ? 0xFFFF : 1);
        w.put_u16(actor::at(1) + actor::state_flags, c.flags);
        w.put_u16(actor::at(0) + actor::pad_index, 0xFFFF); // A's own pad does not matter
        w.leave_out(2);
        w.leave_out(3);
        sweep(c.mask, 0);
        EXPECT_EQ(state(1) == pushed, c.pushed) << c.what;
    }
}

// With flag 0x04 clear, a meter of 100 is looked up as 99 and finds the chance 600; a draw passes
// when it is not above the chance. With the flag set, 100 stays above the last bound and nothing
// is drawn.
TEST_F(Proximity, AFullMeterLooksUpTheBandOfNinetyNineUnlessHeld) {
    bands({{50, 200}, {99, 600}});
    pool.script({600});
    EXPECT_EQ(band_chance(100, 0x00), 1) << "99's band: 600 passes a draw of 600";
    EXPECT_EQ(pool.draws(), 1u);
    pool.script({601});
    EXPECT_EQ(band_chance(100, 0x00), 0);
    // Each script starts the count afresh: this is the second draw of the test, yet 1 is expected.
    EXPECT_EQ(pool.draws(), 1u);
    pool.script({0});
    EXPECT_EQ(band_chance(100, 0x04), 0) << "100 lies above every band";
    EXPECT_EQ(pool.draws(), 0u) << "no draw";
    pool.script({200});
    EXPECT_EQ(band_chance(50, 0x04), 1) << "the bound belongs to its band";
    pool.script({201});
    EXPECT_EQ(band_chance(50, 0x00), 0);
    EXPECT_EQ(pool.draws(), 1u);
}

TEST_F(Proximity, AnEmptyBandTableDrawsNothing) {
    w.put_u16(contact::meter_band_table, 0xFFFF);
    w.put_u16(contact::meter_band_table + 2, 1000);
    pool.script({0});
    EXPECT_EQ(band_chance(0, 0), 0);
    EXPECT_EQ(pool.draws(), 0u);
}

// Bit 0x0002 is set from 1024 away on either side, bit 0x0004 for a negative difference. So -1024
// gives both, -1023 only 0x0004 and 1023 neither.
TEST_F(Proximity, TheFacingSideNotesBesideOrBehindAndTheLeft) {
    // Actor 1 straight along +z from actor 0: the difference is 0's facing.
    const struct {
        s32 facing;
        u16 bits;
    } cases[] = {{-2048, 0x0006}, {2048, 0x0002},  {1024, 0x0002}, {1023, 0x0000},
                 {-1023, 0x0004}, {-1024, 0x0006}, {0, 0x0000},    {-1, 0x0004}};
    for (const auto& c : cases) {
        EXPECT_EQ(side(c.facing), 0x8000 | c.bits) << c.facing;
    }
}

// Calls the routine without the preset flags of side(), where the expected 0x8006 for -2048 equals
// the starting value; here the bits must come from the routine itself.
TEST_F(Proximity, TheFacingSideIsReachedThroughTheFunctionTable) {
    w.put_point(actor::at(1) + actor::base_position, 0.0f, 0.0f, 100.0f);
    w.put_u32(actor::at(0) + actor::facing, static_cast<u32>(-2048));
    w.call_address(0x8012F930, {actor::at(0), actor::at(1)});
    EXPECT_EQ(w.u16_at(actor::at(0) + actor::motion_flags), 0x0006);
}

} // namespace
} // namespace proximity_cases
