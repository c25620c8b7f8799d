#include "../menu_world.hpp"

#include "character_world.hpp"
#include "death_test.hpp"

#include "game/kernel/draw_node.hpp"
#include "game/overlay_loop/overlay_loop.hpp"
#include "game/menu/frame/draw_words.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/match/match_setup.hpp"
#include "game/menu/selection.hpp"
#include "game/menu/menu_item.hpp"
#include "game/menu/menu_panel.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/overlay_a/main_loop.hpp"
#include "game/overlay_a/menu_commands.hpp"
#include "game/overlay_a/pak/message_box.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "game/menu/pairing_record.hpp"
#include "game/overlay_a/background/screen_layouts.hpp"
#include "game/kernel/scene_object.hpp"

#include <gtest/gtest.h>

namespace {

using namespace menu_test;
namespace menu = game::menu;
namespace draw = game::menu_draw;
namespace object = game::scene_object;
namespace mp = game::menu_panel;

// The word in which the end test leaves its flags for the game thread.
constexpr u32 flags_word = game::overlay_loop::overlay_loop_flags;
// A pattern that differs from the flag values expected below (0, 1, 2, 3 and 6), so a word left
// alone can be told from one written with 0.
constexpr u32 flags_untouched = 0xA5A5A5A5u;

class LifeCycle : public ::testing::Test {
protected:
    // The screens the return paths set up get their items here, before a test calls start(),
    // because entry modes 2 and 5 already go into those paths during init.
    LifeCycle() {
        // The allocation record is reached through a function and is not a member, so it is
        // emptied here; the heap test reads the menu's blocks from index 0.
        character_test::neighbours().allocations.clear();
        // The pairing screen and the two summary screens the return paths set up.
        w.describe(9, std::vector<ItemSpec>(22));
        w.describe(21, std::vector<ItemSpec>(8));
        w.describe(22, std::vector<ItemSpec>(2));
    }

    // The entry mode is written first because init acts on it. The flags pattern goes in
    // afterwards, so whatever init did to that word cannot hide or fake a write by a later frame.
    void start(u16 entry_mode = 0) {
        w.put_u16(menu::entry_mode, entry_mode);
        w.init();
        w.put_u32(flags_word, flags_untouched);
    }
    // The depth is not in the scene node itself: the node's first_node word points to a draw node,
    // and the bias is a float in there.
    float depth_of(u32 node) const {
        return w.f32_at(w.u32_at(node + object::first_node) + game::draw_node::depth_bias);
    }

