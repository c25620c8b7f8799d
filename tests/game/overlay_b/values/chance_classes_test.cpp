// The chance test by class: each class's chance from the actor's values, its
// profile and action and the overlay's tables, the cap and the draw, and the
// entries inside class 1's tail.
#include "../overlay_b_world.hpp"
#include "../scripted_pool.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace chance_classes_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;

// Widens to a whole guest register with the sign kept: -1 becomes 0xFFFFFFFF.
u32 sx(s32 v) {
    return static_cast<u32>(v);
}
u16 h(s32 v) {
    return static_cast<u16>(v);
}

constexpr u32 class_0 = 0x8014DFF4;
constexpr u32 class_1 = 0x8014E00C;
constexpr u32 class_2 = 0x8014E024;
constexpr u32 class_3 = 0x8014E04C;
constexpr u32 class_7 = 0x8014E064;
constexpr u32 class_8 = 0x8014E084;
constexpr u32 class_9 = 0x8014E094;
constexpr u32 class_5_chances = 0x8014E0B8;
constexpr u32 class_6_divisors = 0x8014E0D0;
constexpr u32 class_11 = 0x8014E0D8;
constexpr u32 class_12 = 0x8014E13C;
constexpr u32 class_14 = 0x8014E150;
constexpr u32 num_4 = 0x801518E0;
constexpr u32 num_6 = 0x801518E8;
constexpr u32 scale_8 = 0x801518F0;
constexpr u32 num_10 = 0x801518F8;
// Multiplies the ratio of classes 4 and 10; scale_b does the same for classes 6 and 13.
constexpr u32 scale_a = 0x80151900;
constexpr u32 num_13 = 0x80151908;
constexpr u32 scale_b = 0x80151910;
// As the threshold of a table's last entry it is reached by any signed 16-bit key, which ends the
// walk.
constexpr s16 lowest = -32768;

// Actor A (1): gauge 100, maximum 150, meter 60, countdown 7, get-up count 3,
// byte +0x5F 3; B (2): gauge 150. Profiles and A's action record in the
// test's data.
class Chances : public ::testing::Test {
protected:
    Chances() {
        a = w.put_actor(1, 0.0f, 0.0f);
        b = w.put_actor(2, 0.0f, 0.0f);
        w.put_u32(a + actor::profile_record, profile_a);
        w.put_u32(b + actor::profile_record, profile_b);
        w.put_u32(a + actor::action_record, action);
        set(a, actor::gauge, 100);
        set(a, actor::gauge_max, 150);
        set(a, actor::meter, 60);
        set(a, actor::recovery_count, 7);
        set(a, actor::get_up_attempts, 3);
        w.put_u8(a + actor::byte_5F, 3);
        set(b, actor::gauge, 150);
    }
    void set(u32 x, u32 field, s16 v) { w.put_u16(x + field, h(v)); }
    // Writes 4-byte entries, a signed threshold and then the chance. No end mark follows, so the
    // last entry needs a threshold that the key is sure to reach.
    void short_table(u32 at, std::initializer_list<std::pair<s16, u16>> entries) {
        u32 n = 0;
        for (const auto& [t, c] : entries) {
            w.put_u16(at + 4 * n, h(t));
            w.put_u16(at + 4 * n + 2, c);
            n++;
        }
    }
    // Entries of 8 bytes, with the threshold at +0 and the float chance at +4. The half at +2
    // holds 0xFFFF, which would spoil the result if it were read as part of either.
    void long_table(u32 at, std::initializer_list<std::pair<s16, float>> entries) {
        u32 n = 0;
        for (const auto& [t, c] : entries) {
            w.put_u16(at + 8 * n, h(t));
            w.put_u16(at + 8 * n + 2, 0xFFFF);
            w.put_f32(at + 8 * n + 4, c);
            n++;
        }
    }
    // Scripts one draw and runs the chance routine for class k on A and B. The count kept in draws
    // tells a chance refused without a draw from one that lost its draw.
    u32 test(s16 k, s16 draw) {
        pool.script({draw});
        const u32 r = w.call(func_80120BA0, {a, b, sx(k)});
        draws = pool.draws();
        return r;
    }
    // The class's chance is c: a draw of c passes and c + 1 fails, one draw each.
    void expect_chance(s16 k, s32 c, const std::string& what) {
        // Both sides of the edge have to be usable: a chance of 0 takes no draw, and 999 would
        // leave no failing draw up to 999.
        ASSERT_TRUE(c > 0 && c < 999) << what;
        // A draw passes when it is at most the chance, so a pass at c and a fail at c + 1 pin the
        // chance to exactly c.
        EXPECT_EQ(test(k, static_cast<s16>(c)), 1u) << what << ": draw " << c;
        EXPECT_EQ(draws, 1u) << what;
        EXPECT_EQ(test(k, static_cast<s16>(c + 1)), 0u) << what << ": draw " << c + 1;
        EXPECT_EQ(draws, 1u) << what;
    }

