// The rumble pak's set-up and motor, through the runtime's emulation to the
// host's rumble output, and on paks that are not rumble paks.
#include "serial_world.hpp"

#include "game/functions.hpp"
#include "game/sdk/serial/pak.hpp"
#include "game/sdk/serial/pak_handle.hpp"
#include "game/sdk/serial/serial.hpp"

#include <gtest/gtest.h>

namespace serial_test {
namespace rumble_cases {
namespace {

namespace h = game::pak_handle;
namespace sdk = game::sdk;

constexpr u32 handle = records_at;

u32 set_up(SerialMachine& m, u32 channel) {
    return m.call(func_800339F4, {si_queue, handle, channel});
}
u32 motor(SerialMachine& m, u32 state) {
    return m.call(func_800338B0, {handle, state});
}

TEST(Rumble, SetUpOnARumblePakDrivesTheHostsMotor) {
    SerialMachine m;
    m.put_u32(handle + h::status, 0xFFFFFFFFu);
    EXPECT_EQ(set_up(m, 0), 0u);
    EXPECT_EQ(m.u32_at(handle + h::status), h::status_motor_ready);
    EXPECT_EQ(m.u32_at(handle + h::queue), si_queue);
    EXPECT_EQ(m.u32_at(handle + h::channel), 0u);
    EXPECT_EQ(m.u8_at(handle + h::current_bank), 0x80);
    const Bytes packed = m.bytes_at(sdk::motor_blocks, 6);
    EXPECT_EQ(packed, (Bytes{0xFF, 35, 1, 3, 0xC0, 0x1B}));
    EXPECT_EQ(m.u8_at(sdk::motor_blocks + 39), 0xFE);

    host().rumble.clear();
    EXPECT_EQ(motor(m, 1), 0u);
    EXPECT_EQ(m.u8_at(sdk::si_last_command), sdk::si_nothing_packed);
    const SerialBlock on = m.last_written(sdk::motor_blocks);
    EXPECT_EQ(motor(m, 0), 0u);
    const SerialBlock off = m.last_written(sdk::motor_blocks);
    EXPECT_EQ(host().rumble, (std::vector<std::pair<int, bool>>{{0, true}, {0, false}}));
    EXPECT_EQ(m.waiting(si_queue), 0);
    // The two frames differ only in their 32 data bytes (byte 38 is the
    // accessory's answer slot, holding what the last transfer left there).
    for (std::size_t i = 0; i < on.size(); i++) {
        if (i == 38) {
            continue;
        }
        const bool data = i >= 6 && i < 38;
        EXPECT_EQ(on[i], data ? 0x01 : off[i]) << i;
        if (data) {
            EXPECT_EQ(off[i], 0x00) << i;
        }
    }
    EXPECT_EQ(on[0x3F], 1) << "the control word";
    // State 2 is written as it is; its checksum is not that of 32 ones.
    EXPECT_EQ(motor(m, 2), 4u);
}

// Each pad's motor is its own: the set-up and motor on channel 1 reach the
// host's rumble of controller 1.
TEST(Rumble, ThePadOnChannelOneRumblesAsItself) {
    SerialMachine m;
    ASSERT_EQ(set_up(m, 1), 0u);
    EXPECT_EQ(m.u32_at(handle + h::channel), 1u);
    host().rumble.clear();
    EXPECT_EQ(motor(m, 1), 0u);
    EXPECT_EQ(motor(m, 0), 0u);
    EXPECT_EQ(host().rumble, (std::vector<std::pair<int, bool>>{{1, true}, {1, false}}));
}

TEST(Rumble, AMemoryPakIsNotARumblePak) {
    SerialMachine m;
    MemoryPak pak;
    zarn::test::ScopedResponder bus(pak);
    EXPECT_EQ(set_up(m, 0), 11u);
    EXPECT_EQ(m.u32_at(handle + h::status), 0u);
    zarn::test::serial_log().clear();
    EXPECT_EQ(motor(m, 1), 5u);
    EXPECT_TRUE(zarn::test::serial_log().empty()) << "no transfer";
}

TEST(Rumble, AMissingOrExchangedPakFailsTheSetUp) {
    SerialMachine m;
    EXPECT_EQ(set_up(m, 2), 1u) << "no controller on channel 2";
    EXPECT_EQ(motor(m, 0), 5u);

    MemoryPak pak;
    zarn::test::ScopedResponder bus(pak);
    pak.status_bits = 0x03; // exchanged
    pak.bad_read_checksums = 1;
    EXPECT_EQ(set_up(m, 0), 4u);
    EXPECT_EQ(m.waiting(si_queue), 0);
}

// A motor frame whose answer carries error flags gives the raw flags.
class SilentPak : public zarn::test::SerialResponder {
public:
    void answer(u32, SerialBlock& block) override {
        for (const auto& f : zarn::test::serial_frames(block)) {
            block[f.at + 1] = static_cast<u8>((block[f.at + 1] & 0x3F) | flags);
        }
    }
    u8 flags = 0x80;
};

TEST(Rumble, MotorReportsTheRawErrorFlags) {
    SerialMachine m;
    ASSERT_EQ(set_up(m, 0), 0u);
    SilentPak pak;
    zarn::test::ScopedResponder bus(pak);
    for (u8 flags : {u8{0x80}, u8{0x40}, u8{0xC0}}) {
        pak.flags = flags;
        EXPECT_EQ(motor(m, 1), flags);
    }
}

} // namespace
} // namespace rumble_cases
} // namespace serial_test
