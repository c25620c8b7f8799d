// The decision steps both main decisions share: the chance scaled by the
// target's strength, the attack choice with its multiplier chain (kept as
// s16 at every step) and the quarter follow-up; each case with the handler
// and the number of draws in their order.
#include "../decision_scene.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/computer/actor_control_record.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/control_context.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace attack_choice_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace rec = game::actor_control_record;
namespace cc = game::control_context;

constexpr u32 mode_word = 0x8008DC00;
constexpr u32 play_word = 0x8009EE18;

// The thresholds differ so that each draw shows which test it met: 250 for the first, 300 for the
// second, 10 for the strength. A draw equal to the chance still passes, so the cases probe a
// chance and the chance plus one.
class AttackScene : public DecisionScene {
public:
    AttackScene() {
        put_doubles({{0x8014FDC0, 100.0},
                     {0x8014FDC8, 0.5},
                     {0x8014FDD0, 0.5},
                     {0x8014FDD8, 0.75},
                     {0x8014FDE0, 2.0},
                     {0x8014FDE8, 0.25},
                     {0x8014FDF0, 1.5},
                     {0x8014FDF8, 0.5},
                     {0x8014FE00, 2.5}});
        // With b, c and t all 1, their tables are read at entry 1: byte 4 of the floats, byte 2 of
        // the halfwords. 0x8016F168 is t, which later cases change on its own.
        for (const u32 copy : {0x8016F0B2u, 0x8016F168u, 0x801671D8u}) {
            w.put_u8(copy, 1);
        }
        w.put_f32(0x8014D35C + 4, 1.0f); // by b: 1.0 x 500 x 0.5 = 250
        w.put_u16(0x8014D350 + 2, 300);  // by c
        w.put_u16(0x8014D31C + 2, 250);  // by b
        w.put_u16(0x8014D328 + 2, 200);  // by t
        w.put_u16(0x8014D334 + 2, 400);  // by t
        // Selects entry 2 of the float table written next, hence its offset of 8.
        w.put_u8(profile_at(0) + 0x06, 2);
        w.put_f32(0x8014D340 + 8, 1.5f); // by the profile's byte +0x06
        // The target ahead, facing the actor.
        w.put_point(a + actor::base_position, 0.0f, 0.0f, 0.0f);
        w.put_point(t + actor::base_position, 0.0f, 0.0f, 50.0f);
        // 2048 is the opposite of 0. With 0 the actor would stand behind the target and the first
        // chance would be halved.
        w.put_u32(t + actor::facing, 2048);
    }
    // The cast keeps the bit pattern of a negative value: -300 is stored as 0xFED4 and has to be
    // read back as signed.
    void put(u32 field, s16 value) { w.put_u16(c + field, static_cast<u16>(value)); }
    // The three writes belong together. The control flag alone only adds 50 to the second value;
    // with both words set the first value doubles as well, from 250 to 500.
    void many() {
        w.put_u16(c + rec::control_flags, 0x0020);
        w.put_u32(mode_word, 0x0400);
        w.put_u32(play_word, 0x0400);
    }
};

// A null given leaves the scene as constructed. The outcome holds the result, the handler and the
// number of draws, so one draw too many fails a case even if the handler is right.
struct Case {
    const char* name;
    std::function<void(AttackScene&)> given;
    std::vector<s16> draws;
    Choice outcome;
};
// The cases of func_800FC9C8 pass false for result_read and those of func_800FC7A8 pass true. The
// empty callback adds no step of its own to a case.
void run_cases(zarn::GuestFunction* f, const std::vector<Case>& cases, bool result_read) {
    run_each<AttackScene>(f, cases, result_read, [](AttackScene&, const Case&) {});
}

TEST(AttackChoice, TheStrengthChanceClampsTheEstimate) {
    // estimate x 0.004 x 2.5 x 10: 10 at 100, 25 at 250.
    struct K {
        s16 estimate, n;
    };
    // 99 and -300 clamp up to 100, 251 down to 250, and 175 gives 17.5, truncated to 17. An
    // estimate read as unsigned would turn -300 into 65236 and give 25 instead of 10.
    for (const K& k : {K{99, 10}, K{100, 10}, K{-300, 10}, K{250, 25}, K{251, 25}, K{175, 17}}) {
        AttackScene s;
        s.put(rec::target_gauge_estimate, k.estimate);
        EXPECT_EQ(s.run(func_800FCD48, {k.n}), (Choice{1, unchanged_handler, 1})) << k.estimate;
        // The sum is an int, and a braced list of s16 accepts it only with the cast.
        EXPECT_EQ(s.run(func_800FCD48, {static_cast<s16>(k.n + 1)}), (Choice{0, unchanged_handler, 1})) << k.estimate;
    }
}

