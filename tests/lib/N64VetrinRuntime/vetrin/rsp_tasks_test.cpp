#include "fake_renderer.hpp"
#include "fault_probe.hpp"
#include "guest_threads.hpp"

#include "vetrin/callbacks.hpp"
#include "vetrin/error.hpp"
#include "vetrin/events.hpp"
#include "vetrin/events_testing.hpp"
#include "vetrin/message_queue.hpp"
#include "vetrin/renderer_context.hpp"
#include "vetrin/rsp_tasks.hpp"
#include "vetrin/rsp_tasks_testing.hpp"
#include "zarn/core/event_entries.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace {

using testing::ElementsAre;
using vetrin::test::drop_gfx_actions;

constexpr std::uint32_t task_record = 0x80340000u;

// Writes an OSTask of that type whose display or command list is at data.
void put_task(zarn::test::GuestMachine& machine, std::uint32_t address, std::uint32_t type, std::uint32_t data) {
    for (std::uint32_t i = 0; i < 16; i++) {
        machine.put_u32(address + 4 * i, 0);
    }
    machine.put_u32(address, type);
    machine.put_u32(address + 0x10, 0x80070000u);
    machine.put_u32(address + 0x18, 0x80071000u);
    machine.put_u32(address + 0x30, data);
}

void start_task(zarn::test::GuestMachine& machine, std::uint32_t address) {
    machine.ctx()->gpr[guest::a0] = static_cast<std::uint64_t>(static_cast<std::int32_t>(address));
    start_rsp_task_ctx(machine.rdram(), machine.ctx());
}

std::int32_t held(zarn::test::GuestMachine& machine, std::uint32_t queue) {
    return vetrin::test::messages_held(machine.rdram(), queue);
}

// The gfx thread alone, fed by the test.
class GfxThread : public vetrin::test::GuestThreadsTest {
protected:
    GfxThread() {
        vetrin::reset_events();
        vetrin::renderer::set_graphics_config(vetrin::renderer::GraphicsConfig{});
        drop_gfx_actions();
        // The first placeholder frame holds the gfx thread until the test releases it.
        renderer.on_dummy = [this](std::uint32_t framebuffer) {
            if (framebuffer == held_frame) {
                entered_.signal();
                vetrin::test::wait_or_die(release_, "the test's release");
            }
        };
    }
    ~GfxThread() override {
        if (gfx_.joinable()) {
            stop();
        }
        vetrin::handle_external_messages(rdram());
        vetrin::reset_events();
        drop_gfx_actions();
    }

    void start() {
        gfx_ = std::thread(vetrin::gfx_thread, rdram(), &ready_, vetrin::NativeWindow{});
        vetrin::test::wait_or_die(ready_, "the gfx thread");
    }
    void stop() {
        runtime.request_exit();
        runtime.signal_shutdown();
        gfx_.join();
    }

    // Holds the gfx thread inside a placeholder frame while the test queues more.
    static constexpr std::uint32_t held_frame = 0x80700000u;

    void hold_gfx_thread() {
        vetrin::post_gfx_action(vetrin::DummyWorkloadAction{held_frame});
        vetrin::test::wait_or_die(entered_, "the held frame");
    }
    void release_gfx_thread() { release_.signal(); }
    // The calls of the batch served after the held frame (called from before),
    // once its last call is there; a placeholder frame of its own marks its end.
    std::vector<std::string> served_batch(std::size_t before, const std::string& last) {
        if (!renderer.wait_for(last, before)) {
            ADD_FAILURE() << "no " << last;
            return {};
        }
        vetrin::post_gfx_action(vetrin::DummyWorkloadAction{0x80725800u});
        if (!renderer.wait_for("dummy 0x80725800", before)) {
            ADD_FAILURE() << "the batch did not end";
            return {};
        }
        const std::vector<std::string> calls = renderer.calls();
        return std::vector<std::string>(calls.begin() + static_cast<std::ptrdiff_t>(before) + 1, calls.end() - 1);
    }

    vetrin::test::FakeRenderer renderer;
    vetrin::test::FakeRuntime runtime;

private:
    std::thread gfx_;
    moodycamel::LightweightSemaphore ready_;
    moodycamel::LightweightSemaphore entered_;
    moodycamel::LightweightSemaphore release_;
};

