// The choosers by the target's class and by distance bands: which handler
// each band and chance gives, which table it draws from, and how many draws
// each path takes; chance values taken as s16 as the guest takes them.
#include "../decision_scene.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/computer/actor_control_record.hpp"
#include "game/overlay_b/actor_record.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace range_choosers_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace rec = game::actor_control_record;

// Tested for bit 0x0400 by the class 30 gate and for 0x0200 by the pair rule of the far range
// choice.
constexpr u32 mode_word = 0x8008DC00;
// Read together with the mode word: bits 0x0004 and 0x0400 close one of the gate's two routes
// while the mode has 0x0400.
constexpr u32 play_word = 0x8009EE18;
constexpr u32 driver_byte = 0x8016EEE8; // actor 0
// The pair rule of the far range choice is off while this halfword is 0.
constexpr u32 clock_minutes = 0x8016F0AC;

// The weighted tables, each drawing a handler of its own.
constexpr std::pair<u32, u16> tables[] = {
    {0x8014D604, 101}, {0x8014D628, 102}, {0x8014D648, 103}, {0x8014D674, 104}, {0x8014D6A4, 105}, {0x8014D6C4, 106},
    {0x8014D6F4, 107}, {0x8014D714, 108}, {0x8014D758, 109}, {0x8014D764, 110}, {0x8014D77C, 111}, {0x8014D788, 112},
    {0x8014D7A0, 113}, {0x8014D7AC, 114}, {0x8014D7C0, 115}, {0x8014D7D4, 116}, {0x8014D7E0, 117}, {0x8014D7EC, 118},
    {0x8014D7F8, 119}, {0x8014D844, 120}, {0x8014D860, 121},
};

// A fresh scene for one case: the doubles, tables and profile bytes the choosers read, with short
// setters for the inputs the cases vary. Handlers 101 to 121 stand for tables, so an outcome tells
// which table was drawn from.
class ChooserScene : public DecisionScene {
public:
    ChooserScene() {
        // Drawing from a table takes a draw of its own. That is why a case that lists one value
        // and ends in a table expects a count of 2.
        for (const auto& [address, h] : tables) {
            put_table(address, h);
        }
        // Most of these are the limits of the distance bands, each chooser having its own. For
        // func_80102D78 they are 120 and 60, so 120.5 is far, 60 is between and 59.5 is near;
        // others are factors for the chances.
        put_doubles({
            {0x801501B0, 200.0}, {0x801501B8, 100.0}, {0x801501C0, 0.5},   {0x801501C8, 0.25},  {0x801501D0, 1.5},
            {0x801501D8, 0.5},   {0x801501E0, 150.0}, {0x801501E8, 0.1},   {0x801501F0, 0.2},   {0x801501F8, 3.0},
            {0x80150200, 2.0},   {0x80150208, 0.5},   {0x80150210, 120.0}, {0x80150218, 60.0},  {0x80150220, 130.0},
            {0x80150228, 70.0},  {0x80150230, 110.0}, {0x80150280, 90.0},  {0x80150288, 30.0},  {0x80150238, 140.0},
            {0x80150240, 80.0},  {0x80150248, 160.0}, {0x80150250, 90.0},  {0x80150258, 100.0}, {0x80150260, 50.0},
            {0x80150268, 170.0}, {0x80150270, 95.0},  {0x80150278, 180.0}, {0x80150290, 200.0}, {0x80150298, 300.0},
            {0x801502A0, 220.0}, {0x801502A8, 260.0},
        });
        // Every profile byte copy is 1; the tables' entry 1 is the one read.
        for (const u32 copy : {0x8016F169u, 0x8016F0B2u, 0x8016ED28u, 0x801671D8u, 0x8016F14Au, 0x8016F168u}) {
            w.put_u8(copy, 1);
        }
    }
    // The entry defaults to 1 because the constructor sets the profile bytes that index these
    // tables to 1. Halfword entries lie 2 bytes apart and floats 4.
    void s16_at(u32 table, s16 value, u32 k = 1) { w.put_u16(table + 2 * k, static_cast<u16>(value)); }
    void f32_at(u32 table, float value, u32 k = 1) { w.put_f32(table + 4 * k, value); }
    // Replaces the whole profile word, so any other bit set there earlier is lost.
    void trait(bool on) { put_profile_word(0x30, on ? 0x04 : 0x00); }
    void target_state(s16 s) { w.put_u16(t + actor::state_id, static_cast<u16>(s)); }
    // Writes a halfword of the control record; negative values keep their bit pattern through the
    // cast.
    void put(u32 field, s16 value) { w.put_u16(c + field, static_cast<u16>(value)); }
};

class RangeChoosers : public ::testing::Test, public ChooserScene {};

