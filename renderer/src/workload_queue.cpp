/*
 * A ring of workloads shared by a producer moving writeCursor and a consumer moving readCursor,
 * both under one mutex and condition. Equal cursors mean empty.
 */
#include "lanth/workload_queue.hpp"

namespace Lanth {

WorkloadQueue::WorkloadQueue() {
    for (Workload& workload : workloads) {
        workload.reset();
    }
}

void WorkloadQueue::advanceToNextWorkload() {
    std::unique_lock lock(mutex);
    // One slot stays unused so that a full ring differs from an empty one. The mask needs Size to
    // be a power of two.
    condition.wait(lock, [this] { return ((writeCursor + 1) & (Size - 1)) != readCursor; });
    writeCursor = (writeCursor + 1) & (Size - 1);
    condition.notify_all();
}

void WorkloadQueue::finishWorkload() {
    std::lock_guard lock(mutex);
    // A repeat reports its id again but leaves readCursor alone, so queued workloads keep their
    // turn.
    if (repeatIndex != NoRepeat) {
        processedId = workloads[static_cast<std::uint32_t>(repeatIndex)].workloadId;
        repeatIndex = NoRepeat;
    } else if (readCursor != writeCursor) {
        processedId = workloads[readCursor].workloadId;
        readCursor = (readCursor + 1) & (Size - 1);
    }
    condition.notify_all();
}

void WorkloadQueue::repeatLastWorkload() {
    std::lock_guard lock(mutex);
    repeatIndex = static_cast<std::int32_t>(previousWorkloadIndex());
    condition.notify_all();
}

void WorkloadQueue::waitForIdle() {
    std::lock_guard lock(mutex);
}

void WorkloadQueue::waitForWorkloadId(std::uint64_t id) {
    std::unique_lock lock(mutex);
    condition.wait(lock, [&] { return processedId >= id; });
}

} // namespace Lanth
