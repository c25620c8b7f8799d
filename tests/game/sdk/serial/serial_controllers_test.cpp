// Controller status and reads through the controller block, against the
// runtime's emulation, and the unpacking of what comes back.
#include "serial_world.hpp"

#include "game/functions.hpp"
#include "game/sdk/serial/controller_pad.hpp"
#include "game/sdk/serial/controller_status.hpp"
#include "game/sdk/serial/serial.hpp"

#include <gtest/gtest.h>

namespace serial_test {
namespace {

namespace sdk = game::sdk;
namespace pad = game::controller_pad;
namespace status = game::controller_status;

constexpr u32 pads = records_at;
constexpr u32 statuses = records_at + 0x100;
constexpr u32 mask_at = records_at + 0x200;

struct PadRecord {
    u16 buttons;
    u8 x;
    u8 y;
    u8 error;
};

// Gathers one channel's record into host values so that a test can check its fields together.
// Records lie pad::size bytes apart.
PadRecord pad_at(const SerialMachine& m, u32 channel) {
    const u32 at = pads + pad::size * channel;
    return {m.u16_at(at + pad::buttons), m.u8_at(at + pad::stick_x), m.u8_at(at + pad::stick_y),
            m.u8_at(at + pad::error)};
}

// Stale contents a channel in error must leave alone.
void stale_pads(SerialMachine& m) {
    for (u32 i = 0; i < 4; i++) {
        // Buttons 0xABCD, sticks 0x11 and 0x22, error 0x33, then a sixth byte. All differ from
        // what the tests expect to be unpacked, so a field that was left alone can be recognised.
        m.put_bytes(pads + pad::size * i, {0xAB, 0xCD, 0x11, 0x22, 0x33, 0x44});
    }
}

class SerialControllers : public ::testing::Test {
protected:
    // The channel count decides how many frames are packed and unpacked, so it has to be set
    // before anything else.
    void SetUp() override { EXPECT_EQ(m.call(func_8002FBF0, {4}), 0u); }
    // Only starts the read. Its completion stays in si_queue, which has a single slot, so a test
    // takes it before starting the next transfer; unpacking is a separate call.
    u32 start_read() { return m.call(func_8002F700, {si_queue}); }
    u32 start_status() { return m.call(func_8002F660, {si_queue}); }