    OverlayBWorld w;
    ScriptedPool pool{w};
    u32 a = 0, b = 0;
    u32 draws = 0;
    const u32 profile_a = data_at;
    const u32 profile_b = data_at + 0x40;
    const u32 action = data_at + 0x80;
};

// A threshold equal to the key counts as reached: meter 80 takes 100, 60 and 40 take 300, and 39
// falls to the last entry's 900. The gauge of 100 would pick the first entry, so 300 shows that
// the meter is the key.
TEST_F(Chances, StepTablesTakeTheFirstThresholdTheKeyReaches) {
    const struct {
        s16 k;
        u32 table;
        s16 meter, gauge;
        s32 expected;
    } cases[] = {
        {0, class_0, 60, 100, 300}, {0, class_0, 80, 100, 100},   {0, class_0, 39, 100, 900},
        {3, class_3, 60, 100, 300}, {12, class_12, 40, 100, 300}, {0, class_0, -32768, 100, 900},
    };
    for (const auto& c : cases) {
        short_table(c.table, {{80, 100}, {40, 300}, {lowest, 900}});
        set(a, actor::meter, c.meter);
        set(a, actor::gauge, c.gauge);
        expect_chance(c.k, c.expected, "class " + std::to_string(c.k) + " meter " + std::to_string(c.meter));
    }
    short_table(class_14, {{8, 100}, {7, 222}, {lowest, 900}});
    expect_chance(14, 222, "class 14 by the countdown");
}

// The fraction is dropped, not rounded: 44.99 gives 44 and 123.9 gives 123. The gauge 100 misses
// the threshold 150 and the meter 60 misses 70, so the first three checks read the last entries.
TEST_F(Chances, LongTablesTruncateTheirFloats) {
    long_table(class_2, {{150, 123.9f}, {lowest, 700.5f}});
    long_table(class_7, {{150, 321.9f}, {lowest, 44.99f}});
    long_table(class_9, {{70, 111.5f}, {lowest, 222.5f}});
    expect_chance(2, 700, "class 2 by the gauge 100");
    expect_chance(7, 44, "class 7 by the gauge 100");
    expect_chance(9, 222, "class 9 by the meter 60");
    w.put_u8(a + actor::meter_flags, 0x08); // the gauge read gives the maximum 150
    expect_chance(2, 123, "class 2 by the maximum");
    expect_chance(7, 321, "class 7 by the maximum");
}

// The expected values repeat the formulas' float and double steps and are then cut to whole
// numbers: 375, 412, 25, 250, 600 and 50 for classes 4, 5, 6, 8, 10 and 13.
TEST_F(Chances, TheFormulaClasses) {
    w.put_f64(scale_a, 2.0);
    w.put_f64(num_4, 1500.0);
    w.put_f64(scale_b, 0.5);
    w.put_f64(num_6, 1100.0);
    w.put_f64(scale_8, 250.0);
    w.put_f64(num_10, 900.0);
    w.put_f64(num_13, 1700.0);
    w.put_u8(profile_b + 0x02, 3);
    w.put_u8(action + 0x09, 2);
    w.put_u8(action + 0x0A, 2);
    w.put_f32(class_5_chances + 8, 412.75f);
    w.put_u8(profile_a + 0x07, 1);
    // The index 1 at profile +0x07 picks the 10; entry 0's 99 would make d = 99 + 12 = 111 and the
    // chance 4.
    w.put_halves(class_6_divisors, {99, 10});
    w.put_u8(profile_a + 0x06, 1);
    long_table(class_8, {{50, 4.0f}, {lowest, 8.0f}});
    // 4: 2 * (1500 / (15 - 3 - 2 - 60/30)) = 375
    expect_chance(4, static_cast<s32>(2.0 * (1500.0 / 8.0)), "class 4");
    expect_chance(5, 412, "class 5");
    // 6: d = 10 + 6 * (3 - 1) = 22
    expect_chance(6, static_cast<s32>(0.5 * (1100.0 / static_cast<double>(22.0f))), "class 6");
    // 8: (100 - 60) / 10 = 4 over entry 0's 4.0
    expect_chance(8, static_cast<s32>(250.0 * static_cast<double>(4.0f / 4.0f)), "class 8");
    // 10: 2 * (900 / (4 - 1))
    expect_chance(10, static_cast<s32>(2.0 * (900.0 / 3.0)), "class 10");
    // 13: d = 100/10 + 60/10 + 1 = 17
    expect_chance(13, static_cast<s32>(0.5 * (1700.0 / static_cast<double>(17.0f))), "class 13");
    set(a, actor::meter, 37); // class 8: q = 63 / 10 = 6, 6 / 4.0 in single precision
    w.put_f64(scale_8, 100.0);
    // The ratio keeps its fraction, 1.5, so the chance is 150. The meter 37 is below the first
    // threshold of 50, yet the first entry's 4.0 is used, so the meter does not choose the entry.
    expect_chance(8, static_cast<s32>(100.0 * static_cast<double>(6.0f / 4.0f)), "class 8 at meter 37");
    w.put_f32(class_8 + 4, 7.0f);
    expect_chance(8, static_cast<s32>(100.0 * static_cast<double>(6.0f / 7.0f)), "class 8 over 7");
}