// given prepares the scene, and draws lists the chance values in the order they are taken. The
// list may be shorter than the count in the outcome, since a draw from a one-handler table gives
// the same handler for any value.
struct Case {
    const char* name;
    std::function<void(ChooserScene&)> given;
    std::vector<s16> draws;
    Choice outcome;
};
// The empty callback means the cases need no setup beyond their own given. result_read is passed
// as true by the two far range tests, where the function's return value matters as well as the
// handler.
void run_cases(zarn::GuestFunction* f, const std::vector<Case>& cases, bool result_read = false) {
    run_each<ChooserScene>(f, cases, result_read, [](ChooserScene&, const Case&) {});
}

// The chance is an entry of the first table (s16) times an entry of the second (f32).
constexpr u32 h_table = 0x8014D6EC, f_table = 0x8014D6D8;

// A product too large for s16 wraps before it is compared: 20000 x 2.0 = 40000 becomes -25536 and
// loses even to a draw of 0, while 30000 x 2.2 = 66000 becomes 464 and passes up to 464. The band
// limits belong to the nearer band, so 200 is mid and 100 is close.
TEST(RangeChooser, Class10WrapsItsChanceAsS16) {
    const auto chance_of = [](s16 h, float f, float d) {
        // The setup runs after chance_of has returned, so it must copy h, f and d; references to
        // them would dangle.
        return [=](ChooserScene& s) {
            s.s16_at(h_table, h);
            s.f32_at(f_table, f);
            s.put_distance(d);
        };
    };
    // In each band a passed chance and a failed one lead to different tables: 102 and 101 when
    // far, 104 and 103 in the middle, 106 and 105 when close with the target in state 83.
    run_cases(func_80102838,
              {
                  {"far, 200 x 1.5 = 300 passes", chance_of(200, 1.5f, 200.5f), {300}, {0, 102, 2}},
                  {"far, 300 fails at 301", chance_of(200, 1.5f, 200.5f), {301}, {0, 101, 2}},
                  {"mid band", chance_of(200, 1.5f, 200.0f), {300}, {0, 104, 2}},
                  {"mid band, failed", chance_of(200, 1.5f, 100.5f), {301}, {0, 103, 2}},
                  {"40000 wraps negative and never passes", chance_of(20000, 2.0f, 250.0f), {0}, {0, 101, 2}},
                  {"66000 wraps to 464", chance_of(30000, 2.2f, 250.0f), {464}, {0, 102, 2}},
                  {"66000 wraps to 464, failed", chance_of(30000, 2.2f, 250.0f), {465}, {0, 101, 2}},
                  {"close, the target not in state 83", chance_of(200, 1.5f, 100.0f), {}, left()},
                  {"close, state 83: 0.5 x 600 x 1.5 = 450, times 2",
                   [&](ChooserScene& s) {
                       chance_of(2, 1.5f, 50.0f)(s);
                       s.target_state(83);
                       // The 600 in the sum is the scene's skill of 500 plus this estimate of 100.
                       // Times 0.5, 1.5 and the table's 2 it gives 900, the highest draw that
                       // passes.
                       s.put(rec::own_meter_estimate, 100);
                   },
                   {900},
                   {0, 106, 2}},
                  {"close, state 83, failed",
                   [&](ChooserScene& s) {
                       chance_of(2, 1.5f, 50.0f)(s);
                       s.target_state(83);
                       s.put(rec::own_meter_estimate, 100);
                   },
                   {901},
                   {0, 105, 2}},
                  {"close, state 83, level 1: 0.25 x 600 x 1.5 = 225, times 2",
                   [&](ChooserScene& s) {
                       chance_of(2, 1.5f, 50.0f)(s);
                       s.target_state(83);
                       s.put(rec::own_meter_estimate, 100);
                       // Raising the level swaps the factor 0.5 for 0.25, so the limit drops to
                       // 450 and a draw of 451 fails.
                       s.put(rec::level, 1);
                   },
                   {451},
                   {0, 105, 2}},
                  {"close, state 83: the sum -32768 as s16 ends as a chance of 16384",
                   [&](ChooserScene& s) {
                       chance_of(2, 1.5f, 50.0f)(s);
                       s.target_state(83);
                       // 32767 + 1 wraps to -32768. Times 0.5 and 1.5 that is -24576, and times 2
                       // it is -49152, which wraps again to 16384, so a draw of 999 passes.
                       s.put(rec::skill, 32767);
                       s.put(rec::own_meter_estimate, 1);
                   },
                   {999},
                   {0, 106, 2}},
              });
}

// Two s16 chances and a float factor. The trait or the target's stance bit selects T0 in place of
// T1.
constexpr u32 t0 = 0x8014D748, t1 = 0x8014D750, g_table = 0x8014D734;

