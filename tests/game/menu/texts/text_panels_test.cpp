/*
 * Checks the drawers of menu text panels by what they append to the display list and by the
 * arguments they hand to the picture drawers. Each test lays out tables in guest memory, calls
 * mark(), draws, and compares appended() with the expected command words. Three picture drawers
 * are wrapped so that their arguments are recorded before the real ones run, which lets a test
 * check a hand-over without spelling out the commands it leads to. The record is shared by the
 * whole process, so the fixture empties it for each test.
 */
#include "emitter_expectations.hpp"
#include "../menu_texts.hpp"

#include "game/functions.hpp"
#include "game/menu/frame/draw_words.hpp"
#include "game/menu/drawers.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/drawers/texts.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

// Overlay A's picture drawers the blocks hand their texts and images to:
// recorded at the link (a0 - a3 and three stack words), then run.
namespace {

using namespace menu_test;

// args holds a0 to a3 at indices 0 to 3 and the stack words at 4 to 6. In the checks below, index
// 1 is the text or image, 2 and 3 the position, 4 the scale or fade, and 5 the flags.
struct PictureCall {
    std::string name;
    std::vector<u32> args;
};
std::vector<PictureCall>& picture_calls() {
    static std::vector<PictureCall> v;
    return v;
}
void record_picture(const char* name, const u8* rdram, const guest_context* ctx) {
    // The stack words start at sp + 16 because the calling convention reserves the first 16 bytes
    // for the four register arguments.
    const u32 sp = guest::reg_u32(ctx, guest::sp);
    picture_calls().push_back(
        {name,
         {guest::reg_u32(ctx, guest::a0), guest::reg_u32(ctx, guest::a1), guest::reg_u32(ctx, guest::a2),
          guest::reg_u32(ctx, guest::a3), guest::read_u32(rdram, sp + 16), guest::read_u32(rdram, sp + 20),
          guest::read_u32(rdram, sp + 24)}});
}

} // namespace

// Relies on the linker's --wrap option being given for each mangled name: calls then reach
// __wrap_, and __real_ leads to the original function. The names are spelled out mangled because
// extern "C" stops the compiler from mangling them. Recording comes first, so the arguments are
// seen as they were on entry.
#define PICTURE_WRAP(mangled, fn)                                     \
    extern "C" void __real_##mangled(u8* rdram, guest_context* ctx);  \
    extern "C" void __wrap_##mangled(u8* rdram, guest_context* ctx) { \
        record_picture(#fn, rdram, ctx);                              \
        __real_##mangled(rdram, ctx);                                 \
    }
PICTURE_WRAP(_Z13func_800E4788PhP13guest_context, func_800E4788)
PICTURE_WRAP(_Z13func_800E3D2CPhP13guest_context, func_800E3D2C)
PICTURE_WRAP(_Z13func_800E405CPhP13guest_context, func_800E405C)

