// Answers the capture API entry like the real tool and counts what it is asked.

#include "zarn_host/capture_api.hpp"

#include <atomic>

namespace {

// Atomic because the trigger's thread writes these while the test's thread reads them.
std::atomic<std::uint32_t> captures{0};
std::atomic<std::uint32_t> frames_asked{0};

void trigger_multi_frame_capture(std::uint32_t frame_count) {
    // Stored before the count goes up, so a reader that sees the new capture also sees its frame
    // count.
    frames_asked.store(frame_count);
    captures.fetch_add(1);
}

std::uint32_t get_num_captures() {
    return captures.load();
}

zarn_host::CaptureApi api = [] {
    // Value-initialised: entries not set below stay null.
    zarn_host::CaptureApi table{};
    table.trigger_multi_frame_capture = trigger_multi_frame_capture;
    table.get_num_captures = get_num_captures;
    return table;
}();

} // namespace

// Unmangled and exported for lookup by name. A different version or a null out gives 0 and writes
// nothing.
extern "C" __attribute__((visibility("default"))) int RENDERDOC_GetAPI(int version, void** out) {
    if (version != zarn_host::capture_api_version || out == nullptr) {
        return 0;
    }
    *out = &api;
    return 1;
}

extern "C" __attribute__((visibility("default"))) std::uint32_t fake_capture_frames_asked() {
    return frames_asked.load();
}

extern "C" __attribute__((visibility("default"))) std::uint32_t fake_capture_count() {
    return captures.load();
}
