/*
 * Checks how glyphs, icons and pictures are fitted into the box given by a vertex pair, and what
 * is emitted for them. Two guest functions are intercepted at link time: each wrapper records its
 * arguments in a process-wide list and then runs the real function, so drawing goes on as usual.
 * The fixture empties both lists for each test, and tests that draw several times empty them again
 * in between. The remaining tests cover the dispatch from item kind to glyph code and the texts
 * chosen for list entries.
 */
#include "emitter_expectations.hpp"
#include "../menu_texts.hpp"

#include "game/functions.hpp"
#include "game/menu/editors/entry_panel.hpp"
#include "game/menu/item_description.hpp"
#include "game/menu/menu_item.hpp"
#include "game/menu/frame/panels.hpp"
#include "game/menu/drawers/texts.hpp"

#include <gtest/gtest.h>

#include <algorithm>

// The box an image is fitted to, as handed to the pulse, and the minimum
// width handed to the quad emitter: recorded at the link, then run.
namespace {

using namespace menu_test;

// The box edges as whole units, copied out of guest memory when the call is entered.
struct Fitted {
    s32 x0, x1, y0, y1;
};
// A function-local static is built at first use, so a wrapper can never reach the list before it
// exists. It outlives each test and has to be cleared explicitly.
std::vector<Fitted>& fitted() {
    static std::vector<Fitted> v;
    return v;
}
std::vector<u32>& minimum_widths() {
    static std::vector<u32> v;
    return v;
}

} // namespace

// With the linker's wrap option, calls to a symbol go to its __wrap_ name and __real_ reaches the
// original. The names embed the mangled C++ signature, so extern "C" is needed to keep them from
// being mangled again, and a change of that signature means renaming both.
extern "C" void __real__Z13func_800E2890PhP13guest_context(u8* rdram, guest_context* ctx);
extern "C" void __wrap__Z13func_800E2890PhP13guest_context(u8* rdram, guest_context* ctx) {
    // The second and third arguments point to two-word pairs, left and right, then top and bottom.
    // They are read before the real function runs, so the record shows what the caller passed in.
    const u32 xs = guest::reg_u32(ctx, guest::a1);
    const u32 ys = guest::reg_u32(ctx, guest::a2);
    fitted().push_back({guest::read_s32(rdram, xs), guest::read_s32(rdram, xs + 4), guest::read_s32(rdram, ys),
                        guest::read_s32(rdram, ys + 4)});
    __real__Z13func_800E2890PhP13guest_context(rdram, ctx);
}
extern "C" void __real__Z13func_8012E844PhP13guest_context(u8* rdram, guest_context* ctx);
extern "C" void __wrap__Z13func_8012E844PhP13guest_context(u8* rdram, guest_context* ctx) {
    // In the MIPS o32 convention the first four arguments have 16 bytes reserved on the stack, so
    // the fifth is at sp + 16 and the sixth, the minimum width, at sp + 20.
    minimum_widths().push_back(guest::read_u32(rdram, guest::reg_u32(ctx, guest::sp) + 20));
    __real__Z13func_8012E844PhP13guest_context(rdram, ctx);
}

