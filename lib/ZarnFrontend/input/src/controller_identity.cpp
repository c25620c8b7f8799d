/*
 * Reads a controller's identity from SDL and keeps a process-wide registry from identities to
 * profile indexes. The registry is keyed by a hash of vendor, product, version and CRC; the serial
 * is stored but not hashed, so pads that differ in nothing else share one entry. One reader-writer
 * lock guards the entries and the map of their positions.
 */
#include "zarninput/controller_identity.hpp"

#include "input_state.hpp"

#include <xxhash.h>

#include <array>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

namespace zarninput {

namespace {

// Entries are appended or cleared as a whole, never removed singly, so the positions in the map
// stay right.
struct ControllerRegistry {
    std::shared_mutex mutex;
    std::vector<ControllerEntry> entries;
    std::unordered_map<std::uint64_t, std::int32_t> positions;
};

ControllerRegistry& controller_registry() {
    static ControllerRegistry r;
    return r;
}

// Writes the low byte first whatever the host's byte order, so hashes agree across machines:
// 0x1234 becomes 34 12 00 00.
void put_le32(std::uint8_t* out, std::uint32_t value) {
    for (int i = 0; i < 4; i++) {
        out[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

} // namespace

std::uint64_t controller_guid_hash(const ControllerGuid& guid) {
    std::array<std::uint8_t, 16> bytes{};
    put_le32(bytes.data() + 0, guid.vendor);
    put_le32(bytes.data() + 4, guid.product);
    put_le32(bytes.data() + 8, guid.version);
    put_le32(bytes.data() + 12, guid.crc16);
    return XXH3_64bits(bytes.data(), bytes.size());
}

ControllerGuid get_controller_guid(SDL_GameController* controller) {
    SDL_Joystick* joystick = controller != nullptr ? SDL_GameControllerGetJoystick(controller) : nullptr;
    if (joystick == nullptr) {
        return {};
    }
    ControllerGuid guid;
    // SDL returns null for a pad without a serial, and a std::string must not be assigned null.
    if (const char* serial = SDL_JoystickGetSerial(joystick)) {
        guid.serial = serial;
    }
    Uint16 vendor = 0;
    Uint16 product = 0;
    Uint16 version = 0;
    Uint16 crc16 = 0;
    SDL_GetJoystickGUIDInfo(SDL_JoystickGetGUID(joystick), &vendor, &product, &version, &crc16);
    guid.vendor = vendor;
    guid.product = product;
    guid.version = version;
    guid.crc16 = crc16;
    guid.hash = controller_guid_hash(guid);
    return guid;
}

// This text is the key of the controller's profile, so a changed format would no longer match the
// keys in saved files. Unlike the hash it includes the serial.
std::string guid_to_string(const ControllerGuid& guid) {
    auto number = [](std::uint32_t value) { return std::to_string(static_cast<std::int32_t>(value)); };
    return "SERIAL_" + guid.serial + "_VID_" + number(guid.vendor) + "_PID_" + number(guid.product) + "_VERSION_" +
           number(guid.version) + "_CRC16_" + number(guid.crc16);
}

// A known hash keeps its position and its stored identity, and just the profile is replaced; a new
// one is appended at the end.
std::int32_t assign_controller_profile(const ControllerGuid& guid, std::int32_t profile) {
    ControllerRegistry& r = controller_registry();
    std::unique_lock lock(r.mutex);
    if (auto found = r.positions.find(guid.hash); found != r.positions.end()) {
        r.entries[static_cast<std::size_t>(found->second)].profile = profile;
        return found->second;
    }
    const auto position = static_cast<std::int32_t>(r.entries.size());
    r.entries.push_back(ControllerEntry{guid, profile});
    r.positions.emplace(guid.hash, position);
    return position;
}

std::int32_t find_controller_entry(const ControllerGuid& guid) {
    ControllerRegistry& r = controller_registry();
    std::shared_lock lock(r.mutex);
    auto found = r.positions.find(guid.hash);
    return found != r.positions.end() ? found->second : -1;
}

std::int32_t find_controller_profile(SDL_GameController* controller) {
    if (controller == nullptr) {
        return -1;
    }
    const ControllerGuid guid = get_controller_guid(controller);
    // A zero hash stands for no identity and is not looked up.
    if (guid.hash == 0) {
        return -1;
    }
    ControllerRegistry& r = controller_registry();
    std::shared_lock lock(r.mutex);
    auto found = r.positions.find(guid.hash);
    return found != r.positions.end() ? r.entries[static_cast<std::size_t>(found->second)].profile : -1;
}

std::vector<ControllerEntry> get_controller_entries() {
    ControllerRegistry& r = controller_registry();
    std::shared_lock lock(r.mutex);
    return r.entries;
}

void reset_controller_registry() {
    ControllerRegistry& r = controller_registry();
    std::unique_lock lock(r.mutex);
    r.entries.clear();
    r.positions.clear();
}

} // namespace zarninput