    SerialMachine m;
};

TEST_F(SerialControllers, ReadPacksFourFramesAndTheEndByte) {
    host().buttons = {0x8000, 0x0010, 0, 0};
    EXPECT_EQ(start_read(), 0u);

    const SerialBlock written = m.last_written(sdk::si_command_block);
    SerialBlock expected{};
    for (u32 i = 0; i < 4; i++) {
        // Pad byte, 1 byte sent, 4 returned, the read command, then room for the 4 bytes of the
        // answer. Four of these take 32 bytes, which puts the end byte at 32.
        const u8 frame[] = {0xFF, 0x01, 0x04, 0x01, 0xFF, 0xFF, 0xFF, 0xFF};
        std::copy(std::begin(frame), std::end(frame), expected.begin() + 8 * i);
    }
    expected[32] = 0xFE;
    expected[0x3F] = 1; // the control word
    EXPECT_EQ(written, expected);
    // The read-back's message is left for the caller, who waits for it.
    EXPECT_EQ(m.waiting(si_queue), 1);
    EXPECT_EQ(m.u8_at(sdk::si_last_command), sdk::si_command_read);

    stale_pads(m);
    m.call(func_8002F788, {pads});
    const PadRecord p0 = pad_at(m, 0);
    EXPECT_EQ(p0.buttons, 0x8000);
    EXPECT_EQ(p0.error, 0);
    EXPECT_EQ(pad_at(m, 1).buttons, 0x0010);
    // Port 2 has no controller: error 8, and its old buttons and sticks stay.
    const PadRecord p2 = pad_at(m, 2);
    EXPECT_EQ(p2.error, 8);
    EXPECT_EQ(p2.buttons, 0xABCD);
    EXPECT_EQ(p2.x, 0x11);
    EXPECT_EQ(p2.y, 0x22);
    EXPECT_EQ(m.u8_at(pads + pad::size * 2 + 5), 0x44) << "the sixth byte is never written";
}

TEST_F(SerialControllers, SecondReadOnlyReadsBackAndSeesTheButtonsOfNow) {
    start_read();
    ASSERT_TRUE(m.take(si_queue));
    EXPECT_EQ(m.writes(sdk::si_command_block), 1);

    // Changed after the frames were packed and sent. The new value can only arrive if the
    // read-back alone asks the controllers again.
    host().buttons[0] = 0x1234;
    start_read();
    EXPECT_EQ(m.writes(sdk::si_command_block), 1) << "the read frames were still packed";
    EXPECT_EQ(m.read_backs(sdk::si_command_block), 2);
    EXPECT_EQ(m.waiting(si_queue), 1) << "only the read-back's message";
    m.call(func_8002F788, {pads});
    EXPECT_EQ(pad_at(m, 0).buttons, 0x1234);
}

TEST_F(SerialControllers, StatusAndReadRepackEachOther) {
    start_read();
    ASSERT_TRUE(m.take(si_queue));
    start_status();
    ASSERT_TRUE(m.take(si_queue));
    EXPECT_EQ(m.writes(sdk::si_command_block), 2);
    const SerialBlock written = m.last_written(sdk::si_command_block);
    // A status frame asks for 3 bytes with command 0. The last 0xFF pads it to the same 8 bytes as
    // a read frame.
    EXPECT_EQ((std::vector<u8>(written.begin(), written.begin() + 8)),
              (std::vector<u8>{0xFF, 0x01, 0x03, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}));

    m.put_u8(mask_at, 0xEE);
    // Unpacks the answers and also sets one mask bit for each channel without an error. The 0xEE
    // stored before must be replaced completely.
    m.call(func_8002FA7C, {mask_at, statuses});
    EXPECT_EQ(m.u8_at(mask_at), 0x03) << "ports 0 and 1 answer";
    EXPECT_EQ(m.u16_at(statuses + status::type), 0x0005) << "a standard controller";
    EXPECT_EQ(m.u8_at(statuses + status::error), 0);
    EXPECT_EQ(m.u8_at(statuses + 2 * status::size + status::error), 8);

    // Status frames now occupy the block, so this read cannot reuse its earlier packing and writes
    // a third time.
    start_read();
    EXPECT_EQ(m.writes(sdk::si_command_block), 3);
}

struct CountCase {
    u32 argument;
    u8 count;
};

TEST_F(SerialControllers, ChannelCountIsAtMostFour) {
    // Only the low byte of the argument is looked at, and then limited to 4: 0x103 becomes 3,
    // while 255 becomes 4.
    const CountCase cases[] = {{0, 0}, {3, 3}, {4, 4}, {5, 4}, {9, 4}, {255, 4}, {0x103, 3}};
    for (const CountCase& c : cases) {
        // Pretends that read frames are packed. A new count must drop them, or the next start
        // would reuse a block with the wrong number of frames.
        m.put_u8(sdk::si_last_command, 1);
        EXPECT_EQ(m.call(func_8002FBF0, {c.argument}), 0u);
        EXPECT_EQ(m.u8_at(sdk::si_channel_count), c.count) << c.argument;
        EXPECT_EQ(m.u8_at(sdk::si_last_command), sdk::si_nothing_packed) << c.argument;
    }
}

TEST_F(SerialControllers, NoChannelsPackOnlyTheEndAndUnpackNothing) {
    m.call(func_8002FBF0, {0});
    start_status();
    const SerialBlock written = m.last_written(sdk::si_command_block);
    // With no frames in front of it the end byte moves to byte 0.
    EXPECT_EQ(written[0], 0xFE);
    stale_pads(m);
    // The 0x200 bytes cover the pads and the statuses and stop just before mask_at, which the
    // unpacking does write.
    const auto before = m.bytes_at(pads, 0x200);
    m.call(func_8002F788, {pads});
    m.put_u8(mask_at, 0xEE);
    m.call(func_8002FA7C, {mask_at, statuses});
    EXPECT_EQ(m.u8_at(mask_at), 0);
    EXPECT_EQ(m.bytes_at(pads, 0x200), before);
}

struct FlagCase {
    u8 returned;
    u8 error;
};

// Frames placed by hand: the error code comes from the two top bits alone.
TEST_F(SerialControllers, ErrorFlagsBecomeErrorCodes) {
    // The code is the two top bits moved down by four: 0x84 gives 8, 0x44 gives 4 and 0xC4 gives
    // 12. The low bits are the length asked for and must not leak into it.
    const FlagCase cases[] = {{0x04, 0}, {0x84, 8}, {0x44, 4}, {0xC4, 12}};
    for (const FlagCase& c : cases) {
        stale_pads(m);
        // Buttons 0x5678, stick x 0x05 and stick y 0xFB, placed where an answer to a read lands.
        m.put_bytes(sdk::si_command_block, {0xFF, 0x01, c.returned, 0x01, 0x56, 0x78, 0x05, 0xFB});
        m.call(func_8002F788, {pads});
        const PadRecord p = pad_at(m, 0);
        EXPECT_EQ(p.error, c.error) << int{c.returned};
        EXPECT_EQ(p.buttons, c.error == 0 ? 0x5678 : 0xABCD) << int{c.returned};
        EXPECT_EQ(p.y, c.error == 0 ? 0xFB : 0x22) << int{c.returned};

        // Subtracting 1 turns the read's length 4 into the status length 3 and keeps the flags, so
        // 0x84 becomes 0x83. The type arrives low byte first: 05 00 is 0x0005.
        m.put_bytes(sdk::si_command_block, {0xFF, 0x01, static_cast<u8>(c.returned - 1), 0x00, 0x05, 0x00, 0x01, 0xFF});
        // A type of 0x9999 that survives shows that an answer in error stores nothing but its
        // code.
        m.put_u32(statuses, 0x99999999u);
        m.call(func_8002F6E0, {statuses});
        EXPECT_EQ(m.u8_at(statuses + status::error), c.error);
        EXPECT_EQ(m.u16_at(statuses + status::type), c.error == 0 ? 0x0005 : 0x9999);
    }
}

} // namespace
} // namespace serial_test
