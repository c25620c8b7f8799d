// Situation codes of actor states, as the computer player sees them: every
// state id from -1 to 255 against the plain table, then the states that look
// at sub-steps, flag bits, the observer and the option words, and the two
// overrides.
#include "../control_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"

#include <gtest/gtest.h>

#include <map>

namespace situation_codes_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace setup = game::overlay_b_setup_words;

// The codes of states whose code depends on nothing else, with every field
// the special states read left at 0.
std::map<s16, s16> plain_codes() {
    // A state left out of this map is expected to give 0. That is why 4, 10, 34, 85 and 123 are
    // missing: they give a code just when a bit, a sub-step or an option word is set, as the later
    // tests show.
    std::map<s16, s16> codes;
    // Assigns by key, so a state named in two calls would silently keep the later code.
    const auto give = [&](std::initializer_list<s16> states, s16 code) {
        for (const s16 s : states) {
            codes[s] = code;
        }
    };
    give({1, 27, 140}, 1);
    give({3}, 2); // moving bit clear
    give({7, 26, 31, 32, 33, 35, 36, 37, 38, 39}, 6);
    give({11}, 19);
    give({24, 55}, 14);
    give({49, 72, 76, 78, 86, 87}, 4);
    give({52}, 8); // sub-step 0
    give({53}, 9);
    give({54, 120}, 12);
    give({56}, 11);
    give({79}, 18);
    give({82}, 15);
    give({83}, 1); // sub-step 0
    give({84}, 16);
    give({91, 95}, 23);
    // These hold while bit 2 of status_bits_b is clear on both actors; with it set, 92 can give 29
    // and 93 can give 24.
    give({92}, 28);
    give({93}, 23);
    give({94}, 28);
    give({98}, 29);
    give({99}, 24);
    give({110}, 8);
    give({116}, 20);
    give({117}, 21);
    give({118}, 7);
    give({124, 125, 128, 129, 130, 131}, 22);
    give({132, 133, 134, 135, 136}, 17);
    give({139}, 31);
    give({141}, 30);
    give({171}, 35);
    give({172}, 32);
    give({181}, 33);
    return codes;
}

class SituationCodes : public ::testing::Test {
protected:
    // The first argument is the actor being classified, the second the observer. The result is cut
    // to its low 16 bits before it is compared.
    s16 code(u32 of, u32 seen_by) { return static_cast<s16>(w.call(func_8010A890, {of, seen_by})); }
    // Leaving out sub_step writes 0 over the old one, so a plain call also undoes the sub-step of
    // an earlier case. Flag fields stay as they were.
    void in_state(u32 x, s16 state, s16 sub_step = 0) {
        w.put_u16(x + actor::state_id, static_cast<u16>(state));
        w.put_u16(x + actor::sub_step, static_cast<u16>(sub_step));
    }

    ControlWorld w;
    // By default a observes and t is classified; a few cases pass one actor as both.
    const u32 a = OverlayBWorld::actor(0);
    const u32 t = OverlayBWorld::actor(1);
};

TEST_F(SituationCodes, EveryStateIdByThePlainTable) {
    const std::map<s16, s16> codes = plain_codes();
    for (s16 s = -1; s <= 255; s++) {
        in_state(t, s);
        const auto it = codes.find(s);
        EXPECT_EQ(code(t, a), it == codes.end() ? 0 : it->second) << "state " << s;
    }
    // Ids beyond both ends of the loop above, up to the limits of s16. A lookup that checked one
    // end alone would run past its table for some of them.
    for (const s16 s : {s16{-2}, s16{-32768}, s16{256}, s16{32767}}) {
        in_state(t, s);
        EXPECT_EQ(code(t, a), 0) << "state " << s;
    }
}

TEST_F(SituationCodes, StatesReadTheirSubStepsAndBits) {
    // In style, 0x0020 is the moving bit and 0x0008 the pushed one, so 0x0028 sets both. Sub-steps
    // are tried around their edges: 52 gives 8 at -1 and 3, 13 at 4 and 6, and 0 at 7.
    const struct {
        const char* name;
        s16 state, sub_step;
        u16 style; // move_style_bits (+0x3E)
        // Matched as a whole value, not bit by bit: 1, 2 and 8 give 17, but 3, which holds the
        // bits of 1 and 2, gives 0.
        u8 block;  // mark_block_bits (+0x5C)
        bool self; // classified against itself
        s16 code;
    } cases[] = {
        {"3 moving, pushed, other observer", 3, 0, 0x0028, 0, false, 25},
        {"3 moving, pushed, itself", 3, 0, 0x0028, 0, true, 5},
        {"3 moving, not pushed", 3, 0, 0x0020, 0, false, 5},
        {"3 pushed only", 3, 0, 0x0008, 0, false, 2},
        {"4 moving", 4, 0, 0x0020, 0, false, 5},
        {"4 still", 4, 0, 0x0008, 0, false, 0},
        {"10 block 1", 10, 0, 0, 1, false, 17},
        {"10 block 2", 10, 0, 0, 2, false, 17},
        {"10 block 8", 10, 0, 0, 8, false, 17},
        {"10 block 3", 10, 0, 0, 3, false, 0},
        {"10 block 0", 10, 0, 0, 0, false, 0},
        {"34 step 1", 34, 1, 0, 0, false, 0},
        {"34 step 2", 34, 2, 0, 0, false, 6},
        {"34 step -1", 34, -1, 0, 0, false, 0},
        {"52 step -1", 52, -1, 0, 0, false, 8},
        {"52 step 3", 52, 3, 0, 0, false, 8},
        {"52 step 4", 52, 4, 0, 0, false, 13},
        {"52 step 6", 52, 6, 0, 0, false, 13},
        {"52 step 7", 52, 7, 0, 0, false, 0},
        {"83 step 3", 83, 3, 0, 0, false, 1},
        {"83 step 4", 83, 4, 0, 0, false, 10},
        {"83 step 5", 83, 5, 0, 0, false, 0},
        {"83 step 6", 83, 6, 0, 0, false, 0},
        {"83 step 7", 83, 7, 0, 0, false, 10},
        {"83 step 8", 83, 8, 0, 0, false, 10},
        {"83 step 9", 83, 9, 0, 0, false, 0},
        {"83 step -1", 83, -1, 0, 0, false, 0},
        {"85 step 2", 85, 2, 0, 0, false, 3},
        {"85 step 3", 85, 3, 0, 0, false, 0},
    };
    // State, sub-step, style and block are all written for each row, so nothing carries over from
    // the row before.
    for (const auto& k : cases) {
        in_state(t, k.state, k.sub_step);
        w.put_u16(t + actor::move_style_bits, k.style);
        w.put_u8(t + actor::mark_block_bits, k.block);
        EXPECT_EQ(code(t, k.self ? t : a), k.code) << k.name;
    }
    // The controlled actor against itself, as the control step asks.
    in_state(a, 3);
    // The same two bits give 25 when another actor observes.
    w.put_u16(a + actor::move_style_bits, 0x0028);
    EXPECT_EQ(code(a, a), 5);
}

