/*
 * Runs item drawers on a simulated machine and compares the drawing commands, the vertices and the
 * recorded helper calls with values worked out by hand. A typical case writes the item's fields
 * and the tables it needs into guest memory, calls the drawer through run or draw, and then reads
 * what was appended or asked for. SetupDrawers holds the shared readers, and SlotCards, EntryList
 * and SeasonTables build on it with writers for their own records. Memory has to be filled before
 * the drawer runs. Expected text addresses mostly come from the game's own lookup functions, so
 * the cases do not depend on where a text lies.
 */
#include "../item_drawers.hpp"

#include "game/functions.hpp"
#include "game/kernel/text/text.hpp"
#include "game/menu/drawers/record_drawers.hpp"
#include "game/menu/season.hpp"
#include "game/menu/drawers/texts.hpp"
#include "game/menu/drawers/setup_drawers.hpp"
#include "game/menu/menu_item.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/preset_setup_record.hpp"
#include "game/menu/season/season_work_area.hpp"
#include "game/menu/title_record.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <unistd.h>
#include <string>

namespace {

using namespace menu_test;
namespace sd = game::menu_setup_drawers;
namespace mi = game::menu_item;

// The command bytes are vertex slots times two: 00 02 06 is the triangle of slots 0, 1, 3 and 00
// 06 04 that of slots 0, 3, 2. Together they cover a quad whose corners are stored row by row.
constexpr Command quad_command{0x07000206, 0x00000604};
// A vertex load with count 4 in the middle digits and the end slot times two in the low byte: 8 /
// 2 = 4, less the count, starts at slot 0.
constexpr u32 load_four = 0x01004008;

// Shared base of the fixtures below. Its readers work on what the last drawer call left behind, so
// they have to be used after run or draw.
class SetupDrawers : public ItemDrawers {
protected:
    // File 85 is cached for every derived fixture as well. A case that needs another file caches
    // it itself, as the mesh case does with file 18.
    SetupDrawers() { cached_file(85, 32, 32); }
    // The quads whose vertex load names four vertices in slots 0-3, as their corners.
    std::vector<std::vector<Corner>> quads() const {
        std::vector<std::vector<Corner>> out;
        // Only the first word is compared, since the second holds the vertex address and differs
        // from quad to quad. Loads of another count or start slot are skipped, so a mesh row does
        // not appear here.
        for (const Command& c : appended()) {
            if (c.w0 == load_four) {
                std::vector<Corner> cs;
                for (const Vertex& v : d.loaded(c)) {
                    cs.push_back(corner(v));
                }
                out.push_back(cs);
            }
        }
        return out;
    }
    // The corners run top left, top right, bottom left, bottom right, the order in which the
    // vertices are loaded. Sizes s and t are given in texels and multiplied by 32, because texture
    // coordinates carry five fraction bits: 64 texels become 2048.
    static std::vector<Corner> rect(s32 x0, s32 y0, s32 x1, s32 y1, s32 s, s32 t) {
        return {{x0, y0, 0, 0}, {x1, y0, 32 * s, 0}, {x0, y1, 0, 32 * t}, {x1, y1, 32 * s, 32 * t}};
    }
    // A name of participant slot i that the text cache renders.
    u32 name_slot(u32 i, const std::string& s) {
        // The game's own function gives the address of the slot's name. The string is written
        // there in place, and the address is returned so that a case can look for it among the
        // recorded lookups.
        const u32 at = w.call(func_8012070C, {i});
        put_string(at, s);
        return at;
    }
    // Keeps the recorded calls of one helper whose argument number arg equals value, in the order
    // they were made. The index has to lie within the arguments recorded for that helper.
    std::vector<Asked> calls_with(const std::string& name, u32 arg, u32 value) const {
        std::vector<Asked> out;
        for (const Asked& a : asked_of(name)) {
            if (a.args[arg] == value) {
                out.push_back(a);
            }
        }
        return out;
    }
};

// ---- Quad emission and the team count drawer ----

TEST_F(SetupDrawers, QuadsLoadFourPoolVerticesByTheirPhysicalAddressAndDrawTwoTriangles) {
    const u32 it = item_of(0x6A82);
    // The numbers expected further down follow from these fields: count 3 gives three pips, the
    // high byte 5 of 0x0500 gives a bar of 6 * 5 = 30 units, and alpha 0xC8 = 200 is halved to 100
    // = 0x64.
    w.put_u8(it + mi::value, 3);
    w.put_u16(it + mi::parameter, 0x0500);
    w.put_u8(it + mi::alpha, 0xC8);
    run(func_8013D63C, it);
    const auto all = appended();
    u32 previous = 0;
    u32 loads = 0;
    for (std::size_t i = 0; i < all.size(); i++) {
        if (all[i].w0 != load_four) {
            continue;
        }
        loads++;
        EXPECT_EQ(all[i].w1 & 0xE0000000u, 0u) << "a physical address";
        ASSERT_LT(i + 1, all.size());
        // Four vertices of 16 bytes are 64 bytes, so this picks the loads whose vertices directly
        // follow those of the load before. For them the next command has to be the one that draws
        // the two triangles.
        if (previous != 0 && all[i].w1 - previous == 64) {
            EXPECT_EQ(all[i + 1], quad_command);
        }
        previous = all[i].w1;
    }
    EXPECT_GE(loads, 7u);
    // The bar: half alpha in grey 128, 6 units per the high byte of +0x62.
    EXPECT_NE(std::find(all.begin(), all.end(), Command{0xFA000000, 0x80808064}), all.end());
    const auto q = quads();
    const s32 top = ty(3), bottom = ty(4);
    // Background (the helper's), bar, three pips, label, pool text, number.
    ASSERT_GE(q.size(), 7u);
    EXPECT_EQ(q[1], rect(tx(2), top, tx(2) + 30, bottom, 64, 64));
    // Pips share one size and step by 6 units: pip 2 starts at tx(0) + 12.
    for (s32 i = 0; i < 3; i++) {
        EXPECT_EQ(q[2 + i], rect(tx(0) + 6 * i, top, tx(8) + 6 * i, bottom, 64, 64)) << i;
    }
    EXPECT_EQ(q[5], rect(tx(0), ty(0), tx(1), ty(1), 32, 14));
    EXPECT_EQ(q[6], rect(tx(1), ty(0), tx(5), ty(1), 80, 14));
    EXPECT_EQ(q[7], rect(tx(5), ty(0), tx(3), ty(1), 32, 14));
    // Four vertices for each quad and none beyond them: a quad that is skipped must not use up
    // pool space.
    EXPECT_EQ(vertices_taken(), 4u * q.size());
}

TEST_F(SetupDrawers, BarLabelByThePlayersPad) {
    w.put_u8(game::menu_selection_state::entries + 12 * 1 + 3, 0); // slot 1: no pad
    w.put_u8(game::menu_selection_state::entries + 12 * 2 + 3, 2);
    put_message(678, "P");
    put_message(680, "N");
    // The two kinds have to choose different messages. The message of the other kind is checked
    // for absence too, so a drawer that shows both fails.
    for (const auto& [kind, glyph] : {std::pair<u16, u32>{0x6A82, 680}, std::pair<u16, u32>{0x6A83, 678}}) {
        const u32 it = item_of(kind);
        w.put_u8(it + mi::value, 0);
        run(func_8013D63C, it);
        EXPECT_EQ(calls_with("func_800ED8B0", 1, message_text(glyph)).size(), 1u) << std::hex << kind;
        EXPECT_TRUE(calls_with("func_800ED8B0", 1, message_text(glyph == 678 ? 680 : 678)).empty());
        EXPECT_EQ(quads().size(), 5u) << "count 0: background, bar, label, its text and the number";
        EXPECT_TRUE(asked_of("func_8012E844").empty());
    }
    // The pool item shows the text at 0x8016E154 instead.
    put_string(sd::pool_label, "pool");
    // The pool item has one quad fewer than the five above: background, bar, text and number
    // remain, and the text is looked up at a fixed address rather than through the message table.
    const u32 it = item_of(0x6A80);
    w.put_u8(it + mi::value, 0);
    run(func_8013D63C, it);
    EXPECT_EQ(calls_with("func_800ED8B0", 1, sd::pool_label).size(), 1u);
    EXPECT_EQ(quads().size(), 4u) << "no player label quad";
    EXPECT_TRUE(calls_with("func_800ED8B0", 1, message_text(678)).empty());
}

TEST_F(SetupDrawers, GridCellsFiveToARowAndCountZeroDrawsOnlyTheFrame) {
    const u32 it = item_of(0x6A01);
    w.put_u16(it + mi::parameter, 0);
    w.put_u32(game::text::budget, game::text::budget_limit); // no name renders: pass 1 leaves every cell empty
    // Seven cells are enough to reach the second row, which starts at the sixth.
    w.put_u8(it + mi::value, 7);
    run(func_8013D63C, it);
    const auto q = quads();
    ASSERT_EQ(q.size(), 9u) << "pass 0: frame and seven cells; pass 1: the frame";
    EXPECT_EQ(q[0], rect(tx(0), ty(6), tx(6), ty(7), 64, 64));
    for (s32 i = 0; i < 7; i++) {
        // Cells step 48 units to the right and 12 down. Cell 4 lies at (192, 0), and cell 5 wraps
        // to (0, 12).
        const s32 dx = 48 * (i % 5), dy = 12 * (i / 5);
        EXPECT_EQ(q[1 + i], rect(tx(6) + dx, ty(6) + dy, tx(7) + dx, ty(7) + dy, 64, 64)) << i;
    }
    // The second pass draws over the same rectangle but with 24 by 14 texels instead of 64 by 64,
    // which tells the two frame quads apart.
    EXPECT_EQ(q[8], rect(tx(0), ty(6), tx(6), ty(7), 24, 14));
    EXPECT_EQ(appended()[0], (Command{0xFA000000, 0xFF}));
    EXPECT_TRUE(asked_of("func_8012E844").empty());
    // The addresses of the seven names, used to pick name lookups out of the other texts that go
    // through the same helper.
    std::vector<u32> names;
    for (u32 i = 0; i < 7; i++) {
        names.push_back(w.call(func_8012070C, {i}));
    }
    // Reads the recorded calls anew at each use, so the same lambda serves the run with seven
    // cells and the run with none.
    const auto names_asked = [&]() {
        u32 n = 0;
        for (const Asked& a : asked_of("func_800EBF2C")) {
            n += std::find(names.begin(), names.end(), a.args[0]) != names.end() ? 1u : 0u;
        }
        return n;
    };
    EXPECT_EQ(names_asked(), 7u) << "each name asked for";

    // With count 0 both passes still run, and each leaves just its frame quad: two quads and no
    // name lookup.
    w.put_u8(it + mi::value, 0);
    run(func_8013D63C, it);
    EXPECT_EQ(quads().size(), 2u);
    EXPECT_EQ(names_asked(), 0u);
}

TEST_F(SetupDrawers, NamesFillOrNarrowTheirCell) {
    // Cells 48 units wide; the second cell holds slot 4's name.
    put_template(drawer_model, 7, static_cast<s16>(tx(6) + 48), static_cast<s16>(ty(7)), 0, 0);
    const u32 it = item_of(0x6A01);
    // Cells count on from this slot, so cell 0 shows slot 3 and cell 1 shows slot 4, whose name is
    // set below.
    w.put_u16(it + mi::parameter, 3); // the first slot
    w.put_u8(it + mi::value, 2);
    // Rendering the name beforehand yields its cache record, so that the cases can overwrite the
    // width kept at +0x10. The record must not be null, or those writes would land at a low
    // address.
    const u32 record = w.image(static_cast<s32>(name_slot(4, "Name")), 48);
    ASSERT_NE(record, 0u);
    struct Case {
        u16 width;
        s32 x0, x1;
        u32 minimum;
    };
    // Two texels make one unit, so a 48 unit cell holds 96 texels. Width 100 is capped at 96 and
    // fills the cell. Width 48 takes 24 units and leaves 12 on each side, from +60 to +84; width
    // 24 takes 12 units and leaves 18, from +66 to +78.
    const Case cases[] = {{100, tx(6) + 48, tx(6) + 96, 96},
                          {96, tx(6) + 48, tx(6) + 96, 96},
                          {48, tx(6) + 60, tx(6) + 84, 48},
                          {24, tx(6) + 66, tx(6) + 78, 24}};
    for (const Case& c : cases) {
        w.put_u16(record + 0x10, c.width); // the name's drawn width as the cache gives it
        run(func_8013D63C, it);
        const auto names = asked_of("func_8012E844");
        // Both cells draw their name, in slot order, so index 1 is the cell under examination.
        ASSERT_EQ(names.size(), 2u);
        EXPECT_EQ(std::make_pair(names[1].x0, names[1].x1), std::make_pair(c.x0, c.x1)) << c.width;
        EXPECT_EQ(names[1].args[5], c.minimum) << c.width;
    }
}

// ---- Season slot cards ----

class SlotCards : public SetupDrawers {
protected:
    // Writes one slot's summary. Character 0 is what makes a slot count as empty; costume and week
    // do not matter then.
    void slot(u32 p, u8 character, u8 costume, u16 week) {
        const u32 r = sd::slot_summary(p);
        w.put_u8(r + sd::slot_character, character);
        w.put_u8(r + sd::slot_costume, costume);
        w.put_u16(r + sd::slot_week, week);
    }
    // The picture numbers are the second argument of the helper, listed in drawing order.
    std::vector<u32> pictures() const { return keys_of("func_80135B58", 1); }
};

TEST_F(SlotCards, AnEmptySlotShowsImage77AndGlyph689WhateverItHolds) {
    for (const u16 kind : {u16{0x6802}, u16{0x6B02}}) {
        // Costume 3 and week 9 are left in place on purpose: a drawer that looked at them instead
        // of the character would show a filled card.
        slot(2, 0, 3, 9);
        // Two card kinds with separate drawers have to agree on the empty slot. The last digit of
        // the kind, 2 in both, selects the slot written above.
        run(kind == 0x6802 ? func_8013E0D8 : func_801407C4, item_of(kind));
        EXPECT_EQ(pictures(), (std::vector<u32>{77})) << std::hex << kind;
        EXPECT_EQ(keys_of("func_800E50AC"), (std::vector<u32>{689}));
        EXPECT_EQ(asked_of("func_800E50AC")[0].args[1], 0x8030u);
        const auto all = appended();
        ASSERT_GE(all.size(), 2u);
        EXPECT_EQ(all[0], (Command{0xE7000000, 0}));
        EXPECT_EQ(all[1], (Command{0xFC5196A3, 0x112CFE7F}));
    }
}

TEST_F(SlotCards, WeekZeroShowsTheCharacterWithoutWeekTextOrMarker) {
    put_template(drawer_model, 5, static_cast<s16>(tx(5)), static_cast<s16>(ty(5)), 40 * 32, 0);
    put_template(drawer_model, 3, static_cast<s16>(tx(3)), static_cast<s16>(ty(3)), 24 * 32, 0);
    // Week 54's text is a fixed one.
    w.put_u16(game::menu_season::week_table + 2 * 54, 0x0300);
    const u32 marker_file = 0x155;
    // The high byte of the week's table word 0x0300 is 3, and that indexes the pairs of four bytes
    // each. The marker file is therefore read from pair 3.
    w.put_u16(game::menu_texts::image_pairs + 4 * 3, static_cast<u16>(marker_file));
    put_string(game::menu_texts::pair_54, "W54");
    // Week 0 and week 54 run on the same character, so the two counts below show that the week
    // alone adds the text and the marker.
    for (const u16 week : {u16{0}, u16{54}}) {
        slot(1, 80, 2, week);
        run(func_801407C4, item_of(0x6B01));
        EXPECT_EQ(pictures(), (std::vector<u32>{74}));
        // A name is found in two steps, from the character index 80 to an id and from the id and
        // the costume to the text address. Costume 2 is the one stored in the slot.
        const u32 id = w.call(func_80009EB4, {80});
        const u32 name = w.call(func_80009964, {id, 2});
        const auto lookups = calls_with("func_800EBF2C", 0, name);
        ASSERT_EQ(lookups.size(), 1u);
        EXPECT_EQ(lookups[0].args[1], 0x8030u);
        const u32 week_text = w.call(func_80127FE0, {54});
        EXPECT_EQ(calls_with("func_800EBF2C", 0, week_text).size(), week == 0 ? 0u : 1u) << week;
        EXPECT_EQ(calls_with("func_800ED1D4", 1, marker_file).size(), week == 0 ? 0u : 1u) << week;
        const auto names = asked_of("func_8012E844");
        ASSERT_FALSE(names.empty());
        EXPECT_EQ(std::make_pair(names[0].x0, names[0].x1), std::make_pair(tx(4), tx(5)));
        EXPECT_EQ(std::make_pair(names[0].y0, names[0].y1), std::make_pair(ty(2), ty(3)));
        // The width limit is the texel width of template vertex 5, 40 * 32 in texture units, which
        // is 40 texels.
        EXPECT_EQ(names[0].args[5], 40u);
    }
}

TEST_F(SlotCards, NameCardTextsAndHeading) {
    slot(3, 7, 0, 2);
    w.put_u16(mi::highlight + item_of(0x6803), 0);
    run(func_8013E0D8, item_of(0x6803));
    EXPECT_EQ(pictures(), (std::vector<u32>{74}));
    std::vector<u32> texts;
    // The expected texts are fetched through the game's own function, with 3 as the slot, so the
    // case checks which texts are asked for and not their wording.
    for (u32 j = 0; j < 4; j++) {
        texts.push_back(w.call(func_80138304, {0x510C + j, 3}));
    }
    for (const u32 t : texts) {
        const auto asked_text = calls_with("func_800EBF2C", 0, t);
        ASSERT_EQ(asked_text.size(), 1u);
        EXPECT_EQ(asked_text[0].args[1], 0x8030u);
    }
    for (const Asked& a : asked_of("func_8012E844")) {
        // Neighbouring template vertices stand 10 units apart here, so a text that stops four
        // units early is 6 units wide.
        EXPECT_EQ(a.x1 - a.x0, 10 - 4) << "four units short of the next vertex";
    }
    // Bit 0x80 in the kind selects the heading form: picture 85 instead of 74, and the first text
    // with argument 48 instead of 0x8030.
    run(func_8013E0D8, item_of(0x6883));
    EXPECT_EQ(pictures(), (std::vector<u32>{85}));
    const auto heading = calls_with("func_800EBF2C", 0, w.call(func_80138304, {0x510C, 3}));
    ASSERT_EQ(heading.size(), 1u);
    EXPECT_EQ(heading[0].args[1], 48u);
}

// ---- Background mesh ----

TEST_F(SetupDrawers, MeshScaledByTheFactorAndEndedByTheEndCommand) {
    const u32 header = cached_file(18, 320, 240);
    // The palette starts 16 bytes after the address the cache returns. The list refers to it by
    // its physical address, hence the subtraction of 0x80000000 below.
    const u32 palette = header + 16;
    // Factor 0 collapses all positions to the origin and factor 1 gives the full mesh. Texture
    // coordinates are the same in both, so scaling must not touch them.
    for (const double f : {0.0, 1.0}) {
        w.put_f64(sd::mesh_factor, f);
        run(func_80140BF4, item_of(0x0B00));
        const auto all = appended();
        ASSERT_GE(all.size(), 8u);
        const std::vector<Command> head(all.begin(), all.begin() + 8);
        // The fixed prologue loads the palette before any vertex. In 0x073FC000 the leading 7 is
        // the tile, and 0x3FC000 is 255 shifted left by 14, the number of colours less one for 256
        // colours.
        EXPECT_EQ(head, (std::vector<Command>{{0xFC5196A3, 0x112CFE7F},
                                              {0xE2001E01, 0},
                                              {0xFD100000, palette - 0x80000000u},
                                              {0xE8000000, 0},
                                              {0xF5000100, 0x07000000},
                                              {0xE6000000, 0},
                                              {0xF0000000, 0x073FC000},
                                              {0xE7000000, 0}}));
        EXPECT_EQ(all.back(), (Command{0xDF000000, 0}));
        // Eleven rows of six vertices.
        EXPECT_EQ(vertices_taken(), 66u);
        const auto v = pool();
        for (u32 r = 0; r < 11; r++) {
            for (u32 j = 0; j < 6; j++) {
                const Vertex& x = v[6 * r + j];
                // At full size the columns run from -160 to 160 in steps of 64, and the rows below
                // from -104 to 136 in steps of 24.
                EXPECT_EQ(x.x, f == 0.0 ? 0 : -160 + 64 * static_cast<s32>(j));
                EXPECT_EQ(x.y, f == 0.0 ? 0 : 24 * static_cast<s32>(r) - 104);
                EXPECT_EQ(x.s, 64 * 32 * static_cast<s32>(j));
                EXPECT_EQ(x.t, 24 * 32 * static_cast<s32>(r));
                EXPECT_EQ(x.z, 0);
            }
        }
        std::vector<Command> loads, joins;
        for (const Command& c : all) {
            if ((c.w0 >> 24) == 0x01) {
                loads.push_back(c);
            } else if ((c.w0 >> 24) == 0x07) {
                joins.push_back(c);
            }
        }
        ASSERT_EQ(loads.size(), 11u);
        // Ten bands between eleven rows, each with five quads.
        ASSERT_EQ(joins.size(), 50u);
        for (u32 r = 0; r < 11; r++) {
            // Rows alternate between slots 0 to 5 (end byte 0x0C / 2 = 6) and slots 6 to 11 (0x18
            // / 2 = 12). The row before stays loaded in the other half, so each band can join its
            // two rows without loading a row twice.
            EXPECT_EQ(loads[r].w0, r % 2 == 0 ? 0x0100600Cu : 0x01006018u);
        }
        // Row 1 joins slots 0, 1 with 7, 6; row 2 slots 6, 7 with 1, 0.
        EXPECT_EQ(joins[0], (Command{0x0700020E, 0x00000E0C}));
        EXPECT_EQ(joins[5], (Command{0x070C0E02, 0x000C0200}));
        // The fifth and last quad of row 2: bytes 14 16 0A are slots 10, 11, 5 and 14 0A 08 are
        // slots 10, 5, 4. On even rows the newer row sits in the lower slots, so the slot numbers
        // trade places.
        EXPECT_EQ(joins[9], (Command{0x0714160A, 0x00140A08}));
    }
}

TEST_F(SetupDrawers, MeshWithoutItsImageEndsAtOnce) {
    run(func_80140BF4, item_of(0x0B00));
    // File 18 is not cached here, yet the end command still has to be written, because the list
    // must be closed whether or not there is a mesh in it.
    EXPECT_EQ(appended(), (std::vector<Command>{{0xDF000000, 0}}));
    EXPECT_EQ(vertices_taken(), 0u);
}

// ---- Entry list ----

class EntryList : public SetupDrawers {
protected:
    u32 entry(u32 e) const { return game::preset_setup_record::table + sd::entry_size * e; }
    // Sets the first character's id at +0x12 and mode 0 at +0x34. An id of 0 leaves the entry
    // without a first character, which keeps the row down to its background and one glyph.
    void filled(u32 e, s16 id) {
        w.put_u16(entry(e) + 0x12, static_cast<u16>(id));
        w.put_u8(entry(e) + 0x34, 0);
    }
    // Prepares the list item. The parameter holds the index of the last entry, not the number of
    // entries. The signed selection and progress are stored as raw bits, so -64 is written as
    // 0xFFC0.
    u32 list(u16 kind, s8 selected, u16 last, s16 progress) {
        const u32 it = item_of(kind);
        w.put_u8(it + mi::value, static_cast<u8>(selected));
        w.put_u16(it + mi::parameter, last);
        w.put_u16(it + mi::motion, static_cast<u16>(progress));
        w.put_u8(it + mi::shade, 1); // no cursor
        return it;
    }
    // Images 78 and 79 are the row backgrounds, so their tops stand for the rows. They come in
    // drawing order, which puts the selected row last.
    std::vector<s32> row_tops() const {
        std::vector<s32> out;
        for (const Asked& a : asked_of("func_80135B58")) {
            if (a.args[1] == 78 || a.args[1] == 79) {
                out.push_back(a.y0);
            }
        }
        return out;
    }
};

TEST_F(EntryList, ProgressSpreadsTheRowsAndScalesTheScrollBar) {
    for (u32 e = 0; e < 8; e++) {
        filled(e, 0);
    }
    struct Case {
        s16 progress;
        u16 last;
        s32 pitch;
        bool bar;
    };
    // The pitches fit 38 * |progress| / 128: 64 and -64 give 19, and 128 gives 38. Progress 0 also
    // means fully spread. The bar needs more entries than the three rows shown: last 3 means four
    // entries and a bar, last 2 means three and no bar.
    const Case cases[] = {{0, 5, 38, true}, {64, 5, 19, true}, {-64, 2, 19, false}, {128, 3, 38, true}};
    for (const Case& c : cases) {
        run(func_8013F9B4, list(0x6900, 1, c.last, c.progress));
        // Rows 0 and 2 first, the selected row 1 last, moved by the phase.
        EXPECT_EQ(row_tops(), (std::vector<s32>{ty(0), ty(0) + 2 * c.pitch, ty(0) + c.pitch - pulse(-4)}))
            << c.progress;
        const auto bars = asked_of("func_8012F7FC");
        ASSERT_EQ(bars.size(), c.bar ? 1u : 0u) << c.progress;
        if (c.bar) {
            // Arguments in order: first entry shown, rows shown, number of entries. The last one
            // is the index of the last entry plus one.
            EXPECT_EQ(bars[0].args[1], 0u);
            EXPECT_EQ(bars[0].args[2], 3u);
            EXPECT_EQ(bars[0].args[3], c.last + 1u);
        }
    }
}

TEST_F(EntryList, ASelectionOutsideTheRowsDrawsNoSelectedRow) {
    for (u32 e = 0; e < 8; e++) {
        filled(e, 0);
    }
    // Three rows are visible, numbered 0 to 2, so row 3 matches none of them. All three are then
    // drawn in plain order without the phase shift of a selected row.
    run(func_8013F9B4, list(0x6900, 3, 7, 0));
    EXPECT_EQ(row_tops(), (std::vector<s32>{ty(0), ty(0) + 38, ty(0) + 76}));
}

TEST_F(EntryList, AnEntryWithoutAFirstCharacterShowsOnlyGlyph690) {
    // Everything except the first character is filled in: name, second character, type and mode.
    // An id of 0 at +0x12 must suppress them all.
    put_string(entry(4), "Named");
    w.put_u16(entry(4) + 0x12, 0);
    w.put_u16(entry(4) + 0x14, 0x101);
    // In 0x13 the upper bits hold 1, which selects background 79 even for an empty row.
    w.put_u8(entry(4) + 0x1E, 0x13);
    w.put_u8(entry(4) + 0x34, 2);
    run(func_8013F9B4, list(0x6904, 0, 4, 0));
    EXPECT_EQ(keys_of("func_800E50AC"), (std::vector<u32>{690}));
    EXPECT_TRUE(calls_with("func_800EBF2C", 1, 48).empty()) << "no number, name or type";
    EXPECT_EQ(row_tops(), (std::vector<s32>{ty(0) - pulse(-4)}));
    EXPECT_EQ(calls_with("func_80135B58", 1, 79).size(), 1u) << "bits 4-6 of the type choose 79";
}

TEST_F(EntryList, FourCharactersOnTheirPlatesAndTheSideMarksOfModeOne) {
    // Four cells: {y0 vertex, y1 vertex, column}.
    w.put_bytes(sd::cells_four, {14, 15, 0, 14, 15, 1, 2, 6, 0, 2, 6, 1});
    for (const u32 g : {753u, 754u, 755u}) {
        put_message(g, "m" + std::to_string(g));
    }
    const u32 p = entry(0);
    put_string(p, "Row");
    // Bits 0x10 and 0x20 both lead to palette 0x430 and 0x40 leads to 0x330. The value 0x01 sets
    // none of them, as the low two bits hold the costume, so the plain 48 is used.
    const u8 flags[4] = {0x10, 0x40, 0x01, 0x22};
    for (u32 j = 0; j < 4; j++) {
        w.put_u16(p + 0x12 + 2 * j, static_cast<u16>(0xD01 + j));
        w.put_u8(p + 0x1A + j, flags[j]);
    }
    w.put_u8(p + 0x1E, 0x01); // type 1: four characters
    w.put_u8(p + 0x34, 1);    // mode 1
    run(func_8013F9B4, list(0x6900, 0, 0, 0));
    // The fixture's extra characters share one name text: their lookups come in cell order.
    const u32 name = w.call(func_80009964, {0xD01, 0});
    std::vector<u32> palettes;
    for (const Asked& a : calls_with("func_800EBF2C", 0, name)) {
        palettes.push_back(a.args[1]);
    }
    EXPECT_EQ(palettes, (std::vector<u32>{0x430, 0x330, 48, 0x430}));
    // Mode 1: 753 on the left, 754 on the right, without a second palette prologue.
    std::vector<u32> marks;
    for (const Asked& a : asked_of("func_800ED8B0")) {
        // The third argument separates the side marks from other texts drawn through the same
        // helper. Message 755 exists as well and must not show up in mode 1.
        if (a.args[2] == 0x80000030u) {
            marks.push_back(a.args[1]);
        }
    }
    EXPECT_EQ(marks, (std::vector<u32>{message_text(753), message_text(754)}));
    // The row's name, its number and its type text.
    EXPECT_EQ(calls_with("func_800EBF2C", 0, p).size(), 1u);
    EXPECT_EQ(calls_with("func_800EBF2C", 0, w.call(func_801283C8, {0})).size(), 1u);
}

TEST_F(EntryList, SpecialRowsHandTheirCharacterToTheLabelPart) {
    struct Case {
        u8 type, mode, flags;
        u32 label;
        bool name;
    };
    // The third and last fields show what decides: with type 5 and mode 0, flag 0x40 gives label
    // 1155 and no flag gives 1159. Type 4 with mode 5 has a label but no character name.
    const Case cases[] = {{5, 1, 0x00, 1157, true},
                          {5, 0, 0x40, 1155, true},
                          {4, 5, 0x00, 723, false},
                          {4, 2, 0x10, 1158, true},
                          {5, 0, 0x00, 1159, true}};
    for (const Case& c : cases) {
        const u32 p = entry(0);
        w.put_u16(p + 0x12, 0xD01);
        w.put_u16(p + 0x14, 0xD02);
        // Flag bytes start at +0x1A, so +0x1B belongs to the second character, 0xD02. That is the
        // one whose name these rows show.
        w.put_u8(p + 0x1B, c.flags);
        w.put_u8(p + 0x1E, c.type);
        w.put_u8(p + 0x34, c.mode);
        run(func_8013F9B4, list(0x6900, 0, 0, 0));
        EXPECT_EQ(keys_of("func_800E50AC"), (std::vector<u32>{c.label})) << +c.type << " " << +c.mode;
        const u32 name = w.call(func_80009964, {0xD02, c.flags & 3u});
        const auto asked_name = calls_with("func_800EBF2C", 0, name);
        EXPECT_EQ(asked_name.size(), c.name ? 1u : 0u) << +c.type << " " << +c.mode;
        if (!asked_name.empty()) {
            // Flag 0x40 is tested ahead of 0x10; no case sets both.
            const u32 palette = (c.flags & 0x40) != 0 ? 0x330u : (c.flags & 0x10) != 0 ? 0x430u : 48u;
            EXPECT_EQ(asked_name[0].args[1], palette);
        }
    }
}

TEST_F(EntryList, ARowNamedByATitleRecordShowsItsPictureAndName) {
    const u32 p = entry(1);
    // A first name byte of 255 means the entry has no name of its own, and the next byte is the
    // index of a title record. Index 2 is the record 2 * 128 = 256 bytes into the area.
    w.put_u8(p, 255);
    w.put_u8(p + 1, 2);
    w.put_u16(p + 0x12, 0xD01);
    const u32 title = game::title_record::area + 128 * 2;
    w.put_u8(title + 0x7D, 3);
    put_string(title + 0x6C, "Cup");
    // The record's byte at +0x7D, here 3, indexes a table of halfwords that gives the icon file,
    // so the picture is reached through two tables.
    w.put_u16(game::menu_records::icon_files + 2 * 3, 0x1AB);
    run(func_8013F9B4, list(0x6901, 0, 1, 0));
    EXPECT_EQ(keys_of("func_800ED27C", 1), (std::vector<u32>{0x1AB}));
    const auto name = calls_with("func_800EBF2C", 0, title + 0x6C);
    ASSERT_EQ(name.size(), 1u);
    EXPECT_EQ(name[0].args[1], 48u);
    EXPECT_TRUE(calls_with("func_800EBF2C", 0, p).empty()) << "not the entry's own bytes";
}

TEST_F(EntryList, TheHeadingFormShowsImage86AndItsText) {
    run(func_8013F9B4, list(0x6985, 0, 0, 0));
    EXPECT_EQ(keys_of("func_80135B58", 1), (std::vector<u32>{86}));
    // The low digit 5 of the kind reaches the text function together with bit 0x8000.
    EXPECT_EQ(calls_with("func_800ED8B0", 1, w.call(func_801283C8, {0x8005})).size(), 1u);
}

TEST(EntryListDeathTest, TheRowTextsDivideCheckBreaksThroughTheGame) {
    // In this style the child process starts the test program again and runs just this case, so it
    // does not inherit threads or machine state from earlier cases.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The message is matched against the child's standard error, which is why the output is
    // redirected before the call. The machine is built inside the child because the call ends the
    // process.
    EXPECT_EXIT(
        {
            dup2(2, 1); // the trap reports on standard output
            zarn::test::GuestMachine m;
            m.call(func_8013EA80, {});
        },
        ::testing::ExitedWithCode(1), "Encountered break at original vram 0x8013EA80\n");
}

// ---- Season summary and title holders ----

class SeasonTables : public SetupDrawers {
protected:
    SeasonTables() {
        put_string(sd::separator, "-");
        // Places a ready image for each number from 0 to 15 with its own width, 4 + v texels, so
        // the value cells have something to draw and narrow numbers leave room to align.
        for (u32 v = 0; v < 16; v++) {
            w.place_text_image(0xC0000000u | v, 0, 16, 14, static_cast<u16>(4 + v), 0x80A7F000);
        }
        // Gives all forty template vertices a texel width of 40, since a cell takes its width from
        // its right vertex and a width of 0 would switch alignment off.
        for (u32 k = 0; k < 40; k++) {
            put_template(drawer_model, k, static_cast<s16>(tx(k)), static_cast<s16>(ty(k)), 40 * 32, 0);
        }
    }
};

TEST_F(SeasonTables, ProgressOneStacksEveryRowAtTheTop) {
    for (u32 i = 0; i < 16; i++) {
        w.put_u8(sd::season_values + i, static_cast<u8>(i % 16));
    }
    w.put_u8(sd::season_total_a, 3);
    w.put_u8(sd::season_total_b, 4);
    // Progress 1 is the start of the opening movement and 0 stands for fully open, the same
    // meaning of 0 as in the entry list.
    for (const s16 progress : {s16{1}, s16{0}}) {
        const u32 it = item_of(0x6D00);
        w.put_u16(it + mi::motion, static_cast<u16>(progress));
        run(func_8013FF6C, it);
        const auto bg = asked_of("func_80135B58");
        ASSERT_EQ(bg.size(), 1u);
        EXPECT_EQ(bg[0].args[1], 85u);
        // The background grows with the rows: its lower edge is at ty(1) when closed and 102 units
        // lower when open, before the pulse.
        EXPECT_EQ(bg[0].y1, ty(1) + (progress == 1 ? 0 : 102) + pulse(-7));
        std::vector<s32> offsets;
        for (const Asked& a : asked_of("func_8012E844")) {
            offsets.push_back(a.y0 - ty(2));
            EXPECT_EQ(a.y1 - a.y0, ty(3) - ty(2));
        }
        ASSERT_FALSE(offsets.empty());
        if (progress == 1) {
            EXPECT_TRUE(std::all_of(offsets.begin(), offsets.end(), [](s32 o) { return o == 0; }));
        } else {
            EXPECT_NE(std::find(offsets.begin(), offsets.end(), 17), offsets.end());
            // The last of five table rows: they start at 31 and step by 14, so the fifth lies at
            // 87.
            EXPECT_NE(std::find(offsets.begin(), offsets.end(), 31 + 14 * 4), offsets.end());
        }
    }
}

TEST_F(SeasonTables, ValuesSitRightAlignedInTheirCellsAndRows) {
    for (u32 i = 0; i < 16; i++) {
        w.put_u8(sd::season_values + i, static_cast<u8>(i));
    }
    w.put_u8(sd::season_total_a, 14);
    w.put_u8(sd::season_total_b, 15);
    run(func_8013FF6C, item_of(0x6D00));
    // Right-aligned cells keep their right edge V(k+1).x; rows at full progress.
    std::vector<std::pair<s32, s32>> drawn;
    for (const Asked& a : asked_of("func_8012E844")) {
        drawn.push_back({a.x1, a.y0 - ty(2)});
    }
    // The first row at 3 has four number cells and the second at 17 has two. The five table rows
    // below have two each, with right edges at tx(4) and tx(7).
    std::vector<std::pair<s32, s32>> values = {{tx(17), 3}, {tx(19), 3},  {tx(21), 3},
                                               {tx(27), 3}, {tx(24), 17}, {tx(27), 17}};
    for (s32 k = 0; k < 5; k++) {
        values.push_back({tx(4), 31 + 14 * k});
        values.push_back({tx(7), 31 + 14 * k});
    }
    // Each value in drawing order, other cells between them.
    std::size_t at = 0;
    for (const auto& v : values) {
        // Searches forward from the last match, so the values have to appear in this order while
        // labels and separators may stand between them. Stepping past each match keeps one drawn
        // cell from serving two values.
        while (at < drawn.size() && drawn[at] != v) {
            at++;
        }
        ASSERT_LT(at, drawn.size()) << "cell edge " << v.first << " row " << v.second;
        at++;
    }
}

TEST_F(SeasonTables, OnlyFlaggedCellsShrinkAndMove) {
    const u32 ys = pair(draw_data_at + 0x100, 5, 19);
    // A first draw makes the game look up the image. Its record is then taken from the recorded
    // call, and its width at +0x10 is set to 10.
    draw(func_8013FD94, {0x20, 0, model_vertices(drawer_model) + 16 * 4, ys, 0});
    ASSERT_EQ(asked_of("func_8012E844").size(), 1u);
    w.put_u16(asked_of("func_8012E844")[0].args[1] + 0x10, 10);
    // Cell V4..V5 is 10 units wide and 40 texels; the number image is 10 texels wide.
    struct Case {
        u32 flags;
        s32 x0, x1;
        u32 width;
    };
    // The image fills 10 of 40 texels, which is 2.5 of the cell's 10 units and is drawn as 2. Flag
    // 1 splits the 8 spare units evenly, flag 2 puts them on the left, and 3 behaves like 2.
    // Without flags the cell keeps its full width.
    const Case cases[] = {
        {0, tx(4), tx(5), 40}, {1, tx(4) + 4, tx(5) - 4, 10}, {2, tx(4) + 8, tx(5), 10}, {3, tx(4) + 8, tx(5), 10}};
    for (const Case& c : cases) {
        // These calls use draw directly, so the calls of the previous case are cleared by hand.
        // Otherwise the check for a single call would also count older ones.
        asked().clear();
        mark();
        draw(func_8013FD94, {0x20, 0, model_vertices(drawer_model) + 16 * 4, ys, c.flags});
        const auto drawn = asked_of("func_8012E844");
        ASSERT_EQ(drawn.size(), 1u) << c.flags;
        EXPECT_EQ(std::make_pair(drawn[0].x0, drawn[0].x1), std::make_pair(c.x0, c.x1)) << c.flags;
        EXPECT_EQ(std::make_pair(drawn[0].y0, drawn[0].y1), std::make_pair(5, 19));
        EXPECT_EQ(drawn[0].args[5], c.width) << c.flags;
    }
    // A cell without a texel width never shrinks.
    put_template(drawer_model, 5, static_cast<s16>(tx(5)), static_cast<s16>(ty(5)), 0, 0);
    asked().clear();
    draw(func_8013FD94, {0x20, 0, model_vertices(drawer_model) + 16 * 4, ys, 2});
    EXPECT_EQ(asked_of("func_8012E844")[0].x0, tx(4));
}

// A cell's image by its code: a text and a glyph with the cell's palette
// argument and the request bits, and a number's image with the same.
TEST_F(SeasonTables, EveryCellImageTakesThePaletteArgument) {
    const u32 ys = pair(draw_data_at + 0x100, 5, 19);
    const struct {
        u32 code;
        const char* lookup;
        u32 key;
    } cases[] = {{0x20, "func_800EC0F0", 0x20u},
                 {0x0341, "func_800E50AC", 0x0341u},
                 {static_cast<u32>(-0x100), "func_800EBF2C", static_cast<u32>(-0x100)}};
    for (const auto& c : cases) {
        asked().clear();
        draw(func_8013FD94, {c.code, 0x0102, model_vertices(drawer_model) + 16 * 4, ys, 0});
        const auto looked = asked_of(c.lookup);
        ASSERT_EQ(looked.size(), 1u) << c.code;
        EXPECT_EQ(looked[0].args[0], c.key) << c.code;
        // The argument 0x0102 with 0x30 joined to it.
        EXPECT_EQ(looked[0].args[1], 0x0132u) << c.code;
    }
}

TEST_F(SeasonTables, TitleHoldersTheOwnCharacterLitThePartnerInItsCostume) {
    const u32 own = w.call(func_80009EB4, {80});
    const u32 partner = w.call(func_80009EB4, {81});
    w.put_u16(game::season_work_area::at, static_cast<u16>(own));
    w.put_u16(game::season_work_area::id_b, static_cast<u16>(partner));
    w.put_u8(game::season_work_area::colour_a, 1);
    w.put_u8(game::season_work_area::colour_b, 2);
    // Six holder bytes for five titles. The sixth, 83, is the second holder of title 1, so it is
    // drawn right after 81 and before 82.
    w.put_bytes(game::season_work_area::holders, {80, 81, 82, 80, 81, 83});
    run(func_80140484, item_of(0x6E00));
    std::vector<std::pair<u32, u32>> names;
    for (const Asked& a : asked_of("func_800EBF2C")) {
        // These two arguments mark holder names, which separates them from the title texts. 0x8430
        // is the lit form for the player's own character.
        if (a.args[1] == 0x8430 || a.args[1] == 0x8030) {
            names.push_back({a.args[0], a.args[1]});
        }
    }
    const auto name = [&](u32 index, u32 costume) {
        return w.call(func_80009964, {w.call(func_80009EB4, {index}), costume});
    };
    // Character 80 appears in costume 1 and its partner 81 in costume 2, as stored in the work
    // area. Characters 82 and 83 are neither, so they get costume 0.
    EXPECT_EQ(names, (std::vector<std::pair<u32, u32>>{{name(80, 1), 0x8430},
                                                       {name(81, 2), 0x8030},
                                                       {name(83, 0), 0x8030},
                                                       {name(82, 0), 0x8030},
                                                       {name(80, 1), 0x8430},
                                                       {name(81, 2), 0x8030}}));
    // Titles at slots 0, 1, 3, 4, 5; the second holder of title 1 at 16 + 14.
    std::vector<s32> rows;
    for (const Asked& a : asked_of("func_8012E844")) {
        // A name touches the left edge of its cell, the right edge or both, depending on
        // alignment, so either match counts as a name.
        if (a.x0 == tx(4) || a.x1 == tx(5)) {
            rows.push_back(a.y0 - ty(2));
        }
    }
    // Slots are 16 units apart. Title 1 takes 16 and 30 for its two holders, so slot 2 at 32 stays
    // empty and the next title starts at 48.
    EXPECT_EQ(rows, (std::vector<s32>{0, 16, 30, 48, 64, 80}));
}

} // namespace
