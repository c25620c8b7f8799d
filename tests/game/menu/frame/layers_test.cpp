#include "../menu_world.hpp"

#include "game/menu/frame/draw_words.hpp"
#include "game/menu/frame/layers.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/overlay_a/attract/attract_screens.hpp"
#include "game/overlay_a/background/background_scene.hpp"
#include "game/overlay_a/images/draw_requests.hpp"
#include "game/overlay_a/images/fade_entry.hpp"
#include "game/overlay_a/menu_commands.hpp"
#include "game/overlay_a/images/screen_fills.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>

#include <map>

namespace {

using namespace menu_test;
namespace layers = game::menu_layers;
namespace menu = game::menu;
namespace entry = game::fade_entry;
namespace draw = game::menu_draw;

constexpr u32 fill_setup = 0xFCFFFFFFu; // the combiner word a fill starts with
constexpr u32 owner_record = data_at + 0x800;
constexpr u32 banner_combiner = 0xFC119623u; // the combiner word a banner starts with
// What the text-panel driver starts a panel with after its alpha: white, alpha 0.
constexpr Command text_panel_start{0xFB000000u, 0xFFFFFF00u};

class Layers : public ::testing::Test {
protected:
    Layers() {
        w.put_u16(menu::entry_mode, 0);
        w.init();
        // Picture sets 4, 5, 6 and 7 of ten files each, resident.
        for (u32 set = 4; set <= 7; set++) {
            for (u32 k = 0; k < 10; k++) {
                const u32 id = 60 + 10 * (set - 4) + k;
                w.put_u16(layers::picture_sets + 20 * set + 2 * k, static_cast<u16>(id));
                w.put_file(id, patterned(64, static_cast<u8>(id)));
                w.image(static_cast<s32>(id));
            }
        }
        w.call(func_800EC374);
        for (u32 set = 4; set <= 7; set++) {
            palettes[w.image(static_cast<s32>(60 + 10 * (set - 4))) ^ 0x80000000u] = set;
        }
    }

    // A list at the start of the current frame's half of the menu's list
    // area, where the layers' appends are checked.
    void open_list() {
        list_start = w.u32_at(draw::list_area) + (w.u32_at(draw::parity) & 1u) * draw::list_half;
        w.fill_bytes(list_start, list_fill, 0x2000);
        w.put_u32(list_pointer, list_start);
    }
    std::vector<Command> list_commands() const {
        const u32 end = w.list_end();
        EXPECT_EQ((end - list_start) % 8, 0u);
        return w.commands_at(list_start, (end - list_start) / 8);
    }

    // The pictures and alphas of one first-layer list: {alpha, set} in order.
    std::vector<std::pair<u32, u32>> cross_fade(s32 code) {
        open_list();
        w.call(func_8012BAA0, {list_pointer, static_cast<u32>(code)});
        return pictures(list_commands());
    }
    std::vector<std::pair<u32, u32>> pictures(const std::vector<Command>& list) const {
        std::vector<std::pair<u32, u32>> drawn;
        u32 alpha = 0xFFFF;
        for (const Command& c : list) {
            if (c.w0 == 0xFA000000u) {
                alpha = c.w1;
            }
            if (c.w0 == 0xFD100000u) {
                drawn.push_back({alpha, palettes.at(c.w1)});
            }
        }
        return drawn;
    }
    // Fill colours and marks of a front list, in order.
    std::vector<Command> front(s32 level) {
        open_list();
        w.call(func_8012B420, {list_pointer, static_cast<u32>(level)});
        const auto list = list_commands();
        std::vector<Command> seen;
        for (std::size_t i = 0; i < list.size(); i++) {
            if (list[i].w0 == fill_setup && i + 1 < list.size()) {
                seen.push_back(list[i + 1]);
            }
            if (list[i] == text_panel_start) {
                seen.push_back(list[i]);
            }
            // The banner: its combiner and the alpha it draws at.
            if (list[i].w0 == banner_combiner && i + 1 < list.size()) {
                seen.push_back({banner_combiner, list[i + 1].w1});
            }
        }
        return seen;
    }
    void put_text_panel(u32 n, s16 time, u16 flags, u32 touched = 0) {
        const u32 e = text_panels_at + entry::size * n;
        w.put_u32(owner_record + 8, 0);
        w.put_u32(e + entry::key, owner_record);
        w.put_u16(e + entry::level, static_cast<u16>(time));
        w.put_u16(e + entry::flags, flags);
        w.put_u32(e + entry::touched, touched);
    }

