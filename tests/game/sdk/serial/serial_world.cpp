/*
 * Runs guest serial routines on a freshly reset machine and supplies the devices that answer them.
 * Constructing a SerialMachine resets the pak image, input and events and makes the completion
 * queue; call_stack then loads registers and stack words, runs a routine and returns v0. Transfers
 * are answered by the runtime's emulation or by an installed TestDevice, which fills in the
 * replies frame by frame, and the log of transfers shows what was sent. The queue entries at the
 * end deliver messages still on their way before they touch a queue. Host input, log and runtime
 * state are global, so only one machine may live at a time.
 */
#include "serial_world.hpp"

#include "game/functions.hpp"
#include "game/sdk/devices/guest_message_queue.hpp"
#include "vetrin/events.hpp"
#include "vetrin/events_testing.hpp"
#include "vetrin/input.hpp"
#include "vetrin/input_testing.hpp"
#include "vetrin/message_queue.hpp"
#include "zarn/core/controllers.hpp"
#include "zarn/core/controllers_testing.hpp"
#include "zarn/guest.hpp"
#include "zarn/core/pak.hpp"
#include "zarn/core/pak_testing.hpp"
#include "zarn/core/rom.hpp"
#include "zarn/core/save.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace serial_test {

using namespace guest;
namespace mq = game::guest_message_queue;

HostInput& host() {
    // One object serves the input callbacks and the tests. The constructor assigns a new value
    // into it, so references to it stay valid.
    static HostInput input;
    return input;
}

namespace {

const vetrin::InputCallbacks& input_callbacks() {
    // Static because the runtime is handed its address. The lambdas capture nothing and reach the
    // test's settings through host().
    static const vetrin::InputCallbacks callbacks{
        [] {},
        [](int controller, u16* buttons, float* x, float* y) {
            const auto i = static_cast<std::size_t>(controller);
            // An absent controller leaves the three outputs unwritten, so the caller must look at
            // the result first.
            if (!host().present[i]) {
                return false;
            }
            *buttons = host().buttons[i];
            *x = 0.0f;
            *y = 0.0f;
            return true;
        },
        [](int controller, bool on) { host().rumble.emplace_back(controller, on); },
        [](int controller) {
            return std::pair<u32, u32>{host().present[static_cast<std::size_t>(controller)] ? 1u : 0u, 0u};
        },
    };
    return callbacks;
}

// While the count lasts, an answered checksum is made wrong.
void spoil_checksum(int& count, u8* checksum) {
    // Flipping bits with a non-zero value always changes the byte, so a spoiled checksum can never
    // be right by chance.
    if (count > 0) {
        count--;
        *checksum ^= 0x5A;
    }
}

int count_log(u32 direction, u32 address) {
    int n = 0;
    for (const auto& t : zarn::test::serial_log()) {
        // Direction 1 is a block written to the serial device, 0 a block read back from it.
        n += t.direction == direction && t.address == address ? 1 : 0;
    }
    return n;
}

} // namespace

SerialMachine::SerialMachine() {
    // Messages a previous test left on their way are delivered before the queues are made.
    vetrin::handle_external_messages(rdram());
    // The folder is set before the image is formatted below, so the pak file belongs to this
    // test's own directory.
    zarn::set_data_folder(dir_.path());
    zarn::set_save_file_path("", "serial.test");
    std::filesystem::create_directories(dir_ / "saves");
    zarn::pak_image_enabled.store(true);
    zarn::reset_pak_image();
    zarn::reset_controller_emulation();
    zarn::format_pak_image();
    host() = HostInput{};
    vetrin::reset_input_state();
    vetrin::set_input_callbacks(&input_callbacks());
    u8 found = 0;
    vetrin::get_connected_device_info(rdram(), 0, &found, records_at);
    vetrin::reset_events();
    // The queue has one slot, whose storage follows the queue record directly. The next call makes
    // serial completions arrive there.
    vetrin::osCreateMesgQueue(rdram(), si_queue, si_queue + mq::size, 1);
    vetrin::osSetEventMesg(rdram(), vetrin::os_event::si, si_queue, 0);
    zarn::test::set_serial_responder(nullptr);
    // Cleared last, so that tests count only their own transfers.
    zarn::test::serial_log().clear();
}