// Classes 15 to 17 give constants here, while 18 and 19 follow byte +0x5F at 100 a unit, so 3
// gives 300. The byte is signed: 0xFF is -1, hence -100.
TEST_F(Chances, TheFixedClasses) {
    expect_chance(15, 700, "class 15");
    expect_chance(16, 500, "class 16");
    expect_chance(17, 600, "class 17");
    expect_chance(18, 300, "class 18");
    expect_chance(19, 300, "class 19");
    w.put_u8(a + actor::byte_5F, 0xFF);
    EXPECT_EQ(test(18, 0), 0u) << "-100 never passes";
    EXPECT_EQ(draws, 1u) << "but draws";
    w.put_u8(a + actor::byte_5F, 0);
    EXPECT_EQ(test(19, 0), 0u);
    EXPECT_EQ(draws, 0u) << "a chance of 0 draws nothing";
}

// The draw 999 passes at each of these chances, yet it is still taken from the pool. At 100 a
// unit, 10 is the first byte to reach 1000, and 127 is the largest signed one.
TEST_F(Chances, AChanceAtOrAbove1000AlwaysPasses) {
    const struct {
        u8 byte_5f;
        const char* what;
    } cases[] = {{10, "1000"}, {50, "5000"}, {11, "1100"}, {127, "12700"}};
    for (const auto& c : cases) {
        w.put_u8(a + actor::byte_5F, c.byte_5f);
        EXPECT_EQ(test(18, 999), 1u) << c.what;
        EXPECT_EQ(draws, 1u) << c.what;
    }
    // The chance is cut to 16 bits before the cap: 65636 is 100.
    w.put_u8(action + 0x0A, 0);
    w.put_f32(class_5_chances, 65636.0f);
    expect_chance(5, 100, "65636");
}

// Without the bit, class 2 would have the chance 500 and class 8 would have 10 * (4 / 1.0) = 40,
// so a draw of 0 would pass. The flags 0x0C and 0xFF also carry 0x08, so the held bit wins over
// the switch to the maximum.
TEST_F(Chances, TheHeldBitStopsClassesTwoAndEightAndMakesElevenCertain) {
    long_table(class_2, {{lowest, 500.0f}});
    long_table(class_8, {{lowest, 1.0f}});
    w.put_f64(scale_8, 10.0);
    for (const u8 flags : {u8{0x04}, u8{0x0C}, u8{0xFF}}) {
        w.put_u8(a + actor::meter_flags, flags);
        EXPECT_EQ(test(2, 0), 0u);
        EXPECT_EQ(draws, 0u) << "class 2 " << int{flags};
        EXPECT_EQ(test(8, 0), 0u);
        EXPECT_EQ(draws, 0u) << "class 8 " << int{flags};
        EXPECT_EQ(test(11, 999), 1u) << "class 11 " << int{flags};
        EXPECT_EQ(draws, 1u);
    }
}