    MenuWorld w;
    std::map<u32, u32> palettes; // palette source word -> picture set
    u32 list_start = 0;
};

TEST_F(Layers, ChangeFromThreeToSixFadesTheOldPictureOutOnTop) {
    w.put_u32(layers::current_code, 3);
    std::vector<u32> alphas;
    for (int f = 0; f < 8; f++) {
        const auto drawn = cross_fade(6);
        ASSERT_EQ(drawn.size(), 2u) << f;
        EXPECT_EQ(drawn[0], (std::pair<u32, u32>{255, 7})) << f;
        EXPECT_EQ(drawn[1].second, 6u) << f;
        alphas.push_back(drawn[1].first);
        EXPECT_NE(w.call(func_8012BA94), 0u);
    }
    EXPECT_EQ(alphas, (std::vector<u32>{255, 247, 231, 207, 175, 135, 87, 31}));
    EXPECT_EQ(cross_fade(6), (std::vector<std::pair<u32, u32>>{{255, 7}}));
    EXPECT_EQ(w.u32_at(layers::current_code), 6u);
    EXPECT_EQ(w.call(func_8012BA94), 0u);
    EXPECT_EQ(cross_fade(6), (std::vector<std::pair<u32, u32>>{{255, 7}}));
}

TEST_F(Layers, ChangeFromNothingFadesTheNewPictureIn) {
    w.put_u32(layers::current_code, 0);
    std::vector<u32> alphas;
    for (int f = 0; f < 10; f++) {
        const auto drawn = cross_fade(3);
        ASSERT_EQ(drawn.size(), 1u) << f;
        EXPECT_EQ(drawn[0].second, 6u);
        alphas.push_back(drawn[0].first);
    }
    EXPECT_EQ(alphas, (std::vector<u32>{0, 8, 24, 48, 80, 120, 168, 224, 255, 255}));
}

TEST_F(Layers, NegativeCodesShowTheirPictureOnTheSecondLayer) {
    w.put_u32(layers::current_code, 1);
    w.put_u32(layers::requested_code, static_cast<u32>(-1));
    w.put_u32(layers::current_code, static_cast<u32>(-1));
    open_list();
    w.call(func_8012BE2C, {list_pointer});
    EXPECT_EQ(w.u32_at(layers::back_set), 4u);
    const u32 under = w.u32_at(layers::under_list_word);
    const u32 back = w.u32_at(layers::back_list_word);
    EXPECT_EQ(under, list_start);
    EXPECT_TRUE(pictures(w.list_at(under, 2000)).empty());
    EXPECT_EQ(pictures(w.list_at(back, 2000)), (std::vector<std::pair<u32, u32>>{{0xFF, 4}}));
    EXPECT_EQ(w.list_at(back, 3),
              (std::vector<Command>{{0xDE000000u, 0x00100158u}, {0xFA000000u, 0xFFu}, {0xFB000000u, 0xFFFFFF00u}}));

    w.put_u32(layers::requested_code, 1);
    w.put_u32(layers::current_code, 1);
    open_list();
    w.call(func_8012BE2C, {list_pointer});
    EXPECT_EQ(w.u32_at(layers::back_set), 0u);
    EXPECT_EQ(pictures(w.list_at(w.u32_at(layers::under_list_word), 2000)),
              (std::vector<std::pair<u32, u32>>{{255, 4}}));
    // Both lists close with the filter, overlay A's finishing list and an end.
    const auto tail = list_commands();
    ASSERT_GE(tail.size(), 3u);
    EXPECT_EQ(std::vector<Command>(tail.end() - 3, tail.end()),
              (std::vector<Command>{{0xE3001201u, 0x2000u}, {0xDE000000u, 0x801002D0u}, {0xDF000000u, 0}}));
}

TEST_F(Layers, PictureStripsSkipWhatIsNotResident) {
    w.put_u16(layers::picture_sets + 20 * 9, 59);
    for (u32 k = 1; k < 10; k++) {
        w.put_u16(layers::picture_sets + 20 * 9 + 2 * k, static_cast<u16>(60 + k));
    }
    w.put_u16(layers::picture_sets + 20 * 9 + 2 * 4, 58);
    open_list();
    w.call(func_8012B894, {list_pointer, 9});
    EXPECT_EQ(w.list_end(), list_start) << "no palette image: nothing";
    w.put_file(59, patterned(64, 9));
    w.image(59);
    w.call(func_800EC374);
    w.call(func_8012B894, {list_pointer, 9});
    const auto list = list_commands();
    ASSERT_GE(list.size(), 8u);
    EXPECT_EQ(list[0], (Command{0xDE000000u, 0x00100210u}));
    EXPECT_EQ(list[2], (Command{0xFD100000u, w.image(59) ^ 0x80000000u}));
    EXPECT_EQ(list[6], (Command{0xF0000000u, 0x0703C000u}));
    // Each strip loads its own texels: the first behind the palette, file 58's strip is skipped.
    std::vector<u32> sources;
    for (const Command& c : list) {
        if ((c.w0 >> 24) == 0xFD && c.w0 != 0xFD100000u &&
            std::find(sources.begin(), sources.end(), c.w1) == sources.end()) {
            sources.push_back(c.w1);
        }
    }
    std::vector<u32> expected = {(w.image(59) + 32) ^ 0x80000000u};
    for (u32 k = 1; k < 10; k++) {
        if (k != 4) {
            expected.push_back(w.image(static_cast<s32>(60 + k)) ^ 0x80000000u);
        }
    }
    EXPECT_EQ(sources, expected);
}

TEST_F(Layers, FadeFillsAroundTheTextPanelsAndThePlate) {
    put_text_panel(0, 50, 3, 1);
    // Banner timer 200: the banner draws at alpha 0.
    w.put_u32(game::menu_commands::scroll, 0x12C8);
    w.put_u16(game::menu_selection_state::mode, 0);
    const Command panel = text_panel_start;
    const Command plate{banner_combiner, 0xFFFFFF00u};
    // -300: an opaque grey of 0 before the panels, white at 44 after the plate.
    EXPECT_EQ(front(-300),
              (std::vector<Command>{{0xFA000000u, 0x000000FFu}, panel, plate, {0xFA000000u, 0xFFFFFF2Cu}}));
    put_text_panel(0, 50, 3, 1);
    EXPECT_EQ(front(-100), (std::vector<Command>{{0xFA000000u, 0x00000064u}, panel, plate}));
    put_text_panel(0, 50, 3, 1);
    EXPECT_EQ(front(100), (std::vector<Command>{panel, plate, {0xFA000000u, 0xFFFFFF64u}}));
    put_text_panel(0, 50, 3, 1);
    EXPECT_EQ(front(300), (std::vector<Command>{panel, plate, {0xFA000000u, 0xFFFFFFFFu}}));
    EXPECT_EQ(calls_of("func_801208C8_s7").back().args[0], 0x12u);
    EXPECT_EQ(w.u32_at(layers::front_list_word), list_start);
    EXPECT_EQ(calls_of("func_800EEA14").back().args[0], layers::front_matrix);
}

TEST_F(Layers, TextPanelsAgeAndGoOnTheSixthFrameAfter) {
    put_text_panel(0, 100, 1);
    front(0);
    const u32 e = text_panels_at;
    EXPECT_EQ(w.u16_at(e + entry::level), 0u) << "rule 1 lasts a single frame";
    EXPECT_EQ(calls_of("func_8012AFBC").at(0).args[2], 100u);
    for (int f = 0; f < 5; f++) {
        front(0);
        EXPECT_EQ(w.u32_at(e + entry::key), owner_record) << f;
        EXPECT_EQ(static_cast<s16>(w.u16_at(e + entry::level)), -1 - f);
    }
    front(0);
    EXPECT_EQ(w.u32_at(e + entry::key), 0u);
    EXPECT_EQ(calls_of("func_8012AFBC").size(), 1u);

    // Rule 3 steps 16; an entry that must be refreshed ends when it was not.
    put_text_panel(1, 40, 3, 1);
    put_text_panel(2, 40, 0x0B, 0);
    neighbours().calls.clear();
    front(0);
    EXPECT_EQ(w.u16_at(text_panels_at + 12 + entry::level), 24u);
    EXPECT_EQ(w.u16_at(text_panels_at + 24 + entry::level), 0u);
    EXPECT_EQ(w.u32_at(text_panels_at + 12 + entry::touched), 0u);
    const auto drawn = calls_of("func_8012AFBC");
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[1].args[2], 0u);
    EXPECT_EQ(drawn[1].args[3], 0x0Bu);
}

