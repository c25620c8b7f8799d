/*
 * Provides the harness for the kernel's boot and thread tests: OS entry points that log each call
 * in one shared World and, in most cases, pass it on to the OS layer. Thread calls are passed on
 * only while live_threads is set, which KernelThreads does for its lifetime; otherwise they are
 * just logged. GameStart empties the World and maps the guest functions, with the game thread's
 * entry replaced by a hook the test can fill. Further helpers build graphics task requests, finish
 * them as the hardware would, and wait for guest memory to change.
 */
#include "boot_world.hpp"

#include "cartridge.hpp"
#include "game/functions.hpp"
#include "game/kernel/graphics/os_task.hpp"
#include "game/kernel/graphics/rsp_task_request.hpp"
#include "vetrin/events.hpp"
#include "vetrin/events_testing.hpp"
#include "vetrin/message_queue.hpp"
#include "vetrin/rsp_tasks.hpp"
#include "vetrin/threads.hpp"
#include "zarn/overlays.hpp"
#include "zarn/sections.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace boot_test {

namespace rq = game::rsp_task_request;
namespace task = game::os_task;

namespace {

// Request n occupies 0x100 bytes from 0x80600000. Request 2 is at 0x80600200, its reply queue at
// 0x80600260, the queue's slots at 0x80600278, and its reply message is 0xA0000002.
constexpr u32 requests_at = 0x80600000u;
constexpr u32 request_stride = 0x100;
constexpr u32 reply_queue_offset = 0x60;
constexpr u32 reply_slots_offset = 0x78;
constexpr u32 reply_base = 0xA0000000u;

// Discards actions of every kind still waiting, so none carries over into another test.
void drop_graphics_tasks() {
    vetrin::GfxAction action;
    while (vetrin::try_take_gfx_action(action)) {
    }
}

} // namespace

void PrintTo(const Call& call, std::ostream* out) {
    *out << call.name << "(" << std::hex;
    for (std::size_t i = 0; i < call.args.size(); i++) {
        *out << (i ? ", 0x" : "0x") << call.args[i];
    }
    *out << std::dec << ")";
}

// One instance for the whole process, built on first use. It outlives each test, which is why
// GameStart has to clear it.
World& world() {
    static World w;
    return w;
}

// The lock keeps entries whole and in a single order when several threads record at once.
void World::record(std::string name, std::vector<u32> args) {
    std::lock_guard lock(mutex);
    calls.push_back({std::move(name), std::move(args)});
}

// Returns copies, so a test can compare them after the lock is released while threads go on
// recording.
std::vector<Call> World::named(const std::string& name) {
    std::lock_guard lock(mutex);
    std::vector<Call> found;
    for (const Call& c : calls) {
        if (c.name == name) {
            found.push_back(c);
        }
    }
    return found;
}

std::vector<std::string> World::names() {
    std::lock_guard lock(mutex);
    std::vector<std::string> found;
    for (const Call& c : calls) {
        found.push_back(c.name);
    }
    return found;
}

Caller::Caller(u8* rdram, u32 stack_top) : rdram_(rdram) {
    zarn::reset_context(&ctx_);
    // Set after the reset so that the reset cannot undo it.
    guest::set_reg(&ctx_, guest::sp, stack_top);
}

// The context is kept between calls, so registers a function leaves behind can be read through
// ctx() afterwards.
u32 Caller::call(zarn::GuestFunction* func, std::initializer_list<u32> args) {
    return guest::call(rdram_, &ctx_, func, args);
}

namespace {

// The hook is looked up when the thread runs, so a test may set it after the fixture is built.
// Without one, the thread returns at once.
void run_game_thread(u8* rdram, guest_context* ctx) {
    if (world().game_thread) {
        world().game_thread(rdram, ctx);
    }
}

} // namespace

GameStart::GameStart() {
    {
        // The inner block releases the lock before the set-up steps below.
        World& w = world();
        std::lock_guard lock(w.mutex);
        w.calls.clear();
        w.live_threads = false;
        w.track = nullptr;
        w.game_thread = nullptr;
    }
    game::register_game_sections();
    zarn::init_function_map();
    zarn::load_overlays(0x1000, 0x80000400, 0x100000);
    // Must follow the load, whose range covers this address, or the game's own function could take
    // the entry back.
    zarn::set_function(0x800222D8, run_game_thread);
    vetrin::reset_events();
    drop_graphics_tasks();
}

GameStart::~GameStart() {
    vetrin::reset_events();
    drop_graphics_tasks();
    world().track = nullptr;
    world().game_thread = nullptr;
}

KernelMachine::KernelMachine() {
    cartridge::insert(m);
}

KernelMachine::~KernelMachine() = default;

KernelThreads::KernelThreads() {
    cartridge::insert(machine);
    World& w = world();
    w.live_threads = true;
    // The lambda holds a pointer to this fixture, so it must not be called after the fixture is
    // gone. osCreateThread_ctx calls it only while live_threads is set, and the destructor clears
    // that flag.
    w.track = [this](u32 record) { track(record); };
}

KernelThreads::~KernelThreads() {
    world().live_threads = false;
}

u32 KernelThreads::request(u32 n, u32 task_type, u32 flags, u32 frame_buffer) {
    const u32 r = requests_at + request_stride * n;
    machine.put_u32(r + rq::link, 0);
    machine.put_u32(r + rq::flags, flags);
    machine.put_u32(r + rq::frame_buffer, frame_buffer);
    machine.put_u32(r + rq::task + task::type, task_type);
    // The data pointer is the request's own address, so the list from serve_graphics_tasks names
    // the requests served.
    machine.put_u32(r + rq::task + task::data_ptr, r);
    vetrin::osCreateMesgQueue(rdram(), r + reply_queue_offset, r + reply_slots_offset, 2);
    machine.put_u32(r + rq::reply_queue, r + reply_queue_offset);
    machine.put_u32(r + rq::reply_message, reply_base + n);
    return r;
}

