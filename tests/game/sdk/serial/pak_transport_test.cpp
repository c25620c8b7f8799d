// Controller-pak blocks, bank select and accessory status, over the runtime's
// pak image and over test paks that answer what the emulation never does.
#include "serial_world.hpp"

#include "game/functions.hpp"
#include "game/sdk/serial/pak.hpp"
#include "game/sdk/serial/pak_handle.hpp"
#include "game/sdk/serial/serial.hpp"

#include <gtest/gtest.h>

namespace serial_test {
namespace pak_transport_cases {
namespace {

namespace sdk = game::sdk;
namespace h = game::pak_handle;

constexpr u32 handle = records_at;
constexpr u32 buffer = records_at + 0x100;
constexpr u32 mask_at = records_at + 0x200;

u32 read_block(SerialMachine& m, u32 channel, u32 block, u32 destination) {
    return m.call(func_80035F60, {si_queue, channel, block, destination});
}
// force is the fifth argument, so it travels on the stack, which is why this goes through
// call_stack.
u32 write_block(SerialMachine& m, u32 channel, u32 block, u32 source, u32 force) {
    return m.call_stack(func_80036150, {si_queue, channel, block, source}, {force});
}

// Counts frames with this command in the transfers logged since the log was last cleared. Only
// direction 1, the writes, counts: the read-back of the same block is logged too and would double
// the number.
int pak_frames(u8 command) {
    int n = 0;
    for (const auto& t : zarn::test::serial_log()) {
        for (const auto& f : zarn::test::serial_frames(t.block)) {
            n += t.direction == 1 && f.command == command ? 1 : 0;
        }
    }
    return n;
}

// The step of 7 gives 32 different bytes, so a shifted or partly copied block cannot compare
// equal. pattern(3) starts 3, 10, 17.
Bytes pattern(u8 seed) {
    Bytes bytes(32);
    for (u32 i = 0; i < 32; i++) {
        bytes[i] = static_cast<u8>(seed + 7 * i);
    }
    return bytes;
}

TEST(PakTransport, BlocksRoundTripThroughThePakImage) {
    SerialMachine m;
    m.put_bytes(buffer, pattern(3));
    EXPECT_EQ(write_block(m, 0, 0x155, buffer, 0), 0u);
    EXPECT_EQ(m.image_block(0x155), pattern(3));
    m.put_image_block(0x156, pattern(9));
    // Reading to another address keeps the result apart from the source of the write above, and
    // the new seed shows that the data came from block 0x156.
    EXPECT_EQ(read_block(m, 0, 0x156, buffer + 0x40), 0u);
    EXPECT_EQ(m.bytes_at(buffer + 0x40, 32), pattern(9));
    EXPECT_EQ(m.waiting(si_queue), 0) << "each transfer takes both completions";
    // The emulation has no pak on another channel.
    EXPECT_EQ(read_block(m, 1, 0x156, buffer), 1u);
}

struct ProtectCase {
    u32 block;
    u32 force;
    bool written;
};

TEST(PakTransport, TheIdAreaIsWrittenOnlyWithForce) {
    // Blocks 1 to 6 are protected, and the cases sit on both edges: 0 and 7 pass without force.
    // Only the value 1 lifts the protection, so a force of 2 on block 3 is still refused.
    const ProtectCase cases[] = {{1, 0, false}, {6, 0, false}, {3, 2, false}, {1, 1, true},
                                 {6, 1, true},  {0, 0, true},  {7, 0, true}};
    for (const ProtectCase& c : cases) {
        // A new machine for each case formats the image again, so one case's write does not reach
        // the next.
        SerialMachine m;
        const Bytes before = m.image_block(c.block);
        m.put_bytes(buffer, pattern(0x40));
        zarn::test::serial_log().clear();
        // A refused write also gives 0, so the result does not tell the caller that the block was
        // left alone. The empty log below shows that nothing was sent.
        EXPECT_EQ(write_block(m, 0, c.block, buffer, c.force), 0u) << c.block;
        EXPECT_EQ(m.image_block(c.block), c.written ? pattern(0x40) : before) << c.block << " force " << c.force;
        EXPECT_EQ(zarn::test::serial_log().empty(), !c.written) << c.block;
    }
}

TEST(PakTransport, WrongChecksumsAreRetriedFourTimes) {
    SerialMachine m;
    MemoryPak pak;
    zarn::test::ScopedResponder bus(pak);
    // The count falls by one for each pak read or write answered. Status frames do not use it up,
    // so 4 spoils exactly the four attempts.
    pak.bad_checksums = 4;
    m.put_bytes(buffer, Bytes(32, 0x99));
    EXPECT_EQ(read_block(m, 0, 0x20, buffer), 4u);
    EXPECT_EQ(pak_frames(sdk::si_command_pak_read), 4);
    EXPECT_EQ(pak_frames(sdk::si_command_status), 4) << "the status check after each";
    // The data reaches the caller's buffer only after a good checksum, so the old 0x99 bytes are
    // still there.
    EXPECT_EQ(m.bytes_at(buffer, 32), Bytes(32, 0x99));

    // One wrong answer: the second attempt delivers.
    pak.banks[0][0x400] = 0x12;
    pak.bad_checksums = 1;
    EXPECT_EQ(read_block(m, 0, 0x20, buffer), 0u);
    EXPECT_EQ(m.u8_at(buffer), 0x12);

    // A pak that is gone ends the retries with the status check's result.
    pak.bad_checksums = 1;
    // With no status bits the check after the first failed write gives 1, which is returned in
    // place of 4 and without a second attempt.
    pak.status_bits = 0x00;
    zarn::test::serial_log().clear();
    m.put_bytes(buffer, pattern(1));
    EXPECT_EQ(write_block(m, 0, 0x20, buffer, 0), 1u);
    EXPECT_EQ(pak_frames(sdk::si_command_pak_write), 1);
    EXPECT_EQ(m.waiting(si_queue), 0);
}

TEST(PakTransport, PackedFramesAreReusedOnlyForTheSameCommandAndChannel) {
    SerialMachine m;
    MemoryPak pak;
    zarn::test::ScopedResponder bus(pak);
    read_block(m, 1, 0x10, buffer);
    // The last command and channel record what the accessory block holds packed. The next transfer
    // compares them to decide whether it can reuse the frame.
    EXPECT_EQ(m.u8_at(sdk::si_last_command), sdk::si_command_pak_read);
    EXPECT_EQ(m.u32_at(sdk::si_last_channel), 1u);
    // A mark in the packed frame's pad byte survives a second read of channel 1.
    m.put_u8(sdk::si_accessory_block + 1, 0x77);
    read_block(m, 1, 0x11, buffer);
    SerialBlock written = m.last_written(sdk::si_accessory_block);
    EXPECT_EQ(written[1], 0x77);
    // A reused frame still gets its new address: block 0x11 is byte 0x220, whose high half is
    // 0x02. On channel 1 it sits at byte 5, after one skip byte, the pad, two lengths and the
    // command.
    EXPECT_EQ(written[5], 0x11 >> 3);
    read_block(m, 2, 0x11, buffer);
    EXPECT_EQ(m.last_written(sdk::si_accessory_block)[2], 0xFF) << "another channel repacks";
    m.put_u8(sdk::si_accessory_block + 2, 0x77);
    write_block(m, 2, 0x11, buffer, 0);
    written = m.last_written(sdk::si_accessory_block);
    // Two zero bytes skip channels 0 and 1. The 35 bytes sent are the command, two address bytes
    // and 32 of data; one checksum byte comes back.
    EXPECT_EQ((Bytes(written.begin(), written.begin() + 6)), (Bytes{0x00, 0x00, 0xFF, 35, 1, 3}))
        << "a write after a read repacks";
    // The frame is 39 bytes long: pad, two lengths, 35 sent and 1 returned. The end byte follows
    // it.
    EXPECT_EQ(written[2 + 39], 0xFE);
}

TEST(PakTransport, BankSelectWritesTheBankRegister) {
    SerialMachine m;
    m.put_u32(handle + h::queue, si_queue);
    m.put_u32(handle + h::channel, 0);
    m.put_u8(handle + h::current_bank, 0xFF);
    // Only the low byte of the argument counts, so 0x1A03 selects bank 3.
    EXPECT_EQ(m.call(func_80035460, {handle, 0x1A03}), 0u);
    EXPECT_EQ(m.u8_at(handle + h::current_bank), 0x03);
    const SerialBlock written = m.last_written(sdk::si_accessory_block);
    // The register is at 0x8000, and the 0x01 lies in the low five bits, which are not part of a
    // block's address. All 32 data bytes repeat the bank number.
    Bytes expected{0xFF, 35, 1, 3, 0x80, 0x01};
    expected.resize(6 + 32, 0x03);
    EXPECT_EQ((Bytes(written.begin(), written.begin() + 38)), expected);

    // A failed select leaves the bank byte.
    m.put_u32(handle + h::channel, 3);
    EXPECT_EQ(m.call(func_80035460, {handle, 5}), 1u);
    EXPECT_EQ(m.u8_at(handle + h::current_bank), 0x03);
}

struct StatusCase {
    u8 bits;
    u32 result;
};

TEST(PakTransport, StatusCheckReadsTheAccessoryBits) {
    // Without bit 0 the result is 1, even when bit 1 is set. With it, bit 1 gives 2 and takes
    // precedence over bit 2, as 0x07 shows; bit 2 alone with it gives 4.
    const StatusCase cases[] = {{0x01, 0}, {0x03, 2}, {0x07, 2}, {0x00, 1}, {0x02, 1}, {0x05, 4}};
    for (const StatusCase& c : cases) {
        SerialMachine m;
        MemoryPak pak;
        zarn::test::ScopedResponder bus(pak);
        pak.status_bits = c.bits;
        // Starts with bank 0 marked as cached, so that the drop can be seen. A status check also
        // uses the accessory block for its own frame, so the next transfer has to pack again.
        m.put_u8(sdk::inode_cache_bank, 0);
        m.dirty_stack(0x200, 0xFF);
        EXPECT_EQ(m.call(func_80035250, {si_queue, 0}), c.result) << int{c.bits};
        EXPECT_EQ(m.u8_at(sdk::inode_cache_bank), sdk::inode_cache_dropped);
        EXPECT_EQ(m.u8_at(sdk::si_last_command), sdk::si_nothing_packed);
    }
    // No answer: 1, whatever the stack held where the reply would have gone.
    SerialMachine m;
    m.dirty_stack(0x200, 0xFF);
    EXPECT_EQ(m.call(func_80035250, {si_queue, 2}), 1u);
    EXPECT_EQ(m.call(func_80035250, {si_queue, 0}), 0u) << "the emulation's pak";
}

TEST(PakTransport, PresenceOfMemoryPaksOnEveryChannel) {
    SerialMachine m;
    m.call(func_8002FBF0, {4});
    // The mask is built afresh, not merged: none of the 0xEE bits may survive.
    m.put_u8(mask_at, 0xEE);
    EXPECT_EQ(m.call(func_80034A30, {si_queue, mask_at}), 0u);
    EXPECT_EQ(m.u8_at(mask_at), 0x01) << "the emulation's pak sits on channel 0";
    EXPECT_EQ(m.writes(sdk::si_accessory_block), 3) << "no channel reports an address error: three rounds";
    const SerialBlock written = m.last_written(sdk::si_accessory_block);
    EXPECT_EQ((Bytes(written.begin(), written.begin() + 9)), (Bytes{0xFF, 1, 3, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    // Four status frames of 8 bytes fill bytes 0 to 31, so the end byte is at 32.
    EXPECT_EQ(written[32], 0xFE);
    EXPECT_EQ(m.u8_at(sdk::si_last_command), sdk::si_command_status);

    MemoryPak pak;
    zarn::test::ScopedResponder bus(pak);
    m.call(func_8002FBF0, {1});
    // Present with an address error: the channel still counts in the mask, and since it is the
    // only one, no further round is needed.
    pak.status_bits = 0x05;
    EXPECT_EQ(m.call(func_80034A30, {si_queue, mask_at}), 0u);
    EXPECT_EQ(m.u8_at(mask_at), 0x01);
    EXPECT_EQ(m.writes(sdk::si_accessory_block), 1) << "every channel reports an address error: one round";
    EXPECT_EQ(m.waiting(si_queue), 0);
}

} // namespace
} // namespace pak_transport_cases
} // namespace serial_test
