// The slot screens 19 and 20 (slide, transforms, group step, random pick),
// the four-slot values and screen 9's row scrolls, on the selection world
// with characters 1..75 and their groups.
#include "../selection_world.hpp"

#include "game/functions.hpp"
#include "game/menu/item_description.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/menu_item.hpp"
#include "game/menu/menu_panel.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/selection.hpp"
#include "game/menu/selection_entry.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <vector>

namespace menu_test {
namespace {

namespace sel = game::menu_selection;
namespace entry = game::selection_entry;
namespace panel = game::menu_panel;
namespace item = game::menu_item;
namespace menu = game::menu;

// Index into sel::pose_records. The transform test writes this record and makes both panels'
// descriptions name it, so the two panels differ only in their side offsets.
constexpr u32 pose_index = 2;
// Guest memory for the reference matrix, clear of the world's own arrays, the last of which starts
// at 0x80D90000 and holds 24 items. Writing the reference here leaves the panels' matrices as the
// tested call made them.
constexpr u32 scratch_matrix = 0x80DA0000;

// Shared start state for the slot tests: screen 19, group 5, mode 2 and no characters in the
// groups. gtest builds a new fixture for each test, so state carries over only between passes of a
// loop inside one test.
class SlotScreens : public ::testing::Test {
protected:
    SelectionWorld w;

