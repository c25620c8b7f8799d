// The effects of an action that lands: the amount, the receiver's gauge,
// statistics, gauge maximum and traits, both meters and marks, in order.
#include "../overlay_b_neighbours.hpp"
#include "../overlay_b_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace hit_effects_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;

// Lets signed arguments be compared with logged register words: -6 is logged as 0xFFFFFFFA.
u32 sx(s32 v) {
    return static_cast<u32>(v);
}

constexpr u32 setup_scales = 0x800974A0;   // s32 per actor
constexpr u32 amount_scales = 0x8014DFBC;  // f32 by the scale class
constexpr u32 meter_bonuses = 0x8014DFE0;  // s8 by the profile's class
constexpr u32 weakened_scale = 0x80151850; // f64
constexpr u32 last_change = 0x8016F080;
constexpr float scale = 1.1f;

// The acting actor Y (0) lands its action on the receiver Z (1).
// Amount: t0 = (30 + 50) * 20 / 100 = 16, t1 = 20 * (7 - 3) / 10 = 8,
// t2 = (70 - 30) / 20 = 2: s = 26.
class Effects : public ::testing::Test {
protected:
    // Sets up the base case whose sum of 26 the tests vary. Each actor has its own profile 0x40
    // bytes apart, so the attacking and defending values can be changed separately.
    Effects() {
        y = w.put_actor(0, 0.0f, 0.0f);
        z = w.put_actor(1, 0.0f, 0.0f);
        w.put_actor(2, 0.0f, 0.0f);
        for (u32 i = 0; i < 3; i++) {
            w.put_u32(OverlayBWorld::actor(i) + actor::profile_record, data_at + 0x40 * i);
            w.put_u32(setup_scales + 4 * i, 2);
        }
        w.put_u32(y + actor::action_record, record);
        // Every actor's set-up class is 2, and the scales are 4-byte floats, so offset 8 is the
        // entry in use.
        w.put_f32(amount_scales + 8, scale);
        // 0xFA is -6 for the receiver's meter. The last two bytes, at 0x0B and 0x0C, choose Y's
        // trait 1 and attack value 1, and Z's defence value 2.
        w.put_bytes(record + 0x06, {20, 4, 0xFA, 0, 0, 1, 2}); // p, own and receiver meter, -, -, i, j
        // These are the amounts taken from the receiver's five traits, one byte each.
        w.put_bytes(record + 0x12, {1, 2, 3, 4, 5});
        w.put_u8(y + actor::attributes + 1, 30);
        w.put_u8(data_at + 0x0A + 1, 7);        // Y's attack trait 1
        w.put_u8(data_at + 0x40 + 0x0F + 2, 3); // Z's defence trait 2
        set(y, actor::meter, 70);
        set(z, actor::meter, 30);
        set(y, actor::gauge, 100);
        set(z, actor::gauge, 200);
        set(z, actor::gauge_max, 200);
        w.put_bytes(z + actor::attributes, {40, 40, 40, 40, 40});
        w.put_u8(z + actor::stat_index, 4);
        // 0x77 is no trait number, so finding it afterwards means that no trait was marked.
        w.put_u8(z + actor::attribute_slot, 0x77);
    }
    void set(u32 x, u32 field, s16 v) { w.put_u16(x + field, static_cast<u16>(v)); }
    s16 half(u32 address) const { return static_cast<s16>(w.u16_at(address)); }
    s16 apply(u32 x_actor, u32 y_actor, u32 z_actor) {
        // The log is emptied first, so it holds the calls of one landing alone.
        neighbours().calls.clear();
        return static_cast<s16>(w.call(func_8012018C, {x_actor, y_actor, z_actor}));
    }
    s16 apply() { return apply(y, y, z); }
    // The meters and gauges of the base case again: every landing moves them.
    void fresh() {
        set(y, actor::meter, 70);
        set(z, actor::meter, 30);
        set(z, actor::gauge, 200);
        set(z, actor::gauge_max, 200);
        // A landing leaves 0x10 on Y and 0x30 on Z, so these go too. Traits, statistics and Y's
        // gauge are not restored; a case that depends on them sets them itself.
        w.put_u8(y + actor::meter_flags, 0);
        w.put_u8(z + actor::meter_flags, 0);
    }
    // The product is taken in single precision and cut toward zero: 1.1 * 26 is 28.6 and gives 28.
    static s16 amount_of(s32 s) { return static_cast<s16>(std::trunc(scale * static_cast<float>(s))); }
    // Each statistic is a pair of bytes, the count first and the sum after it.
    u32 stat_count(u32 k) const { return w.u8_at(z + actor::stat_pairs + 2 * k); }
    u32 stat_sum(u32 k) const { return w.u8_at(z + actor::stat_pairs + 2 * k + 1); }

