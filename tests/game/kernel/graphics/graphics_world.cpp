/*
 * Runs the guest's graphics code against a small fake OS and logs what it asks for. Guest calls
 * land in free functions at the end, which reach the live GraphicsWorld through one global pointer
 * and append to its call list. Sends fill a map of queues, except that task requests for the frame
 * task thread are captured as submissions. A receive takes from those queues first, then from the
 * scripted requests and messages, and throws ThreadStopped when a blocking wait could never end.
 * Tests run the start-up, build objects and requests with the helpers, then compare the logged
 * calls, submissions and guest memory.
 */
#include "graphics_world.hpp"

#include "game/kernel/draw_node.hpp"
#include "game/kernel/graphics/frame_request.hpp"
#include "game/functions.hpp"
#include "game/kernel/boot/boot.hpp"
#include "game/kernel/pi_io_request.hpp"
#include "game/kernel/graphics/os_task.hpp"
#include "game/kernel/graphics/rsp_task_request.hpp"
#include "game/kernel/scene_object.hpp"
#include "game/sound/driver.hpp"
#include "game/sound/sound_channel.hpp"
#include "zarn/guest.hpp"
#include "zarn/core/low_memory.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

namespace graphics_test {

namespace gfx = game::graphics;
namespace node = game::draw_node;
namespace obj = game::scene_object;

namespace {

// Set for the lifetime of a GraphicsWorld and null otherwise, so only one may exist at a time.
GraphicsWorld* current = nullptr;

// Ends the thread under test when it keeps waiting with nothing new to do.
constexpr int idle_limit = 16;

} // namespace

GraphicsWorld& world() {
    return *current;
}

// The scheduler messages are addresses of halfwords that hold the kind of event, so these must be
// in guest memory before the thread receives either address.
GraphicsWorld::GraphicsWorld() {
    current = this;
    put_u16(retrace_message, static_cast<u16>(gfx::message_retrace));
    put_u16(pre_nmi_message, static_cast<u16>(gfx::message_pre_nmi));
}

void GraphicsWorld::play_sounds(u32 count) {
    namespace ch = game::sound_channel;
    constexpr u32 channels = 28;
    put_u32(game::sound::sound_frame_rate, 60);
    // One sixtieth of a second in whole microseconds: 1000000 / 60 = 16666.
    put_u32(game::sound::sound_frame_usec, 16666);
    put_u32(game::sound::sound_channel_count, channels);
    put_u32(game::sound::sound_channel_array, channels_at);
    for (u32 k = 0; k < channels; k++) {
        const u32 c = channels_at + ch::size * k;
        // This runs before the fields below are written, so nothing it stores can replace them.
        call(func_80024DD0, {c});
        // The first four channels get no stream, so a count of 3 voices channels 4, 5 and 6. The
        // next event is put at the largest signed value to keep the notes from ending by
        // themselves, and the effect table alternates so that channels with and without one are
        // both covered.
        if (k >= 4 && k < 4 + count) {
            put_u32(c + ch::stream, scratch_at);
            put_u32(c + ch::next_event, 0x7FFFFFFF);
            put_u32(c + ch::effect_table, k % 2 == 0 ? scratch_at : 0);
        }
    }
}

GraphicsWorld::~GraphicsWorld() {
    current = nullptr;
}

std::vector<std::string> GraphicsWorld::trace(std::initializer_list<const char*> skipped) const {
    std::vector<std::string> names;
    for (const Call& c : calls) {
        if (std::none_of(skipped.begin(), skipped.end(), [&](const char* s) { return c.name == s; })) {
            names.push_back(c.name);
        }
    }
    return names;
}

std::vector<Call> GraphicsWorld::calls_named(const std::string& name) const {
    std::vector<Call> found;
    for (const Call& c : calls) {
        if (c.name == name) {
            found.push_back(c);
        }
    }
    return found;
}

u32 GraphicsWorld::thread_queue_message() {
    if (!thread_messages.empty()) {
        const u32 message = thread_messages.front();
        thread_messages.pop_front();
        for (Submission& s : submissions) {
            // A scripted message may be a task's reply. That task is marked done here, or the
            // default policy would complete it a second time. Tasks sharing a display list buffer
            // share the message, so only the oldest unfinished one is marked.
            if (!s.done && u32_at(s.request + game::rsp_task_request::reply_message) == message) {
                s.done = true;
                break;
            }
        }
        calls.push_back({"deliver", {message}});
        return message;
    }
    // Sixteen deliveries are allowed in a row and the seventeenth ends the thread. A new request
    // or a submitted task sets the count back to 0, and scripted messages do not count.
    if (++idle_deliveries > idle_limit) {
        throw ThreadStopped{};
    }
    for (Submission& s : submissions) {
        if (!s.done) {
            s.done = true;
            calls.push_back({"task done", {s.request}});
            return u32_at(s.request + game::rsp_task_request::reply_message);
        }
    }
    calls.push_back({"retrace", {}});
    return retrace_message;
}

// The flag and the TV type must be in place before the call, which reads them. The log is emptied
// afterwards so that a test's trace begins with its own calls.
void GraphicsWorld::start_up(u32 tv_type) {
    put_u8(gfx::setup_flag, 1);
    put_u32(zarn::low_memory::tv_type, tv_type);
    call(func_80001410);
    calls.clear();
}

void GraphicsWorld::place_frame_data(double view_limit) {
    for (u32 c = 0; c < 256; c++) {
        put_u8(gfx::class_remap + c, static_cast<u8>(c));
    }
    put_u64(gfx::view_limit, std::bit_cast<std::uint64_t>(view_limit));
}

// The steps depend on their order: the node can be looked up only after func_80001814, and its
// type and view centre are filled in before func_800017AC runs. Objects are numbered from 0, so
// the third one lies at 0x80500200 with a view translation of (2, 4, 6).
u32 GraphicsWorld::add_object(u8 draw_class, u32 type, float vx, float vy, float vz, u32 display_list) {
    const int index = objects++;
    const u32 s = object(index);
    const float zero = 0.0f;
    call(func_80001740, {s, draw_class, std::bit_cast<u32>(zero), std::bit_cast<u32>(zero), std::bit_cast<u32>(zero)});
    const float t = static_cast<float>(index);
    call(func_800337A0,
         {s + obj::view_matrix, std::bit_cast<u32>(t), std::bit_cast<u32>(2 * t), std::bit_cast<u32>(3 * t)});
    put_u32(s + obj::display_list, display_list);
    call(func_80001814, {s, 0});
    const u32 n = node_of(s);
    put_u32(n + node::type, type);
    put_f32(n + node::view_centre, vx);
    put_f32(n + node::view_centre + 4, vy);
    put_f32(n + node::view_centre + 8, vz);
    call(func_800017AC, {s});
    return s;
}

u32 GraphicsWorld::node_of(u32 scene_object) const {
    return u32_at(scene_object + obj::first_node);
}

// There is a single record, so a second call rewrites the request returned by the first. The frame
// buffer is zeroed so that an address found there later was written by the thread.
u32 GraphicsWorld::frame_request(u16 norm, u8 clear_mode, u8 first_band) {
    const u32 r = requests_at;
    put_u32(r + game::frame_request::frame_buffer, 0);
    put_u16(r + game::frame_request::perspective_norm, norm);
    put_u8(r + game::frame_request::clear_mode, clear_mode);
    put_u8(r + game::frame_request::first_band, first_band);
    return r;
}

Matrix matrix_at(const GraphicsWorld& m, u32 address) {
    Matrix values;
    for (u32 k = 0; k < 16; k++) {
        values[k] = m.f32_at(address + 4 * k);
    }
    return values;
}

void put_matrix(GraphicsWorld& m, u32 address, const Matrix& values) {
    for (u32 k = 0; k < 16; k++) {
        m.put_f32(address + 4 * k, values[k]);
    }
}

} // namespace graphics_test

