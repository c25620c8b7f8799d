// The current action of an actor, its variants, the action statistics and
// the reach pass. The model pose the reach pass runs is wrapped at the link:
// it records its calls and moves the contact node as a pose would.
#include "../overlay_b_neighbours.hpp"
#include "../overlay_b_world.hpp"
#include "../started_animations.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace action_selection_cases {

using overlay_b_test::u16;
using overlay_b_test::u32;

// What the wrapped pose saw, and the node it moves.
struct Pose {
    std::vector<u32> args; // slot, animation, frame, request, both stack words
    // Both halves are read while the pose runs, so a test can see values that the pass sets for
    // the measurement and takes back before it returns.
    u16 sound_switch;
    u16 state_flags;
    // Kept as raw bits, not floats: comparing with 0u then asks for exactly +0.0, and a -0.0 would
    // fail.
    u32 position_x, position_z, facing;
};
// One list serves both the tests and the wrapper, which has C linkage and no fixture to reach. It
// lives for the whole program, so a test has to clear it before it counts calls.
std::vector<Pose>& poses() {
    static std::vector<Pose> p;
    return p;
}
// Index of the node that the following poses move, shared in the same way. It has to agree with
// the node number in the action records, or the measured distance does not follow the pose.
guest::u32& posed_node() {
    static guest::u32 n = 0;
    return n;
}

} // namespace action_selection_cases

// The model pose of frame f puts the test's node of the slot at (3, 0, 4) x (f + 1).
extern "C" void __wrap__Z13func_80011488PhP13guest_context(guest::u8* rdram, guest_context* ctx) {
    using namespace guest;
    namespace c = action_selection_cases;
    const u32 slot = reg_u32(ctx, a0);
    const u32 request = reg_u32(ctx, a3);
    // In the MIPS o32 convention the first four arguments travel in a0 to a3, and the fifth and
    // sixth lie at sp + 16 and sp + 20.
    const u32 stack = reg_u32(ctx, sp);
    const u32 actor_at = 0x801671E0 + 0x494 * slot;
    c::poses().push_back(
        {{slot, reg_u32(ctx, a1), reg_u32(ctx, a2), request, read_u32(rdram, stack + 16), read_u32(rdram, stack + 20)},
         read_u16(rdram, 0x800951B4),
         read_u16(rdram, actor_at + 0x40),
         read_u32(rdram, actor_at + 0x8C),
         read_u32(rdram, actor_at + 0x94),
         read_u32(rdram, actor_at + 0x98)});
    // An actor's points take 2480 bytes, room for 20 nodes of 124 bytes. Slot 2 with node 7 lands
    // 2 x 2480 + 7 x 124 = 5828 bytes into the array.
    const u32 point = 0x80097544 + 2480 * slot + 124 * c::posed_node();
    const auto f = static_cast<float>(reg_s16(ctx, a2) + 1);
    write_f32(rdram, point, 3.0f * f);
    // The height is 100 in each frame and does not scale. The tests expect plane distances of 5 x
    // (f + 1), so a measurement that took the height in would miss them.
    write_f32(rdram, point + 4, 100.0f);
    write_f32(rdram, point + 8, 4.0f * f);
}

namespace action_selection_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;

// The tables as the game lays them out.
constexpr u32 action_sets = 0x8009FDC0;
constexpr u32 common_actions = 0x8009CE50;
constexpr u32 action_kinds = 0x80086210;
constexpr u32 variant_columns = 0x80096370;
constexpr u32 variant_rows = 0x80087330;
constexpr u32 stats = 0x8009F2D0;
constexpr u32 categories = 0x8014D0C8;
constexpr u32 reach_steps = 0x8014D1EC;
constexpr u32 reach_scales = 0x8014EF80;
constexpr u32 reach_counter = 0x8014D20E;
constexpr u32 reach_table = 0x8016EAE0;
constexpr u32 sound_switch = 0x800951B4;
constexpr u32 kind_animations = 0x80168440;
constexpr u32 node_points = 0x80097544;

