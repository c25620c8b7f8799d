// The four main decisions over the real helpers and choosers: for each path
// the handler (or the press, or the held half in state 140) and the number
// of draws, in the order the decision takes them.
#include "../decision_scene.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/computer/actor_control_record.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/control_context.hpp"
#include "zarn/guest.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace main_decisions_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace rec = game::actor_control_record;
namespace cc = game::control_context;

constexpr u32 mode_word = 0x8008DC00;
constexpr u32 play_word = 0x8009EE18;
// The first helper's skill test; a value past the skill makes it give way.
constexpr s16 helper_gives_way = 501;

// Each table is filled for a handler number of its own, so the number in an outcome tells which
// table the decision read: 132 is the one the primary approach ends in, 135 the one of the
// secondary approach.
constexpr std::pair<u32, u16> tables[] = {
    {0x8014D2A0, 131}, {0x8014D2C4, 132}, {0x8014D2DC, 133}, {0x8014D4D0, 134}, {0x8014D4F4, 135},
    {0x8014D508, 136}, {0x8014D370, 141}, {0x8014D604, 101}, {0x8014D6F4, 107},
};

class MainScene : public DecisionScene {
public:
    MainScene() {
        for (const auto& [address, h] : tables) {
            put_table(address, h);
        }
        // The cases stand close beside these limits, such as 150.5 past 150, 120.5 past 120, 39.5
        // and 40.0 around 40, and 59.5 and 60.0 around 60. Changing a value here moves the branch
        // that those cases are meant to reach.
        put_doubles({{0x8014FCC8, 150.0}, {0x8014FCD0, 120.0},  {0x8014FCD8, 40.0},   {0x8014FCE0, 100.0},
                     {0x8014FCE8, 200.0}, {0x8014FCF0, 200.0},  {0x8014FCF8, 200.0},  {0x8014FD00, 80.0},
                     {0x8014FD60, 0.5},   {0x8014FD68, 0.25},   {0x8014FEF0, 50.0},   {0x8014FEF8, 80.0},
                     {0x8014FF58, 0.5},   {0x8014FF60, 0.25},   {0x8014FE08, 0.5},    {0x8014FE10, 0.5},
                     {0x8014FE30, 60.0},  {0x80150290, 1000.0}, {0x801502A0, 1000.0}, {0x801502A8, 1000.0}});
        // These bytes start at 1. The stance cases raise 0x8016F168 to 2 or 3, and level 1 leaves
        // the choice to the target's class.
        for (const u32 copy : {0x8016F0B2u, 0x8016F168u, 0x801671D8u, 0x8016F14Au, 0x8016F169u}) {
            w.put_u8(copy, 1);
        }
        // From here on the chances are written 2 bytes into their entries. The cases draw the
        // limit itself to pass and one more to fail, as with 300 and 301 for class 31 near.
        w.put_u16(0x8014D308 + 2, 400);
        w.put_u16(0x8014D2FC + 2, 300);
        w.put_u16(0x8014D2F0 + 2, 600);
        // Six thresholds from 10 to 60. A target gauge of 0 uses the first, 249 the fifth, and 300
        // as well as 1000 the sixth, so a large gauge does not read past the end.
        for (u32 k = 0; k < 6; k++) {
            w.put_u8(0x8014D314 + k, static_cast<u8>(10 * (k + 1)));
        }
        w.put_u16(0x8014D51C + 2, 600);
        w.put_u16(0x8014D390 + 2, 200); // a
        w.put_u16(0x8014D384 + 2, 300); // b
        w.put_u16(0x8014D39C + 2, 400);
        w.put_u16(0x8014D3A4 + 2, 350);
        w.put_u16(0x8014D3B8 + 2, 200); // a
        w.put_u16(0x8014D3AC + 2, 300); // b
        w.put_u16(0x8014D3C4 + 2, 250);
        for (u32 i = 0; i < 4; i++) {
            const u32 x = OverlayBWorld::actor(i);
            if (i == 0) {
                // The control context has its own copy of the actor's point. It must agree with
                // the base position, because the direction in state 140 is worked out from this
                // copy.
                w.put_point(cc::actor_point, w.f32_at(x + actor::base_x), 0.0f, w.f32_at(x + actor::base_z));
            }
        }
        // At 100 the primary decision takes its far branches. Cases for close range set a smaller
        // distance themselves.
        put_distance(100.0f);
    }
    void put(u32 field, s16 value) { w.put_u16(c + field, static_cast<u16>(value)); }
    // Writes only as many entries as it is given, from the newest on, so the position in the list
    // is the age that a case tests: {1, 2, 25} makes 25 the third newest.
    void history(std::vector<s16> newest_first) {
        for (u32 k = 0; k < newest_first.size(); k++) {
            w.put_u16(cc::handler_history(0) + 2 * k, static_cast<u16>(newest_first[k]));
        }
    }
    // Actor y holds its target down (state 83 and the status bit).
    void holds_down(u32 y) {
        // The state and the bit describe the holder alone. A case must also give the held actor
        // state flag 0x0008 to complete the hold.
        w.put_u16(y + actor::state_id, 83);
        w.put_u32(y + actor::status_bits_b, 0x04);
    }
};

