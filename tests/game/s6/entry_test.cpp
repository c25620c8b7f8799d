// S6's entry pad, init, frame and exit over recorded neighbours: the heap,
// the scene-node and layout set-ups, the shared menu logic, the step
// dispatcher, the drawing and the caption poster are wrapped at the link.

#include "call_log.hpp"
#include "guest_machine.hpp"

#include "game/functions.hpp"
#include "game/menu/drawers.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/overlay_a/attract/attract_screens.hpp"
#include "game/overlay_a/background/background_scene.hpp"
#include "game/overlay_a/main_loop.hpp"
#include "game/overlay_a/menu_commands.hpp"
#include "game/overlay_a/pak/message_box.hpp"
#include "game/overlay_a/characters/model_slots.hpp"
#include "game/s6/cast_slots.hpp"
#include "game/s6/entry.hpp"
#include "game/s6/step_machine.hpp"

#include <gtest/gtest.h>

namespace {

using guest::u16;
using guest::u32;
using std::int32_t;
namespace se = game::s6_entry;
namespace st = game::s6_steps;
namespace sd = game::s6_drawing;

constexpr u32 block = 0x80500000;
constexpr u32 loop_flags = 0x8003DD0C;

// The menu logic stand-in finishes a command on its call when this is set.
bool& logic_finishes() {
    // A function-local static lets the fixture and the link wrapper further down share one flag.
    static bool finishes = true;
    return finishes;
}
// The fifth arguments of the caption poster.
std::vector<u32>& caption_modes() {
    static std::vector<u32> modes;
    return modes;
}

// Each case starts with an empty call log, a heap that grants the block, a machine marked as
// already run, TV type 1 and one answering pad. The start command of the first frame therefore
// stays out of the way unless a case asks for it.
class S6Entry : public testing::Test {
protected:
    S6Entry() {
        call_log::reset();
        logic_finishes() = true;
        caption_modes().clear();
        call_log::answers()["80000898"] = {block};
        call_log::answers()["8011F4C0"] = {0x80129FF8};
        m.put_u32(se::has_run, 1);
        m.put_u32(zarn_tv_type, 1);
        m.put_u32(game::main_loop::answered_pads, 1);
    }
    static constexpr u32 zarn_tv_type = 0x80000300;

    // A step record is 28 bytes long and its kind is the first byte, so record 3 has its kind at
    // offset 84.
    void kind(u32 index, std::uint8_t k) { m.put_u8(game::s6_cast::step_records + 28 * index, k); }
    // The buttons are written anew on each call, so a press lasts one frame: frame(0x8000)
    // followed by frame() is A down, then nothing.
    int32_t frame(u16 pressed = 0) {
        m.put_u16(game::message_box::buttons_pressed, pressed);
        return static_cast<int32_t>(m.call(func_8011C91C_s6));
    }
    int32_t word(u32 a) const { return static_cast<int32_t>(m.u32_at(a)); }
    // The fade level the drawing got on each call so far.
    std::vector<int32_t> drawn_levels() const {
        std::vector<int32_t> out;
        // The level is the second argument of the 2D layer's call, read as signed because a fade
        // may also run below zero.
        for (const auto& c : call_log::of("80121FA8")) {
            out.push_back(static_cast<int32_t>(c.a[1]));
        }
        return out;
    }