// The tests run in a fixed order: the target's state 7, then the far band, then the gauge lead,
// then a scaled chance that must pass before T0 or T1 picks between 39 and 38. State 7 is decided
// first even at a distance of 500.
TEST(RangeChooser, Class6AndAFallenTarget) {
    // The common start: T0 = 300, T1 = 200, G = 2, a sum of 600, the target's gauge at 99 and a
    // distance inside the far limit of 150.
    const auto base = [](ChooserScene& s) {
        s.s16_at(t0, 300);
        s.s16_at(t1, 200);
        s.f32_at(g_table, 2.0f);
        s.put(rec::own_meter_estimate, 100); // s = 600
        s.put(rec::target_gauge_estimate, 99);
        s.put_distance(100.0f);
    };
    // The shared values go in first so that a case can override any of them. Copies are taken
    // because the setup runs later.
    const auto with = [&](std::function<void(ChooserScene&)> more) {
        return [=](ChooserScene& s) {
            base(s);
            more(s);
        };
    };
    run_cases(
        func_801029DC,
        {
            {"state 7, weak: 0.5 x 300",
             with([](ChooserScene& s) {
                 s.target_state(7);
                 s.put_distance(500.0f);
             }),
             {150},
             {0, 39, 1}},
            {"state 7, weak, failed", with([](ChooserScene& s) { s.target_state(7); }), {151}, {0, 38, 1}},
            {"state 7, strong: 1.5 x 300",
             with([](ChooserScene& s) {
                 s.target_state(7);
                 // The target's gauge decides the factor: at 99 it is 0.5 and the chance 150, at
                 // 100 it is 1.5 and the chance 450.
                 s.put(rec::target_gauge_estimate, 100);
             }),
             {450},
             {0, 39, 1}},
            {"far: T1 x G = 400", with([](ChooserScene& s) { s.put_distance(150.5f); }), {400}, {0, 108, 2}},
            {"far: 400 fails at 401", with([](ChooserScene& s) { s.put_distance(150.5f); }), {401}, {0, 107, 2}},
            {"far with the trait: T0 x G = 600",
             with([](ChooserScene& s) {
                 s.put_distance(150.5f);
                 s.trait(true);
             }),
             {600},
             {0, 108, 2}},
            {"a lead of 101: handler 24",
             with([](ChooserScene& s) { s.put(rec::own_gauge_estimate, 200); }),
             {600},
             {0, 24, 1}},
            {"a lead of 101, the 600 fails: the scaled chance 0.1 x 600 x 2 = 120",
             with([](ChooserScene& s) { s.put(rec::own_gauge_estimate, 200); }),
             {601, 121},
             {0, unchanged_handler, 2}},
            {"a lead of 100 draws no 600",
             with([](ChooserScene& s) { s.put(rec::own_gauge_estimate, 199); }),
             {120, 200},
             {0, 39, 2}},
            {"scaled chance fails: nothing", base, {121}, left(1)},
            {"scaled chance passes, T1", base, {120, 201}, {0, 38, 2}},
            {"target in state 38: 240", with([](ChooserScene& s) { s.target_state(38); }), {240, 0}, {0, 39, 2}},
            {"target in state 38, failed", with([](ChooserScene& s) { s.target_state(38); }), {241}, left(1)},
            {"target in state 35: 360", with([](ChooserScene& s) { s.target_state(35); }), {360, 0}, {0, 39, 2}},
            {"target in state 39: 60", with([](ChooserScene& s) { s.target_state(39); }), {61}, left(1)},
            {"level 1: 0.2 x 600 x 2 = 240", with([](ChooserScene& s) { s.put(rec::level, 2); }), {240, 0}, {0, 39, 2}},
            {"the target's stance bit takes T0",
             with([](ChooserScene& s) { s.w.put_u8(s.t + actor::stance_flags, 0x01); }),
             {0, 300},
             {0, 39, 2}},
        });
}

// Tables of odds that the near bands multiply by 10 to get a chance.
constexpr u32 c770 = 0x8014D770, c794 = 0x8014D794;

// The two functions differ in when they test skill. func_80102D78 tests it only when far, while
// func_80102E54 does so before looking at the distance and takes 40 at once if it fails.
TEST(RangeChooser, Classes11And12) {
    // The odds go into both tables so that one setup serves both functions.
    const auto at = [](float d, s16 odds) {
        return [=](ChooserScene& s) {
            s.put_distance(d);
            s.s16_at(c770, odds);
            s.s16_at(c794, odds);
        };
    };
    // The near product is s16 as well: 10 x 3300 = 33000 becomes -32536, which no draw can meet.
    // The lower limit of 60 belongs to the middle band.
    run_cases(func_80102D78, {
                                 {"far, skill", at(120.5f, 30), {500}, {0, 8, 1}},
                                 {"far, no skill", at(120.5f, 30), {501}, {0, 40, 1}},
                                 {"between", at(60.0f, 30), {}, {0, 40, 0}},
                                 {"near: 10 x 30", at(59.5f, 30), {300}, {0, 109, 2}},
                                 {"near: 300 fails at 301", at(59.5f, 30), {301}, {0, 110, 2}},
                                 {"near: 10 x 3300 wraps negative", at(59.5f, 3300), {0}, {0, 110, 2}},
                             });
    // Here the lower limit belongs to the close band: 70 is close and 70.5 is mid. When far, a
    // second skill test has to pass before handler 8 is chosen, so up to two draws are spent.
    run_cases(func_80102E54, {
                                 {"no skill", at(10.0f, 30), {501}, {0, 40, 1}},
                                 {"far, a second skill test", at(130.5f, 30), {500, 500}, {0, 8, 2}},
                                 {"far, the second test fails", at(130.5f, 30), {500, 501}, {0, 40, 2}},
                                 {"mid", at(70.5f, 30), {0}, {0, 40, 1}},
                                 {"close: 10 x 30", at(70.0f, 30), {0, 300}, {0, 111, 3}},
                                 {"close, failed", at(70.0f, 30), {0, 301}, {0, 112, 3}},
                             });
}