// A set takes 17536 bytes, which is 548 records of 32 bytes. The kind and column tables share the
// index: 1096 bytes a set, 548 halves.
constexpr u32 record(u32 set, u32 index) {
    return action_sets + 17536 * set + 32 * index;
}
constexpr u32 kind_of(u32 set, u32 index) {
    return action_kinds + 1096 * set + 2 * index;
}
constexpr u32 column_of(u32 set, u32 index) {
    return variant_columns + 1096 * set + 2 * index;
}
// A row is 87 categories of two words, 87 x 8 = 696 bytes, so category 87 of one actor would be
// category 0 of the next.
constexpr u32 stat(u32 a, u32 category) {
    return stats + 696 * a + 8 * category;
}
// An entry is a float distance followed by a half with the frame count. A row of 120 bytes holds
// steps 0 to 14, so step 15 of actor 2 is the address of actor 3's first entry.
constexpr u32 reach_entry(u32 a, u32 step) {
    return reach_table + 120 * a + 8 * step;
}
constexpr u32 profile_of(u32 a) {
    return data_at + 0x40 * a;
}

class Actions : public ::testing::Test {
protected:
    // Each actor gets a profile of its own, so a value read through another actor's pointer does
    // not pass for the right one.
    Actions() {
        for (u32 i = 0; i < 4; i++) {
            w.put_actor(i, 0.0f, 0.0f);
            w.put_u32(OverlayBWorld::actor(i) + actor::profile_record, profile_of(i));
        }
    }
    u32 a(u32 i) const { return OverlayBWorld::actor(i); }
    OverlayBWorld w;
};

// The setter rewrites the low three bits of the entry flags and keeps the rest: 0x0001 from bit
// 0x8000 of the record's flag word, 0x0002 when the index is one of two ids in the actor's
// profile, 0x0004 for marked indices. Index 71 with the record bit set turns 0xABC8 into 0xABC8 +
// 1 + 4 = 0xABCD.
TEST_F(Actions, TheSetterTakesTheWholeEntryFromTheOwnersSet) {
    w.put_u16(profile_of(1) + 0x1C, 5);
    w.put_u16(profile_of(1) + 0x20, 300);
    const struct {
        u32 owner, index, record_flags;
        u16 flags_before, flags_after;
    } cases[] = {
        {2, 71, 0x00008000, 0xABC8, 0xABCD}, // copied flag, marked 70..72
        {2, 73, 0x00008000, 0x0007, 0x0001},
        {1, 80, 0x00007FFF, 0xFFFF, 0xFFF8},
        {1, 70, 0, 0, 0x0004},
        {3, 72, 0, 0, 0x0004},
        {0, 81, 0, 0, 0x0004},
        {0, 83, 0, 0, 0x0004},
        {0, 84, 0, 0, 0x0000},
        {0, 69, 0, 0, 0x0000},
        {1, 5, 0, 0, 0x0002},            // the profile's first half
        {3, 300, 0xFFFF7FFF, 0, 0x0002}, // its second, with another owner's set
    };
    for (const auto& c : cases) {
        w.put_u32(record(c.owner, c.index) + 0x1C, c.record_flags);
        w.put_u16(kind_of(c.owner, c.index), static_cast<u16>(0x100 + c.index));
        w.put_u16(column_of(c.owner, c.index), static_cast<u16>(0x200 + c.owner));
        // The bits before the call matter: with index 73 the stale 0x0007 has to fall to 0x0001,
        // so the setter must clear bits that no longer hold as well as set new ones.
        w.put_u16(a(1) + actor::action_entry_flags, c.flags_before);
        // The bits above the owner's byte and the index's half are filled on purpose. The setter
        // has to drop them, or the record address would lie far outside the tables.
        w.call(func_800F653C, {a(1), 0xFFFFFF00u | c.owner, 0xFFFF0000u | c.index});
        EXPECT_EQ(w.u8_at(a(1) + actor::action_table), c.owner) << c.index;
        EXPECT_EQ(w.u16_at(a(1) + actor::action_slot), c.index);
        EXPECT_EQ(w.u32_at(a(1) + actor::action_record), record(c.owner, c.index)) << c.index;
        EXPECT_EQ(w.u16_at(a(1) + actor::action_kind), 0x100 + c.index);
        EXPECT_EQ(w.u16_at(a(1) + actor::action_record_id), 0x200 + c.owner);
        EXPECT_EQ(w.u16_at(a(1) + actor::action_entry_flags), c.flags_after) << c.index;
    }
}

