/*
 * Checks an allocator of descriptor ranges by what it answers: the offsets it hands out, its list
 * of free runs and its free count. Fixed sequences pin down best fit, merging and refused
 * releases. A random sequence then drives the allocator and a plain slot map in step and compares
 * them after each action, and a last test has four threads take and return ranges of one heap.
 * Runs are written as (offset, count) pairs in rising offset order.
 */
#include "d3d12/d3d12_descriptor_ranges.hpp"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <thread>
#include <vector>

namespace kestra {
namespace d3d12_descriptor_ranges_cases {
namespace {

using Runs = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
// The answer to a request that no single free run can hold.
constexpr std::uint32_t none = D3D12DescriptorRanges::NoSpace;

// One heap of 16 slots is split and merged step by step, so each expectation depends on the runs
// the earlier steps left.
TEST(D3D12DescriptorRanges, BestFitTakesTheRunRecordedFirstAndReleasesMerge) {
    D3D12DescriptorRanges heap(16);
    EXPECT_EQ(heap.allocate(4), 0u);
    EXPECT_EQ(heap.allocate(4), 4u);
    EXPECT_EQ(heap.allocate(4), 8u);
    EXPECT_EQ(heap.freeRuns(), (Runs{{12, 4}}));

    ASSERT_TRUE(heap.free(4, 4));
    // (12, 4) and (4, 4) fit equally well; (12, 4) was recorded first.
    EXPECT_EQ(heap.allocate(2), 12u);
    // Two of the four slots at 12 were taken, so the rest of that run starts at 12 + 2 = 14.
    EXPECT_EQ(heap.freeRuns(), (Runs{{4, 4}, {14, 2}}));

    // Slots 0..3 touch the free run at 4 and join it as (0, 8); the run at 14 stays apart.
    ASSERT_TRUE(heap.free(0, 4));
    EXPECT_EQ(heap.freeRuns(), (Runs{{0, 8}, {14, 2}}));
    ASSERT_TRUE(heap.free(8, 4));
    EXPECT_EQ(heap.freeRuns(), (Runs{{0, 12}, {14, 2}}));
    EXPECT_EQ(heap.getFreeCount(), 14u);

    // This range touches free runs on both sides, (0, 12) and (14, 2), so three pieces become one.
    ASSERT_TRUE(heap.free(12, 2));
    EXPECT_EQ(heap.freeRuns(), (Runs{{0, 16}}));
    EXPECT_EQ(heap.getFreeCount(), 16u);
}

TEST(D3D12DescriptorRanges, RequestsThatCannotBeMetAnswerNoSpace) {
    D3D12DescriptorRanges heap(16);
    EXPECT_EQ(heap.allocate(17), none);
    EXPECT_EQ(heap.getFreeCount(), 16u);

    // Ten free slots in runs of 6 and 4: enough in all, no run of 8.
    ASSERT_EQ(heap.allocate(6), 0u);
    ASSERT_EQ(heap.allocate(4), 6u);
    // Runs (0, 6) and (10, 6) are now free: 12 slots in all, yet neither holds 8.
    ASSERT_TRUE(heap.free(0, 6));
    EXPECT_EQ(heap.allocate(8), none);
    EXPECT_EQ(heap.freeRuns(), (Runs{{0, 6}, {10, 6}}));

    // A run that fits exactly is emptied without a zero-length run left;
    // (10, 6) was recorded before the released (0, 6).
    EXPECT_EQ(heap.allocate(6), 10u);
    EXPECT_EQ(heap.freeRuns(), (Runs{{0, 6}}));
    EXPECT_EQ(heap.allocate(6), 0u);
    EXPECT_EQ(heap.freeRuns(), Runs{});
    EXPECT_EQ(heap.getFreeCount(), 0u);
    EXPECT_EQ(heap.allocate(1), none);

    // A heap of zero slots has no run at all, not one of length zero.
    D3D12DescriptorRanges failed(0);
    EXPECT_EQ(failed.allocate(1), none);
    EXPECT_EQ(failed.freeRuns(), Runs{});
}

// In the wrapping case 12 + 0xFFFFFFF8 is 4 in 32 bits, an end that seems to lie inside the heap.
// In the covering case the end slots 6 and 13 are both in use, so a check of the ends alone would
// miss the free run between them.
TEST(D3D12DescriptorRanges, ReleasesOfRangesNotInUseAreRefused) {
    struct Case {
        const char* what;
        std::uint32_t offset;
        std::uint32_t count;
    };
    // In use: 0..7 and 12..15; free: 8..11.
    const Case cases[] = {
        {"a free run released again", 8, 4},
        {"part of a free run", 9, 2},
        {"a range reaching into a free run", 6, 4},
        {"a range reaching out of one", 10, 4},
        {"a range covering a free run", 6, 8},
        {"past the end of the heap", 14, 4},
        {"outside the heap", 20, 2},
        {"a range whose end wraps around", 12, 0xFFFFFFF8u},
        {"nothing", 0, 0},
    };
    // A fresh heap per case keeps one wrongly accepted release from spoiling the next case.
    for (const Case& c : cases) {
        D3D12DescriptorRanges heap(16);
        ASSERT_EQ(heap.allocate(8), 0u);
        ASSERT_EQ(heap.allocate(4), 8u);
        ASSERT_EQ(heap.allocate(4), 12u);
        ASSERT_TRUE(heap.free(8, 4));
        // Capture starts after the setup calls, so the text read back comes from the refused
        // release alone.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(heap.free(c.offset, c.count)) << c.what;
        EXPECT_NE(testing::internal::GetCapturedStderr().find("was not released"), std::string::npos) << c.what;
        EXPECT_EQ(heap.freeRuns(), (Runs{{8, 4}})) << c.what;
        EXPECT_EQ(heap.getFreeCount(), 4u) << c.what;
        // What is in use still goes back as it was taken.
        EXPECT_TRUE(heap.free(0, 8)) << c.what;
        EXPECT_TRUE(heap.free(12, 4)) << c.what;
        EXPECT_EQ(heap.freeRuns(), (Runs{{0, 16}})) << c.what;
    }
}

// A slot map with its own record of runs: best fit by linear search, ties to
// the run recorded earliest, merging by looking at the slots either side.
class ReferenceHeap {
public:
    // The whole heap is one run at offset 0 with stamp 0, the oldest.
    explicit ReferenceHeap(std::uint32_t capacity) : used(capacity, false) { runs[0] = {capacity, stamp++}; }

