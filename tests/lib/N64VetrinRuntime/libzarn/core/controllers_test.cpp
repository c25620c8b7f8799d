#include "zarn/core/pak_testing.hpp"
#include "vetrin/input_testing.hpp"
#include "zarn/core/controllers.hpp"

#include "serial_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using zarn::test::host_input;
using Bytes = std::vector<std::uint8_t>;

Bytes repeated(std::uint8_t value) {
    return Bytes(zarn::pak_block_size, value);
}

std::size_t count_of(const std::string& text, const std::string& needle) {
    std::size_t count = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) {
        count++;
    }
    return count;
}

TEST(PakDataCrc, MatchesTheAccessoryChecksum) {
    Bytes ramp(32);
    for (std::size_t i = 0; i < ramp.size(); i++) {
        ramp[i] = static_cast<std::uint8_t>(i);
    }
    const std::pair<Bytes, std::uint8_t> cases[] = {{repeated(0x00), 0x00}, {repeated(0x80), 0xB8}, {ramp, 0x33}};
    for (const auto& [data, crc] : cases) {
        EXPECT_EQ(zarn::pak_data_crc(data.data()), crc);
    }
}

using SerialControllers = zarn::test::SerialConsole;

TEST_F(SerialControllers, AReadFrameGetsButtonsAndStickAndEveryReadBackTheCurrentState) {
    start_controllers();
    host_input().buttons[0] = 0x8001;
    host_input().stick[0] = {1.0f, 0.0f};
    const int posts = zarn::test::si_done_posts();
    // The rest of the block holds a marker that must survive.
    write_block({0xFF, 0x01, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0xFE}, 0x5C);
    Bytes block = read_block();
    EXPECT_EQ(Bytes(block.begin(), block.begin() + 9), (Bytes{0xFF, 0x01, 0x04, 0x01, 0x80, 0x01, 82, 0x00, 0xFE}));
    EXPECT_TRUE(std::all_of(block.begin() + 9, block.end(), [](std::uint8_t b) { return b == 0x5C; }));
    EXPECT_EQ(zarn::test::si_done_posts(), posts + 2);

    // The game reads back again without writing: the pads are not frozen.
    host_input().buttons[0] = 0x0010;
    host_input().stick[0] = {0.0f, -1.0f};
    block = read_block();
    EXPECT_EQ(Bytes(block.begin() + 4, block.begin() + 8), (Bytes{0x00, 0x10, 0x00, static_cast<std::uint8_t>(-82)}));
    EXPECT_EQ(zarn::test::si_done_posts(), posts + 3);
}

TEST_F(SerialControllers, AbsentControllersAreMarkedExceptOnChannelZero) {
    start_controllers();
    host_input().present = {false, false, false, false};
    // Status on channel 0, channel 1 skipped, status and a read on channels 2 and 3.
    const Bytes sent{0x01, 0x03, 0x00, 0xEE, 0xEE, 0xEE, 0x00, 0x01, 0x03, 0x00, 0xEE,
                     0xEE, 0xEE, 0x01, 0x04, 0x01, 0xEE, 0xEE, 0xEE, 0xEE, 0xFE};
    write_block(sent);
    Bytes block = read_block();
    EXPECT_EQ(Bytes(block.begin(), block.begin() + 6), (Bytes{0x01, 0x03, 0x00, 0x05, 0x00, 0x01}));
    EXPECT_EQ(block[8], 0x83);
    EXPECT_EQ(Bytes(block.begin() + 10, block.begin() + 13), (Bytes{0xEE, 0xEE, 0xEE}));
    EXPECT_EQ(block[14], 0x84);

    // Plugged in later: the next read-back answers it and clears the mark.
    host_input().present[2] = true;
    block = read_block();
    EXPECT_EQ(block[8], 0x03);
    EXPECT_EQ(Bytes(block.begin() + 10, block.begin() + 13), (Bytes{0x05, 0x00, 0x00}));
    EXPECT_EQ(block[14], 0x84);
}

