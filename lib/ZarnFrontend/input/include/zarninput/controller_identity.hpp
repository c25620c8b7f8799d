#pragma once

// Recognising a controller again, later in the run or in a later run: its
// model numbers as SDL reports them plus its serial, with a hash of the model
// numbers alone. The controller registry maps identities (by hash) to the
// profile each one uses; it never removes an entry.

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zarninput {

struct ControllerGuid {
    std::uint64_t hash = 0; // of the four numbers; 0 for no controller
    std::string serial;
    std::uint32_t vendor = 0;
    std::uint32_t product = 0;
    std::uint32_t version = 0;
    std::uint32_t crc16 = 0;
};

struct ControllerEntry {
    ControllerGuid guid;
    std::int32_t profile = -1;
};

// The empty identity for a null handle or one without a joystick.
ControllerGuid get_controller_guid(SDL_GameController* controller);
// XXH3-64 (seed 0) of vendor, product, version and crc16, each 32-bit little-endian.
std::uint64_t controller_guid_hash(const ControllerGuid& guid);
// "SERIAL_<serial>_VID_<vendor>_PID_<product>_VERSION_<version>_CRC16_<crc16>", numbers in decimal.
std::string guid_to_string(const ControllerGuid& guid);

// Gives the identity's entry the profile (an entry keeps the identity it was
// created with); returns the entry's position.
std::int32_t assign_controller_profile(const ControllerGuid& guid, std::int32_t profile);
std::int32_t find_controller_entry(const ControllerGuid& guid);
// The profile of the controller's entry; -1 without a handle, identity or entry.
std::int32_t find_controller_profile(SDL_GameController* controller);
// A copy of the registry, in entry order.
std::vector<ControllerEntry> get_controller_entries();

} // namespace zarninput
