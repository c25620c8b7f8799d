// The descriptor sets the framebuffer renderer keeps per workload of the ring.

#include "lanth/framebuffers/sets_per_workload.hpp"

#include <gtest/gtest.h>

#include <array>

namespace {

using Lanth::SetsPerWorkload;
using Lanth::SetsPerWorkloadCount;

// Stands for a workload's sets: the number of the make() call that made it.
struct Made {
    int number = 0;
};

struct Maker {
    int made = 0;
    Made operator()() { return Made{++made}; }
};

TEST(SetsPerWorkload, EachWorkloadOfTheRingKeepsItsOwnSetsFrameAfterFrame) {
    SetsPerWorkload<Made> sets;
    Maker maker;
    std::array<int, SetsPerWorkloadCount> workloads{};
    std::array<Made*, SetsPerWorkloadCount> first{};
    for (std::size_t w = 0; w < workloads.size(); w++) {
        first[w] = &sets.of(&workloads[w], [&] { return maker(); });
        EXPECT_EQ(first[w]->number, static_cast<int>(w) + 1);
    }
    // Three more rounds of the ring, as frames go: nothing new is made and
    // every workload finds the sets it had, where they were.
    for (int round = 0; round < 3; round++) {
        for (std::size_t w = 0; w < workloads.size(); w++) {
            Made& found = sets.of(&workloads[w], [&] { return maker(); });
            EXPECT_EQ(&found, first[w]);
            EXPECT_EQ(found.number, static_cast<int>(w) + 1);
        }
    }
    EXPECT_EQ(maker.made, static_cast<int>(SetsPerWorkloadCount));
}

TEST(SetsPerWorkload, AnOwnerPastTheRingTakesOverTheSetsUnusedTheLongest) {
    SetsPerWorkload<Made> sets;
    Maker maker;
    std::array<int, SetsPerWorkloadCount + 1> owners{};
    for (std::size_t w = 0; w < SetsPerWorkloadCount; w++) {
        sets.of(&owners[w], [&] { return maker(); });
    }
    // Owner 0 used again: owner 1's sets are now the ones unused the longest.
    Made& zero = sets.of(&owners[0], [&] { return maker(); });
    Made& one = sets.of(&owners[1], [&] { return maker(); });
    sets.of(&owners[0], [&] { return maker(); });
    const int oneNumber = one.number;
    for (std::size_t w = 2; w < SetsPerWorkloadCount; w++) {
        sets.of(&owners[w], [&] { return maker(); });
    }
    Made& extra = sets.of(&owners[SetsPerWorkloadCount], [&] { return maker(); });
    EXPECT_EQ(&extra, &one) << "owner 1's sets were taken over";
    EXPECT_EQ(extra.number, oneNumber) << "taken over, not made again";
    EXPECT_EQ(maker.made, static_cast<int>(SetsPerWorkloadCount));
    EXPECT_EQ(&sets.of(&owners[0], [&] { return maker(); }), &zero);
    // Owner 1 comes back and takes over what is now unused the longest.
    Made& back = sets.of(&owners[1], [&] { return maker(); });
    EXPECT_NE(&back, &zero);
    EXPECT_NE(&back, &extra);
    EXPECT_EQ(maker.made, static_cast<int>(SetsPerWorkloadCount));
}

} // namespace