// A failed skill test ends the choice after one draw with the handler unchanged, at any of the
// distances tried. Once it passes, the trait and the limit of 110 select a table, or handler 37
// directly when close with the trait.
TEST(RangeChooser, Class15DrawsItsSkillTestFirst) {
    const auto at = [](float d, bool trait) {
        return [=](ChooserScene& s) {
            s.put_distance(d);
            s.trait(trait);
        };
    };
    run_cases(func_80102F50, {
                                 {"far, no skill", at(110.5f, true), {501}, left(1)},
                                 {"close, no skill", at(20.0f, false), {501}, left(1)},
                                 {"far, the trait", at(110.5f, true), {0}, {0, 113, 2}},
                                 {"far", at(110.5f, false), {0}, {0, 114, 2}},
                                 {"close, the trait", at(110.0f, true), {0}, {0, 37, 1}},
                                 {"close", at(110.0f, false), {0}, {0, 115, 2}},
                             });
}

// After the skill test the limit of 90 splits the work. Beyond it a table chance decides between
// 41 and 47; within it the actor's state flags pick a branch, and 0x08 wins when 0x10 is set too.
TEST(RangeChooser, Classes17And22) {
    const auto close = [](u16 own, s16 state, u8 block, float f) {
        return [=](ChooserScene& s) {
            s.put_distance(90.0f);
            s.w.put_u16(s.a + actor::state_flags, own);
            s.target_state(state);
            s.w.put_u8(s.t + actor::mark_block_bits, block);
            s.w.put_u16(s.t + actor::target_quarter, 2);
            s.w.put_f32(s.c + rec::corner_distance(2), f);
            // A decoy: the target's quarter is 2, so a lookup by any index that lands on 1 would
            // find 1000 and miss the near cases.
            s.w.put_f32(s.c + rec::corner_distance(1), 1000.0f);
        };
    };
    // Applies the second setup after the first, so it can add to or replace what close has
    // written.
    const auto also = [](std::function<void(ChooserScene&)> first, std::function<void(ChooserScene&)> then) {
        return [=](ChooserScene& s) {
            first(s);
            then(s);
        };
    };
    // The near limits are strict. On the 0x20 branch a corner distance of 89.5 gives 78 and 90
    // gives 47; on the 0x08 branch 29.5 gives 49, while at 30 the sub-step or the chance of 500
    // decides.
    run_cases(func_8010361C,
              {
                  {"no skill", close(0x0008, 10, 1, 0.0f), {501}, {0, 47, 1}},
                  {"far: the chance by g",
                   [](ChooserScene& s) {
                       s.put_distance(90.5f);
                       s.s16_at(0x8014D83C, 250);
                   },
                   {0, 250},
                   {0, 41, 2}},
                  {"far, failed",
                   [](ChooserScene& s) {
                       s.put_distance(90.5f);
                       s.s16_at(0x8014D83C, 250);
                   },
                   {0, 251},
                   {0, 47, 2}},
                  {"standing, low: 48", close(0x0010, 10, 1, 0.0f), {0}, {0, 48, 1}},
                  {"standing, neither", close(0x0000, 10, 1, 0.0f), {0}, {0, 47, 1}},
                  {"standing, 0x20 near its point", close(0x0020, 10, 1, 89.5f), {0}, {0, 78, 1}},
                  {"standing, 0x20 at the band", close(0x0020, 10, 1, 90.0f), {0}, {0, 47, 1}},
                  {"0x08 and 0x10: the 0x08 branch", close(0x0018, 9, 1, 0.0f), {0}, {0, 78, 1}},
                  {"0x08, block 3", close(0x0008, 10, 3, 0.0f), {0}, {0, 78, 1}},
                  {"0x08, the trait: skill",
                   also(close(0x0008, 10, 2, 0.0f), [](ChooserScene& s) { s.trait(true); }),
                   {0, 500},
                   {0, 37, 2}},
                  {"0x08, the trait, no second skill",
                   also(close(0x0008, 10, 2, 0.0f), [](ChooserScene& s) { s.trait(true); }),
                   {0, 501},
                   {0, 78, 2}},
                  {"0x08 near the point: 49", close(0x0008, 10, 8, 29.5f), {0}, {0, 49, 1}},
                  {"0x08, sub-step 3: 50 and no more draws",
                   also(close(0x0008, 10, 1, 30.0f), [](ChooserScene& s) { s.w.put_u16(s.t + actor::sub_step, 3); }),
                   {0},
                   {0, 50, 1}},
                  {"0x08: chance 500", close(0x0008, 10, 1, 30.0f), {0, 500}, {0, 78, 2}},
                  {"0x08: chance 500 fails", close(0x0008, 10, 1, 30.0f), {0, 501}, {0, 39, 2}},
              });
}