// One path through a decision. The set-up may be nullptr for the plain scene, and the draws are
// handed out in order. The last number of the outcome counts the draws taken, which may be more
// than the case lists.
struct Case {
    const char* name;
    std::function<void(MainScene&)> given;
    std::vector<s16> draws;
    Choice outcome;
    u16 pressed = 0;
};
void run_cases(zarn::GuestFunction* f, const std::vector<Case>& cases, bool result_read = false) {
    // The press count is compared in each case, so one that leaves it at 0 also checks that the
    // decision pressed nothing on its way to a handler.
    run_each<MainScene>(f, cases, result_read,
                        [](MainScene& s, const Case& k) { EXPECT_EQ(s.pressed(), k.pressed) << k.name; });
}
constexpr auto both = &joined<MainScene>;
// Sets the whole flag word to 0x0020. That is what lets the primary decision reach its repeat
// check, which costs up to two draws, 200 and then 400.
const auto own_flag = [](MainScene& s) { s.w.put_u16(s.c + rec::control_flags, 0x0020); };

// Falling through every step at far range ends in the approach draw: the far
// skill test, the approach chance and the table (three draws).
constexpr Choice approach_draw(u32 before) {
    // The argument is the number of draws taken before the approach, so approach_draw(1) expects
    // four in all. Most cases leave the last three unlisted and rely on an unlisted draw failing
    // the skill test and the approach chance.
    return {0, 132, before + 3};
}

TEST(PrimaryDecision, TheEarlyHelpersAndTheRepeatCheck) {
    run_cases(func_800FB918,
              {
                  {"an early helper that presses ends the decision",
                   [](MainScene& s) {
                       // The mode bit and the actor flag together let an early helper run. Its
                       // draw of 0 passes, so it presses, and the decision returns after one draw
                       // with the handler unchanged.
                       s.w.put_u32(mode_word, 0x0100);
                       s.w.put_u8(s.a + actor::actor_flags, 0x08);
                   },
                   {0},
                   {0, unchanged_handler, 1},
                   1},
                  {"without the own flag: no repeat check", nullptr, {helper_gives_way}, approach_draw(1)},
                  {"the repeat check: 28", own_flag, {helper_gives_way, 200, 400}, {0, 28, 3}},
                  {"the repeat check: the chance of 200 fails", own_flag, {helper_gives_way, 201}, approach_draw(2)},
                  {"the repeat check, skipped by option flag 0x0004",
                   both(own_flag, [](MainScene& s) { s.w.put_u32(play_word, 0x0004); }),
                   {helper_gives_way},
                   approach_draw(1)},
                  {"the repeat check, skipped by option flag 0x0400",
                   both(own_flag, [](MainScene& s) { s.w.put_u32(play_word, 0x0400); }),
                   {helper_gives_way},
                   approach_draw(1)},
                  {"25 recent: on to the distance, far: 8",
                   both(own_flag,
                        [](MainScene& s) {
                            // 25 as third newest counts as recent and turns the repeat check away
                            // from 28 after both its chances have passed. The distance is tested
                            // next, and 150.5 gives 8 without another draw.
                            s.history({1, 2, 25});
                            s.put_distance(150.5f);
                        }),
                   {helper_gives_way, 200, 400},
                   {0, 8, 3}},
                  {"25 sixth newest: 28",
                   both(own_flag,
                        [](MainScene& s) {
                            // As sixth newest, 25 is too old to count, so the same draws lead to
                            // 28 again.
                            s.history({1, 2, 3, 4, 5, 25});
                        }),
                   {helper_gives_way, 200, 400},
                   {0, 28, 3}},
                  {"25 recent, near: on",
                   both(own_flag, [](MainScene& s) { s.history({25}); }),
                   {helper_gives_way, 200, 400},
                   approach_draw(3)},
              });
}

