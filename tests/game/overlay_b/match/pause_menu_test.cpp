// The pause menu over the real heap, asset loader, screen node, sounds and
// music volume: the first paused frame, the panel opening and closing, the
// cursor and the confirmation question, the end codes, the three list
// buffers, the panel's rectangles and the menu drawn image by image.
#include "../match_world.hpp"

#include "game/overlay_b/hud/hud.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "game/sdk/pad_buttons.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <map>

namespace pause_menu_cases {
namespace {

using namespace match_world;
namespace ms = game::match_state;
namespace setup = game::overlay_b_setup_words;

// One image drawn: its id, its palette's id and where.
struct Drawn {
    u32 image, palette;
    float x, y;
    u32 width, height;
    bool operator==(const Drawn&) const = default;
};
// The test framework picks this up when a comparison fails. Width and height count for equality
// but are not printed, so two images that differ in size alone print the same text.
void PrintTo(const Drawn& d, std::ostream* out) {
    *out << d.image << "/" << d.palette << "@(" << d.x << "," << d.y << ")";
}

// Drives the menu frame by frame through step() and open(), and keeps in drawn_ the images of the
// latest frame, in drawing order. A test that counts calls clears the neighbours' record just
// before the frames it wants to count.
class PauseMenu : public MatchFrame {
protected:
    // The volume is set before the menu is set up, so 40 is the value the menu must save when it
    // mutes and give back when it closes. The record is cleared after both calls, or this volume
    // change would be counted as one made by the menu.
    PauseMenu() {
        w.call(func_80003BD4, {40});
        w.call(func_800E2CA8);
        neighbours().calls.clear();
        // Each texel block drawn, with the palette the list loaded before it.
        neighbours().watchers["func_8000E8A8"] = [this](const u8* rdram, const guest_context* ctx) {
            using namespace guest;
            // The fifth argument onward lies on the stack from sp + 16, one word each: width and
            // height are the fifth and sixth, x and y the thirteenth and fourteenth.
            const u32 stack = reg_u32(ctx, sp);
            // a0 points at the word holding the list's write position. Commands are 8 bytes, so
            // six back is 48, and the extra 4 picks the second word, which carries the palette
            // address. A command added between the palette load and the texels shifts this
            // distance.
            const u32 at = read_u32(rdram, reg_u32(ctx, a0));
            // The palette load six commands back.
            const u32 palette = read_u32(rdram, at - 48 + 4) ^ 0x80000000u;
            // The texels begin 8 bytes into the image, hence the subtraction before the lookup.
            // Flipping the top bit turns the physical address back into the form the image table
            // holds. The coordinates travel as raw float bits and are reinterpreted, not
            // converted.
            drawn_.push_back({id_of((reg_u32(ctx, a1) ^ 0x80000000u) - 8), id_of(palette),
                              std::bit_cast<float>(read_u32(rdram, stack + 48)),
                              std::bit_cast<float>(read_u32(rdram, stack + 52)), read_u32(rdram, stack + 16),
                              read_u32(rdram, stack + 20)});
        };
    }
    // Searches the table that the running menu itself uses, so ids do not depend on where the heap
    // put the images. An address not in the table gives 0, which then shows up as a mismatch in
    // the drawn list.
    u32 id_of(u32 address) const {
        for (u32 k = 0; k < pm::image_count; k++) {
            if (w.u32_at(pm::images + 4 * k) == address) {
                return pm::first_image + k;
            }
        }
        return 0;
    }
    static float x_of(u32 id) { return image_x(id - pm::first_image); }
    static float y_of(u32 id) { return image_y(id - pm::first_image); }
    // The size expected for an image follows from its index k: k = 7 gives a width of 8 * (1 + 1)
    // = 16 and a height of 4 + 2 = 6. Neighbouring indices differ in size, so a size taken from
    // the wrong image is noticed.
    Drawn at_table(u32 id, u32 palette = pm::palette_normal) const {
        const u32 k = id - pm::first_image;
        return {id, palette, x_of(id), y_of(id), 8 * (1 + k % 3), 4 + k % 5};
    }
    // The arrow keeps its own size and palette but takes its place from the marked image: same y,
    // 16 pixels to the left.
    Drawn arrow_at(u32 id) const {
        Drawn d = at_table(pm::arrow);
        d.x = x_of(id) - 16.0f;
        d.y = y_of(id);
        return d;
    }

