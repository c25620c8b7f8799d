// The HUD's frame over the built HUD: the driver's choices, the per-actor
// meters (palettes, colours, flashes, pulses, icons, bar and indicators) and
// the match clock with the requests of panel A.
#include "../hud_frames.hpp"

#include "game/figures/figure_slots.hpp"
#include "game/overlay_b/hud/hud.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>
#include <vector>

namespace hud_frame_cases {
namespace {

using namespace hud_frames;
namespace labels = game::hud_labels;

constexpr u32 node_size = 220;
// Each table holds one halfword per actor index, so index 1 is at + 2. The four halfwords of the
// first table end where the second begins.
constexpr u32 hold_a_timers = 0x80158A50;
constexpr u32 hold_b_timers = 0x80158A58;

// Runs whole frames of the driver over a HUD of four entries with the meters enabled. The
// neighbouring routines are recorded by name, so a case sees the driver's choices as call counts,
// next to the nodes' visibility.
class Driver : public HudFrame {
protected:
    Driver() {
        set_up(4);
        w.put_u16(hud::meters_enabled, 1);
    }
    void frame(u32 end_code) { w.call(func_800E7844, {end_code}); }
    std::size_t count(const std::string& name) const { return calls_of(name).size(); }
};

TEST_F(Driver, AFrozenFrameSkipsTheBannerPanelsAndClockButNotTheRest) {
    // A count of 0 or more means the clock start is running. With the label script resting on the
    // clock's first command, it keeps counting instead of ending during the cases.
    w.put_u16(hud::clock_start, 5);
    w.put_u32(hud::label_script, hud::clock_script);
    w.put_u8(labels::slot(0) + labels::frames, 200);
    w.put_u32(hud::clock_script, 0x00000100);
    const struct {
        u32 code;
        bool runs;
    } cases[] = {{1, false}, {0x8000, false}, {0x10000, true}, {0, true}};
    // Both counters carry over from case to case: the clock start moves only in frames that run,
    // the frame counter in each one.
    u16 counter = 5;
    u16 frames = w.u16_at(hud::frame_counter);
    for (const auto& c : cases) {
        // Clearing the calls makes each count below that of a single frame.
        neighbours().calls.clear();
        // Shown beforehand, so that finding it hidden proves this frame hid it.
        show(hud::marker_node);
        frame(c.code);
        EXPECT_EQ(count("func_800EA2C8"), c.runs ? 1u : 0u) << std::hex << c.code;
        EXPECT_EQ(count("func_800E966C"), c.runs ? 1u : 0u) << std::hex << c.code;
        counter = static_cast<u16>(counter + (c.runs ? 1 : 0));
        // Only the low half of the end code decides: 0x8000 freezes the frame, but 0x10000 has a
        // low half of 0 and runs like 0.
        EXPECT_EQ(w.u16_at(hud::clock_start), counter) << std::hex << c.code;
        EXPECT_EQ(count("func_800E9C50"), 1u);
        EXPECT_EQ(count("func_800E4C94"), 1u);
        EXPECT_TRUE(hidden(hud::marker_node));
        EXPECT_EQ(count("func_800E8140"), c.runs ? 1u : 0u) << std::hex << c.code;
        frames = static_cast<u16>(frames + 1);
        EXPECT_EQ(w.u16_at(hud::frame_counter), frames);
    }
}

TEST_F(Driver, AFrozenFrameShowsLabelsAndBarsAsTheyAre) {
    for (u32 i = 0; i < 4; i++) {
        // Labels and bars start hidden because the frozen frame must show them. Icons start shown
        // and indicators hidden, so that leaving both alone can be told from setting them all one
        // way.
        hide(hud::label_nodes + node_size * i);
        hide(hud::bar_nodes + node_size * i);
        show(hud::icon_nodes + node_size * i);
        hide(hud::indicator_nodes + node_size * i);
    }
    placed().clear();
    frame(1);
    for (u32 i = 0; i < 4; i++) {
        EXPECT_FALSE(hidden(hud::label_nodes + node_size * i)) << i;
        EXPECT_FALSE(hidden(hud::bar_nodes + node_size * i)) << i;
        EXPECT_FALSE(hidden(hud::icon_nodes + node_size * i)) << "kept " << i;
        EXPECT_TRUE(hidden(hud::indicator_nodes + node_size * i)) << "kept " << i;
        // The bar becomes visible again with its earlier placement; no new colour or length is
        // given to it.
        EXPECT_TRUE(placed_on(hud::bar_nodes + node_size * i).empty()) << "not updated";
    }
}

TEST_F(Driver, TheHiddenHudBlinksTheMarkerAndFreezesTheMeters) {
    w.put_u32(match_flags, 0x2);
    w.put_u16(hud::frame_counter, 0);
    int shown = 0;
    for (u16 f = 0; f < 32; f++) {
        neighbours().calls.clear();
        frame(0);
        // The marker follows the counter's value before this frame's increment. Frames 0 to 3 of
        // each sixteen are hidden and 4 to 15 shown, which makes 24 shown frames in 32.
        EXPECT_EQ(!hidden(hud::marker_node), (f & 0xC) != 0) << f;
        shown += hidden(hud::marker_node) ? 0 : 1;
        // The meter routine is not even called, so pulses and flashes stand still while the HUD is
        // hidden.
        EXPECT_EQ(count("func_800E8140"), 0u);
        for (u32 i = 0; i < 4; i++) {
            for (const u32 nodes : {hud::label_nodes, hud::icon_nodes, hud::bar_nodes, hud::indicator_nodes}) {
                EXPECT_TRUE(hidden(nodes + node_size * i));
            }
        }
    }
    EXPECT_EQ(shown, 24) << "12 of every 16 frames";
    w.put_u32(match_flags, 0);
}

TEST_F(Driver, TheSettingsByteOrADisabledMeterHudHidesTheSlots) {
    // Each pair sets off just one of the two causes, so either one is shown to be enough alone.
    for (const auto& [settings, enabled] : {std::pair{u8{1}, u16{1}}, std::pair{u8{0}, u16{0}}}) {
        neighbours().calls.clear();
        w.put_u8(game::match_state::settings_byte_a, settings);
        w.put_u16(hud::meters_enabled, enabled);
        for (u32 i = 0; i < 4; i++) {
            // Shown before the frame, so the hidden state below is this frame's work.
            show(hud::label_nodes + node_size * i);
            show(hud::indicator_nodes + node_size * i);
        }
        frame(0);
        EXPECT_EQ(count("func_800E8140"), 0u);
        for (u32 i = 0; i < 4; i++) {
            EXPECT_TRUE(hidden(hud::label_nodes + node_size * i));
            EXPECT_TRUE(hidden(hud::indicator_nodes + node_size * i));
        }
        EXPECT_TRUE(hidden(hud::marker_node));
    }
    w.put_u8(game::match_state::settings_byte_a, 0);
}

TEST_F(Driver, FiveEntriesOrMoreNeverRunTheBanner) {
    // Five is the first count without the banner. Four comes last to show that the banner returns
    // once the count drops again, while the other call is made at each count.
    for (const u16 n : {u16{5}, u16{8}, u16{4}}) {
        neighbours().calls.clear();
        w.put_u16(hud::entry_count, n);
        frame(0);
        EXPECT_EQ(count("func_800EA2C8"), n < 5 ? 1u : 0u) << n;
        EXPECT_EQ(count("func_800E966C"), 1u);
    }
}

TEST_F(Driver, TheClockStartEndsOnceItsScriptMovesOn) {
    // Idle: nothing counts, nothing ends.
    w.put_u16(hud::meters_enabled, 0);
    frame(0);
    // The counter is a signed halfword, and -1 is its idle value.
    EXPECT_EQ(static_cast<s16>(w.u16_at(hud::clock_start)), -1);
    EXPECT_EQ(w.u16_at(hud::clock_phase), 1u);
    EXPECT_EQ(w.u16_at(hud::meters_enabled), 0u);
    // Running while the clock's script waits on its first command.
    w.put_u16(hud::clock_start, 0);
    w.put_u32(hud::label_script, hud::clock_script);
    w.put_u8(labels::slot(0) + labels::frames, 200);
    w.put_u32(hud::clock_script, 0x00000100);
    // The script does not move in these three frames, so the counter rises by one each time and
    // the phase stays at 1.
    for (u16 f = 1; f <= 3; f++) {
        frame(0);
        EXPECT_EQ(w.u16_at(hud::clock_start), f);
        EXPECT_EQ(w.u16_at(hud::clock_phase), 1u);
    }
    // Another script (or none) ends the phase.
    w.put_u32(hud::label_script, 0);
    frame(0);
    // The end does three things in the same frame: the counter returns to idle, the phase drops to
    // 0 and the meters are enabled.
    EXPECT_EQ(static_cast<s16>(w.u16_at(hud::clock_start)), -1);
    EXPECT_EQ(w.u16_at(hud::clock_phase), 0u);
    EXPECT_EQ(w.u16_at(hud::meters_enabled), 1u);
}

TEST_F(Driver, TheClockStartCounterWrapsNegativeAndStops) {
    w.put_u16(hud::meters_enabled, 0);
    // One below the largest signed halfword, so the second frame crosses into negative values.
    w.put_u16(hud::clock_start, 32766);
    w.put_u32(hud::label_script, hud::clock_script);
    w.put_u8(labels::slot(0) + labels::frames, 200);
    w.put_u32(hud::clock_script, 0x00000100);
    frame(0);
    EXPECT_EQ(w.u16_at(hud::clock_start), 32767u);
    frame(0);
    EXPECT_EQ(static_cast<s16>(w.u16_at(hud::clock_start)), -32768);
    // Removing the script would end a running clock start, but a negative counter counts as idle,
    // so the end is never reached.
    w.put_u32(hud::label_script, 0);
    for (int f = 0; f < 3; f++) {
        frame(0);
        EXPECT_EQ(static_cast<s16>(w.u16_at(hud::clock_start)), -32768);
    }
    EXPECT_EQ(w.u16_at(hud::clock_phase), 1u) << "the phase never ends";
    EXPECT_EQ(w.u16_at(hud::meters_enabled), 0u);
}

// ---- The per-actor meters ----

// The bar's colour channel for factor k and x: the product in double
// precision, the root of its single, times 255 in single precision.
u8 channel(double k, s32 x) {
    // The order of precisions matters for the last bit, and the final cast cuts off. A product of
    // 0.5 has the root 0.7071, which times 255 is 180.3 and gives 180.
    const auto product = static_cast<float>(k * static_cast<double>(x));
    return static_cast<u8>(static_cast<s32>(std::sqrt(product) * 255.0f));
}
struct Rgb {
    u8 r, g, b;
    bool operator==(const Rgb&) const = default;
};
Rgb gradient_of(s32 v) {
    // Below 40 the colour runs from blue toward green, from 40 on from green toward red. At 0 only
    // blue can remain, and at 100 only red, because the other factors are multiplied by 0.
    if (v < 40) {
        return {0, channel(gradient[0], v), channel(gradient[1], 40 - v)};
    }
    return {channel(gradient[2], v - 40), channel(gradient[3], 100 - v), 0};
}
s32 period_of(s32 v) {
    // The period is in frames and depends on how far the meter is from 100; the cast cuts off the
    // fraction. A full meter has a fixed period of 5.
    return v > 99 ? 5 : static_cast<s32>(period_factor * (100 - v) + period_offset);
}
s32 pulse_of(s32 v, s32 c) {
    // The pulse climbs from 0 to 10 over the first part of the period and falls back to 0 at its
    // end. With a rise of 2 frames, counts 0, 1 and 2 give 0, 5 and 10; equality still belongs to
    // the rise.
    const s32 p = period_of(v);
    const double rise = rise_factor * p;
    return rise >= c ? static_cast<s32>(10.0 * c / rise) : static_cast<s32>(10.0 * (p - c) / (fall_factor * p));
}
float bar_length(s32 v, s32 pulse) {
    // Half a unit for each point of value and pulse, plus a fixed offset: a value of 100 with a
    // pulse of 10 gives 55 before the offset.
    return static_cast<float>(static_cast<double>(0.5f * static_cast<float>(v + pulse)) + bar_length_offset);
}

// Calls the meter routine directly, without the driver's choices in front of it. A case sets the
// actor's meter, runs one frame and reads what was placed on the entry's nodes, along with the
// state bytes the HUD keeps for that entry.
class Meters : public HudFrame {
protected:
    Meters() { set_up(2); }
    // The default flag 0x10 reports a change of the meter, which lets a rise or fall flash. Cases
    // that want a plain bar pass 0.
    void meter(u32 i, s16 value, u8 flags = 0x10) {
        w.put_u8(OverlayBWorld::actor(i) + actor::index, static_cast<u8>(i)); // its timers are the index's
        w.put_u16(OverlayBWorld::actor(i) + actor::meter, static_cast<u16>(value));
        w.put_u8(OverlayBWorld::actor(i) + actor::meter_flags, flags);
    }
    void frame() {
        // Forgetting the earlier placements is what lets bar() insist on exactly one per frame.
        placed().clear();
        w.call(func_800E8140, {0});
    }
    Placed bar(u32 i) const {
        const std::vector<Placed> p = placed_on(hud::bar_nodes + node_size * i);
        EXPECT_EQ(p.size(), 1u);
        // The expectation does not stop the test, so an empty list must still return something
        // instead of reading its first element.
        return p.empty() ? Placed{} : p[0];
    }
    Rgb bar_colour(u32 i) const {
        const Placed p = bar(i);
        return {p.r, p.g, p.b};
    }
    u8 counter(u32 i) const { return w.u8_at(hud::meter(i) + hud::meter_pulse); }
    u8 flags(u32 i) const { return w.u8_at(hud::meter(i) + hud::meter_flags); }
};

TEST_F(Meters, TheBarIsColouredOnItsScaleAndLongAsItsValue) {
    // The values crowd around 40, where the gradient changes branch, and stop at 99, since 100
    // would bring the full icon.
    for (const s16 v : {s16{1}, s16{20}, s16{39}, s16{40}, s16{41}, s16{70}, s16{99}}) {
        meter(0, v, 0);
        // The counter advances with each frame, so it is set back to 0 to give each value the same
        // pulse.
        w.put_u8(hud::meter(0) + hud::meter_pulse, 0);
        frame();
        EXPECT_EQ(bar_colour(0), gradient_of(v)) << v;
        const Placed b = bar(0);
        EXPECT_EQ(b.a, 255u);
        EXPECT_EQ(b.x, icon_xs[1] - bar_offsets[1]) << "entry 0 in slot 1";
        EXPECT_EQ(b.y, icon_ys[1]);
        EXPECT_EQ(b.anchor_x, bar_anchors[1]);
        // At count 0 the pulse is 0, so a value of 70 gives 35 plus the offset.
        EXPECT_EQ(b.scale_x, bar_length(v, pulse_of(v, 0))) << v;
        EXPECT_EQ(b.scale_y, 4.0f);
        EXPECT_TRUE(hidden(hud::icon_nodes)) << v << ": only 0 and 100 show an icon";
        EXPECT_EQ(w.u8_at(game::figure_slots::slot_levels + 0), static_cast<u8>(v));
    }
    // Forty takes the upper branch: red from nothing, no blue.
    meter(0, 40, 0);
    frame();
    EXPECT_EQ(bar_colour(0).r, 0u);
    EXPECT_EQ(bar_colour(0).b, 0u);
    EXPECT_NE(bar_colour(0).g, 0u);
}

TEST_F(Meters, AFullMeterShowsTheFullIconAndPulsesOverFiveFrames) {
    meter(1, 50, 0x04); // held state A: shown full
    // The timer of index 1, set well above 150 so that the full icon does not blink during these
    // frames.
    w.put_u16(hold_a_timers + 2, 400);
    std::vector<u8> counters;
    for (int f = 0; f < 8; f++) {
        // Read before the frame, because the frame draws with the old count and then advances it.
        const u8 c = counter(1);
        frame();
        counters.push_back(c);
        EXPECT_FALSE(hidden(hud::icon_nodes + node_size)) << f;
        const std::vector<Placed> icon = placed_on(hud::icon_nodes + node_size);
        ASSERT_EQ(icon.size(), 1u);
        EXPECT_EQ(icon[0].sprite, hud::full_b_quads + 52);
        EXPECT_EQ(icon[0].x, icon_xs[3]) << "entry 1 in slot 3";
        EXPECT_EQ(icon[0].y, icon_ys[3] + 2);
        EXPECT_EQ(icon[0].anchor_x, 0.5f);
        const s32 pulse = pulse_of(100, c);
        // The icon swells with the moving pulse, with a base and a factor of its own for each
        // axis, while the bar below stays at a constant pulse.
        EXPECT_EQ(icon[0].scale_x, static_cast<float>(full_scales[2] + full_scales[0] * pulse)) << f;
        EXPECT_EQ(icon[0].scale_y, static_cast<float>(full_scales[3] + full_scales[1] * pulse)) << f;
        EXPECT_EQ(bar(1).scale_x, bar_length(100, 10)) << "a full bar pulses at 10";
        EXPECT_EQ(bar_colour(1), gradient_of(100));
    }
    // The count takes both 0 and 5, so the pattern repeats after six frames.
    EXPECT_EQ(counters, (std::vector<u8>{0, 1, 2, 3, 4, 5, 0, 1})) << "a period of 5";
    // Held state B shows the other full icon.
    meter(1, 50, 0x0C);
    w.put_u16(hold_b_timers + 2, 400);
    frame();
    ASSERT_EQ(placed_on(hud::icon_nodes + node_size).size(), 1u);
    EXPECT_EQ(placed_on(hud::icon_nodes + node_size)[0].sprite, hud::full_a_quads + 52);
}

TEST_F(Meters, AnEmptyMeterShowsTheEmptyIcon) {
    meter(0, 0, 0x01); // emptied: shown 0
    // A count other than 0 makes the icon's pulse differ from the bar's: the icon uses pulse_of(0,
    // 3), while the bar must stay at length 0 plus the offset.
    w.put_u8(hud::meter(0) + hud::meter_pulse, 3);
    frame();
    EXPECT_FALSE(hidden(hud::icon_nodes));
    const std::vector<Placed> icon = placed_on(hud::icon_nodes);
    ASSERT_EQ(icon.size(), 1u);
    EXPECT_EQ(icon[0].sprite, hud::empty_quads);
    EXPECT_EQ(icon[0].x, icon_xs[1]);
    EXPECT_EQ(icon[0].y, icon_ys[1] - 5);
    EXPECT_EQ(icon[0].anchor_x, 0.47f);
    EXPECT_EQ(icon[0].anchor_y, 0.0f);
    const s32 pulse = pulse_of(0, 3);
    // Both axes grow by the same factor from different base scales.
    EXPECT_EQ(icon[0].scale_x, static_cast<float>(empty_scales[1] + empty_scales[0] * pulse));
    EXPECT_EQ(icon[0].scale_y, static_cast<float>(empty_scales[2] + empty_scales[0] * pulse));
    EXPECT_EQ(bar(0).scale_x, bar_length(0, 0)) << "an empty bar does not pulse";
    // A meter of 0 not emptied is shown as 1: no icon.
    meter(0, 0, 0);
    frame();
    EXPECT_TRUE(hidden(hud::icon_nodes));
    EXPECT_EQ(w.u8_at(game::figure_slots::slot_levels), 1u);
}

TEST_F(Meters, ARiseFlashesSixFramesWithThePulseStill) {
    meter(0, 50, 0);
    // These frames make 50 the value last shown, so that the following 60 is seen as a rise. Flag
    // 0 keeps the change to 50 from flashing.
    frame();
    frame();
    const u8 still = counter(0);
    meter(0, 60, 0x10);
    for (int f = 0; f < 6; f++) {
        frame();
        // The countdown runs from 6 to 1 over the six frames and is stored one lower after each.
        // The flash colour's weight shrinks with it while the weight of the bar's own colour
        // grows.
        const u8 countdown = static_cast<u8>(6 - f);
        const auto step = static_cast<float>(flash_step * countdown);
        const auto keep = static_cast<float>(blend_base - static_cast<double>(step));
        const Rgb base = gradient_of(60);
        const auto blend = [&](u8 c, u8 t) {
            // The two products are added in single precision and then cut off, not rounded.
            return static_cast<u8>(static_cast<s32>(static_cast<float>(c) * keep + step * static_cast<float>(t)));
        };
        EXPECT_EQ(bar_colour(0), (Rgb{blend(base.r, 255), blend(base.g, 223), blend(base.b, 191)})) << f;
        EXPECT_EQ(w.u8_at(hud::meter(0) + hud::meter_flash), countdown - 1) << f;
        // The last frame is left out because it already clears the flash bits.
        if (f < 5) {
            // Of the top two bits, 0x40 marks a rise and 0x80 a fall. The lowest two hold the slot
            // and must come through the flash unchanged.
            EXPECT_EQ(flags(0) & 0xC0u, 0x40u) << f;
            EXPECT_EQ(counter(0), still) << f << ": the pulse stands still";
        }
    }
    EXPECT_EQ(flags(0) & 0xC0u, 0u) << "cleared after six frames";
    EXPECT_EQ(flags(0) & 0x3u, 1u) << "the slot kept";
    frame();
    EXPECT_EQ(bar_colour(0), gradient_of(60));
}

TEST_F(Meters, AFallFlashesInTheFallColoursAndBothBitsTakeTheRise) {
    meter(0, 60, 0);
    frame();
    meter(0, 50, 0x10);
    // The meter fell from 60 to 50 with the change reported. The first frame has the full
    // countdown of 6, so nothing of the gradient is mixed in.
    frame();
    EXPECT_EQ(flags(0) & 0xC0u, 0x80u);
    EXPECT_EQ(bar_colour(0), (Rgb{64, 64, 127})) << "a full step: the flash colour alone";
    // A change not reported by the meter's read flashes nothing.
    meter(0, 40, 0);
    // Writing 1 drops the running fall flash and keeps slot 1, so any flash bit seen afterwards
    // would come from this frame.
    w.put_u8(hud::meter(0) + hud::meter_flags, 1);
    frame();
    EXPECT_EQ(flags(0) & 0xC0u, 0u);
    // Both bits set: the rise colours.
    w.put_u8(hud::meter(0) + hud::meter_flags, 0xC1);
    // A full countdown gives the flash colour unmixed, so the bar shows directly which of the two
    // colour sets was taken.
    w.put_u8(hud::meter(0) + hud::meter_flash, 6);
    frame();
    EXPECT_EQ(bar_colour(0), (Rgb{255, 223, 191}));
}

TEST_F(Meters, TheFullIconBlinksOnlyUnderOneHundredFifty) {
    meter(0, 50, 0x04);
    // 150 itself is still outside the blinking range, and the blink counter does not move there.
    for (const s16 time : {s16{200}, s16{150}}) {
        w.put_u16(hold_a_timers, static_cast<u16>(time));
        w.put_u8(hud::meter(0) + hud::meter_blink, 0);
        for (int f = 0; f < 10; f++) {
            frame();
            EXPECT_FALSE(hidden(hud::icon_nodes)) << time << " " << f;
            EXPECT_EQ(w.u8_at(hud::meter(0) + hud::meter_blink), 0u);
        }
    }
    // 100 frames left: table entry 1 (5): hidden once every six frames.
    w.put_u16(hold_a_timers, 100);
    std::vector<bool> shown;
    for (int f = 0; f < 12; f++) {
        frame();
        shown.push_back(!hidden(hud::icon_nodes));
    }
    // The icon is hidden when the blink counter is at 0 and then shown for as many frames as the
    // table entry says: 5 gives a cycle of six.
    EXPECT_EQ(shown, (std::vector<bool>{false, true, true, true, true, true, false, true, true, true, true, true}));
    // 30 frames left: entry 0 (3): every four.
    w.put_u16(hold_a_timers, 30);
    // Starting again at 0 puts the hidden frame first; otherwise the pattern would depend on where
    // the last cycle stopped.
    w.put_u8(hud::meter(0) + hud::meter_blink, 0);
    shown.clear();
    for (int f = 0; f < 8; f++) {
        frame();
        shown.push_back(!hidden(hud::icon_nodes));
    }
    EXPECT_EQ(shown, (std::vector<bool>{false, true, true, true, false, true, true, true}));
}

TEST_F(Meters, TheLabelPaletteFollowsTheFamilyAndTheHighlight) {
    // A palette of its own in every variant.
    const auto mark = [&](u32 e, u32 v) {
        // An image entry is 8 bytes with the palette's address in its second word. A palette is
        // eight words, and each gets a different value so that a partial copy is noticed.
        const u32 p = w.u32_at(hud::images + 8 * e + 4);
        for (u32 k = 0; k < 8; k++) {
            w.put_u32(p + 4 * k, v + k);
        }
    };
    const auto palette_is = [&](u32 e, u32 v) {
        const u32 p = w.u32_at(hud::images + 8 * e + 4);
        for (u32 k = 0; k < 8; k++) {
            if (w.u32_at(p + 4 * k) != v + k) {
                return false;
            }
        }
        return true;
    };
    // Entries 6 to 25 hold the twenty variants. Variant v is marked from 0x1000 * (v + 1), so
    // variant 3 is recognised by 0x4000.
    for (u32 p = 0; p < 20; p++) {
        mark(6 + p, 0x1000 * (p + 1));
    }
    meter(0, 50, 0);
    meter(1, 50, 0);
    // A count of 4 lies outside the highlight, which needs a count of 0 or 1.
    w.put_u8(hud::meter(0) + hud::meter_pulse, 4);
    w.put_u8(hud::meter(1) + hud::meter_pulse, 4);
    frame();
    EXPECT_TRUE(palette_is(0, 0x1000 * 4)) << "slot 1: variant 3";
    EXPECT_TRUE(palette_is(1, 0x1000 * 6)) << "slot 3: variant 5";
    EXPECT_EQ(w.u8_at(hud::palette_cache), 3u);
    EXPECT_EQ(w.u8_at(hud::palette_cache + 1), 5u);
    // Full (meter bit 1) with the pulse at 0 or 1: the highlighted variants.
    meter(0, 50, 0x02);
    meter(1, 50, 0x02);
    w.put_u8(hud::meter(0) + hud::meter_pulse, 0);
    w.put_u8(hud::meter(1) + hud::meter_pulse, 1);
    frame();
    // The highlighted variant lies ten above the plain one: 3 becomes 13 and 5 becomes 15.
    EXPECT_EQ(w.u8_at(hud::palette_cache), 13u);
    EXPECT_EQ(w.u8_at(hud::palette_cache + 1), 15u);
    EXPECT_TRUE(palette_is(0, 0x1000 * 14));
    EXPECT_TRUE(palette_is(1, 0x1000 * 16));
    // A cached variant is not copied again.
    mark(0, 0x77);
    // The count of 0 asks for variant 13 once more, which the cache already holds, so the foreign
    // words 0x77 must stay in the palette.
    w.put_u8(hud::meter(0) + hud::meter_pulse, 0);
    frame();
    EXPECT_TRUE(palette_is(0, 0x77));
}

TEST_F(Meters, ThreeEntriesDimTheActorsOutOfTheMask) {
    // The constructor has already set up two entries, so this call comes before the set-up for
    // three.
    w.call(func_800E79AC);
    set_up(3);
    neighbours().answers["func_80122C88"] = {0xF5};
    for (u32 i = 0; i < 3; i++) {
        meter(i, 70, 0);
        w.put_u8(hud::meter(i) + hud::meter_pulse, 4);
    }
    frame();
    // Of the answer 0xF5 only 0x5 is stored: entries 0 and 2 are in the mask and entry 1 is not.
    EXPECT_EQ(w.u16_at(hud::visibility), 0x5u);
    const Rgb full = gradient_of(70);
    EXPECT_EQ(bar_colour(0), full);
    // Dimming shifts each channel right by one. Blue is written as 0 because the gradient has none
    // from 40 upward.
    EXPECT_EQ(bar_colour(1), (Rgb{static_cast<u8>(full.r >> 1), static_cast<u8>(full.g >> 1), 0}));
    EXPECT_EQ(bar_colour(2), full);
    // Variants: bit + family + 2.
    EXPECT_EQ(w.u8_at(hud::palette_cache + 0), 3u);
    // Entry 1 is out of the mask, so its bit is 0 and the sum is 0 + 0 + 2. Entry 2 has bit 1 and
    // family 2, giving 5.
    EXPECT_EQ(w.u8_at(hud::palette_cache + 1), 2u);
    EXPECT_EQ(w.u8_at(hud::palette_cache + 2), 5u);
    // By the label words under option 0x400: bit OR twice the word.
    w.put_u32(game::overlay_b_setup_words::match_option, 0x400);
    // The words 3, 4 and 5 double to 6, 8 and 10. With the visibility bits 1, 0 and 1 the variants
    // become 7, 8 and 11.
    for (u32 i = 0; i < 3; i++) {
        w.put_u32(game::overlay_b_setup_words::slot_controllers + 4 * i, 3 + i);
    }
    frame();
    EXPECT_EQ(w.u8_at(hud::palette_cache + 0), 7u);
    EXPECT_EQ(w.u8_at(hud::palette_cache + 1), 8u);
    EXPECT_EQ(w.u8_at(hud::palette_cache + 2), 11u);
}

TEST_F(Meters, TheIndicatorBlinksEightFramesWhileTheGateHolds) {
    // The option mode's gate holds for actor 0: mode on, engaged and free.
    w.put_u32(game::overlay_b_setup_words::match_option, 0x200);
    w.put_u8(OverlayBWorld::actor(0) + actor::index, 0);
    w.put_u8(OverlayBWorld::actor(0) + actor::second_link_index, 0xFF);
    w.put_u8(OverlayBWorld::actor(0) + actor::hold_flags, 0x01);
    w.put_u8(OverlayBWorld::actor(1) + actor::index, 1);
    w.put_u8(OverlayBWorld::actor(1) + actor::second_link_index, 1);
    meter(0, 50, 0);
    meter(1, 50, 0);
    // The blink follows this counter, so starting at 0 puts the eight shown frames first; frames 8
    // to 15 are hidden and 16 to 19 shown again.
    w.put_u16(hud::meter_frames, 0);
    for (u16 f = 0; f < 20; f++) {
        frame();
        EXPECT_EQ(!hidden(hud::indicator_nodes), (f & 8) == 0) << f;
        EXPECT_TRUE(hidden(hud::indicator_nodes + node_size)) << "actor 1 alone: no gate";
        EXPECT_FALSE(hidden(hud::label_nodes)) << "the label shown";
        EXPECT_FALSE(hidden(hud::bar_nodes));
    }
    EXPECT_EQ(w.u16_at(hud::meter_frames), 20u);
}

TEST_F(Meters, TheSecondIndicatorBlinksForAnActorInState181) {
    w.call(func_800E79AC);
    w.put_u32(game::overlay_b_setup_words::match_option, 0x20000);
    set_up(4);
    // Actors 0 and 2 are both in the state, but only entry 0 may blink: entry 2 has no second
    // indicator, and the bytes compared at the end prove that nothing was written for it.
    w.put_u16(OverlayBWorld::actor(0) + actor::state_id, 181);
    w.put_u16(OverlayBWorld::actor(2) + actor::state_id, 181);
    for (u32 i = 0; i < 4; i++) {
        w.put_u16(OverlayBWorld::actor(i) + actor::pad_index, static_cast<u16>(i));
        meter(i, 50, 0);
        // All indicators begin shown, so hiding entry 1's and leaving entry 0's alone are both
        // visible results.
        show(hud::indicator_nodes + node_size * i);
    }
    show(hud::second_indicator_nodes + node_size);
    // Slots 2 and 3's indicator nodes and what lies where a third and fourth
    // second indicator would be.
    const std::vector<u8> beyond = w.bytes_at(hud::indicator_quads, 52 * 4);
    const u32 vertices = w.u32_at(hud::indicator_quads + q::vertices);
    const std::vector<u8> vertex = w.bytes_at(vertices, 64);
    w.put_u16(hud::meter_frames, 0);
    for (u16 f = 0; f < 12; f++) {
        frame();
        // Four frames shown and two hidden, a shorter cycle than that of the first indicator.
        EXPECT_EQ(!hidden(hud::second_indicator_nodes), f % 6 < 4) << f;
        EXPECT_TRUE(hidden(hud::second_indicator_nodes + node_size)) << "actor 1 not in 181";
        EXPECT_TRUE(hidden(hud::indicator_nodes + node_size)) << f;
        EXPECT_FALSE(hidden(hud::indicator_nodes)) << "its own indicator is left as it was";
    }
    EXPECT_EQ(w.bytes_at(hud::indicator_quads, 52 * 4), beyond);
    EXPECT_EQ(w.bytes_at(vertices, 64), vertex);
}

// ---- The clock and panel A ----

class Clock : public HudFrame {
protected:
    // Setting up the HUD places nodes of its own; these are dropped so that the cases count only
    // what they cause.
    Clock() {
        set_up(2);
        placed().clear();
    }
    // The stored digits are tens and units of the minutes, the separator as glyph 10, then tens
    // and units of the seconds.
    std::vector<s8> digits() const {
        std::vector<s8> out;
        for (u32 k = 0; k < 5; k++) {
            out.push_back(static_cast<s8>(w.u8_at(hud::clock_digits + k)));
        }
        return out;
    }
    std::vector<std::vector<u32>> rebuilt() const {
        std::vector<std::vector<u32>> out;
        for (const Call& c : calls_of("func_8000EF44")) {
            out.push_back(first_args(c, 4));
        }
        return out;
    }
    // The four arguments expected for rebuilding digit k: its node, its glyph entry of 8 bytes,
    // and x and y as float bits. Only x differs between the digits.
    static std::vector<u32> build(u32 k, u32 glyph) {
        return {hud::clock_nodes + node_size * k, hud::glyphs + 8 * glyph,
                std::bit_cast<u32>(static_cast<float>(clock_xs[k])), std::bit_cast<u32>(208.0f)};
    }
    // Seconds come first in the call. The record of calls is cleared, so rebuilt() lists only the
    // digits this call touched.
    void show_clock(s16 seconds, s16 minutes) {
        neighbours().calls.clear();
        w.call(func_800E91E4, {static_cast<u32>(seconds), static_cast<u32>(minutes)});
    }
};

TEST_F(Clock, TheFirstCallShowsAndBuildsAllFiveLaterOnlyChangedDigits) {
    show_clock(5, 2);
    for (u32 k = 0; k < 5; k++) {
        EXPECT_FALSE(hidden(hud::clock_nodes + node_size * k)) << k;
    }
    EXPECT_EQ(digits(), (std::vector<s8>{0, 2, 10, 0, 5}));
    EXPECT_EQ(rebuilt(),
              (std::vector<std::vector<u32>>{build(0, 0), build(1, 2), build(2, 10), build(3, 0), build(4, 5)}));
    show_clock(6, 2);
    EXPECT_EQ(rebuilt(), (std::vector<std::vector<u32>>{build(4, 6)}));
    // From 2:06 to 12:16 only the two tens digits differ, so nodes 0 and 3 are rebuilt.
    show_clock(16, 12);
    EXPECT_EQ(rebuilt(), (std::vector<std::vector<u32>>{build(0, 1), build(3, 1)}));
    // Hidden again, the clock is rebuilt whole.
    hide(hud::clock_nodes);
    show_clock(16, 12);
    // None of the digits changed, yet all five are built: the first node being hidden is enough to
    // make the clock start over.
    EXPECT_EQ(rebuilt().size(), 5u);
}

TEST_F(Clock, SixtyOneMinutesShowSixtyAndSixtyMinutesKeepTheirSeconds) {
    // Minutes above 60 become 60:00 and lose their seconds, so 61:33 shows 60:00, while 60:59 is
    // still shown as it is.
    show_clock(33, 61);
    EXPECT_EQ(digits(), (std::vector<s8>{6, 0, 10, 0, 0}));
    show_clock(59, 60);
    EXPECT_EQ(digits(), (std::vector<s8>{6, 0, 10, 5, 9}));
    show_clock(7, 99);
    EXPECT_EQ(digits(), (std::vector<s8>{6, 0, 10, 0, 0}));
}

TEST_F(Clock, TheScriptStartsOnlyWhenTheClockWasHiddenAtZero) {
    // Two things are decided apart: a clock hidden at 0:00 sets the start counter to 0, and the
    // script is stored only if none is running. 61 minutes does not count as zero even though its
    // seconds are dropped.
    const struct {
        const char* name;
        bool hidden_before;
        s16 seconds, minutes;
        u32 script_before, script_after;
        s16 counter;
    } cases[] = {
        {"hidden at 0:00", true, 0, 0, 0, hud::clock_script, 0},
        {"hidden at 0:00 with a script running", true, 0, 0, 0x80123450, 0x80123450, 0},
        {"shown at 0:00", false, 0, 0, 0, 0, -1},
        {"hidden at 0:01", true, 1, 0, 0, 0, -1},
        {"hidden at 61 minutes", true, 0, 61, 0, 0, -1},
    };
    for (const auto& c : cases) {
        for (u32 k = 0; k < 5; k++) {
            if (c.hidden_before) {
                hide(hud::clock_nodes + node_size * k);
            } else {
                show(hud::clock_nodes + node_size * k);
            }
        }
        w.put_u32(hud::label_script, c.script_before);
        // Back to the idle value -1, so that a 0 afterwards can only come from this call.
        w.put_u16(hud::clock_start, 0xFFFF);
        show_clock(c.seconds, c.minutes);
        EXPECT_EQ(w.u32_at(hud::label_script), c.script_after) << c.name;
        EXPECT_EQ(static_cast<s16>(w.u16_at(hud::clock_start)), c.counter) << c.name;
    }
}

TEST_F(Clock, PanelARequestsPlaceBothLayersWithTheValuesSound) {
    w.call(func_800E9504, {2});
    ASSERT_EQ(sounds().size(), 1u);
    EXPECT_EQ(sounds()[0][0], 42u);
    EXPECT_EQ(w.u16_at(hud::panel_a_request), 2u);
    EXPECT_EQ(w.u16_at(hud::panel_a_frame), 0u);
    ASSERT_EQ(placed().size(), 2u);
    const Placed& white = placed()[0];
    const Placed& red = placed()[1];
    EXPECT_EQ(white.node, hud::panel_a_white);
    // The value indexes the sprites of 52 bytes directly, so request 2 takes the entry at offset
    // 104 in both layers.
    EXPECT_EQ(white.sprite, hud::panel_a_white_sprites + 52 * 2);
    EXPECT_EQ(red.node, hud::panel_a_red);
    EXPECT_EQ(red.sprite, hud::panel_a_red_sprites + 52 * 2);
    for (const Placed& p : {white, red}) {
        EXPECT_EQ(p.x, 240);
        EXPECT_EQ(p.y, 10);
        EXPECT_EQ(p.anchor_x, 0.5f);
        EXPECT_EQ(p.anchor_y, 0.0f);
        EXPECT_EQ(p.scale_x, 1.0f);
    }
    // The white layer starts with alpha 15 and the red one with 0, so both are placed ahead of any
    // later change of their brightness.
    EXPECT_EQ((std::vector<u8>{white.r, white.g, white.b, white.a}), (std::vector<u8>{255, 255, 255, 15}));
    EXPECT_EQ((std::vector<u8>{red.r, red.g, red.b, red.a}), (std::vector<u8>{255, 0, 0, 0}));
    EXPECT_TRUE(hidden(hud::panel_a_white)) << "placing does not show";
    EXPECT_EQ(firsts("func_800EA5A8"), (std::vector<u32>{1}));

    // The same value on a shown panel: nothing new; on a hidden panel: again.
    show(hud::panel_a_white);
    // A frame number of 9 would be reset to 0 if the request started anew, so it tells an ignored
    // request from a repeated one.
    w.put_u16(hud::panel_a_frame, 9);
    placed().clear();
    w.call(func_800E9504, {2});
    EXPECT_EQ(sounds().size(), 1u);
    EXPECT_TRUE(placed().empty());
    EXPECT_EQ(w.u16_at(hud::panel_a_frame), 9u);
    // Hiding the white layer alone makes the panel count as hidden, and the same value is then
    // accepted again with its sound.
    hide(hud::panel_a_white);
    w.call(func_800E9504, {2});
    EXPECT_EQ(sounds().size(), 2u);
    EXPECT_EQ(w.u16_at(hud::panel_a_frame), 0u);
}

TEST_F(Clock, APanelAValueOutsideOneToThreeOnlyAsksForEventOne) {
    // A valid earlier request, which the rejected values must not overwrite.
    w.put_u16(hud::panel_a_request, 1);
    for (const s16 v : {s16{4}, s16{0}, s16{-1}}) {
        neighbours().calls.clear();
        placed().clear();
        w.call(func_800E9504, {static_cast<u32>(v)});
        EXPECT_EQ(firsts("func_800EA5A8"), (std::vector<u32>{1})) << v;
        EXPECT_TRUE(placed().empty());
        EXPECT_EQ(w.u16_at(hud::panel_a_request), 1u);
    }
    EXPECT_TRUE(sounds().empty());
    neighbours().calls.clear();
    // The frozen flag is checked ahead of everything else, so even a valid value leaves no trace.
    w.put_u16(hud::frozen, 1);
    w.call(func_800E9504, {2});
    EXPECT_TRUE(calls_of("func_800EA5A8").empty()) << "frozen: not even the event";
    EXPECT_EQ(w.u16_at(hud::panel_a_request), 1u);
}

TEST_F(Clock, HidingPanelAKeepsARequestOfThreeAndEndsEventOne) {
    for (const auto& [request, kept] : {std::pair{s16{3}, true}, std::pair{s16{2}, false}, std::pair{s16{1}, false}}) {
        // Both layers are shown anew for each request, as the previous round may have hidden them.
        show(hud::panel_a_white);
        show(hud::panel_a_red);
        w.put_u16(hud::panel_a_request, static_cast<u16>(request));
        w.call(func_800E9490);
        EXPECT_EQ(!hidden(hud::panel_a_white), kept) << request;
        EXPECT_EQ(!hidden(hud::panel_a_red), kept) << request;
    }
    for (const auto& [id, ended] : {std::pair{s8{1}, true}, std::pair{s8{2}, false}}) {
        w.put_u8(te::event_id, static_cast<u8>(id));
        // A countdown of 5 differs from the 120 that ending the event writes, so an event with
        // another id can be seen to keep both its id and its countdown.
        w.put_u8(te::countdown, 5);
        w.call(func_800E9490);
        EXPECT_EQ(w.u8_at(te::event_id), ended ? 0u : static_cast<u32>(id));
        EXPECT_EQ(w.u8_at(te::countdown), ended ? 120u : 5u);
    }
}

} // namespace
} // namespace hud_frame_cases