    MenuWorld w;
};

// Sizes and pointer words are parallel arrays in allocation order. The first two blocks are double
// buffers: 0x14000 is two list halves of 0xA000 and 0x8000 two vertex halves of 0x4000, the
// strides the frame test uses.
TEST_F(LifeCycle, InitTakesFourBlocksInOrderAndExitFreesThemTwoOneThreeFour) {
    start();
    const auto& allocations = character_test::neighbours().allocations;
    ASSERT_EQ(allocations.size(), 4u);
    const u32 sizes[] = {0x14000, 0x8000, 0xCC00, 0x5400};
    const u32 words[] = {draw::list_area, draw::vertex_pool, menu::item_pool, menu::slot_pool};
    for (u32 n = 0; n < 4; n++) {
        EXPECT_EQ(allocations[n].size, sizes[n]) << n;
        EXPECT_NE(allocations[n].address, 0u);
        EXPECT_EQ(w.u32_at(words[n]), allocations[n].address) << n;
    }
    EXPECT_EQ(w.u32_at(draw::parity), 0u);
    EXPECT_EQ(w.f32_at(menu::item_scale), 1.0f);
    EXPECT_EQ(w.u32_at(game::menu_commands::exit_request), 0u);
    EXPECT_EQ(calls_of("func_800EE220").at(0).args[0], menu::layout_table);
    // The save copies come first, then the layout table.
    const auto names = call_names();
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(names[0], "func_800F1D08");
    EXPECT_EQ(names[1], "func_800F1190");
    EXPECT_EQ(names[2], "func_800EE220");

    // Cleared so that the comparison sees the frees made by exit() and nothing earlier.
    character_test::neighbours().frees.clear();
    w.exit();
    EXPECT_EQ(character_test::neighbours().frees, (std::vector<u32>{allocations[1].address, allocations[0].address,
                                                                    allocations[2].address, allocations[3].address}));
}

// Follows the sibling chain from the root's first child through three fixed layer nodes into panel
// 0 and on through the panels. A node inserted or reordered anywhere breaks one of the next links
// checked here.
TEST_F(LifeCycle, TreeHangsTheLayerNodesThenThePanelsUnderTheRoot) {
    start();
    EXPECT_EQ(w.u32_at(menu::root_first_child), 0x8011B318u);
    struct Fixed {
        u32 node, kind, next;
        float depth;
    };
    // The third node's next link is panel 0's node, which joins the two parts of the chain. Its
    // depth bias has the opposite sign to the other two, -16384 against 16384.
    const Fixed fixed[] = {{0x8011B318, 0, 0x8011B128, 16384.0f},
                           {0x8011B128, 3, 0x8011C178, 16384.0f},
                           {0x8011C178, 5, mp::at(0) + mp::node, -16384.0f}};
    for (const Fixed& f : fixed) {
        EXPECT_EQ(w.u32_at(f.node + object::parent), game::main_loop::second_chain);
        EXPECT_EQ(w.u32_at(f.node + object::next_sibling), f.next);
        EXPECT_EQ(w.u8_at(f.node + object::draw_class), f.kind);
        EXPECT_EQ(w.u32_at(f.node + object::vertices), 0x80100118u);
        EXPECT_EQ(w.u32_at(f.node + object::display_list), 0x80100158u);
        EXPECT_EQ(depth_of(f.node), f.depth);
    }
    for (u32 i = 0; i < mp::count; i++) {
        EXPECT_EQ(w.u32_at(mp::at(i) + mp::node_parent), game::main_loop::second_chain) << i;
        // Panel 34 ends the chain with a zero link.
        EXPECT_EQ(w.u32_at(mp::at(i) + mp::node_next_sibling), i < 34 ? mp::at(i + 1) + mp::node : 0u) << i;
    }
}

TEST_F(LifeCycle, AZeroHeapBlockEndsTheProcessBeforeAnythingIsBuilt) {
    // In this style the child process runs the test again from its start up to the death
    // statement, so start() fails there and the parent goes on to the next value.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int failing : {0, 1, 2, 3}) {
        character_test::neighbours().allocations.clear();
        // The number is the first allocation that fails: 0 refuses the list area, 3 lets three
        // blocks through and refuses the slot pool. A zero block at any of the four places has to
        // end the process with the same message.
        character_test::neighbours().fail_allocations_from = failing;
        EXPECT_EXIT(start(), ::testing::ExitedWithCode(1),
                    "the game heap has no block of 0x[0-9A-F]+ bytes for the menu")
            << failing;
    }
}

TEST_F(LifeCycle, EntryModeZeroShowsScreenZero) {
    w.put_u32(game::menu_commands::fade, 0);
    start(0);
    EXPECT_EQ(w.u16_at(menu::screen_id), 0u);
    EXPECT_EQ(w.u32_at(game::menu_commands::fade), 0u);
    EXPECT_TRUE(calls_of("func_80140FA0").empty());
    EXPECT_EQ(calls_of("func_80120648").size(), 50u);
    // The last of the 50 records of 12 bytes, index 49: byte 0 holds 255 and byte 5 holds 50, one
    // more than the index.
    EXPECT_EQ(w.u8_at(menu::selection_result_bytes + 12 * 49), 255u);
    EXPECT_EQ(w.u8_at(menu::selection_result_bytes + 12 * 49 + 5), 50u);
    EXPECT_EQ(w.u16_at(game::menu_selection_state::entry_count), 8u);
    EXPECT_EQ(w.u16_at(game::menu_selection_state::choice_value), 8u);
    EXPECT_EQ(w.u32_at(menu::sound_request), 0xFFFFFFFFu);
    EXPECT_EQ(calls_of("func_800EE92C").at(0).args[0], 1u);
}