// After a passed first test the second and the strength are both drawn, and the pair picks the
// handler: 3 for both, 7 for the second only, 1 for the strength only, 2 for neither. A failed
// first test leaves one skill draw, where 500 passes and 501 does not.
TEST(AttackChoice, TheNormalCase) {
    run_cases(func_800FC9C8,
              {
                  {"both pass: 3", nullptr, {250, 300, 10}, {0, 3, 3}},
                  {"the strength test fails: 7", nullptr, {250, 300, 11}, {0, 7, 3}},
                  {"the second test fails, the strength test still runs: 1", nullptr, {250, 301, 10}, {0, 1, 3}},
                  {"both fail: 2", nullptr, {250, 301, 11}, {0, 2, 3}},
                  {"the first test fails, the skill passes: 33", nullptr, {251, 500}, {0, 33, 2}},
                  {"the first test fails, no skill: 24", nullptr, {251, 501}, {0, 24, 2}},
                  {"the own flag adds 50 to the second value",
                   [](AttackScene& s) { s.w.put_u16(s.c + rec::control_flags, 0x0020); },
                   {250, 350, 11},
                   {0, 7, 3}},
              },
              false);
}

TEST(AttackChoice, TheMultiplierChain) {
    // The first test at h passes and at h + 1 fails; h is the start value
    // through the multipliers that apply, truncated at each step.
    struct K {
        const char* name;
        std::function<void(AttackScene&)> given;
        s16 h;
    };
    const K cases[] = {
        {"the start value", nullptr, 250},
        {"the full meter: x 0.5", [](AttackScene& s) { s.w.put_u8(s.a + actor::meter_flags, 0x04); }, 125},
        {"the meter's 0x02: x 0.75, truncated", [](AttackScene& s) { s.w.put_u8(s.a + actor::meter_flags, 0x02); },
         187},
        {"both meter bits in turn", [](AttackScene& s) { s.w.put_u8(s.a + actor::meter_flags, 0x06); }, 93},
        {"down with t = 3: x 1.5",
         [](AttackScene& s) {
             // The state flag alone changes nothing; t decides the factor. 250 x 1.5 is 375 for t
             // = 3, and 250 x 0.25 is 62.5, kept as 62, for t = 2.
             s.w.put_u16(s.a + actor::state_flags, 0x0020);
             s.w.put_u8(0x8016F168, 3);
         },
         375},
        {"down with t = 2: x 0.25",
         [](AttackScene& s) {
             s.w.put_u16(s.a + actor::state_flags, 0x0020);
             s.w.put_u8(0x8016F168, 2);
         },
         62},
        {"down with t = 1: nothing", [](AttackScene& s) { s.w.put_u16(s.a + actor::state_flags, 0x0020); }, 250},
        {"behind the target: x 0.5", [](AttackScene& s) { s.w.put_u32(s.t + actor::facing, 0); }, 125},
        {"a start past 32767 wraps as s16",
         [](AttackScene& s) {
             // The meter bit makes the wrap visible. Without the wrap, 32800 x 0.5 would be 16400
             // and a draw of 0 would pass; with it the chance is negative and even 0 fails.
             s.w.put_f32(0x8014D35C + 4, 131.2f);        // 131.2 x 500 x 0.5 = 32800 -> -32736
             s.w.put_u8(s.a + actor::meter_flags, 0x04); // -16368
         },
         -16368},
    };
    for (const K& k : cases) {
        for (const bool pass : {true, false}) {
            AttackScene s;
            if (k.given) {
                k.given(s);
            }
            if (k.h < 0) {
                // A negative chance never passes: the skill test follows.
                EXPECT_EQ(s.run_unread(func_800FC9C8, {0, 500}), (Choice{0, 33, 2})) << k.name;
                // No draw can pass here, so there is no pair of draws to compare and one run is
                // enough.
                break;
            }
            // The zeros pass whatever test comes next: the second and the strength after a pass,
            // giving 3, or the skill after a failure, giving 33. Only the handler is compared,
            // because the two paths draw a different number of times.
            const Choice seen = s.run_unread(func_800FC9C8, {static_cast<s16>(pass ? k.h : k.h + 1), 0, 0});
            EXPECT_EQ(seen.handler, pass ? 3 : 33) << k.name << (pass ? " at h" : " past h");
        }
    }
}

