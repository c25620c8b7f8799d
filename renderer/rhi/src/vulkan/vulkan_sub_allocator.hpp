#pragma once

// Placement of ranges inside one block of device memory. Knows nothing of
// Vulkan: offsets and sizes in bytes.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>

namespace kestra {

class VulkanSubAllocator {
public:
    explicit VulkanSubAllocator(std::uint64_t size) : blockSize(size) {}
    virtual ~VulkanSubAllocator() = default;

    // Offset of a new range of size bytes aligned to alignment, or none.
    virtual std::optional<std::uint64_t> allocate(std::uint64_t size, std::uint64_t alignment) = 0;
    // Frees the range that starts at offset; an unknown offset is ignored.
    virtual void free(std::uint64_t offset) = 0;
    virtual bool empty() const = 0;
    virtual std::uint64_t usedBytes() const = 0;

    std::uint64_t size() const { return blockSize; }

    // The general algorithm, or the linear one (stack and ring use).
    static std::unique_ptr<VulkanSubAllocator> create(std::uint64_t size, bool linear);

protected:
    std::uint64_t blockSize;
};

// Best fit over an offset-ordered free list; freed ranges merge with their
// free neighbours.
class VulkanGeneralSubAllocator final : public VulkanSubAllocator {
public:
    explicit VulkanGeneralSubAllocator(std::uint64_t size);
    std::optional<std::uint64_t> allocate(std::uint64_t size, std::uint64_t alignment) override;
    void free(std::uint64_t offset) override;
    bool empty() const override { return used.empty(); }
    std::uint64_t usedBytes() const override { return usedTotal; }
    std::size_t freeRangeCount() const { return freeRanges.size(); }

private:
    std::map<std::uint64_t, std::uint64_t> freeRanges; // offset -> size
    std::map<std::uint64_t, std::uint64_t> used;       // offset -> size
    std::uint64_t usedTotal = 0;
};

// Ranges are placed one after the other. Freeing the newest range gives its
// space back at once (stack use); freeing the oldest lets later ranges wrap
// round to the block's start (ring use); a range freed in the middle is
// reclaimed when the ranges beside it are gone.
class VulkanLinearSubAllocator final : public VulkanSubAllocator {
public:
    explicit VulkanLinearSubAllocator(std::uint64_t size) : VulkanSubAllocator(size) {}
    std::optional<std::uint64_t> allocate(std::uint64_t size, std::uint64_t alignment) override;
    void free(std::uint64_t offset) override;
    bool empty() const override { return ranges.empty(); }
    std::uint64_t usedBytes() const override { return usedTotal; }

private:
    struct Range {
        std::uint64_t offset;
        std::uint64_t size;
        bool live;
    };
    void trim();

    std::deque<Range> ranges;     // in placement order
    std::size_t wrappedCount = 0; // ranges at the back that wrapped to the start
    std::uint64_t usedTotal = 0;
};

} // namespace kestra