TEST_F(LifeCycle, EntryModeOneStartsBlackAndFadesInBy32) {
    start(1);
    EXPECT_EQ(w.u16_at(menu::screen_id), 1u);
    EXPECT_EQ(calls_of("func_80140FA0").size(), 1u);
    EXPECT_EQ(w.u32_at(game::menu_commands::fade), 255u);
    std::vector<u32> levels;
    for (int f = 0; f < 9; f++) {
        EXPECT_EQ(w.frame(), 0u);
        levels.push_back(w.u32_at(game::menu_commands::fade));
    }
    // Steps of 32 from 255 reach 31 after seven frames; the next would give -1, so the level stops
    // at 0 and stays there.
    EXPECT_EQ(levels, (std::vector<u32>{223, 191, 159, 127, 95, 63, 31, 0, 0}));
}

TEST_F(LifeCycle, AReturnIntoTheMenuTakesItsSelectionKindFromTheReturnFlags) {
    // No flag gives kind 1. Two rows set a pair of bits to pin the precedence: 0x1400 gives 0, so
    // 0x400 goes before 0x1000, and 0x6000 gives 3, so 0x2000 goes before 0x4000.
    const std::pair<u32, u32> cases[] = {{0x0, 1},     {0x400, 0},   {0x1400, 0},  {0x1000, 2},
                                         {0x2000, 3},  {0x4000, 4},  {0x8000, 5},  {0x10000, 6},
                                         {0x20000, 7}, {0x40000, 8}, {0x80000, 9}, {0x6000, 3}};
    for (const auto& [flags, kind] : cases) {
        w.put_u32(game::overlay_b_setup_words::result_word, flags);
        start(2);
        EXPECT_EQ(w.u32_at(menu::selection_kind), kind) << std::hex << flags;
        w.exit();
    }
    start(2);
    // Bit 0x40 of the mode clear: the screen from the start step, with command 83 pending.
    EXPECT_EQ(w.u16_at(menu::screen_id), 22u);
    EXPECT_EQ(w.u32_at(game::message_box::pending_command), 83u);
    EXPECT_EQ(w.u32_at(game::menu_commands::argument_word), static_cast<u32>(-2));
    EXPECT_EQ(w.u16_at(mp::at(22) + mp::state), 1u);
    EXPECT_EQ(w.u32_at(game::menu_commands::fade), 255u);
}

