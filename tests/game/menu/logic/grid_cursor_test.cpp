#include "../frame_world.hpp"

#include "game/functions.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/logic/main_logic.hpp"
#include "game/menu/menu_item.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/pairing_record.hpp"
#include "game/menu/selection.hpp"
#include "game/menu/selection_entry.hpp"
#include "game/menu/title_record.hpp"
#include "game/overlay_a/pak/message_box.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"

#include <gtest/gtest.h>

namespace menu_test {
namespace {

namespace logic = game::menu_logic;
namespace item = game::menu_item;
namespace entry = game::selection_entry;
namespace sel = game::menu_selection;

u32 cell(u32 k) {
    return game::pairing_record::table + 8 * k;
}

std::vector<std::string> overlay_a_steps;
void overlay_a_step(u8*, guest_context*) {
    overlay_a_steps.push_back("800F23CC");
}

// Grid mode g in game mode m, the cursor stopped on cell 0 of four.
struct GridWorld : FrameWorld {
    // State stopped with progress 0 makes the next call begin a move. The cell's last two bytes, 9
    // and 25, differ so that a test can tell which side was taken.
    GridWorld(u16 m, s32 g, bool last_cell = false) {
        overlay_a_steps.clear();
        stand_in(logic::grid_overlay_a_step, overlay_a_step);
        if (last_cell) {
            // No next cell in the pairing table: the move that arrives is the last.
            S7DataImage d = standard_s7_data();
            for (auto& row : d.pairing_rows) {
                row[2] = 0;
            }
            d.write(*this);
        }
        put_u16(game::menu_selection_state::mode, m);
        put_u32(game::menu::return_choice, static_cast<u32>(g));
        put_u32(logic::grid_state, logic::grid_stopped);
        put_u32(logic::grid_progress, 0);
        put_u32(game::pairing_record::current, 0);
        put_u16(game::menu_selection_state::entry_count, 4);
        put_u16(sel::slide, 0);
        // The fractional base shows up in y but not in x, which lets the position test tell the
        // two apart.
        put_f64(logic::grid_y_base, 0.5);
        put_u32(game::pairing_record::column_1_count, 0x7F);
        put_bytes(cell(0), {0, 0, 9, 25});
    }
    u32 cursor() const { return item_at(9, 1); }
};

// The expected 2, 5, 10 grow by 1, 3, 5, so progress after n further calls is 1 + n x n: 226 after
// fifteen, still short of 256, and 257 after sixteen. The call that starts the move is not counted
// among the sixteen.
TEST(GridCursor, AMoveSpeedsUpAndStopsOnItsSixteenthFrame) {
    GridWorld w(5, 2);
    w.call(func_80124D78);
    EXPECT_EQ(w.u32_at(logic::grid_progress), 1u);
    EXPECT_EQ(w.u32_at(logic::grid_state), static_cast<u32>(logic::grid_moving));
    EXPECT_EQ(w.u16_at(w.cursor() + item::kind), 0x1319u); // cell byte +3 (G is not 1)
    std::vector<u32> progress;
    u32 frames = 0;
    // The limit of 100 keeps a move that never ends from hanging the test; the frame count then
    // fails instead.
    while (w.u32_at(game::menu::return_choice) != 0 && frames < 100) {
        w.call(func_80124D78);
        frames++;
        progress.push_back(w.u32_at(logic::grid_progress));
    }
    EXPECT_EQ(frames, 16u);
    ASSERT_GE(progress.size(), 3u);
    EXPECT_EQ(progress[0], 2u);
    EXPECT_EQ(progress[1], 5u);
    EXPECT_EQ(progress[2], 10u);
    EXPECT_EQ(progress.back(), 0u);
    EXPECT_EQ(w.u32_at(logic::grid_state), static_cast<u32>(logic::grid_stopped));
    EXPECT_TRUE(w.u16_at(w.cursor() + item::flags) & item::flag_hide);
}

// One call is enough here: the mode is cleared with progress still 0, and the cell's bytes 9 and
// 25 have already reached side_a and side_b.
TEST(GridCursor, GridModesThreeAndFourEndAtOnce) {
    for (s32 g : {3, 4}) {
        GridWorld w(5, g);
        w.call(func_80124D78);
        EXPECT_EQ(w.u32_at(game::menu::return_choice), 0u) << g;
        EXPECT_EQ(w.u32_at(logic::grid_progress), 0u);
        EXPECT_EQ(overlay_a_steps.size(), 1u); // mode 5 without a pick
        EXPECT_EQ(w.u16_at(game::menu_selection_state::side_a), 9u);
        EXPECT_EQ(w.u16_at(game::menu_selection_state::side_b), 25u);
    }
}

TEST(GridCursor, APairCommitPastTheTableWritesZeros) {
    GridWorld w(0x25, 2, true);
    w.put_u32(logic::grid_state, logic::grid_moving);
    // 250 + 10 = 260 passes 256, so the single call below completes the move and commits.
    w.put_u32(logic::grid_progress, 250);
    w.put_u32(logic::grid_speed, 10);
    w.put_u16(game::menu_selection_state::entry_count, 3);
    w.put_u32(game::title_record::current, 0xFFFFFFFFu);
    w.put_u16(game::menu::screen_id, 9);
    // The setup words are filled with 0x77 beforehand, so the zeros expected later prove that the
    // commit wrote them.
    for (u32 k = 0; k < 2; k++) {
        w.put_u32(game::overlay_b_setup_words::slot_ids + 4 * k, 0x77);
        w.put_u32(game::overlay_b_setup_words::slot_colours + 4 * k, 0x77);
    }
    w.put_u32(game::overlay_b_setup_words::slot_controllers, 0x77);
    w.call(func_80124D78);

    EXPECT_EQ(w.u32_at(game::message_box::code_word), 25u);
    for (u32 k = 0; k < 2; k++) {
        EXPECT_EQ(w.u32_at(game::overlay_b_setup_words::slot_ids + 4 * k), 0u);
        EXPECT_EQ(w.u32_at(game::overlay_b_setup_words::slot_colours + 4 * k), 0u);
    }
    EXPECT_EQ(w.u32_at(game::overlay_b_setup_words::slot_controllers), 0u);
    EXPECT_EQ(w.u32_at(game::pairing_record::current), 2u);
    // The 25 from byte +3 of cell 0 is carried into byte +2 of cell 2, the cell that has become
    // current.
    EXPECT_EQ(w.u8_at(cell(2) + 2), 25u);
    const auto next = calls_of("func_8014A590");
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].args[1], 9u);
    EXPECT_EQ(w.u16_at(game::menu::screen_id), 33u) << "the leave step's event screen";
    EXPECT_EQ(w.u32_at(game::menu::return_choice), 0u);
}

