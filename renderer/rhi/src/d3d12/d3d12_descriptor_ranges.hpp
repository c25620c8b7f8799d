#pragma once

// The free runs of a descriptor heap: which slots descriptor sets and
// framebuffers may take. Best fit from a size index, merging with both
// neighbours through an offset index, so two free runs never touch.

#include <cstdint>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace kestra {

class D3D12DescriptorRanges {
public:
    // Answer of allocate when no run fits.
    static constexpr std::uint32_t NoSpace = 0xFFFFFFFFu;

    // A heap of capacity slots, all free; a heap that could not be made
    // passes 0 and every allocation fails.
    explicit D3D12DescriptorRanges(std::uint32_t capacity);

    // First slot of count contiguous free slots, or NoSpace.
    std::uint32_t allocate(std::uint32_t count);

    // Gives back a range as it was allocated. A range that is not wholly in
    // use (released twice, overlapping a free run, or outside the heap) is
    // refused with a message and changes nothing.
    bool free(std::uint32_t offset, std::uint32_t count);

    std::uint32_t getCapacity() const { return capacity; }
    std::uint32_t getFreeCount() const;
    // The free runs as (first slot, count), by offset.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> freeRuns() const;

private:
    // Count to first slot; each run's entry is found again from the offset index.
    using SizeIndex = std::multimap<std::uint32_t, std::uint32_t>;
    struct Run {
        std::uint32_t count = 0;
        SizeIndex::iterator bySize;
    };
    using OffsetIndex = std::map<std::uint32_t, Run>;

    void addRun(std::uint32_t offset, std::uint32_t count);
    void eraseRun(OffsetIndex::iterator run);

    std::uint32_t capacity = 0;
    std::uint32_t freeCount = 0;
    OffsetIndex byOffset;
    SizeIndex bySize;
    mutable std::mutex mutex;
};

} // namespace kestra