TEST_F(LifeCycle, ReturnPathsByTheModesLowBits) {
    struct Case {
        u16 mode;
        u16 players;
        u32 screen;
        const char* step;
    };
    // Kind 1 takes the return path; other kinds with bit 0x40 the start step
    // (the pairing screen's and the summary screen's own screens).
    // The season return brings the slot screen back.
    const Case cases[] = {{0x41, 3, 13, "func_80153828"},
                          {0x41, 8, 9, "func_80142738"},
                          {0x43, 3, 21, "func_80157FE0"},
                          {0x45, 8, 21, "func_80157FE0"}};
    for (const Case& c : cases) {
        // A fresh record for each row drops the answers and calls of the row before, so the counts
        // of one below belong to this row.
        neighbours() = Neighbours{};
        w.put_u32(menu::pick_record, data_at);
        w.put_u16(game::menu_selection_state::mode, c.mode);
        w.put_u16(game::menu_selection_state::entry_count, c.players);
        // Not zero on purpose, so the 0 expected afterwards shows that the path cleared the
        // history.
        w.put_u16(menu::history_depth, 9);
        neighbours().answers[c.step] = {c.screen};
        start(5);
        EXPECT_EQ(w.u16_at(menu::screen_id), c.screen) << c.step;
        EXPECT_EQ(calls_of(c.step).size(), 1u) << c.step;
        EXPECT_EQ(w.u16_at(menu::history_depth), 0u);
        // Screens 21 and 22 start their screen effect.
        if (c.screen == 21) {
            EXPECT_EQ(calls_of("func_8015E4C4").at(0).args[0], 22u) << c.step;
        }
        w.exit();
    }
    // The full pick also marks the choice.
    EXPECT_TRUE(calls_of("func_801507A4").empty());
    neighbours() = Neighbours{};
    w.put_u16(game::menu_selection_state::mode, 0x41);
    w.put_u32(game::overlay_b_setup_words::result_word, 2); // the second position won: class 2
    start(5);
    EXPECT_EQ(calls_of("func_801507A4").at(0).args[0], 0x42u);
    EXPECT_EQ(w.u16_at(menu::screen_id), 9u);
}

TEST_F(LifeCycle, ReturnPathOfKindsFiveAndElevenAndTheReset) {
    start();
    w.put_u32(menu::pick_record, data_at);
    // The pairing screen shows the current pairing's value, -3, in the record's byte.
    w.put_u16(game::menu_selection_state::entry_count, 8);
    // The lookup goes from the current pairing 0, through the first row kept for 8 entries, to row
    // 0 of the pairing rows. The byte there is 0xFD and has to be sign-extended, as the slide
    // steps are expected to receive -3 as a full word.
    w.put_u32(game::pairing_record::current, 0);
    w.put_u8(game::menu_match::pairing_first_rows + 8, 0);
    w.put_u8(game::menu_match::pairing_rows + game::menu_match::pairing_row_b, static_cast<u8>(-3));
    // Row -3's target lies 48 past where the pairing layout puts the slide (360):
    // the row slide moves 8, 16, then 24 and stops.
    w.put_u16(game::menu_selection::row_targets - 6, 360 + 48);
    for (u32 j = 0; j <= game::menu_selection::row_last_item; j++) {
        w.put_u32(data_at + game::menu_item::size * j + game::menu_item::description, data_at + 0x2000);
    }
    struct Case {
        u16 mode;
        u32 result;
    };
    // Kind 11 reopens the card slot screen.
    const Case cases[] = {{0x45, 9}, {0x4B, 13}, {0x47, 1}};
    for (const Case& c : cases) {
        neighbours() = Neighbours{};
        // The slide starts from rest in each case; a velocity left over would change the number of
        // steps.
        w.put_u16(game::menu_selection::slide, 0);
        w.put_u16(game::menu_selection::slide_velocity, 0);
        // Position bits map to classes one higher than the bit number: 8 is bit 3 and gives class
        // 4, which kind 5 stores as the return choice and kind 11 passes on as an argument.
        w.put_u32(game::overlay_b_setup_words::result_word, 8); // the fourth position won: class 4
        w.put_u16(game::menu_selection_state::mode, c.mode);
        w.put_u16(menu::history_depth, 4);
        w.put_u32(menu::return_choice, 0);
        EXPECT_EQ(w.call(func_8011FDDC), c.result) << c.mode;
        EXPECT_EQ(w.u16_at(menu::history_depth), 0u);
        if (c.mode == 0x45) {
            const auto steps = calls_of("func_8011F5DC");
            ASSERT_EQ(steps.size(), 3u);
            EXPECT_EQ(steps[0].args[0], static_cast<u32>(-3));
            EXPECT_EQ(w.u32_at(menu::return_choice), 4u);
        }
        if (c.mode == 0x4B) {
            EXPECT_EQ(calls_of("func_8014A2EC").at(0).args[0], 4u);
        }
        // Kind 7 has no path of its own and ends in the reset, seen by its 50 record calls and
        // result 1.
        if (c.mode == 0x47) {
            EXPECT_EQ(calls_of("func_80120648").size(), 50u);
            EXPECT_EQ(calls_of("func_80145BB8").size(), 1u);
        }
    }
}

