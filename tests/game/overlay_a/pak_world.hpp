#pragma once

// Overlay A's guest machine with the controller pak: the runtime's pak image of
// port 0 in the save world's scratch data folder, run through the real file
// system of the console library; devices of the test's own on the serial bus
// for the other ports and for rumble paks; the overlay's ROM data of the pak
// code and the message box; and a record, kept by wrapping entries at the
// link, of what the keyed draw list was asked to show, of every pak set-up,
// and of results a case forces.

#include "save_world.hpp"
#include "serial_bus.hpp"

#include "game/sdk/pad_buttons.hpp"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace overlay_a_test {

// One request of the keyed draw list: func_800E4D5C (number false) or func_800E4F74.
struct Shown {
    u32 key;
    s32 x;
    s32 y;
    u32 flags;
    u32 style;
    bool number = false;
    bool operator==(const Shown&) const = default;
};
void PrintTo(const Shown& s, std::ostream* out);

// The menu buttons as the tests name them (game/sdk/pad_buttons.hpp).
namespace menu_buttons {
inline constexpr u16 A = game::pad_a;
inline constexpr u16 B = game::pad_b;
inline constexpr u16 START = game::pad_start;
inline constexpr u16 UP = game::pad_up;
inline constexpr u16 DOWN = game::pad_down;
} // namespace menu_buttons

// The fixture's message list n has entries keyed list_key(n, 0), list_key(n, 1), ...
inline constexpr u32 list_key(u32 n, u32 e) {
    return 5000 + 10 * n + e;
}
inline constexpr u32 list_entries = 2;

// The fixture's pak character table maps code c to (c * 7 + 3) mod 256,
// except these codes, which convert to the doubled characters.
inline constexpr u8 code_to_35 = 0x21;
inline constexpr u8 code_to_37 = 0x22;
inline constexpr u8 code_to_64 = 0x23;
u8 converted(u8 code);
inline constexpr std::array<u8, 2> separator_bytes{0x2E, 0x7C};
inline constexpr u32 no_name_at = 0x80108914;

// The game's file identity as the fixture's ROM data gives it (pak character codes).
extern const std::vector<u8> game_file_name;      // 16
extern const std::vector<u8> game_file_extension; // 4

// What the link's wraps saw and what they force.
struct PakRecord {
    std::vector<Shown> shown;
    std::vector<u32> set_ups; // ports given to the file system's set-up
    // Entry name -> results answered in turn instead of running it; the entry runs once they are used up.
    std::map<std::string, std::vector<s32>> forced;
    std::vector<std::string> calls; // stand-ins and wrapped entries, in order
};
PakRecord& pak_record();

// An accessory of the test's serial devices.
enum class Accessory { none, memory_pak, rumble_pak };

// Devices on the four ports in the runtime emulation's place: a controller on
// each, with the accessory of its port. A memory pak has one bank.
class PortDevices : public zarn::test::SerialResponder {
public:
    PortDevices();
    void answer(std::uint32_t address, zarn::test::SerialBlock& block) override;

    std::array<Accessory, 4> accessory{};
    std::array<std::vector<u8>, 4> memory;
    std::array<u8, 4> bank{};
};

class PakWorld : public SaveWorld {
public:
    PakWorld();
    ~PakWorld();

    // The runtime's pak image: written back to its file, forgotten, and read
    // from the file again, as at a new start.
    void reopen_pak();
    std::vector<u8> pak_image() const;
    void put_pak_image(const std::vector<u8>& image);

    // Buttons newly pressed and with auto-repeat for the next frame.
    void press(u16 pressed, u16 repeated = 0);

    // Draw requests since the last clear, and the message lists among them in order.
    std::vector<Shown> shown() const { return pak_record().shown; }
    std::vector<u32> lists() const;
    std::vector<u32> keys() const;
    void clear();

    // A file made through the file system on port 0's pak, filled with bytes
    // from seed, inside the controller-access guard; the file system's result.
    s32 add_file(u16 company, u32 game, const std::vector<u8>& name, const std::vector<u8>& extension, u32 size,
                 u8 seed = 1);
    // Whether controller polling runs (the guard released).
    bool polling() const;

    s32 s32_at(u32 address) const { return static_cast<s32>(u32_at(address)); }
    void put_s32(u32 address, s32 value) { put_u32(address, static_cast<u32>(value)); }
};

} // namespace overlay_a_test