// The meter 60 picks the 150. Ranks are compared as whole thirds, so 5 against 3 is 1 against 1
// and does not double, while 6 against 3 does. With B's bit 0x4 set, A's gauge multiplies by 2
// from 128 to 191 and by 4 at 192: gauge 150 with the rank doubling gives 150 * 2 * 2 = 600.
TEST_F(Chances, ClassOneDoublesByRankAndScalesByGaugeOnlyWhenBAsks) {
    short_table(class_1, {{80, 100}, {50, 150}, {lowest, 400}});
    const struct {
        s8 rank_a, rank_b;
        u32 b_bits;
        s16 gauge;
        s32 expected;
    } cases[] = {
        {6, 3, 0, 250, 300},          // 2 - 1 > 0: doubled
        {5, 3, 0, 250, 150},          // 1 - 1
        {2, 0, 0, 250, 150},          // 0 - 0
        {3, 6, 0, 250, 150},          // negative
        {5, 3, 0xFFFFFFFB, 250, 150}, // without B's bit the gauge is not read
        {5, 3, 0x4, 192, 600},        {5, 3, 0x4, 191, 300}, {5, 3, 0x4, 128, 300},
        {5, 3, 0x4, 127, 150},        {6, 3, 0x4, 150, 600},
    };
    for (const auto& c : cases) {
        w.put_u8(profile_a + 0x15, static_cast<u8>(c.rank_a));
        w.put_u8(profile_b + 0x15, static_cast<u8>(c.rank_b));
        w.put_u32(b + actor::status_bits_b, c.b_bits);
        set(a, actor::gauge, c.gauge);
        expect_chance(1, c.expected,
                      std::to_string(c.rank_a) + " " + std::to_string(c.rank_b) + " " + std::to_string(c.b_bits) + " " +
                          std::to_string(c.gauge));
    }
    w.put_u8(profile_a + 0x15, 6);
    w.put_u32(b + actor::status_bits_b, 0x4);
    set(a, actor::gauge, 200);
    EXPECT_EQ(test(1, 999), 1u) << "150 * 2 * 4 capped";
}

// Ranks are again compared as whole thirds: A ahead reads row 0, a tie row 1 and A behind row 2.
// The key is B's gauge, and each chance names its row and entry: 501 is row 1 with gauge 150
// reached, 200 is row 1's last entry.
TEST_F(Chances, ClassElevenPicksItsRowByTheRankDifference) {
    for (u32 row = 0; row < 3; row++) {
        short_table(class_11 + 20 * row,
                    {{150, static_cast<u16>(500 + row)}, {lowest, static_cast<u16>(100 * (row + 1))}});
    }
    const struct {
        s8 rank_a, rank_b;
        s16 b_gauge;
        s32 expected;
    } cases[] = {
        {3, 0, 100, 100}, {3, 3, 100, 200}, {5, 3, 100, 200}, {3, 6, 100, 300},
        {3, 3, 150, 501}, {3, 0, 151, 500}, {0, 5, 150, 502},
    };
    for (const auto& c : cases) {
        w.put_u8(profile_a + 0x15, static_cast<u8>(c.rank_a));
        w.put_u8(profile_b + 0x15, static_cast<u8>(c.rank_b));
        set(b, actor::gauge, c.b_gauge);
        expect_chance(11, c.expected,
                      std::to_string(c.rank_a) + " " + std::to_string(c.rank_b) + " " + std::to_string(c.b_gauge));
    }
}

// The inputs bring each divisor to 0: class 4 has 15 - 15 - 0 - 29 / 30 with the quotient cut to
// 0, class 6 has 6 + 6 * (0 - 1), class 10 has 4 - 4, and class 13 has -10 / 10 + 0 / 10 + 1.
TEST_F(Chances, AZeroDivisorGivesTheConsolesConversion) {
    // Each divisor 0 makes the ratio infinite; its conversion gives the word
    // 0x7FFFFFFF, a chance of -1: one draw that never passes.
    w.put_f64(scale_a, 2.0);
    w.put_f64(scale_b, 0.5);
    w.put_f64(num_4, 1500.0);
    w.put_f64(num_6, -1100.0);
    // Class 10 divides 0 by 0, which is not a number rather than infinite, and has to end in the
    // same chance of -1.
    w.put_f64(num_10, 0.0);
    w.put_f64(num_13, 1700.0);
    w.put_u8(profile_b + 0x02, 15);
    w.put_u8(action + 0x09, 0);
    set(a, actor::meter, 29);
    w.put_u8(profile_a + 0x07, 0);
    w.put_halves(class_6_divisors, {6});
    set(a, actor::get_up_attempts, 0);
    w.put_u8(profile_a + 0x06, 4);
    const struct {
        s16 k;
        std::function<void()> also;
    } cases[] = {{4, [] {}}, {6, [] {}}, {10, [] {}}, {13, [&] {
                                                           set(a, actor::gauge, -10);
                                                           set(a, actor::meter, 0);
                                                       }}};
    for (const auto& c : cases) {
        c.also();
        // Draw 0 is the lowest, so losing with it after a draw was taken means a negative chance
        // and not a chance of 0.
        EXPECT_EQ(test(c.k, 0), 0u) << c.k;
        EXPECT_EQ(draws, 1u) << c.k;
        EXPECT_EQ(test(c.k, 999), 0u) << c.k;
    }
}

