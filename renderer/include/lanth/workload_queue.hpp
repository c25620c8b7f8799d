#pragma once

// The four-entry ring of workloads. The State fills the entry at the write
// cursor and advances the cursor at each full sync; a consumer moves the read
// cursor as it finishes entries. The consuming thread is not part of this
// object yet: whoever consumes calls finishWorkload.

#include "lanth/workload.hpp"

#include <array>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace Lanth {

class WorkloadQueue {
public:
    static constexpr std::uint32_t Size = 4;
    static constexpr std::int32_t NoRepeat = -1;

    WorkloadQueue();

    Workload& currentWorkload() { return workloads[writeCursor]; }
    // Waits while the ring is full, then moves the write cursor on.
    void advanceToNextWorkload();
    // The consumer's side: the entry at the read cursor (or the repeated one) is done.
    void finishWorkload();
    std::uint32_t previousWorkloadIndex() const { return (writeCursor - 1) & (Size - 1); }
    // The consumer processes the previously written workload again.
    void repeatLastWorkload();
    // Returns once the consumer is between workloads.
    void waitForIdle();
    // Blocks until the consumer has processed id.
    void waitForWorkloadId(std::uint64_t id);

    std::array<Workload, Size> workloads;
    std::uint32_t writeCursor = 0;
    std::uint32_t readCursor = 0;
    std::int32_t repeatIndex = NoRepeat;
    std::uint64_t processedId = 0;

private:
    std::mutex mutex;
    std::condition_variable condition;
};

} // namespace Lanth