// There are two routes to handler 58. Target flag 0x0008 needs move 0x100000 and ignores the mode
// and play words. Flag 0x0020 needs move 0x200000 and is shut while mode has 0x0400 and play has
// 0x0004 or 0x0400.
TEST(RangeChooser, TheClass30Gate) {
    struct K {
        u16 target_flags;
        u32 moves, mode, play, result;
    };
    // The row with flags 0x0028 carries only the second route's move and still succeeds, so a
    // failed first route does not end the check.
    const K cases[] = {
        {0x0008, 0x100000, 0x0400, 0x0004, 1}, {0x0008, 0x200000, 0, 0, 0},
        {0x0028, 0x200000, 0, 0, 1},           {0x0020, 0x200000, 0x0400, 0x0004, 0},
        {0x0020, 0x200000, 0x0400, 0x0400, 0}, {0x0020, 0x200000, 0x0400, 0x0001, 1},
        {0x0020, 0x200000, 0x0000, 0x0404, 1}, {0x0020, 0x100000, 0, 0, 0},
    };
    for (const K& k : cases) {
        // A new scene for each row keeps the mode and play words of one row out of the next.
        ChooserScene s;
        s.w.put_u16(s.t + actor::state_flags, k.target_flags);
        s.put_profile_word(0x34, k.moves);
        s.w.put_u32(mode_word, k.mode);
        s.w.put_u32(play_word, k.play);
        EXPECT_EQ(s.run(func_80103568), k.result == 1 ? chose(58) : none())
            << k.target_flags << " " << k.moves << " " << k.mode << " " << k.play;
    }
}

