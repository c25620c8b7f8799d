/*
 * Runs the card drawers against a guest world and compares what they looked up and what they
 * emitted. The fixture's row helper draws a single row from a packed word, while the other tests
 * run whole drawers on an item of a chosen kind. Lookups are recorded under the guest function's
 * name with their arguments and results, and commands and pool vertices are read back afterwards.
 * Several expected values come from calling the guest's own functions, so those tests check which
 * value is used and not how it is built.
 */
#include "emitter_expectations.hpp"
#include "../item_drawers.hpp"

#include "game/menu/elimination_record.hpp"
#include "game/functions.hpp"
#include "game/menu/drawers.hpp"
#include "game/menu/drawers/record_drawers.hpp"
#include "game/menu/player_summary_words.hpp"
#include "game/menu/menu_item.hpp"

#include <gtest/gtest.h>

namespace {

using namespace menu_test;
using emitter_test::Commands;
using emitter_test::operator+;
namespace cards = game::menu_cards;
namespace mi = game::menu_item;

// The third argument of the text lookup for a row's values. The icon is looked up with other
// flags, which is what lets row_texts leave it out.
constexpr u32 row_flags = 0x80000032u;

class CardDrawers : public ItemDrawers {
protected:
    // Both strings have to be in guest memory before a row is drawn, because the drawers name them
    // by key and the quad test needs them as cached images.
    CardDrawers() {
        text_at(cards::row_icon_key, "i");
        text_at(cards::negative_key, "--");
    }
    // The row helper on the menu's list word.
    void row(u32 p, u32 r) {
        // Earlier lookups are dropped and the output position is marked before the draw, so that
        // what a test reads next belongs to this one row.
        asked().clear();
        mark();
        draw(func_80131048, {p, r, tmpl()});
    }
    std::vector<Asked> row_texts() const {
        std::vector<Asked> out;
        for (const Asked& a : asked_of("func_800ED8B0")) {
            if (a.args[2] == row_flags) {
                out.push_back(a);
            }
        }
        return out;
    }
};

TEST_F(CardDrawers, RowKeysAndColumnsFollowThePackedWord) {
    const u32 number = 0xC0000001u;
    w.place_text_image(number, 0, 64, 14, 20, 0x80A7F000);      // narrower than a column's 35
    w.place_text_image(0xC0000123u, 0, 64, 14, 90, 0x80A7F000); // wider than the single column's 80
    // Row 9 shows a bracketed number. Its key is taken from the guest function itself, so the test
    // does not depend on how that key is formed.
    const u32 bracketed = w.call(func_801273E8, {0x123});
    struct Case {
        u32 p, r;
        bool icon;
        std::vector<u32> keys;
    };
    // Bit 24 of a positive word selects two columns. For 0x01000041 the low six bits give 1, and
    // the shift by 6 gives 0x40001, which the 18-bit mask cuts to 1 by removing the shifted bit
    // 24. Both columns therefore ask for the same number key.
    const Case cases[] = {
        {0x01000041u, 3, true, {number, number}}, // 0x41 & 0x3F and (P >> 6) & 0x3FFFF = 1
        {0x01000041u, 8, true, {number, number}},
        {0xFFFFFFFFu, 2, false, {cards::negative_key}}, // P <= 0: one column
        {0x00000123u, 9, false, {bracketed}},           // row 9: the bracketed number
        {0x00000123u, 4, false, {0xC0000123u}},
        {0x81000041u, 1, false, {cards::negative_key}}, // negative, bit 24 set: one column
    };
    for (const Case& c : cases) {
        row(c.p, c.r);
        const auto icon = asked_of("func_800ED8B0");
        ASSERT_FALSE(icon.empty());
        // When there is an icon it is the first lookup of the row; otherwise the first lookup is
        // already the value.
        EXPECT_EQ(icon[0].args[1] == cards::row_icon_key, c.icon) << std::hex << c.p;
        // Counting the lookups under all flags also catches an extra one that the row_texts filter
        // would hide.
        EXPECT_EQ(keys_of("func_800ED8B0", 1).size(), c.keys.size() + (c.icon ? 1 : 0)) << std::hex << c.p;
        std::vector<u32> keys;
        for (const Asked& a : row_texts()) {
            keys.push_back(a.args[1]);
        }
        EXPECT_EQ(keys, c.keys) << std::hex << c.p << " row " << c.r;
    }
}

TEST_F(CardDrawers, RowQuadsTakeTheirPairsAndWidths) {
    w.place_text_image(0xC0000001u, 0, 64, 14, 20, 0x80A7F000);
    // Two columns in row 2: icon, then column 0 right of V0 to V6, column 1 from V7 to V1.
    row(0x01000041u, 2);
    ASSERT_TRUE(asked_of("func_800ED8B0")[0].result != 0) << "the icon text is cached";
    auto c = pool_corners();
    // Three quads of four vertices: the icon, then the two columns.
    ASSERT_EQ(c.size(), 12u);
    // Row 2 lies 24 units below row 0, whose quad further down spans exactly ty(1) to ty(2).
    const s32 top = ty(1) + 24, bottom = ty(2) + 24;
    EXPECT_EQ(c[0], (Corner{tx(6), top, 0, 0}));
    // Texture coordinates are in 1/32 texel, so 448 is 14 texels. The left corner has the larger s
    // and the right corner 0, which mirrors the image.
    EXPECT_EQ(c[3], (Corner{tx(7), bottom, 448, 448}));
    // A width below the column's limit stands at 35 texels, read from the right.
    EXPECT_EQ(c[4], (Corner{tx(0), top, 35 * 32, 0}));
    EXPECT_EQ(c[5], (Corner{tx(6), top, 0, 0}));
    EXPECT_EQ(c[7], (Corner{tx(6), bottom, 0, 448}));
    EXPECT_EQ(c[8], (Corner{tx(7), top, 35 * 32, 0}));
    EXPECT_EQ(c[9], (Corner{tx(1), top, 0, 0}));
    // A negative value shows the image's own width over the whole row.
    row(0xFFFFFFFFu, 0);
    const auto texts = row_texts();
    ASSERT_EQ(texts.size(), 1u);
    ASSERT_NE(texts[0].result, 0u) << "the negative text is cached";
    // The width is read from the cached image's record, so the expectation holds however wide the
    // text was rendered.
    const s32 own = static_cast<s16>(w.u16_at(texts[0].result + 0x10));
    c = pool_corners();
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(c[0], (Corner{tx(0), ty(1), own * 32, 0}));
    EXPECT_EQ(c[3], (Corner{tx(1), ty(2), 0, 448}));
}

TEST_F(CardDrawers, TheCardReadsItsPlayersTenRowWords) {
    // The rows hold 5 to 14 for player 2 and 0x3F for player 1, so reading with the wrong player
    // offset would show up as key 0xC000003F.
    const u32 p = 2;
    for (u32 r = 0; r < 10; r++) {
        w.put_u32(game::player_summary_words::table + 44 * p + 4 * r, 5 + r);
        w.put_u32(game::player_summary_words::table + 44 * 1 + 4 * r, 0x3F); // another player's
    }
    w.put_u32(game::elimination_record::table + 28 * p + 0x18, 3);
    run(func_801313C4, item_of(0x7302));
    std::vector<u32> keys;
    for (const Asked& a : row_texts()) {
        keys.push_back(a.args[1]);
    }
    std::vector<u32> expected;
    for (u32 r = 0; r < 9; r++) {
        // A positive word without bit 24 becomes the number key 0xC0000000 plus its value, here 5
        // to 13; row 9 has 14 and goes through the bracketed form.
        expected.push_back(0xC0000000u | (5 + r));
    }
    expected.push_back(w.call(func_801273E8, {14}));
    EXPECT_EQ(keys, expected);
    const Commands all = appended();
    ASSERT_GE(all.size(), 2u);
    EXPECT_EQ(all[0], (Command{0xFC5196A3, 0x112CFE7F}));
    // The integer division gives 159 for the alpha byte, with red, green and blue at zero.
    EXPECT_EQ(all[1], (Command{0xFA000000, 255 * 160 / 256}));
    // The portrait file is entry 6 + p of the image-file table, the label file 113 + p.
    const auto files = keys_of("func_800ED1D4", 1);
    ASSERT_GE(files.size(), 2u);
    EXPECT_EQ(files[0], w.u16_at(game::menu_drawers::image_files + 2 * (6 + p)));
    EXPECT_EQ(files[1], 113 + p);
}

TEST_F(CardDrawers, TheBandTakesItsFileAndRowsFromTheItemWord) {
    const u32 file = 140;
    // The two entries name different files and just 140 is put in the cache here, so picking entry
    // 0 would not yield the expected band.
    w.put_u16(cards::band_files + 2, static_cast<u16>(file)); // entry 1 of 0x80167384
    w.put_u16(cards::band_files, 141);
    cached_file(file, 64, 256);
    // The band's commands are recorded once by calling its emitter directly. The drawer must then
    // append the combiner command, exactly this band and one quad.
    const Commands band = emitter_test::emitted(w, func_800ED53C, {192, 64, file});
    ASSERT_FALSE(band.empty());
    for (const u16 kind : {u16{0x7501}, u16{0x7500}}) {
        const u32 it = item_of(kind);
        w.put_u16(it + mi::parameter, 0x0007);
        run(func_80131E84, it);
        // Kind 0x7501 draws slots 0 to 3. Kind 0x7500 draws slots 4 to 7, since 0x08, 0x0A and
        // 0x0E halve to 4, 5 and 7.
        const Command quad = kind == 0x7501 ? Command{0x07000206, 0x00000604} : Command{0x07080A0E, 0x00080E0C};
        const Commands expected = Commands{{0xFC5196A3, 0x112CFE7F}} + band + Commands{quad};
        EXPECT_EQ(appended(), expected) << std::hex << kind;
    }
}

TEST_F(CardDrawers, TheFramedPlateChoosesItsFrameByTheWordsBits8To11) {
    for (const u32 f : {82u, 83u, 84u}) {
        cached_file(f, 16 + 8 * (f - 82), 16);
    }
    // Bits 8 to 11 equal to 0xA give file 82 and 0xC give 84. The values 0xB and 0 both end at 83,
    // and the last case shows that low bits do not matter to the choice.
    const std::pair<u16, u32> cases[] = {{0x0A00, 82}, {0x0C00, 84}, {0x0B00, 83}, {0x0003, 83}};
    for (const auto& [word, file] : cases) {
        const u32 it = item_of(0x8404);
        w.put_u16(it + mi::parameter, word);
        run(func_801336A4, it);
        const auto plates = asked_of("func_80135B58");
        ASSERT_EQ(plates.size(), 1u);
        EXPECT_EQ(plates[0].args[1], file) << std::hex << word;
        EXPECT_EQ(plates[0].x0, tx(2));
        EXPECT_EQ(plates[0].x1, tx(3));
        EXPECT_EQ(appended()[0], (Command{0xFC5196A3, 0x112CFE7F}));
        // The bit meant is in the item kind: 0x8404 has bit 2 set, whatever the item word is.
        EXPECT_TRUE(asked_of("func_800E50AC").empty()) << "bit 2 set: no glyph";
    }
}

TEST_F(CardDrawers, NamePlatesOfCharacterIds) {
    cached_file(84, 32, 16);
    // Low byte 0x15: id 0xD06 and no second text.
    run(func_801338D4, item_of(0x3315));
    const u32 name_d06 = w.call(func_80009964, {0xD06, 0});
    std::vector<u32> texts;
    for (const Asked& a : asked_of("func_800EBF2C")) {
        // The second argument 48 tells the name texts apart from other texts the plate may draw.
        if (a.args[1] == 48) {
            texts.push_back(a.args[0]);
        }
    }
    EXPECT_EQ(texts, (std::vector<u32>{name_d06}));
    // Low byte 0x05: id 0xC06, then the name of the player slot that holds it.
    run(func_801338D4, item_of(0x3305));
    // The slot is asked of the guest, and the expected text is then the name inside that slot's
    // 56-byte record.
    const u32 slot = w.call(func_80009DBC, {0xC06});
    texts.clear();
    for (const Asked& a : asked_of("func_800EBF2C")) {
        if (a.args[1] == 48) {
            texts.push_back(a.args[0]);
        }
    }
    EXPECT_EQ(texts, (std::vector<u32>{w.call(func_80009964, {0xC06, 0}), 0x8009EE72u + 56 * slot}));
    const auto plates = asked_of("func_80135B58");
    ASSERT_EQ(plates.size(), 1u);
    EXPECT_EQ(plates[0].args[1], 84u);
    EXPECT_EQ(std::make_pair(plates[0].x0, plates[0].x1), std::make_pair(tx(0), tx(9)));
}

} // namespace
