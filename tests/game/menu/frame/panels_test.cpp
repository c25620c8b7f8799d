/*
 * Checks how the menu builds, animates and draws its panels: descriptions are written into game
 * memory, init turns them into item records, and frames then fade, slide and draw them. Tests that
 * describe panels do so before start(), because the build inside init reads the descriptions.
 * After that they step whole frames or call one routine directly, and read the outcome back from
 * the item, panel and slot records. An item is drawn through a slot that it takes from a shared
 * pool and gives back after fading, so drawing checks go from item to slot to display list, or to
 * the recorded drawer calls.
 */
#include "../menu_world.hpp"

#include "game/kernel/draw_node.hpp"
#include "game/kernel/scene_object.hpp"
#include "game/menu/frame/draw_words.hpp"
#include "game/menu/drawers.hpp"
#include "game/menu/frame/item_node_slot.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/menu_item.hpp"
#include "game/menu/menu_panel.hpp"
#include "game/menu/frame/panels.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace menu_test;
namespace menu = game::menu;
namespace draw = game::menu_draw;
namespace panels = game::menu_panels;
namespace mp = game::menu_panel;
namespace mi = game::menu_item;
namespace object = game::scene_object;
namespace slot = game::item_node_slot;

// The layout routine writes its record here and layout() reads it back: seven consecutive floats,
// 28 bytes that must stay clear of other test data.
constexpr u32 layout_at = data_at + 0x100;

class Panels : public ::testing::Test {
protected:
    // The screen number is written after init, so nothing init stores there can replace it. The
    // build does not see the argument: start(1) still leaves panel 1 slid out at 136 until frames
    // run.
    void start(u16 screen = 0) {
        w.put_u16(menu::entry_mode, 0);
        w.init();
        w.put_u16(menu::screen_id, screen);
    }
    void frames(int n) {
        for (int i = 0; i < n; i++) {
            w.frame();
        }
    }
    // Memory is read unsigned; the cast restores the sign, so a stored 0xFFD8 compares as -40.
    s16 s16_at(u32 address) const { return static_cast<s16>(w.u16_at(address)); }
    s8 s8_at(u32 address) const { return static_cast<s8>(w.u8_at(address)); }
    // Yields 0 while the item has no slot.
    u32 slot_of(u32 it) const { return w.u32_at(it + mi::slot); }
    u32 free_slots() const {
        u32 free = 0;
        for (u32 n = 0; n < slot::count; n++) {
            free += w.u32_at(w.slot_pool() + slot::size * n + slot::owner) == 0 ? 1 : 0;
        }
        return free;
    }
    // Runs the item layout of item j of panel p with flags g; returns the record.
    std::array<float, 7> layout(u32 p, u32 j, u32 g, float scale = 1.0f) {
        // The scale travels as its bit pattern because arguments are 32-bit words. The last
        // argument is the item's place, from which the tilt is chosen. This is not a pure query:
        // with the current flag the call also moves the item's alpha and displayed value on by one
        // step.
        w.call(func_8011D968, {w.item(p, j), g, layout_at, std::bit_cast<u32>(scale), w.panel(p), j + 2 * p});
        std::array<float, 7> r{};
        for (u32 n = 0; n < 7; n++) {
            r[n] = w.f32_at(layout_at + 4 * n);
        }
        return r;
    }
    // The display list the item's node calls this frame.
    std::vector<Command> item_list(u32 it, u32 max = 64) const {
        // Needs an item that already holds a slot, since the list address is read from the slot's
        // record.
        return w.list_at(w.u32_at(slot_of(it) + object::display_list), max);
    }

    MenuWorld w;
};