    // One frame of the menu with pad owner - 1 having pressed buttons.
    s16 step(u16 owner, u16 buttons = 0) {
        if (owner != 0) {
            w.put_u16(loop::pad(owner - 1u) + loop::pad_pressed, buttons);
        }
        drawn_.clear();
        return static_cast<s16>(w.call(func_800E2FE4, {owner}));
    }
    // The panel opened by pad owner - 1, nothing pressed.
    void open(u16 owner) {
        for (u32 n = 0; n < 7; n++) {
            step(owner);
        }
    }
    s16 cursor() const { return static_cast<s16>(w.u16_at(pm::cursor)); }
    s16 question() const { return static_cast<s16>(w.u16_at(pm::question)); }
    // The sound ids in the order they were started, counted from the last time the call record was
    // cleared.
    std::vector<u32> sounds() const {
        std::vector<u32> out;
        for (const Call& c : calls_of("func_80015C24")) {
            out.push_back(c.args[0]);
        }
        return out;
    }

    std::vector<Drawn> drawn_;
};

TEST_F(PauseMenu, TheFirstPausedFrameMutesTheMusicAndPlaysThePauseSound) {
    EXPECT_TRUE(hidden(pm::panel));
    EXPECT_EQ(step(2), 1);
    EXPECT_FALSE(hidden(pm::panel));
    EXPECT_EQ(w.u8_at(pm::saved_volume), 40u);
    const std::vector<Call> volumes = calls_of("func_80003BD4");
    ASSERT_EQ(volumes.size(), 1u);
    EXPECT_EQ(volumes[0].args[0], 0u);
    EXPECT_EQ(calls_of("func_80015DDC").size(), 1u);
    EXPECT_EQ(sounds(), (std::vector<u32>{pm::pause_sound}));
    // The sound's voices quietened once started.
    const std::vector<Call> quiet = calls_of("func_800233B0");
    ASSERT_FALSE(quiet.empty());
    // The last call names the same first argument as the first one, now with 0.
    EXPECT_EQ(first_args(quiet.back(), 2), (std::vector<u32>{quiet.front().args[0], 0}));
    // Owners count from 1 and pads from 0, so owner 2 is stored as pad 1.
    EXPECT_EQ(static_cast<s16>(w.u16_at(pm::pad_index)), 1);
    // The next paused frames leave the music and sounds alone.
    neighbours().calls.clear();
    EXPECT_EQ(step(2), 1);
    EXPECT_TRUE(calls_of("func_80003BD4").empty());
    EXPECT_TRUE(sounds().empty());
}

TEST_F(PauseMenu, TheOpeningFramesIgnoreInputAndTheSeventhTakesIt) {
    // Leftover values from an earlier pause: opening must bring both back to 0.
    w.put_u16(pm::cursor, 3);
    w.put_u16(pm::question, 1);
    for (u32 n = 1; n <= 6; n++) {
        EXPECT_EQ(step(1, static_cast<u16>(n % 2 == 0 ? game::pad_a : game::pad_down)), 1) << n;
        EXPECT_EQ(cursor(), 0) << n;
        EXPECT_EQ(question(), 0) << n;
        EXPECT_EQ(w.u8_at(pm::slide_step), n);
        EXPECT_TRUE(drawn_.empty()) << "no menu while opening";
    }
    EXPECT_EQ(step(1, game::pad_down), 1);
    EXPECT_EQ(cursor(), 1);
    // The step stops at 6. This frame no longer moves the panel, and that is what lets the menu
    // run.
    EXPECT_EQ(w.u8_at(pm::slide_step), 6u);
    EXPECT_FALSE(drawn_.empty());
}

TEST_F(PauseMenu, TheCursorWrapsAndSkipsItemsNotOffered) {
    // Item 1 leads to the post step and stays unavailable while an actor is
    // held by the control; item 5 is not offered.
    w.put_u32(setup::match_option, 0x1000);
    // Set up again because the option was changed after the fixture's own set-up.
    w.call(func_800E2CA8);
    neighbours().answers["func_80122E34"] = {1};
    open(1);
    struct Move {
        u16 buttons;
        s16 cursor;
        u32 sounds;
    } moves[] = {{game::pad_up, 4, 1},
                 {game::pad_down, 0, 1},
                 {game::pad_down, 2, 1},
                 {game::pad_up, 0, 1},
                 {game::pad_up | game::pad_down, 0, 2},
                 {0, 0, 0}};
    for (const Move& m : moves) {
        neighbours().calls.clear();
        step(1, m.buttons);
        EXPECT_EQ(cursor(), m.cursor) << std::hex << m.buttons;
        EXPECT_EQ(sounds(), std::vector<u32>(m.sounds, pm::move_sound));
    }
    // Once the menu is drawn with no actor held, item 1 is there for good.
    neighbours().answers["func_80122E34"] = {0};
    step(1);
    // The actor is held again, yet item 1 can still be reached: its availability was stored by the
    // frame before and is not withdrawn.
    neighbours().answers["func_80122E34"] = {1};
    step(1, game::pad_down);
    EXPECT_EQ(cursor(), 1);
}

TEST_F(PauseMenu, LeavingIsAskedThenConfirmed) {
    w.put_u32(setup::result_word, 0xF);
    open(3);
    step(3, game::pad_down);
    step(3, game::pad_down);
    ASSERT_EQ(cursor(), 2);
    neighbours().calls.clear();
    // A opens the question with the declining answer; A there closes it.
    EXPECT_EQ(step(3, game::pad_a), 1);
    // The question word is 0 when nothing is asked, 1 on the confirming answer and 2 on the
    // declining one. It opens at 2, so pressing A twice by accident only returns to the menu.
    EXPECT_EQ(question(), 2);
    EXPECT_EQ(step(3, game::pad_a), 1);
    EXPECT_EQ(question(), 0);
    EXPECT_EQ(sounds(), (std::vector<u32>{pm::choose_sound, pm::choose_sound}));
    // Asked again, the answer moved to confirm and taken.
    step(3, game::pad_a);
    step(3, game::pad_up);
    EXPECT_EQ(question(), 1);
    neighbours().calls.clear();
    // Confirming ends the match: the result word is cleared, func_80122EBC runs once and the saved
    // volume is restored in the same frame, without waiting for the panel to slide shut.
    EXPECT_EQ(step(3, game::pad_a), loop::end_leave);
    EXPECT_EQ(calls_of("func_80122EBC").size(), 1u);
    EXPECT_EQ(w.u32_at(setup::result_word), 0u);
    const std::vector<Call> volumes = calls_of("func_80003BD4");
    ASSERT_EQ(volumes.size(), 1u);
    EXPECT_EQ(volumes[0].args[0], 40u) << "the music back as it was";
    EXPECT_EQ(sounds(), (std::vector<u32>{pm::choose_sound}));
}

TEST_F(PauseMenu, RestartingWithThePostStepOptionLeavesTheMatchAsItIs) {
    w.put_u32(setup::match_option, 0x1000);
    w.call(func_800E2CA8);
    w.put_u32(setup::result_word, 0x5);
    neighbours().answers["func_80122E34"] = {0};
    open(1);
    step(1, game::pad_down);
    ASSERT_EQ(cursor(), 1);
    step(1, game::pad_a);
    // With two answers, down leads from declining to confirming just as up does.
    step(1, game::pad_down);
    neighbours().calls.clear();
    EXPECT_EQ(step(1, game::pad_a), loop::end_post_step);
    EXPECT_TRUE(calls_of("func_80122EBC").empty());
    EXPECT_EQ(w.u32_at(setup::result_word), 0x5u);
    EXPECT_EQ(calls_of("func_80003BD4").size(), 1u);
    // Without the option item 1 restarts.
    w.put_u32(setup::match_option, 0);
    // The cursor and the question still stand on confirm after the first end code, so one more A
    // is enough. The option is read when the answer is taken, which is why the set-up is not run
    // again here.
    EXPECT_EQ(step(1, game::pad_a), loop::end_restart);
    EXPECT_EQ(calls_of("func_80122EBC").size(), 1u);
}

TEST_F(PauseMenu, TheMenuItemsResumeOrToggleTheirSettings) {
    w.put_u32(setup::match_option, 0x0100);
    w.call(func_800E2CA8);
    open(1);
    // Item 0 asks no question. The panel stays open after this frame, so the loop below can go on
    // pressing A without opening it again.
    EXPECT_EQ(step(1, game::pad_a), loop::end_resume) << "item 0";
    struct Toggle {
        u32 item;
        u32 address;
    } toggles[] = {{3, ms::settings_byte_a}, {4, game::hud::layout_settings}, {5, ms::settings_byte_c}};
    // A value with another bit set shows that only the lowest bit flips: 0x10 becomes 0x11.
    w.put_u8(ms::settings_byte_a, 0x10);
    for (const Toggle& t : toggles) {
        w.put_u16(pm::cursor, static_cast<u16>(t.item));
        const u8 before = w.u8_at(t.address);
        const u16 shown = w.u16_at(ms::timed_event_shown);
        EXPECT_EQ(step(1, game::pad_a), 1);
        EXPECT_EQ(w.u8_at(t.address), before ^ 1) << t.item;
        // Item 4 alone also flips the shown flag of the timed event; for the others the halfword
        // must stay as it was.
        EXPECT_EQ(w.u16_at(ms::timed_event_shown), t.item == 4 ? shown ^ 1 : shown) << t.item;
    }
}

TEST_F(PauseMenu, ResumingClosesThePanelThenGivesTheMusicBack) {
    open(1);
    neighbours().calls.clear();
    // Closing mirrors opening: six frames bring the step from 6 down to 0 and still answer 1. The
    // seventh hides the panel, restores the volume and answers 0.
    for (u32 n = 1; n <= 6; n++) {
        EXPECT_EQ(step(0), 1) << n;
        EXPECT_FALSE(hidden(pm::panel));
    }
    EXPECT_TRUE(calls_of("func_80003BD4").empty());
    EXPECT_EQ(step(0), 0);
    EXPECT_TRUE(hidden(pm::panel));
    const std::vector<Call> volumes = calls_of("func_80003BD4");
    ASSERT_EQ(volumes.size(), 1u);
    EXPECT_EQ(volumes[0].args[0], 40u);
    EXPECT_EQ(step(0), 0);
    EXPECT_EQ(calls_of("func_80003BD4").size(), 1u) << "a closed panel gives nothing back again";
    // With the data byte clear an unpaused panel keeps opening and the match stays frozen.
    w.put_u8(pm::close_unpaused, 0);
    for (u32 n = 0; n < 10; n++) {
        // The answer stays 1 even after the step has reached 6, so the caller never sees the panel
        // as closed.
        EXPECT_EQ(step(0), 1) << n;
    }
    EXPECT_EQ(w.u8_at(pm::slide_step), 6u);
}

TEST_F(PauseMenu, TheThreeBuffersTakeTurnsAndThePanelDrawsThisFramesList) {
    std::vector<u32> buffers;
    for (u32 b = 0; b < 3; b++) {
        buffers.push_back(w.u32_at(pm::buffers + 4 * b));
        EXPECT_EQ(w.u32_at(buffers.back()), 0xDF000000u) << "an empty list from the start";
    }
    w.put_u8(pm::buffer_index, 0);
    for (u32 n = 0; n < 7; n++) {
        // Four paused frames and then three unpaused ones, so the turn goes 0, 1, 2, 0, 1, 2, 0
        // and does not restart when the panel changes direction.
        step(n < 4 ? 1 : 0);
        const u32 list = buffers[n % 3];
        EXPECT_EQ(w.u32_at(pm::panel_list), list) << n;
        EXPECT_EQ(w.u8_at(pm::buffer_index), (n + 1) % 3) << n;
        const auto commands = w.list_at(list, 600);
        EXPECT_EQ(commands.back().first, 0xDF000000u);
    }
}

TEST_F(PauseMenu, AFrameFitsItsBuffer) {
    open(4);
    // First the plain menu, then the question over item 2.
    for (const u16 buttons : {u16{0}, game::pad_a}) {
        w.put_u16(pm::cursor, 2);
        step(4, buttons);
        const u32 list = w.u32_at(pm::panel_list);
        const auto commands = w.list_at(list, 1024);
        ASSERT_EQ(commands.back().first, 0xDF000000u);
        // Each command takes 8 bytes, and the count includes the closing end command.
        EXPECT_LE(8 * commands.size(), pm::buffer_size) << std::hex << buttons;
        EXPECT_GT(commands.size(), 100u) << "the panel and the menu";
    }
}

// The fill rectangle of corners (x0, y0) .. (x1, y1), in quarter pixels.
std::pair<u32, u32> fill(u32 x0, u32 y0, u32 x1, u32 y1) {
    return {0xF6000000u | (x1 * 4) << 12 | (y1 * 4), (x0 * 4) << 12 | (y0 * 4)};
}

TEST_F(PauseMenu, ThePanelStepDrawsTheBackgroundAtItsOpening) {
    constexpr u32 cursor_word = data_at + 0x800, list = data_at + 0x1000;
    struct Case {
        u8 step;
        u32 direction;
        u8 next;
        u32 done;
    } cases[] = {{0, 1, 1, 0}, {3, 1, 4, 0}, {6, 1, 6, 1}, {5, 1, 6, 0}, {3, 0, 2, 0}, {0, 0, 0, 1}, {6, 2, 5, 0}};
    for (const Case& c : cases) {
        w.put_u8(pm::slide_step, c.step);
        w.put_u32(cursor_word, list);
        EXPECT_EQ(w.call(func_800E2000, {cursor_word, c.direction}), c.done) << int{c.step};
        EXPECT_EQ(w.u8_at(pm::slide_step), c.next) << int{c.step};
        // Twelve commands of 8 bytes each.
        EXPECT_EQ(w.u32_at(cursor_word), list + 96);
        // The offset belongs to the step before the call, not to the one stored afterwards. The
        // four middle rectangles meet at (240, 120) and grow by t up and down; the last two widen
        // from x = 240. With t = 10 they would span 210 to 270 and 220 to 260, and with t = 0 they
        // have no width.
        const u32 t = static_cast<u32>(opening_offsets[c.step]);
        const std::vector<std::pair<u32, u32>> expected = {{0xFA000000u, 0x00000080u},
                                                           {0xE200001Cu, 0x00504240u},
                                                           {0xFCFFFFFFu, 0xFFFDF6FBu},
                                                           {0xE3000A01u, 0},
                                                           fill(155, 115 - t, 240, 120),
                                                           fill(240, 115 - t, 325, 120),
                                                           fill(155, 120, 240, 125 + t),
                                                           fill(240, 120, 325, 125 + t),
                                                           fill(240 - 3 * t, 183, 240 + 3 * t, 200),
                                                           fill(240 - 2 * t, 41, 240 + 2 * t, 58),
                                                           {0xE7000000u, 0},
                                                           {0xE200001Cu, 0x0F0A7008u}};
        // The step writes no end command of its own, so one is placed behind its output for the
        // reader to stop at, then dropped before comparing.
        w.put_u32(list + 96, 0xDF000000u);
        auto commands = w.list_at(list, 13);
        commands.pop_back();
        EXPECT_EQ(commands, expected) << "t " << t;
    }
    // The closed panel's first rectangle, as its words stand.
    w.put_u8(pm::slide_step, 0);
    w.put_u32(cursor_word, list);
    w.call(func_800E2000, {cursor_word, 1});
    // Written out as literal words, so that a mistake in fill() cannot hide behind an equal
    // mistake in the expected list.
    EXPECT_EQ(w.u32_at(list + 32), 0xF63C01E0u);
    EXPECT_EQ(w.u32_at(list + 36), 0x0026C1CCu);
}

TEST_F(PauseMenu, TheMenuDrawsItsItemsTheHighlightAndThePadsMarks) {
    open(3);
    step(3);
    const u32 p = 2; // pad 3
    // The order counts as well as the contents, since later images are drawn over earlier ones.
    // The cursor is on item 0, so the arrow stands beside image 1333, and the item not offered
    // differs only in its palette.
    const std::vector<Drawn> menu = {at_table(1332),
                                     at_table(1335),
                                     at_table(1333),
                                     at_table(1339),
                                     at_table(1336),
                                     at_table(1340, pm::palette_unavailable),
                                     at_table(1357),
                                     arrow_at(1333),
                                     at_table(1354, 1353),
                                     at_table(1356, 1355),
                                     at_table(1352, 1351),
                                     at_table(1342),
                                     at_table(1343),
                                     at_table(1326, pm::palette_pads + p),
                                     at_table(1327 + p, pm::palette_pads + p)};
    EXPECT_EQ(drawn_, menu);
    // The question over item 2 with the confirming answer chosen.
    w.put_u16(pm::cursor, 2);
    step(3, game::pad_a);
    // Only this last frame is compared, because step() empties drawn_ first.
    step(3, game::pad_up);
    // The question replaces the item list and the arrow moves to image 1349, the confirming
    // answer. The last seven images are the same as under the plain menu.
    const std::vector<Drawn> asked = {at_table(1349),
                                      at_table(1350),
                                      at_table(1348),
                                      arrow_at(1349),
                                      at_table(1344),
                                      at_table(1354, 1353),
                                      at_table(1356, 1355),
                                      at_table(1352, 1351),
                                      at_table(1342),
                                      at_table(1343),
                                      at_table(1326, pm::palette_pads + p),
                                      at_table(1327 + p, pm::palette_pads + p)};
    EXPECT_EQ(drawn_, asked);
}

} // namespace
} // namespace pause_menu_cases
