// The guard, range, standoff, target-state and height decisions: for each
// path the handler (or the input, or nothing) and the number of draws.
#include "../decision_scene.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/computer/actor_control_record.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/control_context.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace other_decisions_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace rec = game::actor_control_record;
namespace cc = game::control_context;

// Bits in this word switch rule sets: 0x0100 turns on the team rule, 0x0200 the pair rule, and
// 0x0400 counts together with the same bit of play_word. The cases write the whole word, so
// setting one bit here clears the others.
constexpr u32 mode_word = 0x8008DC00;
// The cases use three bits of this word: 0x0004 is option flag 4 in the standoff cases, 0x0040
// holds the pair rule back, and 0x0400 pairs with the same bit of mode_word.
constexpr u32 play_word = 0x8009EE18;
// One above 500, the highest draw that still passes a 500 chance. As the first scripted draw it
// makes the helper decline, so the decision under test goes on to its own steps.
constexpr s16 helper_gives_way = 501;

// Adds to the shared scene the tables, thresholds and level bytes that these functions read from
// guest memory. A case then changes only what its own path depends on, and every case relies on
// the defaults set in the constructor.
class OtherScene : public DecisionScene {
public:
    OtherScene() {
        // Each table gets its own handler number, so an outcome of 151 to 156 tells which table
        // the pick came from. The pick costs one draw that the cases leave out of their scripts:
        // {501, 0} ending on 151 counts 3 draws, not 2.
        put_table(0x8014D3CC, 151);
        put_table(0x8014D3E0, 152);
        put_table(0x8014D414, 153);
        put_table(0x8014D450, 154);
        put_table(0x8014D464, 155);
        put_table(0x8014D528, 156);
        // Distance bands and height limits are read from guest memory as doubles, so they have to
        // be in place before any case runs. The cases probe them from both sides, for example 79.5
        // against 80.0 and 89.5 against 90.0, which shows whether the limit itself belongs to the
        // near or the far branch.
        put_doubles({{0x8014FEA8, 50.0},  {0x8014FEB0, 100.0}, {0x8014FEB8, 40.0},  {0x8014FEC0, 60.0},
                     {0x8014FEC8, 150.0}, {0x8014FED0, 70.0},  {0x8014FED8, 80.0},  {0x8014FEE0, 120.0},
                     {0x8014FEE8, 90.0},  {0x8014FFB8, 200.0}, {0x8014FFC0, 150.0}, {0x8014FFC8, 30.0},
                     {0x8014FFD0, 60.0},  {0x8014FFD8, 100.0}, {0x8014FFE0, 20.0},  {0x8014FFE8, 60.0},
                     {0x8014FFF0, 50.0},  {0x8014FFF8, 10.0},  {0x80150000, 90.0},  {0x80150008, 80.0},
                     {0x80150010, 40.0},  {0x80150018, 20.0},  {0x80150020, 15.0},  {0x80150028, 50.0},
                     {0x80150030, 25.0},  {0x80150038, 120.0}, {0x80150040, 12.0}});
        // All start at 1, which goes with the table helpers below writing entry 1. The byte at
        // 0x8016F168 is the level that one guard case raises to 2 to reach the closing 27.
        for (const u32 copy : {0x8016F0B2u, 0x8016F168u, 0x801671D8u, 0x8016F14Au, 0x8016F169u, 0x8016ED28u}) {
            w.put_u8(copy, 1);
        }
        // Keeps this separate copy of the actor's position in step with the base x and z in its
        // record; if the two differed, decisions reading one or the other would work from
        // different places.
        w.put_point(cc::actor_point, w.f32_at(a + actor::base_x), 0.0f, w.f32_at(a + actor::base_z));
    }
    // Writes a signed halfword field of the control record. The cast keeps the bit pattern, so
    // negative values survive the unsigned store.
    void put(u32 field, s16 value) { w.put_u16(c + field, static_cast<u16>(value)); }
    // Takes the base address of a halfword table and fills entry 1, which lies 2 bytes in. Entry 0
    // and those after entry 1 stay as they were, so a chance set here is seen only while the index
    // is 1.
    void s16_at(u32 table, s16 value) { w.put_u16(table + 2, static_cast<u16>(value)); }
    // The same for a table of floats, where entry 1 lies 4 bytes in.
    void f32_at(u32 table, float value) { w.put_f32(table + 4, value); }
    // Fills the handler history from its newest entry backwards, one halfword each. Older entries
    // beyond the list are not cleared.
    void history(std::vector<s16> newest_first) {
        for (u32 k = 0; k < newest_first.size(); k++) {
            w.put_u16(cc::handler_history(0) + 2 * k, static_cast<u16>(newest_first[k]));
        }
    }
};