TEST(PrimaryDecision, HandOffsByClass) {
    const auto seen = [](s16 k) { return [=](MainScene& s) { s.put_class(k); }; };
    // Class 31 splits by distance: past 120 gives 8, below 40 gives 7 or 1 by a chance of 300, and
    // the rest gives 40. The distance 40.0 belongs to the middle, since the near test is strict.
    run_cases(func_800FB918, {
                                 {"class 17: its chooser", seen(17), {helper_gives_way, 501}, {0, 47, 2}},
                                 {"class 31, far: 8",
                                  both(seen(31), [](MainScene& s) { s.put_distance(120.5f); }),
                                  {helper_gives_way},
                                  {0, 8, 1}},
                                 {"class 31, near: 7 by 300",
                                  both(seen(31), [](MainScene& s) { s.put_distance(39.5f); }),
                                  {helper_gives_way, 300},
                                  {0, 7, 2}},
                                 {"class 31, near: 1",
                                  both(seen(31), [](MainScene& s) { s.put_distance(39.5f); }),
                                  {helper_gives_way, 301},
                                  {0, 1, 2}},
                                 {"class 31, between: 40",
                                  both(seen(31), [](MainScene& s) { s.put_distance(40.0f); }),
                                  {helper_gives_way},
                                  {0, 40, 1}},
                                 {"the own flag on the full meter: 2 near",
                                  both(own_flag,
                                       [](MainScene& s) {
                                           s.w.put_u8(s.a + actor::meter_flags, 0x04);
                                           s.put_distance(99.0f);
                                           // Option flag 0x0004 skips the repeat check that the
                                           // own flag would start, so the helper's draw is the
                                           // only one before handler 2.
                                           s.w.put_u32(play_word, 0x0004);
                                       }),
                                  {helper_gives_way},
                                  {0, 2, 1}},
                             });
}

TEST(PrimaryDecision, TheRepeatLimitByTheTargetsStrength) {
    // Sets up the conditions under which 116 is chosen without a draw once the estimate is past
    // the threshold for the gauge. With a gauge of 300 the threshold is 60: 61 gives 116, while 60
    // falls through to the approach.
    const auto limit = [](s16 gauge, s16 estimate) {
        return [=](MainScene& s) {
            s.w.put_u32(mode_word, 0x20000);
            s.put_class(8);
            s.put(rec::own_meter_estimate, 71);
            s.put(rec::target_gauge_estimate, gauge);
            s.put(rec::target_state_estimate, estimate);
        };
    };
    run_cases(func_800FB918,
              {
                  {"300 uses the sixth threshold (60): 61", limit(300, 61), {helper_gives_way}, {0, 116, 1}},
                  {"300: 60 is not past it", limit(300, 60), {helper_gives_way}, approach_draw(1)},
                  {"1000 still uses the sixth", limit(1000, 61), {helper_gives_way}, {0, 116, 1}},
                  {"249 uses the fifth (50)", limit(249, 51), {helper_gives_way}, {0, 116, 1}},
                  {"0 uses the first (10)", limit(0, 11), {helper_gives_way}, {0, 116, 1}},
                  {"13 recent",
                   both(limit(300, 61), [](MainScene& s) { s.history({13}); }),
                   {helper_gives_way},
                   approach_draw(1)},
              });
}