// Entering past the first stores leaves table and slot alone, hence the two odd marker values.
// Record, kind and flags still follow from the owner and index passed in, and index 81 earns bit
// 0x0004.
TEST_F(Actions, TheSettersInnerEntryStartsAtTheRecordAddress) {
    w.put_u8(a(2) + actor::action_table, 0x33);
    w.put_u16(a(2) + actor::action_slot, 0x4444);
    w.put_u16(kind_of(1, 81), 9);
    w.call(func_800F65A0_s9, {a(2), 1, 81});
    EXPECT_EQ(w.u8_at(a(2) + actor::action_table), 0x33u);
    EXPECT_EQ(w.u16_at(a(2) + actor::action_slot), 0x4444u);
    EXPECT_EQ(w.u32_at(a(2) + actor::action_record), record(1, 81));
    EXPECT_EQ(w.u16_at(a(2) + actor::action_kind), 9u);
    EXPECT_EQ(w.u16_at(a(2) + actor::action_entry_flags), 0x0004u);
}

// The common records form one table without sets: entry 0x12 is at 0x8009CE50 + 32 x 0x12 =
// 0x8009D090. Kind, column and flags are preloaded with odd values because this setter has to
// leave them as they are.
TEST_F(Actions, TheCommonSetterKeepsKindColumnAndFlags) {
    w.put_u16(a(3) + actor::action_kind, 0x1234);
    w.put_u16(a(3) + actor::action_record_id, 0x5678);
    w.put_u16(a(3) + actor::action_entry_flags, 0x0005);
    w.put_u8(a(3) + actor::action_table, 1);
    w.call(func_800F6744, {a(3), 0xFFFF0012});
    EXPECT_EQ(w.u16_at(a(3) + actor::action_slot), 0x12u);
    EXPECT_EQ(w.u32_at(a(3) + actor::action_record), common_actions + 32 * 0x12);
    EXPECT_EQ(w.u8_at(a(3) + actor::action_table), 3u) << "the actor's own index";
    EXPECT_EQ(w.u16_at(a(3) + actor::action_kind), 0x1234u);
    EXPECT_EQ(w.u16_at(a(3) + actor::action_record_id), 0x5678u);
    EXPECT_EQ(w.u16_at(a(3) + actor::action_entry_flags), 0x0005u);
}