    std::uint32_t allocate(std::uint32_t count) {
        auto best = runs.end();
        for (auto it = runs.begin(); it != runs.end(); ++it) {
            if (it->second.count < count) {
                continue;
            }
            // A shorter run wins; between equal lengths the lower stamp, meaning the older record,
            // wins.
            if (best == runs.end() || it->second.count < best->second.count ||
                (it->second.count == best->second.count && it->second.stamp < best->second.stamp)) {
                best = it;
            }
        }
        if (best == runs.end()) {
            return D3D12DescriptorRanges::NoSpace;
        }
        // Offset and size are copied out first because erasing the run invalidates the iterator.
        std::uint32_t offset = best->first;
        std::uint32_t size = best->second.count;
        runs.erase(best);
        // What is left over gets a new stamp, so it loses later ties to runs that were there
        // before. An exact fit records nothing.
        if (size > count) {
            runs[offset + count] = {size - count, stamp++};
        }
        for (std::uint32_t i = offset; i < offset + count; i++) {
            used[i] = true;
        }
        return offset;
    }

    // Does no checking of its own: the range must be in use, which the random test ensures by
    // releasing here after the real heap has accepted the same range.
    void free(std::uint32_t offset, std::uint32_t count) {
        for (std::uint32_t i = offset; i < offset + count; i++) {
            used[i] = false;
        }
        std::uint32_t start = offset;
        while (start > 0 && !used[start - 1]) {
            start--;
        }
        std::uint32_t end = offset + count;
        while (end < used.size() && !used[end]) {
            end++;
        }
        // Drops the records of the neighbours now swallowed, found by their start lying in [start,
        // end).
        for (auto it = runs.begin(); it != runs.end();) {
            it = it->first >= start && it->first < end ? runs.erase(it) : std::next(it);
        }
        // The merged run counts as newly recorded, even if it grew from an old one.
        runs[start] = {end - start, stamp++};
    }