    zarn::test::GuestMachine m;
};

TEST_F(S6Entry, InitSetsTheSequenceUpAtStepZero) {
    m.put_u32(loop_flags, 0);
    // The stale 9 and 99 prove that init itself writes the zeros checked below.
    m.put_u32(st::current_step, 9);
    m.put_u32(st::sequence_clock, 99);
    // Init is reached through its entry pad here; the later cases that need it call func_8011EE44
    // directly.
    m.call(func_8011C900_s6);
    EXPECT_EQ(call_log::of("800EE220").at(0).a[0], 0x80128FD8u);
    EXPECT_EQ(call_log::of("80000898").at(0).a[0], 0x10000u);
    EXPECT_EQ(call_log::of("80001740").at(0).a[0], 0x8011B208u);
    EXPECT_EQ(call_log::of("8011F4C0").at(0).a[0], 0x8011B208u);
    EXPECT_EQ(call_log::of("800EE730").at(0).a[0], 128u);
    EXPECT_EQ(call_log::of("800EE730").at(0).a[1], 128u);
    struct Word {
        u32 address;
        int32_t value;
    };
    for (const Word& w :
         {Word{sd::list_block, static_cast<int32_t>(block)}, Word{sd::list_half_index, 0},
          Word{game::menu::root_first_child, static_cast<int32_t>(0x80129FF8)},
          Word{game::menu_commands::exit_request, 0}, Word{game::menu_commands::fade, 255},
          Word{game::model_slots::driver_kind, 1}, Word{st::current_step, 0}, Word{st::entered_step, -1},
          Word{st::sequence_clock, 0}, Word{st::current_record, static_cast<int32_t>(game::s6_cast::step_records)},
          Word{game::background_scene::requested_set, -1}, Word{game::s6_cast::scene_id, -1},
          Word{game::background_scene::fade_mode, 1}, Word{st::step_fade, 0}, Word{st::fade_speed, 32}}) {
        EXPECT_EQ(word(w.address), w.value) << std::hex << w.address;
    }
}

TEST_F(S6Entry, InitInTheBit2ModeStartsAtTheFirstKind129Record) {
    m.put_u32(loop_flags, 4);
    kind(0, 5);
    // Record 3 must win over record 5, which puts the current record 3 * 28 = 84 bytes into the
    // table. The entered step becomes 0 here, where a normal run has -1, and the step fade starts
    // at 255 instead of 0.
    kind(3, 129);
    kind(5, 129);
    m.call(func_8011EE44);
    EXPECT_EQ(word(st::current_step), 3);
    EXPECT_EQ(m.u32_at(st::current_record), game::s6_cast::step_records + 3 * 28);
    EXPECT_EQ(word(st::entered_step), 0);
    EXPECT_EQ(word(st::cast_step), 3);
    EXPECT_EQ(word(st::step_fade), 255);
}

TEST_F(S6Entry, TheKind129ScanStopsAtTheTablesEnd) {
    m.put_u32(loop_flags, 4);
    // A scan without a bound would take this byte for a match and start on a record that does not
    // exist. With no match inside the table, init falls back to step 0.
    m.put_u8(se::step_records_end, 129); // the first byte after the table
    m.call(func_8011EE44);
    EXPECT_EQ(word(st::current_step), 0);
    EXPECT_EQ(m.u32_at(st::current_record), game::s6_cast::step_records);
    EXPECT_EQ(word(st::entered_step), -1) << "the dispatcher enters step 0 as in a normal run";
}

TEST_F(S6Entry, ANormalRunFadesInOverEightFramesAndIgnoresAAndStart) {
    m.put_u32(loop_flags, 0);
    m.call(func_8011EE44);
    for (int i = 0; i < 8; i++) {
        EXPECT_EQ(frame(0x9000), 0);
    }
    // The fade starts at 255 and loses 32 a frame: 223 after the first, 31 after the seventh. The
    // eighth would give -1 and is held at 0.
    EXPECT_EQ(drawn_levels(), (std::vector<int32_t>{223, 191, 159, 127, 95, 63, 31, 0}));
    EXPECT_EQ(word(game::menu_commands::exit_request), 0);
    EXPECT_EQ(word(loop_flags), 0);
    EXPECT_EQ(call_log::of("8011EC20").size(), 8u);
    EXPECT_EQ(call_log::of("800EC274").size(), 8u);
    EXPECT_EQ(call_log::of("80122204").at(0).a[0], sd::list_pointer);
}

TEST_F(S6Entry, AFadeOutFromZeroTakesSixteenFramesAndEndsOnTheSeventeenth) {
    m.call(func_8011EE44);
    m.put_u32(game::menu_commands::fade, 0);
    m.put_u32(st::skip_flag, 1); // a step allows the skip
    m.put_u32(game::attract_screens::panel_alpha, 160);
    EXPECT_EQ(frame(0x8000), 0) << "A requests the exit";
    EXPECT_EQ(word(game::menu_commands::exit_request), 1);
    // The frame of the press already draws level 16. Adding 16 a frame gives 240 on the fifteenth,
    // and the sixteenth would reach 256 but is held at 255.
    for (int i = 2; i <= 16; i++) {
        EXPECT_EQ(frame(), 0) << i;
    }
    EXPECT_EQ(drawn_levels().back(), 255);
    EXPECT_EQ(drawn_levels()[14], 240);
    EXPECT_EQ(word(game::attract_screens::panel_alpha), 0);
    EXPECT_TRUE(call_log::of("80016248").empty());
    // Reaching 255 does not end the run by itself. The full level is drawn first, and the next
    // frame finds the fade complete, sets the exit word to -1 and makes the music call.
    EXPECT_EQ(frame(), -1);
    EXPECT_EQ(word(game::menu_commands::exit_request), -1);
    EXPECT_EQ(word(loop_flags), 0);
    const auto music = call_log::of("80016248");
    ASSERT_EQ(music.size(), 1u);
    EXPECT_EQ((std::vector<u32>{music[0].a[0], music[0].a[1], music[0].a[2]}), (std::vector<u32>{0, 1, 80}));
    EXPECT_EQ(call_log::of("800EC274").size(), 16u) << "the finished frame releases no images";
}

TEST_F(S6Entry, ANegativeFadeOutEndsAtMinus255OnTheFrameThatReachesIt) {
    m.call(func_8011EE44);
    m.put_u32(game::menu_commands::fade, static_cast<u32>(-10));
    m.put_u32(game::menu_commands::exit_request, 1);
    // From -10, fifteen frames of -16 give -250. The sixteenth would be -266, is held at -255 and
    // ends the run in that same frame, where the positive fade needs one frame more.
    for (int i = 1; i <= 15; i++) {
        EXPECT_EQ(frame(), 0) << i;
    }
    EXPECT_EQ(drawn_levels().back(), -250);
    EXPECT_EQ(frame(), -1);
    EXPECT_EQ(drawn_levels().back(), -255);
}

TEST_F(S6Entry, AnotherNegativeExitWordEndsWithOne) {
    m.call(func_8011EE44);
    // The result tells the endings apart: a finished fade-out answers -1, while this word answers
    // 1 at once and is left as it was.
    m.put_u32(game::menu_commands::exit_request, static_cast<u32>(-3));
    EXPECT_EQ(frame(), 1);
    EXPECT_EQ(word(game::menu_commands::exit_request), -3);
}

TEST_F(S6Entry, ABit2RunPostsItsCaptionsExitsOnAAndLeavesFlags10) {
    m.put_u32(loop_flags, 4);
    kind(0, 5);
    kind(1, 129);
    const u32 list = 0x80480000;
    m.put_u32(se::caption_table + 4 * 129, list);
    // The list is made of pairs of halves and stops at a zero first half, so 0x0133 is not posted.
    // The low byte of the second half becomes the third argument. With bit 0x100 set, as in
    // 0x0128, the fourth argument is 32; with it clear, as in 0x0050, it is 0x8020.
    m.put_halves(list, {0x0111, 0x0128, 0x0222, 0x0050, 0x0000, 0x0133});
    m.call(func_8011EE44);
    EXPECT_EQ(frame(), 0);
    const auto posted = call_log::of("800E4D5C");
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ((std::vector<u32>{posted[0].a[0], posted[0].a[1], posted[0].a[2], posted[0].a[3]}),
              (std::vector<u32>{0x111, 240, 0x28, 32}));
    EXPECT_EQ((std::vector<u32>{posted[1].a[0], posted[1].a[1], posted[1].a[2], posted[1].a[3]}),
              (std::vector<u32>{0x222, 240, 0x50, 0x8020}));
    EXPECT_EQ(caption_modes(), (std::vector<u32>{0xC02, 0xC02}));
    EXPECT_EQ(word(0x8011C258), 767);
    EXPECT_EQ(word(st::skip_flag), 1);
    EXPECT_EQ(drawn_levels(), (std::vector<int32_t>{255})) << "the step fade holds the frame's own fade-in";
    // The fade still stands at 255, so A ends the run on this very frame instead of starting a
    // sixteen-frame fade-out.
    EXPECT_EQ(frame(0x8000), -1) << "the screen is already faded out";
    EXPECT_EQ(word(loop_flags), 10);
}

TEST_F(S6Entry, CaptionsOutsideKinds129To178AreNotPosted) {
    // 128 and 179 are the nearest kinds outside the range. Each gets a valid list in the table, so
    // the empty log comes from the range check and not from a missing list. The word at 0x8011C258
    // is set to 767 even so.
    for (std::uint8_t k : {128, 179}) {
        call_log::reset();
        m.put_u32(st::current_record, game::s6_cast::step_records);
        kind(0, k);
        m.put_u32(se::caption_table + 4u * k, 0x80480000);
        m.put_halves(0x80480000, {0x0111, 0x0128, 0});
        m.put_u32(0x8011C258, 0);
        m.call(func_8011F3F0);
        EXPECT_TRUE(call_log::of("800E4D5C").empty()) << int{k};
        EXPECT_EQ(word(0x8011C258), 767);
    }
}

TEST_F(S6Entry, TheFirstFrameAfterPowerOnPostsTheStartCommand) {
    struct Case {
        const char* what;
        u32 tv;
        int32_t pads;
        u16 held;
        int32_t command;
        int32_t tv_word;
    };
    // The first three cases all hold START, which fixes the order of the checks: TV type 0 or a
    // missing pad picks command 87 before START can pick 57.
    for (const Case& c : {Case{"TV type 0", 0, 2, 0x1000, 87, 1}, Case{"no pad", 1, 0, 0x1000, 87, 0},
                          Case{"START", 1, 2, 0x1000, 57, 7}, Case{"nothing held", 2, 1, 0x0020, 0, 7}}) {
        call_log::reset();
        call_log::answers()["80000898"] = {block};
        logic_finishes() = false;
        m.call(func_8011EE44);
        // The frame sets this mark again, so every round has to take it back after init and before
        // its own frame.
        m.put_u32(se::has_run, 0);
        m.put_u32(zarn_tv_type, c.tv);
        m.put_u32(game::main_loop::answered_pads, static_cast<u32>(c.pads));
        m.put_u16(game::menu_commands::buttons_held, c.held);
        m.put_u32(game::message_box::pending_command, 0);
        // 7, 5 and 30 are markers: a word that still holds its marker was not written. Command 57
        // leaves the 7 alone, while 87 replaces it with 1 or 0 according to its cause.
        m.put_u32(game::attract_screens::state_word, 7);
        m.put_u32(game::menu_commands::argument_word, 5);
        m.put_u32(game::attract_screens::frame_counter, 30);
        frame();
        EXPECT_EQ(word(game::message_box::pending_command), c.command) << c.what;
        EXPECT_EQ(word(game::attract_screens::state_word), c.tv_word) << c.what;
        EXPECT_EQ(word(se::has_run), 1) << c.what;
        EXPECT_EQ(call_log::of("800FD184").size(), c.command != 0 ? 1u : 0u) << c.what;
        if (c.command != 0) {
            // The shared command logic is handed the command it is to run.
            EXPECT_EQ(call_log::of("800FD184")[0].a[0], static_cast<u32>(c.command)) << c.what;
        }
        EXPECT_EQ(word(game::attract_screens::frame_counter), c.command != 0 ? 1 : 30) << c.what;
        EXPECT_EQ(call_log::of("8011EC20").size(), c.command != 0 ? 0u : 1u) << c.what;
        if (c.command == 57) {
            EXPECT_EQ(word(game::menu_commands::argument_word), 0);
        }
    }
}

TEST_F(S6Entry, OnlyCommands58And88LetTheStepsRunWhilePending) {
    logic_finishes() = false;
    m.call(func_8011EE44);
    // 40 stands for a command that holds the steps back: the shared logic sees it, but the
    // dispatcher is not called. 58 and 88 reach both, and the dispatcher gets the command as its
    // argument.
    for (int32_t command : {58, 88, 40}) {
        call_log::reset();
        m.put_u32(game::message_box::pending_command, static_cast<u32>(command));
        m.put_u32(st::skip_flag, 1);
        // A, START and the skip flag are all given, so the pending command is the one thing that
        // keeps the exit word at 0.
        frame(0x9000);
        const auto steps = call_log::of("8011EC20");
        ASSERT_EQ(call_log::of("800FD184").size(), 1u) << command;
        EXPECT_EQ(call_log::of("800FD184")[0].a[0], static_cast<u32>(command));
        ASSERT_EQ(steps.size(), command == 40 ? 0u : 1u) << command;
        if (!steps.empty()) {
            EXPECT_EQ(steps[0].a[0], static_cast<u32>(command));
        }
        EXPECT_EQ(word(game::menu_commands::exit_request), 0) << "no skip while a command is pending";
    }
}

TEST_F(S6Entry, EachFrameWritesIntoTheOtherHalfOfTheBlock) {
    m.call(func_8011EE44);
    // The counter is 16 bits wide, so the next frame must wrap it to 0 without touching its
    // neighbours.
    m.put_u16(game::menu_drawers::frame_counter, 0xFFFF);
    m.put_u32(game::main_loop::selector, 3);
    frame();
    EXPECT_EQ(word(sd::list_half_index), 1);
    EXPECT_EQ(m.u32_at(sd::list_pointer), block + 0x8008);
    EXPECT_EQ(m.u32_at(block + 0x8000), 0xDF000000u);
    EXPECT_EQ(m.u32_at(block + 0x8004), 0u);
    EXPECT_EQ(m.u16_at(game::menu_drawers::frame_counter), 0u);
    EXPECT_EQ(word(game::main_loop::selector), 0);
    EXPECT_EQ(word(game::model_slots::menu_mode), -1);
    frame();
    EXPECT_EQ(word(sd::list_half_index), 0);
    EXPECT_EQ(m.u32_at(sd::list_pointer), block + 8);
    EXPECT_EQ(m.u32_at(block), 0xDF000000u);
}

TEST_F(S6Entry, ARefusedBlockIsAskedForAgainAndNothingIsDrawnWithoutIt) {
    // The heap is asked three times, and each request takes one answer: init gets 0, the first
    // frame gets 0 and the second frame gets the block.
    call_log::answers()["80000898"] = {0, 0, block};
    m.call(func_8011EE44);
    EXPECT_EQ(m.u32_at(sd::list_block), 0u);
    EXPECT_EQ(frame(), 0);
    EXPECT_TRUE(call_log::of("80121FA8").empty());
    EXPECT_TRUE(call_log::of("80122204").empty());
    EXPECT_EQ(call_log::of("8011EC20").size(), 1u) << "the sequence itself runs on";
    EXPECT_EQ(frame(), 0);
    EXPECT_EQ(m.u32_at(sd::list_block), block);
    EXPECT_EQ(call_log::of("80121FA8").size(), 1u);
    // The pointer ends up where it would after the first frame of a run that had its block from
    // the start.
    EXPECT_EQ(m.u32_at(sd::list_pointer), block + 0x8008);
    // Exit must free the block although a frame, and not init, obtained it.
    m.call(func_8011C938_s6);
    const auto frees = call_log::of("800009A0");
    ASSERT_EQ(frees.size(), 1u);
    EXPECT_EQ(frees[0].a[0], block);
}

TEST_F(S6Entry, ExitFreesNothingWhenTheHeapGaveNoBlock) {
    // With a null block word, exit has to skip the heap's free call altogether.
    call_log::answers()["80000898"] = {0};
    m.call(func_8011EE44);
    m.call(func_8011C938_s6);
    EXPECT_TRUE(call_log::of("800009A0").empty());
}

} // namespace

// A log entry is enough for these neighbours. The two wrappers below are written out because one
// has to change guest memory and the other has to read the guest stack.
LOGGED(800EE220)
LOGGED(80000898)
LOGGED(80001740)
LOGGED(8011F4C0)
LOGGED(800EE730)
LOGGED(800009A0)
LOGGED(8011EC20)
LOGGED(80016248)
LOGGED(80121FA8)
LOGGED(80122204)
LOGGED(800EC274)

extern "C" void __wrap__Z13func_800FD184PhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    call_log::record("800FD184", ctx);
    if (logic_finishes()) {
        // Zero in the pending word means that no command is left, so the frame goes on as if the
        // logic had completed it.
        guest::write_u32(rdram, game::message_box::pending_command, 0);
    }
}

extern "C" void __wrap__Z13func_800E4D5CPhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    call_log::record("800E4D5C", ctx);
    // The first four arguments travel in registers, and the MIPS calling convention reserves 16
    // bytes of stack for them, so the fifth lies at sp + 16.
    caption_modes().push_back(guest::read_u32(rdram, guest::reg_u32(ctx, guest::sp) + 16));
}