// Overlay A's two black bars as they must stand in a list: the set-up at the
// alpha, strips over rows 0 to the top height, strips from the bottom start to
// row 239, between pipe syncs.
std::vector<Command> caption_bars(u32 alpha, u32 top, u32 bottom) {
    const Command sync{0xE7000000u, 0};
    std::vector<Command> list = {sync, {0xFCFFFFFFu, 0xFFFDF6FBu}, {0xFA000000u, alpha}, sync};
    const auto strips = [&](u32 from, u32 to) {
        for (u32 y = from; y < to; y += 4) {
            const u32 end = std::min(y + 4, to);
            list.push_back({0xE4000000u | ((479u << 14) & 0xFFC000u) | ((end << 2) & 0xFFCu), (y << 2) & 0xFFCu});
            list.push_back({0xE1000000u, 0});
            list.push_back({0xF1000000u, 0x04000400u});
        }
    };
    strips(0, top);
    list.push_back(sync);
    list.push_back(sync);
    if (bottom <= 238) {
        strips(bottom, 239);
    }
    list.push_back(sync);
    return list;
}

// The bars take the word at 0x8011C258: its low byte is their alpha, the rest
// the pair of the bar table they use; on a steady screen and in both halves
// of a fade, whatever the fade fill before them left behind.
TEST_F(Layers, CaptionBarsAreDrawnWithTheirWord) {
    namespace fills = game::screen_fills;
    // Pairs -1, 0, 1 and 2 differ, so a wrong pair shows.
    w.put_bytes(fills::bar_table - 2, {30, 200, 20, 220, 40, 210, 8, 231});
    w.put_u32(game::menu_commands::caption_level, (2u << 8) + 0xC0u);
    const std::vector<Command> expected = caption_bars(0xC0, 8, 231);
    for (const s32 level : {0, -100, 100, -300}) {
        open_list();
        w.call(func_8012B420, {list_pointer, static_cast<u32>(level)});
        const auto list = list_commands();
        EXPECT_NE(std::search(list.begin(), list.end(), expected.begin(), expected.end()), list.end()) << level;
    }
    w.put_u32(game::menu_commands::caption_level, 0);
}

