#pragma once

// The four-entry ring both queues hand their entries through. The renderer
// state fills the entry at the write cursor and advances; the queue's thread
// takes the entry at the read cursor; the release cursor trails the thread and
// the writer never moves onto it, so an entry the thread still holds (the
// workload kept for matching, the present being shown) is never written.

#include <array>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace Lanth {

template <typename Entry>
struct EntryRing {
    static constexpr std::uint32_t Size = 4;

    explicit EntryRing(std::uint32_t releaseStart) : releaseCursor(releaseStart) {}
    EntryRing(const EntryRing&) = delete;
    EntryRing& operator=(const EntryRing&) = delete;

    static constexpr std::uint32_t next(std::uint32_t cursor) { return (cursor + 1) & (Size - 1); }
    Entry& current() { return entries[writeCursor]; }
    std::uint32_t previousIndex() const { return writeCursor == 0 ? Size - 1 : writeCursor - 1; }

    // Waits while the next entry is the one the thread still holds, then moves on.
    void advance() {
        const std::uint32_t to = next(writeCursor);
        for (;;) {
            std::lock_guard lock(mutex);
            if (releaseCursor != to) {
                break;
            }
        }
        {
            std::lock_guard lock(mutex);
            writeCursor = to;
        }
        condition.notify_all();
    }

    // The thread takes the newest entry again.
    void repeatLast() {
        {
            std::lock_guard lock(mutex);
            readCursor = previousIndex();
        }
        condition.notify_all();
    }

    // With the mutex held: an entry waits at the read cursor.
    bool pending() const { return readCursor != writeCursor; }

    // With the mutex held: the entry at the read cursor, which moves on.
    std::uint32_t take() {
        const std::uint32_t index = readCursor;
        readCursor = next(readCursor);
        return index;
    }

    // The thread is done with its oldest entry.
    void release() {
        std::lock_guard lock(mutex);
        releaseCursor = next(releaseCursor);
    }

    // A queue without its thread retires the entry at the read cursor at once:
    // released unless it is a paused repeat, then published(entry) with the
    // mutex still held.
    template <typename Published>
    void finish(Published published) {
        std::lock_guard lock(mutex);
        if (!pending()) {
            return;
        }
        const Entry& entry = entries[take()];
        if (!entry.paused) {
            releaseCursor = next(releaseCursor);
        }
        published(entry);
    }

    std::array<Entry, Size> entries;
    std::uint32_t readCursor = 0;
    std::uint32_t writeCursor = 0;
    std::uint32_t releaseCursor;
    std::mutex mutex;
    std::condition_variable condition;
};

} // namespace Lanth