// Early rules come first and often draw nothing: the meter's 0x02 for class 14, then the driven
// rules by w, then stance, class 25 and the metered rules. What none of them settles goes on to
// the far test and the table rules at the end.
TEST(RangeChooser, Classes14And25AlwaysChangeTheHandler) {
    // Sets the inputs every rule may read and runs more last, so a case can override them. With no
    // extra setup given, more is an empty function; calling it would throw, hence the test before
    // the call.
    const auto given = [](s16 seen, u8 driven, u16 w, float d, std::function<void(ChooserScene&)> more = nullptr) {
        return [=](ChooserScene& s) {
            s.put_class(seen);
            s.w.put_u8(driver_byte, driven);
            // w is taken as u16 because the cases write it as bits; the cast leaves the bits
            // unchanged.
            s.put(rec::class_value, static_cast<s16>(w));
            s.put_distance(d);
            s.s16_at(0x8014D810, 50); // b
            s.s16_at(0x8014D81C, 300);
            s.s16_at(0x8014D828, 400); // c
            s.s16_at(0x8014D834, 200); // g
            if (more) {
                more(s);
            }
        };
    };
    // The meter bits choose between rules: 0x02 gives class 14 handler 42 outright, and 0x04 is
    // what the cases call metered.
    const auto meter = [](u8 bits) { return [=](ChooserScene& s) { s.w.put_u8(s.a + actor::meter_flags, bits); }; };
    // A marked target lets the driven 0x1500 case leave the driven rules. In the table rules it
    // removes the chance draw: the estimate alone picks 7 or a table.
    const auto marked = [](ChooserScene& s) { s.w.put_u8(s.t + actor::frame_marks, 0x08); };
    // The three sets of driven and metered bands have limits of their own: 160 and 90 for w = 0,
    // 140 and 80 for 0x1100, 170 and 95 when metered. In each, far gives 32 and mid gives 40, and
    // the limit itself falls in the nearer band.
    run_cases(
        func_8010301C,
        {
            {"class 14 on the meter's 0x02", given(14, 0, 0, 10.0f, meter(0x02)), {}, {0, 42, 0}},
            {"class 25 ignores the meter's 0x02", given(25, 0, 0, 10.0f, meter(0x02)), {300}, {0, 31, 1}},
            {"driven, w = 0: far", given(14, 1, 0, 160.5f), {}, {0, 32, 0}},
            {"driven, w = 0: mid", given(14, 1, 0, 90.5f), {}, {0, 40, 0}},
            {"driven, w = 0: near", given(14, 1, 0, 90.0f), {}, {0, 86, 0}},
            {"driven, 0x0008 unmetered goes on to the table rules", given(14, 1, 0x0008, 90.0f), {400}, {0, 116, 2}},
            {"driven, 0x0008 metered: the distance", given(14, 1, 0x0008, 90.0f, meter(0x04)), {}, {0, 86, 0}},
            {"driven, 0x1000 and a marked target: on", given(14, 1, 0x1500, 10.0f, marked), {}, {0, 116, 1}},
            {"driven, 0x1000 with 0x0400: 43", given(14, 1, 0x1400, 10.0f), {}, {0, 43, 0}},
            {"driven, 0x1000 without 0x0100: on", given(14, 1, 0x1000, 10.0f), {400}, {0, 116, 2}},
            {"driven, 0x1100 far", given(14, 1, 0x1100, 140.5f), {}, {0, 32, 0}},
            {"driven, 0x1100 mid", given(14, 1, 0x1100, 80.5f), {}, {0, 40, 0}},
            {"driven, 0x1100 near, both bits clear: 1", given(14, 1, 0x1100, 80.0f), {}, {0, 1, 0}},
            {"driven, 0x3110 near with the target's 0x01: 2",
             given(14, 1, 0x3110, 80.0f, [](ChooserScene& s) { s.w.put_u16(s.t + actor::motion_flags, 0x0001); }),
             {},
             {0, 2, 0}},
            {"driven, 0x1110 near, bits differ: 88", given(14, 1, 0x1110, 80.0f), {}, {0, 88, 0}},
            {"stance and t = 3, far: skill draw",
             given(14, 0, 0, 100.5f,
                   [](ChooserScene& s) {
                       s.w.put_u8(s.a + actor::stance_flags, 0x01);
                       // Together with the stance bit, a value of 3 here opens a rule with bands
                       // of 100 and 50. Exactly 50 is between them and gives 31 without a draw,
                       // while 49.5 goes to a table.
                       s.w.put_u8(0x8016F168, 3);
                   }),
             {500},
             {0, 118, 2}},
            {"stance and t = 3, far, no skill: 31",
             given(14, 0, 0, 100.5f,
                   [](ChooserScene& s) {
                       s.w.put_u8(s.a + actor::stance_flags, 0x01);
                       s.w.put_u8(0x8016F168, 3);
                   }),
             {501},
             {0, 31, 1}},
            {"stance and t = 3, near",
             given(14, 0, 0, 49.5f,
                   [](ChooserScene& s) {
                       s.w.put_u8(s.a + actor::stance_flags, 0x01);
                       s.w.put_u8(0x8016F168, 3);
                   }),
             {},
             {0, 116, 1}},
            {"stance and t = 3, between: 31",
             given(14, 0, 0, 50.0f,
                   [](ChooserScene& s) {
                       s.w.put_u8(s.a + actor::stance_flags, 0x01);
                       s.w.put_u8(0x8016F168, 3);
                   }),
             {},
             {0, 31, 0}},
            {"class 25 failed: draw", given(25, 0, 0, 10.0f), {301}, {0, 118, 2}},
            {"metered, target unmarked: far", given(14, 0, 0, 170.5f, meter(0x04)), {}, {0, 32, 0}},
            {"metered: mid", given(14, 0, 0, 95.5f, meter(0x04)), {}, {0, 40, 0}},
            {"metered, near: 300 for 86", given(14, 0, 0, 95.0f, meter(0x04)), {300}, {0, 86, 1}},
            {"metered, near, its own moves: 2",
             given(14, 0, 0, 95.0f,
                   [](ChooserScene& s) {
                       s.w.put_u8(s.a + actor::meter_flags, 0x04);
                       // With this move bit the metered near case takes handler 2 before the
                       // chance of 300 is drawn, so the count stays 0.
                       s.put_profile_word(0x38, 0x0400);
                   }),
             {},
             {0, 2, 0}},
            {"metered, near, 300 fails, the trait: draw",
             given(14, 0, 0, 95.0f,
                   [](ChooserScene& s) {
                       s.w.put_u8(s.a + actor::meter_flags, 0x04);
                       s.trait(true);
                   }),
             {301},
             {0, 116, 2}},
            {"late estimate, gauge low: 41",
             given(14, 0, 0, 10.0f,
                   [](ChooserScene& s) {
                       // With the state estimate at 91 and the gauge at 39 the chance is g, so a
                       // draw of 200 still passes and gives 41.
                       s.put(rec::target_state_estimate, 91);
                       s.put(rec::target_gauge_estimate, 39);
                   }),
             {200},
             {0, 41, 1}},
            {"far: skill draw", given(14, 0, 0, 180.5f), {500}, {0, 118, 2}},
            {"far, no skill: draw", given(14, 0, 0, 180.5f), {501}, {0, 119, 2}},
            {"marked, estimate past: 7",
             given(14, 0, 0, 10.0f,
                   [&](ChooserScene& s) {
                       marked(s);
                       // 51 is just past b, which is 50. For a marked target that means handler 7
                       // with no draw.
                       s.put(rec::target_state_estimate, 51);
                   }),
             {},
             {0, 7, 0}},
            {"marked, estimate short: draw", given(14, 0, 0, 10.0f, marked), {}, {0, 116, 1}},
            {"estimate past, the chance of c fails: 2",
             given(14, 0, 0, 10.0f, [](ChooserScene& s) { s.put(rec::target_state_estimate, 51); }),
             {401},
             {0, 2, 1}},
            {"estimate short, the chance passes: draw", given(14, 0, 0, 10.0f), {400}, {0, 116, 2}},
            {"estimate short, the chance fails: draw", given(14, 0, 0, 10.0f), {401}, {0, 117, 2}},
            {"estimate short, the trait: chance 1000",
             given(14, 0, 0, 10.0f, [](ChooserScene& s) { s.trait(true); }),
             {999},
             {0, 116, 2}},
        });
}

