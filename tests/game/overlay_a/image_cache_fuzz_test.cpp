/*
 * Runs the fuzz target's sequences under GoogleTest, first with reproducible random bytes, then
 * with byte strings spelled by hand to steer the cache into chosen states.
 */
#include "fuzz_random.hpp"
#include "image_cache_fuzz.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using overlay_a_test::Random;
using overlay_a_test::run_image_cache_sequence;
using Bytes = std::vector<std::uint8_t>;

void expect_holds(const Bytes& bytes, const char* what) {
    EXPECT_EQ(run_image_cache_sequence(bytes.data(), bytes.size()), "") << what;
}

TEST(ImageCacheFuzz, RandomSequencesKeepTheModelsStates) {
    Random random(0x5EED0073u);
    for (int round = 0; round < 120; round++) {
        // 40 to 739 bytes; the fixed seed makes a reported round repeatable.
        Bytes bytes(40 + random.next() % 700);
        for (auto& b : bytes) {
            b = static_cast<std::uint8_t>(random.next());
        }
        const std::string failure = run_image_cache_sequence(bytes.data(), bytes.size());
        ASSERT_EQ(failure, "") << "round " << round;
    }
}

// Sequences the random ones reach rarely: a full table, and loads with no heap.
TEST(ImageCacheFuzz, AFullTableAndAnExhaustedHeapKeepTheModelsStates) {
    // Lookups of the 128 empty files fill the table.
    Bytes fill;
    for (int i = 0; i < 64; i++) {
        // Operation 0 with a parameter whose low two bits are 2 or 3 asks for id 200 + parameter,
        // here 202 to 455.
        fill.insert(fill.end(), {0, static_cast<std::uint8_t>(4 * i + 2), 0, static_cast<std::uint8_t>(4 * i + 3)});
    }
    Bytes full_table = fill;
    for (std::uint8_t t = 0; t < 11; t++) {
        full_table.insert(full_table.end(), {3, t});
    }
    // File 40 is refused, a load and three passes empty the table, then a text and file 40 find
    // room.
    full_table.insert(full_table.end(), {0, 0, 5, 4, 4, 4, 3, 1, 0, 0, 5, 0, 0});
    expect_holds(full_table, "texts and files asked for with all entries in use");

    // Operation 8 stops the heap, files 40 and 41 stay pending through three loads, and the second
    // 8 lets them load.
    Bytes starved = {8, 0, 0, 0, 4, 5, 3, 2, 5, 4, 0, 0, 5, 8, 5, 0, 0, 4, 7};
    expect_holds(starved, "files that cannot load, then can");

    Bytes churn;
    for (int frame = 0; frame < 30; frame++) {
        churn.insert(churn.end(), {0, static_cast<std::uint8_t>(4 * (frame % 3)), 3, static_cast<std::uint8_t>(frame),
                                   6, static_cast<std::uint8_t>(frame), 0, 0, 4, 5});
    }
    expect_holds(churn, "frames of requests, releases, passes and loads");
}

} // namespace