TEST_F(Panels, BuildCopiesTheDescriptionsIntoConsecutiveItems) {
    w.describe(0, {ItemSpec{}}, 0, 0x5C);
    ItemSpec moving{.x = -40,
                    .y = 70,
                    .size = 90,
                    .kind = 0x0812,
                    .model = 2,
                    .type = 0x21,
                    .linked = 0,
                    .flags = 0x0439,
                    .extra = 0xBEEF};
    w.describe(2, {ItemSpec{}, moving}, 1, 0, 3);
    start();
    EXPECT_EQ(w.u32_at(menu::items_built), 3u << 16) << "halfword count 3";
    EXPECT_EQ(w.item(0, 0), w.item_pool());
    // Records are handed out across panels without gaps: panel 1 has no description and takes
    // none, so panel 2 starts at record 1.
    EXPECT_EQ(w.item(2, 0), w.item_pool() + mi::size);
    const u32 it = w.item(2, 1);
    EXPECT_EQ(w.f32_at(it + mi::x), -40.0f);
    EXPECT_EQ(w.f32_at(it + mi::y), 70.0f);
    EXPECT_EQ(s16_at(it + mi::scale), 90);
    EXPECT_EQ(s16_at(it + mi::target_x), -40);
    EXPECT_EQ(s16_at(it + mi::target_y), 70);
    EXPECT_EQ(w.u16_at(it + mi::kind), 0x0812u);
    EXPECT_EQ(w.u16_at(it + mi::extra), 0xBEEFu);
    // The low flag byte 0x39 ends up in the high byte and holds the bounds, lower 3 and upper 9.
    // The value and both shown fields start at the lower bound. Bit 0x0400 is not kept here; it
    // shows in the depth instead.
    EXPECT_EQ(w.u16_at(it + mi::flags), 0x3900u);
    EXPECT_EQ(s8_at(it + mi::value), 3);
    EXPECT_EQ(s8_at(it + mi::shown_before), 3);
    EXPECT_EQ(s8_at(it + mi::shown), 3);
    // Model entries are 16 bytes long, so model 2 lies 32 bytes into the table.
    EXPECT_EQ(w.u32_at(it + mi::model), 0x80165060u + 32);
    // The link is an index within the item's own panel, turned into an address: 0 means item 0 of
    // panel 2, not the first record of the pool. An item without a link holds a null address.
    EXPECT_EQ(w.u32_at(it + mi::linked), w.item(2, 0));
    EXPECT_EQ(w.u32_at(w.item(2, 0) + mi::linked), 0u);
    EXPECT_EQ(s16_at(it + mi::depth), models[2].depth - 3) << "flag 0x0400 brings the item nearer";
    EXPECT_EQ(w.u8_at(it + mi::alpha), 0u);
    EXPECT_EQ(slot_of(it), 0u);

    EXPECT_EQ(s16_at(w.panel(0) + mp::slide), 0);
    EXPECT_EQ(s16_at(w.panel(0) + mp::slide_speed), 0);
    EXPECT_EQ(s16_at(w.panel(0) + mp::first_extra), 0x5C);
    // Panels other than 0 start slid out. 136 is 16 + 15 + ... + 1, the distance covered when the
    // speed drops by one per frame from 16 to 0.
    EXPECT_EQ(s16_at(w.panel(2) + mp::slide), 136);
    EXPECT_EQ(s16_at(w.panel(2) + mp::slide_speed), 16);
    EXPECT_EQ(s16_at(w.panel(2) + mp::selected), 1);
    // Descriptions are 24 bytes long and panel 0 has one, so panel 2's begin 24 bytes in.
    EXPECT_EQ(w.u32_at(w.panel(2) + mp::description), 0x80166E7Cu + 24);
}

TEST_F(Panels, PresetListEndsAtItsScreen34Entry) {
    // The list's place leaves room for its end entry only before the panel
    // descriptions: the build stops there and keeps the descriptions' values.
    w.describe(0, {ItemSpec{.type = 1, .flags = 0x0052}});
    start();
    // The starting value is the high digit of 0x52, the lower bound.
    EXPECT_EQ(s8_at(w.item(0, 0) + mi::value), 5);
    EXPECT_EQ(s16_at(w.item(0, 0) + mi::display), 0);
}