// One path: the set-up, the scripted draws in the order they are consumed, and the expected
// result, handler and draw count. Since held defaults to 0, a case that does not mention it also
// demands that no button is held at the end.
struct Case {
    const char* name;
    std::function<void(OtherScene&)> given;
    std::vector<s16> draws;
    Choice outcome;
    u16 held = 0;
};
// Only the partner sub-decision's cases pass true for result_read, and theirs are the only
// outcomes written with a leading 1.
void run_cases(zarn::GuestFunction* f, const std::vector<Case>& cases, bool result_read = false) {
    // Adds the held buttons to the checks made for each case, because a decision may press a
    // button without choosing a handler, as state 171 does in the first height decision.
    run_each<OtherScene>(f, cases, result_read, [](OtherScene& s, const Case& k) {
        EXPECT_EQ(s.w.u16_at(s.c + rec::buttons_held), k.held) << k.name;
    });
}
// Chains two set-ups into one and nests for three. The second has to run after the first: the
// negative R case below depends on its 0.5 replacing the 2.0 that the first set-up wrote.
constexpr auto both = &joined<OtherScene>;

// Apart from the first case, each script opens with the helper declining; the next draw is
// normally the skill test, which 500 passes and 501 fails. Class 6 shows both sides: 500 gives
// handler 4 after 2 draws, while 501 falls through to the closing choice.
TEST(GuardDecision, Steps) {
    // Captures the class by value, since the returned set-up runs long after this call and its
    // parameter are gone.
    const auto seen = [](s16 k) { return [=](OtherScene& s) { s.put_class(k); }; };
    const auto pairs = [](OtherScene& s) { s.w.put_u32(mode_word, 0x0200); };
    run_cases(
        func_800FDB34,
        {
            {"both 0x0400 bits: 25",
             [](OtherScene& s) {
                 // Both words carry the bit here. The expected count is 0, so this exit comes even
                 // before the helper's test.
                 s.w.put_u32(mode_word, 0x0400);
                 s.w.put_u32(play_word, 0x0400);
             },
             {},
             {0, 25, 0}},
            {"class 6 with the skill: 4", seen(6), {helper_gives_way, 500}, {0, 4, 2}},
            {"class 6 without: the closing choice ends as it was", seen(6), {helper_gives_way, 501, 501, 501}, left(4)},
            {"class 17: its chooser", seen(17), {helper_gives_way, 501}, {0, 47, 2}},
            {"class 11 near: the close draw",
             both(seen(11), [](OtherScene& s) { s.put_distance(49.5f); }),
             {helper_gives_way, 0},
             {0, 151, 3}},
            {"class 8: 41 by the table",
             both(seen(8),
                  [](OtherScene& s) {
                      // The skill draw of 0 passes, then a draw of 300 meets the chance of 300
                      // exactly and gives 41. Chances are inclusive: a draw passes when it is not
                      // above the chance.
                      s.put(rec::target_state_estimate, 61);
                      s.s16_at(0x8014D40C, 300);
                  }),
             {helper_gives_way, 0, 300},
             {0, 41, 3}},
            {"the closing 27 at level 2 or 3",
             both(seen(5), [](OtherScene& s) { s.w.put_u8(0x8016F168, 2); }),
             {helper_gives_way, 201, 501, 0, 500},
             {0, 27, 5}},
            {"taking part: the closing 25",
             both(seen(5), [](OtherScene& s) { s.w.put_u8(s.a + actor::actor_flags, 0x08); }),
             {helper_gives_way, 501, 501},
             {0, 25, 3}},
            {"the team rule's search includes the actor itself",
             both(seen(5),
                  [](OtherScene& s) {
                      // The next case sets this same word and uses the same draws but leaves out
                      // the two actor flags, and it ends with no handler chosen. The 25 here
                      // therefore depends on the flags of the deciding actor, with no teammate set
                      // up.
                      s.w.put_u32(mode_word, 0x0100);
                      s.w.put_u8(s.a + actor::actor_flags, 0x02);
                      s.w.put_u8(s.a + actor::aux_flags, 0x02);
                  }),
             {helper_gives_way, 501, 501},
             {0, 25, 3}},
            {"the team rule without such an actor",
             both(seen(5), [](OtherScene& s) { s.w.put_u32(mode_word, 0x0100); }),
             {helper_gives_way, 501, 501},
             left(3)},
            // Under the pair rule the pair confirm check draws its skill test too.
            {"pairs: the partner sub-decision stops it, nothing set",
             both(seen(5), pairs),
             {helper_gives_way, 501},
             left(4)},
            {"pairs held back: no partner sub-decision",
             both(both(seen(5), pairs), [](OtherScene& s) { s.w.put_u32(play_word, 0x0040); }),
             {helper_gives_way, 501, 501, 501},
             left(4)},
            {"pairs, an option actor: no partner sub-decision",
             both(both(seen(5), pairs), [](OtherScene& s) { s.w.put_u8(s.a + actor::actor_flags, 0x08); }),
             {helper_gives_way, 501, 501, 501},
             {0, 25, 4}},
        });
}