TEST_F(SituationCodes, States92And93LookAtDifferentActors) {
    // Only the observer's bit 2 is set.
    w.put_u32(a + actor::status_bits_b, 0x0004);
    in_state(t, 93);
    // 93 looks at the observer, so the bit on a turns 23 into 24 although t does not have it.
    EXPECT_EQ(code(t, a), 24);
    in_state(t, 92);
    EXPECT_EQ(code(t, a), 28);
    // Only the classified actor's.
    w.put_u32(a + actor::status_bits_b, 0xFFFFFFFB);
    // The observer now holds all bits except bit 2, so a check for a non-zero word would not pass
    // here. t is still in state 92 from the step above.
    w.put_u32(t + actor::status_bits_b, 0x0004);
    EXPECT_EQ(code(t, a), 29);
    in_state(t, 93);
    EXPECT_EQ(code(t, a), 23);
}

TEST_F(SituationCodes, TheGroupStateNeedsBothOptionWordsAndTheGroupBit) {
    in_state(t, 123);
    // 0xFFFFFBFF and 0xFFEF have all bits set but the one that counts, 0x0400 and 0x0010, so each
    // zero row shows that other bits cannot stand in for it.
    const struct {
        u32 mode, play;
        u16 state_flags;
        s16 code;
    } cases[] = {
        {0x0400, 0x0400, 0x0010, 34},
        {0xFFFFFBFF, 0x0400, 0x0010, 0},
        {0x0400, 0xFFFFFBFF, 0x0010, 0},
        {0x0400, 0x0400, 0xFFEF, 0},
        {0, 0, 0, 0},
    };
    for (const auto& k : cases) {
        w.put_u32(setup::match_option, k.mode);
        w.put_u32(setup::rule_flags, k.play);
        w.put_u16(t + actor::state_flags, k.state_flags);
        EXPECT_EQ(code(t, a), k.code) << std::hex << k.mode << " " << k.play << " " << k.state_flags;
    }
}

TEST_F(SituationCodes, TwoActionBitsOverrideEveryState) {
    // 0x0060 sets both bits and gives 27, so 0x0040 wins over 0x0020. A code of -1 marks the row
    // whose bits, all but these two, must leave the plain code as it is.
    const struct {
        u16 bits;
        s16 code;
    } overrides[] = {{0x0020, 26}, {0x0040, 27}, {0x0060, 27}, {0xFF9F, -1}};
    // -5 and 300 have no code of their own, yet the override still applies to them.
    for (const s16 state : {s16{0}, s16{1}, s16{52}, s16{181}, s16{-5}, s16{300}}) {
        for (const auto& o : overrides) {
            in_state(t, state);
            // The row before left its bits set, so they are cleared before the plain code is taken
            // as the baseline.
            w.put_u16(t + actor::action_entry_flags, 0);
            const s16 plain = code(t, a);
            w.put_u16(t + actor::action_entry_flags, o.bits);
            EXPECT_EQ(code(t, a), o.code < 0 ? plain : o.code) << state << " " << std::hex << o.bits;
        }
    }
}

TEST_F(SituationCodes, NothingIsDrawnOrWritten) {
    w.pool().script({});
    const std::vector<u8> before = w.bytes_at(OverlayBWorld::actor(0), 4 * 0x494);
    for (s16 s = 0; s < 200; s++) {
        in_state(t, s);
        code(t, a);
    }
    // The loop leaves t in state 199. Putting 0 back removes the test's own write, so a difference
    // from the snapshot would come from the calls.
    in_state(t, 0);
    EXPECT_EQ(w.pool().draws(), 0u);
    EXPECT_EQ(w.bytes_at(OverlayBWorld::actor(0), 4 * 0x494), before);
}

} // namespace
} // namespace situation_codes_cases
