// The random pool: its generator, its seeding from the console-wide
// generator, picks and chance tests, checked against the figures the formulas
// give and against a model of the pool worked out here.
#include "../overlay_b_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/helpers/random_pool.hpp"
#include "game/sdk/math.hpp"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace random_pool_cases {
namespace {

using namespace overlay_b_test;
namespace pool = game::random_pool;

// The two generators and the pool, as the formulas describe them.
struct Model {
    u32 console = 0;
    u32 seed = 0;
    u32 increment = 0;
    std::array<s16, 32> slots{};

    u32 console_draw() {
        console = ((4 * console + 2) * (4 * console + 3)) >> 2;
        return console;
    }
    u32 draw() {
        for (;;) {
            seed = seed * 0x5D588B65u + increment;
            const u32 r = (seed & 0xFFFFF) / 1000;
            if (r < 1000) {
                return r;
            }
        }
    }
    void seed_pool(s8 skipped) {
        seed = console_draw();
        for (int n = 0; n < skipped; n++) {
            console_draw();
        }
        increment = console_draw() | 1;
        for (s16& s : slots) {
            s = static_cast<s16>(draw());
        }
    }
    s16 pick() {
        const u32 i = console_draw() & 31;
        const s16 v = slots[i];
        slots[i] = static_cast<s16>(draw());
        return v;
    }
};

class RandomPool : public ::testing::Test {
protected:
    u32 console() { return w.u32_at(game::sdk::random_seed); }
    u32 seed() { return w.u32_at(pool::random_seed); }
    u32 increment() { return w.u32_at(pool::random_increment); }
    s16 slot(u32 i) { return static_cast<s16>(w.u16_at(pool::slot(i))); }
    std::array<s16, 32> slots() {
        std::array<s16, 32> all{};
        for (u32 i = 0; i < 32; i++) {
            all[i] = slot(i);
        }
        return all;
    }
    void expect_model(const Model& m) {
        EXPECT_EQ(console(), m.console);
        EXPECT_EQ(seed(), m.seed);
        EXPECT_EQ(increment(), m.increment);
        EXPECT_EQ(slots(), m.slots);
    }
    // Seeds from a console state, in the world and in the model.
    void seed_both(u32 console_state, u32 a0, Model& m) {
        w.put_u32(game::sdk::random_seed, console_state);
        m.console = console_state;
        w.call(func_8013B3C8, {a0});
        m.seed_pool(static_cast<s8>(a0));
    }

    OverlayBWorld w;
};

TEST_F(RandomPool, TheGeneratorDrawsAgainPastNineHundredNinetyNine) {
    w.put_u32(pool::random_seed, 0);
    w.put_u32(pool::random_increment, 0xFFFFF);
    // The first step gives 0xFFFFF, whose quotient 1048 is drawn again.
    EXPECT_EQ(w.call(func_8013B54C), 488u);
    EXPECT_EQ(seed(), 0x5907749Au);
    EXPECT_EQ(increment(), 0xFFFFFu);

    Model m;
    m.increment = 0xFFFFF;
    EXPECT_EQ(m.draw(), 488u);
    for (int n = 0; n < 200; n++) {
        EXPECT_EQ(w.call(func_8013B54C), m.draw());
    }
    EXPECT_EQ(seed(), m.seed);
}

TEST_F(RandomPool, SeedingTakesTheConsoleGeneratorInItsOrder) {
    Model m;
    seed_both(0, 10, m);
    EXPECT_EQ(increment(), 0x1D9BE05Du);
    const std::vector<s16> first_eight = {289, 834, 632, 437, 437, 684, 665, 332};
    EXPECT_EQ(std::vector<s16>(m.slots.begin(), m.slots.begin() + 8), first_eight);
    for (u32 i = 0; i < 8; i++) {
        EXPECT_EQ(slot(i), first_eight[i]) << i;
    }
    EXPECT_EQ(console(), 0x1D9BE05Cu);
    expect_model(m);

    // The next pick takes slot 13 and refills it.
    EXPECT_EQ(slot(13), 312);
    EXPECT_EQ(w.call(func_8013B484), 312u);
    EXPECT_EQ(slot(13), 595);
    EXPECT_EQ(m.pick(), 312);
    expect_model(m);
    for (int n = 0; n < 100; n++) {
        EXPECT_EQ(static_cast<s16>(w.call(func_8013B484)), m.pick());
    }
    expect_model(m);
}

TEST_F(RandomPool, OnlyAPositiveLowByteSkipsDraws) {
    for (const u32 a0 : {0u, 0x80u, 0xFFu, 0x100u, 3u, 0x103u}) {
        Model m;
        seed_both(0x12345678, a0, m);
        expect_model(m);
        EXPECT_EQ(m.increment & 1, 1u);
        for (const s16 s : m.slots) {
            EXPECT_TRUE(s >= 0 && s < 1000) << s;
        }
    }
    Model none;
    seed_both(0x12345678, 0x80, none);
    Model zero;
    seed_both(0x12345678, 0, zero);
    EXPECT_EQ(none.slots, zero.slots) << "-128 skips as little as 0";
}

TEST_F(RandomPool, ChanceTestsInThousandths) {
    Model m;
    seed_both(0xCAFEF00D, 10, m);
    // A chance of 0 draws nothing.
    EXPECT_EQ(w.call(func_8013B4D4, {0}), 0u);
    EXPECT_EQ(w.call(func_8013B4D4, {0x10000}), 0u) << "only the low half counts";
    expect_model(m);
    // Negative chances never pass, 999 and more always; each still takes a slot.
    for (const u32 chance : {0xFFFFu, 0x8000u, 0xFFFFFFFFu}) {
        EXPECT_EQ(w.call(func_8013B4D4, {chance}), 0u) << chance;
        m.pick();
        expect_model(m);
    }
    for (const u32 chance : {999u, 32767u, 0x103E7u}) {
        EXPECT_EQ(w.call(func_8013B4D4, {chance}), 1u) << chance;
        m.pick();
        expect_model(m);
    }
    // In between: a pass exactly when the value taken is at most the chance.
    for (int n = 1; n <= 300; n++) {
        const u32 chance = static_cast<u32>(n * 7 % 1000);
        const s16 taken = m.pick();
        EXPECT_EQ(w.call(func_8013B4D4, {chance}), taken <= static_cast<s16>(chance) ? 1u : 0u) << n;
    }
    expect_model(m);
}

} // namespace
} // namespace random_pool_cases
