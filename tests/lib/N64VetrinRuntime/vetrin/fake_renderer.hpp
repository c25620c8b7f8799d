#pragma once

// A renderer context that records what the gfx thread asks of it, installed as
// the host's factory; and the runtime's exit flag, game-start state and
// shutdown semaphore as the OS layer's hooks see them.

#include "vetrin/events.hpp"
#include "vetrin/renderer_context.hpp"

#include <concurrentqueue/blockingconcurrentqueue.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace vetrin::test {

class FakeRenderer {
public:
    FakeRenderer();
    ~FakeRenderer();
    FakeRenderer(const FakeRenderer&) = delete;
    FakeRenderer& operator=(const FakeRenderer&) = delete;

    // The next context reports this set-up failure.
    void fail_setup(std::int32_t code, std::int32_t api);

    // Lines in call order: "create dev=0", "send_dl 0x<data_ptr>", "dummy 0x<fb>",
    // "screen origin=0x<origin>", "update_config <old> -> <new>", "shutdown", "destroy".
    std::vector<std::string> calls() const;
    // Waits a few seconds at most for a line at or after call number from;
    // false when it never came.
    bool wait_for(const std::string& line, std::size_t from = 0);

    // Run on the gfx thread inside the calls.
    std::function<void(const OSTask&)> on_send_dl;
    std::function<void(std::uint32_t)> on_dummy;
    std::function<void(const ViRegisters&)> on_screen;
    // What update_config answers.
    std::atomic<bool> config_changes{true};
    // The renderer's VI block at each update_screen.
    std::vector<ViRegisters> screens() const;

    // Used by the context.
    void record(std::string line);
    void record_screen(const ViRegisters& registers);
    std::int32_t setup_result = 0;
    std::int32_t chosen_api = renderer::api_vulkan;

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> calls_;
    std::vector<ViRegisters> screens_;
};

// The runtime state the OS layer reads through its hooks.
class FakeRuntime {
public:
    FakeRuntime();
    ~FakeRuntime();
    FakeRuntime(const FakeRuntime&) = delete;
    FakeRuntime& operator=(const FakeRuntime&) = delete;

    void set_game_started(bool started);
    void request_exit();
    void signal_shutdown();
};

// A graphics config with one value in every field.
renderer::GraphicsConfig config_of(std::uint32_t value);

// Empties the gfx action queue while no gfx thread runs.
void drop_gfx_actions();

// Messages a guest queue holds once the posted ones are delivered.
std::int32_t messages_held(std::uint8_t* rdram, std::uint32_t queue);

} // namespace vetrin::test
