// The device register file: an idle console's status reads, writes stored and
// read back, status registers that report rather than store, the segments'
// aliases, the RDRAM views of the accessor and the write trace.
#include "zarn/device_registers.hpp"
#include "zarn/device_registers_testing.hpp"

#include "guest_machine.hpp"
#include "zarn/guest.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using std::uint32_t;

// Registers and write history are global state behind the zarn functions, so they are reset before
// and after every case. Without that, a write left by one test would turn up in another's
// recent_device_writes() or shift its sequence numbers.
class DeviceRegisters : public ::testing::Test {
protected:
    void SetUp() override { zarn::reset_device_registers(); }
    void TearDown() override { zarn::reset_device_registers(); }
};

TEST_F(DeviceRegisters, AnIdleConsoleReportsBusIdleRspHaltedLineZeroAudioEmpty) {
    EXPECT_EQ(zarn::device_read32(0xA4600010u), 0u); // cartridge bus status
    EXPECT_EQ(zarn::device_read32(0xA4040010u), 1u); // RSP status: halted
    EXPECT_EQ(zarn::device_read32(0xA4400010u), 0u); // video current line
    EXPECT_EQ(zarn::device_read32(0xA450000Cu), 0u); // audio status
    EXPECT_EQ(zarn::device_read32(0xA4400004u), 0u); // nothing written yet
    EXPECT_TRUE(zarn::recent_device_writes().empty());
}

TEST_F(DeviceRegisters, WritesAreStoredInOrderAndPlainRegistersReadThemBack) {
    zarn::device_write32(0xA4400004u, 0x00200000u);
    zarn::device_write32(0xA4600010u, 2u);
    zarn::device_write32(0xA4040010u, 0xAAAAu);
    zarn::device_write32(0xA4400004u, 0x00300000u);
    EXPECT_EQ(zarn::device_read32(0xA4400004u), 0x00300000u);
    // Status registers take commands; what they report does not change.
    EXPECT_EQ(zarn::device_read32(0xA4600010u), 0u);
    EXPECT_EQ(zarn::device_read32(0xA4040010u), 1u);

    // The command sent to the bus status register is kept as a write although the register goes on
    // reporting 0. It was the second of four writes, so its sequence is 2: numbering starts at 1
    // after a reset.
    const auto last = zarn::device_last_write(0xA4600010u);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->value, 2u);
    EXPECT_EQ(last->sequence, 2u);
    EXPECT_FALSE(zarn::device_last_write(0xA4400008u));
    const auto all = zarn::recent_device_writes();
    ASSERT_EQ(all.size(), 4u);
    // The history holds the physical address: 0xA4400004 without its three segment bits is
    // 0x04400004.
    EXPECT_EQ(all[0].address, 0x04400004u);
    EXPECT_EQ(all[3].value, 0x00300000u);
}

TEST_F(DeviceRegisters, KernelSegmentsAliasOnePhysicalRegister) {
    zarn::device_write32(0xA4400008u, 480);
    EXPECT_EQ(zarn::device_read32(0x84400008u), 480u);
    EXPECT_EQ(zarn::device_read32(0x04400008u), 480u);
    // Outside the kernel segments an address is its own key.
    zarn::device_write32(0xC4400008u, 7);
    EXPECT_EQ(zarn::device_read32(0xA4400008u), 480u);
    EXPECT_EQ(zarn::device_read32(0xC4400008u), 7u);
}

TEST_F(DeviceRegisters, TheHardwareSideSetsWhatARegisterReports) {
    // device_set_register changes what a status register reports, which device_write32 to the same
    // address cannot do: the 0x2 written next leaves 0x4 in place. A reset brings back the idle
    // value 1.
    zarn::device_set_register(0xA4040010u, 0x4u);
    EXPECT_EQ(zarn::device_read32(0xA4040010u), 0x4u);
    zarn::device_write32(0xA4040010u, 0x2u);
    EXPECT_EQ(zarn::device_read32(0xA4040010u), 0x4u);
    zarn::reset_device_registers();
    EXPECT_EQ(zarn::device_read32(0xA4040010u), 1u);
}

TEST_F(DeviceRegisters, HistoryKeepsTheMostRecentWrites) {
    // Ten writes more than the history holds push out the values 0 to 9, so the oldest entry left
    // carries 10. Sequence numbers go on counting past dropped entries, so the last one equals the
    // total.
    const uint32_t total = zarn::device_write_history + 10;
    for (uint32_t i = 0; i < total; i++) {
        zarn::device_write32(0xB0000000u + 4 * i, i);
    }
    const auto all = zarn::recent_device_writes();
    ASSERT_EQ(all.size(), zarn::device_write_history);
    EXPECT_EQ(all.front().value, 10u);
    EXPECT_EQ(all.back().sequence, total);
}

TEST_F(DeviceRegisters, GuestAccessorKeepsRdramViewsInGuestMemory) {
    zarn::test::GuestMachine m;
    m.put_u32(0x80001000u, 0x11223344u);
    // 0xA0001000 is the uncached view of 0x80001000. The device accessor has to fold it onto RDRAM
    // itself, since a plain guest access at 0xA0000000 and above faults.
    EXPECT_EQ(guest::read_device_u32(m.rdram(), 0xA0001000u), 0x11223344u);
    guest::write_device_u32(m.rdram(), 0xA03EFFFCu, 0x55667788u);
    EXPECT_EQ(m.u32_at(0x803EFFFCu), 0x55667788u);
    EXPECT_TRUE(zarn::recent_device_writes().empty());
    // The register blocks start above RDRAM's range.
    guest::write_device_u32(m.rdram(), 0xA3F00000u, 9);
    EXPECT_EQ(zarn::device_read32(0x03F00000u), 9u);
    EXPECT_EQ(guest::read_device_u32(m.rdram(), 0xA4040010u), 1u);
}

TEST(DeviceRegisterTrace, WritesAreLoggedUnderTheTraceSwitch) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The switch is set inside the child process, so the environment of the other tests stays as
    // it was. The log shows the address as the caller gave it, 0xA4400000, not the physical key.
    EXPECT_EXIT(
        {
            setenv("QZV_TRACE", "1", 1);
            zarn::device_write32(0xA4400000u, 0x3216u);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "\\[qzvx\\]\\[dev\\] write 0xA4400000 = 0x00003216\n");
    // The anchored pattern makes "done" the whole of standard error, so a single trace line would
    // fail the match. The variable is removed first in case the test run inherited it.
    EXPECT_EXIT(
        {
            unsetenv("QZV_TRACE");
            zarn::device_write32(0xA4400000u, 0x3216u);
            std::fprintf(stderr, "done\n");
            std::exit(0);
        },
        testing::ExitedWithCode(0), "^done\n$");
}

} // namespace