TEST_F(Panels, BuildLeavesEverySlotFreeAndHidden) {
    start();
    for (u32 n = 0; n < slot::count; n++) {
        const u32 s = w.slot_pool() + slot::size * n;
        EXPECT_EQ(w.u32_at(s + slot::owner), 0u);
        EXPECT_EQ(w.u8_at(s + object::draw_class), 0x83u);
        EXPECT_EQ(w.u32_at(s + object::vertices), 0x80100350u);
        EXPECT_EQ(w.u32_at(s + object::display_list), 0x801003C0u);
        // The draw node is attached before the slot has an owner, so taking a slot later only has
        // to fill that node in.
        EXPECT_NE(w.u32_at(s + object::first_node), 0u);
    }
}

TEST_F(Panels, ValueScalingByValueType) {
    const std::pair<u8, s32> types[] = {{0, 64}, {1, 128}, {2, 1}, {3, 64}, {4, 64},  {5, 128}, {6, 1},
                                        {7, 1},  {8, 1},   {9, 1}, {10, 1}, {11, 64}, {12, 64}, {15, 64}};
    std::vector<ItemSpec> items;
    for (const auto& t : types) {
        items.push_back(ItemSpec{.type = t.first});
    }
    w.describe(4, items);
    start();
    for (u32 j = 0; j < items.size(); j++) {
        for (s32 v : {0, 1, -3, 100}) {
            // Arguments and results are raw 32-bit words, so -3 is passed as its two's complement
            // and the product is cast back: type 0 gives -192.
            EXPECT_EQ(static_cast<s32>(w.call(func_8011D91C, {w.item(4, j), static_cast<u32>(v)})), v * types[j].second)
                << "type " << +types[j].first << " value " << v;
        }
    }
}

TEST_F(Panels, SlideInFromOutAndOutAgain) {
    w.describe(1, {ItemSpec{}});
    start(1);
    // Slow the fade-out so the slide can be watched to its end.
    w.put_f64(panels::k_constants[3], 1.0 / 64);
    const u32 p = w.panel(1);
    // This frame raises the alpha from 0 but finds nothing visible when it decides on the slide,
    // so the panel starts moving one frame later.
    w.frame();
    EXPECT_EQ(s16_at(p + mp::slide), 136) << "no item visible yet";
    std::vector<s16> in;
    for (int f = 0; f < 17; f++) {
        w.frame();
        in.push_back(s16_at(p + mp::slide));
    }
    // The speed is taken off first and then falls by one: 136 - 16 = 120, 120 - 15 = 105, down to
    // 0 after sixteen frames. The seventeenth frame shows that the panel stays put.
    EXPECT_EQ(in, (std::vector<s16>{120, 105, 91, 78, 66, 55, 45, 36, 28, 21, 15, 10, 6, 3, 1, 0, 0}));
    EXPECT_EQ(s16_at(p + mp::slide_speed), 0);

    w.put_u16(menu::screen_id, 0);
    std::vector<s16> out;
    for (int f = 0; f < 17; f++) {
        w.frame();
        out.push_back(s16_at(p + mp::slide));
    }
    // The way out mirrors the way in: the speed grows from 0 to 16 and is added, giving 1, 3, 6
    // and so on up to 136.
    EXPECT_EQ(out, (std::vector<s16>{1, 3, 6, 10, 15, 21, 28, 36, 45, 55, 66, 78, 91, 105, 120, 136, 136}));
    EXPECT_EQ(s16_at(p + mp::slide_speed), 16);
}

TEST_F(Panels, TiltWhileSlidingByTheItemsPlace) {
    w.describe(1, {ItemSpec{}, ItemSpec{}, ItemSpec{}, ItemSpec{}});
    start(0);
    // n = j + 2: n AND 3 = 2, 3, 0, 1.
    const float tilts[] = {68.0f, 204.0f, -204.0f, -68.0f};
    for (u32 j = 0; j < 4; j++) {
        // Panel 1 is still slid out at 136, and the tilt is half of that times 2 * (n AND 3) - 3:
        // place 2 gives 68 * 1, place 3 gives 68 * 3, place 4 gives 68 * -3. Either flag below
        // suppresses it.
        EXPECT_EQ(layout(1, j, 0)[5], tilts[j]) << j;
        EXPECT_EQ(layout(1, j, panels::flag_current)[5], 0.0f) << j;
        EXPECT_EQ(layout(1, j, panels::flag_side_panel)[5], 0.0f) << j;
    }
    const auto l = layout(1, 0, 0);
    EXPECT_EQ(l[0], 100.0f);
    EXPECT_EQ(l[1], static_cast<float>(50.0 - k_values[0]));
    EXPECT_EQ(l[2], -136.0f);
    EXPECT_EQ(l[6], static_cast<float>(k_values[1] * 64));
}