TEST_F(SerialControllers, BeforeTheStartUpReadsAreZero) {
    host_input().buttons[0] = 0xFFFF;
    host_input().stick[0] = {1.0f, 1.0f};
    write_block({0x01, 0x04, 0x01, 0xEE, 0xEE, 0xEE, 0xEE, 0xFE});
    Bytes block = read_block();
    EXPECT_EQ(Bytes(block.begin() + 3, block.begin() + 7), (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(vetrin::controller_count(), 0);
    EXPECT_EQ(host_input().polls, 2);
}

TEST_F(SerialControllers, MalformedEntriesEndTheWalkOrAreMarked) {
    start_controllers();
    host_input().present = {true, true, true, true};
    // Channel 0: unknown command 7. Channel 1: a pak read, only served on 0.
    // Channel 2: an entry that would run past the block ends the walk.
    Bytes sent{0x01, 0x01, 0x07, 0xEE, 0x03, 0x21, 0x02, 0x00, 0x00};
    sent.resize(4 + 2 + 3 + 33, 0xEE);
    sent.insert(sent.end(), {0x01, 0x3F, 0x00});
    write_block(sent, 0xEE);
    Bytes block = read_block();
    EXPECT_EQ(block[1], 0x81);
    EXPECT_EQ(block[5], 0xA1);
    EXPECT_EQ(block[43], 0x3F);
    EXPECT_TRUE(std::all_of(block.begin() + 45, block.end(), [](std::uint8_t b) { return b == 0xEE; }));
    EXPECT_FALSE(fs::exists(pak_path()));
}

TEST_F(SerialControllers, TheRumbleProbeFindsTheRumblePakAndTheMotorReachesTheHost) {
    start_controllers();
    // A card with known contents where the accessory addresses would land if
    // they indexed it.
    Bytes card(zarn::pak_image_size, 0x3C);
    zarn::test::write_bytes(pak_path(), card);

    // The probe: 0xFE to the identity register reads back as no rumble pak.
    EXPECT_EQ(pak_write(0x8000, repeated(0xFE)), 0xE1);
    Bytes reply = pak_read(0x8000);
    EXPECT_EQ(reply, Bytes(33, 0x00));
    // 0x80 makes it a rumble pak.
    EXPECT_EQ(pak_write(0x8000, repeated(0x80)), 0xB8);
    Bytes expected = repeated(0x80);
    expected.push_back(0xB8);
    EXPECT_EQ(pak_read(0x8000), expected);
    EXPECT_EQ(pak_read(0x9000), Bytes(33, 0x00));

    EXPECT_EQ(pak_write(0xC000, repeated(0x01)), 0xEB);
    EXPECT_EQ(pak_write(0xC01B, repeated(0x00)), 0x00);
    EXPECT_EQ(host_input().rumble, (std::vector<std::pair<int, bool>>{{0, true}, {0, false}}));

    // Back to a memory card: the motor is switched off.
    host_input().rumble.clear();
    pak_write(0x8000, repeated(0xFE));
    EXPECT_EQ(host_input().rumble, (std::vector<std::pair<int, bool>>{{0, false}}));
    EXPECT_EQ(pak_read(0x8000), Bytes(33, 0x00));

    // None of it touched the card.
    EXPECT_FALSE(zarn::pak_image_dirty());
    EXPECT_EQ(zarn::pak_stats().write_backs, 0u);
    for (std::uint16_t address : {0x0000, 0x4000, 0x1000}) {
        Bytes block = pak_read(address);
        EXPECT_EQ(Bytes(block.begin(), block.begin() + 32), repeated(0x3C)) << address;
    }
    EXPECT_EQ(zarn::test::read_bytes(pak_path()), card);
}

// Every pad carries its own rumble pak: its identity and motor are its own, and
// its motor writes reach the host under its own controller number. The card's
// storage stays on pad 0.
TEST_F(SerialControllers, EachPadsRumblePakAndMotorAreItsOwn) {
    host_input().present = {true, true, true, true};
    start_controllers();
    EXPECT_EQ(pak_write(0x8000, repeated(0x80), 2), 0xB8);
    Bytes rumble_pak = repeated(0x80);
    rumble_pak.push_back(0xB8);
    EXPECT_EQ(pak_read(0x8000, 2), rumble_pak);
    EXPECT_EQ(pak_read(0x8000, 0), Bytes(33, 0x00)) << "pad 0 is still a memory card";
    EXPECT_EQ(pak_read(0x8000, 3), Bytes(33, 0x00));

    for (std::size_t channel : {2u, 1u, 3u, 0u}) {
        EXPECT_EQ(pak_write(0xC000, repeated(0x01), channel), 0xEB) << channel;
        EXPECT_FALSE(unanswered(channel)) << channel;
    }
    pak_write(0xC000, repeated(0x00), 1);
    EXPECT_EQ(host_input().rumble,
              (std::vector<std::pair<int, bool>>{{2, true}, {1, true}, {3, true}, {0, true}, {1, false}}));

    // Back to a memory card, pad 2 alone: only its motor is switched off.
    host_input().rumble.clear();
    pak_write(0x8000, repeated(0xFE), 2);
    EXPECT_EQ(host_input().rumble, (std::vector<std::pair<int, bool>>{{2, false}}));

    // The card's blocks answer on pad 0 alone; nothing answers for a pad that is not there.
    pak_read(0x0000, 1);
    EXPECT_TRUE(unanswered(1));
    pak_write(0x0020, repeated(0x11), 3);
    EXPECT_TRUE(unanswered(3));
    EXPECT_FALSE(zarn::pak_image_dirty());
    host_input().present[3] = false;
    pak_write(0xC000, repeated(0x01), 3);
    EXPECT_TRUE(unanswered(3));
    EXPECT_EQ(host_input().rumble, (std::vector<std::pair<int, bool>>{{2, false}}));
}

TEST_F(SerialControllers, IdentityBankWritesThatAreNotUniformClearTheRumbleIdentity) {
    start_controllers();
    pak_write(0x8000, repeated(0x80));
    Bytes mixed = repeated(0x80);
    mixed[31] = 0x81;
    pak_write(0x8000, mixed);
    EXPECT_EQ(pak_read(0x8000), Bytes(33, 0x00));
    EXPECT_EQ(host_input().rumble, (std::vector<std::pair<int, bool>>{{0, false}}));
}

TEST_F(SerialControllers, PakTraceLinesAreDeduplicatedAndCapped) {
    start_controllers();
    testing::internal::CaptureStderr();
    pak_read(0x8000);
    pak_read(0x8000);
    for (std::uint16_t i = 1; i <= 70; i++) {
        pak_read(static_cast<std::uint16_t>(0x8000 + 0x20 * i));
    }
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(count_of(log, "[qzv][pak] read  addr=0x8000 data=0x00 identity=mempak\n"), 1u);
    EXPECT_EQ(count_of(log, "[qzv][pak] read  addr="), 64u);
    EXPECT_EQ(count_of(log, "[qzv] first Controller Pak read (addr=0x8000)\n"), 1u);
}

TEST_F(SerialControllers, TheStartUpReportsConnectedControllers) {
    host_input().device = {1, 0, 1, 0};
    host_input().pak = {1, 0, 0, 0};
    machine.put_bytes(status_array, Bytes(16, 0xEE));
    EXPECT_EQ(start_controllers(), 0x05);
    EXPECT_EQ(vetrin::controller_count(), 4);
    EXPECT_EQ(machine.bytes_at(status_array, 16),
              (Bytes{0x00, 0x05, 0x01, 0x00, 0xEE, 0xEE, 0xEE, 0x08, 0x00, 0x05, 0x00, 0x00, 0xEE, 0xEE, 0xEE, 0x08}));

    // Without the host's answer every controller is absent.
    vetrin::set_input_callbacks(nullptr);
    machine.put_bytes(status_array, Bytes(16, 0xEE));
    EXPECT_EQ(start_controllers(), 0x00);
    for (std::uint32_t i = 0; i < 4; i++) {
        EXPECT_EQ(machine.u8_at(status_array + 4 * i + 3), 0x08);
        EXPECT_EQ(machine.u16_at(status_array + 4 * i), 0xEEEE);
    }
}

} // namespace