SerialMachine::~SerialMachine() {
    // The responder goes first, so nothing during the teardown is answered by a test's device.
    zarn::test::set_serial_responder(nullptr);
    vetrin::reset_events();
    vetrin::handle_external_messages(rdram());
    vetrin::reset_input_state();
    zarn::reset_pak_image();
    zarn::reset_controller_emulation();
    zarn::pak_image_enabled.store(false);
}

s32 SerialMachine::waiting(u32 queue) const {
    // A completion may still be on its way from outside; without this delivery the count would
    // miss it.
    vetrin::handle_external_messages(rdram());
    return read_s32(rdram(), queue + mq::valid_count);
}

bool SerialMachine::take(u32 queue) {
    vetrin::handle_external_messages(rdram());
    // Does not wait: an empty queue gives false.
    return vetrin::message_queue_receive(rdram(), queue, 0, false);
}

int SerialMachine::writes(u32 address) const {
    return count_log(1, address);
}

int SerialMachine::read_backs(u32 address) const {
    return count_log(0, address);
}

SerialBlock SerialMachine::last_written(u32 address) const {
    SerialBlock block{};
    for (const auto& t : zarn::test::serial_log()) {
        if (t.direction == 1 && t.address == address) {
            // Keeps going after a match so that the latest one wins. If nothing was written to the
            // address, the block stays all zero.
            block = t.block;
        }
    }
    return block;
}

Bytes SerialMachine::image_block(u32 block) const {
    Bytes bytes(zarn::pak_block_size);
    // The image is addressed in bytes: block 24 starts at 0x300.
    zarn::read_pak_block(block * 32, bytes.data());
    return bytes;
}

void SerialMachine::put_image_block(u32 block, const Bytes& bytes) {
    // Only a pointer is passed on, so bytes must hold a whole block.
    zarn::write_pak_block(block * 32, bytes.data());
}

std::filesystem::path SerialMachine::pak_path() const {
    return zarn::get_pak_image_path();
}

void SerialMachine::dirty_stack(u32 bytes, u8 value) {
    // Fills the memory that the next routine's frame will use. call_stack starts 0x100 below
    // stack_top, so with sp at stack_top a fill of 0x1000 leaves 0xF00 dirty bytes under its
    // frame.
    fill_guest(rdram(), reg(sp) - bytes, value, bytes);
}

u32 SerialMachine::call_stack(zarn::GuestFunction* func, std::array<u32, 4> regs, std::initializer_list<u32> stack) {
    const u32 frame = stack_top - 0x100;
    set_reg(sp, frame);
    // The fifth argument is at sp + 0x10: the calling convention keeps the first 16 bytes for the
    // callee to save a0 to a3.
    u32 offset = 0x10;
    for (u32 word : stack) {
        put_u32(frame + offset, word);
        offset += 4;
    }
    for (unsigned i = 0; i < 4; i++) {
        set_reg(a0 + i, regs[i]);
    }
    func(rdram(), ctx());
    EXPECT_EQ(reg(sp), frame) << "the routine must hand sp back";
    const u32 result = reg(v0);
    // Back to the common top, so that dirty_stack and later calls start from the same place.
    set_reg(sp, stack_top);
    return result;
}