// Result 1 is expected on each path, whether or not a handler was chosen, and it is what makes the
// guard decision stop. In the cases named "nothing set", 77 is the handler value that was there
// before.
TEST(GuardDecision, ThePartnerSubDecisionStopsOnEveryPathAfterItsThirdStep) {
    run_cases(func_800FE57C,
              {
                  {"nothing set: near, no skill", [](OtherScene& s) { s.put_distance(60.0f); }, {501, 501}, {1, 77, 2}},
                  {"nothing set: between the bands", [](OtherScene& s) { s.put_distance(100.0f); }, {501}, {1, 77, 1}},
                  {"far: 41 by its table",
                   [](OtherScene& s) {
                       // Half a unit past the 150 band. A distance of 100 lies between the bands
                       // and sets nothing, and 60 is near.
                       s.put_distance(150.5f);
                       // The draw of 250 just passes this chance. The next case leaves the entry
                       // out and counts only 2 draws, the 501 and the table pick, so an absent
                       // chance costs no draw.
                       s.s16_at(0x8014D420, 250);
                   },
                   {501, 250},
                   {1, 41, 2}},
                  {"far: the draw", [](OtherScene& s) { s.put_distance(150.5f); }, {501}, {1, 153, 2}},
                  {"a close class: the same", [](OtherScene& s) { s.put_class(9); }, {501}, {1, 153, 2}},
                  {"near, the target ours, class 6: 4",
                   [](OtherScene& s) {
                       s.put_class(6);
                       s.put_distance(60.0f);
                       // Draws in order: 501 fails the first test, 0 passes the skill test, and
                       // 300 meets this chance of 300, giving 4.
                       s.s16_at(0x8014D430, 300);
                   },
                   {501, 0, 300},
                   {1, 4, 3}},
                  {"near: 3 or 1",
                   [](OtherScene& s) {
                       s.put_distance(60.0f);
                       // Two draws decide this path. 400 meets the chance of 400, so 3 or 1 will
                       // be chosen; then 201 just misses the 200 below, which selects 1 instead of
                       // 3.
                       s.s16_at(0x8014D438, 400);
                       s.s16_at(0x8014D444, 200);
                   },
                   {501, 0, 400, 201},
                   {1, 1, 4}},
                  {"a watcher in state 3 facing us: 4 by 800",
                   [](OtherScene& s) {
                       s.w.put_u16(s.v + actor::state_id, 3);
                       // Places the watcher at the actor's x but 50 lower in z. With a facing of 0
                       // it looks along rising z, straight at the actor; moving it to the other
                       // side would turn its back.
                       s.w.put_point(s.v + actor::base_position, s.w.f32_at(s.a + actor::base_x), 0.0f,
                                     s.w.f32_at(s.a + actor::base_z) - 50.0f);
                       s.w.put_u32(s.v + actor::facing, 0);
                   },
                   {0, 800},
                   {1, 4, 2}},
                  {"the linked watcher: 400",
                   [](OtherScene& s) {
                       s.w.put_u16(s.u + actor::state_id, 3);
                       // The same spot and facing as in the previous case, but for the linked
                       // watcher, whose chance is 400 instead of 800. The draw of 401 misses it by
                       // one.
                       s.w.put_point(s.u + actor::base_position, s.w.f32_at(s.a + actor::base_x), 0.0f,
                                     s.w.f32_at(s.a + actor::base_z) - 50.0f);
                       s.w.put_u32(s.u + actor::facing, 0);
                       // A distance between the bands, so that once the watcher's chance has
                       // failed no near or far step can set a handler and hide the failure.
                       s.put_distance(100.0f);
                   },
                   {0, 401},
                   {1, 77, 2}},
              },
              true);
}