    SlotScreens() {
        // With the groups emptied first, a step or a random pick can stop only at a group that the
        // test itself fills.
        for (u32 r = 0; r < sel::slot_count; r++) {
            w.group(r, {});
        }
        w.put_u16(menu::screen_id, 19);
        slot(5);
        // A zero here together with mode 2 lets a character hold four slot values, 0 to 3. Mode 1,
        // or 0x80 in this word, reduces that to one per character, as FirstFreeFourSlotValue
        // checks.
        w.put_u32(menu::word_8017197C, 0);
        w.put_u16(game::menu_selection_state::mode, 0x0002);
    }
    // selection_word_a holds the index of the current group. The group step and the random pick
    // both read it as their start and write the group they settle on.
    void slot(u16 s) { w.put_u16(menu::selection_word_a, s); }
    // Offsets and velocities are stored as 16-bit halves and can be negative, so they must be read
    // back signed: 0xFFA0 is -96, not 65440.
    s16 half(u32 address) const { return static_cast<s16>(w.u16_at(address)); }
    // Reads the result register as signed, so that "still moving" or "no free value" compares as
    // -1 instead of 0xFFFFFFFF.
    s32 call_s(zarn::GuestFunction* f, std::initializer_list<u32> args = {}) {
        return static_cast<s32>(w.call(f, args));
    }
    // Characters index..index + n - 1 taking all four slot values.
    void take_all_four(u32 first_entry, u32 index) {
        // Four consecutive entries hold the same character with the values 0, 1, 2 and 3. No value
        // is left free, and a group with only that character offers nothing to pick.
        for (u32 f = 0; f < 4; f++) {
            w.entry(first_entry + f, static_cast<s16>(id_of(index)), static_cast<u8>(f), 0);
        }
    }
};

TEST_F(SlotScreens, SlideRunsDownToRestFromEitherSide) {
    // The step grows by 6 each frame: 6, 12, 18, 24, 30. From -96 that gives -90, -78, -60, -36,
    // -6. The sixth step of 36 would overshoot to 30, so the slide stops at 0 and its velocity is
    // cleared.
    for (s16 start : {static_cast<s16>(-96), static_cast<s16>(96)}) {
        w.put_u16(sel::slide, static_cast<u16>(start));
        w.put_u16(sel::slide_velocity, 0);
        std::vector<s16> seen;
        for (int f = 0; f < 6; f++) {
            w.call(func_8011F2DC);
            seen.push_back(half(sel::slide));
            // Both panels' states stay 1 while the slide runs and drop to 0 in the same frame that
            // it reaches rest, the sixth.
            const u16 running = f < 5 ? 1 : 0;
            EXPECT_EQ(w.u16_at(panel::at(19) + panel::state), running) << f;
            EXPECT_EQ(w.u16_at(panel::at(20) + panel::state), running) << f;
        }
        // The run from +96 mirrors the one from -96, so one expected list serves both with its
        // sign flipped.
        const s16 k = start < 0 ? 1 : -1;
        EXPECT_EQ(seen,
                  (std::vector<s16>{static_cast<s16>(-90 * k), static_cast<s16>(-78 * k), static_cast<s16>(-60 * k),
                                    static_cast<s16>(-36 * k), static_cast<s16>(-6 * k), 0}));
        EXPECT_EQ(half(sel::slide_velocity), 0);
    }
}

TEST_F(SlotScreens, TransformsComeFromThePoseRecordAndTheSlide) {
    const u32 r = sel::pose_records + sel::pose_record_size * pose_index;
    // The halves from offset 4 are the translation x, y, z and then the angles x, y, z. The
    // reference call below takes them in the other order, angles first, with a scale of 1 between.
    w.put_halves(r + 4, {100, static_cast<u16>(-20), 30, 10, 20, 45});
    for (u32 s : {19u, 20u}) {
        // The byte at offset 4 of a panel's description selects its pose record.
        w.put_u8(w.u32_at(panel::at(s) + panel::description) + 4, static_cast<u8>(pose_index));
    }
    w.put_u16(panel::at(19) + panel::side_offset, 40);
    w.put_u16(panel::at(20) + panel::side_offset, static_cast<u16>(-8));
    w.put_u16(sel::slide, 16);
    // Floats travel to the guest function as raw bit patterns in u32 arguments; a plain conversion
    // would pass 10 instead of the bits of 10.0f.
    const auto f = [](float v) { return std::bit_cast<u32>(v); };
    // Builds the expected matrix with the game's own matrix routine, so the comparison can be
    // exact over all 64 bytes. Only x varies, because the slide moves the panels along that axis
    // alone.
    const auto reference = [&](float x) {
        w.call(func_80030EC0, {scratch_matrix, f(10.0f), f(20.0f), f(45.0f), f(1.0f), f(x), f(-20.0f), f(30.0f)});
        return w.bytes_at(scratch_matrix, 64);
    };
    // Argument 0 gives the bare pose x of 100. Argument 1 gives pose x + side offset - slide: 100
    // + 40 - 16 = 124 for panel 19 and 100 - 8 - 16 = 76 for panel 20.
    for (u32 slid : {0u, 1u}) {
        w.call(func_8011F068, {slid});
        EXPECT_EQ(w.bytes_at(panel::at(19) + panel::node_matrix, 64), reference(slid ? 100.0f + 40 - 16 : 100.0f));
        EXPECT_EQ(w.bytes_at(panel::at(20) + panel::node_matrix, 64), reference(slid ? 100.0f - 8 - 16 : 100.0f));
    }
}

TEST_F(SlotScreens, GroupStepWrapsAndSlidesTheTwinIn) {
    struct Case {
        u16 from;
        s32 d;
        u32 screen;
        u32 group;
        u32 twin;
        s16 offset;
    };
    // The three cases wrap upward from 10 to 0, wrap downward from 0 to 10, and pass over the
    // empty groups 6 and 7 to reach 8. A step up slides from +96, a step down from -96.
    for (const Case& c : {Case{10, 1, 19, 0, 20, 96}, Case{0, -1, 20, 10, 19, -96}, Case{5, 1, 19, 8, 20, 96}}) {
        // The world outlives each pass of the loop, so the group filled by the previous case has
        // to be emptied or the step could stop there.
        for (u32 r = 0; r < sel::slot_count; r++) {
            w.group(r, {});
        }
        w.group(c.group, {id_of(3), id_of(4)});
        slot(c.from);
        w.put_u16(menu::screen_id, static_cast<u16>(c.screen));
        // A leftover velocity, which the step must clear; otherwise the new slide would start
        // faster than its first step of 6.
        w.put_u16(sel::slide_velocity, 7);
        for (u32 s : {19u, 20u}) {
            w.put_u16(panel::at(s) + panel::side_offset, 0x55);
            w.put_u16(panel::at(s) + panel::slide, 0x55);
            w.put_u16(panel::at(s) + panel::slide_speed, 0x55);
        }
        EXPECT_EQ(w.call(func_8011F3B0, {static_cast<u32>(c.d)}), c.twin) << c.from;
        EXPECT_EQ(w.u16_at(menu::selection_word_a), c.group);
        EXPECT_EQ(w.u32_at(menu::selection_list), sel::slot_record(c.group));
        EXPECT_EQ(half(sel::slide), c.offset);
        EXPECT_EQ(half(sel::slide_velocity), 0);
        // As x is pose + side offset - slide, the old panel starts at pose + 96 - 96, just where
        // it stood, and the twin at pose - 96. As the slide runs to 0, the twin arrives at the
        // pose and the old panel ends 96 beyond it.
        EXPECT_EQ(half(panel::at(c.screen) + panel::side_offset), c.offset);
        EXPECT_EQ(half(panel::at(c.twin) + panel::side_offset), 0);
        for (u32 s : {19u, 20u}) {
            EXPECT_EQ(w.u16_at(panel::at(s) + panel::slide), 0u);
            EXPECT_EQ(w.u16_at(panel::at(s) + panel::slide_speed), 0u);
        }
    }
}

TEST_F(SlotScreens, GroupStepSkipsGroupsWithNothingToPick) {
    w.group(6, {id_of(2)});
    // Group 6 is refused because its only character has no free value, 7 because its characters
    // are locked, and 8 because it is empty. The step from 5 therefore ends at 9.
    take_all_four(0, 2);
    w.group(7, {id_of(8), id_of(9)});
    w.lockable({8, 9}, 0); // locked characters
    w.group(9, {id_of(10), id_of(11)});
    slot(5);
    EXPECT_EQ(w.call(func_8011F3B0, {1}), 20u);
    EXPECT_EQ(w.u16_at(menu::selection_word_a), 9u);

    // Menu mode 130 takes a group of 7 or fewer characters even without a pick.
    w.put_u32(menu::word_8017197C, 130);
    slot(5);
    EXPECT_EQ(w.call(func_8011F3B0, {1}), 20u);
    EXPECT_EQ(w.u16_at(menu::selection_word_a), 6u);
    // Eight characters exceed the limit of 7, so group 6 is passed over again. Group 7 holds two
    // and is now accepted, although its characters are still locked.
    w.group(6, {id_of(2), id_of(2), id_of(2), id_of(2), id_of(2), id_of(2), id_of(2), id_of(2)});
    slot(5);
    w.call(func_8011F3B0, {1});
    EXPECT_EQ(w.u16_at(menu::selection_word_a), 7u) << "group 7 has two locked characters";
}

TEST_F(SlotScreens, GroupStepWithNothingAcceptableStopsAfterOneTurn) {
    // Group 3 is not empty but its one character is used up, so the search must test and refuse
    // it, then end when it comes back round to group 4.
    w.group(3, {id_of(2)});
    take_all_four(10, 2);
    slot(4);
    w.put_u32(menu::selection_list, sel::slot_record(4));
    // Marker values: a failed step must return before it starts a slide or touches the twin
    // panel's offset.
    w.put_u16(sel::slide, 0x1234);
    w.put_u16(panel::at(20) + panel::side_offset, 0x55);
    EXPECT_EQ(w.call(func_8011F3B0, {1}), 19u) << "the current screen";
    EXPECT_EQ(w.u16_at(menu::selection_word_a), 4u);
    EXPECT_EQ(w.u32_at(menu::selection_list), sel::slot_record(4));
    EXPECT_EQ(w.u16_at(sel::slide), 0x1234u);
    EXPECT_EQ(w.u16_at(panel::at(20) + panel::side_offset), 0x55u);
}

TEST_F(SlotScreens, FirstFreeFourSlotValue) {
    const s16 b = static_cast<s16>(id_of(12));
    // Values 0 and 2 are taken, so the lowest free one is 1. Character 13's entry has value 1 and
    // must not count against character 12, since the search matches on the character id.
    w.entry(3, b, 0, 0);
    w.entry(20, b, 2, 0);
    w.entry(21, static_cast<s16>(id_of(13)), 1, 0);
    EXPECT_EQ(call_s(func_801203B0, {id_of(12)}), 1);
    EXPECT_EQ(call_s(func_801203B0, {id_of(14)}), 0);
    w.entry(30, b, 1, 0);
    EXPECT_EQ(call_s(func_801203B0, {id_of(12)}), 3);
    w.entry(31, b, 3, 0);
    EXPECT_EQ(call_s(func_801203B0, {id_of(12)}), -1);

    w.put_u16(game::menu_selection_state::mode, 0x0001);
    EXPECT_EQ(call_s(func_801203B0, {id_of(12)}), -1) << "mode 1: one per character";
    EXPECT_EQ(call_s(func_801203B0, {id_of(14)}), 0);
    w.put_u16(game::menu_selection_state::mode, 0x0002);
    w.put_u32(menu::word_8017197C, 0x80);
    // Character 13 holds only value 1. With 0x80 in the word that single entry uses it up; with
    // the word back at 0, value 0 is free again.
    EXPECT_EQ(call_s(func_801203B0, {id_of(13)}), -1);
    w.put_u32(menu::word_8017197C, 0);
    EXPECT_EQ(call_s(func_801203B0, {id_of(13)}), 0);

    w.put_u16(game::menu_selection_state::mode, 0x8002);
    w.entry(0, static_cast<s16>(id_of(14)), 0, 0);
    EXPECT_EQ(call_s(func_801203B0, {id_of(14)}), -1) << "the locked first entry";
    w.entry(0, -1, 0, 0);
    // The same character and value moved from entry 0 to entry 1 count as an ordinary use again,
    // so the next free value is 1.
    w.entry(1, static_cast<s16>(id_of(14)), 0, 0);
    EXPECT_EQ(call_s(func_801203B0, {id_of(14)}), 1) << "only entry 0 is locked";
}

// The index of the first draw from a seed, as the generator gives it.
u32 first_draw(u32 seed) {
    // The remainder limits the drawn index to 0..50.
    return next_seed(seed) % 51;
}

TEST_F(SlotScreens, RandomPickInTheCurrentOrTheTwinGroup) {
    u32 seed = 1;
    // Finds a seed whose first draw is a nonzero index, so the pick can succeed on that draw and
    // the seed advances just once.
    while (first_draw(seed) == 0) {
        seed++;
    }
    const u32 index = first_draw(seed);
    // Puts a different character ahead of the drawn one. The drawn one is then at position 1,
    // which a selection merely left at 0 would not match.
    const u32 other = index == 1 ? 2 : 1;
    w.group(4, {id_of(other), id_of(index)});
    // Group 4 holds the drawn character both times. Starting in 4 keeps screen 19 and leaves the
    // offsets alone; starting in 6 changes the group, so the twin screen 20 is returned and both
    // side offsets are zeroed.
    for (u16 current : {static_cast<u16>(4), static_cast<u16>(6)}) {
        w.seed(seed);
        slot(current);
        w.put_u32(sel::twin_setup, 1);
        w.put_u16(panel::at(19) + panel::selected, 0);
        w.put_u16(panel::at(19) + panel::side_offset, 0x55);
        w.put_u16(panel::at(20) + panel::side_offset, 0x55);
        const u32 shown = w.call(func_80120474);
        EXPECT_EQ(w.seed(), next_seed(seed)) << "one draw";
        EXPECT_EQ(w.u16_at(menu::selection_count), 1u);
        EXPECT_EQ(w.u16_at(menu::selection_word_a), 4u);
        EXPECT_EQ(w.u32_at(sel::twin_setup), 0u);
        if (current == 4) {
            EXPECT_EQ(shown, 19u);
            EXPECT_EQ(w.u16_at(panel::at(19) + panel::selected), 1u);
            EXPECT_EQ(w.u16_at(panel::at(19) + panel::side_offset), 0x55u);
        } else {
            EXPECT_EQ(shown, 20u);
            EXPECT_EQ(w.u16_at(panel::at(19) + panel::selected), 9u);
            EXPECT_EQ(w.u16_at(panel::at(19) + panel::side_offset), 0u);
            EXPECT_EQ(w.u16_at(panel::at(20) + panel::side_offset), 0u);
        }
    }
}

TEST_F(SlotScreens, RandomPickWithNothingAcceptableGivesUpKeepingTheScreen) {
    // Nobody is in a group: every draw is refused.
    w.seed(77);
    slot(3);
    w.put_u32(sel::twin_setup, 1);
    w.put_u16(menu::selection_count, 0x44);
    EXPECT_EQ(w.call(func_80120474), 19u);
    EXPECT_EQ(w.u16_at(menu::selection_word_a), 3u);
    EXPECT_EQ(w.u32_at(sel::twin_setup), 1u);
    EXPECT_EQ(w.u16_at(menu::selection_count), 0x44u);
    u32 seed = 77;
    // The seed must have moved on by 1024 draws exactly. That pins the retry limit, without which
    // a pick with no acceptable character would not end.
    for (int i = 0; i < 1024; i++) {
        seed = next_seed(seed);
    }
    EXPECT_EQ(w.seed(), seed) << "a bounded number of draws";
}

// ---- Screen 9 ----

class RowScroll : public SlotScreens {
protected:
    static constexpr u32 items = 0x80DB0000;
    static constexpr u32 descs = 0x80DB2000;
    static constexpr u32 sentinel = 0xA5A5A5A5u;