namespace {

using namespace menu_test;
using emitter_test::Commands;
namespace texts = game::menu_texts;
namespace mi = game::menu_item;

constexpr u32 corners_at = draw_data_at + 0x100; // a vertex pair
constexpr u32 first_key = 0xC0000100;            // number keys of placed text images

class GlyphDrawers : public MenuTexts {
protected:
    GlyphDrawers() {
        fitted().clear();
        minimum_widths().clear();
    }
    // Vertex 0 at (x0, 20) with s0, vertex 1 at (x1, 60) with s1.
    void box(u32 at, s16 x0, s16 x1, s16 s0, s16 s1) {
        w.put_u16(at + 0, static_cast<u16>(x0));
        w.put_u16(at + 2, 20);
        w.put_u16(at + 8, static_cast<u16>(s0));
        // Vertices are 16 bytes apart, so this is x of vertex 1. The fields not written here keep
        // their earlier contents.
        w.put_u16(at + 16, static_cast<u16>(x1));
        w.put_u16(at + 18, 60);
        w.put_u16(at + 24, static_cast<u16>(s1));
    }
    // A cached image for key k with this style, `drawn` texels wide.
    void image_for(u32 k, u32 style, u16 drawn) { w.place_text_image(k, style, 64, 16, drawn, 0x80A7F000); }
    // Taking a new key for each image keeps a draw from finding an image cached earlier with
    // another width or style.
    u32 next_key = first_key;
};

TEST_F(GlyphDrawers, ImagesAreFittedIntoTheBox) {
    struct Case {
        u32 flags;
        s16 s0, s1;
        u16 drawn;
        s32 x0, x1;
        u32 minimum;
    };
    // The box is 100 units wide and usually stands for 80 texels, so a 40-texel image takes 100 x
    // 40 / 80 = 50 units: 35 to 85 when centred, 60 to 110 at the right edge. Bit 2 narrows the 80
    // to 46, which gives 100 x 40 / 46 = 86, and bit 15 prevents that narrowing. With a width of
    // 60 the image takes 66 units and a margin of 17. Without a placement flag the whole box is
    // used.
    const Case cases[] = {
        {0x0001, 0, 80 << 5, 40, 35, 85, 40},   // centred: q = 50, d = 25
        {0x0002, 0, 80 << 5, 40, 60, 110, 40},  // right edge
        {0x0004, 0, 80 << 5, 100, 10, 110, 46}, // 80 x 7 / 12
        {0x0005, 0, 80 << 5, 40, 17, 103, 40},  // narrowed to 46, then q = 86, d = 7
        {0x8004, 0, 80 << 5, 100, 10, 110, 80}, {0x0001, 0, 80 << 5, 80, 10, 110, 80}, // as wide as the box
        {0x0001, 60 << 5, 31, 40, 27, 93, 40}, // s1 >> 5 = 0: vertex 0's width 60
        {0x0000, 0, 80 << 5, 40, 10, 110, 80},
    };
    box(corners_at, 10, 110, 0, 0);
    for (const Case& c : cases) {
        fitted().clear();
        minimum_widths().clear();
        box(corners_at, 10, 110, c.s0, c.s1);
        const u32 k = next_key++;
        // The flag bits from 4 upwards form the style the image is cached under, while the low
        // four only place it. An image stored with another style would not be the one looked up.
        image_for(k, c.flags & 0xFFF0u, c.drawn);
        mark();
        draw(func_801358BC, {0, corners_at, k, c.flags, 3});
        ASSERT_EQ(fitted().size(), 1u) << std::hex << c.flags;
        EXPECT_EQ(fitted()[0].x0, c.x0) << std::hex << c.flags;
        EXPECT_EQ(fitted()[0].x1, c.x1) << std::hex << c.flags;
        EXPECT_EQ(fitted()[0].y0, 20);
        EXPECT_EQ(fitted()[0].y1, 60);
        ASSERT_EQ(minimum_widths().size(), 1u);
        EXPECT_EQ(minimum_widths()[0], c.minimum) << std::hex << c.flags;
        const Commands list = appended();
        // The expected opening commands are obtained by running their emitter alone. The size
        // check that follows keeps the prefix range inside the list.
        const Commands prologue = emitter_test::emitted(w, func_80009618, {});
        ASSERT_GE(list.size(), prologue.size());
        EXPECT_EQ(Commands(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(prologue.size())), prologue);
    }
}

TEST_F(GlyphDrawers, AnImageNotCachedDrawsNothing) {
    // The box itself is a valid one, so the empty output is due to the missing image.
    box(corners_at, 10, 110, 0, 80 << 5);
    mark();
    draw(func_801358BC, {0, corners_at, 377, 1, 0}); // a file not loaded yet
    EXPECT_TRUE(appended().empty());
    EXPECT_TRUE(fitted().empty());
}

TEST(GlyphDispatch, GlyphKindsTakeCodeAndFlagsFromTheGlyphTable) {
    // The dispatch: kinds below 0x1A7 through the glyph table, 0x1A7 itself as the code.
    MenuWorld world;
    // The low byte of the kind indexes the glyph table in steps of four bytes. Kind 0x01A6 must
    // give the code and flags stored at entry 0xA6, while 0x01A7 passes its own value with flags
    // 0.
    world.describe(0, {ItemSpec{.kind = 0x01A6, .model = 1}, ItemSpec{.kind = 0x01A7, .model = 1}});
    world.put_u16(game::menu_panels::glyph_codes + 4 * 0xA6, 0x1B0);
    world.put_u16(game::menu_panels::glyph_flags + 4 * 0xA6, 0x0001);
    world.put_u16(game::menu::entry_mode, 0);
    world.init();
    for (int i = 0; i < 4; i++) {
        world.frame();
    }
    // Each recorded call for the two items is checked, and the two markers make the test fail if
    // either item was never drawn.
    bool seen_a6 = false, seen_a7 = false;
    for (const Call& c : calls_of("func_80135AD4")) {
        if (c.args[1] == world.item(0, 0)) {
            seen_a6 = true;
            EXPECT_EQ(c.args[3], 0x1B0u);
            EXPECT_EQ(c.args[4], 0x0001u);
        } else if (c.args[1] == world.item(0, 1)) {
            seen_a7 = true;
            EXPECT_EQ(c.args[3], 0x1A7u);
            EXPECT_EQ(c.args[4], 0u);
        }
    }
    EXPECT_TRUE(seen_a6 && seen_a7);
}

TEST_F(GlyphDrawers, GlyphDrawerFitsTheCodesGlyph) {
    // Glyph 0x1B0 is a cached image; fitted centred, it shows the code reached it.
    const u32 k = next_key++;
    // The resident table maps a glyph code to an image key. Pointing its entry at a placed number
    // image lets the glyph be drawn without loading a glyph file.
    w.put_u32(game::glyphs::resident_table + 4 * 0x1B0, k);
    image_for(k, 0, 40);
    box(corners_at, 10, 110, 0, 80 << 5);
    const u32 it = item(0x01A6, 1);
    draw(func_80135AD4, {it, corners_at, 0x1B0, 0x0001, 5});
    ASSERT_EQ(fitted().size(), 1u);
    EXPECT_EQ(fitted()[0].x0, 35);
    EXPECT_EQ(fitted()[0].x1, 85);
}

TEST_F(GlyphDrawers, IconWithoutImageIsAShadedQuadThenTheTextureCombiner) {
    const u32 it = item(0x0602, 1);
    w.put_u8(it + mi::shade, 0);
    put_template(1, 0, 10, 20, 0, 0);
    put_template(1, 1, 110, 60, 80 << 5, 0);
    // A file number of 0 means the icon has no image. The label is then found in steps: byte 3
    // names glyph entry 9, that entry gives code 0x1B1 and flags 2, and the resident table gives
    // key k.
    w.put_u16(texts::icons + 4 * 2, 0);
    w.put_u8(texts::icons + 4 * 2 + 3, 9); // label: glyph entry 9
    w.put_u16(game::menu_panels::glyph_codes + 4 * 9, 0x1B1);
    w.put_u16(game::menu_panels::glyph_flags + 4 * 9, 0x0002);
    const u32 k = next_key++;
    w.put_u32(game::glyphs::resident_table + 4 * 0x1B1, k);
    image_for(k, 0, 40);
    mark();
    draw(func_80135D84, {it, 2});
    const Commands list = appended();
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list[0], (Command{0xFC51FEA3u, 0x44FE773Bu})) << "no colour before it at shade 0";
    // A command that is not found yields the list's size, which the check on quad reports. The
    // later reads use at(), so a bad position throws and does not read past the end.
    const auto at = [&](const Command& c) { return std::find(list.begin(), list.end(), c) - list.begin(); };
    const auto quad = at({0x07000206u, 0x00000604u});
    EXPECT_LT(quad, static_cast<std::ptrdiff_t>(list.size()));
    EXPECT_EQ(list.at(static_cast<std::size_t>(quad) + 1), (Command{0xE7000000u, 0}));
    EXPECT_EQ(list.at(static_cast<std::size_t>(quad) + 2), (Command{0xFC5196A3u, 0x112CFE7Fu}));
    // The label, right-aligned by its table flags.
    ASSERT_EQ(fitted().size(), 1u);
    // The flag 2 puts the 50-unit label against the right edge, 110 - 50 = 60.
    EXPECT_EQ(fitted()[0].x0, 60);
    EXPECT_EQ(fitted()[0].x1, 110);
}