TEST(RangeDecision, Steps) {
    // The near branch. 79.5 is just inside the limit, and 80.0 in the other set-up already counts
    // as far.
    const auto near = [](s16 k) {
        return [=](OtherScene& s) {
            s.put_class(k);
            s.put_distance(79.5f);
            s.s16_at(0x8014D488, 300);
            // The base chance for handler 25, scaled by class: class 8 doubles it to 300, so 300
            // passes and 301 fails, while class 5 halves it to 75.
            s.s16_at(0x8014D47C, 150);
        };
    };
    const auto far = [](OtherScene& s) {
        s.put_distance(80.0f);
        s.s16_at(0x8014D47C, 150);
        // Multiplied by the 1.5 below, this gives the chance for 95: 1.5 x 200 = 300. A draw of
        // 300 yields 95; 301 goes on to the 150 chance for 25, and 151 there falls through to the
        // table pick of 154.
        s.s16_at(0x8014D470, 200);
        // The profile byte of 1 goes with the factor being written to entry 1 of its table.
        s.w.put_u8(profile_at(0) + 0x06, 1);
        s.f32_at(0x8014D4B4, 1.5f);
    };
    run_cases(func_800FE9A8,
              {
                  {"no skill: nothing", near(5), {helper_gives_way, 501}, left(2)},
                  {"near: the target neither low nor high: no change", near(5), {helper_gives_way, 0, 300}, left(3)},
                  {"near: the target low: 1",
                   both(near(5), [](OtherScene& s) { s.w.put_u16(s.t + actor::state_flags, 0x0008); }),
                   {helper_gives_way, 0, 300},
                   {0, 1, 3}},
                  {"near: the target low, the stance: no change",
                   both(near(5),
                        [](OtherScene& s) {
                            s.w.put_u16(s.t + actor::state_flags, 0x0008);
                            // The only difference from the case before. The count stays at 3, so
                            // the stance bit blocks handler 1 without saving the draw.
                            s.w.put_u8(s.a + actor::stance_flags, 0x01);
                        }),
                   {helper_gives_way, 0, 300},
                   left(3)},
                  {"near, class 8: the doubled 25 chance", near(8), {helper_gives_way, 0, 300}, {0, 25, 3}},
                  {"near, class 8: 301 of 300 fails", near(8), {helper_gives_way, 0, 301}, {0, 155, 4}},
                  {"near, class 5 past the 300: half of 150", near(5), {helper_gives_way, 0, 301, 75}, {0, 25, 4}},
                  {"far: 95 by 1.5 x 200", far, {helper_gives_way, 0, 300}, {0, 95, 3}},
                  {"far, the +0x4E bit: no 95 chance and no draw",
                   both(far, [](OtherScene& s) { s.w.put_u16(s.a + actor::extra_flags, 0x0001); }),
                   {helper_gives_way, 0, 150},
                   {0, 25, 3}},
                  {"far: the 25 chance of 150", far, {helper_gives_way, 0, 301, 150}, {0, 25, 4}},
                  {"far: the draw", far, {helper_gives_way, 0, 301, 151}, {0, 154, 5}},
                  {"the meter's 0x02: 25",
                   both(far, [](OtherScene& s) { s.w.put_u8(s.a + actor::meter_flags, 0x02); }),
                   {helper_gives_way, 0},
                   {0, 25, 2}},
              });
}

