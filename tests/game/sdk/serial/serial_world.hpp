#pragma once

// A guest machine for the SDK's serial routines: the runtime's real controller
// emulation and Controller Pak image in a scratch data folder, host input the
// test steers, the serial bus that records every transfer (and lets a test's
// device answer instead), and stand-ins for the message-queue entries, which
// run here on no guest thread.

#include "guest_machine.hpp"
#include "scratch_files.hpp"
#include "serial_bus.hpp"

#include <array>
#include <cstdint>
#include <filesystem>
#include <utility>
#include <vector>

namespace serial_test {

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using s32 = std::int32_t;
using u32 = std::uint32_t;
using Bytes = std::vector<u8>;
using zarn::test::SerialBlock;

// Thrown by a blocking receive on an empty queue: the routine would wait forever.
struct Stopped {};

// What the host's input layer reports.
struct HostInput {
    std::array<bool, 4> present{true, true, false, false};
    std::array<u16, 4> buttons{};
    std::vector<std::pair<int, bool>> rumble;
};
HostInput& host();

// The serial completion queue the tests hand the routines; SI events arrive there.
inline constexpr u32 si_queue = 0x80600000u;
// Where fixtures put their records and buffers, clear of the game's globals.
inline constexpr u32 records_at = 0x80601000u;

class SerialMachine : public zarn::test::GuestMachine {
public:
    SerialMachine();
    ~SerialMachine();

    // The messages waiting in a queue.
    s32 waiting(u32 queue) const;
    // Takes one message as the game's caller would; false when none waits.
    bool take(u32 queue);

    // Write transfers (or read-backs) of the block at address since the log was cleared.
    int writes(u32 address) const;
    int read_backs(u32 address) const;
    // The last block written to an address.
    SerialBlock last_written(u32 address) const;

    // Blocks of the pak image, by block number.
    Bytes image_block(u32 block) const;
    void put_image_block(u32 block, const Bytes& bytes);
    std::filesystem::path pak_path() const;

    // Fills the guest stack below sp, as stale frames would leave it.
    void dirty_stack(u32 bytes, u8 value);

    // Calls with the stack words after a0..a3.
    u32 call_stack(zarn::GuestFunction* func, std::array<u32, 4> regs, std::initializer_list<u32> stack);

private:
    zarn::test::ScratchDir dir_;
};

// Devices the runtime's emulation does not offer, on channel 0; other channels
// do not answer. Both answer status and controller reads.
class TestDevice : public zarn::test::SerialResponder {
public:
    void answer(u32 address, SerialBlock& block) override;

    u8 type_low = 0x05;
    u8 type_high = 0x00;
    u8 status_bits = 0x01;
    int frames(u8 command) const;

protected:
    // Answers one accessory frame; false when the device does not know the command.
    virtual bool accessory(const zarn::test::SerialFrame& frame, SerialBlock& block) = 0;

private:
    std::array<int, 256> frames_{};
};

// A controller pak: 32 KiB per bank, and a bank register that keeps what was
// written to it. The next bad_checksums answers carry a wrong data checksum.
class MemoryPak : public TestDevice {
public:
    MemoryPak();
    std::vector<Bytes> banks;
    u8 bank = 0;
    int bad_checksums = 0;
    int bad_read_checksums = 0; // the same, for block reads only

protected:
    bool accessory(const zarn::test::SerialFrame& frame, SerialBlock& block) override;
};

// The command accessory: status type 0x00 0x01, configuration bytes answered
// with config_reply, four-byte writes and two-byte reads of its memory.
class CommandAccessory : public TestDevice {
public:
    CommandAccessory();
    u8 config_reply = 0;
    std::array<u8, 0x10000> memory{};
    int bad_checksums = 0;

protected:
    bool accessory(const zarn::test::SerialFrame& frame, SerialBlock& block) override;
};

// An id block with its checksum pair computed: the sum of halfwords 0 to 13
// and the sum of their complements.
Bytes with_id_sums(Bytes id);

// Mounts the pak of channel 0 into a handle; the mount's result.
u32 mount(SerialMachine& m, u32 handle);

// The data checksum as the pak answers it: CRC-8 0x85 over the bytes and eight zero bits.
u8 data_crc(const Bytes& bytes);

} // namespace serial_test