TEST_F(Panels, SlotsComeTheFrameAfterAlphaRisesAndGoOnTheFirstInvisibleFrame) {
    w.describe(0, {ItemSpec{}, ItemSpec{}, ItemSpec{}});
    w.describe(5, {ItemSpec{}});
    start(0);
    const u32 p = w.panel(0);
    // Within a frame the slots are settled before the alpha moves. The first frame therefore ends
    // with a visible item that has no slot, and the second hands the slots out and draws at once.
    w.frame();
    EXPECT_GT(w.u8_at(w.item(0, 0) + mi::alpha), 0u);
    EXPECT_EQ(slot_of(w.item(0, 0)), 0u);
    w.frame();
    const u32 first = slot_of(w.item(0, 0));
    EXPECT_EQ(first, w.slot_pool());
    EXPECT_EQ(w.u32_at(p + mp::first_slot), first);
    EXPECT_EQ(w.u32_at(p + mp::node_first_child), first);
    for (u32 j = 0; j < 3; j++) {
        const u32 s = slot_of(w.item(0, j));
        EXPECT_EQ(s, w.slot_pool() + slot::size * j);
        EXPECT_EQ(w.u32_at(s + slot::owner), w.item(0, j));
        EXPECT_EQ(w.u32_at(s + object::parent), p + mp::node);
        // The slots form a sibling chain under the panel's node in item order, ended by 0.
        EXPECT_EQ(w.u32_at(s + object::next_sibling), j < 2 ? s + slot::size : 0u);
        EXPECT_EQ(w.u32_at(s + object::vertices), model_vertices(0));
        // Drawn this frame already: the selected one 2048 nearer.
        EXPECT_EQ(w.f32_at(w.u32_at(s + object::first_node) + game::draw_node::depth_bias),
                  j == 0 ? 8192.0f : 10240.0f);
    }
    EXPECT_EQ(free_slots(), 93u);

    // Screen 5: panel 0 fades; its slots go on the frame it finds nothing visible.
    w.put_u16(menu::screen_id, 5);
    // The count only bounds the loop, so a fade that never ends fails the test instead of hanging
    // it.
    int frames_visible = 0;
    while (w.u8_at(w.item(0, 0) + mi::alpha) != 0) {
        w.frame();
        frames_visible++;
        ASSERT_LT(frames_visible, 40);
    }
    // The same order applies on the way out: the slots were settled while the alpha was still
    // above 0, so they are released one frame later.
    EXPECT_EQ(slot_of(w.item(0, 0)), first) << "kept through the frame the alpha reaches 0";
    w.frame();
    EXPECT_EQ(slot_of(w.item(0, 0)), 0u);
    EXPECT_EQ(w.u32_at(p + mp::first_slot), 0u);
    EXPECT_EQ(w.u32_at(p + mp::node_first_child), 0u);
    EXPECT_EQ(w.u32_at(first + slot::owner), 0u);
}

TEST_F(Panels, SlotDepthFromTheModelNearerByFlag) {
    w.describe(6, {ItemSpec{.model = 0}, ItemSpec{.model = 1, .flags = 0x0400}});
    start(0);
    // Calling the slot routine directly hands out slots although no frame has run and the alphas
    // are still 0; the visibility check is not part of it.
    w.call(func_8011E6CC, {w.panel(6)});
    const auto depth = [&](u32 j) {
        return w.f32_at(w.u32_at(slot_of(w.item(6, j)) + object::first_node) + game::draw_node::depth_bias);
    };
    EXPECT_EQ(depth(0), 10240.0f);
    // The flag takes 3192 off the node's depth bias, not 3 * 1024 = 3072, so the result cannot be
    // worked out from the 3 that the build takes off the item's depth field.
    EXPECT_EQ(depth(1), -5.0f * 1024 - 3192.0f);
    EXPECT_EQ(w.u8_at(slot_of(w.item(6, 1)) + object::vertex_count), models[1].vertex_count);
    EXPECT_EQ(w.u32_at(slot_of(w.item(6, 1)) + object::vertices), model_vertices(1));
}

