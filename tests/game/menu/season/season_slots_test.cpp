// The slot screen set-up and a new season: every summary afresh, defaults
// for an empty slot, and the roster and pairs rebuilt around the user.
#include "../season_world.hpp"

#include "game/functions.hpp"
#include "game/menu/actions.hpp"
#include "game/menu/menu_item.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/preset_setup_record.hpp"
#include "game/menu/season/season_work_area.hpp"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace menu_test {
namespace {

namespace item = game::menu_item;
namespace selection = game::menu_selection_state;

constexpr u32 saved_slot = 0x55E0;
constexpr u32 saved_slot_size = 220;

using Pairs = std::vector<std::array<u8, 2>>;

class SeasonSlots : public ::testing::Test {
protected:
    SeasonWorld w;

    SeasonSlots() { w.put_u16(selection::mode, 1); }
    u32 saved(u32 s) const { return w.SaveWorld::image() + saved_slot + saved_slot_size * s; }
    // A used slot s packed from the work area as the test leaves it.
    void pack(u32 s) {
        w.call(func_800F2E58, {s});
        // Filling the work area with 0x5A afterwards makes later checks depend on the unpack, not
        // on values left over from the set-up.
        w.put_bytes(work::at, std::vector<u8>(work::size, 0x5A));
    }
    // Writes the user as entry 0 and the partner as entry 1. They go in as ids, while the roster,
    // pairs and summaries hold indexes.
    void choose(u32 a, u8 colour_a, u32 b, u8 colour_b) {
        w.entry(0, static_cast<s16>(SeasonWorld::id_for(a)), colour_a, 0);
        w.entry(1, static_cast<s16>(SeasonWorld::id_for(b)), colour_b, 0);
    }
    // The slot number is stored before the call because the call takes no argument and finds its
    // slot in memory. The result is the next screen.
    u32 start(u32 s) {
        w.put_u8(season::slot, static_cast<u8>(s));
        return w.call(func_8014BF54);
    }
    static std::vector<u8> flat(const Pairs& p) {
        std::vector<u8> out;
        for (const auto& q : p) {
            out.push_back(q[0]);
            out.push_back(q[1]);
        }
        return out;
    }
    // Pair n is {50 + 2n, 51 + 2n}, from {50, 51} up to {90, 91}. The rule is spelled out here so
    // that the expected pairs do not come from the code under test.
    static Pairs default_pairs() {
        Pairs p;
        for (u8 n = 0; n < 21; n++) {
            p.push_back({static_cast<u8>(50 + 2 * n), static_cast<u8>(51 + 2 * n)});
        }
        return p;
    }
};

TEST_F(SeasonSlots, SetUpUnpacksEverySlotAndLeavesTheButtonsAtHome) {
    // Slots 0 and 2 get different users and weeks and slot 1 stays empty, so a summary filled from
    // the wrong slot would show.
    w.user(7, 60);
    w.put_u8(work::week, 5);
    pack(0);
    w.user(9, 61);
    w.put_u8(work::week, 12);
    pack(2);
    for (u32 r = 0; r < season::record_count; r++) {
        w.put_place(r, 0, 0x111);
    }
    w.put_u8(season::slot, 2);
    w.put_u8(game::preset_setup_record::current, 4);
    w.put_u16(season::screen_state, 2);
    w.put_u16(game::menu_actions::cancel_buttons, 0x207);
    // Starting the 13 items at 0x0002 makes both outcomes visible: items 0 to 7 have to end at
    // 0x0003 and the slot buttons 8 to 10 at 0.
    for (u32 j = 0; j < 13; j++) {
        w.put_u16(w.slot_item(j) + item::flags, 0x0002);
    }
    neighbours().calls.clear();

    EXPECT_EQ(w.call(func_8014BE24), 13u);
    const auto unpacks = calls_of("func_800F33B0");
    ASSERT_EQ(unpacks.size(), 3u);
    // The order matters because the slots share one work area: slot 2 comes last, so its user, 9,
    // is what remains there.
    for (u32 s = 0; s < 3; s++) {
        EXPECT_EQ(unpacks[s].args[0], s);
    }
    EXPECT_EQ(w.u8_at(season::summary(0) + season::summary_index_a), 7);
    EXPECT_EQ(w.u16_at(season::summary(0) + season::summary_week), 5);
    EXPECT_EQ(w.u8_at(season::summary(1) + season::summary_index_a), 0);
    EXPECT_EQ(w.u8_at(season::summary(2) + season::summary_index_a), 9);
    EXPECT_EQ(w.u16_at(game::season_work_area::at), SeasonWorld::id_for(9)) << "the work area holds the last slot";
    EXPECT_EQ(w.u8_at(season::slot), 0);
    EXPECT_EQ(w.u8_at(game::preset_setup_record::current), 0);
    EXPECT_EQ(w.u16_at(season::screen_state), 0);
    for (u32 r = 0; r < season::record_count; r++) {
        EXPECT_EQ(w.place(r, 0), 0) << r;
    }
    EXPECT_EQ(w.u16_at(w.slot_item(5) + item::parameter), 0);
    for (u32 j = 0; j < 8; j++) {
        EXPECT_EQ(w.flags(j), 0x0003) << j;
    }
    for (u32 j = 0; j < 3; j++) {
        EXPECT_EQ(w.flags(8 + j), 0) << j;
        EXPECT_EQ(w.kind(8 + j), 0x6B00 + j);
    }
    EXPECT_EQ(w.u16_at(game::menu_actions::cancel_buttons), 0);
    EXPECT_EQ(w.kind(11), 0x7000);
    EXPECT_EQ(w.kind(12), 0x7001);
    // Button 8 belongs to slot 0, the slot now selected.
    EXPECT_EQ(w.u16_at(season::cursor), 8);
}

TEST_F(SeasonSlots, NewSeasonOnAnEmptySlotTakesTheDefaults) {
    choose(10, 2, 60, 3);
    w.put_u8(work::roster, 0x33); // overwritten by the unpack of the empty slot
    const u32 v0 = start(1);
    EXPECT_EQ(v0, 13u) << "the slot screen opens the new season's slot";
    EXPECT_EQ(w.u16_at(game::menu_actions::cancel_buttons), 0x207);
    ASSERT_EQ(calls_of("func_8015259C").size(), 1u);
    // The opening code is 0x6B00 plus the slot number, so slot 1 gives 0x6B01.
    EXPECT_EQ(calls_of("func_8015259C")[0].args[0], 0x6B01u);

    std::vector<u8> roster;
    // The run 6 to 44 has 39 indexes, 38 without the user. Cutting it to 37 drops 44 and leaves
    // the last two ordinary places for partner 60 at 37 and user 10 at 38.
    for (u8 x = 6; x <= 44; x++) {
        if (x != 10) {
            roster.push_back(x);
        }
    }
    roster.resize(37);
    roster.push_back(60);
    roster.push_back(10);
    // These are the optional places 39 to 48, where 0 means empty.
    for (u8 x : {45, 4, 46, 5, 47, 48, 49, 0, 0, 0}) {
        roster.push_back(x);
    }
    EXPECT_EQ(w.roster(), roster);
    Pairs pairs = default_pairs();
    // Partner 60 comes out of default pair 5, {60, 61}, and 42 stands in beside 61. The user's own
    // pair goes to place 17, over the default {84, 85}.
    pairs[5] = {42, 61};
    pairs[17] = {10, 60};
    EXPECT_EQ(w.pairs(), flat(pairs));
    // One holder for each title in order, 44, 50, 43, 42 and 41; the sixth byte, 51, is the second
    // member of the pair that holds title 2.
    EXPECT_EQ(w.bytes_at(work::holders, 6), (std::vector<u8>{44, 50, 43, 42, 41, 51}));

    const u32 s = season::summary(1);
    EXPECT_EQ(w.u8_at(s + season::summary_index_a), 10);
    EXPECT_EQ(w.u8_at(s + season::summary_index_b), 60);
    EXPECT_EQ(w.u8_at(s + season::summary_colour_a), 2);
    EXPECT_EQ(w.u8_at(s + season::summary_colour_b), 3);
    EXPECT_EQ(w.u16_at(s + season::summary_week), 1);
    EXPECT_EQ(w.u8_at(work::week), 1);
    EXPECT_EQ(w.u16_at(season::screen_state), 1);
    EXPECT_EQ(w.u16_at(game::season_work_area::at), SeasonWorld::id_for(10));
    EXPECT_EQ(w.u16_at(work::id_b), SeasonWorld::id_for(60));
    EXPECT_EQ(w.u8_at(work::colour_a), 2);
    EXPECT_EQ(w.u8_at(work::colour_b), 3);
    EXPECT_EQ(w.u16_at(work::id_c), 0);
    EXPECT_EQ(w.u16_at(work::id_d), 0);
}

TEST_F(SeasonSlots, NewSeasonOnAUsedSlotKeepsItsListsAndClearsTheResults) {
    w.default_roster_and_pairs();
    std::vector<u8> roster = w.roster();
    // The swap makes the saved order differ from the default one, so a roster rebuilt from the
    // defaults would fail the test.
    std::swap(roster[0], roster[1]);
    roster[40] = 70; // optional places: kept unless emptied below
    roster[41] = 12; // the user's character
    roster[42] = 47; // locked
    roster[43] = 48; // lockable and unlocked
    roster[44] = 95; // no character
    w.put_roster(roster);
    w.put_bytes(work::holders, {1, 2, 3, 4, 5, 6});
    w.user(30, 31);
    w.put_u8(work::flags, 0x14);
    w.put_u8(work::state_mid, 3);
    w.put_u8(work::state_late, 2);
    w.put_u8(work::week, 40);
    for (u32 g = 0; g < 4; g++) {
        w.put_bytes(work::result(g), {9, 8, 7});
    }
    w.put_bytes(work::kept, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    pack(2);
    // Bit n of the mask unlocks entry n of the list, so 0b10 leaves 47 locked and unlocks 48.
    w.lockable({47, 48}, 0b10);
    choose(12, 1, 61, 0);

    start(2);
    std::vector<u8> expected;
    // The user is taken out and the others close up in their old order. The cut at 37 then drops
    // the last one, 44, as it does for an empty slot.
    for (u32 k = 0; k < 39 && expected.size() < 37; k++) {
        if (roster[k] != 12) {
            expected.push_back(roster[k]);
        }
    }
    expected.push_back(61);
    expected.push_back(12);
    for (u32 k = 39; k < 49; k++) {
        const u8 x = roster[k];
        // An optional place is emptied, not closed up, when it holds the user, a locked index or
        // no character. So 70 stays at place 40 and 48 at place 43.
        expected.push_back(x == 12 || x == 47 || x == 95 ? 0 : x);
    }
    EXPECT_EQ(w.roster(), expected);
    EXPECT_EQ(w.u8_at(work::roster + 38), 12) << "the user";
    EXPECT_EQ(w.u8_at(work::roster + 37), 61) << "the partner";
    // The holders survive a new season with the lists, unlike the results, flags and states
    // checked below, which go back to 0.
    EXPECT_EQ(w.bytes_at(work::holders, 6), (std::vector<u8>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(w.bytes_at(work::results, 24), std::vector<u8>(24, 0));
    EXPECT_EQ(w.bytes_at(work::kept, 10), std::vector<u8>(10, 0));
    EXPECT_EQ(w.u8_at(work::flags), 0);
    EXPECT_EQ(w.u8_at(work::state_mid), 0);
    EXPECT_EQ(w.u8_at(work::state_late), 0);
    EXPECT_EQ(w.u8_at(work::week), 1);
}

// Pairs before 17 close up when one is dropped, place 17 takes the new {a, b}, and the pairs after
// it keep their places. Each case compares the full list after a new season with the same user and
// partner.
TEST_F(SeasonSlots, PairRebuildFollowsTheUsersPairs) {
    const u8 a = 10;
    const u8 b = 20;
    auto with = [](const Pairs& base, const std::vector<std::pair<u32, std::array<u8, 2>>>& changes) {
        Pairs p = base;
        for (const auto& [n, v] : changes) {
            p[n] = v;
        }
        return p;
    };
    const Pairs d = default_pairs();
    struct Built {
        const char* what;
        Pairs old;
        Pairs expected;
    };
    std::vector<Built> cases;
    {
        // {a, b} as pair 3: dropped, the pairs after it move up by one.
        Pairs old = with(d, {{3, {b, a}}});
        Pairs n = old;
        // Old pairs 4 to 17 move to 3 to 16, so old pair 17 is kept although its own place is
        // overwritten.
        for (u32 j = 3; j < 17; j++) {
            n[j] = old[j + 1];
        }
        n[17] = {a, b};
        cases.push_back({"{a, b} dropped", old, n});
    }
    {
        // a and b in two pairs: the second one's other member joins the first.
        Pairs old = with(d, {{2, {a, 55}}, {6, {57, b}}});
        Pairs n = old;
        // 57, left alone when b leaves pair 6, takes a's place beside 55. Pair 6 is then dropped
        // and the later ones move up.
        n[2] = {57, 55};
        for (u32 j = 6; j < 17; j++) {
            n[j] = old[j + 1];
        }
        n[17] = {a, b};
        cases.push_back({"two pairs joined", old, n});
    }
    {
        // A lone b stays held: 42 stands in for it; after pair 17 a lone a
        // becomes 43, the next lone one 42.
        Pairs old = with(d, {{4, {b, 59}}, {19, {a, 89}}, {20, {b, 91}}});
        Pairs n = old;
        n[4] = {42, 59};
        // No pair is dropped in this case, so none moves up and the old pair 17 is overwritten.
        n[17] = {a, b};
        n[19] = {43, 89};
        n[20] = {42, 91};
        cases.push_back({"stand-ins alternate", old, n});
    }
    {
        Pairs old = with(d, {{18, {b, a}}});
        Pairs n = old;
        n[17] = {a, b};
        n[18] = {42, 43};
        cases.push_back({"{a, b} after pair 17", old, n});
    }
    {
        // With a in pairs 0 to 8, dropping, holding and joining take turns. Pair 0 is dropped; old
        // pair 2 is held until 0x63 from pair 3 joins its 0x62; 0x66 joins 0x65 the same way. Old
        // pair 8 is held too, but no later pair releases it, so it gets 42.
        Pairs old = d;
        for (u8 k = 1; k <= 8; k++) {
            old[k] = {a, static_cast<u8>(0x60 + k)};
        }
        old[0] = {a, b};
        Pairs n = old;
        n[0] = old[1]; // unchecked after the dropped pair
        n[1] = {0x63, 0x62};
        n[2] = old[4];
        n[3] = {0x66, 0x65};
        n[4] = old[7];
        n[5] = {42, 0x68};
        // Old pairs 0, 3 and 6 are gone, so the rest move up by three: old 9 to 19 land on 6 to
        // 16.
        for (u32 j = 6; j < 17; j++) {
            n[j] = old[j + 3];
        }
        n[17] = {a, b};
        cases.push_back({"hold and release in turn", old, n});
    }
    for (const Built& c : cases) {
        // The work area is rebuilt for each case, because pack leaves it filled with 0x5A and the
        // season before it changed the lists.
        w.default_roster_and_pairs();
        w.put_pairs(flat(c.old));
        w.user(a, b);
        pack(0);
        choose(a, 0, b, 0);
        start(0);
        EXPECT_EQ(w.pairs(), flat(c.expected)) << c.what;
    }
}

} // namespace
} // namespace menu_test
