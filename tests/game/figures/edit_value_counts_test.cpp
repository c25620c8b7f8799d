/*
 * Calls guest routines that return counts and checks which arguments and record fields the result
 * depends on. One group returns constants. The others take a signed byte as an index, follow a
 * pointer from a table to a record, and choose between two counts by whether certain halfwords in
 * it are zero.
 */
#include "guest_machine.hpp"

#include "game/figures/figures.hpp"
#include "game/functions.hpp"

#include <gtest/gtest.h>

namespace {

using zarn::test::GuestMachine;
using u32 = std::uint32_t;
namespace figures = game::figures;

constexpr u32 records_at = 0x80500000;

struct ConstantCount {
    zarn::GuestFunction* func;
    u32 count;
};

TEST(EditValueCounts, ConstantCountsIgnoreArgumentsAndState) {
    const ConstantCount cases[] = {
        {func_8001A7C8, 5}, {func_8001A7D0, 7},  {func_8001A7D8, 8},  {func_8001A7E0, 87}, {func_8001A86C, 7},
        {func_8001A874, 6}, {func_8001A87C, 7},  {func_8001A884, 19}, {func_8001A88C, 32}, {func_8001A894, 27},
        {func_8001A89C, 5}, {func_8001A8A4, 51}, {func_8001A8AC, 16}, {func_8001A8DC, 32}, {func_8001A8E4, 32},
    };
    GuestMachine m;
    for (const ConstantCount& c : cases) {
        EXPECT_EQ(m.call(c.func, {0, 0, 0, 0}), c.count);
        EXPECT_EQ(m.call(c.func, {0xFFFFFFFF, 0x7F, 0x80, 3}), c.count);
    }
}

// A style record per case; the index arrives as the low byte of a1, signed.
TEST(EditValueCounts, StyleCountsFollowTheStyleRecord) {
    struct Case {
        int index;
        std::uint16_t at02, at04, at22;
        u32 second_body, outfit;
    };
    // With all three halfwords zero the counts are 58 and 21; a nonzero value in just one of them
    // is enough to give 0 and 10.
    const Case cases[] = {
        {0, 0, 0, 0, 58, 21},     {1, 0, 0, 5, 0, 10},   {2, 3, 0, 0, 0, 10},
        {3, 0, 0xFFFF, 0, 0, 10}, {-1, 0, 0, 0, 58, 21}, {-128, 0, 0, 1, 0, 10},
    };
    GuestMachine m;
    for (u32 n = 0; n < std::size(cases); n++) {
        const Case& c = cases[n];
        const u32 r = records_at + 0x40 * n;
        m.put_u16(r + 0x02, c.at02);
        m.put_u16(r + 0x04, c.at04);
        m.put_u16(r + 0x22, c.at22);
        // For a negative index the unsigned arithmetic wraps, so index -1 puts the pointer in the
        // word just before the table.
        m.put_u32(figures::edit_style_table + 4 * static_cast<u32>(c.index), r);
    }
    for (const Case& c : cases) {
        // Only the low byte of a1 counts; a0 is not read.
        const u32 a1 = (static_cast<u32>(c.index) & 0xFF) | 0x1200;
        EXPECT_EQ(m.call(func_8001A7E8, {3, a1}), c.second_body) << c.index;
        EXPECT_EQ(m.call(func_8001A82C, {3, a1}), c.outfit) << c.index;
    }
}

TEST(EditValueCounts, ExtraCountFollowsTheExtraRecord) {
    GuestMachine m;
    m.put_u16(records_at + 0x04, 0);
    m.put_u16(records_at + 0x10 + 0x04, 2);
    m.put_u16(records_at + 0x12, 9); // +0x02 of the first is not read
    m.put_u32(figures::edit_extra_table + 4 * 5, records_at);
    m.put_u32(figures::edit_extra_table - 4 * 2, records_at + 0x10);
    EXPECT_EQ(m.call(func_8001A8B4, {7, 7, 0x305}), 51u);
    // As a signed byte 0xFE is -2, which selects the second record, with 2 at +0x04. The call
    // above passes 0x305, whose low byte 5 selects the first, with 0 there.
    EXPECT_EQ(m.call(func_8001A8B4, {7, 7, 0xFE}), 0u);
}

} // namespace
