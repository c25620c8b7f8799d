#include "character_world.hpp"
#include "loader_spies.hpp"
#include "ordinary_figure_tables.hpp"

#include "game/figures/edit_record.hpp"
#include "game/figures/figure_description.hpp"
#include "game/figures/figures.hpp"
#include "game/functions.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace figure_descriptions_cases {
namespace {

using character_test::CharacterWorld;
using character_test::neighbours;
using u32 = std::uint32_t;
using u16 = std::uint16_t;
using u8 = std::uint8_t;
namespace figures = game::figures;
namespace fd = game::figure_description;

constexpr u32 record_at = 0x80500000;
constexpr u32 d_at = 0x80500100;
constexpr u32 zero_block = 0x80510000;      // lists of zeros
constexpr u32 pointer_block = 0x80511000;   // words pointing at the zero block
constexpr u32 pointer_block_2 = 0x80512000; // words pointing at the pointer block
constexpr u32 lists_at = 0x80520000;

class Descriptions : public ::testing::Test {
protected:
    Descriptions() {
        figures_test::loader_calls().clear();
        figure_tables::put(w, {zero_block, pointer_block, pointer_block_2});
        // Part maps: the main one names parts 1..17.
        for (u32 j = 0; j < 17; j++) {
            w.put_u8(figures::part_map_main + j, static_cast<u8>(j + 1));
        }
        w.put_u8(figures::part_map_main + 17, 0);
        record.assign(54, 0);
        // Whatever the description held before is cleared.
        w.put_bytes(d_at, std::vector<u8>(fd::size, 0xAB));
    }
    void build() {
        w.put_bytes(record_at, record);
        w.call(func_800195FC, {record_at, d_at});
    }
    u32 flags() const { return w.u32_at(d_at + fd::flags); }
    u16 model(u32 part) const { return w.u16_at(d_at + 8 * part); }
    u16 texture(u32 part) const { return w.u16_at(d_at + 8 * part + 2); }
    u16 palette(u32 part) const { return w.u16_at(d_at + 8 * part + 4); }
    u16 half(u32 offset) const { return w.u16_at(d_at + offset); }
    // Accessory code x of the record at list: body A's model row W and the texture row T.
    void accessory(u32 list_address, u8 x, u32 a, u32 n, std::initializer_list<u16> row_w,
                   std::initializer_list<u16> row_t) {
        w.put_u8(list_address + 0x23, x);
        const u32 rows = lists_at + 0x100 * n;
        w.put_u32(0x80043CE8 + 4 * x, rows);
        w.put_u32(rows + 4 * a, list(n + 1, row_w));
        w.put_u32(0x80043C68 + 4 * x, list(n + 2, row_t));
    }
    u32 list(u32 n, std::initializer_list<u16> halves) {
        const u32 at = lists_at + 0x100 * n;
        w.put_halves(at, halves);
        return at;
    }