Bytes with_id_sums(Bytes id) {
    u32 sum = 0;
    u32 inverted = 0;
    // Adds the 14 big-endian halves of the first 28 bytes, and separately their complements. Both
    // sums are cut to 16 bits when stored, so 28 zero bytes give 0x0000 and 0xFFF2. The id must
    // have 32 bytes.
    for (u32 i = 0; i < 28; i += 2) {
        const u32 half = (u32{id[i]} << 8) | id[i + 1];
        sum += half;
        inverted += 0xFFFFu - half;
    }
    id[28] = static_cast<u8>(sum >> 8);
    id[29] = static_cast<u8>(sum);
    id[30] = static_cast<u8>(inverted >> 8);
    id[31] = static_cast<u8>(inverted);
    return id;
}

u32 mount(SerialMachine& m, u32 handle) {
    return m.call(func_80034F20, {si_queue, handle, 0});
}

// An 8-bit CRC with polynomial 0x85, highest bit first, starting from 0. The single byte 0x01
// gives 0x85.
u8 data_crc(const Bytes& bytes) {
    u32 r = 0;
    auto step = [&](u32 bit) {
        // The top bit has to be read before the shift pushes it out.
        const bool top = (r & 0x80u) != 0;
        r = ((r << 1) | bit) & 0xFFu;
        if (top) {
            r ^= 0x85u;
        }
    };
    for (u8 byte : bytes) {
        for (int bit = 7; bit >= 0; bit--) {
            step((byte >> bit) & 1u);
        }
    }
    // Eight zero bits push the last byte through the register; without them it would not be fully
    // divided.
    for (int i = 0; i < 8; i++) {
        step(0);
    }
    return static_cast<u8>(r);
}

void TestDevice::answer(u32, SerialBlock& block) {
    for (const zarn::test::SerialFrame& f : zarn::test::serial_frames(block)) {
        // Counts every frame, including those for channels that get no answer.
        frames_[f.command]++;
        // The top two bits of the length byte are the error flags. A reused block may still carry
        // those of the last transfer, so they are cleared before this answer is decided.
        block[f.at + 1] &= 0x3F;
        u8* reply = block.data() + f.reply();
        bool known = f.channel == 0;
        // Both status commands get the same three bytes. A request with too little room for them
        // falls through to accessory(), which may refuse it.
        if (known && (f.command == 0x00 || f.command == 0xFF) && f.returned >= 3) {
            reply[0] = type_low;
            reply[1] = type_high;
            reply[2] = status_bits;
        } else if (known && f.command == 0x01 && f.returned >= 4) {
            std::fill(reply, reply + 4, u8{0});
        } else if (known) {
            known = accessory(f, block);
        }
        if (!known) {
            // No answer: a length of 0x03 comes back as 0x83, which the guest unpacks as error 8.
            block[f.at + 1] |= 0x80;
        }
    }
}

int TestDevice::frames(u8 command) const {
    return frames_[command];
}

MemoryPak::MemoryPak() : banks(4, Bytes(0x8000)) {}

bool MemoryPak::accessory(const zarn::test::SerialFrame& f, SerialBlock& block) {
    const u32 address = (u32{block[f.data()]} << 8) | block[f.data() + 1];
    // Drops the top bit, which selects the bank register, and the low five bits, which are not
    // part of the address: 0x0223 becomes 0x0220.
    const u32 offset = address & 0x7FE0u;
    u8* reply = block.data() + f.reply();
    Bytes data(32);
    if (f.command == 0x02 && f.sent == 3 && f.returned == 33) {
        // Reading the register area gives 32 copies of the bank number instead of stored data.
        if (address >= 0x8000) {
            std::fill(data.begin(), data.end(), bank);
        } else {
            // The number is kept as written and wraps only here: bank 5 reads the second of the
            // four banks.
            std::copy_n(banks[bank % banks.size()].begin() + offset, 32, data.begin());
        }
        std::copy(data.begin(), data.end(), reply);
        reply[32] = data_crc(data);
        spoil_checksum(bad_read_checksums, reply + 32);
    } else if (f.command == 0x03 && f.sent == 35 && f.returned == 1) {
        std::copy_n(block.begin() + static_cast<std::ptrdiff_t>(f.data() + 2), 32, data.begin());
        if (address >= 0x8000) {
            bank = data[0];
        } else {
            std::copy(data.begin(), data.end(), banks[bank % banks.size()].begin() + offset);
        }
        // The answer to a write is the checksum of the data as it arrived, which the guest
        // compares with its own.
        reply[0] = data_crc(data);
    } else {
        return false;
    }
    // The checksum is the last byte of the reply: index 32 for a read, 0 for a write.
    spoil_checksum(bad_checksums, reply + f.returned - 1);
    return true;
}

