#pragma once

// The kernel's boot, scheduler and RSP task threads under test: the OS entries
// they call are watched (each call is recorded, then served by the OS layer's
// own service), and fixtures give a guest machine with or without live guest
// threads.

#include "guest_machine.hpp"
#include "guest_threads.hpp"

#include "game/kernel/boot/boot.hpp"
#include "zarn/guest.hpp"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace boot_test {

using guest::s32;
using guest::u16;
using guest::u32;
using guest::u8;

struct Call {
    std::string name;
    std::vector<u32> args;
    bool operator==(const Call&) const = default;
};
void PrintTo(const Call& call, std::ostream* out);

// What the watched entries saw, and how they behave.
struct World {
    std::mutex mutex;
    std::vector<Call> calls;
    // Thread entries only record unless threads are live.
    bool live_threads = false;
    // Records the code under test creates, handed to the harness for the teardown.
    std::function<void(u32)> track;
    // What the game thread (entry 0x800222D8) runs here once the boot thread started it.
    std::function<void(u8*, guest_context*)> game_thread;

    void record(std::string name, std::vector<u32> args);
    std::vector<Call> named(const std::string& name);
    std::vector<std::string> names();
};
World& world();

// Guest code called from a test body, on a guest stack of its own.
class Caller {
public:
    explicit Caller(u8* rdram, u32 stack_top = 0x81E00000u);
    u32 call(zarn::GuestFunction* func, std::initializer_list<u32> args = {});
    guest_context* ctx() { return &ctx_; }

private:
    u8* rdram_;
    guest_context ctx_{};
};

// Registers the game's sections as the game start does and resets the OS
// layer's event state, before a fixture's other parts set up.
class GameStart {
protected:
    GameStart();
    ~GameStart();
};

// A machine whose guest calls run on the test thread, which counts as a game
// thread: sends and receives reach the guest queues directly.
class KernelMachine : protected GameStart, public ::testing::Test {
protected:
    KernelMachine();
    ~KernelMachine() override;

    u32 call(zarn::GuestFunction* func, std::initializer_list<u32> args = {}) { return m.call(func, args); }

    zarn::test::GuestMachine m;
    vetrin::test::GameThreadScope game_thread_scope;
};

// Live guest threads through the OS layer's harness.
class KernelThreads : protected GameStart, public vetrin::test::GuestThreadsTest {
protected:
    KernelThreads();
    ~KernelThreads() override;

    // A request for the RSP task threads at slot n, replying on its own queue.
    u32 request(u32 n, u32 task_type, u32 flags, u32 frame_buffer);
    u32 reply_queue_of(u32 request) const;
    u32 reply_message_of(u32 request) const;
};

// The scheduler started as the boot thread starts it, for the NTSC mode.
void start_scheduler(Caller& caller);

// Plays the gfx thread for the graphics tasks queued so far: each one's SP done,
// then its DP done. Returns the OSTask data pointers of the tasks taken.
std::vector<u32> serve_graphics_tasks();

// Messages a guest queue holds.
s32 held(const u8* rdram, u32 queue);

// Waits, with a limit, until the guest word changes from its value; ends the
// process when it never does.
void wait_for_change(const u8* rdram, u32 address, u32 from, const char* what);

} // namespace boot_test
