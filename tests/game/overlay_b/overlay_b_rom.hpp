#pragma once

// The cartridge of the match overlay's world: zero bytes but for what the
// world and its tests place, by the guest address each byte loads to. The
// main segment's data arrives with the boot copy, the overlay's code and
// data with the overlay loader's transfers; the runtime serves both from this
// image once it is installed.

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace overlay_b_test {

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;

// One stretch of ROM and the guest addresses it is copied to.
class RomSegment {
public:
    RomSegment(std::vector<u8>& bytes, u32 rom, u32 vram, u32 size)
        : bytes_(&bytes), rom_(rom), vram_(vram), size_(size) {}

    u32 rom() const { return rom_; }
    u32 vram() const { return vram_; }
    u32 size() const { return size_; }
    u32 end() const { return vram_ + size_; }
    // The ROM offset that loads to a guest address; outside the segment a
    // test failure, and the segment's start.
    u32 rom_of(u32 address, u32 length = 1) const;

    void put_u8(u32 address, u8 value);
    void put_u16(u32 address, u16 value);
    void put_u32(u32 address, u32 value);
    void put_f32(u32 address, float value);
    void put_f64(u32 address, double value);
    void put_bytes(u32 address, const std::vector<u8>& bytes);
    void put_halves(u32 address, std::initializer_list<u16> halves);
    void put_words(u32 address, std::initializer_list<u32> words);
    void put_f32s(u32 address, std::initializer_list<float> values);

    u32 u32_at(u32 address) const;

private:
    std::vector<u8>* bytes_;
    u32 rom_;
    u32 vram_;
    u32 size_;
};

class OverlayBRom {
public:
    static constexpr u32 size = 0x200000;

    // The boot copy: 1 MiB from ROM 0x1000 to the entry address.
    static constexpr u32 boot_rom = 0x1000;
    static constexpr u32 boot_vram = 0x80000400;
    static constexpr u32 boot_size = 0x100000;

    // The match overlay: its code from ROM 0xD2720 at its load address, its
    // data after the code (from 0x8014C640). assumed: the image ends at ROM
    // 0x144AA0 (guest 0x80153F10, the end of the stretch the runtime's
    // cartridge trace watches), and the overlay's BSS runs from there to
    // 0x8016F170, past the highest overlay global its code is known to use.
    static constexpr u32 overlay_rom = 0xD2720;
    static constexpr u32 overlay_vram = 0x800E1B90;
    static constexpr u32 overlay_rom_end = 0x144AA0;
    static constexpr u32 overlay_size = overlay_rom_end - overlay_rom;
    static constexpr u32 data_vram = 0x8014C640;
    static constexpr u32 bss_start = overlay_vram + overlay_size;
    static constexpr u32 bss_end = 0x8016F170;

    OverlayBRom();

    RomSegment main() { return {bytes_, boot_rom, boot_vram, boot_size}; }
    RomSegment overlay() { return {bytes_, overlay_rom, overlay_vram, overlay_size}; }

    const std::vector<u8>& bytes() const { return bytes_; }
    // Bytes at a ROM offset outside the two segments (the asset archive).
    void put_rom(u32 offset, const std::vector<u8>& bytes);
    // The cartridge reaches to ROM offset end (the added bytes zero), for
    // game data that lies past the synthetic image.
    void extend(u32 end);
    // Hands a copy to the runtime as the cartridge it reads.
    void install() const;

private:
    std::vector<u8> bytes_;
};

} // namespace overlay_b_test