TEST(PrimaryDecision, CloseRangeScalesTheSkillOnlyForClass10) {
    const auto close = [](s16 k, bool hit) {
        return [=](MainScene& s) {
            s.put_class(k);
            s.put_distance(50.0f);
            // The target's status bit picks the factor for class 10: with it the skill of 500
            // becomes 250, without it 125. Class 6 ignores the bit and tests against 500.
            s.w.put_u32(s.t + actor::status_bits_b, hit ? 0x04 : 0x00);
        };
    };
    // When the scaled chance fails for class 10, the plain skill is drawn next. With 251 and 0 it
    // passes and table 131 takes the fourth draw; with 126 and 501 it fails and 33 follows without
    // a table.
    run_cases(func_800FB918,
              {
                  {"class 10 against the bit: 500 x 0.5 reaches its chooser",
                   close(10, true),
                   {helper_gives_way, 250},
                   {0, 101, 3}},
                  {"class 10 against the bit: 251 fails, the skill draws",
                   close(10, true),
                   {helper_gives_way, 251, 0},
                   {0, 131, 4}},
                  {"class 10 without it: 500 x 0.25", close(10, false), {helper_gives_way, 125}, {0, 101, 3}},
                  {"class 10 without it: 126 fails, no skill: 33",
                   close(10, false),
                   {helper_gives_way, 126, 501},
                   {0, 33, 3}},
                  {"class 6 takes the skill whole", close(6, true), {helper_gives_way, 500}, {0, 107, 3}},
                  {"class 6 at 501", close(6, false), {helper_gives_way, 501, 501}, {0, 33, 3}},
                  {"another class, the target down: 24",
                   both(close(7, false), [](MainScene& s) { s.w.put_u16(s.t + actor::state_flags, 0x0001); }),
                   {helper_gives_way},
                   {0, 24, 1}},
                  {"the held stance at level 3: 7 by 700",
                   both(close(7, false),
                        [](MainScene& s) {
                            s.w.put_u8(s.a + actor::stance_flags, 0x01);
                            // Level 3 is needed for the held stance to take over here. It then
                            // costs two draws, the skill and a chance of 700.
                            s.w.put_u8(0x8016F168, 3);
                        }),
                   {helper_gives_way, 0, 700},
                   {0, 7, 3}},
                  {"the held stance at level 2 takes the class",
                   both(close(6, false),
                        [](MainScene& s) {
                            s.w.put_u8(s.a + actor::stance_flags, 0x01);
                            // Level 2 is not enough in the primary decision, so class 6 goes to
                            // its own chooser as if the stance were not held. The secondary
                            // decision already acts at level 2.
                            s.w.put_u8(0x8016F168, 2);
                        }),
                   {helper_gives_way, 500},
                   {0, 107, 3}},
              });
}

TEST(PrimaryDecision, FarRange) {
    // The target's state, its being down, the stance, the profile and the meter are each set alone
    // here, with the approach as the way out when none of them answers.
    run_cases(func_800FB918,
              {
                  {"a target in state 7 goes to its chooser once the skill passes",
                   [](MainScene& s) {
                       s.put_class(12);
                       // Being in state 7 is not enough: a skill draw comes first. A draw of 0
                       // passes and gives 38; in the next case the unlisted draw fails and the
                       // decision goes on to the approach.
                       s.w.put_u16(s.t + actor::state_id, 7);
                   },
                   {helper_gives_way, 0},
                   {0, 38, 2}},
                  {"a target in state 7 without the skill: the approach",
                   [](MainScene& s) {
                       s.put_class(12);
                       s.w.put_u16(s.t + actor::state_id, 7);
                   },
                   {helper_gives_way},
                   approach_draw(1)},
                  {"the target down: 40 by the skill",
                   [](MainScene& s) { s.w.put_u16(s.t + actor::state_flags, 0x0001); },
                   {helper_gives_way, 0},
                   {0, 40, 2}},
                  {"the held stance at level 3, class 8: 40",
                   [](MainScene& s) {
                       s.put_class(8);
                       s.w.put_u8(s.a + actor::stance_flags, 0x01);
                       // Against class 8 the held stance at level 3 answers at once, so the
                       // helper's draw is the only one counted.
                       s.w.put_u8(0x8016F168, 3);
                   },
                   {helper_gives_way},
                   {0, 40, 1}},
                  {"the profile's trait: 4 by 600",
                   [](MainScene& s) { s.put_profile_word(0x30, 0x04); },
                   {helper_gives_way, 0, 600},
                   {0, 4, 3}},
                  {"the meter's 0x02 against class 9: 42",
                   [](MainScene& s) {
                       s.put_class(9);
                       s.w.put_u8(s.a + actor::meter_flags, 0x02);
                   },
                   {helper_gives_way, 0},
                   {0, 42, 2}},
                  {"the approach: 8 with both chances", nullptr, {helper_gives_way, 501, 600, 250}, {0, 8, 4}},
                  {"the approach under the many rules: 8",
                   both(own_flag,
                        [](MainScene& s) {
                            s.w.put_u32(mode_word, 0x0400);
                            // This bit alone only skips the repeat check and still ends in the
                            // table, as the first test shows. With the same bit in the mode word
                            // the approach gives 8 after two draws and reads no table.
                            s.w.put_u32(play_word, 0x0400);
                        }),
                   {helper_gives_way},
                   {0, 8, 2}},
              });
}

TEST(PrimaryDecision, TheApproachsSecondChanceIsTheHelpingValue) {
    // No helping actor runs a chance; the value is the skill against the
    // close classes and half of it otherwise.
    run_cases(func_800FB918,
              {
                  {"class 9: 500", [](MainScene& s) { s.put_class(9); }, {helper_gives_way, 501, 0, 500}, {0, 8, 4}},
                  {"class 0: 250", nullptr, {helper_gives_way, 501, 0, 500}, {0, 132, 5}},
                  {"class 0: 250 passes", nullptr, {helper_gives_way, 501, 0, 250}, {0, 8, 4}},
              });
}