// A replacement of the reset, installed in the function lookup as a mod's
// is: it counts its runs and answers with a result of its own.
u32 reset_replacement_runs = 0;
// Differs from the 1 the game's own reset returns, so the result alone tells which of the two ran.
constexpr u32 reset_replacement_result = 0x5Au;
// The result goes into guest register v0, where the caller looks for a return value. The counter
// is a global because a plain function has no fixture to reach.
void reset_replacement(u8*, guest_context* ctx) {
    reset_replacement_runs++;
    guest::set_reg(ctx, guest::v0, reset_replacement_result);
}

TEST_F(LifeCycle, OtherKindsOfTheReturnPathGoOnInTheResetTheLookupNames) {
    start();
    struct Case {
        u16 mode;
        const char* kind;
    };
    // Kinds 0, 7 and 15 are none of 1, 5 and 11.
    const Case cases[] = {{0x40, "0"}, {0x47, "7"}, {0x4F, "15"}};
    // Installed after start(), so the start itself still runs with the game's own reset.
    w.stand_in(menu::reset_continuation, reset_replacement);
    for (const Case& c : cases) {
        neighbours() = Neighbours{};
        reset_replacement_runs = 0;
        w.put_u16(game::menu_selection_state::mode, c.mode);
        // The replacement does not touch the history, so a 4 still there afterwards shows that the
        // path did not clear it before going on.
        w.put_u16(menu::history_depth, 4);
        EXPECT_EQ(w.call(func_8011FDDC), reset_replacement_result) << c.kind;
        EXPECT_EQ(reset_replacement_runs, 1u) << c.kind;
        // The path's own copy of the reset does not run beside it, and the
        // path leaves the history to the reset it went on in.
        EXPECT_TRUE(calls_of("func_80120648").empty()) << c.kind;
        EXPECT_TRUE(calls_of("func_80145BB8").empty()) << c.kind;
        EXPECT_EQ(w.u16_at(menu::history_depth), 4u) << c.kind;
    }
    // Kind 11 keeps its own path: the replacement is not run.
    neighbours() = Neighbours{};
    reset_replacement_runs = 0;
    w.put_u16(game::menu_selection_state::mode, 0x4B);
    w.call(func_8011FDDC);
    EXPECT_EQ(reset_replacement_runs, 0u);
    EXPECT_EQ(calls_of("func_8014A2EC").size(), 1u);
    // With the game's own reset back in the lookup the path resets the records.
    w.stand_in(menu::reset_continuation, func_8011FEFC);
    neighbours() = Neighbours{};
    w.put_u16(game::menu_selection_state::mode, 0x47);
    w.put_u16(menu::history_depth, 4);
    EXPECT_EQ(w.call(func_8011FDDC), 1u);
    EXPECT_EQ(calls_of("func_80120648").size(), 50u);
    EXPECT_EQ(w.u16_at(menu::history_depth), 0u);
}

TEST_F(LifeCycle, PulseRunsFastInTheUpperHalfAndSlowInTheLower) {
    start();
    // Each row is the old phase, the new phase and the pulse. The old phase picks the step: 16
    // down from 0x80 upwards, 4 below, with 0x00 wrapping to 0xFC. The pulse is a triangle over
    // the new phase: twice the phase below 0x80 (0x70 gives 0xE0), twice its distance from 255
    // above (0xFC gives 6).
    const std::array<u32, 3> cases[] = {{0x00, 0xFC, 6}, {0x80, 0x70, 0xE0}, {0x04, 0x00, 0}, {0x90, 0x80, 254}};
    for (const auto& [phase, next, value] : cases) {
        w.put_u8(menu::pulse_phase, static_cast<u8>(phase));
        w.frame();
        EXPECT_EQ(w.u8_at(menu::pulse_phase), next) << phase;
        EXPECT_EQ(w.u8_at(menu::pulse), value) << phase;
    }
}

