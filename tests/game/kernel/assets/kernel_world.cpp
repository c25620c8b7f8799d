#include "kernel_world.hpp"

#include "fake_rom.hpp"
#include "game/kernel/heap.hpp"
#include "game/kernel/rom_dma.hpp"
#include "zarn/pi.hpp"

#include "game/kernel/controllers.hpp"
#include "game/kernel/sound.hpp"
#include "vetrin/message_queue.hpp"
#include "zarn/guest.hpp"

#include <gtest/gtest.h>

namespace kernel_test {

using namespace guest;
namespace pads = game::controllers;

Neighbours& neighbours() {
    static Neighbours n;
    return n;
}

KernelMachine::KernelMachine() {
    neighbours() = Neighbours{};
    fake_rom::clear();
    // The cartridge handle, as the boot thread leaves it.
    put_u32(zarn::cart_rom_handle + zarn::pi_handle::base, zarn::cart_rom_base);
    put_u32(game::rom_dma::cart_handle, zarn::cart_rom_handle);
}

void KernelMachine::put_rom(u32 address, std::vector<u8> bytes) {
    fake_rom::put(address, std::move(bytes));
}

std::vector<std::vector<u32>> KernelMachine::driver_calls(const std::string& name) const {
    std::vector<std::vector<u32>> calls;
    for (const Call& c : neighbours().driver) {
        if (c.name == name) {
            calls.push_back(c.args);
        }
    }
    return calls;
}

void KernelMachine::dirty_stack(u32 bytes, u8 value) {
    const u32 top = reg(guest::sp);
    guest::fill_guest(rdram(), top - bytes, value, bytes);
}

u8 rom_byte(u32 address) {
    return fake_rom::byte_at(address);
}

namespace {

void record_driver(guest_context* ctx, const char* name, int count) {
    std::vector<u32> args;
    for (int i = 0; i < count && i < 4; i++) {
        args.push_back(reg_u32(ctx, a0 + static_cast<unsigned>(i)));
    }
    neighbours().driver.push_back({name, args});
}

u32 new_handle() {
    const u32 handle = neighbours().next_handle++;
    neighbours().voices[handle] = 1;
    return handle;
}

// The SI event message of a finished transfer.
void post_si_event(u8* rdram, u32 queue) {
    if (!vetrin::message_queue_send(rdram, queue, pads::si_message, false, false)) {
        ADD_FAILURE() << "the SI queue was full: a transfer was started twice";
    }
}

u32 port_of_rumble_record(u32 record) {
    return (record - pads::rumble_records) / pads::rumble_record_size;
}

void write_status(u8* rdram, u32 records) {
    const auto& all = neighbours().pads;
    for (u32 i = 0; i < 4; i++) {
        const u32 at = records + 4 * i;
        write_u16(rdram, at, all[i].present ? 5 : 0);
        write_u8(rdram, at + 2, all[i].present && all[i].rumble_pak ? 1 : 0);
        write_u8(rdram, at + 3, all[i].present ? 0 : 8);
    }
}

} // namespace

} // namespace kernel_test

using kernel_test::neighbours;
using kernel_test::u32;
using namespace guest;

// ---- The kernel's heap and ROM copy, watched ----
//
// The link wraps the real functions: every call made to them reaches these
// first, which record it and pass it on.

extern "C" {

void __real__Z13func_80000898PhP13guest_context(std::uint8_t* rdram, guest_context* ctx);
void __real__Z13func_800009A0PhP13guest_context(std::uint8_t* rdram, guest_context* ctx);
void __real__Z13func_80000660PhP13guest_context(std::uint8_t* rdram, guest_context* ctx);

void __wrap__Z13func_80000898PhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    const u32 size = reg_u32(ctx, a0);
    __real__Z13func_80000898PhP13guest_context(rdram, ctx);
    neighbours().allocations.emplace_back(size, reg_u32(ctx, v0));
}

void __wrap__Z13func_800009A0PhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    const u32 block = reg_u32(ctx, a0);
    neighbours().frees.push_back(block);
    if (block == 0 || (block > game::heap::arena && block <= game::heap::arena_end)) {
        __real__Z13func_800009A0PhP13guest_context(rdram, ctx);
    }
}

void __wrap__Z13func_80000660PhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    neighbours().rom_copies.push_back({reg_u32(ctx, a0), reg_u32(ctx, a1), reg_u32(ctx, a2)});
    __real__Z13func_80000660PhP13guest_context(rdram, ctx);
}

} // extern "C"

// ---- Sound driver ----

void func_800228C0(std::uint8_t* rdram, guest_context* ctx) {
    kernel_test::record_driver(ctx, "start", 1);
    auto& config = neighbours().config;
    config.resize(game::sound::config::size_read);
    copy_from_guest(rdram, reg_u32(ctx, a0), config.data(), config.size());
}

void func_80022B48(std::uint8_t*, guest_context* ctx) {
    kernel_test::record_driver(ctx, "group_volume", 2);
    set_reg(ctx, v0, reg_u32(ctx, a1));
}

void func_80022B74(std::uint8_t*, guest_context* ctx) {
    kernel_test::record_driver(ctx, "start_music", 1);
    set_reg(ctx, v0, kernel_test::new_handle());
}

void func_80022DF4(std::uint8_t*, guest_context* ctx) {
    kernel_test::record_driver(ctx, "play", 1);
    set_reg(ctx, v0, kernel_test::new_handle());
}