TEST(PrimaryDecision, HelpingOthers) {
    // Actor 2 holds actor 3 down; under the team rule it is the partner.
    const auto partner_holds = [](MainScene& s) {
        s.holds_down(s.u);
        // The hold needs both sides, the holder's state and bit above and this flag on the actor
        // being held.
        s.w.put_u16(s.v + actor::state_flags, 0x0008);
    };
    const auto other_holds = [](MainScene& s) {
        s.holds_down(s.v); // actor 3's target is actor 2
        s.w.put_u16(s.u + actor::state_flags, 0x0008);
    };
    // With this bit the decision looks at the partner alone. The same hold by another actor then
    // costs no draw and goes unanswered, whereas without the bit the search finds it.
    const auto team = [](MainScene& s) { s.w.put_u32(mode_word, 0x0100); };
    // Helping against another actor is a chance of 250, and it ends in a press with the handler
    // unchanged. When 251 fails, the decision goes on as if nobody were holding.
    run_cases(func_800FB918,
              {
                  {"the partner holds another down: a press by 250",
                   both(team, partner_holds),
                   {helper_gives_way, 250},
                   {0, unchanged_handler, 2},
                   1},
                  {"the partner holds another down, the chance fails",
                   both(team, partner_holds),
                   {helper_gives_way, 251},
                   approach_draw(2)},
                  {"the partner holds our target down: 1",
                   both(team,
                        [](MainScene& s) {
                            s.holds_down(s.u);
                            // The link makes our own target the one being held. The answer is then
                            // handler 1 at once, without the chance of 250.
                            s.w.put_u8(s.u + actor::linked_index, 1);
                            s.w.put_u16(s.t + actor::state_flags, 0x0008);
                        }),
                   {helper_gives_way},
                   {0, 1, 1}},
                  {"the partner idle: another helper is not looked for",
                   both(team, other_holds),
                   {helper_gives_way},
                   approach_draw(1)},
                  {"the search finds the other", other_holds, {helper_gives_way, 250}, {0, unchanged_handler, 2}, 1},
                  {"the search skips an actor on its own full meter",
                   both(other_holds, [](MainScene& s) { s.w.put_u8(s.v + actor::meter_flags, 0x04); }),
                   {helper_gives_way},
                   approach_draw(1)},
                  {"the search: another holding our target down: 1",
                   [](MainScene& s) {
                       // The same hold as in the partner case but without the team bit, so it is
                       // the search that finds it; the answer is again 1.
                       s.holds_down(s.u);
                       s.w.put_u8(s.u + actor::linked_index, 1);
                       s.w.put_u16(s.t + actor::state_flags, 0x0008);
                   },
                   {helper_gives_way},
                   {0, 1, 1}},
              });
}

TEST(SecondaryDecision, InState140OnlyTheHeldHalfToItsOwnPoint) {
    // 50.5 is just past the limit and holds a direction, while 50.0 is the limit itself and holds
    // nothing.
    for (const float gap : {50.5f, 50.0f}) {
        MainScene s;
        s.w.put_u16(s.a + actor::state_id, 140);
        for (u32 k = 0; k < 8; k++) {
            // Each slot gets a value of its own, so the held buttons show which eighth was looked
            // up: 0x1003 would mean eighth 3.
            s.w.put_u16(0x8014E670 + 2 * k, static_cast<u16>(0x1000 + k));
        }
        s.put(rec::own_quadrant, 2);
        s.put(rec::target_quadrant, 0);
        s.w.put_f32(s.c + rec::corner_distance(2), gap);
        // The target's quadrant gets a distance far past the limit. If the decision read this one
        // instead of the actor's own, the case of 50.0 would hold a direction and fail.
        s.w.put_f32(s.c + rec::corner_distance(0), 500.0f);
        // Where fixed point 2 lies from the actor, by the game's geometry.
        const u32 scratch = 0x80400000;
        // The fixed points are pairs of floats, 8 bytes each, so point 2 has x at offset 16 and z
        // at 20. The geometry call wants a full point in guest memory, which is why it is built at
        // a scratch address.
        s.w.put_point(scratch, s.w.f32_at(0x8014E5B0 + 16), 0.0f, s.w.f32_at(0x8014E5B0 + 20));
        const u32 eighth = s.w.call(func_80139F68, {cc::actor_point, scratch});
        // The return value is not read for this path. What counts is that it takes no draw and
        // leaves the handler alone.
        EXPECT_EQ(s.run_unread(func_800FF50C, {}), (Choice{0, unchanged_handler, 0})) << gap;
        EXPECT_EQ(s.w.u16_at(s.c + rec::buttons_held), gap > 50.0f ? 0x1000 + eighth : 0u) << gap;
        EXPECT_EQ(s.pressed(), 0u);
    }
}

