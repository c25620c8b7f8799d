/*
 * Checks the guest's block copy, its zero fill and two argument stubs. The copy and fill tests put
 * a known pattern into guest memory, make the call and compare what is there afterwards with a
 * host result or the original bytes. Most of them also read back the bytes around the target, so a
 * stray write shows up as well as a missing one.
 */
#include "sdk_fixture.hpp"

#include "game/functions.hpp"
#include "lane_reference.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using sdk_test::u32;
using zarn::test::GuestMachine;

constexpr u32 window = 0x80100000u;
// Wide enough for the copy test's extremes: the lowest destination is 88 - 84 = 4, and the highest
// byte touched is 91 + 84 + 79 = 254.
constexpr u32 window_size = 256;

std::vector<std::uint8_t> pattern() {
    std::vector<std::uint8_t> bytes(window_size);
    for (u32 i = 0; i < window_size; i++) {
        // 37 is odd, so the 256 byte values are all different, and a byte taken from a wrong
        // offset cannot pass for the right one.
        bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
    }
    return bytes;
}

// Every source alignment, every distance from far below through both overlap
// directions to far above, every length to 80: the window must end as a host
// memmove of the same bytes leaves it.
TEST(BlockCopy, MatchesMemmoveOverAlignmentsLengthsAndOverlaps) {
    GuestMachine m;
    const std::vector<std::uint8_t> before = pattern();
    int mismatches = 0;
    for (u32 align = 0; align < 4; align++) {
        for (int distance = -84; distance <= 84; distance++) {
            for (u32 length = 0; length <= 80; length++) {
                const u32 source_at = 88 + align;
                const u32 destination_at = static_cast<u32>(static_cast<int>(source_at) + distance);
                // Written anew for each case, because the previous copy changed part of it.
                m.put_bytes(window, before);
                // The source comes before the destination, the reverse of memmove, and the
                // destination is returned.
                const u32 result = m.call(func_80031450, {window + source_at, window + destination_at, length});
                std::vector<std::uint8_t> expected = before;
                std::memmove(expected.data() + destination_at, expected.data() + source_at, length);
                if (m.bytes_at(window, window_size) != expected || result != window + destination_at) {
                    // Counts each mismatch but prints just the first five, as the loops run 4 *
                    // 169 * 81 = 54756 cases.
                    if (++mismatches <= 5) {
                        ADD_FAILURE() << "source +" << source_at << " destination +" << destination_at << " length "
                                      << length;
                    }
                }
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(BlockCopy, LongOverlappingCopiesKeepTheSourceBytes) {
    GuestMachine m;
    for (int shift : {3, -3, 4, -4, 1, -1}) {
        std::vector<std::uint8_t> before(1000);
        for (std::size_t i = 0; i < before.size(); i++) {
            // Mixing in the higher bits makes each 256-byte stretch differ from the next: byte 0
            // is 0 and byte 256 is 1.
            before[i] = static_cast<std::uint8_t>(i ^ (i >> 8));
        }
        const u32 source = window + 8;
        const u32 destination = static_cast<u32>(static_cast<int>(source) + shift);
        m.put_bytes(source, before);
        m.call(func_80031450, {source, destination, 1000});
        // The destination must match the source as it was before the call, although the copy has
        // overwritten part of that source.
        EXPECT_EQ(m.bytes_at(destination, 1000), before) << "shift " << shift;
    }
}

// Long copies at every source and destination offset, apart and overlapping
// by a few bytes either way, read back through the lane rule written out on its
// own: the destination holds the source's bytes and nothing around it changed.
TEST(BlockCopy, LongCopiesAtEveryOffsetMatchTheLaneRule) {
    GuestMachine m;
    int mismatches = 0;
    for (u32 length : {1000u, 1024u, 4097u, 65535u, 65536u}) {
        for (u32 offsets = 0; offsets < 16; offsets++) {
            for (int distance : {0x20000, -0x20000, 5, -5, 2, -2}) {
                // Lies far enough into memory that a destination 0x20000 below still falls above
                // window.
                const u32 base = window + 0x21000u;
                // offsets packs two values from 0 to 3: the low two bits move the source and the
                // next two the destination. For 6 they are 2 and 1.
                const u32 source = base + (offsets & 3u);
                const u32 destination = static_cast<u32>(static_cast<int>(base + (offsets >> 2)) + distance);
                // Takes in 16 bytes below the lower block, and the size adds 16 above the higher
                // one, to catch writes outside the destination.
                const u32 low = std::min(source, destination) - 16;
                const std::size_t size = std::max(source, destination) + length + 16 - low;
                const std::vector<std::uint8_t> before = zarn::test::lane_pattern(size, length + offsets * 7);
                zarn::test::put_lane_bytes(m.rdram(), low, before);
                const u32 result = m.call(func_80031450, {source, destination, length});
                std::vector<std::uint8_t> expected = before;
                std::memmove(expected.data() + (destination - low), expected.data() + (source - low), length);
                // The count goes up only when the first part is true, so passing cases leave it
                // alone.
                if ((zarn::test::lane_bytes(m.rdram(), low, size) != expected || result != destination) &&
                    ++mismatches <= 5) {
                    ADD_FAILURE() << "source 0x" << std::hex << source << " destination 0x" << destination << std::dec
                                  << " length " << length;
                }
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// Not a valid argument; the copy treats it as nothing to do.
TEST(BlockCopy, NegativeLengthWritesNothing) {
    GuestMachine m;
    const std::vector<std::uint8_t> before = pattern();
    // Read as signed, these are -1, the lowest 32-bit value and -256.
    for (u32 length : {0xFFFFFFFFu, 0x80000000u, 0xFFFFFF00u}) {
        m.put_bytes(window, before);
        EXPECT_EQ(m.call(func_80031450, {window + 16, window + 64, length}), window + 64);
        EXPECT_EQ(m.bytes_at(window, window_size), before);
    }
}

TEST(ZeroFill, ClearsExactlyTheRangeOverAlignmentsAndLengths) {
    GuestMachine m;
    const std::vector<std::uint8_t> before = pattern();
    for (u32 align = 0; align < 4; align++) {
        for (u32 length = 0; length <= 80; length++) {
            // Leaves at least 32 untouched bytes before the range and more than 100 after it, and
            // all of them are compared.
            const u32 at = 32 + align;
            m.put_bytes(window, before);
            m.call(func_80031770, {window + at, length});
            std::vector<std::uint8_t> expected = before;
            std::memset(expected.data() + at, 0, length);
            ASSERT_EQ(m.bytes_at(window, window_size), expected) << "offset " << at << " length " << length;
        }
    }
}

TEST(ZeroFill, LengthOfZeroOrBelowWritesNothing) {
    GuestMachine m;
    const std::vector<std::uint8_t> before = pattern();
    for (u32 length : {0u, 0xFFFFFFFFu, 0xFFFFFFF4u, 0x80000000u}) {
        m.put_bytes(window, before);
        // The address is 3 past a word boundary, so bytes cleared to reach alignment before the
        // length is checked would show.
        m.call(func_80031770, {window + 35, length});
        EXPECT_EQ(m.bytes_at(window, window_size), before) << length;
    }
}

TEST(ArgumentStubs, KeepTheRegistersInTheCallersArgumentArea) {
    for (zarn::GuestFunction* stub : {func_80031818, func_8003182C}) {
        GuestMachine m;
        // Taken before the call, as the stubs store relative to this value. Under the MIPS calling
        // convention the caller reserves these four words for the argument registers.
        const u32 stack = m.reg(guest::sp);
        m.call(stub, {0x8003C000u, 7, 0xFFFFFFFFu, 0x12345678u});
        EXPECT_EQ(m.u32_at(stack + 0x0), 0x8003C000u);
        EXPECT_EQ(m.u32_at(stack + 0x4), 7u);
        EXPECT_EQ(m.u32_at(stack + 0x8), 0xFFFFFFFFu);
        EXPECT_EQ(m.u32_at(stack + 0xC), 0x12345678u);
        // The word after the four argument slots must stay 0, so a store beyond them is caught.
        EXPECT_EQ(m.u32_at(stack + 0x10), 0u);
        EXPECT_EQ(m.reg(guest::sp), stack);
    }
}

} // namespace
