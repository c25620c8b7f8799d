/*
 * Supplies what surrounds the kernel routines under test and records what they do to it. It all
 * meets in one Neighbours object: tests set its pads and read its logs, while the fakes, link
 * wrappers and OS entries write to it. Wrappers record a call and normally hand it to the real
 * function, thread entries only record, and message calls never wait. For controller traffic,
 * FakePads answers a serial block in place and done() posts the bound SI message. Constructing a
 * KernelMachine resets this state, so a test must set its pads after that.
 */
#include "kernel_world.hpp"

#include "fake_rom.hpp"
#include "game/kernel/graphics/graphics.hpp"
#include "game/kernel/heap/heap.hpp"
#include "game/kernel/rom_dma/rom_dma.hpp"
#include "zarn/core/pi.hpp"

#include "game/kernel/controllers.hpp"
#include "game/kernel/sound.hpp"
#include "game/sdk/serial/serial.hpp"
#include "serial_bus.hpp"
#include "vetrin/message_queue.hpp"
#include "zarn/core/controllers.hpp"
#include "zarn/guest.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace kernel_test {

using namespace guest;
namespace pads = game::controllers;

// The wrappers and OS entries are free functions with no machine to ask, so they share this
// object. A reset assigns to it in place, so references to it stay valid.
Neighbours& neighbours() {
    static Neighbours n;
    return n;
}

namespace {

// The four controllers on the serial bus. A rumble pak answers its bank
// register with 0x80 and takes motor writes; a controller without one answers
// accessory frames with a wrong checksum and no pak in its status.
class FakePads : public zarn::test::SerialResponder {
public:
    void answer(u32 address, zarn::test::SerialBlock& block) override {
        for (const auto& f : zarn::test::serial_frames(block)) {
            answer_frame(f, block);
        }
        (void)address;
    }

    // The SI event's message goes to the queue the kernel bound.
    void done(u8* rdram) override {
        const auto& n = neighbours();
        if (n.si_queue != 0 && !vetrin::message_queue_send(rdram, n.si_queue, n.si_message, false, false)) {
            ADD_FAILURE() << "the SI queue was full: a transfer's message was never taken";
        }
    }

    void read_back(u32 address, zarn::test::SerialBlock& block) override {
        if (address != game::sdk::si_command_block) {
            return;
        }
        // Controller frames are answered again from the pads as they are now.
        const auto frames = zarn::test::serial_frames(block);
        // Pak frames are left out because answering a write adds to the rumble log, and a second
        // answer would log the same motor command twice.
        for (const auto& f : frames) {
            if (f.command == 0x00 || f.command == 0x01) {
                answer_frame(f, block);
            }
        }
        // A block counts once, by its first frame, so four 0x01 frames add one to reads_started.
        if (!frames.empty()) {
            (frames.front().command == 0x01 ? neighbours().reads_started : neighbours().status_queries)++;
        }
    }

private:
    static void answer_frame(const zarn::test::SerialFrame& f, zarn::test::SerialBlock& block) {
        // The top two bits of the receive-count byte are error flags. They are cleared first
        // because a block can be answered twice, and a 0x80 set for an absent pad would otherwise
        // outlast the pad's return.
        block[f.at + 1] &= 0x3F;
        u8* reply = block.data() + f.reply();
        const Pad& pad = neighbours().pads[static_cast<std::size_t>(f.channel)];
        const u32 port = static_cast<u32>(f.channel);
        if (!pad.present) {
            block[f.at + 1] |= 0x80;
            return;
        }
        // Pak frames carry a big-endian address whose low five bits are its checksum. It is only
        // compared with 0x8000 and 0xC000, so those bits need no masking: 0xC01B still counts as a
        // motor write.
        const u32 address = (u32{block[f.data()]} << 8) | block[f.data() + 1];
        if ((f.command == 0x00 || f.command == 0xFF) && f.returned >= 3) {
            reply[0] = 0x05;
            reply[1] = 0x00;
            reply[2] = pad.rumble_pak ? 1 : 0;
        } else if (f.command == 0x01 && f.returned >= 4) {
            reply[0] = static_cast<u8>(pad.buttons >> 8);
            reply[1] = static_cast<u8>(pad.buttons);
            reply[2] = static_cast<u8>(pad.x);
            reply[3] = static_cast<u8>(pad.y);
        } else if (f.command == 0x02 && f.returned == 33) {
            // With a pak, addresses from 0x8000 up read as 0x80 and lower ones as zeros, both with
            // a valid checksum.
            std::fill(reply, reply + 32, pad.rumble_pak && address >= 0x8000 ? u8{0x80} : u8{0});
            reply[32] = checksum(reply, pad.rumble_pak);
        } else if (f.command == 0x03 && f.sent == 35) {
            const u8* data = block.data() + f.data() + 2;
            bool good = pad.rumble_pak;
            // Tested before 0x8000, which motor addresses also reach. The write is logged before
            // the answer is decided, so refused and busy writes are in the log too.
            if (address >= 0xC000) {
                neighbours().rumble.push_back({"motor", {port, data[0]}});
                good = good && (data[0] != 0 || pad.motor_off_answer != 4);
            } else if (address >= 0x8000 && data[0] == 0xFE) {
                // Only a bank write of 0xFE is logged, so other bank writes of a set-up don't
                // count as further probes.
                neighbours().rumble.push_back({"probe", {port}});
            }
            reply[0] = checksum(data, good);
        } else {
            block[f.at + 1] |= 0x80;
        }
    }

