/*
 * Checks the list builder func_800F5D90, which turns an option number into a count and a
 * zero-padded list of values, and func_800F60B8, which finds a piece inside a loaded file. The
 * fixture plants selection bytes and the style and extra records they lead to, starting from
 * records that restrict nothing. A test then changes a record or attaches an explicit list, runs
 * build() and compares both the returned count and the whole list buffer.
 */
#include "../overlay_a_world.hpp"

#include "game/figures/figures.hpp"
#include "game/functions.hpp"
#include "game/menu/editors/character_edit.hpp"
#include "game/overlay_a/images/option_record.hpp"
#include "game/overlay_a/images/option_values.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace overlay_a_test;
namespace options = game::option_values;
namespace record = game::option_record;
namespace figures = game::figures;

constexpr u32 style_records_at = 0x80500000;
constexpr u32 extra_records_at = 0x80500100;

// The selection bytes, signed, as the limit functions get them.
constexpr u32 first_a = 0xFFFFFFFD; // -3
constexpr u32 first_b = 4;
constexpr u32 first_c = 0x7F;
constexpr u32 second_a = 0xFFFFFF9C; // -100
constexpr u32 second_b = 6;
constexpr u32 second_c = 9;

constexpr u32 lists_at = data_at;

class OptionValues : public ::testing::Test {
protected:
    OptionValues() {
        // The style the second selection byte names, and the extra the third of
        // the second group names, offer every choice; the ones the other bytes
        // would name offer none.
        for (u32 i = 0; i < 4; i++) {
            // Only record 0 of each kind leaves the choices open, so a limit worked out through
            // the wrong selection byte comes out narrower than expected.
            w.put_u16(style_records_at + 0x40 * i + 0x22, i == 0 ? 0 : 1);
            w.put_u16(extra_records_at + 0x10 * i + 0x04, i == 0 ? 0 : 1);
        }
        w.put_u32(figures::edit_style_table + 4 * 4, style_records_at);
        // Selection byte 0xFD is -3 as a signed index, so its entry sits 12 bytes before the
        // table; read unsigned it would be 253 and miss this entry.
        w.put_u32(figures::edit_style_table - 4 * 3, style_records_at + 0x40);
        w.put_u32(figures::edit_style_table + 4 * 0x7F, style_records_at + 0x80);
        w.put_u32(figures::edit_extra_table + 4 * 9, extra_records_at);
        w.put_u32(figures::edit_extra_table + 4 * 6, extra_records_at + 0x10);
        w.put_u32(figures::edit_extra_table - 4 * 100, extra_records_at + 0x20);
        w.put_u8(options::first_selection_a, 0xFD);
        w.put_u8(options::first_selection_b, 4);
        w.put_u8(options::first_selection_c, 0x7F);
        w.put_u8(options::second_selection_a, 0x9C);
        w.put_u8(options::second_selection_b, 6);
        w.put_u8(options::second_selection_c, 9);
        // Selection bytes between them that no limit reads.
        w.put_u8(options::first_selection_a + 2, 0x55);
        w.put_u8(options::second_selection_a - 1, 0x55);
    }

    // Runs the list builder over a list first filled with 0xEE.
    u32 build(u32 option, u32 fallback = 0x55) {
        // The filler makes a byte the builder leaves unwritten differ from the zeros expected
        // after the last value.
        w.fill_bytes(options::value_list, 0xEE, options::value_list_size);
        // The default fallback, 0x55 or 85, equals none of the limits listed for options 0 to 21,
        // so returning it in place of an option's own limit would show.
        return w.call(func_800F5D90, {option, 0x77, fallback});
    }
    std::vector<u8> values() const { return w.bytes_at(options::value_list, options::value_list_size); }
    void give_list(u32 option, const std::vector<u8>& list) {
        const u32 r = game::character_edit::part_records + record::size * option;
        const u32 at = lists_at + 0x100 * option;
        w.put_bytes(at, list);
        // The stray 1 lies below the limits of 7 and 3 used with lists, so reading one byte too
        // far would add a value.
        w.put_u8(at + static_cast<u32>(list.size()), 1); // past the list's length
        w.put_u32(r + record::values, at);
        w.put_u8(r + record::uses_list, 1);
        w.put_u8(r + record::length, static_cast<u8>(list.size()));
    }

    OverlayAWorld w;
};

// 0..count-1, then zeros to the end of the 128 bytes.
std::vector<u8> counting(u32 count) {
    // count must not exceed value_list_size, since bytes is indexed without a check.
    std::vector<u8> bytes(options::value_list_size, 0);
    for (u32 i = 0; i < count; i++) {
        bytes[i] = static_cast<u8>(i);
    }
    return bytes;
}

std::vector<u8> listing(std::vector<u8> bytes) {
    bytes.resize(options::value_list_size, 0);
    return bytes;
}

struct LimitCase {
    u32 option;
    u32 limit;
};

