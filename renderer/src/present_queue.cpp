/*
 * Coordinates a ring of presents between a writer and a presenter through one mutex and one
 * condition. A requested repeat goes ahead of queued entries, and changes wake all waiters because
 * they wait for different things.
 */
#include "lanth/present_queue.hpp"

namespace Lanth {

void PresentQueue::advanceToNextPresent() {
    std::unique_lock lock(mutex);
    // One slot stays unused so that equal cursors mean empty. The mask wraps correctly only if
    // Size is a power of two.
    condition.wait(lock, [this] { return ((writeCursor + 1) & (Size - 1)) != readCursor; });
    writeCursor = (writeCursor + 1) & (Size - 1);
    condition.notify_all();
}

void PresentQueue::repeatLastPresent() {
    std::lock_guard lock(mutex);
    repeatIndex = static_cast<std::int32_t>(previousPresentIndex());
    condition.notify_all();
}

void PresentQueue::waitForIdle() {
    std::lock_guard lock(mutex);
}

void PresentQueue::waitForPresentId(std::uint64_t id) {
    std::unique_lock lock(mutex);
    condition.wait(lock, [&] { return presentedId >= id; });
}

void PresentQueue::finishPresent() {
    std::lock_guard lock(mutex);
    if (repeatIndex != NoRepeat) {
        presentedId = presents[static_cast<std::uint32_t>(repeatIndex)].presentId;
        repeatIndex = NoRepeat;
    } else if (readCursor != writeCursor) {
        presentedId = presents[readCursor].presentId;
        readCursor = (readCursor + 1) & (Size - 1);
    }
    condition.notify_all();
}

} // namespace Lanth