TEST_F(Panels, NoSlotsWhileTooFewAreFree) {
    w.describe(0, {ItemSpec{}, ItemSpec{}, ItemSpec{}});
    start(0);
    // Two slots free only.
    for (u32 n = 2; n < slot::count; n++) {
        // A nonzero owner is enough to make a slot count as taken; the address itself belongs to
        // no item.
        w.put_u32(w.slot_pool() + slot::size * n + slot::owner, 0x80DEAD00);
    }
    frames(3);
    // Slots are given to a panel as a whole or not at all: with two free and three items, even the
    // first item gets none.
    EXPECT_EQ(slot_of(w.item(0, 0)), 0u);
    EXPECT_EQ(w.u32_at(w.panel(0) + mp::first_slot), 0u);
    w.put_u32(w.slot_pool() + slot::size * 50 + slot::owner, 0);
    w.frame();
    EXPECT_EQ(slot_of(w.item(0, 0)), w.slot_pool());
    // The search goes through the pool in order and skips taken slots, so one panel's slots need
    // not be neighbours: items 0 and 1 get slots 0 and 1, item 2 gets slot 50.
    EXPECT_EQ(slot_of(w.item(0, 2)), w.slot_pool() + slot::size * 50);
}

TEST_F(Panels, AHiddenItemStaysAtAlphaZero) {
    w.describe(0, {ItemSpec{}});
    start(0);
    w.put_u16(w.item(0, 0) + mi::flags, mi::flag_hide);
    // Starting at 200 shows that the flag brings a visible item down, not merely that an invisible
    // one fails to rise.
    w.put_u8(w.item(0, 0) + mi::alpha, 200);
    frames(3);
    EXPECT_EQ(w.u8_at(w.item(0, 0) + mi::alpha), 0u);
}

TEST_F(Panels, AlphaRisesFasterEachFrameAndLandsExactlyOn255) {
    w.describe(0, {ItemSpec{}});
    start(0);
    std::vector<u32> alpha;
    std::vector<s32> steps;
    for (int f = 0; f < 7; f++) {
        layout(0, 0, panels::flag_current);
        alpha.push_back(w.u8_at(w.item(0, 0) + mi::alpha));
        steps.push_back(s8_at(w.item(0, 0) + mi::alpha_steps));
    }
    // K3 = 8: 0 + 16, + 32, + 48, + 64, + 80, then 240 + 96 passes 255.
    EXPECT_EQ(alpha, (std::vector<u32>{16, 48, 96, 160, 240, 255, 255}));
    // The counter grows by 2 per call and the alpha by 8 times the counter, so the third call adds
    // 6 * 8 = 48 to reach 96. Reaching 255 clamps the alpha and clears the counter, so a later
    // fade starts slowly again.
    EXPECT_EQ(steps, (std::vector<s32>{2, 4, 6, 8, 10, 0, 0}));
    // Half alpha while current, none for a cleared target.
    w.put_u16(w.item(0, 0) + mi::flags, mi::flag_half_alpha);
    layout(0, 0, panels::flag_current);
    // Falling uses factor 6 instead of 8: the first step down is 2 * 6 = 12, leaving 243.
    EXPECT_EQ(w.u8_at(w.item(0, 0) + mi::alpha), static_cast<u32>(255 - 6 * 2));
}

