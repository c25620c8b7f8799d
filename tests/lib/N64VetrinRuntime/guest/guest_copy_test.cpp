#include "guest_machine.hpp"
#include "lane_reference.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace guest_copy_cases {
namespace {

using zarn::test::GuestMachine;
using zarn::test::lane_bytes;
using zarn::test::lane_pattern;
using zarn::test::put_lane_bytes;

constexpr std::uint32_t window = 0x80100000u;
// Guard bytes checked around the ranges of every case.
constexpr std::uint32_t guard = 64;

// Every length class the word loops have: below a word, around the vector
// steps (16, 32, 64 and 128 bytes, and the 320 a four-vector step needs),
// every count of 1 to 15 words left after the last whole 64-byte vector (73
// to 121, with the four destination offsets), around whole kilobytes, up to
// 64 KiB.
const std::uint32_t lengths[] = {1,   2,   3,   4,    5,    7,    8,    9,     11,    15,   16,  17,
                                 31,  32,  33,  35,   47,   63,   64,   65,    73,    81,   89,  97,
                                 100, 109, 117, 121,  127,  128,  129,  191,   255,   256,  257, 319,
                                 320, 321, 383, 1023, 1024, 1025, 4099, 32768, 65535, 65536};

// One move against a plain byte array in guest order: the destination holds
// what the source held before and no byte around the two ranges changed.
void check_move(const GuestMachine& m, std::uint32_t source, std::uint32_t destination, std::uint32_t length,
                int& mismatches) {
    const std::uint32_t low = std::min(source, destination) - guard;
    const std::uint32_t size = std::max(source, destination) + length + guard - low;
    const std::vector<std::uint8_t> before = lane_pattern(size, source ^ (destination << 7) ^ length);
    put_lane_bytes(m.rdram(), low, before);
    guest::move_bytes(m.rdram(), destination, source, length);
    std::vector<std::uint8_t> expected = before;
    std::memmove(expected.data() + (destination - low), expected.data() + (source - low), length);
    if (lane_bytes(m.rdram(), low, size) != expected && ++mismatches <= 8) {
        ADD_FAILURE() << "source 0x" << std::hex << source << " destination 0x" << destination << std::dec << " length "
                      << length;
    }
}

// Separate ranges in both orders, every source and destination offset 0 to 3,
// every length: far apart, and touching or a few bytes apart (where whole
// vectors may or may not overlap the words beside them).
TEST(GuestCopies, MoveBytesBetweenRangesFollowsTheLaneRule) {
    GuestMachine m;
    int mismatches = 0;
    for (std::uint32_t length : lengths) {
        std::vector<std::uint32_t> distances = {(length + guard + 15) & ~15u};
        for (std::uint32_t gap = 0; gap <= 12; gap++) {
            distances.push_back(length + 3 + gap);
        }
        for (const std::uint32_t apart : distances) {
            for (std::uint32_t offsets = 0; offsets < 16; offsets++) {
                const std::uint32_t low = window + guard + (offsets & 3u);
                const std::uint32_t high = window + guard + apart + (offsets >> 2);
                check_move(m, low, high, length, mismatches);
                check_move(m, high, low, length, mismatches);
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// Overlapping ranges in both directions, near and far apart, from every
// source offset: the destination ends with the bytes the source held before.
TEST(GuestCopies, MoveBytesOverOverlapsKeepsTheSourceBytes) {
    GuestMachine m;
    int mismatches = 0;
    const int distances[] = {1, 2, 3, 4, 5, 7, 8, 13, 16, 31, 33, 100, 4097};
    const std::uint32_t overlap_lengths[] = {8, 9, 17, 33, 64, 65, 129, 321, 1024, 1027, 65536};
    for (int distance : distances) {
        for (int sign : {1, -1}) {
            for (std::uint32_t offset = 0; offset < 4; offset++) {
                for (std::uint32_t length : overlap_lengths) {
                    const std::uint32_t source = window + 8192 + offset;
                    const std::uint32_t destination =
                        static_cast<std::uint32_t>(static_cast<int>(source) + sign * distance);
                    check_move(m, source, destination, length, mismatches);
                }
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(GuestCopies, HostBytesInAndOutFollowTheLaneRule) {
    GuestMachine m;
    const std::vector<std::uint8_t> host_source = lane_pattern(65536 + 8, 0x2468ACEu);
    int mismatches = 0;
    for (std::uint32_t length : lengths) {
        for (std::uint32_t offsets = 0; offsets < 16; offsets++) {
            const std::uint32_t host_offset = offsets & 3u;
            const std::uint32_t address = window + guard + (offsets >> 2);
            const std::uint32_t size = length + 2 * guard + 3;
            const std::vector<std::uint8_t> before = lane_pattern(size, length * 16 + offsets);
            put_lane_bytes(m.rdram(), window, before);
            guest::copy_to_guest(m.rdram(), address, host_source.data() + host_offset, length);
            std::vector<std::uint8_t> expected = before;
            std::memcpy(expected.data() + (address - window), host_source.data() + host_offset, length);
            if (lane_bytes(m.rdram(), window, size) != expected && ++mismatches <= 8) {
                ADD_FAILURE() << "into guest: guest +" << address - window << " host +" << host_offset << " length "
                              << length;
            }

            // Out again into a host buffer with guard bytes on both sides.
            std::vector<std::uint8_t> out(length + 8, 0xEE);
            guest::copy_from_guest(m.rdram(), address, out.data() + host_offset, length);
            std::vector<std::uint8_t> expected_out(length + 8, 0xEE);
            std::memcpy(expected_out.data() + host_offset, host_source.data() + host_offset, length);
            if (out != expected_out && ++mismatches <= 8) {
                ADD_FAILURE() << "out of guest: guest +" << address - window << " host +" << host_offset << " length "
                              << length;
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(GuestCopies, NothingMovesForAnEmptyOrSelfCopy) {
    GuestMachine m;
    const std::vector<std::uint8_t> before = lane_pattern(8192, 0x0F0F0F1u);
    put_lane_bytes(m.rdram(), window, before);
    guest::move_bytes(m.rdram(), window + 4001, window + 2, 0);
    guest::move_bytes(m.rdram(), window + 3, window + 3, 4096);
    guest::copy_to_guest(m.rdram(), window + 1, nullptr, 0);
    guest::copy_from_guest(m.rdram(), window + 1, nullptr, 0);
    EXPECT_EQ(lane_bytes(m.rdram(), window, 8192), before);
}

} // namespace
} // namespace guest_copy_cases