    // The map is keyed by offset, so runs come out in the order the comparison needs.
    Runs freeRuns() const {
        Runs answer;
        for (const auto& [offset, run] : runs) {
            answer.emplace_back(offset, run.count);
        }
        return answer;
    }

private:
    struct Run {
        std::uint32_t count;
        std::uint64_t stamp;
    };
    // One flag per slot, read to find how far a released range can grow.
    std::vector<bool> used;
    std::map<std::uint32_t, Run> runs;
    std::uint64_t stamp = 0;
};

TEST(D3D12DescriptorRanges, RandomRunsMatchAReferenceHeap) {
    constexpr std::uint32_t capacity = 256;
    for (std::uint32_t seed = 1; seed <= 8; seed++) {
        std::mt19937 random(seed);
        D3D12DescriptorRanges heap(capacity);
        ReferenceHeap reference(capacity);
        std::vector<std::pair<std::uint32_t, std::uint32_t>> held;
        for (int step = 0; step < 3000; step++) {
            // Nothing can be released while nothing is held; otherwise about 45 steps in 100
            // release.
            bool release = !held.empty() && random() % 100 < 45;
            if (release) {
                std::size_t pick = random() % held.size();
                auto [offset, count] = held[pick];
                held.erase(held.begin() + static_cast<std::ptrdiff_t>(pick));
                ASSERT_TRUE(heap.free(offset, count)) << "seed " << seed << " step " << step;
                reference.free(offset, count);
            } else {
                // About one request in four may ask for up to 64 slots, the others for up to 8,
                // which mixes long and short runs.
                std::uint32_t count = 1 + random() % (random() % 4 == 0 ? 64 : 8);
                std::uint32_t offset = heap.allocate(count);
                ASSERT_EQ(offset, reference.allocate(count)) << "seed " << seed << " step " << step;
                if (offset != D3D12DescriptorRanges::NoSpace) {
                    held.emplace_back(offset, count);
                }
            }
            ASSERT_EQ(heap.freeRuns(), reference.freeRuns()) << "seed " << seed << " step " << step;
            // The count in use is summed afresh from the held ranges, independent of both heaps.
            std::uint32_t inUse = 0;
            for (const auto& range : held) {
                inUse += range.second;
            }
            ASSERT_EQ(heap.getFreeCount(), capacity - inUse);
        }
    }
}

TEST(D3D12DescriptorRanges, ThreadsShareOneHeap) {
    constexpr std::uint32_t capacity = 4096;
    D3D12DescriptorRanges heap(capacity);
    std::vector<std::thread> threads;
    // Bytes rather than bool: vector<bool> packs flags into shared words, and threads writing
    // their own flag would then race.
    std::vector<std::uint8_t> overlap(4, 0);
    for (std::uint8_t t = 0; t < 4; t++) {
        // t is copied because the loop goes on changing it; the heap and the flags outlive the
        // threads, which are joined below.
        threads.emplace_back([&heap, &overlap, t] {
            std::mt19937 random(t + 1u);
            std::vector<std::pair<std::uint32_t, std::uint32_t>> held;
            for (int step = 0; step < 2000; step++) {
                if (!held.empty() && random() % 2 == 0) {
                    auto [offset, count] = held.back();
                    held.pop_back();
                    // A refusal means that part of a range this thread holds was already free, so
                    // two threads had been given the same slots.
                    if (!heap.free(offset, count)) {
                        overlap[t] = 1;
                    }
                } else {
                    std::uint32_t count = 1 + random() % 16;
                    std::uint32_t offset = heap.allocate(count);
                    if (offset != D3D12DescriptorRanges::NoSpace) {
                        held.emplace_back(offset, count);
                    }
                }
            }
            // Each thread returns what it still holds, so the heap must end as one full run.
            for (const auto& [offset, count] : held) {
                if (!heap.free(offset, count)) {
                    overlap[t] = 1;
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(overlap, std::vector<std::uint8_t>(4, 0));
    EXPECT_EQ(heap.getFreeCount(), capacity);
    EXPECT_EQ(heap.freeRuns(), (Runs{{0, capacity}}));
}

} // namespace
} // namespace d3d12_descriptor_ranges_cases
} // namespace kestra