TEST_F(Layers, BorderRequestIsDrawnOnce) {
    w.put_u32(game::background_scene::sequence_value, 7);
    front(0);
    EXPECT_EQ(w.u32_at(game::background_scene::sequence_value), 0xFFFFFFFFu);
    const auto list = list_commands();
    EXPECT_EQ(list[0], (Command{0xDE000000u, 0x00100158u}));
    EXPECT_EQ(list[1], (Command{0xDE000000u, 0x00100210u}));
    EXPECT_EQ(list.back(), (Command{0xDF000000u, 0}));
    w.put_u32(game::draw_requests::anonymous_count, 9);
    front(0);
    EXPECT_EQ(
        list_commands(),
        (std::vector<Command>{
            {0xDE000000u, 0x00100158u}, {0xDE000000u, 0x00100158u}, {0xDE000000u, 0x00100210u}, {0xDF000000u, 0}}));
    EXPECT_EQ(w.u32_at(game::draw_requests::anonymous_count), 0u);
}

TEST_F(Layers, PairPlateShowsAMessageOrTwoCharacters) {
    w.put_u32(game::menu_commands::scroll, 0x0503);
    w.put_u16(game::menu_selection_state::mode, 0x20);
    w.put_u32(game::attract_screens::pair_word, static_cast<u32>(-2));
    w.put_u32(layers::plate_records + 24 + 8, 0x54);
    front(0);
    const auto plates = calls_of("func_800EB27C");
    ASSERT_EQ(plates.size(), 1u);
    EXPECT_EQ(plates[0].args[1], 3u);
    EXPECT_EQ(plates[0].args[3], 0u);
}

// A layer started inside the room kept free at the end of its frame's half
// stops before it writes a command there.
TEST_F(Layers, LayersStopAtTheEndOfTheirFrameHalf) {
    w.put_u32(layers::current_code, 4);
    w.put_u32(layers::requested_code, 4);
    const struct {
        const char* name;
        std::function<void()> draw;
    } layers_drawn[] = {
        {"front",
         [&] {
             w.call(func_8012B420, {list_pointer, 0});
         }},
        {"background", [&] { w.call(func_8012BE2C, {list_pointer}); }},
        {"picture",
         [&] {
             w.call(func_8012B894, {list_pointer, 4});
         }},
    };
    for (const auto& layer : layers_drawn) {
        open_list();
        w.put_u32(list_pointer, list_start + draw::list_half - 0x100);
        EXPECT_EXIT(layer.draw(), ::testing::ExitedWithCode(1),
                    "a drawer would write 0x8 bytes of commands at 0x[0-9A-F]+, outside its frame's half")
            << layer.name;
    }
    // Room for the first command only: overlay A's fill then runs into the
    // kept room unchecked, and the bars after it are not drawn.
    w.put_u32(game::background_scene::sequence_value, 0xFFFFFFFFu);
    w.put_u32(game::menu_commands::caption_level, 1);
    open_list();
    w.put_u32(list_pointer, list_start + draw::list_half - 0x200 - 8);
    EXPECT_EXIT(w.call(func_8012B420, {list_pointer, static_cast<u32>(-100)}), ::testing::ExitedWithCode(1),
                "a drawer would write 0x0 bytes of commands");
    // A text panel drawn there stops at its first command, where the kept room begins.
    w.put_u32(game::menu_commands::caption_level, 0);
    put_text_panel(0, 50, 3, 1);
    open_list();
    const u32 kept = list_start + draw::list_half - 0x200;
    w.put_u32(list_pointer, kept - 8);
    char expected[96];
    std::snprintf(expected, sizeof expected, "a drawer would write 0x8 bytes of commands at 0x%08X", kept);
    EXPECT_EXIT(w.call(func_8012B420, {list_pointer, 0}), ::testing::ExitedWithCode(1), expected);
}

} // namespace