    OverlayBWorld w;
    u32 y = 0, z = 0;
    const u32 record = data_at + 0x200;
};

TEST_F(Effects, AnActionLandsWithEveryEffect) {
    const s16 amount = amount_of(26);
    ASSERT_EQ(amount, 28);
    EXPECT_EQ(apply(), amount);
    EXPECT_EQ(half(z + actor::gauge), 200 - amount);
    EXPECT_EQ(half(last_change + 2), amount);
    EXPECT_EQ(stat_count(4), 1u);
    EXPECT_EQ(stat_sum(4), static_cast<u32>(amount));
    // 28 / 4 is 7, so the maximum falls from 200 to 193.
    EXPECT_EQ(half(z + actor::gauge_max), 200 - amount / 4);
    EXPECT_EQ(w.bytes_at(z + actor::attributes, 5), (std::vector<u8>{39, 38, 37, 36, 35}));
    EXPECT_EQ(w.u8_at(z + actor::attribute_slot), 0x77) << "36 < trait 2's 37";
    EXPECT_EQ(half(y + actor::meter), 74);
    EXPECT_EQ(half(z + actor::meter), 24);
    EXPECT_EQ(w.u8_at(y + actor::meter_flags), 0x10);
    EXPECT_EQ(w.u8_at(z + actor::meter_flags), 0x30) << "the drop mark of the recorded change, then 0x10";
}

TEST_F(Effects, TheCallsComeInOrder) {
    w.put_u8(z + actor::meter_flags, 0x02);
    apply();
    const std::vector<Call> calls = neighbours().calls;
    // Each row holds the leading arguments of one call. The trait is read before the amount is
    // known, the gauge change comes before the trait changes, and the shortening in mode 3 comes
    // last.
    const std::vector<std::vector<u32>> expected = {{y, 1},         {z, sx(-28), 0}, {z, 0, sx(-1)}, {z, 1, sx(-2)},
                                                    {z, 2, sx(-3)}, {z, 3, sx(-4)},  {z, 4, sx(-5)}, {y, 4},
                                                    {z, sx(-6)},    {z, 0, 3}};
    const std::vector<std::string> names = {"func_8012A650", "func_8012A740", "func_8012A678", "func_8012A678",
                                            "func_8012A678", "func_8012A678", "func_8012A678", "func_8012A9F4",
                                            "func_8012A9F4", "func_8012AA8C"};
    // The loop below indexes expected by the logged calls, so a different number of calls has to
    // stop the test here.
    ASSERT_EQ(call_names(), names);
    for (std::size_t n = 0; n < calls.size(); n++) {
        EXPECT_EQ(first_args(calls[n], expected[n].size()), expected[n]) << n << " " << names[n];
    }
}

// A term below zero counts as 0 and does not lower the others. With a strength of -20 the first
// two would be -16 and -8, leaving just the 2 from the meters. In the last case 19 / 20 is cut to
// 0.
TEST_F(Effects, TheAmountTakesOnlyNonNegativeTerms) {
    const struct {
        const char* what;
        s8 p;
        s8 own_attack, their_defence;
        s16 own_meter, their_meter;
        s32 s;
    } cases[] = {
        {"base", 20, 7, 3, 70, 30, 26},
        {"weaker profile", 20, 3, 7, 70, 30, 16 + 2},
        {"lower meter", 20, 7, 3, 30, 70, 16 + 8},
        {"negative strength", -20, 7, 3, 70, 30, 0 + 0 + 2},
        {"strong", 100, 20, 0, 100, 0, 80 + 200 + 5},
        {"within 20", 20, 7, 3, 49, 30, 16 + 8},
    };
    // The strong case gives a sum of 285 and returns 313, more than is left in Z's gauge, so the
    // returned amount is not limited by the gauge.
    for (const auto& c : cases) {
        w.put_u8(record + 0x06, static_cast<u8>(c.p));
        w.put_u8(data_at + 0x0A + 1, static_cast<u8>(c.own_attack));
        w.put_u8(data_at + 0x40 + 0x0F + 2, static_cast<u8>(c.their_defence));
        set(y, actor::meter, c.own_meter);
        set(z, actor::meter, c.their_meter);
        EXPECT_EQ(apply(), amount_of(c.s)) << c.what;
    }
}