CommandAccessory::CommandAccessory() {
    type_low = 0x00;
    type_high = 0x01;
    status_bits = 0x00;
}

bool CommandAccessory::accessory(const zarn::test::SerialFrame& f, SerialBlock& block) {
    u8* reply = block.data() + f.reply();
    // The address is the first byte and the top three bits of the second: 02 20 gives 0x11. It is
    // used directly as a byte offset into memory.
    const u32 address = (u32{block[f.data()]} << 3) | (block[f.data() + 1] >> 5);
    if (f.command == 0x0D && f.sent == 3 && f.returned == 1) {
        // This reply has no checksum, so it returns before bad_checksums could be used up.
        reply[0] = config_reply;
        return true;
    }
    Bytes data;
    if (f.command == 0x0C && f.sent == 7 && f.returned == 1) {
        // A write carries four bytes after the address, while a read below returns two and their
        // checksum.
        data.assign(block.begin() + static_cast<std::ptrdiff_t>(f.data() + 2),
                    block.begin() + static_cast<std::ptrdiff_t>(f.data() + 6));
        std::copy(data.begin(), data.end(), memory.begin() + address);
        reply[0] = data_crc(data);
    } else if (f.command == 0x0B && f.sent == 3 && f.returned == 3) {
        data.assign(memory.begin() + address, memory.begin() + address + 2);
        reply[0] = data[0];
        reply[1] = data[1];
        reply[2] = data_crc(data);
    } else {
        return false;
    }
    spoil_checksum(bad_checksums, reply + f.returned - 1);
    return true;
}

} // namespace serial_test

// ---- Stand-ins for the message-queue entries ----

using namespace guest;

void osCreateMesgQueue_ctx(std::uint8_t* rdram, guest_context* ctx) {
    vetrin::osCreateMesgQueue(rdram, reg_u32(ctx, a0), reg_u32(ctx, a1), reg_s32(ctx, a2));
}

void send_message_ctx(std::uint8_t* rdram, guest_context* ctx) {
    // Pending messages go in first, so they keep their place ahead of this one and a full queue is
    // noticed.
    vetrin::handle_external_messages(rdram);
    const bool sent = vetrin::message_queue_send(rdram, reg_u32(ctx, a0), reg_u32(ctx, a1), false, false);
    // Nothing could empty the queue while this call waits, so the test is marked as failed and the
    // routine goes on with -1.
    if (!sent && reg_s32(ctx, a2) == vetrin::mesg_block) {
        ADD_FAILURE() << "blocking send to a full queue";
    }
    set_reg(ctx, v0, sent ? 0u : 0xFFFFFFFFu);
}

// No other guest thread can send here: a blocking receive on an empty queue
// would wait forever, so it ends the test's call.
void receive_message_ctx(std::uint8_t* rdram, guest_context* ctx) {
    vetrin::handle_external_messages(rdram);
    const bool taken = vetrin::message_queue_receive(rdram, reg_u32(ctx, a0), reg_u32(ctx, a1), false);
    if (!taken && reg_s32(ctx, a2) == vetrin::mesg_block) {
        // The exception leaves the guest routine in the middle. A receive that does not block
        // returns -1 instead.
        throw serial_test::Stopped{};
    }
    set_reg(ctx, v0, taken ? 0u : 0xFFFFFFFFu);
}