TEST_F(Panels, ShownValueWrapsAtItsBoundsAfterTheRise) {
    // Value type 2 shows the value unscaled; bounds Lo = 0, U = 9.
    w.describe(0, {ItemSpec{.type = 2, .flags = 0x0009}, ItemSpec{.type = 2, .flags = 0x0009},
                   ItemSpec{.type = 2, .flags = 0x0055}});
    start(0);
    // Puts an item in the state just after an edit, with the new value set but the old one still
    // on display, and records the display over four layout calls.
    const auto run = [&](u32 j, s8 edited, s8 before, s16 display) {
        const u32 it = w.item(0, j);
        w.put_u8(it + mi::alpha, 255);
        w.put_u8(it + mi::value, static_cast<u8>(edited));
        w.put_u8(it + mi::shown_before, static_cast<u8>(before));
        w.put_u8(it + mi::shown, static_cast<u8>(before));
        w.put_u16(it + mi::display, static_cast<u16>(display));
        std::vector<s16> shown;
        for (int f = 0; f < 4; f++) {
            layout(0, j, panels::flag_current);
            shown.push_back(s16_at(it + mi::display));
        }
        return shown;
    };
    // The display first holds, then moves on to 10, one past the upper bound, and only then do the
    // display and the stored value drop to the lower bound 0. Wrapping the value at once would
    // skip the visible step past 9.
    EXPECT_EQ(run(0, 10, 9, 9), (std::vector<s16>{9, 10, 0, 0}));
    EXPECT_EQ(s8_at(w.item(0, 0) + mi::value), 0);
    EXPECT_EQ(run(1, -1, 0, 0), (std::vector<s16>{0, -1, 9, 9}));
    EXPECT_EQ(s8_at(w.item(0, 1) + mi::shown), 9);
    // Equal bounds: no wrap.
    EXPECT_EQ(run(2, 7, 5, 5), (std::vector<s16>{5, 6, 7, 7}));
}

TEST_F(Panels, ItemListPrologueAndRenderModeByAlphaAndFlag) {
    w.describe(0, {ItemSpec{.model = 0}, ItemSpec{.flags = 0x0800}, ItemSpec{.flags = mi::flag_half_alpha}});
    w.put_u16(0x80166E7Cu + 0x14, 0); // description flags of item 2 hold only the value byte
    start(0);
    // Eight frames are enough for a settled picture: the slot comes in the second, and the alpha
    // needs six to reach 255.
    frames(8);
    const u32 a = w.item(0, 0);
    const auto list = item_list(a);
    ASSERT_GE(list.size(), 8u);
    // Six prologue commands come before the drawer's own, which start at index 6. Addresses inside
    // the list are physical, hence the 0x80000000 taken off.
    EXPECT_EQ(list[0], (Command{0x01004008u, model_vertices(0) - 0x80000000u}));
    EXPECT_EQ(list[1], (Command{0xE7000000u, 0}));
    // The opaque render mode needs both an alpha of 255 and flag 0x0800 clear; the two checks
    // further down each break one of these conditions.
    EXPECT_EQ(list[2], (Command{0xE200001Cu, 0x0F0A4000u}));
    EXPECT_EQ(list[3], (Command{0xE2001E01u, 0}));
    EXPECT_EQ(list[4], (Command{0xFB000000u, 0xFFu}));
    EXPECT_EQ(list[5], (Command{0xFA000000u, 255}));
    EXPECT_EQ(list[6], (Command{drawer_mark | (drawn_kind >> 8u), a}));
    EXPECT_EQ(list.back(), (Command{0xDF000000u, 0}));
    EXPECT_EQ(item_list(w.item(0, 1))[2], (Command{0xE200001Cu, 0x00504240u})) << "always translucent";
    w.put_u16(w.item(0, 2) + mi::flags, mi::flag_half_alpha);
    frames(8);
    // The half-alpha target is 128, and the primitive colour's alpha carries it to the drawer.
    EXPECT_EQ(item_list(w.item(0, 2))[5], (Command{0xFA000000u, 128}));
    EXPECT_EQ(item_list(w.item(0, 2))[2], (Command{0xE200001Cu, 0x00504240u})) << "alpha below 255";
    // The selected item is drawn 2048 nearer.
    const float depth0 = w.f32_at(w.u32_at(slot_of(a) + object::first_node) + game::draw_node::depth_bias);
    const float depth1 = w.f32_at(w.u32_at(slot_of(w.item(0, 1)) + object::first_node) + game::draw_node::depth_bias);
    EXPECT_EQ(depth0, 10.0f * 1024 - 2048);
    EXPECT_EQ(depth1, 10.0f * 1024);
}

