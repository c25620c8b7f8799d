// The command accessory driver against a test accessory on the serial bus,
// and against the runtime's emulation for a channel with another device.
#include "serial_world.hpp"

#include "game/functions.hpp"
#include "game/sdk/serial/accessories.hpp"
#include "game/sdk/serial/accessory_handle.hpp"
#include "game/sdk/serial/serial.hpp"

#include <gtest/gtest.h>

namespace serial_test {
namespace {

namespace sdk = game::sdk;
namespace h = game::accessory_handle;

// Calls the driver's routines in the emulated machine while a CommandAccessory, installed on the
// bus by a ScopedResponder, answers their frames. The tests steer the device through its reply,
// status and bad-checksum settings, then compare the returned code, guest memory and the number of
// frames sent per command byte. Several also require si_queue to be empty at the end, since a
// completion left there could be taken by a later transfer as its own.
constexpr u32 handle = records_at;
constexpr u32 out = records_at + 0x40;
constexpr u32 buffer = records_at + 0x80;

// The third argument is a length, not an end index, and nothing is bounds-checked: from + count
// must stay within the block.
Bytes frame_bytes(const SerialBlock& block, std::size_t from, std::size_t count) {
    return {block.begin() + static_cast<std::ptrdiff_t>(from),
            block.begin() + static_cast<std::ptrdiff_t>(from + count)};
}

TEST(AccessoryDriver, StatusTellsAnotherDeviceAndAnEmptyChannel) {
    SerialMachine m;
    // The filler differs from the expected 0x01, so the later check proves that the status byte
    // was really written although the call returns 11.
    m.put_u8(out, 0xEE);
    // The emulation's standard controller on channel 0; nothing on channel 2.
    EXPECT_EQ(m.call(func_8002B5F0, {si_queue, 0, out}), 11u);
    EXPECT_EQ(m.u8_at(out), 0x01) << "the status byte is stored whatever the result";
    EXPECT_EQ(m.call(func_8002B5F0, {si_queue, 2, out}), 1u);
    // Set-up on the empty channel fails with 1, yet the handle already holds its channel and
    // queue.
    EXPECT_EQ(m.call(func_8002AE20, {si_queue, handle, 2}), 1u);
    EXPECT_EQ(m.u32_at(handle + h::channel), 2u);
    EXPECT_EQ(m.u32_at(handle + h::queue), si_queue);
    EXPECT_EQ(m.waiting(si_queue), 0) << "every completion was taken";
    EXPECT_EQ(m.u8_at(sdk::si_last_command), sdk::si_nothing_packed);
}

TEST(AccessoryDriver, SetUpConfiguresWritesAndChecksTheAnswer) {
    SerialMachine m;
    CommandAccessory device;
    zarn::test::ScopedResponder bus(device);
    // Five configuration bytes, hence the five 0x0D frames expected below; the write and the read
    // of the answer add one frame each.
    m.put_bytes(sdk::accessory_config_bytes, {0x80, 0x00, 0x80, 0x00, 0x80});
    m.put_u32(handle + h::mode, 0x77);
    EXPECT_EQ(m.call(func_8002AE20, {si_queue, handle, 0}), 0u);
    EXPECT_EQ(m.u32_at(handle + h::mode), 0u);
    EXPECT_EQ(device.frames(0x0D), 5);
    EXPECT_EQ(device.frames(0x0C), 1);
    EXPECT_EQ(device.frames(0x0B), 1);
    EXPECT_EQ((Bytes(device.memory.begin(), device.memory.begin() + 4)), (Bytes{0x00, 0x00, 0x01, 0x00}));

    // The first configuration frame: byte 0x80 with the checksum of 0x400.
    const auto& log = zarn::test::serial_log();
    const auto first =
        std::find_if(log.begin(), log.end(), [](const auto& t) { return t.direction == 1 && t.block[2] == 0x0D; });
    // Has to be an ASSERT: going on with log.end() would dereference it in the next line.
    ASSERT_NE(first, log.end());
    // The byte 0x80 stands for the top eight of eleven address bits, 0x80 << 3 = 0x400, whose
    // checksum 0x01 follows it in the frame.
    EXPECT_EQ(frame_bytes(first->block, 0, 7), (Bytes{0x03, 0x01, 0x0D, 0x80, 0x01, 0x00, 0xFE}));
    EXPECT_EQ(m.waiting(si_queue), 0);
}

struct AnswerCase {
    u8 b0;
    u8 b1;
    u32 result;
    u8 kept_bits;
};

// A second byte of 0x02 comes back as 0x02 << 8 = 0x200. A first byte of 0x47 gives 15, but its
// low bits are still stored, as 7 without the 0x40. Machine and device are new for each case, so
// no stored answer carries over.
TEST(AccessoryDriver, AnswerCheckReadsTheFirstTwoBytes) {
    const AnswerCase cases[] = {{0x05, 0x00, 0, 5}, {0x05, 0x02, 0x200, 5}, {0x47, 0x00, 15, 7}};
    for (const AnswerCase& c : cases) {
        SerialMachine m;
        CommandAccessory device;
        zarn::test::ScopedResponder bus(device);
        device.memory[0] = c.b0;
        device.memory[1] = c.b1;
        // Set-up is not run here, so the two handle fields that the check needs are filled in by
        // hand.
        m.put_u32(handle + h::queue, si_queue);
        m.put_u32(handle + h::channel, 0);
        EXPECT_EQ(m.call(func_8002AF40, {handle, out}), c.result) << int{c.b0};
        EXPECT_EQ(m.u8_at(handle + h::answer), c.kept_bits) << int{c.b0};

        device.status_bits = 0x01; // busy
        EXPECT_EQ(m.call(func_8002AF40, {handle, out}), 15u);
    }
}

// A refused byte asks for the status from inside the routine's own lock; the
// routine still ends, after four attempts.
TEST(AccessoryDriver, RefusedConfigurationEndsAfterFourAttempts) {
    SerialMachine m;
    CommandAccessory device;
    zarn::test::ScopedResponder bus(device);
    device.config_reply = 0x01;
    u32 result = 0;
    EXPECT_NO_THROW(result = m.call(func_8002B1D0, {si_queue, 0, 0x42}));
    EXPECT_EQ(result, 4u);
    EXPECT_EQ(device.frames(0x0D), 4);
    EXPECT_EQ(device.frames(0x00), 4) << "one status query after each refusal";
    EXPECT_EQ(m.waiting(si_queue), 0);
    // The lock was given back.
    device.config_reply = 0x00;
    EXPECT_EQ(m.call(func_8002B1D0, {si_queue, 0, 0x42}), 0u);
}

TEST(AccessoryDriver, StatusDuringARetryEndsItWithItsResult) {
    SerialMachine m;
    CommandAccessory device;
    zarn::test::ScopedResponder bus(device);
    device.bad_checksums = 1;
    device.status_bits = 0x04; // address checksum error, four times over
    m.put_bytes(buffer, {1, 2, 3, 4});
    // Running out of write attempts also returns 4, so the frame counts below are what tell the
    // two apart: a single 0x0C frame means that the write was not repeated.
    EXPECT_EQ(m.call(func_8002AFE0, {si_queue, 0, 0x10, buffer}), 4u);
    EXPECT_EQ(device.frames(0x0C), 1);
    // The status frame is written once and read back four times; its result ends the write.
    EXPECT_EQ(device.frames(0x00), 1);
    EXPECT_EQ(m.read_backs(sdk::si_accessory_block), 1 + 4);
}

TEST(AccessoryDriver, ChecksumRetriesOfWritesAndReads) {
    SerialMachine m;
    CommandAccessory device;
    zarn::test::ScopedResponder bus(device);
    m.put_bytes(buffer, {0xDE, 0xAD, 0xBE, 0xEF});
    device.bad_checksums = 1;
    EXPECT_EQ(m.call(func_8002AFE0, {si_queue, 0, 0x123, buffer}), 0u);
    EXPECT_EQ(device.frames(0x0C), 2);
    EXPECT_EQ((Bytes(device.memory.begin() + 0x123, device.memory.begin() + 0x127)), (Bytes{0xDE, 0xAD, 0xBE, 0xEF}));

    device.bad_checksums = 4;
    EXPECT_EQ(m.call(func_8002AFE0, {si_queue, 0, 0x123, buffer}), 4u);
    // The device's count runs on: two frames from the first write plus four failed attempts make
    // 6.
    EXPECT_EQ(device.frames(0x0C), 6);

    m.put_bytes(buffer + 0x10, {0x55, 0x55});
    device.bad_checksums = 1;
    // Reading from 0x124 starts one byte into the data written at 0x123, so DE AD BE EF yields AD
    // BE.
    EXPECT_EQ(m.call(func_8002B400, {si_queue, 0, 0x124, buffer + 0x10}), 0u);
    EXPECT_EQ(m.bytes_at(buffer + 0x10, 2), (Bytes{0xAD, 0xBE}));
    device.bad_checksums = 4;
    m.put_bytes(buffer + 0x10, {0x55, 0x55});
    EXPECT_EQ(m.call(func_8002B400, {si_queue, 0, 0x124, buffer + 0x10}), 4u);
    EXPECT_EQ(m.bytes_at(buffer + 0x10, 2), (Bytes{0x55, 0x55})) << "a failed read leaves the destination";
    EXPECT_EQ(m.waiting(si_queue), 0);
}

TEST(AccessoryDriver, ResetFrameKeepsThePackingCache) {
    SerialMachine m;
    CommandAccessory device;
    zarn::test::ScopedResponder bus(device);
    m.put_u8(sdk::si_last_command, 0x0D);
    EXPECT_EQ(m.call(func_8002B7B0, {si_queue, 2}), 0u);
    const SerialBlock written = m.last_written(sdk::si_accessory_block);
    // The two zero bytes skip channels 0 and 1, 0xFD resets channel 2 and 0xFE ends the frame.
    EXPECT_EQ(frame_bytes(written, 0, 4), (Bytes{0x00, 0x00, 0xFD, 0xFE}));
    EXPECT_EQ(m.u8_at(sdk::si_last_command), 0x0D);
    EXPECT_EQ(m.waiting(si_queue), 0);
}

} // namespace
} // namespace serial_test