TEST_F(GlyphDrawers, GreyIconsTakeGreyColoursAndGreyLabelFlags) {
    const u32 it = item(0x0602, 1);
    const u32 description = w.u32_at(it + mi::description);
    // This value type in the item's description turns the icon grey. The label flags are then
    // altered too, which is why the image is placed under style 0x30.
    w.put_u8(description + game::item_description::value_type, 0x20);
    w.put_u8(it + mi::alpha, 0x77);
    put_template(1, 0, 10, 20, 0, 0);
    put_template(1, 1, 110, 60, 80 << 5, 0);
    w.put_u16(texts::icons + 4 * 2, 0);
    w.put_u8(texts::icons + 4 * 2 + 3, 9);
    w.put_u16(game::menu_panels::glyph_codes + 4 * 9, 0x1B1);
    w.put_u16(game::menu_panels::glyph_flags + 4 * 9, 0x0002);
    const u32 k = next_key++;
    w.put_u32(game::glyphs::resident_table + 4 * 0x1B1, k);
    image_for(k, 0x30, 40); // (2 & 0x08CA) | 0x35 = 0x37: style 0x30, centred and narrowed
    mark();
    draw(func_80135D84, {it, 2});
    const Commands list = appended();
    ASSERT_FALSE(list.empty());
    // Grey 0x80 in each colour byte with the item's alpha 0x77 in the last one.
    EXPECT_EQ(list[0], (Command{0xFA000000u, 0x80808077u}));
    EXPECT_NE(std::find(list.begin(), list.end(), Command{0xFA000000u, 0x77u}), list.end()) << "the alpha colour";
    ASSERT_EQ(fitted().size(), 1u);
    // In 0x37 the centre, right and narrow bits are all set, and centring wins: 86 units with a
    // margin of 7 give 17 to 103, not a box that ends at 110.
    EXPECT_EQ(fitted()[0].x0, 17);
    EXPECT_EQ(fitted()[0].x1, 103);
}