u32 KernelThreads::reply_queue_of(u32 request) const {
    return request + reply_queue_offset;
}

// Works back from the address: 0x80600300 is request 3, giving 0xA0000003. Valid only for
// addresses that request() returned.
u32 KernelThreads::reply_message_of(u32 request) const {
    return reply_base + (request - requests_at) / request_stride;
}

void start_scheduler(Caller& caller) {
    namespace boot = game::boot;
    caller.call(func_80000B30,
                {boot::scheduler, boot::event_thread.stack_top, static_cast<u32>(boot::event_thread.priority),
                 boot::vi_mode_ntsc, boot::retraces_per_event});
}

// Runs until the queue is empty and returns data pointers in the order served. Actions other than
// SP tasks are taken off and dropped. Each task gets both its SP and DP completion events, SP
// first.
std::vector<u32> serve_graphics_tasks() {
    std::vector<u32> served;
    vetrin::GfxAction action;
    while (vetrin::try_take_gfx_action(action)) {
        if (const auto* sp_task = std::get_if<vetrin::SpTaskAction>(&action)) {
            served.push_back(sp_task->task.data_ptr);
            vetrin::post_sp_done();
            vetrin::post_dp_done();
        }
    }
    return served;
}

s32 held(const u8* rdram, u32 queue) {
    return guest::read_s32(rdram, queue + vetrin::guest_mesg_queue::valid_count);
}

// Polls until the word differs from the given value, which must be the one it held before the
// awaited step; if it has already changed, the wait ends at once.
void wait_for_change(const u8* rdram, u32 address, u32 from, const char* what) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (guest::read_u32(rdram, address) == from) {
        if (std::chrono::steady_clock::now() > deadline) {
            std::printf("boot test: gave up waiting for %s\n", what);
            // std::_Exit skips the normal clean-up at exit, so the message has to be flushed by
            // hand.
            std::fflush(stdout);
            std::_Exit(3);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

} // namespace boot_test

// ---- Watched OS entries: each call is recorded, then served by the OS layer ----

using boot_test::u32;
using boot_test::world;
using namespace guest;

namespace {

// Reads consecutive registers from a0, so count may be at most 4; later arguments are on the
// stack.
std::vector<u32> register_args(const guest_context* ctx, unsigned count) {
    std::vector<u32> values;
    for (unsigned i = 0; i < count; i++) {
        values.push_back(reg_u32(ctx, a0 + i));
    }
    return values;
}

} // namespace

void osCreateThread_ctx(std::uint8_t* rdram, guest_context* ctx) {
    const u32 stack = reg_u32(ctx, sp);
    std::vector<u32> args = register_args(ctx, 4);
    // The fifth and sixth arguments, the stack top and the priority, lie above the 16 bytes of
    // home slots.
    args.push_back(read_u32(rdram, stack + 16));
    args.push_back(read_u32(rdram, stack + 20));
    world().record("create thread", args);
    if (world().live_threads) {
        vetrin::osCreateThread(rdram, args[0], static_cast<s32>(args[1]), args[2], args[3], args[4],
                               static_cast<s32>(args[5]));
        world().track(args[0]);
    }
}

void start_thread_ctx(std::uint8_t* rdram, guest_context* ctx) {
    // Logged before the thread starts, so whatever the new thread records comes after this entry.
    world().record("start thread", register_args(ctx, 1));
    if (world().live_threads) {
        vetrin::start_thread(rdram, reg_u32(ctx, a0));
    }
}

void set_thread_priority_ctx(std::uint8_t* rdram, guest_context* ctx) {
    world().record("set priority", register_args(ctx, 2));
    if (world().live_threads) {
        vetrin::set_thread_priority(rdram, reg_u32(ctx, a0), reg_s32(ctx, a1));
    }
}

void osSetEventMesg_ctx(std::uint8_t* rdram, guest_context* ctx) {
    world().record("event", register_args(ctx, 3));
    // Passed on whether or not live_threads is set, unlike the thread calls above.
    vetrin::osSetEventMesg(rdram, reg_s32(ctx, a0), reg_u32(ctx, a1), reg_u32(ctx, a2));
}

void osViSetEvent_ctx(std::uint8_t* rdram, guest_context* ctx) {
    world().record("vi event", register_args(ctx, 3));
    vetrin::osViSetEvent(rdram, reg_u32(ctx, a0), reg_u32(ctx, a1), reg_u32(ctx, a2));
}

void set_vi_mode_ctx(std::uint8_t* rdram, guest_context* ctx) {
    world().record("vi mode", register_args(ctx, 1));
    vetrin::set_vi_mode(rdram, reg_u32(ctx, a0));
}

void set_vi_black_ctx(std::uint8_t*, guest_context* ctx) {
    world().record("vi black", {reg_u8(ctx, a0)});
    vetrin::set_vi_black(reg_u8(ctx, a0));
}

void set_vi_y_scale_ctx(std::uint8_t*, guest_context* ctx) {
    // The first float argument arrives in register f12 and is logged as raw bits, so 1.0 appears
    // as 0x3F800000. This call is only recorded, not passed on.
    world().record("vi y scale", {fpr_bits(ctx, 12)});
}
