// The HUD's timed panels over the built HUD: panel A's, the count digits'
// and panel C's frames, the count shown and cleared, the panel driver with
// the HUD hidden, the delayed label scripts and the outcome of a play.
#include "../hud_frames.hpp"

#include "game/overlay_b/hud/hud.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

namespace hud_panels_cases {
namespace {

using namespace hud_frames;

// Byte stride between the layer nodes of neighbouring digit slots; digit_node multiplies it by the
// slot number.
constexpr u32 node_size = 220;
// Scratch address where each test builds the four-word block that it hands to a panel's frame
// function.
constexpr u32 block_at = data_at + 0x100;

// Arguments travel to the called functions as 32-bit words, so a float has to go in as its bit
// pattern: 10.0f becomes 0x41200000. A plain cast to u32 would pass the number 10 instead.
u32 bits(float f) {
    return std::bit_cast<u32>(f);
}

// Fixture shared by the panel tests. It builds the HUD, writes layer blocks and works out where
// the digit sprites and nodes lie, so that a test can drive one panel function with a chosen frame
// number or run the whole driver, func_800E966C.
class Panels : public HudFrame {
protected:
    // The narrow layout: digits at x - 160, y 16.
    Panels() {
        set_up(2);
        // Zero here selects the narrow layout. Tests that expect digit_xs less 160 rely on it, and
        // one test writes 1 to get the other layout.
        w.put_u16(game::match_state::timed_event_shown, 0);
    }
    // The animator's four-word block.
    void block(u32 node1, u32 sprite1, u32 node2, u32 sprite2) {
        // The order matters: the first node and sprite pair is the white layer, which comes back
        // as placed()[0], and the second is the coloured layer, placed()[1].
        w.put_u32(block_at, node1);
        w.put_u32(block_at + 4, sprite1);
        w.put_u32(block_at + 8, node2);
        w.put_u32(block_at + 12, sprite2);
    }
    // Each slot owns ten digit sprites of 52 bytes, and 10 * 52 is 0x208. Digit 2 of slot 1
    // therefore lies at 0x208 + 104 = 0x270 past the base.
    u32 white_digit(u32 k, u32 d) const { return hud::digit_white_sprites + 0x208 * k + 52 * d; }
    u32 red_digit(u32 k, u32 d) const { return hud::digit_red_sprites + 0x208 * k + 52 * d; }
    // Slot 0 holds the tens and slot 1 the units; every slot has one node per layer.
    u32 digit_node(u32 k, bool red) const {
        return (red ? hud::digit_red_nodes : hud::digit_white_nodes) + node_size * k;
    }
    // Collects the first argument of each recorded func_800EA5A8 call, in call order. The record
    // builds up over a test, so a test that wants only its latest calls empties neighbours().calls
    // first.
    std::vector<u32> events_filled() const {
        std::vector<u32> out;
        for (const Call& c : calls_of("func_800EA5A8")) {
            out.push_back(c.args[0]);
        }
        return out;
    }
};

// Samples panel A at the edges of its phases. Scale runs from 4 down to -1 over frames 0 to 5 and
// stays at 2 from frame 6. The coloured layer's alpha fits a loss of 30 a frame after frame 9
// (frame 12: 255 - 90 = 165), and the white layer's a loss of 90 a frame after frame 24 (frame 26:
// 255 - 180 = 75). Both stop at 0 instead of wrapping.
TEST_F(Panels, PanelAZoomsHoldsAndFades) {
    const u32 white = hud::panel_a_white_sprites + 52, red = hud::panel_a_red_sprites + 52;
    block(hud::panel_a_white, white, hud::panel_a_red, red);
    show(hud::panel_a_white);
    show(hud::panel_a_red);
    const struct {
        s32 t;
        float scale;
        u8 white_alpha, red_alpha;
        bool white_shown, red_shown;
        u32 done;
    } frames[] = {
        {0, 4.0f, 95, 95, false, true, 0},   {5, -1.0f, 255, 255, false, true, 0}, {6, 2.0f, 255, 255, true, false, 0},
        {8, 2.0f, 255, 255, true, false, 0}, {9, 2.0f, 255, 255, true, false, 0},  {12, 2.0f, 255, 165, true, false, 0},
        {17, 2.0f, 255, 15, true, false, 0}, {18, 2.0f, 255, 0, true, false, 0},   {23, 2.0f, 255, 0, true, false, 0},
        {24, 2.0f, 255, 0, true, false, 0},  {26, 2.0f, 75, 0, true, false, 0},    {27, 2.0f, 0, 0, false, false, 1},
    };
    for (const auto& f : frames) {
        placed().clear();
        // Frames from 6 on leave this layer hidden, so it is shown again before each call. That
        // proves the call itself hides it, and it keeps the panel from being taken as finished
        // because both layers are hidden.
        show(hud::panel_a_red);
        // The three arguments are the block, the height as float bits, and the frame number. The
        // 10.0f comes back below as y 10.
        EXPECT_EQ(w.call(func_800E53C4, {block_at, bits(10.0f), static_cast<u32>(f.t)}), f.done) << f.t;
        ASSERT_EQ(placed().size(), 2u) << f.t;
        const Placed& a = placed()[0];
        const Placed& b = placed()[1];
        EXPECT_EQ(a.node, hud::panel_a_white);
        EXPECT_EQ(a.sprite, white);
        EXPECT_EQ(b.node, hud::panel_a_red);
        EXPECT_EQ(b.sprite, red);
        for (const Placed& p : {a, b}) {
            EXPECT_EQ(p.x, 240) << f.t;
            EXPECT_EQ(p.y, 10) << f.t;
            EXPECT_EQ(p.anchor_x, 0.5f);
            EXPECT_EQ(p.anchor_y, -0.2f);
            EXPECT_EQ(p.scale_x, f.scale) << f.t;
            EXPECT_EQ(p.scale_y, 1.5f);
        }
        EXPECT_EQ((std::vector<u8>{a.r, a.g, a.b, a.a}), (std::vector<u8>{255, 255, 255, f.white_alpha})) << f.t;
        EXPECT_EQ((std::vector<u8>{b.r, b.g, b.b, b.a}), (std::vector<u8>{255, 0, 0, f.red_alpha})) << f.t;
        EXPECT_EQ(hidden(hud::panel_a_white), !f.white_shown) << f.t;
        EXPECT_EQ(hidden(hud::panel_a_red), !f.red_shown) << f.t;
    }
    // Both layers hidden: done, nothing drawn.
    placed().clear();
    // Frame 27 has just hidden both layers. Frame 3 would normally draw, so the result 1 comes
    // from the hidden layers and not from the frame number.
    EXPECT_EQ(w.call(func_800E53C4, {block_at, bits(10.0f), 3}), 1u);
    EXPECT_TRUE(placed().empty());
}

// The value picks both the colour and the hold, and the mode moves the thresholds: colours change
// at 6 and 9 in mode 0, at 16 and 19 in mode 1. The top value, 10 or 20, has the short hold of 28,
// yet in mode 0 a 15 holds 88 again. A digit ends at frame 30 plus its hold.
TEST_F(Panels, TheCountDigitsColourAndHoldByTheValue) {
    const struct {
        u8 mode;
        s16 n;
        u8 r, g, b;
        s32 hold;
    } cases[] = {
        {0, 15, 255, 0, 0, 88},   {0, 3, 0, 255, 175, 28}, {0, 5, 0, 255, 175, 58}, {0, 6, 255, 255, 0, 58},
        {0, 8, 255, 255, 0, 88},  {0, 9, 255, 0, 0, 88},   {0, 10, 255, 0, 0, 28},  {1, 15, 0, 255, 175, 58},
        {1, 16, 255, 255, 0, 58}, {1, 19, 255, 0, 0, 88},  {1, 20, 255, 0, 0, 28},  {1, 14, 0, 255, 175, 28},
    };
    const u32 white = white_digit(1, 2), red = red_digit(1, 2);
    block(digit_node(1, false), white, digit_node(1, true), red);
    for (const auto& c : cases) {
        w.put_u8(hud::count_mode, c.mode);
        // The previous case ended by hiding both layers, and a call that finds them hidden would
        // report done without drawing.
        show(digit_node(1, false));
        const auto run = [&](s32 t) {
            placed().clear();
            return w.call(func_800E5678, {block_at, bits(230.0f), static_cast<u32>(t), static_cast<u32>(c.n)});
        };
        // The last frame before the end must still draw both layers and report not done.
        EXPECT_EQ(run(30 + c.hold - 1), 0u) << c.n;
        ASSERT_EQ(placed().size(), 2u);
        EXPECT_EQ((std::vector<u8>{placed()[1].r, placed()[1].g, placed()[1].b, placed()[1].a}),
                  (std::vector<u8>{c.r, c.g, c.b, 0}))
            << int{c.mode} << " " << c.n;
        // Integer division sets the fade per frame, so the alpha does not reach 0 before the digit
        // ends. A hold of 88 gives a step of 2 and a last alpha of 255 - 87 * 2 = 81; a hold of 28
        // gives 9 and 255 - 27 * 9 = 12.
        const s32 step = 255 / c.hold;
        EXPECT_EQ(placed()[0].a, static_cast<u8>(255 - (c.hold - 1) * step)) << c.n;
        EXPECT_EQ(run(30 + c.hold), 1u) << int{c.mode} << " " << c.n;
        EXPECT_TRUE(hidden(digit_node(1, false)));
        EXPECT_TRUE(hidden(digit_node(1, true)));
    }
    w.put_u8(hud::count_mode, 0);
}

// Uses 15 in mode 0, which is red with a hold of 88. From frame 3 the second layer's green and
// blue fit a loss of 10 a frame and its alpha a loss of 9: at frame 10 they are 255 - 70 = 185 and
// 255 - 63 = 192. At frame 29 the colour is 255 - 260 = -5, which reads as 251 in a byte. From
// frame 30 the plain colour is set and the white layer starts to fade, by 2 a frame.
TEST_F(Panels, ACountDigitFadesFromWhiteIntoItsColour) {
    const u32 white = white_digit(1, 5), red = red_digit(1, 5);
    block(digit_node(1, false), white, digit_node(1, true), red);
    show(digit_node(1, false));
    const struct {
        s32 t;
        u8 white_alpha;
        u8 r, g, b, a;
    } frames[] = {
        {0, 0, 255, 255, 255, 255},    {2, 0, 255, 255, 255, 255},   {3, 255, 255, 255, 255, 255},
        {10, 255, 255, 185, 185, 192}, {29, 255, 255, 251, 251, 21}, {30, 255, 255, 0, 0, 0},
        {31, 253, 255, 0, 0, 0},
    };
    // The same frames are run in both layouts, because the layout may change only the position: x
    // 230 as passed and y 52 when set, x 230 - 160 = 70 and y 16 when zero.
    for (const u16 layout : {u16{0}, u16{1}}) {
        w.put_u16(game::match_state::timed_event_shown, layout);
        for (const auto& f : frames) {
            placed().clear();
            EXPECT_EQ(w.call(func_800E5678, {block_at, bits(230.0f), static_cast<u32>(f.t), 15}), 0u) << f.t;
            ASSERT_EQ(placed().size(), 2u);
            const Placed& a = placed()[0];
            const Placed& b = placed()[1];
            EXPECT_EQ(a.x, layout != 0 ? 230 : 70);
            EXPECT_EQ(a.y, layout != 0 ? 52 : 16);
            EXPECT_EQ(a.scale_x, 1.5f);
            EXPECT_EQ(a.anchor_y, 0.0f);
            EXPECT_EQ((std::vector<u8>{a.r, a.g, a.b, a.a}), (std::vector<u8>{255, 255, 255, f.white_alpha})) << f.t;
            EXPECT_EQ((std::vector<u8>{b.r, b.g, b.b, b.a}), (std::vector<u8>{f.r, f.g, f.b, f.a})) << f.t;
        }
    }
    // Hiding the white layer is enough to end the digit: frame 40 lies well inside the hold, yet
    // the call reports done and draws nothing.
    hide(digit_node(1, false));
    placed().clear();
    EXPECT_EQ(w.call(func_800E5678, {block_at, bits(230.0f), 40, 15}), 1u);
    EXPECT_TRUE(placed().empty());
}

// Each flash is a colour change in the second layer. Green and blue start at 255 and drop by 30 a
// frame after frame 9, then jump back to 255 at frame 78 and drop again after frame 81 (frame 85:
// 255 - 120 = 135). At the end both layers share one alpha, 165 at frame 121 and 0 at frame 123,
// where the panel reports done and hides them.
TEST_F(Panels, PanelCFlashesTwiceAndFades) {
    const u32 white = hud::panel_c_white_sprites, red = hud::panel_c_red_sprites;
    block(hud::panel_c_white, white, hud::panel_c_red, red);
    show(hud::panel_c_white);
    const struct {
        s32 t;
        u8 white_alpha;
        u8 g, red_alpha;
        u32 done;
    } frames[] = {
        {0, 95, 255, 95, 0},    {5, 255, 255, 255, 0},  {6, 255, 255, 255, 0},  {9, 255, 255, 255, 0},
        {12, 255, 165, 255, 0}, {17, 255, 15, 255, 0},  {18, 255, 0, 255, 0},   {77, 255, 0, 255, 0},
        {78, 255, 255, 255, 0}, {81, 255, 255, 255, 0}, {85, 255, 135, 255, 0}, {90, 255, 0, 255, 0},
        {119, 255, 0, 255, 0},  {121, 165, 0, 165, 0},  {123, 0, 0, 0, 1},
    };
    for (const auto& f : frames) {
        placed().clear();
        EXPECT_EQ(w.call(func_800E5AFC, {block_at, static_cast<u32>(f.t)}), f.done) << f.t;
        ASSERT_EQ(placed().size(), 2u);
        const Placed& a = placed()[0];
        const Placed& b = placed()[1];
        EXPECT_EQ(a.x, 240);
        EXPECT_EQ(a.y, 194);
        EXPECT_EQ(a.anchor_y, 0.5f);
        EXPECT_EQ(a.scale_x, 1.2f);
        EXPECT_EQ((std::vector<u8>{a.r, a.g, a.b, a.a}), (std::vector<u8>{255, 255, 255, f.white_alpha})) << f.t;
        EXPECT_EQ((std::vector<u8>{b.r, b.g, b.b, b.a}), (std::vector<u8>{255, f.g, f.g, f.red_alpha})) << f.t;
    }
    EXPECT_TRUE(hidden(hud::panel_c_white));
    EXPECT_TRUE(hidden(hud::panel_c_red));
}

// The value is split into a digit and a position for each slot: 12 gives digits 1 and 2 at
// positions 0 and 1. The driver then draws both slots from one frame counter until the count
// clears itself.
TEST_F(Panels, ACountOfTenToNineteenRunsBothSlotsAndTheUnitsSlotEndsIt) {
    w.call(func_800E9E54, {12});
    EXPECT_EQ(w.u16_at(hud::count_value), 12u);
    EXPECT_EQ(w.u16_at(hud::count_frame), 0u);
    EXPECT_EQ(w.u16_at(hud::digits_shown), 1u);
    EXPECT_EQ(w.u16_at(hud::digits_shown + 2), 2u);
    EXPECT_EQ(w.u16_at(hud::digit_positions), 0u);
    EXPECT_EQ(w.u16_at(hud::digit_positions + 2), 1u);
    for (u32 k = 0; k < 2; k++) {
        EXPECT_FALSE(hidden(digit_node(k, false))) << k;
        EXPECT_FALSE(hidden(digit_node(k, true))) << k;
    }
    // 12 is red and holds 88 frames: done on frame 118.
    int frame = 0;
    // The limit of 200 keeps a count that fails to clear from looping forever; the frame total is
    // checked after the loop.
    while (w.u16_at(hud::count_value) != 0 && frame < 200) {
        placed().clear();
        w.call(func_800E966C);
        const std::vector<Placed> tens = placed_on(digit_node(0, false));
        const std::vector<Placed> units = placed_on(digit_node(1, false));
        ASSERT_EQ(tens.size(), 1u) << frame;
        ASSERT_EQ(units.size(), 1u) << frame;
        EXPECT_EQ(tens[0].sprite, white_digit(0, 1));
        EXPECT_EQ(units[0].sprite, white_digit(1, 2));
        EXPECT_EQ(tens[0].x, digit_xs[0] - 160);
        EXPECT_EQ(units[0].x, digit_xs[1] - 160);
        EXPECT_EQ(tens[0].a, units[0].a) << "one frame counter for both";
        frame++;
    }
    // The done frame also draws, so frames 0 to 118 make 119 driver calls.
    EXPECT_EQ(frame, 119);
    EXPECT_EQ(static_cast<s16>(w.u16_at(hud::count_frame)), -1);
    for (u32 k = 0; k < 2; k++) {
        EXPECT_TRUE(hidden(digit_node(k, false))) << k;
    }
    // A single digit runs the units slot alone, at the single digit's place.
    w.call(func_800E9E54, {5});
    EXPECT_EQ(w.u16_at(hud::digit_positions + 2), 2u);
    EXPECT_TRUE(hidden(digit_node(0, false)));
    placed().clear();
    w.call(func_800E966C);
    EXPECT_TRUE(placed_on(digit_node(0, false)).empty());
    ASSERT_EQ(placed_on(digit_node(1, false)).size(), 1u);
    EXPECT_EQ(placed_on(digit_node(1, false))[0].x, digit_xs[2] - 160);
}

// The sound follows the value, 107 for 7 and 108 for 8, and is skipped when the same count is
// already running. The restart and the filling of event 6 happen on every call, hence three sixes.
TEST_F(Panels, TheSameCountTwicePlaysOneSoundButRestarts) {
    w.call(func_800E9E54, {7});
    ASSERT_EQ(sounds().size(), 1u);
    EXPECT_EQ(sounds()[0][0], 107u);
    // Moves the frame counter off zero, so that the restart below can be seen.
    for (int f = 0; f < 5; f++) {
        w.call(func_800E966C);
    }
    EXPECT_EQ(w.u16_at(hud::count_frame), 5u);
    w.call(func_800E9E54, {7});
    EXPECT_EQ(sounds().size(), 1u);
    EXPECT_EQ(w.u16_at(hud::count_frame), 0u) << "restarted";
    w.call(func_800E9E54, {8});
    ASSERT_EQ(sounds().size(), 2u);
    EXPECT_EQ(sounds()[1][0], 108u);
    EXPECT_EQ(events_filled(), (std::vector<u32>{6, 6, 6}));
}

TEST_F(Panels, ACountOutsideOneToTwentyOnlyFillsEventSix) {
    w.call(func_800E9E54, {4});
    // The valid count 4 has played a sound and filled an event. Both records are emptied so that
    // the checks below see the out-of-range calls alone.
    hud_pieces_cases::landed_calls().clear();
    neighbours().calls.clear();
    for (const s16 n : {s16{0}, s16{21}, s16{-3}}) {
        // The cast extends the sign, so -3 arrives as 0xFFFFFFFD and tests the lower bound with a
        // negative count.
        w.call(func_800E9E54, {static_cast<u32>(n)});
        EXPECT_EQ(w.u16_at(hud::count_value), 4u) << n;
    }
    EXPECT_TRUE(sounds().empty());
    EXPECT_EQ(events_filled(), (std::vector<u32>{6, 6, 6}));
    // Frozen: nothing at all.
    neighbours().calls.clear();
    w.put_u16(hud::frozen, 1);
    w.call(func_800E9E54, {9});
    EXPECT_EQ(w.u16_at(hud::count_value), 4u);
    EXPECT_TRUE(events_filled().empty());
}

// The limit is 10 in mode 0 and 20 in mode 1. Clearing zeroes the count either way, but at or
// above the limit the digits stay on screen, so 15 is kept in mode 0 and removed in mode 1.
TEST_F(Panels, ClearingACountAtTheLimitLeavesItsDigits) {
    const struct {
        u8 mode;
        s16 n;
        bool kept;
    } cases[] = {{0, 9, false}, {0, 10, true}, {0, 15, true}, {1, 15, false}, {1, 19, false}, {1, 20, true}};
    for (const auto& c : cases) {
        w.put_u8(hud::count_mode, c.mode);
        w.call(func_800E9E54, {static_cast<u32>(c.n)});
        w.call(func_800E9D8C);
        EXPECT_EQ(w.u16_at(hud::count_value), 0u) << c.n;
        EXPECT_EQ(hidden(digit_node(1, false)), !c.kept) << int{c.mode} << " " << c.n;
        EXPECT_EQ(hidden(digit_node(1, true)), !c.kept);
        // A removed digit is marked 0xFFFF, because 0 is a real digit: a kept 10 leaves 0 in the
        // units slot.
        EXPECT_EQ(w.u16_at(hud::digits_shown + 2), c.kept ? static_cast<u16>(c.n % 10) : 0xFFFFu);
    }
    w.put_u8(hud::count_mode, 0);
    // Timed event 6 shown is ended with the count; another event is left.
    for (const s8 id : {s8{6}, s8{3}}) {
        w.put_u8(te::event_id, static_cast<u8>(id));
        w.put_u8(te::countdown, 9);
        w.call(func_800E9D8C);
        EXPECT_EQ(w.u8_at(te::event_id), id == 6 ? 0u : 3u);
        EXPECT_EQ(w.u8_at(te::countdown), id == 6 ? 120u : 9u);
    }
}

// Each row gives a flag word with the script, delay and event it must produce. The rows with two
// bits fix the precedence: 0x4000 wins over 0x800, 0x20000 over 0x8000, and 0x800 over 0x1000.
// Words without a known bit request no script and fill no event, but still set the delay to 30.
TEST_F(Panels, TheOutcomeDelaysAScriptAndFillsAnEvent) {
    const struct {
        u32 flags;
        u16 script;
        s16 delay;
        std::vector<u32> event;
    } cases[] = {
        {0x4000, 4, 30, {10}}, {0x10000, 2, 30, {7}},   {0x40000, 2, 30, {7}}, {0x80000, 2, 30, {7}},
        {0x20000, 5, 30, {7}}, {0x800, 6, 0, {10}},     {0x2000, 0, 30, {3}},  {0x1000, 1, 30, {5}},
        {0x8000, 3, 30, {10}}, {0x4800, 4, 30, {10}},   {0x28000, 5, 30, {7}}, {0x1800, 6, 0, {10}},
        {0, 0xFFFF, 30, {}},   {0x100, 0xFFFF, 30, {}},
    };
    for (const auto& c : cases) {
        neighbours().calls.clear();
        w.put_u16(hud::pending_script, 0xFFFF);
        // A marker that no row expects, so a delay that was left unwritten would show.
        w.put_u16(hud::script_delay, 77);
        w.call(func_800EA1A0, {c.flags});
        EXPECT_EQ(w.u16_at(hud::pending_script), c.script) << std::hex << c.flags;
        EXPECT_EQ(static_cast<s16>(w.u16_at(hud::script_delay)), c.delay) << std::hex << c.flags;
        EXPECT_EQ(events_filled(), c.event) << std::hex << c.flags;
    }
    EXPECT_EQ(w.u16_at(hud::frozen), 0u);
    // The hand-over result's bit 0x100000 freezes the HUD.
    w.put_u16(hud::clock_phase, 0);
    // The freeze is read from this word and not from the argument, which is why the call below
    // passes no flags.
    w.put_u32(game::overlay_b_setup_words::result_word, 0x100000);
    w.call(func_800EA1A0, {0});
    EXPECT_EQ(w.u16_at(hud::frozen), 1u);
    EXPECT_EQ(w.u16_at(hud::clock_phase), 1u);
    // Frozen: nothing.
    neighbours().calls.clear();
    // Flag 0x4000 would set the delay to 30, so the marker surviving shows that the frozen HUD
    // returns before writing it.
    w.put_u16(hud::script_delay, 77);
    w.call(func_800EA1A0, {0x4000});
    EXPECT_EQ(w.u16_at(hud::script_delay), 77u);
    EXPECT_TRUE(events_filled().empty());
}

// A delay of 2 takes two driver calls to count down to 0, and the third call starts the script.
// Bit 0x400 of the match option picks which script table is used; script 2 lies 0x20 past the
// start of either one.
TEST_F(Panels, ADelayedScriptStartsOnceUnlessAnotherRuns) {
    for (const u32 option : {0u, 0x400u}) {
        w.put_u32(game::overlay_b_setup_words::match_option, option);
        // The first pass leaves a script running, which would make the second pass drop its
        // request.
        w.put_u32(hud::label_script, 0);
        w.put_u16(hud::pending_script, 2);
        w.put_u16(hud::script_delay, 2);
        w.call(func_800E966C);
        w.call(func_800E966C);
        EXPECT_EQ(w.u16_at(hud::script_delay), 0u);
        EXPECT_EQ(w.u32_at(hud::label_script), 0u) << "still waiting";
        w.call(func_800E966C);
        EXPECT_EQ(w.u32_at(hud::label_script), (option != 0 ? scripts_b : scripts_a) + 0x20);
        EXPECT_EQ(w.u16_at(hud::pending_script), 0xFFFFu);
    }
    // A request that finds a script running is dropped.
    w.put_u32(hud::label_script, 0x80123456);
    w.put_u16(hud::pending_script, 5);
    w.call(func_800E966C);
    EXPECT_EQ(w.u32_at(hud::label_script), 0x80123456u);
    EXPECT_EQ(w.u16_at(hud::pending_script), 0xFFFFu);
}

// The request number also selects the sprite, 52 * 2 past the base for request 2. The driver draws
// the finishing frame as well, then clears the request and leaves the frame counter where it is.
TEST_F(Panels, PanelARunsWhileRequestedAndEndsTheRequest) {
    w.put_u16(hud::panel_a_request, 2);
    w.put_u16(hud::panel_a_frame, 0);
    int frames = 0;
    while (w.u16_at(hud::panel_a_request) != 0 && frames < 40) {
        placed().clear();
        w.call(func_800E966C);
        const std::vector<Placed> white = placed_on(hud::panel_a_white);
        ASSERT_EQ(white.size(), 1u) << frames;
        EXPECT_EQ(white[0].sprite, hud::panel_a_white_sprites + 52 * 2);
        frames++;
    }
    EXPECT_EQ(frames, 28) << "frames 0..27";
    EXPECT_EQ(w.u16_at(hud::panel_a_frame), 27u) << "the last frame is not counted on";
    EXPECT_TRUE(hidden(hud::panel_a_white));
    EXPECT_TRUE(hidden(hud::panel_a_red));
}

// Hiding the HUD pauses panel A and the count instead of ending them: their nodes are hidden, but
// the request and both frame counters keep their values. Panel C ignores the flag, draws its two
// layers and moves on to frame 1.
TEST_F(Panels, TheHiddenHudHidesPanelAAndTheDigitsWhilePanelCPlays) {
    w.call(func_800E9E54, {14});
    w.put_u16(hud::panel_a_request, 1);
    // Frame 8 is in the middle of panel A's run, so both a reset and an advance of the counter
    // would be noticed.
    w.put_u16(hud::panel_a_frame, 8);
    show(hud::panel_a_white);
    w.put_u16(hud::panel_c_index, 0);
    w.put_u16(hud::panel_c_frame, 0);
    // Bit 0x2 is what hides the HUD for the driver; it has to be set before the call below.
    w.put_u32(match_flags, 0x2);
    placed().clear();
    w.call(func_800E966C);
    EXPECT_TRUE(hidden(hud::panel_a_white));
    EXPECT_TRUE(hidden(hud::panel_a_red));
    for (u32 k = 0; k < 2; k++) {
        EXPECT_TRUE(hidden(digit_node(k, false))) << k;
        EXPECT_TRUE(hidden(digit_node(k, true))) << k;
    }
    EXPECT_EQ(w.u16_at(hud::panel_a_frame), 8u);
    EXPECT_EQ(w.u16_at(hud::panel_a_request), 1u);
    EXPECT_EQ(w.u16_at(hud::count_frame), 0u);
    EXPECT_FALSE(hidden(hud::panel_c_white));
    EXPECT_FALSE(hidden(hud::panel_c_red));
    EXPECT_EQ(w.u16_at(hud::panel_c_frame), 1u);
    ASSERT_EQ(placed().size(), 2u) << "panel C alone";
    EXPECT_EQ(placed()[0].node, hud::panel_c_white);
    w.put_u32(match_flags, 0);
}

} // namespace
} // namespace hud_panels_cases
