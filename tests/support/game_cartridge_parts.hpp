#pragma once

// The pieces the game's synthetic cartridge is put together from. Guest data
// goes into a scratch guest memory at the game's own addresses (the test
// worlds' writers work on guest memory); the cartridge then takes each ROM
// segment's bytes from it. ROM-only data goes straight into the ROM.

#include "game_cartridge.hpp"
#include "guest_machine.hpp"

#include <array>
#include <cstdint>
#include <vector>

namespace game_cartridge {

using zarn::test::GuestMachine;
using zarn::test::SyntheticCartridge;

// Bytes in ROM (big-endian) order, grown as they are written.
class Blob {
public:
    void word(u32 at, u32 value);
    void half(u32 at, u16 value);
    void byte(u32 at, u8 value);
    void bytes(u32 at, const std::vector<u8>& b);
    const std::vector<u8>& data() const { return bytes_; }

private:
    void grow(std::size_t size);
    std::vector<u8> bytes_;
};

// Free room for data the game reaches only by pointers: guest memory the
// translated code never reads as data (a code range of the segment), handed
// out upwards.
class Pool {
public:
    Pool(u32 start, u32 end) : next_(start), end_(end) {}
    u32 take(u32 bytes, u32 align = 8);

private:
    u32 next_;
    u32 end_;
};

struct Parts {
    GuestMachine& m;
    SyntheticCartridge& rom;
    Pool& resident;  // inside the main segment's code
    Pool& overlay_a; // inside overlay A's code
};

void put_kernel(Parts& p);
void put_sound(Parts& p);
void put_overlay_a(Parts& p);
// The sub-overlays' data, each with a pool inside its own code range.
void put_s6(Parts& p, Pool& pool);
void put_s7(Parts& p, Pool& pool);
// A camera path of one key per channel (position x, y, z, then the turns
// about x, y and z in degrees), alone in the table at `table`.
using CameraKeys = std::array<float, 6>;
void put_layout_table(GuestMachine& m, Pool& pool, u32 table, const CameraKeys& keys);

} // namespace game_cartridge