TEST_F(Effects, TheHeldBitScalesTheSumAndFixesTheTraitAt50) {
    // With mark 0x04 the trait reads 50 instead of 30, so the sum is 20 + 8 + 2 = 30. Half of it
    // is 15, and 1.1 * 15 is cut to 16.
    w.put_f64(weakened_scale, 0.5);
    w.put_u8(y + actor::meter_flags, 0x04);
    // t0 = (50 + 50) * 20 / 100 = 20: s = trunc(0.5 * 30).
    EXPECT_EQ(apply(), amount_of(static_cast<s32>(std::trunc(0.5 * 30.0))));
    w.put_f64(weakened_scale, 0.7);
    // The first landing took Z's meter from 30 to 24, but (70 - 24) / 20 is still 2, so the sum
    // stays 30 without a refresh.
    w.put_u8(y + actor::meter_flags, 0x08); // the trait is fixed, the sum not scaled
    EXPECT_EQ(apply(), amount_of(30));
}

TEST_F(Effects, TheAmountScaleIsTheActingActorsSetUpClass) {
    const u32 third = OverlayBWorld::actor(2);
    w.put_u32(third + actor::action_record, record);
    w.put_u8(third + actor::attributes + 1, 30);
    w.put_u8(data_at + 0x80 + 0x0A + 1, 7);
    set(third, actor::meter, 70);
    // Offset 8 is actor 2's entry, and its class 3 leads to the scale at offset 12. The other
    // actors keep class 2, so using the wrong one would give 28 instead of 65.
    w.put_u32(setup_scales + 8, 3);
    w.put_f32(amount_scales + 12, 2.5f);
    EXPECT_EQ(apply(third, third, z), static_cast<s16>(std::trunc(2.5f * 26.0f)));
}

TEST_F(Effects, TheActionRecordIsA0s) {
    const u32 other = data_at + 0x300;
    w.put_u32(z + actor::action_record, other);
    // Just the strength matters for the amount here, since the trait choices match Y's record.
    // Reading Y's record instead would give 28 rather than 15.
    w.put_bytes(other + 0x06, {10, 0, 0, 0, 0, 1, 2});
    // t0 = 80 * 10 / 100 = 8, t1 = 10 * 4 / 10 = 4, t2 = 2.
    EXPECT_EQ(apply(z, y, z), amount_of(14));
}

TEST_F(Effects, NoStrengthStillLowersTheMaximumAndTheTraits) {
    // A strength of 0 returns 0 outright, although the meters alone would add 2. The maximum still
    // loses 1 and is then held at 64 or above, so 30 and -5 are raised to 64.
    w.put_u8(record + 0x06, 0);
    const struct { s16 top, after; } cases[] = {{100, 99}, {65, 64}, {64, 64}, {30, 64}, {-5, 64}};
    for (const auto& c : cases) {
        set(z, actor::gauge_max, c.top);
        set(z, actor::gauge, 20);
        w.put_bytes(z + actor::attributes, {40, 40, 40, 40, 40});
        EXPECT_EQ(apply(), 0);
        EXPECT_EQ(half(z + actor::gauge_max), c.after) << c.top;
        EXPECT_EQ(w.bytes_at(z + actor::attributes, 5), (std::vector<u8>{39, 38, 37, 36, 35})) << c.top;
        EXPECT_EQ(stat_count(4), 0u) << "an amount of 0 is not booked";
    }
}