TEST(StandoffDecision, OnlyTheCloseBranchLooksAtOptionFlag4) {
    const auto same = [](float d) {
        // 89.5 is close and 90.0 is already far, so the limit belongs to the far branch.
        return [=](OtherScene& s) {
            s.put_distance(d);
            // The chance for 27: 200 passes and 201 fails, both in the far branch and when the two
            // are on other sides.
            s.s16_at(0x8014D4C4, 200);
            // Set in every case of this test, so that a 27 outcome proves its branch ignores the
            // flag. In the other-sides cases the distance is only 10, yet 27 is still chosen, so
            // the close branch was not entered.
            s.w.put_u32(play_word, 0x0004);
        };
    };
    run_cases(
        func_800FF014,
        {
            {"close: 3 by 300", same(89.5f), {helper_gives_way, 300}, {0, 3, 2}},
            {"close: option flag 4 skips the 27 chance: 25", same(89.5f), {helper_gives_way, 301, 300}, {0, 25, 3}},
            {"close: 27 recent, the 150 fails: nothing",
             both(same(89.5f), [](OtherScene& s) { s.history({27}); }),
             {helper_gives_way, 301, 300, 151},
             left(4)},
            {"far: option flag 4 does not stop 27", same(90.0f), {helper_gives_way, 200}, {0, 27, 2}},
            {"far: 48 by 150", same(90.0f), {helper_gives_way, 201, 150}, {0, 48, 3}},
            {"far: 28 recent: nothing",
             both(same(90.0f),
                  [](OtherScene& s) {
                      // 28 is the second newest entry, not the newest, so the search must look
                      // further back than one. Without this history the same draws end in 25.
                      s.history({1, 28});
                  }),
             {helper_gives_way, 201, 151},
             left(3)},
            {"far: else 25", same(90.0f), {helper_gives_way, 201, 151}, {0, 25, 3}},
            {"other sides: 27",
             both(same(10.0f), [](OtherScene& s) { s.w.put_u16(s.t + actor::direction_quarter, 2); }),
             {helper_gives_way, 200},
             {0, 27, 2}},
            {"other sides: nothing",
             both(same(10.0f), [](OtherScene& s) { s.w.put_u16(s.t + actor::direction_quarter, 2); }),
             {helper_gives_way, 201},
             left(2)},
        });
}