    std::vector<u8> record;
    CharacterWorld w;
};

TEST_F(Descriptions, KindFiveAndAboveTakeTheSpecialBuilder) {
    // Special kind 6 with its parts row; kind byte 12 falls back to kind 0.
    w.put_u32(0x800468C8 + 4 * 6, list(0, {0x0A05, 0x0A04, 0x0A20, 0x0B03, 0x0B04, 0x0B20}));
    w.put_u32(0x800468C8, list(1, {0x0C05, 0x0C04, 0x0C20, 0x0D03, 0x0D04, 0x0D20}));
    record[9] = 5;
    record[3] = 6;
    record[4] = 0x11;
    record[5] = 0x22;
    build();
    EXPECT_EQ(flags(), fd::special_kind);
    EXPECT_EQ(model(20), 0x0A20);
    EXPECT_EQ(palette(20), 0x0B20);
    EXPECT_EQ(texture(20), 0x0B21);
    EXPECT_EQ(model(4), 0x0A04);
    EXPECT_EQ(palette(4), 0x0B04);
    EXPECT_EQ(texture(4), 0x0B05);
    EXPECT_EQ(model(5), 0x0A05);
    EXPECT_EQ(palette(5), 0x0B03);
    EXPECT_EQ(texture(5), 0x0B04);
    EXPECT_EQ(w.bytes_at(d_at + 0x204, 4), (std::vector<u8>{0x13, 0x24, 0x11, 0x22}));
    EXPECT_EQ(w.bytes_at(d_at + 0x20C, 4), (std::vector<u8>{0x13, 0x24, 0x11, 0x22}));
    EXPECT_EQ(w.u8_at(d_at + 0x248), 0x11);
    EXPECT_EQ(w.u8_at(d_at + 0x249), 0x22);

    record[3] = 12;
    build();
    EXPECT_EQ(model(20), 0x0C20);
    EXPECT_EQ(w.u16_at(d_at + 0x204), 0u);

    record[9] = 4;
    record[3] = 0;
    build();
    EXPECT_EQ(flags() & fd::special_kind, 0u);
    EXPECT_EQ(texture(4), 0x1130) << "the ordinary builder's fixed parts";
}

TEST_F(Descriptions, FixedSetMakesTheBlendedPartAndSkipsTheFixedModels) {
    w.put_u32(0x80046750 + 4 * 1, list(0, {0x0701, 0x0702, 0x0703}));
    record[9] = 2;
    record[11] = 1;
    record[15] = 1; // would select fixed-model pairs without the flag
    build();
    EXPECT_EQ(flags(), fd::fixed_set | fd::blended_part);
    EXPECT_EQ(model(20), 0x1279);
    EXPECT_EQ(palette(20), 0x1271);
    EXPECT_EQ(texture(20), 0x1272);
    EXPECT_EQ(model(4), 0x1278);
    EXPECT_EQ(palette(4), 0x126F);
    EXPECT_EQ(texture(4), 0x1270);
    EXPECT_EQ(model(5), 0x1277);
    EXPECT_EQ(palette(5), 0x126D);
    EXPECT_EQ(texture(5), 0x126E);
    EXPECT_EQ(w.bytes_at(d_at + fd::fixed_models, 32), std::vector<u8>(32, 0));

    // Outfit 12 (style record all zeros: 21 outfits) takes the alternate set.
    record[0x33] = 12;
    build();
    EXPECT_EQ(flags(), fd::fixed_set | fd::blended_part | fd::alternate_blend);
    EXPECT_EQ(model(20), 0x127C);
    EXPECT_EQ(palette(20), 0x1273);
    EXPECT_EQ(texture(20), 0x1274);
    EXPECT_EQ(model(4), 0x154A);
    EXPECT_EQ(texture(5), 0x14D8);

    // Without the flag the pairs of extra 1 are written.
    record[11] = 0;
    record[0x33] = 0;
    build();
    EXPECT_EQ(flags() & (fd::fixed_set | fd::blended_part), 0u);
    EXPECT_EQ(w.u16_at(d_at + 0x224), 0x0701);
    EXPECT_EQ(w.u16_at(d_at + 0x228), 0x0702);
    EXPECT_EQ(w.u16_at(d_at + 0x22C), 0x0703);
}

TEST_F(Descriptions, ZeroListEntriesNeverOverwriteEarlierValues) {
    // Body 3's fixed models, then style 5's map models over them.
    record[0] = 3;
    record[3] = 5;
    w.put_u32(0x80044020 + 4 * 3, list(0, {0x0111, 0, 0x0333, 0}));
    const u32 style_row = list(1, {});
    w.put_u32(style_row + 4 * 3, list(2, {0, 0x0222, 0x0444, 0}));
    w.put_u32(0x80044D04 + 4 * 5, style_row);
    // Style 5's references, then outfit 1's over the first list's entries.
    w.put_u32(figures::edit_style_table + 4 * 5, list(3, {0x0A01, 0, 0x0A03}));
    record[4] = 0x44;
    record[5] = 0x55;
    build();
    EXPECT_EQ(model(1), 0x0111);
    EXPECT_EQ(model(2), 0x0222);
    EXPECT_EQ(model(3), 0x0444) << "later lists override for nonzero entries";
    EXPECT_EQ(model(4), 0u) << "the fixed row of parts 4, 5 and 20 is all zeros here";
    EXPECT_EQ(w.bytes_at(d_at + fd::primary_list, 12),
              (std::vector<u8>{0x0A, 0x01, 0x44, 0x55, 0, 0, 0, 0, 0x0A, 0x03, 0x44, 0x55}));
}

TEST_F(Descriptions, TextureProbeTakesHeapOnlyForANonzeroReference) {
    build();
    EXPECT_TRUE(neighbours().allocations.empty());
    EXPECT_TRUE(neighbours().frees.empty());

    // A position-2 reference of the primary list: its texture file is probed.
    w.put_u32(figures::edit_style_table + 4 * 0, list(0, {0, 0, 0x0900}));
    w.put_asset(0x0901, {'?', 1, 2, 3, 4, 5, 6, 7});
    build();
    ASSERT_EQ(neighbours().allocations.size(), 1u);
    EXPECT_EQ(neighbours().allocations[0].size, 8u);
    ASSERT_EQ(neighbours().frees.size(), 1u);
    EXPECT_EQ(neighbours().frees[0], neighbours().allocations[0].address);
}

TEST_F(Descriptions, PackedCodeBuildsAsItsRecordDoes) {
    w.put_u32(0x800468C8 + 4 * 6, list(0, {0x0A05, 0x0A04, 0x0A20, 0x0B03, 0x0B04, 0x0B20}));
    record[9] = 5;
    record[3] = 6;
    record[4] = 0x11;
    record[5] = 0x16;
    build();
    const std::vector<u8> direct = w.bytes_at(d_at, fd::size);
    EXPECT_EQ(model(20), 0x0A20);

    constexpr u32 code_at = 0x80530003; // any alignment
    w.put_bytes(record_at, record);
    w.call(func_8001A9D4, {record_at, code_at});
    w.put_bytes(record_at, std::vector<u8>(54, 0x7F)); // the code alone must carry the record
    w.put_bytes(d_at, std::vector<u8>(fd::size, 0xAB));
    const u32 sp = w.reg(guest::sp);
    w.call(func_800178C8, {code_at, d_at});
    EXPECT_EQ(w.reg(guest::sp), sp);
    EXPECT_EQ(w.bytes_at(d_at, fd::size), direct);
}

TEST_F(Descriptions, AccessorySetTakesModelsFromTheBodyRowAndIdsFromTheTextureRow) {
    w.put_bytes(0x80041EE0, {1, 3, 5});
    w.put_bytes(0x80041EE4, {2, 4, 6});
    const u32 style = list(0, {});
    w.put_u32(figures::edit_style_table + 4 * 4, style);
    accessory(style, 3, 2, 1, {0x0601, 0x0602, 0x0603, 0x0660}, {0, 0x0A11, 0x0B22, 0, 0x0B44, 0x0A55, 0x0B66});
    record[0] = 2;
    record[3] = 4;
    build();
    EXPECT_EQ(half(fd::accessory_copy_code), 0x0660);
    // Accessory 23's attachment id is 0: it is left out.
    EXPECT_EQ(w.bytes_at(d_at + fd::attachment_codes, 6), (std::vector<u8>{0x0A, 0x11, 0, 0, 0x0A, 0x55}));
    EXPECT_EQ(model(22), 0x0601);
    EXPECT_EQ(palette(22), 0x0B22);
    EXPECT_EQ(texture(22), 0x0B23);
    EXPECT_EQ(model(23), 0u);
    EXPECT_EQ(palette(23), 0u);
    EXPECT_EQ(model(24), 0x0603);
    EXPECT_EQ(palette(24), 0x0B66);
    EXPECT_EQ(texture(24), 0x0B67);

    // Code 0 sets no accessory.
    w.put_u8(style + 0x23, 0);
    build();
    EXPECT_EQ(half(fd::accessory_copy_code), 0u);
    EXPECT_EQ(model(22), 0u);
    EXPECT_EQ(w.bytes_at(d_at + fd::attachment_codes, 6), std::vector<u8>(6, 0));
}

TEST_F(Descriptions, OutfitReplacesTheBodyListsAndSetsItsFixedModel) {
    for (u32 t = 0; t < 16; t++) {
        w.put_u32(0x80046510 + 4 * t, pointer_block_2);
    }
    w.put_bytes(0x80041EE0, {0, 1, 2});
    w.put_bytes(0x80041EE4, {3, 4, 5});
    record[0] = 1;    // A
    record[0x33] = 5; // D, below 21 for an open style
    record[0x34] = 0x21;
    record[0x35] = 0x22;
    record[15] = 3;
    record[12] = 7;
    record[6] = 1; // C: left out while the outfit has its own models
    w.put_u32(0x80045914 + 4 * 1, list(9, {0x0F01}));
    const u32 models = list(0, {});
    w.put_u32(0x80045B64 + 4 * 5, models);
    w.put_u32(models + 4 * 1, list(1, {0x0C01, 0, 0x0C03}));
    const u32 references = list(2, {0x0D01, 0x0D02});
    w.put_u32(0x80045BB8 + 4 * 5, references);
    accessory(references, 2, 1, 3, {0x1233, 0x126D, 0x1240, 0x0777}, {0x0301, 0x0302, 0x0303, 0x0304, 0x0305, 0x0306});
    w.put_u8(0x80046790 + 3, 2);
    w.put_u8(0x8004655C + 2, 0xFD); // -3
    w.put_u8(0x80045C0C + 5, 0x30);
    w.put_u8(0x800467E8 + 0x30, 4);
    w.put_u8(0x8004659C + 7, 10);
    build();
    EXPECT_EQ(model(1), 0x0C01);
    EXPECT_EQ(model(3), 0x0C03);
    EXPECT_EQ(w.bytes_at(d_at + fd::alternative_list, 8),
              (std::vector<u8>{0x0D, 0x01, 0x21, 0x22, 0x0D, 0x02, 0x21, 0x22}));
    EXPECT_EQ(w.bytes_at(d_at + fd::primary_list, 4), (std::vector<u8>{0x0D, 0x01, 0x21, 0x22}));
    EXPECT_EQ(half(fd::fallback_list), 0u) << "the extra body's list is left out";
    EXPECT_EQ(w.u8_at(d_at + fd::colour_choices), 0x21);
    EXPECT_EQ(w.u8_at(d_at + fd::colour_choices + 1), 0x22);
    EXPECT_EQ(model(22), 0x1233 - 3);
    EXPECT_EQ(model(23), 0x126D) << "outside the adjusted range";
    EXPECT_EQ(model(24), 0x1240 - 3);
    EXPECT_EQ(half(0x240), 0x30 + 0x11D3);
    EXPECT_EQ(half(0x242), 0x112E);
    EXPECT_EQ(w.u8_at(d_at + fd::model_value_2), 10 - 4);
    EXPECT_EQ(flags() & fd::mirrored_images, 0u);

    // Outfit 18 mirrors the images.
    record[0x33] = 18;
    build();
    EXPECT_EQ(flags() & fd::mirrored_images, fd::mirrored_images);

    // Outfit 2 with an extra whose order byte is 0: the outfit's extra becomes the extra.
    w.put_u8(0x80045C0C + 2, 9);
    record[0x33] = 2;
    build();
    EXPECT_EQ(half(0x240), 0u);
    EXPECT_EQ(half(0x234), 9 + 0x11D3);
    EXPECT_EQ(half(0x23C), 0x114B);
}

TEST_F(Descriptions, ExtraBodyListsRunWithoutAnOutfit) {
    record[0] = 1;
    record[6] = 4; // C, below 58 for an open style
    record[7] = 0x31;
    record[8] = 0x32;
    w.put_u32(0x80045004 + 4 * 4, 0x80042DFC);
    w.put_u32(0x80042DFC + 4 * 1, list(1, {0, 0x0E02}));
    w.put_u32(0x80045914 + 4 * 4, list(2, {0x0E11, 0x0E12}));
    build();
    EXPECT_EQ(model(2), 0x0E02);
    EXPECT_EQ(w.bytes_at(d_at + fd::fallback_list, 8),
              (std::vector<u8>{0x0E, 0x11, 0x31, 0x32, 0x0E, 0x12, 0x31, 0x32}));
    EXPECT_EQ(w.u8_at(d_at + fd::colour_choices), 0x31);
    EXPECT_EQ(flags() & fd::body_lists_first, fd::body_lists_first);

    // A closed style offers no extra body: the value counts as 0.
    const u32 style = list(3, {});
    w.put_u16(style + 0x22, 0x0100); // no accessory code in its low byte
    w.put_u32(figures::edit_style_table, style);
    build();
    EXPECT_EQ(model(2), 0u);
    EXPECT_EQ(half(fd::fallback_list), 0u);
}

TEST_F(Descriptions, ExtraValueSetsItsFixedModelsByItsLevel) {
    record[15] = 2;
    record[12] = 6;
    w.put_u8(0x8004659C + 6, 20);
    w.put_u32(0x800467D4, list(0, {0x0E01, 0x0E02}));
    w.put_u32(0x800467D8, list(1, {0x0E21, 0x0E22}));
    struct Case {
        u8 extra;
        u8 level; // b(0x800467E8 + E)
        u8 order; // b(0x80046808 + E)
        u8 keep;  // b(0x80046828 + R[15])
        u16 h238, h23c, h240;
        u8 value_1;
    };
    const Case cases[] = {
        {23, 0xFF, 1, 0, 0x0E01, 0x0E02, 0, 0},     // level -1: row 0 kept, no model value
        {5, 0xFE, 0, 0, 0, 0x0E22, 0x11D8, 0},      // level -2 cleared by a zero keep byte
        {5, 0xFE, 0, 1, 0x0E21, 0x0E22, 0x11D8, 0}, // ... kept by a nonzero one
        {9, 0, 0, 1, 0, 0x114B, 0x11D8, 20},        // level 0: 0x114B for extra 9
        {23, 3, 0, 1, 0, 0x114E, 0x11D8, 20 - 3},   // 0x114E for extra 23
        {7, 3, 0, 1, 0, 0, 0x11D8, 20 - 3},
    };
    for (const Case& c : cases) {
        record[0x18] = c.extra;
        w.put_u8(0x800467E8 + c.extra, c.level);
        w.put_u8(0x80046808 + c.extra, c.order);
        w.put_u8(0x80046828 + 2, c.keep);
        // An outfit extra sets 0x240 first (order byte 0 for it); an order byte of 1 clears it.
        record[0x33] = 3;
        w.put_u8(0x80045C0C + 3, 5);
        build();
        EXPECT_EQ(half(0x234), c.extra + 0x11D3) << int{c.extra};
        EXPECT_EQ(half(0x238), c.h238) << int{c.extra};
        EXPECT_EQ(half(0x23C), c.h23c) << int{c.extra};
        EXPECT_EQ(half(0x240), c.h240) << int{c.extra} << " (0x11D8: the outfit's extra 5)";
        EXPECT_EQ(half(0x236), 0x112E);
        EXPECT_EQ(half(0x23A), 0x112E);
        EXPECT_EQ(half(0x23E), 0x112E);
        EXPECT_EQ(w.u8_at(d_at + fd::model_value_1), c.value_1) << int{c.extra};
        w.put_u8(0x800467E8 + c.extra, 0);
        w.put_u8(0x80046808 + c.extra, 0);
    }
}

} // namespace
} // namespace figure_descriptions_cases
