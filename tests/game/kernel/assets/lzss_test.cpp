#include "kernel_world.hpp"
#include "lzss_encoder.hpp"

#include "game/functions.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace kernel_test {
namespace lzss_cases {
namespace {

constexpr u32 source = 0x80200000;
constexpr u32 dest = 0x80300000;
constexpr u8 untouched = 0xCC;

std::vector<u8> with_size(u32 size, const std::vector<u8>& stream) {
    std::vector<u8> file;
    file.reserve(4 + stream.size());
    for (int shift = 24; shift >= 0; shift -= 8) {
        file.push_back(static_cast<u8>(size >> shift));
    }
    for (u8 b : stream) {
        file.push_back(b);
    }
    return file;
}

class Lzss : public ::testing::Test {
protected:
    // Unpacks a file with marker bytes around the destination; returns size + margin bytes.
    std::vector<u8> unpack(const std::vector<u8>& file, u32 size, u32 margin = 32) {
        m.put_bytes(source, file);
        guest::fill_guest(m.rdram(), dest - 4096, untouched, 4096 + size + margin);
        m.call(func_80004000, {source, dest});
        return m.bytes_at(dest, size + margin);
    }

    KernelMachine m;
};

struct StreamCase {
    const char* name;
    u32 size;
    std::vector<u8> stream;
    std::vector<u8> expected;
};

void PrintTo(const StreamCase& c, std::ostream* out) {
    *out << c.name;
}

class LzssStream : public Lzss, public ::testing::WithParamInterface<StreamCase> {};

TEST_P(LzssStream, UnpacksExactly) {
    const StreamCase& c = GetParam();
    std::vector<u8> expected = c.expected;
    expected.resize(c.expected.size() + 32, untouched);
    EXPECT_EQ(unpack(with_size(c.size, c.stream), c.size), expected);
    // Nothing in front of the destination is read into it or written.
    EXPECT_EQ(m.bytes_at(dest - 4096, 4096), std::vector<u8>(4096, untouched));
}

std::vector<u8> repeat(u8 value, std::size_t count) {
    return std::vector<u8>(count, value);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LzssStream,
    ::testing::Values(StreamCase{"FlagFFGivesEightLiterals",
                                 8,
                                 {0xFF, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'},
                                 {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'}},
                      // Position 0xFEE first: 4,096 back from the start, where the window is still zeros.
                      StreamCase{"FirstReferenceIntoWindowGivesZeros", 5, {0x00, 0xEE, 0xF2}, repeat(0, 5)},
                      StreamCase{"DistanceOneRepeatsLastByte", 19, {0x01, 'A', 0xEE, 0xFF}, repeat('A', 19)},
                      // Distance 3, nine bytes: the match reads the bytes it writes.
                      StreamCase{"OverlappingMatch",
                                 12,
                                 {0x07, 'a', 'b', 'c', 0xEE, 0xF6},
                                 {'a', 'b', 'c', 'a', 'b', 'c', 'a', 'b', 'c', 'a', 'b', 'c'}},
                      // An 18-byte match that would pass the size: output stops at the size.
                      StreamCase{"MatchStopsAtSize", 10, {0x01, 'x', 0xEE, 0xFF, 0xFF, 0xFF}, repeat('x', 10)},
                      StreamCase{"ZeroSizeWritesNothing", 0, {0xFF, 'a'}, {}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(Lzss, SecondFlagByteStartsAfterEightItems) {
    // Eight references of three zeros, then a flag byte of literals.
    std::vector<u8> stream = {0x00};
    for (int i = 0; i < 8; i++) {
        stream.push_back(0xEE);
        stream.push_back(0xF0);
    }
    stream.insert(stream.end(), {0x03, 'p', 'q'});
    std::vector<u8> expected = repeat(0, 24);
    expected.insert(expected.end(), {'p', 'q'});
    std::vector<u8> got = unpack(with_size(26, stream), 26, 0);
    EXPECT_EQ(got, expected);
}

struct RoundTrip {
    const char* name;
    bool structured;
};

void PrintTo(const RoundTrip& c, std::ostream* out) {
    *out << c.name;
}

class LzssRoundTrip : public Lzss, public ::testing::WithParamInterface<RoundTrip> {};

// 64 KiB through the classic encoder and back; the window wraps many times.
TEST_P(LzssRoundTrip, MatchesClassicEncoder) {
    constexpr u32 size = 64 * 1024;
    std::vector<u8> data;
    if (GetParam().structured) {
        data = lzss_test::sample_data(size, 12345);
    } else {
        std::mt19937 random(777);
        for (u32 i = 0; i < size; i++) {
            data.push_back(static_cast<u8>(random()));
        }
    }
    const std::vector<u8> file = lzss_test::lzss_encode(data);
    if (GetParam().structured) {
        ASSERT_LT(file.size(), data.size() / 2) << "the sample should exercise matches";
    }
    std::vector<u8> expected = data;
    expected.resize(size + 32, untouched);
    EXPECT_EQ(unpack(file, size), expected);
}

INSTANTIATE_TEST_SUITE_P(Data, LzssRoundTrip,
                         ::testing::Values(RoundTrip{"Structured", true}, RoundTrip{"Random", false}),
                         [](const auto& p) { return std::string(p.param.name); });

} // namespace
} // namespace lzss_cases
} // namespace kernel_test