TEST_F(Effects, TheMaximumDropsByAQuarterOfTheAmount) {
    // The drop is worked out from the amount after it has been cut: 0.3 * 26 gives 7 and a drop of
    // 1, while 0.35 * 26 gives 9 and a drop of 2.
    const struct {
        float t;
        s16 drop;
    } cases[] = {{1.1f, 7}, {0.25f, 1}, {0.3f, 1}, {0.35f, 2}, {3.0f, 19}};
    for (const auto& c : cases) {
        fresh();
        w.put_f32(amount_scales + 8, c.t);
        set(z, actor::gauge_max, 300);
        set(z, actor::gauge, 300);
        const s16 amount = apply();
        ASSERT_EQ(amount, static_cast<s16>(std::trunc(c.t * 26.0f)));
        EXPECT_EQ(half(z + actor::gauge_max), 300 - c.drop) << c.t << ": amount " << amount;
    }
}

TEST_F(Effects, OnlyAPlainLandingIsBooked) {
    // States 72, 76 and 78 turn the gauge change into mode 1, which is applied but not recorded.
    // Record flag 0x2000 gives mode 2 and wins over the state. 0xFFFFDFFF is every bit but that
    // one and stays in mode 0.
    const struct {
        s16 state;
        u32 flags;
        u32 mode;
    } cases[] = {{0, 0, 0},  {72, 0, 1},          {76, 0, 1},     {78, 0, 1},
                 {77, 0, 0}, {71, 0xFFFFDFFF, 0}, {0, 0x2000, 2}, {76, 0x2000, 2}};
    for (const auto& c : cases) {
        fresh();
        set(z, actor::state_id, c.state);
        w.put_u32(record + 0x1C, c.flags);
        // Statistic 4 is the pair at offset 8. It has to be cleared for each case, or the counts
        // would add up over the loop.
        w.put_bytes(z + actor::stat_pairs + 8, {0, 0});
        apply();
        const std::vector<Call> updates = calls_of("func_8012A740");
        ASSERT_EQ(updates.size(), 1u);
        EXPECT_EQ(updates[0].args[2], c.mode) << c.state << " " << std::hex << c.flags;
        EXPECT_EQ(stat_count(4), c.mode == 0 ? 1u : 0u) << c.state << " " << std::hex << c.flags;
        EXPECT_EQ(stat_sum(4), c.mode == 0 ? 28u : 0u) << c.state << " " << std::hex << c.flags;
    }
}

TEST_F(Effects, TheStatisticsKeepTheLowByteOfTheAmount) {
    // This scale brings the amount to about 300, too large for a byte, so the sum has to wrap.
    w.put_f32(amount_scales + 8, 300.0f / 26.0f);
    set(z, actor::gauge, 2000);
    set(z, actor::gauge_max, 2000);
    w.put_u8(z + actor::stat_index, 29);
    // Statistic 29 lies at offset 58. Both bytes start near 255, which shows that they wrap
    // separately and that neither stops at its top.
    w.put_bytes(z + actor::stat_pairs + 58, {255, 250});
    const s16 amount = apply();
    ASSERT_EQ(amount, static_cast<s16>(std::trunc((300.0f / 26.0f) * 26.0f)));
    EXPECT_EQ(stat_count(29), 0u) << "255 + 1";
    EXPECT_EQ(stat_sum(29), static_cast<u32>((250 + amount) & 0xFF));
}

