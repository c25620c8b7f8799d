// The card marks of a week's ten matches and the line-ups of the
// many-entrant and eight-entrant matches. The draws of a line-up come from
// the generator's formula.
#include "../season_world.hpp"

#include "game/functions.hpp"
#include "game/menu/match_character_list.hpp"
#include "game/menu/match/match_setup.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace menu_test {
namespace season_marks_cases {
namespace {

namespace list = game::match_character_list;
namespace words = game::overlay_b_setup_words;
namespace match = game::menu_match;

// Goes into both the pick state and the expected draws; with two different values the expectation
// would no longer follow the generator. Being negative, it also covers the signed case.
constexpr s32 frame = -5;

// Starts the generator at counter 2 with seed 0xBEEF. The tests that work out a line-up beforehand
// pass the same two numbers to the helper, so both must change together.
class SeasonMarks : public ::testing::Test {
protected:
    SeasonWorld w;

    SeasonMarks() {
        w.default_roster_and_pairs();
        w.pick_state(2, 0xBEEF, frame);
    }
    u16 roster_id(u32 k) const { return SeasonWorld::id_for(w.u8_at(work::roster + k)); }
    // The two optional entrants the shuffle of the filled optional places gives.
    std::pair<u8, u8> drawn_optional(u32 counter, u32 seed) const {
        // Moves the filled optional places to the front, as the line-up does before it shuffles.
        // The search below runs over all ten, so the helper does not fit a roster with a single
        // filled place, where the line-up looks no further than the filled count; that test works
        // out its own expectation.
        std::array<u8, 10> q{};
        u32 n = 0;
        for (u32 k = 39; k < 49; k++) {
            if (w.u8_at(work::roster + k) != 0) {
                q[n++] = w.u8_at(work::roster + k);
            }
        }
        // Each swap takes two draws bounded by 5, so only the first five of the packed entrants
        // move and the later ones stay behind them. The counter goes up once per draw, and the
        // order of i and j matters for the result.
        for (int s = 0; s < 5; s++) {
            const u32 i = expected_pick(counter++, seed, frame, 5);
            const u32 j = expected_pick(counter++, seed, frame, 5);
            std::swap(q[i], q[j]);
        }
        std::vector<u8> found;
        for (u8 x : q) {
            if (x != 0 && found.size() < 2) {
                found.push_back(x);
            }
        }
        // An entrant that was not found becomes 0, which the line-up shows as an empty place.
        found.resize(2, 0);
        return {found[0], found[1]};
    }
    // Builds the 30 entrants from the last to the first: roster places 27 to 22, an optional one,
    // 21 to 12, the other optional one, then 11 to 0, or 6 + 1 + 10 + 1 + 12. The optional ones
    // stand at 6 and 17. When the user is moved from the last group to the front, they shift to 7
    // and 18.
    std::vector<u16> line_up(std::pair<u8, u8> o) const {
        std::vector<u16> l;
        for (s32 k = 27; k >= 22; k--) {
            l.push_back(roster_id(static_cast<u32>(k)));
        }
        l.push_back(o.first == 0 ? 0 : SeasonWorld::id_for(o.first));
        for (s32 k = 21; k >= 12; k--) {
            l.push_back(roster_id(static_cast<u32>(k)));
        }
        l.push_back(o.second == 0 ? 0 : SeasonWorld::id_for(o.second));
        for (s32 k = 11; k >= 0; k--) {
            l.push_back(roster_id(static_cast<u32>(k)));
        }
        return l;
    }
    std::vector<u16> listed() const {
        std::vector<u16> l;
        for (u32 o = 0; o < 30; o++) {
            l.push_back(w.u16_at(list::id_at(o)));
        }
        return l;
    }
};

TEST_F(SeasonMarks, MarksTheUsersCharactersAndTheTitleHolders) {
    w.user(10, 20, 1, 2);
    w.put_u16(work::id_c, id_of(30));
    const u32 n = 10; // event 1: entry 9 is negative
    struct Rec {
        u32 r;
        u8 kind;
        std::array<u16, 4> ids;
        std::array<u8, 4> expected;
    };
    const u16 a = id_of(10), b = id_of(20), c = id_of(30);
    // The user's mark is 0x10 plus the colour, the partner's is the colour alone or, in a pair
    // match, 0x20 plus it. The high digit of the kind names the title: 0x10 marks 44, 0x21 the
    // pair 50 and 51, and 0x53 marks 41, the fifth title's holder. In match 4 entrant 51 gets
    // nothing, since it holds another title. C is marked in match 2 but not in match 0.
    const Rec recs[] = {
        {0, 0x00, {a, b, c, id_of(11)}, {0x11, 0x02, 0, 0}},
        {5, 0x01, {a, b, c, 0}, {0x11, 0x22, 0, 0}},
        {2, 0x00, {c, a, 0, 0}, {0x08, 0x11, 0, 0}}, // the flagged match: C marked
        {3, 0x21, {SeasonWorld::id_for(50), SeasonWorld::id_for(51), a, b}, {0x40, 0x40, 0x11, 0x22}},
        {4, 0x10, {id_of(44), SeasonWorld::id_for(51), a, 0}, {0x40, 0, 0x11, 0}},
        {7, 0x53, {id_of(41), id_of(40), b, 0}, {0x40, 0, 0x02, 0}},
    };
    for (const Rec& rec : recs) {
        w.put_kind(rec.r, rec.kind);
        for (u32 p = 0; p < 4; p++) {
            w.put_place(rec.r, p, rec.ids[p]);
            // A value that no mark uses, so an expected 0 proves that the place was written and
            // not just left alone.
            w.put_u8(w.record(rec.r) + season::record_controls + p, 0x77);
        }
    }
    // The user stands in match 9, so a visit would turn the first 0x77 into 0x11.
    w.put_place(9, 0, a);
    w.put_bytes(w.record(9) + season::record_controls, {0x77, 0x77, 0x77, 0x77});
    w.call(func_8014F6A0, {n});
    for (const Rec& rec : recs) {
        for (u32 p = 0; p < 4; p++) {
            EXPECT_EQ(w.control(rec.r, p), rec.expected[p]) << "record " << rec.r << " place " << p;
        }
    }
    EXPECT_EQ(w.bytes_at(w.record(9) + season::record_controls, 4), std::vector<u8>(4, 0x77))
        << "a negative entry leaves its record";
}

TEST_F(SeasonMarks, TheSpecialKindsGetTheirLineUps) {
    w.user(10, 20);
    // The other eight matches get the plain kind, so only 1 and 6 ask for a line-up.
    for (u32 r = 0; r < 10; r++) {
        w.put_kind(r, 0);
    }
    w.put_kind(1, 4);
    w.put_kind(6, 5);
    w.call(func_8014F6A0, {0});
    EXPECT_EQ(w.place(1, 0), id_of(10)) << "the user first in the many-entrant match";
    // Roster place 0 closes the line-up, and moving the user to the front leaves it last.
    EXPECT_EQ(w.u16_at(list::id_at(29)), roster_id(0));
    EXPECT_EQ(w.place(6, 0), id_of(10)) << "the user in the eight-entrant match";
    EXPECT_EQ(w.control(6, 1), 0x11);
}

// The user's own place in the line-up has to be skipped after the move to the front; otherwise
// there would be 31 entrants and the user would appear twice.
TEST_F(SeasonMarks, ManyEntrantsWithTheUserListedComeUserFirst) {
    w.user(10, 20, 3, 0); // index 10 at place 4
    for (u32 s = 0; s < 4; s++) {
        // The 0x99 marks show which set-up words are written: slots 1 to 3 get controller 0 and
        // scale 5, while the controller of slot 0, the user's, stays as it was.
        w.put_u32(words::slot(words::slot_controllers, s), 0x99);
        w.put_u32(words::slot(words::slot_scales, s), 0x99);
    }
    const auto o = drawn_optional(2, 0xBEEF);
    std::vector<u16> expected = {id_of(10)};
    for (u16 id : line_up(o)) {
        if (id != id_of(10)) {
            expected.push_back(id);
        }
    }
    w.call(func_8014ED34, {w.record(0), 1});
    EXPECT_EQ(listed(), expected);
    EXPECT_NE(o.second, 0) << "two optional places drawn";
    EXPECT_EQ(w.u8_at(list::colour_at(0)), 3);
    for (u32 e = 1; e < 30; e++) {
        EXPECT_EQ(w.u8_at(list::colour_at(e)), 0) << e;
    }
    EXPECT_EQ(w.place(0, 0), id_of(10));
    // 0x10 for the user plus the colour 3; the same 3 also goes to entrant 0 in the list and to
    // the colour word of slot 0.
    EXPECT_EQ(w.control(0, 0), 0x13);
    for (u32 p = 1; p < 4; p++) {
        EXPECT_EQ(w.place(0, p), expected[p]) << p;
        EXPECT_EQ(w.control(0, p), 0) << p;
    }
    EXPECT_EQ(w.u32_at(words::slot(words::slot_ids, 0)), id_of(10));
    EXPECT_EQ(w.u32_at(words::slot(words::slot_colours, 0)), 3u);
    EXPECT_EQ(w.u32_at(words::slot(words::slot_controllers, 0)), 0x99u);
    for (u32 s = 1; s < 4; s++) {
        EXPECT_EQ(w.u32_at(words::slot(words::slot_ids, s)), expected[s]) << s;
        EXPECT_EQ(w.u32_at(words::slot(words::slot_colours, s)), 0u) << s;
        EXPECT_EQ(w.u32_at(words::slot(words::slot_controllers, s)), 0u) << s;
        EXPECT_EQ(w.u32_at(words::slot(words::slot_scales, s)), 5u) << s;
    }
    EXPECT_EQ(w.u8_at(work::state_late), 2);
}

TEST_F(SeasonMarks, ManyEntrantsWithoutTheUser) {
    w.user(44, 20, 2, 0); // place 38: in no line-up place
    const auto o = drawn_optional(2, 0xBEEF);
    // With a second argument of 0 only the card is made. The list is still written, but place 1
    // shows the user, marked 0x52 = 0x40 + 0x10 + colour 2, in place of the second entrant.
    w.call(func_8014ED34, {w.record(0), 0});
    EXPECT_EQ(listed(), line_up(o));
    EXPECT_EQ(w.place(0, 0), line_up(o)[0]);
    EXPECT_EQ(w.place(0, 1), id_of(44)) << "the card shows the user outside";
    EXPECT_EQ(w.control(0, 1), 0x52);
    EXPECT_EQ(w.u8_at(work::state_late), 0) << "the card leaves the state";

    // The first call used up draws, so the state is set back to get the same line-up again. With
    // the argument 1 the card shows the real second entrant, and the state becomes 1, against 2
    // when the user takes part.
    w.pick_state(2, 0xBEEF, frame);
    w.call(func_8014ED34, {w.record(1), 1});
    EXPECT_EQ(w.place(1, 1), line_up(o)[1]);
    EXPECT_EQ(w.u8_at(work::state_late), 1);
}

TEST_F(SeasonMarks, FewOptionalPlacesAreSearchedOnlyWithinTheFilledCount) {
    // The only filled place is packed to position 0, and the filled count is 1.
    w.put_bytes(work::roster + 39, {0, 0, 0, 0, 0, 0, 0, 47, 0, 0});
    u32 drawn = 0;
    for (u32 counter = 0; counter < 16; counter++) {
        w.user(10, 20);
        w.pick_state(counter, 0x1111 * (counter + 1), frame);
        // Where the five swaps leave the one filled place.
        u32 c = counter, seed = 0x1111 * (counter + 1), at = 0;
        for (int s = 0; s < 5; s++) {
            const u32 i = expected_pick(c++, seed, frame, 5);
            const u32 j = expected_pick(c++, seed, frame, 5);
            // Follows the filled place through one swap. From 0, the draws 0 and 3 take it to 3,
            // and a later 3 and 0 bring it back; a swap that names neither its position nor moves
            // anything leaves it there.
            at = at == i ? j : at == j ? i : at;
        }
        w.call(func_8014ED34, {w.record(0), 1});
        const std::vector<u16> l = listed();
        ASSERT_EQ(l.size(), 30u);
        // Entrant 0 is the user; the optional entrants stand at 7 and 18.
        EXPECT_EQ(w.u16_at(list::id_at(7)), at == 0 ? id_of(47) : 0) << counter;
        // One filled place can supply one entrant at most, so the second stays empty whatever the
        // draws.
        EXPECT_EQ(w.u16_at(list::id_at(18)), 0) << counter;
        drawn += at == 0 ? 1 : 0;
    }
    // Makes sure that the sixteen rounds met both outcomes; otherwise one side of the check above
    // would never be tried.
    EXPECT_GT(drawn, 0u);
    EXPECT_LT(drawn, 16u) << "the swaps move the filled place away in some draws";
}

TEST_F(SeasonMarks, EightEntrants) {
    struct Case {
        const char* what;
        u32 a;
        u8 percentage;
        bool same_places;
        bool user;
    };
    // Index 44 stands at roster place 38, which neither the fixed places nor the candidates reach,
    // so it gets in only through a percentage of at least 70 or two equal places. 70 and 69 test
    // both sides of that limit.
    const Case cases[] = {
        {"listed", 10, 0, false, true},      // place 4: a candidate, maybe drawn
        {"fixed place", 14, 0, false, true}, // place 8
        {"winning", 44, 70, false, true},    {"same places", 44, 0, true, true}, {"outside", 44, 69, false, false},
    };
    for (const Case& c : cases) {
        for (u32 f : {0u, 1u}) {
            // Both values of f start from a new world and the same pick state, so the card and the
            // match set-up make the same draws and must agree on whether the user takes part.
            SeasonWorld x;
            x.default_roster_and_pairs();
            x.user(c.a, 20, 1, 0);
            x.put_u8(work::result(5) + 3, c.percentage);
            x.put_place(0, 0, id_of(30));
            x.put_place(0, 1, c.same_places ? id_of(30) : id_of(31));
            x.pick_state(4, 0x5151, frame);
            neighbours().calls.clear();

            u32 counter = 4, seed = 0x5151;
            std::vector<u16> e;
            // Roster places 6 to 11 are always in, which is why index 14 at place 8 needs no luck.
            for (u32 k = 6; k < 12; k++) {
                e.push_back(SeasonWorld::id_for(x.u8_at(work::roster + k)));
            }
            // The sixteen candidates are the places around the fixed six: a draw of 0 to 5 is used
            // as it is, and 6 to 15 become 12 to 21. A draw of 4 therefore gives index 10.
            const u32 cand = expected_pick(counter++, seed, frame, 16);
            e.push_back(SeasonWorld::id_for(x.u8_at(work::roster + (cand < 6 ? cand : cand + 6))));
            bool listed = std::find(e.begin(), e.end(), id_of(c.a)) != e.end();
            if (!listed && (c.percentage >= 70 || c.same_places)) {
                e.push_back(id_of(c.a));
                listed = true;
            } else {
                u8 opt = 0;
                // Draws again over the ten optional places until a filled one comes up. Each empty
                // one costs a draw, which the counter must follow or the shuffle below would be
                // predicted wrongly.
                while (opt == 0) {
                    opt = x.u8_at(work::roster + 39 + expected_pick(counter++, seed, frame, 10));
                }
                e.push_back(SeasonWorld::id_for(opt));
            }
            if (c.a == 10) {
                // Index 10 stands at place 4, among the candidates.
                EXPECT_EQ(listed, cand == 4) << c.what;
            } else {
                EXPECT_EQ(listed, c.user) << c.what;
            }
            x.call(func_8014F1B8, {x.record(0), f});
            if (f == 0) {
                // A user who is left out is replaced on the card by the partner, and bit 0x40 is
                // added to the mark: 0x11 becomes 0x51.
                EXPECT_EQ(x.place(0, 0), listed ? id_of(c.a) : id_of(20)) << c.what;
                EXPECT_EQ(x.control(0, 1), listed ? 0x11 : 0x51) << c.what;
                continue;
            }
            EXPECT_EQ(x.u8_at(work::state_mid), listed ? 2 : 1) << c.what;
            // Eight swaps of two draws each over all eight entrants, made only for the match
            // set-up; the card ends before them.
            for (int s = 0; s < 8; s++) {
                const u32 i = expected_pick(counter++, seed, frame, 8);
                const u32 j = expected_pick(counter++, seed, frame, 8);
                std::swap(e[i], e[j]);
            }
            const auto entries = calls_of("func_80120670");
            ASSERT_EQ(entries.size(), 8u) << c.what;
            for (u32 i = 0; i < 8; i++) {
                EXPECT_EQ(entries[i].args[0], i) << c.what;
                EXPECT_EQ(entries[i].args[2] & 0xFFFF, e[i]) << c.what << " " << i;
                EXPECT_EQ(entries[i].args[3], e[i] == id_of(c.a) ? 0x11u : 0u) << c.what << " " << i;
                EXPECT_EQ(x.u16_at(0x8009EACC + 12 * i), e[i]) << c.what << " " << i;
            }
        }
    }
}

// With no filled optional place the search has to give up by itself. It ends after 64 draws and
// leaves the eighth entrant 0, but all eight entry calls are still made.
TEST_F(SeasonMarks, WithoutOptionalEntrantsTheEighthPlaceStaysEmpty) {
    w.user(44, 20);
    w.put_bytes(work::roster + 39, std::vector<u8>(10, 0));
    w.put_place(0, 0, id_of(30)); // two equal places would bring the user in
    w.put_place(0, 1, id_of(31));
    w.put_u32(match::pick_counter, 0);
    w.call(func_8014F1B8, {w.record(0), 1});
    const auto entries = calls_of("func_80120670");
    ASSERT_EQ(entries.size(), 8u);
    u32 empty = 0;
    for (const Call& c : entries) {
        // The empty entrant is counted and not looked up by position, because the shuffle can move
        // it to another place.
        empty += (c.args[2] & 0xFFFF) == 0 ? 1 : 0;
    }
    EXPECT_EQ(empty, 1u);
    EXPECT_EQ(w.u32_at(match::pick_counter), 1u + 64 + 16) << "the candidate, 64 bounded draws, the shuffle";
}

} // namespace
} // namespace season_marks_cases
} // namespace menu_test
