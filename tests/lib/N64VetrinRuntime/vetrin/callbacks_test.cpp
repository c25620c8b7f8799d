/*
 * Checks that the host's callback tables are copied in, that empty tables are harmless, and that
 * preinit starts the system layer through them. The host functions append to one shared log, whose
 * order the tests compare. In the preinit test the tables go in first, then the fake renderer,
 * then the threads start; shutdown runs the other way, with the threads joined before the tables
 * are emptied.
 */
#include "vetrin/events_testing.hpp"
#include "fake_renderer.hpp"

#include "vetrin/callbacks.hpp"
#include "vetrin/error.hpp"
#include "vetrin/rsp_tasks.hpp"
#include "vetrin/threads.hpp"
#include "vetrin/timers.hpp"
#include "zarn/errors.hpp"

#include "guest_machine.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <mutex>

namespace {

using testing::ElementsAre;

// What the host's slots saw, in order.
std::mutex host_mutex;
// Guarded by host_mutex, since callbacks may arrive from threads that preinit starts.
std::vector<std::string> host_calls;
std::atomic<int> retraces{0};

void host_note(std::string line) {
    std::lock_guard lock(host_mutex);
    host_calls.push_back(std::move(line));
}
// Returns a copy made under the lock, so the caller can compare it while other threads still add
// lines.
std::vector<std::string> host_seen() {
    std::lock_guard lock(host_mutex);
    return host_calls;
}

void host_set_frequency(std::uint32_t rate) {
    host_note("set_frequency " + std::to_string(rate));
}
void host_gfx_init() {
    host_note("gfx_init");
}
// Retraces are only counted: how many happen depends on timing, and logging them would upset the
// exact order checked below.
void host_vi() {
    retraces++;
}
void host_rsp_init() {
    host_note("rsp_init");
}
bool host_run_task(std::uint8_t*, const OSTask*) {
    return true;
}
void host_box(const char* text) {
    host_note(std::string("box ") + text);
}
std::string host_thread_name(std::uint32_t) {
    return "game";
}

TEST(Callbacks, TablesAreStoredAsCopies) {
    vetrin::RspCallbacks rsp{&host_rsp_init, &host_run_task};
    vetrin::RendererCallbacks renderer{nullptr, nullptr};
    vetrin::AudioCallbacks audio{nullptr, nullptr, &host_set_frequency};
    vetrin::InputCallbacks input{};
    vetrin::GfxCallbacks gfx{};
    vetrin::EventCallbacks events{&host_vi, &host_gfx_init};
    vetrin::ErrorCallbacks error{&host_box};
    vetrin::ThreadCallbacks threads{&host_thread_name};
    host_calls.clear();
    vetrin::set_callbacks(&rsp, &renderer, &audio, &input, &gfx, &events, &error, &threads);
    // Empties the caller's tables after they were handed over; the calls below would find null
    // functions if only pointers had been kept.
    rsp = {};
    audio = {};
    events = {};
    error = {};

    vetrin::rsp_init();
    EXPECT_TRUE(vetrin::rsp_run_task(nullptr, nullptr));
    EXPECT_EQ(vetrin::audio_callbacks().set_frequency, &host_set_frequency);
    EXPECT_EQ(vetrin::event_callbacks().vi_callback, &host_vi);
    // The message also goes to standard error; capturing it keeps the test output clear.
    testing::internal::CaptureStderr();
    zarn::show_error_message("shown");
    testing::internal::GetCapturedStderr();
    EXPECT_THAT(host_seen(), ElementsAre("rsp_init", "box shown"));

    // Empty tables: nothing is called and a task without a runner fails.
    vetrin::set_callbacks(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    host_calls.clear();
    vetrin::rsp_init();
    // Without a runner the answer is false, so a caller cannot take the task as done.
    EXPECT_FALSE(vetrin::rsp_run_task(nullptr, nullptr));
    EXPECT_EQ(vetrin::get_error_callback(), nullptr);
    EXPECT_TRUE(host_seen().empty());
}

TEST(Preinit, StartsTheOsLayerOnTheCallingThread) {
    zarn::test::GuestMachine machine;
    vetrin::test::FakeRuntime runtime;
    // Clears event state from earlier tests before the threads start using it.
    vetrin::reset_events();
    const vetrin::RspCallbacks rsp{&host_rsp_init, &host_run_task};
    const vetrin::AudioCallbacks audio{nullptr, nullptr, &host_set_frequency};
    const vetrin::EventCallbacks events{&host_vi, &host_gfx_init};
    host_calls.clear();
    retraces = 0;
    vetrin::set_callbacks(&rsp, nullptr, &audio, nullptr, nullptr, &events, nullptr, nullptr);
    // After the tables, which left the renderer table empty.
    vetrin::test::FakeRenderer installed;

    vetrin::preinit(machine.rdram(), vetrin::NativeWindow{});
    EXPECT_TRUE(vetrin::is_game_thread());
    // The VI thread clears the two placeholder frames in turn.
    EXPECT_TRUE(installed.wait_for("dummy 0x80700000"));
    EXPECT_TRUE(installed.wait_for("dummy 0x80725800"));
    EXPECT_GE(retraces.load(), 1);
    // The order is part of the check: graphics first, then RSP, then audio at its starting rate.
    EXPECT_THAT(host_seen(), ElementsAre("gfx_init", "rsp_init", "set_frequency 48000"));

    // The exit request and the signal must come before the joins, or the threads would keep
    // running and the joins would wait for ever. The tables are emptied only once nothing can call
    // through them.
    runtime.request_exit();
    runtime.signal_shutdown();
    vetrin::join_event_threads();
    vetrin::stop_timer_thread();
    vetrin::set_game_thread_flag(false);
    vetrin::set_callbacks(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    // The join has finished, so the renderer's last call must be its own teardown.
    EXPECT_EQ(installed.calls().back(), "destroy");
    vetrin::test::drop_gfx_actions();
    vetrin::reset_events();
}

} // namespace