TEST(AttackChoice, ATargetInContactIgnoresTheMultipliers) {
    // The zero table value would make the usual chance 0, and the meter bits would cut 100 to 50
    // and then 37. A pass at 100 therefore shows that neither is used.
    const auto contact = [](AttackScene& s) {
        s.w.put_u8(s.t + actor::contact_block_bits, 0x02);
        s.w.put_f32(0x8014D35C + 4, 0.0f);
        s.w.put_u8(s.a + actor::meter_flags, 0x06);
    };
    run_cases(func_800FC9C8,
              {
                  {"a chance of 100, then 1000", contact, {100, 999, 10}, {0, 3, 3}},
                  {"a chance of 100 fails at 101", contact, {101, 500}, {0, 33, 2}},
                  {"bit 0x01 as well",
                   [&](AttackScene& s) {
                       contact(s);
                       // This replaces the 0x02 written by contact, so bit 0x01 is tested alone.
                       s.w.put_u8(s.t + actor::contact_block_bits, 0x01);
                   },
                   {100, 999, 11},
                   {0, 7, 3}},
              },
              false);
}

TEST(AttackChoice, TheOptionCase) {
    // Unlike in the normal case, a failed first draw stops without a skill test, and a failed
    // second draw gives 1 without drawing for the strength.
    const auto option = [](AttackScene& s) { s.many(); }; // h = 500, s = 350
    run_cases(func_800FC9C8,
              {
                  {"the first test fails: nothing changes", option, {501}, left(1)},
                  {"the second fails: 1", option, {500, 351}, {0, 1, 2}},
                  {"the second and the strength pass: 3", option, {500, 350, 10}, {0, 3, 3}},
                  {"the strength fails: 7", option, {500, 350, 11}, {0, 7, 3}},
                  {"a doubled value past 32767 wraps and fails: nothing",
                   [&](AttackScene& s) {
                       option(s);
                       // 80 x 500 x 0.5 is 20000, which still fits an s16; only the doubling
                       // overflows it.
                       s.w.put_f32(0x8014D35C + 4, 80.0f); // 20000 x 2 = 40000 -> -25536
                   },
                   {0},
                   left(1)},
              },
              false);
}

TEST(AttackChoice, TheQuarterFollowUp) {
    // Meets every condition for trying 95 and 25: the flag, different sides and a distance just
    // past the band, which still includes 100.0. The cases below call it first and then undo one
    // condition, so their own write must come last.
    const auto apart = [](AttackScene& s) {
        s.w.put_u16(s.c + rec::control_flags, 0x1000);
        s.put(rec::own_side, 0);
        s.put(rec::target_side, 2);
        s.put_distance(100.5f);
    };
    const auto with_history = [&](std::vector<s16> newest_first) {
        // The returned function keeps its own copy of the list, since it is called after the
        // parameter is gone.
        return [=](AttackScene& s) {
            apart(s);
            for (u32 k = 0; k < newest_first.size(); k++) {
                // Entry 0 is the newest. A 27 or 28 among the first five blocks 25 even though its
                // draw of 400 passed, so that draw still counts; at index 5 it no longer matters.
                s.w.put_u16(cc::handler_history(0) + 2 * k, static_cast<u16>(newest_first[k]));
            }
        };
    };
    // Draws go in a fixed order: skill up to 500, 95 up to 300, 25 up to 400, then step 3 with 250
    // and a last draw that picks 33 up to 500 and 36 above. Steps whose conditions fail take no
    // draw.
    run_cases(
        func_800FC7A8,
        {
            {"no skill", apart, {501}, none(1)},
            {"apart: 95 by 200 x 1.5", apart, {0, 300}, chose(95, 2)},
            {"apart: 25 by 400", apart, {0, 301, 400}, chose(25, 3)},
            {"27 recent: on to step 3", with_history({1, 27}), {0, 301, 400, 250, 500}, chose(33, 5)},
            {"28 fifth newest: on to step 3", with_history({1, 2, 3, 4, 28}), {0, 301, 400, 250, 501}, chose(36, 5)},
            {"27 sixth newest: 25", with_history({1, 2, 3, 4, 5, 27}), {0, 301, 400}, chose(25, 3)},
            {"the stance skips 95",
             [&](AttackScene& s) {
                 apart(s);
                 // 95 is skipped before its draw, so 400 is already the draw for 25 and the count
                 // is 2, not 3.
                 s.w.put_u8(s.a + actor::stance_flags, 0x01);
             },
             {0, 400},
             chose(25, 2)},
            {"the same side: step 3",
             [&](AttackScene& s) {
                 apart(s);
                 s.put(rec::target_side, 0);
             },
             {0, 250, 500},
             chose(33, 3)},
            {"within the band: step 3",
             [&](AttackScene& s) {
                 apart(s);
                 s.put_distance(100.0f);
             },
             {0, 250, 501},
             chose(36, 3)},
            {"without the flag: step 3, failed",
             [&](AttackScene& s) {
                 apart(s);
                 s.w.put_u16(s.c + rec::control_flags, 0);
             },
             {0, 251},
             none(2)},
        },
        true);
}

} // namespace
} // namespace attack_choice_cases