TEST_F(GfxThread, SpDoneArrivesBeforeTheDisplayListIsReadAndDpDoneAfter) {
    std::uint32_t sp_queue = new_queue(4);
    std::uint32_t dp_queue = new_queue(4);
    vetrin::osSetEventMesg(rdram(), vetrin::os_event::sp, sp_queue, 0x67);
    vetrin::osSetEventMesg(rdram(), vetrin::os_event::dp, dp_queue, 0x68);
    std::int32_t sp_during = -1;
    std::int32_t dp_during = -1;
    renderer.on_send_dl = [&](const OSTask&) {
        sp_during = held(machine, sp_queue);
        dp_during = held(machine, dp_queue);
    };
    start();

    put_task(machine, task_record, vetrin::task_type_graphics, 0x80123450u);
    start_task(machine, task_record);
    // The gfx thread works on a copy: the game may reuse its record at once.
    machine.put_u32(task_record + 0x30, 0x80999990u);
    ASSERT_TRUE(renderer.wait_for("send_dl 0x80123450"));
    stop();

    EXPECT_EQ(sp_during, 1);
    EXPECT_EQ(dp_during, 0);
    EXPECT_EQ(held(machine, sp_queue), 1);
    EXPECT_EQ(held(machine, dp_queue), 1);
    EXPECT_EQ(vetrin::dp_done_count(), 1u);
    EXPECT_THAT(renderer.calls(), ElementsAre("create dev=0", "send_dl 0x80123450", "shutdown", "destroy"));
}

TEST_F(GfxThread, OnlyTheLastScreenUpdateOfABatchIsShownInItsPlace) {
    struct Case {
        const char* name;
        bool task_first;
        std::vector<std::string> served;
    };
    const Case cases[] = {
        {"update, task, update", true, {"send_dl 0x80123450", "screen origin=0x2"}},
        {"update, update, task", false, {"screen origin=0x2", "send_dl 0x80123450"}},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = renderer.calls().size();
        hold_gfx_thread();
        vetrin::ViRegisters older{};
        older.origin = 1;
        vetrin::ViRegisters later{};
        later.origin = 2;
        put_task(machine, task_record, vetrin::task_type_graphics, 0x80123450u);
        vetrin::post_gfx_action(vetrin::ScreenUpdateAction{0.0, older});
        if (c.task_first) {
            start_task(machine, task_record);
            vetrin::post_gfx_action(vetrin::ScreenUpdateAction{0.0, later});
        } else {
            vetrin::post_gfx_action(vetrin::ScreenUpdateAction{0.0, later});
            start_task(machine, task_record);
        }
        release_gfx_thread();
        EXPECT_EQ(served_batch(before, c.served.back()), c.served);
        EXPECT_EQ(renderer.screens().back(), later);
    }
}

TEST_F(GfxThread, OnlyTheLastPlaceholderFrameOfABatchIsDrawnInItsPlace) {
    start();
    const std::size_t before = renderer.calls().size();
    hold_gfx_thread();
    // Two retraces before the game starts, and a settings change between them.
    vetrin::ViRegisters first{};
    first.origin = 1;
    vetrin::ViRegisters second{};
    second.origin = 2;
    vetrin::post_gfx_action(vetrin::DummyWorkloadAction{0x80100000u});
    vetrin::post_gfx_action(vetrin::ScreenUpdateAction{0.0, first});
    vetrin::queue_update_config();
    vetrin::post_gfx_action(vetrin::DummyWorkloadAction{0x80200000u});
    vetrin::post_gfx_action(vetrin::ScreenUpdateAction{0.0, second});
    release_gfx_thread();
    EXPECT_THAT(served_batch(before, "screen origin=0x2"),
                ElementsAre("update_config 0 -> 0", "dummy 0x80200000", "screen origin=0x2"));
}

TEST_F(GfxThread, ExitEndsTheBatchBeingServed) {
    moodycamel::LightweightSemaphore drawing;
    moodycamel::LightweightSemaphore drawn;
    renderer.on_send_dl = [&](const OSTask&) {
        drawing.signal();
        vetrin::test::wait_or_die(drawn, "the test's release");
    };
    start();
    hold_gfx_thread();
    // One batch: a graphics task, then a retrace's placeholder frame and screen update.
    put_task(machine, task_record, vetrin::task_type_graphics, 0x80123450u);
    start_task(machine, task_record);
    vetrin::post_gfx_action(vetrin::DummyWorkloadAction{0x80100000u});
    vetrin::post_gfx_action(vetrin::ScreenUpdateAction{0.0, vetrin::ViRegisters{}});
    release_gfx_thread();
    vetrin::test::wait_or_die(drawing, "the graphics task");
    runtime.request_exit();
    drawn.signal();
    stop();
    EXPECT_THAT(renderer.calls(),
                ElementsAre("create dev=0", "dummy 0x80700000", "send_dl 0x80123450", "shutdown", "destroy"));
}

