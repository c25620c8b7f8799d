// The special action lists: the six pickers (gate, preferred entry first by
// a chance, then an ordinary one), the ids they turn into handlers, handler
// 57 and the fixed checks, and the entry for the close classes.
#include "../decision_scene.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/computer/actor_control_record.hpp"
#include "game/overlay_b/actor_record.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

namespace special_lists_cases {
namespace {

using namespace overlay_b_test;
namespace actor = game::actor_record;
namespace rec = game::actor_control_record;

// The limit is inclusive: Handler57 is chosen at 150.0 and refused at 150.5.
constexpr double z_limit_57 = 150.0;
constexpr u32 match_kind = 0x8009E98C;
// A signed byte. With match_kind 1 and the target down, 3 refuses handler 57; with kind 2, 4 lets
// it through.
constexpr u32 countdown = 0x8016ECC0;
// Bit 0x0200 means pairs, which makes handler 57 look at the linked actor's state.
constexpr u32 mode_word = 0x8008DC00;

struct Entry {
    s16 id;
    bool preferred;
};

// The count byte and entry list of each picker for actor i.
struct ListPlace {
    // The stride belongs to the entries alone; the counts step by 14 bytes per actor for all
    // lists. At 4 bytes an entry, a stride of 12 has room for three, 16 for four and 32 for eight.
    u32 count, entries, stride;
};
// The six count bytes lie two apart, from 0x80166E73 to 0x80166E7D, inside one actor's block of
// 14.
constexpr ListPlace list_1{0x80166E75, 0x80166F98, 16}, list_2{0x80166E77, 0x8016EE30, 12},
    list_3{0x80166E79, 0x8016EAA0, 16}, list_4{0x80166E7B, 0x80166FE8, 16}, list_5{0x80166E73, 0x8016F0B8, 32},
    list_6{0x80166E7D, 0x8016EDB0, 32};

class ListScene : public DecisionScene {
public:
    // The id 230 stands in the table twice, with 11 first and 99 last, so a search that ran on to
    // the last match would give the wrong parameter.
    ListScene() {
        put_doubles({{0x801503E8, z_limit_57}});
        // Handler 105's parameters by id.
        const std::pair<s16, s16> ids[8] = {{230, 11}, {231, 12}, {232, 13}, {233, 14},
                                            {234, 15}, {235, 16}, {236, 17}, {230, 99}};
        for (u32 k = 0; k < 8; k++) {
            w.put_u16(0x8014D8C4 + 4 * k, static_cast<u16>(ids[k].first));
            w.put_u16(0x8014D8C4 + 4 * k + 2, static_cast<u16>(ids[k].second));
        }
        // 50 lies above the estimate limits tested below (10, 15, 20, 30 and 45), so a picker row
        // does not fail, or spend an extra draw, because of the estimate.
        put_estimate(50);
        // The fixed check func_80105CFC refuses without this bit.
        w.put_u16(c + rec::control_flags, 0x0010);
    }
    // Entries beyond the new count keep their old bytes, so the count is what ends a list. For
    // actor 2, list_6 has its count at 0x80166E7D + 28 and its entries at 0x8016EDB0 + 64. More
    // entries than the stride holds would spill into the next actor's list.
    void put_list(const ListPlace& p, const std::vector<Entry>& entries, u32 i = 0) {
        w.put_u8(p.count + 14 * i, static_cast<u8>(entries.size()));
        for (u32 k = 0; k < entries.size(); k++) {
            const u32 e = p.entries + p.stride * i + 4 * k;
            w.put_u16(e, static_cast<u16>(entries[k].id));
            w.put_u8(e + 2, entries[k].preferred ? 0x01 : 0x00);
            // Filler that is not 0: a picker that read the flag together with this byte would take
            // an ordinary entry for a preferred one.
            w.put_u8(e + 3, 0xEE);
        }
    }
    // Writes the whole halfword, so other state flags are cleared as well.
    void target_down(bool down) { w.put_u16(t + actor::state_flags, down ? 0x0020 : 0x0000); }
};

// ListScene itself is no gtest fixture, which lets the tests below also build a fresh one for a
// single row.
class SpecialLists : public ::testing::Test, public ListScene {};

TEST_F(SpecialLists, APickerTriesAPreferredEntryByItsChanceThenAnOrdinaryOne) {
    struct Case {
        const char* name;
        zarn::GuestFunction* picker;
        ListPlace place;
        bool down;
        std::vector<Entry> entries;
        // When the list has a preferred entry, the first draw is its chance, passed when the draw
        // is not above it; the next draw picks an entry by remainder. An ordinary pick costs one
        // draw more. The number in chose and none counts the draws spent, so it also shows which
        // path was taken.
        std::vector<s16> draws;
        Choice outcome;
        // Rows that end in handler 105 expect a parameter; the others expect it untouched.
        s16 parameter = unchanged_parameter;
    };
    // Picker 6 uses chance 1000 when all entries are preferred and 400 when ordinary ones are
    // present, while picker 1 uses 500 in both cases. With {999, 1} and two preferred entries, 999
    // passes and 1 % 2 = 1 takes the second, 231, whose parameter is 12. A preferred entry that
    // leads nowhere falls back to the ordinary ones: 300 and then 229 both fail, after three
    // draws. A closed posture gate spends no draw.
    const Case cases[] = {
        {"empty list", func_80105308, list_6, false, {}, {}, none()},
        {"only preferred, the chance fails", func_8010573C, list_1, false, {{261, true}, {274, true}}, {501}, none(1)},
        {"only preferred: chance 1000 takes one",
         func_80105308,
         list_6,
         false,
         {{230, true}, {231, true}},
         {999, 1},
         chose(105, 2),
         12},
        {"only preferred, its id names nothing: the empty ordinary list gives 0",
         func_80105308,
         list_6,
         false,
         {{240, true}},
         {0, 0},
         none(2)},
        {"preferred and ordinary: chance 400 fails at 401",
         func_80105308,
         list_6,
         false,
         {{231, true}, {233, false}},
         {401, 0},
         chose(105, 2),
         14},
        {"preferred and ordinary: chance 400 passes at 400",
         func_80105308,
         list_6,
         false,
         {{231, true}, {233, false}},
         {400, 0},
         chose(105, 2),
         12},
        {"the first table entry of an id wins", func_80105308, list_6, false, {{230, false}}, {0}, chose(105, 1), 11},
        {"picker 6 with no id of the table",
         func_80105308,
         list_6,
         false,
         {{229, false}, {300, true}},
         {0, 0, 0},
         none(3)},
        {"picker 6 ignores the target's posture", func_80105308, list_6, true, {{232, false}}, {0}, chose(105, 1), 13},
        {"picker 5: the ordinary list alone", func_801054DC, list_5, true, {{211, false}}, {0}, chose(69, 1)},
        {"picker 5: 209 far beyond the measure gives 40",
         func_801054DC,
         list_5,
         false,
         {{209, true}},
         {999, 0},
         chose(40, 2)},
        {"picker 1 without a standing target", func_8010573C, list_1, true, {{274, false}}, {}, none()},
        {"picker 1: 274 through its check", func_8010573C, list_1, false, {{274, false}}, {0}, chose(59, 1)},
        {"picker 1: a preferred 261 with a chance of 500",
         func_8010573C,
         list_1,
         false,
         {{261, true}, {270, false}},
         {500, 0},
         chose(57, 2)},
        {"picker 1: a failed preferred chance goes on",
         func_8010573C,
         list_1,
         false,
         {{261, true}, {269, false}},
         {501, 0},
         chose(83, 2)},
        {"picker 2 without a standing target", func_80106978, list_2, true, {{273, false}}, {}, none()},
        {"picker 2: 273 through its check", func_80106978, list_2, false, {{273, false}}, {0}, chose(59, 1)},
        {"picker 3 with a standing target", func_80106C58, list_3, false, {{268, false}}, {}, none()},
        {"picker 3: 268 sets 29", func_80106C58, list_3, true, {{268, false}}, {0}, chose(29, 1)},
        {"picker 3: preferred chance 400",
         func_80106C58,
         list_3,
         true,
         {{268, true}, {264, false}},
         {401, 0},
         chose(57, 2)},
        {"picker 4 with a standing target", func_80106EA4, list_4, false, {{268, false}}, {}, none()},
        {"picker 4: 263 is its handler-57 id", func_80106EA4, list_4, true, {{263, false}}, {0}, chose(57, 1)},
        {"picker 4: 264 names nothing", func_80106EA4, list_4, true, {{264, false}}, {0}, none(1)},
    };
    // The rows share one scene, so the list, the posture and the readings are set anew each time.
    for (const Case& k : cases) {
        put_list(k.place, k.entries);
        target_down(k.down);
        put_class(9);
        // The move bits the fixed checks ask for: 0x40000 and 0x20000 for handler 59 against class
        // 8 and class 9, and 0x2000 for handler 83.
        put_profile_word(0x34, 0x20000 | 0x40000 | 0x2000);
        w.put_u16(c + rec::target_state_estimate, 50);
        // 80 against a measure of 60 is what the row for id 209 calls far beyond.
        w.put_f32(c + rec::target_floor_distance, 80.0f);
        w.put_f32(c + rec::shape_measure, 60.0f);
        // Ids 274 and 269 of picker 1 go through checks that want class 8, while 273 of picker 2
        // wants class 9.
        const bool class_8 = k.picker == func_8010573C;
        put_class(class_8 ? 8 : 9);
        EXPECT_EQ(run(k.picker, k.draws, {0}), k.outcome) << k.name;
        EXPECT_EQ(parameter(), k.parameter) << k.name;
    }
}

// With no preferred entry there is no chance draw, so the single draw is the index.
TEST_F(SpecialLists, ARandomIndexIsTheRemainderSoTheFirstOfThreeComesOftener) {
    put_list(list_6, {{231, false}, {232, false}, {233, false}});
    std::map<s16, u32> picked;
    for (s16 value = 0; value < 1000; value++) {
        ASSERT_EQ(run(func_80105308, {value}, {0}), chose(105, 1)) << value;
        picked[parameter()]++;
    }
    // Of the draws 0 to 999, the 334 multiples of 3 (0, 3, up to 999) give index 0, and the other
    // two remainders come 333 times each.
    EXPECT_EQ(picked, (std::map<s16, u32>{{12, 334}, {13, 333}, {14, 333}}));
}

TEST_F(SpecialLists, EachActorHasItsOwnList) {
    put_list(list_6, {{233, false}}, 2);
    put_list(list_6, {{231, false}}, 0);
    // Parameter 14 belongs to 233 in actor 2's list; 12 would mean that actor 0's list had been
    // read.
    EXPECT_EQ(run(func_80105308, {0}, {2}), chose(105, 1));
    EXPECT_EQ(parameter(), 14);
}

TEST_F(SpecialLists, Handler57) {
    struct Case {
        const char* name;
        std::function<void(ListScene&)> given;
        std::vector<s16> draws;
        Choice outcome;
    };
    // Builds a setup for the end-of-match rows. The estimate of 31 is just past the early range,
    // so these rows need no draw; at 30 a chance of 200 is drawn first.
    const auto ending = [](u8 kind, s8 count, bool down) {
        return [=](ListScene& s) {
            s.w.put_u8(match_kind, kind);
            s.w.put_u8(countdown, static_cast<u8>(count));
            s.target_down(down);
            s.put_estimate(31);
        };
    };
    // The refusals need their conditions together: a standing target, a countdown of 4 or a match
    // kind of 0 each lets 57 through. Likewise state 73 of the linked actor refuses just with the
    // pairs bit set, and state 72 does not refuse at all.
    const Case cases[] = {
        {"near the end of a counted match, the target down", ending(1, 3, true), {}, none()},
        {"near the end, the target standing", ending(1, 3, false), {}, chose(57)},
        {"countdown 4", ending(2, 4, true), {}, chose(57)},
        {"an untimed match", ending(0, 0, true), {}, chose(57)},
        {"the target beyond the line",
         [](ListScene& s) {
             s.put_estimate(31);
             s.w.put_f32(0x8016F140, 150.5f);
         },
         {},
         none()},
        {"the target on the line",
         [](ListScene& s) {
             s.put_estimate(31);
             s.w.put_f32(0x8016F140, 150.0f);
         },
         {},
         chose(57)},
        {"pairs, the linked actor held",
         [](ListScene& s) {
             s.put_estimate(31);
             s.w.put_u32(mode_word, 0x0200);
             s.w.put_u16(s.u + actor::state_id, 73);
         },
         {},
         none()},
        {"no pairs, the linked actor held",
         [](ListScene& s) {
             s.put_estimate(31);
             s.w.put_u16(s.u + actor::state_id, 73);
         },
         {},
         chose(57)},
        {"pairs, the linked actor in state 72",
         [](ListScene& s) {
             s.put_estimate(31);
             s.w.put_u32(mode_word, 0x0200);
             s.w.put_u16(s.u + actor::state_id, 72);
         },
         {},
         chose(57)},
        {"early: the chance of 200 passes", [](ListScene& s) { s.put_estimate(30); }, {200}, chose(57, 1)},
        {"early: the chance of 200 fails", [](ListScene& s) { s.put_estimate(30); }, {201}, none(1)},
    };
    for (const Case& k : cases) {
        // A setup writes just the fields it is about, so a shared scene would carry the pairs bit
        // or the countdown into later rows.
        ListScene fresh;
        // Must come before the setup, which in two rows puts its own value at this address.
        fresh.w.put_f32(0x8016F140, 0.0f);
        k.given(fresh);
        EXPECT_EQ(fresh.run(func_80105B08, k.draws), k.outcome) << k.name;
    }
}

TEST_F(SpecialLists, TheFixedChecks) {
    struct Case {
        zarn::GuestFunction* check;
        u16 flags;
        s16 seen, estimate;
        // Bit 0x04 opens a second way through func_80106BB0: together with 0x8000 in moves_b it
        // replaces the move bit 0x20000. Either one alone is refused.
        u8 meter;
        u32 moves, moves_b;
        Choice outcome;
    };
    // Each estimate limit is tried on both sides and must be exceeded: 15 fails and 16 passes,
    // then 20 and 21, 45 and 46, 10 and 11. The last check needs nothing and gives 1 with all
    // inputs at 0.
    const Case cases[] = {
        {func_80105CFC, 0x0010, 8, 16, 0, 0x40000, 0, chose(59)},
        {func_80105CFC, 0x0010, 8, 15, 0, 0x40000, 0, none()},
        {func_80105CFC, 0x0000, 8, 16, 0, 0x40000, 0, none()},
        {func_80105CFC, 0x0010, 9, 16, 0, 0x40000, 0, none()},
        {func_80105CFC, 0x0010, 8, 16, 0, 0x20000, 0, none()},
        {func_80105C0C, 0x0010, 8, 21, 0, 0x2000, 0, chose(83)},
        {func_80105C0C, 0x0010, 8, 20, 0, 0x2000, 0, none()},
        {func_80105C0C, 0x0010, 8, 21, 0, 0x4000, 0, none()},
        {func_80105C84, 0x0010, 8, 46, 0, 0x4000, 0, chose(84)},
        {func_80105C84, 0x0010, 8, 45, 0, 0x4000, 0, none()},
        {func_80106BB0, 0x0010, 9, 11, 0, 0x20000, 0, chose(59)},
        {func_80106BB0, 0x0010, 9, 10, 0, 0x20000, 0, none()},
        {func_80106BB0, 0x0010, 9, 11, 0x04, 0, 0x8000, chose(59)},
        {func_80106BB0, 0x0010, 9, 11, 0x00, 0, 0x8000, none()},
        {func_80106BB0, 0x0010, 9, 11, 0x04, 0, 0x4000, none()},
        {func_80106BB0, 0x0010, 8, 11, 0, 0x20000, 0, none()},
        {func_80106928_s9, 0x0000, 0, 0, 0, 0, 0, chose(1)},
    };
    // All six inputs are rewritten for each row, so sharing the scene does no harm.
    for (const Case& k : cases) {
        w.put_u16(c + rec::control_flags, k.flags);
        put_class(k.seen);
        put_estimate(k.estimate);
        w.put_u8(a + actor::meter_flags, k.meter);
        put_profile_word(0x34, k.moves);
        put_profile_word(0x38, k.moves_b);
        EXPECT_EQ(run(k.check), k.outcome) << k.seen << " " << k.estimate << " " << k.moves;
    }
}

TEST_F(SpecialLists, TheEntryForTheCloseClasses) {
    struct Case {
        const char* name;
        s16 seen, gauge;
        // Class and gauge decide which copy is read. For class 9, a gauge of 100 counts as strong
        // and 99 as weak, and the two read different copies. A 2 there gives a chance of 500,
        // another value 50.
        u32 trait; // the copy that holds 2 (others hold 1)
        u8 meter;
        u32 moves_b;
        std::vector<s16> draws;
        Choice outcome;
    };
    // The first draw is the skill test and the second the trait chance. If both pass and the meter
    // and move bits fit, 57 follows after two draws; if a bit is missing, a picker takes over with
    // a third. The last row also ends in 57, so just its count of 3 tells that picker 2 chose it.
    // A failed chance ends with none and does not reach a picker.
    const Case cases[] = {
        {"the skill test fails", 9, 100, 0x80166F94, 0, 0, {501}, none(1)},
        {"another class draws only the skill test", 10, 100, 0x80166F94, 0, 0, {0}, none(1)},
        {"class 9, strong: byte +0x19 is 2, chance 500", 9, 100, 0x80166F94, 0x04, 0x2000, {0, 500}, chose(57, 2)},
        {"class 13, strong, chance 500 fails", 13, 100, 0x80166F94, 0x04, 0x2000, {0, 501}, none(2)},
        {"class 9, weak: byte +0x1A is not 2, chance 50", 9, 99, 0x80166F94, 0x04, 0x2000, {0, 51}, none(2)},
        {"class 9, weak: byte +0x1A is 2", 9, 99, 0x80166EA8, 0x04, 0x2000, {0, 500}, chose(57, 2)},
        {"class 8, strong: byte +0x1E", 8, 150, 0x8016EA70, 0x04, 0x4000, {0, 500}, chose(57, 2)},
        {"class 8, weak: byte +0x1F", 8, 0, 0x80168434, 0x04, 0x4000, {0, 500}, chose(57, 2)},
        {"class 8 needs its own move bit, then picker 1", 8, 0, 0x80168434, 0x04, 0x2000, {0, 500, 0}, chose(59, 3)},
        {"class 9 without the meter bit: picker 2", 9, 100, 0x80166F94, 0x00, 0x2000, {0, 500, 0}, chose(57, 3)},
    };
    for (const Case& k : cases) {
        ListScene fresh;
        fresh.put_class(k.seen);
        // Above 30, so handler 57 adds no draw of its own to the counts.
        fresh.put_estimate(60);
        fresh.w.put_u16(fresh.c + rec::target_gauge_estimate, static_cast<u16>(k.gauge));
        // One copy holds 2 and the rest 1. Reading the wrong one would lower the chance to 50, and
        // the draw of 500 would then fail.
        for (const u32 copy : {0x80166F94u, 0x80166EA8u, 0x8016EA70u, 0x80168434u}) {
            fresh.w.put_u8(copy, copy == k.trait ? 2 : 1);
        }
        fresh.w.put_u8(fresh.a + actor::meter_flags, k.meter);
        fresh.put_profile_word(0x38, k.moves_b);
        // Needed by the check behind id 274, which picker 1 reaches in the row where class 8 lacks
        // its own move bit.
        fresh.put_profile_word(0x34, 0x40000);
        // Picker 1 holds 274 (handler 59 against class 8), picker 2 holds
        // 256 (handler 57).
        fresh.put_list(list_1, {{274, false}});
        fresh.put_list(list_2, {{256, false}});
        fresh.w.put_u16(fresh.c + rec::control_flags, 0x0010);
        const Choice seen = fresh.run(func_801041D0, k.draws);
        EXPECT_EQ(seen, k.outcome) << k.name;
    }
}

} // namespace
} // namespace special_lists_cases