// ---- Stand-ins for the OS entries, kernel neighbours and SDK calls not written yet ----

using graphics_test::Call;
using graphics_test::world;
using u32 = std::uint32_t;

namespace {

// The first four arguments are in registers from a0 up. Later ones start 0x10 bytes above the
// stack pointer, past the space the calling convention reserves for those four. The rdram pointer
// may be null only when no stack arguments are asked for.
std::vector<u32> args(guest_context* ctx, unsigned count, const std::uint8_t* rdram = nullptr, unsigned stack = 0) {
    std::vector<u32> values;
    for (unsigned i = 0; i < count; i++) {
        values.push_back(guest::reg_u32(ctx, guest::a0 + i));
    }
    for (unsigned i = 0; i < stack; i++) {
        values.push_back(guest::read_u32(rdram, guest::reg_u32(ctx, guest::sp) + 0x10 + 4 * i));
    }
    return values;
}

void record(const char* name, std::vector<u32> values) {
    world().calls.push_back({name, std::move(values)});
}

// A graphics task request reaching the frame task thread, taken as it stands when posted.
void submit(const std::uint8_t* rdram, u32 r) {
    namespace rq = game::rsp_task_request;
    namespace task = game::os_task;
    graphics_test::Submission s{};
    s.request = r;
    s.flags = guest::read_u32(rdram, r + rq::flags);
    s.frame_buffer = guest::read_u32(rdram, r + rq::frame_buffer);
    for (u32 k = 0; k < 16; k++) {
        s.task[k] = guest::read_u32(rdram, r + rq::task + 4 * k);
    }
    const u32 data = s.task[task::data_ptr / 4];
    // The size is in bytes and the list is copied now, because a later task may reuse the same
    // buffer.
    for (u32 k = 0; k < s.task[task::data_size / 4]; k += 4) {
        s.words.push_back(guest::read_u32(rdram, data + k));
    }
    record("submit", {r});
    world().submissions.push_back(std::move(s));
    world().idle_deliveries = 0;
}

} // namespace