    // The data checksum of 32 bytes, or a wrong one.
    static u8 checksum(const u8* data, bool good) {
        // Flipping every bit can never give the same byte, so the bad checksum is wrong for all
        // data: 0x1C becomes 0xE3.
        const u8 crc = zarn::pak_data_crc(data);
        return good ? crc : static_cast<u8>(crc ^ 0xFF);
    }
};

FakePads& fake_pads() {
    static FakePads pads;
    return pads;
}

} // namespace

KernelMachine::KernelMachine() {
    // All pads come back present, idle and without paks, and the SI queue is unbound, so nothing
    // carries over from one test to the next.
    neighbours() = Neighbours{};
    zarn::test::set_serial_responder(&fake_pads());
    zarn::test::serial_log().clear();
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
    // Fills from sp - bytes up to but not including sp, so live data at sp and above survives. A
    // routine that reads a local before writing it then sees this value.
    guest::fill_guest(rdram(), top - bytes, value, bytes);
}

u8 rom_byte(u32 address) {
    return fake_rom::byte_at(address);
}

namespace {

// Must run before the real entry, which is free to overwrite the argument registers. The first
// four arguments are in a0 to a3 and later ones on the stack, so count stops at 4 and the caller
// adds the rest.
void record_driver(guest_context* ctx, const char* name, int count) {
    std::vector<u32> args;
    for (int i = 0; i < count && i < 4; i++) {
        args.push_back(reg_u32(ctx, a0 + static_cast<unsigned>(i)));
    }
    neighbours().driver.push_back({name, args});
}

// Each 4-byte record is type, status bits and error. An absent pad gives 0, 0 and 8, where 8 is
// the serial no-answer flag 0x80 shifted right by four; a pad with a pak gives 5, 1 and 0.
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

// These names are C++ manglings behind the wrap prefix, and extern "C" keeps them from being
// mangled again. They encode the function name and its parameter types, so a change to either must
// be made here too.
void __real__Z13func_80000898PhP13guest_context(std::uint8_t* rdram, guest_context* ctx);
void __real__Z13func_800009A0PhP13guest_context(std::uint8_t* rdram, guest_context* ctx);
void __real__Z13func_80000660PhP13guest_context(std::uint8_t* rdram, guest_context* ctx);

void __wrap__Z13func_80000898PhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    // The size must be taken before the call, because the real function may reuse a0; the address
    // exists only in v0 afterwards.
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

// ---- Sound driver, watched ----
//
// The link wraps the driver's entries the kernel calls: each call is recorded
// and passed on to the driver.

extern "C" {

void __real__Z13func_800228C0PhP13guest_context(std::uint8_t* rdram, guest_context* ctx);
void __real__Z13func_80022B48PhP13guest_context(std::uint8_t* rdram, guest_context* ctx);
void __real__Z13func_80022B74PhP13guest_context(std::uint8_t* rdram, guest_context* ctx);
void __real__Z13func_80022DF4PhP13guest_context(std::uint8_t* rdram, guest_context* ctx);
void __real__Z13func_80022E74PhP13guest_context(std::uint8_t* rdram, guest_context* ctx);
void __real__Z13func_800230D8PhP13guest_context(std::uint8_t* rdram, guest_context* ctx);
void __real__Z13func_8002318CPhP13guest_context(std::uint8_t* rdram, guest_context* ctx);
void __real__Z13func_800231E4PhP13guest_context(std::uint8_t* rdram, guest_context* ctx);
void __real__Z13func_80023438PhP13guest_context(std::uint8_t* rdram, guest_context* ctx);
void __real__Z13func_80023600PhP13guest_context(std::uint8_t* rdram, guest_context* ctx);
void __real__Z13func_80023698PhP13guest_context(std::uint8_t* rdram, guest_context* ctx);
void __real__Z13func_800236B0PhP13guest_context(std::uint8_t* rdram, guest_context* ctx);
void __real__Z13func_80025624PhP13guest_context(std::uint8_t* rdram, guest_context* ctx);

void __wrap__Z13func_800228C0PhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    kernel_test::record_driver(ctx, "start", 1);
    auto& config = neighbours().config;
    // The record is copied before the driver runs, so a test sees what the kernel passed even if
    // that memory changes later.
    config.resize(game::sound::config::size_read);
    copy_from_guest(rdram, reg_u32(ctx, a0), config.data(), config.size());
    __real__Z13func_800228C0PhP13guest_context(rdram, ctx);
}

void __wrap__Z13func_80022B48PhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    kernel_test::record_driver(ctx, "group_volume", 2);
    __real__Z13func_80022B48PhP13guest_context(rdram, ctx);
}