// The key is -32768, which only a threshold of -32768 stops, so once those are cleared the walk
// runs to the end of guest memory. The table starts 4 past a multiple of 8, so its last whole
// entry lies at 0x9FFFFFF4.
TEST_F(Chances, AWalkWithoutAStopEndsOnTheLastEntryInGuestMemory) {
    constexpr u32 memory_end = 0xA0000000;
    // Class 7's key is the gauge read, here the maximum (+0x12): a half no
    // 8-byte entry of the table's walk reads as a threshold.
    const u32 last = class_7 + 8 * ((memory_end - class_7) / 8 - 1);
    // No entry from the table on reaches the lowest key (a guest half 0x8000,
    // the upper half of its word) but the last.
    for (u32 at = class_7; at < memory_end; at += 8) {
        // The scan covers nearly 512 MB, about 67 million entries, and turns each stopping
        // threshold into 0, which the key does not reach.
        const u32 word = guest::read_u32(w.rdram(), at);
        if ((word >> 16) == 0x8000) {
            guest::write_u32(w.rdram(), at, word & 0xFFFF);
        }
    }
    // A threshold of 0 is above the key as well, so the chance of 777 comes from the walk ending
    // here and not from a threshold being reached.
    w.put_u16(last, 0);
    w.put_f32(last + 4, 777.5f);
    w.put_u8(a + actor::meter_flags, 0x08);
    set(a, actor::gauge_max, lowest);
    pool.script({777});
    // The routine keeps the caller's s0..s3 and ra in its frame: none of them
    // may read as a stopping threshold.
    for (const unsigned r : {guest::s0, guest::s1, guest::s2, guest::s3, guest::ra}) {
        w.set_reg(r, 0);
    }
    EXPECT_EQ(w.call(func_80120BA0, {a, 0, 7}), 1u) << "the last entry's chance, 777";
    EXPECT_EQ(pool.draws(), 1u);
    EXPECT_EQ(last + 8 + 8, memory_end + 4) << "the next entry would end past guest memory";
}

// ---- The entries inside class 1's tail ----

class TailEntries : public Chances {
protected:
    TailEntries() {
        short_table(class_1, {{80, 100}, {50, 150}, {lowest, 400}});
        w.put_u8(profile_a + 0x15, 6);
        w.put_u8(profile_b + 0x15, 3);
    }
    // Enters at vram with the routine's frame built by hand; the result and
    // whether sp and the saved registers came back.
    u32 enter(u32 vram, s16 draw, const std::function<void()>& registers) {
        pool.script({draw});
        const u32 sp0 = w.reg(guest::sp);
        const u32 frame = sp0 - 0x28;
        const u32 saved[] = {0x51515151, 0x52525252, 0x53535353, 0x54545454};
        // The frame is 0x28 bytes, with s0 to s3 at +0x10 to +0x1C and ra at +0x20.
        w.put_words(frame + 0x10, {saved[0], saved[1], saved[2], saved[3], 0x80EEEE00});
        w.set_reg(guest::sp, frame);
        w.set_reg(guest::s2, a);
        w.set_reg(guest::s3, b);
        w.set_reg(guest::s0, 1);
        w.set_reg(guest::s1, 2);
        w.set_reg(guest::ra, 3);
        // Runs last, so that an entry's own registers win over the common ones.
        registers();
        const u32 r = w.call_address(vram);
        draws = pool.draws();
        EXPECT_EQ(w.reg(guest::sp), sp0) << std::hex << vram;
        EXPECT_EQ(w.reg(guest::s0), saved[0]) << std::hex << vram;
        EXPECT_EQ(w.reg(guest::s1), saved[1]) << std::hex << vram;
        EXPECT_EQ(w.reg(guest::s2), saved[2]) << std::hex << vram;
        EXPECT_EQ(w.reg(guest::s3), saved[3]) << std::hex << vram;
        EXPECT_EQ(w.reg(guest::ra), 0x80EEEE00u) << std::hex << vram;
        return r;
    }
};