struct KindCase {
    u16 kind;
    // Whether the item's list must call the model's display list before its first end command.
    bool model_call;
    const char* drawer;
    u32 first_w0 = 0; // a written drawer's first command; 0: a stand-in's mark
};

TEST_F(Panels, DispatchByKindAndTheModelCall) {
    const KindCase cases[] = {
        {0x0120, false, "func_80135AD4", 0xDE000000}, {0x0430, false, "func_80135AD4", 0xDE000000},
        {0x0600, false, "func_80135D84", 0xFA000000}, {0x5B01, false, "func_8013BF9C", 0xDF000000},
        {0x6202, false, "func_80136310", 0xFA000000}, {0x6503, false, "func_80136F28", 0xFC5196A3},
        {0x0801, true, "func_8012FD1C", 0xDE000000},  {0x3007, true, "func_8012F2D4", 0x01004010},
        {0x5903, true, "func_8013B298", 0xE7000000},  {0x6C00, true, "func_8013F9B4", 0xE7000000},
        {0x7C40, true, "func_80133CCC", 0xE7000000},  {0x8401, true, "func_801336A4", 0xFC5196A3},
    };
    std::vector<ItemSpec> items;
    for (const KindCase& c : cases) {
        items.push_back(ItemSpec{.kind = c.kind, .model = 1});
    }
    w.describe(0, items);
    // Table entries are four bytes apart, and kind 0x0120 uses entry 0x20. The code and flags are
    // set here so that the drawer's arguments can be recognised.
    w.put_u16(panels::glyph_codes + 4 * 0x20, 0x41);
    w.put_u16(panels::glyph_flags + 4 * 0x20, 0x300);
    start(0);
    frames(8);
    for (u32 j = 0; j < items.size(); j++) {
        const u32 it = w.item(0, j);
        // The larger limit keeps a long list from being cut off before its model call, which would
        // look like a missing call.
        const auto list = item_list(it, 4096);
        const Command model_call{0xDE000000u, models[1].list - 0x80000000u};
        const bool called = std::find(list.begin(), list.end(), model_call) != list.end();
        EXPECT_EQ(called, cases[j].model_call) << std::hex << cases[j].kind;
        if (cases[j].first_w0 != 0) {
            EXPECT_EQ(list[6].w0, cases[j].first_w0) << std::hex << cases[j].kind;
            EXPECT_FALSE(calls_of(cases[j].drawer).empty()) << cases[j].drawer;
        } else {
            EXPECT_EQ(list[6], (Command{drawer_mark | (cases[j].kind >> 8u), it})) << std::hex << cases[j].kind;
        }
        if (cases[j].kind == 0x0600) {
            EXPECT_EQ(list.back(), (Command{0xDF000000u, 0})) << "the dispatch ends kind 6's list itself";
        }
    }
    // Finds the first recorded call whose second argument is the item. Kinds can share a drawer,
    // as 0x0120 and 0x0430 do, so the name alone does not identify the call.
    const auto args = [&](const char* name, u32 it) {
        for (const Call& c : calls_of(name)) {
            if (c.args[1] == it) {
                return c.args;
            }
        }
        return std::vector<u32>{};
    };
    // Glyph kinds below 0x1A7 take their code and text flags from the table.
    EXPECT_EQ(args("func_80135AD4", w.item(0, 0)), (std::vector<u32>{args("func_80135AD4", w.item(0, 0))[0],
                                                                     w.item(0, 0), model_vertices(1), 0x41, 0x300, 0}));
    // Kind 0x0430 lies above the table's range, so the kind itself serves as the code and the
    // flags are 0.
    EXPECT_EQ(args("func_80135AD4", w.item(0, 1))[3], 0x0430u);
    EXPECT_EQ(args("func_80135AD4", w.item(0, 1))[4], 0u);
    w.put_u16(w.item(0, 6) + mi::parameter, 0x1234);
    frames(1);
    // Earlier frames have recorded calls too, so the last one is used. It shows that the parameter
    // is read when drawing, not fixed at build time.
    EXPECT_EQ(calls_of("func_8012FD1C").back().args[2], 0x1234u);
    // The drawer receives the low byte of kind 0x3007.
    EXPECT_EQ(args("func_8012F2D4", w.item(0, 7))[2], 0x07u);
    EXPECT_EQ(args("func_8012F2D4", w.item(0, 7))[3], w.item(0, 7));
    EXPECT_EQ(args("func_80133CCC", w.item(0, 10))[2], w.item(0, 10));
}