TEST(SecondaryDecision, ClassesAndStances) {
    // The helpers: the first confirm check and the far chooser each draw a
    // skill test.
    const std::vector<s16> helpers = {helper_gives_way, 501};
    const auto at = [](s16 k, float d) {
        return [=](MainScene& s) {
            s.put_class(k);
            s.put_distance(d);
        };
    };
    // Puts the two helper draws in front, so a case lists only what its own branch uses. The count
    // in the outcome still includes them: with({0}) and no table makes 3.
    const auto with = [&](std::vector<s16> more) {
        std::vector<s16> all = helpers;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    // In the close case of class 10 the skill of 500 is halved to 250, so 251 fails, 0 passes the
    // plain skill, and table 134 brings the count to 5. In the last case 301 fails the second
    // chance of 300 and the approach ends in table 135 with the sixth draw.
    run_cases(func_800FF50C,
              {
                  {"class 27 close: the attack choice, no chain", at(27, 50.0f), with({0}), {0, 33, 3}},
                  {"class 27 far: the profile test of 450",
                   both(at(27, 100.0f), [](MainScene& s) { s.put_profile_word(0x30, 0x04); }),
                   with({0, 450}),
                   {0, 4, 4}},
                  {"class 27 far without the trait: the approach", at(27, 100.0f), with({0, 600, 300}), {0, 8, 5}},
                  {"the stance at level 2 close: 7 by 700",
                   both(at(5, 50.0f),
                        [](MainScene& s) {
                            s.w.put_u8(s.a + actor::stance_flags, 0x01);
                            // Level 2 is enough here, unlike in the primary decision. The skill
                            // draw of 0 and a chance of 700 give 7.
                            s.w.put_u8(0x8016F168, 2);
                        }),
                   with({0, 700}),
                   {0, 7, 4}},
                  {"the stance at level 3 close, class 8: 15",
                   both(at(8, 50.0f),
                        [](MainScene& s) {
                            s.w.put_u8(s.a + actor::stance_flags, 0x01);
                            // At level 3 class 8 is singled out: after the skill draw it gets 15
                            // without the chance of 700.
                            s.w.put_u8(0x8016F168, 3);
                        }),
                   with({0}),
                   {0, 15, 3}},
                  {"the stance at level 1 close: the class",
                   both(at(6, 50.0f), [](MainScene& s) { s.w.put_u8(s.a + actor::stance_flags, 0x01); }),
                   with({500}),
                   {0, 107, 4}},
                  {"the stance at level 2 far: 8 by the skill",
                   both(at(5, 100.0f),
                        [](MainScene& s) {
                            s.w.put_u8(s.a + actor::stance_flags, 0x01);
                            // The same level at far range gives 8 after one skill draw, with no
                            // second chance.
                            s.w.put_u8(0x8016F168, 2);
                        }),
                   with({0}),
                   {0, 8, 3}},
                  {"class 10 close against the bit: x 0.5",
                   both(at(10, 50.0f), [](MainScene& s) { s.w.put_u32(s.t + actor::status_bits_b, 0x04); }),
                   with({251, 0}),
                   {0, 134, 5}},
                  {"the approach: the second chance is 300", at(5, 100.0f), with({501, 0, 301}), {0, 135, 6}},
              });
}

TEST(ClassFollowUp, WithoutTheGateBitsOnly33_24Or28) {
    // Without the gate the choice depends on whether there is a hold. None gives 28 with no
    // further draw; a hold draws once, for 33 up to 500 and 24 above. The two hold cases use
    // different bits, so either bit counts as a hold.
    run_cases(func_800FCDF0, {
                                 {"no hold: 28", nullptr, {helper_gives_way}, {0, 28, 1}},
                                 {"a hold: 33 by 500",
                                  [](MainScene& s) { s.w.put_u8(s.a + actor::hold_flags, 0x02); },
                                  {helper_gives_way, 500},
                                  {0, 33, 2}},
                                 {"a hold: 24",
                                  [](MainScene& s) { s.w.put_u8(s.a + actor::hold_flags, 0x01); },
                                  {helper_gives_way, 501},
                                  {0, 24, 2}},
                             });
}

TEST(ClassFollowUp, TheValuesAndTheirSteps) {
    // Actor flag 0x08 opens the part that works with the values a and b. Without it the function
    // stops at the short choice tested above.
    const auto gate = [](MainScene& s) { s.w.put_u8(s.a + actor::actor_flags, 0x08); };
    const auto with = [&](s16 k) {
        return [=](MainScene& s) {
            gate(s);
            s.put_class(k);
        };
    };
    // For class 5 the draws are the helper's, the skill, b at 300 / 2 = 150, a at 200, and the
    // last step at 350. So 151 fails b and 200 still gives 28, while 201 goes on to the last step,
    // where 350 leads to 41 and 351 to table 141. A value of 0 takes no draw at all, which is why
    // class 10 reaches the last step on its third.
    run_cases(func_800FCDF0,
              {
                  {"no skill: nothing", with(5), {helper_gives_way, 501}, left(2)},
                  {"class 10 near: 36 by 400",
                   both(with(10), [](MainScene& s) { s.put_distance(59.5f); }),
                   {helper_gives_way, 0, 400},
                   {0, 36, 3}},
                  {"class 10: a and b are 0, on to the last step",
                   both(with(10), [](MainScene& s) { s.put_distance(60.0f); }),
                   {helper_gives_way, 0, 350, 501},
                   {0, 41, 4}},
                  {"class 8: a fresh b before the second picker",
                   with(8),
                   {helper_gives_way, 0, 300, 300, 201, 351},
                   {0, 141, 7}},
                  {"class 8: a first b failed still tries the second",
                   with(8),
                   {helper_gives_way, 0, 301, 300, 201, 351},
                   {0, 141, 7}},
                  {"class 5: b halved to 150", with(5), {helper_gives_way, 0, 151, 200}, {0, 28, 4}},
                  {"class 11: a halved to 100", with(11), {helper_gives_way, 0, 0, 101, 351}, {0, 141, 6}},
                  {"class 5: 28 by a", with(5), {helper_gives_way, 0, 0, 200}, {0, 28, 4}},
                  {"class 5: 25 tenth newest blocks 28",
                   both(with(5),
                        [](MainScene& s) {
                            // Tenth newest still counts here, although the primary repeat check
                            // has already forgotten 25 as sixth newest. The draw of 200 passes a,
                            // but 28 is refused and the last step follows.
                            s.history({1, 2, 3, 4, 5, 6, 7, 8, 9, 25});
                        }),
                   {helper_gives_way, 0, 0, 200, 351},
                   {0, 141, 6}},
                  {"class 5: option flag 0x0004 blocks 28",
                   both(with(5), [](MainScene& s) { s.w.put_u32(play_word, 0x0004); }),
                   {helper_gives_way, 0, 0, 200, 351},
                   {0, 141, 6}},
                  {"class 5: the last step's 41", with(5), {helper_gives_way, 0, 0, 201, 350, 501}, {0, 41, 6}},
                  {"the full meter halves both values",
                   both(with(5), [](MainScene& s) { s.w.put_u8(s.a + actor::meter_flags, 0x04); }),
                   {helper_gives_way, 0, 0, 101},
                   {0, 141, 6}},
                  {"the counted match's limit takes a away",
                   both(with(5),
                        [](MainScene& s) {
                            s.w.put_u8(0x8009E98C, 1);
                            s.w.put_u8(0x8016ECC0, 5);
                            // The count of 5 equals the limit of 5, and a becomes 0. Its draw is
                            // then left out, so 351 already belongs to the last step and the total
                            // is 5 instead of 6.
                            s.w.put_u8(0x8014D271 + 2, 5);
                        }),
                   {helper_gives_way, 0, 0, 351},
                   {0, 141, 5}},
                  {"past the limit a stays",
                   both(with(5),
                        [](MainScene& s) {
                            s.w.put_u8(0x8009E98C, 1);
                            // One past the limit restores a, so the rule asks for equality and not
                            // for having reached the limit.
                            s.w.put_u8(0x8016ECC0, 6);
                            s.w.put_u8(0x8014D271 + 2, 5);
                        }),
                   {helper_gives_way, 0, 0, 200},
                   {0, 28, 4}},
                  {"state 13 all through the recent states changes nothing",
                   both(with(5),
                        [](MainScene& s) {
                            for (u32 n = 0; n < 16; n++) {
                                // Fills 16 entries of the recent states. The draws and the outcome
                                // are those of the plain class 5 case, so a is still 200.
                                s.w.put_u16(cc::recent_state_history(0) + 2 * n, 13);
                            }
                        }),
                   {helper_gives_way, 0, 0, 200},
                   {0, 28, 4}},
              });
}

TEST(QuarterFollowUp, Steps) {
    const auto gate = [](MainScene& s) { s.w.put_u8(s.a + actor::actor_flags, 0x08); };
    const auto same = [&](s16 k) {
        return [=](MainScene& s) {
            gate(s);
            s.put_class(k);
        };
    };
    // The fallback is 25, or 98 when 27 or 28 is among the recent handlers. It is reached after
    // the skill test fails, and also after the late choice fails, as with 151 against half b and
    // 201 against a.
    run_cases(func_800FD4CC,
              {
                  {"both 0x0400 bits: 25 before any helper",
                   [](MainScene& s) {
                       s.w.put_u32(mode_word, 0x0400);
                       // With the bit set in both words the function answers before its first
                       // helper, so the case lists no draws and expects none.
                       s.w.put_u32(play_word, 0x0400);
                   },
                   {},
                   {0, 25, 0}},
                  {"no gate bit, the option mode off: on to the fallback", nullptr, {helper_gives_way}, {0, 25, 2}},
                  {"no skill: the fallback 25", gate, {helper_gives_way, 501}, {0, 25, 2}},
                  {"no skill, 27 recent: 98",
                   both(gate, [](MainScene& s) { s.history({27}); }),
                   {helper_gives_way, 501},
                   {0, 98, 2}},
                  {"no skill, 28 recent: 98",
                   both(gate,
                        [](MainScene& s) {
                            // 28 is second newest here and 27 is newest in the case before; either
                            // one changes the fallback to 98.
                            s.history({1, 28});
                        }),
                   {helper_gives_way, 501},
                   {0, 98, 2}},
                  {"other quarters: 27 by a",
                   both(gate, [](MainScene& s) { s.put(rec::target_side, 2); }),
                   {helper_gives_way, 0, 200},
                   {0, 27, 3}},
                  {"other quarters, 25 recent: 25",
                   both(gate,
                        [](MainScene& s) {
                            s.put(rec::target_side, 2);
                            // The draw of 200 passes a, but 25 being recent refuses 27, so 25 is
                            // chosen after the same three draws.
                            s.history({25});
                        }),
                   {helper_gives_way, 0, 200},
                   {0, 25, 3}},
                  {"other quarters, a fails: 25",
                   both(gate, [](MainScene& s) { s.put(rec::target_side, 2); }),
                   {helper_gives_way, 0, 201},
                   {0, 25, 3}},
                  {"class 8 with mask 0x100: handler 57",
                   both(same(8),
                        [](MainScene& s) {
                            // Class 8 asks for bit 0x100 of this profile word. Its b is the full
                            // 300, so a draw of 300 still passes on the way to 57.
                            s.put_profile_word(0x34, 0x100);
                            s.put(rec::target_state_estimate, 31);
                        }),
                   {helper_gives_way, 0, 300, 501},
                   {0, 57, 4}},
                  {"class 8 with only 0x80: no 57, the late choice",
                   both(same(8),
                        [](MainScene& s) {
                            // Bit 0x80 does not serve class 8. The same 300 and 501 are drawn, 57
                            // is refused, and the late choice takes a fifth draw, where 200 gives
                            // 27.
                            s.put_profile_word(0x34, 0x80);
                            s.put(rec::target_state_estimate, 31);
                        }),
                   {helper_gives_way, 0, 300, 501, 200},
                   {0, 27, 5}},
                  {"class 5 with 0x80: handler 57 by half b",
                   both(same(5),
                        [](MainScene& s) {
                            // For class 5 bit 0x80 is enough, but b is halved to 150, so 150 is
                            // the largest draw that still leads to 57.
                            s.put_profile_word(0x34, 0x80);
                            s.put(rec::target_state_estimate, 31);
                        }),
                   {helper_gives_way, 0, 150, 501},
                   {0, 57, 4}},
                  {"class 13: 41 by its table", same(13), {helper_gives_way, 0, 250}, {0, 41, 3}},
                  {"late choice fails: the fallback", same(5), {helper_gives_way, 0, 151, 201}, {0, 25, 4}},
              });
}

} // namespace
} // namespace main_decisions_cases
