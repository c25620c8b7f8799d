#pragma once

// A guest machine in a match: the game's sections registered as a game start
// leaves them, the main segment's data from the boot copy of a synthetic
// cartridge (the sine, cosine and arc-tangent constants, the overlay
// descriptors), and the match overlay loaded the way the game thread loads
// it: its descriptor through the overlay loader, its code and data by
// cartridge transfers, its BSS cleared. The calls of the routines a test
// watches are recorded, or answered, at the link (overlay_b_neighbours.hpp).

#include "overlay_b_rom.hpp"

#include "guest_machine.hpp"
#include "zarn/guest.hpp"

#include <array>
#include <bit>
#include <cstdint>
#include <numbers>

namespace overlay_b_test {

using guest::s16;
using guest::s32;
using guest::s8;
using guest::u64;

// The game's section number of the match overlay.
inline constexpr std::uint64_t overlay_b_section = 9;

// Where tests place their own records and points: clear of the game's data,
// the overlay and its BSS, and the runtime's cartridge handle.
inline constexpr u32 data_at = 0x80400000;
inline constexpr u32 scratch_at = 0x80410000;

// The doubles of the overlay's data that the helper library converts angles
// with, in the world's cartridge: each a true scale off by its own share, so
// a routine that reads another's constant gives other results.
struct FixtureDouble {
    u32 address;
    double value;
};
inline constexpr double radians_to_units = 2048.0 / std::numbers::pi;
inline constexpr double units_to_radians = std::numbers::pi / 2048.0;
inline constexpr double off_by(int n) {
    return 1.0 + n / 128.0;
}
inline constexpr std::array<FixtureDouble, 13> helper_doubles = {{
    {0x80153330, units_to_radians* off_by(1)},  // angle to float
    {0x80153338, radians_to_units* off_by(2)},  // float to angle
    {0x80153340, radians_to_units* off_by(3)},  // direction of a point
    {0x80153348, radians_to_units* off_by(4)},  // polar form
    {0x80153350, units_to_radians* off_by(5)},  // vector along an angle
    {0x80153358, radians_to_units* off_by(6)},  // floor offset
    {0x80153360, radians_to_units* off_by(7)},  // floor direction
    {0x80153368, radians_to_units* off_by(8)},  // x-y offset
    {0x80153370, radians_to_units* off_by(9)},  // z-y offset
    {0x80153378, radians_to_units* off_by(10)}, // floor range
    {0x80153380, radians_to_units* off_by(11)}, // x-y range
    {0x80153388, radians_to_units* off_by(12)}, // mutual facing
    {0x80153390, units_to_radians* off_by(13)}, // turned point
}};
// The body zone builder's doubles, floor mode then vertical mode: span angle
// scale, radius factor, least-radius threshold, pivot factor, turn scale.
inline constexpr std::array<FixtureDouble, 10> zone_builder_doubles = {{
    {0x801533D0, radians_to_units* off_by(15)},
    {0x801533D8, 0.5625},
    {0x801533E0, 18.0},
    {0x801533E8, 0.375},
    {0x801533F0, units_to_radians* off_by(16)},
    {0x801533A8, radians_to_units* off_by(17)},
    {0x801533B0, 0.4375},
    {0x801533B8, 14.0},
    {0x801533C0, 0.625},
    {0x801533C8, units_to_radians* off_by(18)},
}};
inline constexpr u32 zone_turn_scale = 0x80153398;
inline constexpr double zone_turn_value = units_to_radians * off_by(14);
inline constexpr u32 zone_boundary_term = 0x801533A0;
inline constexpr double zone_boundary_value = 1.0;

// The value of a helper double by its address.
double helper_double(u32 address);

// The walls of the wall constraint in the overlay's data: for region kind k
// the rectangle {z upper 200 + k, x upper 210 + k, z lower -(220 + k), x
// lower -(230 + k)}, the near band's own, the masks of kinds 3..6, and the
// constraint's doubles. They reach guest memory with the next load.
void place_walls(RomSegment overlay);

class OverlayBWorld : public zarn::test::GuestMachine {
public:
    OverlayBWorld();
    ~OverlayBWorld();

    // The cartridge; what a test places in it reaches guest memory with the
    // next load.
    OverlayBRom& rom() { return rom_; }
    // Installs the cartridge and loads the overlay again, as the game thread
    // does before every match: code, data and a cleared BSS.
    void load_overlay();
    // The overlay's descriptor: the nine words the game thread passes its
    // loader and its runner.
    std::array<u32, 9> overlay_descriptor() const;

    // Actor i's record.
    static u32 actor(u32 i);
    // Actor i in play: its index, pad i, its position and reference point at
    // (x, 0, z) and its facing. Returns its record.
    u32 put_actor(u32 i, float x, float z, s32 facing = 0);
    // Actor i out of play: its index and pad -1.
    void leave_out(u32 i);

    void put_f64(u32 address, double value) { put_u64(address, std::bit_cast<u64>(value)); }
    double f64_at(u32 address) const { return std::bit_cast<double>(u64_at(address)); }
    void put_point(u32 address, float x, float y, float z);
    void fill(u32 address, u8 value, u32 size) { guest::fill_guest(rdram(), address, value, size); }

    // Calls a routine of f12 and f14 (and a0..a3); returns f0.
    float call_f(zarn::GuestFunction* func, float f12, float f14 = 0.0f, std::initializer_list<u32> args = {});
    float f0() { return guest::reg_f32(ctx(), 0); }
    u32 f0_bits() { return guest::fpr_bits(ctx(), 0); }

private:
    OverlayBRom rom_;
};

} // namespace overlay_b_test