// Byte +3 of the cell is 3 instead of 25, and the entries the setup words are expected to match
// are 6 and 7, that is 2 x 3 and 2 x 3 + 1.
TEST(GridCursor, APairCommitInsideTheTableTakesBothEntries) {
    GridWorld w(0x25, 2, true);
    w.put_bytes(cell(0), {0, 0, 9, 3});
    w.put_u32(logic::grid_state, logic::grid_moving);
    // 255 + 1 lands exactly on 256, which must already count as arrived.
    w.put_u32(logic::grid_progress, 255);
    w.put_u32(logic::grid_speed, 1);
    w.put_u32(game::title_record::current, 2);
    w.put_u16(entry::at(6) + entry::id, 0x141);
    w.put_u8(entry::at(6) + entry::slot_value, 2);
    w.put_u8(entry::at(6) + entry::controller, 3);
    w.put_u16(entry::at(7) + entry::id, 0x152);
    w.put_u8(entry::at(7) + entry::slot_value, 1);
    // The holder entry is prepared and the entry screen set up.
    neighbours().answers["func_80159764"] = {21};
    w.call(func_80124D78);
    EXPECT_EQ(w.u32_at(game::overlay_b_setup_words::slot_ids), 0x141u);
    EXPECT_EQ(w.u32_at(game::overlay_b_setup_words::slot_colours), 2u);
    EXPECT_EQ(w.u32_at(game::overlay_b_setup_words::slot_ids + 4), 0x152u);
    EXPECT_EQ(w.u32_at(game::overlay_b_setup_words::slot_colours + 4), 1u);
    // The controller expected is the one given to entry 6; the test sets none for entry 7.
    EXPECT_EQ(w.u32_at(game::overlay_b_setup_words::slot_controllers), 3u);
    EXPECT_EQ(w.u32_at(sel::side_choice), 0u);
    ASSERT_EQ(calls_of("func_80153D94").size(), 1u);
    EXPECT_EQ(calls_of("func_80153D94")[0].args[0], 12u);
    EXPECT_EQ(calls_of("func_80159764").at(0).args[0], 0x5113u);
    // The 21 set as the answer of func_80159764 must come through as the second argument here.
    EXPECT_EQ(calls_of("func_8014A590")[0].args[1], 21u);
}