TEST(TargetStateDecision, Steps) {
    const auto at = [](float d, s16 state) {
        return [=](OtherScene& s) {
            // The bands treat their limits differently: 200.0 is still within the far band and
            // 200.5 is beyond it, 150.0 is already past the second band, and 60.0 is already
            // outside the fourth while 59.5 is inside.
            s.put_distance(d);
            s.w.put_u16(s.t + actor::state_id, static_cast<u16>(state));
            // This is p, the chance for handler 1; handler 3 has 1000 - p = 700. Each has its own
            // draw: 301 fails p, then 700 passes and gives 3, while 701 fails and leads to the
            // closing choice.
            s.s16_at(0x8014D53C, 300);
            s.s16_at(0x8014D548, 400);
            s.s16_at(0x8014D554, 200);
            // Gives R = 2.0 x 200 = 400, so in state 185 a draw of 400 still yields 120.
            s.f32_at(0x8014D55C, 2.0f);
        };
    };
    run_cases(func_800FFBE4,
              {
                  {"within the far band, no skill: nothing", at(200.0f, 1), {501}, left(1)},
                  {"beyond it, no skill: 40", at(200.5f, 1), {501}, {0, 40, 1}},
                  {"beyond: 8 by 500", at(200.5f, 1), {0, 500}, {0, 8, 2}},
                  {"beyond on the full meter: 110",
                   both(at(200.5f, 1), [](OtherScene& s) { s.w.put_u8(s.a + actor::meter_flags, 0x04); }),
                   {0},
                   {0, 110, 1}},
                  {"past the second band: 40", at(150.0f, 1), {0}, {0, 40, 1}},
                  {"state 185: 120 by R = 400", at(100.0f, 185), {0, 200, 400}, {0, 120, 3}},
                  {"state 185 without O: on to the height, 1 by p", at(100.0f, 185), {0, 201, 300}, {0, 1, 3}},
                  {"state 181: 112", at(100.0f, 181), {0}, {0, 112, 1}},
                  {"p and 1000 - p drawn apart: 3", at(59.5f, 1), {0, 301, 700}, {0, 3, 3}},
                  {"1000 - p fails: the closing choice", at(59.5f, 1), {0, 301, 701, 400}, {0, 112, 4}},
                  {"outside the fourth band no 3", at(60.0f, 1), {0, 301, 400}, {0, 112, 3}},
                  {"state 172 skips the chance of u",
                   both(at(100.0f, 172),
                        [](OtherScene& s) {
                            // With these two fields set, state 172 reaches 117 after the opening
                            // draw alone. A chance tested on the way would raise the count above
                            // 1.
                            s.w.put_f32(s.c + rec::height_gap, 30.0f);
                            s.put(rec::own_meter_estimate, 51);
                        }),
                   {0},
                   {0, 117, 1}},
              });
}

TEST(HeightDecisions, TheFirst) {
    run_cases(func_80100048, {
                                 {"bit 0x20 of +0x88: 118 at once",
                                  [](OtherScene& s) { s.w.put_u32(s.a + actor::quarter_test_bits, 0x20); },
                                  {},
                                  {0, 118, 0}},
                                 {"state 171 near: the input and no handler",
                                  [](OtherScene& s) {
                                      // Just inside the 50 band. Here the decision answers with
                                      // button 0x8000 and leaves the handler alone; at exactly
                                      // 50.0 the next case gets handler 113 and no button.
                                      s.put_distance(49.5f);
                                      s.w.put_f32(s.c + rec::height_gap, 20.0f);
                                      s.w.put_u16(s.t + actor::state_id, 171);
                                  },
                                  {0, 0},
                                  left(2),
                                  0x8000},
                                 {"state 171 at the band: 113",
                                  [](OtherScene& s) {
                                      s.put_distance(50.0f);
                                      s.w.put_f32(s.c + rec::height_gap, 5.0f);
                                      s.w.put_u16(s.t + actor::state_id, 171);
                                  },
                                  {0},
                                  {0, 113, 1}},
                                 {"high: 41 by the table",
                                  [](OtherScene& s) {
                                      s.w.put_f32(s.c + rec::height_gap, 10.5f);
                                      // The failed skill draw does not end this path: 501 is
                                      // followed by 250, which meets this chance and gives 41.
                                      s.s16_at(0x8014D58C, 250);
                                      s.put_distance(500.0f);
                                  },
                                  {501, 250},
                                  {0, 41, 2}},
                                 {"high, class 9: a second chance",
                                  [](OtherScene& s) {
                                      s.w.put_f32(s.c + rec::height_gap, 10.5f);
                                      s.s16_at(0x8014D58C, 250);
                                      s.put_distance(500.0f);
                                      // Class 9 is allowed another try at 41. The first 251 misses
                                      // the chance of 250, the second misses as well, and the
                                      // default 113 follows after 3 draws.
                                      s.put_class(9);
                                  },
                                  {501, 251, 251},
                                  {0, 113, 3}},
                             });
}

