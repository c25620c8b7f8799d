/*
 * Checks how a controller is identified and how that identity leads to a profile. The identity is
 * a serial plus four numbers; its hash covers the numbers alone, and its text form includes the
 * serial. The registry maps an identity to a profile index, and a plugged pad's profile is found
 * through its entry there.
 */
#include "zarninput/controller_identity.hpp"

#include "input_fixture.hpp"

#include <gtest/gtest.h>

namespace {

using namespace zarninput;

ControllerGuid guid_of(std::string serial, std::uint32_t vendor, std::uint32_t product, std::uint32_t version,
                       std::uint32_t crc16) {
    ControllerGuid guid{0, std::move(serial), vendor, product, version, crc16};
    // The hash is filled in last because it is computed from the other fields, which must be set
    // by then.
    guid.hash = controller_guid_hash(guid);
    return guid;
}

TEST(ControllerIdentity, TextForms) {
    EXPECT_EQ(guid_to_string(guid_of("", 16, 255, 1, 0)), "SERIAL__VID_16_PID_255_VERSION_1_CRC16_0");
    EXPECT_EQ(guid_to_string(guid_of("ABC", 16, 255, 256, 7)), "SERIAL_ABC_VID_16_PID_255_VERSION_256_CRC16_7");
    EXPECT_EQ(guid_to_string(guid_of("", 65535, 0, 0, 40000)), "SERIAL__VID_65535_PID_0_VERSION_0_CRC16_40000");
}

// The hashes of the four numbers as an independent tool computes them over the
// same 16 little-endian bytes: the same in every process and on every machine.
TEST(ControllerIdentity, HashesOfTheFourNumbersOnly) {
    EXPECT_EQ(controller_guid_hash(guid_of("", 16, 255, 1, 0)), 0x307f47116f91e34eull);
    EXPECT_EQ(controller_guid_hash(guid_of("ABC", 16, 255, 256, 7)), 0xa2b0a1d76c654e7dull);
    // Another serial with the same four numbers gives the same hash as the line above, so pads of
    // one model cannot be told apart by it.
    EXPECT_EQ(controller_guid_hash(guid_of("other serial", 16, 255, 256, 7)), 0xa2b0a1d76c654e7dull);
    EXPECT_EQ(controller_guid_hash(guid_of("", 0x1234, 0x5678, 0, 27561)), 0x9e7d0ab170b592b7ull);
}

TEST(ControllerIdentity, NoHandleGivesTheEmptyIdentity) {
    const ControllerGuid guid = get_controller_guid(nullptr);
    EXPECT_EQ(guid.hash, 0u);
    EXPECT_EQ(guid.serial, "");
    EXPECT_EQ(guid.vendor + guid.product + guid.version + guid.crc16, 0u);
    EXPECT_EQ(find_controller_profile(nullptr), -1);
}

class ControllerRegistry : public test::InputTest {};

TEST_F(ControllerRegistry, ARealPadsIdentityFromSdl) {
    test::VirtualPad& pad = plug(0x1234, 0x5678, "Test Pad");
    ASSERT_NE(pad.handle(), nullptr);
    const ControllerGuid guid = get_controller_guid(pad.handle());
    Uint16 vendor = 0;
    Uint16 product = 0;
    Uint16 version = 0;
    Uint16 crc16 = 0;
    // The version and checksum are not chosen by the test, so they are read from SDL's own GUID
    // for the device and compared with what the identity holds.
    SDL_GetJoystickGUIDInfo(SDL_JoystickGetDeviceGUID(pad.device_index()), &vendor, &product, &version, &crc16);
    EXPECT_EQ(guid.vendor, 0x1234u);
    EXPECT_EQ(guid.product, 0x5678u);
    EXPECT_EQ(guid.version, version);
    EXPECT_EQ(guid.crc16, crc16);
    EXPECT_EQ(guid.serial, "");
    EXPECT_EQ(guid.hash, controller_guid_hash(guid));
    // The numbers are printed in decimal: 0x1234 is 4660 and 0x5678 is 22136. The empty serial
    // leaves two underscores in a row.
    EXPECT_EQ(guid_to_string(guid),
              "SERIAL__VID_4660_PID_22136_VERSION_" + std::to_string(version) + "_CRC16_" + std::to_string(crc16));
}

TEST_F(ControllerRegistry, TwoPadsOfOneModelShareOneEntry) {
    const ControllerGuid a = guid_of("serial-a", 16, 255, 1, 0);
    const ControllerGuid b = guid_of("serial-b", 16, 255, 1, 0);
    // The registry may already hold entries, so indices are compared with its size beforehand: a
    // new entry is appended and gets that size as its index.
    const std::int32_t before = static_cast<std::int32_t>(get_controller_entries().size());
    EXPECT_EQ(assign_controller_profile(a, 0), before);
    EXPECT_EQ(assign_controller_profile(b, 1), before);
    const std::vector<ControllerEntry> entries = get_controller_entries();
    ASSERT_EQ(entries.size(), static_cast<std::size_t>(before) + 1);
    // The second assignment finds the entry of the first pad and replaces its profile, but the
    // serial stored at first stays.
    EXPECT_EQ(entries.back().profile, 1);
    EXPECT_EQ(entries.back().guid.serial, "serial-a");
    EXPECT_EQ(find_controller_entry(b), before);
    EXPECT_EQ(find_controller_entry(guid_of("", 17, 255, 1, 0)), -1);
}

TEST_F(ControllerRegistry, APadsProfileFollowsItsEntry) {
    test::VirtualPad& pad = plug(0x0EAD, 0x0BEE);
    const ControllerGuid guid = get_controller_guid(pad.handle());
    const std::int32_t own = find_controller_profile(pad.handle());
    // Plugging in the pad has already given it a profile, whose key is the text form of its
    // identity. Assigning profile 0 to the same identity then redirects the pad without plugging
    // it in again.
    EXPECT_EQ(own, find_profile(guid_to_string(guid)));
    assign_controller_profile(guid, 0);
    EXPECT_EQ(find_controller_profile(pad.handle()), 0);
}

} // namespace
