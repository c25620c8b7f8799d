/*
 * Runs S6's 2D layer, 3D layer and trail drawer on guest memory and checks them in two ways: by
 * the calls logged at the link and by the exact commands left in the long list. The fixture
 * supplies an empty fade table and neutral control words, and each case then sets just the words
 * it is about. Captions pass through fade entries that point at request headers, and the layer
 * both draws and ages them. The last cases bound the size of the list, since both layers write one
 * after the other into the same half.
 */
#include "drawing_world.hpp"

#include "game/functions.hpp"
#include "game/kernel/scene_object.hpp"
#include "game/overlay_a/attract/attract_screens.hpp"
#include "game/overlay_a/background/background_scene.hpp"
#include "game/overlay_a/images/draw_requests.hpp"
#include "game/overlay_a/images/fade_entry.hpp"
#include "game/overlay_a/main_loop.hpp"
#include "game/overlay_a/menu_commands.hpp"
#include "game/s6/frame_drawing.hpp"
#include "game/s6/s6_picture_node.hpp"
#include "game/s6/step_machine.hpp"
#include "zarn/guest.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

namespace drawing_test {
namespace {

namespace dr = game::s6_drawing;
namespace st = game::s6_steps;
namespace so = game::scene_object;
namespace fe = game::fade_entry;
namespace rq = game::draw_requests;
using overlay_a_test::list_pointer;
using overlay_a_test::long_list_start;

// Both tables lie in the caption area behind the glyph entries of the last case. Request headers
// are 20 bytes apart, so 96 of them end at 0x1780 from captions_at.
constexpr u32 fade_table = captions_at + 0x800;
constexpr u32 requests = captions_at + 0x1000;

class S6Layers : public testing::Test {
protected:
    DrawingWorld w;
    S6Layers() {
        w.put_u32(rq::fade_table, fade_table);
        w.fill_bytes(fade_table, 0, fe::table_size);
        // With these words at zero, an untouched layer asks for no image and draws no bars and no
        // panel.
        for (u32 a : {game::background_scene::sequence_value, game::background_scene::sequence_next,
                      game::menu_commands::caption_level, game::attract_screens::panel_alpha}) {
            w.put_u32(a, 0);
        }
    }
    // The list is reopened and the log cleared right before the call, so a case can run the layer
    // repeatedly and see just the latest run.
    void layer_2d(s32 level) {
        w.open_long_list();
        calls().clear();
        w.call(func_80121FA8, {list_pointer, static_cast<u32>(level)});
    }
    // Fade entry i keyed by a request laid out as a caption list of `count` entries at `entries`.
    u32 caption(u32 i, s16 level, u16 flags, u32 touched, u32 count = 0, u32 entries = 0) {
        // The header holds the address of the entries, their count and one more word. Without
        // entries of its own a caption points at that word with a count of 0, so it still passes
        // through the drawer but draws no glyph. The header's address is also the key of the fade
        // entry.
        const u32 h = requests + 20 * i;
        w.put_u32(h, entries != 0 ? entries : h + 8);
        w.put_u32(h + 4, count);
        w.put_u32(h + 8, 0x10000000u | (0x200 + i));
        const u32 e = fade_table + fe::size * i;
        w.put_u32(e + fe::key, h);
        w.put_u16(e + fe::level, static_cast<u16>(level));
        w.put_u16(e + fe::flags, flags);
        w.put_u32(e + fe::touched, touched);
        return e;
    }
};

struct FillCase {
    s32 level;
    std::vector<s32> fills;
};

TEST_F(S6Layers, FadeLevelFillsUnderAndOverTheLayer) {
    // A positive level gives one fill, held at 255. At -256 and below there are two: -256 first,
    // then what is left over, so -300 gives -256 and 300 - 256 = 44. Exactly -256 still makes the
    // second call, with 0, while -255 makes one call and 0 none.
    for (const FillCase& c :
         {FillCase{300, {255}}, FillCase{255, {255}}, FillCase{-300, {-256, 44}}, FillCase{-256, {-256, 0}},
          FillCase{-255, {-255}}, FillCase{-40, {-40}}, FillCase{0, {}}}) {
        SCOPED_TRACE(c.level);
        layer_2d(c.level);
        std::vector<s32> got;
        for (const auto& a : args_of("fill")) {
            EXPECT_EQ(a[0], list_pointer);
            got.push_back(static_cast<s32>(a[1]));
        }
        EXPECT_EQ(got, c.fills);
        const Commands list = w.long_list_commands();
        ASSERT_GE(list.size(), 2u);
        // Whatever the level, the list opens with a call to a fixed set-up list and closes with an
        // end command; the fills lie between them.
        EXPECT_EQ(list.front(), (Command{0xDE000000, 0x00100158}));
        EXPECT_EQ(list.back(), (Command{0xDF000000, 0}));
    }
}

TEST_F(S6Layers, EmptyLayerHangsOnTheThirdSceneNode) {
    // The 9 is a leftover from an earlier frame; the layer has to start the count again at 0 even
    // when it draws nothing.
    w.put_u32(rq::anonymous_count, 9);
    layer_2d(0);
    EXPECT_EQ(w.long_list_commands(), (Commands{{0xDE000000, 0x00100158}, {0xDF000000, 0}}));
    EXPECT_EQ(w.u32_at(0x8012A1C8), long_list_start);
    EXPECT_EQ(w.u32_at(rq::anonymous_count), 0u);
    EXPECT_EQ(args_of("image"), (std::vector<std::vector<u32>>{}));
}

TEST_F(S6Layers, PendingSecondImageWithoutAFrontOneIsOnlyRequested) {
    // -1 means no image. The layer asks for image 77 and then sets its word to -1 too, so the
    // request is made once and not repeated on the next frame.
    w.put_u32(game::background_scene::sequence_value, static_cast<u32>(-1));
    w.put_u32(game::background_scene::sequence_next, 77);
    layer_2d(0);
    EXPECT_EQ(args_of("image"), (std::vector<std::vector<u32>>{{77, 0}}));
    EXPECT_TRUE(args_of("cross_fade").empty());
    EXPECT_EQ(static_cast<s32>(w.u32_at(game::background_scene::sequence_next)), -1);
    EXPECT_EQ(static_cast<s32>(w.u32_at(game::background_scene::sequence_value)), -1);
    EXPECT_EQ(w.long_list_commands(), (Commands{{0xDE000000, 0x00100158}, {0xDF000000, 0}}));
}

TEST_F(S6Layers, FrontImageCrossFadesOverTheSecond) {
    // With both images given, the second word is used up and set to -1, while the front image
    // keeps its 5 for later frames.
    w.put_u32(game::background_scene::sequence_value, 5);
    w.put_u32(game::background_scene::sequence_next, 6);
    layer_2d(0);
    EXPECT_EQ(args_of("cross_fade"), (std::vector<std::vector<u32>>{{list_pointer, 5, 6, 256}}));
    EXPECT_EQ(static_cast<s32>(w.u32_at(game::background_scene::sequence_next)), -1);
    EXPECT_EQ(w.u32_at(game::background_scene::sequence_value), 5u);
    const Commands got = w.long_list_commands();
    // The expected middle part comes from running the emitter alone with the same arguments, so
    // this case checks where the fade stands in the list and what precedes it, not the fade's own
    // commands.
    const Commands fade = emitted(w, func_800E5D64, {5, 6, 256});
    EXPECT_EQ(got, (Commands({{0xDE000000, 0x00100158}, {0xDE000000, 0x00100210}}) + fade + Commands{{0xDF000000, 0}}));
}

TEST_F(S6Layers, BarsAndFramedPanelFollowTheirWords) {
    w.put_u32(game::menu_commands::caption_level, 300);
    // A panel word of 1 is enough to draw the panel, although the value passed on is 0. The bars
    // get their 300 unchanged.
    w.put_u32(game::attract_screens::panel_alpha, 1);
    layer_2d(20);
    // Other recorded calls may lie between these three, so the log is filtered before the order is
    // compared.
    std::vector<std::string> order;
    for (const std::string& name : names()) {
        if (name == "bars" || name == "fill" || name == "panel") {
            order.push_back(name);
        }
    }
    EXPECT_EQ(order, (std::vector<std::string>{"bars", "fill", "panel"}));
    EXPECT_EQ(args_of("bars"), (std::vector<std::vector<u32>>{{list_pointer, 300}}));
    EXPECT_EQ(args_of("panel"), (std::vector<std::vector<u32>>{{list_pointer, 0}}));
}

TEST_F(S6Layers, CaptionsFadeOutAndAreReleasedAfterTheirTime) {
    // One tick is the unit of ageing here: flags 2 lower a level by 8 and flags 1 by 255. An entry
    // is drawn with its level from before the step, so the first one is drawn at 100 and stored as
    // 92. Below zero the level serves as a counter, from 0 to -1 and on to -5, and an entry
    // already at -5 is released.
    w.put_u32(game::main_loop::ticks, 1);
    const u32 drawn = caption(0, 100, 2, 1);    // step 8
    const u32 dropped = caption(1, 10, 0xA, 0); // untouched with bit 3: at once to 0
    const u32 kept = caption(2, 10, 0xA, 1);    // touched: drawn and lowered
    const u32 ended = caption(3, 0, 2, 1);      // run out: counts down
    const u32 released = caption(4, -5, 2, 0);  // long run out: released
    const u32 overdrawn = caption(5, 20, 1, 1); // step 255: not below 0
    const u32 waiting = caption(6, -4, 2, 0);   // not yet released
    layer_2d(0);
    const u32 h = requests;
    // Headers are 20 bytes apart, so h + 100 is entry 5. Entries 3, 4 and 6 are missing because
    // their level was 0 or less. Entry 1 is drawn even so, with 0, since its level was above zero
    // until this frame dropped it.
    EXPECT_EQ(args_of("caption"), (std::vector<std::vector<u32>>{{list_pointer, h, 100, 2},
                                                                 {list_pointer, h + 20, 0, 0xA},
                                                                 {list_pointer, h + 40, 10, 0xA},
                                                                 {list_pointer, h + 100, 20, 1}}));
    EXPECT_EQ(args_of("release"), (std::vector<std::vector<u32>>{{released}}));
    // Levels are stored as halves; without the signed cast -1 would read as 65535.
    const auto level = [&](u32 e) { return static_cast<s16>(w.u16_at(e + fe::level)); };
    EXPECT_EQ(level(drawn), 92);
    EXPECT_EQ(level(dropped), 0);
    EXPECT_EQ(level(kept), 2);
    EXPECT_EQ(level(ended), -1);
    EXPECT_EQ(w.u32_at(released + fe::key), 0u);
    EXPECT_EQ(level(overdrawn), 0);
    EXPECT_EQ(level(waiting), -5);
    // The layer clears the touched mark of every entry it keeps, so a caption with bit 3 has to be
    // touched again before the next frame or it drops to 0.
    for (u32 e : {drawn, dropped, kept, ended, overdrawn, waiting}) {
        EXPECT_EQ(w.u32_at(e + fe::touched), 0u);
        EXPECT_NE(w.u32_at(e + fe::key), 0u);
    }
    // Each drawn caption of no entries adds its two colour commands.
    EXPECT_EQ(w.long_list_commands().size(), 2u + 4 * 2);
}

TEST_F(S6Layers, ThreeDLayerAlwaysWritesItsTenCommands) {
    // Flags of 0 hide all four nodes, which leaves the layer's fixed part alone in the list.
    for (u32 i = 0; i < 4; i++) {
        w.node(i, w.def(i, {.flags = 0x8000}), {.flags = 0});
    }
    w.open_long_list();
    calls().clear();
    w.call(func_80122204, {list_pointer});
    const Commands want = {{0xDE000000, 0x00100260}, {0xE3001201, 0x00002000}, {0xDE000000, 0x801002D0},
                           {0xDF000000, 0},          {0xDE000000, 0x00100158}, {0xFA000000, 0x000000FF},
                           {0xFB000000, 0xFFFFFF00}, {0xE3001201, 0x00002000}, {0xDE000000, 0x801002D0},
                           {0xDF000000, 0}};
    EXPECT_EQ(w.long_list_commands(), want);
    // The ten commands are two lists, each with its own end. The first takes four commands, 4 * 8
    // = 32 bytes, so the second starts 32 bytes in.
    EXPECT_EQ(w.u32_at(0x8012A0E8), long_list_start);
    EXPECT_EQ(w.u32_at(0x8012A008), long_list_start + 32);
    std::vector<std::vector<u32>> nodes;
    for (u32 i = 0; i < 4; i++) {
        nodes.push_back({list_pointer, w.picture(i)});
        // A hidden node does not advance the list, so all four share one address, 10 * 8 = 80
        // bytes in, where a bare end command stands.
        EXPECT_EQ(w.u32_at(w.picture(i) + so::display_list), long_list_start + 80);
    }
    EXPECT_EQ(args_of("node"), nodes);
    EXPECT_EQ(w.u32_at(long_list_start + 80), 0xDF000000u);

    // Shown nodes follow in order, each list ending on its own end.
    w.node(1, w.def(1, {.flags = 0x4000 | 0x8000 | 9}), {.flags = 1});
    w.open_long_list();
    w.call(func_80122204, {list_pointer});
    const Commands got = w.long_list_commands();
    ASSERT_GT(got.size(), 10u);
    EXPECT_EQ(Commands(got.begin(), got.begin() + 10), want);
    EXPECT_EQ(got.back(), (Command{0xDF000000, 0}));
    EXPECT_EQ(w.u32_at(w.picture(1) + so::display_list), long_list_start + 80);
    // Node 2 is hidden and comes after the shown node 1, so its list starts where the commands of
    // node 1 stop.
    EXPECT_EQ(w.u32_at(w.picture(2) + so::display_list), w.list_end());
}

// Trail pictures of kinds 5 to 7: their fifteen copies and the pulsing main one.
TEST_F(S6Layers, TrailPicturesFadeInBehindThePulsingCopy) {
    const u32 image = w.cached_image(700, 32, 16);
    w.put_u32(dr::trail_lists + 4 * 7, trails_at);
    // One entry: file 700, a flags half, width 32, height 16 and position (100, 60); 0xFF ends the
    // list. The low bits of the flags pick a pair of direction bytes, so 0x2 reads the pair at
    // offset 4: 1 across and, as a signed byte, -1 down.
    w.put_halves(trails_at, {700, 0x2, 32, 16, 100, 60, 0xFF});
    w.put_bytes(dr::trail_directions + 4, {0x01, 0xFF});
    w.put_u64(dr::trail_pulse, std::bit_cast<std::uint64_t>(0.05));
    const u32 n = w.node(0, w.def(0, {}), {.frame = 3});
    w.open_long_list();
    w.call(func_8011F67C, {list_pointer, 7, n});
    const Commands got = w.long_list_commands();

    const auto pos = [](u32 v, s32 x, s32 y) {
        return Command{0x02180000 | 2 * v, static_cast<u32>(x) << 18 | (static_cast<u32>(y) & 0x3FFF) << 2};
    };
    const auto quad = [&](s32 cx, s32 cy) {
        // The quad is 48 pixels wide for 32 texels, half as wide again, while its height stays at
        // 16. That gives 24 and 8 on either side of the centre.
        return Commands{pos(0, cx - 24, cy - 8), pos(1, cx + 24, cy - 8),
                        pos(2, cx - 24, cy + 8), pos(3, cx + 24, cy + 8),
                        {0x02140000, 0},         {0x02140002, 32u << 21},
                        {0x02140004, 16u << 5},  {0x02140006, 32u << 21 | 16u << 5},
                        {0x07000206, 0x00000604}};
    };
    // 32 x 16 texels: 128 words, two words a row: dxt (2 + 0x7FF) / 2 = 0x400.
    Commands want = {{0xDE000000, 0x00100210},
                     {0xDE000000, 0x001001D8},
                     {0xDE000000, 0x80102610},
                     {0xDE000000, 0x00129B70},
                     {0xFD500000, phys(image)},
                     {0xF5500000, 0x07000000},
                     {0xE6000000, 0},
                     {0xF3000000, 0x07000000 | 127u << 12 | 0x400},
                     {0xE7000000, 0},
                     {0xF5400000 | 2u << 9, 0},
                     {0xF2000000, 31u * 4 << 12 | 15u * 4}};
    for (s32 t = 1; t <= 15; t++) {
        // Copies are four pixels a step apart along the direction and grow brighter and more
        // opaque towards the main one. With frame 3, copy 1 has m = -27 and alpha 8, and copy 15
        // has m = 1 and alpha 120.
        const s32 m = 3 + 2 * t - 32;
        const u32 colour = static_cast<u32>(t * 0xF0 / 16) << 24 | static_cast<u32>(t * 0xFF / 16) << 16 |
                           static_cast<u32>(t * 0xFF / 16) << 8 | static_cast<u32>(8 * t);
        want.push_back({0xFA000000, colour});
        want = want + quad(100 + 4 * m, 60 - 4 * m);
    }
    // The guest's own function is called so that the expected colour carries the same rounding as
    // the drawn one. The angle is 0.05 * 24 = 1.2; a result of 0.932 gives v = 186, and the first
    // colour byte becomes 186 * 240 >> 8 = 174.
    const float sine = guest::call_f32(w.rdram(), w.ctx(), func_800312B0, static_cast<float>(0.05 * 24.0));
    const s32 v = static_cast<s32>(64.0f * sine + 127.0f);
    want.push_back({0xFA000000, static_cast<u32>(v * 0xF0 >> 8) << 24 | static_cast<u32>(v * 0xFF >> 8) << 16 |
                                    static_cast<u32>(v * 0xFF >> 8) << 8 | 0xFF});
    // The main copy stands at m = 3, the frame number itself: (100 + 12, 60 - 12).
    want = want + quad(112, 48) + Commands{{0xDE000000, 0x801025D8}};
    EXPECT_EQ(got, want);
}

TEST_F(S6Layers, BackdropTrailDrawsTheImageScaledToTheWideScreen) {
    const u32 image = w.cached_image(701, 64, 32);
    w.put_u32(dr::trail_lists + 4 * 5, trails_at);
    // Two entries of six halves, then the end mark. Flag 0x1 picks the direction pair at offset 2,
    // and 0x80 marks the image drawn whole. File 702 is never put in the cache.
    w.put_halves(trails_at, {701, 0x80 | 0x1, 64, 32, 10, 20, 702, 0, 8, 8, 0, 0, 0xFF});
    w.put_bytes(dr::trail_directions + 2, {0x02, 0x03});
    w.put_u64(dr::trail_backdrop_x, std::bit_cast<std::uint64_t>(120.5));
    w.put_u64(dr::trail_backdrop_y, std::bit_cast<std::uint64_t>(60.25));
    const u32 n = w.node(0, w.def(0, {}), {.frame = 4});
    w.open_long_list();
    calls().clear();
    w.call(func_8011F67C, {list_pointer, 5, n});
    // The second entry (not in the cache) draws nothing; the first is drawn whole.
    const s32 left = static_cast<s32>(std::trunc(static_cast<double>(10 + 2 * 4) - 120.5));
    const s32 top = static_cast<s32>(std::trunc(static_cast<double>(20 + 3 * 4) - 60.25));
    const auto scaled = args_of("scaled");
    ASSERT_EQ(scaled.size(), 1u);
    EXPECT_EQ(std::vector<u32>(scaled[0].begin() + 1, scaled[0].end()),
              (std::vector<u32>{image, 0, static_cast<u32>(left), static_cast<u32>(top), 64, 32, 720, 360, 64}));
    const Commands got = w.long_list_commands();
    ASSERT_GE(got.size(), 5u);
    EXPECT_EQ(got[3], (Command{0xDE000000, 0x00129B48}));
    EXPECT_EQ(got[4].w0, 0xFA000000u);
    EXPECT_EQ(got[4].w1 & 0xFF, 0xFFu);
    EXPECT_EQ(got[4].w1 & 0xFF00, 0u); // kind 5's colour has no blue
}

TEST_F(S6Layers, ACaptionIsDrawnOnlyWhileTheHalfHasRoomForItAndTheRestOfTheFrame) {
    constexpr u32 keep = dr::caption_room + dr::tail_room;
    struct Case {
        u32 start; // where the layer starts in the half; its first command comes before the captions
        bool drawn;
    };
    for (const Case& c :
         {Case{dr::list_half - keep - 8, true}, Case{dr::list_half - keep, false}, Case{dr::list_half - 8, false}}) {
        SCOPED_TRACE(c.start);
        // The caption is set up again in every round, because the layer ages it to 0 each time:
        // 100 less 255, held at 0.
        const u32 e = caption(0, 100, 1, 1);
        w.open_long_list();
        w.put_u32(list_pointer, long_list_start + c.start);
        calls().clear();
        w.call(func_80121FA8, {list_pointer, 0});
        EXPECT_EQ(args_of("caption").size(), c.drawn ? 1u : 0u);
        EXPECT_EQ(w.u16_at(e + fe::level), 0u) << "aged either way";
        EXPECT_EQ(w.u32_at(e + fe::touched), 0u);
    }
    // A list outside the frame's half is not limited.
    caption(0, 100, 1, 1);
    // The block is moved away, so the long list no longer lies in the frame's half and the room
    // check does not apply.
    w.put_u32(dr::list_block, 0x80900000);
    layer_2d(0);
    EXPECT_EQ(args_of("caption").size(), 1u);
}

// The heaviest frame S6 can ask for: all 96 captions, each a glyph-sized
// image, a cross-fade, bars, both fills and the framed panel, then four shown
// nodes with corner diamonds and pulsing quads over two loaded images each,
// drawn in the frame's order. The captions the half has no room for are aged
// without being drawn; nothing is written past the half.
TEST_F(S6Layers, WorstCaseFrameStaysInsideItsHalf) {
    constexpr u32 half = 0x8000;
    w.cached_image(367);
    w.cached_image(368);
    w.cached_image(800);
    w.cached_image(801);
    w.put_u32(game::main_loop::frame_counter, 3);
    for (u32 i = 0; i < 4; i++) {
        const u32 d = w.def(i, {.key = 801,
                                .width = 64,
                                .height = 64,
                                .offset = 0x311,
                                .visible_width = 0x10,
                                .flags = 0x8000 | 0x0400 | 0x1000 | 8,
                                .centre_x = 240,
                                .centre_y = 120});
        w.node(i, d, {.flags = 1, .frame = 9});
    }
    w.cached_image(710, 16, 16);
    // With the drawer only logged, glyphs would add nothing to the list and the size measured
    // below would be too small.
    small_images_run = true;
    // Each glyph entry takes 12 bytes, so 96 of them end 0x580 bytes into the caption area, short
    // of the fade table at 0x800.
    const u32 glyphs = captions_at + 0x100;
    for (u32 i = 0; i < fe::count; i++) {
        // Every glyph number maps to the same cached 16 x 16 image, so each caption costs a real
        // draw without loading 96 files.
        w.put_u16(dr::small_images + 2 * i, 710);
        w.put_u32(glyphs + 12 * i, i);
        w.put_halves(glyphs + 12 * i + 4, {static_cast<u16>(5 * i), static_cast<u16>(2 * i), 0, 0});
        caption(i, 200, 1, 1, 1, glyphs + 12 * i);
    }
    w.put_u32(game::background_scene::sequence_value, 5);
    w.put_u32(game::background_scene::sequence_next, 6);
    w.put_u32(game::menu_commands::caption_level, 300);
    w.put_u32(game::attract_screens::panel_alpha, 1);
    w.open_long_list();
    calls().clear();
    // A level of -300 is chosen because it makes both fills, -256 and 44.
    w.call(func_80121FA8, {list_pointer, static_cast<u32>(-300)});
    const u32 after_2d = w.list_end();
    w.call(func_80122204, {list_pointer});
    const u32 used = w.list_end() - long_list_start;
    RecordProperty("peak_bytes", static_cast<int>(used));
    EXPECT_LE(used, half);
    // The bytes behind the half must still hold the fill pattern; this also catches a stray write
    // that the end pointer would not show.
    EXPECT_EQ(w.bytes_at(long_list_start + half, 0x100), std::vector<u8>(0x100, overlay_a_test::list_fill));
    const std::size_t drawn = args_of("small").size();
    // Some captions have to be drawn and some left out. If all 96 fitted, the frame would not
    // reach the limit and the case would prove nothing about it.
    EXPECT_GT(drawn, 0u);
    EXPECT_LT(drawn, fe::count);
    for (u32 i = 0; i < fe::count; i++) {
        EXPECT_EQ(w.u16_at(fade_table + fe::size * i + fe::level), 0u) << "caption " << i << " aged";
    }
    // What the captions leave room for: the 3D layer and the 2D layer's tail.
    const u32 tail =
        8 * static_cast<u32>(emitted(w, func_800E561C, {44}).size() + emitted(w, func_800E5714, {0}).size() + 1);
    EXPECT_LE(w.list_end() - after_2d + tail, dr::tail_room);
}

} // namespace
} // namespace drawing_test