namespace {

using emitter_test::Commands;
using emitter_test::operator+;
namespace texts = game::menu_texts;

// The three areas must not overlap. The descriptor's two words end below the blocks, and at 12
// bytes each, 42 blocks fit before the rows.
constexpr u32 blocks_at = draw_data_at + 0x400;
constexpr u32 descriptor_at = draw_data_at + 0x3F0;
constexpr u32 rows_at = draw_data_at + 0x600;

class TextPanels : public MenuTexts {
protected:
    // The list is static and outlives each test, so calls left by an earlier test would otherwise
    // be counted here.
    TextPanels() { picture_calls().clear(); }
    std::vector<PictureCall> calls(const std::string& name) const {
        std::vector<PictureCall> out;
        for (const PictureCall& c : picture_calls()) {
            if (c.name == name) {
                out.push_back(c);
            }
        }
        return out;
    }
    // A block list of the codes, each at (x 100 + 10 i, y 50) with image flags 7.
    void blocks(const std::vector<u32>& codes) {
        // A block is 12 bytes: the code word, x at 4, y at 6 and the flags at 10. The halfword at
        // 8 is not written.
        for (u32 i = 0; i < codes.size(); i++) {
            const u32 b = blocks_at + 12 * i;
            w.put_u32(b, codes[i]);
            w.put_u16(b + 4, static_cast<u16>(100 + 10 * i));
            w.put_u16(b + 6, 50);
            w.put_u16(b + 0xA, 7);
        }
        // The descriptor is the address of the first block followed by the number of blocks.
        w.put_u32(descriptor_at, blocks_at);
        w.put_u32(descriptor_at + 4, static_cast<u32>(codes.size()));
    }
};

// One list mixes the kinds of code: a text address marked with bit 28, message numbers, a message
// entry, an image number, and two codes that draw nothing.
TEST_F(TextPanels, BlocksAreDispatchedByTheirCode) {
    const u32 text = name_a;
    // An entry is four bytes, a message number and then flags. It is filled for 0x1A7 only, the
    // code expected to go through this table.
    w.put_u16(texts::message_entries + 4 * 0x1A7, 0x2A5);
    w.put_u16(texts::message_entries + 4 * 0x1A7 + 2, 0x30);
    w.put_u16(game::menu_drawers::image_files + 2 * 3, 0x55);
    blocks({text | 0x10000000u, 0x1A8, 0x548, 0x1A7, 0x549, 0x0003, 0x4400});
    mark();
    draw(func_8012AFBC, {descriptor_at, 0x1C4, 0xABCD1234u});
    const Commands list = appended();
    ASSERT_GE(list.size(), 2u);
    // The primitive colour takes just the low byte of the fade value as its alpha, so 0x1C4
    // becomes 0xC4, while the picture drawers below receive 0x1C4 whole.
    EXPECT_EQ(list[0], (Command{0xFA000000u, 0xC4u}));
    EXPECT_EQ(list[1], (Command{0xFB000000u, 0xFFFFFF00u}));
    const auto texts_drawn = calls("func_800E4788");
    ASSERT_EQ(texts_drawn.size(), 4u) << "0x549 and 0x4400 draw nothing";
    EXPECT_EQ(texts_drawn[0].args[1], text) << "bit 28 cleared";
    EXPECT_EQ(texts_drawn[1].args[1], w.call(func_800E50DC, {0x1A8}));
    EXPECT_EQ(texts_drawn[2].args[1], w.call(func_800E50DC, {0x548}));
    EXPECT_EQ(texts_drawn[3].args[1], message_text(0x2A5)) << "0x1A7 is message entry 0x1A7";
    EXPECT_EQ((std::vector<u32>{texts_drawn[0].args.begin() + 2, texts_drawn[0].args.end()}),
              (std::vector<u32>{100, 50, 0x1C4, 7, 0x1234}));
    // 0x30 from the entry joined with 7 from the block.
    EXPECT_EQ(texts_drawn[3].args[5], 0x37u) << "the block's flags with the entry's";
    const auto images = calls("func_800E3D2C");
    ASSERT_EQ(images.size(), 1u);
    // The image is block 5 of the list, hence x 100 + 10 * 5 = 150. Of the last argument,
    // 0xABCD1234, only the low half arrives.
    EXPECT_EQ((std::vector<u32>{images[0].args.begin() + 1, images[0].args.end()}),
              (std::vector<u32>{0x55, 150, 50, 0x1C4, 7, 0x1234}))
        << "an image's scale is the fade value";
}

// Code 0x6502 selects pair 2 by its low byte. Unlike a plain image, both halves get scale 256 and
// flags 0, so the fade value 0x80 shows only in the primitive colour.
TEST_F(TextPanels, ImagePairBlocksDrawBothHalvesAtFullScale) {
    w.put_u16(texts::image_pairs + 4 * 2, 0x61);
    w.put_u16(texts::image_pairs + 4 * 2 + 2, 0x62);
    blocks({0x6502});
    mark();
    draw(func_8012AFBC, {descriptor_at, 0x80, 0});
    const Commands list = appended();
    ASSERT_GE(list.size(), 5u);
    // Skips the two colour commands that open the block list.
    EXPECT_EQ(Commands(list.begin() + 2, list.begin() + 5),
              (Commands{{0xDE000000u, 0x00100210u}, {0xDE000000u, 0x001001D8u}, {0xFA000000u, 0x80u}}));
    const auto images = calls("func_800E3D2C");
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ((std::vector<u32>{images[0].args.begin() + 1, images[0].args.end()}),
              (std::vector<u32>{0x61, 100, 50, 256, 0, 0x500}));
    EXPECT_EQ((std::vector<u32>{images[1].args.begin() + 1, images[1].args.end()}),
              (std::vector<u32>{0x62, 100, 50, 256, 0, 0x400}));
}

TEST_F(TextPanels, TextsAreAlignedAndClippedToTheirWidth) {
    // x0 is 300 less the drawn width when right-aligned, 300 less half of it when centred, and 300
    // itself when left-aligned. y0 is 100 less half the height: 92 for 16 lines, 90 for 20. The
    // clipped path is taken when the 200 pixels exceed the limit and also whenever bit 0 asks for
    // height 20.
    struct Case {
        u32 flags;
        s32 limit;
        bool clipped;
        s32 x0, y0, w, h;
    };
    // A text image 200 wide, 16 high (rows of 208) drawn at (300, 100).
    const Case cases[] = {
        {0x10, 100, true, 200, 92, 100, 16},  // right-aligned, too wide
        {0x10, 344, false, 100, 92, 200, 16}, // right-aligned
        {0x20, 344, false, 300, 92, 200, 16}, // left-aligned
        {0x00, 344, false, 200, 92, 200, 16}, // centred
        {0x01, 344, true, 200, 90, 200, 20},  // centred, height 20
        {0x21, 150, true, 300, 90, 150, 20},
    };
    u32 key = 0xC0000300;
    for (const Case& c : cases) {
        // A new key for each case keeps an image placed by an earlier one from being found.
        key++;
        // Bit 0 of the flags moves to bit 15 of the style and the mask drops the alignment bits:
        // 0x21 gives 0x8030, 0x10 gives 0x0030. The image must be cached under the style the
        // drawer looks up.
        const u32 style = ((c.flags << 15) & 0xFFFFu) | 0x30u;
        const u32 slot = w.place_text_image(key, style, 208, 16, 200, 0x80A7F000);
        ASSERT_NE(slot, 0u);
        mark();
        const u32 drawn = draw(func_80129278, {key, 300, 100, static_cast<u32>(c.limit), c.flags});
        EXPECT_EQ(drawn, static_cast<u32>(c.w)) << std::hex << c.flags;
        const u32 texels = 0x80A7F000;
        const auto s = [](s32 v) { return static_cast<u32>(v); };
        // The expected commands come from calling the lower-level emitter directly, so the
        // position, size and row length passed to it are what is pinned. The unclipped path draws
        // the full 208-pixel row, although 200 is the width reported.
        const Commands expected =
            c.clipped ? Commands{{0xDE000000u, 0x001001D8u}, {0xE3000C00u, 0x00080000u}} +
                            emitter_test::emitted(w, func_800E2EF4,
                                                  {texels, 0, s(c.x0), s(c.y0), 200, 16, s(c.w), s(c.h), 208})
                      : Commands{{0xE3000C00u, 0}} +
                            emitter_test::emitted(w, func_800E2928, {texels, 0, s(c.x0), s(c.y0), 208, 16, 208, 16});
        EXPECT_EQ(appended(), expected) << std::hex << c.flags;
    }
    // No key, or an image not cached: nothing drawn, width 0.
    mark();
    EXPECT_EQ(draw(func_80129278, {0, 300, 100, 100, 0}), 0u);
    EXPECT_EQ(draw(func_80129278, {377, 300, 100, 100, 0}), 0u);
    EXPECT_TRUE(appended().empty());
}

// Three pictures are drawn per portrait. A key without an image is replaced by the image of
// message 994, and the flags change along with it.
TEST_F(TextPanels, PortraitsWithMissingKeysShowMessageImage994) {
    // The first key is 60 + the record's height steps, the second 100 + its weight.
    const u32 record = w.call(func_8000A784, {0xD01});
    ASSERT_NE(record, 0u);
    struct Case {
        u16 first_key, second_key;
        bool first_missing, second_missing;
    };
    const u32 missing = w.call(func_800E50DC, {994});
    // The cases sit on both sides of each limit: 95 and 699 still have images, 96 and 700 do not.
    for (const Case& c : {Case{96, 150, true, false}, Case{95, 700, false, true}, Case{60, 699, false, false}}) {
        picture_calls().clear();
        // The record stores offsets, not keys: 96 is stored as 36 and 699 as 599.
        w.put_u16(record, static_cast<u16>(c.first_key - 60));
        w.put_u16(record + 2, static_cast<u16>(c.second_key - 100));
        mark();
        draw(func_80128FE4, {0xD01, 1, 0, 0, 0x90});
        const auto shown = calls("func_800E405C");
        ASSERT_EQ(shown.size(), 3u);
        EXPECT_EQ(shown[0].args[1], c.first_missing ? missing : c.first_key);
        // Both replacements use plain 48, without the 2048 that the regular flags 2096 and 2160
        // include.
        EXPECT_EQ(shown[0].args[5], c.first_missing ? 48u : 2096u);
        EXPECT_EQ((std::vector<u32>{shown[0].args[2], shown[0].args[3], shown[0].args[4], shown[0].args[6]}),
                  (std::vector<u32>{330, 187, 0x90, 256}));
        EXPECT_EQ(shown[1].args[1], c.second_missing ? missing : c.second_key);
        EXPECT_EQ(shown[1].args[5], c.second_missing ? 48u : 2160u);
        EXPECT_EQ(shown[2].args[1], w.call(func_80009980, {0xD01, 1}));
        const Commands list = appended();
        ASSERT_GE(list.size(), 7u);
        // The alpha 0x48 is half of the 0x90 passed in; the full value is set again further down
        // the list.
        EXPECT_EQ(list[3], (Command{0xFA000000u, 0x80000048u})) << "variant 1: a red tint at half alpha";
        EXPECT_EQ(list[6], (Command{0xFA000000u, 0x90u}));
    }
}

TEST_F(TextPanels, PanelRows) {
    // The option indexes a table of four-byte pointers, so option 2 reads the one at offset 8.
    w.put_u8(game::overlay_b_setup_words::option_copy, 2);
    w.put_u32(texts::panel_rows + 8, rows_at);
    // An end row at once: no rows, still the image mode's colour and combiner.
    w.put_u16(rows_at, 0);
    // An end row is a zero halfword followed by a signed value, which becomes the drawer's result.
    // A negative value shows that it is sign-extended.
    w.put_u16(rows_at + 2, static_cast<u16>(-12));
    mark();
    EXPECT_EQ(draw(func_80129B78, {0, 40, 0xC8}), static_cast<u32>(-12));
    EXPECT_EQ(
        appended(),
        (Commands{
            {0xDE000000u, 0x00100210u}, {0xDE000000u, 0x001001D8u}, {0xFA000000u, 0xC8u}, {0xFC5196A3u, 0x112CFE7Fu}}));
    // One quad row (10, 5) - (30, 25) below y 40, then the end row.
    const u16 quad_row[] = {0x8001, 10, 5, 30, 25, 0};
    // A quad row takes six halfwords, so the end row begins at byte 12.
    for (u32 i = 0; i < 6; i++) {
        w.put_u16(rows_at + 2 * i, quad_row[i]);
    }
    w.put_u16(rows_at + 12, 0);
    w.put_u16(rows_at + 14, 77);
    mark();
    EXPECT_EQ(draw(func_80129B78, {0, 40, 0xC9}), 77u);
    // Screen positions are packed in quarter pixels, x in the high half and y in the low one: (10,
    // 45) becomes 0x002800B4.
    const auto v = [](u32 x, u32 y) { return (x << 18) | (y << 2); };
    // The quad is drawn at half alpha, rounded down: 0xC9 is 201, which gives 100 or 0x64. The
    // full value is restored after it. The row's y values 5 and 25 move down by 40 to 45 and 65.
    EXPECT_EQ(appended(), (Commands{{0xDE000000u, 0x00100210u},
                                    {0xDE000000u, 0x001001D8u},
                                    {0xFA000000u, 0x64u},
                                    {0x02180000u, v(10, 45)},
                                    {0x02180002u, v(30, 45)},
                                    {0x02180004u, v(10, 65)},
                                    {0x02180006u, v(30, 65)},
                                    {0xDE000000u, 0x00162068u},
                                    {0xFA000000u, 0xC9u},
                                    {0xFC5196A3u, 0x112CFE7Fu}}));
}

TEST_F(TextPanels, SettingsPanelPutsItsIconAtTheTextX) {
    w.put_u8(game::overlay_b_setup_words::option_copy, 0);
    w.put_u32(texts::panel_rows, rows_at);
    w.put_u16(rows_at, 0);
    // The end row's value is what the icon should get as its x.
    w.put_u16(rows_at + 2, 250);
    w.put_u16(texts::panel_icon, 0x71);
    w.put_u16(game::menu_selection_state::mode, 0x2000);
    // Calls recorded earlier would spoil the count of four at the end.
    neighbours().calls.clear();
    mark();
    draw(func_80129E80, {0x2100, 120, 0xFF, 0x12340080});
    const auto icons = calls("func_800E3D2C");
    ASSERT_EQ(icons.size(), 1u);
    // The scale is the low half of 0x12340080.
    EXPECT_EQ((std::vector<u32>{icons[0].args.begin() + 1, icons[0].args.end()}),
              (std::vector<u32>{0x71, 250, 120, 0x80, 0, 0xC00}));
    const Commands list = appended();
    EXPECT_EQ(list.back(), (Command{0xDE000000u, 0x00100240u}));
    // The body asked for the four hand-over names.
    EXPECT_EQ(calls_of("func_801208C8_s7").size(), 4u);
}

// The load is tested alone first, then the same seven commands are expected inside the bracket
// drawer's output.
TEST_F(TextPanels, BracketPairAndTextureLoad) {
    const Commands load = {{0xFD500000u, 0x00161C10u}, {0xF5500000u, 0x07000000u}, {0xE6000000u, 0},
                           {0xF3000000u, 0x0707F800u}, {0xE7000000u, 0},           {0xF5400200u, 0},
                           {0xF2000000u, 0x0003C07Cu}};
    mark();
    const u32 end = draw(func_80129F94, {});
    EXPECT_EQ(appended(), load);
    // The returned end has to match the stored write pointer, or later commands would not follow
    // on from these.
    EXPECT_EQ(end, w.u32_at(game::menu_draw::list_write));
    mark();
    draw(func_8012A04C, {240, 100});
    // Brackets at x 184..200 and 280..296, y 84..116.
    const Commands brackets = {{0xE43201D0u, 0x002E0150u}, {0xE1000000u, 0},           {0xF1000000u, 0x04000400u},
                               {0xE44A01D0u, 0x00460150u}, {0xE1000000u, 0x02000000u}, {0xF1000000u, 0xFC000400u}};
    // Rectangle corners are in quarter pixels: 0xE43201D0 ends at x 0x320 / 4 = 200 and y 0x1D0 /
    // 4 = 116. The right bracket is the left one mirrored: it starts at texel 16 and steps by -1,
    // encoded as 0xFC00.
    EXPECT_EQ(appended(), (Commands{{0xE3000C00u, 0}} + load + brackets));
}

TEST_F(TextPanels, SettingsBarOfTwoGroupsShowsTheIcon) {
    // The bar's images are cached before drawing, with their sizes; the icon's 32 by 32 gives the
    // rectangle looked for below.
    cached_file(87, 128, 16);
    cached_file(0x71, 32, 32);
    w.put_u16(texts::panel_icon, 0x71);
    w.put_u16(game::menu_selection_state::mode, 0);
    w.put_u16(game::menu_selection_state::side_a, 0xFFFF);
    w.put_u16(game::menu_selection_state::side_b, 0xFFFF);
    mark();
    draw(func_8012A1D8, {255, 100, 0});
    const Commands list = appended();
    EXPECT_EQ(Commands(list.begin(), list.begin() + 2),
              (Commands{{0xDE000000u, 0x00100210u}, {0xDE000000u, 0x001001D8u}}));
    const Command icon{0xE44001D0u, 0x00380150u}; // x 224..256, y 84..116
    // Searched for instead of indexed, so the commands drawn around the icon are left open. Its x
    // range lies in the gap between the brackets, 200 to 280.
    const auto at = std::find(list.begin(), list.end(), icon);
    ASSERT_NE(at, list.end());
    EXPECT_NE(std::find(list.begin(), list.end(), Command{0xE43201D0u, 0x002E0150u}), list.end()) << "brackets";
    EXPECT_EQ(list.back(), (Command{0xDE000000u, 0x00100240u}));
}

TEST_F(TextPanels, NameBannerBar) {
    w.put_u16(game::menu_selection_state::mode, texts::list_mode_kind);
    mark();
    draw(func_8012AC6C, {0x22, 100, 0x1F0});
    const Commands list = appended();
    ASSERT_GE(list.size(), 5u);
    EXPECT_EQ(Commands(list.begin(), list.begin() + 5), (Commands{{0xDE000000u, 0x00100210u},
                                                                  {0xDE000000u, 0x001001D8u},
                                                                  {0xFB000000u, 0},
                                                                  {0xFA000000u, 0x808080F0u},
                                                                  {0xFC5196A3u, 0x112CFE7Fu}}));
    // The corners decode to x 200 and 440, y 92 and 108, so the bar is 240 by 16 and centred on
    // the y of 100. Its texture coordinates, in 32nds of a texel, run to 127 and 15. The last
    // command drops the grey tint and keeps the alpha 0xF0.
    const Commands bar = {{0x02180000u, 0x03200170u}, {0x02180002u, 0x06E00170u}, {0x02180004u, 0x032001B0u},
                          {0x02180006u, 0x06E001B0u}, {0x02140000u, 0},           {0x02140002u, 0x0FE00000u},
                          {0x02140004u, 0x000001E0u}, {0x02140006u, 0x0FE001E0u}, {0x07000206u, 0x00000604u},
                          {0xFA000000u, 0xF0u}};
    // Requires these commands as one unbroken run, wherever the run begins.
    EXPECT_NE(std::search(list.begin(), list.end(), bar.begin(), bar.end()), list.end());
    EXPECT_EQ(list.back(), (Command{0xDE000000u, 0x00100240u}));
    EXPECT_EQ(slots_in_use(), 0u) << "bit 1: message 427, no quoted name";
    // The same group with bit 1 clear composes a quoted name, which has to claim a slot.
    draw(func_8012AC6C, {0x20, 100, 0xF0});
    EXPECT_EQ(slots_in_use(), 1u) << "the quoted name of group 2";
}

} // namespace
