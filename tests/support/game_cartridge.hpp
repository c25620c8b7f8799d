#pragma once

// The game's synthetic cartridge: the ROM laid out as the game's, with the
// synthetic tables of the kernel, overlay A, S6 and menu test worlds in the
// segments the game copies them from, so the game boots from its own entry,
// loads its overlays by cartridge DMA and plays an intro of S6 steps that
// START leaves for the menus.

#include "guest_machine.hpp"
#include "synthetic_cartridge.hpp"

#include "zarn/core/game.hpp"

#include <array>
#include <cstdint>
#include <string>

namespace game_cartridge {

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;

inline constexpr const char* internal_name = "SYNTHETIC CARTRIDGE";
inline constexpr const char* game_id = "test.cartridge";

// The game's ROM segments: each runs from its section's ROM start to the
// next segment's, and lands at the section's address.
struct SegmentRange {
    u32 rom;
    u32 rom_end;
    u32 vram;
    u32 vram_end() const { return vram + (rom_end - rom); }
};
inline constexpr SegmentRange overlay_a{0x4C160, 0x73390, 0x800E1B90};
inline constexpr SegmentRange s6{0x73390, 0x809D0, 0x8011C900};
inline constexpr SegmentRange s7{0x809D0, 0xD2720, 0x8011C900};
inline constexpr SegmentRange overlay_b{0xD2720, 0x144AA0, 0x800E1B90};

// Ends of the overlays' BSS, which the loader clears after each copy.
// assumed: the first word past the highest BSS word the overlay's code uses,
// or the sub-overlay load address for overlay A.
inline constexpr u32 overlay_a_bss_end = 0x8011C900;
inline constexpr u32 s6_bss_end = 0x8012A6B8;
inline constexpr u32 s7_bss_end = 0x80171A48;
inline constexpr u32 overlay_b_bss_end = 0x80180000;

// The intro's picture: an 8-bit indexed image of the archive.
inline constexpr u16 intro_image = 2000;
inline constexpr u16 intro_image_width = 64;
inline constexpr u16 intro_image_height = 32;
// The image of the menus' first screen, as large.
inline constexpr u16 menu_image = 2001;
// The screens a player walks from the first (0), whose item's A leads to the
// walk screen; A on the walk screen's first and second items leads to the
// first and second of the walk screens.
inline constexpr u16 walk_screen = 2;
inline constexpr std::array<u16, 2> walk_screens = {6, 8};

// The frame microcodes as this cartridge carries them: text and data sizes
// the renderer is told to recognise (the first is the F3DEX2 family's, the
// second its no-near-clipping sibling).
struct Microcode {
    u32 text;
    u32 text_size;
    u32 data;
    u32 data_size;
    const char* name;
};
inline constexpr Microcode main_microcode{0x80039570, 0x1390, 0x80049FA0, 0x420, "F3DEX2.fifo 2.08"};
inline constexpr Microcode alt_microcode{0x8003A910, 0x1000, 0x8004A3C0, 0x400, "F3DEX2.NoN.fifo 2.08"};

class GameCartridge {
public:
    GameCartridge();

    zarn::test::SyntheticCartridge& rom() { return cart_; }
    zarn::test::SyntheticCartridge::Segment resident() { return cart_.resident(); }
    zarn::test::SyntheticCartridge::Segment segment(const SegmentRange& r) {
        return cart_.segment(r.rom, r.vram, r.rom_end - r.rom);
    }

    const std::vector<u8>& image() { return cart_.image(); }
    std::uint64_t digest() { return cart_.digest(); }
    // The registration the program's start-up takes for this cartridge.
    zarn::GameDescriptor descriptor();
    // XXH3-64 of a microcode's text or data as the renderer hashes it in guest
    // memory (the boot copy leaves every word in host order).
    std::uint64_t guest_hash(u32 vram, u32 size);

private:
    // Copies a guest range of the scratch memory into the ROM it loads from.
    void lift(zarn::test::SyntheticCartridge::Segment segment, u32 from, u32 to);

    zarn::test::SyntheticCartridge cart_;
    // The game's memory as its copies leave it, written by guest address.
    zarn::test::GuestMachine scratch_;
};

// A fault of the game's data, for a test of what the program does with it:
// the menu sounds' streams start with a command (one the cartridge's sounds
// never use) whose routine the driver's command table puts at `address`.
inline constexpr std::uint8_t fault_command = 0x8F;
void put_menu_sound_fault(GameCartridge& cart, u32 address);

} // namespace game_cartridge
