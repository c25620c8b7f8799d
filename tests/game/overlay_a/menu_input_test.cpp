// Overlay A's menu input over pad records written by the test (the pad read
// itself is wrapped at the link and only recorded).

#include "call_log.hpp"
#include "guest_machine.hpp"

#include "game/functions.hpp"
#include "game/overlay_a/main_loop.hpp"

#include <gtest/gtest.h>

#include <array>

namespace menu_input_cases {
namespace {

using guest::u16;
using guest::u32;
using guest::u8;
namespace ml = game::main_loop;

constexpr u32 statuses = 0x80400000;

struct Pad {
    bool answers = true;
    u16 held = 0, pressed = 0, released = 0;
    std::int8_t x = 0, y = 0;
};

class MenuInput : public testing::Test {
protected:
    // The current and last selector start equal, so a first step(0) is no selector change and
    // leaves the repeat counters as they stand.
    MenuInput() {
        call_log::reset();
        for (u32 i = 0; i < 4; i++) {
            pad(i, Pad{.answers = false});
        }
        m.put_u32(ml::selector, 0);
        m.put_u32(ml::last_selector, 0);
    }

    // Writes pad i's 12-byte record: the status pointer, three halves and the two stick bytes. Pad
    // 2's record lies at 0x80095198 and points to 0x80400020.
    void pad(u32 i, const Pad& p) {
        const u32 r = 0x80095180 + 12 * i;
        m.put_u32(r, statuses + 16 * i);
        m.put_u8(statuses + 16 * i + 3, p.answers ? 0 : 8);
        m.put_halves(r + 4, {p.held, p.pressed, p.released});
        m.put_u8(r + 10, static_cast<u8>(p.x));
        m.put_u8(r + 11, static_cast<u8>(p.y));
    }
    // The last selector is left to the tested code, so a step whose argument differs from the step
    // before counts as a new selector.
    void step(std::int32_t selector = 0) {
        m.put_u32(ml::selector, static_cast<u32>(selector));
        m.call(func_800E24D4);
    }
    u16 held() const { return m.u16_at(0x8011C37C); }
    u16 pressed() const { return m.u16_at(0x8011C37E); }
    u16 repeats() const { return m.u16_at(0x8011C380); }
    std::int8_t stick_x() const { return static_cast<std::int8_t>(m.u8_at(0x8011C382)); }
    std::int8_t stick_y() const { return static_cast<std::int8_t>(m.u8_at(0x8011C383)); }

