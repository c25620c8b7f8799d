/*
 * Places byte ranges inside a block of fixed size, with one of two strategies picked by create.
 * The general allocator searches a map of free ranges, splits the one it picks and merges
 * neighbours again on free. The linear one appends behind the newest range and wraps to offset 0
 * once the oldest ranges are gone. In both, the returned offset is the key that free takes back.
 */
#include "vulkan/vulkan_sub_allocator.hpp"

namespace kestra {

namespace {

std::uint64_t alignOffset(std::uint64_t offset, std::uint64_t alignment) {
    // Rounds up to a multiple, which need not be a power of two: offset 10 with alignment 8 gives
    // 17 / 8 * 8 = 16.
    return alignment <= 1 ? offset : (offset + alignment - 1) / alignment * alignment;
}

} // namespace

std::unique_ptr<VulkanSubAllocator> VulkanSubAllocator::create(std::uint64_t size, bool linear) {
    if (linear) {
        return std::make_unique<VulkanLinearSubAllocator>(size);
    }
    return std::make_unique<VulkanGeneralSubAllocator>(size);
}

VulkanGeneralSubAllocator::VulkanGeneralSubAllocator(std::uint64_t size) : VulkanSubAllocator(size) {
    if (size > 0) {
        freeRanges.emplace(0, size);
    }
}

std::optional<std::uint64_t> VulkanGeneralSubAllocator::allocate(std::uint64_t size, std::uint64_t alignment) {
    if (size == 0) {
        return std::nullopt;
    }
    auto best = freeRanges.end();
    std::uint64_t bestSize = 0;
    for (auto it = freeRanges.begin(); it != freeRanges.end(); ++it) {
        std::uint64_t start = alignOffset(it->first, alignment);
        std::uint64_t end = it->first + it->second;
        // The start < end test comes first because alignment can push start past the range, and
        // the unsigned subtraction would then wrap. On equal sizes the lowest offset wins.
        if (start < end && end - start >= size && (best == freeRanges.end() || it->second < bestSize)) {
            best = it;
            bestSize = it->second;
        }
    }
    if (best == freeRanges.end()) {
        return std::nullopt;
    }
    std::uint64_t rangeStart = best->first;
    std::uint64_t rangeEnd = best->first + best->second;
    std::uint64_t start = alignOffset(rangeStart, alignment);
    freeRanges.erase(best);
    // Padding skipped for alignment stays free as a range of its own.
    if (start > rangeStart) {
        freeRanges.emplace(rangeStart, start - rangeStart);
    }
    if (start + size < rangeEnd) {
        freeRanges.emplace(start + size, rangeEnd - start - size);
    }
    used.emplace(start, size);
    usedTotal += size;
    return start;
}

void VulkanGeneralSubAllocator::free(std::uint64_t offset) {
    auto found = used.find(offset);
    if (found == used.end()) {
        return;
    }
    std::uint64_t start = offset;
    std::uint64_t end = offset + found->second;
    usedTotal -= found->second;
    used.erase(found);

    // The range itself is in neither map here, so lower_bound finds the free range after it and
    // the entry before that is the one preceding it.
    auto next = freeRanges.lower_bound(start);
    if (next != freeRanges.end() && next->first == end) {
        end += next->second;
        next = freeRanges.erase(next);
    }
    if (next != freeRanges.begin()) {
        auto previous = std::prev(next);
        if (previous->first + previous->second == start) {
            start = previous->first;
            freeRanges.erase(previous);
        }
    }
    freeRanges.emplace(start, end - start);
}

std::optional<std::uint64_t> VulkanLinearSubAllocator::allocate(std::uint64_t size, std::uint64_t alignment) {
    // The size check matters for an empty block, where offset 0 is taken without a further test.
    if (size == 0 || size > blockSize) {
        return std::nullopt;
    }
    std::optional<std::uint64_t> placed;
    if (ranges.empty()) {
        placed = 0;
    } else {
        const Range& newest = ranges.back();
        std::uint64_t start = alignOffset(newest.offset + newest.size, alignment);
        // Before a wrap the space runs to the block's end, after it to the oldest range.
        std::uint64_t limit = wrappedCount > 0 ? ranges.front().offset : blockSize;
        if (start <= limit && limit - start >= size) {
            placed = start;
        } else if (wrappedCount == 0 && size <= ranges.front().offset) {
            placed = 0;
        }
    }
    if (!placed) {
        return std::nullopt;
    }
    bool wraps = !ranges.empty() && (wrappedCount > 0 || *placed < ranges.back().offset);
    ranges.push_back({*placed, size, true});
    if (wraps) {
        wrappedCount++;
    }
    usedTotal += size;
    return placed;
}

void VulkanLinearSubAllocator::free(std::uint64_t offset) {
    for (Range& range : ranges) {
        if (range.live && range.offset == offset) {
            range.live = false;
            usedTotal -= range.size;
            trim();
            return;
        }
    }
}

void VulkanLinearSubAllocator::trim() {
    // The newest ranges go first, so wrapped ones at the back are counted off before the front is
    // trimmed.
    while (!ranges.empty() && !ranges.back().live) {
        ranges.pop_back();
        if (wrappedCount > 0) {
            wrappedCount--;
        }
    }
    while (!ranges.empty() && !ranges.front().live) {
        ranges.pop_front();
        // Once every range before the wrap is gone, the wrapped ones lead.
        if (ranges.size() == wrappedCount) {
            wrappedCount = 0;
        }
    }
    if (ranges.empty()) {
        wrappedCount = 0;
    }
}

} // namespace kestra
