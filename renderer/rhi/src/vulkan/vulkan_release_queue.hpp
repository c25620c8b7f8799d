#pragma once

// Deferred destruction of GPU objects. The device numbers its submissions;
// each object records the number of the last submission that used it. When
// its owner destroys it, the native release waits until nothing refers to the
// object any more (command lists that recorded it, descriptor sets and
// framebuffers that hold it, views of it) and is then handed to this queue,
// which runs it once the GPU has finished that submission (at once for an
// object no pending submission uses). Releases run in the order they were
// handed in, so a parent destroyed after its children is never released
// before them.

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <mutex>

namespace kestra {

class VulkanReleaseQueue;

// The shared part of one GPU object: the submission number it was last used
// by (0 for never) and how many holders still refer to its native objects.
// Its owner and every holder keep a Ref; stamps and references stay valid
// however long the owner is gone.
class VulkanSubmissionUse {
public:
    class Ref {
    public:
        Ref() = default;
        Ref(const Ref& other) : use(other.use) { retain(); }
        Ref(Ref&& other) noexcept : use(other.use) { other.use = nullptr; }
        Ref& operator=(Ref other) noexcept {
            std::swap(use, other.use);
            return *this;
        }
        ~Ref() { reset(); }

        // Lets go of the object; the last holder hands its release to the queue.
        void reset();
        const VulkanSubmissionUse* get() const { return use; }
        const VulkanSubmissionUse* operator->() const { return use; }
        explicit operator bool() const { return use != nullptr; }
        bool operator==(const Ref& other) const { return use == other.use; }

    private:
        friend class VulkanSubmissionUse;
        explicit Ref(VulkanSubmissionUse* created) : use(created) {}
        void retain() const {
            if (use != nullptr) {
                use->holders.fetch_add(1, std::memory_order_relaxed);
            }
        }

        VulkanSubmissionUse* use = nullptr;
    };

    // The owner's reference to a new object whose release goes to releases.
    static Ref create(VulkanReleaseQueue& releases);

    // Bookkeeping only, so it may be stamped through a const object.
    void markUsed(std::uint64_t submission) const {
        std::uint64_t seen = lastUse.load(std::memory_order_relaxed);
        while (seen < submission && !lastUse.compare_exchange_weak(seen, submission, std::memory_order_relaxed)) {
        }
    }
    std::uint64_t lastSubmission() const { return lastUse.load(std::memory_order_relaxed); }

    // Called by the owner once, as it lets go of its own reference: what frees
    // the native objects when the last holder is gone.
    static void releaseWith(Ref& owner, std::function<void()> releaseNative);

private:
    explicit VulkanSubmissionUse(VulkanReleaseQueue& queue) : releases(queue) {}

    mutable std::atomic<std::uint64_t> lastUse{0};
    mutable std::atomic<std::uint32_t> holders{1};
    VulkanReleaseQueue& releases;
    std::function<void()> releaseNative;
};

class VulkanReleaseQueue {
public:
    ~VulkanReleaseQueue() { releaseAll(); }

    // Runs release once submission lastUse has completed.
    void release(std::uint64_t lastUse, std::function<void()> release);
    // The GPU has finished every submission up to this number.
    void completedUpTo(std::uint64_t submission);
    // The same without running anything and without a lock; true when some
    // release is now ready, for completedUpTo to run.
    bool noteCompleted(std::uint64_t submission);
    // The device is idle: runs every release still waiting.
    void releaseAll();
    std::uint64_t completedSubmission() const { return completed.load(); }

private:
    struct Pending {
        std::uint64_t submission;
        std::function<void()> release;
    };
    void runReady(std::unique_lock<std::mutex>& lock, std::uint64_t upTo);
    // The mutex is held.
    void publishFront();

    mutable std::mutex mutex;
    std::deque<Pending> pending;
    std::atomic<std::uint64_t> completed{0};
    // The submission the oldest waiting release waits for; none when nothing waits.
    std::atomic<std::uint64_t> frontSubmission{std::numeric_limits<std::uint64_t>::max()};
    bool running = false;
};

} // namespace kestra