void __wrap__Z13func_80022B74PhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    kernel_test::record_driver(ctx, "start_music", 1);
    __real__Z13func_80022B74PhP13guest_context(rdram, ctx);
}

void __wrap__Z13func_80022DF4PhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    kernel_test::record_driver(ctx, "play", 1);
    __real__Z13func_80022DF4PhP13guest_context(rdram, ctx);
}

void __wrap__Z13func_80022E74PhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    kernel_test::record_driver(ctx, "play_with", 4);
    // The fifth argument lies on the stack, above the 16 bytes the calling convention reserves for
    // a0 to a3.
    neighbours().driver.back().args.push_back(read_u32(rdram, reg_u32(ctx, sp) + 16));
    __real__Z13func_80022E74PhP13guest_context(rdram, ctx);
}

void __wrap__Z13func_800230D8PhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    kernel_test::record_driver(ctx, "fade", 2);
    __real__Z13func_800230D8PhP13guest_context(rdram, ctx);
}

void __wrap__Z13func_8002318CPhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    kernel_test::record_driver(ctx, "voices", 1);
    __real__Z13func_8002318CPhP13guest_context(rdram, ctx);
}

void __wrap__Z13func_800231E4PhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    // The count must match the entry's own arguments: a larger one would log whatever a2 happens
    // to hold, and exact comparisons would break.
    kernel_test::record_driver(ctx, "volume", 2);
    __real__Z13func_800231E4PhP13guest_context(rdram, ctx);
}