void func_80022E74(std::uint8_t* rdram, guest_context* ctx) {
    kernel_test::record_driver(ctx, "play_with", 4);
    neighbours().driver.back().args.push_back(read_u32(rdram, reg_u32(ctx, sp) + 16));
    set_reg(ctx, v0, kernel_test::new_handle());
}

void func_800230D8(std::uint8_t*, guest_context* ctx) {
    kernel_test::record_driver(ctx, "fade", 2);
}

void func_8002318C(std::uint8_t*, guest_context* ctx) {
    kernel_test::record_driver(ctx, "voices", 1);
    auto& voices = neighbours().voices;
    auto it = voices.find(reg_u32(ctx, a0));
    set_reg(ctx, v0, it == voices.end() ? 0u : static_cast<u32>(it->second));
}

void func_800231E4(std::uint8_t*, guest_context* ctx) {
    kernel_test::record_driver(ctx, "volume", 2);
}

void func_80023438(std::uint8_t*, guest_context* ctx) {
    kernel_test::record_driver(ctx, "bank_samples", 2);
}

void func_80023600(std::uint8_t*, guest_context* ctx) {
    kernel_test::record_driver(ctx, "register_bank", 1);
}

void func_80023698(std::uint8_t*, guest_context* ctx) {
    kernel_test::record_driver(ctx, "select_bank", 1);
}

void func_800236B0(std::uint8_t*, guest_context* ctx) {
    kernel_test::record_driver(ctx, "link_bank", 2);
}

void func_80025624(std::uint8_t*, guest_context* ctx) {
    kernel_test::record_driver(ctx, "sound_flag", 1);
}

// ---- OS entries ----

void osCreateMesgQueue_ctx(std::uint8_t* rdram, guest_context* ctx) {
    vetrin::osCreateMesgQueue(rdram, reg_u32(ctx, a0), reg_u32(ctx, a1), reg_s32(ctx, a2));
}

// Test code runs on no guest thread, so a receive that would block can never be woken.
void receive_message_ctx(std::uint8_t* rdram, guest_context* ctx) {
    const u32 queue = reg_u32(ctx, a0);
    neighbours().receives.push_back({"receive", {queue, reg_u32(ctx, a1), reg_u32(ctx, a2)}});
    const bool block = reg_s32(ctx, a2) == vetrin::mesg_block;
    const bool taken = vetrin::message_queue_receive(rdram, queue, reg_u32(ctx, a1), false);
    if (!taken && block) {
        ADD_FAILURE() << "blocking receive on an empty queue 0x" << std::hex << queue;
    }
    set_reg(ctx, v0, taken ? 0u : 0xFFFFFFFFu);
}

void osSetEventMesg_ctx(std::uint8_t*, guest_context* ctx) {
    neighbours().events.push_back({"event", {reg_u32(ctx, a0), reg_u32(ctx, a1), reg_u32(ctx, a2)}});
}

void init_controllers_ctx(std::uint8_t* rdram, guest_context* ctx) {
    const auto& all = neighbours().pads;
    u8 mask = 0;
    for (u32 i = 0; i < 4; i++) {
        if (all[i].present) {
            mask = static_cast<u8>(mask | (1u << i));
        }
    }
    write_u8(rdram, reg_u32(ctx, a1), mask);
    kernel_test::write_status(rdram, reg_u32(ctx, a2));
    set_reg(ctx, v0, 0);
}

// ---- SDK serial-interface routines ----

void func_8002FBF0(std::uint8_t*, guest_context* ctx) {
    neighbours().polled = reg_u32(ctx, a0);
}

// Status query; its SI event arrives at once.
void func_8002F660(std::uint8_t* rdram, guest_context* ctx) {
    neighbours().status_queries++;
    kernel_test::post_si_event(rdram, reg_u32(ctx, a0));
}

void func_8002F6E0(std::uint8_t* rdram, guest_context* ctx) {
    kernel_test::write_status(rdram, reg_u32(ctx, a0));
}

// Controller read: takes the pads as they are now; its SI event arrives at once.
void func_8002F700(std::uint8_t* rdram, guest_context* ctx) {
    auto& n = neighbours();
    n.reads_started++;
    n.in_flight = n.pads;
    kernel_test::post_si_event(rdram, reg_u32(ctx, a0));
}

void func_8002F788(std::uint8_t* rdram, guest_context* ctx) {
    const u32 records = reg_u32(ctx, a0);
    const auto& read = neighbours().in_flight;
    for (u32 i = 0; i < 4; i++) {
        const u32 at = records + 6 * i;
        write_u16(rdram, at, read[i].present ? read[i].buttons : 0);
        write_u8(rdram, at + 2, read[i].present ? static_cast<u8>(read[i].x) : 0);
        write_u8(rdram, at + 3, read[i].present ? static_cast<u8>(read[i].y) : 0);
        write_u8(rdram, at + 4, read[i].present ? 0 : 8);
    }
}

void func_800338B0(std::uint8_t*, guest_context* ctx) {
    const u32 port = kernel_test::port_of_rumble_record(reg_u32(ctx, a0));
    const u32 on = reg_u32(ctx, a1);
    neighbours().rumble.push_back({"motor", {port, on}});
    set_reg(ctx, v0, on != 0 ? 0u : neighbours().pads[port].motor_off_answer);
}

void func_800339F4(std::uint8_t*, guest_context* ctx) {
    const u32 port = reg_u32(ctx, a2);
    EXPECT_EQ(kernel_test::port_of_rumble_record(reg_u32(ctx, a1)), port);
    neighbours().rumble.push_back({"probe", {port}});
    const auto& pad = neighbours().pads[port];
    set_reg(ctx, v0, pad.present && pad.rumble_pak ? 0u : 11u);
}