// A row packs two-bit entries, four columns to a byte, the lowest column in the top bits. Column c
// is in byte c / 4 at shift 6 - 2 x (c % 4), and the variant is base + 1 + entry. Column 5 is byte
// 1, bits 5-4, value 2, so base 40 gives 40 + 1 + 2 = 43.
TEST_F(Actions, AVariantLiesOneToFourPlacesAfterItsBaseByTheOpponentsRow) {
    // The opponent (actor 3) reads row 2.
    w.put_u8(profile_of(3) + 0x01, 2);
    const u32 row = variant_rows + 720 * 2;
    w.put_u8(row + 0, 0b01'10'11'00);           // columns 0..3
    w.put_u8(row + 1, 0b00'10'00'00);           // column 5: bits 5-4
    w.put_u8(row + 2, 0b00'00'11'00);           // column 10: bits 3-2
    w.put_u8(variant_rows + 720 * 3 + 1, 0xFF); // another row's byte
    // An action argument of 0 stands for the current action; column and base then both come from
    // these two fields of the actor.
    w.put_u16(a(1) + actor::action_record_id, 5);
    w.put_u16(a(1) + actor::action_slot, 40);
    w.put_u16(column_of(1, 100), 10);
    w.put_u16(column_of(1, 7), 3);
    w.put_u16(column_of(1, 8), 0);
    EXPECT_EQ(w.call(func_800F6684, {a(1), a(3), 0}), 43u) << "the current column 5: entry 2";
    EXPECT_EQ(w.call(func_800F6684, {a(1), a(3), 0xFFFF0064}), 104u) << "action 100, column 10: entry 3";
    EXPECT_EQ(w.call(func_800F6684, {a(1), a(3), 7}), 8u) << "column 3: the low bits, entry 0";
    EXPECT_EQ(w.call(func_800F6684, {a(1), a(3), 8}), 10u) << "column 0: the top bits, entry 1";
    // The entries inside: from the column lookup, and from the extraction.
    EXPECT_EQ(w.call(func_800F66BC_s9, {a(1), a(3), 100}), 104u);
    // This entry gets base and column directly, so the column table plays no part: 200 + 1 + 3 =
    // 204.
    EXPECT_EQ(w.call(func_800F671C_s9, {a(1), a(3), 200, 2}), 204u) << "column 2, entry 3";
    EXPECT_EQ(w.call(func_800F671C_s9, {a(1), a(3), 0xFFFFFFFF, 1}), 2u) << "base -1, column 1: entry 2";
}

// A forced value other than 0 wins, then a table byte below 87, then rules by action id; 87 is one
// past the last category and means none. The profile word at +0x30 picks the rule: action 45 gives
// 11 for actor 2, whose word is 0, and 9 for actor 0, whose word is 0x0002. Action 238 splits
// again by owner: 46 from the actor's own set, 47 from another's.
TEST_F(Actions, CategoriesFollowTheTableThenTheRules) {
    w.put_u32(profile_of(2) + 0x30, 0);
    w.put_u32(profile_of(0) + 0x30, 0x0002);
    const struct {
        u32 actor, owner, index;
        u8 table_byte;
        u32 forced;
        s16 category;
    } cases[] = {
        {2, 2, 20, 33, 0, 33},  {2, 2, 20, 33, 12, 12}, // forced
        {2, 2, 20, 33, 87, 87},                         // forced none
        {2, 2, 45, 87, 0, 11},  {2, 2, 60, 87, 0, 11},  {2, 2, 47, 87, 0, 27},
        {2, 2, 65, 87, 0, 87},  {0, 0, 45, 87, 0, 9}, // the second rule
        {0, 0, 67, 87, 0, 9},   {0, 0, 46, 87, 0, 87},  {2, 2, 238, 87, 0, 46},
        {2, 1, 238, 87, 0, 47}, // another actor's set
        {2, 2, 237, 87, 0, 87}, {0, 0, 240, 87, 0, 48}, {0, 3, 250, 87, 0, 49},
        {2, 2, 238, 5, 0, 5}, // a category in the table wins
    };
    for (const auto& c : cases) {
        w.fill(stats, 0, 4 * 696);
        w.put_u8(categories + c.index, c.table_byte);
        w.put_u8(a(c.actor) + actor::action_table, static_cast<u8>(c.owner));
        w.put_u16(a(c.actor) + actor::action_slot, static_cast<u16>(c.index));
        w.call(func_800F67DC, {a(c.actor), 0xFFFF0000u | c.forced});
        EXPECT_EQ(w.u16_at(a(c.actor) + actor::next_action_id), static_cast<u16>(c.category)) << c.index;
        // This call is given the actor alone, so it has to come after the one that stored the
        // category. Together they raise both words of that category by one.
        w.call(func_800F6964, {a(c.actor)});
        // When the category is 87 no g matches, so the loop then demands that the whole row stays
        // zero.
        for (u32 g = 0; g < 87; g++) {
            const u32 expected = g == static_cast<u32>(c.category) ? 1 : 0;
            EXPECT_EQ(w.u32_at(stat(c.actor, g)), expected) << c.index << " category " << g;
            EXPECT_EQ(w.u32_at(stat(c.actor, g) + 4), expected) << c.index << " category " << g;
        }
    }
}

TEST_F(Actions, FullCountersStayFull) {
    w.put_u16(a(1) + actor::action_slot, 20);
    w.put_u8(categories + 20, 30);
    w.put_u32(stat(1, 30), 0xFFFFFFFF);
    // One below the limit: the first count reaches 0xFFFFFFFF and the next must stay there, not
    // wrap to 0.
    w.put_u32(stat(1, 30) + 4, 0xFFFFFFFE);
    w.call(func_800F67DC, {a(1), 0});
    w.call(func_800F6964, {a(1)});
    EXPECT_EQ(w.u32_at(stat(1, 30)), 0xFFFFFFFFu);
    EXPECT_EQ(w.u32_at(stat(1, 30) + 4), 0xFFFFFFFFu);
    w.call(func_800F6964, {a(1)});
    EXPECT_EQ(w.u32_at(stat(1, 30) + 4), 0xFFFFFFFFu);
}

TEST_F(Actions, ARowIsClearedAloneAndTotalledWithItsCarries) {
    w.fill(stats, 0xFF, 4 * 696);
    w.call(func_800F69C4, {0xFFFFFF02});
    // The total is 64 bits wide, high word in v0 and low word in v1. 87 x 0xFFFFFFFF = 87 x 2^32 -
    // 87, which is 86 above and 0xFFFFFFA9 below.
    EXPECT_EQ(w.reg(guest::v0), 86u);
    EXPECT_EQ(w.reg(guest::v1), 0xFFFFFFA9u);
    w.call(func_800F676C, {0xFFFFFF02});
    for (u32 g = 0; g < 87; g++) {
        EXPECT_EQ(w.u32_at(stat(2, g)), 0u);
        EXPECT_EQ(w.u32_at(stat(2, g) + 4), 0u);
    }
    // These two words touch the cleared row on either side, so a clear that starts too early or
    // runs too long shows here.
    EXPECT_EQ(w.u32_at(stat(1, 86) + 4), 0xFFFFFFFFu);
    EXPECT_EQ(w.u32_at(stat(3, 0)), 0xFFFFFFFFu);
    // Only the used counters count.
    w.put_u32(stat(2, 0) + 4, 1);
    w.put_u32(stat(2, 40) + 4, 2);
    w.put_u32(stat(2, 86) + 4, 0x80000000);
    // This is the first word of category 41, which the total leaves out: 1 + 2 + 0x80000000 =
    // 0x80000003 without a carry.
    w.put_u32(stat(2, 41), 0x7FFFFFFF);
    w.call(func_800F69C4, {2});
    EXPECT_EQ(w.reg(guest::v0), 0u);
    EXPECT_EQ(w.reg(guest::v1), 0x80000003u);
}

// An animation record whose window starts at frame `window` (the count the
// reach pass takes), at level `level`.
// An animation of that many frames whose active window opens at window.
AnimationSpec animation(s16 id, s16 frames, u8 window, u8 level = 0) {
    AnimationSpec spec;
    spec.id = id;
    spec.frames = frames;
    spec.mark_a = window;
    spec.level = level;
    return spec;
}

// The pass does one step per call and keeps its place in the half at reach_counter. The fixture
// prepares actor 2 so that there are poses to measure, records to scale and an average to take,
// with numbers that come out exact in float.
class ReachPass : public Actions {
protected:
    static constexpr u32 i = 2;
    static constexpr float scale = 1.25f;
    ReachPass() {
        // Steps 0..10 measure actions 100..110, 12 and 13 actions 120 and 130,
        // 14 animation 7000, 15 and 16 actions 150 and 160.
        auto rom = w.rom().overlay();
        for (u16 s = 0; s <= 10; s++) {
            rom.put_u16(reach_steps + 2 * s, static_cast<u16>(100 + s));
        }
        rom.put_halves(reach_steps + 2 * 12, {120, 130, 7000, 150, 160});
        // The scale stands at index 3 because the profile byte at +0x14, set to 3 below, selects
        // it.
        rom.put_f32(reach_scales + 4 * 3, scale);
        w.load_overlay();
        // Off the origin and turned, so that the zeros the poses record can only come from the
        // pass itself.
        w.put_actor(i, 55.0f, -70.0f, 900);
        w.put_u32(a(i) + actor::profile_record, profile_of(i));
        w.put_u8(profile_of(i) + 0x14, 3);
        w.put_f32(a(i) + actor::position_y, 8.0f);
        // Kind 1 plays animation 6719 (window 4), kind 2 6819 (5), kind 3 6919
        // (8); kind 4's partner animation 7020 is of level 2.
        for (u32 k = 1; k <= 4; k++) {
            // The animation ids follow from this number: 6619 plus it for the measured animation,
            // 6620 plus it for the partner. Kind 1 has 100 and gives 6719 and 6720, kind 4 has 400
            // and its partner is 7020.
            w.put_u16(kind_animations + 2 * k, static_cast<u16>(100 * k));
        }
        animations.add(animation(6719, 20, 4));
        animations.add(animation(6819, 20, 5));
        animations.add(animation(6919, 20, 8));
        animations.add(animation(6720, 20, 2, 0));
        animations.add(animation(7020, 20, 2, 2));
        animations.add(animation(7000, 30, 6));
        for (u32 k : {100u, 101u, 102u, 103u, 104u, 105u, 106u, 107u, 108u, 109u, 110u, 120u, 130u, 150u}) {
            w.put_u16(kind_of(i, k), 1);
            // The half at +0x02 is the reach that steps without a pose scale: 2 x 120 x 1.25 = 300
            // for action 120.
            w.put_u16(record(i, k) + 0x02, static_cast<u16>(k));
            // The byte at +0x0D names the contact node, 7, the same node the wrapped pose is told
            // to move.
            w.put_u8(record(i, k) + 0x0D, 7);
        }
        w.put_u16(kind_of(i, 160), 4);
        w.put_u16(kind_of(i, 256), 1);
        w.put_u16(kind_of(i, 258), 2);
        w.put_u16(kind_of(i, 263), 3);
        // All nine actions get a reach, also those without a kind, so counting one of the latter
        // would change the average.
        for (u32 k = 256; k <= 264; k++) {
            w.put_u16(record(i, k) + 0x02, static_cast<u16>(k));
        }
        posed_node() = 7;
        poses().clear();
        // The marker runs one entry past the four rows, since step 15 of the last actor would fall
        // there.
        w.fill(reach_table, 0xEE, 4 * 120 + 8);
        // On before the pass, so that the test can tell both the switching off during a pose and
        // the return to 1.
        w.put_u16(sound_switch, 1);
        animations.ready();
    }
    // Members are built before the constructor's body runs, so the body can already add
    // animations; ready() follows the last of them.
    StartedAnimations animations{w};
    float distance(u32 step) { return w.f32_at(reach_entry(i, step)); }
    u16 frames(u32 step) { return w.u16_at(reach_entry(i, step) + 4); }
};

// The counter runs from 0 to 16; the seventeenth call returns 1 and sets it back to 0. Position
// and facing have to be zero after each step, while the height of 8 survives.
TEST_F(ReachPass, SeventeenStepsMeasureOneActorAndCompleteThePass) {
    for (u32 s = 0; s < 17; s++) {
        poses().clear();
        const u32 done = w.call(func_800F6A48, {0xFFFFFF00u | i});
        EXPECT_EQ(done, s == 16 ? 1u : 0u) << s;
        EXPECT_EQ(w.u16_at(reach_counter), s == 16 ? 0u : s + 1) << s;
        EXPECT_EQ(w.u16_at(sound_switch), 1u) << s;
        EXPECT_EQ(w.u16_at(a(i) + actor::state_flags), 0u) << s;
        EXPECT_EQ(w.u16_at(a(i) + actor::animation_id), 5648u) << s << ": back at rest";
        EXPECT_EQ(w.f32_at(a(i) + actor::position_x), 0.0f);
        EXPECT_EQ(w.f32_at(a(i) + actor::position_z), 0.0f);
        EXPECT_EQ(w.f32_at(a(i) + actor::position_y), 8.0f);
        EXPECT_EQ(w.u32_at(a(i) + actor::facing), 0u);
        // Steps 0 to 10 pose the frames before the window of animation 6719, and step 14 those of
        // animation 7000. The other steps work from records and animation levels and pose nothing.
        const u32 posed = s <= 10 ? 4 : s == 14 ? 6 : 0;
        ASSERT_EQ(poses().size(), posed) << s;
        for (u32 f = 0; f < posed; f++) {
            const Pose& p = poses()[f];
            const u32 id = s == 14 ? 7000 : 6719;
            EXPECT_EQ(p.args, (std::vector<u32>{i, id, f, a(i) + actor::position, 0, 0})) << s;
            EXPECT_EQ(p.sound_switch, 0u) << "no animation sounds while measuring";
            EXPECT_EQ(p.state_flags, 8u);
            EXPECT_EQ(p.position_x, 0u);
            EXPECT_EQ(p.position_z, 0u);
            EXPECT_EQ(p.facing, 0u);
        }
    }
    for (u32 s = 0; s <= 10; s++) {
        // Four poses, frames 0 to 3, leave the node at (12, 16) in the plane, and the root of 144
        // + 256 is 20.
        EXPECT_EQ(distance(s), 20.0f) << s << ": the node after the window's last frame";
        EXPECT_EQ(frames(s), 4u) << s;
    }
    // Actions 256, 258 and 263 have a kind: frames (4 + 5 + 8) / 3, reach 2 x k x 1.25 averaged.
    EXPECT_EQ(frames(11), 5u);
    EXPECT_EQ(distance(11), 647.5f);
    EXPECT_EQ(distance(12), 300.0f);
    EXPECT_EQ(frames(12), 4u);
    EXPECT_EQ(distance(13), 325.0f);
    EXPECT_EQ(distance(14), 30.0f);
    EXPECT_EQ(frames(14), 6u);
    // The address is also actor 3's first entry, so a write here would damage another actor's row.
    EXPECT_EQ(w.u32_at(reach_entry(i, 15)), 0xEEEEEEEEu) << "steps 15 and 16 write no entry";
    EXPECT_EQ(w.u32_at(reach_entry(i, 15) + 4), 0xEEEEEEEEu);
    EXPECT_EQ(w.u32_at(record(i, 150) + 0x1C), 0x02000000u) << "its partner animation is not of level 2";
    EXPECT_EQ(w.u32_at(record(i, 160) + 0x1C), 0u);
    EXPECT_EQ(w.u16_at(a(i) + actor::action_slot), 160u);
}

// With no kind among the nine actions there is nothing to divide by, and the step has to store
// zeros over the marker.
TEST_F(ReachPass, TheAverageOfActionsWithoutAKindIsZero) {
    for (u32 k = 256; k <= 264; k++) {
        w.put_u16(kind_of(i, k), 0);
    }
    // Starting the counter at 11 goes straight to the averaging step.
    w.put_u16(reach_counter, 11);
    EXPECT_EQ(w.call(func_800F6A48, {i}), 0u);
    EXPECT_EQ(frames(11), 0u);
    EXPECT_EQ(w.u32_at(reach_entry(i, 11)), 0u) << "0.0";
    // The walk still visits the actions without a kind, so the last one, 264, stays selected.
    EXPECT_EQ(w.u16_at(a(i) + actor::action_slot), 264u);
    EXPECT_EQ(w.u16_at(reach_counter), 12u);
    EXPECT_EQ(w.reg(guest::sp), zarn::test::GuestMachine::stack_top);
}

} // namespace
} // namespace action_selection_cases