void __wrap__Z13func_80023438PhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    kernel_test::record_driver(ctx, "bank_samples", 2);
    __real__Z13func_80023438PhP13guest_context(rdram, ctx);
}

void __wrap__Z13func_80023600PhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    kernel_test::record_driver(ctx, "register_bank", 1);
    __real__Z13func_80023600PhP13guest_context(rdram, ctx);
}

void __wrap__Z13func_80023698PhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    kernel_test::record_driver(ctx, "select_bank", 1);
    __real__Z13func_80023698PhP13guest_context(rdram, ctx);
}

void __wrap__Z13func_800236B0PhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    kernel_test::record_driver(ctx, "link_bank", 2);
    __real__Z13func_800236B0PhP13guest_context(rdram, ctx);
}

void __wrap__Z13func_80025624PhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    kernel_test::record_driver(ctx, "sound_flag", 1);
    __real__Z13func_80025624PhP13guest_context(rdram, ctx);
}

} // extern "C"

// ---- Thread entries, recorded ----

void osCreateThread_ctx(std::uint8_t* rdram, guest_context* ctx) {
    // No thread is created. Four arguments come from registers, and the stack pointer and priority
    // from sp + 0x10 and sp + 0x14.
    std::vector<u32> args;
    for (u32 i = 0; i < 4; i++) {
        args.push_back(reg_u32(ctx, a0 + i));
    }
    args.push_back(read_u32(rdram, reg_u32(ctx, sp) + 0x10));
    args.push_back(read_u32(rdram, reg_u32(ctx, sp) + 0x14));
    neighbours().threads.push_back({"create", args});
}

void start_thread_ctx(std::uint8_t*, guest_context* ctx) {
    neighbours().threads.push_back({"start", {reg_u32(ctx, a0)}});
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
    // Tried without waiting whatever the flag. An empty queue returns -1, and also fails the test
    // if the caller meant to block.
    const bool taken = vetrin::message_queue_receive(rdram, queue, reg_u32(ctx, a1), false);
    if (!taken && block) {
        ADD_FAILURE() << "blocking receive on an empty queue 0x" << std::hex << queue;
    }
    set_reg(ctx, v0, taken ? 0u : 0xFFFFFFFFu);
}

void send_message_ctx(std::uint8_t* rdram, guest_context* ctx) {
    const bool sent = vetrin::message_queue_send(rdram, reg_u32(ctx, a0), reg_u32(ctx, a1), false, false);
    if (!sent && reg_s32(ctx, a2) == vetrin::mesg_block) {
        ADD_FAILURE() << "blocking send to a full queue 0x" << std::hex << reg_u32(ctx, a0);
    }
    set_reg(ctx, v0, sent ? 0u : 0xFFFFFFFFu);
}

// Recorded; the fake controllers post the SI event's message to the queue bound last.
void osSetEventMesg_ctx(std::uint8_t*, guest_context* ctx) {
    auto& n = neighbours();
    n.events.push_back({"event", {reg_u32(ctx, a0), reg_u32(ctx, a1), reg_u32(ctx, a2)}});
    // Other events are only logged. A later binding replaces the earlier, as when start-up binds
    // its own queue and then the kernel's.
    if (reg_u32(ctx, a0) == game::controllers::si_event) {
        n.si_queue = reg_u32(ctx, a1);
        n.si_message = reg_u32(ctx, a2);
    }
}

void init_controllers_ctx(std::uint8_t* rdram, guest_context* ctx) {
    const auto& all = neighbours().pads;
    u8 mask = 0;
    for (u32 i = 0; i < 4; i++) {
        if (all[i].present) {
            // Bit i stands for port i: with port 3 missing the mask is 1 | 2 | 4 = 0x07.
            mask = static_cast<u8>(mask | (1u << i));
        }
    }
    write_u8(rdram, reg_u32(ctx, a1), mask);
    kernel_test::write_status(rdram, reg_u32(ctx, a2));
    set_reg(ctx, v0, 0);
}
