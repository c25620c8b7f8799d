/*
 * Pins down how guest addresses and big-endian guest data map onto host memory. Words are stored
 * in host order, so smaller accesses have to swap lanes within a word, and doublewords are split
 * into two words. Addresses become offsets into one large reservation in which the RAM window
 * alone is accessible, so a stray access faults instead of reaching other host memory.
 */
#include "death_test.hpp"
#include "guest_machine.hpp"

#include "zarn/guest_memory.hpp"

#include <gtest/gtest.h>

namespace {

using zarn::test::GuestMachine;

TEST(GuestMemory, WordsAreHostWordsAndBytesAndHalvesUseTheXorRules) {
    GuestMachine m;
    m.put_u32(0x80000100, 0x11223344);
    EXPECT_EQ(m.u8_at(0x80000100), 0x11);
    EXPECT_EQ(m.u8_at(0x80000101), 0x22);
    EXPECT_EQ(m.u8_at(0x80000103), 0x44);
    EXPECT_EQ(m.u16_at(0x80000100), 0x1122);
    EXPECT_EQ(m.u16_at(0x80000102), 0x3344);
    // The host sees the word in its own order at the word's offset.
    std::uint32_t host_word;
    // On the little-endian host the lowest byte, 0x44, comes first. Guest byte 0x80000100 is
    // therefore host offset 0x103 (offset XOR 3), and a halfword uses offset XOR 2.
    std::memcpy(&host_word, m.rdram() + 0x100, 4);
    EXPECT_EQ(host_word, 0x11223344u);
    EXPECT_EQ(m.rdram()[0x100], 0x44);
}

TEST(GuestMemory, DoublewordsAreTwoWordsUpperHalfFirst) {
    GuestMachine m;
    guest_context* ctx = m.ctx();
    ctx->fpr[2].u64 = 0x400921FB54442D18ull;
    guest::write_f64(m.rdram(), 0x80000200, guest::reg_f64(ctx, 2));
    EXPECT_EQ(m.u32_at(0x80000200), 0x400921FBu);
    EXPECT_EQ(m.u32_at(0x80000204), 0x54442D18u);
    EXPECT_EQ(m.u64_at(0x80000200), 0x400921FB54442D18ull);
    EXPECT_DOUBLE_EQ(guest::read_f64(m.rdram(), 0x80000200), 3.141592653589793);
}

TEST(GuestMemory, BigEndianBytesLandInGuestOrder) {
    GuestMachine m;
    m.put_bytes(0x80100001, {0xAA, 0xBB, 0xCC});
    EXPECT_EQ(m.bytes_at(0x80100000, 5), (std::vector<std::uint8_t>{0, 0xAA, 0xBB, 0xCC, 0}));
    // The read crosses a word boundary: AA BB CC from the first word, 00 from the next.
    EXPECT_EQ(guest::read_u32_unaligned(m.rdram(), 0x80100001), 0xAABBCC00u);
    m.put_string(0x80100010, "zarn");
    EXPECT_EQ(m.string_at(0x80100010), "zarn");
}

TEST(GuestMemory, EveryAddressMapsInsideTheReservation) {
    struct Case {
        std::uint32_t address;
        std::uint64_t offset;
    };
    // The offset is the address minus 0x80000000, wrapped to 32 bits: 0x00000000 gives 0x80000000
    // and 0x7FFFFFFF gives 0xFFFFFFFF, the last byte of the 4 GiB.
    const Case cases[] = {
        {0x80000000, 0x0},        {0x9FFFFFFF, 0x1FFFFFFF}, {0xA0000000, 0x20000000},
        {0xFFFFFFFF, 0x7FFFFFFF}, {0x00000000, 0x80000000}, {0x7FFFFFFF, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(guest::host_offset(c.address), c.offset) << std::hex << c.address;
        EXPECT_LT(guest::host_offset(c.address), zarn::guest_reservation_size);
    }
}

TEST(GuestMemory, TheWholeRamWindowIsWritable) {
    GuestMachine m;
    m.put_u32(0x9FFFFFFC, 0xCAFEF00D);
    EXPECT_EQ(m.u32_at(0x9FFFFFFC), 0xCAFEF00Du);
}

class GuestMemoryDeathTest : public testing::TestWithParam<std::uint32_t> {};

TEST_P(GuestMemoryDeathTest, StrayAccessFaultsInsideTheBlock) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    GuestMachine m;
    const std::uint32_t address = GetParam();
    EXPECT_EXIT(guest::write_u32(m.rdram(), address, 1), zarn::test::KilledByMemoryFault(), "");
    // The value read decides the exit code, so the load cannot be dropped as unused. Either code,
    // 3 or 4, means the read got through and fails the matcher.
    EXPECT_EXIT(static_cast<void>(guest::read_u32(m.rdram(), address) == 0 ? std::exit(3) : std::exit(4)),
                zarn::test::KilledByMemoryFault(), "");
}

INSTANTIATE_TEST_SUITE_P(OutsideRam, GuestMemoryDeathTest,
                         testing::Values(0xA0000000u, 0xA4040010u, 0x00000000u, 0xFFFFFFFCu));

} // namespace