// An s16 table indexed by a third of the profile byte n.
constexpr u32 t858 = 0x8014D858;

// Up to a distance of 200 nothing is chosen and nothing drawn. Beyond it special rules for the
// class, the meter and the pair come before the general one, which applies a fifth of the table
// chance only past 300.
TEST(RangeChooser, TheFarRangeChoice) {
    const auto far = [](float d, s8 n, s16 entry, std::function<void(ChooserScene&)> more = nullptr) {
        return [=](ChooserScene& s) {
            s.put_distance(d);
            s.w.put_u8(profile_at(0) + 0x15, static_cast<u8>(n));
            // Each entry is one higher than the last, so the highest draw that passes shows which
            // entry was read: n = 6 must use entry 2 and pass at 302. For n = -2 the division
            // rounds toward zero and gives entry 0, not one before the table.
            for (u32 k = 0; k < 4; k++) {
                s.s16_at(t858, static_cast<s16>(entry + k), k);
            }
            // Class 5 is the plain case. It is set before more runs so that with_class can replace
            // it.
            s.put_class(5);
            if (more) {
                more(s);
            }
        };
    };
    // Everything the pair rule asks for at once; the cases below break one condition at a time.
    // With T = 100 a passed skill test leads to a chance of 550, then one of 750 that picks 8 or
    // 32. If the 550 fails, the function still returns 1 but changes no handler.
    const auto pair_rule = [](ChooserScene& s) {
        s.w.put_u16(clock_minutes, 1);
        s.w.put_u32(mode_word, 0x0200);
        s.w.put_u16(s.c + rec::control_flags, 0x0010);
        s.w.put_u16(s.a + actor::state_flags, 0x0010); // the target's partner
        s.w.put_u8(s.a + actor::actor_flags, 0x08);
        s.w.put_u8(s.t + actor::actor_flags, 0x08);
        s.put(rec::target_quadrant, 2); // target 1: (1 & 2) ^ 2
    };
    // Puts another class over the 5 that far has set.
    const auto with_class = [](s16 k) { return [=](ChooserScene& s) { s.put_class(k); }; };
    run_cases(func_801037DC,
              {
                  {"within the band", far(200.0f, 6, 300), {}, none()},
                  {"class 8: T by n / 3 = 2", far(200.5f, 6, 300, with_class(8)), {302}, {1, 32, 1}},
                  {"class 9: failed", far(200.5f, 6, 300, with_class(9)), {303}, {1, 40, 1}},
                  {"n = -2 uses entry 0", far(200.5f, -2, 300, with_class(13)), {300}, {1, 32, 1}},
                  {"n = -2 uses entry 0, failed", far(200.5f, -2, 300, with_class(13)), {301}, {1, 40, 1}},
                  {"the meter's 0x02",
                   far(200.5f, 0, 300, [](ChooserScene& s) { s.w.put_u8(s.a + actor::meter_flags, 0x02); }),
                   {300},
                   {1, 32, 1}},
                  {"pair rule: the first chance fails, nothing changes",
                   far(200.5f, 0, 100, pair_rule),
                   {500, 551},
                   {1, unchanged_handler, 2}},
                  {"pair rule: T + 450 and 750", far(200.5f, 0, 100, pair_rule), {500, 550, 750}, {1, 8, 3}},
                  {"pair rule: 750 fails", far(200.5f, 0, 100, pair_rule), {500, 550, 751}, {1, 32, 3}},
                  {"pair rule at minute 0: off",
                   far(200.5f, 0, 100,
                       [&](ChooserScene& s) {
                           pair_rule(s);
                           // Minute 0 switches the rule off before it tests skill. The single
                           // draw, 501, belongs to the entry after it, and the target's 0x04 then
                           // gives 33.
                           s.w.put_u16(clock_minutes, 0);
                           s.w.put_u8(s.t + actor::meter_flags, 0x04);
                       }),
                   {501},
                   {1, 33, 1}},
                  {"pair rule, the quadrant differs: on",
                   far(200.5f, 0, 100,
                       [&](ChooserScene& s) {
                           pair_rule(s);
                           // The draw count tells the two ways out apart: a wrong quadrant costs
                           // no draw of the pair rule and leaves a count of 1, while a failed
                           // skill test inside the rule makes it 2.
                           s.put(rec::target_quadrant, 0);
                           s.w.put_u8(s.t + actor::meter_flags, 0x04);
                       }),
                   {501},
                   {1, 33, 1}},
                  {"pair rule, no skill: on",
                   far(200.5f, 0, 100,
                       [&](ChooserScene& s) {
                           pair_rule(s);
                           s.w.put_u8(s.t + actor::meter_flags, 0x04);
                       }),
                   {501, 501},
                   {1, 33, 2}},
                  // The special-list entry draws its skill test first (and fails it).
                  {"beyond the second band: T / 5", far(300.5f, 0, 100), {501, 20}, {1, 32, 2}},
                  {"beyond the second band, failed", far(300.5f, 0, 100), {501, 21}, {1, 120, 3}},
                  {"within the second band: draw", far(300.0f, 0, 100), {501}, {1, 120, 2}},
              },
              true);
}

