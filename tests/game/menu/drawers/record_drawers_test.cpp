/*
 * Runs the drawers of entry lists, record panels and paged titles on title records written
 * straight into guest memory. The item kind carries the record or page index, and the tests read
 * back which rows, glyphs, files and texts the drawers asked for. Much of the checking concerns
 * indices outside the record area, where a drawer has to show a substitute or nothing and must not
 * pass on an address from beyond the end.
 */
#include "../item_drawers.hpp"

#include "game/functions.hpp"
#include "game/menu/editors/entry_panel.hpp"
#include "game/menu/drawers/history_record.hpp"
#include "game/menu/menu_item.hpp"
#include "game/menu/drawers/record_drawers.hpp"
#include "game/menu/title_record.hpp"

#include <gtest/gtest.h>

namespace {

using namespace menu_test;
namespace history = game::history_record;
namespace records = game::menu_records;
namespace mi = game::menu_item;

// The area holds 5120 / 128 = 40 records, so the last valid index is 39, or 0x27.
constexpr u32 area_end = game::title_record::area + 5120;

class RecordDrawers : public ItemDrawers {
protected:
    // Record t with a title, a count, a highlight flag and an icon index.
    u32 record(u32 t, const std::string& title, u16 count, u8 highlight = 0, u8 icon = 0) {
        // The record's address is returned because entries and title are later expected at offsets
        // from it. Writing the same record again also resets highlight and icon unless they are
        // given.
        const u32 r = game::title_record::area + 128 * t;
        text_at(r + history::title, title);
        w.put_u16(r + history::count, count);
        w.put_u8(r + history::highlight, highlight);
        w.put_u8(r + history::icon, icon);
        return r;
    }
    // What the entry rows were handed: entry, y offset, number shown, row image mode.
    struct Row {
        u32 entry;
        s32 d;
        u32 k;
        s32 mode;
        // Equality over all four fields lets a test compare the whole sequence, so order and
        // number of rows are checked as well.
        bool operator==(const Row&) const = default;
    };
    std::vector<Row> rows() const {
        std::vector<Row> out;
        for (const Asked& a : asked_of("func_801320D8")) {
            // The offset and the mode are signed in the guest, hence the casts from the recorded
            // words.
            out.push_back({a.args[3], static_cast<s32>(a.args[4]), a.args[5], static_cast<s32>(a.args[6])});
        }
        return out;
    }
    // No lookup asked for an address past the record area (its next 200 records' room).
    void expect_nothing_past_the_area() const {
        // Every argument of every recorded call is looked at, whatever it stands for. The upper
        // limit keeps guest addresses that lie far beyond the area from counting as errors.
        for (const Asked& a : asked()) {
            for (const u32 v : a.args) {
                EXPECT_FALSE(v >= area_end && v < area_end + 128 * 200) << a.name << " " << std::hex << v;
            }
        }
    }
};

TEST_F(RecordDrawers, EntryListsStepByTheScrollCounter) {
    struct Case {
        u16 count;
        s16 scroll;
        std::vector<std::pair<u32, u32>> rows; // entry index h and number shown
        std::vector<s32> offsets;
    };
    // At most six rows are drawn, from the highest entry down to entry 0. When more are counted,
    // the five upper numbers follow the count and entry 0 stays number 1: with nine they are 9 to
    // 5, then 1. The step between rows is (128 - |scroll|) / 8, so 64 gives 8, 0 gives 16 and -128
    // puts all rows on one spot. With nine entries the last row stands at 42, two past the even
    // step.
    const Case cases[] = {
        {3, 64, {{2, 3}, {1, 2}, {0, 1}}, {0, 8, 16}},
        {9, 64, {{5, 9}, {4, 8}, {3, 7}, {2, 6}, {1, 5}, {0, 1}}, {0, 8, 16, 24, 32, 42}},
        {3, -128, {{2, 3}, {1, 2}, {0, 1}}, {0, 0, 0}},
        {2, 0, {{1, 2}, {0, 1}}, {0, 16}},
        {7, -100, {{5, 7}, {4, 6}, {3, 5}, {2, 4}, {1, 3}, {0, 1}}, {0, 3, 6, 9, 12, 15}}, // L = 28 / 8 = 3
        {6, 64, {{5, 6}, {4, 5}, {3, 4}, {2, 3}, {1, 2}, {0, 1}}, {0, 8, 16, 24, 32, 40}},
    };
    for (const Case& c : cases) {
        const u32 r = record(5, "Cup", c.count, 1);
        const u32 it = item_of(0x7985);
        w.put_u16(it + mi::motion, static_cast<u16>(c.scroll));
        run(func_801322C8, it);
        std::vector<Row> expected;
        for (std::size_t n = 0; n < c.rows.size(); n++) {
            // Entries are 18 bytes apart from the record's start, and the last field expects the
            // row image mode of a highlighted record.
            expected.push_back({r + 18 * c.rows[n].first, c.offsets[n], c.rows[n].second, 1});
        }
        EXPECT_EQ(rows(), expected) << c.count << " " << c.scroll;
    }
}

TEST_F(RecordDrawers, ExtremeRecordsStayInsideTheArea) {
    struct Case {
        u16 kind;
        u16 count;
        std::size_t rows;
    };
    const Case cases[] = {
        {0x7903, 0, 0},                        // nothing emitted at all
        {0x7903, 255, 6}, {0x7903, 0xFFFF, 6}, // a count with its top bit set
        {0x7927, 7, 6},                        // the last record of the area
        {0x7928, 7, 0},                        // past it: no record
        {0x797F, 7, 0},
    };
    for (const Case& c : cases) {
        // The low seven bits of the kind are the record index, so 0x7927 is 39, 0x7928 is 40 and
        // 0x797F is 127.
        const u32 t = c.kind & 0x7Fu;
        if (t < 40) {
            record(t, "T", c.count);
        }
        // Whatever lies past the area holds a count.
        w.put_u16(area_end + 128 * (t - 40 < 100 ? t - 40 : 0) + history::count, 7);
        run(func_801322C8, item_of(c.kind));
        EXPECT_EQ(rows().size(), c.rows) << std::hex << c.kind;
        if (c.rows == 0) {
            EXPECT_TRUE(appended().empty()) << std::hex << c.kind;
        }
        expect_nothing_past_the_area();
    }
}

TEST_F(RecordDrawers, ARecordPanelWithoutARecordShowsGlyph705) {
    // The low seven bits give index 127, far past the 40 records, so the panel has nothing to
    // show.
    const u32 it = item_of(0x78FF);
    run(func_8013297C, it);
    EXPECT_EQ(keys_of("func_800E50AC"), (std::vector<u32>{705}));
    EXPECT_EQ(keys_of("func_80135B58", 1), (std::vector<u32>{87}));
    // With an item word the panel is not drawn at all.
    w.put_u16(it + mi::parameter, 1);
    run(func_8013297C, it);
    EXPECT_TRUE(appended().empty());
    EXPECT_TRUE(asked_of("func_80135B58").empty());
    // An empty title is no record either.
    record(2, "", 3);
    w.put_u16(it + mi::parameter, 0);
    run(func_8013297C, item_of(0x7802));
    EXPECT_EQ(keys_of("func_800E50AC"), (std::vector<u32>{705}));
}

TEST_F(RecordDrawers, OnlyIconIndicesBelowTenLoadTheIconTexture) {
    for (u32 i = 0; i < 12; i++) {
        w.put_u16(records::icon_files + 2 * i, static_cast<u16>(150 + i));
    }
    // Entries 10, 11 and 255 are filled as well, so a drawer that used such an index would load a
    // recognisable file and not go unnoticed.
    w.put_u16(records::icon_files + 2 * 255, 149);
    struct Case {
        u8 icon;
        std::vector<u32> files;
    };
    const Case cases[] = {{9, {159}}, {10, {}}, {255, {}}, {0, {150}}};
    for (const Case& c : cases) {
        const u32 r = record(4, "Mine", 0, 1, c.icon);
        run(func_8013297C, item_of(0x7884));
        EXPECT_EQ(keys_of("func_800ED27C", 1), c.files) << +c.icon;
        EXPECT_EQ(keys_of("func_80135B58", 1), (std::vector<u32>{86})) << "highlighted row image";
        std::vector<u32> texts;
        for (const Asked& a : asked_of("func_800EBF2C")) {
            // The flags 0x8030 pick out the title among the texts drawn; it must come from the
            // record's own title field.
            if (a.args[1] == 0x8030) {
                texts.push_back(a.args[0]);
            }
        }
        EXPECT_EQ(texts, (std::vector<u32>{r + history::title}));
    }
}

TEST_F(RecordDrawers, PagedNamesPutTheCursorBoxInTheRightHalf) {
    const u32 it = item_of(0x7A81);
    w.put_u8(it + mi::shade, 0);
    w.put_u32(game::menu_entry::row, 9);
    w.put_u32(game::menu_entry::step, 99);
    run(func_801329B8, it);
    const auto pulses = asked_of("func_800E2890");
    ASSERT_EQ(pulses.size(), 1u) << "the frame's texture is not cached: only the box pulses";
    EXPECT_EQ(pulses[0].x0, 0);
    EXPECT_EQ(pulses[0].x1, tx(3));
    EXPECT_EQ(pulses[0].y0, ty(0) + 28);
    EXPECT_EQ(pulses[0].y1, ty(3) + 28);
    // A grey level hides the cursor.
    w.put_u8(it + mi::shade, 128);
    run(func_801329B8, it);
    EXPECT_TRUE(asked_of("func_800E2890").empty());
}

TEST_F(RecordDrawers, TitlesPastTheAreaOrEmptyShowGlyph718) {
    record(0, "First", 1);
    const u32 it = item_of(0x7A07);       // page 7: entries 56 to 63, past the area
    w.put_u32(game::menu_entry::row, 40); // and a cursor far past the page
    w.put_u32(game::menu_entry::step, 99);
    run(func_801329B8, it);
    expect_nothing_past_the_area();
    // The substitute text is asked of the guest, so the comparison holds wherever that glyph's
    // text lies.
    const u32 untitled = w.call(func_800E50DC, {718});
    std::size_t shown = 0;
    for (const Asked& a : asked_of("func_800EBF2C")) {
        // Titles are recognised by the second argument 1280, which leaves out other texts of the
        // page.
        if (a.args[1] == 1280) {
            EXPECT_EQ(a.args[0], untitled);
            shown++;
        }
    }
    EXPECT_EQ(shown, 9u) << "eight entries and the cursor's";
    // Page 0 shows record 0's title.
    run(func_801329B8, item_of(0x7A00));
    std::vector<u32> titles;
    for (const Asked& a : asked_of("func_800EBF2C")) {
        // Titles that fell back to the substitute are left out, so the first one remaining must be
        // record 0's.
        if (a.args[1] == 1280 && a.args[0] != untitled) {
            titles.push_back(a.args[0]);
        }
    }
    ASSERT_FALSE(titles.empty());
    EXPECT_EQ(titles[0], game::title_record::area + history::title);
    // The cursor row is still 40, one past the last index 39, so the addresses after the first
    // title are checked against the end of the area too.
    for (const u32 t : titles) {
        EXPECT_LT(t, area_end);
    }
}

} // namespace