// What the VI thread posts before the game starts: a placeholder frame and a
// screen update on every 1/60 s deadline counted from its start. The update's
// origin numbers it, so that the renderer can tell when it was posted.
class PlaceholderRetrace {
public:
    using Clock = std::chrono::steady_clock;

    PlaceholderRetrace() : thread_([this] { run(); }) {}
    ~PlaceholderRetrace() { stop(); }
    PlaceholderRetrace(const PlaceholderRetrace&) = delete;
    PlaceholderRetrace& operator=(const PlaceholderRetrace&) = delete;

    void stop() {
        running_ = false;
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    Clock::time_point posted(std::uint32_t number) const {
        return Clock::time_point(Clock::duration(posted_[number].load(std::memory_order_acquire)));
    }

private:
    static constexpr std::uint32_t most = 2000;

    void run() {
        const Clock::time_point start = Clock::now();
        for (std::uint32_t n = 1; running_ && n < most; n++) {
            std::this_thread::sleep_until(start + n * std::chrono::nanoseconds(1000000000 / 60));
            vetrin::post_gfx_action(vetrin::DummyWorkloadAction{n % 2 != 0 ? 0x80700000u : 0x80725800u});
            vetrin::ViRegisters registers{};
            registers.origin = n;
            const Clock::time_point now = Clock::now();
            posted_[n].store(now.time_since_epoch().count(), std::memory_order_release);
            const double now_ms = std::chrono::duration<double, std::milli>(now.time_since_epoch()).count();
            vetrin::post_gfx_action(vetrin::ScreenUpdateAction{now_ms, registers});
        }
    }

    std::atomic<bool> running_{true};
    std::array<std::atomic<Clock::rep>, most> posted_{};
    std::thread thread_;
};

// A renderer that needs 25 ms for a frame against the retrace's 16.7 ms: what
// the window shows is never much older than the latest retrace, however long
// the program runs, and Exit does not wait for frames nobody will see. A busy
// machine can keep the renderer's frame from ending on time (its 25 ms sleep
// then lasts 100 ms and more); what a frame overran while a state waited to be
// shown is the machine's doing, not the gfx thread's, and is not counted in
// that state's age.
TEST_F(GfxThread, ARendererSlowerThanTheRetraceShowsACurrentStateAndExitsAtOnce) {
    using Clock = PlaceholderRetrace::Clock;
    using namespace std::chrono_literals;
    constexpr Clock::duration frame_time = 25ms;
    // Written on the gfx thread, read once it has ended: when each frame was
    // begun and ended, and when each state was shown.
    std::vector<std::pair<Clock::time_point, Clock::time_point>> drawn;
    renderer.on_dummy = [&](std::uint32_t) {
        const Clock::time_point begun = Clock::now();
        std::this_thread::sleep_for(frame_time);
        drawn.emplace_back(begun, Clock::now());
    };
    std::vector<std::pair<Clock::time_point, std::uint32_t>> shown;
    renderer.on_screen = [&](const vetrin::ViRegisters& registers) {
        shown.emplace_back(Clock::now(), registers.origin);
    };
    start();
    PlaceholderRetrace retrace;
    std::this_thread::sleep_for(10s);
    const Clock::time_point exit_pressed = Clock::now();
    stop();
    const Clock::duration exit_took = Clock::now() - exit_pressed;
    retrace.stop();

    EXPECT_LT(exit_took, 1s) << std::chrono::duration<double>(exit_took).count() << " s";
    // About one a frame; far fewer would mean the window stood still.
    ASSERT_GE(shown.size(), 100u);
    // How long the frames drawn between the two times ran past their 25 ms.
    const auto overrun_between = [&](Clock::time_point from, Clock::time_point to) {
        Clock::duration total{0};
        for (const auto& [begun, ended] : drawn) {
            const Clock::duration over = (ended - begun) - frame_time;
            if (ended > from && begun < to && over > Clock::duration::zero()) {
                total += std::min(over, std::min(ended, to) - std::max(begun, from));
            }
        }
        return total;
    };
    // How old each state was when the window showed it, and how long the
    // window went without a new one.
    Clock::duration oldest{0};
    Clock::duration oldest_overrun{0};
    std::uint32_t oldest_number = 0;
    Clock::duration longest_still{0};
    for (std::size_t i = 0; i < shown.size(); i++) {
        const Clock::time_point posted = retrace.posted(shown[i].second);
        const Clock::duration overrun = overrun_between(posted, shown[i].first);
        const Clock::duration age = shown[i].first - posted - overrun;
        if (age > oldest) {
            oldest = age;
            oldest_overrun = overrun;
            oldest_number = shown[i].second;
        }
        const Clock::time_point replaced = i + 1 < shown.size() ? shown[i + 1].first : exit_pressed;
        longest_still = std::max(longest_still, replaced - shown[i].first);
    }
    const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    EXPECT_LT(oldest, 100ms) << "retrace " << oldest_number << " was " << ms(oldest) << " ms old when shown, besides "
                             << ms(oldest_overrun) << " ms the renderer's frames overran meanwhile";
    EXPECT_LT(longest_still, 1s) << std::chrono::duration<double>(longest_still).count() << " s without a new state";
}

TEST_F(GfxThread, SettingsChangesAreAppliedAgainstTheKeptCopy) {
    vetrin::renderer::set_graphics_config(vetrin::test::config_of(1));
    drop_gfx_actions();
    start();
    renderer.config_changes = false;
    vetrin::renderer::set_graphics_config(vetrin::test::config_of(4));
    ASSERT_TRUE(renderer.wait_for("update_config 1 -> 4"));
    renderer.config_changes = true;
    vetrin::renderer::set_graphics_config(vetrin::test::config_of(6));
    ASSERT_TRUE(renderer.wait_for("update_config 1 -> 6"));
    vetrin::renderer::set_graphics_config(vetrin::test::config_of(0));
    ASSERT_TRUE(renderer.wait_for("update_config 6 -> 0"));
    stop();
    // The renderer was created with the developer mode of the settings at the time.
    EXPECT_EQ(renderer.calls().front(), "create dev=1");
}

TEST_F(GfxThread, AtExitTheRendererIsShutDownOnlyAfterTheShutdownSignal) {
    start();
    runtime.request_exit();
    // Several of the thread's 1 ms waits pass.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_THAT(renderer.calls(), ElementsAre("create dev=0"));
    stop();
    EXPECT_THAT(renderer.calls(), ElementsAre("create dev=0", "shutdown", "destroy"));
}

// A runner standing in for the translated microcode.
struct FakeRunner {
    std::mutex mutex;
    std::vector<std::string> seen;
    bool result = true;
    bool overflow = false;
};
FakeRunner* runner = nullptr;

bool record_task(std::uint8_t*, const OSTask* task) {
    if (runner->overflow) {
        zarn::test::overflow_the_stack();
    }
    std::lock_guard lock(runner->mutex);
    runner->seen.push_back("type " + std::to_string(task->type) + " list " + std::to_string(task->data_ptr & 0xFFu) +
                           " sp_done " + std::to_string(vetrin::sp_done_count()));
    return runner->result;
}

// All three event threads, as the OS layer starts them.
class EventThreads : public vetrin::test::GuestThreadsTest {
protected:
    EventThreads() {
        runner = &fake_runner;
        const vetrin::RspCallbacks table{nullptr, &record_task};
        vetrin::set_rsp_callbacks(&table);
        vetrin::reset_events();
        vetrin::renderer::set_graphics_config(vetrin::renderer::GraphicsConfig{});
        drop_gfx_actions();
    }
    ~EventThreads() override {
        runtime.request_exit();
        runtime.signal_shutdown();
        vetrin::join_event_threads();
        vetrin::set_rsp_callbacks(nullptr);
        vetrin::set_error_callback(nullptr);
        vetrin::handle_external_messages(rdram());
        vetrin::reset_events();
        drop_gfx_actions();
        runner = nullptr;
    }