    RowScroll() {
        w.put_u32(menu::pick_record, items);
        // Twenty items are laid out although the row slide places at most 18, so a write past the
        // end shows up in item 19.
        for (u32 j = 0; j < 20; j++) {
            const u32 it = items + item::size * j;
            w.put_u32(it + item::description, descs + 22 * j);
            // The description's first half is the item's base x, 10 per item. Item 5 at slide 8
            // must then land at 50 + 8 = 58, and a mixed-up index shows in the result.
            w.put_u16(descs + 22 * j, static_cast<u16>(10 * j));
            w.put_u32(it + item::x, sentinel);
            w.put_u32(it + item::y, sentinel);
            w.put_u16(it + item::parameter, 0xA5A5);
        }
        w.put_f64(sel::row_base_x, 200.5);
        w.put_f64(sel::row_bar_x, 300.25);
    }
    u32 at(u32 j) const { return items + item::size * j; }
    float x_of(u32 j) const { return w.f32_at(at(j) + item::x); }
    float y_of(u32 j) const { return w.f32_at(at(j) + item::y); }
    // Compares raw words instead of floats, so any write to x, y or the parameter is seen unless
    // it stores the marker itself.
    bool untouched() const {
        for (u32 j = 0; j < 20; j++) {
            if (w.u32_at(at(j) + item::x) != sentinel || w.u32_at(at(j) + item::y) != sentinel ||
                w.u16_at(at(j) + item::parameter) != 0xA5A5) {
                return false;
            }
        }
        return true;
    }
};

// On target with no velocity, the call returns 0 and skips placement. The frame of arrival also
// returns 0 but does place the rows, so 0 alone does not mean that nothing was written.
TEST_F(RowScroll, RowSlideAtRestWritesNothing) {
    w.put_u16(sel::row_targets + 2 * 3, 40);
    w.put_u16(sel::slide, 40);
    w.put_u16(sel::slide_velocity, 0);
    EXPECT_EQ(w.call(func_8011F5DC, {3}), 0u);
    EXPECT_TRUE(untouched());
}

TEST_F(RowScroll, RowSlideMovesTheRowsTowardTheTarget) {
    w.put_u16(sel::row_targets + 2 * 3, 48);
    w.put_u16(sel::slide, 0);
    w.put_u16(sel::slide_velocity, 0);
    w.put_u16(game::menu_selection_state::entry_count, 9);
    EXPECT_EQ(call_s(func_8011F5DC, {3}), -1);
    EXPECT_EQ(x_of(0), 8.0f);
    EXPECT_EQ(y_of(0), 24.0f);
    EXPECT_EQ(x_of(5), 58.0f);
    EXPECT_EQ(x_of(9), 98.0f - 120.0f) << "nine rows: items 9..16 move 120 left";
    EXPECT_EQ(x_of(16), 168.0f - 120.0f);
    EXPECT_EQ(x_of(17), 178.0f);
    EXPECT_EQ(x_of(18), 188.0f);
    EXPECT_EQ(w.u32_at(at(19) + item::x), sentinel) << "18 items at most";
    // The step grows by 8 each frame: 0 + 8 = 8, + 16 = 24, + 24 = 48, which meets the target
    // exactly on the third call.
    EXPECT_EQ(call_s(func_8011F5DC, {3}), -1);
    EXPECT_EQ(half(sel::slide), 24);
    EXPECT_EQ(call_s(func_8011F5DC, {3}), 0) << "arrives this frame";
    EXPECT_EQ(half(sel::slide), 48);
    EXPECT_EQ(x_of(0), 48.0f);
    w.put_u16(game::menu_selection_state::entry_count, 8);
    w.put_u16(sel::row_targets - 2, static_cast<u16>(-30));
    // The arrival cleared the velocity, so the way back toward -30 starts with a step of 8: 48 - 8
    // = 40. With eight entries, item 9 loses its shift of 120 and stands at 90 + 40 = 130.
    EXPECT_EQ(call_s(func_8011F5DC, {static_cast<u32>(-1)}), -1) << "a negative row index reads before the table";
    EXPECT_EQ(half(sel::slide), 40);
    EXPECT_EQ(x_of(9), 130.0f);
}

TEST_F(RowScroll, TwoAxisScrollNeedsNineRows) {
    w.put_u16(game::menu_selection_state::entry_count, 8);
    w.put_u16(game::menu_selection_state::side_a, 20);
    w.put_u16(game::menu_selection_state::side_b, 20);
    w.put_u16(sel::scroll_y, 0);
    w.put_u16(sel::slide, 0);
    EXPECT_EQ(w.call(func_8011F770), 0u);
    EXPECT_TRUE(untouched());
    EXPECT_EQ(w.u16_at(sel::scroll_y), 0u);
}

TEST_F(RowScroll, TwoAxisScrollPlacesRowsAndStopsAtTheBand) {
    w.put_u16(game::menu_selection_state::entry_count, 17); // rows 0..15 on items 1..16
    w.put_u16(game::menu_selection_state::side_a, 20);      // band [64, 64] vertically
    w.put_u16(game::menu_selection_state::side_b, 21);      // band [80, 80] horizontally
    w.put_u16(sel::scroll_y, 0);
    w.put_u16(sel::slide, 0);
    w.put_u16(sel::scroll_y_velocity, 0);
    w.put_u16(sel::slide_velocity, 0);
    EXPECT_EQ(call_s(func_8011F770), -1);
    EXPECT_EQ(half(sel::scroll_y), 8);
    EXPECT_EQ(half(sel::slide), 8);
    EXPECT_EQ(x_of(0), static_cast<float>(200.5 - 8));
    EXPECT_EQ(y_of(0), 16.0f);
    EXPECT_EQ(x_of(18), static_cast<float>(300.25 - 8));
    EXPECT_EQ(w.u16_at(at(0) + item::parameter), 0u);
    EXPECT_EQ(w.u16_at(at(18) + item::parameter), 0x8000u);
    EXPECT_EQ(w.u16_at(at(17) + item::parameter), 0x8000u);
    EXPECT_EQ(y_of(17), -48.0f);
    // Rows 0..15 (items 1..16): y 16 i - 8 - 32; while moving rows -1..8 are shown.
    EXPECT_EQ(y_of(1), -40.0f);
    EXPECT_EQ(y_of(10), 16.0f * 9 - 40);
    EXPECT_EQ(w.u16_at(at(9) + item::parameter), 0u) << "row 8";
    EXPECT_EQ(w.u16_at(at(10) + item::parameter), 1u) << "row 9";
    // Vertical: 8 -> 24 -> 48 -> 64 (stop); horizontal: 8 -> 24 -> 48 -> 80 (stop).
    EXPECT_EQ(call_s(func_8011F770), -1);
    EXPECT_EQ(call_s(func_8011F770), -1);
    // The fourth step is 32. Vertically 48 + 32 = 80 passes the band and is held at 64;
    // horizontally it lands on 80 exactly. Both axes come to rest in the same call, so it returns
    // 0.
    EXPECT_EQ(call_s(func_8011F770), 0);
    EXPECT_EQ(half(sel::scroll_y), 64);
    EXPECT_EQ(half(sel::slide), 80);
    // At rest the parameters carry the scroll in cells of 16: 64 / 16 = 4 and 80 / 16 = 5. Item 0
    // packs both, vertical in the upper bits; items 18 and 17 take one each, in place of the
    // 0x8000 they had while moving.
    EXPECT_EQ(w.u16_at(at(0) + item::parameter), (4u << 4) | 5u);
    EXPECT_EQ(w.u16_at(at(18) + item::parameter), 5u);
    EXPECT_EQ(w.u16_at(at(17) + item::parameter), 4u);
    EXPECT_EQ(y_of(17), -104.0f) << "the bar item: -40 - y";
    // At rest rows 4..11 are shown.
    EXPECT_EQ(w.u16_at(at(4) + item::parameter), 1u) << "row 3";
    EXPECT_EQ(w.u16_at(at(5) + item::parameter), 0u) << "row 4";
    EXPECT_EQ(w.u16_at(at(12) + item::parameter), 0u) << "row 11";
    EXPECT_EQ(w.u16_at(at(13) + item::parameter), 1u) << "row 12";
    w.put_u16(at(5) + item::parameter, 0x77);
    EXPECT_EQ(call_s(func_8011F770), 0);
    EXPECT_EQ(w.u16_at(at(5) + item::parameter), 0x77u) << "at rest nothing is placed";
}

TEST_F(RowScroll, TwoAxisScrollClampsToTheGrid) {
    w.put_u16(game::menu_selection_state::entry_count, 9); // top = 16
    w.put_u16(game::menu_selection_state::side_a, 2);      // near the start: band [(2 - 5) 16, (2 - 2) 16] = [-48, 0]
    w.put_u16(game::menu_selection_state::side_b, 30);     // band [224, 224], beyond the top
    w.put_u16(sel::scroll_y, static_cast<u16>(-20));
    w.put_u16(sel::slide, 10);
    w.put_u16(sel::scroll_y_velocity, 0);
    w.put_u16(sel::slide_velocity, 0);
    w.call(func_8011F770);
    // -20 already lies inside the band [-48, 0], so it is the grid's lower limit of 0, not the
    // band, that moves it.
    EXPECT_EQ(half(sel::scroll_y), 0) << "clamped up to 0";
    EXPECT_EQ(half(sel::scroll_y_velocity), 0);
    EXPECT_EQ(half(sel::slide), 16) << "-5 margins near the start: 10 -> 18, clamped to 16";
    EXPECT_EQ(half(sel::slide_velocity), 0);
}

} // namespace
} // namespace menu_test