void osCreateMesgQueue_ctx(std::uint8_t*, guest_context* ctx) {
    record("create queue", args(ctx, 3));
}

void osCreateThread_ctx(std::uint8_t* rdram, guest_context* ctx) {
    record("create thread", args(ctx, 4, rdram, 2));
}

void start_thread_ctx(std::uint8_t*, guest_context* ctx) {
    record("start thread", args(ctx, 1));
}

void send_message_ctx(std::uint8_t* rdram, guest_context* ctx) {
    const std::vector<u32> a = args(ctx, 3);
    // Task requests are logged as "submit" and never enter the queue map, so nothing has to
    // receive them.
    if (a[0] == game::boot::graphics_requests) {
        submit(rdram, a[1]);
        guest::set_reg(ctx, guest::v0, 0);
        return;
    }
    record("send", a);
    world().queues[a[0]].push_back(a[1]);
    guest::set_reg(ctx, guest::v0, 0);
}

void receive_message_ctx(std::uint8_t* rdram, guest_context* ctx) {
    const std::vector<u32> a = args(ctx, 3);
    auto& w = world();
    auto& queue = w.queues[a[0]];
    record("receive", a);
    u32 message = 0;
    if (!queue.empty()) {
        message = queue.front();
        queue.pop_front();
    } else if (a[2] == 0) {
        guest::set_reg(ctx, guest::v0, static_cast<u32>(-1));
        return;
    } else if (a[0] == game::graphics::thread_queue) {
        message = w.thread_queue_message();
    } else if (a[0] == game::graphics::request_queue && !w.requests.empty()) {
        // The requester's half of the protocol: the request word, then the message.
        guest::write_u32(rdram, game::graphics::request_word, w.requests.front());
        w.requests.pop_front();
        w.idle_deliveries = 0;
        record("request", {guest::read_u32(rdram, game::graphics::request_word)});
    } else {
        // No other thread runs here that could send a message, so this wait would last for ever.
        throw graphics_test::ThreadStopped{};
    }
    // The caller may pass a null pointer to drop the message.
    if (a[1] != 0) {
        guest::write_u32(rdram, a[1], message);
    }
    guest::set_reg(ctx, guest::v0, 0);
}