    zarn::test::GuestMachine m;
};

// Steps (1-based) on which bit 0x0020 of pad 1 repeats over `steps` steps.
template <class T>
std::vector<int> repeat_steps(T& t, auto&& setup_pad, int steps) {
    std::vector<int> fired;
    for (int s = 1; s <= steps; s++) {
        setup_pad(s);
        t.m_step();
        if ((t.m_mask(1) & 0x0020) != 0) {
            fired.push_back(s);
        }
    }
    return fired;
}

// Repeat timing, read from the per-pad mask of a pad that is not pad 0.
class RepeatTiming : public MenuInput {
public:
    // The fixture leaves the last selector at 0, so the first step with 1 is a change and the
    // counters start from zero.
    void m_step() { step(1); }
    u16 m_mask(u32 i) const { return m.u16_at(0x8011C384 + 2 * i); }
};

// With the press on step 1 the first repeat comes six steps later, on 7, and the next ones three
// apart, on 10 and 13.
TEST_F(RepeatTiming, APressFiresAtOnceThenOnTheSixthStepThenEveryThird) {
    pad(0, {});
    const auto fired = repeat_steps(
        *this, [&](int s) { pad(1, {.held = 0x0020, .pressed = static_cast<u16>(s == 1 ? 0x0020 : 0)}); }, 14);
    EXPECT_EQ(fired, (std::vector<int>{1, 7, 10, 13}));
}

TEST_F(RepeatTiming, AButtonHeldFromCounterZeroFiresOnTheSecondStepThenEveryThird) {
    pad(0, {});
    const auto fired = repeat_steps(
        *this, [&](int) { pad(1, {.held = 0x0020}); }, 9);
    EXPECT_EQ(fired, (std::vector<int>{2, 5, 8}));
}

// Down on 1 and 2, up on 3, pressed again on 4. The count from the first press would have fired on
// 7; the press on 4 starts a new one, whose repeat falls on 4 + 6 = 10.
TEST_F(RepeatTiming, AReleaseKeepsTheCounterAndANewPressReloadsIt) {
    pad(0, {});
    const auto fired = repeat_steps(
        *this,
        [&](int s) {
            const bool down = s != 3;
            pad(1, {.held = static_cast<u16>(down ? 0x0020 : 0),
                    .pressed = static_cast<u16>(s == 1 || s == 4 ? 0x0020 : 0)});
        },
        11);
    EXPECT_EQ(fired, (std::vector<int>{1, 4, 10}));
}

TEST_F(MenuInput, ANewSelectorClearsEveryCounterAndAKeptOneKeepsThem) {
    // The counters hold 1 to 64, none of them 0, so a cleared byte can't be mistaken for one left
    // alone.
    for (u32 a = 0; a < 64; a++) {
        m.put_u8(ml::repeat_counters + a, static_cast<u8>(a + 1));
    }
    step(0);
    EXPECT_EQ(m.u8_at(ml::repeat_counters + 63), 64u);
    step(2);
    EXPECT_EQ(m.bytes_at(ml::repeat_counters, 64), std::vector<u8>(64, 0));
    EXPECT_EQ(m.u32_at(ml::last_selector), 2u);
}

TEST_F(MenuInput, TheAnsweredCountStopsAtTheFirstSilentPad) {
    pad(0, {});
    pad(1, {});
    pad(3, {});
    // Seeded with a nonzero value, so the 0 expected below must have been written by the step.
    m.put_u16(0x8011BF84, 0xABCD);
    step(0);
    EXPECT_EQ(m.u32_at(0x800FEF2C), 2u);
    EXPECT_EQ(m.u16_at(0x8011BF84), 0u);
    EXPECT_EQ(call_log::of("80004628").at(0).a[0], 1u);
}

// Pad 2 does not answer and is copied all the same. Its held 0x0100 joins pad 0's 0x0001 to give
// 0x0101, while the stick is pad 2's alone: pad 0's x of 9 does not show.
TEST_F(MenuInput, ASinglePadSelectorCopiesItsRecordWithPadZerosMasksAdded) {
    pad(0, {.held = 0x0001, .pressed = 0x0002, .x = 9});
    pad(2, {.answers = false, .held = 0x0100, .pressed = 0x0200, .released = 0x4000, .x = -7, .y = 5});
    step(2);
    EXPECT_EQ(m.u32_at(ml::active), statuses + 32) << "the record's status word comes along";
    EXPECT_EQ(held(), 0x0101u);
    EXPECT_EQ(pressed(), 0x0202u);
    EXPECT_EQ(repeats(), 0x0202u) << "pad 2's repeats (its press) and pad 0's, not its released buttons";
    EXPECT_EQ(stick_x(), -7);
    EXPECT_EQ(stick_y(), 5);
}

// Pad i holds bit i and presses bit i + 4, so the held mask names the pads that were merged and
// the pressed mask is the same four bits higher. Selectors 4 and 6 stop at two pads, 5 goes on to
// the first silent one, and pad 0 is taken even when it is silent.
TEST_F(MenuInput, MergingSelectorsTakeTheLeadingAnsweredPads) {
    struct Case {
        const char* what;
        std::array<bool, 4> answer;
        std::int32_t selector;
        u16 held;
    };
    for (const Case& c : {Case{"4 with three", {true, true, true, false}, 4, 0x0003},
                          Case{"5 with three", {true, true, true, false}, 5, 0x0007},
                          Case{"5 with four", {true, true, true, true}, 5, 0x000F},
                          Case{"6 merges two", {true, true, true, true}, 6, 0x0003},
                          Case{"5 with pad 1 silent", {true, false, true, true}, 5, 0x0001},
                          Case{"4 with none", {false, false, true, true}, 4, 0x0001}}) {
        for (u32 i = 0; i < 4; i++) {
            pad(i,
                {.answers = c.answer[i], .held = static_cast<u16>(1u << i), .pressed = static_cast<u16>(0x10u << i)});
        }
        step(c.selector);
        EXPECT_EQ(held(), c.held) << c.what;
        EXPECT_EQ(pressed(), c.held << 4) << c.what;
    }
}

TEST_F(MenuInput, MergedSticksTakeTheLargerMagnitudeAndTheNegativeOnATie) {
    struct Case {
        std::int8_t x0, x1;
        std::int8_t x;
    };
    for (const Case& c : {Case{40, -40, -40}, Case{50, -20, 50}, Case{-60, 10, -60}, Case{0, 0, 0}, Case{5, 7, 7}}) {
        // The y values are the x values with the pads swapped, so the result must not depend on
        // which pad holds the larger one: 40 against -40 gives -40 on both axes.
        pad(0, {.x = c.x0, .y = c.x1});
        pad(1, {.x = c.x1, .y = c.x0});
        step(4);
        EXPECT_EQ(stick_x(), c.x) << int{c.x0} << " " << int{c.x1};
        EXPECT_EQ(stick_y(), c.x);
    }
}

} // namespace
} // namespace menu_input_cases