TEST_F(LifeCycle, TheFrameFlipsItsHalvesAndStartsWithAnEndCommand) {
    start();
    const u32 lists = w.u32_at(draw::list_area);
    const u32 vertices = w.u32_at(draw::vertex_pool);
    // Init leaves parity at 0 and the frame flips it before building, so the first frame uses half
    // 1.
    for (u32 parity : {1u, 0u, 1u}) {
        w.frame();
        EXPECT_EQ(w.u32_at(draw::parity), parity);
        EXPECT_EQ(w.u32_at(draw::vertex_write), vertices + parity * 0x4000);
        EXPECT_EQ(w.u32_at(lists + parity * 0xA000), 0xDF000000u);
        // The layers are drawn from right behind it.
        EXPECT_EQ(w.u32_at(0x8011C188), lists + parity * 0xA000 + 8);
    }
}

// The request grows by 32 a frame, 1 + 32 * (f + 1): 33 after the first frame and 1025 after the
// 32nd. The 33rd would reach 1057 but is held at 1055, the value that ends the menu.
TEST_F(LifeCycle, ExitRequestOneFadesOutOverThirtyThreeFrames) {
    start();
    w.put_u32(game::menu_commands::exit_request, 1);
    std::vector<u32> requests;
    std::vector<u32> levels;
    u32 result = 0;
    for (int f = 0; f < 33; f++) {
        result = w.frame();
        requests.push_back(w.u32_at(game::menu_commands::exit_request));
        levels.push_back(w.u32_at(game::menu_commands::fade));
        if (f < 32) {
            EXPECT_EQ(result, 0u) << f;
        }
    }
    EXPECT_EQ(result, 1u);
    EXPECT_EQ(requests.front(), 33u);
    EXPECT_EQ(requests[31], 1025u);
    EXPECT_EQ(requests.back(), 1055u);
    for (int f = 0; f < 33; f++) {
        // The fade follows the request from 800 on: 769 still gives 0, and 1055 gives the full
        // 255.
        EXPECT_EQ(levels[f], requests[f] >= 800 ? requests[f] - 800 : 0u) << f;
    }
    EXPECT_EQ(levels[23], 0u); // 769
    EXPECT_EQ(levels.back(), 255u);
    EXPECT_EQ(w.u32_at(flags_word), flags_untouched) << "the idle-exit word is 0";
}

// The end test by the exit request: the intro's end (-2) hands the attract
// match over, its set-up made before the flags send the game thread to the
// match; no other request makes it.
TEST_F(LifeCycle, EndTestByExitRequestAndIdleExitWord) {
    struct Case {
        s32 request;
        s32 idle;
        u32 v0;
        u32 flags;
        bool attract_set_up;
    };
    // A request that has reached 1055 ends the menu, and the idle word then picks the flags: 0
    // leaves them alone, -2 writes 0, -1 and -5 write 2. The negative requests bring their own
    // flags, and -2 gives the same outcome with either idle word. At 500 the fade is still under
    // way, so nothing ends.
    const Case cases[] = {
        {2110, 0, 1, flags_untouched, false},
        {2110, -2, 1, 0, false},
        {2110, -5, 1, 2, false},
        {-1, -2, 0xFFFFFFFF, 3, false},
        {-3, -2, 1, 6, false},
        {-7, -2, 1, 1, false},
        {-2, 0, 1, 1, true},
        {-2, -2, 1, 1, true},
        {1055, -1, 1, 2, false},
        {500, -2, 0, flags_untouched, false},
    };
    start();
    neighbours().answers["func_80146F48"] = {0};
    for (const Case& c : cases) {
        // Clears the calls alone; replacing the whole record would also drop the answer set above
        // for func_80146F48.
        neighbours().calls.clear();
        w.put_u32(game::menu_commands::exit_request, static_cast<u32>(c.request));
        w.put_u32(menu::idle_exit, static_cast<u32>(c.idle));
        w.put_u32(flags_word, flags_untouched);
        EXPECT_EQ(w.frame(), c.v0) << c.request << " " << c.idle;
        EXPECT_EQ(w.u32_at(flags_word), c.flags) << c.request << " " << c.idle;
        // The menu stands at screen 0 here, and the transition is asked for at screen 34.
        EXPECT_TRUE(calls_of("func_800EE730").empty());
        const std::vector<Call> set_ups = calls_of("func_80146F48");
        ASSERT_EQ(set_ups.size(), c.attract_set_up ? 1u : 0u) << c.request << " " << c.idle;
        if (c.attract_set_up) {
            EXPECT_EQ(set_ups[0].args[0], 0xFFFFFFFFu) << "the attract set-up's negative argument";
        }
    }
}