// The position is from minus the truncated quotient. For 0 to 255, -255 / 256 truncates to 0 and
// the cursor stays at 0, whereas an arithmetic shift would round down to -1 and move it to 1. For
// 0 to 256 the quotient is -1, giving 0 + 1 = 1.
TEST(GridCursor, PositionsRoundTowardZero) {
    struct Case {
        s16 from;
        s16 to;
        float expected;
    };
    // (from - to) x progress 1: -255 / 256 gives 0, -256 / 256 gives -1.
    for (const Case& c : {Case{0, 255, 0.0f}, Case{0, 256, 1.0f}, Case{0, -256, -1.0f}, Case{10, 10, 10.0f}}) {
        GridWorld w(5, 2);
        // The points must be set after the world is built, since its constructor clears them. The
        // first two are starting points and the third is the destination; the first y is 0, so the
        // case from 10 shows that y starts from the second point.
        grid_points = {c.from, 0, c.from, c.from, c.to, c.to};
        w.call(func_80124A88, {cell(0)});
        EXPECT_EQ(w.f32_at(w.cursor() + item::x), c.expected) << c.to;
        EXPECT_EQ(w.f32_at(w.cursor() + item::y), static_cast<float>(0.5 + c.expected)) << c.to;
        EXPECT_EQ(w.u8_at(w.cursor() + item::alpha), 255u);
    }
}

// With ten entries and cell 8 current, the move starts at the third point of cell 6, here (5, 6),
// and ends at (0, 24), which does not come from grid_points. This case returns 1, the ordinary one
// below 0.
TEST(GridCursor, EndPointsOfTheLastMoveAndTheFirstPair) {
    GridWorld w(5, 1);
    w.put_u16(game::menu_selection_state::entry_count, 10);
    w.put_u32(game::pairing_record::current, 8);
    grid_points = {1, 2, 3, 4, 5, 6};
    // Four halfwords are written from this guest address: start x, start y, end x, end y.
    const u32 out = 0x80E00000u;
    EXPECT_EQ(w.call(func_80124924, {out, 0}), 1u);
    EXPECT_EQ(calls_of("func_80160F9C")[0].args[1], 6u); // 10 - 4
    EXPECT_EQ(w.u16_at(out + 0), 5u);
    EXPECT_EQ(w.u16_at(out + 2), 6u);
    EXPECT_EQ(w.u16_at(out + 4), 0u);
    EXPECT_EQ(w.u16_at(out + 6), 24u);

    // A cell whose two starts differ: both take the nearer one to 0 on their side.
    GridWorld u(5, 2);
    grid_points = {5, 2, 9, 4, 7, 8};
    EXPECT_EQ(u.call(func_80124924, {out, 0}), 0u);
    EXPECT_EQ(u.u16_at(out + 0), 5u); // from x: the smaller of 5 and 9
    EXPECT_EQ(u.u16_at(out + 2), 4u);
    EXPECT_EQ(u.u16_at(out + 4), 7u);
    EXPECT_EQ(u.u16_at(out + 6), 8u);
}

} // namespace
} // namespace menu_test