TEST_F(GlyphDrawers, TwoHalfPictureSplitsTowardZero) {
    cached_file(301, 64, 64);
    cached_file(302, 64, 64);
    // An entry is four bytes, the left half's file and then the right half's.
    w.put_u16(texts::image_pairs + 4 * 3, 301);
    w.put_u16(texts::image_pairs + 4 * 3 + 2, 302);
    const u32 xs = pair(draw_data_at + 0x200, -5, 0);
    const u32 ys = pair(draw_data_at + 0x208, 10, 50);
    mark();
    draw(func_80136CA4, {3, xs, ys});
    // The middle of -5 and 0 is -2, since the division truncates; an arithmetic shift would give
    // -3. Both halves use this same x, so no gap or overlap appears between them. The 2016 is 63 x
    // 32, the last texel of a 64-texel image.
    EXPECT_EQ(pool_corners(), (std::vector<Corner>{{-5, 10, 0, 0},
                                                   {-2, 10, 2016, 0},
                                                   {-5, 50, 0, 2016},
                                                   {-2, 50, 2016, 2016},
                                                   {-2, 10, 0, 0},
                                                   {0, 10, 2016, 0},
                                                   {-2, 50, 0, 2016},
                                                   {0, 50, 2016, 2016}}));
    const Commands list = appended();
    EXPECT_EQ(std::count(list.begin(), list.end(), Command{0x07000206u, 0x00000604u}), 2);
    // A half whose image is missing is left out.
    w.put_u16(texts::image_pairs + 4 * 3, 399);
    mark();
    draw(func_80136CA4, {3, xs, ys});
    // The remaining right half keeps its own place from -2 on and is not stretched over the
    // missing one.
    EXPECT_EQ(vertices_taken(), 4u);
    EXPECT_EQ(pool_corners().at(0), (Corner{-2, 10, 0, 0}));
}

TEST_F(GlyphDrawers, PicturePanelStartsWithItsTint) {
    for (u8 shade : {u8{0}, u8{0x40}}) {
        const u32 it = item(0x6503, 1);
        w.put_u8(it + mi::shade, shade);
        put_template(1, 0, 10, 20, 0, 0);
        put_template(1, 1, 110, 60, 0, 0);
        fitted().clear();
        mark();
        draw(func_80136F28, {it, 3});
        const Commands list = appended();
        ASSERT_GE(list.size(), 2u);
        EXPECT_EQ(list[0], (Command{0xFC5196A3u, 0x112CFE7Fu}));
        // The shade is copied into red, green and blue with full alpha, so 0x40 gives 0x404040FF
        // and 0 gives 0x000000FF.
        EXPECT_EQ(list[1], (Command{0xFA000000u, (shade * 0x01010100u) | 0xFFu}));
        ASSERT_EQ(fitted().size(), 1u) << "the box of the two halves is pulsed";
        EXPECT_EQ(fitted()[0].x0, 10);
        EXPECT_EQ(fitted()[0].x1, 110);
    }
}

TEST_F(GlyphDrawers, LabelIdsOfListEntries) {
    // The second argument of the label call selects the record, here the one at index 2.
    const u32 e = game::menu_entry::slot_records + texts::list_header_size * 2;
    // The halfword packs a date: year from bit 9 counted from 1950, month in bits 5 to 8 and day
    // in bits 0 to 4. So 49, 3 and 7 read back as 3,7,1999.
    w.put_u16(e + 0x18, (49u << 9) | (3u << 5) | 7u);
    w.put_u8(e + 0x1A, 13);
    w.put_u8(e + 0x1B, 7);
    EXPECT_EQ(w.call(func_80138304, {0x510C, 2}), e);
    EXPECT_EQ(w.call(func_80138304, {0x510F, 2}), e + 0x1C);
    EXPECT_EQ(w.call(func_80138304, {0x510E, 2}), 0x8016E0E0u);
    EXPECT_EQ(w.string_at(w.call(func_80138304, {0x510D, 2})), "3,7,1999");
    EXPECT_EQ(w.string_at(w.call(func_80138304, {0x5110, 2})), "1:50");
    EXPECT_EQ(w.string_at(w.call(func_80138304, {0x5000, 2})), "1:50");
    // The same label id depends on this byte: 7 gave a fixed text address above, while 2 gives the
    // name the guest looks up for 2.
    w.put_u8(e + 0x1B, 2);
    const u32 name = w.call(func_800F0F28, {2});
    EXPECT_EQ(w.call(func_80138304, {0x510E, 2}), name);
}

} // namespace
