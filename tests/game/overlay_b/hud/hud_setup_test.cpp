// The HUD's set-up and teardown over the real heap, scene nodes, image and
// palette loaders: what they build and release, the entries' slots, the
// label images, the grey palettes, and the copy of a label variant.
#include "heap_view.hpp"
#include "../hud_frames.hpp"

#include "game/kernel/textures/textures.hpp"
#include "game/overlay_b/hud/hud.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace hud_setup_cases {
namespace {

using namespace hud_frames;
namespace box = game::selection_box;
namespace labels = game::hud_labels;

// Byte stride of the guest's scene node arrays: node i of an array lies at its base + 220 * i.
constexpr u32 node_size = 220;

// Gathers the 37 nodes the hidden check covers: 5 for the clock, 8 single ones, 4 for the digits
// and 5 for each of the 4 slots. The list is kept by hand, so a new node goes unchecked until it
// is named here.
std::vector<u32> every_node() {
    std::vector<u32> nodes;
    for (u32 k = 0; k < 5; k++) {
        nodes.push_back(hud::clock_nodes + node_size * k);
    }
    for (const u32 n : {te::node, hud::panel_a_white, hud::panel_a_red, hud::panel_c_white, hud::panel_c_red,
                        box::frame_node, box::box_node, hud::marker_node}) {
        nodes.push_back(n);
    }
    for (u32 j = 0; j < 2; j++) {
        nodes.push_back(hud::digit_white_nodes + node_size * j);
        nodes.push_back(hud::digit_red_nodes + node_size * j);
    }
    for (u32 i = 0; i < 4; i++) {
        for (const u32 n : {hud::label_nodes, hud::icon_nodes, hud::bar_nodes, hud::indicator_nodes, labels::nodes}) {
            nodes.push_back(n + node_size * i);
        }
    }
    return nodes;
}

// The fixture builds nothing by itself. A test writes the options it needs and then calls set_up,
// because the set-up reads them while it runs.
class HudSetUp : public HudFrame {
protected:
    void tear_down() { w.call(func_800E79AC); }
    // Picks out of the call log the image loads whose first argument is the given image record.
    // The log grows over successive set-ups, so a test that expects a single load must empty it
    // before each one.
    std::vector<Call> loads_into(u32 image) const {
        std::vector<Call> out;
        for (const Call& c : calls_of("func_8000EE3C")) {
            if (c.args[0] == image) {
                out.push_back(c);
            }
        }
        return out;
    }
};

TEST_F(HudSetUp, TheTeardownReleasesAllTheSetUpAllocated) {
    // The heap set up before the HUD, so that both counts walk the same arena.
    w.call(func_800009A0, {w.call(func_80000898, {0})});
    const std::vector<heap_view::Block> before = heap_view::allocated(w);
    set_up(4);
    // Without this lower bound a set-up that allocated nothing would pass the comparison below.
    EXPECT_GT(heap_view::allocated(w).size(), before.size() + 100);
    w.call(func_800E79AC);
    EXPECT_EQ(heap_view::allocated(w), before);
    // The mode marker's quad is released with every slot; only the first release frees it.
    EXPECT_EQ(firsts("func_8000F524").size(), 6u + 40u + 4u + 2u + 4u * 7u + 5u);
    // The marker quad should turn up four times among the 85 releases (6 + 40 + 4 + 2 + 28 + 5),
    // once for each slot.
    u32 marker_releases = 0;
    for (const u32 sprite : firsts("func_8000F524")) {
        marker_releases += sprite == hud::marker_quad ? 1 : 0;
    }
    EXPECT_EQ(marker_releases, 4u);
    EXPECT_EQ(w.u8_at(hud::marker_quad), 0u) << "marked free";
    EXPECT_EQ(w.u32_at(game::hud::label_script), 0u);
    for (u32 r = 0; r < 4; r++) {
        EXPECT_TRUE(hidden(labels::nodes + node_size * r)) << r;
    }
}

TEST_F(HudSetUp, EveryNodeIsHiddenAfterTheSetUp) {
    set_up(4);
    for (const u32 node : every_node()) {
        // hidden reads its flag word through the pointer at + 0x14, so a null pointer has to show
        // up here as a failure of its own.
        EXPECT_NE(w.u32_at(node + 0x14), 0u) << std::hex << node;
        EXPECT_TRUE(hidden(node)) << std::hex << node;
    }
    EXPECT_EQ(w.f32_at(w.u32_at(hud::clock_nodes + 0x14) + 0x24), -3000.0f) << "a sprite node";
    EXPECT_EQ(w.f32_at(w.u32_at(hud::panel_a_white + 0x14) + 0x24), -5000.0f) << "a screen node";
    EXPECT_EQ(w.f32_at(w.u32_at(hud::panel_a_white + 0x14) + 0x20), 100.0f);
}

TEST_F(HudSetUp, TheGlobalsStartAsAMatchNeedsThem) {
    w.put_u8(hud::layout_settings, 0);
    set_up(3);
    EXPECT_EQ(w.u16_at(hud::entry_count), 3u);
    EXPECT_EQ(w.u16_at(hud::frozen), 0u);
    EXPECT_EQ(w.u16_at(hud::clock_phase), 1u);
    EXPECT_EQ(w.u16_at(hud::meters_enabled), 0u);
    EXPECT_EQ(w.u16_at(hud::panel_a_request), 0u);
    EXPECT_EQ(w.u16_at(hud::count_value), 0xFFFFu);
    EXPECT_EQ(w.u16_at(hud::count_frame), 0xFFFFu);
    EXPECT_EQ(w.u16_at(hud::pending_script), 0xFFFFu);
    EXPECT_EQ(w.u16_at(hud::script_delay), 0u);
    EXPECT_EQ(w.u16_at(hud::panel_c_index), 0xFFFFu);
    EXPECT_EQ(w.u16_at(hud::clock_start), 0xFFFFu);
    EXPECT_EQ(w.u16_at(game::match_state::timed_event_shown), 1u);
    EXPECT_EQ(w.u16_at(te::y), 111u);
    EXPECT_EQ(w.u16_at(te::ended), 0x80u);
    EXPECT_EQ(w.u16_at(te::buffer_index), 0u);
    EXPECT_EQ(w.u32_at(te::node + 0x10), 0u) << "its own list freed";
    for (u32 b = 0; b < 3; b++) {
        EXPECT_TRUE(heap_view::units_at(w, w.u32_at(te::buffer_words + 4 * b)) >= heap_view::units_for(2560)) << b;
    }
    EXPECT_EQ(w.u8_at(box::value), 0xFFu);
    EXPECT_EQ(w.u8_at(box::offset), 110u);
    EXPECT_EQ(w.u16_at(hud::visibility), 0u);

    // With the three-entry build above, these cases fix the rule: 3 and 4 entries with settings 0
    // give 1, 5 entries give 0, and settings 1 gives 0 even for two entries.
    for (const auto& [n, settings, wide] :
         {std::tuple{4u, u8{0}, 1u}, std::tuple{5u, u8{0}, 0u}, std::tuple{2u, u8{1}, 0u}}) {
        tear_down();
        w.put_u8(hud::layout_settings, settings);
        set_up(n);
        EXPECT_EQ(w.u16_at(game::match_state::timed_event_shown), wide) << n << " " << int{settings};
    }
}

// An entry's slot, not its index, picks its positions. With two entries, entry 1 takes slot 3, so
// its label belongs at 40, 103 and its indicator at x 80; a set-up that used the index would give
// 20, 101 and 60.
TEST_F(HudSetUp, OneOrTwoEntriesTakeSlotsOneAndThreeMoreTakeTheirOwn) {
    const struct {
        u32 n;
        std::vector<u8> slots;
    } cases[] = {{1, {1}}, {2, {1, 3}}, {3, {0, 1, 2}}, {4, {0, 1, 2, 3}}};
    for (const auto& c : cases) {
        // The placement list outlives a build, so without this the sizes of 1 below would fail
        // from the second case on.
        placed().clear();
        set_up(c.n);
        for (u32 i = 0; i < c.slots.size(); i++) {
            const u32 m = hud::meter(i);
            const u8 s = c.slots[i];
            EXPECT_EQ(w.u8_at(m + hud::meter_flags), s) << c.n << " " << i;
            EXPECT_EQ(w.u16_at(m + hud::meter_label_x), static_cast<u16>(label_xs[s]));
            EXPECT_EQ(w.u16_at(m + hud::meter_label_y), static_cast<u16>(label_ys[s]));
            // 20 is one past the last of the twenty label palettes the fixture fills (0 to 19), so
            // the cache starts out matching none of them.
            EXPECT_EQ(w.u8_at(hud::palette_cache + i), 20u);
            const std::vector<Placed> label = placed_on(hud::label_nodes + node_size * i);
            ASSERT_EQ(label.size(), 1u) << c.n << " " << i;
            EXPECT_EQ(label[0].sprite, hud::label_quads + 52 * i);
            EXPECT_EQ(label[0].x, label_xs[s]);
            EXPECT_EQ(label[0].y, label_ys[s]);
            EXPECT_EQ(label[0].scale_x, 1.0f);
            EXPECT_EQ(label[0].a, 255u);
            const std::vector<Placed> indicator = placed_on(hud::indicator_nodes + node_size * i);
            ASSERT_EQ(indicator.size(), 1u);
            EXPECT_EQ(indicator[0].x, indicator_xs[s]);
            EXPECT_EQ(indicator[0].y, label_ys[s]);
            EXPECT_EQ(indicator[0].scale_x, 2.0f);
        }
        EXPECT_TRUE(placed_on(hud::label_nodes + node_size * static_cast<u32>(c.slots.size())).empty())
            << "entries past N are not placed";
        const std::vector<Placed> marker = placed_on(hud::marker_node);
        ASSERT_EQ(marker.size(), 1u);
        EXPECT_EQ(marker[0].x, 64);
        EXPECT_EQ(marker[0].y, 24);
        EXPECT_EQ(marker[0].scale_x, 2.0f);
        tear_down();
    }
}

TEST_F(HudSetUp, MoreThanFourEntriesPlaceTheFirstFourAndWriteNoFifth) {
    set_up(4);
    const std::vector<u8> label_node_0 = w.bytes_at(hud::label_nodes, 12);
    tear_down();
    set_up(5);
    EXPECT_EQ(w.u16_at(hud::entry_count), 5u);
    for (u32 i = 0; i < 4; i++) {
        EXPECT_EQ(w.u8_at(hud::meter(i) + hud::meter_flags), i);
    }
    // A fifth meter record would lie on the first label node.
    EXPECT_EQ(w.bytes_at(hud::label_nodes, 12), label_node_0);
    EXPECT_TRUE(placed_on(hud::label_nodes + node_size * 4).empty());
    // Drops the calls made by the two set-ups, so that what is read below comes from func_800E8140
    // alone.
    neighbours().calls.clear();
    w.call(func_800E8140, {0});
    std::vector<u32> read;
    for (const Call& c : calls_of("func_8012AEF4")) {
        read.push_back(c.args[0]);
    }
    EXPECT_EQ(read, (std::vector<u32>{0, 1, 2, 3}));
}

TEST_F(HudSetUp, OnlyEntriesZeroAndOneHaveASecondIndicator) {
    w.put_u32(game::overlay_b_setup_words::match_option, 0x20000);
    set_up(4);
    // Entry i's second indicator is slot i + 2's indicator element, which
    // entry i + 2 then places as its own.
    for (u32 i = 0; i < 2; i++) {
        // Placements come back in call order. For i = 0 the first is entry 0's second indicator at
        // x 50 and the next is entry 2's own at x 70; both use the same quad.
        const std::vector<Placed> on = placed_on(hud::second_indicator_nodes + node_size * i);
        ASSERT_EQ(on.size(), 2u) << i;
        for (const Placed& p : on) {
            EXPECT_EQ(p.sprite, hud::second_indicator_quads + 52 * i);
        }
        EXPECT_EQ(on[0].x, indicator_xs[i]) << "entry " << i << "'s second";
        EXPECT_EQ(on[0].y, label_ys[i]);
        EXPECT_EQ(on[1].x, indicator_xs[i + 2]) << "entry " << i + 2 << "'s own";
    }
    for (u32 i = 2; i < 4; i++) {
        EXPECT_TRUE(placed_on(hud::second_indicator_nodes + node_size * i).empty()) << i;
    }
}

TEST_F(HudSetUp, TheLabelImageFollowsTheModelAndLabelWordsAndTheOptions) {
    // The low offsets rise (1, 2, 3, 4) and the high ones fall (-1, -2, -3, -4), so a result shows
    // which table it came from: going from word 2 to word 3 moves 0x499 up to 0x49A but 0x493 down
    // to 0x492.
    for (u32 c = 0; c < 4; c++) {
        w.put_u8(hud::label_offsets_low + c, static_cast<u8>(c + 1));
        w.put_u8(hud::label_offsets_high + c, static_cast<u8>(-static_cast<s32>(c) - 1));
    }
    const struct {
        const char* name;
        u32 option;
        s32 model;
        u32 word;
        u32 texture[4], palette[4];
    } cases[] = {
        {"no model", 0, 0, 1, {0x49C, 0x49C, 0x49C, 0x49C}, {0x493, 0x493, 0x493, 0x493}},
        {"a negative model", 0, -1, 1, {0x49C, 0x49C, 0x49C, 0x49C}, {0x493, 0x493, 0x493, 0x493}},
        {"plain", 0, 7, 2, {0x499, 0x499, 0x493, 0x493}, {0x483, 0x483, 0x487, 0x487}},
        {"option 0x100", 0x100, 7, 2, {0x499, 0x493, 0x493, 0x493}, {0x482, 0x486, 0x486, 0x486}},
        {"option 0x400", 0x400, 7, 3, {0x49A, 0x49A, 0x492, 0x492}, {0x606, 0x606, 0x606, 0x606}},
    };
    for (const auto& c : cases) {
        neighbours().calls.clear();
        w.put_u32(game::overlay_b_setup_words::match_option, c.option);
        // All four slots get the model and word although the HUD is built for two entries, because
        // the label images are loaded for all four even then.
        for (u32 i = 0; i < 4; i++) {
            w.put_u32(game::overlay_b_setup_words::slot_ids + 4 * i, static_cast<u32>(c.model));
            w.put_u32(game::overlay_b_setup_words::slot_controllers + 4 * i, c.word);
        }
        set_up(2);
        for (u32 i = 0; i < 4; i++) {
            const std::vector<Call> loads = loads_into(hud::images + 8 * i);
            ASSERT_EQ(loads.size(), 1u) << c.name << " " << i;
            EXPECT_EQ(loads[0].args[1], c.texture[i]) << c.name << " " << i;
            // In the 0x400 case the palette comes from the fixture's table of ids 0x600 + p: 0x606
            // is its element 6, the same for all four slots.
            EXPECT_EQ(loads[0].args[2], c.palette[i]) << c.name << " " << i;
        }
        tear_down();
    }
}

TEST_F(HudSetUp, TheIndicatorSharesItsImageByTheOptionAndTheModel) {
    for (const auto& [option, model] : {std::pair{0u, 7}, std::pair{0u, 0}, std::pair{0x20000u, 0}}) {
        w.put_u32(game::overlay_b_setup_words::match_option, option);
        for (u32 i = 0; i < 4; i++) {
            w.put_u32(game::overlay_b_setup_words::slot_ids + 4 * i, static_cast<u32>(model));
        }
        set_up(4);
        for (u32 i = 0; i < 4; i++) {
            // The shared image's buffers went into the quad's texture commands,
            // not into the quad, which keeps no buffer of its own.
            const u32 sprite = hud::indicator_quads + 52 * i;
            EXPECT_EQ(w.u32_at(sprite + q::texture), 0u);
            const std::vector<Call> shared = [&] {
                std::vector<Call> out;
                for (const Call& c : calls_of("func_8000BBAC")) {
                    if (c.args[0] == sprite) {
                        out.push_back(c);
                    }
                }
                return out;
            }();
            // No load is expected only when both conditions fail: (0, 7) gives one through the
            // model, (0x20000, 0) gives one through the option, and (0, 0) gives none.
            EXPECT_EQ(shared.size(), option == 0 && model <= 0 ? 0u : 1u) << option << " " << model << " " << i;
        }
        tear_down();
        neighbours().calls.clear();
    }
}

TEST_F(HudSetUp, GreyModeTurnsTheNineteenEventPalettesGrey) {
    // The value 2 shows that the mode must equal 1, not merely be non-zero.
    for (const u16 grey : {u16{1}, u16{0}, u16{2}}) {
        neighbours().calls.clear();
        w.put_u16(game::textures::grey_mode, grey);
        set_up(2);
        const std::vector<Call> greyed = calls_of("func_8000BA34");
        if (grey == 1) {
            ASSERT_EQ(greyed.size(), 19u);
            for (u32 k = 0; k < 19; k++) {
                // An image record is 8 bytes with the palette pointer in its second word, hence
                // the + 4. The order is checked too: palette k must be the k-th one turned grey.
                EXPECT_EQ(greyed[k].args[0], w.u32_at(te::images + 8 * k + 4)) << k;
                EXPECT_EQ(greyed[k].args[1], 16u);
            }
        } else {
            EXPECT_TRUE(greyed.empty()) << grey;
        }
        tear_down();
    }
    w.put_u16(game::textures::grey_mode, 0);
}

// The fixture gives white ids 0x630 and 0xFFFF and red ids 0x632 and 0x634. White quad 1 is
// skipped because its id is negative as a signed word, and red quad 1 is skipped with it although
// its own id is not negative: the white id decides for both. Each load takes id + 1 and then id.
TEST_F(HudSetUp, PanelCQuadsLoadOnlyForANonNegativeId) {
    set_up(2);
    std::vector<std::vector<u32>> loaded;
    for (const Call& c : calls_of("func_8000BBAC")) {
        for (u32 j = 0; j < 2; j++) {
            if (c.args[0] == hud::panel_c_white_sprites + 52 * j || c.args[0] == hud::panel_c_red_sprites + 52 * j) {
                loaded.push_back(first_args(c, 3));
            }
        }
    }
    EXPECT_EQ(loaded, (std::vector<std::vector<u32>>{{hud::panel_c_white_sprites, 0x631, 0x630},
                                                     {hud::panel_c_red_sprites, 0x633, 0x632}}));
}

// Checks both ends of the copy. The file is 40 bytes long, while 48 bytes of both buffers are
// painted with patterns that cannot be confused (0xEE against 0x80 to 0xAF), so a copy that starts
// too early or runs on too far shows. The argument has its upper 24 bits set, so the entry must
// come from the low byte.
TEST_F(HudSetUp, ALabelVariantIsCopiedPastTheFirstEightBytes) {
    std::vector<u8> file(40);
    for (std::size_t n = 0; n < file.size(); n++) {
        file[n] = static_cast<u8>(n + 1);
    }
    w.put_asset(0x49C, file);
    set_up(2);
    const u32 target = w.u32_at(hud::images + 8 * 1);
    const u32 variant = w.u32_at(hud::images + 8 * 5);
    ASSERT_NE(target, 0u);
    ASSERT_NE(variant, 0u);
    for (u32 n = 0; n < 48; n++) {
        w.put_u8(target + n, 0xEE);
        w.put_u8(variant + n, static_cast<u8>(0x80 + n));
    }
    // Entry 1 (slot 3, the second colour family) copies variant 5.
    w.call(func_800E7D54, {0xFFFFFF01u});
    for (u32 n = 0; n < 48; n++) {
        // Byte 8 becomes 0x88 and byte 39 becomes 0xA7, while bytes 0 to 7 and 40 to 47 keep 0xEE.
        const u8 expected = n >= 8 && n < 40 ? static_cast<u8>(0x80 + n) : 0xEE;
        EXPECT_EQ(w.u8_at(target + n), expected) << n;
    }
}

} // namespace
} // namespace hud_setup_cases
