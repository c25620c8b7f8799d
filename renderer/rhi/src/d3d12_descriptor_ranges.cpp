/*
 * Hands out contiguous ranges of descriptor slots from a heap of fixed capacity and takes them
 * back, choosing the smallest run that fits. Free space is recorded twice: byOffset finds a run's
 * neighbours when a range is released, and bySize finds a run for a request. Both indexes and
 * freeCount change together under the mutex, so callers of allocate and free see them in
 * agreement.
 */
#include "d3d12/d3d12_descriptor_ranges.hpp"

#include <cstdio>
#include <iterator>

namespace kestra {

D3D12DescriptorRanges::D3D12DescriptorRanges(std::uint32_t heapCapacity)
    : capacity(heapCapacity), freeCount(heapCapacity) {
    if (capacity > 0) {
        addRun(0, capacity);
    }
}

// With the mutex held. A run already starting at offset stays as it is.
void D3D12DescriptorRanges::addRun(std::uint32_t offset, std::uint32_t count) {
    auto [run, inserted] = byOffset.try_emplace(offset, Run{count, {}});
    if (!inserted) {
        return;
    }
    // Equal sizes keep the order in which they were recorded.
    run->second.bySize = bySize.insert(bySize.upper_bound(count), {count, offset});
}

void D3D12DescriptorRanges::eraseRun(OffsetIndex::iterator run) {
    // The run holds its own iterator into bySize, so that entry has to go first; erasing from
    // byOffset destroys the iterator.
    bySize.erase(run->second.bySize);
    byOffset.erase(run);
}

std::uint32_t D3D12DescriptorRanges::allocate(std::uint32_t count) {
    std::lock_guard<std::mutex> lock(mutex);
    if (freeCount < count) {
        return NoSpace;
    }
    auto fit = bySize.lower_bound(count);
    // Enough slots may be free in total yet split up: free runs of 3 and 4 cannot serve a request
    // for 5.
    if (fit == bySize.end()) {
        return NoSpace;
    }
    std::uint32_t offset = fit->second;
    std::uint32_t size = fit->first;
    // Offset and size were copied out because this erase invalidates fit.
    eraseRun(byOffset.find(offset));
    if (size > count) {
        addRun(offset + count, size - count);
    }
    freeCount -= count;
    return offset;
}

bool D3D12DescriptorRanges::free(std::uint32_t offset, std::uint32_t count) {
    std::lock_guard<std::mutex> lock(mutex);
    auto next = byOffset.upper_bound(offset);
    auto previous = next == byOffset.begin() ? byOffset.end() : std::prev(next);
    // Summed in 64 bits, since offset plus count could wrap in 32 bits and slip under the
    // capacity.
    std::uint64_t end = std::uint64_t(offset) + count;
    bool outside = count == 0 || end > capacity;
    bool overlapsPrevious =
        previous != byOffset.end() && std::uint64_t(previous->first) + previous->second.count > offset;
    bool overlapsNext = next != byOffset.end() && next->first < end;
    if (outside || overlapsPrevious || overlapsNext) {
        std::fprintf(stderr, "Descriptor range (%u, %u) is not in use; it was not released.\n", offset, count);
        return false;
    }

    freeCount += count;
    std::uint32_t start = offset;
    std::uint32_t size = count;
    if (previous != byOffset.end() && previous->first + previous->second.count == offset) {
        start = previous->first;
        size += previous->second.count;
        eraseRun(previous);
    }
    // Here start + size already covers a merged previous run. With free runs (0, 10) and (20, 5),
    // freeing (10, 10) leaves the single run (0, 25).
    if (next != byOffset.end() && next->first == start + size) {
        size += next->second.count;
        eraseRun(next);
    }
    addRun(start, size);
    return true;
}

std::uint32_t D3D12DescriptorRanges::getFreeCount() const {
    std::lock_guard<std::mutex> lock(mutex);
    return freeCount;
}

std::vector<std::pair<std::uint32_t, std::uint32_t>> D3D12DescriptorRanges::freeRuns() const {
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> runs;
    for (const auto& [offset, run] : byOffset) {
        runs.emplace_back(offset, run.count);
    }
    return runs;
}

} // namespace kestra