void set_vi_mode_ctx(std::uint8_t* rdram, guest_context* ctx) {
    std::vector<u32> a = args(ctx, 1);
    for (u32 k = 0; k < game::graphics::vi_mode_size; k += 4) {
        a.push_back(guest::read_u32(rdram, a[0] + k));
    }
    record("vi mode", a);
}

void set_vi_special_features_ctx(std::uint8_t*, guest_context* ctx) {
    record("vi features", args(ctx, 1));
}

void set_vi_black_ctx(std::uint8_t*, guest_context* ctx) {
    record("vi black", args(ctx, 1));
}

void set_vi_y_scale_ctx(std::uint8_t*, guest_context* ctx) {
    // The float argument arrives in f12 and is logged as its bit pattern.
    record("vi y scale", {guest::fpr_bits(ctx, 12)});
}

void virtual_to_physical_ctx(std::uint8_t*, guest_context* ctx) {
    const u32 address = guest::reg_u32(ctx, guest::a0);
    // Addresses in the two directly mapped segments lose their top three bits, so 0x8038F800
    // becomes 0x0038F800; others are returned unchanged.
    const bool mapped = address >= 0x80000000u && address < 0xC0000000u;
    guest::set_reg_zext(ctx, guest::v0, mapped ? (address & 0x1FFFFFFFu) : address);
}

// The interrupt-mask entry leaves v0 as it was.
void noop_8002A2E0_ctx(std::uint8_t*, guest_context* ctx) {
    record("interrupt mask", args(ctx, 1));
}

// ROM reads from the synthetic cartridge; each completes at once on its queue.
void start_pi_dma_ctx(std::uint8_t* rdram, guest_context* ctx) {
    namespace pi = game::pi_io_request;
    const u32 request = guest::reg_u32(ctx, guest::a1);
    const u32 rom = guest::read_u32(rdram, request + pi::device);
    const u32 ram = guest::read_u32(rdram, request + pi::memory);
    const u32 size = guest::read_u32(rdram, request + pi::length);
    record("rom copy", {rom, ram, size});
    const auto& cartridge = world().rom;
    for (u32 i = 0; i < size; i++) {
        guest::write_u8(rdram, ram + i, rom + i < cartridge.size() ? cartridge[rom + i] : 0);
    }
    // The reply is queued before the call returns, so the blocking receive that follows a copy
    // finds it.
    world().queues[guest::read_u32(rdram, request + pi::reply_queue)].push_back(0);
    guest::set_reg(ctx, guest::v0, 0);
}

// The sound driver's entries the kernel calls: recorded, then passed on.
extern "C" {

void __real__Z13func_80022F8CPhP13guest_context(std::uint8_t* rdram, guest_context* ctx);
void __real__Z13func_80023058PhP13guest_context(std::uint8_t* rdram, guest_context* ctx);

// The linker's wrap option sends calls here and keeps the driver's own function under the __real_
// name. Both names contain the mangled signature, so they must change along with it.
void __wrap__Z13func_80022F8CPhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    record("release voices", args(ctx, 2));
    __real__Z13func_80022F8CPhP13guest_context(rdram, ctx);
}

void __wrap__Z13func_80023058PhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    record("active voices", args(ctx, 1));
    __real__Z13func_80023058PhP13guest_context(rdram, ctx);
    const u32 active = guest::reg_u32(ctx, guest::v0);
    // The count is taken first and returned from the saved copy, as the driver's frame may
    // overwrite v0. Without that frame the count would never drop and a caller waiting for 0 would
    // loop for ever.
    if (active != 0) {
        guest::call(rdram, ctx, func_80023930);
    }
    guest::set_reg(ctx, guest::v0, active);
}

} // extern "C"
