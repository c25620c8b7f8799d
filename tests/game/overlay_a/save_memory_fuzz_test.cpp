/*
 * Feeds the fuzz target from ordinary unit tests, with generated devices and a few tiny inputs,
 * and expects an empty answer.
 */
#include "fuzz_random.hpp"
#include "save_memory_fuzz.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using overlay_a_test::Random;
using overlay_a_test::run_save_memory_load;
using Bytes = std::vector<std::uint8_t>;

TEST(SaveMemoryFuzz, RandomDevicesChangeOnlyTheImageAndTheLiveRecords) {
    Random random(0x5EED0078u);
    // The low three bits of the round become the flags, so 24 rounds try each of the eight
    // combinations three times.
    for (int round = 0; round < 24; round++) {
        Bytes bytes(1 + random.next() % 600);
        for (auto& b : bytes) {
            b = static_cast<std::uint8_t>(random.next());
        }
        // Every combination of header and checksums right or not, dense or sparse.
        bytes[0] = static_cast<std::uint8_t>((bytes[0] & 0xF8) | (round & 7));
        ASSERT_EQ(run_save_memory_load(bytes.data(), bytes.size()), "") << "round " << round;
    }
}

TEST(SaveMemoryFuzz, ShortInputsHold) {
    // No flags byte at all, a good device without contents, a right header with unsealed blocks,
    // and sealed blocks behind a wrong header.
    for (const Bytes& bytes : {Bytes{}, Bytes{3}, Bytes{1, 0xFF}, Bytes{0xE2, 0, 0, 0}}) {
        EXPECT_EQ(run_save_memory_load(bytes.data(), bytes.size()), "") << bytes.size();
    }
}

} // namespace