    std::vector<std::string> seen() {
        std::lock_guard lock(fake_runner.mutex);
        return fake_runner.seen;
    }

    vetrin::test::FakeRenderer renderer;
    vetrin::test::FakeRuntime runtime;
    FakeRunner fake_runner;
};

TEST_F(EventThreads, TasksOtherThanGraphicsRunInOrderBeforeTheirSpDone) {
    vetrin::events_init(rdram(), vetrin::NativeWindow{});
    std::uint32_t sp_queue = new_queue(4);
    vetrin::osSetEventMesg(rdram(), vetrin::os_event::sp, sp_queue, 0x67);
    const zarn::RspTaskTotals before = zarn::rsp_task_totals();

    put_task(machine, task_record, vetrin::task_type_audio, 0x80400001u);
    put_task(machine, task_record + 0x40, 3, 0x80400002u);
    machine.ctx()->gpr[guest::v0] = 0x1234;
    start_task(machine, task_record);
    start_task(machine, task_record + 0x40);
    EXPECT_EQ(machine.ctx()->gpr[guest::v0], 0x1234u);

    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (vetrin::sp_done_count() < 2 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_THAT(seen(), ElementsAre("type 2 list 1 sp_done 0", "type 3 list 2 sp_done 1"));
    EXPECT_EQ(held(machine, sp_queue), 2);
    const zarn::RspTaskTotals after = zarn::rsp_task_totals();
    // Type 3 counts as neither graphics nor audio, but it ran.
    EXPECT_EQ(after.graphics - before.graphics, 0u);
    EXPECT_EQ(after.audio - before.audio, 1u);
    EXPECT_EQ(after.calls - before.calls, 2u);
    EXPECT_TRUE(vetrin::is_vi_thread_started());
}

TEST_F(EventThreads, ATaskThatCannotRunEndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            fake_runner.result = false;
            vetrin::events_init(rdram(), vetrin::NativeWindow{});
            put_task(machine, task_record, vetrin::task_type_audio, 0x80400001u);
            start_task(machine, task_record);
            std::this_thread::sleep_for(std::chrono::seconds(10));
        },
        testing::ExitedWithCode(1),
        "Failed to execute task type: 2\nExiting with exit status '1'. Function task_thread_func, at file "
        "lib/N64VetrinRuntime/vetrin/src/events:412\n");
}