class OptionLimits : public OptionValues, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(OptionLimits, EachOptionCountsUpToItsLimit) {
    const LimitCase& c = GetParam();
    EXPECT_EQ(build(c.option), c.limit);
    EXPECT_EQ(values(), counting(c.limit));
}

INSTANTIATE_TEST_SUITE_P(Options, OptionLimits,
                         ::testing::Values(LimitCase{0, 8}, LimitCase{1, 87}, LimitCase{2, 27}, LimitCase{3, 58},
                                           LimitCase{4, 21}, LimitCase{5, 11}, LimitCase{6, 7}, LimitCase{7, 7},
                                           LimitCase{8, 6}, LimitCase{9, 6}, LimitCase{10, 19}, LimitCase{11, 19},
                                           LimitCase{12, 32}, LimitCase{13, 5}, LimitCase{14, 51}, LimitCase{15, 16},
                                           LimitCase{16, 51}, LimitCase{17, 32}, LimitCase{18, 32}, LimitCase{19, 1},
                                           LimitCase{20, 1}, LimitCase{21, 12}),
                         [](const auto& p) { return "Option" + std::to_string(p.param.option); });

// Style index 4 and extra index 9 lead to record 0 of each kind. Option 3 drops from 58 to 0,
// option 4 from 21 to 10 and option 16 from 51 to 0.
TEST_F(OptionValues, TheStyleAndExtraRecordsNarrowTheirOptions) {
    // A style whose second field is taken away: no body choices, the short outfit list.
    w.put_u16(style_records_at + 0x22, 7);
    EXPECT_EQ(build(3), 0u);
    EXPECT_EQ(values(), listing({}));
    EXPECT_EQ(build(4), 10u);
    EXPECT_EQ(values(), counting(10));
    // A style with a look of its own: the same, whatever +0x22 says.
    w.put_u16(style_records_at + 0x22, 0);
    w.put_u16(style_records_at + 0x02, 1);
    EXPECT_EQ(build(3), 0u);
    EXPECT_EQ(build(4), 10u);
    w.put_u16(extra_records_at + 0x04, 3);
    EXPECT_EQ(build(16), 0u);
    EXPECT_EQ(values(), listing({}));
}

TEST_F(OptionValues, AListKeepsTheValuesBelowTheLimitInOrder) {
    // Option 6 has a limit of 7, so 9, 7 and 200 drop out while the repeated 6 stays.
    give_list(6, {3, 9, 0, 6, 7, 200, 6});
    EXPECT_EQ(build(6), 4u);
    EXPECT_EQ(values(), listing({3, 0, 6, 6}));

    // 255 would be -1 as a signed byte and slip under the limit of 7, so the expected 0 needs an
    // unsigned compare.
    give_list(7, {7, 8, 255});
    EXPECT_EQ(build(7), 0u) << "every value at or above the limit";
    EXPECT_EQ(values(), listing({}));

    w.put_u16(style_records_at + 0x22, 1);
    give_list(3, {0, 1});
    EXPECT_EQ(build(3), 0u) << "nothing lies below a limit of 0";
    EXPECT_EQ(values(), listing({}));

    // The limit is 1, yet two zeros count as 2: entries are counted, not distinct values. Kept
    // zeros look like the padding, so only the returned count tells this list from an empty one.
    give_list(19, {0, 1, 0});
    EXPECT_EQ(build(19), 2u);
    EXPECT_EQ(values(), listing({0, 0}));
}

TEST_F(OptionValues, OptionsAbove21TakeTheCallersLimit) {
    EXPECT_EQ(build(22, 4), 4u);
    EXPECT_EQ(values(), counting(4));
    EXPECT_EQ(build(100, 0), 0u);
    EXPECT_EQ(values(), listing({}));
    give_list(23, {5, 1, 2, 9});
    EXPECT_EQ(build(23, 3), 2u);
    EXPECT_EQ(values(), listing({1, 2}));
}

TEST_F(OptionValues, PiecesOfFile154) {
    // The file opens with big-endian 16-bit offsets 6, 10 and 0x102, counted from its start. The
    // third needs both of its bytes, and the resize keeps its target inside the file.
    std::vector<u8> file = {0x00, 0x06, 0x00, 0x0A, 0x01, 0x02};
    file.resize(0x110, 0x33);
    w.put_file(options::pieces_file, file);
    // The first call claims cache entry 0 but answers with the default piece; end_frame() has to
    // run before the entry holds a data address to measure the pieces from.
    EXPECT_EQ(w.call(func_800F60B8, {1}), options::default_piece) << "not loaded yet";
    EXPECT_EQ(w.cache_entry(0).key, options::pieces_file);
    w.end_frame();
    const u32 f = w.cache_entry(0).data;
    ASSERT_NE(f, 0u);
    EXPECT_EQ(w.call(func_800F60B8, {0}), f + 6);
    EXPECT_EQ(w.call(func_800F60B8, {1}), f + 10);
    EXPECT_EQ(w.call(func_800F60B8, {2}), f + 0x102);
}

} // namespace
