#include "lanth/workload_queue.hpp"

namespace Lanth {

WorkloadQueue::WorkloadQueue() {
    for (Workload& workload : workloads) {
        workload.reset();
    }
}

void WorkloadQueue::advanceToNextWorkload() {
    std::unique_lock lock(mutex);
    condition.wait(lock, [this] { return ((writeCursor + 1) & (Size - 1)) != readCursor; });
    writeCursor = (writeCursor + 1) & (Size - 1);
    condition.notify_all();
}

void WorkloadQueue::finishWorkload() {
    std::lock_guard lock(mutex);
    if (readCursor != writeCursor) {
        readCursor = (readCursor + 1) & (Size - 1);
    }
    condition.notify_all();
}

} // namespace Lanth
