#pragma once

// The four-entry ring of presents. The State fills the entry at the write cursor
// on screen updates and advances the cursor; a consumer moves the read cursor
// as it finishes entries. The present thread is not part of this object yet:
// whoever consumes calls finishPresent.

#include "lanth/framebuffer_operation.hpp"
#include "lanth/vi.hpp"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

namespace Lanth {

struct Present {
    VI vi;
    // The displayed image's RDRAM bytes (16-bit and 32-bit VI modes only).
    std::vector<std::uint8_t> rdramImage;
    // Run by the present thread before it draws: RDRAM uploads made for this present.
    std::vector<FramebufferOperation> framebufferOperations;
    std::uint32_t debugFramebufferAddress = 0;
    bool debugFramebufferActive = false;
    bool paused = false;
    std::uint64_t presentId = 0;
    // The newest workload this present may show.
    std::uint64_t workloadId = 0;
};

class PresentQueue {
public:
    static constexpr std::uint32_t Size = 4;
    static constexpr std::int32_t NoRepeat = -1;

    Present& currentPresent() { return presents[writeCursor]; }
    // Waits while the ring is full, then moves the write cursor on.
    void advanceToNextPresent();
    std::uint32_t previousPresentIndex() const { return (writeCursor - 1) & (Size - 1); }
    // The consumer runs the previously written present again.
    void repeatLastPresent();
    // Returns once the consumer is between presents.
    void waitForIdle();
    // Blocks until the consumer has presented id.
    void waitForPresentId(std::uint64_t id);

    // The consumer's side: the entry at the read cursor (or the repeated one) is done.
    void finishPresent();

    std::array<Present, Size> presents;
    std::uint32_t writeCursor = 0;
    std::uint32_t readCursor = 0;
    std::int32_t repeatIndex = NoRepeat;
    std::uint64_t presentedId = 0;
    // Guards the present-side scratch textures against the present thread.
    std::mutex scratchMutex;
    // Presents ignore framebuffer render targets; nothing presents early.
    std::atomic<bool> ignoreFramebufferTargets{false};

private:
    std::mutex mutex;
    std::condition_variable condition;
};

} // namespace Lanth
