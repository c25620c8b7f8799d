/*
 * Checks the small string, byte and bit-field helpers by calling them on a guest machine and
 * looking at the memory they leave behind. Inputs are laid out from scratch_at, with filler around
 * the destination where a stray write should show. The bit-field tests pair the writer
 * func_80007060 with the reader func_800070FC. The writer adds bits without clearing old ones, so
 * memory must be zero before a field is written for the first time.
 */
#include "character_world.hpp"

#include "game/functions.hpp"

#include <gtest/gtest.h>

namespace {

using character_test::scratch_at;
using character_test::u32;
using zarn::test::GuestMachine;

TEST(DigitCharacters, AddressOfTheLowFourBits) {
    GuestMachine m;
    // 0x1F keeps its low four bits, 15, and 0x8003DFBC + 15 is 0x8003DFCB.
    EXPECT_EQ(m.call(func_80006CA4, {0x1F}), 0x8003DFCBu);
    EXPECT_EQ(m.call(func_80006CA4, {0}), 0x8003DFBCu);
}

TEST(StringCopies, CopyReturnsTheCopiedZero) {
    GuestMachine m;
    m.put_string(scratch_at, "hello");
    // Five letters and the zero take offsets 0 to 5, so the x at offset 6 must survive.
    m.put_bytes(scratch_at + 0x100, {'x', 'x', 'x', 'x', 'x', 'x', 'x'});
    EXPECT_EQ(m.call(func_80006CB8, {scratch_at + 0x100, scratch_at}), scratch_at + 0x105);
    EXPECT_EQ(m.string_at(scratch_at + 0x100), "hello");
    EXPECT_EQ(m.u8_at(scratch_at + 0x106), 'x');

    m.put_u8(scratch_at + 0x200, 0);
    m.put_u8(scratch_at + 0x300, 'y');
    // An empty string still copies its zero, and the result is then the destination itself.
    EXPECT_EQ(m.call(func_80006CB8, {scratch_at + 0x300, scratch_at + 0x200}), scratch_at + 0x300);
    EXPECT_EQ(m.u8_at(scratch_at + 0x300), 0);
    EXPECT_EQ(m.u8_at(scratch_at + 0x301), 0);
}

TEST(StringCopies, AppendReturnsWhereTheNewTextBegins) {
    GuestMachine m;
    m.put_string(scratch_at, "abc");
    m.put_string(scratch_at + 0x100, "de");
    EXPECT_EQ(m.call(func_80006CDC, {scratch_at, scratch_at + 0x100}), scratch_at + 3);
    EXPECT_EQ(m.string_at(scratch_at), "abcde");
}

TEST(ByteCopies, ForwardOneByteAtATime) {
    for (zarn::GuestFunction* copy : {func_80007158, func_80007184}) {
        GuestMachine m;
        m.put_bytes(scratch_at, {1, 2, 3, 4, 5, 6, 7, 8});
        // Nothing for a count of zero or below.
        m.call(copy, {scratch_at + 0x100, scratch_at, 0});
        // The count is signed: 0xFFFFFFFF is -1 and copies nothing, where an unsigned count would
        // run through memory.
        m.call(copy, {scratch_at + 0x100, scratch_at, 0xFFFFFFFFu});
        EXPECT_EQ(m.u8_at(scratch_at + 0x100), 0);
        m.call(copy, {scratch_at + 0x100, scratch_at, 5});
        EXPECT_EQ(m.bytes_at(scratch_at + 0x100, 6), (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 0}));
        // An overlapping copy to a higher address repeats the first bytes.
        m.call(copy, {scratch_at + 2, scratch_at, 6});
        EXPECT_EQ(m.bytes_at(scratch_at, 8), (std::vector<std::uint8_t>{1, 2, 1, 2, 1, 2, 1, 2}));
    }
}

TEST(BitFields, ThreeBitsAtOffsetSixSpanTwoBytes) {
    GuestMachine m;
    // Bits are numbered from the lowest of each byte. The value 5 is 101 in binary: its low bit
    // lands on bit 6 of the first byte (0x40), the zero on bit 7, and its top bit on bit 0 of the
    // second byte (0x01).
    m.call(func_80007060, {5, 3, scratch_at, 6});
    EXPECT_EQ(m.u8_at(scratch_at), 0x40);
    EXPECT_EQ(m.u8_at(scratch_at + 1), 0x01);
    EXPECT_EQ(m.call(func_800070FC, {3, scratch_at, 6}), 5u);
}

TEST(BitFields, AFieldWrittenAtAnyOffsetReadsBack) {
    GuestMachine m;
    for (u32 offset = 0; offset < 48; offset++) {
        // Offset within the byte plus width stays inside a 32-bit window. Width 32 is left out
        // because 1u << 32 is undefined in C++; it has its own test below.
        for (u32 width = 1; width + (offset & 7) <= 32 && width < 32; width++) {
            guest::fill_guest(m.rdram(), scratch_at, 0, 12);
            const u32 value = 0x9E3779B9u * (offset * 33 + width);
            const u32 field = value & ((1u << width) - 1);
            // The value is passed with bits set above the width as well, so the writer has to mask
            // them off.
            m.call(func_80007060, {value, width, scratch_at, offset});
            ASSERT_EQ(m.call(func_800070FC, {width, scratch_at, offset}), field) << offset << "/" << width;
            // Only the field's own bits are set.
            u32 set = 0;
            for (u32 b = 0; b < 12; b++) {
                set += static_cast<u32>(__builtin_popcount(m.u8_at(scratch_at + b)));
            }
            ASSERT_EQ(set, static_cast<u32>(__builtin_popcount(field)));
        }
    }
}

TEST(BitFields, FieldsShareBytesWithoutClearingEachOther) {
    GuestMachine m;
    // The fields meet without gaps: bits 0 to 1, 2 to 6 and 7 to 15, the last one crossing into
    // the second byte.
    m.call(func_80007060, {0x3, 2, scratch_at, 0});
    m.call(func_80007060, {0x15, 5, scratch_at, 2});
    m.call(func_80007060, {0x1FF, 9, scratch_at, 7});
    EXPECT_EQ(m.call(func_800070FC, {2, scratch_at, 0}), 0x3u);
    EXPECT_EQ(m.call(func_800070FC, {5, scratch_at, 2}), 0x15u);
    EXPECT_EQ(m.call(func_800070FC, {9, scratch_at, 7}), 0x1FFu);
}

TEST(BitFields, OffsetSevenWidth25UsesTheWholeWindow) {
    GuestMachine m;
    m.put_bytes(scratch_at, {0x80, 0x00, 0x00, 0x80, 0xFF});
    // The four bytes read lowest first make 0x80000080, and shifted right by 7 that is 0x01000001.
    // The fifth byte, 0xFF, lies outside and must not show.
    EXPECT_EQ(m.call(func_800070FC, {25, scratch_at, 7}), 0x01000001u);
}

TEST(BitFields, Width32HasAnEmptyMask) {
    GuestMachine m;
    // With shift amounts taken modulo 32, (1 << 32) - 1 is 0, so the writer stores no bits and the
    // reader returns none.
    m.call(func_80007060, {0xFFFFFFFFu, 32, scratch_at, 0});
    EXPECT_EQ(m.u32_at(scratch_at), 0u);
    m.put_bytes(scratch_at, {0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_EQ(m.call(func_800070FC, {32, scratch_at, 0}), 0u);
}

} // namespace