TEST_F(Effects, TheLowestTraitIsMarkedUnlessItIsTheFifth) {
    // No trait is lowered here, so the comparison sees exactly the values in the table.
    w.put_bytes(record + 0x12, {0, 0, 0, 0, 0});
    // Trait j is marked when it is the lowest of the first four; a fifth trait of 5 does not keep
    // trait 0 at 10 from being marked. All at 60 leaves no mark, while 50 gives one. 0xF6 is -10,
    // so the comparison is signed.
    const struct {
        std::vector<u8> traits;
        s8 j;
        u8 mark;
    } cases[] = {
        {{60, 60, 60, 60, 60}, 2, 0x77}, {{60, 60, 50, 60, 60}, 2, 2},   {{10, 20, 30, 40, 5}, 0, 0},
        {{10, 20, 30, 40, 5}, 1, 0x77},  {{10, 20, 30, 40, 5}, 4, 0x77}, {{60, 60, 60, 60, 0}, 4, 0x77},
        {{60, 60, 60, 49, 60}, 3, 3},    {{0xF6, 60, 60, 60, 60}, 0, 0},
    };
    for (const auto& c : cases) {
        fresh();
        w.put_bytes(z + actor::attributes, c.traits);
        w.put_u8(record + 0x0C, static_cast<u8>(c.j));
        w.put_u8(z + actor::attribute_slot, 0x77);
        apply();
        EXPECT_EQ(w.u8_at(z + actor::attribute_slot), c.mark) << int{c.j} << " " << int{c.traits[0]};
    }
}

TEST_F(Effects, TheActingBonusFloorsAtZeroAndTheReceiversDoesNot) {
    // Byte 5 of an actor's profile chooses the entry, and contact option 0x02 turns the bonus on
    // for that actor.
    w.put_bytes(meter_bonuses, {0, 0xEC, 5}); // class 1: -20, class 2: +5
    // Y's change starts at 4, gains 3 when its gauge is below 49 and its state is not 76, then
    // takes the bonus: 4 + 3 - 20 is -13 and becomes 0. Z's starts at -6 and may reach -26. Option
    // 0xFD lacks bit 0x02, so Z gets no bonus there.
    const struct {
        const char* what;
        u8 y_options, z_options;
        s8 y_class, z_class;
        s16 y_state, y_gauge;
        u32 own, theirs;
    } cases[] = {
        {"no bonus", 0, 0, 1, 1, 0, 100, 4, sx(-6)},
        {"both -20", 0x02, 0x02, 1, 1, 0, 100, 0, sx(-26)},
        {"both +5", 0x02, 0x02, 2, 2, 0, 100, 9, sx(-1)},
        {"low gauge +3", 0, 0, 1, 1, 0, 48, 7, sx(-6)},
        {"gauge 49", 0, 0, 1, 1, 0, 49, 4, sx(-6)},
        {"low gauge held", 0, 0, 1, 1, 76, 10, 4, sx(-6)},
        {"low gauge -20", 0x02, 0xFD, 1, 1, 0, 10, 0, sx(-6)},
    };
    for (const auto& c : cases) {
        fresh();
        w.put_u8(y + actor::contact_options, c.y_options);
        w.put_u8(z + actor::contact_options, c.z_options);
        w.put_u8(data_at + 0x05, static_cast<u8>(c.y_class));
        w.put_u8(data_at + 0x40 + 0x05, static_cast<u8>(c.z_class));
        set(y, actor::state_id, c.y_state);
        set(y, actor::gauge, c.y_gauge);
        apply();
        const std::vector<Call> meters = calls_of("func_8012A9F4");
        ASSERT_EQ(meters.size(), 2u) << c.what;
        EXPECT_EQ(first_args(meters[0], 2), (std::vector<u32>{y, c.own})) << c.what;
        EXPECT_EQ(first_args(meters[1], 2), (std::vector<u32>{z, c.theirs})) << c.what;
    }
}

TEST_F(Effects, BothActorsAreMarkedAndTheReceiversStatesShortened) {
    const u32 full_timer = 0x80158A48;
    // Offset 2 is actor 1's entry. The landing's mode 3 call takes 60 off it, so 500 becomes 440.
    w.put_u16(full_timer + 2, 500);
    w.put_u8(z + actor::meter_flags, 0x02);
    set(z, actor::meter, 100);
    w.put_u8(y + actor::meter_flags, 0x01);
    apply();
    EXPECT_EQ(half(full_timer + 2), 440);
    // Marks are added to what is there: Y's 0x01 gains 0x10, and Z's 0x02 gains 0x10 and the drop
    // mark 0x20.
    EXPECT_EQ(w.u8_at(y + actor::meter_flags), 0x11);
    EXPECT_EQ(w.u8_at(z + actor::meter_flags), 0x32);
}

} // namespace
} // namespace hit_effects_cases