// At screen 34 a finished request does not end the menu by itself: each frame asks func_800EE730
// with -1, -1 and returns 0 until that call is refused. Three frames make three calls, and the
// flags are written in the third.
TEST_F(LifeCycle, AtScreen34TheFinishWaitsForTheMovingLayers) {
    start();
    w.put_u16(menu::screen_id, 34);
    w.put_u32(game::menu_commands::exit_request, 1055);
    w.put_u32(menu::idle_exit, static_cast<u32>(-2));
    EXPECT_EQ(w.frame(), 0u);
    EXPECT_EQ(w.frame(), 0u);
    EXPECT_EQ(w.u32_at(flags_word), flags_untouched);
    // A camera channel running: the transition is refused.
    w.put_u32(game::screen_layouts::channel_direction, 1);
    EXPECT_EQ(w.frame(), 1u);
    EXPECT_EQ(w.u32_at(flags_word), 0u);
    const auto asked = calls_of("func_800EE730");
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].args[0], 0xFFFFFFFFu);
    EXPECT_EQ(asked[0].args[1], 0xFFFFFFFFu);
}

// A pending command freezes the fade at 200. Once it is cleared, a negative level rises by 16 a
// frame: -100 becomes -84, and -15 would pass zero to 1, so it stops at 0.
TEST_F(LifeCycle, NoFadeStepWhileACommandIsPending) {
    start();
    w.put_u32(game::menu_commands::fade, 200);
    w.put_u32(game::message_box::pending_command, 5);
    w.frame();
    EXPECT_EQ(w.u32_at(game::menu_commands::fade), 200u);
    w.put_u32(game::message_box::pending_command, 0);
    w.put_u32(game::menu_commands::fade, static_cast<u32>(-100));
    w.frame();
    EXPECT_EQ(static_cast<s32>(w.u32_at(game::menu_commands::fade)), -84);
    w.put_u32(game::menu_commands::fade, static_cast<u32>(-15));
    w.frame();
    EXPECT_EQ(w.u32_at(game::menu_commands::fade), 0u);
}

TEST_F(LifeCycle, FramePublishesTheCurrentPanelAndItemAfterTheMainLogic) {
    w.describe(3, {ItemSpec{}, ItemSpec{}, ItemSpec{}}, 2);
    start();
    neighbours().main_logic = [](u8* rdram, guest_context*) { guest::write_u16(rdram, menu::screen_id, 3); };
    w.frame();
    EXPECT_EQ(w.u32_at(menu::current_panel), mp::at(3));
    EXPECT_EQ(w.u32_at(menu::current_item), w.item(3, 2));
}

} // namespace

// The attract set-up the end test hands over with, recorded (and stood in
// where a test answers it).
MENU_ANSWERING_WRAP(func_80146F48)
