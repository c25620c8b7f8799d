/*
 * Supplies the device tests with a guest machine and with the runtime entries that the routines
 * under test call. The entries take their arguments from guest registers, most of them log the
 * call in one shared World, and they answer from real guest-memory queues or from values a test
 * has set. DeviceMachine reads that log back through trace and calls_named. Because building a
 * machine clears both the World and the device registers, a test should set its count and
 * registers after construction and use one machine at a time.
 */
#include "devices_world.hpp"
#include "zarn/device_registers_testing.hpp"

#include "game/sdk/devices/guest_message_queue.hpp"
#include "vetrin/message_queue.hpp"
#include "zarn/guest.hpp"

#include <gtest/gtest.h>

namespace devices_test {

using namespace guest;
namespace mq = game::guest_message_queue;

World& world() {
    static World w;
    return w;
}

DeviceMachine::DeviceMachine() {
    world() = World{};
    zarn::reset_device_registers();
}

DeviceMachine::~DeviceMachine() {
    zarn::reset_device_registers();
}

void DeviceMachine::make_queue(u32 queue, u32 slots) {
    // The slots start right after the queue record, so the caller must leave mq::size plus four
    // bytes per slot free at this address.
    vetrin::osCreateMesgQueue(rdram(), queue, queue + mq::size, static_cast<s32>(slots));
}

std::vector<u32> DeviceMachine::messages(u32 queue) const {
    std::vector<u32> out;
    const s32 valid = read_s32(rdram(), queue + mq::valid_count);
    const s32 count = read_s32(rdram(), queue + mq::message_count);
    const s32 first = read_s32(rdram(), queue + mq::first);
    for (s32 i = 0; i < valid; i++) {
        // The slots form a ring: with two slots, first at 1 and two messages, this reads slot 1
        // and then slot 0. An empty queue never gets here, so a slot count of 0 causes no
        // division.
        const u32 slot = static_cast<u32>((first + i) % count);
        out.push_back(read_u32(rdram(), read_u32(rdram(), queue + mq::buffer) + 4 * slot));
    }
    return out;
}

void DeviceMachine::post(u32 queue, u32 message) {
    ASSERT_TRUE(vetrin::message_queue_send(rdram(), queue, message, false, false));
}

std::vector<std::string> DeviceMachine::trace() const {
    std::vector<std::string> names;
    for (const Call& c : world().calls) {
        names.push_back(c.name);
    }
    return names;
}

std::vector<Call> DeviceMachine::calls_named(const std::string& name) const {
    std::vector<Call> out;
    for (const Call& c : world().calls) {
        if (c.name == name) {
            out.push_back(c);
        }
    }
    return out;
}

// An empty result means no write was recorded, which keeps it apart from a written 0.
std::optional<u32> written(u32 address) {
    const auto w = zarn::device_last_write(address);
    if (!w) {
        return std::nullopt;
    }
    return w->value;
}

std::vector<u32> written_registers() {
    std::vector<u32> out;
    for (const zarn::DeviceWrite& w : zarn::recent_device_writes()) {
        out.push_back(w.address);
    }
    return out;
}

} // namespace devices_test

// ---- Stand-ins for the runtime entries ----

using devices_test::u32;
using devices_test::world;
using namespace guest;

namespace {

void record(const char* name, guest_context* ctx, unsigned count) {
    std::vector<u32> args;
    for (unsigned i = 0; i < count; i++) {
        args.push_back(reg_u32(ctx, a0 + i));
    }
    world().calls.push_back({name, args});
}

} // namespace

void virtual_to_physical_ctx(std::uint8_t*, guest_context* ctx) {
    const u32 address = reg_u32(ctx, a0);
    // The unsigned subtraction wraps for low addresses, so one comparison picks out 0x80000000 to
    // 0xBFFFFFFF. 0x80300000 becomes 0x00300000, while 0x04001000 passes through unchanged.
    set_reg_zext(ctx, v0, address - 0x80000000u < 0x40000000u ? (address & 0x1FFFFFFFu) : address);
}

void get_cpu_count_ctx(std::uint8_t*, guest_context* ctx) {
    record("count", ctx, 0);
    // The count does not advance by itself; repeated reads agree until the test changes it.
    set_reg_zext(ctx, v0, world().count);
}

void osCreateMesgQueue_ctx(std::uint8_t* rdram, guest_context* ctx) {
    record("create queue", ctx, 3);
    vetrin::osCreateMesgQueue(rdram, reg_u32(ctx, a0), reg_u32(ctx, a1), reg_s32(ctx, a2));
}

void send_message_ctx(std::uint8_t* rdram, guest_context* ctx) {
    record("send", ctx, 3);
    // The send itself never blocks, because no other thread would make room and the test would
    // hang. A guest that asked to block is reported as a failure instead.
    const bool sent = vetrin::message_queue_send(rdram, reg_u32(ctx, a0), reg_u32(ctx, a1), false, false);
    if (!sent && reg_s32(ctx, a2) == vetrin::mesg_block) {
        ADD_FAILURE() << "blocking send to a full queue";
    }
    set_reg(ctx, v0, sent ? 0u : 0xFFFFFFFFu);
}

void receive_message_ctx(std::uint8_t* rdram, guest_context* ctx) {
    record("receive", ctx, 3);
    const bool taken = vetrin::message_queue_receive(rdram, reg_u32(ctx, a0), reg_u32(ctx, a1), false);
    if (!taken && reg_s32(ctx, a2) == vetrin::mesg_block) {
        // The call is already logged at this point, so the trace still ends with the receive that
        // stopped the routine.
        throw devices_test::Stopped{};
    }
    set_reg(ctx, v0, taken ? 0u : 0xFFFFFFFFu);
}

// The interrupt entries leave every register as it was.
void noop_8002A250_ctx(std::uint8_t*, guest_context* ctx) {
    record("disable", ctx, 0);
}

void noop_8002A2C0_ctx(std::uint8_t*, guest_context* ctx) {
    record("restore", ctx, 1);
}

// The runtime finds the cartridge interface idle.
void zero_result_ctx(std::uint8_t*, guest_context* ctx) {
    record("bus busy", ctx, 0);
    set_reg(ctx, v0, 0);
}
