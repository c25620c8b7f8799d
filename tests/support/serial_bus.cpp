/*
 * Stands in front of the runtime's serial transfer entry, logs what passes and routes it either to
 * the real emulation or to the installed responder. One shared Bus holds the responder, the log
 * and the last block. A write stores the block there for the responder to answer, and guest memory
 * sees that answer only on the next read.
 */
#include "serial_bus.hpp"

#include "vetrin/events.hpp"
#include "zarn/core/controllers.hpp"
#include "zarn/guest.hpp"

namespace zarn::test {

namespace {

struct Bus {
    SerialResponder* responder = nullptr;
    SerialBlock last{};
    std::vector<SerialTransfer> log;
};

Bus& bus() {
    static Bus b;
    return b;
}

SerialBlock guest_block(const std::uint8_t* rdram, std::uint32_t address) {
    SerialBlock block{};
    guest::copy_from_guest(rdram, address, block.data(), block.size());
    return block;
}

} // namespace

void SerialResponder::done(std::uint8_t*) {
    vetrin::send_si_done();
}

// Only the pointer is kept, so the responder must outlive its installation. The last block is
// zeroed, so no answer carries over from the previous device.
void set_serial_responder(SerialResponder* responder) {
    bus().responder = responder;
    bus().last = {};
}

std::vector<SerialTransfer>& serial_log() {
    return bus().log;
}

ScopedResponder::ScopedResponder(SerialResponder& responder) {
    set_serial_responder(&responder);
    serial_log().clear();
}

// Leaves the log in place, and installs no responder rather than an earlier one, so scopes don't
// nest.
ScopedResponder::~ScopedResponder() {
    set_serial_responder(nullptr);
}

std::vector<SerialFrame> serial_frames(const SerialBlock& block) {
    std::vector<SerialFrame> frames;
    std::size_t p = 0;
    int channel = 0;
    // Frames start within the first 60 bytes. For FF 01 04 01, the FF is skipped and the frame is
    // at 1, with its reply at 4 to 7 and the next frame at 8.
    while (p + 2 <= 60 && channel < 4) {
        const std::uint8_t b = block[p];
        // A zero byte passes over one channel without a frame.
        if (b == 0x00) {
            channel++;
            p++;
            continue;
        }
        if (b == 0xFE) {
            break;
        }
        if (b > 0x3F) {
            p++;
            continue;
        }
        const std::size_t sent = b;
        // The top two bits are not part of the length: 0x84 still means 4 bytes.
        const std::size_t returned = block[p + 1] & 0x3Fu;
        if (p + 2 + sent + returned > block.size()) {
            break;
        }
        frames.push_back({channel, p, sent, returned, block[p + 2]});
        p += 2 + sent + returned;
        channel++;
    }
    return frames;
}

} // namespace zarn::test

extern "C" {

void __real__ZN4zarn14pif_ram_accessEPhP13guest_context(std::uint8_t* rdram, guest_context* ctx);

void __wrap__ZN4zarn14pif_ram_accessEPhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    using namespace zarn::test;
    Bus& b = bus();
    const std::uint32_t direction = guest::reg_u32(ctx, guest::a0);
    const std::uint32_t address = guest::reg_u32(ctx, guest::a1);
    // Logged before anything handles the block, while a read is logged at the end, once guest
    // memory holds the reply.
    if (direction == 1) {
        b.log.push_back({direction, address, guest_block(rdram, address)});
    }
    if (b.responder == nullptr) {
        __real__ZN4zarn14pif_ram_accessEPhP13guest_context(rdram, ctx);
    } else {
        if (direction == 1) {
            b.last = guest_block(rdram, address);
            b.responder->answer(address, b.last);
        } else {
            b.responder->read_back(address, b.last);
            guest::copy_to_guest(rdram, address, b.last.data(), b.last.size());
        }
        b.responder->done(rdram);
        guest::set_reg(ctx, guest::v0, 0);
    }
    if (direction == 0) {
        b.log.push_back({direction, address, guest_block(rdram, address)});
    }
}

} // extern "C"