// A passed skill test opens a chain of separate chances for 95, 30, 25 and 32, tried in that
// order, with a table as the last resort. Each failed step costs one draw, so the count rises from
// 2 to 6 along the chain.
TEST(RangeChooser, TheSecondaryFarRangeChoice) {
    const auto far = [](float d, bool same_side, std::function<void(ChooserScene&)> more = nullptr) {
        return [=](ChooserScene& s) {
            s.put_distance(d);
            s.put(rec::own_side, 1);
            // The sides decide both the distance needed, over 260 when shared and over 220 when
            // apart, and whether the first three chances are halved.
            s.put(rec::target_side, same_side ? 1 : 3);
            // The odd values show the rounding: on a shared side 301 becomes 150 and 201 becomes
            // 100, so draws of 151 and 101 fail. The 401 for handler 32 is never halved.
            s.s16_at(0x8014D880, 301);
            s.s16_at(0x8014D894, 401);
            s.s16_at(0x8014D874, 100);
            s.s16_at(0x8014D88C, 201);
            s.w.put_u8(profile_at(0) + 0x06, 2);
            // The profile byte set above picks entry 2 here, not the usual 1. The chance for 95 is
            // 100 x 2.5 = 250, or 125 on a shared side.
            s.f32_at(0x8014D8A0, 2.5f, 2); // 250
            if (more) {
                more(s);
            }
        };
    };
    // This bit drops the chances for 95 and 30 from the chain. The draw after the skill test is
    // then for 25, still halved on a shared side, and the next for 32.
    const auto stance = [](ChooserScene& s) { s.w.put_u8(s.a + actor::stance_flags, 0x01); };
    run_cases(func_80103B50,
              {
                  {"no skill", far(500.0f, false), {501}, none(1)},
                  {"apart, within the band", far(220.0f, false), {0}, none(1)},
                  {"same side, within its band", far(260.0f, true), {0}, none(1)},
                  {"apart: 95 by 100 x 2.5", far(220.5f, false), {0, 250}, chose(95, 2)},
                  {"apart: 30 by 201", far(220.5f, false), {0, 251, 201}, chose(30, 3)},
                  {"apart: 25 by 301", far(220.5f, false), {0, 251, 202, 301}, chose(25, 4)},
                  {"apart: 32 by 401", far(220.5f, false), {0, 251, 202, 302, 401}, chose(32, 5)},
                  {"apart: the draw", far(220.5f, false), {0, 251, 202, 302, 402}, chose(121, 6)},
                  {"same side: 95 halved to 125", far(260.5f, true), {0, 125}, chose(95, 2)},
                  {"same side: 30 halved to 100", far(260.5f, true), {0, 126, 100}, chose(30, 3)},
                  {"same side: 25 halved to 150", far(260.5f, true), {0, 126, 101, 150}, chose(25, 4)},
                  {"same side: 32 whole", far(260.5f, true), {0, 126, 101, 151, 401}, chose(32, 5)},
                  {"the stance: step A alone", far(220.5f, false, stance), {0, 301}, chose(25, 2)},
                  {"the stance, same side: 32 whole", far(260.5f, true, stance), {0, 151, 401}, chose(32, 3)},
              },
              true);
}

} // namespace
} // namespace range_choosers_cases