void overflow_on_retrace() {
    zarn::test::overflow_the_stack();
}
const vetrin::EventCallbacks overflowing_retrace{&overflow_on_retrace, nullptr};

// Each of the three threads reports a fault even once its stack is gone.
TEST_F(EventThreads, AStackOverflowOnAnEventThreadIsReported) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            zarn::test::report_faults_by_thread();
            fake_runner.overflow = true;
            vetrin::events_init(rdram(), vetrin::NativeWindow{});
            put_task(machine, task_record, vetrin::task_type_audio, 0x80400001u);
            start_task(machine, task_record);
            std::this_thread::sleep_for(std::chrono::seconds(10));
        },
        "fault report code=C00000.. on SP Task Thread\n");
    EXPECT_DEATH(
        {
            zarn::test::report_faults_by_thread();
            renderer.on_dummy = [](std::uint32_t) { zarn::test::overflow_the_stack(); };
            vetrin::events_init(rdram(), vetrin::NativeWindow{});
            vetrin::post_gfx_action(vetrin::DummyWorkloadAction{0x80700000u});
            std::this_thread::sleep_for(std::chrono::seconds(10));
        },
        "fault report code=C00000.. on Gfx Thread\n");
    EXPECT_DEATH(
        {
            zarn::test::report_faults_by_thread();
            vetrin::set_event_callbacks(&overflowing_retrace);
            vetrin::events_init(rdram(), vetrin::NativeWindow{});
            std::this_thread::sleep_for(std::chrono::seconds(10));
        },
        "fault report code=C00000.. on VI Thread\n");
}

std::vector<std::string> boxes;
void record_box(const char* text) {
    boxes.emplace_back(text);
}

TEST_F(EventThreads, ARendererThatFailsToStartIsShownAndNoRetraceRuns) {
    boxes.clear();
    vetrin::set_error_callback(record_box);
    renderer.fail_setup(vetrin::renderer::setup_api_not_supported, vetrin::renderer::api_d3d12);
    const std::string text = "An error has been encountered on startup: D3D12 is not supported on this platform. "
                             "Please select a different graphics API.";
    testing::internal::CaptureStderr();
    try {
        vetrin::events_init(rdram(), vetrin::NativeWindow{});
        ADD_FAILURE() << "events_init returned";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Failed to initialize the renderer");
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), text + "\n");
    EXPECT_THAT(boxes, ElementsAre(text));
    EXPECT_FALSE(vetrin::is_vi_thread_started());
    // The gfx thread signals ready before it destroys the failed context: wait
    // for the destruction, then check it was never shut down.
    ASSERT_TRUE(renderer.wait_for("destroy"));
    EXPECT_THAT(renderer.calls(), ElementsAre("create dev=0", "destroy"));
}

TEST(RendererSetupErrors, EachCodeHasItsText) {
    struct Case {
        std::int32_t code;
        std::int32_t api;
        const char* text;
    };
    const Case cases[] = {
        {1, 2, "Failed to load dynamic libraries. Make sure the DLLs are next to the zarn executable."},
        {2, 2, "Vulkan is not supported on this platform. Please select a different graphics API."},
        {3, 2, "Unable to initialize Vulkan.\nPlease make sure your GPU drivers and your OS are up to date."},
        {4, 1,
         "Unable to find compatible graphics device.\nPlease make sure your GPU drivers and your OS are up to "
         "date."},
        {5, 1, ""},
        {-1, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(vetrin::renderer_setup_error_text(c.code, c.api), c.text);
    }
}

} // namespace
