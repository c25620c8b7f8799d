// The address and data checksums of accessory frames.
#include "serial_world.hpp"

#include "game/functions.hpp"

#include <gtest/gtest.h>

namespace serial_test {
namespace {

// Runs the checksum routines in the emulated machine on tables of inputs with fixed expected
// values. The block routine, the variable-length routine and the test pak's own data_crc must all
// give the same result for the same 32 bytes, so an error in one of them shows against the other
// two.
struct AddressCase {
    u32 address;
    u32 checksum;
};

// Bits above the low eleven must not count: 0x801 and 0xF801 both reduce to 0x001 and so share its
// checksum, 0x15.
TEST(AccessoryChecksums, AddressChecksumOfElevenBits) {
    const AddressCase cases[] = {{0x000, 0x00}, {0x001, 0x15}, {0x002, 0x1F}, {0x003, 0x0A}, {0x010, 0x19},
                                 {0x3FF, 0x0C}, {0x400, 0x01}, {0x7FF, 0x0D}, {0x801, 0x15}, {0xF801, 0x15}};
    SerialMachine m;
    for (const AddressCase& c : cases) {
        EXPECT_EQ(m.call(func_80032110, {c.address}), c.checksum) << std::hex << c.address;
    }
}

struct DataCase {
    const char* name;
    Bytes data;
    u32 checksum;
};

Bytes filled(u8 value) {
    return Bytes(32, value);
}

// Each byte differs from its neighbours, so bytes taken in the wrong order change the result,
// which the uniform blocks cannot show.
Bytes counting() {
    Bytes bytes(32);
    for (u32 i = 0; i < 32; i++) {
        bytes[i] = static_cast<u8>(i);
    }
    return bytes;
}

TEST(AccessoryChecksums, DataChecksumOfABlock) {
    const DataCase cases[] = {{"zeros", filled(0x00), 0x00},
                              {"ones", filled(0xFF), 0x0A},
                              {"0x80", filled(0x80), 0xB8},
                              {"0x01", filled(0x01), 0xEB},
                              {"0 to 31", counting(), 0x33}};
    SerialMachine m;
    for (const DataCase& c : cases) {
        m.put_bytes(records_at + 1, c.data); // any alignment
        EXPECT_EQ(m.call(func_8003217C, {records_at + 1}), c.checksum) << c.name;
        // The variable-length form agrees over 32 bytes, and with the pak's own.
        EXPECT_EQ(m.call(func_8002B380, {records_at + 1, 32}), c.checksum) << c.name;
        EXPECT_EQ(data_crc(c.data), c.checksum) << c.name;
    }
}

TEST(AccessoryChecksums, VariableLengthChecksum) {
    SerialMachine m;
    m.put_bytes(records_at, Bytes{'a', 'b', 'c'});
    EXPECT_EQ(m.call(func_8002B380, {records_at, 3}), 0xE8u);
    // A length of zero gives 0 even though the buffer still holds the three letters.
    EXPECT_EQ(m.call(func_8002B380, {records_at, 0}), 0u);
    m.put_bytes(records_at, Bytes{1, 2, 3, 4});
    EXPECT_EQ(m.call(func_8002B380, {records_at, 4}), data_crc({1, 2, 3, 4}));
}

} // namespace
} // namespace serial_test