TEST_F(TailEntries, EachEntryGivesWhatClassOneGives) {
    // Each case fills the registers as the code ahead of its entry point would leave them: a1 is
    // the entry index, a2 the doubling flag, and CC4 takes the index again in the upper half of
    // v0. CD8 needs the compare's inputs too: a0 the byte offset, v0 the meter 60 and v1 the
    // entry's threshold.
    const struct {
        const char* name;
        u32 vram;
        std::function<void()> registers;
    } entries[] = {
        {"CB8", 0x80120CB8,
         [this] {
             w.set_reg(guest::v0, 0xFFFF0001);
             w.set_reg(guest::a1, 0);
         }},
        {"CC0", 0x80120CC0,
         [this] {
             w.set_reg(guest::a2, 1);
             w.set_reg(guest::a1, 0);
         }},
        {"CC4", 0x80120CC4,
         [this] {
             w.set_reg(guest::a1, 0);
             w.set_reg(guest::v0, 0);
             w.set_reg(guest::a2, 1);
         }},
        {"CD8", 0x80120CD8,
         [this] {
             w.set_reg(guest::a1, 0);
             w.set_reg(guest::a0, 0);
             w.set_reg(guest::v0, 60);
             w.set_reg(guest::v1, 80);
             w.set_reg(guest::a2, 1);
         }},
        {"CD8 at the chosen entry", 0x80120CD8,
         [this] {
             w.set_reg(guest::a1, 1);
             w.set_reg(guest::a0, 4);
             w.set_reg(guest::v0, 60);
             w.set_reg(guest::v1, 50);
             w.set_reg(guest::a2, 1);
         }},
        {"CC4 from entry 1", 0x80120CC4,
         [this] {
             w.set_reg(guest::a1, 1);
             w.set_reg(guest::v0, 1u << 16);
             w.set_reg(guest::a2, 1);
         }},
    };
    // Class 1 itself: entry 1 (50 <= 60) doubled.
    expect_chance(1, 300, "class 1");
    for (const auto& e : entries) {
        for (const s16 draw : {s16{300}, s16{301}}) {
            const u32 r = enter(e.vram, draw, e.registers);
            EXPECT_EQ(r, draw == 300 ? 1u : 0u) << e.name << " draw " << draw;
            EXPECT_EQ(draws, 1u) << e.name;
        }
    }
}

// The low half is read as signed and doubles when above 0: 0x7FFF gives 300, 0xFFFF is -1 and
// gives 150, and 0x00010000 has a low half of 0.
TEST_F(TailEntries, TheDoublingFlagIsTheLowHalfOfV0) {
    const struct {
        u32 v0;
        s32 expected;
    } cases[] = {{0x00000001, 300}, {0x00010000, 150}, {0x0000FFFF, 150}, {0x7FFF0000, 150}, {0x00007FFF, 300}};
    for (const auto& c : cases) {
        for (const s16 draw : {static_cast<s16>(c.expected), static_cast<s16>(c.expected + 1)}) {
            const u32 r = enter(0x80120CB8, draw, [&] {
                w.set_reg(guest::v0, c.v0);
                w.set_reg(guest::a1, 0);
            });
            EXPECT_EQ(r, draw == c.expected ? 1u : 0u) << std::hex << c.v0 << " draw " << std::dec << draw;
        }
    }
}

// Gauge 130 lies in the step from 128 to 191, so the chance is 150 * 2 for the flag * 2 for the
// gauge = 600.
TEST_F(TailEntries, TheTailScalesByAsGaugeWhenBAsks) {
    w.put_u32(b + actor::status_bits_b, 0x4);
    set(a, actor::gauge, 130);
    for (const s16 draw : {s16{600}, s16{601}}) {
        const u32 r = enter(0x80120CC0, draw, [&] {
            w.set_reg(guest::a2, 1);
            w.set_reg(guest::a1, 0);
        });
        EXPECT_EQ(r, draw == 600 ? 1u : 0u) << draw;
    }
}

} // namespace
} // namespace chance_classes_cases
