/*
 * Asks an already loaded capture tool for a multi-frame capture a set time after the trigger is
 * started. start_capture_trigger fetches the API table and stores it in an atomic before it starts
 * the detached thread, which sleeps, reads the table back and calls through it. Without the tool
 * no thread starts and nothing is printed.
 */
#include "zarn_host/capture_trigger.hpp"

#include "whole_number.hpp"
#include "zarn_host/capture_api.hpp"
#include "zarn_host/diagnostic_sleep.hpp"

#include "platform/dynamic_library.hpp"
#include "platform/threads.hpp"
#include "platform/debug_switches.hpp"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace zarn_host {

namespace {

using namespace std::chrono_literals;

constexpr int default_capture_delay = 8;
constexpr std::uint32_t frames_per_capture = 12;

std::atomic<CaptureApi*> capture_api{nullptr};
// The tool's library stays referenced while its API is in use.
std::atomic<platform::LibraryHandle> capture_library{nullptr};

CaptureApi* take_capture_api() {
    platform::LibraryHandle library = platform::find_loaded_library(platform::capture_tool_library_name());
    if (library == nullptr) {
        return nullptr;
    }
    auto get_api = reinterpret_cast<CaptureGetApi>(platform::find_symbol(library, capture_api_entry));
    void* api = nullptr;
    // The entry must both return 1 and fill the pointer; on any other outcome the library
    // reference is given back before returning null.
    if (get_api == nullptr || get_api(capture_api_version, &api) != 1 || api == nullptr) {
        platform::close_library(library);
        return nullptr;
    }
    platform::LibraryHandle expected = nullptr;
    // The first successful call parks its handle here for the rest of the run, so the table
    // outlives this function for the detached thread; a later call finds the slot taken.
    if (!capture_library.compare_exchange_strong(expected, library)) {
        platform::close_library(library); // already referenced by an earlier call
    }
    return static_cast<CaptureApi*>(api);
}

} // namespace

int capture_delay_from(const char* text) {
    const std::optional<int> value = whole_number<int>(text);
    return value && *value > 0 ? *value : default_capture_delay;
}

std::optional<int> start_capture_trigger() {
    CaptureApi* api = take_capture_api();
    if (api == nullptr) {
        return std::nullopt;
    }
    capture_api.store(api);
    const int delay = capture_delay_from(platform::debug_switches::text(platform::debug_switches::capture_delay));
    std::fprintf(stderr, "[qzv][renderdoc] in-app API active; capture will trigger at t+%ds\n", delay);
    platform::start_thread(capture_trigger_thread, delay).detach();
    return delay;
}

void capture_trigger_thread(int delay_seconds) {
    diagnostic_sleep(std::chrono::seconds(delay_seconds));
    CaptureApi* api = capture_api.load();
    if (api == nullptr) {
        return;
    }
    std::fputs("[qzv][renderdoc] triggering capture NOW\n", stderr);
    if (api->trigger_multi_frame_capture != nullptr) {
        api->trigger_multi_frame_capture(frames_per_capture);
    }
    // The trigger call only requests the next 12 frames, so the count is read after a pause; a
    // slower capture may not be in it yet.
    diagnostic_sleep(2s);
    const unsigned captures = api->get_num_captures != nullptr ? api->get_num_captures() : 0;
    std::fprintf(stderr, "[qzv][renderdoc] captures so far: %u\n", captures);
}

} // namespace zarn_host
