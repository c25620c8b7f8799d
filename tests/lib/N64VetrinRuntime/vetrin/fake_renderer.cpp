/*
 * Records the calls made on a renderer context as text lines, and serves the runtime's hooks from
 * file-wide flags and a semaphore. The factory finds the live FakeRenderer through a file-wide
 * pointer, and the context it returns keeps a reference to that object, so the FakeRenderer must
 * outlive the context. Lines are appended under a mutex and announced through a condition
 * variable, which lets a test thread wait for a call made on another thread.
 */
#include "fake_renderer.hpp"

#include "vetrin/callbacks.hpp"
#include "vetrin/message_queue.hpp"
#include "vetrin/rsp_tasks.hpp"
#include "zarn/guest.hpp"

#include <chrono>
#include <cstdio>
#include <memory>

namespace vetrin::test {

namespace {

FakeRenderer* active = nullptr;

std::string hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof(text), "0x%X", value);
    return text;
}

class RecordingContext : public renderer::RendererContext {
public:
    explicit RecordingContext(FakeRenderer& owner) : owner_(owner) {}
    ~RecordingContext() override { owner_.record("destroy"); }

    bool valid() override { return owner_.setup_result == 0; }
    std::int32_t get_setup_result() override { return owner_.setup_result; }
    std::int32_t get_chosen_api() override { return owner_.chosen_api; }
    bool update_config(const renderer::GraphicsConfig& old_config,
                       const renderer::GraphicsConfig& new_config) override {
        // Read before the line is recorded: a test may change the answer once it sees the line.
        const bool changed = owner_.config_changes.load();
        owner_.record("update_config " + std::to_string(old_config.res_option) + " -> " +
                      std::to_string(new_config.res_option));
        return changed;
    }
    void enable_instant_present() override { owner_.record("instant_present"); }
    void send_dl(const OSTask* task) override {
        // The test's function runs before the line is recorded, so whoever sees the line through
        // wait_for knows that the function has finished.
        if (owner_.on_send_dl) {
            owner_.on_send_dl(*task);
        }
        owner_.record("send_dl " + hex(task->data_ptr));
    }
    void send_dummy_workload(std::uint32_t framebuffer) override {
        if (owner_.on_dummy) {
            owner_.on_dummy(framebuffer);
        }
        owner_.record("dummy " + hex(framebuffer));
    }
    void update_screen() override {
        // Copied once, so that the test's function, the stored screen and the recorded line
        // describe the same registers even if the block changes meanwhile.
        const ViRegisters registers = *renderer::get_vi_registers();
        if (owner_.on_screen) {
            owner_.on_screen(registers);
        }
        // The screen is stored ahead of the line, because only record() wakes waiters: a test that
        // waited for the line then finds the matching entry in screens().
        owner_.record_screen(registers);
        owner_.record("screen origin=" + hex(registers.origin));
    }
    void shutdown() override { owner_.record("shutdown"); }
    std::uint32_t get_display_framerate() override { return 60; }
    float get_resolution_scale() override { return 1.0f; }

private:
    FakeRenderer& owner_;
};

std::unique_ptr<renderer::RendererContext> create_recording_context(std::uint8_t*, NativeWindow, bool developer_mode) {
    active->record(std::string("create dev=") + (developer_mode ? "1" : "0"));
    return std::make_unique<RecordingContext>(*active);
}

std::atomic<bool> game_started{false};
std::atomic<bool> exit_flag{false};
moodycamel::LightweightSemaphore* shutdown_semaphore = nullptr;

bool read_game_started() {
    return game_started.load();
}
bool read_exit_flag() {
    return exit_flag.load();
}
void wait_shutdown() {
    shutdown_semaphore->wait();
}

} // namespace

FakeRenderer::FakeRenderer() {
    active = this;
    const RendererCallbacks table{&create_recording_context, nullptr};
    renderer::set_callbacks(&table);
}

FakeRenderer::~FakeRenderer() {
    renderer::set_callbacks(nullptr);
    active = nullptr;
}

void FakeRenderer::fail_setup(std::int32_t code, std::int32_t api) {
    setup_result = code;
    chosen_api = api;
}

std::vector<std::string> FakeRenderer::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::vector<ViRegisters> FakeRenderer::screens() const {
    std::lock_guard lock(mutex_);
    return screens_;
}

bool FakeRenderer::wait_for(const std::string& line, std::size_t from) {
    std::unique_lock lock(mutex_);
    // The condition rescans the list under the lock, so a line recorded before the wait began also
    // counts and a spurious wakeup does no harm. With the calls "create dev=0" and "shutdown" and
    // from = 1, only "shutdown" can match.
    return changed_.wait_for(lock, std::chrono::seconds(5), [&] {
        for (std::size_t i = from; i < calls_.size(); i++) {
            if (calls_[i] == line) {
                return true;
            }
        }
        return false;
    });
}

void FakeRenderer::record(std::string line) {
    {
        // The inner block ends before the notify, so a woken waiter can take the mutex at once.
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(line));
    }
    changed_.notify_all();
}

void FakeRenderer::record_screen(const ViRegisters& registers) {
    std::lock_guard lock(mutex_);
    screens_.push_back(registers);
}

FakeRuntime::FakeRuntime() {
    // The flags are file-wide, so an exit request or game start left by an earlier FakeRuntime
    // must be cleared before the hooks go in.
    game_started.store(false);
    exit_flag.store(false);
    shutdown_semaphore = new moodycamel::LightweightSemaphore;
    set_runtime_hooks(RuntimeHooks{&read_game_started, &read_exit_flag, &wait_shutdown});
}

FakeRuntime::~FakeRuntime() {
    // The hooks go first because wait_shutdown dereferences the semaphore; no thread may still be
    // waiting in it when it is deleted.
    set_runtime_hooks(RuntimeHooks{});
    delete shutdown_semaphore;
    shutdown_semaphore = nullptr;
}

void FakeRuntime::set_game_started(bool started) {
    game_started.store(started);
}

void FakeRuntime::request_exit() {
    exit_flag.store(true);
}

void FakeRuntime::signal_shutdown() {
    shutdown_semaphore->signal();
}

renderer::GraphicsConfig config_of(std::uint32_t value) {
    renderer::GraphicsConfig config;
    // A bool holds only the lowest bit, while the other fields take the whole value: config_of(3)
    // gives true and 3, config_of(2) gives false and 2.
    config.developer_mode = (value & 1u) != 0;
    config.res_option = value;
    config.wm_option = value;
    config.hr_option = value;
    config.api_option = value;
    config.ar_option = value;
    config.msaa_option = value;
    config.rr_option = value;
    config.hpfb_option = value;
    config.rr_manual_value = static_cast<std::int32_t>(value);
    config.ds_option = value;
    return config;
}

void drop_gfx_actions() {
    GfxAction action;
    while (try_take_gfx_action(action)) {
    }
}

std::int32_t messages_held(std::uint8_t* rdram, std::uint32_t queue) {
    // Delivery comes first, since a posted message is not part of the queue's count until it has
    // been stored in guest memory.
    handle_external_messages(rdram);
    return guest::read_s32(rdram, queue + guest_mesg_queue::valid_count);
}

} // namespace vetrin::test