TEST_F(Panels, AnEndKindPutsTheModelCallBehindItsEnd) {
    w.describe(0, {ItemSpec{.kind = 0x3400, .model = 1}, ItemSpec{.kind = 0xFF00, .model = 0}});
    start(0);
    frames(8);
    const auto list = item_list(w.item(0, 0));
    // Six prologue commands and the drawer's end make seven. Reading stops at the first end
    // command, so what follows has to be read from its own address.
    ASSERT_EQ(list.size(), 7u);
    const u32 end = w.u32_at(slot_of(w.item(0, 0)) + object::display_list) + 8 * 6;
    EXPECT_EQ(w.list_at(end + 8, 2),
              (std::vector<Command>{{0xDE000000u, models[1].list - 0x80000000u}, {0xDF000000u, 0}}));
    // Kind 0xFF00 gets no model call: the dispatch's end directly follows the drawer's. Both ends
    // must be seen, so this read does not stop at the first.
    EXPECT_EQ(w.commands_at(w.u32_at(slot_of(w.item(0, 1)) + object::display_list) + 8 * 6, 2),
              (std::vector<Command>{{0xDF000000u, 0}, {0xDF000000u, 0}}));
}

TEST_F(Panels, DefaultKindsDrawTheirTableImage) {
    w.describe(0, {ItemSpec{.kind = default_kind, .model = 2}});
    w.put_u16(game::menu_drawers::image_files + 2 * default_kind, 0x0155);
    start(0);
    frames(8);
    const auto list = item_list(w.item(0, 0));
    // The image is not resident: the drawer gets no record and loads the template's corners.
    EXPECT_EQ(list[6].w0, 0x01004008u);
    EXPECT_EQ(list[7], (Command{0xDE000000u, models[2].list - 0x80000000u}));
    const auto drawn = calls_of("func_8012E514").back();
    EXPECT_EQ(drawn.args[1], w.item(0, 0));
    EXPECT_EQ(drawn.args[2], model_vertices(2));
    EXPECT_EQ(drawn.args[4], 0u);
}

TEST_F(Panels, AFrameWiderThanItsHalfEndsTheProcess) {
    // In this style the child process runs the test again from its beginning up to the death
    // statement, so the setup has to be repeatable. The fatal frame runs in the child, and the
    // parent's world stays as it was.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::vector<ItemSpec> items(20, ItemSpec{});
    w.describe(0, items);
    start(0);
    frames(8);
    // 20 items of 0x800 bytes each pass 0xA000.
    neighbours().drawer_fill = 0x100;
    // Caught by the dispatch's own append past the half, or after the item.
    EXPECT_EXIT(w.frame(), ::testing::ExitedWithCode(1),
                "(display list took 0x[0-9A-F]+ bytes|outside its frame's half of the list area)");
    neighbours().drawer_fill = 0;
    // With 16-byte vertices, 20 items of 60 take 0x4B00 bytes, while the 51 used below take
    // 0x3FC0.
    neighbours().drawer_vertices = 60;
    EXPECT_EXIT(w.frame(), ::testing::ExitedWithCode(1), "vertices took 0x[0-9A-F]+ bytes");
    // Just within both halves.
    neighbours().drawer_vertices = 51;
    // 0xE0 commands for each of 20 items make 0x8C00 bytes, which leaves 0x1400 of the 0xA000 for
    // prologues and ends.
    neighbours().drawer_fill = 0xE0;
    EXPECT_EQ(w.frame(), 0u);
}

} // namespace