TEST(HeightDecisions, TheSecond) {
    // Parameter a is the actor's own meter estimate, d the distance and h the height gap. The
    // target's direction is left at the scene's default, which counts as the equal half; cases for
    // opposite halves override it.
    const auto equal = [](s16 a, float d, float h) {
        return [=](OtherScene& s) {
            s.put(rec::own_meter_estimate, a);
            s.put_distance(d);
            s.w.put_f32(s.c + rec::height_gap, h);
            s.s16_at(0x8014D5A8, 100);
            // R is the product of the two table entries, 100 x 2.0. State 172 with a below 20 uses
            // R - 150 = 50 instead, so there a draw of 50 still passes.
            s.f32_at(0x8014D5C4, 2.0f); // R = 200
        };
    };
    run_cases(
        func_80100364,
        {
            {"no skill: 113", equal(10, 10.0f, 0.0f), {501}, {0, 113, 1}},
            {"no skill with 0x20: 118",
             both(equal(10, 10.0f, 0.0f), [](OtherScene& s) { s.w.put_u32(s.a + actor::quarter_test_bits, 0x20); }),
             {501},
             {0, 118, 1}},
            {"equal halves, near and low: 121 by R", equal(10, 39.5f, 19.5f), {0, 200}, {0, 121, 2}},
            {"equal halves, a of 10: high, the actor not lower: 114", equal(10, 70.0f, 15.5f), {0, 200}, {0, 114, 2}},
            {"equal halves, a of 90: high, the actor lower: 113",
             both(equal(90, 70.0f, 15.5f), [](OtherScene& s) { s.w.put_f32(s.a + actor::base_y, -1.0f); }),
             {0, 200},
             {0, 113, 2}},
            {"a within 20..80: the default", equal(50, 70.0f, 15.5f), {0, 200}, {0, 113, 2}},
            {"state 172 with a below 20: R - 150",
             both(equal(10, 70.0f, 15.0f), [](OtherScene& s) { s.w.put_u16(s.t + actor::state_id, 172); }),
             {0, 50},
             {0, 115, 2}},
            {"R - 150 negative never passes",
             both(equal(10, 70.0f, 15.0f),
                  [](OtherScene& s) {
                      s.w.put_u16(s.t + actor::state_id, 172);
                      // R becomes 0.5 x 100 = 50 and the chance 50 - 150 = -100. Even a draw of 0
                      // must fail, so the comparison has to be signed; read as unsigned, -100
                      // would be a huge chance that passes.
                      s.f32_at(0x8014D5C4, 0.5f); // 50 - 150
                  }),
             {0, 0},
             {0, 113, 2}},
            {"opposite halves, a below 20: 114",
             both(equal(10, 10.0f, 0.0f), [](OtherScene& s) { s.w.put_u16(s.t + actor::direction_quarter, 2); }),
             {0},
             {0, 114, 1}},
            {"opposite halves, bit 0x10: 119",
             both(equal(10, 10.0f, 0.0f),
                  [](OtherScene& s) {
                      s.w.put_u16(s.t + actor::direction_quarter, 2);
                      // With a at 10 the opposite half normally gives 114; this bit turns it into
                      // 119, still after a single draw.
                      s.w.put_u32(s.a + actor::quarter_test_bits, 0x10);
                  }),
             {0},
             {0, 119, 1}},
            {"opposite halves, a of 20: the late 41",
             both(equal(20, 10.0f, 0.0f),
                  [](OtherScene& s) {
                      // An a of exactly 20 is not below 20, so the 114 path is closed and the
                      // decision reaches the later chance for 41, where a draw of 300 meets the
                      // 300 set below.
                      s.w.put_u16(s.t + actor::direction_quarter, 2);
                      s.s16_at(0x8014D5BC, 300);
                  }),
             {0, 300},
             {0, 41, 2}},
        });
}

} // namespace
} // namespace other_decisions_cases
