#include "character_world.hpp"
#include "loader_spies.hpp"

#include "game/figure_description.hpp"
#include "game/figures/figures.hpp"
#include "game/functions.hpp"

#include <gtest/gtest.h>

#include <vector>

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
constexpr u32 zero_block = 0x80510000;    // lists of zeros
constexpr u32 pointer_block = 0x80511000; // words pointing at the zero block
constexpr u32 pointer_block_2 = 0x80512000; // words pointing at the pointer block
constexpr u32 lists_at = 0x80520000;

// Game tables of the ordinary builder, with the entries a record may select.
struct Table {
    u32 address;
    u32 entries;
    u32 target;
};
const Table tables[] = {
    {0x80044020, 8, zero_block},   {0x80044040, 8, zero_block},   {0x80044060, 8, zero_block},
    {0x80044D04, 87, pointer_block}, {figures::edit_style_table, 87, zero_block},
    {0x80045004, 58, pointer_block}, {0x80045914, 58, zero_block}, {0x80045B64, 21, 0},
    {0x80045BB8, 21, 0},           {0x80045CAC, 7, pointer_block}, {0x80045CC8, 7, zero_block},
    {0x80045CF8, 6, zero_block},   {0x80047060, 27, 0},           {0x80045D28, 7, zero_block},
    {0x80045D8C, 19, zero_block},  {0x80045EE8, 32, zero_block},  {0x80045F68, 32, zero_block},
    {0x80046750, 16, zero_block},  {0x80046644, 5, zero_block},   {0x80046688, 5, zero_block},
    {0x80046600, 5, zero_block},   {0x800466BC, 5, zero_block},   {0x80046510, 1, pointer_block_2},
    {0x80046AA8, 12, zero_block},  {0x80046C88, 12, zero_block},  {0x800468C8, 12, zero_block},
    {0x80044068, 1, zero_block},
};

class Descriptions : public ::testing::Test {
protected:
    Descriptions() {
        figures_test::loader_calls().clear();
        for (u32 i = 0; i < 0x400; i += 4) {
            w.put_u32(pointer_block + i, zero_block);
            w.put_u32(pointer_block_2 + i, pointer_block);
        }
        for (const Table& t : tables) {
            for (u32 i = 0; i < t.entries; i++) {
                w.put_u32(t.address + 4 * i, t.target);
            }
        }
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

} // namespace
